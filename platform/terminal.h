#pragma once
// The terminal renderer shows the screen model on a real terminal through ncursesw:
// code-page-437 bytes as Unicode, DOS colours 0-15 as the terminal's colours, the
// cursor and the beeps. It only paints; nothing reads the terminal back.
//
// Painting compares page 0 with a shadow copy of what was painted last and sends only
// the cells that changed. The screen is drawn at the top left of a terminal of any size;
// a smaller terminal shows what fits.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform {

// Curses colour numbers (the ANSI order: black, red, green, yellow, blue, magenta, cyan,
// white; +8 bright) and attributes that show one DOS attribute byte.
struct CellStyle {
    short foreground = 7;
    short background = 0;
    bool bold = false;   // bright foreground on a terminal of only 8 colours
    bool blink = false;
    bool operator==(const CellStyle&) const = default;
};

// The DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, light grey)
// in the ANSI order of the terminal.
short ansiColour(int dosColour);

// Style of an attribute byte on a terminal with this many colours (16 or more: the
// bright colours exist; fewer: bright foregrounds become bold).
CellStyle cellStyle(uint8_t attribute, int terminalColours);

// What was painted last, to find the cells that changed.
class ShadowPage {
public:
    struct Change {
        int row, col;  // 1-based
        Cell cell;
        bool operator==(const Change&) const = default;
    };

    // The cells of page within the visible rows and columns (at most 25 x 80) that differ
    // from the last update, left to right, top to bottom; all of them after invalidate()
    // or when the visible area changed. The shadow then holds page.
    std::vector<Change> update(const Screen::Page& page, int visibleRows, int visibleCols);
    void invalidate() { valid_ = false; }

private:
    Screen::Page shadow_{};
    bool valid_ = false;
    int rows_ = 0, cols_ = 0;
};

// Colour pairs handed out on demand, one per (foreground, background); pair 0 is the
// terminal's default, set to light grey on black. When the terminal has no pairs left,
// a combination falls back to pair 0.
class ColourPairs {
public:
    explicit ColourPairs(int pairCount) : pairCount_(pairCount) {}
    // The pair of the combination and whether it is new (the caller then defines it).
    std::pair<int, bool> pairFor(short foreground, short background);

private:
    int pairCount_;
    std::vector<std::pair<std::pair<short, short>, int>> pairs_;
};

class TerminalRenderer {
public:
    // Takes over the terminal on standard output and input.
    TerminalRenderer();
    // Takes over the terminal on these streams (a pseudo-terminal in tests).
    TerminalRenderer(FILE* out, FILE* in);
    ~TerminalRenderer();
    TerminalRenderer(const TerminalRenderer&) = delete;
    TerminalRenderer& operator=(const TerminalRenderer&) = delete;

    // Brings the terminal up to date with the screen model. Nothing happens while
    // suspended.
    void paint(const Screen& screen);
    // The next paint sends every cell (the terminal was written by someone else).
    void repaintAll() { shadow_.invalidate(); }

    // Hands the terminal back in its ordinary mode (for the command shell) and takes it
    // again; resume repaints everything at the next paint.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    // Before exec'ing the next program: the terminal modes are restored but the screen is
    // left as it is, so the next program takes over without a flash of the shell screen.
    void releaseForExec();

private:
    void start(FILE* out, FILE* in);
    void followWindowSize();
    void paintCell(const ShadowPage::Change& change);
    int pairFor(const CellStyle& style);

    void* term_ = nullptr;  // the curses SCREEN
    int outFd_ = 1;
    bool suspended_ = false;
    bool hasColours_ = false;
    int colourCount_ = 0;
    ShadowPage shadow_;
    std::optional<ColourPairs> pairs_;
    int beepsSeen_ = 0;
    int cursorShown_ = -1;   // last curs_set value, -1 unknown
    int cursorRow_ = 0, cursorCol_ = 0;
};

// Gives the terminal back in its ordinary mode. Safe to call more than once and when no
// renderer exists; registered with atexit by the renderer. Fatal signals restore the
// terminal by themselves.
void restoreTerminal();

}  // namespace platform
