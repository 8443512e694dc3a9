/*
 * Takes a batch of vendor payments from selection to posting. BuildBatchList reads the open
 * documents of a vendor range, spreads debit notes and cash over them and saves the work list;
 * PrepareBatch turns the lines into cheque numbers and ledger lines without touching a file.
 * CheckBatch and PostBatch share one check made under the posting locks, and PostBatch goes on to
 * write the payables and general ledger sides. The work records carry the data between these
 * steps, and the files are reached by the fixed vbat numbers, which the caller must have open
 * apart from the ledger lines and the detail files.
 */
#include "cheques/batchpayment.h"

#include <map>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/postingengine.h"
#include "library/core/bytes.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "payments/openitems.h"
#include "payments/paymentledger.h"
#include "payments/paymentroutines.h"
#include "vendors/vendorfile.h"

namespace cheques {

using library::IsBlank;
using library::PackDouble;
using library::PadToWidth;
using library::RightJustify;
using library::RoundReal;
using library::TrimRight;
using library::UnpackDouble;

// =======================================================================================
// Records

double PaymentWorkRecord::total() const { return RoundReal(amountApplied + discountTaken + debitApplied, 2); }

// The layout is fixed at 90 bytes: 26 of text, seven doubles of 8 up to offset 82, the cheque
// number up to 88 and a two-byte record number. A change here must be made in unpack and in the
// record length of workListSpec as well.
std::string PaymentWorkRecord::pack() const {
    std::string r = PadToWidth(vendorCode, 6) + PadToWidth(documentNumber, 6) + PadToWidth(documentDate, 8) +
                    PadToWidth(termsText, 6);
    for (double v : {originalAmount, openBalance, amountApplied, discountAvailable, discountTaken, debitApplied, newBalance})
        r += PackDouble(v);
    return r + PadToWidth(chequeNumber, 6) + library::PackInt16(ledgerRecord);
}

PaymentWorkRecord PaymentWorkRecord::unpack(std::string_view record) {
    // A short record is filled out first, because substr throws when its start lies beyond the end
    // of the string.
    const std::string r = PadToWidth(std::string(record), 90);
    const std::string_view v(r);
    PaymentWorkRecord w;
    w.vendorCode = r.substr(0, 6);
    w.documentNumber = r.substr(6, 6);
    w.documentDate = r.substr(12, 8);
    w.termsText = r.substr(20, 6);
    w.originalAmount = UnpackDouble(v.substr(26, 8));
    w.openBalance = UnpackDouble(v.substr(34, 8));
    w.amountApplied = UnpackDouble(v.substr(42, 8));
    w.discountAvailable = UnpackDouble(v.substr(50, 8));
    w.discountTaken = UnpackDouble(v.substr(58, 8));
    w.debitApplied = UnpackDouble(v.substr(66, 8));
    w.newBalance = UnpackDouble(v.substr(74, 8));
    w.chequeNumber = r.substr(82, 6);
    w.ledgerRecord = library::UnpackInt16(v.substr(88, 2));
    return w;
}

// Packs 85 bytes, the record length in ledgerLinesSpec. The side mark is the single byte at offset
// 54, so the doubles after it start at odd offsets, 55 and 63, which unpack repeats.
std::string PaymentLedgerLine::pack() const {
    return PadToWidth(account, 6) + PadToWidth(description, 30) + PadToWidth(pair, 4) + PackDouble(amount) +
           RightJustify(TrimRight(chequeNumber), 6) + std::string(1, sideMark) + PackDouble(discount) +
           PackDouble(debitApplied) + PadToWidth(documentDate, 6) + PackDouble(originalAmount);
}

PaymentLedgerLine PaymentLedgerLine::unpack(std::string_view record) {
    const std::string r = PadToWidth(std::string(record), 85);
    const std::string_view v(r);
    PaymentLedgerLine l;
    l.account = r.substr(0, 6);
    l.description = r.substr(6, 30);
    l.pair = r.substr(36, 4);
    l.amount = UnpackDouble(v.substr(40, 8));
    l.chequeNumber = r.substr(48, 6);
    l.sideMark = r[54];
    l.discount = UnpackDouble(v.substr(55, 8));
    l.debitApplied = UnpackDouble(v.substr(63, 8));
    l.documentDate = r.substr(71, 6);
    l.originalAmount = UnpackDouble(v.substr(77, 8));
    return l;
}

// =======================================================================================
// The list

std::string BatchTermsText(float discountPercent, int discountDays) {
    std::string text;
    // Rounding drops the tail a float brings along, so 2.1 does not print as 2.0999999. Two
    // percent and 10 days give "2% 10", while 120 days leave out the blank and give "2%120"; both
    // are then filled to six characters.
    const double percent = RoundReal(discountPercent, 2);
    if (percent > 0) text += library::PlainNumberText(percent) + "%";
    if (discountDays > 0) text += discountDays > 99 ? std::to_string(discountDays) : " " + std::to_string(discountDays);
    return PadToWidth(text, 6);
}

namespace {

// The open-item line of payment entry that a work record stands for (the ledger writer
// and the open-balance keys read it).
payments::OpenItemLine openItemOf(const PaymentWorkRecord& w) {
    payments::OpenItemLine l;
    l.document = PadToWidth(w.documentNumber, 6);
    l.date = PadToWidth(w.documentDate, 8);
    // A work record keeps only the number of a debit note, so the "DN #" in front of it is put
    // back here. Either branch yields twelve characters.
    l.terms = w.isDebit() ? "DN #" + PadToWidth(w.termsText, 6) + "  " : PadToWidth(w.termsText, 12);
    l.documentAmount = w.originalAmount;
    l.openBalance = w.openBalance;
    l.cash = w.amountApplied;
    l.discountAvailable = w.discountAvailable;
    l.discount = w.discountTaken;
    l.debit = w.debitApplied;
    l.newBalance = w.newBalance;
    l.lineKind = 0;
    return l;
}

struct ListedDocument {
    PaymentWorkRecord record;
    payments::DocumentTerms terms;
};

// Makes one work record per open-item line of a vendor's ledger chain, in the order of those
// lines. The terms are kept beside the record because the due date is worked out from them later,
// and the record itself holds them only as display text.
std::vector<ListedDocument> listedDocuments(const std::string& vendorCode, const std::vector<vendors::ChainRecord>& chain,
                                            const BatchSelection& s) {
    const payments::OpenItems items = payments::BuildOpenItemLines(chain, s.dueDate, "P", true, s.chequeDate);
    std::vector<ListedDocument> out;
    for (const payments::OpenItemLine& l : items.lines) {
        ListedDocument d;
        PaymentWorkRecord& w = d.record;
        w.vendorCode = PadToWidth(vendorCode, 6);
        w.documentNumber = PadToWidth(l.document, 6);
        w.documentDate = l.date;
        if (l.isDebit()) {
            w.termsText = l.debitNumber();
        } else if (const auto t = items.terms.find(l.document); t != items.terms.end()) {
            d.terms = t->second;
            w.termsText = BatchTermsText(t->second.discountPercent, t->second.discountDays);
            w.ledgerRecord = static_cast<int16_t>(t->second.firstRecord);
        }
        w.originalAmount = l.documentAmount;
        w.openBalance = l.openBalance;
        // The whole available discount is taken to begin with; applyDocuments clears it where it
        // does not apply.
        w.discountAvailable = w.discountTaken = l.discountAvailable;
        w.newBalance = l.newBalance;
        out.push_back(d);
    }
    return out;
}

// The application over listed documents; the terms run beside the lines.
void applyDocuments(std::vector<ListedDocument>& docs, BatchList& list, const BatchSelection& s) {
    // The first pass totals the debit notes of each vendor before any invoice is paid, so a note
    // counts even when it stands after the invoices. Notes arrive with negative balances: one of
    // -40 adds 40 to the pool, and its own balances are turned positive for the rest of the work.
    std::map<std::string, double> unapplied;   // per vendor group
    for (ListedDocument& d : docs) {
        PaymentWorkRecord& w = d.record;
        if (w.isDebit()) {
            unapplied[w.vendorCode] = RoundReal(unapplied[w.vendorCode] - w.openBalance, 2);
            w.openBalance = -w.openBalance;
            w.newBalance = -w.newBalance;
        } else if (RoundReal(w.originalAmount, 2) != RoundReal(w.openBalance, 2)) {
            w.discountAvailable = w.discountTaken = 0;   // partly paid: no discount
        }
    }
    double cashLeft = 999999999, debitUsed = 0;
    std::string vendor;
    list.cashRequired = 0;
    for (ListedDocument& d : docs) {
        PaymentWorkRecord& w = d.record;
        // The debit used is counted per run of lines with the same vendor code, so a vendor's
        // documents have to stand together in the list.
        if (w.vendorCode != vendor) {
            vendor = w.vendorCode;
            debitUsed = 0;
        }
        if (w.isDebit()) {
            // A note takes up what the invoices before it have used, so notes must follow the
            // invoices of their vendor. With 70 used and notes of 50 and 40, the first takes 50
            // and closes, and the second takes 20 and keeps a balance of 20.
            if (debitUsed > 0) {
                const double take = library::SmallerOf(w.openBalance, debitUsed);
                debitUsed = RoundReal(debitUsed - take, 2);
                w.debitApplied = take;
                w.newBalance = RoundReal(w.openBalance - take, 2);
            }
            continue;
        }
        payments::OpenItemLine line;
        line.date = w.documentDate;
        const std::string due = payments::DueDate(line, d.terms, s.chequeDate);
        // A document that is not yet due is passed over unless it still offers a discount. The
        // dates are compared as text, which needs the year first in both. With its amounts at zero
        // and its terms text unchanged, the document drops out of the list below.
        if (RoundReal(w.discountAvailable, 2) == 0 && due > s.dueDate) {
            w.amountApplied = w.discountTaken = w.debitApplied = w.newBalance = 0;
            continue;
        }
        // A reference, so what this invoice uses is gone for the vendor's next one. A balance of
        // 100 with a discount of 2 and a pool of 40 starts at 98, takes 40 from the pool, leaves
        // 58 in cash and ends with a new balance of 0. A vendor without notes gets an entry of
        // zero.
        double& pool = unapplied[w.vendorCode];
        double applied = library::SmallerOf(RoundReal(w.openBalance - w.discountTaken, 2), cashLeft);
        double debitUse = 0;
        if (pool > 0) {
            debitUse = library::SmallerOf(applied, pool);
            applied = RoundReal(applied - debitUse, 2);
            pool = RoundReal(pool - debitUse, 2);
            debitUsed = RoundReal(debitUsed + debitUse, 2);
        }
        w.amountApplied = applied;
        w.debitApplied = debitUse;
        w.newBalance = RoundReal(w.openBalance - applied - w.discountTaken - debitUse, 2);
        // A document that is due gets its due terms in place of the discount terms, such as
        // "NEXT15" or "NET 30". The text is also a mark: the selection below recognises due
        // invoices by it, so the two wordings must change together.
        if (!(due > s.dueDate))
            w.termsText = PadToWidth(d.terms.dueDayOfMonth > 0 ? "NEXT" + std::to_string(d.terms.dueDayOfMonth)
                                                                : "NET " + std::to_string(d.terms.netDays),
                                     6);
        list.cashRequired = RoundReal(list.cashRequired + applied, 2);
        cashLeft = RoundReal(cashLeft - applied, 2);
    }
    list.lines.clear();
    for (const ListedDocument& d : docs) {
        const PaymentWorkRecord& w = d.record;
        // Kept are documents with a discount, notes that were used and invoices that are due. An
        // invoice paid early for its discount has no due mark and gets in through the discount.
        const bool due = w.termsText.compare(0, 4, "NET ") == 0 || w.termsText.compare(0, 4, "NEXT") == 0;
        if (RoundReal(w.discountTaken, 2) != 0 || (w.isDebit() && RoundReal(w.debitApplied, 2) != 0) ||
            (!w.isDebit() && due))
            list.lines.push_back(w);
    }
    // Only the unapplied debit is wanted from this call; the cash figure is thrown away, since the
    // loop above has already summed list.cashRequired.
    double cash = 0;
    BatchFigures(list.lines, cash, list.unappliedDebit);
}

}  // namespace

// Notes add their applied debit and invoices take theirs off, so the second figure is what the
// notes give beyond what the invoices use: 40 on a note and 30 on an invoice leave 10. Both
// results are cleared first, so an empty list gives zeros.
void BatchFigures(const std::vector<PaymentWorkRecord>& lines, double& cashRequired, double& unappliedDebit) {
    cashRequired = unappliedDebit = 0;
    for (const PaymentWorkRecord& w : lines) {
        if (w.isDebit()) {
            unappliedDebit += w.debitApplied;
        } else {
            cashRequired += w.amountApplied;
            unappliedDebit -= w.debitApplied;
        }
    }
    cashRequired = RoundReal(cashRequired, 2);
    unappliedDebit = RoundReal(unappliedDebit, 2);
}

// Returns changed copies and leaves the caller's lines alone. Without keepEvery, lines whose total
// is zero or negative are dropped; the ledger record number is cleared on the lines that stay.
std::vector<PaymentWorkRecord> CompactBatch(const std::vector<PaymentWorkRecord>& lines, bool keepEvery) {
    std::vector<PaymentWorkRecord> out;
    for (PaymentWorkRecord w : lines) {
        if (!keepEvery && !(w.total() > 0)) continue;
        w.ledgerRecord = 0;
        out.push_back(w);
    }
    return out;
}

// Collects the documents under locks, applies the payments in memory and writes the work list.
// When the range is too large, only the refusal text is set and the work file is left as it was.
// The result is a snapshot: the locks are gone when it returns, which is why posting compares the
// balances again.
BatchList BuildBatchList(library::Workstation& ws, const BatchSelection& s) {
    BatchList list;
    ws.screen.printAt(24, 19, "Working on vendor [      ] invoice [      ]");
    // The range's index entries first, under the index's lock alone: a posting that holds the
    // vendor file and the ledger looks vendors up in the index, so holding the index while
    // waiting for those two could deadlock with it.
    const std::string start = PadToWidth(s.startVendor, 6), end = PadToWidth(s.endVendor, 6);
    std::vector<std::pair<std::string, int>> chosen;
    ws.files.lock(vbat::VendorIndex);
    {
        // The inner block ends the scan before the index is unlocked.
        library::EntryScan scan(ws, vbat::VendorIndex, 1, ws.files.readCount(vbat::VendorIndex));
        int entryNumber = 0;
        std::string_view entry;
        while (scan.next(entryNumber, entry)) {
            const std::string key = library::entryKey(entry, 6);
            const int pointer = library::entryPointer(entry, 6, 0);
            // The bounds are compared as text of six characters, so both were filled to that width
            // above. The cash vendor and entries without a record are left out whatever the range.
            if (key == vendors::CashVendorCode || pointer <= 0 || key < start || key > end) continue;
            chosen.emplace_back(key, pointer);
        }
    }
    ws.files.unlock(vbat::VendorIndex);

    ws.files.lock(vbat::VendorFile);
    ws.files.lock(vbat::LedgerFile);
    std::vector<ListedDocument> docs;
    int vendorCount = 0;
    bool tooMany = false;
    for (const auto& [key, pointer] : chosen) {
        ws.files.get(vbat::VendorFile, pointer);
        const vendors::VendorRecord v = vendors::VendorRecord::unpack(ws.files.buffer(vbat::VendorFile).whole());
        // An index entry can still lead to a record marked as deleted, and only the code in the
        // record itself shows it.
        if (v.vendorCode == vendors::DeletedVendorCode) continue;
        // "A" lets every currency through. Otherwise one character is compared, and an empty code
        // counts as a blank.
        if (s.currency != "A" && PadToWidth(v.currencyCode, 1) != PadToWidth(s.currency, 1)) continue;
        ws.screen.printAt(24, 38, key);
        const auto chain = vendors::ReadLedgerChain(ws, vbat::LedgerFile, v.firstLedgerRecord);
        std::vector<ListedDocument> mine = listedDocuments(key, chain, s);
        if (mine.empty()) continue;
        // The limits are tested before the vendor's documents are added, and vendors with nothing
        // listed do not count. Leaving by break, not return, lets the unlocks below run.
        if (++vendorCount > MaxBatchVendors ||
            static_cast<int>(docs.size() + mine.size()) > MaxBatchLines) {
            tooMany = true;
            break;
        }
        docs.insert(docs.end(), mine.begin(), mine.end());
    }
    ws.files.unlock(vbat::LedgerFile);
    ws.files.unlock(vbat::VendorFile);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    if (tooMany) {
        list.refusal = "More than " + std::to_string(MaxBatchLines) + " documents or " + std::to_string(MaxBatchVendors) +
                       " vendors: please choose a narrower range.";
        return list;
    }
    applyDocuments(docs, list, s);
    WriteWorkList(ws, list.lines);
    return list;
}

// =======================================================================================
// Numbering and ledger work lines

int ChequeNumberFollowing(double previous) {
    // The number goes through float because the stored slot is a float too, so both follow the
    // same numbering rule. Six-digit numbers are exact in a float.
    return payments::ChequeNumberAfter(static_cast<float>(previous));
}

// Gives each vendor's run of payments one cheque number and writes its ledger lines: bank and
// discount per invoice, then one payables total. For 58 in cash and 2 in discount the bank gets
// -58, the discount account -2 and payables 60, which sum to zero. The vendor's lines must stand
// together, or the vendor would get a second number and a second total.
BatchPreparation PrepareBatch(const std::vector<PaymentWorkRecord>& lines, const std::string& startingNumber,
                              const std::optional<float>& slot, const BatchAccounts& a) {
    BatchPreparation out;
    // Stays as it is when no cheque is numbered.
    out.lastNumber = slot;
    out.lines = lines;
    const std::string payablesPair = PadToWidth(a.payablesDivision, 2) + PadToWidth(a.payablesProfitCentre, 2);
    const std::string bankPair = PadToWidth(a.bankDivision, 2) + PadToWidth(a.bankProfitCentre, 2);
    // Lines that come before the first numbered cheque carry this text, as do all lines when no
    // bank account is given.
    std::string current = RightJustify(TrimRight(startingNumber), 6);
    int number = 0;
    std::string lastVendor;
    double running = 0;
    // Stamps the line with the current number, so a new number must be set before the call. The
    // reference it returns points into the vector and holds only until the next line is added; the
    // bank line is therefore completed at once.
    const auto add = [&](const std::string& account, const std::string& description, const std::string& pair,
                         double amount, char mark) -> PaymentLedgerLine& {
        PaymentLedgerLine l;
        l.account = PadToWidth(account, 6);
        l.description = PadToWidth(description, 30);
        l.pair = pair;
        l.amount = amount;
        l.chequeNumber = current;
        l.sideMark = mark;
        out.ledgerLines.push_back(l);
        return out.ledgerLines.back();
    };
    for (size_t i = 0; i < out.lines.size(); ++i) {
        PaymentWorkRecord& w = out.lines[i];
        const double total = w.total();
        const std::string description = PadToWidth(w.vendorCode, 6) + " inv #" + PadToWidth(w.documentNumber, 6);
        // The total includes the applied debit, so an invoice settled wholly by debit notes still
        // takes a cheque number and a bank line of zero. Debit notes do not start a number; they
        // get the one in use.
        if (!IsBlank(a.bankAccount) && !w.isDebit() && total != 0) {
            if (w.vendorCode != lastVendor) {
                if (!out.numbered)
                    number = startingNumber == NextNumberText
                                 ? payments::ChequeNumberAfter(slot)
                                 : ChequeNumberFollowing(library::FieldValue(startingNumber));
                else
                    number = ChequeNumberFollowing(number);
                out.numbered = true;
                out.lastNumber = static_cast<float>(number);
                current = RightJustify(std::to_string(number), 6);
            }
            lastVendor = w.vendorCode;
            PaymentLedgerLine& bank = add(a.bankAccount, description, bankPair, -w.amountApplied, 'D');
            bank.discount = w.discountTaken;
            bank.debitApplied = w.debitApplied;
            const std::string d = PadToWidth(w.documentDate, 8);
            // Drops the separators at positions 2 and 5: "01/15/92" becomes "011592".
            bank.documentDate = d.substr(0, 2) + d.substr(3, 2) + d.substr(6, 2);
            bank.originalAmount = w.originalAmount;
        }
        w.chequeNumber = current;
        if (!w.isDebit() && w.discountTaken != 0) add(a.discountAccount, description, payablesPair, -w.discountTaken, 'D');
        running = RoundReal(running + w.amountApplied + w.discountTaken, 2);
        // The payables line waits for the vendor's last document, found by looking one line ahead.
        // The test on the index comes first, so the last line of the batch does not read past the
        // end.
        const bool lastOfVendor = i + 1 == out.lines.size() || out.lines[i + 1].vendorCode != w.vendorCode;
        if (lastOfVendor && running != 0) {
            add(a.payablesAccount, PadToWidth(w.vendorCode, 6) + " batch processing.", payablesPair, running, 'C');
            running = 0;
        }
    }
    return out;
}

// =======================================================================================
// The bank balance

double BankBalance(library::Workstation& ws, const std::string& bankAccount, const std::string& pair,
                   const std::string& chequeDate, int p) {
    // The balance before the period plus the period's entries up to the cheque date. An unknown
    // account or a period outside 1 to 36 gives zero, which a caller cannot tell from a true zero
    // balance.
    const ledger::AccountLookup account = ledger::FindAccount(ws, vbat::AccountIndex, vbat::AccountFile, bankAccount);
    if (!account.found() || p < 1 || p > 36) return 0;
    double balance = 0;
    const bool firstOfYear = p == 1 || p == 13 || p == 25;
    for (int k = 1; k <= ledger::LinkCount; ++k) {
        const ledger::AccountLink& link = account.record.links[static_cast<size_t>(k)];
        if (link.division + link.profitCentre != pair || link.balanceRecord <= 0) continue;
        ws.files.get(vbat::BalanceFile, link.balanceRecord);
        const ledger::BalanceRecord b = ledger::BalanceRecord::unpack(ws.files.buffer(vbat::BalanceFile).whole());
        // The opening figure is the balance of the previous period, or the carry-forward for
        // period 1, which has none before it. In the first period of a year, an account whose
        // statement type is not 'B' starts from nothing.
        if (!(firstOfYear && account.record.statementType != 'B'))
            balance += RoundReal(p == 1 ? b.carryForward : b.cells[static_cast<size_t>(p - 1)].balance, 2);
        int detail = b.cells[static_cast<size_t>(p)].firstDetail;
        if (detail <= 0) continue;
        library::OpenDetailFile(ws, vbat::SpareFile, ledger::PeriodSuffix(p));
        // Follows the entries from record to record until a link of zero. The counter ends the
        // walk if damaged links run in a circle. Entries after the cheque date are skipped without
        // stopping, so the chain need not be in date order.
        for (int guard = 0; detail > 0 && guard < 40000; ++guard) {
            ws.files.get(vbat::SpareFile, detail);
            const ledger::DetailRecord d = ledger::DetailRecord::unpack(ws.files.buffer(vbat::SpareFile).whole());
            if (!(d.entryDate > chequeDate)) balance += RoundReal(d.amount, 2);
            detail = d.nextDetail;
        }
        // Closed for each link, so the file number is free when another link of the same division
        // and profit centre opens the file again.
        ws.files.close(vbat::SpareFile);
    }
    return RoundReal(balance, 2);
}

// =======================================================================================
// Work files

namespace {
// The lengths 90 and 85 must equal what the two pack methods produce, or the records would be read
// back shifted.
const library::OpenerSpec workListSpec{WorkListCode, 90, {}, true};
const library::OpenerSpec ledgerLinesSpec{LedgerLinesCode, 85, {}, true};
}  // namespace

void OpenWorkList(library::Workstation& ws) {
    library::OpenWithSpec(ws, vbat::WorkList, workListSpec, ws.state.workFileSuffix);
}
void OpenLedgerLines(library::Workstation& ws) {
    library::OpenWithSpec(ws, vbat::LedgerLines, ledgerLinesSpec, ws.state.workFileSuffix);
}

void WriteWorkList(library::Workstation& ws, const std::vector<PaymentWorkRecord>& lines) {
    int record = 0;
    for (const PaymentWorkRecord& w : lines) {
        ws.files.buffer(vbat::WorkList).setWhole(w.pack());
        // The count is raised before the write, so the first line goes into record 1.
        ws.files.put(vbat::WorkList, ++record);
    }
}

void WriteLedgerLines(library::Workstation& ws, const std::vector<PaymentLedgerLine>& lines) {
    int record = 0;
    for (const PaymentLedgerLine& l : lines) {
        ws.files.buffer(vbat::LedgerLines).setWhole(l.pack());
        ws.files.put(vbat::LedgerLines, ++record);
    }
}

// =======================================================================================
// Posting

namespace {

struct VendorOnFile {
    int record = 0;
    vendors::VendorRecord vendor;
};

// Finds a vendor through the index, where a found value of -1 means a match. The code in the
// record is then compared as well, so an index entry that leads to another vendor's record counts
// as not found.
std::optional<VendorOnFile> findVendor(library::Workstation& ws, const std::string& code) {
    library::KeySearch search;
    search.keyLength = 6;
    search.entryCount = ws.files.readCount(vbat::VendorIndex);
    search.fileNumber = vbat::VendorIndex;
    search.key = PadToWidth(code, 6);
    const library::KeySearchResult r = library::SPEBINRY(ws, search);
    if (r.found != -1 || r.pointer <= 0) return std::nullopt;
    ws.files.get(vbat::VendorFile, r.pointer);
    VendorOnFile v{r.pointer, vendors::VendorRecord::unpack(ws.files.buffer(vbat::VendorFile).whole())};
    if (PadToWidth(v.vendor.vendorCode, 6) != PadToWidth(code, 6)) return std::nullopt;
    return v;
}

// Record 1 of the vendor file is its header, with one last cheque number for each bank. The number
// is only sure to stay current while the caller holds the vendor file.
std::optional<float> readSlot(library::Workstation& ws, int bank) {
    ws.files.get(vbat::VendorFile, 1);
    return vendors::VendorFileHeader::unpack(ws.files.buffer(vbat::VendorFile).whole()).lastChequeNumber(bank).lastNumber;
}

// Makes exactly one posting line per ledger line, in the same order; PostBatch walks both lists
// with one index and depends on it.
std::vector<ledger::PostingLine> postingLines(const std::vector<PaymentLedgerLine>& lines, const BatchPosting& b,
                                              const std::map<std::string, std::string>& currencies) {
    std::vector<ledger::PostingLine> out;
    for (const PaymentLedgerLine& g : lines) {
        ledger::PostingLine line;
        line.account = g.account;
        line.division = g.pair.substr(0, 2);
        line.profitCentre = g.pair.substr(2, 2);
        line.amount = g.amount;
        ledger::DetailRecord& d = line.detail;
        const auto c = currencies.find(g.vendorCode());
        d.currencyCode = PadToWidth(c == currencies.end() ? "" : c->second, 2);
        d.entryDate = b.chequeDate;
        d.comment = g.description;
        d.reference = g.vendorCode() + (b.computerCheques ? "N" : "Y") + std::string(5, ' ');
        // Reads the invoice number back out of the description that PrepareBatch built: six
        // characters of vendor code, a blank, "inv #" at 7 and the number at 12. The payables
        // total says "batch processing." there and gets blanks. A change of that wording would
        // empty this field.
        d.invoiceNumber = g.description.substr(7, 5) == "inv #" ? RightJustify(TrimRight(g.description.substr(12, 6)), 6)
                                                                 : std::string(6, ' ');
        d.chequeNumber = RightJustify(TrimRight(g.chequeNumber), 6);
        d.transactionType = 2;
        d.discountAmount = -g.discount;
        d.invoiceDate = g.documentDate;
        d.invoiceBalance = g.originalAmount;
        d.otherAmount = g.debitApplied;
        out.push_back(line);
    }
    return out;
}

// The open balances of the vendor's documents as its chain holds them now.
bool balancesUnchanged(library::Workstation& ws, const vendors::VendorRecord& v,
                       const std::vector<const PaymentWorkRecord*>& lines, std::string& changed) {
    // The chain is read afresh and each line is looked up by the key of its open item. A document
    // that has gone counts as changed, just like one with another balance, and the first one found
    // is named for the message.
    const auto chain = vendors::ReadLedgerChain(ws, vbat::LedgerFile, v.firstLedgerRecord);
    const auto now = payments::CurrentOpenBalances(payments::BuildOpenItemLines(chain, "999999", "C"));
    for (const PaymentWorkRecord* w : lines) {
        const auto it = now.find(payments::KeyOf(openItemOf(*w)));
        if (it == now.end() || RoundReal(it->second, 2) != RoundReal(w->openBalance, 2)) {
            changed = TrimRight(w->documentNumber);
            if (w->isDebit()) changed += " " + library::TrimLeft(w->termsText);
            return false;
        }
    }
    return true;
}

// Everything looked at under the locks; the problem, or empty. `vendorsOnFile` gets each
// vendor's record and `lines` the general ledger lines.
struct Checked {
    std::string problem;
    bool balancesChanged = false;
    std::map<std::string, VendorOnFile> vendors;
    BatchPreparation preparation;
    std::vector<ledger::PostingLine> lines;
};

// Must run with the section locked. The tests go from the batch itself to the accounts, vendors
// and balances, and the first problem ends them. The section's own check comes last because it
// gives up the locks when it fails, so callers ask locked() before they release.
Checked checkLocked(library::Workstation& ws, ledger::PostingSection& section, const BatchPosting& b) {
    Checked c;
    if (!b.accounts.postingAllowed) {
        c.problem = "Posting is not allowed: the payables account or its division was not chosen.";
        return c;
    }
    if (b.lines.empty()) {
        c.problem = "Nothing to post: no line has an amount.";
        return c;
    }
    // All three accounts must be on file, the discount account even when no line takes a discount.
    for (const std::string& account : {b.accounts.payablesAccount, b.accounts.bankAccount, b.accounts.discountAccount}) {
        const ledger::AccountLookup found = ledger::FindAccount(ws, vbat::AccountIndex, vbat::AccountFile, account);
        if (!found.found() || found.record.deleted()) {
            c.problem = "Account " + TrimRight(account) + " is not on file; nothing was posted.";
            return c;
        }
    }
    // Grouped so that a vendor's chain is read once for all its documents. The pointers lead into
    // b.lines, which must not change while they are in use.
    std::map<std::string, std::vector<const PaymentWorkRecord*>> byVendor;
    for (const PaymentWorkRecord& w : b.lines) byVendor[w.vendorCode].push_back(&w);
    std::map<std::string, std::string> currencies;
    for (const auto& [code, lines] : byVendor) {
        const auto v = findVendor(ws, code);
        if (!v) {
            c.problem = "Vendor " + TrimRight(code) + " is not in the vendor index; nothing was posted.";
            return c;
        }
        c.vendors[code] = *v;
        currencies[code] = v->vendor.currencyCode;
    }
    for (const auto& [code, lines] : byVendor) {
        std::string document;
        if (!balancesUnchanged(ws, c.vendors[code].vendor, lines, document)) {
            c.balancesChanged = true;
            c.problem = "Vendor " + TrimRight(code) + " document " + document +
                        " was changed at another workstation; nothing was posted.";
            return c;
        }
    }
    // The last number is read under the locks, so PostBatch can write the numbers given here
    // without another workstation taking them in between.
    c.preparation = PrepareBatch(b.lines, b.startingNumber, readSlot(ws, b.accounts.bank), b.accounts);
    c.lines = postingLines(c.preparation.ledgerLines, b, currencies);
    const int ledgerCount = ws.files.readCount(vbat::LedgerFile);
    // Room for the most an invoice can write, one record each for cash, discount and debit, and
    // one more: 200 lines need 601 records.
    if (ledgerCount + 3 * static_cast<int>(b.lines.size()) + 1 > vendors::HighestRecordNumber) {
        c.problem = "The payables ledger is full; nothing was posted.";
        return c;
    }
    if (!c.lines.empty())
        if (const auto problem = section.check(c.lines)) c.problem = problem->message;   // releases the locks
    return c;
}

}  // namespace

// Runs the full check of a posting without writing a payment, and returns an empty text when
// nothing stands in the way. The locks are released before it returns, so the answer can be out of
// date by the time of posting, and PostBatch checks again.
std::string CheckBatch(library::Workstation& ws, const BatchPosting& b) {
    if (!ws.files.isOpen(vbat::LedgerLines)) OpenLedgerLines(ws);   // the section closes it again
    ledger::PostingSection section(ws, ledger::BatchPaymentVariant());
    section.lock(b.period);
    const Checked c = checkLocked(ws, section, b);
    if (section.locked()) section.release();
    return c.problem;
}

// The vendor file is held just for reading the slot and the new number is not stored, so the
// numbers on the report can differ from those posted if another cheque is numbered first.
BatchPreparation PrepareForReport(library::Workstation& ws, const BatchPosting& b) {
    ws.files.lock(vbat::VendorFile);
    const std::optional<float> slot = readSlot(ws, b.accounts.bank);
    ws.files.unlock(vbat::VendorFile);
    return PrepareBatch(b.lines, b.startingNumber, slot, b.accounts);
}

// Checks first and writes only when nothing is wrong, all under one set of locks. The cheque
// number goes first, then vendors and payables ledger, then the work files and last the general
// ledger; the commit ends it.
BatchOutcome PostBatch(library::Workstation& ws, const BatchPosting& b) {
    BatchOutcome out;
    if (!ws.files.isOpen(vbat::LedgerLines)) OpenLedgerLines(ws);
    ledger::PostingSection section(ws, ledger::BatchPaymentVariant());
    section.lock(b.period);
    Checked c = checkLocked(ws, section, b);
    if (!c.problem.empty()) {
        if (section.locked()) section.release();
        out.result = c.balancesChanged ? BatchOutcome::Result::BalancesChanged : BatchOutcome::Result::Refused;
        out.message = c.problem;
        return out;
    }

    library::WriteSection journal(ws.files, "VBAT");
    // The slot holds the last number used.
    if (c.preparation.numbered) {
        // The header is read again and only this bank's number is replaced, so the rest of the
        // record goes back as it was. A numbered batch has a last number, which the display below
        // relies on.
        ws.files.get(vbat::VendorFile, 1);
        vendors::VendorFileHeader header = vendors::VendorFileHeader::unpack(ws.files.buffer(vbat::VendorFile).whole());
        header.lastChequeNumber(b.accounts.bank).lastNumber = c.preparation.lastNumber;
        ws.files.buffer(vbat::VendorFile).setWhole(header.pack());
        ws.files.put(vbat::VendorFile, 1);
        ws.screen.setForeground(23);
        ws.screen.printAt(4, 69, library::RightJustify(std::to_string(static_cast<int>(*c.preparation.lastNumber)), 6));
    }

    // The payables side.
    ws.screen.printAt(24, 24, "Saving invoice [      ]");
    payments::LedgerWrites writes;
    for (const PaymentWorkRecord& w : c.preparation.lines) {
        VendorOnFile& v = c.vendors[w.vendorCode];
        // Read again for each document, so a vendor with several starts from the balance the
        // previous one wrote.
        ws.files.get(vbat::VendorFile, v.record);
        v.vendor = vendors::VendorRecord::unpack(ws.files.buffer(vbat::VendorFile).whole());
        // Cash and discount change the vendor's balance. The debit part is left out here and
        // written below against both the note and the invoice.
        v.vendor.balanceOwing = RoundReal(v.vendor.balanceOwing + w.amountApplied + w.discountTaken, 2);
        payments::PaymentLedgerContext ctx;
        ctx.vendorFile = vbat::VendorFile;
        ctx.ledgerFile = vbat::LedgerFile;
        ctx.openItemFile = vbat::WorkList;
        ctx.vendorRecord = v.record;
        ctx.vendorCode = w.vendorCode;
        ctx.vendorCurrency = PadToWidth(v.vendor.currencyCode, 1);
        ctx.countryCode = b.countryCode;
        ctx.transactionType = "P";
        ctx.chequeNumber = RightJustify(TrimRight(w.chequeNumber), 6);
        ctx.paymentDate = b.chequeDate;
        ctx.division = b.accounts.payablesDivision;
        ctx.discountCommentWithoutCash = true;
        const payments::OpenItemLine line = openItemOf(w);
        if (w.isDebit()) {
            // The note's own reference on the bucket, so the used note closes.
            if (w.debitApplied != 0)
                payments::WriteLedgerRecord(ws, ctx, v.vendor, line, w.debitApplied, 2, false, "", writes);
        } else {
            // Parts that are zero write no record, so an invoice gives at most three, the number
            // the room check counts on.
            if (w.amountApplied != 0)
                payments::WriteLedgerRecord(ws, ctx, v.vendor, line, w.amountApplied, 2, false, "", writes);
            if (w.discountTaken != 0)
                payments::WriteLedgerRecord(ws, ctx, v.vendor, line, w.discountTaken, 3, true, "", writes);
            if (w.debitApplied != 0)   // its reference is the cheque number
                payments::WriteLedgerRecord(ws, ctx, v.vendor, line, w.debitApplied, 3, false, ctx.chequeNumber, writes);
        }
        // Stored after the ledger records, so whatever those calls change in the vendor goes to
        // the file with the new balance.
        ws.files.buffer(vbat::VendorFile).setWhole(v.vendor.pack());
        ws.files.put(vbat::VendorFile, v.record);
    }
    out.ledgerRecords = writes.records;
    // Written again because the lines now carry their cheque numbers.
    WriteWorkList(ws, c.preparation.lines);
    WriteLedgerLines(ws, c.preparation.ledgerLines);

    // The general ledger side: one entry per vendor.
    if (!c.lines.empty()) {
        ws.screen.printAt(24, 26, "Saving G/L [      ]");
        section.onLine = [&ws](const ledger::PostingLine& l) { ws.screen.printAt(24, 38, PadToWidth(l.account, 6)); };
        ledger::EntryNumbers numbers;
        std::string vendor;
        // A new entry starts when the vendor code changes, which keeps a vendor's bank, discount
        // and payables lines together in one entry. The last argument, i + 1, is also the record
        // of the line in the work file written above.
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::string code = c.preparation.ledgerLines[i].vendorCode();
            if (code != vendor) {
                numbers = section.beginEntry();
                vendor = code;
            }
            // The first line that fails stops the loop, and its message keeps the commit below
            // from running.
            if (const auto problem = section.postLine(c.lines[i], numbers, nullptr, static_cast<int>(i + 1))) {
                out.message = problem->message;
                break;
            }
        }
    }
    ws.screen.printAt(24, 1, std::string(79, ' '));
    // The commit comes before the release, so other workstations stay locked out until the writes
    // are complete.
    if (out.message.empty()) journal.commit();
    section.release();
    out.result = out.message.empty() ? BatchOutcome::Result::Posted : BatchOutcome::Result::Refused;
    out.preparation = c.preparation;
    return out;
}

}  // namespace cheques
