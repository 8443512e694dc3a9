#pragma once
// LMNT, the general ledger utilities: the maintenance jobs of the ledger files that no
// posting program does, offered in the utility menu window.
//
//   remove deleted accounts    GLINDEX, GLACCTS and GLBUDGET written anew with the live
//                              accounts only, in key order, their balance records renumbered
//   account size               the account-number length in SYSPARAM, while no account exists
//   reset amounts              carry-forwards, a year's balances (its detail files emptied)
//                              or a year's budgets set to zero
//   consolidate journals       every chain of a range of periods replaced by one
//                              "Consolidated entry" per balance cell and period
//   change an account number   every file that holds the number, of this ledger and of the
//                              suite's other ledgers (renumber.h)
//
// The jobs never rewrite a ledger file in place: they write copies (".NEW"), flush them and
// swap them over the old files in one replacement job (platform/replacejob.h), so that a
// crash leaves the ledger all old or all new. Before a job touches the files it locks them
// in the chart of accounts' order (GLINDEX, GLACCTS, GLBUDGET, GLOVER) and merges accounts
// still waiting in the overflow into the index, so that no account is missed by a job that
// walks the index; the locks are held until the swaps are done.
//
// Files (numbers of this program): SYSPARAM on 2 at start-up and on 22 for the account size;
// 2 GLINDEX, 3 GLACCTS, 4 GLBUDGET, 5 GLOVER for the whole run; 6 the period's detail file;
// 7 to 10 the copies; 11 and 12 the file in hand of the renumbering and its copy.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/balancefile.h"

namespace library {
struct Workstation;
}

namespace ledger {

inline constexpr int UtilitiesIndexFile = 2;       // GLINDEX
inline constexpr int UtilitiesAccountFile = 3;     // GLACCTS
inline constexpr int UtilitiesBalanceFile = 4;     // GLBUDGET
inline constexpr int UtilitiesOverflowFile = 5;    // GLOVER, merged before every job
inline constexpr int UtilitiesDetailFile = 6;      // GLBKET + period
inline constexpr int UtilitiesIndexCopy = 7;       // GLINDEX.NEW
inline constexpr int UtilitiesAccountCopy = 8;     // GLACCTS.NEW
inline constexpr int UtilitiesBalanceCopy = 9;     // GLBUDGET.NEW
inline constexpr int UtilitiesDetailCopy = 10;     // GLBKET + period + ".NEW"
inline constexpr int UtilitiesFileInHand = 11;     // renumbering: the file being rewritten
inline constexpr int UtilitiesFileCopy = 12;       // renumbering: its copy
inline constexpr int UtilitiesParameterFile = 22;  // SYSPARAM, account size

// The replacement job's name: its lock file and commit record are LMNT.JOB and LMNT.CMT.
inline constexpr std::string_view UtilitiesJobName = "LMNT";

// The program function (main module LMNT0631).
void LMNT0631(library::Workstation& ws);

// ---------------------------------------------------------------------------------------
// Reset of ledger amounts

// The six options of the reset, in the order they are asked; element 0 is not used.
//   1 carry-forwards          2 last year's balances    3 this year's budgets
//   4 this year's balances    5 next year's budgets     6 next year's balances
struct ResetOptions {
    std::array<bool, 7> chosen{};

    bool any() const;
    // The fiscal year (1 last, 2 current, 3 next) an option 2..6 names, 0 for option 1.
    static int yearOf(int option);
    static bool isBalanceOption(int option) { return option == 2 || option == 4 || option == 6; }
    // The periods whose detail files a chosen balance option empties, ascending.
    std::vector<int> periodsEmptied() const;
};

// The chosen options applied to one balance record: carry-forward to 0; a year's balances
// and chain ends to 0; a year's budgets to 0. Later periods are not recomputed.
void ApplyResetOptions(BalanceRecord& record, const ResetOptions& options);

// The prompt of option 1..6 for the year codes of the last, current and next year ([1..3]).
std::string ResetPrompt(int option, const std::array<std::string, 4>& yearCodes);
// The line that replaces the prompt once it is answered.
std::string ResetAnswerLine(int option, bool chosen, const std::array<std::string, 4>& yearCodes);

// ---------------------------------------------------------------------------------------
// Consolidation of journals

// The entry that replaces the chain of one balance cell in one period.
DetailRecord ConsolidatedEntry(const std::string& balanceKey, double amount, const std::string& accountingDate);
// The header of a consolidated detail file: `count` entries, the entry and journal counters
// at 1, the other counters 0, the date of the consolidation in bytes 31-36 and the rest of
// the old header kept.
DetailFileHeader ConsolidatedHeader(const DetailFileHeader& old, int count, const std::string& accountingDate);
// The sum of a chain as the consolidation adds it: each amount rounded to 2 decimals, the
// sum rounded again after every addition.
double ChainSum(const std::vector<double>& amounts);

// "yymmdd" with its day set to "01", or to the last day of its month (February 29 in a
// leap year, IsLeapYear).
std::string FirstDayOfMonth(const std::string& date);
std::string LastDayOfMonth(const std::string& date);

}  // namespace ledger
