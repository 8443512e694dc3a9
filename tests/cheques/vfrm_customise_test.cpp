// The customise screens of the forms set-up with the scripted keyboard: what they show of
// a stored layout, how the keys move between fields and screens, what is refused, and the
// records written at the end.
#include "vfrm_fixture.h"

namespace {

using namespace vfrm_testing;
using cheques::StandardPositionSet;

// From the menu through header and detail screens with PageDown to the summary screen.
const std::vector<std::string> ToSummary = {Customise, PageDown, PageDown};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Past the summary's last field, confirmed, then out of the menu.
const std::vector<std::string> ConfirmAndLeave = {PageDown, "y", Esc};

int16_t intAt(const std::string& record, int position) {
    return library::UnpackInt16(record.substr(static_cast<size_t>(position - 1), 2));
}

TEST(VfrmCustomise, TheScreensShowTheStoredLayout) {
    VfrmStation s;
    ChequeFormLayout l = StandardPositionSet(12, true, "C");
    l.generalMessage = library::PadToWidth("Thank you", 34);
    l.headerLine[1] = library::PadToWidth("ACME LTD", 30);
    l.headerLineRow = 2;
    l.headerLineColumn = 40;
    s.store(l);
    const std::vector<std::string> keys = ToSummary + std::vector<std::string>{PageDown, "y", Esc};
    s.run(keys);
    // Header screen (before the first PageDown)
    EXPECT_EQ(library::TrimLeft(s.seen[3][1]), "Vendor Cheque Information");
    EXPECT_NE(s.seen[8][1].find("Vendor Name"), std::string::npos);
    EXPECT_EQ(s.seen[8][1].substr(35, 4) + s.seen[8][1].substr(51, 4) + s.seen[8][1].substr(67, 3), "7   13  30 ");
    EXPECT_NE(s.seen[24][1].find("If either line or column equals zero, field will not be printed."), std::string::npos);
    // Detail screen
    EXPECT_EQ(library::TrimLeft(s.seen[2][2]), "Detail Stub Information");
    EXPECT_NE(s.seen[8][2].find("Invoice Date"), std::string::npos);
    EXPECT_EQ(s.seen[16][2], "First detail line to be printed at line 19");
    EXPECT_EQ(s.seen[17][2], "Maximum of  12 detail lines to be printed per form.");
    EXPECT_EQ(s.seen[18][2], "Cheque detail to be separated by nothing.");
    EXPECT_EQ(s.seen[19][2], "General Message: Thank you");
    EXPECT_NE(s.seen[24][2].find("If column equals zero, field will not be printed."), std::string::npos);
    // Summary screen
    EXPECT_EQ(library::TrimLeft(s.seen[2][3]), "Summary Stub Information");
    EXPECT_NE(s.seen[6][3].find("Cheque Date"), std::string::npos);
    EXPECT_NE(s.seen[23][3].find("Enter Cheque Date"), std::string::npos);
    EXPECT_EQ(s.seen[14][3], "Summary description line to be printed at line 33");
    EXPECT_EQ(s.seen[15][3], "Summary detail line to be printed at line 34");
    EXPECT_EQ(s.seen[16][3], "Number of physical lines on cheque: 42");
    EXPECT_EQ(s.seen[17][3], "Are blank cheque stubs being used? Y");
    EXPECT_EQ(s.seen[18][3], "Cheque to be printed in 12 characters per inch.");
    EXPECT_EQ(s.seen[19][3], "Enter Cheque Header Line 1: ACME LTD");
    EXPECT_EQ(s.seen[20][3], "Enter Row for Cheque Header Line One: 2");
    EXPECT_EQ(s.seen[21][3], "Enter Column for Cheque Header Line One: 40");
    // Written back as it was.
    for (int r : cheques::LayoutRecords) EXPECT_EQ(s.record(r), l.pack(r)) << r;
}

TEST(VfrmCustomise, ASeparationOfTwoShowsAPrintedLineAndIsWrittenBack) {
    VfrmStation s("U");
    ChequeFormLayout l = StandardPositionSet(10, false, "U");
    l.detailSeparation = 2;
    s.store(l);
    s.run(ToSummary + ConfirmAndLeave);
    EXPECT_TRUE(s.shown(18, "Check detail to be separated by a printed line."));
    EXPECT_EQ(intAt(s.record(91), 23), 2);
    EXPECT_EQ(s.record(91), l.pack(91));
}

TEST(VfrmCustomise, ReadingNormalisesTheLayout) {
    VfrmStation s;
    ChequeFormLayout l = StandardPositionSet(10, false, "C");
    l.detailSeparation = 5;
    l.blankStubs = "X";
    l.charactersPerInch = 11;
    l.summaryLabel[3] = std::string(12, ' ');
    s.store(l);
    s.run(ToSummary + ConfirmAndLeave);
    EXPECT_EQ(intAt(s.record(91), 23), 3);
    EXPECT_EQ(s.record(95).substr(20, 1), "N");
    EXPECT_EQ(intAt(s.record(95), 22), 10);
    EXPECT_EQ(s.record(94).substr(24, 12), "Total Inv.  ");
    EXPECT_TRUE(s.shown(8, "Total Inv."));
}

TEST(VfrmCustomise, SeparationDigitsAndTheirTexts) {
    VfrmStation s;
    s.store(StandardPositionSet(10, false, "C"));
    // Down to the separation: nine columns, first line, maximum, then the separation.
    std::vector<std::string> keys = {Customise, PageDown};
    for (int i = 0; i < 11; ++i) keys.push_back(Down);
    keys = keys + std::vector<std::string>{"1", Up, "2", Esc, "y"} + ConfirmAndLeave;
    s.run(keys);
    EXPECT_TRUE(s.shown(24, "Enter '1' for blank line, '2' for printed line or '3' for nothing."));
    EXPECT_TRUE(s.shown(18, "Cheque detail to be separated by a blank line."));
    EXPECT_EQ(intAt(s.record(91), 23), 2);
}

TEST(VfrmCustomise, PhysicalLinesBelowTheSummaryLineAndBadNumbersAreAskedAgain) {
    VfrmStation s;
    s.store(StandardPositionSet(10, false, "C"));
    // End: the pitch, the last field; up twice: the physical lines.
    const std::vector<std::string> keys =
        typed(ToSummary + std::vector<std::string>{End, Up, Up, Tab, "20", Enter, Space, Tab, "-5", Enter, Space, Tab,
                                                   "2.5", Enter, Space, Tab, "40", Enter, Esc, "y", Esc});
    const int beeps = s.ws.screen.beeps();
    s.run(keys);
    int inUse = 0, whole = 0;
    for (const std::string& r : s.seen[24]) {
        if (r.find("Cheque line in use.") != std::string::npos) ++inUse;
        if (r.find("Enter a whole number from 0 to 999.") != std::string::npos) ++whole;
    }
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(whole, 2);
    EXPECT_GE(s.ws.screen.beeps(), beeps + 3);
    EXPECT_EQ(intAt(s.record(95), 19), 40);
}

TEST(VfrmCustomise, NoNegativeOrFractionalPositionReachesTheLayout) {
    VfrmStation s;
    s.store(StandardPositionSet(10, false, "C"));
    // Header field 1's line: "-1" and "0.5" refused, then 3; its column 999.
    s.run(typed(std::vector<std::string>{Customise, Tab, "-1", Enter, Space, Tab, "0.5", Enter, Space, Tab, "3", Enter, Tab,
                                         "999", Enter, Esc, "y", PageDown} +
                ConfirmAndLeave));
    EXPECT_EQ(intAt(s.record(90), 1), 3);
    EXPECT_EQ(intAt(s.record(90), 31), 999);
}

TEST(VfrmCustomise, HeaderLinesAreAskedOnlyOnBlankStubs) {
    ChequeFormLayout l = StandardPositionSet(12, true, "C");
    l.headerLine[1] = library::PadToWidth("ACME LTD", 30);
    l.headerLine[4] = library::PadToWidth("Fourth line", 30);
    l.headerLineRow = 2;
    l.headerLineColumn = 40;

    // Blank stubs: the last field is the header lines' column.
    {
        VfrmStation s;
        s.store(l);
        s.run(typed(ToSummary + std::vector<std::string>{End, Tab, "7", Enter, "y", Esc}));
        EXPECT_TRUE(s.shown(21, "Enter Column for Cheque Header Line One: "));
        EXPECT_EQ(intAt(s.record(97), 63), 7);
        EXPECT_EQ(s.record(96), l.pack(96));
    }
    // Up from there through the row to the fourth line, typed over.
    {
        VfrmStation s;
        s.store(l);
        s.run(typed(ToSummary + std::vector<std::string>{End, Up, Up, Tab, "Fourth, new", Enter, Enter, Enter, "y", Esc}));
        EXPECT_TRUE(s.shown(19, "Enter Cheque Header Line 4: Fourth line"));
        EXPECT_EQ(s.record(97).substr(30, 30), library::PadToWidth("Fourth, new", 30));
    }
    // "N" to blank stubs: no header line is asked, and records 96 and 97 stay as they were.
    {
        VfrmStation s;
        s.store(l);
        const std::string old96 = s.record(96), old97 = s.record(97);
        // End, then up seven fields: the stubs question; "n" ends it, Enter on the pitch goes
        // past the last field.
        std::vector<std::string> keys = ToSummary + std::vector<std::string>{End};
        for (int i = 0; i < 7; ++i) keys.push_back(Up);
        keys = keys + std::vector<std::string>{"n", Enter, "y", Esc};
        s.run(keys);
        const size_t question = keys.size() - 2;
        EXPECT_NE(s.seen[24][question].find("Are the above correct"), std::string::npos);
        EXPECT_EQ(s.seen[19][question], "");
        EXPECT_EQ(s.seen[21][question], "");
        EXPECT_EQ(s.record(95).substr(20, 1), "N");
        EXPECT_EQ(s.record(96), old96);
        EXPECT_EQ(s.record(97), old97);
    }
}

TEST(VfrmCustomise, PageUpGoesBackAScreenAndPageDownGoesOnWithoutTheQuestion) {
    VfrmStation s;
    s.store(StandardPositionSet(10, false, "C"));
    // Header: down two fields, PageDown to the detail screen at once; there PageUp back to
    // the header screen, which starts at its first field again; PageUp on the header screen
    // only returns to its first field.
    const std::vector<std::string> keys =
        typed(std::vector<std::string>{Customise, Down, Down, PageDown, Down, PageUp, Down, PageUp, Tab, "9", Enter,
                                       PageDown, PageDown} +
              ConfirmAndLeave);
    s.run(keys);
    EXPECT_EQ(library::TrimLeft(s.seen[2][4]), "Detail Stub Information");
    EXPECT_EQ(s.seen[24][4].find("Are the above correct"), std::string::npos);
    EXPECT_EQ(library::TrimLeft(s.seen[3][6]), "Vendor Cheque Information");
    EXPECT_EQ(s.ws.screen.beeps(), 0);
    EXPECT_EQ(intAt(s.record(90), 1), 9);   // header field 1's line: the first field
    EXPECT_EQ(intAt(s.record(90), 5), 8);   // field 3 untouched
}

TEST(VfrmCustomise, NoAtTheQuestionRestartsTheScreenAndExitLeadsToIt) {
    VfrmStation s;
    s.store(StandardPositionSet(10, false, "C"));
    const std::vector<std::string> keys =
        typed({Customise, Down, Down, Down, Esc, "n", Tab, "8", Enter, Esc, "y", PageDown, Esc, "n", Esc, "y", Esc});
    s.run(keys);
    EXPECT_NE(s.seen[24][5].find("Are the above correct (y/n)?"), std::string::npos);
    EXPECT_EQ(intAt(s.record(90), 1), 8);   // after "N": the first field again
    EXPECT_EQ(intAt(s.record(90), 7), 9);   // field 4 untouched
    EXPECT_EQ(s.ws.state.callerProgram, "VFRM");
}

}  // namespace
