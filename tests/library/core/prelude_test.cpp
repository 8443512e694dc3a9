/*
 * Pins the library's helpers for rounding, number and date texts, file names, screen headings and
 * byte packing to exact results, mostly through tables of input and expected output. Two kinds of
 * rounding must be kept apart: RoundHalfEven sends halves to the even neighbour, while the decimal
 * roundings send them away from zero. Field values go in as packed bytes, the way they lie in a
 * record, so the rounding tests rest on the byte layouts pinned in the last test. The screen tests
 * need a workstation, because CentreText and PrintRightAligned also change its colour.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "support/support.h"

using namespace library;

namespace {

// Only exact halves are steered: 14.5 goes down to 14 and 15.5 up to 16, while 4.4 and 4.6 go to
// the nearest. RoundReal below differs and takes 2.5 to 3.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case { double value; int expected; };
    for (const Case& c : {Case{4.5, 4}, {3.5, 4}, {2.5, 2}, {14.5, 14}, {15.5, 16}, {0.5, 0},
                          {15.0, 15}, {4.6, 5}, {4.4, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}}) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
    }
}

TEST(FileNames, DriveAndDirectoryAreJoinedAsTheStateSays) {
    struct Case { const char* drive; const char* directory; const char* name; const char* expected; };
    // A drive gets a colon, and a directory a closing "\" when it has none. No leading "\" is
    // added, so F with ACCTS gives F:ACCTS\APVEND.RND, which is relative to the drive's current
    // directory.
    const Case cases[] = {
        {"F", "ACCTS", "APVEND", "F:ACCTS\\APVEND.RND"},
        {"", "\\ACCTS\\", "APVEND", "\\ACCTS\\APVEND.RND"},
        {"F", "\\ACCTS\\", "APVEND", "F:\\ACCTS\\APVEND.RND"},
        {"F", "", "APVEND", "F:APVEND.RND"},
        {"", "", "APVEND", "APVEND.RND"},
        // An all-blank directory is used as it stands, with no "\" added.
        {"F", "   ", "APVEND", "F:   APVEND.RND"},
        {"C", "\\", "GLBKET07", "C:\\GLBKET07.RND"},
        {"F", "ACCTS\\DATA", "SYSPARAM", "F:ACCTS\\DATA\\SYSPARAM.RND"},
    };
    for (const Case& c : cases) {
        SharedState state;
        state.dataDrive = c.drive;
        state.dataDirectory = c.directory;
        EXPECT_EQ(DataFileName(state, c.name), c.expected) << "drive '" << c.drive << "' dir '" << c.directory << "'";
    }
}

TEST(FileNames, WorkFilesEndInNew) {
    SharedState state;
    state.dataDrive = "F";
    state.dataDirectory = "ACCTS";
    EXPECT_EQ(WorkFileName(state, "VPAYIV" + std::string("12")), "F:ACCTS\\VPAYIV12.NEW");
    state.dataDrive = "";
    state.dataDirectory = "";
    EXPECT_EQ(WorkFileName(state, "VCH11234"), "VCH11234.NEW");
}

TEST(Rounding, FieldDoubleReadsTheBytesAndRounds) {
    struct Case { double stored; int decimals; double expected; };
    const Case cases[] = {
        {2.345, 2, 2.35},          // 2.345 is stored a hair below the half
        {-2.345, 2, -2.35},        // halves go away from zero
        {0.0000004, 2, 0},         // below the tiny threshold
        {0.0000004, 5, 0},
        {1.005, 2, 1.01},
        {1.234567, 0, 1.23457},    // decimals outside 1..5 mean 5
        {1.234567, 6, 1.23457},
        {1.234567, -1, 1.23457},
        {1.234567, 3, 1.235},
        {-7.0, 2, -7.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundFieldDouble(PackDouble(c.stored), c.decimals), c.expected) << c.stored << " to " << c.decimals;
    }
}

TEST(Rounding, BlankFieldIsZero) {
    // A record read past the end of its file is blanks; as a double that is a tiny value.
    EXPECT_EQ(RoundFieldDouble("        ", 2), 0.0);
    // Four blanks are about 1.4E-19 as a single, and the eight above about 6E-154 as a double.
    // Both lie far below the tiny threshold and so become an exact zero.
    EXPECT_EQ(RoundFieldSingle("    ", 2), 0.0f);
}

TEST(Rounding, FieldSingleRoundsInDoublePrecision) {
    struct Case { float stored; int decimals; float expected; };
    const Case cases[] = {
        {2.345f, 2, 2.35f},
        {-0.125f, 2, -0.13f},
        {12.34567f, 0, 12.34567f},
        {12.34567f, 4, 12.3457f},
        {0.0000004f, 3, 0.0f},
    };
    for (const Case& c : cases) {
        // Compared for exact equality, so the result must be the very single that the decimal
        // literal gives and not just one near it.
        EXPECT_EQ(RoundFieldSingle(PackSingle(c.stored), c.decimals), c.expected) << c.stored << " to " << c.decimals;
    }
}

TEST(Rounding, RoundRealUsesDecimalsAsGiven) {
    struct Case { double value; int decimals; double expected; };
    // The allowance counts after scaling: 1.00499999 becomes 100.499999, within 0.000001 of 100.5,
    // and goes up to 1.01, while 1.004999 becomes 100.4999 and falls to 1.00. At six decimals
    // 0.0000009 would round up to 0.000001, but the threshold has made it 0 by then.
    const Case cases[] = {
        {1.004999995, 2, 1.01},    // within 0.000001 of a half: lifted
        {1.00499999, 2, 1.01},
        {1.004999, 2, 1.00},       // further below the half: not lifted
        {2.5, 0, 3},               // 0 decimals is a whole number here
        {-2.5, 0, -3},
        {1234.4999, 0, 1234},
        {0.0000009, 6, 0},         // the tiny threshold applies before rounding
        {0.0000011, 6, 0.000001},
        {-0.0049999999, 2, -0.01},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundReal(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

TEST(PlainNumberText, HasNoLeadingZeroNoTrailingZerosAndNoPointForWholes) {
    struct Case { double value; const char* expected; };
    const Case cases[] = {
        {0.25, ".25"}, {12.5, "12.5"}, {3, "3"}, {0, "0"}, {-3, "-3"}, {-0.25, "-.25"},
        {0.00001, ".00001"}, {1000000, "1000000"}, {123456.78901, "123456.78901"}, {100, "100"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainNumberText(c.value), c.expected) << c.value;
    // A single's digits beyond its precision are not shown.
    EXPECT_EQ(PlainNumberText(12.3457f, 7), "12.3457");
}

TEST(NumberTexts, FormatReal) {
    struct Case { double value; int width; const char* expected; };
    // The value is rounded to five decimals and its text is then cut to the width, not rounded to
    // fit: -123.456 in 4 gives -123. The width is an upper limit, and shorter texts are not
    // padded.
    const Case cases[] = {
        {-3, 6, "-3"}, {0.5, 6, ".5"}, {0, 6, "0"}, {1234.567891, 20, "1234.56789"},
        {123.456, 3, "123"}, {-123.456, 4, "-123"}, {2.000004, 10, "2"}, {2.000005, 10, "2.00001"},
        {7.25, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

TEST(NumberTexts, FormatShortReal) {
    struct Case { float value; int width; const char* expected; };
    // Four decimals are kept here against the five of FormatReal, and the cut to the width works
    // the same way: 12.3457 in 4 leaves 12.3.
    const Case cases[] = {
        {12.34567f, 8, "12.3457"}, {12.34567f, 4, "12.3"}, {-0.5f, 6, "-.5"}, {0.0f, 3, "0"},
        {0.00005f, 8, ".0001"},   // the lift in single arithmetic rounds the half up
        {-1.5f, 8, "-1.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatShortReal(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

TEST(NumberTexts, FormatInteger) {
    struct Case { int value; int width; const char* expected; };
    // Too small a width drops trailing digits without a sign of it, so 12345 in 3 reads as 123.
    // The full 16-bit range needs a width of 6, for -32768.
    const Case cases[] = {{-32768, 6, "-32768"}, {0, 3, "0"}, {12345, 3, "123"}, {-7, 1, "-"}, {7, 0, ""}, {32767, 6, "32767"}};
    for (const Case& c : cases) EXPECT_EQ(FormatInteger(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

TEST(DateTexts, DottedDateAndLeapYears) {
    EXPECT_EQ(FormatDateDotted("940315"), "94.03.15");
    EXPECT_EQ(FormatDateDotted("991231"), "99.12.31");
    EXPECT_TRUE(IsLeapYear(0));   // 2000
    EXPECT_TRUE(IsLeapYear(96));
    EXPECT_TRUE(IsLeapYear(4));
    EXPECT_FALSE(IsLeapYear(97));
}

TEST(Padding, PadToWidthAndRightJustify) {
    struct Case { const char* text; int width; const char* padded; const char* justified; };
    // A text that is too long loses its end in PadToWidth but its start in RightJustify: ABCDEFG
    // in 4 gives ABCD and DEFG.
    const Case cases[] = {
        {"AB", 4, "AB  ", "  AB"},
        {"ABCDEFG", 4, "ABCD", "DEFG"},
        {"", 2, "  ", "  "},
        {"ABCD", 4, "ABCD", "ABCD"},
        {"ABC", 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadToWidth(c.text, c.width), c.padded) << c.text;
        EXPECT_EQ(RightJustify(c.text, c.width), c.justified) << c.text;
    }
}

TEST(LargerAndSmaller, PickTheRightOne) {
    EXPECT_EQ(LargerOf(-2.5, 1.0), 1.0);
    EXPECT_EQ(LargerOf(3.0, -4.0), 3.0);
    EXPECT_EQ(SmallerOf(-2.5, 1.0), -2.5);
    EXPECT_EQ(SmallerOf(3.0, -4.0), -4.0);
}

TEST(CentreText, PadsByHalfToEvenAndSetsTheHeadingColour) {
    testsupport::TestStation station;
    auto& ws = station.ws;
    struct Case { int length; size_t blanks; };
    // The blanks match half of 79 less the length, rounded half to even: 70 gives 4.5 and so 4,
    // and 72 gives 3.5 and so 4 as well. At 80 and 90 the half is negative, so no blank is added,
    // and the text is not cut.
    for (const Case& c : {Case{70, 4}, {72, 4}, {74, 2}, {73, 3}, {79, 0}, {0, 40}, {1, 39}, {80, 0}, {90, 0}}) {
        const std::string text(static_cast<size_t>(c.length), 'x');
        ws.screen.setForeground(0);
        const std::string centred = CentreText(ws, text);
        EXPECT_EQ(centred, std::string(c.blanks, ' ') + text) << "length " << c.length;
        EXPECT_EQ(ws.screen.foreground(), ws.state.colours[secondHighlightColour]);
    }
}

TEST(PrintRightAligned, EndsInColumn79AndLeavesNormalColour) {
    testsupport::TestStation station;
    auto& ws = station.ws;
    // The row is filled with marks to show what the call leaves alone. Starting at column 60 it
    // blanks 15 columns, puts TOTAL in 75 to 79 and spares column 80.
    ws.screen.printAt(5, 1, std::string(80, '#'));
    PrintRightAligned(ws, 5, 60, "TOTAL");
    EXPECT_EQ(testsupport::screenText(ws.screen, 5, 55, 26), "#####" + std::string(15, ' ') + "TOTAL#");
    // The low four bits of the attribute are the foreground colour. Column 60 is checked too,
    // because the leading blanks must carry the same colour as the text.
    EXPECT_EQ(ws.screen.at(5, 79).attr & 15, ws.state.colours[secondHighlightColour]);
    EXPECT_EQ(ws.screen.at(5, 60).attr & 15, ws.state.colours[secondHighlightColour]);
    EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);

    // An empty text blanks the rest of the row up to column 79.
    PrintRightAligned(ws, 5, 10, "");
    EXPECT_EQ(ws.screen.rowText(5), std::string(9, '#') + std::string(70, ' ') + "#");
}

TEST(Bytes, LittleEndianLayouts) {
    EXPECT_EQ(PackInt16(-2), std::string("\xFE\xFF", 2));
    EXPECT_EQ(PackInt16(258), std::string("\x02\x01", 2));
    EXPECT_EQ(PackInt32(0x01020304), std::string("\x04\x03\x02\x01", 4));
    // The lengths are given outright because a plain literal would end at its first zero byte.
    EXPECT_EQ(PackSingle(1.0f), std::string("\x00\x00\x80\x3F", 4));
    EXPECT_EQ(PackDouble(1.0), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
    EXPECT_EQ(PackDouble(-2.0), std::string("\x00\x00\x00\x00\x00\x00\x00\xC0", 8));

    EXPECT_EQ(UnpackInt16(PackInt16(-32768)), -32768);
    EXPECT_EQ(UnpackInt32(PackInt32(-123456789)), -123456789);
    EXPECT_EQ(UnpackSingle(PackSingle(12.34567f)), 12.34567f);
    EXPECT_EQ(UnpackDouble(PackDouble(-2.345)), -2.345);
    // Only the leading bytes count; missing bytes are blanks, as in a record past the end.
    EXPECT_EQ(UnpackInt16(std::string("\x05\x00zz", 4)), 5);
    // A blank is 0x20, so an empty text reads as 8224 and the lone byte 01 as 0x2001. A short
    // field does not read as zero.
    EXPECT_EQ(UnpackInt16(""), 0x2020);
    EXPECT_EQ(UnpackInt16("\x01"), 0x2001);
}

}  // namespace
