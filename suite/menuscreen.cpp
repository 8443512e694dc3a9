/*
 * Draws the suite's screens on a grid of 80 columns and 25 rows and turns keystrokes into a
 * choice. RunMenu repeats one round until a choice or an exit: DrawMenu paints the whole panel,
 * the keyboard delivers a key, and HandleMenuKey changes the panel and reports what happened. The
 * panel carries everything that lasts between rounds, so drawing keeps no state of its own. Key
 * codes, colours and box pieces come from the workstation's shared state, which must be filled
 * before anything here is called. DrawSuiteFrame clears the screen, so it has to come before all
 * other drawing.
 */
#include "suite/menuscreen.h"

#include <cstdlib>

#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace suite {

using library::SharedState;
using library::Workstation;

namespace {

constexpr int Right = 80;   // last column of the frame

// A slot without a key code matches nothing, so an empty key string cannot trigger a function that
// has no key assigned.
bool isKey(const SharedState& state, const std::string& key, library::KeySlot slot) {
    return !state.keyCodes[slot].empty() && key == state.keyCodes[slot];
}

// Esc is tested apart from the key codes, so a screen can be left even when no exit key is set.
bool isExit(const SharedState& state, const std::string& key) {
    return key == platform::keyEscape || isKey(state, key, library::keyExit);
}

// Both codes count because terminals differ in what the Backspace key sends.
bool isBackspace(const std::string& key) { return key == "\b" || key == "\x7f"; }

// The count is in pieces, not bytes: a box piece is a string and may take more than one byte for
// one column.
std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The item of the other column nearest to the row of the selected one.
int besideItem(const MenuPanel& panel, bool toRight) {
    // Needs a valid selection; HandleMenuKey returns early for a panel without items, so this
    // index exists.
    const MenuItem& from = panel.items[static_cast<size_t>(panel.selected)];
    int best = -1;
    for (size_t i = 0; i < panel.items.size(); ++i) {
        const MenuItem& item = panel.items[i];
        if (toRight ? item.column <= from.column : item.column >= from.column) continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const MenuItem& current = panel.items[static_cast<size_t>(best)];
        // A negative gap means the item is nearer than the best so far. The column decides first,
        // the row only breaks a tie: from row 8, items in the same other column on rows 7 and 10
        // are 1 and 2 rows away, so row 7 wins. At equal distance the earlier item stays.
        const int columnGap = std::abs(item.column - from.column) - std::abs(current.column - from.column);
        const int rowGap = std::abs(item.row - from.row) - std::abs(current.row - from.row);
        if (columnGap < 0 || (columnGap == 0 && rowGap < 0)) best = static_cast<int>(i);
    }
    // With nothing on that side the highlight stays where it is.
    return best < 0 ? panel.selected : best;
}

std::string statusText(const SharedState& state) {
    std::string text;
    if (state.accountingDate.size() == 6) text += "Date " + library::FormatDateDotted(state.accountingDate);
    text += "  Period " + (state.currentPeriod > 0 ? std::to_string(state.currentPeriod) : std::string("none"));
    text += "  Level " + (state.userLevel.empty() ? std::string("-") : state.userLevel);
    return text;
}

}  // namespace

// Both sides are compared in upper case. If two items share a code, the first one in the list is
// found.
int ItemOfCode(const MenuPanel& panel, const std::string& code) {
    const std::string wanted = library::UpperCase(code);
    for (size_t i = 0; i < panel.items.size(); ++i)
        if (library::UpperCase(panel.items[i].code) == wanted) return static_cast<int>(i);
    return -1;
}

