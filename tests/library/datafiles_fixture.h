#pragma once
// A workstation on a temporary data folder whose clock can be told to do something while
// the error handler sleeps between retries (release a lock, say), and whose keyboard
// records the screen's row 25 and the time each time a key is asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/programend.h"
#include "library/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/support.h"

namespace datafiles_testing {

class HookedClock : public platform::FakeClock {
public:
    using platform::FakeClock::FakeClock;
    std::function<void()> onSleep;
    void sleep(double seconds) override {
        platform::FakeClock::sleep(seconds);
        if (onSleep) onSleep();
    }
};

// What the screen showed when a key was asked for.
struct KeyMoment {
    std::string row25;
    double time = 0;
    int beeps = 0;
    bool cursorVisible = false;
};

struct Station {
    explicit Station(library::SharedState state = testsupport::TestStation::defaultTestState())
        : ws(keyboard, clock, testsupport::pathsFor(folder.path()), std::move(state)) {
        platform::resetOsCalls();
        ws.programCode = "VEDT";
        ws.errors.install();
        keyboard.beforeKey = [this](size_t) {
            moments.push_back({ws.screen.rowText(25), clock.secondsSinceMidnight(), ws.screen.beeps(),
                               ws.screen.cursorVisible()});
        };
    }
    ~Station() { platform::resetOsCalls(); }

    std::string file(const std::string& name) const { return folder.file(name); }
    std::string screenAll() const {
        std::string all;
        for (int r = 1; r <= platform::Screen::Rows; ++r) all += ws.screen.rowText(r) + "\n";
        return all;
    }

    testsupport::TempFolder folder;
    testsupport::WatchedKeyboard keyboard;
    HookedClock clock;
    library::Workstation ws;
    std::vector<KeyMoment> moments;
};

inline std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `body` in a child process and returns its exit status (or -1 when it did not exit).
template <class Body>
pid_t forkChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            status = 99;
        }
        _exit(status);
    }
    return pid;
}

inline int waitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A one-byte pipe signal between processes.
struct Signal {
    int fds[2] = {-1, -1};
    Signal() {
        if (pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~Signal() {
        if (fds[0] >= 0) ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    void send() const {
        const char b = 1;
        [[maybe_unused]] auto n = ::write(fds[1], &b, 1);
    }
    bool wait() const {
        char b = 0;
        return ::read(fds[0], &b, 1) == 1;
    }
};

}  // namespace datafiles_testing
