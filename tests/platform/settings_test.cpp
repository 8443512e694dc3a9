// The suite settings file: its lines, folders taken from the file's own folder, and the
// defaults that let a run start without one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own TempFolder and so its own settings file. The file is suite.conf each
// time, which makes that folder the base for the relative values in the expectations below.
class Settings : public ::testing::Test {
protected:
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is handed out. A second call in the same test replaces the earlier
    // text.
    std::string write(const std::string& text) {
        const std::string path = folder.file("suite.conf");
        std::ofstream(path) << text;
        return path;
    }
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After
    // a failed load the test therefore still goes on, with whatever the settings then hold.
    platform::SuiteSettings load(const std::string& text) {
        platform::SuiteSettings settings;
        std::string reason;
        EXPECT_TRUE(platform::loadSettings(write(text), settings, reason)) << reason;
        return settings;
    }

    testsupport::TempFolder folder;
};

TEST_F(Settings, DrivesFoldersAndPrintersRelativeToTheFile) {
    const auto settings = load(
        "# the accounts office\n"
        "\n"
        "  drive.f = data  \n"
        "Drive.C = /srv/work\n"
        "current-drive = f\n"
        "current-folder = work\n"
        "program-folder = ../bin\n"
        "printer.lpt1 = /dev/usb/lp0\n"
        "printer.LPT2 = lp:office\n"
        "printer.COM1 = com1.out\n"
        "users-file = data/USERS.DAT\n");

    const platform::PathSettings paths = settings.paths();
    // Drive letters are looked up in upper case whatever case the file used: "drive.f = data" is
    // found under 'F', with the spaces around key and value dropped.
    EXPECT_EQ(paths.driveRoots.at('F'), folder.file("data"));
    EXPECT_EQ(paths.driveRoots.at('C'), "/srv/work");
    EXPECT_EQ(paths.currentDrive, 'F');
    EXPECT_EQ(paths.currentFolder, folder.file("work"));
    // "../bin" is resolved as well as joined: the expected path is the parent of the file's folder
    // plus "/bin", with no ".." left in it.
    EXPECT_EQ(settings.programFolder(), fs::path(folder.path()).parent_path().string() + "/bin");
    EXPECT_EQ(settings.printerTarget("LPT1"), "/dev/usb/lp0");
    EXPECT_EQ(settings.printerTarget("LPT2"), "lp:office");
    EXPECT_EQ(settings.printerTarget("COM1"), folder.file("com1.out"));
    EXPECT_EQ(settings.printerTarget("COM2"), folder.file("work") + "/COM2") << "unset: a file in the current folder";
    EXPECT_EQ(settings.usersFile(), folder.file("data/USERS.DAT"));

    // The mapping the programs then use.
    EXPECT_EQ(paths.hostPath("F:\\ACCTS\\APVEND.RND"), folder.file("data") + "/ACCTS/APVEND.RND");
    // A name without a drive goes to the current folder, here work, and not to the root of drive
    // F, which is data.
    EXPECT_EQ(paths.hostPath("SCREEN.REP"), folder.file("work") + "/SCREEN.REP");
}

TEST_F(Settings, AnEmptyFileStillGivesAWorkingSuite) {
    const auto settings = load("");
    const platform::PathSettings paths = settings.paths();
    // With no drive line there is still a current drive with an entry in the map; at() would throw
    // if the two did not agree.
    EXPECT_EQ(paths.driveRoots.at(paths.currentDrive), folder.path());
    EXPECT_EQ(paths.currentFolder, folder.path());
    EXPECT_EQ(settings.printerTarget("LPT1"), folder.file("LPT1"));
    EXPECT_EQ(settings.usersFile(), folder.file("USERS.DAT"));
    // readlink writes no terminating zero. The zeroed buffer and the size reduced by one leave
    // room for it, so self can be used as a C string.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(settings.programFolder(), fs::path(self).parent_path().string()) << "beside the running program";
}

TEST_F(Settings, WithoutAFileTheStartingFolderIsUsed) {
    const platform::SuiteSettings settings;   // no file given
    EXPECT_EQ(settings.paths().currentFolder, fs::current_path().string());
}

TEST_F(Settings, CurrentDriveDefaultsToANamedDrive) {
    const auto settings = load("drive.G = ledger\n");
    // With no current-drive line the one named drive is taken, and its root then serves as the
    // current folder too.
    EXPECT_EQ(settings.paths().currentDrive, 'G');
    EXPECT_EQ(settings.paths().currentFolder, folder.file("ledger"));
}

TEST_F(Settings, ValuesMayHoldEqualsSignsAndKeysAnyCase) {
    const auto settings = load("Printer.Lpt2 = lp:office=2\nPROGRAM-FOLDER=/opt/suite\n");
    // The line is split at its first equals sign, so "lp:office=2" keeps the second one as part of
    // the value.
    EXPECT_EQ(settings.printerTarget("LPT2"), "lp:office=2");
    EXPECT_EQ(settings.get("program-folder"), "/opt/suite");
    EXPECT_EQ(settings.get("Program-Folder"), "/opt/suite");
    EXPECT_EQ(settings.get("missing", "fallback"), "fallback");
}

TEST_F(Settings, UnreadableOrMalformedFilesAreReported) {
    platform::SuiteSettings settings;
    // A value set by hand beforehand shows whether a failed load clears or replaces what the
    // caller already holds.
    settings.values["kept"] = "yes";
    std::string reason;
    EXPECT_FALSE(platform::loadSettings(folder.file("none.conf"), settings, reason));
    EXPECT_NE(reason.find("none.conf"), std::string::npos);

    // The first line is valid and the second has no equals sign, so the reported number must be
    // that of the bad line, counted from 1.
    EXPECT_FALSE(platform::loadSettings(write("drive.F = data\njust words\n"), settings, reason));
    EXPECT_NE(reason.find("line 2"), std::string::npos);
    // Once the spaces are trimmed the key is empty, and that is refused just like a line without
    // an equals sign.
    EXPECT_FALSE(platform::loadSettings(write(" = value\n"), settings, reason));
    EXPECT_EQ(settings.get("kept"), "yes") << "a failed load changes nothing";
}

TEST_F(Settings, SavedSettingsLoadBackTheSame) {
    platform::SuiteSettings settings = load("drive.F = data\n");
    settings.values["printer.LPT1"] = "/dev/lp0";
    settings.values["users-file"] = "data/USERS.DAT";
    std::string reason;
    // No file name is passed: saving goes to the path the settings remember from their load, the
    // same settings.path that is read back below.
    ASSERT_TRUE(platform::saveSettings(settings, reason)) << reason;

    platform::SuiteSettings again;
    ASSERT_TRUE(platform::loadSettings(settings.path, again, reason)) << reason;
    EXPECT_EQ(again.values, settings.values);
    // The one entry counted is suite.conf itself, so a leftover of the save would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator{}), 1)
        << "no temporary file left beside it";
}

}  // namespace