MenuEvent HandleMenuKey(Workstation& ws, MenuPanel& panel, const std::string& key) {
    const SharedState& state = ws.state;
    const int count = static_cast<int>(panel.items.size());
    // Cleared before the key is looked at, so a message lasts for one key only.
    panel.message.clear();
    // Without items there is nothing to select, and the wrap-around below would divide by zero.
    if (count == 0) return isExit(state, key) ? MenuEvent::Leave : MenuEvent::None;

    if (isExit(state, key)) return MenuEvent::Leave;
    if (key == platform::keyEnter) {
        // With no code typed the highlighted item is the choice, and selected already names it.
        if (panel.typed.empty()) return MenuEvent::Chosen;
        const int item = ItemOfCode(panel, panel.typed);
        if (item >= 0) {
            // The typed code wins over the highlight. The selection is moved to it because callers
            // read the choice from panel.selected.
            panel.selected = item;
            panel.typed.clear();
            return MenuEvent::Chosen;
        }
        panel.message = "No program answers to \"" + panel.typed + "\".";
        panel.typed.clear();
        ws.screen.beep();
        return MenuEvent::None;
    }
    if (isKey(state, key, library::keyUp)) {
        // Adding count first keeps the left side of % from going negative: with 5 items, up from
        // item 0 gives (0 + 5 - 1) % 5 = 4, the last one.
        panel.selected = (panel.selected + count - 1) % count;
    } else if (isKey(state, key, library::keyDown)) {
        panel.selected = (panel.selected + 1) % count;
    } else if (isKey(state, key, library::keyLeft)) {
        panel.selected = besideItem(panel, false);
    } else if (isKey(state, key, library::keyRight)) {
        panel.selected = besideItem(panel, true);
    } else if (isKey(state, key, library::keyHome) || isKey(state, key, library::keyPageUp)) {
        panel.selected = 0;
    } else if (isKey(state, key, library::keyEnd) || isKey(state, key, library::keyPageDown)) {
        panel.selected = count - 1;
    } else if (isBackspace(key)) {
        if (!panel.typed.empty()) panel.typed.pop_back();
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) > ' ' && static_cast<unsigned char>(key[0]) < 0x7F) {
        // A fifth character is dropped without a message, and letters are kept in upper case.
        if (static_cast<int>(panel.typed.size()) < CodeWidth) panel.typed += library::UpperCase(key);
    } else {
        return MenuEvent::None;   // keys the menu has no use for
    }
    // The highlight follows a typed code as soon as it names an item.
    if (!panel.typed.empty()) {
        // A partial code that names no item leaves the highlight alone. This also runs after an
        // arrow key, so while the typed code names an item the highlight stays on that item, the
        // one Enter would choose.
        const int item = ItemOfCode(panel, panel.typed);
        if (item >= 0) panel.selected = item;
    }
    return MenuEvent::None;
}

void DrawSuiteFrame(Workstation& ws, const std::string& heading, int bottom, bool showStatus) {
    platform::Screen& screen = ws.screen;
    const SharedState& state = ws.state;
    const auto& box = state.boxChars;
    const auto& colours = state.colours;

    screen.setFunctionKeyLine(false);
    screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);
    screen.setBorder(colours[library::borderColour]);
    screen.clear();

    screen.setForeground(colours[library::frameColour]);
    // Two corners and 78 pieces fill the 80 columns.
    screen.printAt(1, 1, box[11] + repeat(box[20], Right - 2) + box[12]);
    for (int row = 2; row < bottom; ++row) {
        screen.printAt(row, 1, box[19]);
        screen.printAt(row, Right, box[19]);
    }
    screen.printAt(bottom, 1, box[13] + repeat(box[20], Right - 2) + box[14]);
    // DrawDivider ends in the normal colour, so the name's colour must be set after it.
    DrawDivider(ws, 4);

    const std::string name = state.companyName.substr(0, Right - 4);
    screen.setForeground(colours[library::secondHighlightColour]);
    // Centred between the side lines: a name of 20 characters starts at 2 + (78 - 20) / 2 = column
    // 31. The cut to 76 characters keeps even the longest name inside columns 3 to 78.
    screen.printAt(2, 2 + (Right - 2 - static_cast<int>(name.size())) / 2, name);

    screen.setForeground(colours[library::normalColour]);
    screen.printAt(3, 3, heading.substr(0, 40));
    if (showStatus) {
        const std::string status = statusText(state);
        // Right-aligned to end at column 77: a status of 30 characters starts at column 48. The
        // heading, cut to 40 characters, ends at column 42 at the latest.
        screen.printAt(3, Right - 2 - static_cast<int>(status.size()), status);
    }
}

void DrawDivider(Workstation& ws, int row) {
    const auto& box = ws.state.boxChars;
    ws.screen.setForeground(ws.state.colours[library::frameColour]);
    ws.screen.printAt(row, 1, box[18] + repeat(box[20], Right - 2) + box[16]);
    // Callers go on in the normal colour without setting it again.
    ws.screen.setForeground(ws.state.colours[library::normalColour]);
}

