#include "library/core/fieldvalue.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace library {

namespace {

bool skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads the text character by character, passing over blanks, and collects the number in
// the plain form strtod reads; the first character that cannot continue it ends it.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text_(text) {}

    double value() {
        if (peek() == '+' || peek() == '-') take();
        bool mantissa = false;
        while (digit(peek())) { take(); mantissa = true; }
        if (peek() == '.') {
            take();
            while (digit(peek())) { take(); mantissa = true; }
        }
        if (!mantissa) return 0;
        exponent();
        const double v = std::strtod(number_.c_str(), nullptr);
        return std::isfinite(v) ? v : 0;
    }

private:
    // E or D (either case) with an optional sign and digits; without digits it adds nothing.
    void exponent() {
        const char e = peek();
        if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return;
        ++pos_;
        std::string part = "e";
        if (peek() == '+' || peek() == '-') part += text_[pos_++];
        bool digits = false;
        while (digit(peek())) { part += text_[pos_++]; digits = true; }
        if (digits) number_ += part;
    }

    char peek() {
        while (pos_ < text_.size() && skipped(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void take() { number_ += text_[pos_++]; }

    std::string_view text_;
    size_t pos_ = 0;
    std::string number_;
};

}  // namespace

double FieldValue(std::string_view text) { return NumberScanner(text).value(); }

}  // namespace library
