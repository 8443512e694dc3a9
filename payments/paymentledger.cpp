/*
 * Writes a payment, deposit or reversal into the vendor's chain. SavePaymentRecords splits each
 * applied line into its cash, discount and debit parts and calls WriteLedgerRecord for each part
 * that is not zero. That searches the chain anew with FindLedgerPosition, because the entry before
 * it has changed the links, then shapes the entry and hands it to the chain insert. The vendor
 * record is passed by reference through these calls, since it holds the head of the chain from
 * which each search starts.
 */
#include "payments/paymentledger.h"

#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace payments {

using library::PadToWidth;
using library::RightJustify;
using library::RoundReal;
using library::TrimRight;

// Moves the place forward entry by entry and stops at the first greater document. With documents
// 100, 105 and 110 in the chain and key 105, the place ends between the last 105 and 110. If the
// first entry is already greater, or the vendor is the cash vendor, the place stays in front of
// the chain head.
LedgerPosition FindLedgerPosition(library::Workstation& ws, int ledgerFile, int chainHead, const std::string& key,
                                  const std::string& wantedReference, bool cashVendor, const std::string& currency) {
    LedgerPosition p;
    p.currency = currency;
    p.place.successor = chainHead;
    if (cashVendor) return p;
    const std::string document = PadToWidth(key, 6);
    const std::string wanted = PadToWidth(wantedReference, 6);
    const bool debitKey = document == vendors::DebitBucket;
    vendors::WalkLedgerChain(
        ws, ledgerFile, chainHead,
        [&](const vendors::ChainRecord& c) {
            const vendors::LedgerRecord& r = c.record;
            // A void entry is still linked in the chain, so it moves the place like a live one,
            // but it must not lend its currency or become the model for a new entry.
            const bool live = !r.isVoid();
            if (live && r.documentNumber == document) {
                p.found = true;
                p.currency = PadToWidth(r.currencyCode, 1);
                p.lastOfDocument = c;
            }
            if (live && debitKey && r.documentNumber == vendors::DebitBucket && r.referenceNumber == wanted) {
                p.currency = PadToWidth(r.currencyCode, 1);
                p.lastOfDebitNote = c;
                p.matchedReference = r.referenceNumber;
            }
            // Void entries count too, so the number of a voided deposit is not given out again.
            // "DP1005" yields 1005. The result covers the whole bucket only if the search gets
            // past it, as it does when the key is the bucket itself.
            if (r.documentNumber == vendors::DebitBucket) {
                const int deposit = static_cast<int>(library::FieldValue(PadToWidth(r.referenceNumber, 6).substr(2, 4)));
                if (deposit > p.highestDeposit) p.highestDeposit = deposit;
            }
            // Tested after the matches and before the place moves, so the place never passes an
            // entry with a greater document.
            if (document < r.documentNumber) return false;
            p.place.prev = c.recordNumber;
            p.place.successor = r.nextRecord;
            return true;
        },
        true);
    p.place.exists = p.found;
    return p;
}

// An upper bound: a line can give one cash entry, one discount entry and one entry per debit note,
// and the extra 1 covers a deposit. Three lines with two debit notes give 3 * 4 + 1 = 13.
int PlannedLedgerEntries(const std::vector<OpenItemLine>& lines, const std::vector<DebitNoteShare>& debitNotes,
                         const PaymentLedgerContext&) {
    return static_cast<int>(lines.size()) * (2 + static_cast<int>(debitNotes.size())) + 1;
}

// Debit must be set as well as cash, because SavePaymentRecords takes a deposit's amount from
// debit. The terms carry no number yet; WriteLedgerRecord chooses it from the chain.
OpenItemLine DepositLine(const std::string& paymentDate, double amount) {
    OpenItemLine l;
    l.document = std::string(vendors::DebitBucket);
    l.date = library::FormatDateDotted(paymentDate);
    l.terms = PadToWidth("DP #", 12);
    l.documentAmount = l.openBalance = l.cash = l.discountAvailable = amount;
    l.discount = 0;
    l.debit = amount;
    l.newBalance = 0;
    l.lineKind = 7;
    return l;
}

