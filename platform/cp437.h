#pragma once
// Code page 437 is the character set of the screen and of every stored text: the
// renderer shows its bytes as Unicode, and typed Unicode comes back to it as bytes.
// Bytes 0x00-0x1F and 0x7F are shown as the glyphs a DOS screen draws for them
// (0x00 as a blank), not as control characters.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Unicode code point shown for a code-page-437 byte.
char32_t cp437ToUnicode(uint8_t byte);

// UTF-8 text of that code point (one to three bytes; valid for the program's lifetime).
std::string_view cp437ToUtf8(uint8_t byte);

// The byte of a code point, or none when code page 437 has no such character.
// Code points below 0x80 are their own byte; the glyphs of the control bytes map back
// to those bytes, so a caller taking typed text decides whether it wants them.
std::optional<uint8_t> unicodeToCp437(char32_t codePoint);

// UTF-8 encoding of one code point (empty for a code point beyond Unicode).
std::string_view encodeUtf8(char32_t codePoint, char (&buffer)[4]);

}  // namespace platform
