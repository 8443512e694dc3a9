#pragma once
// What the ledger reports share: the walk of the chart in key order, the profit/(loss) of
// the closed fiscal years carried to retained earnings, and the account and code steps with
// their look-up brackets.
#include <array>
#include <functional>
#include <string>

#include "ledger/accountfile.h"
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/reports/reports.h"

namespace library {
struct SharedState;
struct Workstation;
}

namespace ledger_reports {

// Account keys have accountNumberLength digits; 6 when it is outside 3..6.
int AccountKeyLength(const library::SharedState& state);
// The index entries 1..indexCount and the whole list, by keys of keyLength digits.
library::KeySources AccountKeySources(int keyLength, int indexFile, const library::OverflowList& list, int indexCount);

// The accounts of the index (and of the list where the program reads the overflow) in key
// order (SPLOWKEY), each record read once; `visit` returns false to end the walk.
void WalkAccounts(library::Workstation& ws, const library::KeySources& keys, int accountFile,
                  const std::function<bool(const ledger::AccountRecord& account)>& visit);

// A link's pair matches the division and profit-centre patterns ("?" takes the link's
// character in that place; "??" all).
bool PairMatches(const ledger::AccountLink& link, const std::string& divisionPattern,
                 const std::string& profitCentrePattern);

// The profit or loss of the closed fiscal years by link slot: A the year before the
// report's (or the carry-forward in period 1), B the year before that.
struct ProfitCarryTable {
    std::array<double, ledger::LinkCount + 1> a{}, b{};   // [1..34]; [0] unused
    double totalA() const;
    double totalB() const;
};

// Fills the table from every income-statement posting account of the walk, whatever the
// report's range, over the slots `takes` lets through that have a balance record: period 1
// adds the carry-forward to A, a period of year 2 or 3 adds cell 12 or 24 to A, year 3 adds
// cell 12 to B; every amount rounded to cents when read. The progress shows on row 20.
ProfitCarryTable AccumulateProfitCarry(library::Workstation& ws, const library::KeySources& keys, int accountFile,
                                       int balanceFile, int period,
                                       const std::function<bool(const ledger::AccountLink& link)>& takes);

// The frame a look-up field shows its name in: "[" + blanks + "]" at (row, column), the
// name one column further in.
struct LookupBracket {
    int row = 20;
    int column = 25;
    int blanks = 30;
};

// An account step: the account field over the index (and list) at the step's answer column
// with the description in the bracket, asked from `start` (key, positions) until `judge`
// accepts what the look-up found.
struct AccountLookup {
    int indexFile = 0, accountFile = 0;
    int keyLength = ledger::AccountKeyWidth;
    library::OverflowList* overflow = nullptr;
    int indexCount = 0;
    LookupBracket bracket;
    std::string programCode;
};
library::StepEnd AskAccountStep(library::ReportRun& run, const library::PromptStep& step, const AccountLookup& lookup,
                                const library::KeyedFieldState& start,
                                const std::function<library::StepAnswer(const library::KeyedFieldState&)>& judge);

// A two-character code step over a division or profit-centre list, the name from the
// SYSPARAM record the list points at shown in the bracket; `judge` gets the code typed and
// the record number found (0 none).
struct CodeLookup {
    int parameterFile = 0;
    int nameOffset = 0;
    LookupBracket bracket;
    std::string programCode;
};
library::StepEnd AskCodeStep(library::ReportRun& run, const library::PromptStep& step, const library::OverflowList& list,
                             const CodeLookup& lookup, const std::string& preset,
                             const std::function<library::StepAnswer(const std::string& code, int record)>& judge);
// The name (trailing blanks dropped) of SYSPARAM record `record` at the lookup's offset.
std::string ListedName(library::Workstation& ws, const CodeLookup& lookup, int record);

}  // namespace ledger_reports
