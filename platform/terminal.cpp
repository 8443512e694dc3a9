/*
 * Takes over a terminal through curses, draws the screen model on it and makes sure the terminal
 * is given back. A paint adjusts to the window size, asks the shadow copy for changed cells,
 * converts each one's attribute to a curses style and pair, then sets beeps and cursor and
 * refreshes once. The flag terminalTaken is shared by the renderer, the exit hook and the signal
 * handler, so that only the first of them to clear it restores the terminal.
 */
#include "platform/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

#ifndef NCURSES_WIDECHAR
// Must be defined before the curses header, which otherwise may not declare the wide-character
// calls used in paintCell.
#define NCURSES_WIDECHAR 1
#endif
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace platform {

// ---------------------------------------------------------------------------------------
// Colours and the shadow copy (no curses here)

short ansiColour(int dosColour) {
    // Both orders use three colour bits, but with red and blue swapped: 1 becomes 4, 3 becomes 6,
    // 7 stays 7. The mask drops the brightness bit, which cellStyle handles itself.
    static constexpr short ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[dosColour & 7];
}

// Bits 0-3 are the foreground, 4-6 the background and 7 is blink. For 0x1E the background 1
// becomes 4, and the foreground 14 becomes 3 and is bright: colour 11 with 16 colours, otherwise 3
// with bold.
CellStyle cellStyle(uint8_t attribute, int terminalColours) {
    int fg = attribute & 0x0F;
    bool bright = fg & 8;
    CellStyle style;
    style.foreground = ansiColour(fg);
    style.background = ansiColour((attribute >> 4) & 7);
    style.blink = attribute & 0x80;
    if (bright) {
        if (terminalColours >= 16) {
            style.foreground = static_cast<short>(style.foreground + 8);
        } else {
            style.bold = true;
        }
    }
    return style;
}

std::vector<ShadowPage::Change> ShadowPage::update(const Screen::Page& page, int visibleRows,
                                                   int visibleCols) {
    int rows = std::clamp(visibleRows, 0, Screen::Rows);
    int cols = std::clamp(visibleCols, 0, Screen::Cols);
    // When the visible area changes, the shadow may hold cells that were never painted at this
    // size, so none of it is compared.
    bool all = !valid_ || rows != rows_ || cols != cols_;
    std::vector<Change> changes;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The index uses the full page width, not the visible one, so shadow and page stay
            // aligned on a narrow terminal.
            size_t i = static_cast<size_t>(r) * Screen::Cols + c;
            if (all || page[i] != shadow_[i]) {
                changes.push_back({r + 1, c + 1, page[i]});
                shadow_[i] = page[i];
            }
        }
    }
    valid_ = true;
    rows_ = rows;
    cols_ = cols;
    return changes;
}

// White on black never uses up a pair, because start() gives pair 0 those colours. Other
// combinations are numbered from 1 in order of first use and keep their number.
std::pair<int, bool> ColourPairs::pairFor(short foreground, short background) {
    if (foreground == COLOR_WHITE && background == COLOR_BLACK) return {0, false};
    for (const auto& [colours, pair] : pairs_)
        if (colours.first == foreground && colours.second == background) return {pair, false};
    int next = static_cast<int>(pairs_.size()) + 1;
    // Valid numbers end at pairCount_ - 1: with 64 pairs, 63 is the last one given out. A refused
    // combination is not stored and is reported as not new, so pair 0 is not redefined.
    if (next >= pairCount_) return {0, false};
    pairs_.push_back({{foreground, background}, next});
    return {next, true};
}

// ---------------------------------------------------------------------------------------
// Giving the terminal back on every way out

namespace {

// The exchange on this flag lets a signal arriving during a normal restore see that the work is
// already claimed.
std::atomic<bool> terminalTaken{false};
int terminalFd = -1;
termios shellModes{};
bool haveShellModes = false;
// Sequences that end the full-screen mode (attributes off, cursor on, primary screen),
// gathered at start so a signal handler needs nothing but write().
char resetBytes[256];
size_t resetLength = 0;

// Needs a terminal set up by newterm, since tigetstr reads its description. Null and -1 both mean
// there is no such string to send.
void appendCapability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
    for (const char* p = value; *p && resetLength < sizeof resetBytes; ++p) {
        // A delay such as "$<5>" is skipped up to its ">", and the loop's own step then passes
        // that. Written raw, it would show up as text.
        if (p[0] == '$' && p[1] == '<') {  // padding, meant for curses alone
            while (*p && *p != '>') ++p;
            if (!*p) break;
            continue;
        }
        resetBytes[resetLength++] = *p;
    }
}

