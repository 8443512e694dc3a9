// The forms set-up: its menu and leaving, the standard set-up against the exact bytes of
// the layout records, and the layout grid as printed to the port file.
#include "platform/replacejob.h"
#include "support/writeseam.h"
#include "vfrm_fixture.h"

namespace {

using namespace vfrm_testing;
using cheques::StandardPositionSet;

// ---------------------------------------------------------------------------------------
// Menu and leaving

TEST(VfrmMenu, ALevelWithoutTheRightIsRefused) {
    VfrmStation s;
    s.ws.state.userLevel = "7";
    const ProgramEnd end = s.run({Space});
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart);
    EXPECT_EQ(end.target, "KORVELAN");
    EXPECT_TRUE(s.shown(12, "User is not authorized to use this routine."));
}

TEST(VfrmMenu, TitleAndItemsFollowTheCountry) {
    for (const std::string country : {"C", "U"}) {
        SCOPED_TRACE(country);
        VfrmStation s(country);
        s.run({Esc});
        const std::string word = country == "U" ? "check" : "cheque";
        const std::string title = country == "U" ? "Accounts Payable Check Forms Setup Menu"
                                                 : "Accounts Payable Cheque Forms Setup Menu";
        EXPECT_TRUE(s.shown(9, title));   // four actions: the title on row 13 - 4
        EXPECT_TRUE(s.shown(13, "1.  Print a form layout grid?"));
        EXPECT_TRUE(s.shown(14, "2.  Set up Korvelan " + word + " form print positions?"));
        EXPECT_TRUE(s.shown(15, "3.  Customize " + word + " form print positions?"));
        EXPECT_TRUE(s.shown(16, "4.  Return to accounts payable menu?"));
    }
}

struct LeaveCase {
    std::string what;
    std::vector<std::string> keys;
    std::string suffix, caller;
    std::string target, message, menuRequest;
};

// Every way out: the target, the message on row 24 and callerProgram := VFRM + suffix.
TEST(VfrmMenu, LeavingByEveryChoice) {
    const std::string back = "Returning to accounts payable menu. Please wait ...";
    const std::vector<LeaveCase> cases = {
        {"choice 4", {"4"}, "", "VMNT", "MENU", back, ""},
        {"the exit key", {Esc}, "", "VMNT", "MENU", back, ""},
        {"page up leaves like the exit key", {PageUp}, "", "VMNT", "MENU", back, ""},
        {"the master menu", {"m"}, "", "VMNT", "MENU", "Loading master menu. Please wait ...", "HUBPANEL"},
        {"back to the utilities", {"p"}, "", "VMNT", "VMNT", "Returning to the calling program. Please wait ...", ""},
        {"back with the suffix", {"P"}, "2", "VMNT2", "VMNT2", "Returning to the calling program. Please wait ...", ""},
        {"a caller from a suite menu", {"P"}, "", "JBMN", "JBMN", "Returning to the calling program. Please wait ...", ""},
        {"no program named", {"P"}, "", "", "MENU", back, ""},
        {"a text that is no program", {"P"}, "", "../../bin/sh", "MENU", back, ""},
        {"a caller without the suffix", {"P"}, "2", "VMNT", "MENU2", back, ""},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        VfrmStation s;
        s.ws.state.programSuffix = c.suffix;
        s.ws.state.callerProgram = c.caller;
        s.ws.state.menuRequest = "";
        const ProgramEnd end = s.run(c.keys);
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
        EXPECT_EQ(end.target, c.target);
        EXPECT_EQ(library::TrimLeft(s.row(24)), c.message);
        EXPECT_EQ(s.ws.state.callerProgram, "VFRM" + c.suffix);
        EXPECT_EQ(s.ws.state.menuRequest, c.menuRequest);
        EXPECT_TRUE(s.ws.screen.cursorVisible());
        EXPECT_TRUE(s.ws.files.openNumbers().empty());
    }
}

// ---------------------------------------------------------------------------------------
// The standard set-up

// Standard set-up answers: yes, blank stubs, the pitch typed over the preset "10", sure.
std::vector<std::string> standardKeys(bool blankStubs, int pitch, const std::string& sure = "y") {
    return {StandardSetUp, "y", blankStubs ? "y" : "n", Tab, std::to_string(pitch / 10), std::to_string(pitch % 10),
            Enter, sure, Esc};
}

