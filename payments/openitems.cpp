/*
 * Turns a vendor's ledger chain into open-item lines, fills a payment into them and condenses the
 * finished grid into what the posting reads. BuildOpenItems does the file work around
 * BuildOpenItemLines, which groups the entries and touches no file, so the posting can run it
 * again over a fresh chain. The lines and their terms go on to LoadOpenItemLines, which turns
 * debit lines positive and spreads discount, debit and cash; CommitLines then keeps what was
 * applied. Signs matter between these steps: a debit line is negative as built and positive once
 * loaded.
 */
#include "payments/openitems.h"

#include <algorithm>
#include <optional>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "payments/paymentroutines.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::PadToWidth;
using library::RoundReal;

// Invoices are stored negative, so the amount is negated to give a positive discount: 2 percent on
// a stored -500.00 gives 10.00. Debit entries earn none.
double ComputeDiscount(const vendors::LedgerRecord& entry, const std::string& paymentDate) {
    const double percentage = RoundReal(entry.discountPercent, 2);
    const int days = entry.discountDays + GraceDays;
    if (entry.documentNumber == vendors::DebitBucket) return 0;
    const std::string limit = DatePlusDays(entry.entryDate, days, paymentDate);
    // The limit day itself no longer earns the discount: with 10 discount days an invoice of
    // 240301 has the limit 240326, so a payment on 240325 gets it and one on 240326 does not.
    // Dates are compared as yymmdd text.
    if (!(limit > paymentDate)) return 0;
    return RoundReal(percentage * -entry.roundedAmount() / 100, 2);
}

// A debit's text is 4 characters of label, 6 of reference and 2 blanks, the same width of 12 that
// the invoice terms are padded to. Terms that are zero are left out, so an invoice without terms
// gives blanks.
std::string TermsText(const vendors::LedgerRecord& entry) {
    if (entry.documentNumber == vendors::DebitBucket)
        return std::string(entry.entryType == static_cast<int16_t>(vendors::TransactionType::Deposit) ? "DP #" : "DN #") +
               PadToWidth(entry.referenceNumber, 6) + "  ";
    std::string text;
    if (entry.discountPercent > 0) text += library::PlainNumberText(entry.discountPercent, 7) + "/";
    if (entry.discountDays > 0) text += std::to_string(entry.discountDays) + " ";
    if (entry.netDays > 0) text += "NET" + std::to_string(entry.netDays);
    if (entry.dueDayOfMonth > 0) text += std::to_string(entry.dueDayOfMonth) + "NEXT";
    return PadToWidth(text, 12);
}

namespace {

// A line of the build with its sort key: document ("~DEBIT" for debits), two blanks,
// reference; the debits thus follow every invoice, ordered by their numbers.
struct BuiltLine {
    std::string key;
    OpenItemLine line;
};

}  // namespace

