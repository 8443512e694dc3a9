/*
 * Sends print jobs to files, devices and lp queues and checks what arrives and when. A job opens
 * with begin or with its first write, and end closes it; text for a file goes through at once
 * unless the job is held, while a queue gets the whole job at its end. Failure is true when
 * something went wrong, so ASSERT_FALSE around a call means that it must succeed. After a failure
 * the text stays with the stream, to be sent again by retry or end or dropped by abandon.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/filebytes.h"
#include "support/support.h"

using platform::PrintStream;
using platform::PrintTarget;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

// Builds the target directly, since replace is not part of a settings value; by default a job is
// added to the file.
PrintTarget fileTarget(const std::string& path, bool replace = false) {
    PrintTarget t;
    t.kind = PrintTarget::Kind::File;
    t.path = path;
    t.replace = replace;
    return t;
}

// The kind depends on what is at the path as well as on its text: /dev/null is a device because a
// character device is there, while a folder or a name not yet on disk counts as a file.
TEST(PrintTargetTest, SettingsValuesNameTheirKind) {
    TempFolder folder;
    struct Case {
        std::string setting;
        PrintTarget::Kind kind;
        std::string path;
    } cases[] = {
        {"lp:office", PrintTarget::Kind::Queue, "office"},
        {"/dev/null", PrintTarget::Kind::Device, "/dev/null"},
        {folder.file("LPT1"), PrintTarget::Kind::File, folder.file("LPT1")},
        {folder.path(), PrintTarget::Kind::File, folder.path()},   // a folder is no device
    };
    for (const Case& c : cases) {
        const PrintTarget t = platform::printTargetOf(c.setting);
        EXPECT_EQ(t.kind, c.kind) << c.setting;
        EXPECT_EQ(t.path, c.path) << c.setting;
    }
}

TEST(PrintStreamTest, JobsAreAppendedToAPortFileAsAPrinterStacksPages) {
    TempFolder folder;
    const std::string port = folder.file("LPT1");
    writeFile(port, "earlier\r\n");
    PrintStream stream;
    stream.setTarget(fileTarget(port));
    ASSERT_FALSE(stream.write("one\r\n"));
    EXPECT_EQ(readFile(port), "earlier\r\none\r\n");   // written through at once
    ASSERT_FALSE(stream.end());
    ASSERT_FALSE(stream.write("two\r\n"));
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(port), "earlier\r\none\r\ntwo\r\n");
    EXPECT_EQ(stream.jobsEnded(), 2);
}

// Emptying belongs to setTarget, not to the job: the first job after it clears the file and later
// jobs append.
TEST(PrintStreamTest, AReplacedFileIsEmptiedOnceForEachTarget) {
    TempFolder folder;
    const std::string screen = folder.file("SCREEN.REP");
    writeFile(screen, "old report\r\n");
    PrintStream stream;
    stream.setTarget(fileTarget(screen, true));
    // The old report goes as soon as the job begins, before any text is written.
    ASSERT_FALSE(stream.begin(false));
    EXPECT_EQ(readFile(screen), "");
    ASSERT_FALSE(stream.write("a\r\n"));
    ASSERT_FALSE(stream.end());
    ASSERT_FALSE(stream.write("b\r\n"));   // a later job of the same target appends
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(screen), "a\r\nb\r\n");
    // The path is the same as before, but setting the target again arms the emptying once more.
    stream.setTarget(fileTarget(screen, true));   // chosen again: a new report
    ASSERT_FALSE(stream.write("c\r\n"));
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(screen), "c\r\n");
}

TEST(PrintStreamTest, AHeldJobIsDeliveredWholeAtItsEnd) {
    TempFolder folder;
    const std::string port = folder.file("LPT2");
    PrintStream stream;
    stream.setTarget(fileTarget(port));
    // true holds the job back: its text collects in the stream and the file gets nothing until
    // end.
    ASSERT_FALSE(stream.begin(true));
    ASSERT_FALSE(stream.write("page 1\r\n"));
    ASSERT_FALSE(stream.write("page 2\r\n"));
    EXPECT_EQ(readFile(port), "");
    // Two lines of eight bytes each, counting the carriage return and line feed.
    EXPECT_EQ(stream.pending(), 16u);
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(port), "page 1\r\npage 2\r\n");
    EXPECT_FALSE(stream.inJob());
}

TEST(PrintStreamTest, AJobStillOpenWhenTheStreamGoesIsDelivered) {
    TempFolder folder;
    const std::string port = folder.file("LPT1");
    {
        PrintStream stream;
        stream.setTarget(fileTarget(port));
        ASSERT_FALSE(stream.begin(true));
        ASSERT_FALSE(stream.write("unfinished\r\n"));
        // Still nothing in the file; the stream's destructor at the closing brace is what delivers
        // the job.
        EXPECT_EQ(readFile(port), "");
    }
    EXPECT_EQ(readFile(port), "unfinished\r\n");
}

TEST(PrintStreamTest, ACharacterDeviceIsWrittenTo) {
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("/dev/null"));
    EXPECT_FALSE(stream.write("to the device\r\n"));
    EXPECT_FALSE(stream.end());
}

TEST(PrintStreamTest, APrinterThatIsNotThereFailsWithCode27AndLosesNothing) {
    TempFolder folder;
    // The spool folder does not exist, so the file cannot be created until the test makes the
    // folder.
    const std::string missing = folder.file("spool/LPT1");
    PrintStream stream;
    stream.setTarget(fileTarget(missing));
    const platform::Failure first = stream.write("line 1\r\n");
    EXPECT_EQ(first.code, platform::code::PaperOut);
    EXPECT_EQ(first.path, missing);
    EXPECT_FALSE(first.reason.empty());
    // The failed write opened no job, yet its text is kept for retry.
    EXPECT_FALSE(stream.inJob());
    EXPECT_EQ(stream.retry().code, platform::code::PaperOut);   // still not there

    std::filesystem::create_directory(folder.file("spool"));
    EXPECT_FALSE(stream.retry());
    EXPECT_FALSE(stream.write("line 2\r\n"));
    EXPECT_FALSE(stream.end());
    EXPECT_EQ(readFile(missing), "line 1\r\nline 2\r\n");   // once each, in order
}

// A file target is created when missing, but a device is not: an ordinary file left under a
// device's name would collect the output unseen.
TEST(PrintStreamTest, AMissingDeviceIsNotCreated) {
    TempFolder folder;
    PrintTarget device;
    device.kind = PrintTarget::Kind::Device;
    device.path = folder.file("lp0");
    PrintStream stream;
    stream.setTarget(device);
    EXPECT_EQ(stream.write("x").code, platform::code::PaperOut);
    EXPECT_FALSE(std::filesystem::exists(device.path));
}

TEST(PrintStreamTest, APortWithoutATargetIsNotReady) {
    PrintStream stream;
    EXPECT_EQ(stream.write("x").code, platform::code::PaperOut);
}

// ---------------------------------------------------------------------------------------
// Print queues, through a stand-in for lp that records its arguments and the job.

class PrintQueueTest : public ::testing::Test {
protected:
    // Must stay above program, whose initialiser uses it; members are initialised in the order
    // they are declared.
    TempFolder folder;
    std::string program = folder.file("lp");

    void SetUp() override {
        writeFile(program,
                  "#!/bin/sh\n"
                  "dir=$(dirname \"$0\")\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args\"\n"
                  "cat >> \"$dir/jobs\"\n"
                  "echo 'request id is office-1' \n"
                  "if [ -f \"$dir/refuse\" ]; then exit 3; fi\n"
                  "exit 0\n");
        ::chmod(program.c_str(), 0755);
    }
};

TEST_F(PrintQueueTest, AJobGoesToLpWholeWithAFixedArgumentList) {
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("lp:office"));
    stream.setQueueProgram(program);
    ASSERT_FALSE(stream.write("first\r\n"));
    // The job ends with a 1A byte, which has to reach lp like any other: the queue is given raw
    // bytes.
    ASSERT_FALSE(stream.write("second\r\n\x1a"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("jobs")));   // nothing before the end
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(folder.file("jobs")), "first\r\nsecond\r\n\x1a");
    EXPECT_EQ(readFile(folder.file("args")), "-d\noffice\n-o\nraw\n-s\n");
}

// The name holds a semicolon and a command substitution. It must arrive as a single line in args,
// and neither file may appear, which shows that no shell has read it.
TEST_F(PrintQueueTest, AQueueNameIsOneArgumentAndNeverCommandText) {
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("lp:a;touch hacked $(touch hacked2)"));
    stream.setQueueProgram(program);
    ASSERT_FALSE(stream.write("x"));
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(folder.file("args")), "-d\na;touch hacked $(touch hacked2)\n-o\nraw\n-s\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("hacked")));
    EXPECT_FALSE(std::filesystem::exists("hacked2"));
}

// Passed on, "-h" could be taken by lp as an option. The missing args file shows that the program
// was not even started.
TEST_F(PrintQueueTest, AQueueNameThatLooksLikeAnOptionIsRefused) {
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("lp:-h"));
    stream.setQueueProgram(program);
    ASSERT_FALSE(stream.write("x"));
    EXPECT_EQ(stream.end().code, platform::code::PaperOut);
    EXPECT_FALSE(std::filesystem::exists(folder.file("args")));
    // The refused job is still in the stream, and its destructor would try to deliver it once
    // more.
    stream.abandon();
}

TEST_F(PrintQueueTest, ARefusedJobIsKeptAndSentAgain) {
    writeFile(folder.file("refuse"), "");
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("lp:office"));
    stream.setQueueProgram(program);
    ASSERT_FALSE(stream.write("report\r\n"));
    const platform::Failure refused = stream.end();
    EXPECT_EQ(refused.code, platform::code::PaperOut);
    EXPECT_NE(refused.reason.find("status 3"), std::string::npos);
    EXPECT_TRUE(stream.inJob());
    std::filesystem::remove(folder.file("refuse"));
    std::filesystem::remove(folder.file("jobs"));
    // Calling end again sends the kept job; nothing has to be written a second time.
    ASSERT_FALSE(stream.end());
    EXPECT_EQ(readFile(folder.file("jobs")), "report\r\n");
}

TEST_F(PrintQueueTest, AMissingLpIsAPrinterNotReady) {
    PrintStream stream;
    stream.setTarget(platform::printTargetOf("lp:office"));
    // Writing still succeeds, because the program is first needed at the end of the job.
    stream.setQueueProgram(folder.file("no-such-lp"));
    ASSERT_FALSE(stream.write("x"));
    const platform::Failure f = stream.end();
    EXPECT_EQ(f.code, platform::code::PaperOut);
    EXPECT_NE(f.reason.find("could not be run"), std::string::npos);
    stream.abandon();
}

}  // namespace
