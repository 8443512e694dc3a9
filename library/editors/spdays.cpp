/*
 * Gives the signed number of days from one "yymmdd" date to another, by the calendar or in months
 * of 30 days.
 */
#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/core/prelude.h"

namespace library {

namespace {

int dayOfYear(const std::string& date) {
    const int yy = DatePart(date, 1);
    return DatePart(date, 5) + DaysBeforeMonth(yy, DatePart(date, 3));
}

}  // namespace

void SPDAYS(const std::string& from, const std::string& to, int& days, int monthMethod) {
    // Counted in full years, so that 99.12.31 to 00.01.01 is one day.
    const int fromYear = FullYear(DatePart(from, 1)), toYear = FullYear(DatePart(to, 1));
    // Whole months only, the day of the month is ignored: 80.01.31 to 80.02.01 gives 30.
    if (monthMethod != 0) {
        days = 30 * ((toYear - fromYear) * 12 + DatePart(to, 3) - DatePart(from, 3));
        return;
    }
    int count = dayOfYear(to) - dayOfYear(from);
    // At most one of these loops runs; an earlier `to` takes the second and gives a negative
    // count.
    for (int year = fromYear; year < toYear; ++year) count += DaysInYear(year % 100);
    for (int year = toYear; year < fromYear; ++year) count -= DaysInYear(year % 100);
    days = count;
}

}  // namespace library
