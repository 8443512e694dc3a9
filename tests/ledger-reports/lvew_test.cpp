// The account screen display LVEW, run with a scripted keyboard on a small ledger built by
// code: the account prompt, the option window, the division and profit-centre choice, the
// entry display, the fiscal-year summary and the hand-over to the trial balance.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lvew_fixture.h"

using namespace lvew_testing;
using ledger_testing::TestAccount;
using library::ProgramEnd;
using platform::Screen;

namespace {

// Each test queues its keys, runs the program once and then searches the recorded screens. Tests
// that loop over cases build their own LvewStation; screens stays empty there, because only s is
// watched.
struct LvewTest : ::testing::Test {
    LvewStation s;
    std::vector<Screen> screens;   // the screen as each key was asked for

    void SetUp() override {
        // The station calls watch before it hands out a key, so each copy shows the display that
        // key answers. Windows the program removes later can therefore still be examined after the
        // run.
        s.watch = [this](size_t) { screens.push_back(s.ws.screen); };
    }

    // The standard company: four division records (divisions 01 and 02, two profit centres
    // each), a bank account 1000 active in every pair, sales 4000 (income statement) active
    // in the first two pairs, a heading 1100.
    void standardLedger(std::vector<library::DivisionRecord> divisions = FourPairs()) {
        s.withSystemParameters(std::move(divisions));
        s.withAccounts({{"1000", 'B', {1, 2, 3, 4}}, {"1100", 'B', {}}, {"4000", 'I', {1, 2}}});
        s.setAccountType("1100", 'H');
    }

    // The first screen seen at a key on which `holds` is true; fails when there is none.
    const Screen& screenWhere(const std::function<bool(const Screen&)>& holds) {
        // Returns a reference into screens, so call it after the run; a screen pushed later could
        // move the vector's contents and leave the reference dangling.
        for (const Screen& screen : screens)
            if (holds(screen)) return screen;
        // Records the failure without stopping the test. The blank static screen outlives the call
        // and gives the caller something valid to refer to, so the checks that follow can still
        // run.
        ADD_FAILURE() << "no screen like that was seen";
        static const Screen none;
        return none;
    }
    const Screen& screenWith(const std::string& text) {
        return screenWhere([&](const Screen& screen) { return holds(screen, text); });
    }
    static bool holds(const Screen& screen, const std::string& text) {
        for (int r = 1; r <= 25; ++r)
            if (screen.rowText(r).find(text) != std::string::npos) return true;
        return false;
    }
    static std::string at(const Screen& screen, int row, int col, int length) {
        return testsupport::screenText(screen, row, col, length);
    }
    // The detail display of the account over the default range (95.02.01 to 95.02.28).
    void openEntries(const std::string& account, const std::string& option = "4") {
        s.account(account);
        // Option 4 is the detail display when the window lists three fiscal years; with two years
        // listed it is option 3. The two Enters accept the start and the end date offered.
        s.keyboard.typeText(option).enter().enter();
    }
};

// Entries numbered 1..n on consecutive days of February 1995, 10.00 each.
std::vector<Posting> februaryEntries(const std::string& account, int n, int link = 1) {
    std::vector<Posting> postings;
    // The running number is also the day, so n may not exceed 28. All entries lie in period 14,
    // and the closing balance is 10 * n as long as all of them are shown.
    for (int i = 1; i <= n; ++i) {
        const std::string day = (i < 10 ? "0" : "") + std::to_string(i);
        postings.push_back({account, link, 14, Detail("9502" + day, 10, "Entry " + std::to_string(i))});
    }
    return postings;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The account prompt and the option window

TEST_F(LvewTest, AccountPromptOnRow24WithTheDescriptionBesideIt) {
    standardLedger();
    s.allDivisions();
    s.keyboard.key(Next);   // the first account on file into the field
    s.keyboard.escape();
    s.run();

    const Screen& prompt = screenWhere([](const Screen& sc) { return at(sc, 24, 10, 21) == "Enter account number:"; });
    EXPECT_EQ(at(prompt, 24, 10, 30), "Enter account number: ****   -");
    // The last recorded screen is the one at the Esc, by which time the Next key has already
    // filled the field and its description.
    const Screen& stepped = screens.back();
    EXPECT_EQ(at(stepped, 24, 32, 4), "1000");
    EXPECT_EQ(at(stepped, 24, 41, 30), PadToWidth("Account 1000", 30));
}

TEST_F(LvewTest, AHeadingAccountIsRefused) {
    standardLedger();
    s.allDivisions();
    s.account("1100");
    s.keyboard.key(Space);
    s.keyboard.escape();
    const ProgramEnd end = s.run();

    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].substr(0, 30), "This is not a posting account.");
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::None);
}

