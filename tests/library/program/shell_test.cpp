// The shell key: help screen, the batch file chosen only when it is there and not empty,
// and everything on the screen as it was afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "library/files/datafiles.h"
#include "library/program/screensave.h"
#include "support/support.h"

namespace {

using testsupport::TestStation;
using testsupport::trimmedRow;

struct ShellCall {
    std::string batchPath;
    std::vector<std::string> rows;   // the help screen as the shell started
    uint8_t attribute = 0;
    bool cursorVisible = false;
};

class SpShell : public ::testing::Test {
protected:
    // Gives the screen a pattern, colours, a cursor position and a hidden cursor that SPSHELL has
    // to deal with, then replaces the real shell by a recorder.
    void SetUp() override {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                t.ws.screen.at(r, c) = platform::Cell{static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r * 10 + c)};
        t.ws.screen.setColour(15, 4);
        t.ws.screen.locate(17, 42);
        t.ws.screen.setCursorVisible(false);
        // Copied last, so that it holds the complete pattern the tests compare with.
        before = t.ws.screen;

        t.ws.runShell = [this](const std::string& batchPath) {
            ShellCall call;
            call.batchPath = batchPath;
            for (int r = 1; r <= 8; ++r) call.rows.push_back(trimmedRow(t.ws.screen, r));
            call.attribute = t.ws.screen.attrAt(1, 1);
            call.cursorVisible = t.ws.screen.cursorVisible();
            calls.push_back(call);
            // Whatever happens meanwhile on the screen is gone afterwards.
            t.ws.screen.setColour(2, 6);
            t.ws.screen.clear();
            t.ws.screen.print("C:\\> dir");
        };
    }

    void writeBatch(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before SPSHELL looks. Opening it again replaces the earlier content.
        std::ofstream(t.folder.file("KORSHELL.BAT"), std::ios::binary) << text;
    }

    TestStation t;
    platform::Screen before;
    std::vector<ShellCall> calls;
};

TEST_F(SpShell, HelpTextInGreyOnBlackThenEverythingPutBack) {
    library::SPSHELL(t.ws);

    ASSERT_EQ(calls.size(), 1u);
    const ShellCall& call = calls[0];
    EXPECT_EQ(call.batchPath, "") << "no batch file: the plain shell";
    // Eight rows are compared, the last of them empty, so nothing may follow the EXIT line
    // directly.
    EXPECT_EQ(call.rows, (std::vector<std::string>{
                             "This function automatically executes a batch file 'KORSHELL.BAT' if you have",
                             "one set up.  Here is an example to call up LOTUS:",
                             "    CD \\123",
                             "    LOTUS",
                             "    CD \\KORVELAN",
                             "",
                             "Enter 'EXIT' when you are ready to return to the KORVELAN accounting system.",
                             "",
                         }));
    // Background 0 in the high four bits, foreground 7 in the low four.
    EXPECT_EQ(call.attribute, 0x07);
    EXPECT_TRUE(call.cursorVisible);

    EXPECT_TRUE(t.ws.screen.page(0) == before.page(0)) << "every cell restored";
    const auto& colours = t.ws.state.colours;
    // Colours are not put back as they were: SetUp chose 15 on 4, but the normal colours are in
    // force afterwards. Cells and cursor position do return to their old values.
    EXPECT_EQ(t.ws.screen.foreground(), colours[library::normalColour]);
    EXPECT_EQ(t.ws.screen.background(), colours[library::backgroundColour]);
    EXPECT_EQ(t.ws.screen.border(), colours[library::borderColour]);
    EXPECT_EQ(t.ws.screen.cursorRow(), 17);
    EXPECT_EQ(t.ws.screen.cursorCol(), 42);
    // SetUp hid the cursor, yet it is visible here: leaving the shell shows it whatever it was
    // before.
    EXPECT_TRUE(t.ws.screen.cursorVisible());
}

TEST_F(SpShell, BatchFileRunsOnlyWhenItHasContent) {
    // Creates the file with no bytes in it, so existence alone must not be enough to choose it.
    writeBatch("");
    library::SPSHELL(t.ws);
    writeBatch("echo hello\n");
    library::SPSHELL(t.ws);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].batchPath, "") << "an empty KORSHELL.BAT is not run";
    EXPECT_EQ(calls[1].batchPath, t.folder.file("KORSHELL.BAT"));
    EXPECT_TRUE(t.ws.screen.page(0) == before.page(0));
}

TEST_F(SpShell, AFolderNamedLikeTheBatchFileIsNotRun) {
    // The name exists but is a folder, so the check has to ask for more than existence.
    std::filesystem::create_directory(t.folder.file("KORSHELL.BAT"));
    library::SPSHELL(t.ws);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].batchPath, "");
}

TEST_F(SpShell, TheProgramsFileNumberOneStaysOpen) {
    writeBatch("echo hello\n");
    // The program already uses number 1, so the look at the batch file must neither close nor take
    // over that number. The path is compared as well, since another file could be open under it.
    t.ws.files.open(1, t.folder.file("APVEND.RND"), library::recordLength::Vendor);
    library::SPSHELL(t.ws);
    EXPECT_TRUE(t.ws.files.isOpen(1));
    EXPECT_EQ(t.ws.files.path(1), t.folder.file("APVEND.RND"));
}

TEST_F(SpShell, WithoutAShellTheScreenIsStillPutBack) {
    // Removes the recorder set up above. SPSHELL must cope with having nothing to call and still
    // go on to the restore.
    t.ws.runShell = nullptr;
    library::SPSHELL(t.ws);
    EXPECT_TRUE(t.ws.screen.page(0) == before.page(0));
    EXPECT_EQ(t.ws.screen.cursorRow(), 17);
}

}  // namespace
