#pragma once
// VOLD, the aged payables report: for each selected vendor what is owed at a report date,
// spread over four ageing columns (current, over the first, second and third limit) with
// the vendor's balance, then totals and the percentage of the balance in each column.
// Ageing is by exact days with three limits the operator may change (30, 60 and 90), or by
// calendar months. The report runs on the report frame (library/reports) and goes to the
// printer or to the screen report file, which the viewer RVUE then shows.
//
// Files (numbers of this program, shared and only read): 2 SYSPARAM at start-up (the
// exchange rate of record 6), then 2 APINDEX, 3 APOVER, 4 APVEND, 5 APBKET; the report
// channel 99.
#include "library/core/workstation.h"

namespace payables {

// The program function (main module VOLD0631).
void VOLD0631(library::Workstation& ws);

}  // namespace payables
