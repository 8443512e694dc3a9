// SPOPTWIN: the pop-up option list. The list is a small model (kind, geometry, highlight)
// drawn by two routines (frame, one entry); the key loop asks what a key does and redraws
// only the entries that changed.
#include <algorithm>
#include <cctype>

#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/program/screensave.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

namespace {

using draw::box;
using draw::put;
using draw::repeat;

// Ten is the limit because each numbered entry needs a one-character key: 1 to 9, then 0 for the
// tenth.
constexpr int NumberedMaximum = 10;
constexpr int ListBackground = 8;   // the shared background while a list is open
constexpr const char* CheckListHelp = "Press <space> to toggle 'on' and 'off'.";
constexpr int CheckListHelpWidth = 40;

// Looks only at the last three characters, so any character between the brackets counts, but a
// blank after the closing bracket means no mark.
bool hasMark(const std::string& entry) {
    const size_t n = entry.size();
    return n >= 3 && entry[n - 3] == '[' && entry[n - 1] == ']';
}

// Filled once by describe and place; after that only current changes while the list is open, so
// each row can be computed from the struct at any time.
struct OptionList {
    int row = 0, column = 0, width = 0, height = 0, count = 0;
    bool numbered = false;
    bool moving = false;        // "+/-": left and right move, navigation keys end the list
    bool firstLetter = false;   // no labels, the first character is the key
    bool checkList = false;
    int dividerAt = 0;          // the divider stands above this entry; 0 none
    int current = 1;            // the highlighted entry
    int callerBackground = 0;   // the shared background before the list opened
};

// Cuts count in the caller's variable too, before anything is measured, so entries beyond the
// tenth of a numbered list affect neither the width nor the check-list test. Needs
// entries[1..count] to exist.
OptionList describe(const std::string& title, int& count, const std::vector<std::string>& entries,
                    const std::string& style) {
    OptionList list;
    const double styleValue = FieldValue(style);
    list.numbered = style.empty() || styleValue > 0;
    if (list.numbered && count > NumberedMaximum) count = NumberedMaximum;
    list.count = count;
    list.moving = style.rfind("+/-", 0) == 0;
    list.firstLetter = style.size() >= 4 && style[3] == ')';
    // One marked entry is enough to make the whole list a check list.
    for (int i = 1; i <= count; ++i)
        if (hasMark(entries[static_cast<size_t>(i)])) list.checkList = true;

    const bool letteredCheckWithStyle = !list.numbered && list.checkList && !IsBlank(style);
    if (list.numbered) {
        const int n = static_cast<int>(styleValue);
        // The comparison rejects fractions: "5" puts the divider above entry 5 of 5, while "2.5"
        // gives n = 2 and no divider. A number beyond count draws none either.
        if (styleValue == n && n >= 1 && n <= count) list.dividerAt = n;
    } else if (letteredCheckWithStyle) {
        // The first letter of the style names the entry, so "C" gives 3. The '+' of "+/-" falls
        // below 1 and draws no divider.
        const int n = std::toupper(static_cast<unsigned char>(style[0])) - 'A' + 1;
        if (n >= 1 && n <= count) list.dividerAt = n;
    }

    size_t longest = title.size();
    for (int i = 1; i <= count; ++i) longest = std::max(longest, entries[static_cast<size_t>(i)].size());
    // The 8 is two borders, two leading blanks, three label characters and one trailing blank: a
    // longest text of 20 gives width 28. Without labels the three are dropped.
    list.width = static_cast<int>(longest) + 8 - (list.firstLetter ? 3 : 0);
    // The 4 is the top border, title, rule and bottom border; the extra row is for the divider and
    // is reserved even when a numbered list has none.
    list.height = count + 4 + ((list.numbered || letteredCheckWithStyle) ? 1 : 0);
    return list;
}

// Leaves room for the shadow, one row below and one column right of the frame. With height 9, rows
// 1 to 15 are accepted and others become 14; with width 28, columns up to 51 are accepted and
// others become 48. The corrected values go back to the caller.
void place(OptionList& list, int& row, int& column) {
    if (column == 1) column = 2;
    if (row < 1 || row > 24 - list.height) row = std::max(1, 23 - list.height);
    if (column < 1 || column > 79 - list.width) column = std::max(1, 76 - list.width);
    list.row = row;
    list.column = column;
}

// Entry 1 stands three rows below the top, after the title and rule; entries from the divider on
// move down one. With row 5 and the divider at 3, entry 2 is on row 9, the divider on 10 and entry
// 3 on 11.
int entryRow(const OptionList& list, int i) {
    return list.row + 2 + i + ((list.dividerAt > 0 && i >= list.dividerAt) ? 1 : 0);
}
int bottomRow(const OptionList& list) { return list.row + list.height - 1; }

std::string label(const OptionList& list, int i) {
    if (list.firstLetter) return "";
    const char mark = list.numbered ? static_cast<char>('0' + i % 10) : static_cast<char>('A' + i - 1);
    return std::string(1, mark) + ". ";
}

// While the list is open SPOPTWIN has replaced the shared background with ListBackground, so the
// frame takes that colour here without being told.
void frameColours(Workstation& ws) {
    ws.screen.setColour(draw::colour(ws, messageColour), draw::colour(ws, backgroundColour));
}

// Redraws the whole row, borders included. The text is padded to the inner width so that no part
// of an old highlight remains.
void drawEntry(Workstation& ws, const OptionList& list, const std::vector<std::string>& entries, int i,
               bool highlighted) {
    const int r = entryRow(list, i);
    const int inner = list.width - 2;
    frameColours(ws);
    put(ws, r, list.column, box(ws, 8));
    put(ws, r, list.column + list.width - 1, box(ws, 8));
    if (!highlighted)
        ws.screen.setColour(draw::colour(ws, normalColour), ListBackground);
    else if (ws.state.displayType == 0)
        ws.screen.setColour(draw::colour(ws, highlightForeground), draw::colour(ws, highlightBackground));
    else
        ws.screen.setColour(draw::colour(ws, inputColour), ListBackground);
    put(ws, r, list.column + 1, PadToWidth("  " + label(list, i) + entries[static_cast<size_t>(i)], inner));
}

void drawList(Workstation& ws, const OptionList& list, const std::string& title, const std::vector<std::string>& entries) {
    const int r = list.row, c = list.column, w = list.width;
    const int inner = w - 2;
    frameColours(ws);
    put(ws, r, c, box(ws, 0) + repeat(box(ws, 9), inner) + box(ws, 1));

    put(ws, r + 1, c, box(ws, 8));
    put(ws, r + 1, c + w - 1, box(ws, 8));
    const int titleLength = static_cast<int>(title.size());
    // Half of the free inner width goes to the left of the title: width 28 and a title of 10 give
    // 8.5, rounded to the even 8.
    const int p = std::max(0, RoundHalfEven((w - titleLength - 1) / 2.0));
    ws.screen.setColour(draw::colour(ws, highlightForeground), draw::colour(ws, highlightBackground));
    put(ws, r + 1, c + 1, PadToWidth(std::string(static_cast<size_t>(p), ' ') + title, inner));

    frameColours(ws);
    put(ws, r + 2, c, box(ws, 25) + repeat(box(ws, 20), inner) + box(ws, 23));
    for (int i = 1; i <= list.count; ++i) drawEntry(ws, list, entries, i, i == list.current);
    // drawEntry leaves the entry's own colours set, so the frame colours must be set again before
    // the divider.
    frameColours(ws);
    if (list.dividerAt > 0) put(ws, entryRow(list, list.dividerAt) - 1, c, box(ws, 8) + repeat(box(ws, 20), inner) + box(ws, 8));
    // A numbered list without a divider keeps the divider's row, empty.
    for (int rr = entryRow(list, list.count) + 1; rr < bottomRow(list); ++rr) {
        put(ws, rr, c, box(ws, 8));
        ws.screen.setColour(draw::colour(ws, normalColour), ListBackground);
        put(ws, rr, c + 1, std::string(static_cast<size_t>(inner), ' '));
        frameColours(ws);
        put(ws, rr, c + w - 1, box(ws, 8));
    }
    put(ws, bottomRow(list), c, box(ws, 2) + repeat(box(ws, 9), inner) + box(ws, 3));

    // The shadow is offset by one: it starts a row below the top on the right side and a column in
    // from the left at the bottom.
    ws.screen.setColour(draw::colour(ws, messageColour), 0);
    for (int rr = r + 1; rr <= bottomRow(list); ++rr) put(ws, rr, c + w, draw::Shade);
    put(ws, bottomRow(list) + 1, c + 1, repeat(draw::Shade, w));
}

// While the list waits for a key the cursor stands hidden in the bottom right corner.
void parkCursor(Workstation& ws) {
    ws.screen.setCursorVisible(false);
    ws.screen.at(25, 80).ch = ' ';
    ws.screen.locate(25, 80);
}

// The old entry is drawn plain before current changes. Moving to the same entry draws nothing, so
// a caller that changes an entry's text must move to another entry for it to show.
void moveTo(Workstation& ws, OptionList& list, const std::vector<std::string>& entries, int next) {
    if (next == list.current) return;
    drawEntry(ws, list, entries, list.current, false);
    list.current = next;
    drawEntry(ws, list, entries, list.current, true);
}

// The entry a hot key chooses, or 0.
int hotKeyEntry(const OptionList& list, const std::vector<std::string>& entries, const std::string& key) {
    if (key.size() != 1) return 0;
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    // The typed key is raised to upper case but the entry is not, so an entry's first character
    // must be a capital to match. Of entries that share a character, the first wins.
    if (list.firstLetter) {
        for (int i = 1; i <= list.count; ++i) {
            const std::string& entry = entries[static_cast<size_t>(i)];
            if (!entry.empty() && entry[0] == k) return i;
        }
        return 0;
    }
    // Digits count only in a numbered list and letters only in a lettered one; n stays 0
    // otherwise. In a list of 5, "7" gives 7, which is beyond the count and returns 0.
    int n = 0;
    if (list.numbered && k >= '0' && k <= '9') n = k == '0' ? 10 : k - '0';
    if (!list.numbered && k >= 'A' && k <= 'Z') n = k - 'A' + 1;
    return n <= list.count ? n : 0;
}

// Flips only a blank or an asterisk; any other character between the brackets is left as it is.
void toggleMark(std::string& entry) {
    if (!hasMark(entry)) return;
    char& mark = entry[entry.size() - 2];
    if (mark == ' ')
        mark = '*';
    else if (mark == '*')
        mark = ' ';
}

bool isAnyOf(const Workstation& ws, const std::string& key, std::initializer_list<KeySlot> slots) {
    for (KeySlot slot : slots)
        if (draw::isKey(ws, key, slot)) return true;
    return false;
}

}  // namespace

