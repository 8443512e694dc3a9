// The menu: the shared state it builds after a log-in, and what it hands over to.
#include <gtest/gtest.h>

#include "library/program/frame.h"
#include "library/files/sysparam.h"
#include "platform/files.h"
#include "suite/company.h"
#include "suite/menu.h"
#include "suite_fixture.h"

namespace {

using library::ProgramEnd;
using suitetest::SuiteStation;
namespace scan = platform::scan;

// Runs the main menu and its sub-menus on a scripted keyboard and checks which program they hand
// over to and what shared state they leave. The helpers build a small company, MenuStation writes
// it to the system parameter file and sets the state as the log-in leaves it, and run() starts the
// menu program under test. A state whose caller is the log-in gets filled from that file. Tests of
// a return from another program therefore call FillSharedState themselves first and then change
// the caller, in that order, before run().
library::DivisionRecord division(const char* code, const char* name, float rate2) {
    library::DivisionRecord d;
    d.divisionCode = code;
    d.divisionName = name;
    d.rate1 = 1.5f;
    // The divisions differ in code, name and this rate, while the profit centre is the same for
    // all. A rate of 7.0 in the shared state thus shows that the first division was made current.
    d.rate2 = rate2;
    d.profitCentreCode = "P1";
    d.profitCentreName = "Shop floor";
    return d;
}

// A company whose fiscal years end in March: 93.04.30 .. 96.03.31, three divisions.
library::SystemParameterSet fixtureParameters(const std::string& country = "U") {
    // Year 95 is the middle one of the three fiscal years, so the calendar reaches one year back
    // and one year ahead of it.
    library::SystemParameterSet set = library::StandardSystemParameters(
        95, 3, '5', {division("10", "North", 7.0f), division("20", "South", 8.0f), division("30", "West", 9.0f)});
    suite::CompanyDetails company;
    company.companyName = "Fixture Holdings Inc.";
    company.countryCode = country;
    company.jobCostingInstalled = "Y";
    // Copies the details into the company record of the set; the divisions and the calendar stay
    // as they were built above.
    company.into(set.company);
    return set;
}

// A station whose clock reads 15 January 2095 (working date 950115, period 22 of the
// fixture), just handed over from the log-in by a user of level 4.
struct MenuStation : SuiteStation {
    explicit MenuStation(bool withCompany = true, const std::string& country = "U") {
        // Noon on the day, written month-day-year. January is the tenth month of a year that
        // starts in April, and one full year lies before it: 12 + 10 = period 22.
        clock = platform::FakeClock(12 * 3600.0, "01-15-2095");
        // Without a company no system parameter file is written, which is the state of a fresh
        // installation.
        if (withCompany) writeParameters(fixtureParameters(country));
        // This replaces the whole state, including the data drive and directory that the base
        // station put in, so the level and the caller have to be set after it.
        ws.state = library::defaultSharedState();
        ws.state.userLevel = "4";
        ws.state.callerProgram = suite::LogInCaller;
    }
    // The main menu is the default; the sub-menu tests pass their own program.
    ProgramEnd run(library::ProgramFunction program = suite::MenuProgram) { return library::RunProgram(ws, program); }
};

TEST(MenuSharedState, IsFilledFromTheSystemParametersAfterTheLogIn) {
    MenuStation station;
    // Called directly, without running the menu. The result is a warning to show, or "" when all
    // went well.
    const std::string warning = suite::FillSharedState(station.ws, station.settings);
    const library::SharedState& s = station.ws.state;

    EXPECT_EQ(warning, "");
    EXPECT_EQ(s.accountingDate, "950115");
    // The first index is the fiscal year and the second the period within it, both counted from 1.
    // Year 1 runs from April 1993 to March 1994.
    EXPECT_EQ(s.periodEndDates[1][1], "930430");
    EXPECT_EQ(s.periodEndDates[1][12], "940331");
    EXPECT_EQ(s.periodEndDates[2][10], "950131");
    EXPECT_EQ(s.periodEndDates[3][12], "960331");
    // Periods are numbered straight through the years: the date lies in [2][10], which is 12 + 10
    // = 22.
    EXPECT_EQ(s.currentPeriod, 22);
    EXPECT_EQ(s.fiscalYears[1], library::MonthEndFiscalYear(95, 3).pack());

    EXPECT_EQ(s.divisionCount, 3);
    const auto parameters = fixtureParameters();
    // The shared state counts divisions from 1, the parameter set from 0, hence the i - 1. The set
    // is built afresh by the same helper, so it equals the one written to disk.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.divisionRecords[size_t(i)], parameters.divisions[size_t(i - 1)].pack());
    EXPECT_EQ(s.currentDivision, "10");
    EXPECT_EQ(s.currentProfitCentre, "P1");
    EXPECT_EQ(s.divisionRate2, 7.0f);

    EXPECT_EQ(s.companyName, "Fixture Holdings Inc.");
    EXPECT_EQ(s.countryCode, "U");
    EXPECT_EQ(s.jobCostingInstalled, "Y");
    // The '5' given to StandardSystemParameters comes back here as a number.
    EXPECT_EQ(s.accountNumberLength, 5);
    EXPECT_EQ(s.exchangeRate, 1.0f);
    EXPECT_EQ(s.userLevel, "4");   // the log-in's, not the default's
    EXPECT_EQ(s.dataDrive, "F");
    EXPECT_EQ(s.dataDirectory, "\\");
    EXPECT_EQ(s.keyCodes, library::defaultSharedState().keyCodes);
    EXPECT_EQ(s.boxChars, library::defaultSharedState().boxChars);
    EXPECT_EQ(s.printerPort, "LPT1");
}

TEST(MenuSharedState, WarnsWithoutCreatingAMissingSystemParameterFile) {
    MenuStation station(false);
    const std::string warning = suite::FillSharedState(station.ws, station.settings);
    EXPECT_NE(warning.find("No company is set up"), std::string::npos) << warning;
    // Opening a missing data file creates it empty, so the function must find out that there is
    // none without opening it that way.
    EXPECT_FALSE(platform::fileExists(station.folder.file("SYSPARAM.RND")));
    // Period 0 stands for no current period, since real ones start at 1.
    EXPECT_EQ(station.ws.state.currentPeriod, 0);
}

TEST(MenuSharedState, WarnsWhenTheWorkingDateIsOutsideTheCalendar) {
    MenuStation station;
    // The clock is replaced after the parameters were written. The calendar ends at 96.03.31, so
    // May 1997 lies past its last period.
    station.clock = platform::FakeClock(12 * 3600.0, "05-01-2097");
    const std::string warning = suite::FillSharedState(station.ws, station.settings);
    EXPECT_EQ(warning, "The working date 97.05.01 lies outside the fiscal calendar.");
    EXPECT_EQ(station.ws.state.currentPeriod, 0);
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> keys;   // followed by Enter
    const char* target;
    // The callerProgram expected after the hand-over.
    const char* caller;
};

// Each of these gives one key press as a string, so it can stand in a key list next to typed
// letters.
std::string down() { return platform::extendedKey(scan::Down); }
std::string up() { return platform::extendedKey(scan::Up); }
std::string right() { return platform::extendedKey(scan::Right); }

TEST(MainMenu, HandsOverToTheChosenProgramWithTheMenuAsCaller) {
    // The highlight starts on VEDT, and four steps up from there go over the top to JBMN. Both
    // LBA1 and LBAL start the program LBAL; the caller name "LBA1" is what tells it to run in
    // trial balance mode.
    const ChoiceCase cases[] = {
        {"typed code", {"V", "E", "D", "T"}, "VEDT", "MENU"},
        {"typed in lower case", {"v", "o", "l", "d"}, "VOLD", "MENU"},
        {"backspace mends a typed code", {"V", "E", "D", "X", "\b", "T"}, "VEDT", "MENU"},
        {"highlight moved down", {down(), down()}, "VLST", "MENU"},
        {"highlight to the other column", {down(), right()}, "VANL", "MENU"},
        {"highlight back over the top", {up(), up(), up(), up()}, "JBMN", "MENU"},
        {"trial balance mode", {"L", "B", "A", "1"}, "LBAL", "LBA1"},
        {"account detail", {"L", "B", "A", "L"}, "LBAL", "MENU"},
        {"job menu", {"J", "B", "M", "N"}, "JBMN", "MENU"},
        {"payroll menu", {"W", "G", "M", "N"}, "WGMN", "MENU"},
        {"report viewer", {"R", "V", "U", "E"}, "RVUE", "MENU"},
    };
    for (const auto& c : cases) {
        // A new station for each case, so that no key, state or highlight is carried over.
        MenuStation station;
        for (const auto& key : c.keys) station.keyboard.key(key);
        station.keyboard.enter();
        const ProgramEnd end = station.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver) << c.name;
        EXPECT_EQ(end.target, c.target) << c.name;
        EXPECT_EQ(station.ws.state.callerProgram, c.caller) << c.name;
        // The company name was not in the state before the run, so the menu must have filled it
        // before handing over.
        EXPECT_EQ(station.ws.state.companyName, "Fixture Holdings Inc.") << c.name;
        EXPECT_EQ(station.ws.state.userLevel, "4") << c.name;
        EXPECT_TRUE(station.ws.screen.functionKeyLine()) << c.name;   // given back before the hand-over
    }
}

