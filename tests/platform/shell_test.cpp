/*
 * Runs real child shells through runCommandShell and checks the status it returns and the files
 * the children leave behind. Each batch script writes what it saw into a file in the test's
 * temporary folder, since the call itself gives back only a number. A path runs that batch file,
 * and an empty string starts the shell named by SHELL. Tests that change process-wide state, such
 * as the current folder, a signal action or SHELL, put it back before their expectations.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shelltest-XXXXXX";
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array
        // and holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }

    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path base_;
};

TEST_F(ShellTest, BatchPathIsOneArgumentNeverCommandText) {
    // Read as a command line, this path would run "touch <base>/pwned".
    std::string path = base_.string() + "/a b;touch " + base_.string() + "/pwned;x/KORSHELL.BAT";
    // The script records the name it was started by and ends with 3, a status that a plain success
    // or a shell that failed to start it would not give.
    write(path, "printf '%s' \"$0\" > '" + (base_ / "ran").string() + "'\nexit 3\n");

    EXPECT_EQ(runCommandShell(path), 3);
    EXPECT_EQ(read(base_ / "ran"), path);
    EXPECT_FALSE(fs::exists(base_ / "pwned"));
}

TEST_F(ShellTest, BatchNameStartingWithDashIsNotAnOption) {
    fs::path dir = base_ / "cwd";
    write(dir / "-c", "echo ok > ran\n");
    fs::path old = fs::current_path();
    // The bare name "-c" can only be passed as a relative one, so the test must stand in the
    // script's folder while the shell runs.
    fs::current_path(dir);
    int status = runCommandShell("-c");
    fs::current_path(old);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(dir / "ran"), "ok\n");
}

TEST_F(ShellTest, ChildStartsWithDefaultSignals) {
    // An ignored signal stays ignored in a shell script; the child must not inherit it.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &old);
    write(base_ / "k.bat", "kill -USR1 $$\necho survived > '" + (base_ / "after").string() + "'\n");
    int status = runCommandShell((base_ / "k.bat").string());
    sigaction(SIGUSR1, &old, nullptr);

    // A child ended by a signal is reported as 128 plus the signal number, as shells do.
    EXPECT_EQ(status, 128 + SIGUSR1);
    EXPECT_FALSE(fs::exists(base_ / "after"));
}

TEST_F(ShellTest, InteractiveShellIsTheUsersShell) {
    fs::path shell = base_ / "myshell";
    write(shell, "#!/bin/sh\necho \"$0\" > '" + (base_ / "ran").string() + "'\n");
    chmod(shell.c_str(), 0755);
    const char* old = std::getenv("SHELL");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // replaces the variable.
    std::string saved = old ? old : "";
    setenv("SHELL", shell.c_str(), 1);
    int status = runCommandShell("");
    if (old) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");

    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(base_ / "ran"), shell.string() + "\n");
}

TEST_F(ShellTest, MissingBatchFileIsTheShellsOwnFailure) {
    // /bin/sh starts and reports the missing file itself; the program is not harmed.
    int status = runCommandShell((base_ / "none.bat").string());
    EXPECT_GT(status, 0);
}

}  // namespace
}  // namespace platform
