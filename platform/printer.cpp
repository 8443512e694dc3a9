/*
 * Carries bytes to a file, a character device or an lp queue and turns each failure into a code 27
 * the caller can act on. Bytes gather in pending_, and deliverPending() drains it through fd_ for
 * files and devices, while submitToQueue() copies it to a child process running lp. begin() comes
 * first, or write() and retry() call it themselves; end() closes the job and can be called again
 * after a failure. Bytes leave pending_ only once they were written, lp accepted them or the job
 * was abandoned.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr const char* QueuePrefix = "lp:";

// Every print failure is the printer not being ready (code 27): the operator is told, can
// mend it and try again.
Failure notReady(const std::string& where, const std::string& reason) { return Failure{code::PaperOut, where, reason}; }

Failure notReadyFromErrno(int err, const std::string& where) { return notReady(where, std::strerror(err)); }

std::string describe(const PrintTarget& target) {
    return target.kind == PrintTarget::Kind::Queue ? std::string(QueuePrefix) + target.path : target.path;
}

// Writes all of bytes; returns how many were written before a failure (errno set then).
size_t writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done;
        }
        if (n == 0) {
            // A write of nothing sets no errno, so one is supplied for the caller's message;
            // trying on could loop forever.
            errno = EIO;
            return done;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

PrintTarget printTargetOf(const std::string& setting) {
    PrintTarget target;
    // rfind from position 0 tests the start only: "lp:laser" gives the queue "laser", and a bare
    // "lp:" gives an empty path, which begin() refuses.
    if (setting.rfind(QueuePrefix, 0) == 0) {
        target.kind = PrintTarget::Kind::Queue;
        target.path = setting.substr(std::strlen(QueuePrefix));
        return target;
    }
    target.path = setting;
    struct stat st {};
    // A path that cannot be examined stays a File, so a missing one is created when opened.
    if (::stat(setting.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) target.kind = PrintTarget::Kind::Device;
    return target;
}

PrintStream::~PrintStream() {
    if (inJob_) end();
    closeTarget();
}

Failure PrintStream::openTarget() {
    if (fd_ >= 0) return Failure::ok();
    // O_NOCTTY keeps a serial port from becoming the program's controlling terminal.
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    if (target_.kind == PrintTarget::Kind::File) {
        flags |= O_CREAT;
        // Only the first successful open after setTarget() truncates. A reopening after a failure
        // in mid-job appends, which keeps the part already written.
        flags |= (target_.replace && !replaced_) ? O_TRUNC : O_APPEND;
    }
    const int fd = ::open(target_.path.c_str(), flags, 0666);
    if (fd < 0) return notReadyFromErrno(errno, describe(target_));
    fd_ = fd;
    if (target_.kind == PrintTarget::Kind::File && target_.replace) replaced_ = true;
    return Failure::ok();
}

void PrintStream::closeTarget() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Failure PrintStream::begin(bool held) {
    if (inJob_) return Failure::ok();
    if (target_.path.empty()) return notReady(describe(target_), "no printer is set for this port");
    const bool queue = target_.kind == PrintTarget::Kind::Queue;
    if (!queue) {
        if (Failure f = openTarget()) return f;
    }
    inJob_ = true;
    held_ = held || queue;
    return Failure::ok();
}

Failure PrintStream::write(std::string_view bytes) {
    // The bytes are taken over before anything can fail, so after a failure the caller uses
    // retry(); writing them again would print them twice.
    pending_.append(bytes);
    return retry();
}

Failure PrintStream::retry() {
    if (!inJob_) {
        if (pending_.empty()) return Failure::ok();
        if (Failure f = begin(false)) return f;
    }
    if (held_) return Failure::ok();
    return deliverPending();
}

Failure PrintStream::deliverPending() {
    if (pending_.empty()) return Failure::ok();
    if (Failure f = openTarget()) return f;
    const size_t done = writeAll(fd_, pending_);
    // If 4 of 10 bytes went out before the error, those 4 are dropped and the next try starts at
    // the fifth.
    pending_.erase(0, done);
    if (!pending_.empty()) {
        // Saved first, because closing may change errno.
        const int err = errno;
        // A device that failed is opened afresh for the next try.
        closeTarget();
        return notReadyFromErrno(err, describe(target_));
    }
    return Failure::ok();
}

Failure PrintStream::end() {
    if (!inJob_) return Failure::ok();
    if (target_.kind == PrintTarget::Kind::Queue) {
        // An early return leaves inJob_ and pending_ as they were, so the next end() submits the
        // whole job again.
        if (Failure f = submitToQueue()) return f;
        pending_.clear();
    } else {
        if (Failure f = deliverPending()) return f;
        closeTarget();
    }
    inJob_ = false;
    held_ = false;
    ++jobsEnded_;
    return Failure::ok();
}

void PrintStream::abandon() {
    pending_.clear();
    closeTarget();
    inJob_ = false;
    held_ = false;
}

// The job goes to lp on its standard input, from an anonymous memory file, so no pipe can
// break and no job file is left behind. The argument list is fixed; the queue name comes
// from the suite settings and is refused when lp could take it for an option.
Failure PrintStream::submitToQueue() {
    const std::string where = describe(target_);
    if (pending_.empty()) return Failure::ok();
    if (target_.path.empty() || target_.path[0] == '-') return notReady(where, "not a print queue name");

    const int job = ::memfd_create("print-job", MFD_CLOEXEC);
    if (job < 0) return notReadyFromErrno(errno, where);
    // The child shares this descriptor's offset, which stands at the end after writing; without
    // the rewind lp would read an empty job.
    if (writeAll(job, pending_) != pending_.size() || ::lseek(job, 0, SEEK_SET) != 0) {
        const int err = errno;
        ::close(job);
        return notReadyFromErrno(err, where);
    }

    // Everything execv needs is built before the fork, so the child allocates no memory; argv
    // points into these strings.
    std::string program = queueProgram_;
    std::string name = "lp", dOption = "-d", queue = target_.path, oOption = "-o", raw = "raw", quiet = "-s";
    std::vector<char*> argv = {name.data(), dOption.data(), queue.data(), oOption.data(), raw.data(), quiet.data(), nullptr};

    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(job);
        return notReadyFromErrno(err, where);
    }
    if (child == 0) {
        // Ignored signals and the blocked mask would outlast execv, so lp gets the defaults.
        // SIGKILL and SIGSTOP cannot be changed.
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig == SIGKILL || sig == SIGSTOP) continue;
            ::signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // lp's own messages would land on the program's screen.
        const int quietFd = ::open("/dev/null", O_RDWR);
        // Status 127 tells the parent that lp never started; _exit skips the exit handlers and
        // buffered output inherited from the parent.
        if (::dup2(job, STDIN_FILENO) < 0 || quietFd < 0 || ::dup2(quietFd, STDOUT_FILENO) < 0 ||
            ::dup2(quietFd, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(job);

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) return notReadyFromErrno(errno, where);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Failure::ok();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return notReady(where, program + " could not be run");
    if (WIFEXITED(status)) return notReady(where, "lp refused the job (status " + std::to_string(WEXITSTATUS(status)) + ")");
    // waitpid was not asked to report stopped children, so a child that did not exit was ended by
    // a signal.
    return notReady(where, "lp was stopped by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace platform
