#pragma once
// Numbers through a print mask, the way the reports and the look-up window print them:
//
//   "#"    a digit position; leading positions print as blanks
//   "."    the decimal point; the value is rounded to the "#" after it
//   ","    left of the point: a thousands separator every three digits; counts as a digit position
//   "$$"   at the start of the number: a dollar sign against the first digit (one of its
//          two places is a digit position)
//   a negative value gets "-" before its first digit, which takes a digit position; a value
//   too wide for the mask is printed in full after a "%"; every other character of the mask
//   is printed as it stands.
#include <string>

namespace library {

// The mask's first number field filled with value; a mask without one is returned as is.
// ("###,###.##", 1234.5) -> "  1,234.50"; ("$$##.##", 5) -> "  $5.00"; ("##", 123) -> "%123".
std::string FormatWithMask(double value, const std::string& mask);

}  // namespace library
