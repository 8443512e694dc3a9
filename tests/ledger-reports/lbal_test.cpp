// The trial balance and account detail report: the steps in both modes, the selection
// window's control accounts, the leaving paths, and the printed pages of a small ledger
// compared byte for byte.
#include "ledger-reports/lbal_fixture.h"

#include <cmath>
#include <cstdio>

#include "ledger-reports/lbal.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/keyed/index.h"
#include "vendors/vendorfile.h"

using namespace lbal_testing;
using ledger_testing::TestAccount;
using library::PadToWidth;

namespace {

// The mask is 13 characters wide, one more than the default mask of money(), and the rules under
// the summary total are 13 characters to match.
constexpr const char* Summary13 = "##,###,###.##";

// The test ledger: a bank with two cells, payables, retained earnings with two cells, sales
// and expenses; entries last year (periods 3, 4, 6, 10) and this year (periods 13, 14).
void standardFiles(LbalStation& s) {
        // The division records, the accounts and the special accounts are written without any
        // posting, so a test can add its own entries and have them numbered from 1.
        s.withSystemParameters(FourPairs());
        s.withAccounts({{"1000", 'B', {1, 2}}, {"2000", 'B', {1}}, {"3000", 'B', {1, 2}}, {"4000", 'I', {1}}, {"5000", 'I', {1}}},
                       {{"1000", "Bank"}, {"2000", "Payables"}, {"3000", "Retained earnings"}, {"4000", "Sales"}, {"5000", "Expenses"}});
        // Two product-line pairs are filed, though they name the same accounts. With exactly one
        // pair the control window would list accounts 4000 and 5000 themselves; with two it shows
        // the collective "ALL" lines.
        s.withSpecialAccounts({{ledger::special::Bank1, "1000"}, {ledger::special::AccountsPayable, "2000"},
                               {ledger::special::RetainedEarnings, "3000"}},
                              {{"4000", "5000"}, {"4000", "5000"}});
}

// The entries of the standard ledger, each entry's lines one after the other.
void postStandard(LbalStation& s) {
        // The details carry no number, so post() numbers them 1 to 10 in this order. The bank's
        // last year adds up to -10 - 20 + 500 - 120 = 350, and January takes it to 150. Last
        // year's result is 500 of sales less 150 of expenses, a credit of 350.
        s.post({
            {"5000", 1, 3, Detail("940310", 10, "Stamps")},          {"1000", 1, 3, Detail("940310", -10, "Stamps")},
            {"5000", 1, 4, Detail("940405", 20, "Stationery")},      {"1000", 1, 4, Detail("940405", -20, "Stationery")},
            {"4000", 1, 6, Detail("940615", -500, "Sale last year")}, {"1000", 1, 6, Detail("940615", 500, "Sale last year")},
            {"5000", 1, 10, Detail("941015", 120, "Rent last year")}, {"1000", 1, 10, Detail("941015", -120, "Rent last year")},
            {"5000", 1, 13, Detail("950110", 200, "Rent January")},   {"1000", 1, 13, Detail("950110", -200, "Rent January")},
        });
        DetailRecord sale = Detail("950205", -300, "Sale to customer", "SJ", 1);
        sale.reference = PadToWidth("C001", 12);
        sale.invoiceNumber = "  S100";
        DetailRecord saleBank = sale;
        saleBank.amount = 300;
        DetailRecord deposit = Detail("950210", 50, "Deposit centre 2");
        DetailRecord depositRe = Detail("950210", -50, "Deposit centre 2");
        DetailRecord cheque = Detail("950212", -40, "Cheque to vendor", "CD", 2);
        cheque.reference = "V001  V001 Y";
        cheque.chequeNumber = "   123";
        DetailRecord chequePay = cheque;
        chequePay.amount = 40;
        DetailRecord invoice = Detail("950215", -100, "Invoice of vendor", "PJ", 1);
        invoice.reference = "V001  V001  ";
        invoice.invoiceNumber = "  INV1";
        DetailRecord invoiceExp = invoice;
        invoiceExp.amount = 100;
        s.post({{"4000", 1, 14, sale},       {"1000", 1, 14, saleBank}, {"1000", 2, 14, deposit}, {"3000", 2, 14, depositRe},
                {"1000", 1, 14, cheque},     {"2000", 1, 14, chequePay}, {"2000", 1, 14, invoice}, {"5000", 1, 14, invoiceExp}});
}

// The files must come first: posting needs the built accounts and their statement types.
void standardLedger(LbalStation& s) {
    standardFiles(s);
    postStandard(s);
}

// The shared start of the step tests: files without entries. Tests that need balances call
// postStandard() themselves, and the tests of printed pages build their own stations instead.
struct LbalTest : ::testing::Test {
    LbalStation s;

    void SetUp() override { standardFiles(s); }
    // The member hides the free function of the same name, so the call needs the leading :: to
    // reach it.
    void postStandard() { ::postStandard(s); }