// Calls only write, tcsetattr and raise, which are allowed in a signal handler; endwin is not,
// hence the bytes and modes saved beforehand.
extern "C" void restoreOnSignal(int sig) {
    if (terminalTaken.exchange(false)) {
        if (resetLength > 0) {
            ssize_t ignored = write(terminalFd, resetBytes, resetLength);
            (void)ignored;
        }
        if (haveShellModes) tcsetattr(terminalFd, TCSANOW, &shellModes);
    }
    // The handler was reset on entry: the signal now does what it would have done.
    raise(sig);
}

// Runs its body once per process, so a second renderer does not register the exit hook again.
void installRestoreHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(restoreTerminal);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        // A handler the program set, or an ignored signal, stays as it is.
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
        struct sigaction action {};
        action.sa_handler = restoreOnSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND puts the default action back before the handler runs, and SA_NODEFER leaves
        // the signal unblocked, so raise() ends the process at once instead of calling the handler
        // again.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &action, nullptr);
    }
}

// Box pieces and accents need a UTF-8 character type; a bare "C" locale gets C.UTF-8.
void chooseUtf8Locale() {
    // Only the character type is taken from the environment; number formats and the other
    // categories stay as they are.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

}  // namespace

// endwin acts on the current curses screen, so the renderer selects its own with set_term first.
void restoreTerminal() {
    if (terminalTaken.exchange(false)) endwin();
}

// ---------------------------------------------------------------------------------------
// The renderer

TerminalRenderer::TerminalRenderer() { start(stdout, stdin); }

TerminalRenderer::TerminalRenderer(FILE* out, FILE* in) { start(out, in); }

