/*
 * Feeds failures to the error handler, directly or through real file calls, and checks what the
 * operator sees and how the program ends. A handler that returns means "try again", so the tests
 * call it in a loop; giving up is a thrown ProgramEnd. Lock conflicts are waited out silently and
 * then put to the operator on row 25, while other file errors are reported at once and end the
 * program. Time runs on the fake clock, which moves on with each sleep, and the station records
 * the screen whenever a key is asked for. Keys must therefore be queued before the failing call.
 */
#include "library/files/errorhandler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "datafiles_fixture.h"
#include "library/files/datafiles.h"
#include "platform/keyboard.h"

using namespace library;
using datafiles_testing::Station;

namespace {

const std::string Blank80(80, ' ');

// Builds the expected question with the location right-aligned in five columns, so 42 appears as
// three blanks and "42".
std::string question(const std::string& code, int location) {
    char place[8];
    std::snprintf(place, sizeof place, "%5d", location);
    return "File is in use in program " + code + " line " + place + ". Do you wish to wait? ";
}

// Row 25 as the lock question shows it: five blanks, the question, blanks to column 80.
std::string questionRow(const std::string& text) {
    std::string row = "     " + text;
    row.resize(80, ' ');
    return row;
}

// Runs a body that must end the program and hands back the ProgramEnd for inspection. If the body
// returns normally the test is marked as failed and a default value comes back; other exceptions
// pass through.
ProgramEnd expectEnd(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lock waits

// Another process holds the whole-file lock. The read waits silently for lockWaitSeconds
// (0 is stored as 20), then asks; keys other than Y/N are ignored, "y" waits again, and
// "N" restarts the start program with every file closed.
TEST(LockWait, AnotherProcessesLockWaitsSilentlyThenAsks) {
    Station s;
    const std::string path = s.file("APVEND.RND");
    datafiles_testing::writeFile(path, std::string(280 * 2, 'v'));
    datafiles_testing::Signal locked, release;
    // The child keeps the lock until it is told to release it, so each retry in the parent meets a
    // real conflict. Exit status 10 means that it could not get the lock.
    const pid_t child = datafiles_testing::forkChild([&] {
        platform::RecordFile holder;
        if (holder.open(path, 280) || holder.lockWhole()) return 10;
        locked.send();
        release.wait();
        return 0;
    });
    ASSERT_TRUE(locked.wait());

    s.ws.state.lockWaitSeconds = 0;
    s.ws.files.open(4, path, 280);
    // This second file plays no part in the conflict. It is there to show that a restart closes
    // every open file, not just the one that was refused.
    s.ws.files.open(2, s.file("APINDEX.RND"), 8);
    const double start = s.clock.secondsSinceMidnight();
    // Five keys are queued for five requests: three to be ignored, "y" for another wait and "N" to
    // stop. Alt+N is an extended key and must not pass for the letter.
    s.keyboard.typeText("x").extended(platform::scan::AltN).key("1").typeText("y").typeText("N");

    // The last argument, 42, is the location that the question shows as its line.
    const ProgramEnd end = expectEnd([&] { s.ws.files.get(4, 2, 42); });
    // The child has to be released before it is waited for, as it holds the lock until this
    // signal.
    release.send();
    EXPECT_EQ(datafiles_testing::waitChild(child), 0);

    EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart);
    EXPECT_EQ(end.target, "KORVELAN");
    EXPECT_TRUE(s.ws.files.openNumbers().empty());
    EXPECT_EQ(s.ws.state.lockWaitSeconds, 20);

    ASSERT_EQ(s.moments.size(), 5u);
    // First question: after 20 silent seconds, with one beep and the cursor shown.
    EXPECT_DOUBLE_EQ(s.moments[0].time - start, 20.0);
    EXPECT_EQ(s.moments[0].beeps, 1);
    EXPECT_TRUE(s.moments[0].cursorVisible);
    EXPECT_EQ(s.moments[0].row25, questionRow(question("VEDT", 42)));
    // "x", Alt+N and "1" leave the question where it is.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.moments[i].row25, s.moments[0].row25);
    // After "y" a new silent wait of 20 seconds, then the second question.
    EXPECT_NEAR(s.moments[4].time - s.moments[3].time, 20.0, 0.25 + 1e-9);
    EXPECT_EQ(s.moments[4].beeps, 2);
    // Row 25 is cleared and the cursor hidden again before the program ends, so the start program
    // does not inherit the question.
    EXPECT_EQ(s.ws.screen.rowText(25), Blank80);
    EXPECT_FALSE(s.ws.screen.cursorVisible());
}

TEST(LockWait, TheLimitInForceDecidesWhenToAsk) {
    struct Case {
        int16_t lockWaitSeconds;
        int16_t stored;
        double asksAfter;
    };
    for (const Case c : {Case{0, 20, 20.0}, Case{30, 30, 30.0}, Case{5, 5, 5.0}}) {
        SCOPED_TRACE(c.lockWaitSeconds);
        Station s;
        s.ws.state.lockWaitSeconds = c.lockWaitSeconds;
        s.keyboard.typeText("n");
        const double start = s.clock.secondsSinceMidnight();
        int attempts = 0;
        const ProgramEnd end = expectEnd([&] {
            // Each return from the handler stands for one more refused attempt; the loop is left
            // by the exception that follows "n".
            for (;;) {
                ++attempts;
                s.ws.errors.handle(platform::Failure{platform::code::PathFileAccess, "x", "busy"}, 1);
            }
        });
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart);
        EXPECT_EQ(s.ws.state.lockWaitSeconds, c.stored);
        ASSERT_EQ(s.moments.size(), 1u);
        EXPECT_DOUBLE_EQ(s.moments[0].time - start, c.asksAfter);
        // Silent retries pause between attempts rather than spinning.
        EXPECT_EQ(attempts, static_cast<int>(c.asksAfter / CommonErrorHandler::LockRetryPause) + 1);
    }
}

