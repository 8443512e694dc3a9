#pragma once
// The command shell the operator can step out to. The caller hands the terminal back
// first (TerminalRenderer::suspend) and takes it again afterwards.
#include <string>

namespace platform {

// Runs "/bin/sh <batchFilePath>" when the path is not empty (the path is one argument,
// never command text), else the user's shell ($SHELL, or /bin/sh) interactively, and
// waits until it ends. Returns the shell's exit status, 128 + the signal number when a
// signal ended it, or -1 when no shell could be started.
int runCommandShell(const std::string& batchFilePath);

}  // namespace platform
