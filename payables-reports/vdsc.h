#pragma once
// VDSC, the discount availability report: for each selected vendor the open invoices whose
// cash discount can still be taken on a report date, with the balance open on that date,
// the discount available, the days left and the net to pay; subtotals per vendor and totals.
// The report runs on the report frame (library/reports) and goes to the printer or to the
// screen report file, which the viewer RVUE then shows. It authorises with the purchase
// analysis report's code (VANL), whose levels it shares.
//
// Files (numbers of this program, shared and only read): 2 APINDEX, 3 APOVER, 4 APVEND,
// 5 APBKET; the report channel 99.
#include <string>
#include <vector>

#include "library/core/workstation.h"
#include "vendors/payablesledger.h"

namespace payables {

// The program function (main module VDSC0631).
void VDSC0631(library::Workstation& ws);

// The balance open on `reportDate` of the document at each place of a vendor's chain (void
// records left out): minus the rounded amounts of the records from that place to the end of
// the chain with the same document number, dated on or before the report date, to the cent.
// One pass from the end, so a long history costs no more per record than a short one.
std::vector<double> InvoiceBalances(const std::vector<vendors::ChainRecord>& chain, const std::string& reportDate);

}  // namespace payables
