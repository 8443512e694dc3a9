/*
 * Spells a cheque amount by cutting the whole dollars into millions, thousands and a last group,
 * adding words for each to one string and closing it with the cents. Only then is the string split
 * over two lines and framed, so the split is measured without the asterisks. The number words come
 * from one table shared by the groups.
 */
#include "cheques/amountinwords.h"

#include <array>
#include <cmath>

#include "library/core/prelude.h"

namespace cheques {

namespace {

constexpr int SplitWidth = 58;

const std::array<std::string, 28> NumberWordTable = {
    "",          "One",      "Two",     "Three",   "Four",     "Five",    "Six",
    "Seven",     "Eight",    "Nine",    "Ten",     "Eleven",   "Twelve",  "Thirteen",
    "Fourteen",  "Fifteen",  "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty",
    "Thirty",    "Forty",    "Fifty",   "Sixty",   "Seventy",  "Eighty",  "Ninety"};

// Takes a tens digit of 2 to 9: 2 gives word 20, "Twenty", and 9 gives word 27, "Ninety". Its
// callers come here only with a rest of 21 or more.
const std::string& tensWord(long long digit) { return NumberWord(static_cast<int>(18 + digit)); }

// A thousands or millions group (1..999): hundreds, then tens and units joined by a blank,
// then the group's name. Groups of 1 to 20 are one word.
std::string upperGroup(long long n, const std::string& name) {
    if (n <= 0) return {};
    if (n <= 20) return NumberWord(static_cast<int>(n)) + " " + name + " ";
    std::string w;
    const long long hundreds = n / 100;
    if (hundreds > 0) w += NumberWord(static_cast<int>(hundreds)) + " Hundred ";
    const long long rest = n % 100;
    if (rest >= 1 && rest <= 20) w += NumberWord(static_cast<int>(rest)) + " ";
    if (rest >= 21) {
        w += tensWord(rest / 10) + " ";
        if (rest % 10 > 0) w += NumberWord(static_cast<int>(rest % 10)) + " ";
    }
    return w + name + " ";
}

// A blank line stays bare, so an unused second line prints no asterisks.
std::string framed(const std::string& line) { return library::IsBlank(line) ? line : "*** " + line + " ***"; }

}  // namespace

const std::string& NumberWord(int n) {
    static const std::string none;
    return n >= 1 && n <= 27 ? NumberWordTable[static_cast<size_t>(n)] : none;
}

AmountWords AmountInWords(double amount) {
    const double whole = std::floor(amount);
    long long dollars = static_cast<long long>(whole);
    std::string w;

    w += upperGroup(dollars / 1000000, "Million");
    dollars %= 1000000;
    w += upperGroup(dollars / 1000, "Thousand");
    dollars %= 1000;

    const long long hundreds = dollars / 100;
    const long long rest = dollars % 100;
    if (hundreds > 0) w += NumberWord(static_cast<int>(hundreds)) + " Hundred ";
    if (rest >= 1 && rest <= 20) {
        if (!w.empty()) w += "And ";
        w += NumberWord(static_cast<int>(rest)) + " ";
    } else if (rest >= 21) {
        if (!w.empty()) w += "And ";
        w += tensWord(rest / 10) + "-";
        if (rest % 10 > 0) w += NumberWord(static_cast<int>(rest % 10)) + " ";
    }

    const double cents = library::RoundReal((amount - whole) * 100, 2);
    if (cents > 0) {
        std::string c = library::PlainNumberText(cents);
        // Five cents become "05".
        if (c.size() == 1) c = "0" + c;
        w += "---- " + c + "/100 Dollars";
    } else {
        w += "---- 00/100 Dollars";
    }

    AmountWords words;
    words.line1 = w;
    // "One Thousand Two Hundred And Thirty-Four ---- 50/100 Dollars" has 60 characters; the last
    // blank at or before index 57 is at 52, so "Dollars" moves down and that blank is dropped.
    if (static_cast<int>(w.size()) >= SplitWidth) {
        const size_t blank = w.rfind(' ', SplitWidth - 1);
        if (blank != std::string::npos) {
            words.line1 = w.substr(0, blank);
            words.line2 = w.substr(blank + 1);
        }
    }
    // Replaces both lines before the framing, so the void text gets its asterisks too.
    if (amount == 0) words = {"V O I D", ""};
    words.line1 = framed(words.line1);
    words.line2 = framed(words.line2);
    return words;
}

}  // namespace cheques
