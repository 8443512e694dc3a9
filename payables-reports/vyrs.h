#pragma once
// VYRS, the annual purchase figures: for each selected vendor the purchases of each of the
// twelve periods of one fiscal year (last, this or next), with the vendor's total of the year
// before and of the chosen year, and the same figures totalled over the vendors printed. The
// figures come from the purchase history file APPURC + year code of the chosen year; the
// report runs on the report frame (library/reports).
//
// Files (numbers of this program, shared and only read): 2 SYSPARAM at start-up (the three
// fiscal years), then 2 APINDEX, 3 APOVER, 4 APVEND and 5 the chosen year's purchase history,
// opened only when it exists; the report channel 99.
#include "library/core/workstation.h"

namespace payables {

// The program function (main module VYRS0631).
void VYRS0631(library::Workstation& ws);

}  // namespace payables
