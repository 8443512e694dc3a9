// SPAPBOX: the double-line box of the vendor update screen, split by one single vertical.
// It draws with the display's own double-line characters, not the shared box pieces.
#include <algorithm>

#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

namespace {

constexpr char TopLeft = '\xC9', TopRight = '\xBB', BottomLeft = '\xC8', BottomRight = '\xBC';
constexpr char Horizontal = '\xCD', Vertical = '\xBA', TopJoint = '\xD1', BottomJoint = '\xCF';
constexpr char Divider = '\xB3';

void frame(Workstation& ws) {
    ws.screen.setColour(draw::colour(ws, frameColour), draw::colour(ws, backgroundColour));
}

}  // namespace

// width and height are distances between the edges, so the box covers one column and one row more:
// column 10 with width 40 puts the right edge at column 50. offset is the distance from the left
// edge to the divider.
void SPAPBOX(Workstation& ws, int row, int column, int offset, int width, int height) {
    using draw::put;
    // A negative count is held to zero, as the cast to size_t would turn it into a huge length.
    const auto blanks = [](int n) { return std::string(static_cast<size_t>(std::max(0, n)), ' '); };
    const auto line = [&](char left, char right, char joint, int r) {
        frame(ws);
        put(ws, r, column, std::string(1, left) + std::string(static_cast<size_t>(std::max(0, width - 1)), Horizontal) +
                               std::string(1, right));
        // The joint replaces one horizontal of the line just drawn, so it has to come second.
        put(ws, r, column + offset, std::string(1, joint));
    };

    line(TopLeft, TopRight, TopJoint, row);
    for (int r = row + 1; r <= row + height - 1; ++r) {
        frame(ws);
        put(ws, r, column, std::string(1, Vertical));
        draw::normalColours(ws);
        // The inside is blanked in two parts around the divider. With offset 12 and width 40 that
        // is 11 blanks, the divider and 27 blanks, together the 39 columns between the edges.
        put(ws, r, column + 1, blanks(offset - 1));
        frame(ws);
        put(ws, r, column + offset, std::string(1, Divider));
        draw::normalColours(ws);
        put(ws, r, column + offset + 1, blanks(width - offset - 1));
        frame(ws);
        put(ws, r, column + width, std::string(1, Vertical));
    }
    line(BottomLeft, BottomRight, BottomJoint, row + height);
    draw::normalColours(ws);
}

}  // namespace library
