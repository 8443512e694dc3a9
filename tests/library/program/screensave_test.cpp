// Saving and restoring screen rectangles: the exact byte form of the save, an exact restore,
// and the refusals (corners off the screen, short buffers) and clipping.
#include <gtest/gtest.h>

#include "library/program/screensave.h"
#include "support/support.h"

namespace {

using library::ScreenSaveBuffer;
using testsupport::TestStation;

// Every cell different: character and attribute from its position.
void fillPattern(platform::Screen& screen, int salt) {
    // Characters run from 33 to 122, so a blank never occurs and a cleared cell cannot pass for a
    // patterned one. Cell 1,1 with salt 0 gets character 41 and attribute 8. Another salt shifts
    // both values: from 0 to 41, every cell changes.
    for (int r = 1; r <= platform::Screen::Rows; ++r)
        for (int c = 1; c <= platform::Screen::Cols; ++c)
            screen.at(r, c) = platform::Cell{static_cast<uint8_t>(33 + (r * 7 + c + salt) % 90),
                                             static_cast<uint8_t>((r * 3 + c * 5 + salt) & 0xFF)};
}

TEST(SPGETBKG, OneCellIsSixBytes) {
    TestStation t;
    t.ws.screen.at(5, 7) = platform::Cell{'Q', 0x1E};
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 5, 7, 5, 7, buffer);
    // The first two bytes are width and height, each less one, so 0 and 0 here; then character,
    // attribute and two closing blanks. The string is built from a list because a literal would
    // end at the first zero byte.
    EXPECT_EQ(buffer, std::string({'\0', '\0', 'Q', '\x1e', ' ', ' '}));
}

TEST(SPGETBKG, CellsRowByRowWithTheSizeInFront) {
    TestStation t;
    fillPattern(t.ws.screen, 0);
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 3, 10, 4, 12, buffer);   // 3 wide, 2 high
    // Two bytes of size, two for each of the 6 cells and two blanks make 16.
    ASSERT_EQ(buffer.size(), library::screenSaveLength(3, 2));
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[1], 1);
    size_t at = 2;
    for (int r = 3; r <= 4; ++r)
        for (int c = 10; c <= 12; ++c) {
            // The buffer holds plain char, which may be signed, so the cast is needed before
            // comparing values above 127.
            EXPECT_EQ(static_cast<uint8_t>(buffer[at++]), t.ws.screen.charAt(r, c));
            EXPECT_EQ(static_cast<uint8_t>(buffer[at++]), t.ws.screen.attrAt(r, c));
        }
    EXPECT_EQ(buffer.substr(at), "  ");
}

TEST(SPGETBKG, WholeScreen) {
    TestStation t;
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 1, 1, 25, 80, buffer);
    // 2 + 25 * 80 * 2 + 2 = 4004.
    EXPECT_EQ(buffer.size(), 4004u);
    EXPECT_EQ(buffer[0], 79);
    EXPECT_EQ(buffer[1], 24);
}

TEST(SPGETBKG, RectangleOffTheScreenLeavesTheBufferAlone) {
    struct Case {
        int top, left, bottom, right;
    };
    // The first four cases each have one side just off the screen; the last two lie wholly on it
    // but have bottom above top or right before left.
    for (const Case c : {Case{0, 1, 5, 5}, Case{1, 0, 5, 5}, Case{20, 1, 26, 5}, Case{1, 70, 5, 81},
                         Case{5, 5, 4, 5}, Case{5, 5, 5, 4}}) {
        TestStation t;
        ScreenSaveBuffer buffer = "kept";
        library::SPGETBKG(t.ws, c.top, c.left, c.bottom, c.right, buffer);
        EXPECT_EQ(buffer, "kept") << c.top << "," << c.left << " " << c.bottom << "," << c.right;
    }
}