// Walks the chain once with a single group in hand: an opening entry pushes the pending group and
// starts its own, and other entries add to the group in hand. An invoice stored as -500 followed
// by a payment of 200 opens at 500 and ends with an open balance of 300.
OpenItems BuildOpenItemLines(const std::vector<vendors::ChainRecord>& chain, const std::string& paymentDate,
                             const std::string& transactionType, bool buildLines, const std::string& discountDate) {
    OpenItems out;
    const std::string& discountAt = discountDate.empty() ? paymentDate : discountDate;
    std::vector<BuiltLine> built;
    std::optional<BuiltLine> pending;
    bool groupOpen = false;
    std::string lastDocument, lastDebitReference;
    for (const vendors::ChainRecord& c : chain) {
        const vendors::LedgerRecord& r = c.record;
        if (r.isVoid()) continue;
        const double amount = -r.roundedAmount();
        // Summed before the date test and the grouping, so entries dated after the payment count
        // in the vendor's balance although they get no line.
        out.vendorBalance = RoundReal(out.vendorBalance + amount, 2);
        if (!buildLines) continue;
        const bool debit = r.documentNumber == vendors::DebitBucket;
        const bool opens = r.entryType == static_cast<int16_t>(vendors::TransactionType::Invoice) ||
                           (debit && r.referenceNumber != lastDebitReference) ||
                           (r.entryType == static_cast<int16_t>(vendors::TransactionType::NsfCheque) &&
                            r.documentNumber != lastDocument);
        if (opens) {
            if (r.entryDate > paymentDate) {
                // Dated after the payment: neither it nor what joins it is listed.
                groupOpen = false;
                lastDocument.clear();
                lastDebitReference.clear();
                continue;
            }
            // Reached only by an opener that is listed. One dated too late leaves the pending
            // group alone, to be pushed by the next listed opener or after the loop.
            if (pending) built.push_back(*pending);
            groupOpen = true;
            BuiltLine b;
            // The stored " DEBIT" begins with a blank and would sort in among right-justified
            // invoice numbers; the tilde sorts behind digits and letters.
            b.key = (debit ? std::string("~DEBIT") : PadToWidth(r.documentNumber, 6)) + "  " +
                    PadToWidth(r.referenceNumber, 6);
            OpenItemLine& l = b.line;
            l.document = PadToWidth(r.documentNumber, 6);
            l.date = library::FormatDateDotted(r.entryDate);
            l.terms = TermsText(r);
            l.documentAmount = amount;
            l.openBalance = amount;
            l.discountAvailable = debit ? 0 : ComputeDiscount(r, discountAt);
            l.discount = l.discountAvailable;
            l.newBalance = amount;
            pending = b;
            if (debit) {
                lastDebitReference = r.referenceNumber;
            } else {
                lastDocument = r.documentNumber;
                // Keyed by the padded document text, the same text LoadOpenItemLines looks up. A
                // second invoice entry with the same number replaces the terms of the first.
                out.terms[l.document] = {r.netDays, r.dueDayOfMonth, r.discountPercent, r.discountDays, c.recordNumber};
            }
        } else if (groupOpen && pending) {
            pending->line.openBalance = RoundReal(pending->line.openBalance + amount, 2);
            pending->line.newBalance = RoundReal(pending->line.newBalance + amount, 2);
        }
    }
    // The last group has no opener after it to push it.
    if (pending) built.push_back(*pending);

    if (transactionType == "P" || transactionType == "D")
        built.erase(std::remove_if(built.begin(), built.end(),
                                   [](const BuiltLine& b) { return RoundReal(b.line.openBalance, 2) == 0; }),
                    built.end());
    // Stable, so lines with equal keys stay in chain order.
    std::stable_sort(built.begin(), built.end(), [](const BuiltLine& a, const BuiltLine& b) { return a.key < b.key; });
    for (const BuiltLine& b : built) {
        out.lines.push_back(b.line);
        if (!b.line.isDebit() && RoundReal(b.line.newBalance, 2) != 0) ++out.openInvoiceCount;
    }
    return out;
}

// The cash vendor returns before any file is read. Otherwise line n of the result becomes record n
// of the work file, and the discount is worked out at the payment date.
OpenItems BuildOpenItems(library::Workstation& ws, int vendorFile, int ledgerFile, int openItemFile, int vendorRecord,
                         const std::string& vendorCode, const std::string& paymentDate,
                         const std::string& transactionType, bool buildLines) {
    if (PadToWidth(vendorCode, 6) == vendors::CashVendorCode) return {};
    ws.files.get(vendorFile, vendorRecord);
    const vendors::VendorRecord vendor = vendors::VendorRecord::unpack(ws.files.buffer(vendorFile).whole());
    const std::vector<vendors::ChainRecord> chain = vendors::ReadLedgerChain(ws, ledgerFile, vendor.firstLedgerRecord);
    OpenItems items = BuildOpenItemLines(chain, paymentDate, transactionType, buildLines);
    if (buildLines) {
        int record = 0;
        for (const OpenItemLine& line : items.lines) WriteOpenItem(ws, openItemFile, ++record, line);
    }
    return items;
}

OpenBalanceKey KeyOf(const OpenItemLine& line) {
    return {line.document, line.isDebit() ? line.debitNumber() : std::string()};
}

// Debit balances are negative as built and are turned here, to match the sign they have in the
// apply grid.
std::map<OpenBalanceKey, double> CurrentOpenBalances(const OpenItems& items) {
    std::map<OpenBalanceKey, double> balances;
    for (const OpenItemLine& line : items.lines)
        balances[KeyOf(line)] = line.isDebit() ? -line.openBalance : line.openBalance;
    return balances;
}

