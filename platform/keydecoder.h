#pragma once
// Turns the bytes a terminal sends into the key texts of the DOS keyboard: ordinary
// characters as one code-page-437 byte, extended keys (cursor, function, Alt keys) as
// NUL + scan code. The decoder only sees bytes and time-outs, so it is tested without
// a terminal; TerminalKeyboard feeds it.
//
// An Esc press and the start of an escape sequence begin with the same byte: after a
// lone ESC the caller waits a short while (escapeDelayMs) and calls timeout() when no
// further byte came, which makes it the Esc key. Sequences the decoder does not know
// are swallowed whole; their bytes never come out as typed characters.
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
public:
    static constexpr int escapeDelayMs = 50;

    void feed(std::string_view bytes);
    void feed(unsigned char byte);
    // No byte arrived within escapeDelayMs while a sequence was incomplete.
    void timeout();

    // A sequence or character is incomplete: wait at most escapeDelayMs for more.
    bool needsMoreBytes() const { return state_ != State::Ground; }
    bool hasKey() const { return !keys_.empty(); }
    // The oldest decoded key; empty when there is none.
    std::string takeKey();

private:
    enum class State { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void csi(unsigned char byte);
    void ss3(unsigned char byte);
    void utf8(unsigned char byte);
    void finishCsi(unsigned char finalByte);
    void emit(std::string key) { keys_.push_back(std::move(key)); }
    void emitExtended(unsigned char scanCode);
    void reset();

    State state_ = State::Ground;
    std::string params_;       // parameter bytes of a CSI or SS3 sequence
    bool overlong_ = false;    // parameters too long to be a key: swallowed up to the final byte
    char32_t codePoint_ = 0;   // UTF-8 character being collected
    int utf8Missing_ = 0;      // continuation bytes still to come
    char32_t utf8Minimum_ = 0; // smallest code point the lead byte may encode
    std::deque<std::string> keys_;
};

}  // namespace platform
