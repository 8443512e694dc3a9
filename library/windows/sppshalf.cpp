// SPPSHALF: a shadowed two-part panel of labelled rows, columns 6 to 76.
#include <algorithm>

#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

// Column 6 is the left border, 7 to divider + 1 the labels, divider + 2 the dividing line, the
// rest up to 75 the value area and 76 the right border. With divider 30 the line stands in column
// 32, between fills of 25 and 43.
void SPPSHALF(Workstation& ws, int top, int divider, int rowCount, const std::vector<std::string>& labels) {
    using draw::box;
    using draw::put;
    using draw::repeat;
    const int D = divider;
    const int message = draw::colour(ws, messageColour);
    const int normal = draw::colour(ws, normalColour);

    ws.screen.setColour(message, 0);
    put(ws, top, 6, box(ws, 0) + repeat(box(ws, 9), D - 5) + box(ws, 22) + repeat(box(ws, 9), 73 - D) + box(ws, 1));
    for (int i = 1; i <= rowCount; ++i) {
        const int r = top + i;
        ws.screen.setColour(message, 0);
        put(ws, r, 6, box(ws, 8));
        ws.screen.setColour(normal, 0);
        // Labels are 1-based, and a row beyond the end of the vector gets an empty label.
        const std::string label = i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)] : "";
        // Blank, label and padding fill divider - 5 columns. A label longer than divider - 6 gets
        // no padding, and the line drawn next cuts into it.
        put(ws, r, 7, " " + label + std::string(static_cast<size_t>(std::max(0, D + 2 - 8 - static_cast<int>(label.size()))), ' '));
        ws.screen.setColour(message, 0);
        put(ws, r, D + 2, box(ws, 19));
        ws.screen.setColour(normal, 0);
        put(ws, r, D + 3, std::string(static_cast<size_t>(std::max(0, 75 - (D + 3) + 1)), ' '));
        ws.screen.setColour(message, 0);
        put(ws, r, 76, box(ws, 8) + std::string(draw::Shade));
    }
    ws.screen.setColour(message, 0);
    put(ws, top + rowCount + 1, 6,
        box(ws, 2) + repeat(box(ws, 9), D - 5) + box(ws, 24) + repeat(box(ws, 9), 73 - D) + box(ws, 3) + std::string(draw::Shade));
    put(ws, top + rowCount + 2, 7, repeat(draw::Shade, 71));
    ws.screen.setColour(normal, 0);
}

}  // namespace library
