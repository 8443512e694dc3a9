#pragma once
// The small helpers every program carries: names of data and work files, the rounding of
// money and rates, number and date texts, padding and centring. They depend only on their
// arguments and the shared state, but for CentreText and PrintRightAligned, which also set
// the text colour (and the second prints).
#include <string>
#include <string_view>

#include "library/core/sharedstate.h"

namespace library {

struct Workstation;

// The 4-byte reals the rounding rule is written with: the offset that lifts values lying
// just below a half, and the magnitude below which a value counts as 0.
constexpr double RoundingOffset = 0.5000010132789612;     // 0.500001 as a single
constexpr double TinyMagnitude = 9.999999974752427E-07;   // 0.000001 as a single

// A position worked out by halving (centring a text, placing a window) goes to the nearest
// whole number, a half to the even neighbour: 4.5 -> 4, 3.5 -> 4, 14.5 -> 14.
int RoundHalfEven(double value);

// Data file: optional drive + ":", the data directory with "\" appended when missing (an
// empty or all-blank directory is used as it is), the name, ".RND". Work file: ".NEW".
std::string DataFileName(const SharedState& state, const std::string& name);
std::string WorkFileName(const SharedState& state, const std::string& name);

// Rounding to d decimals: sign(x) * floor(|x| * 10^d + RoundingOffset) / 10^d, with values
// below TinyMagnitude taken as 0. The field forms read the bytes of an 8- or 4-byte real
// (a blank field is such a tiny value) and take decimals outside 1..5 as 5.
double RoundFieldDouble(std::string_view field, int decimals);
float RoundFieldSingle(std::string_view field, int decimals);
double RoundReal(double value, int decimals);

// Plain number text: no leading blank, no leading zero before the point, no trailing zeros,
// no point for a whole number, "-" before a negative magnitude (.25, 12.5, 3, 0, -3).
// Digits beyond `significantDigits` are rounded off (15 for 8-byte reals, 7 for 4-byte).
std::string PlainNumberText(double value, int significantDigits = 15);

// Number texts cut to the first `width` characters, "-" in front when the value is below 0.
std::string FormatReal(double value, int width);        // magnitude to 5 decimals
std::string FormatShortReal(float value, int width);    // magnitude to 4 decimals, single arithmetic
std::string FormatInteger(int value, int width);

// "yymmdd" -> "yy.mm.dd".
std::string FormatDateDotted(const std::string& date);
// The Gregorian rule on FullYear(year) of a two-digit year 0..99 (00 is 2000, a leap year).
bool IsLeapYear(int year);
int DaysInYear(int year);   // 365 or 366

// Left-justified, blank-padded or cut to exactly width.
std::string PadToWidth(const std::string& text, int width);
// Right-justified to exactly width; a longer text loses its first characters.
std::string RightJustify(const std::string& text, int width);

// Blanks are the only padding field and record texts have: these make it, take it off and
// ask for a text of nothing else.
std::string Blanks(int n);   // n blanks, none for n below 1
std::string TrimRight(std::string text);
std::string TrimLeft(const std::string& text);
bool IsBlank(const std::string& text);   // empty or only blanks
// The text in upper case (std::toupper, byte by byte).
std::string UpperCase(std::string text);
// A blank between each two characters: "TOTAL" -> "T O T A L".
std::string LetterSpaced(const std::string& text);

double LargerOf(double a, double b);
double SmallerOf(double a, double b);

// Sets the foreground to secondHighlightColour (it stays set) and returns the text led by
// the blanks that centre it in 79 columns; a text longer than 79 gets none.
std::string CentreText(Workstation& ws, const std::string& text);
// Prints text so that it ends in column 79 of the row, blanks from `column` up to it, in
// secondHighlightColour, and leaves normalColour set. An empty text blanks column..79.
void PrintRightAligned(Workstation& ws, int row, int column, const std::string& text);

}  // namespace library
