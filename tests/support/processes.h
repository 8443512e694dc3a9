#pragma once
// Child processes for the tests that need a second workstation or a program killed part way:
// a child run and waited for, a one-byte signal and a line pipe between the two, and a child
// that kills itself at a chosen rename of a replacement job. Needs only the platform layer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testsupport {

// Runs `body` in a child that ends with what it returns, 99 when it throws.
template <class Body>
pid_t forkChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
        }
        _exit(status);
    }
    return pid;
}

// The child's exit status; -1 when it did not end by exiting. `signal`, when given, gets
// the signal that ended it (0 for none).
inline int waitChild(pid_t pid, int* signal = nullptr) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (signal) *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void send() const {
        const char b = 1;
        [[maybe_unused]] auto n = ::write(fds[1], &b, 1);
    }
    // False when the other side is gone without sending.
    bool wait() const {
        char b = 0;
        return ::read(fds[0], &b, 1) == 1;
    }
};

// Runs body(c) for c = 0..count-1, each in a child that waits at one gate, opened once all
// are forked so that they run at the same time (a child finding the gate broken exits with
// 3). Their exit statuses in order; all -1 when the gate could not be made.
template <class Body>
std::vector<int> runTogether(int count, Body body) {
    int gate[2];
    if (pipe(gate) != 0) return std::vector<int>(static_cast<size_t>(count), -1);
    std::vector<pid_t> children;
    for (int c = 0; c < count; ++c) {
        children.push_back(forkChild([&, c] {
            ::close(gate[1]);
            char go = 0;
            if (::read(gate[0], &go, 1) != 1) return 3;
            return body(c);
        }));
    }
    ::close(gate[0]);
    const std::string go(static_cast<size_t>(count), 'g');
    [[maybe_unused]] const auto written = ::write(gate[1], go.data(), go.size());
    ::close(gate[1]);
    std::vector<int> statuses;
    for (pid_t child : children) statuses.push_back(waitChild(child));
    return statuses;
}

// One line from a pipe, without its newline; false at the end of the pipe or on an error.
inline bool readLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

// A child joined to the test by a pipe each way: body(fromTest, toTest) runs in the child,
// which then exits with 0. pid is -1 when the pipes or the fork could not be had.
struct PipedChild {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

template <class Body>
PipedChild startPipedChild(Body body) {
    int down[2], up[2];
    if (::pipe(down) != 0) return {};
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        body(down[0], up[1]);
        ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    if (pid < 0) {
        ::close(down[1]);
        ::close(up[0]);
        return {};
    }
    return {pid, down[1], up[0]};
}

// Where a replacement job is killed: at the rename that writes its commit record, at its
// first swap, at its second.
enum class KillAt { BeforeCommitRecord, JustAfterCommitRecord, BetweenSwaps };

inline const char* nameOf(KillAt at) {
    switch (at) {
        case KillAt::BeforeCommitRecord: return "before the commit record";
        case KillAt::JustAfterCommitRecord: return "just after the commit record";
        case KillAt::BetweenSwaps: return "between the swaps";
    }
    return "";
}

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs `body` (which arms a kill and runs) in a child: true when the child died by SIGKILL,
// false when it ended, by returning or throwing, before the kill was reached.
template <class Body>
bool diesKilled(Body body) {
    const pid_t pid = forkChild([&] {
        body();
        return 0;
    });
    int signal = 0;
    waitChild(pid, &signal);
    return signal == SIGKILL;
}

// Runs `run` in a child that kills itself at the rename named by `at`: the one onto
// `commitRecord` (the job's "NAME.CMT"), or onto the first or the second of the files it
// swaps, in the order of its swaps. True when the child died there.
inline bool runKilledAtRename(KillAt at, const std::string& commitRecord, const std::vector<std::string>& swapped,
                              const std::function<void()>& run) {
    return diesKilled([&] {
        auto realRename = platform::osCalls().rename;
        platform::osCalls().rename = [=](const char* from, const char* to) {
            const std::string target = to;
            const bool kill = (at == KillAt::BeforeCommitRecord && endsWith(target, "/" + commitRecord)) ||
                              (at == KillAt::JustAfterCommitRecord && endsWith(target, "/" + swapped[0])) ||
                              (at == KillAt::BetweenSwaps && endsWith(target, "/" + swapped[1]));
            if (kill) ::raise(SIGKILL);
            return realRename(from, to);
        };
        run();
    });
}

// Runs `run` in a child that kills itself just before its `n`th write (a pwrite, or the
// removal of a write journal, which ends a section): true when it died there, false when
// the run ended first (n is past its last write).
inline bool runKilledAtWrite(int n, const std::function<void()>& run) {
    return diesKilled([&] {
        auto realWrite = platform::osCalls().pwrite;
        auto realUnlink = platform::osCalls().unlink;
        auto writes = std::make_shared<int>(0);
        platform::osCalls().pwrite = [=](int fd, const void* data, size_t size, off_t at) {
            if (++*writes == n) ::raise(SIGKILL);
            return realWrite(fd, data, size, at);
        };
        platform::osCalls().unlink = [=](const char* path) {
            if (endsWith(path, ".WJN") && ++*writes == n) ::raise(SIGKILL);
            return realUnlink(path);
        };
        run();
    });
}

}  // namespace testsupport
