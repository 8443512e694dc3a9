#pragma once
// Dates as the suite keeps them: "yymmdd" texts of the years 19yy, compared as texts.
//
// SPDATE is the date field of every program: it edits a date in place (shown "yy.mm.dd"),
// refuses a date that does not exist and, in the range modes, one outside the three fiscal
// years of fiscalYears; for every date it checks it leaves the period 1..36 (0 after the
// last period end) in the shared lastDatePeriod. The look-up key opens a month calendar.
// SPDAYS counts days between two dates for the aging reports; SPREPDAT and SPSRPDAT give a
// date's long (report headings) and short (cheques) printed forms.
#include <string>

namespace library {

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
// True when "yymmdd" is six digits of a day of 1911..1999.
bool DateExists(const std::string& date);
// Days of month mm (1..12) of the year 19yy; 0 for another month.
int DaysInMonth(int yy, int mm);

// Days from `from` to `to`: exact when monthMethod is 0, otherwise 30 for each month between
// them (the day of the month is not looked at); positive when `to` is later.
void SPDAYS(const std::string& from, const std::string& to, int& days, int monthMethod);

// "March 5, 1992": month name, the day without a leading zero, ", 19" and the year.
void SPREPDAT(const std::string& date, std::string& text);
// "Mar 5/92": short month name, the day without a leading zero, "/" and the year.
void SPSRPDAT(const std::string& date, std::string& text);

}  // namespace library