    // Keys from step 3 to the confirmation with every default: all journals, first to last
    // account, all divisions and profit centres.
    void allDefaultsFromStep3() { s.keyboard.enter().enter().enter().enter().enter(); }

    // Each element holds 26 texts indexed by screen row, with index 0 left empty, so [3] is row 3
    // of the screen.
    std::vector<std::vector<std::string>> confirmations;   // screens at each confirmation
    // This takes over the station's single watch slot. A test that wants its own watch as well
    // must save this one and call it from the new one.
    void recordConfirmations() { RecordConfirmations(s, confirmations); }
};

// The result is always nine lines: five at the top, two of column titles, the dashes and a blank.
// The page-break test counts on that number. The working date is laid over the start of the title
// line, which is otherwise centred.
Lines heading(int page, bool summary, const std::string& title, const std::string& dates) {
    Lines lines = {line({{1, "ACME LTD"}, {125, library::FormatWithMask(page, "Page ###")}}),
                   line({{1, "Division: ALL"}, {116, "Profit Center: ALL"}}), titled(title, "95.02.15"), titled(dates, ""), ""};
    if (summary) {
        lines.push_back("A c c o u n t                             P e r i o d             B a l a n c e             "
                        "N e t   C h a n g e     C l o s i n g");
        lines.push_back("N u m b e r                               E n d i n g             F o r w a r d          "
                        "D e b i t    C r e d i t   B a l a n c e");
    } else {
        lines.push_back("Audit   Dv/Pc  Trans    Source   Trans  Action    Refer  C o m m e n t s                      "
                        "Debit        Credit        Balance");
        lines.push_back("Number         Date    Journal  Number           Number                                      "
                        "Amount        Amount");
    }
    lines.push_back(std::string(132, '-'));
    lines.push_back("");
    return lines;
}

// A summary line: account, label, opening, change, closing.
std::string summaryLine(const std::string& account, const std::string& label, double opening, double change, double closing) {
    // money() drops the sign, so the column tells the direction of the change: a debit or zero
    // stands at 86, a credit at 101. The two balances carry dr or cr instead, and nothing at zero.
    // For payables, 40, -100 and -60 print as 40.00 dr, 100.00 in the credit column and 60.00 cr.
    return line({{1, account}, {43, label}, {67, money(opening, Summary13) + mark(opening)},
                 {change >= 0 ? 86 : 101, money(change, Summary13)}, {117, money(closing, Summary13) + mark(closing)}});
}

// The total is the sum of the closing balances printed above it, so a report of every account ends
// at 0 without a mark, while a partial one shows what is left over.
Lines summaryEnd(double total) {
    return {line({{117, "-------------"}}), line({{117, money(total, Summary13) + mark(total)}}), line({{117, "============="}})};
}
// The detail report prints in the narrower default mask, hence rules of 12 characters here against
// 13 in the summary.
Lines detailEnd(double total) {
    return {line({{117, "------------"}}), line({{117, money(total) + mark(total)}}), line({{117, "============"}})};
}

// =======================================================================================
// Pure pieces

TEST(LbalRules, CellPatternTakesTheLinksCharactersForEachWildCard) {
    // A question mark accepts any character in its own position only: "1?" takes 12 but not 02.
    // The last two cases show that a link whose balance record is zero or negative never matches,
    // even when the codes fit.
    struct Case { const char* pair; int record; const char* division; const char* centre; bool matches; };
    const Case cases[] = {{"0101", 5, "??", "??", true},  {"0102", 5, "01", "??", true}, {"0201", 5, "01", "??", false},
                          {"1201", 5, "1?", "??", true},  {"0201", 5, "?2", "0?", true}, {"0202", 5, "02", "01", false},
                          {"0101", 0, "??", "??", false}, {"0101", -3, "01", "01", false}};
    for (const Case& c : cases) {
        ledger::AccountLink link;
        link.division = std::string(c.pair).substr(0, 2);
        link.profitCentre = std::string(c.pair).substr(2, 2);
        link.balanceRecord = static_cast<int16_t>(c.record);
        EXPECT_EQ(ledger_reports::MatchCellPattern(link, c.division, c.centre), c.matches) << c.pair << " " << c.division << c.centre;
    }
}

// The order of the questions matters, because the object remembers its last answer. 970105 gives 0
// at first, but 14 once 950228 has been asked. Periods run on through the three years, so 961231
// is 3 x 12 = 36.
TEST(LbalRules, PeriodOfADatePastTheYearsKeepsThePeriodBefore) {
    library::SharedState state = testsupport::TestStation::defaultTestState();
    const auto years = ledger_testing::TestFiscalYears();
    for (size_t y = 0; y < 3; ++y) state.fiscalYears[y] = years[y];
    ledger_reports::PeriodOfDate periodOf(state);
    EXPECT_EQ(periodOf("970105"), 0);   // nothing asked before it
    EXPECT_EQ(periodOf("940115"), 1);
    EXPECT_EQ(periodOf("950228"), 14);
    EXPECT_EQ(periodOf("970105"), 14);
    EXPECT_EQ(periodOf("961231"), 36);
}

// =======================================================================================
// The steps

TEST_F(LbalTest, TrialBalanceModeAsksOnlyJournalAccountsAndPairsAndNeverHangsGoingBack) {
    // The mode must be set before the run, since the program is told of it through the caller's
    // name. In this mode the two dates are not asked, and both stand on the working date.
    s.trialBalanceMode();
    postStandard();
    recordConfirmations();
    int journalWindows = 0;
    bool selectionWindow = false;
    // A copy is kept because the next statement replaces the watch; without the call to it no
    // confirmation would be recorded. The new lambda refers to locals, which live until the run
    // below has ended.
    const auto confirmationsWatch = s.watch;
    s.watch = [&](size_t n) {
        confirmationsWatch(n);
        for (int r = 1; r <= 25; ++r) {
            if (s.ws.screen.rowText(r).find("Select control accounts") != std::string::npos) selectionWindow = true;
        }
    };
    // Step 3 answered with Up, then with Home, then with Enter: each time the loop comes
    // back to step 3 over the two steps that ask nothing.
    s.keyboard.key(Up).key(Home).enter();
    // Together with the Enter before it this makes five defaults: journals, first and last
    // account, division and profit centre. The confirmation follows directly, as the kind of
    // report and the control accounts are not asked either. After "N" the program asks again and
    // the script runs out there.
    s.keyboard.enter().enter().enter().enter().typeText("N");
    s.runOut();
    (void)journalWindows;
    // The assertion stops the test before an element that was never recorded is read.
    ASSERT_EQ(confirmations.size(), 1u);
    const auto& rows = confirmations[0];
    EXPECT_EQ(rows[3], "The report starts with entries posted on 95.02.15.");
    EXPECT_EQ(rows[4], "The report stops with entries posted on 95.02.15.");
    EXPECT_EQ(rows[6], "Print all journals.");
    EXPECT_EQ(rows[8], "Start with general ledger account 'Bank'.");
    EXPECT_EQ(rows[9], "Stop with general ledger account 'Expenses'.");
    EXPECT_EQ(rows[11], "Print report for all divisions.");
    EXPECT_EQ(rows[12], "Print report for all profit centers.");
    EXPECT_EQ(rows[14], "Print summary trial balance.");
    EXPECT_EQ(rows[15], "Print trial balance with all accounts summarized.");
    EXPECT_FALSE(selectionWindow);
    EXPECT_NE(s.row(1).find("Trial Balance"), std::string::npos);
}

// The tail holds an account, a start date and an end date. On the first pass the account is
// offered as both first and last account. On the second pass the dates still stand, but the
// account range is back to the whole ledger, from Bank to Expenses.
TEST_F(LbalTest, HandedOverByTheAccountDisplayTheTailServesOnceAsDefaults) {
    postStandard();
    s.ws.tail.kind = library::TailKind::Report;
    s.ws.tail.report = {"5000", "950201", "950215"};
    recordConfirmations();
    // First pass: every default; "N" at the confirmation; second pass: every default again.
    s.keyboard.enter().enter();
    allDefaultsFromStep3();
    // The two Enters accept the detail report and no summarized control accounts; "N" then sends
    // the program back to the first step.
    s.keyboard.enter().enter().typeText("N");
    s.keyboard.enter().enter();
    allDefaultsFromStep3();
    // No key is left for the second confirmation. It is recorded all the same, because the watch
    // runs before the keyboard finds its script empty.
    s.keyboard.enter().enter();
    s.runOut();
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_EQ(confirmations[0][3], "The report starts with entries posted on 95.02.01.");
    EXPECT_EQ(confirmations[0][4], "The report stops with entries posted on 95.02.15.");
    EXPECT_EQ(confirmations[0][8], "Start with general ledger account 'Expenses'.");
    EXPECT_EQ(confirmations[0][9], "Stop with general ledger account 'Expenses'.");
    EXPECT_EQ(confirmations[0][14], "Print detail trial balance.");
    EXPECT_EQ(confirmations[0][15], "Print trial balance without summarized control accounts.");
    EXPECT_EQ(confirmations[1][3], "The report starts with entries posted on 95.02.01.");
    EXPECT_EQ(confirmations[1][4], "The report stops with entries posted on 95.02.15.");
    EXPECT_EQ(confirmations[1][8], "Start with general ledger account 'Bank'.");
    EXPECT_EQ(confirmations[1][9], "Stop with general ledger account 'Expenses'.");
    EXPECT_NE(s.row(1).find("Account Detail"), std::string::npos);
}

// The fiscal years end on 31 December, so 960105 is later than the start but belongs to the next
// year. The space after each refused date clears the message, and the program then asks for the
// end date again. The start day itself is accepted, which gives a report of one day.
TEST_F(LbalTest, TheEndDateMustFollowTheStartInTheSameFiscalYear) {
    recordConfirmations();
    s.keyboard.key(Tab).typeText("950210");
    s.keyboard.key(Tab).typeText("950205").typeText(" ");   // before the start
    s.keyboard.key(Tab).typeText("960105").typeText(" ");   // the next fiscal year
    s.keyboard.key(Tab).typeText("950210");                 // the start day itself
    allDefaultsFromStep3();
    s.keyboard.enter().enter();
    s.runOut();
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_NE(s.messages[0].find("Must be later or same as starting date."), std::string::npos);
    EXPECT_NE(s.messages[1].find("Must be the fiscal year as starting date."), std::string::npos);
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0][4], "The report stops with entries posted on 95.02.10.");
}

