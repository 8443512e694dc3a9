// The purchase reports' year codes and period labels.
#include <gtest/gtest.h>

#include "payables-reports/purchasefiles.h"

TEST(PurchaseFiles, YearCodesCountModulo100) {
    EXPECT_EQ(payables::EarlierYearCode("92", 1), "91");
    EXPECT_EQ(payables::EarlierYearCode("00", 1), "99");   // never a negative year
    EXPECT_EQ(payables::EarlierYearCode("01", 2), "99");
    EXPECT_EQ(payables::EarlierYearCode("  ", 1), "");     // a year not set up names no file
}

TEST(PurchaseFiles, MonthAndYearOfAPeriodEnd) {
    EXPECT_EQ(payables::MonthAndYear("910131"), "Jan 91");
    EXPECT_EQ(payables::MonthAndYear("001231"), "Dec 00");
    EXPECT_EQ(payables::MonthAndYear("      "), "");
}
