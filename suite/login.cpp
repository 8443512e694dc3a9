/*
 * Runs the log-in from an empty shared state to the hand-over to the menu. The users file is read
 * once, before the first question, and each try is checked against that list. A valid try stores
 * the user's level and the caller mark in the shared state, which is what the menu works from.
 * LogInProgram does not return normally: it hands over, or leaves through refuse or leaveSuite,
 * which release the screen and close the files before throwing ProgramEnd.
 */
#include "suite/login.h"

#include "library/program/frame.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/core/workstation.h"
#include "suite/menu.h"
#include "suite/menuscreen.h"
#include "suite/suitesettings.h"
#include "suite/users.h"

namespace suite {

using library::Workstation;

namespace {

constexpr int NameRow = 10;
constexpr int PasswordRow = 12;
constexpr int FieldColumn = 35;
constexpr int FieldWidth = 20;
constexpr int MessageRow = 23;

void drawLogIn(Workstation& ws, int attempt) {
    DrawSuiteFrame(ws, "Log in", 21, false);
    auto& screen = ws.screen;
    screen.setForeground(ws.state.colours[library::secondHighlightColour]);
    const std::string title = "Accounts payable and general ledger";
    // Centred in the 78 columns from column 2: the title has 35 characters, so it starts at 2 +
    // (78 - 35) / 2 = 23.
    screen.printAt(2, 2 + (78 - static_cast<int>(title.size())) / 2, title);
    screen.setForeground(ws.state.colours[library::normalColour]);
    screen.printAt(NameRow, 22, "User name :");
    screen.printAt(PasswordRow, 22, "Password  :");
    if (attempt > 1)
        screen.printAt(15, 22, "Try " + std::to_string(attempt) + " of " + std::to_string(LogInTries) + ".");
    DrawHelpLine(ws, "Type your user name and password, each followed by Enter.  Esc leaves.");
}

void showMessage(Workstation& ws, const std::string& text) {
    auto& screen = ws.screen;
    screen.setForeground(ws.state.colours[library::messageColour]);
    // The row is blanked first, so that a shorter text leaves nothing of a longer one behind.
    screen.printAt(MessageRow, 1, std::string(79, ' '));
    screen.printAt(MessageRow, 1 + (79 - static_cast<int>(text.size())) / 2, text);
    screen.setForeground(ws.state.colours[library::normalColour]);
}

// The log-in refused: the message stays on the screen until a key is pressed, and the
// process ends with a failure status.
[[noreturn]] void refuse(Workstation& ws, const std::string& text) {
    showMessage(ws, text);
    ReleaseScreen(ws);
    ws.files.closeAll();
    throw library::ProgramEnd{library::ProgramEnd::Kind::Fatal, "", 0, text};
}

// The operator leaves the suite at the log-in.
[[noreturn]] void leaveSuite(Workstation& ws) {
    ReleaseScreen(ws);
    ws.files.closeAll();
    throw library::ProgramEnd{library::ProgramEnd::Kind::Exit, "", 0, ""};
}

}  // namespace

void LogInProgram(Workstation& ws) {
    ws.programCode = std::string(library::StartProgramName);
    ws.state = library::defaultSharedState();
    ws.state.userLevel.clear();
    ws.state.programSuffix = ProgramSuffix(Settings());
    ws.tail = library::HandOverTail{};
    ws.errors.install();

    std::vector<UserEntry> users;
    std::string reason;
    const std::string usersPath = Settings().usersFile();
    // Drawn before the users file is read, so that a refusal has a screen to appear on.
    drawLogIn(ws, 1);
    if (!ReadUsers(usersPath, users, reason)) refuse(ws, "Cannot read the users file: " + reason);
    if (users.empty()) refuse(ws, "No users are set up in " + usersPath + ". Run KSETUP first.");

    for (int attempt = 1; attempt <= LogInTries; ++attempt) {
        drawLogIn(ws, attempt);
        // Shown after the redraw, this message speaks of the try before, so it first appears on
        // the second.
        if (attempt > 1) showMessage(ws, "User name or password not recognised.");

        std::string name, password;
        if (!ReadLine(ws, NameRow, FieldColumn, FieldWidth, false, name)) leaveSuite(ws);
        if (!ReadLine(ws, PasswordRow, FieldColumn, FieldWidth, true, password)) leaveSuite(ws);

        const UserEntry* user = FindUser(users, name);
        // The hash is worked out for an unknown name too, so the time taken does not tell
        // which names exist.
        const bool valid = user ? VerifyPassword(*user, password) : (VerifyPassword(users.front(), password), false);
        password.assign(password.size(), '\0');
        if (valid) {
            ws.state.userLevel = user->level;
            // This mark makes MenuProgram fill the shared state from the settings and SYSPARAM;
            // FillSharedState carries over only the user level.
            ws.state.callerProgram = LogInCaller;
            showMessage(ws, "Loading the menu. Please wait ...");
            ReleaseScreen(ws);
            library::HandOver(ws, library::MenuName(ws.state));
        }
        ws.screen.beep();
    }
    refuse(ws, "Log-in refused after " + std::to_string(LogInTries) + " tries.");
}

}  // namespace suite