// The five Enters pass the dates, the journals and the account range. No division on file matches
// "1?", so there are no centres to offer, and the centre must be typed as a pattern too. Patterns
// are confirmed as typed, not turned into names.
TEST_F(LbalTest, ADivisionPatternLeavesTheProfitCentreWithoutAList) {
    recordConfirmations();
    s.keyboard.enter().enter().enter().enter().enter();
    s.keyboard.typeText("1?").enter();
    s.keyboard.typeText("0?").enter();
    s.keyboard.enter().enter();
    s.runOut();
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0][11], "Print report for division matching '1?'.");
    EXPECT_EQ(confirmations[0][12], "Print report for profit centers matching '0?'.");
}

// This replaces the four division records of the fixture. The keys contain none for the division
// or the centre: after the two dates, the journals and the two accounts, the last two Enters
// already answer the detail and control account questions. Had either been asked, the script would
// end before the confirmation.
TEST_F(LbalTest, OneDivisionWithOneProfitCentreAsksNeither) {
    s.withSystemParameters({Division("01", "01")});
    recordConfirmations();
    s.keyboard.enter().enter().enter().enter().enter();
    s.keyboard.enter().enter();
    s.runOut();
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0][11], "Print report for division 'Division 01'.");
    EXPECT_EQ(confirmations[0][12], "Print report for profit center 'Centre 01/01'.");
}

