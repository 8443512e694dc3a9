// The calendar rules the date routines share: the days of the months, whether a date
// exists, the fiscal period of a date, and the day as the printed forms show it.
#include <algorithm>

#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/sharedstate.h"

namespace library {

namespace {

// Two digits per month, January first; February gets its 29th day from IsLeapYear.
constexpr std::string_view monthDays = "312831303130313130313031";

// An empty text passes too, so the callers test the size first.
bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FullYearText(const std::string& yy) {
    if (yy.size() != 2 || !allDigits(yy)) return yy;
    return std::to_string(FullYear(std::stoi(yy)));
}

// Position 3 of "261205" takes the two characters at offset 2, giving 12. A date that ends before
// the position gives 0.
int DatePart(const std::string& date, int first) {
    if (static_cast<int>(date.size()) < first) return 0;
    return static_cast<int>(FieldValue(std::string_view(date).substr(first - 1, 2)));
}

int DaysInMonth(int yy, int mm) {
    if (mm < 1 || mm > 12) return 0;
    // April (mm 4) reads characters 6 and 7, "3" and "0", giving 30.
    const int days = (monthDays[2 * (mm - 1)] - '0') * 10 + (monthDays[2 * (mm - 1) + 1] - '0');
    return mm == 2 && IsLeapYear(yy) ? days + 1 : days;
}

int DaysBeforeMonth(int yy, int mm) {
    int days = 0;
    // The clamp to 13 lets a month above 12 add up the whole year, while 1 or less adds nothing.
    // For March 2024 the sum is 31 + 29 = 60.
    for (int m = 1; m < std::clamp(mm, 1, 13); ++m) days += DaysInMonth(yy, m);
    return days;
}

bool DateExists(const std::string& date) {
    if (date.size() != 6 || !allDigits(date)) return false;
    const int yy = DatePart(date, 1), mm = DatePart(date, 3), dd = DatePart(date, 5);
    return yy > 10 && yy < 100 && mm >= 1 && mm <= 12 && dd >= 1 && dd <= DaysInMonth(yy, mm);
}

// The slot is used as an index unchecked, so it must be 1 to 3.
bool FiscalYearSetUp(const SharedState& state, int slot) {
    const std::string& record = state.fiscalYears[slot - 1];
    return record.find_first_not_of(' ') != std::string::npos;
}

std::string PeriodEndDate(const SharedState& state, int slot, int period) {
    const std::string& record = state.fiscalYears[slot - 1];
    // The record's first character is not part of a date: period 1 starts at offset 1, period 12
    // at offset 67.
    const size_t start = 1 + 6 * static_cast<size_t>(period - 1);
    return start < record.size() ? record.substr(start, 6) : std::string();
}

int FiscalPeriodOf(const SharedState& state, const std::string& date) {
    for (int slot = 1; slot <= 3; ++slot) {
        if (!FiscalYearSetUp(state, slot)) continue;
        // A period missing from a short record yields "", which sorts below every non-empty date
        // and so never matches. A match in slot 2, period 3 returns 12 + 3 = 15.
        for (int period = 1; period <= 12; ++period)
            if (PeriodEndDate(state, slot, period) >= date) return 12 * (slot - 1) + period;
    }
    return 0;
}

// "261205" gives "5" and "261221" gives "21"; a date shorter than six characters gives "".
std::string PrintedDay(const std::string& date) {
    const std::string day = date.size() >= 6 ? date.substr(4, 2) : std::string();
    return DatePart(date, 5) < 10 && !day.empty() ? day.substr(1) : day;
}

}  // namespace library
