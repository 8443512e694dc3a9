/*
 * Turns one vendor document into signed ledger amounts and writes them under file locks, either
 * with general ledger lines or to the payables ledger alone. Both routes read the vendor record
 * after locking, look the document up in the vendor's ledger chain and stop with a message if it
 * may not be posted. The distributed route then builds its balanced lines from the grid, and their
 * net debit drives the purchase history, the ledger entry and the vendor's balance. Debits are
 * positive and credits negative throughout, so an invoice moves the vendor's balance downwards.
 */
#include "invoices/invoiceposting.h"

#include "ledger/accountfile.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "vendors/ledgerinsert.h"

namespace invoices {

using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;
using library::TrimLeft;
using library::TrimRight;

// A debit of 100.00 and a credit of 30.00 give 70.00; a column other than D or C adds nothing.
// Lines without an account count here although PrepareDistributionLines drops them, so the two net
// debits can differ.
double NetDebit(const std::vector<std::string>& lines) {
    double net = 0;
    for (const std::string& text : lines) {
        if (IsBlank(text)) continue;
        const DistributionLine line = ledger::UnpackGridRow(text);
        const double amount = RoundReal(line.amount, 2);
        if (line.column == 'D') net = RoundReal(net + amount, 2);
        if (line.column == 'C') net = RoundReal(net - amount, 2);
    }
    return net;
}

// The GST test comes first, so that line keeps its own description even when the document has a
// comment. The longest built text, for a credit note, takes 6 + 17 + 6 = 29 characters with a
// six-character document number and so fits the 30.
std::string DetailComment(const InvoiceDocument& d, const DistributionLine& line, bool gstLine) {
    if (gstLine) return PadToWidth(line.description, 30);
    if (!IsBlank(d.comment)) return PadToWidth(d.comment, 30);
    const std::string code = PadToWidth(d.vendorCode, 6);
    if (d.creditNote()) return PadToWidth(code + " cr adj for inv #" + d.documentNumber, 30);
    if (d.debitNote()) return PadToWidth(code + " dr adj " + d.debitNoteNumber, 30);
    return PadToWidth(code + " inv #" + d.documentNumber, 30);
}

namespace {

// The amount comes in separately, already signed and converted; line.amount and line.column are
// not read here. The debit note number goes into the detail's cheque number field, and the
// reference is the six-character vendor code written twice.
ledger::PostingLine postingLine(const InvoiceDocument& d, const DistributionLine& line, double amount, bool gstLine) {
    ledger::PostingLine p;
    p.account = ledger::AccountKey(line.account);
    p.division = PadToWidth(line.division, 2);
    p.profitCentre = PadToWidth(line.profitCentre, 2);
    p.amount = amount;
    ledger::DetailRecord& detail = p.detail;
    detail.currencyCode = PadToWidth(d.currency, 2);
    detail.entryDate = d.date;
    detail.comment = DetailComment(d, line, gstLine);
    detail.reference = PadToWidth(d.vendorCode, 6) + PadToWidth(d.vendorCode, 6);
    detail.invoiceNumber = library::RightJustify(TrimRight(d.documentNumber), 6);
    detail.chequeNumber = library::RightJustify(TrimRight(d.debitNoteNumber), 6);
    detail.transactionType = d.entryType();
    return p;
}

// Amount, column and description keep their defaults: postingLine gets the amount from its caller,
// and DetailComment reads the description only for a GST line.
DistributionLine controlSide(const std::string& account, const InvoiceDocument& d) {
    DistributionLine line;
    line.account = ledger::AccountKey(account);
    line.division = d.apDivision;
    line.profitCentre = d.apProfitCentre;
    return line;
}

std::string quoted(const std::string& text) { return "'" + TrimLeft(TrimRight(text)) + "'"; }

}  // namespace

// With one debit of 100.00 at a rate of 1.35, the line posts 135.00, the control line -100.00 and
// the exchange line -35.00, which sum to 0. Purchases are converted from the net debit as a whole,
// not added up from the rounded lines, so they can differ from those by a few cents.
PreparedLines PrepareDistributionLines(const InvoiceDocument& d) {
    PreparedLines prepared;
    const std::string payable = ledger::AccountKey(d.payableAccount);
    const std::string holding = ledger::AccountKey(d.currencyHoldingAccount);
    const std::string gst = ledger::AccountKey(d.gstCreditAccount);
    double posted = 0;   // the converted lines and the control line, to the cent
    for (size_t i = 0; i < d.lines.size(); ++i) {
        if (IsBlank(d.lines[i])) continue;
        const DistributionLine line = ledger::UnpackGridRow(d.lines[i]);
        // Written as !(amount > 0) so that a value that is not a number is dropped along with zero
        // and negative amounts.
        if (IsBlank(line.account) || !(line.amount > 0)) continue;
        const double amount = RoundReal(line.amount, 2);
        const double signedAmount = line.column == 'C' ? -amount : amount;
        prepared.netDebit = RoundReal(prepared.netDebit + signedAmount, 2);
        // Both sides of the account comparisons have gone through AccountKey, so they are compared
        // in the same form.
        const std::string account = ledger::AccountKey(line.account);
        const bool converted = account != payable && account != holding;
        // Three debits of 0.33 at 1.35 post 0.45 each, 1.35 together. With the control line of
        // -0.99 that leaves 0.36, whereas 0.35 x 0.99 rounds to 0.35. The exchange line is
        // therefore taken from the running sum, not from the rate.
        const double value = converted ? RoundReal(signedAmount * d.exchangeRate, 2) : signedAmount;
        posted = RoundReal(posted + value, 2);
        prepared.lines.push_back(postingLine(d, line, value, !IsBlank(gst) && account == gst));
        // The grid position is kept because skipped rows shift the numbering: if rows 1 and 3 are
        // kept, the second entry is 3, not 2.
        prepared.distributionLines.push_back(static_cast<int>(i) + 1);
    }
    if (prepared.lines.empty()) return prepared;

    // The control line stays in vendor currency. At a rate of 1.0 it already brings the sum to 0,
    // so no exchange line is needed.
    const double control = -prepared.netDebit;
    prepared.lines.push_back(postingLine(d, controlSide(d.payableAccount, d), control, false));
    posted = RoundReal(posted + control, 2);
    // What the conversion left: -(rate - 1) x net debit, give or take the cents the lines
    // were rounded by one at a time.
    if (d.exchangeLine)
        prepared.lines.push_back(postingLine(d, controlSide(d.currencyHoldingAccount, d), RoundReal(-posted, 2), false));

    // A " DEBIT" document's purchases are its lines with the signs reversed, taken away
    // again: the same converted net debit as any other document.
    if (d.purchaseHistory) prepared.purchases = RoundReal(d.exchangeRate * prepared.netDebit, 2);
    return prepared;
}

// The amount must arrive with its sign, negative for an invoice. Division and profit centre are
// parameters because the two posting routes take them from different fields of the document.
vendors::LedgerRecord DocumentLedgerEntry(const InvoiceDocument& d, double amount, const std::string& division,
                                          const std::string& profitCentre) {
    vendors::LedgerRecord entry;
    entry.vendorCode = entry.vendorCode2 = PadToWidth(d.vendorCode, 6);
    entry.division = PadToWidth(division, 2);
    entry.profitCentre = PadToWidth(profitCentre, 2);
    entry.currencyCode = PadToWidth(d.currency, 3);
    entry.entryDate = d.date;
    entry.entryType = d.entryType();
    entry.documentNumber = d.documentNumber;
    entry.purchaseOrder = PadToWidth(d.purchaseOrder, 7);
    entry.referenceNumber = d.debitNoteNumber;
    entry.amount = amount;
    entry.comment = PadToWidth(d.comment, 30);
    entry.reserved14 = "   ";
    entry.discountPercent = d.discountPercent;
    entry.discountDays = d.discountDays;
    entry.netDays = d.netDays;
    entry.dueDayOfMonth = d.dueDayOfMonth;
    return entry;
}

// An invoice must be new and a credit note must find its document. A debit note must find one only
// when postToDebitBucket is "N"; otherwise it passes either way.
std::string DocumentRefusal(const InvoiceDocument& d, bool exists) {
    if (d.typeLetter == 'I' && exists)
        return "Invoice " + quoted(d.documentNumber) + " exist for " + quoted(d.vendorCode) + ".";
    if (!exists && (d.creditNote() || (d.debitNote() && d.postToDebitBucket == "N")))
        return "Invoice " + quoted(d.documentNumber) + " does not exist for " + quoted(d.vendorCode) + ".";
    return {};
}

namespace {

vendors::VendorRecord readVendor(library::Workstation& ws, int record) {
    ws.files.get(vinv::VendorFile, record);
    return vendors::VendorRecord::unpack(ws.files.buffer(vinv::VendorFile).whole());
}

// The balance as it is read (to the cent) plus what the document adds, stored as it is.
double newBalance(const vendors::VendorRecord& vendor, double change) {
    return library::RoundFieldDouble(library::PackDouble(vendor.balanceOwing), 2) + change;
}

// Both messages promise that nothing was posted, so they may be used only before the first write,
// as they are in both posting routes.
const std::string LedgerFullMessage = "The payables ledger is full; nothing was posted.";
const std::string PurchasesFullMessage = "The purchase history file is full; nothing was posted.";

}  // namespace

// After lock(), each return must be preceded by release(), except where check() has already
// released the locks. Callers should go by posted: on a fault in the general ledger lines,
// ledgerRecord has already been filled in.
PostingOutcome PostInvoice(library::Workstation& ws, const InvoiceDocument& d,
                           const std::function<void(const ledger::PostingLine&)>& onLine) {
    PostingOutcome outcome;
    ledger::PostingSection section(ws, ledger::InvoicePostingVariant());
    section.lock(d.periodNumber);

    // The chain as it is now: another workstation may have posted this document meanwhile.
    vendors::VendorRecord vendor = readVendor(ws, d.vendorRecord);
    const vendors::ChainPlace place =
        vendors::FindLedgerPlace(ws, vinv::LedgerFile, vendor.firstLedgerRecord, d.documentNumber, d.debitNoteNumber);
    outcome.message = DocumentRefusal(d, place.exists);
    if (!outcome.message.empty()) {
        section.release();
        return outcome;
    }
    const PreparedLines prepared = PrepareDistributionLines(d);
    if (const auto problem = section.check(prepared.lines)) {   // releases the locks
        outcome.message = problem->message;
        return outcome;
    }
    // The result is kept to choose the message. A full payables ledger is reported first, and the
    // purchase file is then not examined.
    const bool ledgerRoom = vendors::LedgerHasRoom(ws, vinv::LedgerFile);
    if (!ledgerRoom || !vendors::PurchaseHistoryHasRoom(ws, vinv::PurchaseFile, vendor, d.purchase)) {
        outcome.message = ledgerRoom ? PurchasesFullMessage : LedgerFullMessage;
        section.release();
        return outcome;
    }

    // Purchase history, ledger entry with the vendor's balance, general ledger: in this order.
    vendors::PurchasePosting purchase = d.purchase;
    // The document is const, so the amount is set in a copy. When the history is not to be raised
    // the amount is 0, but the call is still made.
    purchase.amount = prepared.purchases;
    vendors::AddPurchaseHistory(ws, vinv::PurchaseFile, vinv::VendorFile, d.vendorRecord, vendor, purchase);

    // The balance must change before InsertLedgerRecord, which is handed this vendor record along
    // with the entry. Both take the unconverted net debit with its sign reversed: 100.00 of net
    // debit gives an entry of -100.00.
    vendor.balanceOwing = newBalance(vendor, -prepared.netDebit);
    const vendors::InsertedEntry inserted = vendors::InsertLedgerRecord(
        ws, {vinv::VendorFile, vinv::LedgerFile}, d.vendorRecord, vendor,
        DocumentLedgerEntry(d, -prepared.netDebit, d.apDivision, d.apProfitCentre),
        vendors::DocumentSearch(d.documentNumber, d.debitNoteNumber));
    outcome.ledgerRecord = inserted.recordNumber;

    // Every write since lock() is in the posting section's journal: a line that faults gives
    // up the whole document, purchase history and ledger entry included.
    if (!prepared.lines.empty()) {
        section.onLine = onLine;
        const ledger::EntryNumbers numbers = section.beginEntry();
        if (const auto problem = section.postLines(prepared.lines, numbers)) {
            section.release();
            outcome.message = problem->message;
            return outcome;
        }
    }
    section.release();
    outcome.posted = true;
    outcome.lines = prepared.lines;
    outcome.vendor = vendor;
    return outcome;
}

// The vendor file is locked before the payables ledger, the same relative order as in distributed
// posting. Opposite orders could leave two workstations each waiting for the other.
PostingOutcome PostLedgerOnly(library::Workstation& ws, const InvoiceDocument& d) {
    PostingOutcome outcome;
    ws.files.lock(vinv::VendorFile);
    ws.files.lock(vinv::LedgerFile);
    const auto release = [&] {
        ws.files.unlock(vinv::LedgerFile);
        ws.files.reopen(vinv::LedgerFile);
        ws.files.unlock(vinv::VendorFile);
        ws.files.reopen(vinv::VendorFile);
    };

    vendors::VendorRecord vendor = readVendor(ws, d.vendorRecord);
    const vendors::ChainPlace place =
        vendors::FindLedgerPlace(ws, vinv::LedgerFile, vendor.firstLedgerRecord, d.documentNumber, d.debitNoteNumber);
    outcome.message = DocumentRefusal(d, place.exists);
    // Room is tested only when the document itself is acceptable, so a refusal is not overwritten
    // by the message about a full ledger.
    if (outcome.message.empty() && !vendors::LedgerHasRoom(ws, vinv::LedgerFile)) outcome.message = LedgerFullMessage;
    if (!outcome.message.empty()) {
        release();
        return outcome;
    }

    // The entry, the count, the link and the vendor record are applied together or not at all.
    vendors::InsertedEntry inserted;
    {
        // The inner block ends the write section before release() runs, so the files are still
        // locked while the writes are committed.
        library::WriteSection writes(ws.files, "VINV");
        // An invoice or credit note of 250.00 becomes -250.00, a debit note +250.00. The balance
        // and the new entry must use the same signed amount to stay in agreement.
        const double amount = d.debitNote() ? d.amount : -d.amount;
        vendor.balanceOwing = newBalance(vendor, amount);
        inserted = vendors::InsertLedgerRecord(ws, {vinv::VendorFile, vinv::LedgerFile}, d.vendorRecord, vendor,
                                               DocumentLedgerEntry(d, amount, d.ledgerDivision, d.ledgerProfitCentre),
                                               vendors::DocumentSearch(d.documentNumber, d.debitNoteNumber));
        writes.commit();
    }
    release();
    outcome.posted = true;
    outcome.ledgerRecord = inserted.recordNumber;
    outcome.vendor = vendor;
    return outcome;
}

}  // namespace invoices