TEST_F(LvewTest, OptionWindowListsTheYearsAndTheChoicesWithTheCaption) {
    standardLedger();
    s.allDivisions();
    s.account("1000");
    s.keyboard.escape().escape();
    s.run();

    const Screen& window = screenWith("Do you wish to");
    const std::vector<std::string> options = {"Summary for fiscal year 1994", "Summary for fiscal year 1995",
                                              "Summary for fiscal year 1996", "Detail account display",
                                              "Change division and profit center", "Select another account"};
    // Demands that each option stands below the one before it, without fixing the rows. An option
    // that is missing leaves row at 0 and fails the same check.
    int previousRow = 0;
    for (const std::string& option : options) {
        int row = 0;
        for (int r = 1; r <= 25 && row == 0; ++r)
            if (window.rowText(r).find(option) != std::string::npos) row = r;
        EXPECT_GT(row, previousRow) << option;
        previousRow = row;
    }
    EXPECT_EQ(at(window, 1, 2, 30), " 1000(ALL/ALL) - Account 1000 ");
}

TEST_F(LvewTest, TheYearLastSummarizedIsPreselected) {
    standardLedger();
    s.allDivisions();
    s.account("1000");
    s.keyboard.enter().key(Space);         // preselected: the working date's year, 1995
    s.keyboard.typeText("1").key(Space);   // 1994 chosen
    s.keyboard.enter().key(Space);         // preselected now: 1994
    s.keyboard.escape().escape();
    s.run();

    // Each summary waits for one key, so each leaves one recorded screen and one item here. Row 5
    // names the first period, which tells the year: 1995 by default, 1994 as chosen, then 1994
    // again because it was the last one shown.
    std::vector<std::string> firstPeriods;
    for (const Screen& sc : screens)
        if (at(sc, 3, 2, 13) == "Period Ending") firstPeriods.push_back(library::TrimRight(at(sc, 5, 2, 20)));
    EXPECT_EQ(firstPeriods, (std::vector<std::string>{"January 31, 1995", "January 31, 1994", "January 31, 1994"}));
}

TEST_F(LvewTest, WithoutDivisionRecordsNothingIsAskedAndNoChangeIsOffered) {
    standardLedger({});
    // Gives the account a balance that has to stay out of the summary, so the zeros there show a
    // selection that matches nothing and not an empty ledger.
    s.post({{"1000", 1, 14, Detail("950210", 75)}});
    s.account("1000");
    s.keyboard.typeText("2").key(Space);   // the 1995 summary
    s.keyboard.escape().escape();
    s.run();

    EXPECT_EQ(s.rowHolding("Enter Division"), 0);
    for (const Screen& sc : screens) {
        EXPECT_FALSE(holds(sc, "Enter Division"));
        EXPECT_FALSE(holds(sc, "Change division and profit center"));
    }
    // The selections stay empty, and an empty selection matches no balance cell.
    const Screen& summary = screenWith("Period Ending");
    EXPECT_EQ(at(summary, 6, 22, 28), "        0.00dr        0.00dr");
    EXPECT_EQ(at(summary, 1, 2, 24), " 1000(/) - Account 1000 ");
}

