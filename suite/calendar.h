#pragma once
// The suite's working calendar. The programs keep dates as "yymmdd" texts, so today's date
// is mapped onto that calendar by keeping the last two digits of the year with the month
// and the day ("2026-01-15" becomes "260115"). A demo or new
// company gets three fiscal years of twelve month-end periods around that date.
#include <string>

#include "library/files/sysparam.h"

namespace suite {

// The mm-dd-yyyy date of the clock as a "yymmdd" working date. A 29 February that the
// year FullYear(yy) does not have becomes the 28th.
std::string WorkingDateFromClock(const std::string& mmddyyyy);

// The two-digit year of the current fiscal year for a working date, when every fiscal year
// ends with month `lastMonth`: the year whose period 12 ends on or after the date. The
// three years around it are kept inside 11..99, the years the date field accepts, so a date
// near either end of that range lies in the last or the next year instead of the current.
int CurrentFiscalYearEnd(const std::string& workingDate, int lastMonth);

// The three month-end fiscal years (last, current, next) around a working date, as
// CurrentFiscalYearEnd places them.
std::array<library::FiscalYearRecord, 3> FiscalYearsAround(const std::string& workingDate, int lastMonth);

}  // namespace suite
