#pragma once
// LVEW, the account screen display: an inquiry that writes no data file and takes no lock.
//
// The operator picks a general ledger posting account and, for one division and profit
// centre or all of them, sees either a fiscal year's period balances in a pop-up window or
// the journal entries of a date range with the balance forward and the closing balance,
// paged in the entry grid. At the end of the entries the operator may ask for the printed
// account: the program then hands over to the trial balance program LBAL with the account
// and the dates in the report hand-over.
//
// Files (numbers of this program, all shared and only read): 2 GLINDEX, 3 GLACCTS,
// 5 GLBUDGET, 6 GLBKET + period (one period at a time), 7 SYSPARAM (the division and
// profit-centre names). The account overflow is not read: the look-up covers the index only.
#include <string>

#include "ledger/balancefile.h"
#include "library/core/workstation.h"

namespace ledger_reports {

namespace lvew {
inline constexpr int IndexFile = 2;
inline constexpr int AccountFile = 3;
inline constexpr int BalanceFile = 5;
inline constexpr int DetailFile = 6;
inline constexpr int ParameterFile = 7;
}  // namespace lvew

// The reference column of an entry line, by its transactionType and sourceLedger;
// abbreviation is "Chq" or "Chk". Empty for a pair that has no text.
std::string ReferenceText(const ledger::DetailRecord& entry, const std::string& abbreviation);

// The option that opens the summary of the fiscal year with this two-digit year code.
std::string SummaryOption(const std::string& yearCode);

// The program function (main module LVEW0631).
void LVEW0631(library::Workstation& ws);

}  // namespace ledger_reports