TEST(LockWait, AWaitOverMidnightAsksTwentySecondsLater) {
    Station s;
    // The clock starts at 23:59:50 and falls back to 0 ten seconds later. A plain difference would
    // be 10 - 86390, far below the limit, so the elapsed time has to allow for midnight.
    s.clock.set(23 * 3600 + 59 * 60 + 50);
    s.keyboard.typeText("N");
    expectEnd([&] {
        for (;;) s.ws.errors.handle(platform::Failure{platform::code::PermissionDenied, "x", "locked"}, 3);
    });
    ASSERT_EQ(s.moments.size(), 1u);
    EXPECT_DOUBLE_EQ(s.moments[0].time, 10.0);   // 00:00:10
}

// The first conflict clears after 5 seconds without a question; a conflict a minute later
// starts a fresh wait of the full 20 seconds.
TEST(LockWait, EachConflictIsWaitedOutOnItsOwn) {
    Station s;
    const std::string path = s.file("GLACCTS.RND");
    s.ws.files.open(3, path, 253);
    platform::RecordFile other;
    ASSERT_FALSE(other.open(path, 253));
    ASSERT_FALSE(other.lockWhole());

    const double firstStart = s.clock.secondsSinceMidnight();
    bool released = false;
    // The hook runs after each sleep of the handler and frees the lock once five seconds have
    // passed. The flag lets it do so just once, so the second conflict further down is not cleared
    // as well.
    s.clock.onSleep = [&] {
        if (!released && s.clock.secondsSinceMidnight() - firstStart >= 5.0) {
            other.unlockWhole();
            released = true;
        }
    };
    s.ws.files.lock(3, 10);
    EXPECT_TRUE(s.moments.empty());
    EXPECT_EQ(s.ws.screen.beeps(), 0);
    EXPECT_NEAR(s.clock.sleptTotal(), 5.0, 0.25 + 1e-9);
    // A successful lock must end the wait. If the first start time were kept, the conflict 60
    // seconds later would already be past its limit and would ask at once.
    EXPECT_FALSE(s.ws.errors.waiting());
    s.ws.files.unlock(3);

    s.clock.advance(60);
    ASSERT_FALSE(other.lockWhole());
    const double secondStart = s.clock.secondsSinceMidnight();
    s.keyboard.typeText("N");
    const ProgramEnd end = expectEnd([&] { s.ws.files.lock(3, 11); });
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart);
    ASSERT_EQ(s.moments.size(), 1u);
    EXPECT_DOUBLE_EQ(s.moments[0].time - secondStart, 20.0);
    EXPECT_EQ(s.moments[0].row25, questionRow(question("VEDT", 11)));
}