TEST(SPPUTBKG, PutsBackExactlyTheSavedCells) {
    TestStation t;
    fillPattern(t.ws.screen, 0);
    // A copy of the whole screen, not a reference, so the later drawing does not alter it.
    const platform::Screen before = t.ws.screen;
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 10, 20, 12, 29, buffer);

    fillPattern(t.ws.screen, 41);   // drawn over in between
    const platform::Screen drawnOver = t.ws.screen;
    // The cursor and colours are given values of their own so that the checks at the end can tell
    // whether the restore moved them. It must write cells without disturbing the printing state.
    t.ws.screen.setColour(3, 5);
    t.ws.screen.locate(2, 2);
    library::SPPUTBKG(t.ws, 10, 20, buffer);

    int restored = 0;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const bool inside = r >= 10 && r <= 12 && c >= 20 && c <= 29;
            const platform::Cell expected = inside ? before.at(r, c) : drawnOver.at(r, c);
            EXPECT_EQ(t.ws.screen.at(r, c), expected) << r << "," << c;
            restored += inside;
        }
    // 3 rows of 10 columns, which guards against a slip in the inside condition above.
    EXPECT_EQ(restored, 30);
    EXPECT_EQ(t.ws.screen.cursorRow(), 2);
    EXPECT_EQ(t.ws.screen.cursorCol(), 2);
    EXPECT_EQ(t.ws.screen.foreground(), 3);
    EXPECT_EQ(t.ws.screen.background(), 5);
}

TEST(SPPUTBKG, ShortOrDamagedBuffersRestoreNothing) {
    TestStation t;
    fillPattern(t.ws.screen, 0);
    ScreenSaveBuffer good;
    library::SPGETBKG(t.ws, 1, 1, 3, 4, good);
    fillPattern(t.ws.screen, 9);
    const platform::Screen before = t.ws.screen;

    ScreenSaveBuffer claimsWholeScreen = good;
    // A size for 80 by 25, which needs 4004 bytes, on a buffer that has 28. The size bytes must be
    // checked against the real length before a cell is read.
    claimsWholeScreen[0] = 79;
    claimsWholeScreen[1] = 24;
    // The one-byte buffer needs its explicit length, as the zero would otherwise end the literal
    // and leave it empty. The others are one byte short, or have the size and no cells.
    for (const ScreenSaveBuffer& bad : {ScreenSaveBuffer{}, ScreenSaveBuffer{"\0", 1}, good.substr(0, good.size() - 1),
                                        good.substr(0, 2), claimsWholeScreen}) {
        library::SPPUTBKG(t.ws, 1, 1, bad);
        EXPECT_TRUE(t.ws.screen.page(0) == before.page(0)) << "buffer of " << bad.size() << " bytes";
    }
}

TEST(SPPUTBKG, CornerOffTheScreenRestoresNothing) {
    TestStation t;
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 1, 1, 1, 1, buffer);
    // Overwrites the character of the single saved cell, so one stray X anywhere betrays a
    // restore.
    buffer[2] = 'X';
    for (const auto& [row, col] : {std::pair{0, 1}, std::pair{26, 1}, std::pair{1, 0}, std::pair{1, 81}}) {
        library::SPPUTBKG(t.ws, row, col, buffer);
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(t.ws.screen.rowText(r).find('X'), std::string::npos) << row << "," << col;
    }
}

TEST(SPPUTBKG, ClipsAtTheRightAndBottomEdges) {
    TestStation t;
    fillPattern(t.ws.screen, 0);
    const platform::Screen original = t.ws.screen;
    ScreenSaveBuffer buffer;
    library::SPGETBKG(t.ws, 1, 1, 3, 10, buffer);   // 10 wide, 3 high
    t.ws.screen.setFunctionKeyLine(false);          // so that clearing blanks row 25 too
    t.ws.screen.clear();

    // Column 75 leaves 80 - 75 + 1 = 6 columns and row 24 leaves two rows. The cell at 24,75 comes
    // from 1,1 of the original, hence the offsets 23 and 74 below.
    library::SPPUTBKG(t.ws, 24, 75, buffer);   // only 6 columns and 2 rows fit
    for (int r = 24; r <= 25; ++r)
        for (int c = 75; c <= 80; ++c) EXPECT_EQ(t.ws.screen.at(r, c), original.at(r - 23, c - 74)) << r << "," << c;
    // Nothing wrapped into the start of the rows.
    EXPECT_EQ(t.ws.screen.rowText(24).substr(0, 74), std::string(74, ' '));
    EXPECT_EQ(t.ws.screen.rowText(25).substr(0, 74), std::string(74, ' '));
    // Row 1 is checked too, where the third saved row would land if rows wrapped round.
    EXPECT_EQ(t.ws.screen.rowText(1), std::string(80, ' '));
}

}  // namespace
