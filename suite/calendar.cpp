/*
 * Derives the working date and the fiscal years around it from a clock date, with years kept as
 * two digits.
 */
#include "suite/calendar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "library/core/prelude.h"

namespace suite {

// "07-04-1995" becomes "950704". A 29 February is moved to the 28th when the library does not
// count the two-digit year as a leap year.
std::string WorkingDateFromClock(const std::string& mmddyyyy) {
    // "mm-dd-yyyy"
    const int month = std::atoi(mmddyyyy.substr(0, 2).c_str());
    int day = std::atoi(mmddyyyy.substr(3, 2).c_str());
    const int year = std::atoi(mmddyyyy.substr(6).c_str()) % 100;
    if (month == 2 && day == 29 && !library::IsLeapYear(year)) day = 28;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", year, month, day);
    return text;
}

// With lastMonth 6, "950630" gives 95 and "950704" gives 96. The limits keep the neighbouring
// years used below within 11 to 99.
int CurrentFiscalYearEnd(const std::string& workingDate, int lastMonth) {
    const int yy = std::atoi(workingDate.substr(0, 2).c_str());
    const int mm = std::atoi(workingDate.substr(2, 2).c_str());
    const int yearEnd = mm <= lastMonth ? yy : yy + 1;
    return std::clamp(yearEnd, 12, 98);
}

// Ordered previous, current, next.
std::array<library::FiscalYearRecord, 3> FiscalYearsAround(const std::string& workingDate, int lastMonth) {
    const int current = CurrentFiscalYearEnd(workingDate, lastMonth);
    return {library::MonthEndFiscalYear(current - 1, lastMonth), library::MonthEndFiscalYear(current, lastMonth),
            library::MonthEndFiscalYear(current + 1, lastMonth)};
}

}  // namespace suite
