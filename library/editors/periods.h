#pragma once
// The fiscal period around a date: the default date range of the screen displays and of the
// reports they hand over to. A period runs from the day after the previous period's end to
// its own end date; the end dates are the twelve of each fiscal-year record that is set up
// (last, current and next year), compared as "yymmdd" texts.
#include <array>
#include <string>

#include "library/files/sysparam.h"

namespace library {

struct SharedState;

// The fiscal years a program works with: [1] last, [2] current, [3] next ([0] unused). A
// year takes part only while its flag is set.
struct FiscalYearSet {
    std::array<bool, 4> set{};
    std::array<FiscalYearRecord, 4> years;

    bool any() const { return set[1] || set[2] || set[3]; }
    // The year end (period 12) of the newest year set up; "" when none is.
    std::string newestYearEnd() const;

    // The years a start-up load found.
    static FiscalYearSet of(const SystemParameters& parameters);
    // The years of the shared fiscalYears records, each taken when its set mark is present.
    static FiscalYearSet of(const SharedState& state);
};

// The earliest period end on or after `date`. With none (a date after the newest year
// end) the newest year end itself, which then lies before the date.
std::string PeriodEndDate(const FiscalYearSet& years, const std::string& date);

// The day after the latest period end before `date`: the first day of the date's period.
// With none (a date on or before the first period end of the oldest year) the day after the
// newest year end, which then lies after PeriodEndDate of the same date.
std::string PeriodStartDate(const FiscalYearSet& years, const std::string& date);

// The next day of a "yymmdd" date; the year after 99 is written "00".
std::string NextDay(const std::string& date);

}  // namespace library
