// The working calendar, the company record and the company set-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/editors/dates.h"
#include "library/files/sysparam.h"
#include "platform/settings.h"
#include "suite/calendar.h"
#include "suite/company.h"
#include "suite/companysetup.h"
#include "suite/users.h"
#include "suite_fixture.h"

namespace {

using suitetest::SuiteStation;

// The clock gives MM-DD-YYYY and the working date is YYMMDD, so "01-15-2026" becomes "260115". The
// century is dropped.
TEST(WorkingCalendar, TodayMapsToTheLastTwoDigitsOfItsYear) {
    struct Case {
        const char* clock;
        const char* date;
    };
    const Case cases[] = {
        {"01-15-2026", "260115"}, {"12-31-1999", "991231"}, {"02-29-2028", "280229"},
        // 00 is 2000, a leap year; 2100 lies outside the two-digit years and keeps its digits.
        {"02-29-2000", "000229"}, {"03-01-2100", "000301"},
    };
    for (const auto& c : cases) EXPECT_EQ(suite::WorkingDateFromClock(c.clock), c.date) << c.clock;
}

TEST(WorkingCalendar, CurrentFiscalYearHoldsTheDateAndStaysInTheDateFieldsRange) {
    struct Case {
        const char* date;
        int lastMonth;
        int yearEnd;
    };
    // A fiscal year is named by the year it ends in. With a March year end, 260331 is the last day
    // of year 26 and 260401 already belongs to year 27. The last two rows move the answer by one
    // so that the years before and after it keep within the two-digit range.
    const Case cases[] = {
        {"260115", 12, 26}, {"261231", 12, 26}, {"260331", 3, 26}, {"260401", 3, 27},
        {"991231", 12, 98},   // the next year is 99 then: the date lies in it
        {"110101", 12, 12},   // the last year is 11 then: the date lies in it
    };
    for (const auto& c : cases)
        EXPECT_EQ(suite::CurrentFiscalYearEnd(c.date, c.lastMonth), c.yearEnd) << c.date << " " << c.lastMonth;
}

TEST(WorkingCalendar, TheWorkingDateLiesInTheThreeYears) {
    struct Case {
        const char* date;
        int lastMonth;
        int period;
    };
    // The periods run from 1 to 36 over three years of twelve. The current year is normally the
    // middle one, so its first month is 12 + 1 = 13 and its last is 24. For 991231 the current
    // year is 98, which puts the date at the end of the third year, 36; for 110101 it is 12, which
    // puts the date at the start of the first, 1.
    const Case cases[] = {{"260115", 12, 13}, {"261231", 12, 24}, {"991231", 12, 36},
                          {"110101", 12, 1},  {"260415", 3, 13},  {"260331", 3, 24}};
    for (const auto& c : cases) {
        library::SharedState state;
        const auto years = suite::FiscalYearsAround(c.date, c.lastMonth);
        // The years go into the shared state in packed form, the form in which FiscalPeriodOf
        // reads them there.
        for (int y = 0; y < 3; ++y) state.fiscalYears[size_t(y)] = years[size_t(y)].pack();
        EXPECT_EQ(library::FiscalPeriodOf(state, c.date), c.period) << c.date << " " << c.lastMonth;
    }
}

TEST(CompanyRecord, SuiteItemsKeepByte22AndTheirPlaces) {
    library::CompanyRecord record;
    // The lengths add up to the whole record: 1 + 20 + 1 + 51 = 73 bytes, with the '6' at byte 22.
    // Filler of x before it and y after it shows any byte that is overwritten by mistake.
    record.bytes = "@" + std::string(20, 'x') + "6" + std::string(51, 'y');
    suite::CompanyDetails details;
    details.countryCode = "B";
    details.jobCostingInstalled = "Y";
    details.companyName = "A name longer than forty characters is cut off here";
    details.into(record);

    ASSERT_EQ(record.bytes.size(), 73u);
    // Country and job costing are bytes 2 and 3; the leading '@' is left alone.
    EXPECT_EQ(record.bytes.substr(0, 3), "@BY");
    EXPECT_EQ(record.bytes.substr(3, 18), std::string(18, 'x'));   // bytes 4-21 as they were
    EXPECT_EQ(record.accountNumberLength(), '6');
    // The name fills bytes 23 to 62, exactly 40 characters, directly behind the account number
    // length.
    EXPECT_EQ(record.bytes.substr(22, 40), "A name longer than forty characters is c");
    EXPECT_EQ(record.bytes.substr(62), std::string(11, 'y'));      // bytes 63-73 as they were

    const auto back = suite::CompanyDetails::from(record);
    EXPECT_EQ(back.countryCode, "B");
    EXPECT_EQ(back.jobCostingInstalled, "Y");
    EXPECT_EQ(back.companyName, "A name longer than forty characters is c");

    EXPECT_EQ(suite::CompanyDetails::from(library::CompanyRecord{}).countryCode, "C") << "not set up: defaults";
}

// Adds a ready set-up to the station, with its settings, data, work and program folders all inside
// the station's temporary folder. The fixed date 260115 makes the fiscal years the same on
// whatever day the tests run, and the known password lets a test verify the stored user.
struct SetupStation : SuiteStation {
    suite::CompanySetup setup(const std::string& settingsName = "new.settings") {
        auto s = suite::DemoCompany(folder.file(settingsName), folder.file("data"), folder.file("work"),
                                    folder.file("bin"), "260115");
        s.password = "known one";
        return s;
    }
};

TEST(CompanySetup, WritesSystemParametersTheLibraryLoads) {
    SetupStation station;
    std::string done, reason;
    ASSERT_TRUE(suite::CreateCompany(station.setup(), done, reason)) << reason;

    platform::SuiteSettings settings;
    ASSERT_TRUE(platform::loadSettings(station.folder.file("new.settings"), settings, reason)) << reason;
    EXPECT_EQ(settings.get("drive.F"), station.folder.file("data"));
    EXPECT_EQ(settings.get("current-folder"), station.folder.file("work"));
    EXPECT_EQ(settings.programFolder(), station.folder.file("bin"));
    EXPECT_EQ(suite::SystemParametersPath(settings), station.folder.file("data") + "/SYSPARAM.RND");

    // Read with the programs' own start-up load, as LJRN and the utilities do.
    station.ws.paths = settings.paths();
    // The drive and directory must be in the shared state before LoadSystemParameters runs, and
    // the paths must map that drive to the data folder, because the load is given no file name of
    // its own.
    station.ws.state.dataDrive = suite::DataDrive(settings);
    station.ws.state.dataDirectory = suite::DataDirectory(settings);
    const library::SystemParameters p = library::LoadSystemParameters(station.ws, "LMNT");
    EXPECT_FALSE(p.empty);
    EXPECT_EQ(p.divisionCount, 2);
    ASSERT_EQ(p.divisions.size(), 2u);
    EXPECT_EQ(p.divisions[0].divisionCode, "01");
    EXPECT_EQ(p.divisions[1].divisionName.substr(0, 13), "Branch office");
    EXPECT_TRUE(p.companySet);
    EXPECT_EQ(p.company.accountNumberLength(), '4');
    EXPECT_EQ(suite::CompanyDetails::from(p.company).countryCode, "C");
    // The years are counted from 1, so slot 0 is not looked at.
    for (int y = 1; y <= 3; ++y) EXPECT_TRUE(p.yearSet[size_t(y)]) << y;
    // The three years end in 2025, 2026 and 2027, and periodEnd is counted from 1 as well. Period
    // 2 of the middle year ends on 260228, as 2026 is no leap year.
    EXPECT_EQ(p.years[1].periodEnd[1], "250131");
    EXPECT_EQ(p.years[2].periodEnd[2], "260228");
    EXPECT_EQ(p.years[3].periodEnd[12], "271231");
    EXPECT_TRUE(p.postingControlSet);
    EXPECT_FALSE(library::IsClosedPeriod(p.postingControl, "260101"));
    // January 2026 opens the middle year, so it is period 12 + 1.
    EXPECT_EQ(library::FiscalPeriodOf(station.ws.state, "260115"), 13);

    std::vector<suite::UserEntry> users;
    ASSERT_TRUE(suite::ReadUsers(settings.usersFile(), users, reason)) << reason;
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "DEMO");
    EXPECT_EQ(users[0].level, "9");
    EXPECT_TRUE(suite::VerifyPassword(users[0], "known one"));
}

