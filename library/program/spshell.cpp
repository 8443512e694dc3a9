#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/program/screensave.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr const char* ShellBatchFile = "KORSHELL.BAT";

const char* const ShellHelpLines[] = {
    "This function automatically executes a batch file 'KORSHELL.BAT' if you have",
    "one set up.  Here is an example to call up LOTUS:",
    "    CD \\123",
    "    LOTUS",
    "    CD \\KORVELAN",
    "",
    "Enter 'EXIT' when you are ready to return to the KORVELAN accounting system.",
};

// The batch file's host path when it exists in the current folder and is not empty, else "".
// It is looked at through a handle of its own, so the program's file number 1 stays open.
std::string shellBatchPath(const Workstation& ws) {
    const std::string path = ws.hostPath(ShellBatchFile);
    if (path.empty()) return {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    ::close(fd);
    return usable ? path : std::string{};
}

}  // namespace

void SPSHELL(Workstation& ws) {
    platform::Screen& screen = ws.screen;
    const int row = screen.cursorRow();
    const int col = screen.cursorCol();

    ScreenSaveBuffer saved;
    SPGETBKG(ws, 1, 1, platform::Screen::Rows, platform::Screen::Cols, saved);

    const std::string batchPath = shellBatchPath(ws);

    screen.setColour(7, 0);
    screen.setBorder(0);
    screen.clear();
    screen.locate(1, 1);
    screen.setCursorVisible(true);
    for (const char* line : ShellHelpLines) {
        screen.print(line);
        screen.newLine();
    }

    // The shell is handed the batch file's path as an argument, never a command line built
    // from text, so nothing in a name or on the screen is run as a command.
    if (ws.runShell) ws.runShell(batchPath);

    SPPUTBKG(ws, 1, 1, saved);
    const auto& colours = ws.state.colours;
    screen.setColour(colours[normalColour], colours[backgroundColour]);
    screen.setBorder(colours[borderColour]);
    screen.locate(row, col);
    screen.setCursorVisible(true);
}

}  // namespace library
