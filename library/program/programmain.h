#pragma once
// The executable's side of the frame: what main() of every program does around the program
// function. It takes the hand-over packet the previous program left (settings, shared state
// and tail, screen), wires the workstation to the terminal, runs the program, and at its end
// execs the next one: the hand-over target with the state, KORVELAN without it after a
// restart. A fatal error leaves its report on the screen until a key is pressed and ends
// the process with status 1; an Exit end (the operator leaves the suite) ends it with its
// errorCode. A target no program answers to is announced on row 24, and the state goes to
// the menu instead; when the menu (or KORVELAN) itself is missing the process ends.
//
//   int main(int argc, char** argv) { return library::ProgramMain("VEDT", VEDT0631, argc, argv); }
//
// Only the start program and the company set-up are started by hand; they get the settings
// file's path as their one argument. A program started without a packet runs on the menu's
// default state with no user logged in, so its authorisation sends the operator to the log-in.
#include <string>
#include <string_view>

#include "library/program/frame.h"
#include "platform/handover.h"
#include "platform/settings.h"

namespace library {

class FileTable;

int ProgramMain(std::string_view code, ProgramFunction fn, int argc, char** argv);

// The settings the running executable was started with (empty path: the defaults).
const platform::SuiteSettings& ProgramSettings();

// What travels to the next program at the end `end`: after a hand-over the shared state with
// the tail, after a restart no state; the screen either way.
platform::HandOverPacket PacketFor(const Workstation& ws, const ProgramEnd& end, const std::string& settingsPath);

// The shared state a program starts with when no packet brought one: the menu's defaults,
// but nobody logged in.
SharedState StateWithoutHandOver();

// Tells the operator on row 24 that no program answers to `name` and waits for space.
void AnnounceMissingProgram(Workstation& ws, const std::string& name);

// Interrupt, terminate and hang-up are held off while any file of `files` is locked and take
// effect as soon as the locks are gone: they then do what they did before (the terminal's
// restoring handler, or the default). Lock calls are watched through the file layer's
// operating-system seam. Release puts handlers and seam back.
void HoldEndingSignals(FileTable& files);
void ReleaseEndingSignals();
// Looks at the locks again and lets a held signal take effect when none is left; called
// before every wait (a key, a pause) and by the watched seam.
void CheckHeldSignals();

}  // namespace library
