/*
 * Checks the two authorisation routines, SPVNPASS for payables codes and SPGLPASS for ledger
 * codes, which look up a program code and compare the user's level with the levels listed for it.
 * An allowed user gets that list back in result; any refusal gives "@@@@". A known code with a
 * wrong level also clears the screen, beeps and waits for a key, while an unknown code is refused
 * without a sign. Keys are queued before the call, as the refusal reads them while it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/program/authorisation.h"
#include "support/support.h"

using namespace library;
using testsupport::TestStation;

namespace {

class AuthorisationTest : public ::testing::Test {
protected:
    // Fills the screen so that the refusal's clearing shows.
    void fillScreen() {
        for (int row = 1; row <= 24; ++row) ws.screen.printAt(row, 1, std::string(80, '#'));
    }

    TestStation station;
    Workstation& ws = station.ws;
    // Neither a list of levels nor the refusal mark, so a routine that wrote nothing would be
    // noticed.
    std::string result = "unset";
};

TEST_F(AuthorisationTest, AllowedLevelGetsTheRowsLevels) {
    // payables chooses the routine, and with it the table that the code is looked up in.
    struct Case { const char* code; const char* level; const char* levels; bool payables; };
    // What comes back is the row's whole list and not the user's own level: for VMNT both 9 and 8
    // give 98.
    const Case cases[] = {
        {"VMNT", "9", "98", true},
        {"VMNT", "8", "98", true},
        {"VSHO", "2", "98765432", true},
        {"VFORMSET", "6", "9876", true},
        {"VTAG", "1", "987654321", true},
        {"LJRN", "8", "98", false},
        {"LXKH", "5", "98765", false},
        {"LSHT", "9", "98", false},
    };
    for (const Case& c : cases) {
        ws.state.userLevel = c.level;
        result = "unset";
        if (c.payables) SPVNPASS(ws, c.code, result); else SPGLPASS(ws, c.code, result);
        EXPECT_EQ(result, c.levels) << c.code << " level " << c.level;
    }
    // Being allowed is silent: no beep, and no key taken from the operator.
    EXPECT_EQ(ws.screen.beeps(), 0);
    EXPECT_EQ(station.keyboard.consumed(), 0u);
}

TEST_F(AuthorisationTest, VendorListingAllowsEveryLevel) {
    for (char level = '1'; level <= '9'; ++level) {
        ws.state.userLevel = std::string(1, level);
        SPVNPASS(ws, "VLST", result);
        EXPECT_EQ(result, "987654321") << level;
    }
}

TEST_F(AuthorisationTest, RefusalClearsBeepsShowsTheMessageAndWaitsForSpace) {
    ws.state.userLevel = "7";
    fillScreen();
    std::string shown;
    // Starts at -1, a count the screen cannot give, so the check below also fails if no key was
    // ever asked for.
    int beepsWhileShown = -1;
    station.keyboard.beforeKey = [&](size_t consumed) {
        // Before the first key the message is still up; after the closing Space it is gone, so
        // this is the moment to copy it.
        if (consumed == 0) {
            shown = ws.screen.rowText(12);
            beepsWhileShown = ws.screen.beeps();
        }
    };
    // The y must be ignored and only the blank after it may end the message.
    station.keyboard.typeText("y ");

    SPVNPASS(ws, "VMNT", result);

    EXPECT_EQ(result, "@@@@");
    EXPECT_EQ(beepsWhileShown, 1);
    // 43 characters with the prompt: (52 - 43) / 2 + 1 = 5.5, to the even 6.
    const std::string expected = std::string(5, ' ') + "User is not authorized to use this routine." +
                                 " Press <space> to continue. ";
    // Blanks to the end of the row also show that the # filling was cleared before the message was
    // written.
    EXPECT_EQ(shown, expected + std::string(80 - expected.size(), ' '));
    // The low four bits of the attribute hold the foreground colour.
    EXPECT_EQ(ws.screen.at(12, 6).attr & 15, ws.state.colours[messageColour]);
    // The screen was cleared, and the message is gone once space was pressed.
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 1), "");
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 12), "");
    EXPECT_EQ(station.keyboard.remaining(), 0u);
}

TEST_F(AuthorisationTest, LevelsThatAreEmptyLongOrNotListedAreRefused) {
    struct Case { const char* code; const char* level; bool payables; };
    // The level must be exactly one listed character: 99 is refused although it is made of nines,
    // and so is an empty level.
    const Case cases[] = {
        {"VEDT", "", true}, {"VEDT", "99", true}, {"VEDT", "4", true}, {"VMNT", "x", true},
        {"VPAY", "5", true}, {"LJRN", "7", false}, {"LMNT", "", false},
    };
    for (const Case& c : cases) {
        ws.state.userLevel = c.level;
        const int beepsBefore = ws.screen.beeps();
        // Enter ends the message as Space does. One is queued per case, and none may be left over
        // afterwards.
        station.keyboard.enter();
        if (c.payables) SPVNPASS(ws, c.code, result); else SPGLPASS(ws, c.code, result);
        EXPECT_EQ(result, "@@@@") << c.code << " level '" << c.level << "'";
        EXPECT_EQ(ws.screen.beeps(), beepsBefore + 1) << c.code;
        EXPECT_EQ(station.keyboard.remaining(), 0u) << c.code;
    }
}

TEST_F(AuthorisationTest, UnknownCodeIsRefusedSilently) {
    fillScreen();
    const std::string before = ws.screen.rowText(12);
    // VMN is the start of a real code, so it shows that codes are compared whole and not by their
    // beginning.
    for (const char* code : {"XXXX", "", "VMN"}) {
        result = "unset";
        SPVNPASS(ws, code, result);
        EXPECT_EQ(result, "@@@@") << code;
    }
    // A payables code is unknown to the ledger table, and the other way round.
    SPGLPASS(ws, "VMNT", result);
    EXPECT_EQ(result, "@@@@");
    SPVNPASS(ws, "LJRN", result);
    EXPECT_EQ(result, "@@@@");

    EXPECT_EQ(ws.screen.beeps(), 0);
    // Row 12 is where a refusal message would stand, so the # filling still there shows that
    // nothing was cleared or written.
    EXPECT_EQ(ws.screen.rowText(12), before);
    EXPECT_EQ(station.keyboard.consumed(), 0u);
}

TEST(AuthorisationTables, EndWithTheEndRow) {
    for (AuthorisationTable table : {payablesAuthorisation, ledgerAuthorisation}) {
        // back() needs at least one row, so an empty table stops the test here.
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table.back().programCode, "@@@@");
        // The end row's levels are the same mark that a refusal returns.
        EXPECT_EQ(table.back().levels, "@@@@");
    }
    // The sizes include the end row, so there are 17 payables rows and 15 ledger rows before it.
    // Adding a program means raising the number here.
    EXPECT_EQ(payablesAuthorisation.size(), 18u);
    EXPECT_EQ(ledgerAuthorisation.size(), 16u);
}

}  // namespace
