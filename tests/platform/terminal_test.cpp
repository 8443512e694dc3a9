#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

TEST(CellStyle, DosColoursInTerminalOrder) {
    // DOS: black, blue, green, cyan, red, magenta, brown, grey; ANSI: black, red, green,
    // yellow, blue, magenta, cyan, white.
    const short expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int dos = 0; dos < 8; ++dos) EXPECT_EQ(ansiColour(dos), expected[dos]) << dos;
}

TEST(CellStyle, AttributeBytes) {
    struct Case {
        uint8_t attr;
        int colours;
        CellStyle style;
    } cases[] = {
        {0x07, 16, {7, 0, false, false}},   // light grey on black
        {0x1E, 16, {11, 4, false, false}},  // yellow on blue
        {0x1E, 8, {3, 4, true, false}},     // yellow is bold brown with 8 colours
        {0x4F, 256, {15, 1, false, false}}, // white on red
        {0x70, 16, {0, 7, false, false}},   // black on grey
        {0x8C, 16, {9, 0, false, true}},    // blinking light red
        {0xF1, 8, {4, 7, false, true}},     // blink bit is not a bright background
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellStyle(c.attr, c.colours), c.style) << "attribute " << int(c.attr);
}

TEST(ColourPairs, OnePairPerCombinationUntilTheyRunOut) {
    ColourPairs pairs(4);
    EXPECT_EQ(pairs.pairFor(7, 0), std::make_pair(0, false));  // the default pair
    EXPECT_EQ(pairs.pairFor(3, 4), std::make_pair(1, true));
    EXPECT_EQ(pairs.pairFor(4, 3), std::make_pair(2, true));
    EXPECT_EQ(pairs.pairFor(3, 4), std::make_pair(1, false));
    EXPECT_EQ(pairs.pairFor(1, 1), std::make_pair(3, true));
    EXPECT_EQ(pairs.pairFor(2, 2), std::make_pair(0, false));  // none left
    EXPECT_EQ(pairs.pairFor(4, 3), std::make_pair(2, false));
}

class ShadowPageTest : public testing::Test {
protected:
    Screen::Page page{};
    ShadowPage shadow;
    Cell& cell(int row, int col) { return page[(row - 1) * Screen::Cols + (col - 1)]; }
};

TEST_F(ShadowPageTest, FirstUpdateSendsEveryVisibleCell) {
    EXPECT_EQ(shadow.update(page, 25, 80).size(), 2000u);
    EXPECT_TRUE(shadow.update(page, 25, 80).empty());
}

TEST_F(ShadowPageTest, OnlyChangedCellsInOrder) {
    shadow.update(page, 25, 80);
    cell(25, 80) = {'x', 7};
    cell(1, 2).attr = 0x1F;  // same character, new colour
    cell(10, 5) = {'y', 7};
    cell(10, 6) = {' ', 7};  // written but unchanged
    using C = ShadowPage::Change;
    EXPECT_EQ(shadow.update(page, 25, 80),
              (std::vector<C>{{1, 2, {' ', 0x1F}}, {10, 5, {'y', 7}}, {25, 80, {'x', 7}}}));
    EXPECT_TRUE(shadow.update(page, 25, 80).empty());
}

TEST_F(ShadowPageTest, SmallTerminalGetsWhatFits) {
    auto changes = shadow.update(page, 10, 30);
    ASSERT_EQ(changes.size(), 300u);
    EXPECT_EQ(changes.back().row, 10);
    EXPECT_EQ(changes.back().col, 30);
    cell(20, 70) = {'z', 7};  // off the terminal
    cell(3, 3) = {'w', 7};
    ASSERT_EQ(shadow.update(page, 10, 30).size(), 1u);
    // Grown back to full size: everything is sent, the hidden change included.
    auto all = shadow.update(page, 40, 120);
    EXPECT_EQ(all.size(), 2000u);
}

TEST_F(ShadowPageTest, InvalidateSendsEverythingAgain) {
    shadow.update(page, 25, 80);
    shadow.invalidate();
    EXPECT_EQ(shadow.update(page, 25, 80).size(), 2000u);
}

// The renderer against a real terminal description, on a pseudo-terminal.
class PtyRenderer : public testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        winsize size{25, 80, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        out_ = fdopen(slave, "w");
        in_ = fdopen(dup(slave), "r");
        setenv("TERM", "xterm-256color", 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    void TearDown() override {
        if (out_) fclose(out_);
        if (in_) fclose(in_);
        close(master_);
    }
    // Everything the renderer sent so far.
    std::string drain() {
        std::string text;
        char buffer[4096];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    int master_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
};

TEST_F(PtyRenderer, PaintsCodePageGlyphsAndThenOnlyChanges) {
    Screen screen;
    TerminalRenderer renderer(out_, in_);
    screen.at(1, 1) = {0xC9, 0x1E};
    screen.at(1, 2) = {0xCD, 0x1E};
    screen.printAt(2, 3, "Hello \x82t\x82");
    renderer.paint(screen);
    std::string first = drain();
    EXPECT_NE(first.find("╔═"), std::string::npos);
    EXPECT_NE(first.find("Hello été"), std::string::npos);

    screen.at(1, 2) = {0xBB, 0x1E};
    renderer.paint(screen);
    std::string second = drain();
    EXPECT_NE(second.find("╗"), std::string::npos);
    // Only the changed cell travels: neither its neighbour nor the text of row 2.
    EXPECT_EQ(second.find("Hello"), std::string::npos);
    EXPECT_EQ(second.find("╔"), std::string::npos);
    EXPECT_EQ(second.find("═"), std::string::npos);

    renderer.paint(screen);
    EXPECT_LT(drain().size(), 10u);  // nothing changed, nothing but cursor upkeep

    renderer.suspend();
    drain();
    renderer.resume();
    EXPECT_NE(drain().find("Hello"), std::string::npos);  // the shell's output is painted over

    screen.beep();
    screen.beep();
    renderer.paint(screen);
    std::string beeps = drain();
    EXPECT_EQ(std::count(beeps.begin(), beeps.end(), '\a'), 2);
}

TEST_F(PtyRenderer, RestoreTerminalLeavesFullScreenModeOnce) {
    {
        TerminalRenderer renderer(out_, in_);
        Screen screen;
        renderer.paint(screen);
        drain();
        restoreTerminal();
        EXPECT_NE(drain().find("\x1b[?1049l"), std::string::npos);  // xterm's rmcup
        restoreTerminal();
        EXPECT_EQ(drain().find("\x1b[?1049l"), std::string::npos);
        renderer.resume();  // not suspended by itself: nothing to do
    }
    EXPECT_EQ(drain().find("\x1b[?1049l"), std::string::npos);
}

}  // namespace
}  // namespace platform
