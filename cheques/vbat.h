#pragma once
// VBAT, the batch payment program: the due invoices of a range of vendors collected, paid
// automatically, edited in a grid, printed as the "Cash Disbursement Preparation Report" and
// posted, one cheque number per vendor. The cheques are printed afterwards by VCHQ.
namespace library {
struct Workstation;
}

namespace cheques {

// The program function (main module VBAT0631).
void VBAT0631(library::Workstation& ws);

}  // namespace cheques
