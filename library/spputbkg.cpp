#include <algorithm>

#include "library/screensave.h"
#include "library/workstation.h"

namespace library {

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