// Net days win over a due day. For a due day of 10, a date of 231215 moves to month 13, which
// becomes month 1 of year 24: "240110". Year 99 rolls over to 00.
std::string DueDate(const OpenItemLine& line, const DocumentTerms& terms, const std::string& paymentDate) {
    const std::string date = line.dateYymmdd();
    if (terms.netDays > 0) return DatePlusDays(date, terms.netDays, paymentDate);
    if (terms.dueDayOfMonth > 0) {
        int yy = std::atoi(date.substr(0, 2).c_str()), mm = std::atoi(date.substr(2, 2).c_str()) + 1;
        if (mm > 12) {
            mm = 1;
            yy = (yy + 1) % 100;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%02d%02d%02d", yy, mm, terms.dueDayOfMonth % 100);
        return text;
    }
    return {};
}

// Works in three passes: load the lines and sum the pool, fill the invoices, then mark the debit
// used on the debit lines. The marking has to wait until the invoices have settled how much was
// used. The pool returned is what remains unapplied.
ApplyLines LoadOpenItemLines(const std::vector<OpenItemLine>& workLines, const std::map<std::string, DocumentTerms>& terms,
                             const std::string& applyMethod, const std::string& paymentDate) {
    ApplyLines a;
    if (applyMethod != "P" && applyMethod != "D") return a;
    double used = 0;
    for (OpenItemLine line : workLines) {
        if (line.isDebit()) {
            a.pool -= line.openBalance;
            line.openBalance = -line.openBalance;
            line.newBalance = -line.newBalance;
        } else if (RoundReal(line.openBalance, 2) != RoundReal(line.documentAmount, 2)) {
            line.discountAvailable = 0;   // no discount on a partly paid invoice
            line.discount = 0;
        }
        a.lines.push_back(line);
    }
    double limit = 9999999;
    for (OpenItemLine& line : a.lines) {
        if (line.isDebit()) continue;
        const auto t = terms.find(line.document);
        // A document without terms gets empty ones, hence an empty due date, which sorts before
        // any date and so is selected. Under "D" an invoice due on the payment date itself is not.
        const std::string due = DueDate(line, t == terms.end() ? DocumentTerms{} : t->second, paymentDate);
        const bool selected = applyMethod == "P" || due < paymentDate;
        if (!selected) {
            line.cash = line.discount = line.debit = 0;
            continue;
        }
        const double open = line.openBalance;
        const double discount = line.discount;
        // Discount comes off first, then debit, and cash pays the rest. With 500 open, a discount
        // of 10 and a pool of 100, debit is 100, cash 390 and the new balance 0. The limit caps
        // the cash of all invoices together, falling by each line's share.
        const double debit = library::SmallerOf(RoundReal(open - discount, 2), a.pool);
        const double cash = library::SmallerOf(RoundReal(open - discount - debit, 2), limit);
        if (a.pool > 0) {
            a.pool = RoundReal(a.pool - debit, 2);
            used += debit;
        }
        line.cash = cash;
        line.discount = discount;
        line.debit = debit;
        line.newBalance = RoundReal(open - cash - discount - debit, 2);
        limit = RoundReal(limit - cash, 2);
        a.paymentAmount += cash;
    }
    for (OpenItemLine& line : a.lines) {
        if (!line.isDebit() || !(used > 0)) continue;
        // With 150 used over debit lines of 100 and 80, the first gives 100 and the second 50,
        // leaving new balances of 0 and 30.
        const double taken = library::SmallerOf(line.openBalance, used);
        used = RoundReal(used - taken, 2);
        line.debit = taken;
        line.newBalance = RoundReal(line.openBalance - taken, 2);
    }
    return a;
}

}  // namespace payments

namespace payments {

// Copies the lines it keeps, so the grid stays as it is. Cash on debit lines counts in the payment
// amount too, which is why BuildGlWorkLines takes depositsReversed out again.
CommittedLines CommitLines(const std::vector<OpenItemLine>& grid, const std::string& transactionType) {
    CommittedLines c;
    const bool reversal = transactionType == "C";
    for (const OpenItemLine& l : grid) {
        if (l.empty() || !(l.applied() > 0)) continue;
        if (RoundReal(l.applied(), 2) > 0) c.somethingToPost = true;
        if (l.isDebit() && l.depositLine() && l.debit > 0) c.depositsApplied += l.debit;
        if (reversal && l.isDebit() && l.cash > 0) c.depositsReversed += l.cash;
        if (l.isDebit() && l.debit > 0) c.debitNotes.emplace_back(l.debitNumber(), l.debit);
        c.paymentAmount += l.cash;
        c.discountTotal += l.discount;
        OpenItemLine written = l;
        // Kind 0 makes WriteLedgerRecord treat the line as an existing document; a kind above 0
        // would make it a new one.
        written.lineKind = 0;
        c.lines.push_back(written);
    }
    return c;
}

}  // namespace payments
