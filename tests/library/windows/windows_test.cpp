/*
 * Plays queued keys into the pop-up lists, the selection list and the utility menu, and draws
 * frames, panels and grids, then compares the returned arguments and the screen cells. A window
 * reads its keys within one call and may have restored the screen when it returns. PopUpListTest
 * therefore copies the page before each key; checks of an open window use that copy, checks of
 * what stays behind use the live screen. Row, column, choice and style go in as requests and come
 * back as results, so each case sets them afresh. The frame tests need no keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/windows/windows.h"
#include "platform/keyboard.h"
#include "../screen_fixture.h"
#include "support/keys.h"
#include "support/support.h"

using namespace library;
using namespace testsupport::keys;
using testsupport::screenText;
using testsupport::trimmedRow;

namespace {

// One byte of the PC character set, as the screen cells hold it, so shadow text can be compared
// byte for byte.
const std::string Shade = "\xB0";

class PopUpListTest : public screen_testing::ScreenTest {
protected:
    testsupport::WatchedKeyboard& keys = station.keyboard;
    // Overwritten before each key, so after a call it holds the last state in which the window
    // waited. It is not filled in tests that install their own beforeKey.
    platform::Screen::Page shown{};   // the screen as it stood when the last key was asked for

    void SetUp() override {
        // A patterned screen, so that what a window covers and restores can be told apart.
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) ws.screen.at(r, c) = platform::Cell{static_cast<uint8_t>('a' + (r * 7 + c) % 26), 0x17};
        // Has to run while the window is open: once SPOPTWIN returns, the cells it covered are
        // back. page(0) is copied by value for that reason.
        keys.beforeKey = [this](size_t) { shown = screen().page(0); };
    }
    const platform::Screen& screen() const { return ws.screen; }
    const platform::Screen::Page& now() const { return screen().page(0); }
    // Each string is one key press, in order. The keys must be queued before the window is called,
    // since the call does not return until it has read the key that ends it.
    void play(const std::vector<std::string>& script) {
        for (const auto& k : script) keys.key(k);
    }
    // Text of the screen as it was shown while the window waited.
    std::string shownText(int row, int col, int length) const {
        std::string text;
        // A page is a flat array of 80 cells a row counted from 0, while rows and columns count
        // from 1: row 2, column 32 is cell 80 + 31 = 111.
        for (int c = col; c < col + length; ++c) text += static_cast<char>(shown[(row - 1) * 80 + (c - 1)].ch);
        return text;
    }
    uint8_t shownAttr(int row, int col) const { return shown[(row - 1) * 80 + (col - 1)].attr; }
};

// Puts a blank element in front, because the window routines count entries from 1.
std::vector<std::string> list(std::vector<std::string> entries) {
    entries.insert(entries.begin(), "");
    return entries;
}

// ---------------------------------------------------------------------------------------
// SPOPTWIN geometry

TEST_F(PopUpListTest, AutomaticPlacementOfALetteredListDrawsFrameTitleShadowAndRestores) {
    std::vector<std::string> entries(1);
    for (int i = 1; i <= 17; ++i) entries.push_back("Entry " + std::to_string(i));
    entries[5] = std::string(36, 'L');   // the longest text: width 44
    const platform::Screen::Page before = now();

    // Row and column 0 ask for automatic placement. Choice 0 names no entry, so the highlight
    // starts on the first.
    int row = 0, column = 0, count = 17, choice = 0;
    std::string style = "A";
    play({Enter});
    SPOPTWIN(ws, row, column, "TITLE", count, entries, style, choice);

    // Automatic placement is 23 less the height and 76 less the width: 23 - 21 = 2 and 76 - 44 =
    // 32. The height is the 17 entries plus top line, title, rule and bottom line.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 32);
    EXPECT_EQ(choice, 1);
    // The style comes back as the text of the key that ended the window, and it is blank when
    // Enter chose an entry.
    EXPECT_EQ(style, "");
    // Height 21: top line row 2, bottom line row 22, shadow row 23; width 44: columns 32-75.
    EXPECT_EQ(shownText(2, 32, 44), piece(0) + pieces(9, 42) + piece(1));
    EXPECT_EQ(shownText(3, 32, 44), piece(8) + std::string(19, ' ') + "TITLE" + std::string(18, ' ') + piece(8));
    EXPECT_EQ(shownText(4, 32, 44), piece(25) + pieces(20, 42) + piece(23));
    EXPECT_EQ(shownText(5, 32, 44), piece(8) + "  A. Entry 1" + std::string(30, ' ') + piece(8));
    EXPECT_EQ(shownText(9, 32, 44), piece(8) + "  E. " + std::string(36, 'L') + " " + piece(8));
    EXPECT_EQ(shownText(21, 32, 14), piece(8) + "  Q. Entry 17");
    EXPECT_EQ(shownText(22, 32, 44), piece(2) + pieces(9, 42) + piece(3));
    // The shadow lies one row down and one column to the right of the frame, so it begins on row
    // 3; the corners at row 23, column 32 and row 2, column 76 stay free of it.
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(shownText(r, 76, 1), Shade) << "row " << r;
    EXPECT_EQ(shownText(23, 33, 44), std::string(44 * Shade.size(), '\xB0'));
    EXPECT_NE(shownText(23, 32, 1), Shade);
    EXPECT_NE(shownText(2, 76, 1), Shade);

    // Colours: frame and shadow in the message colour (shadow on black), title highlighted,
    // the first entry in the input colour on the list's background 8 (black).
    const auto& colours = ws.state.colours;
    EXPECT_EQ(shownAttr(2, 32), attr(colours[messageColour], 0));
    EXPECT_EQ(shownAttr(3, 40), attr(colours[highlightForeground], colours[highlightBackground]));
    // The second column inside the frame, where the label begins. Entry 1 on row 5 is highlighted
    // and entry 2 on row 6 is not.
    EXPECT_EQ(shownAttr(5, 34), attr(colours[inputColour], 0));
    EXPECT_EQ(shownAttr(6, 34), attr(colours[normalColour], 0));
    EXPECT_EQ(shownAttr(10, 76), attr(colours[messageColour], 0));

    // Closed: every cell is back (the parking blank at row 25, column 80 aside) and the
    // shared background colour is given back.
    for (int i = 0; i < 25 * 80 - 1; ++i) ASSERT_EQ(now()[i], before[i]) << "cell " << i;
    EXPECT_EQ(ws.state.colours[backgroundColour], 1);
}

TEST_F(PopUpListTest, PlacementRules) {
    struct Case {
        const char* what;
        int row, column;
        int wantRow, wantColumn;
    } cases[] = {
        {"column 1 is taken as 2", 5, 1, 5, 2},
        {"a row that fits is kept", 3, 10, 3, 10},
        {"a row too low is placed", 20, 10, 23 - 8, 10},
        {"a column too far right is placed", 5, 70, 5, 76 - 20},
    };
    for (const Case& c : cases) {
        // Four lettered entries, title 12 long: width 20, height 8.
        std::vector<std::string> entries = list({"one", "two", "three", "four"});
        int row = c.row, column = c.column, count = 4, choice = 1;
        std::string style = "A";
        play({Enter});
        SPOPTWIN(ws, row, column, "Twelve chars", count, entries, style, choice);
        // Row and column are written back with the position really used. With height 8 a start on
        // row 20 would run past row 25, so 23 - 8 = 15 is taken; with width 20 column 70 would run
        // past column 80, so 76 - 20 = 56 is taken. The other coordinate is kept.
        EXPECT_EQ(row, c.wantRow) << c.what;
        EXPECT_EQ(column, c.wantColumn) << c.what;
        EXPECT_EQ(shownText(c.wantRow, c.wantColumn, 1), piece(0)) << c.what;
        // The bottom right corner confirms the size as well as the position: 8 rows and 20
        // columns, both ends counted.
        EXPECT_EQ(shownText(c.wantRow + 7, c.wantColumn + 19, 1), piece(3)) << c.what;
    }
}

TEST_F(PopUpListTest, NumberedListShowsTenEntriesAndZeroChoosesTheTenth) {
    std::vector<std::string> entries(1);
    // Twelve entries where a numbered list has keys for ten: the digits 1 to 9, then 0.
    for (int i = 1; i <= 12; ++i) entries.push_back("Item " + std::to_string(i));
    int row = 0, column = 0, count = 12, choice = 0;
    std::string style;
    play({"0"});
    SPOPTWIN(ws, row, column, "Numbers", count, entries, style, choice);
    // The count is changed for the caller too, so it tells how many entries could be chosen.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(choice, 10);
    EXPECT_EQ(style, "");
    // Height 10 + 5 (a numbered list keeps a divider row): rows row..row+14.
    EXPECT_EQ(row, 23 - 15);
    // Three rows below the top line, after the title and the rule; the tenth entry is nine rows
    // further, on row + 12, with the label 0.
    EXPECT_EQ(shownText(row + 3, column, 10), piece(8) + "  1. Item");
    EXPECT_EQ(shownText(row + 12, column, 11), piece(8) + "  0. Item ");
    EXPECT_EQ(shownText(row + 14, column, 1), piece(2));
}

TEST_F(PopUpListTest, NumberedStyleDrawsADividerAboveItsEntry) {
    std::vector<std::string> entries = list({"alpha", "beta", "gamma", "delta"});
    int row = 5, column = 10, count = 4, choice = 0;
    // The style "3" asks for a divider above entry 3. The divider takes a row of its own, so
    // entries from the third on stand one row lower.
    std::string style = "3";
    play({"3"});
    SPOPTWIN(ws, row, column, "List", count, entries, style, choice);
    EXPECT_EQ(choice, 3);
    // width 13; entries 1 and 2 on rows 8 and 9, the divider on row 10, entry 3 on row 11.
    EXPECT_EQ(shownText(9, 10, 10), piece(8) + "  2. beta");
    EXPECT_EQ(shownText(10, 10, 13), piece(8) + pieces(20, 11) + piece(8));
    EXPECT_EQ(shownText(11, 10, 11), piece(8) + "  3. gamma");
    // Top line, title, rule, four entries, divider and bottom line make 9 rows, 5 to 13.
    EXPECT_EQ(shownText(13, 10, 13), piece(2) + pieces(9, 11) + piece(3));
}

// One run of the option list: entries, style and choice going in, the keys pressed, and choice and
// style expected back. entries has no blank first element; the loop adds it through list.
struct KeyCase {
    const char* what;
    std::vector<std::string> entries;
    std::string style;
    int choiceIn;
    std::vector<std::string> keys;
    int wantChoice;
    std::string wantStyle;   // "<exit>" for the exit key's text
};

TEST_F(PopUpListTest, KeysOfTheOptionList) {
    const std::vector<std::string> three = {"Apples", "Bread", "Cheese"};
    const KeyCase cases[] = {
        {"Enter takes the highlighted entry", three, "A", 2, {Enter}, 2, ""},
        {"up on the first wraps to the last", three, "A", 1, {Up, Enter}, 3, ""},
        {"down on the last wraps to the first", three, "A", 3, {Down, Enter}, 1, ""},
        {"a lettered hot key in either case", three, "A", 1, {"c"}, 3, ""},
        {"a letter past the list beeps", three, "A", 1, {"D", Enter}, 1, ""},
        {"a digit in a lettered list beeps", three, "A", 1, {"2", Enter}, 1, ""},
        {"a numbered hot key", three, "", 1, {"2"}, 2, ""},
        {"the exit key chooses nothing", three, "", 2, {Esc}, 0, "<exit>"},
        {"page down ends without a choice", three, "A", 2, {PageDown}, 0, PageDown},
        {"home ends without a choice", three, "A", 2, {Home}, 0, Home},
        {"end is no key of a plain list", three, "A", 2, {End, Enter}, 2, ""},
        {"left and right are no keys of a plain list", three, "A", 1, {Right, Enter}, 1, ""},
        {"+/- moves with right", three, "+/-", 1, {Right, Right, Enter}, 3, ""},
        {"+/- ends with the highlighted entry on down", three, "+/-", 1, {Right, Down}, 2, Down},
        {"+/- ends on end too", three, "+/-", 3, {End}, 3, End},
        {"first letter: the entry's first character", {"G)eneral", "V)endor", "v)oid"}, "+/-)", 1, {"v"}, 2, ""},
        {"first letter: a small first letter is no key", {"G)eneral", "v)oid"}, "+/-)", 1, {"v", Enter}, 1, ""},
        {"choice below 1 highlights the first", three, "A", -3, {Enter}, 1, ""},
    };
    for (const KeyCase& c : cases) {
        std::vector<std::string> entries = list(c.entries);
        int row = 0, column = 0, count = static_cast<int>(c.entries.size()), choice = c.choiceIn;
        // A copy, because the call replaces the requested style with the text of the ending key.
        std::string style = c.style;
        const int beepsBefore = screen().beeps();
        play(c.keys);
        SPOPTWIN(ws, row, column, "Keys", count, entries, style, choice);
        EXPECT_EQ(choice, c.wantChoice) << c.what;
        // The exit key's text is read from the shared state at run time, so the table holds a
        // marker in its place.
        EXPECT_EQ(style, c.wantStyle == "<exit>" ? ws.state.keyCodes[keyExit] : c.wantStyle) << c.what;
        EXPECT_EQ(keys.remaining(), 0u) << c.what;
        // The expected beep is taken from the case's own wording: a description that contains
        // "beeps" or "no key" must beep and the others must stay silent. Rewording a case can
        // therefore change what is tested.
        const bool beeps = std::string(c.what).find("beeps") != std::string::npos ||
                           std::string(c.what).find("no key") != std::string::npos;
        EXPECT_EQ(screen().beeps() > beepsBefore, beeps) << c.what;
    }
}

TEST_F(PopUpListTest, FirstLetterFrameIsThreeColumnsNarrowerAndUnlabelled) {
    std::vector<std::string> entries = list({"G)eneral", "V)endor"});
    int row = 4, column = 10, count = 2, choice = 1;
    // With this style the entry's own first character is its key, so the "A. " label and its three
    // columns fall away.
    std::string style = "+/-)";
    play({Enter});
    SPOPTWIN(ws, row, column, "Pick", count, entries, style, choice);
    // Longest 8: width 8 + 8 - 3 = 13.
    EXPECT_EQ(shownText(4, 10, 13), piece(0) + pieces(9, 11) + piece(1));
    EXPECT_EQ(shownText(7, 10, 13), piece(8) + "  G)eneral " + piece(8));
}

TEST_F(PopUpListTest, HighlightMovesRedrawOnlyTheTwoEntries) {
    std::vector<std::string> entries = list({"one", "two", "three"});
    int row = 5, column = 10, count = 3, choice = 1;
    std::string style = "A";
    std::vector<platform::Screen::Page> images;
    // Replaces the fixture's hook, so shown stays unset here. One page is kept for each key: the
    // first before Down, the second before Enter.
    keys.beforeKey = [&](size_t) { images.push_back(screen().page(0)); };
    play({Down, Enter});
    SPOPTWIN(ws, row, column, "Move", count, entries, style, choice);
    ASSERT_EQ(images.size(), 2u);
    const auto& colours = ws.state.colours;
    const auto cellAttr = [](const platform::Screen::Page& p, int r, int c) { return p[(r - 1) * 80 + c - 1].attr; };
    EXPECT_EQ(cellAttr(images[0], 8, 12), attr(colours[inputColour], 0));
    // Moving down has to give the old entry its normal colour back as well as highlight the new
    // one, or both would look chosen.
    EXPECT_EQ(cellAttr(images[1], 8, 12), attr(colours[normalColour], 0));
    EXPECT_EQ(cellAttr(images[1], 9, 12), attr(colours[inputColour], 0));
    EXPECT_EQ(choice, 2);
}

TEST_F(PopUpListTest, MonochromeHighlightUsesTheHighlightColours) {
    // With display type 0 the highlighted entry takes the highlight foreground and background, not
    // the input colour used on the list background elsewhere.
    ws.state.displayType = 0;
    std::vector<std::string> entries = list({"one", "two"});
    int row = 5, column = 10, count = 2, choice = 2;
    std::string style = "A";
    play({Enter});
    SPOPTWIN(ws, row, column, "Mono", count, entries, style, choice);
    const auto& colours = ws.state.colours;
    EXPECT_EQ(shownAttr(9, 12), attr(colours[highlightForeground], colours[highlightBackground]));
}

TEST_F(PopUpListTest, CheckListFlipsMarksAndEndsOnlyOnItsLastEntry) {
    std::vector<std::string> entries = list({"Vendors   [ ]", "Invoices  [*]", "Cheques   [ ]", "Continue"});
    int row = 3, column = 10, count = 4, choice = 1;
    std::string style = "D";   // lettered check list with a style: help line and a divider above D
    // Esc on the first entry is ignored; space flips entry 1 and moves on; Enter flips
    // entry 2; Esc on entry 3 is ignored; down to the last; Enter ends there.
    play({Esc, " ", Enter, Esc, Down, Enter});
    SPOPTWIN(ws, row, column, "Checks", count, entries, style, choice);
    // The marked entries cannot end the list: Enter and space flip their mark and step on. Just
    // the last entry, which has no brackets, ends it.
    EXPECT_EQ(choice, 4);
    // Ending on the last entry with Enter returns the exit key's text, not the blank of a plain
    // list.
    EXPECT_EQ(style, ws.state.keyCodes[keyExit]);
    // The marks are changed in the caller's own entries, which is how the result of a check list
    // is read.
    EXPECT_EQ(entries[1], "Vendors   [*]");
    EXPECT_EQ(entries[2], "Invoices  [ ]");
    EXPECT_EQ(entries[3], "Cheques   [ ]");
    EXPECT_EQ(keys.remaining(), 0u);
    // The help line stood on row 25 from column 16 in the second highlight colour on the
    // caller's background, and is blanked for 40 columns afterwards.
    EXPECT_EQ(shownText(25, 16, 39), "Press <space> to toggle 'on' and 'off'.");
    EXPECT_EQ(shownAttr(25, 16), attr(ws.state.colours[secondHighlightColour], 1));
    // Read from the live screen after the call, whereas the help text above comes from the copy
    // taken while the list waited.
    EXPECT_EQ(screenText(screen(), 25, 16, 40), std::string(40, ' '));
    // Divider above entry D: entries A-C on rows 6-8, the divider on row 9, D on row 10.
    EXPECT_EQ(shownText(9, 10, 1), piece(8));
    EXPECT_EQ(shownText(9, 11, 1), piece(20));
    EXPECT_EQ(shownText(10, 10, 9), piece(8) + "  D. Con");
}

TEST_F(PopUpListTest, ExitOnTheLastCheckListEntryEndsWithIt) {
    std::vector<std::string> entries = list({"A [ ]", "Done"});
    int row = 0, column = 0, count = 2, choice = 2;
    std::string style = "A";
    play({Esc});
    SPOPTWIN(ws, row, column, "Checks", count, entries, style, choice);
    // Esc on the last entry gives the same choice and style as Enter there, so the caller cannot
    // tell the two apart.
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(style, ws.state.keyCodes[keyExit]);
}

// ---------------------------------------------------------------------------------------
// SPSELWIN

TEST_F(PopUpListTest, NineEntriesMakeOnePageWithTheExtraEntryLabelledZero) {
    std::vector<std::string> entries(1);
    for (int i = 1; i <= 9; ++i) entries.push_back("Account " + std::to_string(i));
    int row = 0, column = 0, choice = -1;
    std::string style;
    play({"0"});
    SPSELWIN(ws, row, column, "Accounts", 9, entries, "Continue with the report", style, choice);
    // 999 stands for the extra entry. It is not its place on the page, which is 10 here, so it
    // cannot be mistaken for one of the listed entries.
    EXPECT_EQ(choice, 999);
    // A divider stands above the extra entry (entry 10 of the page).
    const int top = row;
    // The ninth entry is on top + 3 + 8; the divider and the extra entry follow on the next two
    // rows.
    EXPECT_EQ(shownText(top + 11, column, 13), piece(8) + "  9. Account");
    EXPECT_EQ(shownText(top + 12, column + 1, 1), piece(20));
    EXPECT_EQ(shownText(top + 13, column, 10), piece(8) + "  0. Cont");
}

TEST_F(PopUpListTest, TenEntriesPageOnToTheTenth) {
    std::vector<std::string> entries(1);
    // One entry more than a page holds: with nine list entries a page, the tenth moves to page 2,
    // where the labels begin at 1 again.
    for (int i = 1; i <= 10; ++i) entries.push_back("Account " + std::to_string(i));
    std::vector<std::string> secondPage;
    keys.beforeKey = [&](size_t consumed) {
        // The first key is PageDown, so after it the second page is on screen and waits for "1".
        if (consumed == 1) {
            for (int r = 1; r <= 25; ++r) secondPage.push_back(screen().rowText(r));
        }
    };
    int row = 0, column = 0, choice = 0;
    std::string style;
    play({PageDown, "1"});
    SPSELWIN(ws, row, column, "Accounts", 10, entries, "Continue", style, choice);
    // The key "1" on page 2 is turned into a position in the whole list: 9 + 1 = 10.
    EXPECT_EQ(choice, 10);
    EXPECT_EQ(style, "");
    ASSERT_FALSE(secondPage.empty());
    std::string all;
    for (const auto& line : secondPage) all += line + "\n";
    EXPECT_NE(all.find("1. Account 10"), std::string::npos);
    EXPECT_NE(all.find("2. Continue"), std::string::npos);
    // The first page must be gone, not merely covered in part.
    EXPECT_EQ(all.find("Account 9"), std::string::npos);
}

TEST_F(PopUpListTest, PagingKeysOfTheSelectionList) {
    std::vector<std::string> entries(1);
    // 25 entries make pages of 9, 9 and 7. On page 3 the key "3" is entry 18 + 3 = 21, "1" is
    // entry 19 and "8" is the extra entry after the seven. A third PageDown stays on page 3, so
    // "1" still gives 19.
    for (int i = 1; i <= 25; ++i) entries.push_back("Code " + std::to_string(i));
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int want;
    } cases[] = {
        {"page up stays on the first page", {PageUp, "2"}, 2},
        {"page down twice reaches page 3", {PageDown, PageDown, "3"}, 21},
        {"page down stops at the last page", {PageDown, PageDown, PageDown, "1"}, 19},
        {"home goes back to page 1", {PageDown, Home, "4"}, 4},
        {"the exit key leaves with 0", {PageDown, Esc}, 0},
        {"the extra entry of page 3", {PageDown, PageDown, "8"}, 999},
    };
    for (const Case& c : cases) {
        int row = 0, column = 0, choice = 0;
        std::string style;
        play(c.keys);
        SPSELWIN(ws, row, column, "Codes", 25, entries, "Done", style, choice);
        EXPECT_EQ(choice, c.want) << c.what;
        EXPECT_EQ(keys.remaining(), 0u) << c.what;
    }
}

TEST_F(PopUpListTest, ALetterStyleShowsTheWholeList) {
    std::vector<std::string> entries(1);
    for (int i = 1; i <= 12; ++i) entries.push_back("Bank " + std::to_string(i));
    int row = 0, column = 0, choice = 0;
    // With letters there is no paging: A to L label the twelve entries and M the extra one.
    std::string style = "A";
    play({"L"});
    SPSELWIN(ws, row, column, "Banks", 12, entries, "None", style, choice);
    EXPECT_EQ(choice, 12);
    // New variables for the second call, because the first has written its position, choice and
    // ending key into the others.
    int row2 = 0, column2 = 0, choice2 = 0;
    std::string style2 = "A";
    play({"M"});
    SPSELWIN(ws, row2, column2, "Banks", 12, entries, "None", style2, choice2);
    EXPECT_EQ(choice2, 999);
}

TEST_F(PopUpListTest, CheckListMarksSurvivePaging) {
    std::vector<std::string> entries(1);
    for (int i = 1; i <= 12; ++i) entries.push_back("Period " + std::to_string(i) + " [ ]");
    int row = 0, column = 0, choice = 0;
    std::string style = "1";
    // Flip entry 1, page on, flip entry 10, go to the extra entry and end there.
    play({" ", PageDown, " ", Down, Down, Enter});
    SPSELWIN(ws, row, column, "Periods", 12, entries, "Continue", style, choice);
    EXPECT_EQ(choice, 999);
    EXPECT_EQ(entries[1], "Period 1 [*]");
    EXPECT_EQ(entries[2], "Period 2 [ ]");
    // Marks are kept by position in the whole list: the first entry of page 2 is entries[10]. Each
    // space also moves the highlight on, so from entry 11 two Downs reach the extra entry after
    // entry 12.
    EXPECT_EQ(entries[10], "Period 10 [*]");
}

// ---------------------------------------------------------------------------------------
// SPMENWIN

class UtilityMenuTest : public PopUpListTest {
protected:
    // The list of n actions counted from 1, with element 0 blank, each text ending in its number
    // so that a row shows which action it holds.
    std::vector<std::string> actions(int n, const std::string& text = "Do something") {
        std::vector<std::string> a(1);
        for (int i = 1; i <= n; ++i) a.push_back(text + " " + std::to_string(i));
        return a;
    }
};

TEST_F(UtilityMenuTest, FiveActionsGeometry) {
    std::string key, choice;
    play({Enter});
    // Both strings come back as results. The empty choice makes the first action current, so Enter
    // returns "1" and a blank key.
    SPMENWIN(ws, 5, "Utilities", actions(5), key, choice);
    // Width 37 (minimum), left edge L = 39: frame columns 38-76.
    EXPECT_EQ(shownText(6, 38, 39), piece(0) + pieces(9, 37) + piece(1));
    EXPECT_EQ(shownText(7, 38, 1), piece(8));
    EXPECT_EQ(shownText(19, 76, 1), piece(8));
    EXPECT_EQ(shownText(20, 38, 39), piece(2) + pieces(9, 37) + piece(3));
    EXPECT_EQ(shownText(8, 53, 9), "Utilities");   // 39 + 18.5 - 4.5 = 53
    EXPECT_EQ(shownText(10, 41, 17), "Would you like to");
    // The top line is on row 11 less the number of actions, here 6, and the first action stands
    // six rows below it. The last action therefore ends on row 16, both with five actions and with
    // ten.
    EXPECT_EQ(shownText(12, 44, 20), " 1.  Do something 1?");
    EXPECT_EQ(shownText(16, 44, 20), " 5.  Do something 5?");
    EXPECT_EQ(shownText(18, 41, 32), "Enter number of desired action: ");
    for (int r = 7; r <= 20; ++r) EXPECT_EQ(shownText(r, 77, 1), Shade) << r;
    EXPECT_EQ(shownText(21, 40, 38), std::string(38, '\xB0'));
    EXPECT_EQ(shownAttr(12, 44), attr(ws.state.colours[highlightForeground], ws.state.colours[highlightBackground]));
    EXPECT_EQ(choice, "1");
    EXPECT_EQ(key, "");
    // Looked up on the live screen after the call: the chosen number remains in the answer field
    // of the prompt.
    EXPECT_EQ(screenText(screen(), 18, 73, 1), "1");
}

TEST_F(UtilityMenuTest, WidthFollowsTheLongestText) {
    std::string key, choice;
    play({Enter});
    // The width is the longest action plus 13 but not less than 37: 32 + 13 = 45, and the left
    // edge is 76 - 45 = 31. The right side stays at column 76, and the window grows to the left.
    SPMENWIN(ws, 2, "Title", actions(2, std::string(30, 'x')), key, choice);
    // Longest action 32: width 45, left edge 31, corner at column 30.
    EXPECT_EQ(shownText(9, 30, 1), piece(0));
    EXPECT_EQ(shownText(9, 76, 1), piece(1));
}

TEST_F(UtilityMenuTest, KeysOfTheMenuWindow) {
    struct Case {
        const char* what;
        std::string choiceIn;
        std::vector<std::string> keys;
        std::string wantChoice;
        bool exitKey;
    } cases[] = {
        {"page up leaves like the exit key", "2", {PageUp}, "2", true},
        {"Esc leaves, choice unchanged", "", {Esc}, "", true},
        {"page down chooses the current action", "3", {PageDown}, "3", false},
        {"a digit chooses its action", "", {"4"}, "4", false},
        {"up from the first wraps to the last", "1", {Up, Enter}, "5", false},
        {"down from the last wraps to the first", "5", {Down, Enter}, "1", false},
        {"home and end", "3", {End, Home, Down, Enter}, "2", false},
        {"M asks for the master menu", "2", {"m"}, "M", false},
        {"a digit past the actions beeps", "", {"7", Enter}, "1", false},
        {"P with one division beeps", "", {"P", Enter}, "1", false},
    };
    for (const Case& c : cases) {
        // With one division there is nothing to switch, so "P" counts as a wrong key.
        ws.state.divisionCount = 1;
        // "junk" shows that the key is set on every way out, either to the exit key's text or to
        // blank.
        std::string key = "junk", choice = c.choiceIn;
        const int beeps = screen().beeps();
        play(c.keys);
        SPMENWIN(ws, 5, "Menu", actions(5), key, choice);
        // Leaving returns the choice as it came in, even when blank. In the "home and end" case
        // End goes to 5, Home to 1 and Down to 2, so Enter returns "2".
        EXPECT_EQ(choice, c.wantChoice) << c.what;
        EXPECT_EQ(key, c.exitKey ? ws.state.keyCodes[keyExit] : "") << c.what;
        EXPECT_EQ(keys.remaining(), 0u) << c.what;
        // As in the option list, the word "beeps" in the description decides whether a beep is
        // expected.
        EXPECT_EQ(screen().beeps() > beeps, std::string(c.what).find("beeps") != std::string::npos) << c.what;
    }
}

TEST_F(UtilityMenuTest, TenActionsAtMostSoTheFrameStaysOnScreen) {
    std::string key, choice;
    play({"0"});
    SPMENWIN(ws, 12, "Many", actions(12), key, choice);
    // The key "0" stands for the tenth action, but the choice returned is its number "10". An
    // eleventh action would put the top line on row 11 - 11 = 0, off the screen.
    EXPECT_EQ(choice, "10");
    EXPECT_EQ(shownText(1, 38, 1), piece(0));         // top line on row 11 - 10
    EXPECT_EQ(shownText(16, 44, 20), " 0.  Do something 10");
    EXPECT_EQ(screenText(screen(), 18, 73, 1), "0");   // the last character of "10"
}

TEST_F(UtilityMenuTest, HelpLineByCountryAndDivisions) {
    ws.state.divisionCount = 1;
    EXPECT_EQ(MenuWindowHelpLine(ws), "(M)aster menu.  (D)ate.  ");
    // The part about "P" appears when there is more than one division, and the country code
    // decides between "centre" and "center".
    ws.state.divisionCount = 3;
    ws.state.countryCode = "C";
    EXPECT_EQ(MenuWindowHelpLine(ws), "(M)aster menu.  (D)ate.  (P)rofit centre and divsion.  ");
    ws.state.countryCode = "U";
    EXPECT_EQ(MenuWindowHelpLine(ws), "(M)aster menu.  (D)ate.  (P)rofit center and divsion.  ");
}

TEST_F(UtilityMenuTest, LeftoverProgressMessagesAreBlanked) {
    ws.screen.printAt(23, 5, "Working on the ledger ...");
    ws.screen.printAt(24, 1, "Returning to menu. Please wait ...");
    // Row 1 is remembered before the call. With three actions the window starts on row 8, so the
    // row must keep its pattern while rows 23 and 24 are blanked.
    const std::string row1 = screen().rowText(1);
    std::string key, choice;
    play({Esc});
    SPMENWIN(ws, 3, "Menu", actions(3), key, choice);
    EXPECT_EQ(shownText(23, 1, 79), std::string(79, ' '));
    EXPECT_EQ(shownText(24, 1, 79), std::string(79, ' '));
    EXPECT_EQ(shownText(1, 1, 80), row1);
}

TEST_F(UtilityMenuTest, DateChangesTheAccountingDateAndPeriod) {
    // Fiscal years 1991 to 1993 with month-end periods.
    const auto year = [](const std::string& yy) {
        // One character in front, then twelve period end dates as yymmdd, so period n of a year
        // starts 1 + 6 * (n - 1) characters in.
        std::string record = "X";
        const char* ends[] = {"0131", "0228", "0331", "0430", "0531", "0630", "0731", "0831", "0930", "1031", "1130", "1231"};
        for (const char* e : ends) record += yy + e;
        return record;
    };
    ws.state.fiscalYears = {year("91"), year("92"), year("93")};
    ws.state.accountingDate = "920315";
    ws.state.companyName = "ACME LTD";
    ws.screen.printAt(2, 1, std::string(80, ' '));
    ws.screen.printAt(2, 3, "ACME LTD");
    std::string key, choice;
    // D opens the calendar at once; page down to April (the 1st), Enter takes it; then leave.
    play({"D", PageDown, Enter, Esc});
    SPMENWIN(ws, 3, "Menu", actions(3), key, choice);
    EXPECT_EQ(ws.state.accountingDate, "920401");
    // Periods are counted on through the years on file: the 12 of 1991 plus April as the fourth of
    // 1992 make 16.
    EXPECT_EQ(ws.state.currentPeriod, 16);
    // The date is set against the right: 7 blanks and 14 characters fill columns 58 to 78, so a
    // longer date shown before is fully overwritten.
    EXPECT_EQ(screenText(screen(), 2, 58, 21), std::string(7, ' ') + "April 1, 1992 ");
    const std::string help = "(M)aster menu.  (D)ate.  ";
    EXPECT_EQ(screenText(screen(), 24, 28, static_cast<int>(help.size())), help);   // (79 - 25) / 2 + 1
}

class DivisionDialogTest : public UtilityMenuTest {
protected:
    void SetUp() override {
        // The base set-up draws the pattern and installs the screen copy; without it the shown
        // checks would read an empty page.
        UtilityMenuTest::SetUp();
        const auto record = [](const std::string& code, const std::string& name, float r1, float r2,
                               const std::string& centre) {
            // Builds a division record: code 2, name 29, two packed singles of 4 bytes each and
            // the profit centre 2, in all 41, filled up to 73. The name must not exceed 29
            // characters, or the blank count would wrap round.
            std::string rec = code + name + std::string(29 - name.size(), ' ') + PackSingle(r1) + PackSingle(r2) + centre;
            return rec + std::string(73 - rec.size(), ' ');
        };
        ws.state.divisionCount = 3;
        // Division 02 has two records with different profit centres and 01 has one, which decides
        // whether the second question comes.
        ws.state.divisionRecords[1] = record("02", "Branch", 1.5f, 7.123456f, "01");
        ws.state.divisionRecords[2] = record("01", "Head office", 0.0000001f, 13.0f, "01");
        ws.state.divisionRecords[3] = record("02", "Branch", 9.0f, 9.0f, "05");
        ws.state.currentDivision = "02";
        ws.state.currentProfitCentre = "01";
        ws.state.divisionName = "Branch";
        ws.screen.printAt(22, 1, std::string(80, ' '));
        // Starting at column 72 the six letters end at column 77, where the dialog has to end a
        // new name too.
        ws.screen.printAt(22, 72, "Branch");
    }
    void run(const std::vector<std::string>& script) {
        std::string key, choice;
        play(script);
        // The dialog returns to the menu window, which still needs a key of its own to end.
        play({Esc});
        SPMENWIN(ws, 3, "Menu", actions(3), key, choice);
        EXPECT_EQ(keys.remaining(), 0u);
    }
    const std::string Tab = "\t";
};

TEST_F(DivisionDialogTest, ADivisionWithOneProfitCentreIsSetAtOnce) {
    // P opens the dialog, Tab comes before the new code in the field, and Enter hands it in.
    // Division 01 has a single profit centre, so no second question follows and the centre is
    // taken from its record.
    run({"P", Tab, "0", "1", Enter});
    EXPECT_EQ(ws.state.currentDivision, "01");
    EXPECT_EQ(ws.state.divisionName, "Head office");
    EXPECT_EQ(ws.state.divisionRate1, 0.0f);     // below 0.000001: 0
    EXPECT_EQ(ws.state.divisionRate2, 13.0f);
    EXPECT_EQ(ws.state.currentProfitCentre, "01");
    // The new name is written so that it ends at column 77.
    EXPECT_EQ(screenText(screen(), 22, 67, 11), "Head office");
}

TEST_F(DivisionDialogTest, SeveralProfitCentresAreAskedFor) {
    // Starts on the other division, so that the change to 02 can be seen.
    ws.state.currentDivision = "01";
    run({"P", Tab, "0", "2", Enter, Tab, "0", "5", Enter});
    EXPECT_EQ(ws.state.currentDivision, "02");
    EXPECT_EQ(ws.state.divisionName, "Branch");
    // The rates come from the first record of division 02, although the profit centre 05 chosen
    // belongs to the third record, whose rates are 9.
    EXPECT_FLOAT_EQ(ws.state.divisionRate1, 1.5f);
    EXPECT_FLOAT_EQ(ws.state.divisionRate2, 7.1235f);   // rounded to 4 decimals
    EXPECT_EQ(ws.state.currentProfitCentre, "05");
}

TEST_F(DivisionDialogTest, LeavingTheProfitCentreQuestionStillChangesTheDivision) {
    ws.state.currentDivision = "01";
    ws.state.currentProfitCentre = "01";
    run({"P", Tab, "0", "2", Enter, Esc});
    // The division is stored as soon as its code is accepted, before the profit centre is asked
    // for. Esc at that second question leaves the centre alone but does not undo the division.
    EXPECT_EQ(ws.state.currentDivision, "02");
    EXPECT_EQ(ws.state.currentProfitCentre, "01");
}

TEST_F(DivisionDialogTest, TheExitKeyChangesNothing) {
    run({"P", Esc});
    EXPECT_EQ(ws.state.currentDivision, "02");
    EXPECT_EQ(ws.state.divisionName, "Branch");
    // (79 - 55) / 2 + 1 = 13
    EXPECT_EQ(screenText(screen(), 24, 13, 55), "(M)aster menu.  (D)ate.  (P)rofit centre and divsion.  ");
}

TEST_F(DivisionDialogTest, ACodeNotOnTheListIsNeverTaken) {
    // "?" ends the code field without a code: it is asked again rather than stored.
    run({"P", Tab, "?", Enter, Esc});
    EXPECT_EQ(ws.state.currentDivision, "02");
    // A code that is not on the list gets the nearest one, which Enter then takes.
    const int beeps = screen().beeps();
    // The first Enter hands in "00", which is answered with a beep and the nearest code, 01, in
    // the field; the second Enter accepts it.
    run({"P", Tab, "0", "0", Enter, Enter});
    EXPECT_EQ(ws.state.currentDivision, "01");
    EXPECT_GT(screen().beeps(), beeps);
}

// The forms set-up alone takes "P" back for its return to the calling program: no division
// dialog, the divisions unchanged, and no "(P)rofit" part on the help line even with several
// divisions; every other caller keeps the dialog (the tests above).
TEST_F(DivisionDialogTest, TheFormsSetUpTakesPBackInstead) {
    std::string key = "junk", choice = "2";
    play({"P"});
    // The last argument decides who handles "P": with CallerChoice the window ends and returns it
    // as the choice, as it does with "M".
    SPMENWIN(ws, 3, "Menu", actions(3), key, choice, MenuWindowP::CallerChoice);
    EXPECT_EQ(choice, "P");
    EXPECT_EQ(key, "");
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(ws.state.currentDivision, "02");
    EXPECT_EQ(trimmedRow(screen(), 24).find("Which division"), std::string::npos);
    EXPECT_EQ(MenuWindowHelpLine(ws, MenuWindowP::CallerChoice), "(M)aster menu.  (D)ate.  ");
    // Without the argument the full help line is back, so the shorter one above is due to the
    // argument and not to the three divisions set up here.
    EXPECT_EQ(MenuWindowHelpLine(ws), "(M)aster menu.  (D)ate.  (P)rofit centre and divsion.  ");
}

// ---------------------------------------------------------------------------------------
// Frames, panels and grids

class FramesTest : public screen_testing::ScreenTest {
protected:
    // These routines leave their drawing on the screen, so the tests start from an empty page and
    // read the live screen; no key or copy is involved.
    void SetUp() override { clearScreen(); }
    std::string text(int row, int col, int length) const { return screenText(ws.screen, row, col, length); }
};

TEST_F(FramesTest, BorderWithAndWithoutInnerRows) {
    // The arguments are the top row and the number of inner rows. The bottom line is on row +
    // inner + 1: row 4 here, and row 9 for a start on 6 with 2 inner rows. Column 80 stays blank.
    SPBORDER(ws, 3, 0);
    EXPECT_EQ(text(3, 1, 80), piece(0) + pieces(9, 77) + piece(1) + " ");
    EXPECT_EQ(text(4, 1, 80), piece(2) + pieces(9, 77) + piece(3) + " ");
    SPBORDER(ws, 6, 2);
    EXPECT_EQ(text(7, 1, 79), piece(8) + std::string(77, ' ') + piece(8));
    EXPECT_EQ(text(8, 1, 79), piece(8) + std::string(77, ' ') + piece(8));
    EXPECT_EQ(text(9, 1, 1), piece(2));
    EXPECT_EQ(ws.screen.attrAt(6, 1), attr(ws.state.colours[frameColour], 1));
    // The frame is drawn in its own colour and the normal one must be set again afterwards, or the
    // caller's next text would come out in the frame colour.
    EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);
}

TEST_F(FramesTest, VendorBoxUsesFixedDoubleLines) {
    // The offsets count from the left column 1, so the divider is at 1 + 34 = 35 and the right
    // side at 1 + 78 = 79. The 17 inner rows put the bottom line on 2 + 17 + 1 = 19.
    SPAPBOX(ws, 2, 1, 34, 78, 17);
    EXPECT_EQ(text(2, 1, 79), "\xC9" + std::string(33, '\xCD') + "\xD1" + std::string(43, '\xCD') + "\xBB");
    EXPECT_EQ(text(10, 1, 79), "\xBA" + std::string(33, ' ') + "\xB3" + std::string(43, ' ') + "\xBA");
    EXPECT_EQ(text(19, 1, 79), "\xC8" + std::string(33, '\xCD') + "\xCF" + std::string(43, '\xCD') + "\xBC");
    EXPECT_EQ(ws.screen.attrAt(10, 1), attr(ws.state.colours[frameColour], 1));
    EXPECT_EQ(ws.screen.attrAt(10, 2), attr(ws.state.colours[normalColour], 1));
}

TEST_F(FramesTest, ShadowedPanel) {
    const std::vector<std::string> labels = {"", "Vendor", "Name"};
    // Two labels give a top line on row 5, label rows 6 and 7, the bottom line on row 8 and the
    // shadow on row 9. The shadow starts one column in, at 7, and ends at 77, which is 71
    // characters.
    SPPSHALF(ws, 5, 20, 2, labels);
    // Top: corner at 6, 15 horizontals, junction at 22, 53 horizontals, corner at 76.
    EXPECT_EQ(text(5, 6, 71), piece(0) + pieces(9, 15) + piece(22) + pieces(9, 53) + piece(1));
    EXPECT_EQ(text(6, 6, 72), piece(8) + " Vendor" + std::string(8, ' ') + piece(19) + std::string(53, ' ') + piece(8) + "\xB0");
    EXPECT_EQ(text(8, 6, 72), piece(2) + pieces(9, 15) + piece(24) + pieces(9, 53) + piece(3) + "\xB0");
    EXPECT_EQ(text(9, 6, 73), " " + std::string(71, '\xB0') + " ");
    EXPECT_EQ(ws.screen.attrAt(5, 6), attr(ws.state.colours[messageColour], 0));
    EXPECT_EQ(ws.screen.attrAt(6, 8), attr(ws.state.colours[normalColour], 0));
}

TEST_F(FramesTest, HeaderStripLabels) {
    struct Case {
        const char* what;
        std::vector<std::string> labels;
        std::vector<int> starts;    // expected first column of each label's " " + label + " "
        // The column where the value of a label goes: its first column, plus the caption without
        // trailing blanks, plus 2. For "Period  " that is 2 + 6 + 2 = 10.
        std::vector<int> answers;
    } cases[] = {
        // A 7-character caption and two blanks: alone it starts at 68, its value at 77.
        {"one label ends at column 78", {"Vendor:  "}, {68}, {77}},
        // Three labels of 8, 6, 10 characters: gap (77 - 30) / 2 = 23, so the second starts
        // at 1 + 1 + 10 + 23 = 35.
        {"several labels", {"Period  ", "++++++", "Date      "}, {2, 35, 67}, {2 + 6 + 2, 35 + 6 + 2, 67 + 4 + 2}},
    };
    for (const Case& c : cases) {
        ws.screen.clear();
        std::vector<std::string> labels = c.labels;
        labels.insert(labels.begin(), "");
        // Filled with -1, so an answer column the strip failed to set could not pass for a real
        // one.
        std::vector<int> answers(labels.size(), -1);
        // The strip has no row argument and draws on the row where the cursor stands.
        ws.screen.locate(1, 1);
        DrawHeaderStrip(ws, static_cast<int>(c.labels.size()), labels, answers);
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(answers[i + 1], c.answers[i]) << c.what << " label " << i + 1;
            const std::string& label = c.labels[i];
            // A label made up of "+" keeps its place in the spacing and gets an answer column, but
            // its cells stay blank and uncoloured.
            const bool placeholder = label.find_first_not_of('+') == std::string::npos;
            EXPECT_EQ(text(1, c.starts[i], static_cast<int>(label.size()) + 2),
                      placeholder ? std::string(label.size() + 2, ' ') : " " + label + " ")
                << c.what << " label " << i + 1;
            if (!placeholder) {
                EXPECT_EQ(ws.screen.attrAt(1, c.starts[i]),
                          attr(ws.state.colours[highlightForeground], ws.state.colours[highlightBackground]));
            }
        }
    }
}

TEST_F(FramesTest, GridHalfPanel) {
    const std::vector<std::string> headers = {"", "Entry #  "};
    const std::vector<std::string> labels = {"", "Date", "Reference"};
    std::vector<int> answers;
    // The panel combines the header strip with labelled rows. answers is handed over empty and
    // must be sized by the call, with the first header at index 1. The 12 columns for labels put
    // the junction at column 14 and leave 64 up to the right side at 79.
    SPGDHALF(ws, 2, 12, 1, headers, 2, labels, answers);
    EXPECT_EQ(answers[1], 68 + 7 + 2);
    EXPECT_EQ(text(2, 1, 79), piece(0) + pieces(9, 12) + piece(22) + pieces(9, 64) + piece(1));
    EXPECT_EQ(text(4, 1, 79), piece(8) + " Reference  " + piece(19) + std::string(64, ' ') + piece(8));
    EXPECT_EQ(text(5, 1, 79), piece(2) + pieces(9, 12) + piece(24) + pieces(9, 64) + piece(3));
}

TEST_F(FramesTest, GridBodyCentresAndLetterSpacesTitles) {
    std::vector<std::string> titles = {"", "Account", "Amt", "Description of line"};
    const std::vector<int> widths = {0, 8, 8, 30};
    std::vector<int> answers;
    // The arguments after the workstation are top row, body rows and header count, then the titles
    // and widths. Titles are on row 4, the rule on 5, body rows on 6 and 7 and the bottom line on
    // 8.
    SPGDBODY(ws, 3, 2, 0, {}, 3, titles, widths, answers);
    // T = 9 + 9 + 31 = 49; L = (78 - 49) / 2 + 1 = 15.5, to 16; the frame is T + 1 wide.
    EXPECT_EQ(titles[2], "A m t");
    EXPECT_EQ(titles[1], "Account");
    EXPECT_EQ(text(3, 16, 50), piece(0) + pieces(9, 8) + piece(22) + pieces(9, 8) + piece(22) + pieces(9, 30) + piece(1));
    // "Account" in 8: p = 0.5 -> 0; "A m t" in 8: p = 1.5 -> 2; 19 characters in 30: 5.5 -> 6.
    EXPECT_EQ(text(4, 16, 50), piece(8) + "Account " + piece(19) + "  A m t " + piece(19) + "      Description of line     " + piece(8));
    EXPECT_EQ(text(5, 16, 50), piece(7) + pieces(9, 8) + piece(26) + pieces(9, 8) + piece(26) + pieces(9, 30) + piece(5));
    EXPECT_EQ(text(6, 16, 50), piece(8) + std::string(8, ' ') + piece(19) + std::string(8, ' ') + piece(19) + std::string(30, ' ') + piece(8));
    EXPECT_EQ(text(8, 16, 50), piece(2) + pieces(9, 8) + piece(24) + pieces(9, 8) + piece(24) + pieces(9, 30) + piece(3));
    EXPECT_EQ(ws.screen.attrAt(4, 19), attr(ws.state.colours[highlightForeground], ws.state.colours[highlightBackground]));
}

TEST_F(FramesTest, WideGridStartsAtColumnOne) {
    std::vector<std::string> titles = {"", "Left", "Right"};
    const std::vector<int> widths = {0, 40, 38};
    std::vector<int> answers;
    // Here T = 41 + 39 = 80, so (78 - 80) / 2 + 1 gives 0, which is not a screen column; the grid
    // is held at column 1 and its first junction falls on 1 + 40 + 1 = 42.
    SPGDBODY(ws, 3, 1, 0, {}, 2, titles, widths, answers);
    EXPECT_EQ(text(3, 1, 1), piece(0));
    EXPECT_EQ(text(3, 42, 1), piece(22));
    EXPECT_EQ(text(4, 1, 1), ws.state.boxChars[8]);
}

}  // namespace
