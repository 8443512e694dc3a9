#pragma once
// Building a program test's key script on a station: typed text, keys, Enter, and a look at
// the screen when the program asks for the next key. The station has the scripted `keyboard`
// and the `checks` its keyboard hook runs by key count.
#include <functional>
#include <string>
#include <utility>

namespace testsupport {

template <typename Station>
struct KeyScript {
    Station& type(const std::string& text) {
        self().keyboard.typeText(text);
        return self();
    }
    Station& key(const std::string& k) {
        self().keyboard.key(k);
        return self();
    }
    Station& enter(const std::string& text = "") { return type(text).key("\r"); }
    // A look at the screen when the program asks for the next key.
    Station& then(std::function<void()> look) {
        auto& keyboard = self().keyboard;
        auto& checks = self().checks;
        const size_t at = keyboard.consumed() + keyboard.remaining();
        auto previous = std::move(checks[at]);
        checks[at] = [previous, look] {
            if (previous) previous();
            look();
        };
        return self();
    }

private:
    Station& self() { return static_cast<Station&>(*this); }
};

}  // namespace testsupport
