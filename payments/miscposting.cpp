/*
 * Turns one disbursement into general ledger work lines and open-item lines, then writes them with
 * the vendor's ledger, balance and history updates. PostMiscEntry drives it: lock, read the
 * vendor, settle the exchange rate, build and check the entry, and only then write. The two
 * builders touch no file; they work from the MiscDisbursement alone, so the vendor's currency and
 * rate must be settled in it first. The cheque number is taken as the first write because the
 * ledger documents and the posted details carry it.
 */
#include "payments/miscposting.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "payments/paymentledger.h"
#include "payments/paymentroutines.h"
#include "vendors/ledgerinsert.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;

namespace {

// Type "C" is a reversal; whatever else the type holds is handled as a payment.
bool reversal(const MiscDisbursement& m) { return m.posting.transactionType == "C"; }

// Lines built here take the bank's division and profit centre, whichever account they are for.
// Distribution lines don't pass through here and keep their own.
GlWorkLine workLine(const PaymentPosting& p, const std::string& account, const std::string& description, double amount,
                    char sign) {
    GlWorkLine g;
    g.account = PadToWidth(account, 6);
    g.description = PadToWidth(description, 30);
    g.division = PadToWidth(p.bankDivision, 2);
    g.profitCentre = PadToWidth(p.bankProfitCentre, 2);
    g.amount = amount;
    g.sign = sign;
    return g;
}

// One amount fills the document, balance, cash and discount fields alike. The cash field matters
// later: its negative is what goes to the ledger.
OpenItemLine openItem(const MiscDisbursement& m, double amount, int16_t kind) {
    OpenItemLine l;
    l.document = library::RightJustify(library::TrimRight(m.invoiceNumber), 6);
    l.date = library::FormatDateDotted(m.posting.paymentDate);
    l.terms = std::string(12, ' ');
    l.documentAmount = l.openBalance = l.cash = l.discountAvailable = amount;
    l.lineKind = kind;
    return l;
}

vendors::VendorRecord readVendor(library::Workstation& ws, int record) {
    ws.files.get(vpay::VendorFile, record);
    return vendors::VendorRecord::unpack(ws.files.buffer(vpay::VendorFile).whole());
}

// Replaces the whole record, so the vendor passed in must come from a current read, or newer
// changes to other fields are lost.
void writeVendor(library::Workstation& ws, int record, const vendors::VendorRecord& vendor) {
    ws.files.buffer(vpay::VendorFile).setWhole(vendor.pack());
    ws.files.put(vpay::VendorFile, record);
}

// The invoice and its payment or reversal as two new documents of the vendor, each with
// the cheque number as its reference; a payment adds to the purchase history first.
std::vector<int> SaveMiscLedgerRecords(library::Workstation& ws, const MiscDisbursement& m,
                                       vendors::VendorRecord& vendor) {
    const PaymentPosting& p = m.posting;
    ws.screen.printAt(24, 24, "Saving invoice [      ]");
    PaymentLedgerContext ctx;
    ctx.vendorFile = vpay::VendorFile;
    ctx.ledgerFile = vpay::LedgerFile;
    ctx.openItemFile = vpay::OpenItemFile;
    ctx.vendorRecord = p.vendorRecord;
    ctx.vendorCode = PadToWidth(p.vendorCode, 6);
    ctx.vendorCurrency = PadToWidth(vendor.currencyCode, 1);
    ctx.countryCode = p.countryCode;
    ctx.transactionType = p.transactionType;
    ctx.chequeNumber = library::RightJustify(library::TrimRight(p.chequeNumber), 6);
    ctx.paymentDate = p.paymentDate;
    ctx.division = p.apDivision;
    LedgerWrites writes;
    // Empty for a cash vendor, a zero amount or a blank invoice number; the loop then writes no
    // document.
    const std::vector<OpenItemLine> lines = MiscOpenItemLines(m);
    for (size_t k = 0; k < lines.size(); ++k) {
        const OpenItemLine& line = lines[k];
        WriteOpenItem(ws, vpay::OpenItemFile, static_cast<int>(k + 1), line);
        if (line.lineKind == 2) {
            // A copy takes the amount, so the caller's entry keeps its own. The history is kept at
            // the vendor's rate: 80.00 at 1.25 adds 100.00.
            vendors::PurchasePosting purchase = m.purchase;
            purchase.amount = RoundReal(p.vendorRate * p.paymentAmount, 2);
            vendors::AddPurchaseHistory(ws, vmsc::PurchaseFile, vpay::VendorFile, p.vendorRecord, vendor, purchase);
        }
        // The sign is turned here. For 100.00, a payment writes -100 for the invoice and +100 for
        // the cheque, together 0; a reversal writes 0 and -100.
        WriteLedgerRecord(ws, ctx, vendor, line, -line.cash, *line.lineKind, false, "", writes);
    }
    ws.screen.printAt(24, 1, std::string(79, ' '));
    return writes.records;
}

}  // namespace

// Kind 1 is the invoice, 2 its payment and 5 its reversal. A reversal's invoice line carries 0, so
// only the second line moves the amount.
std::vector<OpenItemLine> MiscOpenItemLines(const MiscDisbursement& m) {
    const double amount = m.posting.paymentAmount;
    if (m.cashVendor || amount == 0 || IsBlank(m.invoiceNumber)) return {};
    if (reversal(m)) return {openItem(m, 0, 1), openItem(m, amount, 5)};
    return {openItem(m, amount, 1), openItem(m, -amount, 2)};
}

