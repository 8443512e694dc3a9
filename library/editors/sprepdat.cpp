#include <array>

#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"

namespace library {

void SPREPDAT(const std::string& date, std::string& text) {
    static const std::array<const char*, 12> names = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    const int month = DatePart(date, 3);
    // Callers pass valid dates; a month outside 1..12 prints without a name.
    const std::string name = month >= 1 && month <= 12 ? names[month - 1] : "";
    text = name + " " + PrintedDay(date) + ", " + FullYearText(date.substr(0, 2));
}

}  // namespace library
