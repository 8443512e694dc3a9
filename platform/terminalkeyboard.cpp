/*
 * Reads terminal bytes and feeds them to the key decoder until it has a key. Both calls share the
 * decoder, so bytes of a sequence begun in one call are completed in the next. They differ in
 * waiting: readKey blocks until a key comes or the terminal ends, while pollKey waits only for the
 * rest of a started sequence.
 */
#include "platform/terminalkeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal.h"

namespace platform {

std::string TerminalKeyboard::readKey() {
    // Set for the first wait and after a signal, so bytes that complete no key do not cause
    // another paint.
    bool paint = true;
    while (!decoder_.hasKey()) {
        bool waitingForRest = decoder_.needsMoreBytes();
        if (paint && !waitingForRest && beforeWait_) beforeWait_();
        paint = false;

        pollfd p{fd_, POLLIN, 0};
        // A started sequence gets a limited wait, as a lone Escape looks like the beginning of a
        // longer one.
        int ready = poll(&p, 1, waitingForRest ? KeyDecoder::escapeDelayMs : -1);
        if (ready < 0) {
            if (errno == EINTR) {
                paint = true;
                continue;
            }
            break;
        }
        if (ready == 0) {
            decoder_.timeout();
            continue;
        }
        char buffer[256];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            // EAGAIN means only that no byte was there, so nothing needs repainting.
            paint = errno == EINTR;
            continue;
        }
        if (n <= 0) break;
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    // The loop is left either with a key or by a break, and a break happens only without one.
    if (decoder_.hasKey()) return decoder_.takeKey();

    // The terminal hung up: no key will ever come.
    restoreTerminal();
    std::exit(EXIT_FAILURE);
}

std::optional<std::string> TerminalKeyboard::pollKey() {
    if (beforeWait_) beforeWait_();
    for (;;) {
        // Tested before reading, so a key the decoder already holds is returned without touching
        // the terminal.
        if (decoder_.hasKey()) return decoder_.takeKey();
        // Only the rest of a sequence already begun is waited for, and only briefly.
        const bool waitingForRest = decoder_.needsMoreBytes();
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, waitingForRest ? KeyDecoder::escapeDelayMs : 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (ready == 0) {
            if (!waitingForRest) return std::nullopt;
            decoder_.timeout();
            continue;
        }
        char buffer[256];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return std::nullopt;   // a hang-up is for the next readKey to meet
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

}  // namespace platform