std::vector<GlWorkLine> BuildMiscGlWorkLines(const MiscDisbursement& m) {
    const PaymentPosting& p = m.posting;
    const double amount = p.paymentAmount;
    std::vector<GlWorkLine> out;
    // A reversal to a real vendor replaces the distribution with a single payables line; a cash
    // vendor's reversal still uses the distribution.
    if (reversal(m) && !m.cashVendor) {
        if (!IsBlank(p.payablesAccount) && RoundReal(amount, 2) != 0)
            out.push_back(workLine(p, p.payablesAccount, m.comment, amount, 'C'));
    } else {
        out = m.distribution;
    }
    // The bank line goes in front, and PostMiscEntry counts on that under this same condition when
    // it puts the payee's name on the first line. Change both together.
    if (!IsBlank(p.bankAccount) && amount != 0) {
        const std::string description = PadToWidth(p.vendorCode, 6) + " inv #" + m.invoiceNumber;
        out.insert(out.begin(), workLine(p, p.bankAccount, description, -amount, reversal(m) ? 'C' : 'D'));
    }
    // The currency holding line takes what the conversion leaves: the entry sums to 0.
    if (!m.cashVendor && !IsBlank(p.exchangeAccount) && p.vendorRate != 1.0) {
        // Must follow the bank line, since the residual is worked out over the lines collected so
        // far. Its sign letter is the opposite of the bank line's.
        const auto residual = CurrencyResidualLine(out, p, m.comment, reversal(m) ? 'D' : 'C');
        if (residual && RoundReal(residual->amount, 2) != 0) out.push_back(*residual);
    }
    return out;
}

MiscOutcome PostMiscEntry(library::Workstation& ws, MiscDisbursement& m) {
    MiscOutcome out;
    PaymentPosting& p = m.posting;
    p.miscDisbursement = true;
    ledger::PostingSection section(ws, ledger::MiscDisbursementVariant());
    section.lock(p.periodNumber);
    // Serves the refusals before the first write. The outcome may already hold built lines, so
    // `posted` tells whether anything happened, not the lines.
    const auto refuse = [&](const std::string& message) {
        if (section.locked()) section.release();
        out.message = message;
        return out;
    };

    vendors::VendorRecord vendor = readVendor(ws, p.vendorRecord);
    if (m.cashVendor) {
        p.vendorRate = 1.0;
    } else {
        p.vendorCurrency = PadToWidth(vendor.currencyCode, 1);
        // The number is justified just as openItem stores it, so "123" is looked for as three
        // blanks and 123.
        const LedgerPosition found =
            FindLedgerPosition(ws, vpay::LedgerFile, vendor.firstLedgerRecord,
                               library::RightJustify(library::TrimRight(m.invoiceNumber), 6), "", false,
                               p.vendorCurrency);
        if (found.found) return refuse(InvoiceOnFileMessage);
        const int ledgerCount = ws.files.readCount(vpay::LedgerFile);
        // Needs room for the two documents and one record more: if the highest number were 100, a
        // count of 97 passes and 98 is refused. A negative count is refused too.
        if (ledgerCount < 0 || ledgerCount + 2 + 1 > vendors::HighestRecordNumber)
            return refuse("The payables ledger is full; nothing was posted.");
        // A document in the home currency carries no exchange.
        if (PadToWidth(p.countryCode, 1) == p.vendorCurrency) p.vendorRate = 1.0;
        if (!reversal(m) && !vendors::PurchaseHistoryHasRoom(ws, vmsc::PurchaseFile, vendor, m.purchase))
            return refuse("The purchase history is full; nothing was posted.");
    }
    // Set once the rate is final and before the lines are built from it.
    p.discountRate = p.vendorRate;

    out.glLines = BuildMiscGlWorkLines(m);
    out.lines = PostingLinesOf(out.glLines, p);
    // The payee's name stands on the cash vendor's bank entry.
    if (m.cashVendor && !out.glLines.empty() && !IsBlank(p.bankAccount) && p.paymentAmount != 0)
        out.lines.front().detail.comment = PadToWidth(p.vendorName, 30);
    // A zero amount or an empty entry skips the balance check and the posting, but still takes a
    // cheque number and writes the work lines.
    const bool toLedger = p.paymentAmount != 0 && !out.lines.empty();
    if (toLedger) {
        if (!EntryBalances(out.lines)) return refuse(UnbalancedEntryMessage);
        if (const auto problem = section.check(out.lines)) {   // releases the locks
            out.message = problem->message;
            return out;
        }
    }

    // Opened after the last possible refusal, so a refused entry uses up no cheque number.
    library::WriteSection journal(ws.files, "VMSC");
    NextChequeNumber(ws, vpay::VendorFile, p.bank, p.chequeNumber, p.vendorRecord);
    out.chequeNumber = p.chequeNumber;
    if (!m.cashVendor) {
        // Read again because the cheque number step was also given the vendor file; the copy from
        // before it may be out of date.
        vendor = readVendor(ws, p.vendorRecord);
        out.ledgerRecords = SaveMiscLedgerRecords(ws, m, vendor);
        // A reversal's entries add -amount: the balance follows, so it stays the ledger's sum.
        if (reversal(m)) {
            // Starts from the record as the ledger writes left it. With 500.00 owing, reversing
            // 120.00 leaves 380.00.
            vendor = readVendor(ws, p.vendorRecord);
            vendor.balanceOwing =
                RoundReal(library::RoundFieldDouble(library::PackDouble(vendor.balanceOwing), 2) - p.paymentAmount, 2);
            writeVendor(ws, p.vendorRecord, vendor);
        }
    }
    WriteGlWorkLines(ws, vpay::GlWorkFile, out.glLines);
    if (toLedger) out.message = PostPaymentEntryLines(ws, section, out.lines, p.chequeNumber);
    // Commit comes before the release, so the locks are held until the writes are complete.
    journal.commit();
    section.release();
    out.posted = true;
    return out;
}

}  // namespace payments