TEST_F(LvewTest, OneDivisionIsTakenWithoutQuestions) {
    standardLedger({Division("01", "01")});
    // Link 1 is the pair 01/01 and link 2 is 01/02. The summary may show 75.00 only; 80.00 would
    // mean the second pair was counted although the company has just the first.
    s.post({{"1000", 1, 14, Detail("950210", 75)}, {"1000", 2, 14, Detail("950211", 5)}});
    s.account("1000");   // the first key goes to the account prompt
    s.keyboard.typeText("2").key(Space);
    s.keyboard.escape().escape();
    s.run();

    // Stops here if no key was asked for, because front() on an empty vector is undefined.
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(at(screens.front(), 24, 10, 21), "Enter account number:");
    const Screen& summary = screenWith("Period Ending");
    EXPECT_EQ(at(summary, 1, 2, 28), " 1000(01/01) - Account 1000 ");
    EXPECT_EQ(at(summary, 6, 22, 28), "       75.00dr       75.00dr");
    EXPECT_FALSE(holds(screenWith("Do you wish to"), "Change division"));
}

TEST_F(LvewTest, EscInTheProfitCentreChoiceKeepsTheEarlierSelection) {
    standardLedger();
    // The two links carry different amounts, so the total tells which centre was in force: 75.00
    // for 01, 5.00 for 02 and 80.00 for both. Esc after choosing the division again must leave
    // 5.00 and the caption 01/02.
    s.post({{"1000", 1, 14, Detail("950210", 75)}, {"1000", 2, 14, Detail("950211", 5)}});
    s.keyboard.enter();                     // division 01, the current division
    s.keyboard.typeText("02").enter();      // profit centre 02
    s.account("1000");
    s.keyboard.typeText("5");               // change division and profit center
    s.keyboard.enter();                     // division 01 again
    s.keyboard.escape();                    // no profit centre chosen
    s.keyboard.typeText("2").key(Space);    // the 1995 summary
    s.keyboard.escape().escape();
    s.run();

    const Screen& summary = screenWith("Period Ending");
    EXPECT_EQ(at(summary, 1, 2, 28), " 1000(01/02) - Account 1000 ");
    EXPECT_EQ(at(summary, 6, 22, 28), "        5.00dr        5.00dr");
}

TEST_F(LvewTest, EscInTheChoicesAtStartUpMeansAll) {
    standardLedger();
    // Links 1 and 4 are the pairs 01/01 and 02/02, so 80.00 appears only when both divisions and
    // both profit centres are included.
    s.post({{"1000", 1, 14, Detail("950210", 75)}, {"1000", 4, 14, Detail("950211", 5)}});
    s.keyboard.escape().escape();
    s.account("1000");
    s.keyboard.typeText("2").key(Space);
    s.keyboard.escape().escape();
    s.run();

    const Screen& summary = screenWith("Period Ending");
    EXPECT_EQ(at(summary, 1, 2, 30), " 1000(ALL/ALL) - Account 1000 ");
    EXPECT_EQ(at(summary, 6, 22, 28), "       80.00dr       80.00dr");
}

// ---------------------------------------------------------------------------------------
// The entry display

