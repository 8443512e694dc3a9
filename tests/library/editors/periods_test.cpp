// The fiscal period around a date: PeriodStartDate, PeriodEndDate and the next day.
#include <gtest/gtest.h>

#include "library/editors/periods.h"
#include "library/core/sharedstate.h"
#include "library/files/sysparam.h"

using namespace library;

namespace {

// The years ending 91.12.31, 92.12.31 and 93.12.31 in month-end periods, those of `set` set up.
FiscalYearSet calendar(std::array<bool, 3> set = {true, true, true}) {
    FiscalYearSet years;
    for (int y = 1; y <= 3; ++y) {
        years.years[static_cast<size_t>(y)] = MonthEndFiscalYear(90 + y, 12);
        years.set[static_cast<size_t>(y)] = set[static_cast<size_t>(y - 1)];
    }
    return years;
}

}  // namespace

TEST(Periods, TheRangeOfTheDatesPeriod) {
    const FiscalYearSet years = calendar();
    struct Case {
        std::string date, start, end;
    };
    const Case cases[] = {
        {"920315", "920301", "920331"},
        {"920301", "920301", "920331"},   // the day after a period end starts that period
        {"920331", "920301", "920331"},   // a period end is the end of its own period
        {"920229", "920201", "920229"},   // 1992 is a leap year
        {"920101", "920101", "920131"},   // across a year end
        {"911231", "911201", "911231"},
        {"931215", "931201", "931231"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeriodStartDate(years, c.date), c.start) << c.date;
        EXPECT_EQ(PeriodEndDate(years, c.date), c.end) << c.date;
    }
}

TEST(Periods, DatesOutsideEveryPeriod) {
    const FiscalYearSet years = calendar();
    // After the newest year end: the end stays that year end, the start is the day after it.
    EXPECT_EQ(PeriodEndDate(years, "940110"), "931231");
    EXPECT_EQ(PeriodStartDate(years, "940110"), "940101");
    // On or before the first period end of the oldest year: no period end before it.
    EXPECT_EQ(PeriodEndDate(years, "910115"), "910131");
    EXPECT_EQ(PeriodStartDate(years, "910115"), "940101");
}

TEST(Periods, OnlyYearsSetUpTakePart) {
    const FiscalYearSet years = calendar({false, true, false});
    EXPECT_EQ(years.newestYearEnd(), "921231");
    EXPECT_EQ(PeriodEndDate(years, "931115"), "921231");     // next year not set up
    EXPECT_EQ(PeriodStartDate(years, "920115"), "930101");   // last year not set up
    EXPECT_EQ(PeriodStartDate(years, "920215"), "920201");

    const FiscalYearSet none = calendar({false, false, false});
    EXPECT_FALSE(none.any());
    EXPECT_EQ(none.newestYearEnd(), "");
}

TEST(Periods, FebruaryEndsAndTheCentury) {
    // A period ending on February 28 is followed by February 29 only in a leap year; the
    // year after 99 is written 00, and 00 (2000) is a leap year.
    struct Case {
        std::string end, next;
    };
    const Case cases[] = {
        {"920228", "920229"}, {"930228", "930301"}, {"000228", "000229"}, {"260228", "260301"}, {"961231", "970101"},
        {"991231", "000101"}, {"920430", "920501"}, {"920131", "920201"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextDay(c.end), c.next) << c.end;
        FiscalYearSet years;
        years.set[2] = true;
        years.years[2].setMark = "@";
        for (int k = 1; k <= 12; ++k) years.years[2].periodEnd[static_cast<size_t>(k)] = c.end;
        EXPECT_EQ(PeriodStartDate(years, c.next), c.next) << c.end;
    }
}

TEST(Periods, YearsFromLoadAndFromTheSharedState) {
    SystemParameters loaded;
    loaded.yearSet = {false, false, true, true};
    loaded.years[2] = MonthEndFiscalYear(92, 3);
    loaded.years[3] = MonthEndFiscalYear(93, 3);
    const FiscalYearSet fromLoad = FiscalYearSet::of(loaded);
    EXPECT_EQ(fromLoad.set, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(PeriodEndDate(fromLoad, "920415"), "920430");

    SharedState state;
    state.fiscalYears = {MonthEndFiscalYear(91, 3).pack(), MonthEndFiscalYear(92, 3).pack(), ""};
    FiscalYearRecord unmarked = MonthEndFiscalYear(91, 3);
    unmarked.setMark = " ";
    state.fiscalYears[0] = unmarked.pack();   // a record without its set mark does not count
    const FiscalYearSet fromState = FiscalYearSet::of(state);
    EXPECT_EQ(fromState.set, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(PeriodStartDate(fromState, "910415"), "920401");
}
