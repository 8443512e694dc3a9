#pragma once
// VMSC, the miscellaneous disbursement program: an invoice and its payment (or a cheque
// reversal) in one step for a vendor or a one-time payee under the cash vendor, spread
// over general ledger accounts in a grid of up to 12 lines. Only payment entry starts it,
// with the payment tail, and it always hands back to payment entry.
namespace library {
struct Workstation;
}

namespace payments {

// The program function (main module VMSC0631).
void VMSC0631(library::Workstation& ws);

}  // namespace payments
