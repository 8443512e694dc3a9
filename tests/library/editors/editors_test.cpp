/*
 * Drives the field editors SPINPUT and SPSWITCH with scripted keys and checks the text, exit key
 * and exit mode left in the FieldEdit, together with the cells, colours and cursor left on the
 * screen. A test queues its keys first and then calls the editor, which reads them and returns
 * when the edit ends. Since that is one blocking call, anything in between is observed through the
 * keyboard's beforeKey hook, which runs ahead of a key being read and so sees the effect of the
 * key before it. The table tests reuse one station for all their rows, so the key queue has to be
 * empty again before the next row starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/editors/editors.h"
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/support.h"

using namespace library;
using namespace testsupport::keys;
using testsupport::screenText;
using testsupport::TestStation;

namespace {

enum class Editor { Input, Switch };

// GoogleTest builds a new fixture for each test, so screen contents, queued keys and hooks don't
// carry over between tests, though they do between the rows of one table.
class EditorTest : public ::testing::Test {
protected:
    // Must stay the first member: ws and keys are references into it and are bound in declaration
    // order.
    TestStation station;
    Workstation& ws = station.ws;
    testsupport::WatchedKeyboard& keys = station.keyboard;

    // Appends to the queue, so two calls in a row make one longer script.
    void play(const std::vector<std::string>& script) {
        for (const auto& k : script) keys.key(k);
    }
    // The terminators reach SPSWITCH alone; with Editor::Input they are ignored.
    void run(Editor editor, FieldEdit& field, const std::string& terminators = "") {
        if (editor == Editor::Input)
            SPINPUT(ws, field);
        else
            SPSWITCH(ws, field, terminators);
    }
    // Records the field's screen image before every key is read.
    void watchImages(int row, int col, int length) {
        // Emptied here so that a table row doesn't see the images of the row before it.
        images_.clear();
        // Entry 0 is the field as first drawn, and entry n shows the result of key n - 1. The
        // assignment replaces a hook set earlier, so a test that needs its own hook as well must
        // wrap this one afterwards. Row, column and length are copied because the hook outlives
        // this call.
        keys.beforeKey = [this, row, col, length](size_t) { images_.push_back(screenText(ws.screen, row, col, length)); };
    }
    std::vector<std::string> images_;
};

// Puts the field at row 10, column 20, which the column numbers in the tests below rely on. The
// clear width starts equal to the width; tests that need a different one change it afterwards.
FieldEdit field(std::string text, int width, int exitMode = 0) {
    FieldEdit f;
    f.row = 10;
    f.column = 20;
    f.width = width;
    f.clearWidth = width;
    f.exitMode = exitMode;
    f.text = std::move(text);
    return f;
}

// ---------------------------------------------------------------------------------------
// Keys to text: every key of a script is read, and the edit ends on the last one.

struct KeyCase {
    const char* what;
    std::string text;
    int width;
    // The flags use 0 for off and -1 for on. For exitMode, 0 drops the exit keys, a non-zero value
    // lets them end the edit, and -2 makes keyLeft and keyRight end it too.
    int upperCase, numeric, yesNo, exitMode;
    std::vector<std::string> keys;
    std::string expected;
    // Stays empty when the edit ends by Enter or by filling a one-character field; otherwise it
    // holds the code of the key that ended it.
    std::string exitKey;
};

TEST_F(EditorTest, SpinputKeysGiveText) {
    // The edit starts with the cursor just after the text. With "ABC" in width 3 that is past the
    // last place, so "x" is dropped; Left moves onto the C and "z" replaces it, giving "ABz". The
    // numeric filter judges single characters and not the number as a whole, which is why "12.-"
    // is accepted. Rows without Enter rely on a one-character field or an exit key to end the
    // edit.
    const KeyCase cases[] = {
        {"a zero amount starts blank", "0", 8, 0, -1, 0, 0, {Enter}, "", ""},
        {"a zero with decimals starts blank", "0.00", 8, 0, -1, 0, 0, {Enter}, "", ""},
        {"a text with no leading number starts blank", "x", 8, 0, -1, 0, 0, {Enter}, "", ""},
        {"an amount is kept", "12.50", 8, 0, -1, 0, 0, {Enter}, "12.50", ""},
        {"numeric takes only digits, point and minus", "", 8, 0, -1, 0, 0, {"1", "a", "2", ".", "-", " ", "+", Enter}, "12.-", ""},
        {"Alt+N is no 1 in a numeric field", "", 8, 0, -1, 0, 0, {AltN, "3", Enter}, "3", ""},
        {"yes/no: n over Y ends the edit", "Y", 1, 0, 0, -1, 0, {"n"}, "N", ""},
        {"yes/no: a dropped key still ends a full one-character field", "Y", 1, 0, 0, -1, 0, {"x"}, "Y", ""},
        {"yes/no: Enter keeps Y", "Y", 1, 0, 0, -1, 0, {Enter}, "Y", ""},
        {"yes/no: an empty field waits for a yes or no key", "", 1, 0, 0, -1, 0, {"x", "1"}, "Y", ""},
        {"yes/no: Alt+N is not an answer", "", 1, 0, 0, -1, 0, {AltN, "0"}, "N", ""},
        {"yes/no in a wider field", "", 3, 0, 0, -1, 0, {"y", "N", "q", Enter}, "YN", ""},
        {"an empty one-character field ends on its character", "", 1, 0, 0, 0, 0, {"q"}, "q", ""},
        {"a full field drops typing until the cursor moves left", "ABC", 3, 0, 0, 0, 0, {"x", Left, "z", Enter}, "ABz", ""},
        {"Backspace leaves a blank in place of the last letter", "abc", 5, 0, 0, 0, 0, {Backspace, Enter}, "ab ", ""},
        {"a letter after Backspace takes its place", "abc", 5, 0, 0, 0, 0, {Backspace, "z", Enter}, "abz", ""},
        {"Backspace at the first place does nothing", "abc", 5, 0, 0, 0, 0, {Left, Left, Left, Backspace, Enter}, "abc", ""},
        {"Insert on the last character does nothing", "abc", 5, 0, 0, 0, 0, {Left, Insert, Enter}, "abc", ""},
        {"Insert on the first character opens a blank", "abc", 4, 0, 0, 0, 0, {Left, Left, Left, Insert, Enter}, " abc", ""},
        {"Insert in a full field does nothing", "abcd", 4, 0, 0, 0, 0, {Left, Left, Left, Left, Insert, Enter}, "abcd", ""},
        {"Delete takes the character at the cursor", "abc", 5, 0, 0, 0, 0, {Left, Left, Left, Delete, Enter}, "bc", ""},
        {"Delete after the text does nothing", "abc", 5, 0, 0, 0, 0, {Delete, Enter}, "abc", ""},
        {"Tab then Enter gives the empty text", "abc", 5, 0, 0, 0, 0, {Tab, Enter}, "", ""},
        {"typing after Tab starts over", "abc", 5, 0, 0, 0, 0, {Tab, "x", Enter}, "x", ""},
        {"typing replaces the character at the cursor", "abc", 5, 0, 0, 0, 0, {Left, Left, "X", Enter}, "aXc", ""},
        {"keyRight stops after the text", "ab", 5, 0, 0, 0, 0, {Right, Right, "c", Enter}, "abc", ""},
        {"keyRight moves back over the text", "abc", 5, 0, 0, 0, 0, {Left, Left, Right, "X", Enter}, "abX", ""},
        {"upper case", "", 5, -1, 0, 0, 0, {"a", "b", "1", "~", Enter}, "AB1~", ""},
        {"no upper case without the flag", "", 5, 0, 0, 0, 0, {"a", "B", Enter}, "aB", ""},
        {"a longer text is cut to the width", "abcdef", 4, 0, 0, 0, 0, {Enter}, "abcd", ""},
        {"trailing blanks are removed", "ab  ", 6, 0, 0, 0, 0, {"c", Enter}, "abc", ""},
        {"keys outside the table and control characters are dropped", "", 5, 0, 0, 0, 0,
         {"a", ChangePrinter, F10, AltN, "\x01", "\x7f", "b", Enter}, "ab", ""},
        {"Esc is dropped with the exit keys off", "ab", 5, 0, 0, 0, 0, {Esc, "c", Enter}, "abc", ""},
        {"Esc ends the edit as keyExit with the exit keys on", "ab", 5, 0, 0, 0, -1, {"c", Esc}, "abc", "\x1b"},
        {"keyUp is dropped with the exit keys off", "ab", 5, 0, 0, 0, 0, {Up, Enter}, "ab", ""},
        {"any non-zero exit mode lets keyDown end the edit", "ab", 5, 0, 0, 0, 5, {Down}, "ab", Down},
        {"keyLeft only moves in exit mode -1", "abc", 5, 0, 0, 0, -1, {Left, "X", Enter}, "abX", ""},
        {"keyLeft ends the edit in exit mode -2", "abc", 5, 0, 0, 0, -2, {Left}, "abc", Left},
        {"keyRight ends the edit in exit mode -2", "abc", 5, 0, 0, 0, -2, {Right}, "abc", Right},
    };
    for (const KeyCase& c : cases) {
        FieldEdit f = field(c.text, c.width, c.exitMode);
        f.upperCase = c.upperCase;
        f.numeric = c.numeric;
        f.yesNo = c.yesNo;
        play(c.keys);
        SPINPUT(ws, f);
        EXPECT_EQ(f.text, c.expected) << c.what;
        EXPECT_EQ(f.exitKey, c.exitKey) << c.what;
        // An edit that ends too early shows up here as unread keys. They are then drained, so one
        // failing row doesn't feed its keys to the next.
        EXPECT_EQ(keys.remaining(), 0u) << c.what;
        while (keys.remaining() > 0) keys.readKey();
    }
}

// The exit mode is both input and output for SPINPUT: a caller that reuses the FieldEdit and wants
// the arrow keys to end the edit again has to set -2 again.
TEST_F(EditorTest, ExitModeMinusTwoIsStoredBackAsMinusOne) {
    FieldEdit f = field("abc", 5, -2);
    play({Enter});
    SPINPUT(ws, f);
    EXPECT_EQ(f.exitMode, -1);

    // SPSWITCH has no arrow mode: keyLeft moves and the mode is left alone.
    f = field("abc", 5, -2);
    // Left goes from after the text onto the c, where X replaces it. Had Left ended the edit, the
    // text would still be "abc".
    play({Left, "X", Enter});
    SPSWITCH(ws, f, "");
    EXPECT_EQ(f.text, "abX");
    EXPECT_EQ(f.exitMode, -2);
}

TEST_F(EditorTest, EveryExitKeyEndsTheEditOnlyWithTheExitKeysOn) {
    // These are slots and not key codes; the codes are looked up in the workstation's table, so
    // the test follows whatever that table assigns.
    const KeySlot exits[] = {keyUp,         keyDown,       keyPageUp, keyPageDown, keyHome,   keyEnd,    keyInsertLine,
                             keyDeleteLine, keyPrevRecord, keyNextRecord, keyLookup, keySpare1, keySpare2, keyExit};
    for (Editor editor : {Editor::Input, Editor::Switch}) {
        for (KeySlot slot : exits) {
            const std::string k = ws.state.keyCodes[slot];
            // The exit key is the sole key in the script, so the editor has to end on it and leave
            // the text as it was.
            FieldEdit on = field("ab", 5, -1);
            play({k});
            run(editor, on);
            EXPECT_EQ(on.exitKey, k) << slot;
            EXPECT_EQ(on.text, "ab") << slot;

            // With the exit keys off, the same key has to vanish without moving the cursor: the
            // "c" that follows still lands after "ab", and Enter ends the edit with no exit key.
            FieldEdit off = field("ab", 5, 0);
            play({k, "c", Enter});
            run(editor, off);
            EXPECT_EQ(off.exitKey, "") << slot;
            EXPECT_EQ(off.text, "abc") << slot;
            EXPECT_EQ(keys.remaining(), 0u);
        }
    }
}

// ---------------------------------------------------------------------------------------
// What the field looks like on the screen

TEST_F(EditorTest, StartShowsTextFillersAndClearWidth) {
    // The row of # marks shows which columns the editor writes and which it leaves alone.
    ws.screen.printAt(10, 1, std::string(80, '#'));
    FieldEdit f = field("ab", 5);
    // Wider than the field: columns 20 to 24 show text and fillers, 25 to 27 are blanked, and the
    // # in column 28 must survive. That is why nine columns are watched.
    f.clearWidth = 8;
    watchImages(10, 20, 9);
    play({"c", Enter});
    SPINPUT(ws, f);
    // One image for each of the two keys. This is an ASSERT because the lines below index into the
    // vector.
    ASSERT_EQ(images_.size(), 2u);
    EXPECT_EQ(images_[0], "ab***   #");
    EXPECT_EQ(images_[1], "abc**   #");
    // The end wipes the fillers; the cleared columns stay blank.
    EXPECT_EQ(screenText(ws.screen, 10, 19, 10), "#abc     #");
    // The cursor ends on the first column after the width of 5, not after the text or the clear
    // width.
    EXPECT_EQ(ws.screen.cursorCol(), 20 + 5);
    EXPECT_FALSE(ws.screen.cursorVisible());
}

TEST_F(EditorTest, CursorAndColoursWhileEditingAndAfter) {
    FieldEdit f = field("ab", 5);
    // No real colour is -1, so the colour check fails if the hook never ran.
    int row = 0, col = 0, fg = -1;
    bool visible = false;
    keys.beforeKey = [&](size_t) {
        row = ws.screen.cursorRow();
        col = ws.screen.cursorCol();
        visible = ws.screen.cursorVisible();
        // The low four bits of an attribute are the foreground colour; background and blink lie
        // above them.
        fg = ws.screen.at(10, 20).attr & 15;
    };
    play({Enter});
    SPINPUT(ws, f);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(col, 22);   // just after the text
    EXPECT_TRUE(visible);
    EXPECT_EQ(fg, ws.state.colours[inputColour]);
    EXPECT_EQ(ws.screen.at(10, 20).attr & 15, ws.state.colours[normalColour]);
    EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);
}

TEST_F(EditorTest, OneCharacterFieldStandsOnItsCharacter) {
    FieldEdit f = field("Y", 1);
    f.yesNo = -1;
    f.clearWidth = 3;   // wipes the "Yes" shown beside it
    ws.screen.printAt(10, 20, "Yes#");
    int col = 0;
    watchImages(10, 20, 4);
    // The init-capture copies the hook installed by watchImages before the assignment overwrites
    // it, so both the image and the cursor column are recorded.
    keys.beforeKey = [&, inner = keys.beforeKey](size_t n) { inner(n); col = ws.screen.cursorCol(); };
    // "0" counts as no and is stored as "N". The single character fills the field, so no Enter is
    // needed.
    play({"0"});
    SPINPUT(ws, f);
    EXPECT_EQ(images_.at(0), "Y  #");
    // With a text of one character in a field of width 1, the cursor stands on that character
    // instead of after it.
    EXPECT_EQ(col, 20);
    EXPECT_EQ(f.text, "N");
    EXPECT_EQ(screenText(ws.screen, 10, 20, 4), "N  #");
}

// A clear width of 0 suppresses the first drawing, and the cursor waits in column 20 although the
// text is two characters long. Enter alone still draws the text at the end and blanks the rest of
// the five columns, but not the sixth.
TEST_F(EditorTest, ClearWidthZeroLeavesTheScreenUntilAKeyIsTyped) {
    ws.screen.printAt(10, 1, std::string(80, '#'));
    FieldEdit f = field("ab", 5);
    f.clearWidth = 0;
    int col = 0;
    watchImages(10, 20, 5);
    keys.beforeKey = [&, inner = keys.beforeKey](size_t n) { inner(n); col = ws.screen.cursorCol(); };
    play({Enter});
    SPINPUT(ws, f);
    EXPECT_EQ(images_.at(0), "#####");
    EXPECT_EQ(col, 20);
    EXPECT_EQ(f.text, "ab");
    EXPECT_EQ(screenText(ws.screen, 10, 20, 6), "ab   #");
}

TEST_F(EditorTest, EditingKeysRedrawTheField) {
    // The image and cursor column are those reached after the last of the row's own keys.
    struct Case { const char* what; std::string text; std::vector<std::string> keys; std::string image; int cursor; };
    // For Insert, the three Lefts go from column 23 back to 20; the blank opened there pushes the
    // text right, giving " abc" and one remaining filler, with the cursor still in column 20.
    const Case cases[] = {
        {"Backspace shows a filler and stands on it", "abc", {Backspace}, "ab***", 22},
        {"Insert opens a blank and redraws the rest", "abc", {Left, Left, Left, Insert}, " abc*", 20},
        {"Delete closes up and redraws a filler", "abc", {Left, Left, Left, Delete}, "bc***", 20},
        {"Tab redraws the width as fillers", "abc", {Tab}, "*****", 20},
        {"a typed character is drawn at the cursor", "abc", {Left, "X"}, "abX**", 23},
    };
    for (const Case& c : cases) {
        FieldEdit f = field(c.text, 5);
        int col = 0;
        watchImages(10, 20, 5);
        keys.beforeKey = [&, inner = keys.beforeKey](size_t n) { inner(n); col = ws.screen.cursorCol(); };
        play(c.keys);
        // The added Enter makes the hook run once more after the last key of the row, so
        // images_.back() and col hold that key's result and not the picture after the edit.
        play({Enter});
        SPINPUT(ws, f);
        EXPECT_EQ(images_.back(), c.image) << c.what;
        EXPECT_EQ(col, c.cursor) << c.what;
    }
}

// Masking changes the display and not the stored text. The closing redraw keeps the points and
// wipes the fillers.
TEST_F(EditorTest, MaskedFieldShowsPoints) {
    FieldEdit f = field("abc", 5);
    f.masked = -1;
    watchImages(10, 20, 5);
    play({"d", Enter});
    SPINPUT(ws, f);
    EXPECT_EQ(images_.at(0), "...**");
    EXPECT_EQ(images_.at(1), "....*");
    EXPECT_EQ(screenText(ws.screen, 10, 20, 5), ".... ");
    EXPECT_EQ(f.text, "abcd");
}

// ---------------------------------------------------------------------------------------
// The shell key

TEST_F(EditorTest, SpinputShellKeyRunsTheShellAndRestoresTheScreen) {
    ws.screen.printAt(3, 1, "A window that must survive the shell");
    FieldEdit f = field("ab", 5);
    std::vector<std::string> shellCalls;
    std::string helpLine;
    // Stands in for the shell. It writes over row 3 so that restoring the screen has something to
    // undo, and it reads the help line during the call because the restored screen no longer shows
    // it.
    ws.runShell = [&](const std::string& batch) {
        shellCalls.push_back(batch);
        helpLine = testsupport::trimmedRow(ws.screen, 7);
        ws.screen.printAt(3, 1, "C:\\> DIR");
    };
    platform::Screen::Page beforeShell{}, afterShell{};
    int fgAfterShell = -1;
    bool cursorShown = false;
    // Key 0 is the shell key, so its snapshot is the screen to be restored. Before key 1 the shell
    // has returned, and before key 2 the "c" has been drawn in column 22.
    keys.beforeKey = [&](size_t n) {
        if (n == 0) beforeShell = std::as_const(ws.screen).page(0);
        if (n == 1) {
            afterShell = std::as_const(ws.screen).page(0);
            cursorShown = ws.screen.cursorVisible() && ws.screen.cursorCol() == 22;
        }
        if (n == 2) fgAfterShell = ws.screen.at(10, 22).attr & 15;
    };
    play({Shell, "c", Enter});
    SPINPUT(ws, f);
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0], "");   // no KORSHELL.BAT: the interactive shell
    EXPECT_EQ(helpLine, "Enter 'EXIT' when you are ready to return to the KORVELAN accounting system.");
    // Compares the whole page, so a difference in any cell of it fails, not just one in the
    // overwritten row.
    EXPECT_EQ(afterShell, beforeShell);
    EXPECT_TRUE(cursorShown);
    // The edit goes on where it was, in the input colour.
    EXPECT_EQ(fgAfterShell, ws.state.colours[inputColour]);
    EXPECT_EQ(f.text, "abc");
}

// A screen with cells in the scheme's colours and in others, for SPSWITCH's shell.
void paintCells(platform::Screen& s) {
    // The arguments are foreground and background, so yellow on red is stored as 0x4E. In the last
    // row, 28 is 16 for blink plus colour 12; on background 2 that makes 0xAC.
    s.setColour(14, 4); s.printAt(2, 1, "yellow on red");
    s.setColour(15, 3); s.printAt(3, 1, "highlight");
    s.setColour(7, 1);  s.printAt(4, 1, "normal");
    s.setColour(11, 1); s.printAt(5, 1, "frame");
    s.setColour(28, 2); s.printAt(6, 1, "blinking red on green");
}

TEST_F(EditorTest, SpswitchShellRepaintsCellsInTheSchemeColours) {
    // With this display type the cells are painted again after the shell instead of being copied
    // back, so characters and foregrounds return but original backgrounds may not: 0x4E comes back
    // as 0x1E.
    ws.state.displayType = 3;
    paintCells(ws.screen);
    std::vector<std::string> shellCalls;
    std::string firstRow;
    ws.runShell = [&](const std::string& batch) {
        shellCalls.push_back(batch);
        // SPSWITCH shows the help line in row 1, whereas SPINPUT shows it in row 7.
        firstRow = testsupport::trimmedRow(ws.screen, 1);
        ws.screen.printAt(2, 1, "scribbled over by the shell");
    };
    FieldEdit f = field("12", 6, -1);
    f.numeric = -1;
    play({Shell, Enter});
    SPSWITCH(ws, f, "DdCc");
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0], "");
    EXPECT_EQ(firstRow, "Enter 'EXIT' when you are ready to return to the KORVELAN accounting system.");
    EXPECT_EQ(screenText(ws.screen, 2, 1, 13), "yellow on red");
    EXPECT_EQ(ws.screen.attrAt(2, 1), 0x1E);   // yellow on the screen background (1)
    EXPECT_EQ(ws.screen.attrAt(3, 1), 0x3F);   // highlight on the highlight background
    EXPECT_EQ(ws.screen.attrAt(4, 1), 0x17);   // normal on the background
    EXPECT_EQ(ws.screen.attrAt(5, 1), 0x1B);   // frame on the background
    EXPECT_EQ(ws.screen.attrAt(6, 1), 0x1C);   // the blink is lost with the background
    EXPECT_EQ(f.text, "12");
}

TEST_F(EditorTest, SpswitchShellOnAMultiPageDisplayKeepsEveryCell) {
    // Here the screen is kept on page 1 while the shell runs, so attributes come back unchanged,
    // blink and foreign backgrounds included.
    ws.state.displayType = 8;
    paintCells(ws.screen);
    platform::Screen::Page before{};
    platform::Screen::Page during{};
    ws.runShell = [&](const std::string&) {
        during = std::as_const(ws.screen).page(1);
        ws.screen.printAt(2, 1, "scribbled over by the shell");
    };
    // Taken before the shell key is read, when the field is already drawn, so the saved page must
    // contain the field too.
    keys.beforeKey = [&](size_t n) { if (n == 0) before = std::as_const(ws.screen).page(0); };
    FieldEdit f = field("12", 6, -1);
    play({Shell, Enter});
    SPSWITCH(ws, f, "");
    EXPECT_EQ(during, before);
    EXPECT_EQ(ws.screen.attrAt(2, 1), 0x4E);
    EXPECT_EQ(ws.screen.attrAt(6, 1), 0xAC);
    EXPECT_EQ(screenText(ws.screen, 2, 1, 13), "yellow on red");
}

// ---------------------------------------------------------------------------------------
// SPSWITCH terminators

struct SwitchCase {
    const char* what;
    std::string text;
    int width;
    int numeric, yesNo;
    // Each character is a terminator of its own, so upper and lower case are both listed.
    std::string terminators;
    std::vector<std::string> keys;
    std::string expected;
    size_t unread;   // keys left when the edit ended by itself
};

TEST_F(EditorTest, SpswitchTerminators) {
    // A terminator passes the numeric filter and is stored: "1", "2", "3", "d" gives "123d" with
    // no Enter. The check runs after a typed key and looks at the text, so "5D" passed in survives
    // Right, which just moves, and ends at "x" even though "x" itself is dropped.
    const SwitchCase cases[] = {
        {"a lower-case d ends an amount cell", "", 10, -1, 0, "DdCc", {"1", "2", "3", "d"}, "123d", 0},
        {"a letter that is not a terminator is dropped", "", 10, -1, 0, "DdCc", {"1", "x", "C"}, "1C", 0},
        {"a capital D first ends a text field at once", "", 10, 0, 0, "DdCc", {"D", "o", "g"}, "D", 2},
        {"a terminator passed in ends at the first typed key, even a dropped one", "5D", 10, -1, 0, "DdCc",
         {Right, "x"}, "5D", 0},
        {"without terminators the letters are dropped", "", 10, -1, 0, "", {"1", "d", "2", Enter}, "12", 0},
        {"an empty one-character field ends on its character", "", 1, 0, 0, "", {"q", "r"}, "q", 1},
        {"a one-character yes/no field", "", 1, 0, -1, "DdCc", {"d", "y"}, "Y", 0},
        {"keyLeft moves the cursor with the exit keys on", "", 10, -1, 0, "DdCc", {"1", "2", Left, "3", Enter}, "13", 0},
    };
    // The exit keys are on in all rows, yet exitKey must stay empty, because ending on a
    // terminator, Enter or a full field is not an exit key.
    for (const SwitchCase& c : cases) {
        FieldEdit f = field(c.text, c.width, -1);
        f.numeric = c.numeric;
        f.yesNo = c.yesNo;
        play(c.keys);
        SPSWITCH(ws, f, c.terminators);
        EXPECT_EQ(f.text, c.expected) << c.what;
        EXPECT_EQ(f.exitKey, "") << c.what;
        // For "D", "o", "g" the edit ends on the D, so two keys must be left; they are drained
        // before the next row.
        EXPECT_EQ(keys.remaining(), c.unread) << c.what;
        while (keys.remaining() > 0) keys.readKey();
    }
}

TEST_F(EditorTest, SpswitchEditsOnTheScreenBackground) {
    // Background 0 is set first so that the checks below show the editor choosing the scheme's
    // background itself.
    ws.screen.setColour(7, 0);
    FieldEdit f = field("12", 6);
    int attr = -1;
    keys.beforeKey = [&](size_t) { attr = ws.screen.attrAt(10, 20); };
    play({Enter});
    SPSWITCH(ws, f, "");
    const auto& colours = ws.state.colours;
    // An attribute is the background shifted left by four bits plus the foreground. While editing,
    // the foreground is the input colour; afterwards it is the normal one.
    EXPECT_EQ(attr, (colours[backgroundColour] << 4) | colours[inputColour]);
    EXPECT_EQ(ws.screen.attrAt(10, 20), (colours[backgroundColour] << 4) | colours[normalColour]);
    // The scheme's background stays selected after the edit; the one set by the caller is not put
    // back.
    EXPECT_EQ(ws.screen.background(), colours[backgroundColour]);
}

}  // namespace
