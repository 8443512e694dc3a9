#include "platform/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

// What the child executes, prepared before fork so the child only makes system calls.
struct ShellCommand {
    std::string first;      // program tried first
    std::string argument;   // the batch file, empty for an interactive shell
    bool fallBack = false;  // try /bin/sh when the first program cannot be started
};

ShellCommand commandFor(const std::string& batchFilePath) {
    ShellCommand command;
    if (!batchFilePath.empty()) {
        command.first = "/bin/sh";
        // A name starting with "-" would be read as an option of the shell.
        command.argument = batchFilePath[0] == '-' ? "./" + batchFilePath : batchFilePath;
        return command;
    }
    const char* shell = std::getenv("SHELL");
    if (shell != nullptr && shell[0] == '/') {
        command.first = shell;
        command.fallBack = true;
    } else {
        command.first = "/bin/sh";
    }
    return command;
}

// The shell starts with every signal at its default and none blocked, whatever the
// program had set for itself. Reports a failed start through the pipe.
[[noreturn]] void runChild(ShellCommand& command, int failurePipe) {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    char sh[] = "sh";
    if (!command.argument.empty()) {
        char* argv[] = {sh, command.argument.data(), nullptr};
        execv(command.first.c_str(), argv);
    } else {
        char* argv[] = {command.first.data(), nullptr};
        execv(command.first.c_str(), argv);
        if (command.fallBack) {
            char* shArgv[] = {sh, nullptr};
            execv("/bin/sh", shArgv);
        }
    }
    char failed = 1;
    ssize_t ignored = write(failurePipe, &failed, 1);
    (void)ignored;
    _exit(127);
}

}  // namespace

int runCommandShell(const std::string& batchFilePath) {
    ShellCommand command = commandFor(batchFilePath);
    int failurePipe[2];
    if (pipe2(failurePipe, O_CLOEXEC) != 0) return -1;

    // While the shell runs, Ctrl-C and Ctrl-\ at the terminal are meant for it, not for
    // the waiting program.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    int result = -1;
    pid_t child = fork();
    if (child == 0) {
        close(failurePipe[0]);
        runChild(command, failurePipe[1]);
    }
    close(failurePipe[1]);
    if (child > 0) {
        char failed = 0;
        ssize_t got;
        do {
            got = read(failurePipe[0], &failed, 1);
        } while (got < 0 && errno == EINTR);
        int status = 0;
        pid_t waited;
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited == child && got == 0) {
            if (WIFEXITED(status)) {
                result = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result = 128 + WTERMSIG(status);
            }
        }
    }
    close(failurePipe[0]);

    // An interactive shell with job control may have left another process group in the
    // foreground; the program takes the terminal back so that its reads do not stop it.
    if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        struct sigaction oldTtou {};
        sigaction(SIGTTOU, &ignore, &oldTtou);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        sigaction(SIGTTOU, &oldTtou, nullptr);
    }

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

}  // namespace platform
