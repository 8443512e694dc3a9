#pragma once
// Small drawing pieces shared by the windows, frames, grids and printer dialog. Text is
// written in the screen's current colours and clipped to the 80 x 25 screen, so a frame
// that runs past the edge never wraps onto the next row or scrolls the screen.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/core/prelude.h"
#include "library/core/sharedstate.h"
#include "library/core/workstation.h"

namespace library::draw {

inline constexpr std::string_view Shade = "\xB0";   // the shadow and shade character, byte 176

// Writes text at row, col in the current colours; the part off the screen is left out.
inline void put(Workstation& ws, int row, int col, std::string_view text) {
    if (row < 1 || row > platform::Screen::Rows || col > platform::Screen::Cols) return;
    if (col < 1) {
        const size_t skip = static_cast<size_t>(1 - col);
        if (skip >= text.size()) return;
        text.remove_prefix(skip);
        col = 1;
    }
    const size_t room = static_cast<size_t>(platform::Screen::Cols - col + 1);
    if (text.size() > room) text = text.substr(0, room);
    if (!text.empty()) ws.screen.printAt(row, col, text);
}

inline std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

inline const std::string& box(const Workstation& ws, int slot) { return ws.state.boxChars[static_cast<size_t>(slot)]; }

inline int colour(const Workstation& ws, int slot) { return ws.state.colours[static_cast<size_t>(slot)]; }

// Normal text on the background colour: how every routine leaves the screen.
inline void normalColours(Workstation& ws) {
    ws.screen.setColour(colour(ws, normalColour), colour(ws, backgroundColour));
}

inline void highlightColours(Workstation& ws) {
    ws.screen.setColour(colour(ws, highlightForeground), colour(ws, highlightBackground));
}

// Blanks width columns of a row from column in the normal colours.
inline void blankRow(Workstation& ws, int row, int column = 1, int width = 79) {
    normalColours(ws);
    ws.screen.printAt(row, column, Blanks(width));
}

// A row blanked, then text centred on it; left in the normal colours.
inline void centreOnRow(Workstation& ws, int row, const std::string& text) {
    blankRow(ws, row);
    ws.screen.printAt(row, 1, CentreText(ws, text));
    normalColours(ws);
}

// The cells of a framed grid row blanked from column 2: widths[1..] are the cells, the
// frame's divider (box character 19) kept between them. widths[0] is not used.
inline void blankGridCells(Workstation& ws, int row, const std::vector<int>& widths) {
    int column = 2;
    for (size_t i = 1; i < widths.size(); ++i) {
        normalColours(ws);
        ws.screen.printAt(row, column, Blanks(widths[i]));
        column += widths[i];
        if (i + 1 < widths.size()) {
            ws.screen.setColour(colour(ws, frameColour), colour(ws, backgroundColour));
            ws.screen.printAt(row, column, box(ws, 19));
            ++column;
        }
    }
    normalColours(ws);
}

// True when key is the exit key or Esc, which the library always takes as the exit key.
inline bool isExitKey(const Workstation& ws, const std::string& key) {
    return key == platform::keyEscape || key == ws.state.keyCodes[keyExit];
}

inline bool isKey(const Workstation& ws, const std::string& key, KeySlot slot) {
    return !key.empty() && key == ws.state.keyCodes[slot];
}

// --- Tables printed line by line from the cursor (the form set-up tables) ---------------

// A horizontal rule across bounds (1-based columns): `first` at the first bound, `fill`
// between bounds, `joint` at the inner bounds and `last` at the last.
inline std::string tableRule(const Workstation& ws, const std::vector<int>& bounds, int first, int fill, int joint, int last) {
    std::string text = box(ws, first);
    for (size_t i = 1; i < bounds.size(); ++i)
        text += repeat(box(ws, fill), bounds[i] - bounds[i - 1] - 1) + box(ws, i + 1 < bounds.size() ? joint : last);
    return text;
}

// Prints a rule on the cursor's row in the frame colour and ends the line.
inline void ruleLine(Workstation& ws, const std::string& rule) {
    ws.screen.setForeground(colour(ws, frameColour));
    ws.screen.locate(ws.screen.cursorRow(), 1);
    ws.screen.print(rule);
    ws.screen.newLine();
}

// Prints a table row on the cursor's row: verticals at the bounds in the frame colour, each
// text at its column in the normal colour, and ends the line.
inline void tableRow(Workstation& ws, const std::vector<int>& bounds, const std::vector<std::pair<int, std::string>>& texts) {
    platform::Screen& screen = ws.screen;
    const int row = screen.cursorRow();
    screen.setForeground(colour(ws, normalColour));
    screen.locate(row, bounds.front());
    screen.print(std::string(static_cast<size_t>(bounds.back() - bounds.front() + 1), ' '));
    for (const auto& [column, text] : texts) {
        screen.locate(row, column);
        screen.print(text);
    }
    screen.setForeground(colour(ws, frameColour));
    for (int bound : bounds) {
        screen.locate(row, bound);
        screen.print(box(ws, 8));
    }
    screen.locate(row, bounds.back() + 1);
    screen.newLine();
}

}  // namespace library::draw
