/*
 * Plays scripted keys from two separate queues: readKey takes from one and throws when it is
 * empty, pollKey takes from the other and returns none.
 */
#include "platform/keyboard.h"

namespace platform {

std::string ScriptedKeyboard::readKey() {
    if (keys_.empty()) throw KeyScriptExhausted();
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    ++consumed_;
    return key;
}

std::optional<std::string> ScriptedKeyboard::pollKey() {
    ++polls_;
    if (busyKeys_.empty()) return std::nullopt;
    BusyKey& next = busyKeys_.front();
    // With afterPolls 2, two polls return none and the third returns the key. Keys queued behind
    // it start their own countdown only after it is taken.
    if (next.emptyPollsFirst > 0) {
        --next.emptyPollsFirst;
        return std::nullopt;
    }
    std::string key = std::move(next.key);
    busyKeys_.pop_front();
    return key;
}

ScriptedKeyboard& ScriptedKeyboard::pressWhileBusy(std::string keyText, size_t afterPolls) {
    busyKeys_.push_back({std::move(keyText), afterPolls});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::typeText(std::string_view text) {
    for (char c : text) keys_.emplace_back(1, c);
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::key(std::string keyText) {
    keys_.push_back(std::move(keyText));
    return *this;
}

}  // namespace platform