// The selection window of the control accounts, as it shows on screen.
struct ControlWindowCase {
    const char* name;
    // Sales and cost accounts of the product lines to file; their number alone decides the last
    // two items of the window.
    std::vector<std::pair<std::string, std::string>> pairs;
    // The texts include the empty brackets, so an item matches only while it is unmarked.
    std::vector<std::string> entries;   // the window's items, in order
};

// With one pair the window names that pair's sales and cost accounts. With none or several it
// offers one collective line for each kind.
TEST_F(LbalTest, ControlPositionsFourteenAndFifteenOnlyWithOnePair) {
    const std::string bank = "1000   Bank                            [ ]", payables = "2000   Payables                        [ ]";
    const ControlWindowCase cases[] = {
        {"one pair", {{"4000", "5000"}},
         {bank, payables, "4000   Sales                           [ ]", "5000   Expenses                        [ ]"}},
        {"two pairs", {{"4000", "5000"}, {"4000", "5000"}},
         {bank, payables, "ALL    Sales accounts                  [ ]", "ALL    Cost of goods sold accounts     [ ]"}},
        {"no pair", {}, {bank, payables, "ALL    Sales accounts                  [ ]", "ALL    Cost of goods sold accounts     [ ]"}},
    };
    for (const ControlWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own station, since the fixture's ledger already has special accounts
        // and two pairs on file.
        LbalStation t;
        t.withSystemParameters(FourPairs());
        t.withAccounts({{"1000", 'B', {1}}, {"2000", 'B', {1}}, {"4000", 'I', {1}}, {"5000", 'I', {1}}},
                       {{"1000", "Bank"}, {"2000", "Payables"}, {"4000", "Sales"}, {"5000", "Expenses"}});
        // Accounts receivable names an account not in the index: it is not listed.
        t.withSpecialAccounts({{ledger::special::Bank1, "1000"}, {ledger::special::AccountsPayable, "2000"},
                               {ledger::special::AccountsReceivable, "1200"}},
                              c.pairs);
        std::vector<std::string> shown;
        // Only the first sight of the window is kept, so later key requests do not add the items
        // again. Rows are read downwards from the title, which makes the comparison below check
        // the order of the items as well as their presence.
        t.watch = [&](size_t) {
            if (!shown.empty()) return;
            for (int r = 1; r <= 25; ++r) {
                if (t.ws.screen.rowText(r).find("Select control accounts") == std::string::npos) continue;
                for (int q = r + 1; q <= 25; ++q) {
                    const std::string text = t.ws.screen.rowText(q);
                    for (const std::string& e : c.entries)
                        if (text.find(e) != std::string::npos) shown.push_back(e);
                    if (text.find("Continue with the trial balance report") != std::string::npos) shown.push_back("Continue");
                }
            }
        };
        // Seven Enters pass the dates, journals, accounts, division and centre. "D" chooses the
        // detail report and "Y" asks for control accounts, which opens the window; the script ends
        // while it is showing.
        t.keyboard.enter().enter().enter().enter().enter().enter().enter();
        t.keyboard.typeText("D").typeText("Y");
        t.runOut();
        std::vector<std::string> expected = c.entries;
        expected.push_back("Continue");
        EXPECT_EQ(shown, expected);
    }
}

