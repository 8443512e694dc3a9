// Hand-over by exec: the packet's byte form, the private descriptor it travels on, the
// receiving side that ignores a stray descriptor 3, and a real exec of a program that
// reads what it was handed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/handover.h"
#include "support/support.h"

namespace {

using platform::HandOverPacket;

// Cell i of page p gets the low eight bits of i * 7 + p and i * 13 + p, so cell 1 is (7, 13) on
// page 0 and (8, 14) on page 1. Swapped pages, swapped bytes within a cell and shifted cells
// therefore all show up in a comparison.
platform::Screen busyScreen() {
    platform::Screen screen;
    for (int p = 0; p < 2; ++p) {
        auto& page = screen.page(p);
        for (size_t i = 0; i < page.size(); ++i)
            page[i] = platform::Cell{static_cast<uint8_t>((i * 7 + p) & 0xFF), static_cast<uint8_t>((i * 13 + p) & 0xFF)};
    }
    screen.setFunctionKeyLine(false);
    screen.setColour(14, 1);
    screen.setBorder(3);
    screen.locate(24, 61);
    screen.setCursorVisible(true);
    return screen;
}

// The checks are EXPECTs, so one run reports every part that differs. The pages are compared with
// == inside EXPECT_TRUE, which keeps a mismatch from printing all their cells.
void expectSameScreen(const platform::Screen& a, const platform::Screen& b) {
    EXPECT_TRUE(a.page(0) == b.page(0));
    EXPECT_TRUE(a.page(1) == b.page(1));
    EXPECT_EQ(a.cursorRow(), b.cursorRow());
    EXPECT_EQ(a.cursorCol(), b.cursorCol());
    EXPECT_EQ(a.cursorVisible(), b.cursorVisible());
    EXPECT_EQ(a.foreground(), b.foreground());
    EXPECT_EQ(a.background(), b.background());
    EXPECT_EQ(a.border(), b.border());
    EXPECT_EQ(a.functionKeyLine(), b.functionKeyLine());
}

// Builds the same packet on every call, so a test can send one and compare the result with a
// second call instead of keeping the first.
HandOverPacket fullPacket() {
    HandOverPacket packet;
    packet.settingsPath = "/srv/accounts/suite.conf";
    packet.hasState = true;
    // Byte i is i * 31 cut to eight bits: i = 9 gives 279, stored as 23. As 31 is odd, any 256
    // bytes in a row hold every value, zero and line feed included, so handling the state as text
    // would be noticed.
    for (int i = 0; i < 900; ++i) packet.state.push_back(static_cast<uint8_t>(i * 31));
    packet.hasScreen = true;
    packet.screen = busyScreen();
    return packet;
}

// The screen is compared just when one was sent; without one, the contents of got.screen are left
// open.
void expectSamePacket(const HandOverPacket& got, const HandOverPacket& sent) {
    EXPECT_EQ(got.settingsPath, sent.settingsPath);
    EXPECT_EQ(got.hasState, sent.hasState);
    EXPECT_EQ(got.state, sent.state);
    EXPECT_EQ(got.hasScreen, sent.hasScreen);
    if (sent.hasScreen) expectSameScreen(got.screen, sent.screen);
}

// Keeps whatever the test process has on descriptor 3 and puts it back afterwards.
class DescriptorThree : public ::testing::Test {
protected:
    // The flags are read first because a duplicate does not carry them along. The duplicate gets a
    // number of 20 or more, clear of 3, and closes on exec. With nothing on 3, both fields stay -1
    // and the close fails harmlessly.
    void SetUp() override {
        savedFlags = fcntl(3, F_GETFD);
        saved = savedFlags == -1 ? -1 : fcntl(3, F_DUPFD_CLOEXEC, 20);
        close(3);
    }
    // Closes whatever the test left on 3. dup2 clears close-on-exec on the new descriptor, so the
    // saved flags have to be set after it.
    void TearDown() override {
        close(3);
        if (saved >= 0) {
            dup2(saved, 3);
            fcntl(3, F_SETFD, savedFlags);
            close(saved);
        }
    }
    // Reading the descriptor flags neither moves the file offset nor takes any bytes, so the check
    // does not disturb what is on 3.
    static bool open3() { return fcntl(3, F_GETFD) != -1; }
    // Moves a descriptor onto 3 (it may already be 3, the lowest free number).
    static void placeOnThree(int fd) {
        // dup2 of 3 onto itself would change nothing, and the close below would then drop the very
        // descriptor the test needs.
        if (fd == 3) return;
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(dup2(fd, 3), 3);
        close(fd);
    }

