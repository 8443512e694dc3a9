// The screen report viewer.
#include <gtest/gtest.h>

#include <fstream>

#include "library/program/frame.h"
#include "suite/viewer.h"
#include "suite_fixture.h"

namespace {

using library::ProgramEnd;
using suitetest::SuiteStation;
namespace scan = platform::scan;

// A report of `count` lines "Line 1" .. "Line n" ended as the report pages end it: CR LF
// lines, then a Ctrl-Z line, then whatever an earlier, longer report left behind.
std::string reportBytes(int count, int width = 0) {
    // Needs a width of 0 or one greater than the length of the longest "Line n"; with less, the
    // unsigned subtraction below would wrap round to a huge count.
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        std::string line = "Line " + std::to_string(i);
        if (width > 0) line += std::string(static_cast<size_t>(width) - line.size() - 1, '.') + "|";
        bytes += line + "\r\n";
    }
    // The line after the Ctrl-Z is there to be caught: if a viewer test finds it on the screen,
    // the end mark was overlooked.
    return bytes + "\x1a\r\nLine after the end\r\n";
}

TEST(ReportViewerLines, StopAtTheFirstCtrlZ) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Text before a Ctrl-Z or the end of the file counts as a line even without a line end, but a
    // final line end adds no empty line. The literals are split after \x1a because A and D are hex
    // digits and would be read as part of the escape.
    const Case cases[] = {
        {"CR LF lines", "A\r\nB\r\n\x1a\r\n", {"A", "B"}},
        {"LF lines and an empty line", "A\n\nB\n", {"A", "", "B"}},
        {"last line without an end", "A\r\nB", {"A", "B"}},
        {"Ctrl-Z inside a line", "A\r\nBC\x1a" "D\r\nE\r\n", {"A", "BC"}},
        {"nothing before Ctrl-Z", std::string("\x1a") + "A\r\n", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(suite::ReportLines(c.bytes), c.lines) << c.name;
}

// Puts the report into the station's folder, which is also its work folder, and runs the viewer on
// it. The file is opened as binary to keep CR LF and Ctrl-Z as they are, and it is closed when
// writeReport returns. Call writeReport before run().
struct ViewerStation : SuiteStation {
    void writeReport(const std::string& bytes) { std::ofstream(folder.file("SCREEN.REP"), std::ios::binary) << bytes; }
    ProgramEnd run() { return library::RunProgram(ws, suite::ViewerProgram); }
};

TEST(ReportViewer, PagesThroughTheReportWithTheNavigationKeys) {
    struct Step {
        std::string key;
        int firstLine;   // shown on row 2; 0 = row 2 empty
    };
    // 50 lines: pages of 23, the last page starts at line 28.
    const std::vector<Step> steps = {
        {platform::extendedKey(scan::PageDown), 24}, {platform::extendedKey(scan::PageDown), 28},
        {platform::extendedKey(scan::PageDown), 28}, {platform::extendedKey(scan::Up), 27},
        {platform::extendedKey(scan::PageUp), 4},    {platform::extendedKey(scan::PageUp), 1},
        {platform::extendedKey(scan::Up), 1},        {platform::extendedKey(scan::Down), 2},
        {platform::extendedKey(scan::End), 28},      {platform::extendedKey(scan::Home), 1},
    };
    ViewerStation station;
    station.writeReport(reportBytes(50));
    std::vector<std::string> rowTwo, rowTwentyFour;
    // Runs before each key, so entry 0 is the first screen and entry i + 1 shows the effect of
    // step i. The closing Esc adds the last entry, 11 for the 10 steps.
    station.keyboard.beforeKey = [&](size_t) {
        rowTwo.push_back(testsupport::trimmedRow(station.ws.screen, 2));
        rowTwentyFour.push_back(testsupport::trimmedRow(station.ws.screen, 24));
    };
    for (const auto& step : steps) station.keyboard.key(step.key);
    station.keyboard.escape();

    const ProgramEnd end = station.run();
    // Must stop the test when it fails, because the checks below index into the rows.
    ASSERT_EQ(rowTwo.size(), steps.size() + 1);
    EXPECT_EQ(rowTwo[0], "Line 1");
    EXPECT_EQ(rowTwentyFour[0], "Line 23");
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(rowTwo[i + 1], "Line " + std::to_string(steps[i].firstLine)) << "after step " << i;
    // The last page ends with the report's last line; nothing past the Ctrl-Z is shown.
    EXPECT_EQ(rowTwentyFour[2], "Line 50");

    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(station.ws.state.callerProgram, "RVUE");
}

TEST(ReportViewer, ShortReportShowsNoTextPastItsEnd) {
    ViewerStation station;
    station.writeReport(reportBytes(3));
    std::string rowFour, rowFive, title;
    station.keyboard.beforeKey = [&](size_t) {
        rowFour = testsupport::trimmedRow(station.ws.screen, 4);
        rowFive = testsupport::trimmedRow(station.ws.screen, 5);
        title = testsupport::trimmedRow(station.ws.screen, 1);
    };
    station.keyboard.escape();
    station.run();
    EXPECT_EQ(rowFour, "Line 3");
    EXPECT_EQ(rowFive, "");
    EXPECT_NE(title.find("lines 1-3 of 3"), std::string::npos) << title;
}

TEST(ReportViewer, WideReportsMoveSideways) {
    ViewerStation station;
    station.writeReport(reportBytes(5, 132));
    std::vector<std::string> rows, titles;
    station.keyboard.beforeKey = [&](size_t) {
        // Takes all 80 columns untrimmed, because the checks below count character positions.
        rows.push_back(testsupport::screenText(station.ws.screen, 2, 1, 80));
        titles.push_back(testsupport::trimmedRow(station.ws.screen, 1));
    };
    // Each step moves 40 columns: 1, 41, 81. The third Right stays at 81, as the 80 columns from
    // there already reach past column 132, and Left goes back to 41.
    station.keyboard.extended(scan::Right).extended(scan::Right).extended(scan::Right).extended(scan::Left).escape();
    station.run();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].substr(0, 6), "Line 1");
    EXPECT_EQ(rows[1][0], '.');   // columns 41..120
    // Columns 81..132: the line's end, "|" in column 132, stands at screen column 52.
    EXPECT_EQ(rows[2][51], '|');
    EXPECT_EQ(rows[3], rows[2]);  // no further than the widest line
    EXPECT_EQ(rows[4], rows[1]);
    EXPECT_NE(titles[2].find("columns 81-132"), std::string::npos) << titles[2];
}

TEST(ReportViewer, MissingReportIsToldAndLeaves) {
    ViewerStation station;
    std::string message;
    // No report was written, so the viewer shows its message and waits for a key before it leaves.
    station.keyboard.beforeKey = [&](size_t) { message = testsupport::trimmedRow(station.ws.screen, 24); };
    station.keyboard.key(" ");
    const ProgramEnd end = station.run();
    EXPECT_NE(message.find("There is no screen report to show."), std::string::npos) << message;
    EXPECT_EQ(end.target, "MENU");
}

TEST(ReportViewer, ReturnsToTheMenuWithTheSuffix) {
    ViewerStation station;
    // The viewer takes the suffix from the shared state; the settings of this station are left as
    // they were.
    station.ws.state.programSuffix = "X";
    station.writeReport(reportBytes(1));
    station.keyboard.escape();
    // The run happens inside this check, so the caller can be looked at only after it.
    EXPECT_EQ(station.run().target, "MENUX");
    EXPECT_EQ(station.ws.state.callerProgram, "RVUEX");
}

}  // namespace