// The station gets system parameters but no accounts. The single space answers the message, and
// the program leaves before any step is asked. Country B reads "nominal" where C reads "general",
// in the message as well as in the farewell on row 24.
TEST(LbalLeaving, AnEmptyLedgerSaysSoForTheCountryAndReturnsToTheMenu) {
    for (const char* country : {"C", "B"}) {
        LbalStation s;
        s.ws.state.countryCode = country;
        s.withSystemParameters(FourPairs());
        s.keyboard.typeText(" ");
        const library::ProgramEnd end = s.run();
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0].find(std::string(country) == "B" ? "The nominal ledger file is empty."
                                                                  : "The general ledger file is empty."),
                  std::string::npos);
        EXPECT_EQ(end.target, "MENU");
        // The program leaves its own name as caller for the menu it returns to.
        EXPECT_EQ(s.ws.state.callerProgram, "LBAL");
        EXPECT_NE(s.row(24).find(std::string(country) == "B" ? "Returning to nominal ledger menu.  Please wait ..."
                                                               : "Returning to general ledger menu.  Please wait ..."),
                  std::string::npos);
        EXPECT_EQ(s.printed(), "");
    }
}

// Trial balance mode takes both dates from the working date, so a date after 96.12.31 leaves it no
// period to report on. The one space answers the message, and the run ends at the menu without
// printing.
TEST_F(LbalTest, AWorkingDateOutsideTheFiscalYearsEndsTheTrialBalance) {
    s.trialBalanceMode();
    s.ws.state.accountingDate = "970105";
    s.ws.state.currentPeriod = 0;
    s.keyboard.typeText(" ");
    const library::ProgramEnd end = s.run();
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_NE(s.messages[0].find("Date is outside the three fiscal periods."), std::string::npos);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.printed(), "");
}


// =======================================================================================
// The printed pages

// The closing balance at the end of an entry line.
std::string withClosing(const std::string& entry, double closing) { return PadToWidth(entry, 116) + money(closing) + mark(closing); }

// With a number of four characters this fills columns 1 to 37, leaving a gap before the text that
// starts at column 41.
std::string accountHeader(const std::string& number, const std::string& name) { return number + " - " + PadToWidth(name, 30); }

// An entry line of the detail report, without the closing balance.
std::string entryLine(int number, const std::string& pair, const std::string& day, const std::string& journal,
                      const std::string& type, const std::string& document, const std::string& description, double amount) {
    // The number appears twice, as audit number in column 1 and as action number in column 33,
    // because the fixture files the same value as entry number and journal sequence. As in the
    // summary the amount has no sign: debits stand at 88, credits at 102. The closing balance is
    // left to withClosing(), since only the last entry line of an account shows it.
    return line({{1, library::FormatWithMask(number, "######")}, {9, pair}, {16, day}, {24, journal},
                 {33, library::FormatWithMask(number, "######")}, {41, type}, {50, document},
                 {58, PadToWidth(description, 30)}, {amount >= 0 ? 88 : 102, money(amount)}});
}

struct PageCase {
    const char* name;
    bool trialBalance;
    // After "S" the next key is already the confirmation, because a summary does not ask about
    // control accounts; a detail report needs one more answer.
    std::vector<std::string> keys;   // from step 1 to the confirmation's "Y" (the gate's space follows)
    Lines body;                      // the lines after the heading
    bool summary;
    std::string title, dates;
};

// Special keys may be two characters long with a leading NUL, and these must go in as one key.
// Other longer texts, such as dates and account numbers, are typed out, and a single character is
// sent as a key.
void typeKeys(testsupport::WatchedKeyboard& k, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.size() > 1 && key[0] != '\0')
            k.typeText(key);
        else
            k.key(key);
    }
}

