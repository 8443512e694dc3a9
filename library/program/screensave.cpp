// Saving a rectangle of the screen into a buffer and painting one back.
#include <algorithm>

#include "library/program/screensave.h"
#include "library/core/workstation.h"

namespace library {

void SPGETBKG(Workstation& ws, int top, int left, int bottom, int right, ScreenSaveBuffer& buffer) {
    using platform::Screen;
    if (top < 1 || bottom > Screen::Rows || left < 1 || right > Screen::Cols) return;
    if (top > bottom || left > right) return;

    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const Screen::Page& cells = ws.screen.page(0);

    ScreenSaveBuffer saved;
    saved.reserve(screenSaveLength(width, height));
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

void SPPUTBKG(Workstation& ws, int row, int col, const ScreenSaveBuffer& buffer) {
    using platform::Screen;
    if (row < 1 || row > Screen::Rows || col < 1 || col > Screen::Cols) return;
    if (buffer.size() < 2) return;

    const int width = static_cast<unsigned char>(buffer[0]) + 1;
    const int height = static_cast<unsigned char>(buffer[1]) + 1;
    // A buffer shorter than its size bytes say is not a saved rectangle (or a damaged one):
    // painting from it would put bytes from past its end on the screen.
    if (buffer.size() < screenSaveLength(width, height)) return;

    const int rows = std::min(height, Screen::Rows - row + 1);
    const int cols = std::min(width, Screen::Cols - col + 1);
    Screen::Page& cells = ws.screen.page(0);
    for (int r = 0; r < rows; ++r) {
        const std::size_t from = 2 + static_cast<std::size_t>(2 * r * width);
        const int start = (row - 1 + r) * Screen::Cols + (col - 1);
        for (int c = 0; c < cols; ++c) {
            cells[start + c].ch = static_cast<uint8_t>(buffer[from + 2 * c]);
            cells[start + c].attr = static_cast<uint8_t>(buffer[from + 2 * c + 1]);
        }
    }
}

}  // namespace library
