/*
 * Checks how raw terminal bytes become DOS-style keys: plain characters in code page 437, or
 * extended keys made from a scan code. Bytes go in through feed, finished keys queue up for hasKey
 * and takeKey, and timeout tells the decoder that nothing more is coming. Most sequences sit in
 * one table run through a single parameterised test. The tests after it cover what depends on
 * timing: a lone Esc, sequences split over several reads, and sequences cut off in the middle.
 */
#include "platform/keydecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace platform {
namespace {

using Keys = std::vector<std::string>;

// Feeds the bytes, then a time-out as the keyboard does when nothing more comes.
Keys decode(std::string_view bytes) {
    // A new decoder for each call, so nothing half-read carries over from one case to the next.
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.timeout();
    Keys keys;
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
    return keys;
}

std::string ext(unsigned char scanCode) { return extendedKey(scanCode); }

// One row of the table: a label that also names the test, the bytes fed in, and the keys expected
// in order. An empty list means the bytes must produce nothing.
struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesToDosKeys) {
    EXPECT_EQ(decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// Many rows put a plain key after a rejected sequence, to show where the decoder stops swallowing:
// "\x1b[99~x" must give just "x". Literals are split, as in "\x1b" "1", because a hex escape would
// otherwise take the following digit as part of itself. The lone nul needs an explicit length, or
// the string would be empty.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    testing::Values(
        Case{"letters", "aZ 9~", {"a", "Z", " ", "9", "~"}},
        Case{"enter", "\r", {"\r"}},
        Case{"enter as line feed", "\n", {"\r"}},
        Case{"backspace del", "\x7f", {"\b"}},
        Case{"backspace ctrl-h", "\x08", {"\b"}},
        Case{"tab", "\t", {"\t"}},
        Case{"ctrl letter", "\x03", {"\x03"}},
        Case{"lone nul ignored", std::string("\0", 1), {}},
        Case{"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D",
             {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
        Case{"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD",
             {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
        Case{"home end csi letter", "\x1b[H\x1b[F", {ext(scan::Home), ext(scan::End)}},
        Case{"home end tilde 1 4", "\x1b[1~\x1b[4~", {ext(scan::Home), ext(scan::End)}},
        Case{"home end ss3", "\x1bOH\x1bOF", {ext(scan::Home), ext(scan::End)}},
        Case{"home end tilde 7 8", "\x1b[7~\x1b[8~", {ext(scan::Home), ext(scan::End)}},
        Case{"page keys", "\x1b[5~\x1b[6~", {ext(scan::PageUp), ext(scan::PageDown)}},
        Case{"insert delete", "\x1b[2~\x1b[3~", {ext(scan::Insert), ext(scan::Delete)}},
        Case{"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4)}},
        Case{"f1-f5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4), ext(scan::F5)}},
        Case{"f6-f10 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
             {ext(scan::F6), ext(scan::F7), ext(scan::F8), ext(scan::F9), ext(scan::F10)}},
        Case{"f11 f12", "\x1b[23~\x1b[24~", {ext(133), ext(134)}},
        Case{"linux console f1 f5", "\x1b[[A\x1b[[E", {ext(scan::F1), ext(scan::F5)}},
        Case{"alt letters", "\x1bn\x1bN\x1bq\x1bm", {ext(scan::AltN), ext(scan::AltN), ext(16), ext(50)}},
        Case{"alt digits", "\x1b" "1\x1b" "0", {ext(120), ext(129)}},
        Case{"ctrl arrows", "\x1b[1;5A\x1b[1;5D", {ext(141), ext(115)}},
        Case{"shift arrow is the arrow", "\x1b[1;2B", {ext(scan::Down)}},
        Case{"modified function keys", "\x1b[1;2P\x1b[15;5~\x1b[21;3~", {ext(84), ext(98), ext(113)}},
        Case{"shift tab", "\x1b[Z", {ext(15)}},
        Case{"keypad application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {"\r", "0", "9", "+"}},
        Case{"utf-8 e acute", "\xc3\xa9", {"\x82"}},
        Case{"utf-8 box piece", "\xe2\x95\x94", {"\xc9"}},
        Case{"utf-8 without cp437 glyph", "\xe2\x82\xac" "a", {"a"}},
        Case{"glyph of a control byte not typed", "\xe2\x98\xba", {}},
        Case{"stray continuation byte", "\x80" "b", {"b"}},
        Case{"broken utf-8 keeps next byte", "\xc3" "x", {"x"}},
        Case{"overlong utf-8 rejected", "\xc0\xaf" "\xe0\x80\xaf", {}},
        Case{"unknown csi swallowed", "\x1b[99~x\x1b[?25hy\x1b[1;2;3;4zq", {"x", "y", "q"}},
        Case{"unknown ss3 swallowed", "\x1bOzk", {"k"}},
        Case{"intermediate bytes swallowed", "\x1b[1 qz", {"z"}},
        Case{"very long parameters swallowed", "\x1b[" + std::string(200, '1') + "~k", {"k"}},
        Case{"alt with punctuation swallowed", "\x1b!a", {"a"}},
        Case{"double escape", "\x1b\x1b[A", {keyEscape, ext(scan::Up)}},
        Case{"esc then control key", "\x1b\r", {keyEscape, "\r"}},
        Case{"control byte ends a sequence", "\x1b[1\r", {"\r"}},
        Case{"escape inside a sequence restarts", "\x1b[1\x1b[B", {ext(scan::Down)}}),
    [](const testing::TestParamInfo<Case>& info) {
        // Test names may hold only letters, digits and underscores, so "f1-f4 ss3" becomes
        // "f1_f4_ss3". Labels must still differ after this change, as duplicate names are
        // rejected.
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A single Esc byte may be the Esc key or the start of a sequence. The decoder has to hold it back
// and ask for more until the time-out settles the matter.
TEST(KeyDecoder, LoneEscapeNeedsTheTimeOut) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.hasKey());
    EXPECT_TRUE(decoder.needsMoreBytes());
    decoder.timeout();
    ASSERT_TRUE(decoder.hasKey());
    EXPECT_EQ(decoder.takeKey(), keyEscape);
    EXPECT_FALSE(decoder.needsMoreBytes());
    EXPECT_FALSE(decoder.hasKey());
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder decoder;
    // The check stands before each feed, so it covers the decoder after none, one, two, three and
    // four parts. The "~" completes the sequence and F5 comes out.
    for (std::string_view part : {"\x1b", "[", "1", "5", "~"}) {
        EXPECT_FALSE(decoder.hasKey()) << "key before the sequence ended, at " << part;
        decoder.feed(part);
    }
    EXPECT_EQ(decoder.takeKey(), extendedKey(scan::F5));
    EXPECT_FALSE(decoder.needsMoreBytes());

    // The same holds for characters: C3 alone is half of a two-byte UTF-8 character, and A9
    // completes the e acute, which is 82 in code page 437.
    decoder.feed("\xc3");
    EXPECT_TRUE(decoder.needsMoreBytes());
    decoder.feed("\xa9");
    EXPECT_EQ(decoder.takeKey(), "\x82");
}

// Unlike a lone Esc, a longer beginning gives no key at all. The "a" afterwards shows that the
// decoder is back at its start and does not add the letter to the dropped bytes.
TEST(KeyDecoder, TimeOutInsideASequenceDropsIt) {
    for (std::string_view start : {"\x1b[", "\x1b[1;5", "\x1b[[", "\x1bO5", "\xe2\x95"}) {
        KeyDecoder decoder;
        decoder.feed(start);
        decoder.timeout();
        EXPECT_FALSE(decoder.hasKey()) << "for a sequence cut off after " << start.size() << " bytes";
        decoder.feed("a");
        EXPECT_EQ(decoder.takeKey(), "a");
    }
}

// Esc O opens the sequences of keys such as F1, but it is also what Alt+O sends. When nothing
// follows, the time-out decides for Alt+O, scan code 24.
TEST(KeyDecoder, EscapeOAloneIsAltO) {
    EXPECT_EQ(decode("\x1bO"), Keys{extendedKey(24)});
}

// The scan code of Alt+N is 49, which is also the character '1'. Were the marker in front of it
// lost, the key would pass for a typed digit.
TEST(KeyDecoder, AltNIsNeverTheDigitOne) {
    Keys keys = decode("\x1bn");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(isExtendedKey(keys[0]));
    EXPECT_EQ(static_cast<unsigned char>(keys[0][1]), scan::AltN);
}

}  // namespace
}  // namespace platform
