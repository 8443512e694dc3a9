/*
 * Checks the system parameter records byte by byte, then the load, the closing check and the
 * account size change built on them. Except in the empty-file test, a load test first writes a set
 * with WriteSystemParameters and then calls LoadSystemParameters with a program name, which
 * decides how much of the shared state is replaced. Results are compared with the returned values,
 * the shared state and, where the layout matters, the raw 73-byte records of SYSPARAM.RND. The
 * last tests change one byte of that file and check the locking around it.
 */
#include "library/files/sysparam.h"

#include <gtest/gtest.h>

#include "datafiles_fixture.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/core/prelude.h"

using namespace library;
using datafiles_testing::readFile;
using datafiles_testing::Station;
using datafiles_testing::writeFile;

namespace {

// The profit centre code is "P" and whatever follows the first character of the division code:
// "01" gives "P1", while "10" and "20" both give "P0", so it is not unique. An empty code would
// make substr throw.
DivisionRecord division(const std::string& code, const std::string& name, float rate2 = 0) {
    DivisionRecord d;
    d.divisionCode = code;
    d.divisionName = name;
    d.rate1 = 1.5f;
    d.rate2 = rate2;
    d.profitCentreCode = "P" + code.substr(1);
    d.profitCentreName = "Centre " + name;
    return d;
}

std::vector<DivisionRecord> divisions(int count) {
    std::vector<DivisionRecord> out;
    for (int i = 1; i <= count; ++i) {
        // Codes below 10 get a leading zero, so 7 becomes "07" and the two-byte code field is
        // filled.
        const std::string code = (i < 10 ? "0" : "") + std::to_string(i);
        out.push_back(division(code, "Division " + code));
    }
    return out;
}

// Record numbers start at 1, so record 3 covers bytes 146 to 218. The number just past the last
// record gives an empty string; a higher one makes substr throw.
std::string record(const std::string& file, int number) { return file.substr(size_t(number - 1) * 73, 73); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Layouts against their bytes

TEST(SystemParameterLayouts, FiscalYearPeriodsAndYearCode) {
    // A fiscal year is named after the calendar year it ends in: year 95 ending in month 3 starts
    // in April 1994, so period 1 closes on 940430 and period 12 on 950331.
    const FiscalYearRecord year = MonthEndFiscalYear(95, 3);
    EXPECT_EQ(year.periodEnd[1], "940430");
    EXPECT_EQ(year.periodEnd[11], "950228");
    EXPECT_EQ(year.periodEnd[12], "950331");
    EXPECT_EQ(year.yearCode(), "95");

    const std::string bytes = year.pack();
    ASSERT_EQ(bytes.size(), 73u);
    EXPECT_EQ(bytes[0], '@');
    EXPECT_EQ(bytes.substr(1, 6), "940430");    // period 1 at bytes 2-7
    EXPECT_EQ(bytes.substr(67, 2), "95");       // year code at bytes 68-69
    // A round trip alone would still pass if pack and unpack agreed on a wrong position, so fixed
    // offsets are checked before it.
    EXPECT_EQ(FiscalYearRecord::unpack(bytes).pack(), bytes);

    // With month 12 as the year end, period 2 is February of the named year itself, the one month
    // whose last day depends on the leap rule.
    EXPECT_EQ(MonthEndFiscalYear(96, 12).periodEnd[2], "960229");   // 1996 is a leap year
    EXPECT_EQ(MonthEndFiscalYear(0, 12).periodEnd[2], "000229");    // and so is 2000
    EXPECT_EQ(MonthEndFiscalYear(27, 12).periodEnd[2], "270228");   // 2027 is not
}

TEST(SystemParameterLayouts, DivisionAndPostingControlBytes) {
    const DivisionRecord d = division("01", "Head office", 7.0f);
    const std::string bytes = d.pack();
    ASSERT_EQ(bytes.size(), 73u);
    EXPECT_EQ(bytes.substr(0, 2), "01");
    EXPECT_EQ(bytes.substr(2, 29), PadToWidth("Head office", 29));
    // The offsets add up from the field widths: 2 for the code and 29 for the name put the first
    // rate at 31, and two four-byte singles put the profit centre code at 39.
    EXPECT_EQ(bytes.substr(31, 4), PackSingle(1.5f));
    EXPECT_EQ(bytes.substr(35, 4), PackSingle(7.0f));
    EXPECT_EQ(bytes.substr(39, 2), "P1");
    EXPECT_EQ(DivisionRecord::unpack(bytes).pack(), bytes);

    // Dots fill the bytes the test does not set, so the comparison with raw at the end fails if
    // pack blanks or loses a byte that has no field.
    std::string raw(73, '.');
    raw[0] = '@';
    raw.replace(31, 4, PackSingle(1.25f));
    raw[35] = 'Y';
    raw.replace(36, 6, "940331");
    const PostingControlRecord control = PostingControlRecord::unpack(raw);
    EXPECT_TRUE(control.isSet());
    EXPECT_FLOAT_EQ(control.exchangeRate, 1.25f);
    EXPECT_EQ(control.closingFlag, "Y");
    EXPECT_EQ(control.closingDate, "940331");
    EXPECT_EQ(control.pack(), raw);   // bytes not interpreted are kept

    std::string header = PackInt16(3) + std::string(71, 'h');
    EXPECT_EQ(ParameterHeader::unpack(header).divisionCount, 3);
    EXPECT_EQ(ParameterHeader::unpack(header).pack(), header);
}

// ---------------------------------------------------------------------------------------
// Start-up load

TEST(SystemParameterLoad, DivisionCountThreeFillsSlotsOneToThreeOnly) {
    Station s;
    WriteSystemParameters(s.ws, StandardSystemParameters(95, 3, '4', divisions(3)));
    // The marker text shows which slots the load writes: a slot outside 1 to 3 must still hold it
    // afterwards, slot 0 included.
    for (auto& slot : s.ws.state.divisionRecords) slot = "FROM THE MENU";

    const SystemParameters found = LoadSystemParameters(s.ws, "VREG");
    EXPECT_EQ(s.ws.state.divisionCount, 3);
    EXPECT_EQ(found.divisions.size(), 3u);
    const std::string file = readFile(s.file("SYSPARAM.RND"));
    // Division i is in record 6 + i, so slot 1 must equal the whole of record 7, not just its code
    // or name.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.ws.state.divisionRecords[size_t(i)], record(file, 6 + i)) << i;
    EXPECT_EQ(s.ws.state.divisionRecords[0], "FROM THE MENU");
    for (size_t i = 4; i < s.ws.state.divisionRecords.size(); ++i) {
        EXPECT_EQ(s.ws.state.divisionRecords[i], "FROM THE MENU") << i;
    }
    EXPECT_FALSE(s.ws.files.isOpen(2));   // closed after the load
}

// The file holds 40 divisions each time and only the stored count varies, so the clamp works on
// the count. 40 is cut to 34, -1 is raised to 0, and 34 is the highest value kept as it is.
TEST(SystemParameterLoad, ACountOutsideTheTableIsClamped) {
    struct Case {
        int16_t stored;
        int16_t loaded;
    };
    for (const Case c : {Case{40, 34}, Case{-1, 0}, Case{34, 34}}) {
        SCOPED_TRACE(c.stored);
        Station s;
        SystemParameterSet set = StandardSystemParameters(95, 3, '4', divisions(40));
        set.divisionCount = c.stored;
        WriteSystemParameters(s.ws, set);
        const SystemParameters found = LoadSystemParameters(s.ws, "LMNT");
        EXPECT_EQ(s.ws.state.divisionCount, c.loaded);
        EXPECT_EQ(found.divisions.size(), size_t(c.loaded));
        // Calling back() on an empty vector is undefined, so the case that loads nothing skips
        // this check.
        if (c.loaded > 0) {
            EXPECT_EQ(found.divisions.back().divisionCode, "34");
        }
    }
}

TEST(SystemParameterLoad, AnEmptyFileGivesNoDivisions) {
    struct Case {
        const char* program;
        bool fiscalYearsEmptied;
    };
    for (const Case c : {Case{"LJRN", true}, Case{"VINV", false}, Case{"LMNT", false}}) {
        SCOPED_TRACE(c.program);
        Station s;
        // Values as if left by an earlier program: the count must drop to 0 for all three
        // programs, but the fiscal years are emptied for LJRN alone.
        s.ws.state.divisionCount = 5;
        s.ws.state.fiscalYears = {"LAST", "THIS", "NEXT"};
        const SystemParameters found = LoadSystemParameters(s.ws, c.program);
        EXPECT_TRUE(found.empty);
        EXPECT_EQ(s.ws.state.divisionCount, 0);
        const std::array<std::string, 3> untouched{"LAST", "THIS", "NEXT"};
        const std::array<std::string, 3> emptied{};
        EXPECT_EQ(s.ws.state.fiscalYears, c.fiscalYearsEmptied ? emptied : untouched);
    }
}

TEST(SystemParameterLoad, FiscalYearsNotSetUpKeepTheMenusSlots) {
    Station s;
    SystemParameterSet set = StandardSystemParameters(95, 3, '4', divisions(1));
    // This array counts from 0 and yearSet from 1, so years[2] here is yearSet[3] below.
    set.years[2].setMark = " ";   // next year not set up
    WriteSystemParameters(s.ws, set);
    s.ws.state.fiscalYears = {"LAST", "THIS", "NEXT"};

    const SystemParameters found = LoadSystemParameters(s.ws, "LJRN");
    const std::string file = readFile(s.file("SYSPARAM.RND"));
    EXPECT_EQ(s.ws.state.fiscalYears[0], record(file, 3));
    EXPECT_EQ(s.ws.state.fiscalYears[1], record(file, 4));
    EXPECT_EQ(s.ws.state.fiscalYears[2], "NEXT");
    EXPECT_TRUE(found.yearSet[2]);
    EXPECT_FALSE(found.yearSet[3]);
    EXPECT_TRUE(found.companySet);
    EXPECT_EQ(found.company.accountNumberLength(), '4');
}

TEST(SystemParameterLoad, YearCodesAndTheReportsFileNumber) {
    Station s;
    WriteSystemParameters(s.ws, StandardSystemParameters(95, 3, '4', divisions(2)));
    // LVEW has to load through another file number: using 2 would take this open index away from
    // the display. Number 7 must not be left open either.
    s.ws.files.open(2, s.file("GLINDEX.RND"), 8);   // the account screen display's index stays open

    const SystemParameters found = LoadSystemParameters(s.ws, "LVEW");
    EXPECT_EQ(found.yearCodes[1], "94");
    EXPECT_EQ(found.yearCodes[2], "95");
    EXPECT_EQ(found.yearCodes[3], "96");
    EXPECT_TRUE(s.ws.files.isOpen(2));
    EXPECT_FALSE(s.ws.files.isOpen(7));
}

TEST(SystemParameterLoad, ProgramsThatReadOnlyPostingControlLeaveTheStateAlone) {
    Station s;
    SystemParameterSet set = StandardSystemParameters(95, 3, '4', divisions(3));
    set.postingControl.closingFlag = "Y";
    set.postingControl.closingDate = "940630";
    WriteSystemParameters(s.ws, set);
    // The copy is taken after the parameters are written, so a difference later can only come from
    // the load.
    const SharedState before = s.ws.state;

    const SystemParameters found = LoadSystemParameters(s.ws, "VPAY");
    EXPECT_EQ(s.ws.state, before);
    EXPECT_TRUE(found.postingControlSet);
    EXPECT_EQ(found.postingControl.closingDate, "940630");
    EXPECT_TRUE(found.divisions.empty());
}

// ---------------------------------------------------------------------------------------
// Closing check

TEST(ClosingCheck, TheClosingDateItselfIsRefusedAndTheDayAfterAccepted) {
    // A date is refused when the mark is set, the flag is "Y" and the date is not after the
    // closing date. The two copies below each break one of the first two conditions and use
    // 940101, which would otherwise be refused.
    PostingControlRecord control;
    control.setMark = "@";
    control.closingFlag = "Y";
    control.closingDate = "940331";
    EXPECT_TRUE(IsClosedPeriod(control, "940331"));
    EXPECT_TRUE(IsClosedPeriod(control, "931231"));
    EXPECT_FALSE(IsClosedPeriod(control, "940401"));

    PostingControlRecord open = control;
    open.closingFlag = "N";
    EXPECT_FALSE(IsClosedPeriod(open, "940101"));
    PostingControlRecord notSetUp = control;
    notSetUp.setMark = " ";
    EXPECT_FALSE(IsClosedPeriod(notSetUp, "940101"));

    EXPECT_EQ(ClosedPeriodMessage("940331"), "Periods prior to 94.03.31 are closed.");
}

// ---------------------------------------------------------------------------------------
// Account size

TEST(AccountSize, WritesByteTwentyTwoOfRecordTwoAndNothingElse) {
    for (bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile);
        Station s;
        SystemParameterSet set = StandardSystemParameters(95, 3, '4', divisions(2));
        // Byte 0 keeps the set mark. The letters vary with the position, so a shifted write shows
        // up, and index 21 gets 'V', which differs from the '5' written later.
        for (size_t i = 1; i < 73; ++i) set.company.bytes[i] = char('A' + i % 26);
        WriteSystemParameters(s.ws, set);
        const std::string before = readFile(s.file("SYSPARAM.RND"));

        SetAccountNumberLength(s.ws, '5', lockFile);
        const std::string after = readFile(s.file("SYSPARAM.RND"));
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            // Record 2 starts at offset 73 and its byte 22 lies 21 further on, so offset 94 is the
            // only one allowed to change.
            if (i == 73 + 21) {
                EXPECT_EQ(after[i], '5');
            } else {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
        // The file stores the character '5', the shared state the number 5.
        EXPECT_EQ(s.ws.state.accountNumberLength, 5);
        EXPECT_FALSE(s.ws.files.isOpen(22));
        EXPECT_FALSE(s.ws.files.anyLockHeld());
    }
}

TEST(AccountSize, TheChartOfAccountsWaitsForAnotherStationsLock) {
    Station s;
    WriteSystemParameters(s.ws, StandardSystemParameters(95, 3, '4', divisions(1)));
    platform::RecordFile other;
    // Both calls return a value that tests false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(other.open(s.file("SYSPARAM.RND"), 73));
    ASSERT_FALSE(other.lockWhole());
    bool released = false;
    // The other station lets go from inside the waiting call's own sleep, once two seconds have
    // been slept. If SetAccountNumberLength did not wait, released would stay false; the flag also
    // keeps a later sleep from unlocking twice.
    s.clock.onSleep = [&] {
        if (!released && s.clock.sleptTotal() >= 2.0) {
            other.unlockWhole();
            released = true;
        }
    };
    SetAccountNumberLength(s.ws, '6', true);
    EXPECT_TRUE(released);
    EXPECT_EQ(readFile(s.file("SYSPARAM.RND"))[73 + 21], '6');
}
