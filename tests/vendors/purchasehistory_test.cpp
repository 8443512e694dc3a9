// The purchase history record layout, to the byte.
#include <gtest/gtest.h>

#include "library/core/bytes.h"
#include "vendors/purchasehistory.h"

using vendors::PurchaseHistoryHeader;
using vendors::PurchaseHistoryRecord;

TEST(PurchaseHistory, RecordBytes) {
    PurchaseHistoryRecord r;
    r.vendorCode = "ACME  ";
    r.vendorCode2 = "ACME  ";
    for (size_t k = 0; k < r.purchases.size(); ++k) r.purchases[k] = 100.0 * static_cast<double>(k) + 0.25;
    const std::string bytes = r.pack();
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(bytes.substr(0, 12), "ACME  ACME  ");
    EXPECT_EQ(bytes.substr(12, 8), library::PackDouble(0.25));           // bytes 13-20: the previous year
    for (int k = 1; k <= 12; ++k)                                           // bytes 21 + 8(k - 1): period k
        EXPECT_EQ(bytes.substr(static_cast<size_t>(20 + 8 * (k - 1)), 8), library::PackDouble(100.0 * k + 0.25)) << k;
    EXPECT_EQ(PurchaseHistoryRecord::unpack(bytes), r);
}

TEST(PurchaseHistory, HeaderAndShortRecords) {
    const std::string header = PurchaseHistoryHeader{7}.pack();
    ASSERT_EQ(header.size(), 116u);
    EXPECT_EQ(header.substr(0, 2), library::PackInt16(7));
    EXPECT_EQ(header.substr(2), std::string(114, ' '));
    EXPECT_EQ(PurchaseHistoryHeader::unpack(header).recordCount, 7);

    // A record read past the end of its file is blanks: every amount reads as 0 once rounded.
    const PurchaseHistoryRecord blank = PurchaseHistoryRecord::unpack(std::string(116, ' '));
    for (int k = 0; k <= 12; ++k) EXPECT_EQ(blank.roundedPurchases(k), 0) << k;
}

TEST(PurchaseHistory, PeriodAndYearToDate) {
    PurchaseHistoryRecord r;
    r.purchases = {999, 10.004, 20.006, 30, 40, 0, 0, 0, 0, 0, 0, 0, 55};
    EXPECT_DOUBLE_EQ(r.periodToDate(2), 20.01);
    EXPECT_DOUBLE_EQ(r.yearToDate(3), 10 + 20.01 + 30);   // the previous year is not part of it
    EXPECT_DOUBLE_EQ(r.yearToDate(12), 10 + 20.01 + 30 + 40 + 55);
    EXPECT_EQ(r.periodToDate(0), 0);
    EXPECT_EQ(r.periodToDate(13), 0);
}