    int saved = -1;
    int savedFlags = -1;
};

TEST(HandOverScreen, BothPagesCursorColoursAndKeyLineSurvive) {
    const platform::Screen screen = busyScreen();
    platform::Screen copy;
    ASSERT_TRUE(platform::decodeScreen(platform::encodeScreen(screen), copy));
    expectSameScreen(copy, screen);
}

TEST(HandOverPacket, RoundTripWithAndWithoutState) {
    HandOverPacket packet = fullPacket();
    HandOverPacket got;
    ASSERT_TRUE(platform::decodePacket(platform::encodePacket(packet), got));
    expectSamePacket(got, packet);

    packet.hasState = false;   // a restart of the start program
    packet.state.clear();
    packet.hasScreen = false;
    // Decodes into the packet that still holds the first result, so the decoder has to clear the
    // old state and the screen flag itself.
    ASSERT_TRUE(platform::decodePacket(platform::encodePacket(packet), got));
    EXPECT_FALSE(got.hasState);
    EXPECT_TRUE(got.state.empty());
    EXPECT_FALSE(got.hasScreen);
}

// Each non-empty case is a good packet with one thing wrong. The path set beforehand shows that a
// refused packet does not overwrite the caller's.
TEST(HandOverPacket, AnythingElseIsRefused) {
    const std::vector<uint8_t> good = platform::encodePacket(fullPacket());
    std::vector<std::vector<uint8_t>> bad;
    bad.emplace_back();                                         // empty
    bad.emplace_back(good.begin(), good.begin() + 8);           // magic only
    bad.emplace_back(good.begin(), good.end() - 1);             // cut short
    bad.push_back(good);
    bad.back().push_back(0);                                    // trailing byte
    bad.push_back(good);
    bad.back()[0] ^= 1;                                         // other magic
    bad.push_back(good);
    bad.back()[8] += 1;                                         // other version
    for (const auto& bytes : bad) {
        HandOverPacket got;
        got.settingsPath = "untouched";
        EXPECT_FALSE(platform::decodePacket(bytes, got)) << bytes.size() << " bytes";
        EXPECT_EQ(got.settingsPath, "untouched");
    }
}

TEST_F(DescriptorThree, PacketWrittenToAPrivateSealedDescriptorReadsBack) {
    std::string reason;
    const int fd = platform::writePacketDescriptor(fullPacket(), reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "only the hand-over passes it on";
    const char byte = 'x';
    EXPECT_EQ(pwrite(fd, &byte, 1, 0), -1) << "sealed against writing";
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "no name in any folder";

    HandOverPacket got;
    // Reading back the full packet also shows that the write tried above left byte 0 alone.
    ASSERT_TRUE(platform::readPacketDescriptor(fd, got));
    expectSamePacket(got, fullPacket());
    close(fd);
}

// Puts the packet where a program started by the hand-over would find it, then checks that
// receiving leaves 3 free again.
TEST_F(DescriptorThree, ReceivingTakesThePacketAndClosesTheDescriptor) {
    std::string reason;
    const int fd = platform::writePacketDescriptor(fullPacket(), reason);
    ASSERT_GE(fd, 0) << reason;
    placeOnThree(fd);

    HandOverPacket got;
    ASSERT_TRUE(platform::receiveHandOver(got));
    expectSamePacket(got, fullPacket());
    EXPECT_FALSE(open3());
}

TEST_F(DescriptorThree, AStrayDescriptorThreeIsLeftAlone) {
    HandOverPacket got;
    EXPECT_FALSE(platform::receiveHandOver(got)) << "nothing on 3";

    testsupport::TempFolder folder;
    std::ofstream(folder.file("other")) << "some file the shell left open";
    // open returns the lowest free number. SetUp freed 3, and the temporary stream above is
    // already closed, so the file lands there.
    ASSERT_EQ(open(folder.file("other").c_str(), O_RDONLY), 3);
    EXPECT_FALSE(platform::receiveHandOver(got));
    EXPECT_TRUE(open3());
    EXPECT_EQ(lseek(3, 0, SEEK_CUR), 0) << "not read from";
    close(3);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int writeEnd = fcntl(pipeFds[1], F_DUPFD, 10);   // keep it off 3
    close(pipeFds[1]);
    placeOnThree(pipeFds[0]);
    // Bytes taken from a pipe cannot be put back, so the receiver has to turn the descriptor down
    // without reading it.
    ASSERT_EQ(write(writeEnd, "KVHAND01", 8), 8);
    EXPECT_FALSE(platform::receiveHandOver(got)) << "a pipe is not a packet";
    EXPECT_TRUE(open3());
    char buffer[8];
    // The write end is still open here, so if the bytes had been taken this read would wait for
    // more and the test would hang rather than fail.
    EXPECT_EQ(read(3, buffer, 8), 8) << "its bytes were not taken";
    close(writeEnd);
}

TEST(ProgramAvailable, OnlyPlainNamesOfExecutableFiles) {
    testsupport::TempFolder folder;
    std::ofstream(folder.file("VEDT")) << "#!/bin/sh\n";
    chmod(folder.file("VEDT").c_str(), 0755);
    std::ofstream(folder.file("NOTEXEC")) << "data";
    // Folders normally carry execute bits too, so a test of the permission alone would accept this
    // one.
    std::filesystem::create_directory(folder.file("ADIR"));

    EXPECT_TRUE(platform::programAvailable(folder.path(), "VEDT"));
    // "./VEDT" leads to the real program and is refused all the same: the name has to be plain,
    // whatever file it would reach.
    for (const char* name : {"VLST", "NOTEXEC", "ADIR", "", "../VEDT", "./VEDT", "VE DT", "VEDT;ls"})
        EXPECT_FALSE(platform::programAvailable(folder.path(), name)) << name;
    EXPECT_FALSE(platform::programAvailable(folder.path() + "/ADIR/..", "../" + folder.path()));
}

TEST_F(DescriptorThree, AMissingProgramIsAFailureAndChangesNothing) {
    testsupport::TempFolder folder;
    // Occupies 3 with something recognisable. If the packet were put there before the program was
    // looked for, the fstat below would no longer find a character device.
    ASSERT_EQ(open("/dev/null", O_RDONLY), 3);
    std::string reason;
    EXPECT_FALSE(platform::execProgram(folder.path(), "MENU", fullPacket(), reason));
    EXPECT_NE(reason.find("MENU"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(fstat(3, &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "descriptor 3 is still /dev/null";
}

// A real exec: the child replaces itself by a small program that copies descriptor 3 into
// a file; the packet in that file is the one handed over.
TEST(HandOverExec, TheNextProgramFindsThePacketOnDescriptorThree) {
    testsupport::TempFolder folder;
    const std::string program = folder.file("READER");
    // The script finds its folder through $0, so the working directory does not matter. Its last
    // command succeeds just when there are no arguments, so the exit status checks that as well.
    std::ofstream(program) << "#!/bin/sh\n"
                              "cat <&3 > \"$(dirname \"$0\")/received\"\n"
                              "[ \"$#\" = 0 ] && echo none > \"$(dirname \"$0\")/arguments\"\n";
    chmod(program.c_str(), 0700);

    const HandOverPacket packet = fullPacket();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string reason;
        platform::execProgram(folder.path(), "READER", packet, reason);
        // Reached when the exec failed. _exit skips the destructors and buffered output copied
        // from the test process, and 127 makes the status check below fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(folder.file("received"), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HandOverPacket got;
    ASSERT_TRUE(platform::decodePacket(bytes, got));
    expectSamePacket(got, packet);
    EXPECT_TRUE(std::filesystem::exists(folder.file("arguments"))) << "nothing on the command line";
}

}  // namespace
