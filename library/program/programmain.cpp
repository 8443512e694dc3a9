#include "library/program/programmain.h"

#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/core/sharedstate.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/terminal.h"
#include "platform/terminalkeyboard.h"

namespace library {

// ---------------------------------------------------------------------------------------
// Ending signals held off while files are locked
//
// A signal that arrives while a lock is held would end the program between the writes of a
// posting, leaving the files half done. The handler only notes it then; the next look at the
// locks after they are gone lets it take effect. "No lock held" is known exactly: it is
// withdrawn before any lock call reaches the system, and restored at the next seam call,
// key wait or pause once the file table holds no lock any more.

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t endAllowed = 1;
volatile sig_atomic_t heldSignal = 0;
volatile sig_atomic_t holding[NSIG] = {};
struct sigaction previousAction[NSIG];
FileTable* watchedFiles = nullptr;
std::optional<platform::OsCalls> unwatchedCalls;

// Puts back what the signal did before and sends it again: the terminal's own handler
// restores the screen, the default then ends the process. Only signal-safe calls.
void letSignalTakeEffect(int sig) {
    holding[sig] = 0;
    sigaction(sig, &previousAction[sig], nullptr);
    raise(sig);
}

extern "C" void holdWhileLocked(int sig) {
    if (endAllowed)
        letSignalTakeEffect(sig);
    else
        heldSignal = sig;
}

bool takesLock(int cmd, const struct flock* fl) {
    const bool setting = cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_SETLK || cmd == F_SETLKW;
    // The presence byte only says the file is open; it is held the whole time and is no lock
    // of the program's work.
    return setting && fl != nullptr && fl->l_type != F_UNLCK && fl->l_start < platform::RecordFile::PresenceOffset;
}

}  // namespace

void CheckHeldSignals() {
    if (watchedFiles == nullptr) return;
    const bool free = !watchedFiles->anyLockHeld();
    endAllowed = free ? 1 : 0;
    if (free && heldSignal != 0) {
        const int sig = heldSignal;
        heldSignal = 0;
        letSignalTakeEffect(sig);
    }
}

void HoldEndingSignals(FileTable& files) {
    if (watchedFiles != nullptr) ReleaseEndingSignals();
    watchedFiles = &files;
    heldSignal = 0;
    endAllowed = files.anyLockHeld() ? 0 : 1;

    platform::OsCalls& calls = platform::osCalls();
    unwatchedCalls = calls;
    const platform::OsCalls base = calls;
    calls.fcntl = [base](int fd, int cmd, struct flock* fl) {
        if (takesLock(cmd, fl))
            endAllowed = 0;
        else
            CheckHeldSignals();
        return base.fcntl(fd, cmd, fl);
    };
    calls.pread = [base](int fd, void* buf, size_t n, off_t off) {
        CheckHeldSignals();
        return base.pread(fd, buf, n, off);
    };
    calls.pwrite = [base](int fd, const void* buf, size_t n, off_t off) {
        CheckHeldSignals();
        return base.pwrite(fd, buf, n, off);
    };
    calls.open = [base](const char* path, int flags, mode_t mode) {
        CheckHeldSignals();
        return base.open(path, flags, mode);
    };
    calls.close = [base](int fd) {
        CheckHeldSignals();
        return base.close(fd);
    };

    for (int sig : EndingSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;   // ignored stays ignored
        previousAction[sig] = current;
        struct sigaction action {};
        action.sa_handler = holdWhileLocked;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        holding[sig] = 1;
        sigaction(sig, &action, nullptr);
    }
}

void ReleaseEndingSignals() {
    if (watchedFiles == nullptr) return;
    if (unwatchedCalls) platform::osCalls() = *unwatchedCalls;
    unwatchedCalls.reset();
    watchedFiles = nullptr;
    endAllowed = 1;
    for (int sig : EndingSignals)
        if (holding[sig]) {
            holding[sig] = 0;
            sigaction(sig, &previousAction[sig], nullptr);
        }
    // A signal still held has waited long enough: nothing is watched any more.
    if (heldSignal != 0) {
        const int sig = heldSignal;
        heldSignal = 0;
        raise(sig);
    }
}

// ---------------------------------------------------------------------------------------
// Pieces of the executable's frame

namespace {

platform::SuiteSettings runningSettings;

// The system clock, but every pause is also a moment to let a held signal through.
class WatchedClock : public platform::Clock {
public:
    double secondsSinceMidnight() override { return clock_.secondsSinceMidnight(); }
    std::string timeOfDay() override { return clock_.timeOfDay(); }
    std::string dateText() override { return clock_.dateText(); }
    void sleep(double seconds) override {
        // A pause is a wait too (a lock wait retries after one): the operator sees the screen
        // as it stands, not as it was at the last key.
        if (beforeSleep_) beforeSleep_();
        CheckHeldSignals();
        clock_.sleep(seconds);
        CheckHeldSignals();
    }
    void setBeforeSleep(std::function<void()> hook) { beforeSleep_ = std::move(hook); }

private:
    platform::SystemClock clock_;
    std::function<void()> beforeSleep_;
};

}  // namespace

