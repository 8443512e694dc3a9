#pragma once
// Shared test helpers: a temporary data folder, a keyboard that lets a test look at the
// screen while a routine waits for a key, screen text helpers, and a workstation wired to
// them. support.cpp links into the platform tests too, so everything that needs the
// library stays inline here and costs those tests nothing.
#include <functional>
#include <string>
#include <utility>

#include "library/core/sharedstate.h"
#include "library/core/workstation.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Drives C and F both on `folder`, F current, the programs' current folder `folder`.
platform::PathSettings pathsFor(const std::string& folder);

// A scripted keyboard that calls `beforeKey` (when set) each time a key is asked for, with
// the number of keys consumed so far: the place to look at what a routine shows.
class WatchedKeyboard : public platform::ScriptedKeyboard {
public:
    std::function<void(size_t consumed)> beforeKey;
    std::function<void()> beforePoll;   // a busy program looks for a key: the screen as it stands then
    std::string readKey() override;
    std::optional<std::string> pollKey() override;
};

// Characters of a screen row from column `col` for `length` (1-based).
std::string screenText(const platform::Screen& screen, int row, int col, int length);
// A screen row with its trailing blanks removed.
std::string trimmedRow(const platform::Screen& screen, int row);

// A workstation on a temporary data folder with a watched keyboard and a clock at noon.
// The state is the menu's default with an empty drive and directory, so that data files
// land in the folder.
struct TestStation {
    explicit TestStation(library::SharedState state = defaultTestState())
        : ws(keyboard, clock, pathsFor(folder.path()), std::move(state)) {}

    static library::SharedState defaultTestState() {
        library::SharedState state = library::defaultSharedState();
        state.dataDrive = "";
        state.dataDirectory = "";
        return state;
    }

    TempFolder folder;
    WatchedKeyboard keyboard;
    platform::FakeClock clock;
    library::Workstation ws;
};

}  // namespace testsupport
