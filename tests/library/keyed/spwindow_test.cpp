// The look-up window, driven with the scripted keyboard over index, list and master files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyed_fixture.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/core/workstation.h"

using namespace library;
using namespace keyed_testing;

namespace {

// Call this once the station's data is set up: the counts are copied here, so entries added
// afterwards would not be included. The list is passed by address, so the station must outlive the
// window. Column 2 starts at byte 6, straight after the six-byte key, and the flag uses -1 for
// true.
LookupWindow vendorWindow(KeyedStation& s) {
    LookupWindow w;
    w.sources.keyLength = 6;
    w.sources.indexFile = IndexFile;
    w.sources.list = &s.list;
    w.sources.indexHigh = s.indexCount;
    w.sources.listHigh = s.list.count();
    w.indexCount = s.indexCount;
    w.listCount = s.list.count();
    w.masterFile = MasterFile;
    w.column2Offset = 6;
    w.column2Width = 30;
    w.layout.headings = {"Vend", "Name", "", ""};
    w.layout.prompt = "Enter vendor code";
    w.upperCase = -1;
    return w;
}

// Gives a one-byte string, so that a frame character can be compared directly with a piece cut
// from a screen row. The cast makes the narrowing explicit for codes such as 0xC9, which do not
// fit a signed char.
std::string cp437(int byte) { return std::string(1, static_cast<char>(byte)); }

// The key shown on list line i of a window whose top row is `top` and left column `left`.
std::string lineKey(const KeyedStation& s, int top, int left, int i) { return s.text(top + i + 2, left + 4, 6); }

// Holds the station, the state that SPWINDOW reads and fills in, and a record of the screen over
// time. The hook runs before a key is read, so element n of either vector shows the effect of keys
// 0 to n - 1, and element 0 shows the window as it opened. Hook and key script must be in place
// before SPWINDOW is called, because the window is off the screen again when it returns.
class LookupWindowTest : public ::testing::Test {
protected:
    KeyedStation s;
    KeyedFieldState state;
    std::vector<std::string> firstLines, markers;   // line 1's key and the marked line, before each key

    // Records the first line's key and the marked line before each key is read.
    void watch(int top, int left, int lines) {
        // The geometry is captured by value because the hook runs after watch has returned. It
        // appends without clearing, so a test that opens a second window has to empty both vectors
        // first.
        s.station.keyboard.beforeKey = [this, top, left, lines](size_t) {
            firstLines.push_back(lineKey(s, top, left, 1));
            std::string marked = "none";
            // Character 16, one column inside the frame, is the marker. If no line has it the
            // result stays "none"; if two lines had it, the lower one would be recorded.
            for (int i = 1; i <= lines; ++i)
                if (s.ws.screen.charAt(top + i + 2, left + 1) == 16) marked = lineKey(s, top, left, i);
            markers.push_back(marked);
        };
    }
};

TEST_F(LookupWindowTest, DefaultGeometryOfEightLines) {
    s.vendors(numberedKeys(20));
    const LookupWindow w = vendorWindow(s);
    std::vector<std::string> rows;
    s.station.keyboard.beforeKey = [&](size_t) {
        for (int r = 1; r <= 25; ++r) rows.push_back(s.row(r));
    };
    s.play({Esc});
    SPWINDOW(s.ws, w, state);
    // One key read gives 25 rows, and a second would make it 50. Stopping here also keeps the
    // lambdas below from indexing into an empty vector.
    ASSERT_EQ(rows.size(), 25u);
    // Screen rows and columns count from 1, vector and string positions from 0, hence the - 1 on
    // both.
    auto at = [&](int row, int col) { return rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1), 1); };
    auto span = [&](int row, int col, int n) { return rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1), static_cast<size_t>(n)); };

    // W = 6 + 30 + 6 + 1 = 43 columns from column 76 - 43 = 33; top row 23 - (8 + 6) = 9.
    EXPECT_EQ(at(9, 32), " ");
    EXPECT_EQ(at(9, 33), cp437(0xC9));
    EXPECT_EQ(at(9, 34), cp437(0xCD));
    EXPECT_EQ(at(9, 35), cp437(0xCB));
    EXPECT_EQ(at(9, 75), cp437(0xBB));
    EXPECT_EQ(at(11, 33), cp437(0xCC));
    EXPECT_EQ(at(11, 35), cp437(0xCE));
    EXPECT_EQ(at(11, 75), cp437(0xB9));
    // With top row 9 and eight lines, the rule under the list falls on 9 + 8 + 3 = 20 and the
    // bottom edge on 9 + 8 + 5 = 22.
    EXPECT_EQ(at(20, 35), cp437(0xCA));
    EXPECT_EQ(at(22, 33), cp437(0xC8));
    EXPECT_EQ(at(22, 75), cp437(0xBC));
    // Headings: "Vend" centred in 6, "Name" letter-spaced and centred in 30.
    EXPECT_EQ(span(10, 33, 43), cp437(0xBA) + " " + cp437(0xBA) + " " + " Vend " + " " + std::string(12, ' ') + "N a m e" +
                                    std::string(11, ' ') + " " + cp437(0xBA));
    // Eight list lines, rows 12 to 19, the first marked.
    EXPECT_EQ(span(12, 34, 1), cp437(16));
    EXPECT_EQ(span(12, 37, 6), "V01   ");
    // The key starts four columns right of the frame's edge, at 37. Six bytes of key and one blank
    // then put column 2 at 44.
    EXPECT_EQ(span(12, 44, 30), PadToWidth("Name of V01", 30));
    EXPECT_EQ(span(19, 37, 6), "V08   ");
    EXPECT_EQ(span(19, 34, 1), " ");
    // The input line: the prompt with "?", the field after a blank.
    EXPECT_EQ(span(21, 37, 18), "Enter vendor code?");
    EXPECT_EQ(span(21, 56, 6), "V01***") << "the editor fills the rest of the field with *";
    // The shadow: one column right of the frame and one row below it.
    EXPECT_EQ(at(9, 76), " ");
    for (int r = 10; r <= 22; ++r) EXPECT_EQ(at(r, 76), cp437(176)) << "row " << r;
    // The lower shadow is as wide as the frame but shifted right by one, covering columns 34 to
    // 76. Column 33 therefore stays blank.
    EXPECT_EQ(span(23, 34, 43), std::string(43, static_cast<char>(176)));
    EXPECT_EQ(at(23, 33), " ");
}

