#include "platform/keydecoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform {

namespace {

// Scan codes of one key alone and with Shift, Ctrl or Alt, as the DOS keyboard gave them.
struct ExtendedKey {
    unsigned char plain, shift, ctrl, alt;
};

constexpr ExtendedKey keyUp{72, 72, 141, 152}, keyDown{80, 80, 145, 160}, keyLeft{75, 75, 115, 155},
    keyRight{77, 77, 116, 157}, keyHome{71, 71, 119, 151}, keyEnd{79, 79, 117, 159},
    keyPageUp{73, 73, 132, 153}, keyPageDown{81, 81, 118, 161}, keyInsert{82, 82, 146, 162},
    keyDelete{83, 83, 147, 163}, keyF11{133, 135, 137, 139}, keyF12{134, 136, 138, 140};

// F1..F10 at index 1..10.
constexpr auto functionKeys = [] {
    std::array<ExtendedKey, 11> keys{};
    for (int n = 1; n <= 10; ++n)
        keys[n] = {static_cast<unsigned char>(58 + n), static_cast<unsigned char>(83 + n),
                   static_cast<unsigned char>(93 + n), static_cast<unsigned char>(103 + n)};
    return keys;
}();

constexpr unsigned char scanShiftTab = 15;

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
unsigned char withModifier(const ExtendedKey& key, int modifier) {
    int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) return key.ctrl;
    if (bits & 2) return key.alt;
    if (bits & 1) return key.shift;
    return key.plain;
}

// Scan code of Alt with a letter, digit, '-' or '=' (the DOS keyboard's rows).
std::optional<unsigned char> altScanCode(unsigned char c) {
    static constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr unsigned char rowStart[] = {16, 30, 44};
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == c) return static_cast<unsigned char>(rowStart[r] + i);
    if (c >= '1' && c <= '9') return static_cast<unsigned char>(120 + (c - '1'));
    if (c == '0') return 129;
    if (c == '-') return 130;
    if (c == '=') return 131;
    return std::nullopt;
}

// The numbers of a parameter text "1;5"; empty fields count as absent (0).
std::vector<int> numbers(const std::string& params) {
    std::vector<int> result{0};
    for (char c : params) {
        if (c == ';') {
            result.push_back(0);
        } else {
            result.back() = result.back() * 10 + (c - '0');
        }
    }
    return result;
}

bool isDigitsAndSemicolons(const std::string& params) {
    for (char c : params)
        if (!(c >= '0' && c <= '9') && c != ';') return false;
    return true;
}

// Keys of the "~" sequences, by their first parameter.
const ExtendedKey* tildeKey(int code) {
    switch (code) {
        case 1: case 7: return &keyHome;
        case 2: return &keyInsert;
        case 3: return &keyDelete;
        case 4: case 8: return &keyEnd;
        case 5: return &keyPageUp;
        case 6: return &keyPageDown;
        case 11: case 12: case 13: case 14: case 15: return &functionKeys[code - 10];
        case 17: case 18: case 19: case 20: case 21: return &functionKeys[code - 11];
        case 23: return &keyF11;
        case 24: return &keyF12;
        default: return nullptr;
    }
}

// Keys named by the final byte of "ESC [ ... x" and "ESC O x".
const ExtendedKey* letterKey(unsigned char finalByte) {
    switch (finalByte) {
        case 'A': return &keyUp;
        case 'B': return &keyDown;
        case 'C': return &keyRight;
        case 'D': return &keyLeft;
        case 'H': return &keyHome;
        case 'F': return &keyEnd;
        case 'P': case 'Q': case 'R': case 'S': return &functionKeys[finalByte - 'P' + 1];
        default: return nullptr;
    }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<unsigned char>(c));
}

void KeyDecoder::feed(unsigned char byte) {
    switch (state_) {
        case State::Ground: ground(byte); break;
        case State::Escape: escape(byte); break;
        case State::Csi: csi(byte); break;
        case State::CsiBracket:
            // The Linux console's F1-F5: ESC [ [ A .. E.
            reset();
            if (byte >= 'A' && byte <= 'E') {
                emitExtended(functionKeys[byte - 'A' + 1].plain);
            } else if (byte < 0x20 || byte >= 0x7F) {
                ground(byte);
            }
            break;
        case State::Ss3: ss3(byte); break;
        case State::Utf8: utf8(byte); break;
    }
}

void KeyDecoder::timeout() {
    switch (state_) {
        case State::Escape: emit(keyEscape); break;
        case State::Ss3:
            // ESC O and nothing more was Alt+O.
            if (params_.empty()) emitExtended(24);
            break;
        default: break;  // an unfinished sequence or character is dropped
    }
    reset();
}

std::string KeyDecoder::takeKey() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void KeyDecoder::reset() {
    state_ = State::Ground;
    params_.clear();
    overlong_ = false;
    utf8Missing_ = 0;
}

void KeyDecoder::emitExtended(unsigned char scanCode) { emit(extendedKey(scanCode)); }

