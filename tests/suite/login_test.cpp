// The log-in and the users file behind it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "library/program/frame.h"
#include "suite/login.h"
#include "suite/menu.h"
#include "suite/users.h"
#include "suite_fixture.h"
#include "support/filebytes.h"

namespace {

using library::ProgramEnd;
using suitetest::SuiteStation;
using testsupport::readFile;

// Runs the log-in program against a scripted keyboard and screen, then tests the users file
// functions directly. The station's constructor writes a users file with two users through
// MakeUser and WriteUsers and puts stale values into the shared state, so a test has only to
// script its keys and call run(). The returned ProgramEnd tells how the program ended, while
// ws.state and the screen hold what it left behind. Keys must be scripted, and any beforeKey hook
// set, before run(), which returns when the program has ended.
struct LogInStation : SuiteStation {
    LogInStation() {
        std::vector<suite::UserEntry> users;
        std::string reason;
        for (const auto& [name, password, level] :
             {std::tuple{"CLERK", "counting-beans", "3"}, std::tuple{"Boss", "Rosebud 1941", "9"}}) {
            auto user = suite::MakeUser(name, password, level, reason);
            EXPECT_TRUE(user) << reason;
            users.push_back(*user);
        }
        EXPECT_TRUE(suite::WriteUsers(settings.usersFile(), users, reason)) << reason;
        // Whatever a previous program left: the log-in starts from nothing.
        ws.state.userLevel = "9";
        ws.state.companyName = "Left over";
    }
    ProgramEnd run() { return library::RunProgram(ws, suite::LogInProgram); }
};

TEST(LogIn, RightPasswordHandsOverToTheMenuWithTheUsersLevel) {
    struct Case {
        const char* name;
        const char* password;
        const char* level;
    };
    // CLERK's level 3 differs from the stale "9" of the station, so that case proves the level is
    // replaced. The second case types "boss" for the stored "Boss": case does not count in names.
    const Case cases[] = {{"CLERK", "counting-beans", "3"}, {"boss", "Rosebud 1941", "9"}};
    for (const auto& c : cases) {
        LogInStation station;
        station.typeLines({c.name, c.password});
        const ProgramEnd end = station.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver) << c.name;
        EXPECT_EQ(end.target, "MENU") << c.name;
        EXPECT_EQ(station.ws.state.userLevel, c.level) << c.name;
        // This caller tells the menu that it follows a log-in and has to fill the shared state.
        EXPECT_EQ(station.ws.state.callerProgram, suite::LogInCaller) << c.name;
        // "Left over" must be gone; the company name comes back when the menu fills the state from
        // the system parameters.
        EXPECT_EQ(station.ws.state.companyName, "") << c.name;
        EXPECT_EQ(station.ws.state.keyCodes, library::defaultSharedState().keyCodes) << c.name;
    }
}

TEST(LogIn, ThreeFailedTriesEndTheProgram) {
    LogInStation station;
    // Three ways to fail: a password one letter short, a password that belongs to the other user,
    // and a name that is not in the file.
    station.typeLines({"CLERK", "counting-bean", "BOSS", "counting-beans", "nobody", "Rosebud 1941"});
    const ProgramEnd end = station.run();
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
    // With no key left over, the third try was really read and the program did not give up
    // earlier.
    EXPECT_EQ(station.keyboard.remaining(), 0u);
    EXPECT_EQ(station.ws.screen.beeps(), 3);
    EXPECT_NE(testsupport::trimmedRow(station.ws.screen, 23).find("Log-in refused after 3 tries."), std::string::npos);
}

TEST(LogIn, AFailedTryIsToldAndTheNextMayStillSucceed) {
    LogInStation station;
    std::string message, attempt;
    // The hook runs before a key is read and gets the number of keys already used, so it sees the
    // screen as the user would at that moment.
    station.keyboard.beforeKey = [&](size_t consumed) {
        // The first key of the second try: after "CLERK" Enter "wrong" Enter.
        if (consumed != 12) return;
        message = testsupport::trimmedRow(station.ws.screen, 23);
        attempt = testsupport::trimmedRow(station.ws.screen, 15);
    };
    station.typeLines({"CLERK", "wrong", "CLERK", "counting-beans"});
    const ProgramEnd end = station.run();
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_NE(message.find("User name or password not recognised."), std::string::npos) << message;
    EXPECT_NE(attempt.find("Try 2 of 3."), std::string::npos) << attempt;
}

TEST(LogIn, PasswordIsShownMasked) {
    LogInStation station;
    std::string row;
    station.keyboard.beforeKey = [&](size_t consumed) {
        // Ten keys are used up here: five letters and Enter for the name, then four letters of the
        // password. Four stars must therefore stand on the row.
        if (consumed == 6 + 4) row = testsupport::trimmedRow(station.ws.screen, 12);   // after "CLERK" Enter "coun"
    };
    station.typeLines({"CLERK", "counting-beans"});
    station.run();
    EXPECT_NE(row.find("Password  :  ****"), std::string::npos) << row;
    EXPECT_EQ(row.find("coun"), std::string::npos) << row;
}

