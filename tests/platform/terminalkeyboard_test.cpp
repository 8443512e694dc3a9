/*
 * Feeds raw bytes through a pipe to a TerminalKeyboard and checks which keys come out. The test
 * holds the write end and the keyboard reads the other, so timing, split sequences and end of
 * input can be produced without a terminal.
 */
#include "platform/terminalkeyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

class TerminalKeyboardTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int fds_[2] = {-1, -1};
};

TEST_F(TerminalKeyboardTest, LoneEscapeAfterTheDelayAndSequencesAtOnce) {
    TerminalKeyboard keyboard(fds_[0]);
    int waits = 0;
    keyboard.setBeforeWait([&] { ++waits; });

    send("\x1b");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard.readKey(), keyEscape);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(KeyDecoder::escapeDelayMs));

    send("\x1b[Ax");
    EXPECT_EQ(keyboard.readKey(), extendedKey(scan::Up));
    EXPECT_EQ(keyboard.readKey(), "x");  // already read: no wait, no paint
    // One wait is for the lone Escape and one for the arrow sequence. The delay that settles a
    // lone Escape does not call the hook again.
    EXPECT_EQ(waits, 2);
}

TEST_F(TerminalKeyboardTest, SequenceArrivingInPieces) {
    TerminalKeyboard keyboard(fds_[0]);
    // The sequence is cut after "[", so the reader must hold the unfinished part until "6~"
    // arrives 10 ms later.
    std::thread typist([this] {
        send("\x1b[");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        send("6~");
    });
    EXPECT_EQ(keyboard.readKey(), extendedKey(scan::PageDown));
    typist.join();
}

TEST_F(TerminalKeyboardTest, EndOfInputEndsTheProgram) {
    TerminalKeyboard keyboard(fds_[0]);
    close(fds_[1]);
    // The -1 tells TearDown that the write end is already closed.
    fds_[1] = -1;
    EXPECT_EXIT(keyboard.readKey(), testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
}  // namespace platform
