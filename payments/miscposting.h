#pragma once
// Posting one miscellaneous disbursement: for a real vendor an invoice and its payment (or
// its reversal) in the payables ledger and, for a payment, the vendor's purchase history;
// for every transaction the cheque's "CD" entry: the bank, the distribution (or, for a
// reversal to a real vendor, the payables account) and the currency holding line that
// makes it sum to 0.
//
// Under the locks of the payment posting, before the first write, the posting looks again:
// the invoice number must still be free in the vendor's chain (another workstation may have
// posted it meanwhile), the ledger and the purchase history must have room, and every line
// of the entry must be postable. Any refusal releases the locks with nothing written. The
// writes (cheque number, ledger entries, vendor, purchase history, work lines, details) go
// through one write section.
#include <string>
#include <vector>

#include "payments/paymentposting.h"
#include "vendors/purchasehistory.h"

namespace library {
struct Workstation;
}

namespace payments {

namespace vmsc {
inline constexpr int SpareFile = 3;       // SYSPARAM and GLSPACCT at start-up
inline constexpr int PurchaseFile = 13;   // APPURC + year code, opened by the posting
}  // namespace vmsc

struct MiscDisbursement {
    // The vendor, the transaction, the sides and the accounts; `miscDisbursement` is set.
    PaymentPosting posting;
    bool cashVendor = false;
    std::string invoiceNumber;                // 6, right-justified
    std::string comment;                      // 30
    std::vector<GlWorkLine> distribution;     // as the grid's totals wrote them (records 1..n)
    vendors::PurchasePosting purchase;        // where a payment's purchase goes (amount set here)
};

// The work lines of the posting in their final order.
std::vector<GlWorkLine> BuildMiscGlWorkLines(const MiscDisbursement& m);

// The open-item lines of the invoice and of its payment or reversal (Data of the ledger).
std::vector<OpenItemLine> MiscOpenItemLines(const MiscDisbursement& m);

inline constexpr const char* InvoiceOnFileMessage = "Invoice is already on file.";

struct MiscOutcome {
    bool posted = false;
    std::string message;                      // why nothing was posted
    std::string chequeNumber;
    std::vector<int> ledgerRecords;
    std::vector<GlWorkLine> glLines;
    std::vector<ledger::PostingLine> lines;   // the details posted
};

// The locked section: see the top of this header. `m.posting.chequeNumber` becomes the
// number taken.
MiscOutcome PostMiscEntry(library::Workstation& ws, MiscDisbursement& m);

}  // namespace payments