void SPOPTWIN(Workstation& ws, int& row, int& column, const std::string& title, int& count,
              std::vector<std::string>& entries, std::string& style, int& choice) {
    // Entries are indexed without a check from here on, so there must be at least one and the
    // vector must reach element count.
    if (count < 1) count = 1;
    if (entries.size() < static_cast<size_t>(count) + 1) entries.resize(static_cast<size_t>(count) + 1);
    OptionList list = describe(title, count, entries, style);
    place(list, row, column);
    // A choice of 0 or one beyond the list still highlights a real entry.
    list.current = std::clamp(choice, 1, list.count);

    auto& colours = ws.state.colours;
    // Must be kept before the overwrite: it is put back on closing and is also the background of
    // the help line.
    list.callerBackground = colours[backgroundColour];
    colours[backgroundColour] = ListBackground;

    ScreenSaveBuffer saved;
    // The saved area is one row and one column larger than the frame, to cover the shadow, and
    // must be taken before anything is drawn.
    SPGETBKG(ws, list.row, list.column, list.row + list.height, list.column + list.width, saved);
    drawList(ws, list, title, entries);

    const bool helpShown = !list.numbered && list.checkList && !IsBlank(style);
    if (helpShown) {
        ws.screen.setColour(colours[secondHighlightColour], list.callerBackground);
        put(ws, 25, list.column + 6, CheckListHelp);
    }

    const std::string exitText = ws.state.keyCodes[keyExit];
    std::string endKey;
    int chosen = 0;
    for (bool done = false; !done;) {
        parkCursor(ws);
        std::string key = ws.keyboard.readKey();
        // Esc becomes the exit key here, so the tests below and the caller see a single code for
        // leaving.
        if (key == platform::keyEscape) key = exitText;
        const bool last = list.current == list.count;

        if (key == exitText) {
            // The exit key leaves a plain list with choice 0. A check list ends with it only from
            // the last entry, which is then returned as the choice; elsewhere the key does
            // nothing.
            if (!list.checkList) {
                chosen = 0;
                endKey = exitText;
                done = true;
            } else if (last) {
                chosen = list.current;
                endKey = exitText;
                done = true;
            }
        } else if (key == platform::keyEnter && !list.checkList) {
            chosen = list.current;
            endKey.clear();
            done = true;
        } else if ((key == platform::keyEnter || key == " ") && list.checkList) {
            // The last entry of a check list closes it instead of being flipped, and reports the
            // exit key together with its own number.
            if (last) {
                chosen = list.current;
                endKey = exitText;
                done = true;
            } else {
                // The mark is changed first because moveTo then redraws this entry as it leaves
                // it, which is what shows the new mark.
                toggleMark(entries[static_cast<size_t>(list.current)]);
                moveTo(ws, list, entries, list.current + 1);
            }
        } else if (draw::isKey(ws, key, list.moving ? keyLeft : keyUp)) {
            // The highlight wraps round at both ends of the list.
            moveTo(ws, list, entries, list.current == 1 ? list.count : list.current - 1);
        } else if (draw::isKey(ws, key, list.moving ? keyRight : keyDown)) {
            moveTo(ws, list, entries, list.current == list.count ? 1 : list.current + 1);
        } else if (list.moving && isAnyOf(ws, key, {keyUp, keyDown, keyHome, keyEnd, keyInsertLine, keyDeleteLine,
                                                    keySpare1, keySpare2, keyPageUp, keyPageDown})) {
            // A moving list reports the highlighted entry along with the key; the other kinds,
            // below, report 0.
            chosen = list.current;
            endKey = key;
            done = true;
        } else if (!list.moving && isAnyOf(ws, key, {keyInsertLine, keySpare1, keyPageUp, keyPageDown, keyHome})) {
            chosen = 0;
            endKey = key;
            done = true;
        } else if (draw::isKey(ws, key, keyShell)) {
            SPSHELL(ws);
        } else if (const int hot = hotKeyEntry(list, entries, key); hot > 0) {
            // Hot keys are tried after the control keys, so a key code wins over a label. The
            // highlight moves to the entry before the list closes, in a check list too, where the
            // mark is not flipped.
            moveTo(ws, list, entries, hot);
            chosen = hot;
            endKey.clear();
            done = true;
        } else {
            ws.screen.beep();
        }
    }

    // Must come before normalColours, which reads the shared background.
    colours[backgroundColour] = static_cast<int16_t>(list.callerBackground);
    SPPUTBKG(ws, list.row, list.column, saved);
    draw::normalColours(ws);
    // The help line is written apart from the window, so it is blanked separately, in the caller's
    // colours.
    if (helpShown) put(ws, 25, list.column + 6, std::string(CheckListHelpWidth, ' '));
    style = endKey;
    choice = chosen;
}

}  // namespace library