// The order counts: the locale is set before curses starts, and the shell's modes are read before
// curses changes them.
void TerminalRenderer::start(FILE* out, FILE* in) {
    chooseUtf8Locale();
    outFd_ = fileno(out);
    terminalFd = outFd_;
    haveShellModes = tcgetattr(outFd_, &shellModes) == 0;
    installRestoreHandlers();

    SCREEN* term = newterm(nullptr, out, in);
    if (term == nullptr) term = newterm(const_cast<char*>("vt100"), out, in);
    if (term == nullptr) {
        std::fputs("This terminal cannot be used (check TERM).\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    term_ = term;
    set_term(term);
    // Starting from zero keeps a second renderer from appending to the first one's bytes. The flag
    // is set only after all three strings are in place, so the handler cannot send a partial set.
    resetLength = 0;
    appendCapability("sgr0");
    appendCapability("cnorm");
    appendCapability("rmcup");
    terminalTaken = true;

    // In raw mode Ctrl-C arrives as an ordinary byte for the keyboard instead of raising SIGINT.
    raw();
    noecho();
    nonl();
    // Keys are read from the descriptor by TerminalKeyboard; curses must not hold back
    // output because input is waiting.
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (has_colors() && start_color() == OK) {
        hasColours_ = true;
        colourCount_ = COLORS;
        // Makes pair 0 white on black, which ColourPairs relies on. COLORS and COLOR_PAIRS have
        // values only after start_color.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        pairs_.emplace(COLOR_PAIRS);
    }
    wclear(stdscr);
}

// A suspended renderer has already given the terminal back, so endwin is not called again.
TerminalRenderer::~TerminalRenderer() {
    if (term_ == nullptr) return;
    set_term(static_cast<SCREEN*>(term_));
    if (!suspended_) restoreTerminal();
    delscreen(static_cast<SCREEN*>(term_));
    terminalTaken = false;
    term_ = nullptr;
}

// Asks the terminal at each paint, so no resize signal has to be handled here. A size of zero
// means unknown and is ignored. Clearing the window and invalidating the shadow belong together:
// either alone would leave cells blank or stale.
void TerminalRenderer::followWindowSize() {
    winsize size{};
    if (ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (!is_term_resized(size.ws_row, size.ws_col)) return;
    resize_term(size.ws_row, size.ws_col);
    wclear(stdscr);
    shadow_.invalidate();
}

int TerminalRenderer::pairFor(const CellStyle& style) {
    if (!pairs_) return 0;
    auto [pair, isNew] = pairs_->pairFor(style.foreground, style.background);
    if (isNew) init_pair(static_cast<short>(pair), style.foreground, style.background);
    return pair;
}

void TerminalRenderer::paintCell(const ShadowPage::Change& change) {
    // Without colours the count passed is 0, so bright text becomes bold.
    CellStyle style = cellStyle(change.cell.attr, hasColours_ ? colourCount_ : 0);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    int pair = 0;
    if (hasColours_) {
        pair = pairFor(style);
    } else if (style.background != 0) {
        attrs |= A_REVERSE;  // a monochrome terminal shows coloured backgrounds inverted
    }
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(change.cell.ch)), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attrs, static_cast<short>(pair), nullptr);
    // The bottom right cell of the terminal reports an error although it is drawn.
    mvwadd_wch(stdscr, change.row - 1, change.col - 1, &cell);
}

void TerminalRenderer::paint(const Screen& screen) {
    if (suspended_ || term_ == nullptr) return;
    set_term(static_cast<SCREEN*>(term_));
    followWindowSize();

    // update() already records these cells as painted, so each one returned has to be drawn; a
    // skipped one would not come back until it changed again.
    for (const ShadowPage::Change& change : shadow_.update(screen.page(0), LINES, COLS))
        paintCell(change);

    // A counter lower than last time means it started over, and nothing sounds. Otherwise a step
    // from 2 to 7 gives three beeps, not five.
    if (screen.beeps() < beepsSeen_) beepsSeen_ = screen.beeps();
    // A burst of beeps is one sound on most terminals anyway; a few are enough.
    for (int i = 0; i < std::min(screen.beeps() - beepsSeen_, 3); ++i) beep();
    beepsSeen_ = screen.beeps();

    int row = screen.cursorRow(), col = screen.cursorCol();
    bool fits = row >= 1 && row <= std::min(LINES, Screen::Rows) && col >= 1 &&
                col <= std::min(COLS, Screen::Cols);
    int shown = screen.cursorVisible() && fits ? 1 : 0;
    if (shown != cursorShown_) {
        curs_set(shown);
        cursorShown_ = shown;
    }
    if (fits) {
        cursorRow_ = row;
        cursorCol_ = col;
    }
    // Comes after the cells, because drawing them moves the curses cursor. When the model's cursor
    // does not fit, the last position that did is used.
    wmove(stdscr, cursorRow_ > 0 ? cursorRow_ - 1 : 0, cursorCol_ > 0 ? cursorCol_ - 1 : 0);
    wrefresh(stdscr);
}

// The full-screen modes are saved before endwin drops them, for resume() to set again.
void TerminalRenderer::suspend() {
    if (suspended_ || term_ == nullptr) return;
    set_term(static_cast<SCREEN*>(term_));
    def_prog_mode();
    restoreTerminal();
    suspended_ = true;
}

// The shadow stays valid, since the curses window still holds every painted cell; clearok makes
// the refresh resend them. The cursor state is set to unknown because the shell may have changed
// it.
void TerminalRenderer::resume() {
    if (!suspended_ || term_ == nullptr) return;
    set_term(static_cast<SCREEN*>(term_));
    reset_prog_mode();
    terminalTaken = true;
    suspended_ = false;
    cursorShown_ = -1;
    // Whatever the shell wrote is on the terminal: everything is sent again.
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

// Leaves out endwin, which would switch back to the shell screen. With the flag cleared, neither
// the exit hook nor a signal does so later, and paint() does nothing until resume().
void TerminalRenderer::releaseForExec() {
    if (suspended_ || term_ == nullptr) return;
    set_term(static_cast<SCREEN*>(term_));
    def_prog_mode();
    reset_shell_mode();
    terminalTaken = false;
    suspended_ = true;
}

}  // namespace platform
