#pragma once
// Posting one vendor document: an invoice, a debit note or a credit note, distributed over
// general ledger accounts (PostInvoice) or to the payables ledger alone (PostLedgerOnly).
//
// A distributed document goes to four places under whole-file locks taken in the order
// balance file, the period's detail file, vendor file, payables ledger (the posting
// engine's invoice variant): the vendor's purchase history, a new entry in the vendor's
// ledger chain with the vendor's balance, and one detail per line in the general ledger.
// Under the locks, before the first write, the document is checked again: whether it may
// exist (another workstation may have posted it meanwhile), whether every line can be
// posted, and whether the files have room; a refusal writes nothing.
//
// The lines of a document: the distribution lines (vendor currency, converted at the
// vendor's rate), the payables control line (minus the net debit, never converted) and, for
// a foreign vendor, the exchange line on the currency holding account, which takes up what
// the conversion left, so that every entry sums to 0.
//
// Each document's writes go through the write journal (library::WriteSection, the posting
// section's own for a distributed document): they reach the files all together or not at
// all, even when the workstation stops in the middle.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ljrn.h"
#include "ledger/postingengine.h"
#include "vendors/payablesledger.h"
#include "vendors/purchasehistory.h"

namespace library {
struct Workstation;
}

namespace invoices {

// File numbers of the invoice posting program.
namespace vinv {
inline constexpr int VendorIndex = 2;     // APINDEX
inline constexpr int VendorFile = 4;      // APVEND
inline constexpr int LedgerFile = 5;      // APBKET
inline constexpr int AccountIndex = 6;    // GLINDEX
inline constexpr int AccountFile = 8;     // GLACCTS
inline constexpr int BalanceFile = 9;     // GLBUDGET
inline constexpr int DetailFile = 10;     // GLBKET + period, opened by the posting
inline constexpr int PurchaseFile = 11;   // APPURC + year code, opened while it is updated
inline constexpr int SpareFile = 12;      // SYSPARAM, GLSPACCT, JCMASTER at start-up
}  // namespace vinv

// A line of the distribution grid: account, description, division, profit centre, amount
// (never negative) and column "D" or "C", 49 characters when packed.
using DistributionLine = ledger::JournalLine;

// The account the customer-firm rule may post the control line of a U.S. vendor to.
inline constexpr const char* CustomerFirmPayable = "202103";

// What posting a document needs to know.
struct InvoiceDocument {
    char typeLetter = 'I';             // "I" invoice, "D" debit note, "C" credit note
    std::string vendorCode;            // 6
    int vendorRecord = 0;              // in APVEND
    std::string currency;              // the vendor's currency letter
    double exchangeRate = 1.0;         // 1.0 for a home-currency vendor
    std::string documentNumber;        // 6, right-justified; " DEBIT" the debit bucket
    std::string debitNoteNumber;       // 6, right-justified, blanks when not asked
    std::string purchaseOrder;         // 7
    std::string postToDebitBucket = "N";
    std::string date;                  // "yymmdd"
    int periodNumber = 0;              // 1..36; 0 outside the fiscal years (ledger-only)
    vendors::PurchasePosting purchase; // fiscal slot, period in year, the two year codes
    std::string comment;               // 30
    float discountPercent = 0;         // the document's terms
    int16_t discountDays = 0;
    int16_t netDays = 0;
    int16_t dueDayOfMonth = 0;

    // Distributed documents
    std::vector<std::string> lines;    // packed distribution lines, in grid order
    bool purchaseHistory = true;       // the purchase history is raised (notes: asked)
    std::string payableAccount;        // the payable account in force
    std::string currencyHoldingAccount;
    std::string gstCreditAccount;
    std::string apDivision, apProfitCentre;   // of the control and exchange lines
    bool exchangeLine = false;         // a foreign vendor: the exchange line is posted

    // Ledger-only documents
    double amount = 0;                 // the typed amount, rounded to 2 decimals
    std::string ledgerDivision;        // the entry's division and profit centre
    std::string ledgerProfitCentre;

    bool debitNote() const { return typeLetter == 'D'; }
    bool creditNote() const { return typeLetter == 'C'; }
    bool debitBucket() const { return documentNumber == " DEBIT"; }
    int16_t entryType() const { return typeLetter == 'D' ? 3 : typeLetter == 'C' ? 4 : 1; }
};

// The net debit of packed lines: debits minus credits, each amount and step rounded to cents.
double NetDebit(const std::vector<std::string>& lines);

// The lines the general ledger receives and the purchases they make.
struct PreparedLines {
    std::vector<ledger::PostingLine> lines;   // kept distribution lines, then control, then exchange
    std::vector<int> distributionLines;       // grid line (1-based) of each kept distribution line
    double netDebit = 0;                      // of the kept lines, vendor currency
    double purchases = 0;                     // home currency, rounded: what the purchase history gains
};
// PrepareDistributionLines: keeps the lines with an account and an amount above 0, in their
// order, converts those not on the payable or currency holding account at the rate, and
// appends the control line and the exchange line. Nothing is kept when no line remains.
PreparedLines PrepareDistributionLines(const InvoiceDocument& document);

// The comment of a detail: the document's, or for a blank one the vendor code with the
// document it belongs to; the GST credit line carries its own description.
std::string DetailComment(const InvoiceDocument& document, const DistributionLine& line, bool gstLine);

// The new payables ledger entry of a document, with `amount` (vendor currency, signed).
vendors::LedgerRecord DocumentLedgerEntry(const InvoiceDocument& document, double amount, const std::string& division,
                                          const std::string& profitCentre);

// Whether the document may be posted, given what the chain search found; "" when it may,
// else the refusal shown to the operator.
std::string DocumentRefusal(const InvoiceDocument& document, bool exists);

struct PostingOutcome {
    bool posted = false;
    std::string message;                      // the refusal, or the fault of a posting stopped part-way
    int ledgerRecord = 0;                     // the new entry in APBKET
    std::vector<ledger::PostingLine> lines;   // what the general ledger received
    vendors::VendorRecord vendor;             // the vendor record as written
};

// The locked section of a distributed document. `onLine` is called before each general
// ledger line (the progress line of the screen). The files stay open as the posting
// engine's invoice variant leaves them.
PostingOutcome PostInvoice(library::Workstation& ws, const InvoiceDocument& document,
                           const std::function<void(const ledger::PostingLine&)>& onLine = {});

// The locked section of a ledger-only document: the vendor file and the payables ledger
// locked in that order, the document checked again, the entry appended and linked with
// the vendor's balance, both files unlocked and reopened in the reverse order.
PostingOutcome PostLedgerOnly(library::Workstation& ws, const InvoiceDocument& document);

}  // namespace invoices
