/*
 * Runs the printing gate and page routines on a simulated workstation and checks what an operator
 * would see and what reaches the port or screen file. A test queues its keystrokes first, then
 * calls a routine such as SPREADY, which takes them one at a time, while a hook notes a screen row
 * before each key. Afterwards the test reads those rows, the shared state and the output files.
 * SPSPOOL with -1 opens a print job and with 0 closes it; a spooled job's text reaches the port
 * file only at the close. The later report tests share printReport, which keeps the order of calls
 * of a real report program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/program/programend.h"
#include "library/core/workstation.h"
#include "platform/keyboard.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

using namespace library;
using namespace testsupport::keys;
using testsupport::screenText;
using testsupport::readFile;
using testsupport::TestStation;
using testsupport::writeFile;

namespace {

namespace fs = std::filesystem;

const std::string CRLF = "\r\n";

// n must not be negative: the cast to size_t would turn it into an enormous length.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
// Zero or less gives an empty string, which is the expected output when a page needs no padding.
std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += CRLF;
    return s;
}

class PrintingTest : public ::testing::Test {
protected:
    // Stays the first member: members are initialised in order of declaration, and the references
    // and file names below are taken from station.
    TestStation station;
    Workstation& ws = station.ws;
    SharedState& s = ws.state;
    testsupport::WatchedKeyboard& keys = station.keyboard;
    std::string portFile = station.folder.file("LPT1");
    std::string screenFile = station.folder.file("SCREEN.REP");
    std::vector<std::string> rowsSeen;   // rows seen when each key was asked for (row watchRow)
    // Counted from 1, like screen rows. The hook reads it at each key, so a test may change it at
    // any point before the call that takes the keys.
    int watchRow = 24;

    // Starts each test on printer 4 with its matching control strings and a page of only ten
    // lines, short enough for the padding at the page end to be counted by hand.
    void SetUp() override {
        ws.programCode = "VLST";
        s.companyName = "ACME LTD";
        s.accountingDate = "920315";
        s.printerNumber = 4;
        s.printerCodes = PrinterControlStrings(4);
        s.linesPerPage = 10;
        for (auto& g : s.savedPrintSettings) g = PrintSettingsGroup{0, "", "N", 10, "N"};
        // Runs before a key is handed over, so entry i shows the screen the operator was looking
        // at when key i was asked for, and the number of entries is the number of keys asked for.
        // A test that assigns its own hook gets no entries here unless that hook adds them.
        keys.beforeKey = [this](size_t) { rowsSeen.push_back(ws.screen.rowText(watchRow)); };
    }
    // Only queues the keys; nothing happens until a routine asks for them. It therefore comes
    // before the call under test, and keys.remaining() afterwards tells whether the whole script
    // was used.
    void play(const std::vector<std::string>& script) {
        for (const auto& k : script) keys.key(k);
    }
    // Takes a column counted from 1 and a key index counted from 0 since rowsSeen was last
    // cleared. An index beyond the keys asked for throws, which fails the test.
    std::string seen(size_t i, int col, int length) const {
        return rowsSeen.at(i).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    }
};

// ---------------------------------------------------------------------------------------
// The Ready prompt

TEST_F(PrintingTest, ReadyPromptTextAndPlacement) {
    // The 53- and 55-character prompts together pin the rounding: 13.5 goes up to 14 but 12.5 goes
    // down to 12, so always rounding a half upwards would fail on the last case.
    struct Case {
        int printerNumber;
        std::string prompt;
        int column;   // 40 - half the length, halves to even
    } cases[] = {
        {1, "Ready Okidata Printer. Press <space> to continue. ", 15},                 // 50
        {2, "Ready HP Laser 4 Printer. Press <space> to continue. ", 14},              // 53: 13.5
        {-14, "Ready Canon Laser Printer. Press <space> to continue. ", 13},           // 54
        {-99, "Ready User Defined Printer. Press <space> to continue. ", 12},          // 55: 12.5
    };
    for (const Case& c : cases) {
        s.printerNumber = static_cast<int16_t>(c.printerNumber);
        EXPECT_EQ(ReadyPrompt(std::abs(c.printerNumber)), c.prompt);
        rowsSeen.clear();
        // The row watched has to match the last argument of SPREADY, which is where the prompt is
        // written.
        watchRow = 23;
        play({Space});
        SPREADY(ws, 1, -1, 0, 23);
        ASSERT_EQ(rowsSeen.size(), 1u);
        EXPECT_EQ(seen(0, c.column, static_cast<int>(c.prompt.size())), c.prompt) << c.printerNumber;
        // A blank just left of the prompt shows that it starts at this column and not earlier.
        EXPECT_EQ(seen(0, c.column - 1, 1), " ");
        // Blanked afterwards, and the sign the gate was given comes back.
        EXPECT_EQ(testsupport::trimmedRow(ws.screen, 23), "");
        EXPECT_EQ(s.printerNumber, c.printerNumber);
    }
}

TEST_F(PrintingTest, NoPromptForAPrinterNumberOfZero) {
    s.printerNumber = 0;
    EXPECT_EQ(ReadyPrompt(0), "");
    // The x is read and dropped, then Enter ends the wait just as Space does in the other tests.
    play({"x", Enter});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(rowsSeen.size(), 2u);   // other keys are ignored
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 24), "");
    EXPECT_EQ(s.printerNumber, 0);
}

TEST_F(PrintingTest, TheChangePrinterKeyIsIgnoredWithoutChangeMode) {
    play({ChangePrinter, Space});
    // The third argument is 0 here, where the other gates pass -1 or -2. ChangePrinter is then
    // swallowed without opening the list, and Space is left to end the gate.
    SPREADY(ws, 1, 0, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(s.printerNumber, 4);
}

// ---------------------------------------------------------------------------------------
// The model choice and the settings dialog

TEST_F(PrintingTest, PageLengthsOutsideThreeToNinetyNineAreRefused) {
    // Both ends belong to the accepted range: 3 and 99 pass, while 2 and 100, their nearest
    // neighbours, do not.
    for (int n : {2, 100, 0, -5}) EXPECT_FALSE(PageLengthAccepted(n)) << n;
    for (int n : {3, 99, 66}) EXPECT_TRUE(PageLengthAccepted(n)) << n;

    // In the dialog: 2 is asked again, 3 is taken; then 99 the same way.
    for (const auto& [typed, want] : std::vector<std::pair<std::string, int>>{{"3", 3}, {"99", 99}}) {
        // D picks model 4 and the first Enter keeps the condensed answer. The 2 is then refused,
        // so the length field is still open for the second Tab and the digits added below.
        std::vector<std::string> script = {ChangePrinter, "D", Enter, Tab, "2", Enter, Tab};
        for (char c : typed) script.push_back(std::string(1, c));
        // The four Enters take the length, leave the port, skip the test page and save; Space then
        // ends the gate.
        for (const auto& k : {Enter, Enter, Enter, Enter, Space}) script.push_back(k);
        play(script);
        SPREADY(ws, 1, -1, 0, 24);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_EQ(s.linesPerPage, want);
        EXPECT_EQ(s.savedPrintSettings[0].linesPerPage, want);
    }
}

TEST_F(PrintingTest, TheDefaultPageLengthOfTheLaserModelsIs60) {
    for (const char* letter : {"B", "E", "N"}) {   // models 2, 5 and 14
        // The default is offered when no length is set, so the length is put back to 0 before each
        // model; the 60 saved in the previous round would otherwise hide a missing default.
        s.linesPerPage = 0;
        rowsSeen.clear();
        // Row 18 holds the page length question. Its 48 characters start at column 19 and end at
        // 66, so the two digits stand at columns 65 and 66.
        watchRow = 18;
        play({ChangePrinter, letter, Esc, Enter, Space});
        SPREADY(ws, 1, -1, 0, 24);
        // The first key asked in the dialog (index 2) sees the initial answers.
        EXPECT_EQ(seen(2, 65, 2), "60") << letter;
        EXPECT_EQ(s.linesPerPage, 60) << letter;
        // Saving has stored the laser model, so the next round is put back on the printer that
        // SetUp chose.
        s.printerNumber = 4;
    }
}

TEST_F(PrintingTest, SavingChangesCondensedPrintAndLinesPerPage) {
    s.printerNumber = 1;
    s.printerCodes = PrinterControlStrings(1);
    s.condensedPrint = 0;
    s.linesPerPage = 66;
    s.closeMode = "N";
    // Epson: condensed yes, 40 lines, no port change, no test, save.
    play({ChangePrinter, "d", "y", Tab, "4", "0", Enter, Enter, Enter, Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(s.printerNumber, 4);
    EXPECT_EQ(s.printerCodes, PrinterControlStrings(4));
    // Condensed print is stored as -1 when on and 0 when off, so a comparison with 1 would fail.
    EXPECT_EQ(s.condensedPrint, -1);
    EXPECT_EQ(s.linesPerPage, 40);
    // The new length of 40 reaches the three groups compared here, but the last field turns to Y
    // in group 0 alone.
    EXPECT_EQ(s.savedPrintSettings[0], (PrintSettingsGroup{0, "N", "N", 40, "Y"}));
    EXPECT_EQ(s.savedPrintSettings[1], (PrintSettingsGroup{0, "N", "N", 40, "N"}));
    EXPECT_EQ(s.savedPrintSettings[2], (PrintSettingsGroup{0, "N", "N", 40, "N"}));
}

TEST_F(PrintingTest, NotSavingPutsEveryPrinterItemBack) {
    s.printerNumber = 1;
    s.printerCodes = PrinterControlStrings(1);
    s.printerPort = "LPT1";
    // A full copy, not a reference: s is the live state, and the dialog changes printer, codes,
    // length and port before the answer n undoes them. Comparing the whole state also catches an
    // item that no single check would name.
    const SharedState before = s;
    // Epson, condensed yes, 40 lines, port LPT2, no test, do not save.
    play({ChangePrinter, "D", "y", Tab, "4", "0", Enter, "y", "2", Enter, "n", Space});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(s, before);
}

TEST_F(PrintingTest, EscapeJumpsToTheSaveQuestionWhichOnlyEnterOrDownEnds) {
    const auto& exitKey = s.keyCodes[keyExit];
    // The script below is written with Esc, so it only means anything while the configured exit
    // key is that same key.
    ASSERT_EQ(exitKey, Esc);
    rowsSeen.clear();
    watchRow = 22;
    // Esc in step 1 goes to the save question; Esc there asks it again; Up goes to step 4;
    // Enter there to the save question again; Down ends the dialog.
    play({ChangePrinter, "D", Esc, Esc, Up, Enter, Down, Space});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    // Indexes 0 and 1 belong to the Ready prompt and the model list, so 2 is the first key asked
    // for in the dialog. Index 3 follows the first Esc, 4 the second Esc, 5 the Up and 6 the
    // Enter.
    EXPECT_EQ(seen(2, 13, 47), "Condensed print allows 132 characters per line.");
    EXPECT_EQ(seen(3, 13, 26), "Save above settings (y/n)?");
    EXPECT_EQ(seen(4, 13, 26), "Save above settings (y/n)?");
    EXPECT_EQ(seen(5, 13, 35), "Test printer settings and controls.");
    EXPECT_EQ(seen(6, 13, 26), "Save above settings (y/n)?");
    EXPECT_EQ(s.printerNumber, 4);
}

TEST_F(PrintingTest, DialogFrameAndQuestions) {
    rowsSeen.clear();
    std::vector<std::vector<std::string>> screens;
    // Replaces the fixture's hook, because the frame has to be checked over many rows of the same
    // moment and one watched row is not enough.
    keys.beforeKey = [&](size_t) {
        // An empty entry at index 0 lets the rows be addressed by their screen numbers, 1 to 25.
        std::vector<std::string> rows(1);
        for (int r = 1; r <= 25; ++r) rows.push_back(ws.screen.rowText(r));
        screens.push_back(rows);
    };
    s.condensedPrint = 0;
    s.linesPerPage = 66;
    play({ChangePrinter, "D", Esc, Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    // Stops the test here if the dialog never asked for a key, since the index 2 below would then
    // lie outside the vector.
    ASSERT_GE(screens.size(), 3u);
    const auto& dialog = screens[2];
    const auto& b = s.boxChars;
    // Row and column both count from 1, as on the screen; only the column needs shifting because
    // the rows already have their unused entry 0.
    const auto at = [&](int r, int c, int n) { return dialog[r].substr(c - 1, n); };
    EXPECT_EQ(at(14, 5, 1), b[11]);
    EXPECT_EQ(at(14, 76, 1), b[12]);
    EXPECT_EQ(at(16, 5, 1), b[18]);
    EXPECT_EQ(at(16, 76, 1), b[16]);
    EXPECT_EQ(at(17, 5, 1), b[19]);
    EXPECT_EQ(at(23, 5, 1), b[13]);
    EXPECT_EQ(at(23, 76, 1), b[14]);
    // The shading lies one column left of the frame and one row below it: on row 24 it covers 70
    // columns, from 4 to 73.
    EXPECT_EQ(at(15, 4, 1), "\xB0");
    EXPECT_EQ(at(24, 4, 70), std::string(70, '\xB0'));
    // "Epson compatible Printer" has 24 characters: not letter-spaced; (80 - 24) / 2 = 28.
    EXPECT_EQ(at(15, 28, 24), "Epson compatible Printer");
    // Row 17 is the field being edited: its answer shows as the editor draws it.
    EXPECT_EQ(at(17, 19, 46), "Should wide reports be printed in condensed?  ");
    EXPECT_EQ(at(18, 19, 48), "What is the length (lines) of the forms?      66");
    EXPECT_EQ(at(19, 19, 49), "Do you wish to switch printer port?           No ");
    EXPECT_EQ(at(20, 19, 49), "Would you like to test your printer (y/n)?    No ");
    // The screen under the dialog is back.
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 17), "");
}

TEST_F(PrintingTest, AShortModelNameIsLetterSpaced) {
    std::vector<std::string> row15;
    // Row 15 carries the model name in the dialog, so this hook records it in place of watchRow.
    keys.beforeKey = [&](size_t) { row15.push_back(ws.screen.rowText(15)); };
    play({ChangePrinter, "A", Esc, Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    // "Okidata Printer": 15 characters, spaced to 30; (80 - 30) / 2 = 25.
    EXPECT_EQ(row15.at(2).substr(24, 30), "O k i d a t a   P r i n t e r ");
}

TEST_F(PrintingTest, NoChoiceAndNoChangeLeaveEverythingAsItWas) {
    // The copy is compared as a whole at the end, so neither Q nor Esc in the list may disturb any
    // item that the comparison covers.
    const SharedState before = s;
    play({ChangePrinter, "Q", ChangePrinter, Esc, Space});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(s, before);
}

TEST_F(PrintingTest, RefusedModelsShowTheirMessageAndTheListAgain) {
    rowsSeen.clear();
    watchRow = 24;
    // After a refusal, Space brings the list back by itself, so P follows without another
    // ChangePrinter. The messages are on the screen when the two Spaces are asked for, at key
    // indexes 2 and 4.
    play({ChangePrinter, "O", Space, "P", Space, Esc, Space});
    SPREADY(ws, 1, -1, 0, 24);   // printerNumber positive: no screen file
    EXPECT_EQ(keys.remaining(), 0u);
    const std::string ascii = "ASCII file transfer not supported. Press <space> to continue. ";
    const std::string setUp = "Set up in initialization. Press <space> to continue. ";
    EXPECT_EQ(seen(2, 9, static_cast<int>(ascii.size())), ascii);    // 40 - 31
    EXPECT_EQ(seen(4, 14, static_cast<int>(setUp.size())), setUp);   // 40 - 26.5, to even
    EXPECT_EQ(s.printToScreen, 0);
    EXPECT_FALSE(fs::exists(screenFile));
}

TEST_F(PrintingTest, PrintToScreenReplacesTheScreenFileAndEndsTheGateAtOnce) {
    // Old content is needed to show that choosing the screen file empties it at once, before any
    // report line is printed.
    writeFile(screenFile, "an old report\r\n");
    s.printerNumber = -4;
    s.condensedPrint = -1;
    // The same choice is refused when printerNumber is positive; the -4 above is what makes it
    // available. No Space follows, because this choice ends the gate itself.
    play({ChangePrinter, "o"});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(readFile(screenFile), "");
    EXPECT_EQ(s.printerNumber, -4);
    EXPECT_EQ(s.printToScreen, -1);
    EXPECT_EQ(s.linesPerPage, 32000);
    EXPECT_EQ(s.condensedPrint, -1);
    // Condensed print stays on, so a report program still sends the condensed string. With the
    // strings emptied that sends nothing, and no control bytes get into the screen file.
    for (const auto& code : s.printerCodes) EXPECT_EQ(code, "");
}

TEST_F(PrintingTest, SetUpModeChoosesAndStoresTheUserDefinedPrinterAs99) {
    // A recognisable string in slot 0: it must survive the choice of P, which keeps the codes
    // already there instead of loading a table for the model.
    s.printerCodes[0] = "\x1bmine";
    // With -2 as the third argument the list comes first, so no ChangePrinter opens it. The five
    // Enters answer condensed, length, port, test and save, and no Space is needed afterwards.
    play({"P", Enter, Enter, Enter, Enter, Enter});
    SPREADY(ws, 1, -2, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(s.printerNumber, 99);
    EXPECT_EQ(s.printerCodes[0], "\x1bmine");
}

TEST_F(PrintingTest, SetUpModeWithoutSaveQuestionRefusesAModelWithoutCodes) {
    // The counter runs on through the test, so only its growth during the call tells whether the
    // refusal beeped.
    const int beeps = ws.screen.beeps();
    // printKind -1: the user defined printer (no code table) beeps and the list comes again.
    play({"P", "B", Enter, Enter, Enter, Enter});
    SPREADY(ws, -1, -2, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_GT(ws.screen.beeps(), beeps);
    EXPECT_EQ(s.printerNumber, 2);
    // Model 2 would bring 60 lines if no length were set; the 10 already there is kept.
    EXPECT_EQ(s.linesPerPage, 10);
}

// ---------------------------------------------------------------------------------------
// Cancel

TEST_F(PrintingTest, CancelLeavesForTheMenuLikeEveryLeaving) {
    s.programSuffix = "X";
    s.printerNumber = -4;
    s.spoolNumber = 1;
    // The name is built after the suffix is set and goes through the same functions as the
    // program's own work files, so that the gate finds this very file when it cleans up.
    const std::string work = ws.hostPath(WorkFileName(s, "VLSTW1"));
    writeFile(work, "work");
    // Opens a real spool job before the gate, so that cancelling has held output to release and a
    // job to end.
    SPSPOOL(ws, 0, s.spoolNumber, -1);
    PrintLine(ws, "first line");
    EXPECT_EQ(readFile(portFile), "");   // a spooled job is held

    rowsSeen.clear();
    play({Esc});
    // Leaving for the menu is done by throwing ProgramEnd, so a normal return from SPREADY is the
    // failure here.
    try {
        SPREADY(ws, 1, -1, 0, 24, {WorkFile{"VLSTW1", 20}});
        FAIL() << "the gate returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
        EXPECT_EQ(end.target, "MENUX");
    }
    // The text has 35 characters, and 40 - 17.5 = 22.5 goes to the even column 22.
    EXPECT_EQ(screenText(ws.screen, 24, 22, 35), "Printing cancelled. Please wait ...");
    // The minus sign is dropped on the way to the menu, unlike a gate that returns, which puts the
    // sign back.
    EXPECT_EQ(s.printerNumber, 4);
    EXPECT_FALSE(fs::exists(work));
    // Cancelling lets the held line out once and closes its job instead of discarding it.
    EXPECT_EQ(readFile(portFile), "first line\r\n");
    EXPECT_EQ(ws.printer.spoolJobsBegun, 1);
    EXPECT_EQ(ws.printer.spoolJobsEnded, 1);
}

TEST_F(PrintingTest, CancelUnderTheReturningCallerComesBack) {
    s.programSuffix = "X";
    s.callerProgram = "TLRGX";
    s.printerNumber = -99;
    play({Esc});
    // With this caller the gate returns after Esc, so there is no try block: a ProgramEnd thrown
    // here would fail the test.
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(s.printerNumber, -99);
    EXPECT_EQ(screenText(ws.screen, 24, 22, 35), "Printing cancelled. Please wait ...");
}

// ---------------------------------------------------------------------------------------
// A three-page report

// As the report programs print: start, gate, condensed on, three pages of a heading, the
// title and four lines, the last page end, condensed off, end.
void printReport(Workstation& ws) {
    SharedState& s = ws.state;
    // The job is opened before the first output and closed by the matching call at the end with
    // the same spool number, since that close is what releases held output.
    SPSPOOL(ws, 0, s.spoolNumber, -1);
    SPREADY(ws, 1, -1, 0, 24);
    if (s.condensedPrint) PrintText(ws, s.printerCodes[0]);
    int page = 0, line = 0;
    for (int p = 1; p <= 3; ++p) {
        // Fills up the page just finished, counts page up and sets line back to 0. On the first
        // pass line is 0, so nothing is written and page becomes 1.
        SPTOF(ws, page, line);
        PrintLine(ws, PadToWidth(s.companyName, 124) + "Page" + RightJustify(std::to_string(page), 4));
        SPTITLE(ws, "Vendor Listing", 132, s.condensedPrint);
        PrintLine(ws);
        // Heading, title and the empty line make three. The four vendor lines bring the count to
        // 7, so a ten-line page gets 3 empty lines from the next SPTOF.
        line = 3;
        for (int i = 1; i <= 4; ++i) {
            PrintLine(ws, "Vendor " + std::to_string((p - 1) * 4 + i));
            ++line;
        }
    }
    // The last page is filled up by this call as well. It has to come before condensed print is
    // switched off, because the expected file has that byte after the padding.
    SPTOF(ws, page, line);
    if (s.condensedPrint) PrintText(ws, s.printerCodes[1]);
    SPSPOOL(ws, 0, s.spoolNumber, 0);
}

// The page number is right-justified in four places, so the three fixed blanks fit pages 1 to 9
// only. The heading is 8 + 116 + 4 + 4 = 132 characters wide.
std::string heading(int page) { return "ACME LTD" + blanks(116) + "Page   " + std::to_string(page) + CRLF; }

TEST_F(PrintingTest, AThreePageReportOnThePortFile) {
    s.printerNumber = -4;   // a report program
    s.condensedPrint = -1;
    s.linesPerPage = 10;
    play({Space});
    printReport(ws);

    // Epson: condensed on byte 15, off byte 18; the condensed-expanded title between bytes 14
    // and 20 at column (132 - 28) / 2 + 1 = 53; seven lines a page, padded to ten.
    const std::string title = blanks(52) + "\x0e" + "Vendor Listing" + "\x14" + CRLF;
    std::string expected = "\x0f";
    for (int p = 1; p <= 3; ++p) {
        expected += heading(p) + title + CRLF;
        for (int i = 1; i <= 4; ++i) expected += "Vendor " + std::to_string((p - 1) * 4 + i) + CRLF;
        expected += lines(3);
    }
    expected += "\x12";
    EXPECT_EQ(readFile(portFile), expected);
    EXPECT_FALSE(fs::exists(screenFile));
    EXPECT_EQ(s.printerNumber, -4);
}

TEST_F(PrintingTest, AThreePageReportOnTheScreenFile) {
    s.printerNumber = -4;
    s.condensedPrint = -1;
    play({ChangePrinter, "O"});
    printReport(ws);

    // No control strings, no page padding; the title letter-spaced (27 characters) at
    // column (132 - 27) / 2 + 1 = 53.5, to 54; a Ctrl-Z line at the end.
    const std::string title = blanks(53) + "V e n d o r   L i s t i n g" + CRLF;
    std::string expected;
    for (int p = 1; p <= 3; ++p) {
        expected += heading(p) + title + CRLF;
        for (int i = 1; i <= 4; ++i) expected += "Vendor " + std::to_string((p - 1) * 4 + i) + CRLF;
    }
    expected += "\x1a\r\n";
    EXPECT_EQ(readFile(screenFile), expected);
    EXPECT_FALSE(fs::exists(portFile));
    EXPECT_EQ(s.printerNumber, -4);
}

TEST_F(PrintingTest, AfterTheScreenFileALaterReportGoesToThePrinterAgain) {
    s.printerNumber = -4;
    s.condensedPrint = 0;
    s.savedPrintSettings[0].linesPerPage = 10;
    play({ChangePrinter, "O"});
    printReport(ws);
    // Kept to show that the second report leaves the first one's file untouched.
    const std::string screenReport = readFile(screenFile);

    // Space alone, with no printer chosen: the gate itself has to bring back the codes and the
    // page length that the screen file had replaced with empty strings and 32000.
    play({Space});
    printReport(ws);
    EXPECT_EQ(s.printToScreen, 0);
    EXPECT_EQ(s.linesPerPage, 10);
    EXPECT_EQ(s.printerCodes, PrinterControlStrings(4));
    EXPECT_EQ(readFile(screenFile), screenReport);
    const std::string printed = readFile(portFile);
    EXPECT_EQ(printed.substr(0, heading(1).size()), heading(1));
    EXPECT_EQ(printed.find('\x1a'), std::string::npos);
    // Ten lines a page: three pages of 10 lines.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 30);
}

TEST_F(PrintingTest, AReportToAPrintQueueIsOneJob) {
    const std::string lp = station.folder.file("lp");
    // Stands in for the queue program: it appends what it receives to queued and adds one newline
    // to jobs per run. Because it appends, a report split into several submissions would show as
    // several newlines. It finds its folder through its own path and has to be executable, hence
    // the chmod.
    writeFile(lp, "#!/bin/sh\ncat >> \"$(dirname \"$0\")/queued\"\necho >> \"$(dirname \"$0\")/jobs\"\n");
    ::chmod(lp.c_str(), 0755);
    // The lp: prefix sends the port's output to the queue program instead of to a file.
    ws.printer.portTargets["LPT1"] = "lp:office";
    ws.printer.queueProgram = lp;
    s.condensedPrint = 0;
    play({Space});
    printReport(ws);
    EXPECT_EQ(readFile(station.folder.file("jobs")), "\n");   // one submission
    const std::string queued = readFile(station.folder.file("queued"));
    EXPECT_EQ(std::count(queued.begin(), queued.end(), '\n'), 30);
    EXPECT_FALSE(fs::exists(portFile));
}

// ---------------------------------------------------------------------------------------
// Page routines

TEST_F(PrintingTest, TitleColumns) {
    // The widths behind the columns: 16 letters spaced out take 31, so (132 - 31) / 2 + 1 = 51.5;
    // expanded they take 32, so (132 - 32) / 2 + 1 = 51; plain on 80 columns (80 - 16) / 2 + 1 =
    // 33, which leaves 32 blanks in front.
    struct Case {
        const char* what;
        std::string slot4;
        int width, condensed;
        std::string line;
    } cases[] = {
        {"letter-spaced: 51.5 to 52", "", 132, -1, blanks(51) + "P r i n t e r   S e t t i n g s"},
        {"condensed-expanded: 51", "\x0e", 132, -1, blanks(50) + "\x0e" "Printer Settings" "\x14"},
        {"expanded strings when not condensed", "", 132, 0, blanks(50) + "\x0e" "Printer Settings" "\x14"},
        {"a narrow page centres the title", "", 80, -1, blanks(32) + "Printer Settings"},
    };
    for (const Case& c : cases) {
        // Output is appended to what the port file holds, so each case starts without one.
        fs::remove(portFile);
        s.printerCodes[4] = c.slot4;
        // Slot 4 switches expanded print on and slot 5 switches it off. Slot 5 is filled in all
        // the cases, which shows that it is not sent when slot 4 is empty.
        s.printerCodes[5] = "\x14";
        SPTITLE(ws, "Printer Settings", c.width, c.condensed);
        // Ends the job so that the line is in the file before it is read.
        EndPrintJob(ws);
        EXPECT_EQ(readFile(portFile), c.line + CRLF) << c.what;
    }
}

// Only a page that has been started and is not full is padded: 3 lines of 6 get 3 more, while a
// full page, an unstarted one and a line count of -1 get none. The page number goes up in all four
// cases.
TEST_F(PrintingTest, TopOfForm) {
    struct Case {
        int line, linesPerPage;
        int wantEmptyLines;
    } cases[] = {{10, 10, 0}, {0, 10, 0}, {-1, 10, 0}, {3, 6, 3}};
    for (const Case& c : cases) {
        fs::remove(portFile);
        s.linesPerPage = static_cast<int16_t>(c.linesPerPage);
        int page = 4, line = c.line;
        SPTOF(ws, page, line);
        EndPrintJob(ws);
        EXPECT_EQ(page, 5);
        // A positive count goes back to 0; 0 and -1 are left as they were.
        EXPECT_EQ(line, c.line > 0 ? 0 : c.line);
        EXPECT_EQ(readFile(portFile), lines(c.wantEmptyLines)) << c.line;
    }
}

TEST_F(PrintingTest, SpoolNumbersNineAndZeroAreNoSpoolJobs) {
    for (int spool : {0, 9}) {
        SPSPOOL(ws, 0, spool, -1);
        PrintLine(ws, "x");
        EXPECT_EQ(readFile(portFile).back(), '\n') << spool;   // written through at once
        SPSPOOL(ws, 0, spool, 0);
        EXPECT_EQ(ws.printer.spoolJobsBegun, 0) << spool;
        EXPECT_EQ(ws.printer.spoolJobsEnded, 0) << spool;
    }
}

TEST_F(PrintingTest, ASpoolJobBeginsWithTheFirstOutputAndAlwaysEnds) {
    SPSPOOL(ws, 0, 3, -1);
    SPSPOOL(ws, 0, 3, 0);   // nothing printed: no job at all
    EXPECT_EQ(ws.printer.spoolJobsBegun, 0);
    EXPECT_EQ(ws.printer.spoolJobsEnded, 0);

    // Opened again after the empty job, which shows that a close without output leaves nothing
    // behind that would disturb the next job.
    SPSPOOL(ws, 0, 3, -1);
    PrintLine(ws, "held");
    EXPECT_EQ(readFile(portFile), "");
    EXPECT_EQ(ws.printer.spoolJobsBegun, 1);
    SPSPOOL(ws, 0, 3, 0);
    EXPECT_EQ(readFile(portFile), "held\r\n");
    EXPECT_EQ(ws.printer.spoolJobsEnded, 1);
}

TEST_F(PrintingTest, ModelFiveEjectsItsPageAtTheEnd) {
    // The sign does not hide the model: -5 is still model 5, and the closing call adds the string
    // that ejects the page after the last line.
    s.printerNumber = -5;
    SPSPOOL(ws, 0, 0, -1);
    PrintLine(ws, "text");
    SPSPOOL(ws, 0, 0, 0);
    EXPECT_EQ(readFile(portFile), "text\r\n\x1b&l0H");
}

TEST_F(PrintingTest, TheSelectionScreen) {
    // Prompts count from 1, so entry 0 is a filler, and prompt n stands on row n + 2.
    const std::vector<std::string> prompts = {"", "Starting vendor", "", "Print labels"};
    // SPSPEC writes into this the column where each answer begins; the -7 is a mark that shows
    // whether the entry of an empty prompt is touched.
    std::vector<int> answers = {0, 0, -7, 0};
    SPSPEC(ws, "Vendor Listing", 3, prompts, answers);
    const auto& b = s.boxChars;
    std::string top = b[0];
    // The top edge is 79 wide: corner, 60 line characters, the title with its two blanks (16), one
    // more line character and the corner.
    for (int i = 0; i < 60; ++i) top += b[9];
    top += " Vendor Listing " + b[9] + b[1];
    EXPECT_EQ(screenText(ws.screen, 1, 1, 79), top);
    EXPECT_EQ(screenText(ws.screen, 2, 1, 79), b[8] + blanks(77) + b[8]);
    EXPECT_EQ(screenText(ws.screen, 3, 1, 30), b[8] + "   Starting vendor?          ");
    // The prompt starts at column 5 and its 15 letters end at 19; the question mark is at 20, a
    // blank at 21, and the answer begins at 22. With 12 letters the same sum gives 19.
    EXPECT_EQ(answers[1], 22);
    EXPECT_EQ(answers[2], -7);   // an empty prompt: no "?", its column left alone
    EXPECT_EQ(screenText(ws.screen, 4, 1, 10), b[8] + blanks(9));
    EXPECT_EQ(answers[3], 19);
    EXPECT_EQ(screenText(ws.screen, 21, 79, 1), b[8]);
    EXPECT_EQ(screenText(ws.screen, 22, 1, 2), b[2] + b[9]);
    EXPECT_EQ(screenText(ws.screen, 22, 79, 1), b[3]);
}

// ---------------------------------------------------------------------------------------
// A printer that is not ready

TEST_F(PrintingTest, APrinterNotReadyIsShownAndTheLineSentOnceItIs) {
    const std::string folder = station.folder.file("printer");
    // The folder does not exist yet, so the port file cannot be opened and the first attempt to
    // print fails.
    ws.printer.portTargets["LPT1"] = folder + "/LPT1";
    rowsSeen.clear();
    watchRow = 25;
    // The row is recorded first and the folder made second, while the message is still up, so the
    // retry after Space is the first attempt that can succeed.
    keys.beforeKey = [&](size_t) {
        rowsSeen.push_back(ws.screen.rowText(25));
        fs::create_directory(folder);   // the operator mends the printer
    };
    play({Space});
    PrintLine(ws, "a line");
    EndPrintJob(ws);
    ASSERT_EQ(rowsSeen.size(), 1u);
    EXPECT_NE(rowsSeen[0].find("Printer is not ready."), std::string::npos);
    EXPECT_EQ(readFile(folder + "/LPT1"), "a line\r\n");
}

TEST_F(PrintingTest, APrinterThatNeverBecomesReadyEndsTheProgramReported) {
    ws.printer.portTargets["LPT1"] = station.folder.file("no/such/folder/LPT1");
    // One Space fewer than the limit, because the last failed attempt ends the program without
    // asking again. With a limit of 3 it would be attempt, Space, attempt, Space, attempt, end.
    play(std::vector<std::string>(PrintAttemptLimit - 1, Space));
    try {
        PrintLine(ws, "lost?");
        FAIL() << "reported as printed";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
        EXPECT_NE(end.message.find("did not become ready"), std::string::npos);
    }
    EXPECT_EQ(keys.remaining(), 0u);
}

// ---------------------------------------------------------------------------------------
// Ports, spool command files and the test page

TEST_F(PrintingTest, PortChoices) {
    struct Case {
        std::string key;
        std::string port;
    } cases[] = {{"1", "LPT1"}, {"2", "LPT2"}, {"3", "COM1"}, {"4", "COM2"}, {Esc, "LPT1"}};
    for (const Case& c : cases) {
        // Set to COM2 before each case, so that LPT1 after Esc shows that Esc selects the first
        // port and does not keep the old one.
        s.printerPort = "COM2";
        play({ChangePrinter, "D", Enter, Enter, "y", c.key, Enter, Enter, Space});
        SPREADY(ws, 1, -1, 0, 24);
        EXPECT_EQ(keys.remaining(), 0u) << c.port;
        EXPECT_EQ(s.printerPort, c.port);
    }
    EXPECT_EQ(ReportPort("COM1"), "COM1");
    // A name outside the port list falls back to LPT1.
    EXPECT_EQ(ReportPort("PRN"), "LPT1");
}

TEST_F(PrintingTest, SpoolCommandFilesAreNeverCreatedRunWhenPresentAndDeletedWhenEmpty) {
    std::vector<std::string> ran;
    // Records the path in place of running the file, so the test can count the runs and no shell
    // is started.
    ws.runShell = [&](const std::string& path) { ran.push_back(path); };
    const std::string local1 = station.folder.file("LOCAL1.BAT");
    const std::string network2 = station.folder.file("NETWORK2.BAT");
    const auto choose = [&](const std::string& item) {
        // A spool item takes one more Space than a plain port, before the Enters for the test and
        // save questions.
        play({ChangePrinter, "D", Enter, Enter, "y", item, Space, Enter, Enter, Space});
        SPREADY(ws, 1, -1, 0, 24);
        EXPECT_EQ(keys.remaining(), 0u);
    };

    choose("5");
    EXPECT_FALSE(fs::exists(local1));
    EXPECT_TRUE(ran.empty());

    // An empty command file counts as no command: it is removed and not run.
    writeFile(local1, "");
    choose("5");
    EXPECT_FALSE(fs::exists(local1));
    EXPECT_TRUE(ran.empty());

    writeFile(network2, "echo spooling\n");
    s.printerPort = "COM1";
    choose("8");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], network2);
    EXPECT_EQ(s.printerPort, "COM1");   // a spool command leaves the port alone
    EXPECT_EQ(ws.printer.spoolCommandName, "NETWORK2");
}

TEST_F(PrintingTest, ASpoolCommandRunsWithTheShellWhenNoRunnerIsSet) {
    const std::string marker = station.folder.file("ran");
    // The path is quoted for the shell, in case the station's folder has blanks in its name.
    writeFile(station.folder.file("LOCAL2.BAT"), "echo done > '" + marker + "'\n");
    play({ChangePrinter, "D", Enter, Enter, "y", "6", Space, Enter, Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    // The marker is read straight after the gate returns, so the command must have finished by
    // then and not be left running in the background.
    EXPECT_EQ(readFile(marker), "done\n");
}

TEST_F(PrintingTest, TheTestPage) {
    s.condensedPrint = -1;
    s.linesPerPage = 30;
    // Epson, condensed kept, 30 lines kept, no port change, test, save.
    play({ChangePrinter, "D", Enter, Enter, Enter, "y", Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    EXPECT_EQ(keys.remaining(), 0u);

    const std::string at30 = blanks(29);
    std::string expected = "\x0f";
    expected += "ACME LTD" + blanks(116) + "Page   1" + CRLF;
    // The accounting date 920315 is printed in pairs with dots between them.
    expected += "92.03.15" + CRLF;
    expected += blanks(50) + "\x0e" + "Printer Settings" + "\x14" + CRLF;
    expected += CRLF + std::string(132, '-') + CRLF + CRLF;
    // Condensed print goes off before the samples; otherwise the line that says Normal would come
    // out condensed.
    expected += "\x12";
    // The literals are split after some escapes because a hex escape takes in any hex digits that
    // follow: in one piece, the C of Condensed or the E of Expanded would become part of the
    // number. Where two modes are combined, they are switched off in reverse order.
    for (const std::string& sample :
         {std::string("Normal."), std::string("\x0f" "Condensed.\x12"), std::string("\x0e" "Expanded.\x14"),
          std::string("\x0f\x0e" "Condensed-Expanded.\x14\x12"), std::string("\x1bG" "Double Strike.\x1bH"),
          std::string("\x1bM" "12 Characters Per Inch.\x1bP")})
        expected += at30 + sample + CRLF + CRLF;
    expected += at30 + "Normal again." + CRLF + CRLF + CRLF;
    expected += at30 + "You have chosen 'Epson compatible Printer' printer." + CRLF;
    expected += at30 + "Wide reports will be printed in condensed mode." + CRLF;
    expected += at30 + "Length of page is 30 lines." + CRLF;
    expected += at30 + "All reports will be sent to local port." + CRLF;
    expected += lines(30 - 24);
    EXPECT_EQ(readFile(portFile), expected);
}

TEST_F(PrintingTest, TheTestPageNamesTheSpoolCommandAndUncondensedPrint) {
    s.condensedPrint = 0;
    // A runner that does nothing: the spool command still counts as chosen and is named on the
    // page, but nothing is executed.
    ws.runShell = [](const std::string&) {};
    writeFile(station.folder.file("LOCAL1.BAT"), "true\n");
    play({ChangePrinter, "D", Enter, Enter, "y", "5", Space, "y", Enter, Space});
    SPREADY(ws, 1, -1, 0, 24);
    const std::string page = readFile(portFile);
    EXPECT_NE(page.find("All reports will be sent to port 'LOCAL1'."), std::string::npos);
    EXPECT_NE(page.find("Wide reports will not be printed in condensed mode."), std::string::npos);
    // The first condensed byte on the page must be the one that opens the sample; one sent before
    // the heading would be found earlier.
    EXPECT_EQ(page.find('\x0f'), page.find("\x0f" "Condensed."));   // no condensed print around the heading
}

}  // namespace
