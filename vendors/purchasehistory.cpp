#include "vendors/purchasehistory.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"

namespace vendors {

using library::BytesAt;

namespace {

constexpr int FirstAmount = 13;   // byte of purchases[0]
constexpr int AmountWidth = 8;

}  // namespace

std::string PurchaseHistoryHeader::pack() const {
    return library::PadToWidth(library::PackInt16(recordCount), PurchaseHistoryRecordLength);
}

PurchaseHistoryHeader PurchaseHistoryHeader::unpack(std::string_view record) {
    return {library::UnpackInt16(BytesAt(record, 1, 2))};
}

std::string PurchaseHistoryRecord::pack() const {
    std::string r = library::PadToWidth(vendorCode, 6) + library::PadToWidth(vendorCode2, 6);
    for (double amount : purchases) r += library::PackDouble(amount);
    return r;
}

PurchaseHistoryRecord PurchaseHistoryRecord::unpack(std::string_view record) {
    PurchaseHistoryRecord p;
    p.vendorCode = BytesAt(record, 1, 6);
    p.vendorCode2 = BytesAt(record, 7, 6);
    for (size_t k = 0; k < p.purchases.size(); ++k)
        p.purchases[k] = library::UnpackDouble(BytesAt(record, FirstAmount + AmountWidth * static_cast<int>(k), AmountWidth));
    return p;
}

double PurchaseHistoryRecord::roundedPurchases(int entry) const {
    if (entry < 0 || entry > 12) return 0;
    return library::RoundFieldDouble(library::PackDouble(purchases[static_cast<size_t>(entry)]), 2);
}

double PurchaseHistoryRecord::yearToDate(int period) const {
    double sum = 0;
    for (int k = 1; k <= period && k <= 12; ++k) sum += roundedPurchases(k);
    return sum;
}

}  // namespace vendors
