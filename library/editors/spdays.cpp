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
    const int fromYear = DatePart(from, 1), toYear = DatePart(to, 1);
    if (monthMethod != 0) {
        days = 30 * ((toYear - fromYear) * 12 + DatePart(to, 3) - DatePart(from, 3));
        return;
    }
    int count = dayOfYear(to) - dayOfYear(from);
    for (int yy = fromYear; yy < toYear; ++yy) count += DaysInYear(yy);
    for (int yy = toYear; yy < fromYear; ++yy) count -= DaysInYear(yy);
    days = count;
}

}  // namespace library