TEST_F(LvewTest, EntriesWithTheBalanceForwardAndTheClosingBalance) {
    standardLedger();
    // The default range is February. The January 250 falls before it and becomes the balance
    // forward, the entry of 1 March falls after it, and 250 + 100 - 40 gives the closing 310.00.
    s.post({{"1000", 1, 13, Detail("950120", 250, "January")},
            {"1000", 1, 14, Detail("950205", 100, "Deposit")},
            {"1000", 3, 14, Detail("950210", -40, "Cheque", 2, "AP")},
            {"1000", 1, 14, Detail("950301", 999, "After the range")}});
    s.allDivisions();
    openEntries("1000");
    s.keyboard.typeText("n").escape().escape();
    s.run();

    const Screen& offer = screenWith("Do you wish to print a report");
    EXPECT_EQ(at(offer, 5, 11, 11), "Bal Forward");
    EXPECT_EQ(at(offer, 5, 58, 10), "    250.00");
    EXPECT_EQ(at(offer, 6, 2, 8), "95.02.05");
    EXPECT_EQ(at(offer, 6, 11, 15), "Std Posting    ");
    EXPECT_EQ(at(offer, 6, 27, 30), PadToWidth("Deposit", 30));
    EXPECT_EQ(at(offer, 6, 58, 10), "    100.00");
    EXPECT_EQ(at(offer, 7, 11, 15), "Vend Chq       ");
    // The negative amount leaves the debit column at 58 blank and prints without its sign in the
    // credit column at 69.
    EXPECT_EQ(at(offer, 7, 58, 10), std::string(10, ' '));
    EXPECT_EQ(at(offer, 7, 69, 10), "     40.00");
    EXPECT_EQ(at(offer, 8, 2, 8), std::string(8, ' '));   // nothing after the end date
    EXPECT_EQ(at(offer, 22, 57, 12), "     310.00 ");
    EXPECT_EQ(at(offer, 23, 9, 65), "Display journal postings between the dates 95.02.01 and 95.02.28.");
}

TEST_F(LvewTest, NoEntriesShowOnlyTheBalanceForward) {
    standardLedger();
    s.post({{"1000", 1, 13, Detail("950120", -60, "January")}});
    s.allDivisions();
    openEntries("1000");
    s.keyboard.typeText("n").escape().escape();
    s.run();

    const Screen& offer = screenWith("Do you wish to print a report");
    EXPECT_EQ(at(offer, 5, 11, 11), "Bal Forward");
    EXPECT_EQ(at(offer, 5, 69, 10), "     60.00");
    EXPECT_EQ(at(offer, 6, 11, 15), std::string(15, ' '));
    // A credit closing balance moves from column 57 to column 68. It equals the balance forward,
    // since no entry follows.
    EXPECT_EQ(at(offer, 22, 68, 12), "      60.00 ");
}

TEST_F(LvewTest, SixteenLinesFillThePageAndAskForTheNextEvenWhenNoneFollows) {
    standardLedger();
    // Fifteen entries and the balance forward use rows 5 to 20 completely. The page prompt comes
    // although the chain has ended, so the second page appears without entries and carries only
    // the closing balance.
    s.post(februaryEntries("1000", 15));
    s.allDivisions();
    openEntries("1000");
    s.keyboard.key(Space);   // the next page
    s.keyboard.typeText("n").escape().escape();
    s.run();

    const Screen& full = screenWith("Press <space> for the next page.");
    EXPECT_EQ(at(full, 24, 25, 32), "Press <space> for the next page.");
    EXPECT_EQ(at(full, 5, 11, 11), "Bal Forward");
    EXPECT_EQ(at(full, 20, 27, 8), "Entry 15");
    EXPECT_EQ(at(full, 22, 57, 12), std::string(12, ' '));   // no closing balance yet

    const Screen& offer = screenWith("Do you wish to print a report");
    // The checked fields are 8 + 15 + 30 + 10 + 10 = 73 characters wide. Only these are compared,
    // so whatever stands between them does not matter.
    for (int r = 5; r <= 20; ++r) {   // page 2: nothing in the entry columns
        const std::string cells = at(offer, r, 2, 8) + at(offer, r, 11, 15) + at(offer, r, 27, 30) + at(offer, r, 58, 10) +
                                  at(offer, r, 69, 10);
        EXPECT_EQ(cells, std::string(73, ' ')) << r;
    }
    EXPECT_EQ(at(offer, 22, 57, 12), "     150.00 ");
    EXPECT_EQ(at(offer, 1, 73, 3), "  2");
}

