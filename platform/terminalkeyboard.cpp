#include "platform/terminalkeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal.h"

namespace platform {

std::string TerminalKeyboard::readKey() {
    bool paint = true;
    while (!decoder_.hasKey()) {
        bool waitingForRest = decoder_.needsMoreBytes();
        if (paint && !waitingForRest && beforeWait_) beforeWait_();
        paint = false;

        pollfd p{fd_, POLLIN, 0};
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
            paint = errno == EINTR;
            continue;
        }
        if (n <= 0) break;
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    if (decoder_.hasKey()) return decoder_.takeKey();

    // The terminal hung up: no key will ever come.
    restoreTerminal();
    std::exit(EXIT_FAILURE);
}

}  // namespace platform
