/*
 * Checks an 80-column, 25-row text screen, a clock and a keyboard through their public calls. The
 * screen tests set colours or the cursor, write, then read cells, attributes and the cursor back;
 * rows and columns count from 1, pages from 0. The scrolling tests run once per key line setting
 * and depend on rows filled with distinct letters, so a shift by one row shows. Fake clocks and
 * scripted keys make results exact, while the system clock can only be checked for shape and
 * range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

using platform::Cell;
using platform::Screen;

namespace {

// Fills every text row with a letter of its own ('A' for row 1, ...), in attribute 0x07.
void fillRows(Screen& s, int rows) {
    // Row 25 gets 'Y' ('A' + 24), the letter the key line checks look for later.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= Screen::Cols; ++c) s.at(r, c) = Cell{static_cast<uint8_t>('A' + r - 1), 0x07};
}

std::string repeated(char c) { return std::string(Screen::Cols, c); }

}  // namespace

TEST(ScreenAttribute, ColoursMakeTheDisplayAttributeByte) {
    struct Case { int fg, bg; uint8_t attr; };
    // Expected byte: background modulo 8 in bits 4 to 6, foreground modulo 16 in bits 0 to 3. For
    // {20, 2}, 20 - 16 leaves 4, 2 gives 0x20 and blink adds 0x80, making 0xA4.
    const Case cases[] = {
        {7, 0, 0x07},   {15, 1, 0x1F}, {0, 7, 0x70},
        {20, 2, 0xA4},  // 16..31 blink: bit 7 set, colour 4
        {31, 7, 0xFF},
        {14, 9, 0x1E},  // background above 7 taken modulo 8
    };
    for (const auto& c : cases) {
        Screen s;
        s.setColour(c.fg, c.bg);
        EXPECT_EQ(s.attribute(), c.attr) << c.fg << " on " << c.bg;
        s.locate(3, 5);
        s.print("x");
        EXPECT_EQ(s.attrAt(3, 5), c.attr);
    }
    Screen s;
    // Set separately, the two colours must combine without erasing each other: 4 in the high half
    // and 12 in the low half give 0x4C.
    s.setForeground(12);
    s.setBackground(4);
    EXPECT_EQ(s.attribute(), 0x4C);
}

TEST(ScreenPrint, WritesAtTheCursorAndWrapsAfterColumn80) {
    Screen s;
    s.setColour(14, 1);
    // "abc" fills columns 78 to 80, so "de" lands at the start of row 6 and leaves the cursor in
    // column 3.
    s.printAt(5, 78, "abcde");
    EXPECT_EQ(s.charAt(5, 78), 'a');
    EXPECT_EQ(s.charAt(5, 80), 'c');
    EXPECT_EQ(s.charAt(6, 1), 'd');
    EXPECT_EQ(s.charAt(6, 2), 'e');
    EXPECT_EQ(s.attrAt(6, 2), 0x1E);
    EXPECT_EQ(s.attrAt(6, 3), 0x07) << "cells not written keep their attribute";
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 3);

    // Exactly up to column 80 moves the cursor to the next row at once.
    s.printAt(8, 79, "yz");
    EXPECT_EQ(s.cursorRow(), 9);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST(ScreenPrint, HighBytesAndNulAreStoredAsBytes) {
    Screen s;
    // The explicit length 3 keeps the bytes after the embedded NUL; a plain C string would end at
    // the first byte.
    s.printAt(1, 1, std::string("\xC9\x00\xFF", 3));
    EXPECT_EQ(s.charAt(1, 1), 0xC9);
    EXPECT_EQ(s.charAt(1, 2), 0x00);
    EXPECT_EQ(s.charAt(1, 3), 0xFF);
}

// Scrolling with and without the function-key line: the text rows move up, the new last
// text row is blank in the current colours, and the key line (when on) stays put.
struct ScrollCase { bool keyLine; int lastTextRow; };
class ScreenScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScreenScroll, WritingPastTheLastTextRowScrollsTheTextRows) {
    const auto [keyLine, last] = GetParam();
    Screen s;
    s.setFunctionKeyLine(keyLine);
    fillRows(s, 25);
    s.setColour(15, 1);
    s.locate(last, 79);
    // Unlike on higher rows, filling column 80 here leaves the cursor in place with the wrap
    // pending. Otherwise a full bottom line would push row 1 away too early.
    s.print("12");                       // fills the bottom right text cell
    EXPECT_EQ(s.rowText(1), repeated('A')) << "the last cell does not scroll by itself";
    EXPECT_EQ(s.cursorRow(), last);
    EXPECT_EQ(s.cursorCol(), 80);

    s.print("3");                        // the next byte scrolls
    EXPECT_EQ(s.rowText(1), repeated('B'));
    // After one scroll a row holds the letter of the row below it: with last = 24, row 22 shows
    // 'W', which came from row 23. Row last - 1 is checked apart because its final two cells were
    // overwritten with "12".
    EXPECT_EQ(s.rowText(last - 2), repeated(static_cast<char>('A' + last - 2)));
    EXPECT_EQ(s.rowText(last - 1).substr(78), "12");
    EXPECT_EQ(s.rowText(last), "3" + std::string(79, ' '));
    EXPECT_EQ(s.attrAt(last, 1), 0x1F);
    EXPECT_EQ(s.attrAt(last, 80), 0x1F) << "the new row is blank in the current colours";
    EXPECT_EQ(s.cursorRow(), last);
    EXPECT_EQ(s.cursorCol(), 2);
    if (keyLine) {
        EXPECT_EQ(s.rowText(25), repeated('Y')) << "the key line is not a text row";
        EXPECT_EQ(s.attrAt(25, 1), 0x07);
    }
}

TEST_P(ScreenScroll, NewLineOnTheLastTextRowScrolls) {
    const auto [keyLine, last] = GetParam();
    Screen s;
    s.setFunctionKeyLine(keyLine);
    fillRows(s, 25);
    // Starting one row above the last shows both cases: the first newLine only moves the cursor,
    // the second has no row left and scrolls.
    s.locate(last - 1, 10);
    s.newLine();
    EXPECT_EQ(s.cursorRow(), last);
    EXPECT_EQ(s.cursorCol(), 1);
    EXPECT_EQ(s.rowText(1), repeated('A'));
    s.newLine();
    EXPECT_EQ(s.cursorRow(), last);
    EXPECT_EQ(s.rowText(1), repeated('B'));
    EXPECT_EQ(s.rowText(last), repeated(' '));

    // A wrap waiting in the last cell is the end of that line: one scroll, not two.
    fillRows(s, last);
    s.locate(last, 80);
    s.print("z");
    s.newLine();
    // A second scroll would leave 'C' in row 1 and 'z' one row higher.
    EXPECT_EQ(s.rowText(1), repeated('B'));
    EXPECT_EQ(s.charAt(last - 1, 80), 'z');
    EXPECT_EQ(s.cursorRow(), last);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST_P(ScreenScroll, ClearBlanksTheTextRowsAndHomesTheCursor) {
    const auto [keyLine, last] = GetParam();
    Screen s;
    s.setFunctionKeyLine(keyLine);
    fillRows(s, 25);
    s.setColour(7, 4);
    s.locate(12, 40);
    s.clear();
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);
    for (int r = 1; r <= last; ++r) {
        EXPECT_EQ(s.rowText(r), repeated(' ')) << r;
        // 0x47 is colour 7 on background 4: clearing uses the current colours, not the 0x07 the
        // rows were filled with.
        EXPECT_EQ(s.attrAt(r, 1), 0x47) << r;
        EXPECT_EQ(s.attrAt(r, 80), 0x47) << r;
    }
    if (keyLine) {
        EXPECT_EQ(s.rowText(25), repeated('Y'));
    }
}

// With the key line on, row 25 is reserved and text ends at row 24. The generator turns the flag
// into the "On" or "Off" suffix of the test name.
INSTANTIATE_TEST_SUITE_P(KeyLine, ScreenScroll,
                         testing::Values(ScrollCase{true, 24}, ScrollCase{false, 25}),
                         [](const auto& info) { return info.param.keyLine ? "On" : "Off"; });

TEST(ScreenCursor, LocateAndCellsClampOffScreenPositions) {
    Screen s;
    s.locate(0, 99);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 80);
    s.locate(40, -3);
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(s.cursorCol(), 1);
    // Row 30, column 90 clamps to the bottom right cell, and the write through the returned
    // reference must land there.
    s.at(30, 90).ch = 'q';
    EXPECT_EQ(s.charAt(25, 80), 'q');
    EXPECT_EQ(s.rowText(26), s.rowText(25));
    EXPECT_EQ(s.rowText(1).size(), 80u);
}

TEST(ScreenPages, CopyPageCopiesEveryCellBothWays) {
    Screen s;
    s.setColour(10, 2);
    s.printAt(3, 3, "page one");
    s.copyPage(0, 1);
    EXPECT_EQ(s.page(1), s.page(0));
    s.clear();
    s.printAt(1, 1, "other");
    EXPECT_NE(s.page(1), s.page(0));
    // Copying back must replace the whole page, so "other" in row 1 gives way to the blank saved
    // there before the clear.
    s.copyPage(1, 0);
    EXPECT_EQ(s.rowText(3).substr(2, 8), "page one");
    EXPECT_EQ(s.attrAt(3, 3), 0x2A);
    EXPECT_EQ(s.charAt(1, 1), ' ');
}

TEST(ScreenVersion, EveryChangeMovesTheVersion) {
    // The calls to at and page belong here because they hand out writable cells: the screen can't
    // see the later assignment, so the call itself must move the version.
    const std::pair<const char*, std::function<void(Screen&)>> changes[] = {
        {"print", [](Screen& s) { s.print("a"); }},
        {"printAt", [](Screen& s) { s.printAt(2, 2, "a"); }},
        {"newLine", [](Screen& s) { s.newLine(); }},
        {"clear", [](Screen& s) { s.clear(); }},
        {"locate", [](Screen& s) { s.locate(4, 4); }},
        {"setColour", [](Screen& s) { s.setColour(1, 2); }},
        {"setForeground", [](Screen& s) { s.setForeground(3); }},
        {"setBackground", [](Screen& s) { s.setBackground(3); }},
        {"setBorder", [](Screen& s) { s.setBorder(3); }},
        {"setCursorVisible", [](Screen& s) { s.setCursorVisible(true); }},
        {"setFunctionKeyLine", [](Screen& s) { s.setFunctionKeyLine(false); }},
        {"beep", [](Screen& s) { s.beep(); }},
        {"copyPage", [](Screen& s) { s.copyPage(0, 1); }},
        {"at", [](Screen& s) { s.at(1, 1).ch = 'x'; }},
        {"page", [](Screen& s) { s.page(1)[0].ch = 'x'; }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh screen per entry keeps one change from hiding another that fails to count.
        Screen s;
        const auto before = s.version();
        change(s);
        EXPECT_GT(s.version(), before) << name;
    }
    // A const object restricts the reads below to const members.
    const Screen s;
    const auto before = s.version();
    (void)s.charAt(1, 1);
    (void)s.rowText(1);
    EXPECT_EQ(s.version(), before) << "reading does not count as a change";
}

TEST(FakeClock, TimeOfDayWrapsAtMidnight) {
    // This is 86398.5 seconds; adding 2 gives 86400.5, which wraps to 0.5. The text form drops the
    // fraction.
    platform::FakeClock clock(23 * 3600 + 59 * 60 + 58.5);
    EXPECT_EQ(clock.timeOfDay(), "23:59:58");
    clock.advance(2);
    EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), 0.5);
    EXPECT_EQ(clock.timeOfDay(), "00:00:00");
    clock.advance(86400 + 3723);
    EXPECT_EQ(clock.timeOfDay(), "01:02:03");
    // Time also wraps backwards: 3723.5 - 3724 is -0.5, which becomes 86399.5, or 23:59:59.
    clock.advance(-3724);
    EXPECT_EQ(clock.timeOfDay(), "23:59:59");
    EXPECT_DOUBLE_EQ(clock.sleptTotal(), 0) << "advancing is not sleeping";
}

TEST(FakeClock, SleepingMovesTheTimeAndIsCounted) {
    platform::FakeClock clock(86399, "12-31-1999");
    clock.sleep(1.5);
    clock.sleep(20);
    EXPECT_DOUBLE_EQ(clock.sleptTotal(), 21.5);
    EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), 20.5);
    // The sleeps passed midnight, yet the date text stays as given: the fake does not advance it.
    EXPECT_EQ(clock.dateText(), "12-31-1999");
}

namespace {

// True when text has the shape of pattern: '9' stands for a digit, anything else for itself.
bool shaped(const std::string& text, const std::string& pattern) {
    // Equal lengths are needed first, since the loop indexes both strings with one counter.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '9' in the pattern accepts any digit, so it can't demand a literal 9.
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

}  // namespace

TEST(SystemClock, GivesTheLocalTimeInDosForm) {
    platform::SystemClock clock;
    const std::string time = clock.timeOfDay();
    // ASSERT stops the test on a malformed string, before std::stoi could throw on a non-numeric
    // piece.
    ASSERT_TRUE(shaped(time, "99:99:99")) << time;
    EXPECT_LT(std::stoi(time.substr(0, 2)), 24);
    EXPECT_LT(std::stoi(time.substr(3, 2)), 60);
    const std::string date = clock.dateText();
    ASSERT_TRUE(shaped(date, "99-99-9999")) << date;
    // The month comes first, then the day, as in "12-31-1999".
    EXPECT_GE(std::stoi(date.substr(0, 2)), 1);
    EXPECT_LE(std::stoi(date.substr(0, 2)), 12);
    EXPECT_GE(std::stoi(date.substr(3, 2)), 1);
    EXPECT_LE(std::stoi(date.substr(3, 2)), 31);
    const double now = clock.secondsSinceMidnight();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 86400);
}

TEST(ScriptedKeyboard, PlaysItsScriptInOrderThenReportsExhaustion) {
    platform::ScriptedKeyboard keys;
    keys.typeText("ab").enter().extended(platform::scan::F3).escape();
    EXPECT_EQ(keys.remaining(), 5u);
    // Typed text becomes one key per character, while the extended key is a single two-byte
    // string: NUL, then the scan code. Hence five keys in total.
    const std::string expected[] = {"a", "b", "\r", std::string("\0\x3D", 2), "\x1b"};
    for (const auto& key : expected) EXPECT_EQ(keys.readKey(), key);
    EXPECT_EQ(keys.consumed(), 5u);
    EXPECT_EQ(keys.remaining(), 0u);
    // Reading past the end throws, so a test that asks for too many keys fails at once instead of
    // waiting.
    EXPECT_THROW(keys.readKey(), platform::KeyScriptExhausted);

    platform::ScriptedKeyboard fromList({"x", platform::extendedKey(platform::scan::Down)});
    EXPECT_EQ(fromList.readKey(), "x");
    EXPECT_TRUE(platform::isExtendedKey(fromList.readKey()));
    EXPECT_THROW(fromList.readKey(), platform::KeyScriptExhausted);
}

TEST(ScriptedKeyboard, TypedNulIsAnOrdinaryOneByteKey) {
    platform::ScriptedKeyboard keys;
    keys.typeText(std::string("\0", 1));
    const std::string key = keys.readKey();
    // Length tells the two apart: a lone NUL is an ordinary key, and only a second byte after it
    // makes an extended one.
    EXPECT_EQ(key.size(), 1u);
    EXPECT_FALSE(platform::isExtendedKey(key));
}