TEST_F(LookupWindowTest, ColoursWhileOpenAndAfter) {
    s.vendors(numberedKeys(20));
    const int background = s.ws.state.colours[backgroundColour];
    // Starts at -1 so that the check for 8 fails if the hook never runs.
    int slotWhileOpen = -1;
    uint8_t frameAttr = 0, markerAttr = 0;
    s.station.keyboard.beforeKey = [&](size_t) {
        slotWhileOpen = s.ws.state.colours[backgroundColour];
        frameAttr = s.ws.screen.attrAt(9, 33);
        markerAttr = s.ws.screen.attrAt(12, 34);
    };
    s.play({Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    EXPECT_EQ(slotWhileOpen, 8);
    EXPECT_EQ(frameAttr & 0x0F, 4) << "frame colour 4 on a colour display";
    const auto& c = s.ws.state.colours;
    // The attribute byte keeps the foreground in its low four bits and the background above them,
    // hence the shift here and the 0x0F mask on the frame colour.
    EXPECT_EQ(markerAttr, static_cast<uint8_t>(c[highlightForeground] | (c[highlightBackground] << 4)));
    EXPECT_EQ(c[backgroundColour], background);
    EXPECT_EQ(s.ws.screen.foreground(), c[normalColour]);
    EXPECT_EQ(s.ws.screen.background(), background);
    EXPECT_FALSE(s.ws.screen.cursorVisible());
}

TEST_F(LookupWindowTest, RestoresTheScreenItCovered) {
    s.vendors(numberedKeys(20));
    // Each of the 24 rows gets its own letter, so a row put back in the wrong place shows up as a
    // difference.
    for (int r = 1; r <= 24; ++r) s.ws.screen.printAt(r, 1, std::string(80, static_cast<char>('a' + r % 26)));
    s.ws.screen.locate(5, 7);
    std::vector<std::string> before;
    for (int r = 1; r <= 25; ++r) before.push_back(s.row(r));
    // Paging and moving first makes the window repaint itself, so the test covers more than
    // undoing the first drawing.
    s.play({PageDown, Down, Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), before[static_cast<size_t>(r - 1)]) << "row " << r;
    EXPECT_EQ(s.ws.screen.cursorRow(), 5);
    EXPECT_EQ(s.ws.screen.cursorCol(), 7);
}

TEST_F(LookupWindowTest, PagingTwentyEntries) {
    s.vendors(numberedKeys(20));
    watch(9, 33, 8);
    s.play({PageDown, PageDown, PageDown, PageUp, End, Home, Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    // 9 to 16, then the last page always full (13 to 20), then nothing changes; back; ends.
    EXPECT_EQ(firstLines, (std::vector<std::string>{"V01   ", "V09   ", "V13   ", "V13   ", "V05   ", "V13   ", "V01   "}));
    // Paging up from V13 starts the page at 13 - 8 = 5 and marks its bottom line, V12, whereas
    // paging down marks the top line. End marks the very last entry, V20.
    EXPECT_EQ(markers, (std::vector<std::string>{"V01   ", "V09   ", "V13   ", "V13   ", "V12   ", "V20   ", "V01   "}));
    // Leaving with Esc still hands back the marked line and its source; the caller tells it from a
    // choice by exitKey, which is empty after Enter.
    EXPECT_EQ(state.key, "V01   ");
    EXPECT_EQ(state.fromIndex, -1);
    EXPECT_EQ(state.fromList, 0);
    EXPECT_EQ(state.pointer, 2);
    EXPECT_EQ(state.indexPosition, 1.0f);
    EXPECT_EQ(state.exitKey, Esc);
}

TEST_F(LookupWindowTest, LineByLineAcrossPageEnds) {
    s.vendors(numberedKeys(20));
    watch(9, 33, 8);
    std::vector<std::string> keys(7, Down);   // to line 8
    keys.push_back(Down);                     // past it: the next page from V09
    keys.push_back(Up);                       // back over the top: the page before, last line
    keys.push_back(Esc);
    s.play(keys);
    SPWINDOW(s.ws, vendorWindow(s), state);
    EXPECT_EQ(markers[7], "V08   ");
    EXPECT_EQ(firstLines[8], "V09   ");
    EXPECT_EQ(markers[8], "V09   ");
    EXPECT_EQ(firstLines[9], "V01   ");
    EXPECT_EQ(markers[9], "V08   ");
    EXPECT_EQ(state.key, "V08   ");
}

TEST_F(LookupWindowTest, TenEntriesShowWholeAndStayPut) {
    s.vendors(numberedKeys(10));
    // Ten lines: top row 23 - 16 = 7.
    watch(7, 33, 10);
    std::vector<std::string> keys = {PageDown};
    // The script is PageDown at position 0, the ten Downs at 1 to 10, PageDown at 11 and Esc at
    // 12. Nine Downs are enough to reach V10, so the tenth tests the end of the list.
    for (int i = 0; i < 10; ++i) keys.push_back(Down);
    keys.push_back(PageDown);
    keys.push_back(Esc);
    s.play(keys);
    SPWINDOW(s.ws, vendorWindow(s), state);
    for (const auto& first : firstLines) EXPECT_EQ(first, "V01   ");
    EXPECT_EQ(markers[1], "V01   ") << "page down on a list shown whole does nothing";
    EXPECT_EQ(markers[10], "V10   ");
    EXPECT_EQ(markers[11], "V10   ") << "down on the last line does nothing";
    EXPECT_EQ(state.key, "V10   ");
}

TEST_F(LookupWindowTest, FewerThanFourEntriesOpenNoWindow) {
    s.vendors({"ABC", "ABD", "XYZ"});
    s.ws.screen.printAt(1, 1, "untouched");
    const std::string before = s.row(9);
    // Key and pointer are given values beforehand so that any write to them would show, while both
    // source flags are expected to be 0.
    state.key = "ABC   ";
    state.pointer = 77;
    SPWINDOW(s.ws, vendorWindow(s), state);   // no key is read: the script is empty
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(state.fromList, 0);
    EXPECT_EQ(state.key, "ABC   ");
    EXPECT_EQ(state.pointer, 77);
    EXPECT_EQ(s.row(9), before);
    EXPECT_EQ(s.ws.state.colours[backgroundColour], testsupport::TestStation::defaultTestState().colours[backgroundColour]);
    EXPECT_EQ(s.ws.screen.foreground(), s.ws.state.colours[normalColour]);
}

// Merged, the two sources give 20 keys, with PLANE tenth and PLANK eleventh. Eleven keys remain
// from PLANE on, enough for a full page of eight, so the page can start there. The marked line
// comes from the list, where PLANK is second, which is why the list position is 2 and the index
// flag stays 0.
TEST_F(LookupWindowTest, PrefixJumpAcrossBothSources) {
    s.vendors({"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "PLANE", "PRISM", "SSS", "TTT", "UUU", "VVV",
               "WWW", "XXX", "YYY"},
              {"MMM", "PLANK", "ZZZ"});
    watch(9, 33, 8);
    state.key = "PL";
    s.play({Enter});   // the field shows PLANK, the current line: Enter chooses it
    SPWINDOW(s.ws, vendorWindow(s), state);
    EXPECT_EQ(firstLines[0], "PLANE ") << "the page starts at the first key not below PL";
    EXPECT_EQ(markers[0], "PLANK ") << "the last line beginning with PL";
    EXPECT_EQ(state.key, "PLANK ");
    EXPECT_EQ(state.fromList, -1);
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(state.pointer, s.list.pointer(2, 6));
    EXPECT_EQ(state.listPosition, 2.0f);
    EXPECT_EQ(state.exitKey, "");
}

// With the same keys as the prefix test, the longer text PLANE no longer matches PLANK, so the
// mark stays on the first line and the result comes from the index.
TEST_F(LookupWindowTest, OpeningAtAKeyOnFileMarksIt) {
    s.vendors({"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "PLANE", "PRISM", "SSS", "TTT", "UUU", "VVV",
               "WWW", "XXX", "YYY"},
              {"MMM", "PLANK", "ZZZ"});
    watch(9, 33, 8);
    state.key = "PLANE";
    s.play({Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    EXPECT_EQ(markers[0], "PLANE ");
    EXPECT_EQ(state.key, "PLANE ");
    EXPECT_EQ(state.fromIndex, -1);
}

TEST_F(LookupWindowTest, PagesNearTheEndAreFull) {
    s.vendors(numberedKeys(20));
    watch(9, 33, 8);
    state.key = "V18";
    s.play({Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    // The last full page of 20 entries starts at 20 - 8 + 1 = 13, which puts V18 on its sixth
    // line.
    EXPECT_EQ(firstLines[0], "V13   ") << "fewer than 8 follow V18: the last 8";
    EXPECT_EQ(markers[0], "V18   ");
}

TEST_F(LookupWindowTest, TypedKeyBetweenTwoLinesMovesWithoutRepaging) {
    s.vendors({"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III", "JJJ", "KKK", "LLL", "MMM", "NNN", "OOO",
               "PPP", "QQQ", "RRR", "SSS", "TTT"});
    watch(9, 33, 8);
    // Every typed character is a key read of its own: Tab, C, D, Enter, Tab, Q, Enter and Esc make
    // eight. Element 4 is thus the screen after the first Enter, and element 7 the one after the
    // second.
    s.play({Tab});
    s.type("CD");
    s.play({Enter, Tab});
    s.type("Q");
    s.play({Enter, Esc});
    SPWINDOW(s.ws, vendorWindow(s), state);
    // Before the second Tab: CD lay between CCC and DDD of the page.
    ASSERT_EQ(firstLines.size(), 8u);
    EXPECT_EQ(firstLines[4], "AAA   ");
    // No key begins with CD, so the mark goes to the nearest key below it instead.
    EXPECT_EQ(markers[4], "CCC   ");
    // Q is past the page: a new page at Q, the last line beginning with Q marked.
    EXPECT_EQ(firstLines[7], "MMM   ");
    EXPECT_EQ(markers[7], "QQQ   ");
    EXPECT_EQ(state.key, "QQQ   ");
}

TEST_F(LookupWindowTest, BlankAcceptedClosesWithoutAChoice) {
    s.vendors(numberedKeys(20));
    LookupWindow w = vendorWindow(s);
    w.blankAccepted = -1;
    // A nonzero start value, so that the check for 0 proves the position was cleared.
    state.indexPosition = 3;
    // Down has already marked V02, and Enter alone would choose the marked line, as in the prefix
    // test. Going through Tab first makes Enter act on the blank field.
    s.play({Down, Tab, Enter});
    SPWINDOW(s.ws, w, state);
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(state.fromList, 0);
    EXPECT_EQ(state.indexPosition, 0.0f);
    EXPECT_EQ(state.listPosition, 0.0f);
}

TEST_F(LookupWindowTest, WideColumnsStillFitTheScreen) {
    s.vendors(numberedKeys(20));
    for (int r = 1; r <= 24; ++r) s.ws.screen.printAt(r, 1, std::string(80, '.'));
    std::vector<std::string> before;
    for (int r = 1; r <= 25; ++r) before.push_back(s.row(r));
    LookupWindow w = vendorWindow(s);
    // The usual sum would be 6 + 76 + 7 = 89 columns, more than the screen has, and 76 - 89 would
    // put the left edge off the screen. The frame has to be limited at both sides.
    w.column2Width = 76;
    std::string top;
    s.station.keyboard.beforeKey = [&](size_t) { top = s.row(9); };
    s.play({Esc});
    SPWINDOW(s.ws, w, state);
    // The frame runs from column 2 to 79 and the shadow takes column 80.
    EXPECT_EQ(top.substr(0, 2), "." + cp437(0xC9));
    EXPECT_EQ(top.substr(78, 1), cp437(0xBB));
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), before[static_cast<size_t>(r - 1)]) << "row " << r;
}

TEST_F(LookupWindowTest, CallerGeometryAndLines) {
    s.vendors(numberedKeys(20));
    LookupWindow w = vendorWindow(s);
    w.layout.topRow = 3;
    w.layout.leftColumn = 1;   // counts as 2
    w.layout.lines = 5;
    std::string corner, lastLine, belowLast;
    s.station.keyboard.beforeKey = [&](size_t) {
        // With the left edge at 2, the key column starts at 2 + 4 = 6. The five lines take rows 6
        // to 10, and the rule below them is on row 11.
        corner = s.text(3, 2, 1);
        lastLine = s.text(3 + 5 + 2, 6, 6);
        belowLast = s.text(3 + 5 + 3, 4, 1);
    };
    s.play({Esc});
    SPWINDOW(s.ws, w, state);
    EXPECT_EQ(corner, cp437(0xC9));
    EXPECT_EQ(lastLine, "V05   ");
    EXPECT_EQ(belowLast, cp437(0xCA));
}

// One heading and the exact text, padded to the column's width, that should appear for it.
struct HeadingCase {
    std::string heading;
    int width;
    std::string shown;
};

TEST_F(LookupWindowTest, HeadingsAreFittedToTheirColumns) {
    // Letter-spacing is used if the spaced text fits: Description takes 21 of 30 columns, but
    // Vendor name would need 21 of 12 and is left as it is. A left margin ending in a half goes to
    // the even number, so 4.5 becomes 4 and 11.5 becomes 12. Text that is still too long is cut at
    // the right.
    const HeadingCase cases[] = {
        {"Description", 30, "    D e s c r i p t i o n     "},
        {"Name", 30, std::string(12, ' ') + "N a m e" + std::string(11, ' ')},
        {"Vendor name", 12, "Vendor name "},   // half a blank goes to the even side: none before
        {"A much too long heading", 10, "A much too"},
    };
    s.vendors(numberedKeys(20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        LookupWindow w = vendorWindow(s);
        w.layout.headings[1] = c.heading;
        w.column2Width = c.width;
        const int width = 6 + c.width + 7;
        const int left = 76 - width;
        std::string shown;
        s.station.keyboard.beforeKey = [&](size_t) { shown = s.text(10, left + 11, c.width); };
        s.play({Esc});
        // A fresh state for each case, so the key returned by one window does not decide where the
        // next one opens.
        KeyedFieldState st;
        SPWINDOW(s.ws, w, st);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(LookupWindowTest, FilterListsOnlyMatchingRecords) {
    std::vector<MasterRecord> records;
    std::vector<IndexEntry> entries;
    for (int i = 1; i <= 20; ++i) {
        const std::string key = numberedKeys(20)[static_cast<size_t>(i - 1)];
        // Even entries carry E1 and every fourth one XX. The first pair follows the key and name,
        // at byte 6 + 30 = 36, and the second pair comes right behind it.
        records.push_back({key, "Name of " + key, i % 2 == 0 ? "E1" : "O1", i % 4 == 0 ? "XX" : "YY"});
        entries.push_back({key, static_cast<int16_t>(i + 1)});
    }
    s.master(records);
    s.index(entries);
    // Set before vendorWindow is called, which copies the count.
    s.indexCount = 20;
    LookupWindow w = vendorWindow(s);
    w.layout.filterOffset = 36;
    w.layout.filter = "E?";
    w.layout.secondFilter = "??";

    // Ten records pass: the window shows them all, from row 23 - 16 = 7.
    watch(7, 33, 10);
    s.play({Esc});
    SPWINDOW(s.ws, w, state);
    EXPECT_EQ(markers[0], "V02   ");
    EXPECT_EQ(s.station.keyboard.remaining(), 0u);

    // The older window looks at the first 17 live entries only: 8 of them pass, 8 lines.
    firstLines.clear();
    markers.clear();
    watch(9, 33, 8);
    w.layout.form = WindowForm::InvoicePosting;
    s.play({End, Esc});
    KeyedFieldState older;
    SPWINDOW(s.ws, w, older);
    EXPECT_EQ(markers[0], "V02   ");
    EXPECT_EQ(markers[1], "V20   ");
    // The limit of 17 settles the number of lines, yet End still reaches V20. Of the ten records
    // that pass, V06 to V20 are the last eight.
    EXPECT_EQ(firstLines[1], "V06   ");

    // Its second part tests the two bytes after the filter field.
    firstLines.clear();
    markers.clear();
    w.layout.secondFilter = "X?";
    s.play({Esc});
    KeyedFieldState second;
    SPWINDOW(s.ws, w, second);   // 4 of the first 17 pass: still a window
    // Both filters together leave V04, V08, V12 and V16 among the first 17, and four is the
    // smallest number that opens a window.
    EXPECT_EQ(second.key, "V04   ");
}

TEST_F(LookupWindowTest, LinkedColumnShowsANumberThroughItsMask) {
    // Column 3: a balance, an 8-byte real at offset 2 of the record that the master's link
    // (bytes 41-42) names in file 5.
    std::vector<MasterRecord> records;
    std::vector<IndexEntry> entries;
    std::string linked = std::string(16, ' ');   // record 1
    for (int i = 1; i <= 20; ++i) {
        const std::string key = numberedKeys(20)[static_cast<size_t>(i - 1)];
        MasterRecord r{key, "Name of " + key};
        r.link = static_cast<int16_t>(i + 1);
        records.push_back(r);
        entries.push_back({key, static_cast<int16_t>(i + 1)});
        // A linked record is 2 + 8 + 6 = 16 bytes, matching the length given when the file is
        // opened. Record 1 is blank, so entry i has its balance in record i + 1, the number stored
        // in the link.
        linked += "  " + PackDouble(i * 1000.25) + std::string(6, ' ');
    }
    s.master(records);
    s.index(entries);
    s.indexCount = 20;
    writeFile(s.station.folder.file("LINKED.RND"), linked);
    s.ws.files.open(LinkedFile, s.station.folder.file("LINKED.RND"), 16);

    LookupWindow w = vendorWindow(s);
    w.column2Width = 20;
    w.layout.column3 = {40, LinkedFile, 2, 8, "D", 10, "###,###.##"};
    w.layout.headings[2] = "Balance";
    // W = 6 + 20 + 10 + 6 + 2 = 44, from column 32.
    std::string line3;
    s.station.keyboard.beforeKey = [&](size_t) { line3 = s.text(14, 36, 39); };
    s.play({Esc});
    SPWINDOW(s.ws, w, state);
    // The balance is 3 * 1000.25 = 3000.75. The ten-column mask pads it with two blanks, and the
    // gap between columns adds the third.
    EXPECT_EQ(line3, "V03    " + PadToWidth("Name of V03", 20) + "   3,000.75" + " ");
}

// A number too wide for its mask is printed whole behind a percent sign, as 123 in "##" gives
// "%123". A leading zero appears only where the mask has a place for it, and a double dollar sign
// moves up against the first digit. The 2.005 case matters because the nearest double lies just
// below it: rounding the binary value would give 2.00, while 2.01 is expected.
TEST(PrintMask, NumbersThroughMasks) {
    struct Case {
        double value;
        const char* mask;
        const char* shown;
    } cases[] = {
        {1234.5, "###,###.##", "  1,234.50"},
        {-1234.5, "###,###.##", " -1,234.50"},
        {0.5, "##.##", " 0.50"},
        {0.5, ".##", ".50"},
        {5, "$$##.##", "  $5.00"},
        {123, "##", "%123"},
        {2.005, "#.##", "2.01"},
        {42, "Total ###", "Total  42"},
        {7, "no digits", "no digits"},
        {1234567, "#,###,###", "1,234,567"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatWithMask(c.value, c.mask), c.shown) << c.mask << " " << c.value;
}

}  // namespace