void KeyDecoder::ground(unsigned char byte) {
    if (byte == 0x1B) {
        state_ = State::Escape;
    } else if (byte == '\r' || byte == '\n') {
        emit("\r");  // a terminal may send Enter as LF
    } else if (byte == 0x7F || byte == 0x08) {
        emit("\b");
    } else if (byte == 0x00) {
        // A lone NUL would read as half of an extended key.
    } else if (byte < 0x80) {
        emit(std::string(1, static_cast<char>(byte)));
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        state_ = State::Utf8, codePoint_ = byte & 0x1F, utf8Missing_ = 1, utf8Minimum_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        state_ = State::Utf8, codePoint_ = byte & 0x0F, utf8Missing_ = 2, utf8Minimum_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        state_ = State::Utf8, codePoint_ = byte & 0x07, utf8Missing_ = 3, utf8Minimum_ = 0x10000;
    }
    // Any other byte above 0x7F is not the start of a UTF-8 character: ignored.
}

void KeyDecoder::escape(unsigned char byte) {
    if (byte == '[') {
        state_ = State::Csi;
        params_.clear();
        overlong_ = false;
    } else if (byte == 'O') {
        state_ = State::Ss3;
        params_.clear();
    } else if (byte == 0x1B) {
        emit(keyEscape);  // Esc pressed twice; the second may start a sequence
    } else if (auto alt = altScanCode(byte)) {
        reset();
        emitExtended(*alt);
    } else if (byte >= 0x20 && byte < 0x7F) {
        reset();  // Alt with a sign the DOS keyboard gave no code for
    } else {
        // Esc followed quickly by a control key or a non-ASCII character.
        reset();
        emit(keyEscape);
        ground(byte);
    }
}

void KeyDecoder::csi(unsigned char byte) {
    if (byte >= 0x30 && byte <= 0x3F) {
        if (params_.size() < 16) {
            params_.push_back(static_cast<char>(byte));
        } else {
            overlong_ = true;
        }
    } else if (byte >= 0x20 && byte <= 0x2F) {
        overlong_ = true;  // intermediate bytes: no key sends them
    } else if (byte >= 0x40 && byte <= 0x7E) {
        if (byte == '[' && params_.empty() && !overlong_) {
            state_ = State::CsiBracket;
            return;
        }
        finishCsi(byte);
    } else if (byte == 0x1B) {
        reset();
        state_ = State::Escape;
    } else {
        // A control or non-ASCII byte cannot be inside a sequence: the sequence ends there.
        reset();
        ground(byte);
    }
}

void KeyDecoder::finishCsi(unsigned char finalByte) {
    std::string params = params_;
    bool known = !overlong_ && isDigitsAndSemicolons(params);
    reset();
    if (!known) return;
    std::vector<int> n = numbers(params);
    int modifier = n.size() > 1 ? n[1] : 0;
    if (finalByte == '~') {
        if (const ExtendedKey* key = tildeKey(n[0])) emitExtended(withModifier(*key, modifier));
    } else if (finalByte == 'Z') {
        emitExtended(scanShiftTab);
    } else if (const ExtendedKey* key = letterKey(finalByte)) {
        // "ESC [ A" or "ESC [ 1 ; m A"; a first parameter other than 1 is not a key.
        if (n[0] <= 1) emitExtended(withModifier(*key, modifier));
    }
}

void KeyDecoder::ss3(unsigned char byte) {
    if (byte >= '0' && byte <= '9' && params_.size() < 4) {
        params_.push_back(static_cast<char>(byte));  // old xterm modifier: ESC O 5 A
        return;
    }
    std::string params = params_;
    reset();
    if (byte == 0x1B) {
        state_ = State::Escape;
        return;
    }
    if (byte < 0x20 || byte >= 0x7F) {
        ground(byte);
        return;
    }
    int modifier = params.empty() ? 0 : std::stoi(params);
    if (const ExtendedKey* key = letterKey(byte)) {
        emitExtended(withModifier(*key, modifier));
    } else if (byte == 'M') {
        emit("\r");  // keypad Enter in application mode
    } else if (byte >= 'j' && byte <= 'y') {
        // Keypad in application mode: * + , - . / and the digits.
        static constexpr char keypad[] = "*+,-./0123456789";
        emit(std::string(1, keypad[byte - 'j']));
    } else if (byte == 'X') {
        emit("=");
    }
}

void KeyDecoder::utf8(unsigned char byte) {
    if (byte < 0x80 || byte > 0xBF) {
        reset();  // the character broke off: drop it, and take this byte afresh
        ground(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--utf8Missing_ > 0) return;
    char32_t cp = codePoint_;
    bool valid = cp >= utf8Minimum_ && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    reset();
    if (!valid) return;
    // Only real characters are typed: a glyph that stands for a control byte is not.
    if (std::optional<uint8_t> b = unicodeToCp437(cp); b && *b >= 0x80)
        emit(std::string(1, static_cast<char>(*b)));
}

}  // namespace platform