const platform::SuiteSettings& ProgramSettings() { return runningSettings; }

SharedState StateWithoutHandOver() {
    SharedState state = defaultSharedState();
    state.userLevel.clear();
    return state;
}

platform::HandOverPacket PacketFor(const Workstation& ws, const ProgramEnd& end, const std::string& settingsPath) {
    platform::HandOverPacket packet;
    packet.settingsPath = settingsPath;
    if (end.kind == ProgramEnd::Kind::HandOver) {
        packet.hasState = true;
        packet.state = serialise(ws.state, ws.tail);
    }
    packet.hasScreen = true;
    packet.screen = ws.screen;
    return packet;
}

void AnnounceMissingProgram(Workstation& ws, const std::string& name) {
    ws.screen.beep();
    ws.screen.printAt(24, 1, std::string(79, ' '));   // the leaving message that went before
    SPSPACE(ws, "Program " + name + " is not available.", 24, ws.state.colours[messageColour]);
}

// ---------------------------------------------------------------------------------------
// main() of every program

namespace {

// Runs the program on the terminal and execs the next one; returns only when the process is
// to end here (a fatal error, nothing left to hand over to).
int runOnTerminal(std::string_view code, ProgramFunction fn, const platform::HandOverPacket& packet,
                  bool handedOver) {
    SharedState state;
    HandOverTail tail;
    if (!(handedOver && packet.hasState && deserialise(packet.state, state, tail))) {
        state = StateWithoutHandOver();
        tail = HandOverTail{};
    }

    platform::TerminalRenderer renderer;
    platform::TerminalKeyboard keyboard;
    WatchedClock clock;
    Workstation ws(keyboard, clock, runningSettings.paths(), std::move(state));
    ws.tail = tail;
    ws.programCode = std::string(code);
    if (handedOver && packet.hasScreen) ws.screen = packet.screen;

    keyboard.setBeforeWait([&] {
        renderer.paint(ws.screen);
        CheckHeldSignals();
    });
    clock.setBeforeSleep([&] { renderer.paint(ws.screen); });
    ws.runShell = [&](const std::string& batchPath) {
        renderer.suspend();
        platform::runCommandShell(batchPath);
        renderer.resume();
    };

    HoldEndingSignals(ws.files);
    ProgramEnd end = RunProgram(ws, fn);

    if (end.kind == ProgramEnd::Kind::Fatal) {
        // The report stays on the screen until the operator has read it.
        ReleaseEndingSignals();
        renderer.paint(ws.screen);
        keyboard.readKey();
        return 1;
    }

    if (end.kind == ProgramEnd::Kind::Exit) {
        ReleaseEndingSignals();
        renderer.paint(ws.screen);
        return end.errorCode;
    }

    std::string target = end.kind == ProgramEnd::Kind::Restart ? std::string(StartProgramName) : end.target;
    for (;;) {
        ws.files.closeAll();   // data files are close-on-exec; this also drops their locks now
        const platform::HandOverPacket next = PacketFor(ws, end, runningSettings.path);
        renderer.paint(ws.screen);
        ReleaseEndingSignals();
        renderer.releaseForExec();
        std::fflush(nullptr);

        std::string reason;
        platform::execProgram(runningSettings.programFolder(), target, next, reason);

        // Still here: no program answers to that name.
        renderer.resume();
        HoldEndingSignals(ws.files);
        AnnounceMissingProgram(ws, target);
        const std::string menu = MenuName(ws.state);
        if (end.kind != ProgramEnd::Kind::HandOver || target == menu) return 1;
        target = menu;
        ws.tail = HandOverTail{};
    }
}

}  // namespace

int ProgramMain(std::string_view code, ProgramFunction fn, int argc, char** argv) {
    platform::HandOverPacket packet;
    const bool handedOver = platform::receiveHandOver(packet);

    const std::string settingsPath = handedOver ? packet.settingsPath : (argc > 1 ? argv[1] : "");
    if (!settingsPath.empty()) {
        std::string reason;
        if (!platform::loadSettings(settingsPath, runningSettings, reason)) {
            std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(code.size()), code.data(), reason.c_str());
            return 1;
        }
    }

    int status;
    try {
        status = runOnTerminal(code, fn, packet, handedOver);
    } catch (const std::exception& e) {
        // The renderer is gone by now, and with it the program's hold on the terminal.
        platform::restoreTerminal();
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(code.size()), code.data(), e.what());
        return 2;
    }
    platform::restoreTerminal();
    return status;
}

}  // namespace library