TEST(LockWait, InvoicePostingAsksInItsOlderWords) {
    Station s;
    s.ws.programCode = "VINV";
    // Installing again selects the other wording for the same handler; the waiting rules stay as
    // they are.
    s.ws.errors.install(CommonErrorHandler::Form::InvoicePosting);
    s.keyboard.typeText("Y");
    // A limit of one second lets five calls reach the question. "Y" then starts a new wait, so a
    // single question is expected.
    s.ws.state.lockWaitSeconds = 1;
    for (int i = 0; i < 5; ++i) s.ws.errors.handle(platform::Failure{platform::code::PermissionDenied, "", ""}, 77);
    ASSERT_EQ(s.moments.size(), 1u);
    EXPECT_EQ(s.moments[0].row25,
              questionRow("File is in use in program VINV line    77. Do you wish to wait (Y/N)? "));
}

// ---------------------------------------------------------------------------------------
// Failures that are never waited on

namespace {

// Checks a fatal end in three places: the ProgramEnd, the report on the screen and the absence of
// any lock question, key request or beep.
void expectFatalReport(Station& s, const ProgramEnd& end, int code, int location, const std::string& path,
                       const std::string& reason) {
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
    EXPECT_EQ(end.errorCode, code);
    const std::string screen = s.screenAll();
    EXPECT_EQ(screen.find("File is in use"), std::string::npos) << screen;
    EXPECT_TRUE(s.moments.empty());
    EXPECT_EQ(s.ws.screen.beeps(), 0);

    char report[64];
    std::snprintf(report, sizeof report, "Error code %4d occured at line %5d.", code, location);
    int reportRow = 0;
    // The report's row depends on where the cursor stood, so it is searched for; a match must
    // begin in column 1.
    for (int r = 1; r <= platform::Screen::Rows; ++r) {
        if (s.ws.screen.rowText(r).rfind(report, 0) == 0) reportRow = r;
    }
    ASSERT_NE(reportRow, 0) << screen;
    ASSERT_LT(reportRow, platform::Screen::Rows);
    const std::string next = s.ws.screen.rowText(reportRow + 1);
    // A screen row has 80 columns and a temporary path can be long, so just its first 60
    // characters are compared. The reason is looked for only when both fit, while the message must
    // hold both in full.
    EXPECT_NE(next.find(path.substr(0, std::min<size_t>(path.size(), 60))), std::string::npos) << next;
    if (path.size() + reason.size() < 70) {
        EXPECT_NE(next.find(reason), std::string::npos) << next;
    }
    EXPECT_NE(end.message.find(reason), std::string::npos);
    EXPECT_NE(end.message.find(path), std::string::npos);
}

}  // namespace

TEST(FatalPath, AMissingFolderIsReportedNotWaitedOn) {
    Station s;
    // The folder is not created, so the open fails for want of a path. Waiting cannot cure that,
    // and the report has to come without delay.
    s.ws.state.dataDirectory = "NOSUCH";
    s.ws.state.dataDrive = "F";
    const ProgramEnd end = expectEnd([&] { OpenVendorFile(s.ws); });
    expectFatalReport(s, end, platform::code::PathNotFound, 0, s.file("NOSUCH/APVEND.RND"),
                      std::strerror(ENOENT));
}

TEST(FatalPath, APermissionErrorIsReportedNotWaitedOn) {
    Station s;
    // The system call answers "permission denied" whoever runs the test.
    platform::osCalls().open = [](const char*, int, mode_t) {
        // The replacement behaves like the real call, setting errno and returning -1.
        errno = EACCES;
        return -1;
    };
    const std::string path = s.file("GLBUDGET.RND");
    const ProgramEnd end = expectEnd([&] { s.ws.files.open(4, path, 642, {}, platform::OpenMode::Shared, 321); });
    platform::resetOsCalls();
    // The refusal by the system must not be given either of the codes that mean a lock conflict,
    // or the handler would wait and ask instead of reporting it.
    EXPECT_NE(end.errorCode, platform::code::PermissionDenied);
    EXPECT_NE(end.errorCode, platform::code::PathFileAccess);
    expectFatalReport(s, end, end.errorCode, 321, path, std::strerror(EACCES));
}

TEST(FatalPath, AnUnreadableFolderIsReportedNotWaitedOn) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    Station s;
    const std::string folder = s.file("LOCKED");
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0);
    s.ws.state.dataDirectory = "LOCKED";
    const ProgramEnd end = expectEnd([&] { OpenLedgerFile(s.ws); });
    // The access rights are restored before the checks, so the temporary folder can be cleaned up
    // even if one of them fails.
    chmod(folder.c_str(), 0755);
    expectFatalReport(s, end, end.errorCode, 0, folder + "/APBKET.RND", std::strerror(EACCES));
}

