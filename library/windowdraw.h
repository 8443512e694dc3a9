#pragma once
// Small drawing pieces shared by the windows, frames, grids and printer dialog. Text is
// written in the screen's current colours and clipped to the 80 x 25 screen, so a frame
// that runs past the edge never wraps onto the next row or scrolls the screen.
#include <string>
#include <string_view>

#include "library/sharedstate.h"
#include "library/workstation.h"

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

// True when key is the exit key or Esc, which the library always takes as the exit key.
inline bool isExitKey(const Workstation& ws, const std::string& key) {
    return key == platform::keyEscape || key == ws.state.keyCodes[keyExit];
}

inline bool isKey(const Workstation& ws, const std::string& key, KeySlot slot) {
    return !key.empty() && key == ws.state.keyCodes[slot];
}

}  // namespace library::draw