TEST(MainMenu, NamesCarryTheProgramSuffix) {
    MenuStation station;
    station.settings.values["program-suffix"] = "X";
    // The base station put the settings in place before the suffix was set, so they are put in
    // place again.
    suite::UseSettings(station.settings);
    station.keyboard.typeText("VINV").enter();
    const ProgramEnd end = station.run();
    // The user types the plain code; the menu adds the suffix to the target and to its own name as
    // caller.
    EXPECT_EQ(end.target, "VINVX");
    EXPECT_EQ(station.ws.state.callerProgram, "MENUX");
}

TEST(MainMenu, ShowsTheCompanyLevelAndPeriod) {
    MenuStation station;
    std::string title, status, menuRow;
    station.keyboard.beforeKey = [&](size_t consumed) {
        // With no key used yet, this is the screen as the menu first draws it.
        if (consumed != 0) return;
        title = testsupport::trimmedRow(station.ws.screen, 2);
        status = testsupport::trimmedRow(station.ws.screen, 3);
        menuRow = testsupport::trimmedRow(station.ws.screen, 14);
    };
    // Enter starts the highlighted entry, which is the shortest way to end the run.
    station.keyboard.enter();
    station.run();
    EXPECT_NE(title.find("Fixture Holdings Inc."), std::string::npos) << title;
    EXPECT_NE(status.find("Date 95.01.15  Period 22  Level 4"), std::string::npos) << status;
    // Country "U" says check.
    EXPECT_NE(menuRow.find("VCHQ  Check printing"), std::string::npos) << menuRow;
}

