#pragma once
// The start program KORVELAN: the log-in. It is started without a shared state (by hand, or
// by a restart after a refused authorisation or an abandoned lock wait), asks for a user
// name and password, checks them against the users file and hands over to "MENU" with a
// new shared state carrying the user's level. Three failed tries end it with the refusal
// on the screen; Esc leaves the suite.
namespace library {
struct Workstation;
}

namespace suite {

inline constexpr int LogInTries = 3;

void LogInProgram(library::Workstation& ws);

}  // namespace suite
