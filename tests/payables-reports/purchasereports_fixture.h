#pragma once
// Fixture pieces shared by the tests of the discount availability, purchase analysis and
// annual purchase figures reports: numbers as their masks print them, the company line of
// their headings, and a station whose vendors carry purchase history records.
#include <cstdio>
#include <string>
#include <vector>

#include "vold_fixture.h"

namespace purchase_testing {

using namespace vold_testing;

// A number as a mask of "#" (with "," groups when `commas`) and `decimals` places prints it,
// right-aligned in `width`.
inline std::string masked(double value, int width, int decimals = 2, bool commas = true) {
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value) + 0.0);
    std::string text(digits);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (commas && i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    const bool negative = value < 0 && std::string(digits).find_first_not_of("0.") != std::string::npos;
    return library::RightJustify((negative ? "-" : "") + grouped + (point == std::string::npos ? "" : text.substr(point)),
                                 width);
}

inline std::string companyLine(int page = 1) {
    char text[16];
    std::snprintf(text, sizeof text, "Page %3d", page);
    return line({{1, "ACME LTD"}, {125, text}});
}

// An invoice with discount terms.
inline LedgerRecord discounted(LedgerRecord l, float percent, int days) {
    l.discountPercent = percent;
    l.discountDays = static_cast<int16_t>(days);
    return l;
}

// A purchase history record: the previous year's total, then periods 1.. as given.
inline vendors::PurchaseHistoryRecord purchases(const std::string& code, double previousYear,
                                                const std::vector<double>& periods) {
    vendors::PurchaseHistoryRecord r;
    r.vendorCode = r.vendorCode2 = code;
    r.purchases[0] = previousYear;
    for (size_t k = 0; k < periods.size() && k < 12; ++k) r.purchases[k + 1] = periods[k];
    return r;
}

}  // namespace purchase_testing
