/*
 * Turns one vendor's ledger chain into document groups, decides which of them are shown, and
 * passes each group's work record to the writeWork callback. load() filters the chain into
 * entries_, build() opens groups and sums their balances, markActive() drops settled groups
 * without an entry in the dates, and selectDocuments() narrows to deposits or payables. They must
 * run in that order, because each works on what the one before left. A group's place in groups_ is
 * its work record number less one, so groups that move up are written again and the key index is
 * rebuilt.
 */
#include "payables-reports/ledgergroups.h"

#include <algorithm>
#include <cstdio>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/files/datafiles.h"
#include "vendors/vsho.h"

namespace payables {

using vendors::LedgerRecord;

namespace {

constexpr int16_t InvoiceType = static_cast<int16_t>(vendors::TransactionType::Invoice);
constexpr int16_t PaymentType = static_cast<int16_t>(vendors::TransactionType::Payment);
constexpr int16_t DepositType = static_cast<int16_t>(vendors::TransactionType::Deposit);
constexpr int16_t NsfChequeType = static_cast<int16_t>(vendors::TransactionType::NsfCheque);

double cents(double value) { return library::RoundReal(value, 2); }

// groupsOf() returns a reference, so its empty answer has to outlive the call.
const std::vector<size_t> NoGroups;

}  // namespace

// =======================================================================================
// The work file

std::string LedgerWorkRecord::pack() const {
    std::string r = library::PadToWidth(groupDocument, 6) + library::PadToWidth(groupReference, 6) +
                    library::PadToWidth(groupDate, 6);
    // The mark and a packed double are both 8 bytes, so either fills bytes 19-26 and the record
    // stays 6+6+6+8+8+2 = 36 bytes.
    r += active ? std::string(ActiveMark) : library::PackDouble(groupBalance);
    r += library::PadToWidth(lastPaymentDate, 8) + library::PackInt16(openingRecord);
    return r;
}

LedgerWorkRecord LedgerWorkRecord::unpack(std::string_view record) {
    LedgerWorkRecord w;
    w.groupDocument = library::BytesAt(record, 1, 6);
    w.groupReference = library::BytesAt(record, 7, 6);
    w.groupDate = library::BytesAt(record, 13, 6);
    const std::string balance = library::BytesAt(record, 19, 8);
    w.active = balance == ActiveMark;
    // The mark overwrote the balance, so a marked record reads back as 0.
    w.groupBalance = w.active ? 0 : library::UnpackDouble(balance);
    w.lastPaymentDate = library::BytesAt(record, 27, 8);
    w.openingRecord = library::UnpackInt16(library::BytesAt(record, 35, 2));
    return w;
}

void OpenLedgerWorkFile(library::Workstation& ws, int number) {
    library::createWorkFiles(ws, {std::string(LedgerWorkCode)}, library::SuffixDigits::MinutesSeconds,
                             {{number, LedgerWorkRecordLength, {LedgerWorkRecordLength}}});
}

// =======================================================================================
// Days past due and terms

int DaysPastDue(const LedgerRecord& opening, const std::string& endDate) {
    if (opening.entryType != InvoiceType) return 0;
    int days = 0;
    library::SPDAYS(opening.entryDate, endDate, days, 0);
    // Net days win over a due day: 45 days after the invoice date with net 30 gives 15 days past
    // due, and 20 days gives -10.
    if (opening.netDays > 0) return days - opening.netDays;
    if (opening.dueDayOfMonth != 0) {
        // Day dueDayOfMonth of the month after the document's, the day taken as it stands
        // (the day count runs on past the month's end); two digits is all a date holds.
        int yy = library::DatePart(opening.entryDate, 1), mm = library::DatePart(opening.entryDate, 3) + 1;
        // December rolls into January of the next year: "911215" with due day 15 falls due on
        // "920115". Year 99 is followed by 00.
        if (mm > 12) {
            mm = 1;
            yy = (yy + 1) % 100;
        }
        char due[16];
        // The clamp keeps the day at two positive digits, so the text stays in \"yymmdd\" form.
        std::snprintf(due, sizeof due, "%02d%02d%02d", yy, mm, std::clamp<int>(opening.dueDayOfMonth, 1, 99));
        library::SPDAYS(due, endDate, days, 0);
    }
    return days;
}

std::string LedgerTermsText(const LedgerRecord& r) {
    return vendors::TermsText({r.discountPercent, r.discountDays, r.netDays, r.dueDayOfMonth}, {'\\', true});
}

// =======================================================================================
// The groups

void VendorLedgerGroups::load(const std::vector<vendors::ChainRecord>& chain) {
    entries_.clear();
    groups_.clear();
    foreignPart_ = 0;
    const bool allDivisions = selection_.divisionFilter == "><";
    for (const vendors::ChainRecord& c : chain) {
        const LedgerRecord& r = c.record;
        if (r.isVoid() || r.entryDate > selection_.endDate) continue;
        // The division is padded to two characters before the comparison, so a filter code must
        // also be two wide to match.
        if (!allDivisions && library::PadToWidth(r.division, 2) != selection_.divisionFilter) continue;
        LedgerEntry e;
        e.recordNumber = c.recordNumber;
        e.record = r;
        e.document = library::PadToWidth(r.documentNumber, 6);
        e.reference = library::PadToWidth(r.referenceNumber, 6);
        e.debit = e.document == vendors::DebitBucket;
        // The sign is turned here once: a ledger amount of -100.00 becomes 100.00 owed, and the
        // balances and the foreign part build on that.
        e.lineAmount = -r.roundedAmount();
        entries_.push_back(std::move(e));
    }
}

bool VendorLedgerGroups::belongsTo(const LedgerEntry& e, const LedgerWorkRecord& g) const {
    return e.debit ? e.reference == g.groupReference : e.document == g.groupDocument;
}

void VendorLedgerGroups::build() {
    groups_.clear();
    foreignPart_ = 0;
    std::string currentDocument, lastDebitReference;   // "" none yet: never equal to a 6-character key
    bool pending = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LedgerEntry& e = entries_[i];
        const LedgerRecord& r = e.record;
        entryHandled(e);
        // This counts each entry that load() kept, before it is known whether the entry finds a
        // group.
        if (library::TrimRight(r.currencyCode) != selection_.countryCode) foreignPart_ = cents(foreignPart_ + e.lineAmount);

        // An invoice opens a group even when its number repeats. A debit entry opens one when its
        // reference differs from the last debit group's, and an NSF cheque when its document
        // differs from the last non-debit group's. With debit references A, A, B, the first A and
        // the B open groups.
        const bool opens = r.entryType == InvoiceType || (e.debit && e.reference != lastDebitReference) ||
                           (r.entryType == NsfChequeType && e.document != currentDocument);
        if (opens) {
            // Only the newest group takes entries, so the previous one is final as soon as another
            // opens and is written then. The last group has no successor and is written after the
            // loop.
            if (pending) written(groups_.size() - 1);
            LedgerGroup g;
            g.work.groupDocument = e.document;
            g.work.groupReference = e.reference;
            g.work.groupDate = r.entryDate;
            g.work.groupBalance = e.lineAmount;
            g.work.openingRecord = static_cast<int16_t>(e.recordNumber);
            g.opening = i;
            groups_.push_back(std::move(g));
            pending = true;
            if (e.debit)
                lastDebitReference = e.reference;
            else
                currentDocument = e.document;
        } else if (pending && belongsTo(e, groups_.back().work)) {
            LedgerWorkRecord& w = groups_.back().work;
            // The old sum is rounded before the addition but the new one is not, so later tests
            // for zero go through cents(). An invoice of 100.00 with a payment line of -40.00
            // leaves 60.00.
            w.groupBalance = cents(w.groupBalance) + e.lineAmount;
            const std::string paid = library::FormatDateDotted(r.entryDate);
            // Dotted dates compare as text in date order, and the leading blank of "  (none)"
            // sorts below a digit, so the first payment replaces it.
            if (r.entryType == PaymentType && w.lastPaymentDate < paid) w.lastPaymentDate = paid;
        }
        // Any other entry (before the first group, or of a document the filter left out)
        // belongs to no group.
    }
    if (pending) written(groups_.size() - 1);
    indexGroups();
}