void DrawHelpLine(Workstation& ws, const std::string& help) {
    ws.screen.setFunctionKeyLine(false);
    ws.screen.setForeground(ws.state.colours[library::normalColour]);
    // Padding wipes what a longer earlier text left on the row.
    ws.screen.printAt(25, 1, library::PadToWidth(help, 79));
}

void ReleaseScreen(Workstation& ws) {
    ws.screen.setForeground(ws.state.colours[library::normalColour]);
    ws.screen.printAt(25, 1, std::string(79, ' '));
    ws.screen.setFunctionKeyLine(true);
}

void DrawMenu(Workstation& ws, const MenuPanel& panel) {
    platform::Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;

    DrawSuiteFrame(ws, panel.heading, panel.frameBottom);
    for (int row : panel.dividers) DrawDivider(ws, row);

    for (size_t i = 0; i < panel.items.size(); ++i) {
        const MenuItem& item = panel.items[i];
        // The code takes 4 columns and two blanks follow. With the leading blank printed below and
        // the cut to 35 characters, the bar is 36 columns wide and leaves 29 for the title.
        const std::string text = library::PadToWidth(library::PadToWidth(item.code, CodeWidth) + "  " + item.title, ItemWidth);
        if (static_cast<int>(i) == panel.selected)
            screen.setColour(colours[library::highlightForeground], colours[library::highlightBackground]);
        else
            screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);
        screen.printAt(item.row, item.column, " " + text.substr(0, ItemWidth - 1));
    }
    screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);

    if (!panel.message.empty()) {
        screen.setForeground(colours[library::messageColour]);
        // Centred in 79 columns: a message of 29 characters starts at 1 + (79 - 29) / 2 = column
        // 26.
        screen.printAt(23, 1 + (79 - static_cast<int>(panel.message.size())) / 2, panel.message.substr(0, 79));
        screen.setForeground(colours[library::normalColour]);
    }
    DrawHelpLine(ws, panel.help);

    const std::string prompt = "Enter code: ";
    screen.printAt(24, 3, prompt);
    screen.setForeground(colours[library::inputColour]);
    screen.print(library::PadToWidth(panel.typed, CodeWidth));
    screen.setForeground(colours[library::normalColour]);
    // Placed after all other printing, which would move the cursor away. The prompt has 12
    // characters, so with two typed the cursor stands at 3 + 12 + 2 = column 17.
    screen.locate(24, 3 + static_cast<int>(prompt.size() + panel.typed.size()));
    screen.setCursorVisible(true);
}

// The panel is changed in place and can be run again; panel.selected is a choice only when this
// returns true.
bool RunMenu(Workstation& ws, MenuPanel& panel) {
    for (;;) {
        DrawMenu(ws, panel);
        switch (HandleMenuKey(ws, panel, ws.keyboard.readKey())) {
            case MenuEvent::Chosen:
                ws.screen.setCursorVisible(false);
                return true;
            case MenuEvent::Leave:
                ws.screen.setCursorVisible(false);
                return false;
            case MenuEvent::None:
                break;
        }
    }
}

// Text already in the string is shown and can be edited. The caller's string changes with each
// accepted key, so after false it holds what had been typed up to then, not its first value.
bool ReadLine(Workstation& ws, int row, int column, int width, bool masked, std::string& text) {
    platform::Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;
    screen.setCursorVisible(true);
    for (;;) {
        screen.setForeground(colours[library::inputColour]);
        // Only the display is masked; text itself keeps the real characters.
        const std::string shown = masked ? std::string(text.size(), '*') : text;
        screen.printAt(row, column, library::PadToWidth(shown, width));
        screen.setForeground(colours[library::normalColour]);
        screen.locate(row, column + static_cast<int>(text.size()));

        const std::string key = ws.keyboard.readKey();
        if (key == platform::keyEnter) break;
        if (isExit(ws.state, key)) {
            screen.setCursorVisible(false);
            return false;
        }
        if (isBackspace(key)) {
            if (!text.empty()) text.pop_back();
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= ' ' &&
                   static_cast<unsigned char>(key[0]) < 0x7F) {
            // Blanks are accepted here, unlike in the menu's code field. Characters beyond width
            // are dropped, and other keys just cause a redraw.
            if (static_cast<int>(text.size()) < width) text += key;
        }
    }
    screen.setCursorVisible(false);
    return true;
}

}  // namespace suite
