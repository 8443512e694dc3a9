#include "platform/keyboard.h"

namespace platform {

std::string ScriptedKeyboard::readKey() {
    if (keys_.empty()) throw KeyScriptExhausted();
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    ++consumed_;
    return key;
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