// Relies on the key index that build() leaves. Marking changes no balance, so the zero test gives
// the same result whichever entry of a group comes first.
void VendorLedgerGroups::markActive() {
    double debitSum = 0;
    bool debitInDates = false;
    for (const LedgerEntry& e : entries_) {
        entryHandled(e);
        // Summed in the ledger's own sign, which does not matter because the sum is only compared
        // with 0.
        if (e.debit) debitSum = cents(debitSum + e.record.roundedAmount());
        if (!selection_.inDates(e.record.entryDate)) continue;
        for (size_t g : groupsOf(e)) {
            if (e.debit) debitInDates = true;
            LedgerWorkRecord& w = groups_[g].work;
            // The active test lets a settled group be marked and written once, however many of its
            // entries fall in the dates.
            if (!w.active && cents(w.groupBalance) == 0) {
                w.active = true;
                written(g);
            }
        }
    }
    // A bucket that nets to nothing, with nothing of it in the dates, is not shown at all.
    if (debitSum == 0 && !debitInDates)
        keepGroups([](LedgerGroup& g) { return g.work.groupDocument != vendors::DebitBucket; });
    // A marked group stays with its balance 0; an open one stays; a settled one that was not
    // marked had no entry in the dates and goes.
    keepGroups([](LedgerGroup& g) {
        if (!g.work.active) return cents(g.work.groupBalance) != 0;
        // The mark has done its work, and clearing it makes pack() store a balance again when
        // keepGroups() writes the record.
        g.work.active = false;
        g.work.groupBalance = 0.0;
        return true;
    });
}