TEST(MainMenu, RefusesACodeNoProgramAnswersTo) {
    MenuStation station;
    std::string message;
    int beeps = 0;
    station.keyboard.beforeKey = [&](size_t consumed) {
        // Five keys are "ZZZZ" and Enter, so the refusal is on the screen and the next code has
        // not been begun.
        if (consumed != 5) return;
        message = testsupport::trimmedRow(station.ws.screen, 23);
        beeps = station.ws.screen.beeps();
    };
    station.keyboard.typeText("ZZZZ").enter().typeText("VEDT").enter();
    const ProgramEnd end = station.run();
    EXPECT_NE(message.find("No program answers to \"ZZZZ\"."), std::string::npos) << message;
    EXPECT_EQ(beeps, 1);
    // The refused code is dropped: the next letters make up "VEDT" on their own and are not added
    // to "ZZZZ".
    EXPECT_EQ(end.target, "VEDT");
}

TEST(MainMenu, ComesBackWithTheCallersEntryHighlighted) {
    MenuStation station;
    // Filled here as on the first visit after the log-in. The caller set next is then a program
    // coming back, for which the menu does not fill the state again.
    suite::FillSharedState(station.ws, station.settings);
    station.ws.state.callerProgram = "VMNT";
    station.ws.state.menuRequest = "1";
    // No code is typed, so the target shows where the highlight stood.
    station.keyboard.enter();
    const ProgramEnd end = station.run();
    EXPECT_EQ(end.target, "VMNT");
    EXPECT_EQ(station.ws.state.menuRequest, "1");   // requests for other programs pass through
}

TEST(MainMenu, MasterMenuRequestShowsTheTopAndIsCleared) {
    MenuStation station;
    suite::FillSharedState(station.ws, station.settings);
    station.ws.state.callerProgram = "VMNT";
    // This request is meant for the menu itself. It overrides the highlight that the caller VMNT
    // would get, and it is cleared so that it does not act again on the next visit.
    station.ws.state.menuRequest = "HUBPANEL";
    station.keyboard.enter();
    const ProgramEnd end = station.run();
    EXPECT_EQ(end.target, "VEDT");   // the first entry, not the utility program's
    EXPECT_EQ(station.ws.state.menuRequest, "");
}

TEST(MainMenu, StateHandedBackIsKeptAsItCame) {
    MenuStation station;
    suite::FillSharedState(station.ws, station.settings);
    station.ws.state.callerProgram = "VEDT";
    station.ws.state.printerNumber = 5;   // chosen in a program's printer set-up
    // Differs from the clock's 950115. If the menu filled the state again, the date would fall
    // back to that day and the comparison below would fail.
    station.ws.state.accountingDate = "950201";
    const library::SharedState before = station.ws.state;
    station.keyboard.enter();
    station.run();
    library::SharedState after = station.ws.state;
    // The caller is the one field the menu must change at the hand-over, so it is evened out
    // before the whole states are compared.
    after.callerProgram = before.callerProgram;
    EXPECT_EQ(after, before);
}