// In the trial balance everything before 15 February is opening balance. The bank opens at 350 -
// 200 + 300 + 50 - 40 = 460, and payables open at 40 from the cheque, then take the invoice of
// 100. In January, sales and expenses open at 0, and last year's credit of 350 appears under
// retained earnings although no such entry was posted. With the 50 credited in February that
// account reaches 400.
TEST_F(LbalTest, PagesOfTheStandardLedger) {
    const std::string feb15 = longDate("950215"), jan31 = longDate("950131");
    // A first account typed with Tab also becomes the default last account, so those cases print
    // one account. Under the CD filter the bank is brought forward at 150, its balance at the end
    // of January, and 150 - 40 gives 110; the sale of 300 and the deposit of 50 are in neither
    // figure. In the March to May case the change of period 4 carries the end date, as period 5
    // has no entries. In the last case the space marks the bank, first in the window, so its
    // February entries shrink to one change of 310.
    const PageCase cases[] = {
        {"trial balance: one line per account labelled with the working date", true,
         {Enter, Enter, Enter, Enter, Enter, "Y"},
         Lines{summaryLine(accountHeader("1000", "Bank"), feb15, 460, 0, 460),
          summaryLine(accountHeader("2000", "Payables"), feb15, 40, -100, -60),
          summaryLine(accountHeader("3000", "Retained earnings"), feb15, -400, 0, -400),
          summaryLine(accountHeader("4000", "Sales"), feb15, -300, 0, -300),
          summaryLine(accountHeader("5000", "Expenses"), feb15, 200, 100, 300)} + summaryEnd(0),
         true, "Summarized General Ledger Trial Balance", feb15 + " to " + feb15},
        {"first day of period 13: income statements open at 0, retained earnings gets last year's profit once", false,
         {Tab, "950101", Tab, "950131", Enter, Enter, Enter, Enter, Enter, "S", "Y"},
         Lines{summaryLine(accountHeader("1000", "Bank"), jan31, 350, -200, 150),
          summaryLine(accountHeader("2000", "Payables"), jan31, 0, 0, 0),
          summaryLine(accountHeader("3000", "Retained earnings"), jan31, -350, 0, -350),
          summaryLine(accountHeader("4000", "Sales"), jan31, 0, 0, 0),
          summaryLine(accountHeader("5000", "Expenses"), jan31, 0, 200, 200)} + summaryEnd(0),
         true, "Summarized General Ledger Account Detail", longDate("950101") + " to " + jan31},
        {"an account without entries in the range", false,
         {Tab, "950101", Tab, "950131", Enter, Tab, "2000", Enter, Enter, Enter, Enter, Enter, Enter, "Y"},
         Lines{line({{1, accountHeader("2000", "Payables")}, {41, "Balance Forward"}, {88, money(0)}, {117, money(0)}}), ""} +
             detailEnd(0),
         false, "Detailed General Ledger Account Detail", longDate("950101") + " to " + jan31},
        {"journal filter CD: the balance forward keeps the whole previous period", false,
         {Tab, "950212", Tab, "950228", "D", Tab, "1000", Enter, Enter, Enter, Enter, Enter, Enter, "Y"},
         Lines{line({{1, accountHeader("1000", "Bank")}, {41, "Balance Forward"}, {88, money(150)}}),
               withClosing(entryLine(15, "01/01", "Feb 12", "CashDis", "Payment", "   123", "Cheque to vendor", -40), 110),
               ""} +
             detailEnd(110),
         false, "Detailed General Ledger Account Detail", longDate("950212") + " to " + longDate("950228")},
        {"summary with entries in periods 3 and 4 and the end date in period 5", false,
         {Tab, "940301", Tab, "940515", Enter, Tab, "5000", Enter, Enter, Enter, Enter, "S", "Y"},
         Lines{line({{1, accountHeader("5000", "Expenses")}, {43, longDate("940331")}, {67, money(0, Summary13)}, {86, money(10, Summary13)}}),
          summaryLine("", longDate("940515"), 10, 20, 30)} + summaryEnd(30),
         true, "Summarized General Ledger Account Detail", longDate("940301") + " to " + longDate("940515")},
        {"a summarized control account", false,
         {Tab, "950201", Tab, "950228", Enter, Enter, Tab, "2000", Enter, Enter, Enter, "D", "Y", Space, "E", "Y"},
         Lines{line({{1, accountHeader("1000", "Bank")}, {41, "* Summarized control account *"}}),
               line({{41, longDate("950228")}, {62, library::FormatWithMask(150, "opening #,###,###.##") + " dr"},
                     {88, money(310)}, {117, money(460) + " dr"}}),
               "",
               line({{1, accountHeader("2000", "Payables")}, {41, "Balance Forward"}, {88, money(0)}}),
               entryLine(16, "01/01", "Feb 12", "CashDis", "Payment", "   123", "Cheque to vendor", 40),
               withClosing(entryLine(17, "01/01", "Feb 15", "Purchase", "Invoice", "  INV1", "Invoice of vendor", -100), -60),
               ""} +
             detailEnd(400),
         false, "Detailed General Ledger Account Detail", longDate("950201") + " to " + longDate("950228")},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case restarts the entry numbers at 1 and keeps the printer file to
        // one report.
        LbalStation t;
        standardLedger(t);
        if (c.trialBalance) t.trialBalanceMode();
        typeKeys(t.keyboard, c.keys);
        t.keyboard.typeText(" ");
        const library::ProgramEnd end = t.run();
        const std::string expected = page(heading(1, c.summary, c.title, c.dates) + c.body);
        // The comparison by lines comes first because its failure message is readable. The one on
        // the whole text then also checks the line ends and the empty lines that fill the page to
        // 66.
        EXPECT_EQ(printedLines(t.printed()), printedLines(expected));
        EXPECT_EQ(t.printed(), expected);
        EXPECT_EQ(end.target, "MENU");
    }
}