TEST(VfrmStandard, TwelvePitchBlankStubsByteForByte) {
    VfrmStation s;
    const std::string before = s.file();
    s.run(standardKeys(true, 12));
    EXPECT_EQ(s.record(90), pad73(ints({0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 1, 1, 1, 3}) +
                                  ints({0, 13, 13, 13, 13, 13, 0, 0, 0, 0, 0, 68, 54, 80, 1})));
    EXPECT_EQ(s.record(91), pad73(ints({0, 0, 4, 54, 17, 0, 68, 0, 84, 19, 12, 3})));
    EXPECT_EQ(s.record(92), std::string(73, ' '));
    EXPECT_EQ(s.record(94), pad73("Cheque Date Cheque No.  Total Inv.  Total App.  Total Dis.  Total Debit "));
    EXPECT_EQ(s.record(95), pad73(ints({33, 34, 4, 28, 49, 0, 66, 0, 82, 42}) + "Y" + ints({12}) + "Total Cheque"));
    EXPECT_EQ(s.record(96), pad73(std::string(60, ' ') + "@"));
    EXPECT_EQ(s.record(97), pad73(std::string(60, ' ') + ints({0, 0})));
    // Nothing else of the file changes: record 93 and the company records stay.
    std::string rest = s.file(), old = before;
    for (int r : cheques::LayoutRecords) {
        rest.replace(static_cast<size_t>(r - 1) * 73, 73, 73, '.');
        old.replace(static_cast<size_t>(r - 1) * 73, 73, 73, '.');
    }
    EXPECT_EQ(rest, old);
    EXPECT_EQ(s.record(93), std::string(73, '#'));
}

TEST(VfrmStandard, EachPitchAndStubAnswerWritesItsSet) {
    for (const std::string country : {"C", "U"})
        for (int pitch : {10, 12})
            for (bool blank : {false, true}) {
                SCOPED_TRACE(country + " " + std::to_string(pitch) + (blank ? " blank" : " pre-printed"));
                VfrmStation s(country);
                // Header lines of an earlier blank-stub layout: a pre-printed set leaves them.
                ChequeFormLayout earlier;
                earlier.blankStubs = "Y";
                earlier.headerLine[1] = library::PadToWidth("Earlier line", 30);
                earlier.headerLineRow = 5;
                s.store(earlier);
                const std::string old96 = s.record(96), old97 = s.record(97);

                s.run(standardKeys(blank, pitch));
                const ChequeFormLayout set = StandardPositionSet(pitch, blank, country);
                for (int r : {90, 91, 92, 94, 95}) EXPECT_EQ(s.record(r), set.pack(r)) << r;
                EXPECT_EQ(s.record(96), blank ? set.pack(96) : old96);
                EXPECT_EQ(s.record(97), blank ? set.pack(97) : old97);
            }
}

TEST(VfrmStandard, TheQuestionsAndTheirAnswers) {
    VfrmStation s("U");
    const std::string before = s.file();
    // "N" to "Are you sure" writes nothing; 11 is asked again until 10 or 12.
    s.run({StandardSetUp, "y", "y", Tab, "1", "1", Enter, Tab, "1", "0", Enter, "n", Esc});
    EXPECT_EQ(s.file(), before);
    EXPECT_TRUE(s.shown(2, "Set up standard Korvelan Checks"));
    EXPECT_TRUE(s.shown(5, "Do you wish to set up vendor checks to Korvelan standards (y/n)?"));
    EXPECT_TRUE(s.shown(6, "Are you using blank check stubs (y/n)?"));
    EXPECT_TRUE(s.shown(7, "How many characters per inch?"));
    EXPECT_TRUE(s.shown(24, "Enter '10' or '12'."));
    EXPECT_TRUE(s.shown(9, "Are you sure (y/n)?"));

    // "N" to the first question goes back to the menu at once.
    VfrmStation t;
    const std::string untouched = t.file();
    const ProgramEnd end = t.run({StandardSetUp, "n", Esc});
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(t.file(), untouched);
}

