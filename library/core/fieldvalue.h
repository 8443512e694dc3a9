#pragma once
// The number a field's text stands for. Every numeric field hands back its text as typed
// (blanks that Backspace left, several points or signs, a debit/credit letter after the
// digits); the programs read it the way the BASIC run time's VAL did: the leading number of
// the text, with blanks, tabs and line feeds skipped wherever they stand, and 0 when the
// text does not begin with a number.
#include <string_view>

namespace library {

// "12 " -> 12, " 7" -> 7, "1 5" -> 15, "1.2.3" -> 1.2, "-5" -> -5, "12D" -> 12,
// "1E3" -> 1000, "" -> 0, "abc" -> 0. A value too large for a double gives 0.
double FieldValue(std::string_view text);

}  // namespace library