TEST(FatalPath, ReportFormat) {
    struct Case {
        int code;
        int location;
        const char* text;
    };
    const Case cases[] = {
        {61, 42, "Error code   61 occured at line    42."},
        {57, 12345, "Error code   57 occured at line 12345."},
        {5, 0, "Error code    5 occured at line     0."},
    };
    for (const Case& c : cases) {
        Station s;
        s.ws.screen.printAt(3, 10, "half a line");
        const ProgramEnd end = expectEnd(
            [&] { s.ws.errors.handle(platform::Failure{c.code, "/data/GLBKET07.RND", "No space left"}, c.location); });
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
        // The current line is ended first: the report starts on the next row, column 1.
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 4), c.text);
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 5), "/data/GLBKET07.RND: No space left");
        // The message repeats the two screen rows, joined by a line break, so the caller has the
        // same text once the screen is gone.
        EXPECT_EQ(end.message, std::string(c.text) + "\n/data/GLBKET07.RND: No space left");
    }
}

TEST(FatalPath, NoFileIsClosedByTheProgram) {
    Station s;
    s.ws.files.open(4, s.file("APVEND.RND"), 280);
    // Unlike the restart after "N", a fatal end leaves the files open, and closing them is not the
    // handler's task.
    expectEnd([&] { s.ws.errors.handle(platform::Failure{57, "", "I/O error"}, 1); });
    EXPECT_TRUE(s.ws.files.isOpen(4));
}

// ---------------------------------------------------------------------------------------
// Device fault and paper out

TEST(DeviceFault, RetriedAtOnceUntilItLastsTooLong) {
    Station s;
    const platform::Failure fault{platform::code::DeviceFault, "LPT1", "device not ready"};
    // One call fewer than the limit must return each time, with no sleep and no beep, so the
    // device is tried again at once.
    for (int i = 1; i < CommonErrorHandler::DeviceRetryLimit; ++i) s.ws.errors.handle(fault, 9);
    EXPECT_EQ(s.clock.sleptTotal(), 0.0);
    EXPECT_EQ(s.ws.screen.beeps(), 0);

    s.ws.errors.succeeded();   // a success ends the run of retries
    // The count starts over after the success, so the same number of calls passes again and the
    // next one is fatal. Without the reset, the first call here would already reach the limit.
    for (int i = 1; i < CommonErrorHandler::DeviceRetryLimit; ++i) s.ws.errors.handle(fault, 9);
    const ProgramEnd end = expectEnd([&] { s.ws.errors.handle(fault, 9); });
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
    EXPECT_EQ(end.errorCode, platform::code::DeviceFault);
}

TEST(PaperOut, TellsTheOperatorWaitsForSpaceAndRetries) {
    struct Case {
        CommonErrorHandler::Form form;
        std::string message;
    };
    for (const Case& c : {Case{CommonErrorHandler::Form::Common, "Printer is not ready. "},
                          Case{CommonErrorHandler::Form::InvoicePosting, "Printer not ready. "}}) {
        SCOPED_TRACE(c.message);
        Station s;
        s.ws.errors.install(c.form);
        // The filler would show through if the message were written over the row without clearing
        // it.
        s.ws.screen.printAt(25, 1, std::string(79, '#'));
        s.keyboard.typeText("y").escape().typeText(" ");
        s.ws.errors.handle(platform::Failure{platform::code::PaperOut, "LPT1", "out of paper"}, 4);

        ASSERT_EQ(s.moments.size(), 3u);
        const std::string shown = s.moments[0].row25;
        EXPECT_EQ(shown.find('#'), std::string::npos);   // the row was cleared first
        // The message ends in a blank and the prompt begins with one, so two blanks stand between
        // them.
        EXPECT_NE(shown.find(c.message + " Press <space> to continue. "), std::string::npos) << shown;
        EXPECT_EQ(s.moments[2].row25, shown);            // "y" and Esc do not continue
        EXPECT_EQ(s.ws.screen.rowText(25), Blank80);
        EXPECT_EQ(s.keyboard.remaining(), 0u);
    }
}

TEST(PaperOut, AskedAgainWhileThePrinterStaysOut) {
    Station s;
    // Enter continues as well as space. Each failure asks anew and uses one key, so two calls give
    // two recorded moments.
    s.keyboard.typeText(" ").enter();
    const platform::Failure paperOut{platform::code::PaperOut, "LPT1", "out of paper"};
    s.ws.errors.handle(paperOut, 4);
    s.ws.errors.handle(paperOut, 4);
    EXPECT_EQ(s.moments.size(), 2u);
}