// ---------------------------------------------------------------------------------------
// The layout grid

std::string gridColumn(const std::vector<std::string>& lines, int column) {
    std::string out;
    for (const std::string& l : lines) out += column <= static_cast<int>(l.size()) ? l[static_cast<size_t>(column - 1)] : '~';
    return out;
}

TEST(VfrmGrid, RulerLinesAndNumberedRows) {
    std::vector<std::string> lines;
    for (int r = 1; r <= 12; ++r) lines.push_back(cheques::GridLine(r, 110, 12));
    EXPECT_EQ(gridColumn(lines, 10).substr(0, 2), "10");
    EXPECT_EQ(gridColumn(lines, 5).substr(0, 2), "5:");
    EXPECT_EQ(gridColumn(lines, 7).substr(0, 2), "7 ");
    EXPECT_EQ(gridColumn(lines, 105).substr(0, 3), "105");
    EXPECT_EQ(gridColumn(lines, 1), "123456789112");   // the row's last digit; the first on row 10
    EXPECT_EQ(lines[9].substr(0, 12), "10..:....:..");
    EXPECT_EQ(lines[6].substr(0, 16), "7   :    :    : ");
    EXPECT_EQ(lines[11].substr(0, 6), "2...:.");   // the last line is dotted too
    EXPECT_EQ(cheques::GridLine(3, 110, 12).substr(100, 3), "123");   // columns 101-103: third digits
    EXPECT_EQ(cheques::GridLine(105, 10, 150).substr(0, 5), "105.:");
}

// The grid's questions with the given answers (columns, lines, pitch typed over the presets).
std::vector<std::string> gridKeys(const std::string& columns, const std::string& lines, const std::string& pitch) {
    return typed({Grid, "y", Tab, columns, Enter, Tab, lines, Enter, Tab, pitch, Enter});
}

std::vector<std::string> split(const std::string& printed) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = printed.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(printed.substr(from, at - from));
    lines.push_back(printed.substr(from));
    return lines;
}

TEST(VfrmGrid, PrintedToThePortByteForByte) {
    VfrmStation s;
    std::vector<std::string> keys = gridKeys("12", "7", "10");
    keys.insert(keys.end(), {"y", Space, Esc});
    s.run(keys);
    std::string expected;
    for (int r = 1; r <= 7; ++r) expected += cheques::GridLine(r, 12, 7) + "\r\n";
    expected += "\r\n";                                         // one more line end
    for (int l = 9; l <= 66; ++l) expected += "\r\n";           // the page filled
    EXPECT_EQ(testsupport::readFile(s.folder.file("LPT1")), expected);
    EXPECT_EQ(cheques::GridLine(5, 12, 7), "5...:....:..");
    EXPECT_TRUE(s.shown(2, "Cheque Layout Grid"));
    EXPECT_TRUE(s.shown(23, "Ready"));
}

TEST(VfrmGrid, TwelvePitchIsWrappedInItsControlStrings) {
    VfrmStation s;
    s.ws.state.printerCodes[8] = "<12>";
    s.ws.state.printerCodes[9] = "</12>";
    s.ws.state.linesPerPage = 0;
    std::vector<std::string> keys = gridKeys("5", "2", "12");
    keys.insert(keys.end(), {"y", Space, Esc});
    s.run(keys);
    EXPECT_EQ(testsupport::readFile(s.folder.file("LPT1")), "<12>12345\r\n2   :\r\n\r\n</12>");
}

TEST(VfrmGrid, LinesPresetByPrinter) {
    struct Case {
        int printerNumber;
        std::string preset;
    };
    for (const Case& c : {Case{2, "60"}, Case{5, "60"}, Case{14, "60"}, Case{1, "66"}, Case{3, "66"}, Case{99, "66"}}) {
        SCOPED_TRACE(c.printerNumber);
        VfrmStation s;
        s.ws.state.printerNumber = static_cast<int16_t>(c.printerNumber);
        bool ranOut = false;
        s.run({Grid, "y", Enter}, &ranOut);
        ASSERT_TRUE(ranOut);
        EXPECT_EQ(testsupport::screenText(s.ws.screen, 11, 44, 3), c.preset + "*");
    }
}

