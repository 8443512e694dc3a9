#include "library/files/errorhandler.h"

#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/printing/printing.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr int DefaultLockWaitSeconds = 20;
const std::string RowBlanks(79, ' ');

std::string lockQuestion(CommonErrorHandler::Form form, const std::string& programCode, int location) {
    const std::string place = "File is in use in program " + programCode + " line " +
                              RightJustify(std::to_string(location), 5) + ". ";
    return form == CommonErrorHandler::Form::InvoicePosting ? place + "Do you wish to wait (Y/N)? "
                                                            : place + "Do you wish to wait? ";
}

}  // namespace

void CommonErrorHandler::handle(const platform::Failure& failure, int location) {
    switch (failure.code) {
        case platform::code::DeviceFault:
            if (++deviceRetries_ < DeviceRetryLimit) return;
            fatal(failure, location);
        case platform::code::PermissionDenied:
        case platform::code::PathFileAccess:
            lockWait(location);
            return;
        case platform::code::PaperOut:
            paperOut();
            return;
        default:
            fatal(failure, location);
    }
}

// Codes 70 and 75: another workstation has the file or its records. Retry silently for
// lockWaitSeconds, then ask the operator whether to go on waiting.
void CommonErrorHandler::lockWait(int location) {
    const double now = ws_.clock.secondsSinceMidnight();
    if (!waiting_) {
        waiting_ = true;
        waitStart_ = now;
    }
    if (ws_.state.lockWaitSeconds == 0) ws_.state.lockWaitSeconds = DefaultLockWaitSeconds;

    double elapsed = now - waitStart_;
    if (elapsed < 0) elapsed += SecondsPerDay;   // the wait has passed midnight
    if (elapsed < ws_.state.lockWaitSeconds) {
        ws_.clock.sleep(LockRetryPause);
        return;
    }

    waiting_ = false;
    waitStart_ = 0;
    platform::Screen& screen = ws_.screen;
    screen.beep();
    screen.printAt(25, 1, RowBlanks);
    screen.printAt(25, 6, lockQuestion(form_, ws_.programCode, location));
    screen.setCursorVisible(true);
    const char answer = WaitForKeyIn(ws_, "YNyn");
    screen.printAt(25, 1, RowBlanks);
    screen.setCursorVisible(false);

    if (answer == 'N' || answer == 'n') {
        // The work is abandoned: every file is closed and the start program begins afresh.
        ws_.files.closeAll();
        CloseReportChannel(ws_);
        throw ProgramEnd{ProgramEnd::Kind::Restart, "KORVELAN", 0, ""};
    }
    // "Y": the operation is tried again; its next failure starts a new wait.
}

// Code 27: the printer is out of paper. Tell the operator, wait, and send the print again.
void CommonErrorHandler::paperOut() {
    ws_.screen.printAt(25, 1, RowBlanks);
    if (form_ == Form::InvoicePosting) {
        SPSPACE(ws_, "Printer not ready. ", 25, 0, ContinuePromptForm::InvoicePosting);
    } else {
        SPSPACE(ws_, "Printer is not ready. ", 25, 0);
    }
}

void CommonErrorHandler::damaged(const std::string& hostPath, const std::string& reason) {
    const std::string message = "The file " + fileNameOf(hostPath) + " is damaged: " + reason;
    platform::Screen& screen = ws_.screen;
    screen.beep();
    screen.printAt(24, 1, RowBlanks);
    screen.printAt(24, 1, message.substr(0, 79));
    installed_ = false;
    throw ProgramEnd{ProgramEnd::Kind::Fatal, "", platform::code::BadRecordNumber, message + "\n" + hostPath};
}

// Anything else ends the program where it stands. The file's name and the system's reason
// go on the row below the report, so that a permission or a missing folder can be mended.
void CommonErrorHandler::fatal(const platform::Failure& failure, int location) {
    platform::Screen& screen = ws_.screen;
    const std::string report = "Error code " + RightJustify(std::to_string(failure.code), 4) + " occured at line " +
                               RightJustify(std::to_string(location), 5) + ".";
    std::string detail = failure.path;
    if (!failure.reason.empty()) {
        if (!detail.empty()) detail += ": ";
        detail += failure.reason;
    }

    screen.newLine();
    screen.print(report);
    screen.newLine();
    if (!detail.empty()) {
        screen.print(detail);
        screen.newLine();
    }
    installed_ = false;
    throw ProgramEnd{ProgramEnd::Kind::Fatal, "", failure.code, detail.empty() ? report : report + "\n" + detail};
}

}  // namespace library