TEST(CompanySetup, NeverOverwritesACompany) {
    SetupStation station;
    std::string done, reason;
    ASSERT_TRUE(suite::CreateCompany(station.setup(), done, reason)) << reason;
    // The time of the last write is the evidence: a refused second set-up must not even rewrite
    // the parameters with the same content.
    const auto before = std::filesystem::last_write_time(station.folder.file("data/SYSPARAM.RND"));

    auto again = station.setup();
    // Another user name makes the request differ from the first, yet the company already there
    // still decides, and the reason must say so.
    again.userName = "OTHER";
    EXPECT_FALSE(suite::CreateCompany(again, done, reason));
    EXPECT_NE(reason.find("already set up"), std::string::npos) << reason;
    EXPECT_EQ(std::filesystem::last_write_time(station.folder.file("data/SYSPARAM.RND")), before);
}

TEST(CompanySetup, KeepsAnExistingSettingsFile) {
    SetupStation station;
    // These settings put the data in "elsewhere", while station.setup() asks for "data", so the
    // place where SYSPARAM.RND appears tells which of the two won.
    platform::SuiteSettings own = suite::NewInstallationSettings(station.folder.file("own.settings"),
                                                                 station.folder.file("elsewhere"),
                                                                 station.folder.path(), station.folder.path());
    own.values["site-note"] = "kept";
    std::string done, reason;
    ASSERT_TRUE(platform::saveSettings(own, reason)) << reason;

    // CreateCompany finds own.settings in place and works from it; finding the file is no error,
    // unlike finding a company.
    ASSERT_TRUE(suite::CreateCompany(station.setup("own.settings"), done, reason)) << reason;
    platform::SuiteSettings after;
    ASSERT_TRUE(platform::loadSettings(station.folder.file("own.settings"), after, reason));
    EXPECT_EQ(after.get("site-note"), "kept");
    // The company went where the site's settings point.
    EXPECT_TRUE(std::filesystem::exists(station.folder.file("elsewhere/SYSPARAM.RND")));
}

