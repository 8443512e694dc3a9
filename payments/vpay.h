#pragma once
// VPAY, the payment entry program: payments applied to one vendor's open invoices, cheque
// reversals and deposits, posted to the payables ledger and as "CD" entries of the general
// ledger; a miscellaneous disbursement hands over to VMSC and back.
namespace library {
struct Workstation;
}

namespace payments {

// The program function (main module VPAY0631).
void VPAY0631(library::Workstation& ws);

}  // namespace payments
