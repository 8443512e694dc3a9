/*
 * Checks the translation between code page 437 bytes, Unicode code points and UTF-8 text. Two
 * tables pair bytes with the text they must show, and the box pieces are also taken back from code
 * point to byte. A loop over bytes 1 to 255 then proves that the mapping is one to one, and the
 * last tests cover characters typed without a byte of their own and the lengths of encoded text.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

struct Glyph {
    uint8_t byte;
    const char* utf8;
};

// Every box piece of the screen's frames, grids and windows, with the shape it must show.
constexpr Glyph boxPieces[] = {
    {0xDA, "┌"}, {0xBF, "┐"}, {0xC0, "└"}, {0xD9, "┘"}, {0xC2, "┬"}, {0xB4, "┤"},
    {0xC1, "┴"}, {0xC3, "├"}, {0xB3, "│"}, {0xC4, "─"}, {0xC5, "┼"}, {0xC9, "╔"},
    {0xBB, "╗"}, {0xC8, "╚"}, {0xBC, "╝"}, {0xCB, "╦"}, {0xB9, "╣"}, {0xCA, "╩"},
    {0xCC, "╠"}, {0xBA, "║"}, {0xCD, "═"}, {0xCE, "╬"}, {0xD2, "╥"}, {0xB5, "╡"},
    {0xD0, "╨"}, {0xC6, "╞"}, {0xD7, "╫"}, {0xB6, "╢"}, {0xB7, "╖"}, {0xB8, "╕"},
    {0xBD, "╜"}, {0xBE, "╛"}, {0xC7, "╟"}, {0xCF, "╧"}, {0xD1, "╤"}, {0xD3, "╙"},
    {0xD4, "╘"}, {0xD5, "╒"}, {0xD6, "╓"}, {0xD8, "╪"}, {0xB0, "░"}, {0xB1, "▒"},
    {0xB2, "▓"}, {0xDB, "█"}, {0xDC, "▄"}, {0xDD, "▌"}, {0xDE, "▐"}, {0xDF, "▀"},
};

// Bytes below 0x20 show as symbols, not control codes. 0x00 shows the same blank as 0x20, so this
// table is checked in one direction only.
constexpr Glyph others[] = {
    {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x1A, "→"}, {0x1F, "▼"},
    {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"},
    {0x9A, "Ü"}, {0x9C, "£"}, {0x9E, "₧"}, {0xA5, "Ñ"}, {0xE1, "ß"}, {0xE3, "π"},
    {0xE6, "µ"}, {0xF1, "±"}, {0xF8, "°"}, {0xFD, "²"}, {0xFE, "■"}, {0xFF, "\u00A0"},
};

TEST(Cp437, BoxPiecesShowTheirShapes) {
    for (const Glyph& g : boxPieces) {
        // The int cast makes a failure print the byte's number instead of a raw character.
        EXPECT_EQ(cp437ToUtf8(g.byte), g.utf8) << "byte " << int(g.byte);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(g.byte)), g.byte) << "byte " << int(g.byte);
    }
}

TEST(Cp437, LettersAndSymbols) {
    for (const Glyph& g : others) EXPECT_EQ(cp437ToUtf8(g.byte), g.utf8) << "byte " << int(g.byte);
    EXPECT_EQ(uint32_t(cp437ToUnicode(0xC9)), 0x2554u);
    EXPECT_EQ(uint32_t(cp437ToUnicode(0x82)), 0xE9u);
}

TEST(Cp437, ReverseOfEveryByte) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 shares its blank with 0x20, and one code point can lead back to
    // one byte only.
    for (int b = 1; b < 256; ++b) {
        char32_t cp = cp437ToUnicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(cp).second) << "two bytes show as U+" << std::hex << uint32_t(cp);
        EXPECT_EQ(unicodeToCp437(cp), b) << "byte " << b;
    }
}

TEST(Cp437, TypedCharactersWithoutAByte) {
    EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'ő'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(0x1F600), std::nullopt);
    // Look-alikes that keyboards produce for code-page glyphs.
    EXPECT_EQ(unicodeToCp437(U'β'), 0xE1);
    // U+2126 is the ohm sign, a code point apart from the Greek capital omega.
    EXPECT_EQ(unicodeToCp437(U'\u2126'), 0xEA);
}

TEST(Cp437, Utf8EncodingLengths) {
    // Four bytes hold the longest UTF-8 sequence. The cases take one to four bytes in turn: é is
    // U+00E9, whose bits split into 0xC3 0xA9.
    char buffer[4];
    EXPECT_EQ(encodeUtf8(U'A', buffer), "A");
    EXPECT_EQ(encodeUtf8(U'é', buffer), "\xc3\xa9");
    EXPECT_EQ(encodeUtf8(U'╔', buffer), "\xe2\x95\x94");
    EXPECT_EQ(encodeUtf8(0x1F600, buffer), "\xf0\x9f\x98\x80");
    // One past U+10FFFF, the last Unicode code point, so nothing is encoded.
    EXPECT_EQ(encodeUtf8(0x110000, buffer), "");
}

}  // namespace
}  // namespace platform
