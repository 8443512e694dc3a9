#include <gtest/gtest.h>

#include <string>

#include "library/core/fieldvalue.h"

using library::FieldValue;

namespace {

TEST(FieldValue, LeadingNumberOfTheText) {
    struct Case { std::string text; double value; };
    const Case cases[] = {
        {"12 ", 12},          // a blank left by Backspace at the end
        {" 7", 7},            // leading blanks
        {"1 5", 15},          // a blank left inside the digits is passed over
        {"", 0},
        {"   ", 0},
        {"-5", -5},
        {"+5", 5},
        {"1.2.3", 1.2},       // a second point ends the number
        {"1-2", 1},           // so does a sign after the digits
        {"--5", 0},           // two signs are no number
        {"-", 0},
        {".", 0},
        {"-.5", -0.5},
        {".25", 0.25},
        {"12.", 12},
        {"0.00", 0},
        {"150.75d", 150.75},  // the debit/credit terminator after an amount
        {"150C", 150},
        {"12D", 12},          // an exponent letter without digits adds nothing
        {"1E3", 1000},
        {"2.5e-1", 0.25},
        {"1D2", 100},
        {"abc", 0},
        {"x12", 0},
        {"\t3\n4", 34},       // tabs and line feeds are passed over like blanks
        {"1E999", 0},         // too large for a double
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(FieldValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
