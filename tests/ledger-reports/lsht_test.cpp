// The general ledger worksheet: its steps driven by the scripted keyboard, the leaving paths,
// and the printed pages of a small ledger compared byte for byte, with the profit of the
// closed years carried to retained earnings for report dates in each kind of period.
#include <cmath>

#include "ledger-reports/lbal_fixture.h"
#include "ledger-reports/lsht.h"
#include "library/core/prelude.h"

using namespace lbal_testing;
using library::PadToWidth;

namespace {

// Reuses the trial balance's station and swaps in the worksheet's program code and entry point, so
// the inherited run() starts the worksheet. The two helpers below patch files already on disk, so
// the accounts must have been written before they are called.
struct LshtStation : LbalStation {
    LshtStation() {
        ws.programCode = "LSHT";
        program = ledger_reports::LSHT0631;
    }

    // The balance record of an account's link: carry-forward and cell k = base * k.
    void balances(const std::string& account, int link, double carryForward, double base) {
        const std::string path = folder.file("GLBUDGET.RND");
        std::string bytes = testsupport::readFile(path);
        // Records are 642 bytes long and numbered from 1, so record 3 starts at byte 2 * 642 =
        // 1284. The account and the link must be among those the ledger was built with, since the
        // record number is looked up in built.
        const size_t at = static_cast<size_t>(built.balanceRecord.at(ledger::AccountKey(account)).at(link) - 1) * 642;
        ledger::BalanceRecord b = ledger::BalanceRecord::unpack(bytes.substr(at, 642));
        b.carryForward = carryForward;
        // Period numbers index the cells directly, and the loop starts at 1, so cell 0 keeps what
        // it held. With base 20, cell 13 becomes 260, a number the expected pages can work out
        // from the period alone.
        for (int k = 1; k <= ledger::PeriodCount; ++k) b.cells[static_cast<size_t>(k)].balance = base * k;
        bytes.replace(at, 642, b.pack());
        testsupport::writeFile(path, bytes);
    }

