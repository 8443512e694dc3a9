#pragma once
// Keys come as the DOS keyboard gave them: one character for an ordinary key, or a NUL
// followed by the scan code for an extended key (cursor and function keys, Home, End,
// PgUp, PgDn, Ins, Del, Alt combinations). Routines compare them with the shared key codes.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Scan codes of the extended keys the suite uses.
namespace scan {
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                        F9 = 67, F10 = 68;
constexpr unsigned char Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79,
                        Down = 80, PageDown = 81, Insert = 82, Delete = 83;
constexpr unsigned char AltN = 49;
}  // namespace scan

// The key text of an extended key: NUL + scan code.
inline std::string extendedKey(unsigned char scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline bool isExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

inline const std::string keyEnter = "\r";
inline const std::string keyEscape = "\x1b";

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next key and returns its text.
    virtual std::string readKey() = 0;
    // A key the operator has already pressed, taken without waiting; none when no key is
    // waiting. A busy program (a report printing) looks for its cancel key this way.
    virtual std::optional<std::string> pollKey() { return std::nullopt; }
};

// Thrown when a scripted keyboard is asked for a key it does not have: the test fails
// instead of hanging.
struct KeyScriptExhausted : std::runtime_error {
    KeyScriptExhausted() : std::runtime_error("keyboard script exhausted") {}
};

// A keyboard that plays a script of key texts, for tests.
class ScriptedKeyboard : public Keyboard {
public:
    ScriptedKeyboard() = default;
    explicit ScriptedKeyboard(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}

    std::string readKey() override;
    // Keys pressed while the program is busy, given by pressWhileBusy; the script of
    // readKey is never touched, so a poll cannot eat a key meant for a later prompt.
    std::optional<std::string> pollKey() override;

    // A key pressed while the program is busy: pollKey returns it once `afterPolls` polls
    // have found nothing, in the order given.
    ScriptedKeyboard& pressWhileBusy(std::string keyText, size_t afterPolls = 0);
    size_t polls() const { return polls_; }

    // Appends keys: typeText adds one key per character; key adds one key text.
    ScriptedKeyboard& typeText(std::string_view text);
    ScriptedKeyboard& key(std::string keyText);
    ScriptedKeyboard& enter() { return key(keyEnter); }
    ScriptedKeyboard& escape() { return key(keyEscape); }
    ScriptedKeyboard& extended(unsigned char scanCode) { return key(extendedKey(scanCode)); }

    size_t remaining() const { return keys_.size(); }
    size_t consumed() const { return consumed_; }

private:
    std::deque<std::string> keys_;
    size_t consumed_ = 0;
    struct BusyKey {
        std::string key;
        size_t emptyPollsFirst;
    };
    std::deque<BusyKey> busyKeys_;
    size_t polls_ = 0;
};

}  // namespace platform
