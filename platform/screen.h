#pragma once
// The text screen as the programs see it: 80 x 25 cells of (code-page-437 byte,
// colour attribute), a cursor, the current colours and, for the multi-page display
// types, a second page. Every library routine draws into this model and reads it
// back; a terminal renderer (or a test) only looks at it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Cell {
    uint8_t ch = ' ';   // code-page-437 character byte
    uint8_t attr = 7;   // low nibble foreground, bits 4-6 background, bit 7 blink
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    static constexpr int Rows = 25;
    static constexpr int Cols = 80;
    using Page = std::array<Cell, Rows * Cols>;

    Screen();

    // Cells, 1-based rows and columns; out-of-range positions are clamped. The writable
    // accessors count as a change (the caller may write through them).
    Cell& at(int row, int col);
    const Cell& at(int row, int col) const;
    const Page& page(int index = 0) const { return pages_[index & 1]; }
    Page& page(int index = 0) { ++version_; return pages_[index & 1]; }

    // Colours as the programs set them: foreground 0..31 (16..31 blink), background 0..7
    // (a background above 7 is taken modulo 8), border kept only for the renderer.
    void setColour(int foreground, int background);
    void setForeground(int foreground);
    void setBackground(int background);
    void setBorder(int border) { border_ = border; ++version_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    int border() const { return border_; }
    uint8_t attribute() const;   // attribute byte of the current colours

    // Cursor, 1-based.
    void locate(int row, int col);
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; ++version_; }
    bool cursorVisible() const { return cursorVisible_; }

    // Writes bytes at the cursor in the current colours and moves the cursor on; a byte
    // written in column 80 wraps the cursor to column 1 of the next row, and writing past
    // the last text row scrolls the text rows up. On the last text row the wrap waits for
    // the next byte (the cursor stays in column 80), so the bottom right cell can be drawn
    // without scrolling the screen.
    void print(std::string_view bytes);
    void printAt(int row, int col, std::string_view bytes) { locate(row, col); print(bytes); }
    // Ends the line: cursor to column 1 of the next row (scrolling at the last text row);
    // a wrap still waiting on the last text row is taken as the end of that line.
    void newLine();
    // Clears the text rows in the current colours and homes the cursor.
    void clear();

    // The function-key label line at the foot of the screen: while it is on, row 25 is not
    // a text row (clearing and scrolling leave it alone).
    void setFunctionKeyLine(bool on) { functionKeyLine_ = on; ++version_; }
    bool functionKeyLine() const { return functionKeyLine_; }

    void beep() { ++beeps_; ++version_; }
    int beeps() const { return beeps_; }

    // Copies one display page onto the other (display types 7 to 10).
    void copyPage(int from, int to);

    // Row text as bytes, 80 long (for tests and the renderer).
    std::string rowText(int row) const;
    // Character byte and attribute of one cell, as a program reads the screen back.
    uint8_t charAt(int row, int col) const { return at(row, col).ch; }
    uint8_t attrAt(int row, int col) const { return at(row, col).attr; }

    // Raises on every change; a renderer repaints only when it moved.
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

private:
    int lastTextRow() const { return functionKeyLine_ ? Rows - 1 : Rows; }
    void scrollUp();

    std::array<Page, 2> pages_{};
    int fg_ = 7, bg_ = 0, border_ = 0;
    int row_ = 1, col_ = 1;
    bool cursorVisible_ = false;
    bool wrapPending_ = false;   // a byte went into column 80 of the last text row
    bool functionKeyLine_ = true;
    int beeps_ = 0;
    uint64_t version_ = 0;
};

}  // namespace platform