// The receivables and vendor files with one customer and one vendor.
void withCustomerAndVendor(LbalStation& s) {
    // Both index files use this header, as each holds a single entry.
    library::IndexFileHeader header;
    header.entryCount = 1;
    // The entries point to record 2, because the first record of each data file is not a customer
    // or vendor: blanks in one, the header in the other.
    library::IndexEntry customer{"C001  ", 2}, vendor{"V001  ", 2};
    testsupport::writeFile(s.folder.file("ARINDEX.RND"), header.pack() + customer.pack());
    std::string customerRecord(350, ' ');
    customerRecord.replace(0, 6, "C001  ");
    // The name takes 30 characters from offset 12 of the 350-character record. It differs from the
    // entry comments, so the report shows which of the two it used.
    customerRecord.replace(12, 30, PadToWidth("Customer One", 30));
    testsupport::writeFile(s.folder.file("ARCUSTS.RND"), std::string(350, ' ') + customerRecord);
    testsupport::writeFile(s.folder.file("APINDEX.RND"), header.pack() + vendor.pack());
    vendors::VendorRecord v;
    v.vendorCode = "V001  ";
    v.vendorName = PadToWidth("Vendor One", 30);
    vendors::VendorFileHeader vendorHeader;
    vendorHeader.vendorsCreated = vendorHeader.activeVendors = 1;
    testsupport::writeFile(s.folder.file("APVEND.RND"), vendorHeader.pack() + v.pack());
}

// The description column (58-87) of each entry line of a detail report of accounts
// 1000 to 2000 over February.
std::vector<std::string> descriptions(LbalStation& t) {
    // The first account stays at its default, the bank, and 2000 is typed as the last; the five
    // Enters after it run from that account to the control accounts question.
    typeKeys(t.keyboard, {Tab, "950201", Tab, "950228", Enter, Enter, Tab, "2000", Enter, Enter, Enter, Enter, Enter, "Y", " "});
    t.run();
    std::vector<std::string> shown;
    // Columns 9 to 13 must read 01/01, which drops headings and totals and also the bank's deposit
    // in 01/02. That is why the bank contributes two lines from the standard ledger and not three.
    for (const std::string& l : printedLines(t.printed()))
        if (l.size() > 88 && l.compare(8, 5, "01/01") == 0) shown.push_back(library::TrimRight(l.substr(57, 30)));
    return shown;
}

