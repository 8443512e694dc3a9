#pragma once
// LCHT, the chart of accounts program: the one program that adds, updates and deletes
// general ledger accounts and activates them in the division/profit-centre pairs.
//
// The operator enters an account number. An account on file is shown on the form with its
// pair grid and can be updated, deleted or left as it is; a number not on file can be
// added. A new account exists from the moment its record is reserved: the record goes to
// the end of GLACCTS and its number into the overflow GLOVER before the form is edited, and
// an abandoned form marks that entry deleted again. Activating a pair creates the account's
// balance record for it in GLBUDGET. The overflow is merged into the sorted index GLINDEX
// (vendors/indexmerge.h, account variant) when it reaches 200 entries and on leaving.
//
// On a new ledger (no accounts, no index entries, no balance records) the program first
// offers the built-in standard chart (standardcharts.h), settles the account-number size
// in SYSPARAM, and writes the chart with the default special accounts.
//
// The form's navigation and the pair grid are models that know nothing of the screen, so
// that their rules can be seen apart from the keys and the drawing.
//
// Files (numbers of this program): SYSPARAM 2 at start-up and 22 for the account size;
// 2 GLINDEX, 3 GLACCTS, 4 GLBUDGET, 5 GLOVER for the whole run; 6 GLSPACCT on the first run.
// Lock order: GLINDEX, GLACCTS, GLBUDGET, GLOVER.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/standardcharts.h"

namespace library {
struct Workstation;
struct DivisionRecord;
}

namespace ledger {

inline constexpr int ChartIndexFile = 2;        // GLINDEX
inline constexpr int ChartAccountFile = 3;      // GLACCTS
inline constexpr int ChartBalanceFile = 4;      // GLBUDGET
inline constexpr int ChartOverflowFile = 5;     // GLOVER
inline constexpr int ChartSpecialFile = 6;      // GLSPACCT, first run only
inline constexpr int ChartParameterFile = 22;   // SYSPARAM, account size

// The overflow is merged into the index as soon as an addition brings it to this size.
inline constexpr int AccountOverflowMergeSize = 200;

// The program function (main module LCHT0631).
void LCHT0631(library::Workstation& ws);

// ---------------------------------------------------------------------------------------
// The account form

// The eight edited fields, in the order of the form's rows 3 to 10.
enum class AccountField : int {
    Description = 0, AccountType, NormalBalance, Sales, Highlight, StatementType, ExtraLines, TotalLevel
};
inline constexpr int AccountFieldCount = 8;
// The place after the last field: the editing ends there.
inline constexpr int PastLastField = AccountFieldCount;

struct AccountFieldSpec {
    std::string_view label;     // shown on the left of the panel
    int width;                  // characters edited
    char defaultValue;          // given to a blank field; 0 for the description and the statement type
    std::string_view allowed;   // the letters the field takes; "" = any text
    std::string_view help;      // centred on row 24 while the field is edited; "" = none
};
const AccountFieldSpec& AccountFieldOf(int field);

// The one-letter value of a field of the form, and its setter (the description is not one).
char FieldLetter(const AccountRecord& form, int field);
void SetFieldLetter(AccountRecord& form, int field, char letter);

// CheckAccountField: the letter as it is stored ("0" extra lines become "N"), or 0 when the
// field does not take it.
char CheckAccountField(int field, char letter);

// The words a value is shown as ("Regular", "Credit", "Yes", "No ", "Income Statement",
// "None", "Page", "3 lines", the total level's digit).
std::string AccountFieldMeaning(int field, char letter);

// "I" when the account, blank-padded to 6, is not below the lowest income-statement
// account; "B" when it is below it or when there is none ("").
char DefaultStatementType(std::string_view account, std::string_view lowestIncomeAccount);

// Blank fields get their defaults; the statement type is not touched.
void ApplyFieldDefaults(AccountRecord& form);

// The field the cursor goes to. Enter applies the automatic rules first: a heading gets
// debit, no sales, highlight and goes on to the statement type; a total's normal balance
// sets no sales and highlight and goes on to the statement type; a sales account becomes an
// income-statement account and goes on to the extra lines. Up and down skip what those
// rules fill in. PastLastField ends the editing.
int FieldAfterEnter(AccountRecord& form, int field);
int FieldBelow(const AccountRecord& form, int field);
int FieldAbove(const AccountRecord& form, int field);

// ---------------------------------------------------------------------------------------
// The pair grid

// The division/profit-centre pairs, seven rows a page; row r of page p shows pair
// 6(p - 1) + r, so row 1 of a later page repeats the last pair of the page before and is
// not edited there.
class PairGrid {
public:
    static constexpr int RowsPerPage = 7;

    enum class Key { Enter, Up, Down, PageUp, PageDown, Home, End, Exit };
    enum class Move { Moved, Ignored, Ended };

    explicit PairGrid(int pairCount) : pairs_(pairCount) {}

    int pairCount() const { return pairs_; }
    int page() const { return page_; }
    int row() const { return row_; }
    int pair() const { return pairOn(page_, row_); }          // the cursor's pair, 1-based
    int pairOnRow(int row) const { return pairOn(page_, row); }
    int lastPage() const { return pageOf(pairs_); }

    // The page on which pair n is edited (row 1 only on page 1), and its row there.
    static int pageOf(int pair);
    static int rowOf(int pair);

    Move press(Key key);
    void toFirstPage() { page_ = 1; row_ = 1; }

private:
    static int pairOn(int page, int row) { return (RowsPerPage - 1) * (page - 1) + row; }
    void place(int pair);

    int pairs_;
    int page_ = 1;
    int row_ = 1;
};

// ---------------------------------------------------------------------------------------
// Balance records

// Any of the 36 cell balances, rounded to 2 decimals, is not 0: the account holds money in
// the pair (it cannot be deleted, the pair not be dropped).
bool HoldsBalance(const BalanceRecord& record);
// A balance or any detail in one of the 36 cells: the pair has been posted to.
bool ShowsPosting(const BalanceRecord& record);

// ---------------------------------------------------------------------------------------
// The first run

// No account reserved, no index entry and no balance record in the open files 2, 3 and 4.
bool IsNewLedger(library::Workstation& ws);

// The set-up on a new ledger: the standard chart offer, the account size, and when the
// offer was taken the chart and the default special accounts. The ledger is looked at again
// under the locks of GLINDEX, GLACCTS and GLBUDGET before the size is stored or anything
// written: a ledger set up elsewhere meanwhile is left alone and the operator told. True
// when this run wrote the chart.
bool ChartFirstRun(library::Workstation& ws, const std::vector<library::DivisionRecord>& pairs);

// Writes the chart into the open, locked files 2, 3 and 4 (the caller has checked that they
// are empty): the index in chart order, one balance record per account and pair, the
// accounts linked to them; then beforeCounts, when given; the three headers last. Returns
// the balance records written.
int WriteStandardChart(library::Workstation& ws, StandardChartKind kind,
                       const std::vector<library::DivisionRecord>& pairs,
                       const std::function<void()>& beforeCounts = {});

// Writes the default special accounts and the "???" pair into GLSPACCT (file 6) under its
// lock. A special already set keeps its account, and a product-line table that holds pairs
// is left as it is: only what is missing is written. True when anything was written.
bool WriteDefaultSpecialAccounts(library::Workstation& ws, StandardChartKind kind);

}  // namespace ledger