TEST(VfrmGrid, UnusualSizesAreConfirmedAndTooLargeAskedAgain) {
    VfrmStation s;
    s.ws.state.linesPerPage = 0;
    // 251 columns and 151 lines are asked again; 250 and 150 then need the confirmation,
    // whose "N" goes back to "Would you like to continue".
    std::vector<std::string> keys = typed({Grid, "y", Tab, "251", Enter, Tab, "250", Enter, Tab, "151", Enter, Tab, "150",
                                           Enter, Enter, "n", "n", Esc});
    s.run(keys);
    EXPECT_TRUE(s.shown(14, "This is very unusual.  Are you sure (y/n)?"));
    EXPECT_EQ(testsupport::readFile(s.folder.file("LPT1")), "");

    VfrmStation t;
    t.ws.state.linesPerPage = 0;
    t.keyboard.pressWhileBusy(Esc, 150 * 250);   // never reached: the whole grid prints
    t.run(typed({Grid, "y", Tab, "250", Enter, Tab, "150", Enter, Enter, "y", "y", Space, Esc}));
    const std::vector<std::string> lines = split(testsupport::readFile(t.folder.file("LPT1")));
    ASSERT_EQ(lines.size(), 152u);   // 150 lines, the extra line end, nothing after it
    EXPECT_EQ(lines[149], cheques::GridLine(150, 250, 150));
    EXPECT_EQ(lines[0].size(), 250u);
}

TEST(VfrmGrid, EscFromLineFourCancels) {
    VfrmStation s;
    s.ws.state.linesPerPage = 0;
    // Esc is first looked for before the first character of line 4; three quiet polls let
    // three characters of it print.
    s.keyboard.pressWhileBusy(Esc, 3);
    std::vector<std::string> keys = gridKeys("40", "10", "10");
    keys.insert(keys.end(), {"y", Space, Esc});
    s.run(keys);
    const std::vector<std::string> lines = split(testsupport::readFile(s.folder.file("LPT1")));
    ASSERT_EQ(lines.size(), 5u);   // lines 1-3, the cancelled line 4 ended by the last line end
    EXPECT_EQ(lines[2], cheques::GridLine(3, 40, 10));
    EXPECT_EQ(lines[3], "4  " + std::string(25, ' ') + "- printing cancelled -");
    EXPECT_EQ(lines[4], "");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The layout records written whole

using testsupport::WriteSeam;

// Whichever write of a layout fails, the folder opened again holds the old layout or the
// new one, never some records of each.
TEST(VfrmLayoutWrite, NthWriteFailingLeavesOldOrNew) {
    const ChequeFormLayout oldLayout = StandardPositionSet(10, true, "C");
    const ChequeFormLayout newLayout = StandardPositionSet(12, true, "C");
    int total = 0;
    {
        VfrmStation s;
        s.store(oldLayout);
        WriteSeam seam;
        seam.install();
        cheques::WriteChequeLayout(s.ws, newLayout);
        platform::resetOsCalls();
        total = seam.writes;
        for (int r : cheques::LayoutRecords) EXPECT_EQ(s.record(r), newLayout.pack(r)) << r;
    }
    ASSERT_GE(total, 7);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(total));
        VfrmStation s;
        s.store(oldLayout);
        WriteSeam seam;
        seam.failAt = n;
        seam.install();
        try {
            cheques::WriteChequeLayout(s.ws, newLayout);
        } catch (const library::ProgramEnd&) {
        } catch (const platform::KeyScriptExhausted&) {
        }
        platform::resetOsCalls();
        s.ws.files.closeAll();
        platform::completePendingReplacements(s.folder.path());
        // The next program's open of SYSPARAM applies or drops what was left.
        s.ws.files.open(7, s.path(), 73);
        s.ws.files.closeAll();
        const bool allOld = [&] {
            for (int r : cheques::LayoutRecords)
                if (s.record(r) != oldLayout.pack(r)) return false;
            return true;
        }();
        const bool allNew = [&] {
            for (int r : cheques::LayoutRecords)
                if (s.record(r) != newLayout.pack(r)) return false;
            return true;
        }();
        EXPECT_TRUE(allOld || allNew);
    }
}
