#pragma once
// Dates as the suite keeps them: "yymmdd" texts, compared and sorted as texts. Wherever a
// year is shown, printed or counted, FullYear turns yy into the full year (00..68 are
// 2000..2068, 69..99 are 1969..1999); nothing else computes a century.
//
// SPDATE is the date field of every program: it edits a date in place (shown "yy.mm.dd"),
// refuses a date that does not exist and, in the range modes, one outside the three fiscal
// years of fiscalYears; for every date it checks it leaves the period 1..36 (0 after the
// last period end) in the shared lastDatePeriod. The look-up key opens a month calendar.
// SPDAYS counts days between two dates for the aging reports; SPREPDAT and SPSRPDAT give a
// date's long (report headings) and short (cheques) printed forms.
#include <string>

namespace library {

// The full year of a two-digit year yy (0..99): 2000 + yy for 00..68, 1900 + yy for 69..99.
constexpr int FullYear(int yy) { return yy <= 68 ? 2000 + yy : 1900 + yy; }
// The full year of a two-digit year text, "26" -> "2026"; a text that is not two digits is
// given back as it stands, since it names no year.
std::string FullYearText(const std::string& yy);

struct Workstation;
struct SharedState;

// Modes of the date field. Any other non-zero value than -2 and -3 is a range mode too.
constexpr int DateMustExist = 0;        // the period is worked out but not enforced
constexpr int DateInFiscalYears = -1;   // the date must lie in the three fiscal years
constexpr int DateOrBlank = -2;         // as DateMustExist, and the blank field and "000000" pass
constexpr int DateCalendarOnly = -3;    // no field: the calendar at once, range checked

// The arguments of one date field; exitKey and date are its results.
struct DateField {
    int row = 1;                  // screen row of the field
    int column = 1;               // column of the first digit
    int exitKeys = 0;             // non-zero: the exit keys end the field (after the check) and are reported
    int mode = DateMustExist;
    std::string exitKey;          // result: "" or the keyCodes text of the key that ended it (Esc as keyExit)
    std::string date;             // in: the date to edit; out: the accepted date
    bool fourArrowLegend = false; // invoice posting's calendar legend: four arrows and no trailing blank
};

// Returns only with a date that passed the check of its mode (or, in a range mode when no
// fiscal year is set up at all, with the given date after keyExit, lastDatePeriod 0).
void SPDATE(Workstation& ws, DateField& field);

// The date's period over the three fiscal years: the first period, in the order last,
// current, next year, whose end date is on or after the date; 12(year - 1) + period, or 0.
int FiscalPeriodOf(const SharedState& state, const std::string& date);
// True when "yymmdd" is six digits of a day whose yy is above 10 (1969..1999, 2011..2068).
bool DateExists(const std::string& date);
// Days of month mm (1..12) of the year FullYear(yy); 0 for another month.
int DaysInMonth(int yy, int mm);

// Days from `from` to `to`: exact when monthMethod is 0, otherwise 30 for each month between
// them (the day of the month is not looked at); positive when `to` is later.
void SPDAYS(const std::string& from, const std::string& to, int& days, int monthMethod);

// "December 21, 2026": month name, the day without a leading zero, ", " and the full year.
void SPREPDAT(const std::string& date, std::string& text);
// "Dec 21/26": short month name, the day without a leading zero, "/" and the two-digit year.
void SPSRPDAT(const std::string& date, std::string& text);

}  // namespace library