    void accountType(const std::string& account, char type) {
        const std::string path = folder.file("GLACCTS.RND");
        std::string bytes = testsupport::readFile(path);
        // Account records are 253 bytes long and also numbered from 1, so record 2 starts at byte
        // 253.
        const size_t at = static_cast<size_t>(built.accountRecord.at(ledger::AccountKey(account)) - 1) * 253;
        ledger::AccountRecord a = ledger::AccountRecord::unpack(bytes.substr(at, 253));
        a.accountType = type;
        bytes.replace(at, 253, a.pack());
        testsupport::writeFile(path, bytes);
    }
};

// The ledger of the pages: accounts open in the pairs 01/01 (link 1) and 02/02 (link 4) of
// the four; a heading and a total account between the bank and retained earnings, which is
// open in 01/01 only, as are the expenses.
void worksheetLedger(LshtStation& s) {
    // The files are created first, and only then do accountType and balances rewrite single
    // records in them; the other way round there would be no record to rewrite.
    s.withSystemParameters(FourPairs());
    s.withAccounts({{"1000", 'B', {1, 4}}, {"1500", 'B', {1}}, {"1900", 'B', {1}}, {"3000", 'B', {1}},
                    {"4000", 'I', {1, 4}}, {"5000", 'I', {1}}},
                   {{"1000", "Bank"}, {"1500", "Current assets"}, {"1900", "Total current assets"},
                    {"3000", "Retained earnings"}, {"4000", "Sales"}, {"5000", "Expenses"}});
    s.withSpecialAccounts({{ledger::special::RetainedEarnings, "3000"}});
    s.accountType("1500", 'H');
    s.accountType("1900", 'T');
    s.balances("1000", 1, 0, 20);
    s.balances("1000", 4, 0, 1);
    s.balances("1500", 1, 0, 1000);   // never printed whatever it holds
    s.balances("1900", 1, 0, 1000);
    s.balances("3000", 1, 0, -1);
    // Credits are negative. Cell 12 of the sales is -1200 in 01/01 and -120 in 02/02, and cell 12
    // of the expenses is 480, so closing the first year carries -720 to 01/01 and -120 to 02/02.
    // The small carry-forwards -7, -3 and 5 count in period 1 only.
    s.balances("4000", 1, -7, -100);
    s.balances("4000", 4, -3, -10);
    s.balances("5000", 1, 5, 40);
}

// Drops the sign, because the column an amount stands in says whether it is debit or credit. The
// mask is 12 wide and exactly fills one column between two separators.
std::string amount(double v) { return library::FormatWithMask(std::fabs(v), "#########.##"); }
const std::string Boxes = "|            :            |            :            |";
const std::string Ruled = "|------------:------------|------------:------------|------------:------------|";
const std::string TotalRule = " ------------ ------------ ------------ ------------ ------------ ------------";

// Builds seven lines, a count the page-break test relies on. The date 95.02.15 in the title line
// stays the same whatever report date is asked for; division and centre read ALL when they were
// left blank.
Lines heading(int page, const std::string& reportDate, const std::string& division = "ALL",
              const std::string& centre = "ALL", const std::string& title = "General Ledger Worksheet") {
    return {line({{1, "ACME LTD"}, {125, library::FormatWithMask(page, "Page ###")}}),
            titled(title, "95.02.15"),
            titled(longDate(reportDate), "Division: " + division + " / Profit Center: " + centre),
            "",
            std::string(59, ' ') + "Balance as of Date           Adjustments             Adjusted Balance",
            std::string(59, ' ') + "Debit       Credit        Debit       Credit        Debit       Credit",
            line({{54, TotalRule}})};
}

// A two-line entry; `lead` is what stands before column 54.
Lines entry(const std::string& lead, double balance) {
    // A zero balance counts as a debit: it prints 0.00 in the debit column and leaves the credit
    // column blank. An account not open in the chosen pair shows up in this form.
    const std::string debit = balance >= 0 ? amount(balance) : "", credit = balance < 0 ? amount(balance) : "";
    return {line({{1, lead}, {54, "|" + debit}, {67, ":" + credit}, {80, Boxes}}), line({{54, Ruled}})};
}
std::string account(const std::string& number, const std::string& name) { return number + " - " + PadToWidth(name, 30); }
std::string pair(const std::string& lead, const std::string& pairText) { return line({{1, lead}, {44, "(" + pairText + ")"}}); }

Lines totals(double debit, double credit) {
    // The credit total is passed in negative, as it was summed, and amount() removes the sign.
    // Unlike an entry, this line has a bar and not a colon at column 67.
    return {line({{54, "|" + amount(debit)}, {67, "|" + amount(credit)}, {80, Boxes}}), line({{54, TotalRule}})};
}

// The keys of a run: start and stop blank, the division and profit centre typed (or blank),
// the date, the kind (or nothing when one pair is chosen), "Y" and the printer gate's space.
void keys(testsupport::WatchedKeyboard& k, const std::string& division, const std::string& centre,
          const std::string& date, const std::string& kind) {
    k.enter().enter();
    if (division.empty()) k.enter(); else k.typeText(division).enter();
    if (centre.empty()) k.enter(); else k.typeText(centre).enter();
    // Tab empties the field of the date offered before the new one is typed. Six digits complete
    // the date, so no Enter follows; an extra one would go to the next question.
    k.key(Tab).typeText(date);
    // With one division and one centre the program doesn't ask for the kind. A letter typed all
    // the same would land in the confirmation, so such cases pass an empty kind.
    if (!kind.empty()) k.typeText(kind);
    k.typeText("Y").typeText(" ");
}

// A detailed worksheet of all pairs at a date of period p, retained earnings getting
// carry1 (01/01) and carry4 (02/02) on top of its own cell.
Lines detailedAll(int p, double carry1, double carry4) {
    // Retained earnings has a cell of its own in 01/01 only, so its 02/02 amount is the carry
    // alone. In period 13 that gives -13 - 720 = -733 and -120.
    const double bank1 = 20.0 * p, bank4 = 1.0 * p, re1 = -1.0 * p + carry1, re4 = carry4;
    const double sales1 = -100.0 * p, sales4 = -10.0 * p, expenses1 = 40.0 * p;
    // The bank, sales and expenses print one entry for each pair they are open in, whereas
    // retained earnings prints all four pairs, even those at zero. The heading account 1500 and
    // the total account 1900 are absent.
    Lines body = entry(pair(account("1000", "Bank"), "01/01"), bank1) + entry(pair("", "02/02"), bank4) +
                 entry(pair(account("3000", "Retained earnings"), "01/01"), re1) + entry(pair("", "01/02"), 0) +
                 entry(pair("", "02/01"), 0) + entry(pair("", "02/02"), re4) +
                 entry(pair(account("4000", "Sales"), "01/01"), sales1) + entry(pair("", "02/02"), sales4) +
                 entry(pair(account("5000", "Expenses"), "01/01"), expenses1);
    double debit = 0, credit = 0;
    // Each entry goes to a total by its own sign, without netting the pairs of an account first.
    // In period 13 the debits are 260 + 13 + 520 = 793 and the credits -733 - 120 - 1300 - 130 =
    // -2283.
    for (double v : {bank1, bank4, re1, 0.0, 0.0, re4, sales1, sales4, expenses1}) (v >= 0 ? debit : credit) += v;
    return body + totals(debit, credit);
}

struct PageCase {
    const char* name;
    std::string division, centre, date, kind;
    Lines expected;
};

TEST(LshtPages, TheWorksheetOfTheTestLedger) {
    // Carries of the income-statement accounts 4000 and 5000 by slot: period 1 their
    // carry-forward, year 2 their cell 12, year 3 their cell 24 and cell 12.
    const PageCase cases[] = {
        {"period 13: last year's cell 12 carried", "", "", "950115", "D",
         heading(1, "950115") + detailedAll(13, -1200 + 480, -120)},
        {"period 24: still last year's cell 12", "", "", "951215", "D",
         heading(1, "951215") + detailedAll(24, -1200 + 480, -120)},
        {"next fiscal year: both closed years carried", "", "", "960115", "D",
         heading(1, "960115") + detailedAll(25, (-2400 + 960) + (-1200 + 480), -240 - 120)},
        {"period 1: the carry-forward carried", "", "", "940115", "D", heading(1, "940115") + detailedAll(1, -7 + 5, -3)},
        {"period 2: nothing carried", "", "", "940215", "D", heading(1, "940215") + detailedAll(2, 0, 0)},
        {"period 12: nothing carried", "", "", "941215", "D", heading(1, "941215") + detailedAll(12, 0, 0)},
        {"consolidated, all pairs", "", "", "950115", "C",
         heading(1, "950115") + entry(account("1000", "Bank"), 260 + 13) +
             entry(account("3000", "Retained earnings"), -13 - 720 - 120) +
             entry(account("4000", "Sales"), -1300 - 130) + entry(account("5000", "Expenses"), 520) +
             totals(260 + 13 + 520, -13 - 720 - 120 - 1300 - 130)},
        {"one pair, 02/02: consolidated without asking, expenses not open there print 0.00", "02", "02", "950115", "",
         heading(1, "950115", "02", "02") + entry(account("1000", "Bank"), 13) +
             entry(account("3000", "Retained earnings"), -120) + entry(account("4000", "Sales"), -130) +
             entry(account("5000", "Expenses"), 0) + totals(13, -250)},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        LshtStation t;
        worksheetLedger(t);
        keys(t.keyboard, c.division, c.centre, c.date, c.kind);
        const library::ProgramEnd end = t.run();
        EXPECT_EQ(printedLines(t.printed()), printedLines(page(c.expected)));
        EXPECT_EQ(t.printed(), page(c.expected));
        EXPECT_EQ(end.target, "MENU");
    }
}

TEST(LshtPages, WithoutARetainedEarningsSpecialNothingIsCarried) {
    LshtStation t;
    worksheetLedger(t);
    // Replaces the special accounts that worksheetLedger wrote, so it has to follow that call.
    // Retained earnings then shows its own -13 alone, and the credits come to -13 - 1430 = -1443.
    t.withSpecialAccounts({});
    keys(t.keyboard, "", "", "950115", "C");
    t.run();
    const Lines expected = heading(1, "950115") + entry(account("1000", "Bank"), 273) +
                           entry(account("3000", "Retained earnings"), -13) + entry(account("4000", "Sales"), -1430) +
                           entry(account("5000", "Expenses"), 520) + totals(793, -1443);
    EXPECT_EQ(t.printed(), page(expected));
}

TEST(LshtPages, TheRangeAndTheNominalWordingOfTheHeading) {
    LshtStation t;
    t.ws.state.countryCode = "B";
    worksheetLedger(t);
    // From 3000 to 4000, consolidated.
    t.keyboard.key(Tab).typeText("3000").enter().key(Tab).typeText("4000").enter().enter().enter();
    t.keyboard.key(Tab).typeText("950115").typeText("C").typeText("Y").typeText(" ");
    t.run();
    // The range limits what is printed, not what is carried: the -720 still contains the 480 of
    // the expenses, although account 5000 lies outside 3000 to 4000. With no debit entry left, the
    // debit total prints as 0.00.
    const Lines expected = heading(1, "950115", "ALL", "ALL", "Nominal Ledger Worksheet") +
                           entry(account("3000", "Retained earnings"), -13 - 720 - 120) +
                           entry(account("4000", "Sales"), -1430) + totals(0, -13 - 720 - 120 - 1430);
    EXPECT_EQ(t.printed(), page(expected));
}

TEST(LshtPages, EscWhilePrintingPrintsTheCancelLineThenTheTotals) {
    LshtStation t;
    worksheetLedger(t);
    // Seen at the third look: before the heading account, after the bank's entry.
    t.keyboard.pressWhileBusy(Esc, 1);
    keys(t.keyboard, "", "", "950115", "C");
    const library::ProgramEnd end = t.run();
    EXPECT_EQ(end.target, "MENU");
    // The totals cover only the entries printed before the key was seen, here the bank's 273. The
    // accounts after it add nothing to either column.
    const Lines expected = heading(1, "950115") + entry(account("1000", "Bank"), 273) +
                           Lines{line({{52, "- Report Printing Cancelled -"}})} + totals(273, 0);
    EXPECT_EQ(t.printed(), page(expected));
}

TEST(LshtPages, ANewPageWhenTheEntriesPassTheLinesPerPageLessNine) {
    LshtStation t;
    worksheetLedger(t);
    t.ws.state.linesPerPage = 20;   // 7 heading lines; a heading follows once the count passes 11
    keys(t.keyboard, "", "", "950115", "C");
    t.run();
    const auto pageOf = [](Lines lines) {
        lines.resize(20, "");
        return lines;
    };
    // After the heading the count is 7, after the bank 9 and after retained earnings 11, which
    // isn't past the limit, so sales still goes on page 1. It brings the count to 13, and the
    // expenses move to page 2. The totals cover both pages.
    const Lines expected =
        pageOf(heading(1, "950115") + entry(account("1000", "Bank"), 273) +
               entry(account("3000", "Retained earnings"), -853) + entry(account("4000", "Sales"), -1430)) +
        pageOf(heading(2, "950115") + entry(account("5000", "Expenses"), 520) + totals(793, -2283));
    EXPECT_EQ(printedLines(t.printed()), expected);
}

// =======================================================================================
// The steps

struct LshtSteps : ::testing::Test {
    LshtStation s;
    std::vector<std::vector<std::string>> confirmations;   // step rows at each confirmation

