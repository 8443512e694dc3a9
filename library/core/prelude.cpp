/*
 * Builds file names, rounds amounts and lays out number, date and padded texts for the programs.
 * The three public rounding functions end in roundTo, which works on the magnitude and puts the
 * sign back. The real formatters round first, let PlainNumberText lay the digits out, and cut the
 * result to width last, so a cut drops characters without rounding again. Counts of blanks are
 * kept from going below 0 before they become a size_t, where a negative one would turn huge. The
 * two functions that take a Workstation change its text colour, so the order of calls around them
 * matters for what is printed next.
 */
#include "library/core/prelude.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/core/bytes.h"
#include "library/core/workstation.h"
#include "library/editors/dates.h"

namespace library {

int RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5) {
        result = below + 1;
    } else if (fraction == 0.5) {
        // floor goes down for negative values too, so the fraction stays within 0 and 1. For -2.5,
        // below is -3 and fmod gives -1, not 0, so the result is the even -2.
        result = std::fmod(below, 2.0) == 0 ? below : below + 1;
    }
    return static_cast<int>(result);
}

// ---------------------------------------------------------------------------------------
// File names

namespace {

std::string fileName(const SharedState& state, const std::string& name, const char* extension) {
    std::string directory = state.dataDirectory;
    // True for an empty directory as well, which keeps back() in the next line from being called
    // on an empty string.
    const bool blank = directory.find_first_not_of(' ') == std::string::npos;
    if (!blank && directory.back() != '\\') directory += '\\';
    std::string drive = state.dataDrive.empty() ? std::string{} : state.dataDrive + ":";
    return drive + directory + name + extension;
}

}  // namespace

std::string DataFileName(const SharedState& state, const std::string& name) {
    return fileName(state, name, ".RND");
}

std::string WorkFileName(const SharedState& state, const std::string& name) {
    return fileName(state, name, ".NEW");
}

// ---------------------------------------------------------------------------------------
// Rounding

namespace {

// A count of 0 or less leaves the factor at 1, so RoundReal then rounds to a whole number.
double powerOfTen(int decimals) {
    double p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    return p;
}

// The offset is slightly over a half because decimal halves are often stored a little low. 1.005 *
// 100 comes out as 100.49999999999999; adding 0.500001 passes 101 and gives 1.01, where a plain
// 0.5 would give 1.00.
double roundTo(double x, int decimals) {
    if (std::fabs(x) < TinyMagnitude) x = 0;
    const double p = powerOfTen(decimals);
    // The sign is taken apart so that floor sees a magnitude and negative amounts mirror positive
    // ones: -1.005 gives -1.01.
    const double sign = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    return sign * std::floor(std::fabs(x) * p + RoundingOffset) / p;
}

// A count of 0 also becomes 5 here, so the field forms cannot round to whole numbers; RoundReal
// passes its count on unchanged.
int fieldDecimals(int decimals) { return decimals < 1 || decimals > 5 ? 5 : decimals; }

}  // namespace

double RoundFieldDouble(std::string_view field, int decimals) {
    return roundTo(UnpackDouble(field), fieldDecimals(decimals));
}

float RoundFieldSingle(std::string_view field, int decimals) {
    return static_cast<float>(roundTo(UnpackSingle(field), fieldDecimals(decimals)));
}

double RoundReal(double value, int decimals) { return roundTo(value, decimals); }

// ---------------------------------------------------------------------------------------
// Number and date texts

std::string PlainNumberText(double value, int significantDigits) {
    // These have no digits or exponent for the parsing below to find. NaN fails both comparisons
    // and so ends up as "nan".
    if (std::isnan(value) || std::isinf(value)) return value < 0 ? "-inf" : (value > 0 ? "inf" : "nan");
    if (value == 0) return "0";
    // The precision passed to snprintf is one less than this, and a negative precision would be
    // ignored in favour of the default 6.
    significantDigits = std::clamp(significantDigits, 1, 17);

    // Scientific form gives the rounded digits and the exponent; lay them out in fixed form.
    char buffer[64];
    // Rounding can carry into a new digit: 9.99 at two digits prints as 1.0e+01. The exponent is
    // read from this text, after the carry, so the point still lands correctly.
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, std::fabs(value));
    std::string text = buffer;
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    // 12.5 has digits "125" and exponent 1, so two digits precede the point. 300 has digits "3"
    // and pointAfter 3, so two zeros are added. .05 has digits "5" and pointAfter -1, so one zero
    // follows the point.
    const int pointAfter = exponent + 1;   // digits before the decimal point
    if (pointAfter <= 0) {
        out = "." + std::string(static_cast<size_t>(-pointAfter), '0') + digits;
    } else if (static_cast<size_t>(pointAfter) >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(pointAfter) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(pointAfter)) + "." + digits.substr(static_cast<size_t>(pointAfter));
    }
    return value < 0 ? "-" + out : out;
}

