/*
 * Prints a number into the first field of a mask and keeps the text around that field.
 * FormatWithMask finds the field, counts its places and decimals, rounds the value, then fits
 * sign, dollar and digits into the places; the helpers spot where a field starts and group the
 * digits. Nothing is kept between calls.
 */
#include "library/printing/printmask.h"

#include <cmath>
#include <cstdio>

#include "library/core/prelude.h"

namespace library {

namespace {

// A single "$", or a "." with no "#" after it, is plain text: in "$#" the "$" goes to the prefix.
bool startsNumber(const std::string& mask, size_t i) {
    if (mask[i] == '#') return true;
    if (i + 1 >= mask.size()) return false;
    return (mask[i] == '$' && mask[i + 1] == '$') || (mask[i] == '.' && mask[i + 1] == '#');
}

std::string withSeparators(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // Grouping counts from the right: "1234567" has 6 digits left after the 1 and 3 after the
        // 4, giving "1,234,567".
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

}  // namespace

std::string FormatWithMask(double value, const std::string& mask) {
    size_t start = 0;
    while (start < mask.size() && !startsNumber(mask, start)) ++start;
    if (start == mask.size()) return mask;

    size_t i = start;
    bool dollar = false, separators = false, point = false;
    int positions = 0, decimals = 0;
    if (mask[i] == '$') {
        dollar = true;
        positions = 2;
        i += 2;
    }
    for (; i < mask.size() && (mask[i] == '#' || mask[i] == ','); ++i) {
        if (mask[i] == ',') separators = true;
        ++positions;
    }
    if (i < mask.size() && mask[i] == '.') {
        point = true;
        for (++i; i < mask.size() && mask[i] == '#'; ++i) ++decimals;
    }
    const std::string prefix = mask.substr(0, start), suffix = mask.substr(i);

    const double rounded = RoundReal(value, decimals);
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(rounded));
    std::string whole = text, fraction;
    if (const size_t dot = whole.find('.'); dot != std::string::npos) {
        fraction = whole.substr(dot + 1);
        whole.erase(dot);
    }
    if (separators) whole = withSeparators(whole);
    // The sign comes from the rounded value, so -0.004 at two decimals prints without "-". It
    // joins after the grouping, which must count digits only.
    const std::string lead = std::string(rounded < 0 ? "-" : "") + (dollar ? "$" : "");
    // With "#.##", -0.5 gives "-0" for one place; the zero is dropped and "-.50" printed.
    std::string number = lead + whole;
    // A lone leading zero gives way when the positions are all taken.
    if (static_cast<int>(number.size()) > positions && whole == "0" && static_cast<int>(lead.size()) <= positions)
        number = lead;
    const std::string tail = point ? "." + fraction : "";
    if (static_cast<int>(number.size()) > positions) return prefix + "%" + lead + whole + tail + suffix;
    return prefix + std::string(static_cast<size_t>(positions) - number.size(), ' ') + number + tail + suffix;
}

}  // namespace library
