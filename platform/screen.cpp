/*
 * Keeps a text screen in memory as two pages of cells. Cursor output, clearing and scrolling work
 * on page 0; the second page is reached here only by copying. Positions are clamped before they
 * become indexes, and colours are packed into an attribute byte when cells are written, so a
 * colour change leaves cells already drawn alone.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {

namespace {

int clampRow(int row) { return std::clamp(row, 1, Screen::Rows); }
int clampCol(int col) { return std::clamp(col, 1, Screen::Cols); }
// Clamping both parts keeps the index inside a page: row 2, column 1 gives 80, and row 99, column
// 99 gives 1999, the last cell.
int cellIndex(int row, int col) { return (clampRow(row) - 1) * Screen::Cols + (clampCol(col) - 1); }

}  // namespace

Screen::Screen() {
    for (auto& page : pages_) page.fill(Cell{});
}

Cell& Screen::at(int row, int col) {
    ++version_;
    return pages_[0][cellIndex(row, col)];
}

const Cell& Screen::at(int row, int col) const { return pages_[0][cellIndex(row, col)]; }

void Screen::setColour(int foreground, int background) {
    fg_ = foreground;
    bg_ = background;
    ++version_;
}

void Screen::setForeground(int foreground) {
    fg_ = foreground;
    ++version_;
}

void Screen::setBackground(int background) {
    bg_ = background;
    ++version_;
}

uint8_t Screen::attribute() const {
    // Foreground 20 on background 1 gives 0x94: 0x10 for the background, 4 for the low colour bits
    // and 0x80 for blink.
    return static_cast<uint8_t>(((bg_ & 7) << 4) | (fg_ & 15) | (fg_ >= 16 ? 0x80 : 0));
}

void Screen::locate(int row, int col) {
    row_ = clampRow(row);
    col_ = clampCol(col);
    wrapPending_ = false;
    ++version_;
}

void Screen::print(std::string_view bytes) {
    const uint8_t attr = attribute();
    for (char c : bytes) {
        // Runs the wrap held back by an earlier byte, perhaps from a previous call, before this
        // byte is stored.
        if (wrapPending_) {
            scrollUp();
            row_ = lastTextRow();
            col_ = 1;
            wrapPending_ = false;
        }
        pages_[0][cellIndex(row_, col_)] = Cell{static_cast<uint8_t>(c), attr};
        if (col_ < Cols) {
            ++col_;
        } else if (row_ < lastTextRow()) {
            ++row_;
            col_ = 1;
        } else {
            wrapPending_ = true;
        }
    }
    ++version_;
}

void Screen::newLine() {
    // The >= also catches a cursor placed on row 25 while the key line is on.
    if (wrapPending_ || row_ >= lastTextRow()) {
        scrollUp();
        row_ = lastTextRow();
    } else {
        ++row_;
    }
    col_ = 1;
    wrapPending_ = false;
    ++version_;
}

void Screen::clear() {
    const Cell blank{' ', attribute()};
    std::fill_n(pages_[0].begin(), lastTextRow() * Cols, blank);
    row_ = 1;
    col_ = 1;
    wrapPending_ = false;
    ++version_;
}

// Moves the text rows up by one and blanks the last text row in the current colours; a
// function-key line below them stays where it is.
void Screen::scrollUp() {
    auto& cells = pages_[0];
    const int last = lastTextRow();
    // Copying forwards is sound although the ranges overlap, because the destination starts before
    // the source.
    std::copy(cells.begin() + Cols, cells.begin() + last * Cols, cells.begin());
    std::fill_n(cells.begin() + (last - 1) * Cols, Cols, Cell{' ', attribute()});
    ++version_;
}

void Screen::copyPage(int from, int to) {
    pages_[to & 1] = pages_[from & 1];
    ++version_;
}

std::string Screen::rowText(int row) const {
    std::string text(Cols, ' ');
    const int start = (clampRow(row) - 1) * Cols;
    for (int c = 0; c < Cols; ++c) text[c] = static_cast<char>(pages_[0][start + c].ch);
    return text;
}

}  // namespace platform