TEST_F(LvewTest, EscAtThePagePromptShowsTheClosingBalanceAndThePrintOffer) {
    standardLedger();
    s.post(februaryEntries("1000", 20));
    s.allDivisions();
    openEntries("1000");
    s.keyboard.escape();     // at the page prompt
    s.keyboard.typeText("n").escape().escape();
    s.run();

    const Screen& offer = screenWith("Do you wish to print a report");
    // Counts what was displayed and not what is on file: 15 * 10.00 is 150.00, although the 20
    // entries add up to 200.00.
    EXPECT_EQ(at(offer, 22, 57, 12), "     150.00 ");   // the 15 entries shown
    EXPECT_NE(offer.rowText(24).find("End of account detail display. Do you wish to print a report (y/n)?"),
              std::string::npos);
}

TEST_F(LvewTest, DateRangeChecks) {
    struct Case {
        std::string name;
        bool lastYearSetUp;
        std::string option;                       // the detail option's number
        std::function<void(LvewStation&)> keys;   // from the start date on
        std::string message;
    };
    // Each case is refused for one date only. The first has one year fewer in the window, because
    // a year not set up gets no summary, and so its detail display is option 3.
    const std::vector<Case> cases = {
        {"start in the last year, not set up", false, "3",
         [](LvewStation& st) { st.keyboard.key(Tab).typeText("940615"); }, "Last fiscal year has not been set up."},
        {"end before start", true, "4",
         [](LvewStation& st) { st.keyboard.enter().key(Tab).typeText("950115"); },
         "Must be later or same as starting date."},
        {"end in the next year", true, "4",
         [](LvewStation& st) { st.keyboard.enter().key(Tab).typeText("960115"); },
         "Must be the fiscal year as starting date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LvewStation st;
        st.withSystemParameters(FourPairs(), c.lastYearSetUp);
        st.withAccounts({{"1000", 'B', {1}}});
        st.allDivisions();
        st.account("1000");
        st.keyboard.typeText(c.option);
        c.keys(st);
        st.keyboard.key(Space);                        // the message
        st.keyboard.escape().escape().escape().escape();  // back through the dates, the window, the prompt
        const ProgramEnd end = st.run();
        ASSERT_EQ(st.messages.size(), 1u);
        // The recorded message goes on with the request for the space key, so only its beginning
        // is compared.
        EXPECT_EQ(st.messages[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(end.target, "MENU");
    }
}

TEST_F(LvewTest, AStartInPeriod13OfAnIncomeAccountCarriesOnlyThatPeriodsEarlierEntries) {
    standardLedger();
    // An income-statement account starts afresh each fiscal year, so the 500 of December is
    // dropped. The entry of 5 January is in period 13 but before the start date and becomes the
    // balance forward: 30 + 70 gives 100.00, all credits.
    s.post({{"4000", 1, 12, Detail("941215", -500, "Last year")},
            {"4000", 1, 13, Detail("950105", -30, "Before the start")},
            {"4000", 1, 13, Detail("950120", -70, "In the range")}});
    s.allDivisions();
    s.account("4000");
    // Tab clears the date offered. Six typed digits complete a date, so no Enter stands between
    // the two.
    s.keyboard.typeText("4").key(Tab).typeText("950110").key(Tab).typeText("950131");
    s.keyboard.typeText("n").escape().escape();
    s.run();

    const Screen& offer = screenWith("Do you wish to print a report");
    EXPECT_EQ(at(offer, 5, 11, 11), "Bal Forward");
    EXPECT_EQ(at(offer, 5, 69, 10), "     30.00");
    EXPECT_EQ(at(offer, 6, 2, 8), "95.01.20");
    EXPECT_EQ(at(offer, 6, 69, 10), "     70.00");
    EXPECT_EQ(at(offer, 22, 68, 12), "     100.00 ");
}

TEST_F(LvewTest, AChainThatPointsPastTheFileEndsTheDisplayNormally) {
    standardLedger();
    s.post({{"1000", 1, 14, Detail("950203", 10, "First")}, {"1000", 1, 14, Detail("950204", 20, "Second")}});
    s.details[14][1].nextDetail = 500;   // past the file: a blank record there would link to 8224
    // The broken link is set in details, in memory, and reaches the program only when the files
    // are written again. Following it must end the list without an error, with 10 + 20 = 30.00 as
    // the balance.
    s.writeDetailFiles();
    s.allDivisions();
    openEntries("1000");
    s.keyboard.typeText("n").escape().escape();
    const ProgramEnd end = s.run();

    const Screen& offer = screenWith("Do you wish to print a report");
    EXPECT_EQ(at(offer, 6, 27, 5), "First");
    EXPECT_EQ(at(offer, 7, 27, 6), "Second");
    EXPECT_EQ(at(offer, 8, 2, 8), std::string(8, ' '));
    EXPECT_EQ(at(offer, 22, 57, 12), "      30.00 ");
    EXPECT_EQ(end.target, "MENU");
}

TEST(LvewReferenceText, ByTypeAndSourceLedger) {
    struct Case {
        int type;
        std::string source;
        std::string text;
    };
    // Type 1 shows the invoice number and the other types with a number show the cheque number,
    // except type 7 from AR, which shows the invoice number. An unknown type, or a ledger that
    // doesn't go with the type, gives an empty text.
    const std::vector<Case> cases = {
        {1, "AP", "Vend Inv    123"}, {1, "AR", "Cust Inv    123"}, {1, "IV", "Cust inv    123"},
        {1, "RB", "Rep Bill    123"}, {1, "PS", "POS inv     123"}, {1, "PR", ""},
        {2, "AP", "Vend Chq   4567"}, {2, "PS", "POS Chq    4567"}, {2, "PR", "Wage Chq   4567"},
        {2, "RB", ""},                {3, "AP", "Vend Dr    4567"}, {3, "IV", ""},
        {4, "PS", "POS Cr     4567"}, {5, "PR", "Wage Rv    4567"}, {6, "AR", "Cust Op    4567"},
        {7, "AR", "Cust Dp     123"}, {7, "IV", "Cust Dp    4567"}, {7, "AP", "Vend Dp    4567"},
        {7, "PS", ""},                {8, "GL", "NSF  Chq   4567"}, {9, "AP", "Std Posting"},
        {10, "GL", "Repeat Posting"}, {11, "GL", "Reverse Posting"}, {12, "GL", "One Side Post"},
        {13, "AR", "Deposit"},        {14, "IV", "Receiving (PO)"}, {0, "AP", ""},
        {15, "AP", ""},               {1, "GL", ""},
    };
    for (const Case& c : cases) {
        ledger::DetailRecord d = Detail("950201", 1, "", c.type, c.source);
        // The two numbers differ, so the text shows which field was read. Each is set to six
        // places after a nine-character label, which makes 15 in all.
        d.invoiceNumber = "123   ";     // trailing blanks go; the number is right-justified
        d.chequeNumber = "  4567";
        EXPECT_EQ(ledger_reports::ReferenceText(d, "Chq"), c.text) << c.type << " " << c.source;
        // Checks the table itself: the reference field runs from column 11 to 25, so no expected
        // text may be longer than 15.
        EXPECT_LE(c.text.size(), 15u);
    }
}

TEST_F(LvewTest, TheChequeWordFollowsTheCountry) {
    for (const std::string country : {"C", "U", "B"}) {
        SCOPED_TRACE(country);
        LvewStation st;
        st.ws.state.countryCode = country;
        st.withSystemParameters({Division("01", "01")});
        st.withAccounts({{"1000", 'B', {1}}});
        ledger::DetailRecord cheque = Detail("950210", -40, "Cheque", 2, "AP");
        cheque.chequeNumber = "   812";
        st.post({{"1000", 1, 14, cheque}});
        st.account("1000");
        st.keyboard.typeText("4").enter().enter();
        std::string reference;
        // Reads the reference while the print offer is on screen, as a later screen may no longer
        // hold the entry. Keys are only queued until run() is called, so setting the watch here is
        // early enough.
        st.watch = [&](size_t) {
            if (st.row(24).find("print a report") != std::string::npos) reference = st.text(6, 11, 15);
        };
        st.keyboard.typeText("n").escape().escape();
        st.run();
        EXPECT_EQ(reference, country == "U" ? "Vend Chk    812" : "Vend Chq    812");
    }
}

// ---------------------------------------------------------------------------------------
// The fiscal-year summary

TEST_F(LvewTest, SummaryFrameComesFromTheBoxCharactersWithItsShadow) {
    // Gives each slot its own letter, a for 0, j for 9 and z for 25, so a frame part taken from
    // the wrong slot shows up in the comparison.
    for (size_t slot = 0; slot < s.ws.state.boxChars.size(); ++slot)
        s.ws.state.boxChars[slot] = std::string(1, static_cast<char>('a' + slot));
    standardLedger();
    s.allDivisions();
    s.account("1000");
    s.keyboard.typeText("2").key(Space).escape().escape();
    s.run();

    const Screen& w = screenWith("Period Ending");
    const auto box = [&](int slot) { return std::string(1, static_cast<char>('a' + slot)); };
    EXPECT_EQ(at(w, 2, 1, 50), box(0) + std::string(48, box(9)[0]) + box(1));
    EXPECT_EQ(at(w, 3, 1, 50), box(8) + "Period Ending         Net Change       Balance  " + box(8));
    EXPECT_EQ(at(w, 4, 1, 50), box(25) + std::string(48, box(20)[0]) + box(23));
    for (int r = 5; r <= 16; ++r) {
        EXPECT_EQ(at(w, r, 1, 1), box(8)) << r;
        EXPECT_EQ(at(w, r, 50, 1), box(8)) << r;
    }
    EXPECT_EQ(at(w, 17, 1, 50), box(2) + std::string(48, box(9)[0]) + box(3));
    // The shadow lies one column to the right of the frame and one row below it: column 51 from
    // row 3, and row 18 from column 2. The frame itself covers rows 2 to 17 and columns 1 to 50.
    for (int r = 3; r <= 18; ++r) EXPECT_EQ(at(w, r, 51, 1), "\xB0") << r;
    EXPECT_EQ(at(w, 18, 2, 49), std::string(49, '\xB0'));
}

TEST_F(LvewTest, SummaryShowsNetChangesAndBalancesWithDrAndCr) {
    standardLedger();
    // If last year's 500 were carried in, January would show a balance of 600.00. The other two
    // postings to 4000 are in different pairs and both count under ALL: 100 - 250 gives 150.00cr.
    // The 40 belongs to another account and must not appear.
    s.post({{"4000", 1, 12, Detail("941215", 500, "Last year")},   // the cell before period 13
            {"4000", 1, 13, Detail("950110", 100)},
            {"4000", 2, 14, Detail("950210", -250)},
            {"1000", 1, 13, Detail("950110", 40)}});
    s.allDivisions();
    s.account("4000");
    s.keyboard.typeText("2").key(Space).escape().escape();
    s.run();

    const Screen& w = screenWith("Period Ending");
    // Period 1 of an income-statement account: its balance is its net change.
    EXPECT_EQ(at(w, 5, 2, 48), "January 31, 1995          100.00dr      100.00dr");
    EXPECT_EQ(at(w, 6, 2, 48), "February 28, 1995         250.00cr      150.00cr");
    EXPECT_EQ(at(w, 7, 2, 48), "March 31, 1995              0.00dr      150.00cr");
    // A period without entries shows 0.00dr, as zero counts as a debit, and repeats the balance
    // before it.
    EXPECT_EQ(at(w, 16, 2, 48), "December 31, 1995           0.00dr      150.00cr");
}

TEST_F(LvewTest, AfterAKeyTheScreenUnderTheSummaryIsRestoredExactly) {
    standardLedger();
    s.post({{"1000", 1, 14, Detail("950210", 75)}});
    s.allDivisions();
    s.account("1000");
    s.keyboard.typeText("2").key(Space);   // the summary of 1995, the preselected year
    s.keyboard.escape().escape();
    s.run();

    // The option window as it opened before the summary and as it opens again after it.
    std::vector<const Screen*> windows;
    // Takes a screen only when the window was not on the one before it, so each opening counts
    // once however many keys were asked for in it.
    for (size_t i = 0; i < screens.size(); ++i)
        if (holds(screens[i], "Do you wish to") && (i == 0 || !holds(screens[i - 1], "Do you wish to")))
            windows.push_back(&screens[i]);
    ASSERT_EQ(windows.size(), 2u);
    // Compares the whole page, so a remnant of the summary, its frame or its shadow anywhere on
    // the screen would fail.
    EXPECT_TRUE(windows[0]->page() == windows[1]->page());
    EXPECT_TRUE(holds(screenWith("Period Ending"), "75.00dr"));
}

// ---------------------------------------------------------------------------------------
// The hand-over

TEST_F(LvewTest, YesToThePrintOfferHandsOverToTheTrialBalanceWithTheAccountAndDates) {
    // The suffix must appear on both names, the program called and the caller left behind for it,
    // hence LBAL7 and LVEW7.
    s.ws.state.programSuffix = "7";
    s.ws.state.accountNumberLength = 4;
    standardLedger();
    s.post({{"1000", 1, 14, Detail("950210", 75)}});
    s.allDivisions();
    s.account("1000");
    // The start date is typed and the end date is accepted as offered, so the tail must hold
    // 950203 from the keys and 950228 from the default.
    s.keyboard.typeText("4").key(Tab).typeText("950203").enter();
    s.keyboard.typeText("y");
    const ProgramEnd end = s.run();

    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "LBAL7");
    EXPECT_EQ(s.ws.state.callerProgram, "LVEW7");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::Report);
    EXPECT_EQ(s.ws.tail.report.subjectCode, "1000");
    EXPECT_EQ(s.ws.tail.report.fromDate, "950203");
    EXPECT_EQ(s.ws.tail.report.toDate, "950228");
    const std::string message = "Going to trial balance printing program. Please wait ...";
    EXPECT_EQ(s.text(24, 1, 12 + static_cast<int>(message.size())), std::string(12, ' ') + message);
    // The program must have closed its files by the time it hands over.
    EXPECT_TRUE(s.ws.files.openNumbers().empty());
}

TEST_F(LvewTest, ExitAtTheAccountPromptReturnsToTheMenu) {
    s.ws.state.countryCode = "B";
    standardLedger();
    s.allDivisions();
    s.keyboard.escape();
    const ProgramEnd end = s.run();

    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.callerProgram, "LVEW");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::None);
    EXPECT_NE(s.row(24).find("Returning to nominal ledger menu. Please wait ..."), std::string::npos);
}

TEST(LvewSummaryOption, NamesTheFullYear) {
    // Two digits have to give the right century: 94 belongs to the 1900s, 26 and 00 to the 2000s.
    EXPECT_EQ(ledger_reports::SummaryOption("94"), "Summary for fiscal year 1994");
    EXPECT_EQ(ledger_reports::SummaryOption("26"), "Summary for fiscal year 2026");
    EXPECT_EQ(ledger_reports::SummaryOption("00"), "Summary for fiscal year 2000");
}
