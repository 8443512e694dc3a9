/*
 * Finds what is still open on a vendor's account at the report date and spreads it over aging
 * columns. CollectOpenItems walks the ledger chain and hands the records that pass its tests to a
 * DocumentBuilder, which adds them up document by document and stores each one with a balance
 * left. AgeOpenItems then rounds those amounts, totals them and uses AgeInDays and AgingColumn to
 * choose a column for each. The builder depends on chain order, since it holds one document at a
 * time, and needs a final close for the last.
 */
#include "payables-reports/agedpayables.h"

#include <cmath>
#include <cstdlib>

#include "library/core/prelude.h"
#include "library/editors/dates.h"
#include "vendors/payablesledger.h"

namespace payables {

using vendors::ChainRecord;
using vendors::LedgerRecord;

namespace {

constexpr int16_t InvoiceType = static_cast<int16_t>(vendors::TransactionType::Invoice);
constexpr int16_t DepositType = static_cast<int16_t>(vendors::TransactionType::Deposit);
constexpr int16_t NsfChequeType = static_cast<int16_t>(vendors::TransactionType::NsfCheque);

bool isDebitBucket(const std::string& document) { return library::PadToWidth(document, 6) == vendors::DebitBucket; }

// "yymmdd" dates compared as numbers: a blank or short date counts as the number it reads as.
long dateNumber(const std::string& date) { return std::strtol(date.c_str(), nullptr, 10); }

// The document being built from the chain.
class DocumentBuilder {
public:
    // Keeps references only, so the selection and the item vector must outlive the builder.
    DocumentBuilder(const AgingSelection& s, std::vector<OpenItemEntry>& items) : s_(s), items_(items) {}

    // Each record either opens a document, adds to the open one or is passed over.
    void take(const ChainRecord& entry) {
        const LedgerRecord& r = entry.record;
        const std::string document = library::PadToWidth(r.documentNumber, 6);
        const std::string reference = library::PadToWidth(r.referenceNumber, 6);
        const bool debit = isDebitBucket(document);

        // The deposit mark: set by a deposit, kept through its " DEBIT" group.
        if (reference != lastDebitReference_) depositMark_ = false;
        // Comes after the reset, so a deposit that starts a new reference still ends up marked.
        if (r.entryType == DepositType) depositMark_ = true;

        const bool selected = s_.documents == 'B' || (s_.documents == 'D' && depositMark_) ||
                              (s_.documents == 'P' && !depositMark_);
        if (selected) {
            // An invoice opens a document even if its number repeats; a debit record does so when
            // its reference changes. An NSF cheque opens one only under a new document number, and
            // not when deposits alone are wanted.
            const bool opens = r.entryType == InvoiceType || (debit && reference != lastDebitReference_) ||
                               (document != document_ && r.entryType == NsfChequeType && s_.documents != 'D');
            if (opens) {
                // Stores the previous document before its fields are overwritten, and leaves open_
                // false in case the division test fails.
                close();
                document_ = document;
                reference_ = reference;
                if (s_.divisionFilter == "><" || library::PadToWidth(r.division, 2) == s_.divisionFilter) {
                    open_ = true;
                    openingRecord_ = static_cast<int16_t>(entry.recordNumber);
                    documentDate_ = r.entryDate;
                    amount_ = foreign_ = 0;
                    add(r);
                }
                // Otherwise the document is left out, and so are the records that belong to it.
            } else if (open_ && belongs(document, reference, debit)) {
                add(r);
            }
        }
        // Updated last, as both the mark and the opening test need the previous debit reference,
        // and for unselected records too.
        if (debit) lastDebitReference_ = reference;
    }

    // Closing the last document, once the chain has ended.
    void close() {
        // Balances under a cent count as settled; credits stay because the size is tested. The
        // foreign part is already in amount_, so only the rate's excess is added: 100 with 40
        // foreign at 1.25 gives 110.
        if (open_ && std::fabs(amount_) > 0.009)
            items_.push_back({amount_ + (s_.rate - 1) * foreign_, openingRecord_, documentDate_});
        open_ = false;
    }

private:
    // Debit records share one document number, so the reference tells their groups apart.
    bool belongs(const std::string& document, const std::string& reference, bool debit) const {
        if (debit) return isDebitBucket(document_) && reference == reference_;
        return document == document_;
    }

    void add(const LedgerRecord& r) {
        const double amount = r.roundedAmount();
        // The sign is turned: a ledger amount of -50 raises the open amount by 50.
        amount_ -= amount;
        if (r.currencyCode.substr(0, 1) != s_.countryCode.substr(0, 1)) foreign_ -= amount;
    }

    const AgingSelection& s_;
    std::vector<OpenItemEntry>& items_;
    std::string document_;              // the document being built, or the one being left out
    std::string reference_;             // its reference (the group of a " DEBIT" document)
    bool open_ = false;                 // a document is being built
    int16_t openingRecord_ = 0;
    std::string documentDate_;
    double amount_ = 0, foreign_ = 0;
    bool depositMark_ = false;
    std::string lastDebitReference_;
};

}  // namespace

std::vector<OpenItemEntry> CollectOpenItems(library::Workstation& ws, int ledgerFile, const vendors::VendorRecord& vendor,
                                            const AgingSelection& selection) {
    std::vector<OpenItemEntry> items;
    if (vendor.firstLedgerRecord <= 0) return items;
    DocumentBuilder builder(selection, items);
    const std::string code = library::PadToWidth(vendor.vendorCode, 6);
    const long reportDate = dateNumber(selection.reportDate);
    vendors::WalkLedgerChain(ws, ledgerFile, vendor.firstLedgerRecord, [&](const ChainRecord& entry) {
        if (library::PadToWidth(entry.record.vendorCode, 6) != code) return true;
        // Later records are left out, so a payment made after the report date does not reduce the
        // document.
        if (dateNumber(entry.record.entryDate) > reportDate) return true;
        builder.take(entry);
        return true;
    });
    builder.close();
    return items;
}

int AgeInDays(const std::string& documentDate, const AgingSelection& selection) {
    int days = 0;
    const bool months = selection.method == AgingSelection::Method::CalendarMonths;
    library::SPDAYS(documentDate, selection.reportDate, days, months ? 1 : 0);
    // Calendar months are counted from one, so a result of 0 from SPDAYS becomes 1 before it meets
    // the limits.
    return months ? days + 1 : days;
}

// Tries the highest limit first, so the limits must ascend. With 30, 60 and 90, day 60 falls in
// column 1, 61 in column 2 and 91 in column 3.
int AgingColumn(int days, const AgingSelection& selection) {
    for (int k = 3; k >= 1; --k)
        if (days > selection.limits[static_cast<size_t>(k - 1)]) return k;
    return 0;
}

AgingBuckets AgeOpenItems(const std::vector<OpenItemEntry>& items, const AgingSelection& selection) {
    AgingBuckets b;
    // Rounding at every step keeps binary fractions from building up, so that the comparison with
    // zero below can be exact.
    for (const OpenItemEntry& item : items) b.balance = library::RoundReal(b.balance + library::RoundReal(item.amount, 2), 2);
    // Items that cancel out, such as 50.00 and -50.00, return here before any column is filled.
    if (b.balance == 0) return b;
    bool aged = false;
    for (const OpenItemEntry& item : items) {
        const double amount = library::RoundReal(item.amount, 2);
        if (amount == 0) continue;
        double& column = b.columns[static_cast<size_t>(AgingColumn(AgeInDays(item.documentDate, selection), selection))];
        column = library::RoundReal(column + amount, 2);
        aged = true;
    }
    b.listed = aged;
    return b;
}

}  // namespace payables
