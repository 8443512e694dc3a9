#pragma once
// VANL, the vendor purchase analysis: for each selected vendor the purchases of one fiscal
// month and of the fiscal year to that month, each beside the same figures of the year
// before with the change in percent, and the month of the vendor's last purchase (searched
// back over up to two earlier years). The report may be sorted by the month's or the year's
// purchases, largest first, and may leave out vendors without purchases in the month or the
// year. The figures come from the purchase history files APPURC + year code; the report runs
// on the report frame (library/reports).
//
// Files (numbers of this program, shared and only read): 2 SYSPARAM at start-up (the three
// fiscal years), then 2 APINDEX, 3 APOVER, 4 APVEND, and the purchase history of the report
// year (5), the year before (6) and the year before that (7), each opened once and only when
// it exists; the report channel 99.
#include <string>

#include "library/core/workstation.h"

namespace payables {

// The program function (main module VANL0631).
void VANL0631(library::Workstation& ws);

// The change from `lastYear` to `thisYear` in percent as the report prints it: "   N.A."
// without a last-year figure, ">100000" above 99999.9, " <10000" below -9999.9, otherwise
// "#####.#".
std::string PercentChangeText(double thisYear, double lastYear);

}  // namespace payables
