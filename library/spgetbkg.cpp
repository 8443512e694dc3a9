/*
 * Copies a rectangle of screen page 0 into a byte string: a width byte, a height byte, then a
 * character and an attribute byte per cell, row by row, and two closing blanks. SPPUTBKG paints
 * from this layout.
 */
#include "library/screensave.h"
#include "library/workstation.h"

namespace library {

void SPGETBKG(Workstation& ws, int top, int left, int bottom, int right, ScreenSaveBuffer& buffer) {
    using platform::Screen;
    // A rectangle off the screen or with crossed edges leaves the caller's buffer as it was.
    if (top < 1 || bottom > Screen::Rows || left < 1 || right > Screen::Cols) return;
    if (top > bottom || left > right) return;

    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const Screen::Page& cells = ws.screen.page(0);

    ScreenSaveBuffer saved;
    saved.reserve(screenSaveLength(width, height));
    // Sizes are stored less one, so 80 columns are kept as 79; SPPUTBKG adds the one back.
    saved.push_back(static_cast<char>(width - 1));
    saved.push_back(static_cast<char>(height - 1));
    for (int r = top; r <= bottom; ++r) {
        const int start = (r - 1) * Screen::Cols + (left - 1);
        for (int c = 0; c < width; ++c) {
            saved.push_back(static_cast<char>(cells[start + c].ch));
            saved.push_back(static_cast<char>(cells[start + c].attr));
        }
    }
    saved.append("  ");
    buffer = std::move(saved);
}

}  // namespace library
