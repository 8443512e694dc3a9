#pragma once
// The division and profit-centre pick lists of the ledger inquiry and reports.
//
// The shared divisionRecords hold one record per division/profit-centre pair, so a division
// code appears once for each of its profit centres. These lists hold each code once, with
// the SYSPARAM record number (6 + i) of the first division record that carries it, sorted
// by code: code (2) + 2-byte record number, the element form of an OverflowList with key
// length 2. A keyed field over such a list shows the name from that SYSPARAM record.
#include <string>

#include "library/keyed/index.h"

namespace library {
struct SharedState;
}

namespace ledger_reports {

inline constexpr int CodeWidth = 2;
// Bytes of a DivisionRecord before the division name (3-31) and the profit-centre name (42-70).
inline constexpr int DivisionNameOffset = 2;
inline constexpr int ProfitCentreNameOffset = 41;
inline constexpr int NameWidth = 29;

// DivisionRecordList: the distinct division codes of divisionRecords 1 .. divisionCount.
library::OverflowList DivisionRecordList(const library::SharedState& state);

// ProfitCentreList: the distinct profit-centre codes of the division records whose division
// code is `division`, or of all of them when allDivisions is set.
library::OverflowList ProfitCentreRecordList(const library::SharedState& state, const std::string& division,
                                             bool allDivisions);

}  // namespace ledger_reports