namespace {

std::string cut(const std::string& text, int width) {
    return text.substr(0, static_cast<size_t>(std::max(width, 0)));
}

}  // namespace

// 0.6666667 scales to 66666.67, is lifted and floored to 66667 and prints as .66667; with width 4
// it is cut to .666.
std::string FormatReal(double value, int width) {
    const double magnitude = std::floor(std::fabs(value) * 100000 + RoundingOffset) / 100000;
    return cut((value < 0 ? "-" : "") + PlainNumberText(magnitude), width);
}

std::string FormatShortReal(float value, int width) {
    // Every step in single precision, as the 4-byte arithmetic gives it.
    const float scaled = std::fabs(value) * 10000.0f;
    const float lifted = scaled + 0.50001f;
    const float magnitude = std::floor(lifted) / 10000.0f;
    // Seven digits hide the binary tail that shows when a float widens to double: 1.2346 stays
    // 1.2346 instead of printing as 1.2345999 and so on.
    return cut((value < 0 ? "-" : "") + PlainNumberText(magnitude, 7), width);
}

std::string FormatInteger(int value, int width) {
    const long magnitude = std::labs(static_cast<long>(value));
    return cut((value < 0 ? "-" : "") + std::to_string(magnitude), width);
}

std::string FormatDateDotted(const std::string& date) {
    auto mid = [&](size_t start, size_t length) { return start < date.size() ? date.substr(start, length) : std::string{}; };
    // Counted from the end, which for six characters is the fifth and sixth. The guard in mid
    // matters for short dates, as substr throws when the start lies past the end.
    const std::string last = date.size() >= 2 ? date.substr(date.size() - 2) : date;
    return mid(0, 2) + "." + mid(2, 2) + "." + last;
}

bool IsLeapYear(int year) {
    const int y = FullYear(year);
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

std::string PadToWidth(const std::string& text, int width) {
    if (width <= 0) return {};
    return (text + std::string(static_cast<size_t>(width), ' ')).substr(0, static_cast<size_t>(width));
}

std::string RightJustify(const std::string& text, int width) {
    if (width <= 0) return {};
    // The blanks in front make the text at least width long, so the subtraction below cannot wrap.
    // "12345" at width 3 keeps "345".
    const std::string padded = std::string(static_cast<size_t>(width), ' ') + text;
    return padded.substr(padded.size() - static_cast<size_t>(width));
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string TrimLeft(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string UpperCase(std::string text) {
    // Bytes from 0x80 up are negative where char is signed, and toupper is undefined for those
    // without the cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LetterSpaced(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ' ';
        out += text[i];
    }
    return out;
}

// Any comparison with NaN is false, so b is returned when either value is NaN; the same holds for
// SmallerOf.
double LargerOf(double a, double b) { return a > b ? a : b; }
double SmallerOf(double a, double b) { return a < b ? a : b; }

// ---------------------------------------------------------------------------------------
// Centred and right-aligned texts

std::string CentreText(Workstation& ws, const std::string& text) {
    ws.screen.setForeground(ws.state.colours[secondHighlightColour]);
    const int length = static_cast<int>(text.size());
    // Five characters leave 74 columns and get 37 blanks; four leave 75, and 37.5 goes to the even
    // 38.
    const int blanks = length > 79 ? 0 : RoundHalfEven((79 - length) / 2.0);
    return std::string(static_cast<size_t>(blanks), ' ') + text;
}

void PrintRightAligned(Workstation& ws, int row, int column, const std::string& text) {
    ws.screen.setForeground(ws.state.colours[secondHighlightColour]);
    ws.screen.locate(row, column);
    // At column 70 a four-character text gets 6 blanks and fills columns 76 to 79. A text too long
    // for the room gets none and starts at the column itself.
    const int blanks = std::max(0, 80 - column - static_cast<int>(text.size()));
    ws.screen.print(std::string(static_cast<size_t>(blanks), ' ') + text);
    ws.screen.setForeground(ws.state.colours[normalColour]);
}

}  // namespace library