// Finds the place, picks the entry to copy from, then settles type, reference, sign and comment
// before the insert. Kind 0 continues an existing document; a kind above 0 starts a new one,
// filled from the context instead of from an earlier entry.
int WriteLedgerRecord(library::Workstation& ws, const PaymentLedgerContext& ctx, vendors::VendorRecord& vendor,
                      const OpenItemLine& line, double amount, int requestedType, bool discountEntry,
                      const std::string& debitNoteNumber, LedgerWrites& writes) {
    const std::string document = RightJustify(TrimRight(line.document), 6);
    const int kind = line.lineKind.value_or(0);
    const bool debitDocument = document == vendors::DebitBucket;
    // Turned again where the deposit number is made, so a deposit of 250 is stored as 250.
    if (kind == 7) amount = -amount;
    ws.screen.printAt(24, 40, document);

    const bool cashVendor = PadToWidth(ctx.vendorCode, 6) == vendors::CashVendorCode;
    const std::string homeCurrency = PadToWidth(ctx.countryCode, 1);
    const bool existingDebit = debitDocument && kind == 0;
    LedgerPosition pos = FindLedgerPosition(ws, ctx.ledgerFile, vendor.firstLedgerRecord, document,
                                            existingDebit ? line.debitNumber() : std::string(), cashVendor,
                                            cashVendor ? homeCurrency : PadToWidth(ctx.vendorCurrency, 1));
    writes.lastCurrency = pos.currency;

    std::string reference = ctx.chequeNumber;
    std::optional<vendors::ChainRecord> base = pos.lastOfDocument;
    if (existingDebit && pos.lastOfDebitNote) {
        // Behind that debit note's last entry, with its reference.
        pos.place.prev = pos.lastOfDebitNote->recordNumber;
        pos.place.successor = pos.lastOfDebitNote->record.nextRecord;
        reference = pos.matchedReference;
        base = pos.lastOfDebitNote;
    }
    // An entry for applied debit names the debit note it used instead of the cheque.
    if (requestedType == 3 && !library::IsBlank(debitNoteNumber)) reference = debitNoteNumber;

    vendors::LedgerRecord e;
    const bool newDocument = kind > 0 || !base;
    e.vendorCode = e.vendorCode2 = newDocument ? PadToWidth(ctx.vendorCode, 6) : base->record.vendorCode;
    if (!newDocument) e.vendorCode2 = base->record.vendorCode2;
    e.division = PadToWidth(ctx.division, 2);
    e.profitCentre = "  ";
    e.currencyCode = kind > 0 ? PadToWidth(pos.currency, 3)
                     : base  ? base->record.currencyCode
                             : PadToWidth(ctx.vendorCurrency, 3);
    e.entryDate = ctx.paymentDate;
    // A payment gives type 2 for cash, 3 for discount or applied debit and 4 on the debit bucket.
    // A reversal gives 5, except for a line of kind 1.
    int16_t type = 0;
    if (kind == 1) type = 1;   // the invoice of a miscellaneous disbursement, reversal or not
    else if (ctx.transactionType == "C") type = 5;
    else if (kind == 7) type = 7;
    else type = static_cast<int16_t>(debitDocument ? 4 : requestedType);
    e.entryType = type;
    e.documentNumber = document;
    e.purchaseOrder = std::string(7, ' ');
    if (kind == 7) {
        // The next number follows the highest in the bucket: 1005 gives "DP1006". A highest number
        // below 1000 or above 9998 starts again at "DP1001", which keeps the number at the four
        // digits the search reads.
        int number = pos.highestDeposit;
        if (number < 1000 || number > 9998) number = 1000;
        reference = "DP" + std::to_string(number + 1);
        amount = -amount;   // a deposit carries its amount as a positive number
    } else if (requestedType == 2 && type != 4) {
        // Type 4 is left out because it must keep its debit number; BuildOpenItemLines joins debit
        // entries by that reference.
        reference = ctx.chequeNumber;
    }
    e.referenceNumber = RightJustify(TrimRight(reference), 6);
    // Using an existing debit note takes from it: the note is stored positive, so 100 applied goes
    // in as -100, while 100 of cash on an invoice goes in as 100.
    e.amount = debitDocument && kind == 0 ? -amount : amount;
    e.amount2 = 0;
    e.comment = std::string(30, ' ');
    if (discountEntry && (RoundReal(line.cash, 2) != 0 || (ctx.discountCommentWithoutCash && line.discount > 0)))
        e.comment = PadToWidth("DISCOUNT TAKEN $ " + library::PlainNumberText(RoundReal(line.discount, 2)), 30);
    else if (requestedType == 3 && !library::IsBlank(debitNoteNumber) && ctx.transactionType == "P")
        e.comment = PadToWidth("DEBIT APPLIED WITH CK# " + ctx.chequeNumber, 30);
    e.reserved14 = "   ";
    // The cash entry shows the line's discount for information; the discount also has an entry of
    // its own, and entries of type 3 carry 0 here.
    e.discountAmount = requestedType == 2 ? line.discount : 0;
    e.discountPercent = vendor.discountPercent;
    e.discountDays = vendor.discountDays;
    e.netDays = vendor.netDays;
    e.dueDayOfMonth = vendor.dueDayOfMonth;

    const vendors::ChainPlace place = pos.place;
    // The insert asks for the place through a callback. It gets the one already found, adjusted
    // for a debit note, without a second walk.
    const vendors::InsertedEntry inserted = vendors::InsertLedgerRecord(
        ws, {ctx.vendorFile, ctx.ledgerFile}, ctx.vendorRecord, vendor, e,
        [place](library::Workstation&, int, int) { return place; });
    writes.records.push_back(inserted.recordNumber);
    return inserted.recordNumber;
}

