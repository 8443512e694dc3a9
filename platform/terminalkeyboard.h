#pragma once
// The keyboard of a real workstation: bytes from the terminal (standard input, put into
// raw mode by the renderer) decoded into DOS key texts by KeyDecoder.
#include <functional>
#include <string>

#include "platform/keyboard.h"
#include "platform/keydecoder.h"

namespace platform {

class TerminalKeyboard : public Keyboard {
public:
    explicit TerminalKeyboard(int fd = 0) : fd_(fd) {}

    // Called each time the keyboard is about to wait for the operator, and again after a
    // signal (a window resize) woke the wait: the place to paint the screen.
    void setBeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }

    // Waits for the next key. When the terminal is gone (end of input, a read error) the
    // program cannot go on: the terminal is restored and the process ends.
    std::string readKey() override;
    // A key already typed, without waiting (the screen is painted first, so that a busy
    // program's progress shows); none when nothing is waiting or the terminal is gone.
    std::optional<std::string> pollKey() override;

private:
    int fd_;
    KeyDecoder decoder_;
    std::function<void()> beforeWait_;
};

}  // namespace platform
