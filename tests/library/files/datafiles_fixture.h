#pragma once
// A workstation on a temporary data folder whose clock can be told to do something while
// the error handler sleeps between retries (release a lock, say), and whose keyboard
// records the screen's row 25 and the time each time a key is asked for.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/program/programend.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/filebytes.h"
#include "support/processes.h"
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

using testsupport::forkChild;
using testsupport::readFile;
using testsupport::Signal;
using testsupport::waitChild;
using testsupport::writeFile;

}  // namespace datafiles_testing
