#pragma once
// Printer ports and the print jobs sent to them.
//
// DOS printed by writing to a port ("LPT1:", "COM1:"), and everything written reached the
// printer at once. Here a port maps, through the suite settings, to one of three targets:
//
//  * a file (the default: a file named after the port in the current folder), to which
//    each job is appended as a printer would stack its pages;
//  * a character device such as /dev/usb/lp0, written to directly;
//  * a print queue, written "lp:<queue>" in the settings, to which each job is handed by
//    running `lp` through a fixed argument list: never a shell, never operator text.
//
// Output is grouped in jobs: a job starts with the first bytes written and ends when the
// caller ends it. A held job (a spooled report, and every job for a queue, which can only
// take whole jobs) is kept until its end and delivered in one piece; any other job is
// written through as it comes. A failure keeps the bytes not yet delivered, so that trying
// again neither loses nor repeats any of them.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

struct PrintTarget {
    enum class Kind {
        File,     // appended to; created when missing
        Device,   // a character device, opened for writing
        Queue,    // a print queue handed whole jobs through lp
    };
    Kind kind = Kind::File;
    std::string path;              // file or device path; the queue name for Queue
    bool replace = false;          // File: emptied when the first job opens it (the screen report file)
    bool operator==(const PrintTarget&) const = default;
};

// The target a settings value names: "lp:<queue>" a queue, an existing character device a
// device, anything else a file.
PrintTarget printTargetOf(const std::string& setting);

// The program that takes jobs for a queue. Its path is fixed; tests put a stand-in there.
inline constexpr const char* DefaultQueueProgram = "/usr/bin/lp";

class PrintStream {
public:
    PrintStream() = default;
    PrintStream(const PrintStream&) = delete;
    PrintStream& operator=(const PrintStream&) = delete;
    // An unfinished job is delivered as well as it can be; nothing is reported.
    ~PrintStream();

    // Chooses where the next job goes (a replace target is emptied again by its next job).
    // A job in progress must be ended first.
    void setTarget(PrintTarget target) {
        target_ = std::move(target);
        replaced_ = false;
    }
    const PrintTarget& target() const { return target_; }
    void setQueueProgram(std::string path) { queueProgram_ = std::move(path); }

    // Starts a job when none is open; held: delivered only at its end. A file or device is
    // opened here, so a printer that is not there fails now, with code 27.
    Failure begin(bool held);
    // Adds bytes to the job (beginning a written-through one when none is open) and, when
    // the job is written through, delivers them and anything a failure left behind.
    Failure write(std::string_view bytes);
    // Delivers what is still pending after a failure of write (beginning the job when that
    // was what failed); a held job keeps its bytes until its end.
    Failure retry();
    // Ends the job: delivers the rest, closes the file or device, hands a queue job to lp.
    // On failure the job stays open with its bytes, to be ended again.
    Failure end();
    // Drops the job and whatever it still holds, without delivering it.
    void abandon();

    bool inJob() const { return inJob_; }
    bool held() const { return held_; }
    size_t pending() const { return pending_.size(); }
    int jobsEnded() const { return jobsEnded_; }

private:
    Failure openTarget();
    Failure deliverPending();
    Failure submitToQueue();
    void closeTarget();

    PrintTarget target_;
    std::string queueProgram_ = DefaultQueueProgram;
    bool inJob_ = false;
    bool held_ = false;
    bool replaced_ = false;   // a replace target was emptied once; later jobs append
    int fd_ = -1;
    std::string pending_;
    int jobsEnded_ = 0;
};

}  // namespace platform
