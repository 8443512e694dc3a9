#pragma once
// A program is a function of its workstation: the shared state it was handed, the screen,
// the keyboard, the clock, the mapping of DOS names to host folders, and the program's
// numbered files. The executable wires it to the terminal and the file system; a test to a
// scripted keyboard, the in-memory screen and a temporary data folder.
#include <functional>
#include <string>

#include "library/files/datafiles.h"
#include "library/files/errorhandler.h"
#include "library/printing/printing.h"
#include "library/core/sharedstate.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace library {

struct Workstation {
    Workstation(platform::Keyboard& keyboard, platform::Clock& clock, platform::PathSettings paths,
                SharedState state = defaultSharedState());
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    SharedState state;
    HandOverTail tail;               // the pair's tail this program was handed, if any
    platform::Screen screen;
    platform::Keyboard& keyboard;
    platform::Clock& clock;
    platform::PathSettings paths;
    std::string programCode;         // code of the running program (the lock question names it)
    CommonErrorHandler errors;       // installed as the first start-up step
    FileTable files;                 // the program's numbered files, failures routed to `errors`
    PrintChannel printer;            // the report channel: where this run's printing goes, job by job
    // Runs the command shell for SPSHELL: the batch file's host path, or "" for the
    // interactive shell. The executable suspends the terminal around it; a test records
    // the call. Unset, the shell key does nothing but redraw.
    std::function<void(const std::string& batchPath)> runShell;

    // Host path of a DOS file name built by DataFileName / WorkFileName.
    std::string hostPath(const std::string& dosName) const { return paths.hostPath(dosName); }
};

}  // namespace library