    // RecordConfirmations hangs itself on s.watch. A test that sets a watch of its own must keep
    // the earlier one and call it, otherwise confirmations stays empty.
    void SetUp() override {
        worksheetLedger(s);
        RecordConfirmations(s, confirmations);
    }
};

TEST_F(LshtSteps, OneDivisionAndOneProfitCentreAskNeitherNorTheKindAndUpFromTheDateGoesToTheStop) {
    s.withSystemParameters({Division("01", "01")});
    s.keyboard.enter().enter();                          // steps 1 and 2; 3 and 4 ask nothing
    s.keyboard.key(Up);                                  // from the date back over 4 and 3
    s.keyboard.key(Tab).typeText("3000").enter();        // step 2 again
    s.keyboard.enter();                                  // the date; 6 asks nothing
    s.keyboard.typeText("N");
    s.runOut();
    // The N at the confirmation starts the steps again, and there the keys run out, which is what
    // runOut() expects. Step n stands on row 2n + 1, so the six texts are at index 3, 5, 7, 9, 11
    // and 13.
    ASSERT_EQ(confirmations.size(), 1u);
    const auto& rows = confirmations[0];
    EXPECT_EQ(rows[3], "Start with general ledger account 'Bank'.");
    EXPECT_EQ(rows[5], "Stop with general ledger account 'Retained earnings'.");
    EXPECT_EQ(rows[7], "Print report for division 'Division 01'.");
    EXPECT_EQ(rows[9], "Print report for profit center 'Centre 01/01'.");
    EXPECT_EQ(rows[11], "The report date is 95.02.15.");
    EXPECT_EQ(rows[13], "Print listing for one division and one profit center.");
    EXPECT_NE(s.row(1).find("Worksheet"), std::string::npos);
}

TEST_F(LshtSteps, TheDivisionAndProfitCentreLookUps) {
    std::vector<std::string> brackets;
    const auto confirmationsWatch = s.watch;
    s.watch = [&](size_t n) {
        confirmationsWatch(n);
        // Cuts columns 25 to 55 from row 20: two brackets with 29 characters between them, the
        // width of the division and profit centre fields.
        const std::string bracket = s.ws.screen.rowText(20).substr(24, 31);
        if (bracket.find_first_not_of(' ') != std::string::npos &&
            (brackets.empty() || brackets.back() != bracket))
            brackets.push_back(bracket);
    };
    // First pass: division 01, an unknown profit centre refused, then 02; the kind asks
    // nothing. Second pass: all divisions, all profit centres, detailed.
    s.keyboard.enter().enter().typeText("01").enter().typeText("09").enter().key(Tab).typeText("02").enter();
    s.keyboard.enter().typeText("N");
    // After the N the earlier answers are still in the fields. Tab followed by Enter empties the
    // division and then the profit centre, and an empty field means all of them, which makes the
    // program ask for the kind this time.
    s.keyboard.enter().enter().key(Tab).enter().key(Tab).enter().enter().typeText("D");
    s.keyboard.typeText("N");
    s.runOut();
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_EQ(confirmations[0][7], "Print report for division 'Division 01'.");
    EXPECT_EQ(confirmations[0][9], "Print report for profit center 'Centre 01/02'.");
    EXPECT_EQ(confirmations[0][13], "Print listing for one division and one profit center.");
    EXPECT_EQ(confirmations[1][7], "Print report for all divisions.");
    EXPECT_EQ(confirmations[1][9], "Print report for all profit centers.");
    EXPECT_EQ(confirmations[1][13], "Print detailed worksheet.");
    // The code's bracket on row 20 (29 blanks wide, the account's 30), with the name found.
    EXPECT_NE(std::find(brackets.begin(), brackets.end(), "[" + std::string(29, ' ') + "]"), brackets.end());
    EXPECT_NE(std::find(brackets.begin(), brackets.end(), "[" + PadToWidth("Centre 01/02", 29) + "]"), brackets.end());
}

TEST_F(LshtSteps, TheStopAccountIsNotComparedWithTheStartAndAnUnknownKindBeeps) {
    // A start that lies behind the stop, 4000 to 1000, is accepted without a message. The last
    // three Enters take the division, the profit centre and the date as they stand.
    s.keyboard.key(Tab).typeText("4000").enter().key(Tab).typeText("1000").enter().enter().enter().enter();
    s.keyboard.typeText("X").typeText("C").typeText("N");
    s.runOut();
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0][3], "Start with general ledger account 'Sales'.");
    EXPECT_EQ(confirmations[0][5], "Stop with general ledger account 'Bank'.");
    EXPECT_EQ(confirmations[0][13], "Print consolidated worksheet.");
    EXPECT_GE(s.ws.screen.beeps(), 1);
}

