/*
 * Writes a "yymmdd" date as short month name, day and full year.
 */
#include <array>

#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"

namespace library {

void SPSRPDAT(const std::string& date, std::string& text) {
    static const std::array<const char*, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = DatePart(date, 3);
    // A month outside 1 to 12 gives an empty name, so the text then starts with the blank.
    const std::string name = month >= 1 && month <= 12 ? names[month - 1] : "";
    text = name + " " + PrintedDay(date) + "/" + FullYearText(date.substr(0, 2));
}

}  // namespace library
