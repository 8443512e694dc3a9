#pragma once
// VLDG, the payables ledger report: for a range of vendors and dates, each vendor's
// documents with everything posted against them, in detail (one line per ledger entry with
// debit, credit and outstanding columns) or in summary (one line per document with its
// amount, balance owing and last payment date), with days past due, terms, a conversion line
// for foreign vendors, vendor balances, the total outstanding and the past-due total.
//
// It is started from the payables reports menu, or by the vendor screen display VSHO with
// the vendor and the dates in the report hand-over, and then hands back to VSHO (or to the
// viewer RVUE after a report to the screen file). It runs on the report frame
// (library/reports); the document groups are ledgergroups.h's.
//
// Files (numbers of this program): 2 SYSPARAM at start-up (the fiscal years set up and the
// exchange rate), then 2 APINDEX, 3 APOVER, 4 APVEND, 5 APBKET, all shared and only read;
// 6 the work file "VLDG" + the minutes and seconds + ".NEW", locked whole for the run and
// deleted on leaving; the report channel 99.
#include "library/core/workstation.h"

namespace payables {

// The program function (main module VLDG0631).
void VLDG0631(library::Workstation& ws);

}  // namespace payables
