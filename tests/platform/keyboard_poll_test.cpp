// Reading a key without waiting: the scripted keyboard's busy keys and the terminal
// keyboard on a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/keyboard.h"
#include "platform/terminalkeyboard.h"

using platform::ScriptedKeyboard;

TEST(KeyboardPoll, BusyKeysNeverMixWithTheScript) {
    ScriptedKeyboard kb;
    kb.typeText("ab");
    kb.pressWhileBusy("\x1b", 2).pressWhileBusy("x");
    EXPECT_EQ(kb.pollKey(), std::nullopt);
    EXPECT_EQ(kb.pollKey(), std::nullopt);
    EXPECT_EQ(kb.pollKey(), std::optional<std::string>("\x1b"));
    EXPECT_EQ(kb.pollKey(), std::optional<std::string>("x"));
    EXPECT_EQ(kb.pollKey(), std::nullopt);
    EXPECT_EQ(kb.polls(), 5u);
    EXPECT_EQ(kb.readKey(), "a");   // the script is untouched
    EXPECT_EQ(kb.remaining(), 1u);
}

TEST(KeyboardPoll, TerminalKeyboardDoesNotWait) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::TerminalKeyboard kb(fds[0]);
    int painted = 0;
    kb.setBeforeWait([&] { ++painted; });
    EXPECT_EQ(kb.pollKey(), std::nullopt);
    ASSERT_EQ(write(fds[1], "q\x1b[B", 4), 4);
    EXPECT_EQ(kb.pollKey(), std::optional<std::string>("q"));
    EXPECT_EQ(kb.pollKey(), std::optional<std::string>(platform::extendedKey(platform::scan::Down)));
    ASSERT_EQ(write(fds[1], "\x1b", 1), 1);   // a lone Esc is the Esc key once the sequence time is up
    EXPECT_EQ(kb.pollKey(), std::optional<std::string>("\x1b"));
    EXPECT_EQ(kb.pollKey(), std::nullopt);
    EXPECT_GE(painted, 5);   // the screen is painted each time, so that progress shows
    close(fds[0]);
    close(fds[1]);
}