TEST(LogIn, EscLeavesWithoutAnyHandOver) {
    LogInStation station;
    // Esc comes in the middle of the name, with no Enter before it, so no try has been made.
    station.keyboard.typeText("CLE").escape();
    const ProgramEnd end = station.run();
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Exit);
    EXPECT_EQ(end.errorCode, 0);
}

TEST(LogIn, NoUsersFileEndsWithAMessage) {
    // The plain station is used because LogInStation would write a users file.
    SuiteStation station;
    const ProgramEnd end = library::RunProgram(station.ws, suite::LogInProgram);
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
    EXPECT_NE(end.message.find("No users are set up"), std::string::npos) << end.message;
}

TEST(UsersFile, NeverHoldsThePasswordAndIsPrivate) {
    LogInStation station;
    const std::string path = station.settings.usersFile();
    // The constructor of the station has already written the file, so no program needs to run
    // first.
    const std::string text = readFile(path);
    EXPECT_EQ(text.find("counting-beans"), std::string::npos);
    EXPECT_EQ(text.find("Rosebud"), std::string::npos);
    // The name is followed directly by the salt, which begins with "$".
    EXPECT_NE(text.find("CLERK:$"), std::string::npos) << text;

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 leaves reading and writing
    // to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UsersFile, SamePasswordGetsADifferentSaltEachTime) {
    std::string reason;
    const auto a = suite::MakeUser("A", "same", "5", reason);
    const auto b = suite::MakeUser("B", "same", "5", reason);
    ASSERT_TRUE(a && b) << reason;
    // Different salts make the hashes differ too, so equal passwords cannot be spotted by
    // comparing lines of the file.
    EXPECT_NE(a->salt, b->salt);
    EXPECT_NE(a->hash, b->hash);
    EXPECT_TRUE(suite::VerifyPassword(*a, "same"));
    // Unlike names, passwords are compared with their case.
    EXPECT_FALSE(suite::VerifyPassword(*a, "Same"));
    EXPECT_FALSE(suite::VerifyPassword(*a, ""));
}

TEST(UsersFile, ReadsBackWhatWasWrittenAndRefusesDamagedLines) {
    SuiteStation station;
    const std::string path = station.folder.file("USERS.DAT");
    std::string reason;
    std::vector<suite::UserEntry> users;
    EXPECT_TRUE(suite::ReadUsers(path, users, reason)) << "a missing file is an empty list";
    EXPECT_TRUE(users.empty());

    auto user = suite::MakeUser("ANNE", "pw", "7", reason);
    ASSERT_TRUE(user) << reason;
    ASSERT_TRUE(suite::WriteUsers(path, {*user}, reason)) << reason;
    ASSERT_TRUE(suite::ReadUsers(path, users, reason)) << reason;
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "ANNE");
    EXPECT_EQ(users[0].level, "7");
    EXPECT_TRUE(suite::VerifyPassword(users[0], "pw"));
    // The result points into the vector passed in, so it holds only as long as that vector is not
    // changed. "ANN" below shows that the beginning of a name is no match.
    EXPECT_EQ(suite::FindUser(users, "anne"), &users[0]);
    EXPECT_EQ(suite::FindUser(users, "ANN"), nullptr);

    // A line is name, salt, hash and level, parted by colons. In turn these lack the level, have
    // level 0, have a space in the name and have an empty salt.
    for (const char* damaged : {"ANNE:$6$x:hash\n", "ANNE:$6$x:hash:0\n", "AN NE:$6$x:hash:5\n", "ANNE::hash:5\n"}) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before ReadUsers opens the file. Each round replaces the line of the one before.
        std::ofstream(path) << damaged;
        EXPECT_FALSE(suite::ReadUsers(path, users, reason)) << damaged;
    }
}

TEST(UsersFile, RefusesNamesAndLevelsItCannotStore) {
    std::string reason;
    // A colon would be taken for the end of the field when the line is read back. The last name is
    // 21 letters long.
    for (const char* name : {"", "A B", "A:B", "ABCDEFGHIJKLMNOPQRSTU"})
        EXPECT_FALSE(suite::MakeUser(name, "pw", "5", reason)) << name;
    for (const char* level : {"", "0", "10", "A"}) EXPECT_FALSE(suite::MakeUser("A", "pw", level, reason)) << level;
}

TEST(UsersFile, RandomPasswordsAreFreshAndPlain) {
    const std::string a = suite::RandomPassword(), b = suite::RandomPassword();
    EXPECT_EQ(a.size(), 12u);
    EXPECT_NE(a, b);
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << a;
}

}  // namespace