// The debit notes come in by value, as their shares are used up here while the caller's list stays
// whole. For a deposit the caller's lines are replaced by the deposit line, or by nothing when the
// amount is zero.
LedgerWrites SavePaymentRecords(library::Workstation& ws, const PaymentLedgerContext& ctx,
                                vendors::VendorRecord& vendor, std::vector<OpenItemLine>& lines,
                                std::vector<DebitNoteShare> debitNotes) {
    LedgerWrites writes;
    writes.lastCurrency = PadToWidth(ctx.vendorCurrency, 1);
    ws.screen.printAt(24, 24, "Saving invoice [      ]");
    if (ctx.transactionType == "D") {
        lines.clear();
        if (RoundReal(ctx.paymentAmount, 2) != 0) {
            lines.push_back(DepositLine(ctx.paymentDate, ctx.paymentAmount));
            WriteOpenItem(ws, ctx.openItemFile, 1, lines.front());
        }
    }
    const bool reversal = ctx.transactionType == "C";
    for (const OpenItemLine& line : lines) {
        if (!line.isDebit()) {
            double amount = ctx.sign * line.cash;
            if (amount != 0) WriteLedgerRecord(ws, ctx, vendor, line, amount, 2, false, "", writes);
            amount = ctx.sign * line.discount;
            if (amount != 0) WriteLedgerRecord(ws, ctx, vendor, line, amount, 3, true, "", writes);
            // With a debit of 150 and notes holding 100 and 80, the first entry takes 100 from the
            // first note and the second takes 50 from the next, which keeps 30 for the following
            // line.
            double remaining = ctx.sign * line.debit;
            // Hands the debit out over the debit notes in order; ends when they are used up.
            while (RoundReal(remaining, 2) != 0) {
                DebitNoteShare* share = nullptr;
                for (DebitNoteShare& d : debitNotes)
                    if (RoundReal(d.left, 2) > 0) {
                        share = &d;
                        break;
                    }
                if (!share) break;
                if (remaining <= share->left) {
                    WriteLedgerRecord(ws, ctx, vendor, line, remaining, 3, false, share->number, writes);
                    share->left = RoundReal(share->left - remaining, 2);
                    remaining = 0;
                } else {
                    WriteLedgerRecord(ws, ctx, vendor, line, share->left, 3, false, share->number, writes);
                    remaining = RoundReal(remaining - share->left, 2);
                    share->left = 0;
                }
            }
        } else {
            // A reversal finds the amount to take back from a debit line in cash; a payment or
            // deposit has it in debit.
            const double amount = reversal ? line.cash : ctx.sign * line.debit;
            if (amount != 0) WriteLedgerRecord(ws, ctx, vendor, line, amount, 2, false, "", writes);
        }
    }
    ws.screen.printAt(24, 1, std::string(79, ' '));
    return writes;
}

}  // namespace payments