void VendorLedgerGroups::selectDocuments() {
    if (selection_.documents == 'B') return;
    const bool deposits = selection_.documents == 'D';
    keepGroups([&](LedgerGroup& g) {
        const LedgerEntry& opening = entries_[g.opening];
        // A deposit group is one opened by a deposit entry of the debit bucket. Payables are all
        // the rest, so debit-note groups and NSF cheques stay with 'P'.
        return (opening.debit && opening.record.entryType == DepositType) == deposits;
    });
}

// Keeps the groups `keep` takes (it may change them), in order, moved up to records 1..,
// each written at its record.
void VendorLedgerGroups::keepGroups(const std::function<bool(LedgerGroup&)>& keep) {
    size_t kept = 0;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (!keep(groups_[g])) continue;
        // The check avoids moving a group onto itself, which could lose its strings.
        if (kept != g) groups_[kept] = std::move(groups_[g]);
        written(kept);
        ++kept;
    }
    groups_.resize(kept);
    // Indices have shifted, so the key maps and last entries would otherwise point at the wrong
    // groups.
    indexGroups();
}

void VendorLedgerGroups::indexGroups() {
    byDocument_.clear();
    byReference_.clear();
    for (size_t g = 0; g < groups_.size(); ++g) {
        // A key can recur, so it maps to a list of groups, ascending because they are added in
        // order.
        byDocument_[groups_[g].work.groupDocument].push_back(g);
        byReference_[groups_[g].work.groupReference].push_back(g);
    }
    // Entries are visited in chain order and overwrite the value, so the highest index remains.
    lastEntry_.assign(groups_.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i)
        for (size_t g : groupsOf(entries_[i])) lastEntry_[g] = i;
}

// The reference holds only until indexGroups() next runs.
const std::vector<size_t>& VendorLedgerGroups::groupsOf(const LedgerEntry& e) const {
    const auto& index = e.debit ? byReference_ : byDocument_;
    const auto found = index.find(e.debit ? e.reference : e.document);
    return found == index.end() ? NoGroups : found->second;
}

}  // namespace payables
