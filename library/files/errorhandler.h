#pragma once
// The common error handler: the one place where a program deals with platform failures.
// A device fault is retried at once; a lock or sharing conflict is retried silently for
// lockWaitSeconds and then the operator is asked on row 25 whether to wait; paper out shows
// "Printer is not ready. " and retries; anything else is the fatal report and the end.
#include <string>

#include "platform/files.h"

namespace library {

struct Workstation;

class CommonErrorHandler {
public:
    enum class Form {
        Common,          // every program
        InvoicePosting,  // invoice posting's older wording
    };

    explicit CommonErrorHandler(Workstation& ws) : ws_(ws) {}

    // Installs the handler for the running program (start-up step 1).
    void install(Form form = Form::Common) { installed_ = true; form_ = form; }
    bool installed() const { return installed_; }
    Form form() const { return form_; }

    // Called with a failed operation's failure and the number of the failing place.
    // Returns when the operation is to be tried again; otherwise ends the program by
    // throwing ProgramEnd (restart of KORVELAN, or fatal).
    void handle(const platform::Failure& failure, int location);
    // Called when an operation succeeded: a lock wait in progress is over, and so is a run
    // of device-fault retries.
    void succeeded() { waitStart_ = 0; waiting_ = false; deviceRetries_ = 0; }

    // Runs a platform call (returning a Failure) through handle() until it succeeds.
    template <class Op>
    void retry(Op op, int location = 0) {
        for (;;) {
            const platform::Failure failure = op();
            if (!failure) {
                succeeded();
                return;
            }
            handle(failure, location);
        }
    }

    bool waiting() const { return waiting_; }

    // A count or pointer read from a file does not fit the file: "The file NAME is damaged:
    // <reason>" on row 24, then the program ends as on a fatal error, before its first write
    // (an open write section applies nothing).
    [[noreturn]] void damaged(const std::string& hostPath, const std::string& reason);

    // A device fault is retried at once, but a fault that lasts through this many retries
    // in a row is reported as fatal rather than spinning for ever.
    static constexpr int DeviceRetryLimit = 100;
    // Pause between silent retries of a locked file, so that waiting does not spin.
    static constexpr double LockRetryPause = 0.25;

private:
    void lockWait(int location);
    void paperOut();
    [[noreturn]] void fatal(const platform::Failure& failure, int location);

    Workstation& ws_;
    bool installed_ = false;
    Form form_ = Form::Common;
    double waitStart_ = 0;   // time of day the current lock wait began
    bool waiting_ = false;   // a lock wait is in progress (a wait may start at midnight, 0 s)
    int deviceRetries_ = 0;  // device-fault retries since the last success
};

}  // namespace library
