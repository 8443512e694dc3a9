#pragma once
// The amount of a cheque in words, as header field 15 of the form prints it: number words
// for the dollars, the cents as two digits over 100, "Dollars", split onto a second line
// when the text reaches 58 characters, each line framed in asterisks. A zero amount is a
// spaced "V O I D".
//
//   75.25     "*** Seventy-Five ---- 25/100 Dollars ***"
//   1,234.50  "*** One Thousand Two Hundred And Thirty-Four ---- 50/100 ***", "*** Dollars ***"
//
// The last two-digit group joins tens and units with a hyphen, the thousands and millions
// groups with a blank; "And" goes only before the last group, and only after other words.
#include <string>

namespace cheques {

// Word n of the number words: 1..19 "One".."Nineteen", 20..27 "Twenty".."Ninety"; "" outside.
const std::string& NumberWord(int n);

struct AmountWords {
    std::string line1;
    std::string line2;   // empty when the words fit one line
};

AmountWords AmountInWords(double amount);

}  // namespace cheques