TEST(CompanySetup, RefusesAnIncompleteSetUp) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // spoils a single field of an otherwise valid set-up, so the refusal can be put down to
        // that field.
        void (*spoil)(suite::CompanySetup&);
    };
    const Case cases[] = {
        {"no password", [](suite::CompanySetup& s) { s.password.clear(); }},
        {"no company name", [](suite::CompanySetup& s) { s.companyName.clear(); }},
        {"no division", [](suite::CompanySetup& s) { s.divisions.clear(); }},
        {"bad country", [](suite::CompanySetup& s) { s.countryCode = "X"; }},
        {"bad user name", [](suite::CompanySetup& s) { s.userName = "two words"; }},
        {"bad account size", [](suite::CompanySetup& s) { s.accountNumberLength = '7'; }},
    };
    for (const auto& c : cases) {
        // A new station for each case gives it an empty folder, so nothing an earlier case left
        // behind can cause the refusal or the file looked for below.
        SetupStation station;
        auto setup = station.setup();
        c.spoil(setup);
        std::string done, reason;
        EXPECT_FALSE(suite::CreateCompany(setup, done, reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
        // The check has to come before the writing: a refused set-up leaves no parameter file that
        // would later count as an existing company.
        EXPECT_FALSE(std::filesystem::exists(station.folder.file("data/SYSPARAM.RND"))) << c.name;
    }
}

}  // namespace
