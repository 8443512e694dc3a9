#pragma once
// Pieces of "yymmdd" dates and of the fiscal-year records, shared by the date routines.
#include <string>

namespace library {

struct SharedState;

// The number of the two characters from position `first` (1-based): 1 year, 3 month, 5 day.
int DatePart(const std::string& date, int first);
// Days of the months before mm in the year FullYear(yy) (0 for January).
int DaysBeforeMonth(int yy, int mm);
// A fiscalYears slot (1 last, 2 current, 3 next) holds a year when it is not empty or blank.
bool FiscalYearSetUp(const SharedState& state, int slot);
// The end date of period 1..12 of a slot, "" when the record is too short.
std::string PeriodEndDate(const SharedState& state, int slot, int period);

// Characters 5-6 of the date, only the last of them when their value is below 10 ("5", "10").
std::string PrintedDay(const std::string& date);

}  // namespace library
