/*
 * Drives the date field SPDATE, its pop-up calendar and the helper date routines through scripted
 * keystrokes, and checks the resulting date, exit key, period number, messages and screen cells.
 * Each field test builds a DateField, queues its keys, then runs the field until it ends by
 * itself. A hook that fires before a key is read records the message on row 25 and the current
 * period, and can call a per-test observer that looks at the screen in mid-field. The keys must
 * therefore be queued and the observer set before the field runs. Plain tables cover the calendar
 * rules, day counts and printed dates.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "library/editors/dates.h"
#include "library/core/prelude.h"
#include "platform/keyboard.h"
#include "support/keys.h"
#include "support/support.h"

using namespace library;
using namespace testsupport::keys;
using testsupport::screenText;
using testsupport::TestStation;
using testsupport::trimmedRow;

namespace {

// The text is compared without the "Press <space>" prompt, which the fixture's key hook cuts off
// before it stores a message.
const std::string NotCorrect = "Date is not correct.";
const std::string Outside = "Date is outside the three fiscal periods.";

// A fiscal-year record as the system parameters hold it: "@", twelve month-end dates.
std::string calendarYear(int yy) {
    // The result is 73 characters long: the mark and twelve six-digit dates. For year 92 it begins
    // "@920131920229", since the month ends come from DaysInMonth and so follow leap years.
    std::string record = "@";
    char buffer[8];
    for (int mm = 1; mm <= 12; ++mm) {
        std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", yy, mm, DaysInMonth(yy, mm));
        record += buffer;
    }
    return record;
}

// Splits a date into one-character key strings, because the keyboard script takes one key per
// entry: "920115" becomes "9", "2", "0", "1", "1", "5".
std::vector<std::string> digits(const std::string& date) {
    std::vector<std::string> keys;
    for (char c : date) keys.emplace_back(1, c);
    return keys;
}

// Gives each test three calendar years, 1991 to 1993, so that periods 1 to 12, 13 to 24 and 25 to
// 36 are the months of those years. January 1992 is thus period 13.
class DateTest : public ::testing::Test {
protected:
    DateTest() {
        ws.state.fiscalYears = {calendarYear(91), calendarYear(92), calendarYear(93)};
        // An empty field opens its calendar on this day, so a test that looks at such a calendar
        // sets its own accounting date first.
        ws.state.accountingDate = "920115";
        // Before each key: the message on row 25 (when SPSPACE waits) and lastDatePeriod.
        keys.beforeKey = [this](size_t) {
            // A message counts only while its prompt stands on the row. The stored text runs from
            // the first nonblank character up to the prompt; without a prompt an empty string is
            // stored, so that seen still gets one entry per key asked for.
            const std::string row = trimmedRow(ws.screen, 25);
            const size_t prompt = row.find(" Press <space> to continue.");
            seen.push_back({prompt == std::string::npos ? "" : row.substr(row.find_first_not_of(' '), prompt - row.find_first_not_of(' ')),
                            ws.state.lastDatePeriod});
            // The observer gets 0 before the field's first key and n once n keys have been read.
            // To see the effect of key n, test for n: the hook then runs while key n + 1 is being
            // asked for, after the screen has been updated.
            if (watch) watch(keys.consumed() - base);
        };
    }

    // Only queues the keys. Nothing reads them until SPDATE runs, so several calls in a row make
    // up one script.
    void play(const std::vector<std::string>& script) {
        for (const auto& k : script) keys.key(k);
    }
    // A new field: the keys and messages seen are counted from here.
    DateField dateField(std::string date, int mode, int exitKeys = 0) {
        // Keys read by earlier fields of the same test are subtracted from here on, so observers
        // can count from zero again. The observer itself is not reset and stays active for the
        // next field unless the test replaces it.
        base = keys.consumed();
        seen.clear();
        DateField f;
        f.row = 23;
        f.column = 39;
        f.mode = mode;
        f.exitKeys = exitKeys;
        f.date = std::move(date);
        return f;
    }
    // The messages shown, in order.
    std::vector<std::string> messages() const {
        // Entries without a message are the ordinary key requests. A message appears once per key
        // asked for while it is up, so the scripts answer it with a single Space to have it listed
        // once.
        std::vector<std::string> shown;
        for (const auto& s : seen)
            if (!s.message.empty()) shown.push_back(s.message);
        return shown;
    }
    // Leftover keys mean that the field accepted a date or an exit key earlier than the script
    // intended. They would also spill into the next field of the test, so this check keeps later
    // results meaningful.
    void runAll(DateField& f) {
        SPDATE(ws, f);
        EXPECT_EQ(keys.remaining(), 0u) << "the field ended before its last key";
    }

    struct Seen { std::string message; int period; };
    // The station must stay declared before the two references below, which bind to its members;
    // members are initialised in the order of declaration.
    TestStation station;
    Workstation& ws = station.ws;
    testsupport::WatchedKeyboard& keys = station.keyboard;
    std::vector<Seen> seen;
    std::function<void(size_t)> watch;   // called with the keys read by the current field
    size_t base = 0;
};

// ---------------------------------------------------------------------------------------
// Calendar rules

TEST(DateRules, FullYearAndLeapYears) {
    // The cases pin both sides of the century split: 68 is the last year counted as 20xx and 69
    // the first counted as 19xx.
    struct Year { int yy, full; };
    const Year years[] = {{0, 2000}, {26, 2026}, {68, 2068}, {69, 1969}, {99, 1999}};
    for (const Year& y : years) EXPECT_EQ(FullYear(y.yy), y.full) << y.yy;

    struct Text { const char* yy; const char* full; };
    // Text that is not exactly two digits must come back unchanged, so the blank pair, the single
    // "7" and "2a" expect themselves.
    const Text texts[] = {{"00", "2000"}, {"26", "2026"}, {"69", "1969"}, {"  ", "  "}, {"7", "7"}, {"2a", "2a"}};
    for (const Text& t : texts) EXPECT_EQ(FullYearText(t.yy), t.full) << '"' << t.yy << '"';

    struct Leap { int yy; bool leap; };
    const Leap leaps[] = {{0, true}, {26, false}, {28, true}, {96, true}, {99, false}};
    for (const Leap& l : leaps) {
        EXPECT_EQ(IsLeapYear(l.yy), l.leap) << l.yy;
        EXPECT_EQ(DaysInYear(l.yy), l.leap ? 366 : 365) << l.yy;
    }
}

TEST(DateRules, DaysInMonthAndLeapYears) {
    struct Case { int yy, mm, days; };
    // Months 0 and 13 expect 0 days instead of a failure, so that a day number can be compared
    // with the result without a separate month test.
    const Case cases[] = {{0, 2, 29},  // 2000 is a leap year
                          {26, 2, 28}, {28, 2, 29},
                          {96, 2, 29}, {92, 2, 29}, {91, 2, 28}, {91, 1, 31}, {91, 4, 30}, {91, 12, 31},
                          {91, 0, 0},  {91, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.yy, c.mm), c.days) << c.yy << "/" << c.mm;
}

TEST(DateRules, DateExists) {
    struct Case { const char* date; bool exists; };
    // Besides impossible days and months, the table refuses years up to 10: "110101" exists but
    // "100101" does not. Text of the wrong length or with a blank or letter in it is refused as
    // well.
    const Case cases[] = {{"920229", true},  {"910229", false}, {"960229", true},  {"110101", true},
                          {"100101", false}, {"991231", true},  {"000101", false}, {"921301", false},
                          {"920001", false}, {"920100", false}, {"920431", false}, {"92011d", false},
                          {"9201 5", false}, {"92011", false},  {"yymmdd", false}, {"9201155", false}};
    for (const Case& c : cases) EXPECT_EQ(DateExists(c.date), c.exists) << c.date;
}

// ---------------------------------------------------------------------------------------
// The check: message and lastDatePeriod

TEST_F(DateTest, CheckGivesMessageAndPeriod) {
    // The expected periods fit a search for the first month end on or after the date, compared as
    // text, even when the date is refused. "910229" lies past "910228" and so gives period 3,
    // "901231" gives 1, and "940105", past the last month end, gives 0.
    struct Case { int mode; const char* date; std::string message; int period; };
    const Case cases[] = {
        {DateInFiscalYears, "920115", "", 13},
        {DateInFiscalYears, "911231", "", 12},
        {DateInFiscalYears, "910105", "", 1},
        {DateInFiscalYears, "931231", "", 36},
        {DateInFiscalYears, "901231", Outside, 1},   // before the month of period 1's end
        {DateInFiscalYears, "940105", Outside, 0},
        {DateInFiscalYears, "910229", NotCorrect, 3},
        {5, "940105", Outside, 0},                   // any other non-zero mode checks the range
        {DateMustExist, "901231", "", 1},
        {DateMustExist, "940105", "", 0},
        {DateMustExist, "920229", "", 14},
        {DateMustExist, "960229", "", 0},
        {DateMustExist, "910229", NotCorrect, 3},
        {DateMustExist, "100101", NotCorrect, 1},
        {DateOrBlank, "000000", "", 1},
        {DateOrBlank, "", "", 0},
        {DateOrBlank, "940105", "", 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        DateField f = dateField(c.date, c.mode);
        play({Enter});
        if (!c.message.empty()) {   // edit on to a date that passes
            // Space dismisses the message and Tab empties the field. The six digits that follow
            // end the field without another Enter, since the sixth one triggers the check.
            play({Space, Tab});
            play(digits("920115"));
        }
        runAll(f);
        // An empty start date comes back as the template letters, so the expected text for "" is
        // "yymmdd".
        const std::string given = c.date[0] ? c.date : "yymmdd";
        if (c.message.empty()) {
            EXPECT_EQ(f.date, given) << c.date;
            EXPECT_EQ(ws.state.lastDatePeriod, c.period) << c.date;
            EXPECT_TRUE(messages().empty()) << c.date;
        } else {
            // The first entry is recorded before Enter is read, the second while the message waits
            // for Space. The refused date's period has to be read from that second entry, because
            // the accepted 920115 later overwrites lastDatePeriod with 13.
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[1].message, c.message) << c.date;
            EXPECT_EQ(seen[1].period, c.period) << c.date;
            EXPECT_EQ(f.date, "920115") << c.date;
        }
    }
}

TEST_F(DateTest, AYearNotSetUpIsSkipped) {
    // Leaves a gap in the middle. 920115 now falls to the period ending 930131, number 25, and
    // still passes, because the lower bound is taken from 1991 and not from the period found.
    ws.state.fiscalYears[1] = "";
    DateField f = dateField("920115", DateInFiscalYears);
    play({Enter});
    runAll(f);
    EXPECT_EQ(ws.state.lastDatePeriod, 25);   // the next year's first period
}

TEST_F(DateTest, TheLowerBoundIsTheFirstYearSetUp) {
    // The remaining years keep their numbers: January 1992 stays period 13 although no earlier
    // year is set up.
    ws.state.fiscalYears[0] = "";
    // Without the last year, period 13 is the first one: a date months before it is outside.
    DateField f = dateField("911215", DateInFiscalYears);
    play({Enter, Space, Tab});
    play(digits("920105"));
    runAll(f);
    EXPECT_EQ(messages(), std::vector<std::string>{Outside});
    EXPECT_EQ(f.date, "920105");
    EXPECT_EQ(ws.state.lastDatePeriod, 13);
}

// ---------------------------------------------------------------------------------------
// Typing

TEST_F(DateTest, TheSixthDigitChecksTheDate) {
    DateField f = dateField("", DateMustExist);
    // The sixth digit completes 910229, which is refused with one beep. After Space, Backspace
    // removes the 9 and the new 8 again fills place 6, so 910228 is checked and accepted without
    // Enter.
    play(digits("910229"));
    play({Space, Backspace, "8"});
    runAll(f);
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});
    EXPECT_EQ(ws.screen.beeps(), 1);
    EXPECT_EQ(f.date, "910228");

    seen.clear();
    DateField leap = dateField("", DateMustExist);
    play(digits("920229"));
    runAll(leap);
    EXPECT_EQ(leap.date, "920229");
    EXPECT_TRUE(messages().empty());
}

TEST_F(DateTest, IncompleteAndEmptyDates) {
    // The untouched empty field is tested and refused.
    DateField empty = dateField("", DateMustExist);
    play({Enter, Space, "9", "2", "0", "1", "1", "5"});
    runAll(empty);
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});

    // After Tab, Enter does nothing until six digits are typed.
    seen.clear();
    DateField cleared = dateField("920115", DateMustExist);
    // Differs from the untouched field above: once Tab has emptied it, Enter on a missing or
    // partial date is ignored, so neither Enter in this script brings up a message.
    play({Tab, Enter, "9", "3", Enter});
    play(digits("0101"));
    runAll(cleared);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(cleared.date, "930101");

    // Five digits into the empty field leave the template letter in place 6.
    seen.clear();
    DateField five = dateField("", DateMustExist);
    play({"9", "2", "0", "1", "1", Enter, Space, "5"});
    runAll(five);
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});
    EXPECT_EQ(five.date, "920115");
}

TEST_F(DateTest, RefusedMonthThirteenThenCorrected) {
    DateField f = dateField("", DateMustExist);
    int cursorAfterRefusal = 0;
    std::string image;
    watch = [&](size_t consumed) {
        // The sixth digit has left the cursor one place past the field, and the refusal does not
        // move it back. That is why a single Backspace is enough to clear place 6.
        if (consumed == 7) cursorAfterRefusal = ws.screen.cursorCol();   // after the space
        if (consumed == 8) image = screenText(ws.screen, 23, 39, 8);     // after Backspace
    };
    play(digits("921315"));
    // After Backspace the cursor stands on place 6, and two Lefts bring it to place 4, the second
    // digit of the month. Typing 2, 1, 5 there turns "92131d" into 921215, and the last digit
    // triggers the check.
    play({Space, Backspace, Enter, Left, Left, "2", "1", "5"});
    runAll(f);
    EXPECT_EQ(cursorAfterRefusal, 39 + 8);        // just after the field
    EXPECT_EQ(image, "92.13.1d");                // the template letter of place 6
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});   // Enter on the incomplete date: nothing
    EXPECT_EQ(f.date, "921215");
}

TEST_F(DateTest, ExitKeyOnARefusedDateIsReportedOnceTheDatePasses) {
    DateField f = dateField("921315", DateMustExist, -1);
    // Up is refused twice together with month 13. The cursor still stands on place 6, so two Lefts
    // reach place 4, where 2 makes the month 12. Enter then ends the field, yet the exit key
    // reported is the remembered Up.
    play({Up, Space, Up, Space, Left, Left, "2", Enter});
    runAll(f);
    EXPECT_EQ(messages(), (std::vector<std::string>{NotCorrect, NotCorrect}));
    EXPECT_EQ(f.date, "921215");
    EXPECT_EQ(f.exitKey, Up);
}

TEST_F(DateTest, ExitKeys) {
    struct Case { int exitKeys; std::vector<std::string> keys; std::string exitKey; };
    // With exitKeys at 0 the exit keys are read and ignored, so Enter must end the field. With -1
    // a single exit key is enough to end it and is reported, while Enter itself leaves exitKey
    // empty.
    const Case cases[] = {
        {0, {Esc, Up, PageDown, Enter}, ""},                // dropped with the exit keys off
        {-1, {Down}, Down},
        {-1, {Esc}, Esc},                               // Esc is keyExit
        {-1, {PageUp}, PageUp},
        {-1, {End, Insert, Delete, Enter}, ""},               // no effect in a date field
    };
    for (const Case& c : cases) {
        DateField f = dateField("920115", DateInFiscalYears, c.exitKeys);
        play(c.keys);
        runAll(f);
        EXPECT_EQ(f.exitKey, c.exitKey);
        EXPECT_EQ(f.date, "920115");
    }
    EXPECT_EQ(ws.screen.beeps(), 0);
}

TEST_F(DateTest, CursorKeysMoveOverThePlaces) {
    DateField f = dateField("920115", DateMustExist);
    std::vector<int> columns;
    // One column is recorded per key, before it is read, so the ten keys give ten columns. The
    // first is the starting place 6 at column 46.
    watch = [&](size_t) { columns.push_back(ws.screen.cursorCol()); };
    // The sixth Left finds the cursor already on place 1 and leaves it there, which explains the
    // repeated 39. The 8 replaces the 9 of the year, and 820115 passes since this mode does not
    // test the fiscal range.
    play({Left, Left, Left, Left, Left, Left, "8", Right, Right, Enter});
    runAll(f);
    // Places 6, 5, 4, 3, 2, 1 (column 39 on), the dots skipped; "8" at place 1, then 3 and 4.
    EXPECT_EQ(columns, (std::vector<int>{46, 45, 43, 42, 40, 39, 39, 40, 42, 43}));
    EXPECT_EQ(f.date, "820115");
}

TEST_F(DateTest, FieldIsDrawnDottedAndEndsInNormalColours) {
    DateField f = dateField("9201", DateMustExist);
    std::string start;
    int col = 0, attr = 0;
    watch = [&](size_t consumed) {
        // Taken before the first key, so this is the field as first drawn: the four given digits
        // filled up with the template letters, the cursor on the last place and the input colour
        // in the low four bits of the attribute.
        if (consumed == 0) {
            start = screenText(ws.screen, 23, 39, 8);
            col = ws.screen.cursorCol();
            attr = ws.screen.at(23, 39).attr & 15;
        }
    };
    play({Left, "1", "5"});   // places 5 and 6 of "9201dd"; the sixth digit checks
    runAll(f);
    EXPECT_EQ(start, "92.01.dd");
    EXPECT_EQ(col, 39 + 7);   // place 6
    EXPECT_EQ(attr, ws.state.colours[inputColour]);
    EXPECT_EQ(f.date, "920115");
    EXPECT_EQ(screenText(ws.screen, 23, 39, 8), "92.01.15");
    // Here the whole attribute is compared, background in the upper four bits and foreground in
    // the lower, to show that the input colours are gone once the field has ended.
    EXPECT_EQ(ws.screen.at(23, 39).attr, (ws.state.colours[backgroundColour] << 4) | ws.state.colours[normalColour]);
}

TEST_F(DateTest, BlankModeAcceptsTheEmptyFieldAndZeros) {
    DateField tab = dateField("920115", DateOrBlank);
    play({Tab, Enter});
    runAll(tab);
    EXPECT_EQ(tab.date, "yymmdd");
    EXPECT_EQ(screenText(ws.screen, 23, 39, 8), "yy.mm.dd");

    DateField zeros = dateField("", DateOrBlank);
    // All zeros are no calendar date, but this mode takes them; the sixth zero ends the field
    // without Enter.
    play(digits("000000"));
    runAll(zeros);
    EXPECT_EQ(zeros.date, "000000");

    // Mode -2 tests an incomplete date instead of waiting.
    DateField partial = dateField("920115", DateOrBlank);
    // Here Enter on "92mmdd" does bring up the message, unlike in DateMustExist after Tab. The
    // second Tab empties the field again, and the empty template then passes.
    play({Tab, "9", "2", Enter, Space, Tab, Enter});
    runAll(partial);
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});
    EXPECT_EQ(partial.date, "yymmdd");
}

TEST_F(DateTest, MessageSitsOnRow25AndRow25IsRestored) {
    // Row 25 gets text and colours of its own before the field starts, so that a restore that
    // merely blanks the row would be noticed.
    ws.screen.setColour(3, 5);
    ws.screen.printAt(25, 1, "F1 Help  F2 Printer  F9 Shell");
    const platform::Screen::Page before = std::as_const(ws.screen).page(0);
    int column = 0, attr = 0;
    watch = [&](size_t consumed) {
        if (consumed == 1) {
            // find counts from 0 while screen columns count from 1, hence the + 1 both in the
            // attribute lookup and in the expected column.
            column = static_cast<int>(ws.screen.rowText(25).find("Date"));
            attr = ws.screen.at(25, column + 1).attr & 15;
        }
    };
    DateField f = dateField("940105", DateInFiscalYears);
    play({Enter, Space, Tab});
    play(digits("930105"));
    runAll(f);
    EXPECT_EQ(column + 1, 6);   // (52 - 41) / 2 + 1 = 6.5, to the even 6
    EXPECT_EQ(attr, ws.state.colours[messageColour]);
    // The saved page is a flat array of 80 cells per row counted from 0, so row 25 starts at index
    // 24 * 80.
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(ws.screen.at(25, c), before[24 * 80 + c - 1]) << c;
}

// ---------------------------------------------------------------------------------------
// No fiscal year set up: keyExit still leaves a range field

TEST_F(DateTest, KeyExitLeavesARangeFieldWhenNoYearIsSetUp) {
    ws.state.fiscalYears = {"", "", ""};
    for (int exitKeys : {0, -1}) {
        seen.clear();
        DateField f = dateField("920115", DateInFiscalYears, exitKeys);
        // No date can pass the range test without a fiscal year, so keyExit is the way out even
        // with exitKeys at 0. The typed 9 is discarded: the field must return, and show, the date
        // it was given.
        play({Enter, Space, Tab, "9", Esc});
        runAll(f);
        EXPECT_EQ(messages(), std::vector<std::string>{Outside});
        EXPECT_EQ(f.date, "920115");
        EXPECT_EQ(f.exitKey, ws.state.keyCodes[keyExit]);
        EXPECT_EQ(ws.state.lastDatePeriod, 0);
        EXPECT_EQ(screenText(ws.screen, 23, 39, 8), "92.01.15");
    }

    DateField calendar = dateField("920115", DateCalendarOnly);
    // The calendar behaves the same way: Right has moved the choice to the 16th, but Esc gives
    // back the 15th it was opened with.
    play({Enter, Space, Right, Esc});
    runAll(calendar);
    EXPECT_EQ(calendar.date, "920115");
    EXPECT_EQ(ws.state.lastDatePeriod, 0);

    // A field without a range test is unaffected.
    DateField plain = dateField("920115", DateMustExist, 0);
    // This mode has no range to fail, so Esc is dropped as usual and Enter accepts the date.
    play({Esc, Enter});
    runAll(plain);
    EXPECT_EQ(plain.exitKey, "");
}

TEST_F(DateTest, KeyExitIsDroppedWhileAYearIsSetUp) {
    DateField f = dateField("940105", DateInFiscalYears, 0);
    // The date given is outside the range, yet Esc does nothing, because with years set up a valid
    // date can still be typed. The field ends on the last digit of 930105.
    play({Esc, Enter, Space, Tab});
    play(digits("930105"));
    runAll(f);
    EXPECT_EQ(f.date, "930105");
    EXPECT_EQ(f.exitKey, "");
}

// ---------------------------------------------------------------------------------------
// The calendar

std::string bytes(std::initializer_list<int> codes) {
    // Builds strings from character codes, so that the frame characters above 127 can be written
    // as numbers next to plain text.
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}
std::string times(int code, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(code)); }
// Each of the seven cells adds three fill characters and a closing one, the last of which is the
// right edge. With the left edge that makes 1 + 7 * 4 = 29 places, the width of the calendar.
std::string dayRule(int left, int fill, int separator, int right) {
    std::string s = bytes({left});
    for (int i = 0; i < 7; ++i) s += times(fill, 3) + bytes({i < 6 ? separator : right});
    return s;
}
// The argument must hold 21 characters, three per day with the number right-aligned, as in "  1  2
// 3  4  5  6  7". The result has the same 29 places as a rule line.
std::string weekRow(const std::string& cells) {   // 7 cells of 3 places
    std::string s = bytes({0xB3});
    for (int i = 0; i < 7; ++i) s += cells.substr(3 * static_cast<size_t>(i), 3) + bytes({i < 6 ? 0xBA : 0xB3});
    return s;
}

TEST_F(DateTest, CalendarOfMarch1992) {
    // The dots form a known background. They show which cells the calendar and its shadow leave
    // alone, and later whether the covered area was put back.
    for (int row = 1; row <= 22; ++row) ws.screen.printAt(row, 1, std::string(80, '.'));
    std::vector<std::string> rows;
    platform::Screen::Page shown{};
    watch = [&](size_t consumed) {
        if (consumed == 1) {
            // Thirty columns from 49 take in the 29 places of the calendar and one of shadow, and
            // 22 rows take in its 21 lines and the shadow below. The shadow lies one place right
            // and one row down, so the first row ends, and the last begins, with a dot.
            for (int row = 1; row <= 22; ++row) rows.push_back(screenText(ws.screen, row, 49, 30));
            shown = std::as_const(ws.screen).page(0);
        }
    };
    DateField f = dateField("920315", DateMustExist, -1);
    play({Lookup, Enter});
    runAll(f);

    const std::string blank = "   ";
    const std::vector<std::string> expected = {
        bytes({0xDA}) + times(0xC4, 27) + bytes({0xBF}) + ".",
        bytes({0xB3}) + "        March   1992       " + bytes({0xB3, 0xB0}),
        dayRule(0xC3, 0xC4, 0xD2, 0xB4) + bytes({0xB0}),
        bytes({0xB3}) + "Sun" + bytes({0xBA}) + "Mon" + bytes({0xBA}) + "Tue" + bytes({0xBA}) + "Wed" + bytes({0xBA}) +
            "Thu" + bytes({0xBA}) + "Fri" + bytes({0xBA}) + "Sat" + bytes({0xB3, 0xB0}),
        dayRule(0xC3, 0xC4, 0xD7, 0xB4) + bytes({0xB0}),
        weekRow("  1  2  3  4  5  6  7") + bytes({0xB0}),
        dayRule(0xC6, 0xCD, 0xCE, 0xB5) + bytes({0xB0}),
        weekRow("  8  9 10 11 12 13 14") + bytes({0xB0}),
        dayRule(0xC6, 0xCD, 0xCE, 0xB5) + bytes({0xB0}),
        weekRow(" 15 16 17 18 19 20 21") + bytes({0xB0}),
        dayRule(0xC6, 0xCD, 0xCE, 0xB5) + bytes({0xB0}),
        weekRow(" 22 23 24 25 26 27 28") + bytes({0xB0}),
        dayRule(0xC6, 0xCD, 0xCE, 0xB5) + bytes({0xB0}),
        weekRow(" 29 30 31" + blank + blank + blank + blank) + bytes({0xB0}),
        dayRule(0xC6, 0xCD, 0xCE, 0xB5) + bytes({0xB0}),
        weekRow(std::string(21, ' ')) + bytes({0xB0}),
        dayRule(0xC3, 0xC4, 0xD0, 0xB4) + bytes({0xB0}),
        bytes({0xB3}) + "     Select date " + bytes({0x18, 0x19, 0x1A}) + "       " + bytes({0xB3, 0xB0}),
        bytes({0xB3}) + " Different month <PgUp/Dn> " + bytes({0xB3, 0xB0}),
        bytes({0xB3}) + "  Press <Enter> to confirm " + bytes({0xB3, 0xB0}),
        bytes({0xC0}) + times(0xC4, 27) + bytes({0xD9, 0xB0}),
        "." + times(0xB0, 29),
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;

    // Turns 1-based screen positions into an index of the saved page: row 10, column 50 is cell 9
    // * 80 + 49 = 769. The copy is needed because the calendar is gone from the screen by now.
    auto attr = [&](int row, int col) { return shown[(row - 1) * 80 + col - 1].attr; };
    EXPECT_EQ(attr(1, 49), 0x74);    // frame 4 on 7
    EXPECT_EQ(attr(2, 60), 0x3F);    // title in the highlight colours
    EXPECT_EQ(attr(4, 50), 0x3F);    // day names too
    EXPECT_EQ(attr(4, 53), 0x74);    // their separators are frame
    EXPECT_EQ(attr(10, 50), 0x79);   // the 15th, chosen: 9 on 7
    EXPECT_EQ(attr(10, 54), 0x74);   // the 16th
    EXPECT_EQ(attr(18, 55), 0x7F);   // legend: highlight foreground on 7
    EXPECT_EQ(attr(22, 60), 0x0C);   // shadow: message colour on 0

    // The covered rectangle comes back as it was; the field shows the chosen date.
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(screenText(ws.screen, row, 49, 30), std::string(30, '.')) << row;
    EXPECT_EQ(f.date, "920315");
    EXPECT_EQ(f.exitKey, "");
}

// The chosen day and the title of the calendar on the screen.
struct CalendarView {
    std::string title;
    std::string chosen;   // the text of the cell in the chosen-day colours
    int row = 0, col = 0;
};
// Reads the calendar back from the screen. The chosen day is recognised by its attribute alone, so
// the caller must pass the one in use: 0x79 in colour, 0x70 in monochrome. If no cell has it,
// chosen stays empty and row and col stay 0.
CalendarView viewOf(const platform::Screen& s, uint8_t chosenAttr) {
    CalendarView v;
    // The title with its padding squeezed to single blanks: "February 1992".
    std::string title = screenText(s, 2, 50, 27);
    // A blank is kept only after a nonblank character, which drops the leading padding and shrinks
    // each run to one. A single trailing blank can remain and is removed afterwards.
    for (char c : title)
        if (c != ' ' || (!v.title.empty() && v.title.back() != ' ')) v.title += c;
    if (!v.title.empty() && v.title.back() == ' ') v.title.pop_back();
    // The week rows lie on every second screen row because rules separate them, and the day cells
    // start every four columns: three places and a separator.
    for (int row = 6; row <= 16; row += 2)
        for (int col = 50; col <= 74; col += 4)
            if (s.attrAt(row, col) == chosenAttr) {
                v.chosen = screenText(s, row, col, 3);
                v.row = row;
                v.col = col;
            }
    return v;
}

TEST_F(DateTest, CalendarKeys) {
    std::vector<CalendarView> views;
    watch = [&](size_t consumed) {
        // Starts once Lookup has been read, so views[0] is the calendar as opened and views[n] the
        // state after the nth key that follows. The closing Enter adds no view, because the field
        // ends with it.
        if (consumed >= 1) views.push_back(viewOf(ws.screen, 0x79));
    };
    DateField f = dateField("920225", DateMustExist);
    // Down from the 25th would pass the end of February and is ignored. PageDown then goes to the
    // 1st of March and PageUp to the 29th of February, the last day, not back to the 25th. From
    // there Up, Left, Right and Right give 22, 21, 22 and 23.
    play({Lookup, Down, PageDown, PageUp, Up, Left, Right, Right, Enter});
    runAll(f);
    ASSERT_EQ(views.size(), 8u);
    EXPECT_EQ(views[0].title, "February 1992");
    EXPECT_EQ(views[0].chosen, " 25");
    EXPECT_EQ(views[1].chosen, " 25");        // seven days on would leave the month
    EXPECT_EQ(views[2].title, "March 1992");
    EXPECT_EQ(views[2].chosen, "  1");         // the 1st, a Sunday: first column of week row 1
    EXPECT_EQ(views[2].row, 6);
    EXPECT_EQ(views[2].col, 50);
    EXPECT_EQ(views[3].title, "February 1992");
    EXPECT_EQ(views[3].chosen, " 29");         // the last day of the month
    EXPECT_EQ(views[4].chosen, " 22");
    EXPECT_EQ(views[5].chosen, " 21");
    EXPECT_EQ(views[7].chosen, " 23");
    EXPECT_EQ(f.date, "920223");
}

TEST_F(DateTest, CalendarEdgesOfMonthsAndCentury) {
    // back: keys played after the look, so that Enter picks a date the field accepts.
    struct Case { std::string date; std::vector<std::string> keys; std::string title; std::string chosen; std::vector<std::string> back = {}; };
    // A month change lands on the 1st going forward and on the last day going back. Where the
    // two-digit years end, PageDown or PageUp leaves month and day as they were, so the 15th stays
    // chosen.
    const Case cases[] = {
        {"920531", {}, "May 1992", " 31"},                      // six week rows: the 31st on a Sunday
        {"920501", {Left}, "May 1992", "  1"},                  // not before the 1st
        {"920531", {Right}, "May 1992", " 31"},                 // not after the last
        {"920503", {Up}, "May 1992", "  3"},                    // seven days back would leave the month
        {"921215", {PageDown}, "January 1993", "  1"},
        {"930115", {PageUp}, "December 1992", " 31"},
        {"991215", {PageDown}, "January 2000", "  1", {PageUp}},    // 1999 is followed by 2000
        {"991215", {PageDown, PageUp}, "December 1999", " 31"},
        {"681215", {PageDown}, "December 2068", " 15"},             // no month after December 2068
        {"690115", {PageUp}, "January 1969", " 15"},                // nor before January 1969
    };
    for (const Case& c : cases) {
        CalendarView view;
        // Lookup counts as one key, so this is the moment when c.keys have been handled but c.back
        // has not. The January 2000 case needs its extra PageUp because the field refuses year 00
        // and would not end on Enter.
        const size_t at = 1 + c.keys.size();
        // The observer refers to variables of this turn of the loop, so it has to be replaced on
        // each turn, and again before the field after the loop runs.
        watch = [&](size_t consumed) {
            if (consumed == at) view = viewOf(ws.screen, 0x79);
        };
        DateField f = dateField(c.date, DateMustExist);
        play({Lookup});
        play(c.keys);
        play(c.back);
        play({Enter});
        runAll(f);
        EXPECT_EQ(view.title, c.title) << c.date;
        EXPECT_EQ(view.chosen, c.chosen) << c.date;
    }
    // The 31st of May 1992 in the first column of the sixth week row; the 1st on a Friday.
    watch = [&](size_t consumed) {
        // The 1st is a Friday, the sixth column: 50 + 5 * 4 = 70. The 31st comes 30 cells later,
        // at cell 35 counted from 0, which is the first cell of the sixth week: row 6 + 5 * 2 =
        // 16, column 50.
        if (consumed == 1) {
            EXPECT_EQ(screenText(ws.screen, 16, 50, 3), " 31");
            EXPECT_EQ(screenText(ws.screen, 6, 70, 3), "  1");
            EXPECT_EQ(screenText(ws.screen, 6, 66, 3), "   ");
        }
    };
    DateField may = dateField("920510", DateMustExist);
    play({Lookup, Enter});
    runAll(may);
}

// The day numbers of the six week rows, Sunday first; 0 for a blank cell.
using MonthGrid = std::array<std::array<int, 7>, 6>;

// Every cell of the calendar on the screen: the day names and the 42 day cells.
void expectMonthGrid(const platform::Screen& s, const MonthGrid& grid) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(screenText(s, 4, 50 + 4 * c, 3), names[c]) << "column " << c;
    for (int w = 0; w < 6; ++w)
        for (int c = 0; c < 7; ++c) {
            const int day = grid[static_cast<size_t>(w)][static_cast<size_t>(c)];
            char cell[8];
            // Day 0 is printed as an empty string padded to three blanks, so cells before the 1st
            // and after the last day are checked to be blank too.
            std::snprintf(cell, sizeof cell, "%3s", day == 0 ? "" : std::to_string(day).c_str());
            EXPECT_EQ(screenText(s, 6 + 2 * w, 50 + 4 * c, 3), cell) << "week " << w + 1 << ", " << names[c];
        }
}

// A month whose 1st is a Tuesday, as December 2026 and February 2000 are: four full weeks
// from Tuesday the 1st, then the fifth week row as given; the sixth row stays blank.
MonthGrid firstOnTuesday(const std::array<int, 7>& fifthWeek) {
    // The outer pair of braces belongs to std::array itself and the next one to the array inside
    // it. In the first row Sunday and Monday are 0, as the month begins on Tuesday.
    return {{{0, 0, 1, 2, 3, 4, 5},
             {6, 7, 8, 9, 10, 11, 12},
             {13, 14, 15, 16, 17, 18, 19},
             {20, 21, 22, 23, 24, 25, 26},
             fifthWeek,
             {0, 0, 0, 0, 0, 0, 0}}};
}

TEST_F(DateTest, CalendarOfDecember2026CellByCell) {
    const MonthGrid december = firstOnTuesday({27, 28, 29, 30, 31, 0, 0});
    CalendarView view;
    std::string title;
    watch = [&](size_t consumed) {
        if (consumed != 1) return;
        view = viewOf(ws.screen, 0x79);
        title = screenText(ws.screen, 2, 50, 27);
        expectMonthGrid(ws.screen, december);
    };
    DateField f = dateField("261226", DateMustExist);
    play({Lookup, Enter});
    runAll(f);
    EXPECT_EQ(title, "      December  2026       ");   // 6 blanks, the 14 places of the title, 7 blanks
    EXPECT_EQ(view.chosen, " 26");
    // The 26th is cell 2 + 25 = 27 counted from 0, so it lies in week 3 and column 6 from 0: row 6
    // + 3 * 2 = 12, column 50 + 6 * 4 = 74.
    EXPECT_EQ(view.row, 12);   // week row 4, under Saturday
    EXPECT_EQ(view.col, 74);
    EXPECT_EQ(f.date, "261226");
}

TEST_F(DateTest, CalendarOfFebruary2000CellByCell) {
    // The blank field of mode -2 opens the calendar on the accounting date. 1 February 2000
    // is a Tuesday and 2000 a leap year: the 29th is there.
    ws.state.accountingDate = "000215";
    const MonthGrid february = firstOnTuesday({27, 28, 29, 0, 0, 0, 0});
    std::vector<CalendarView> views;
    watch = [&](size_t consumed) {
        if (consumed == 1) expectMonthGrid(ws.screen, february);
        // Four views cover the opening and the three month changes; the thirty Rights that follow
        // are left out.
        if (consumed >= 1 && consumed <= 4) views.push_back(viewOf(ws.screen, 0x79));
    };
    DateField f = dateField("", DateOrBlank);
    play({Lookup, PageUp, PageUp, PageDown});
    // Moves from the 1st, where PageDown has landed, to the 31st of January 2000. Enter then hands
    // 000131 to the field, which refuses it: this mode exempts the empty field and all zeros, not
    // other dates of year 00.
    for (int i = 0; i < 30; ++i) play({Right});
    play({Enter, Space, Tab});
    play(digits("960229"));   // 1996 has its leap day
    runAll(f);
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].title, "February 2000");
    EXPECT_EQ(views[0].chosen, " 15");
    EXPECT_EQ(views[1].title, "January 2000");
    EXPECT_EQ(views[1].chosen, " 31");
    EXPECT_EQ(views[2].title, "December 1999");
    EXPECT_EQ(views[2].chosen, " 31");
    EXPECT_EQ(views[3].title, "January 2000");
    EXPECT_EQ(views[3].chosen, "  1");
    // The 31st picked in January 2000 is no date of the field: its years are above 10.
    EXPECT_EQ(messages(), std::vector<std::string>{NotCorrect});
    EXPECT_EQ(f.date, "960229");
}

TEST_F(DateTest, CalendarClosingKeysAndExitKey) {
    struct Case { int exitKeys; std::string close; std::string exitKey; };
    // Esc closes the calendar without cancelling the choice. It is passed on as the field's exit
    // key when exit keys are on, and otherwise the date is simply accepted.
    const Case cases[] = {{-1, Esc, Esc}, {-1, Enter, ""}, {0, Esc, ""}, {0, Enter, ""}};
    for (const Case& c : cases) {
        DateField f = dateField("920315", DateMustExist, c.exitKeys);
        play({Lookup, Right, c.close});
        runAll(f);
        EXPECT_EQ(f.date, "920316");   // both ways take the chosen day
        EXPECT_EQ(f.exitKey, c.exitKey);
    }
}

TEST_F(DateTest, CalendarDateIsCheckedAgain) {
    DateField f = dateField("931215", DateInFiscalYears);
    // PageDown picks 1 January 1994, one day past period 36. The picked date stays in the field
    // after the message, so the second Enter has it refused again, and only Tab and a new date end
    // the field.
    play({Lookup, PageDown, Enter, Space, Enter, Space, Tab});
    play(digits("931231"));
    runAll(f);
    EXPECT_EQ(messages(), (std::vector<std::string>{Outside, Outside}));
    EXPECT_EQ(f.date, "931231");
    EXPECT_EQ(ws.state.lastDatePeriod, 36);
}

TEST_F(DateTest, MonochromeCalendarColours) {
    // With display type 0 the chosen day shows as 0x70, the reverse of the 0x07 used for the frame
    // and the other days.
    ws.state.displayType = 0;
    CalendarView view;
    uint8_t frame = 0, day = 0;
    watch = [&](size_t consumed) {
        if (consumed == 1) {
            view = viewOf(ws.screen, 0x70);
            frame = ws.screen.attrAt(1, 49);
            day = ws.screen.attrAt(6, 50);
        }
    };
    DateField f = dateField("920315", DateMustExist);
    play({Lookup, Enter});
    runAll(f);
    EXPECT_EQ(view.chosen, " 15");
    EXPECT_EQ(frame, 0x07);
    EXPECT_EQ(day, 0x07);
}

TEST_F(DateTest, InvoicePostingLegendHasFourArrows) {
    std::string legend;
    watch = [&](size_t consumed) {
        if (consumed == 1) legend = screenText(ws.screen, 18, 49, 29);
    };
    DateField f = dateField("920315", DateMustExist);
    // The fourth arrow takes the place of one blank, so the text between the edges keeps its 27
    // places: 17 + 4 + 6 instead of 17 + 3 + 7.
    f.fourArrowLegend = true;
    play({Lookup, Enter});
    runAll(f);
    EXPECT_EQ(legend, bytes({0xB3}) + "     Select date " + bytes({0x18, 0x19, 0x1A, 0x1B}) + "      " + bytes({0xB3}));
}

TEST_F(DateTest, CalendarOnlyMode) {
    DateField f = dateField("920115", DateCalendarOnly, -1);
    // No Lookup is needed, as the calendar opens at once, and the first key already moves the
    // chosen day.
    play({Right, Enter});
    runAll(f);
    EXPECT_EQ(f.date, "920116");
    EXPECT_EQ(f.exitKey, "");
    EXPECT_EQ(ws.state.lastDatePeriod, 13);
    EXPECT_EQ(trimmedRow(ws.screen, 23), "");   // the field itself is never drawn

    // A date outside the three years: the message, then the calendar again on that date.
    seen.clear();
    std::vector<CalendarView> views;
    watch = [&](size_t) { views.push_back(viewOf(ws.screen, 0x79)); };
    DateField outside = dateField("931215", DateCalendarOnly);
    // The five views are taken at the opening, after PageDown, while the message waits, after
    // Space and after PageUp. views[3] is therefore the reopened calendar, still on the refused
    // January 1994; PageUp then picks 31 December 1993, the last day allowed.
    play({PageDown, Enter, Space, PageUp, Enter});
    runAll(outside);
    EXPECT_EQ(messages(), std::vector<std::string>{Outside});
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[3].title, "January 1994");
    EXPECT_EQ(outside.date, "931231");
    EXPECT_EQ(ws.state.lastDatePeriod, 36);
}

TEST_F(DateTest, ShellKeyInFieldAndCalendar) {
    int calls = 0;
    // The callback writes on the screen as a real shell would, at a place the calendar covers. An
    // empty batch name is expected both from the field and from the calendar.
    ws.runShell = [&](const std::string& batch) {
        ++calls;
        EXPECT_EQ(batch, "");
        ws.screen.printAt(5, 50, "shell output");
    };
    std::string calendarTitle;
    watch = [&](size_t consumed) {
        // The third key is the Shell pressed inside the calendar, so the title is read after the
        // return from it. The 13 places from column 56 cut the year off after "199".
        if (consumed == 3) calendarTitle = screenText(ws.screen, 2, 56, 13);
    };
    DateField f = dateField("920315", DateMustExist);
    play({Shell, Lookup, Shell, Enter});
    runAll(f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(calendarTitle, "  March   199");   // "March 1992"
    EXPECT_EQ(f.date, "920315");
}

// ---------------------------------------------------------------------------------------
// Day counts and printed dates

TEST(DayCounts, SpdaysBothMethods) {
    // With monthMethod 0 the result is the signed number of calendar days: January and February
    // 1992 give 31 + 29 = 60. With the other values it is 30 per month boundary, whatever the
    // days: 920131 to 920201 gives 30, 920101 to 920131 gives 0, and 911215 to 920310 gives 3 * 30
    // = 90.
    struct Case { const char* from; const char* to; int monthMethod; int days; };
    const Case cases[] = {
        {"920101", "920301", 0, 60},  {"910101", "910301", 0, 59},   {"911231", "920101", 0, 1},
        {"920301", "930301", 0, 365}, {"920101", "930101", 0, 366},  {"920301", "920101", 0, -60},
        {"920115", "920115", 0, 0},   {"000101", "010101", 0, 366},  // 2000 is a leap year
        {"960101", "970101", 0, 366}, {"930301", "920301", 0, -365},
        // Across 1999/2000 and the whole of the two-digit years, by their full years.
        {"991231", "000101", 0, 1},   {"000101", "991231", 0, -1},   {"990101", "000101", 0, 365},
        {"000301", "990301", 0, -366}, {"690101", "681231", 0, 36524},
        // Inside 2026 and on into 2027 and 2028.
        {"260101", "261231", 0, 364}, {"260301", "270301", 0, 365},  {"280101", "290101", 0, 366},
        {"991215", "000110", -1, 30}, {"000110", "991215", 1, -30},
        {"920131", "920201", -1, 30}, {"920101", "920131", -1, 0},   {"911215", "920310", -1, 90},
        {"920310", "911215", 1, -90},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects, so a call that leaves days unset fails even where
        // the right answer is 0.
        int days = 12345;
        SPDAYS(c.from, c.to, days, c.monthMethod);
        EXPECT_EQ(days, c.days) << c.from << " to " << c.to << " method " << c.monthMethod;
    }
}

TEST(PrintedDates, LongAndShortForms) {
    struct Case { const char* date; const char* longForm; const char* shortForm; };
    const Case cases[] = {
        {"920305", "March 5, 1992", "Mar 5/1992"},
        {"921231", "December 31, 1992", "Dec 31/1992"},
        {"921010", "October 10, 1992", "Oct 10/1992"},
        {"910101", "January 1, 1991", "Jan 1/1991"},
        {"990930", "September 30, 1999", "Sep 30/1999"},
        {"261221", "December 21, 2026", "Dec 21/2026"},
        {"991231", "December 31, 1999", "Dec 31/1999"},
        {"000101", "January 1, 2000", "Jan 1/2000"},
        {"680229", "February 29, 2068", "Feb 29/2068"},
        {"690101", "January 1, 1969", "Jan 1/1969"},
    };
    for (const Case& c : cases) {
        // Both routines write into the same string, so the second check also shows that SPSRPDAT
        // replaces the earlier text and does not append to it. Day numbers carry no leading zero,
        // and the year is printed in full: 68 as 2068, 69 as 1969.
        std::string text;
        SPREPDAT(c.date, text);
        EXPECT_EQ(text, c.longForm);
        SPSRPDAT(c.date, text);
        EXPECT_EQ(text, c.shortForm);
    }
}

}  // namespace