TEST_F(LshtSteps, TheNominalLedgerWordingsOfCountryB) {
    s.ws.state.countryCode = "B";
    std::string labelRow;
    const auto confirmationsWatch = s.watch;
    s.watch = [&](size_t n) {
        confirmationsWatch(n);
        if (labelRow.empty()) labelRow = s.stepRow(3);
    };
    s.keyboard.enter().key(Esc);
    const library::ProgramEnd end = s.run();
    EXPECT_EQ(labelRow.rfind("Please specify nominal ledger account to start?", 0), 0u) << labelRow;
    EXPECT_EQ(s.stepRow(3), "Start with nominal ledger account 'Bank'.");
    EXPECT_EQ(s.stepRow(5), "Please specify nominal ledger account to stop?");
    EXPECT_EQ(end.target, "MENU");
    EXPECT_NE(s.row(24).find("Returning to nominal ledger reports menu. Please wait ..."), std::string::npos);
}

TEST(LshtLeaving, EscInAStepGoesToTheMenuEvenWhenPrintingToTheScreen) {
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        LshtStation s;
        worksheetLedger(s);
        s.ws.state.printToScreen = -1;
        // Answers the steps before this one with their defaults. The empty division and centre
        // mean all pairs, so the kind is asked and there is a sixth step to leave from.
        for (int k = 1; k < step; ++k) s.keyboard.enter();
        s.keyboard.key(Esc);
        const library::ProgramEnd end = s.run();
        EXPECT_EQ(end.target, "MENU");
        EXPECT_EQ(s.ws.state.callerProgram, "LSHT");
        EXPECT_NE(s.row(24).find("Returning to general ledger reports menu. Please wait ..."), std::string::npos);
        EXPECT_EQ(s.printed(), "");
    }
}

TEST(LshtLeaving, AnEmptyLedgerSaysSoInTheCountrysWordsAndReturnsToTheMenu) {
    for (const char* country : {"C", "B"}) {
        LshtStation s;
        s.ws.state.countryCode = country;
        s.withSystemParameters(FourPairs());
        // The one key answers the message. No account was written, so the program must end without
        // asking for anything else; a further question would find the script empty.
        s.keyboard.typeText(" ");
        const library::ProgramEnd end = s.run();
        const bool nominal = std::string(country) == "B";
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0].find(nominal ? "The nominal ledger file is empty." : "The general ledger file is empty."),
                  std::string::npos);
        EXPECT_EQ(end.target, "MENU");
        EXPECT_NE(s.row(24).find(nominal ? "Returning to nominal ledger reports menu. Please wait ..."
                                         : "Returning to general ledger reports menu. Please wait ..."),
                  std::string::npos);
        EXPECT_EQ(s.printed(), "");
    }
}

}  // namespace