// A sale takes the customer's name and a purchase the vendor's, each falling back on the entry's
// comment when the name can't be found. The cheque keeps its comment even though its reference
// holds a vendor on file.
TEST(LbalDescriptions, SalesAndPurchaseEntriesNameTheCustomerAndTheVendorWhenFound) {
    struct Case {
        const char* name;
        bool receivablesFiles;
        std::vector<std::string> shown;
    };
    // Bank: the sale, the cheque; payables: the cheque, the invoice, the unknown vendor's invoice.
    const Case cases[] = {
        {"receivables files on file", true,
         {"Customer One", "Cheque to vendor", "Cheque to vendor", "Vendor One", "Bill of a vendor not on file"}},
        {"receivables files missing", false,
         {"Sale to customer", "Cheque to vendor", "Cheque to vendor", "Vendor One", "Bill of a vendor not on file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LbalStation t;
        standardLedger(t);
        withCustomerAndVendor(t);
        // Both files are written first and then removed, so the vendor side is the same in both
        // cases and only the customer's name may change.
        if (!c.receivablesFiles) {
            std::remove(t.folder.file("ARINDEX.RND").c_str());
            std::remove(t.folder.file("ARCUSTS.RND").c_str());
        }
        // V999 is not in the vendor index, so this line must show its own comment in both cases.
        DetailRecord unknown = Detail("950220", -5, "Bill of a vendor not on file", "PJ", 1);
        unknown.reference = "V999  V999  ";
        t.post({{"2000", 1, 14, unknown}});
        EXPECT_EQ(descriptions(t), c.shown);
    }
}

// The bank line's comment is "Cash paid" and the line just before it says "Coffee", but the report
// must show "Office supplies", the comment of the first line with the same entry number.
TEST(LbalDescriptions, TheCashVendorTakesTheCommentAtTheStartOfItsEntrysRun) {
    LbalStation t;
    standardLedger(t);
    // One entry of three lines in a row in the period file: two expenses, then the bank
    // line of the cash vendor.
    DetailRecord first = Detail("950220", 15, "Office supplies", "CD", 2);
    // post() gives numbers only to details that have 0. Setting 60 on all three keeps them one
    // entry; otherwise they would become 19, 20 and 21.
    first.entryNumber = 60;
    DetailRecord second = Detail("950220", 10, "Coffee", "CD", 2);
    second.entryNumber = 60;
    DetailRecord bank = Detail("950220", -25, "Cash paid", "CD", 2);
    bank.entryNumber = 60;
    bank.reference = "CASH  CASH  ";
    t.post({{"5000", 1, 14, first}, {"5000", 1, 14, second}, {"1000", 1, 14, bank}});
    const std::vector<std::string> shown = descriptions(t);
    // Three bank lines in 01/01 (sale, cheque, cash) and two of payables; index 2 is thus the cash
    // line.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[2], "Office supplies");   // the bank's third entry line
}

TEST(LbalChains, AChainThatLoopsEndsAfterTheFilesDetailsAndTheReportEnds) {
    LbalStation t;
    // The files are used without the standard entries, so the period file holds just the two
    // details of the loop.
    standardFiles(t);
    t.post({{"2000", 1, 14, Detail("950203", 7, "First")}, {"2000", 1, 14, Detail("950204", 8, "Second")}});
    // The second detail links back to the first: the chain would run for ever.
    t.details[14][1].nextDetail = 2;
    // post() has already written the files, so the altered link must be written again before the
    // report can meet it.
    t.writeDetailFiles();
    typeKeys(t.keyboard, {Tab, "950201", Tab, "950228", Enter, Tab, "2000", Enter, Enter, Enter, Enter, Enter, Enter, "Y", " "});
    const library::ProgramEnd end = t.run();
    EXPECT_EQ(end.target, "MENU");
    // Each detail is printed once and counted once: 7 + 8 = 15. Following the loop further would
    // repeat lines and raise the balance.
    const Lines expected =
        heading(1, false, "Detailed General Ledger Account Detail", longDate("950201") + " to " + longDate("950228")) +
        Lines{line({{1, accountHeader("2000", "Payables")}, {41, "Balance Forward"}, {88, money(0)}}),
              entryLine(1, "01/01", "Feb 03", "General", "StdPost", "", "First", 7),
              withClosing(entryLine(2, "01/01", "Feb 04", "General", "StdPost", "", "Second", 8), 15), ""} +
        detailEnd(15);
    EXPECT_EQ(t.printed(), page(expected));
}

// Cancelling does not drop what is already printed. The accounts finished so far remain, the
// cancel line follows, and the total covers only them: 460 - 60 = 400 and not the 0 of the full
// ledger.
TEST(LbalCancel, EscDuringTheReportPrintsTheCancelLineWhereItStoodThenTheTotals) {
    LbalStation t;
    standardLedger(t);
    t.trialBalanceMode();
    // Found by the fourth look at the keyboard: before the bank, at its first detail (the
    // next look comes 32 details on), before payables, before retained earnings.
    t.keyboard.pressWhileBusy(Esc, 3);
    typeKeys(t.keyboard, {Enter, Enter, Enter, Enter, Enter, "Y", " "});
    const library::ProgramEnd end = t.run();
    EXPECT_EQ(end.target, "MENU");
    const std::string feb15 = longDate("950215");
    const Lines expected = heading(1, true, "Summarized General Ledger Trial Balance", feb15 + " to " + feb15) +
                           Lines{summaryLine(accountHeader("1000", "Bank"), feb15, 460, 0, 460),
                                 summaryLine(accountHeader("2000", "Payables"), feb15, 40, -100, -60),
                                 line({{52, "- Report Printing Cancelled -"}})} +
                           summaryEnd(400);
    EXPECT_EQ(t.printed(), page(expected));
}

TEST(LbalPages, ALongAccountGoesOnWithItsNameOnTheNextPage) {
    LbalStation t;
    standardFiles(t);
    // The heading's 9 lines; an account starts on a page with no more than 9 lines, and a
    // line ending past the 12th starts the next.
    t.ws.state.linesPerPage = 18;
    std::vector<Posting> postings;
    // The day and the amount are both i, so the closing balance is 1 + 2 + 3 + 4 = 10.
    for (int i = 1; i <= 4; ++i) postings.push_back({"2000", 1, 14, Detail("95020" + std::to_string(i), i, "Line " + std::to_string(i))});
    t.post(postings);
    typeKeys(t.keyboard, {Tab, "950201", Tab, "950228", Enter, Tab, "2000", Enter, Enter, Enter, Enter, Enter, Enter, "Y", " "});
    t.run();
    const std::string dates = longDate("950201") + " to " + longDate("950228");
    // The fixture's page() fills to 66 lines, so the short page needs its own filler.
    const auto pageOf = [](Lines lines) {
        lines.resize(18, "");
        return lines;
    };
    const std::string header = accountHeader("2000", "Payables");
    // Page 2 repeats the account with "(con't)" but no balance forward. The balance still runs on
    // across the break, and the closing 10 stands only on the last entry.
    const Lines expected =
        pageOf(heading(1, false, "Detailed General Ledger Account Detail", dates) +
               Lines{line({{1, header}, {41, "Balance Forward"}, {88, money(0)}}),
                     entryLine(1, "01/01", "Feb 01", "General", "StdPost", "", "Line 1", 1),
                     entryLine(2, "01/01", "Feb 02", "General", "StdPost", "", "Line 2", 2),
                     entryLine(3, "01/01", "Feb 03", "General", "StdPost", "", "Line 3", 3)}) +
        pageOf(heading(2, false, "Detailed General Ledger Account Detail", dates) +
               Lines{header + " (con't)",
                     withClosing(entryLine(4, "01/01", "Feb 04", "General", "StdPost", "", "Line 4", 4), 10), ""} +
               detailEnd(10));
    EXPECT_EQ(printedLines(t.printed()), expected);
}
}  // namespace