TEST(MainMenu, LogOffRestartsTheStartProgram) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    // Esc asks a question that Y or N answers without Enter. After N the menu goes on, and the
    // log-off entry still works.
    const Case cases[] = {
        {"log-off entry", {"O", "F", "F", "\r"}},
        {"Esc and yes", {"\x1b", "Y"}},
        {"Esc, no, then the entry", {"\x1b", "N", "O", "F", "F", "\r"}},
    };
    for (const auto& c : cases) {
        MenuStation station;
        for (const auto& key : c.keys) station.keyboard.key(key);
        const ProgramEnd end = station.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart) << c.name;
        EXPECT_EQ(end.target, "KORVELAN") << c.name;
        // Keys left over would mean that the run ended too early, for example at Esc before the
        // question was answered.
        EXPECT_EQ(station.keyboard.remaining(), 0u) << c.name;
    }
}

TEST(MainMenu, WithoutALoggedInUserSendsToTheLogIn) {
    for (library::ProgramFunction program : {suite::MenuProgram, suite::JobMenuProgram, suite::PayrollMenuProgram}) {
        MenuStation station;
        // The constructor set a level and a caller; both are emptied to look like a start without
        // a log-in. No keys are scripted, as the menu has to end before it asks for one.
        station.ws.state.userLevel.clear();
        station.ws.state.callerProgram.clear();
        EXPECT_EQ(station.run(program).kind, ProgramEnd::Kind::Restart);
    }
}

TEST(MainMenu, WordingFollowsTheCountry) {
    struct Case {
        const char* country;
        int row;
        const char* text;
    };
    // The two wordings vary separately: "C" has cheque with general ledger, "B" has nominal
    // ledger, and "U" has check.
    const Case cases[] = {
        {"U", 8, "VREG  Check register"},
        {"C", 8, "VREG  Cheque register"},
        {"B", 17, "LMNT  Nominal ledger utilities"},
        {"C", 17, "LMNT  General ledger utilities"},
        {"B", 3, "Accounts payable and nominal ledger"},
    };
    for (const auto& c : cases) {
        MenuStation station(true, c.country);
        std::string row;
        // Enter is the one key scripted, so the row is taken from the menu as first drawn.
        station.keyboard.beforeKey = [&](size_t) { row = testsupport::trimmedRow(station.ws.screen, c.row); };
        station.keyboard.enter();
        station.run();
        EXPECT_NE(row.find(c.text), std::string::npos) << c.country << ": " << row;
    }
}

TEST(SubMenus, OfferTheirProgramsAndGoBackToTheMenu) {
    struct Case {
        const char* name;
        library::ProgramFunction program;
        std::vector<std::string> keys;
        const char* target;
        const char* caller;
    };
    // The payroll cheques program shows no menu here: it takes no key and passes straight on to
    // VREG with itself as caller. Esc in a sub-menu goes back to the main menu, whereas in the
    // main menu it asks about logging off.
    const Case cases[] = {
        {"job menu starts invoice posting", suite::JobMenuProgram, {"V", "I", "N", "V", "\r"}, "VINV", "JBMN"},
        {"job menu starts job allocation", suite::JobMenuProgram, {down(), "\r"}, "VJOB", "JBMN"},
        {"job menu left by Esc", suite::JobMenuProgram, {"\x1b"}, "MENU", "JBMN"},
        {"payroll menu starts special accounts", suite::PayrollMenuProgram, {"\r"}, "LKEY", "WGMN"},
        {"payroll menu starts the payroll cheques", suite::PayrollMenuProgram, {"W", "G", "C", "Q", "\r"}, "WGCQ", "WGMN"},
        {"payroll cheques start the cheque register", suite::PayrollChequesProgram, {}, "VREG", "WGCQ"},
        {"payroll menu back by its entry", suite::PayrollMenuProgram, {"M", "E", "N", "U", "\r"}, "MENU", "WGMN"},
    };
    for (const auto& c : cases) {
        MenuStation station;
        suite::FillSharedState(station.ws, station.settings);
        for (const auto& key : c.keys) station.keyboard.key(key);
        const ProgramEnd end = station.run(c.program);
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver) << c.name;
        EXPECT_EQ(end.target, c.target) << c.name;
        EXPECT_EQ(station.ws.state.callerProgram, c.caller) << c.name;
    }
}

TEST(SubMenus, HighlightTheProgramThatCameBack) {
    MenuStation station;
    suite::FillSharedState(station.ws, station.settings);
    // VREG has no entry of that name to return to in the payroll menu; it was started through
    // WGCQ, so that entry gets the highlight.
    station.ws.state.callerProgram = "VREG";
    station.keyboard.enter();
    EXPECT_EQ(station.run(suite::PayrollMenuProgram).target, "WGCQ");
}

}  // namespace
