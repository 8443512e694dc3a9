// The cheque register: its steps driven by the scripted keyboard, and its pages compared
// byte for byte on small folders of "CD" and "PR" entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/printing/printmask.h"
#include "vreg_fixture.h"

namespace vreg_testing {
namespace {

using cheque_testing::line;

// Every step taken as it comes (blank payees, so the kind step is asked too).
const std::vector<std::string> AllDefaults(12, "");

// The mask is 12 characters long and the four amount columns start 14 apart, at 53, 67, 81 and 95,
// so neighbouring amounts keep two blanks between them.
std::string amount(double v) { return library::FormatWithMask(v, "#,###,###.##"); }

// A register line: payee and name (or blank), then the four amounts, then the tail at 111.
std::string entryLine(const std::string& payee, const std::string& name, double applied, double discount,
                      double debit, double cash, const std::string& tail = std::string(22, ' ')) {
    // Each piece pairs a 1-based start column with its text. An empty payee leaves out columns 1
    // to 52, the form of the second and later entries of one cheque. The default tail of 22 blanks
    // fills columns 111 to 132, because an entry without a comment is still expected to be printed
    // out to the full width.
    std::vector<std::pair<int, std::string>> pieces;
    // The code is padded to six characters but the name is not, so the gap up to column 53 comes
    // from line().
    if (!payee.empty()) pieces = {{1, pad(payee, 6)}, {15, name}};
    pieces.insert(pieces.end(), {{53, amount(applied)}, {67, amount(discount)}, {81, amount(debit)}, {95, amount(cash)}});
    if (!tail.empty()) pieces.push_back({111, tail});   // "": the comment is the name
    return line(pieces);
}
// Discounts and debits are fixed at zero, so a case that expects either in a cheque subtotal can't
// use this helper. The status names how the cheque stands, such as "* MANUAL *", and sits in the
// comment column.
std::string chequeTotal(const std::string& number, double applied, double cash, const std::string& status) {
    return line({{30, "Cheque " + rj(number) + " Subtotal"}, {53, amount(applied)}, {67, amount(0)}, {81, amount(0)},
                 {95, amount(cash)}, {111, status}});
}
// "Grand Total" is 11 characters from column 41, so it ends in column 51 and leaves one blank
// before the first amount.
std::string grandTotal(double applied, double cash) {
    return line({{41, "Grand Total"}, {53, amount(applied)}, {67, amount(0)}, {81, amount(0)}, {95, amount(cash)}});
}

// The body of a register: the lines after the nine of the heading, up to the end of the
// report (trailing empty lines of the last page dropped).
Lines body(const Lines& printed) {
    // Trailing blanks go before the heading is counted. A heading alone is nine lines with the
    // last one empty, so it shrinks to eight and the result is an empty list, the same as when
    // nothing was printed.
    Lines all = pageLines(printed);
    while (!all.empty() && all.back().empty()) all.pop_back();
    // The size test also keeps begin() + 9 from running past the end on a short printout.
    return all.size() > 9 ? Lines(all.begin() + 9, all.end()) : Lines{};
}

// =======================================================================================
// The steps

TEST(ChequeRegisterSteps, OneBankAsksNothingAndKeyUpComesBackToTheDivision) {
    // The script holds one key, so the run stops when the program waits for the next one. The rows
    // read afterwards show the step it was waiting in, which is how most of the step tests look at
    // the screen.
    RegisterStation s;
    s.keyboard.key(keys::Up);   // at the division step: the bank step asks nothing, Enter on
    bool ranOut = false;
    s.runRegister(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_EQ(s.row(3).substr(0, 47), "\xb3   Print cheque register for bank Account 1000");
    EXPECT_NE(s.row(5).find("Specify division"), std::string::npos);
    // All 24 rows are searched, so the test holds wherever the bank window would have been drawn.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r).find("Select Bank Number"), std::string::npos) << r;
}

TEST(ChequeRegisterSteps, TwoBanksAreChosenInTheBankWindow) {
    // No key is scripted here: the bank window must be up at the very first wait.
    RegisterStation s;
    s.withBanks({"1000", "1100"});
    bool ranOut = false;
    s.runRegister(&ranOut);
    bool window = false;
    for (int r = 1; r <= 24; ++r) window = window || s.row(r).find("Select Bank Number") != std::string::npos;
    EXPECT_TRUE(window);

    // A second station starts from a fresh folder and screen. Down moves from 1000 to the second
    // bank, and row 3 must then name 1100.
    RegisterStation t;
    t.withBanks({"1000", "1100"});
    t.keyboard.key(keys::Down).enter();
    t.runRegister(&ranOut);
    EXPECT_NE(t.row(3).find("Print cheque register for bank Account 1100"), std::string::npos);
}

TEST(ChequeRegisterSteps, DateMessages) {
    // Entries of keys answer the steps in order: division, profit centre, starting date, ending
    // date. An empty string takes the default, so the first case stops at the starting date and
    // the second accepts it and fails on the end, 1 January 1995, which lies before it.
    struct Case {
        const char* name;
        bool lastYearSetUp;
        std::vector<std::string> keys;
        std::string message;
    };
    const Case cases[] = {
        {"start in last year", false, {"", "", "\t940315"}, "Last fiscal year has not been set up."},
        {"end before start", true, {"", "", "", "\t950101"}, "Must be later or same as starting date."},
    };
    for (const Case& c : cases) {
        // With lastYearSetUp false the constructor blanks the set mark of years[0], the year that
        // 15 March 1994 falls in.
        RegisterStation s("C", c.lastYearSetUp);
        for (const std::string& k : c.keys) {
            if (k.empty()) s.keyboard.enter();
            else s.keyboard.key("\t").typeText(k.substr(1));
        }
        bool ranOut = false;
        s.runRegister(&ranOut);
        EXPECT_TRUE(ranOut) << c.name;
        EXPECT_NE(s.row(24).find(c.message), std::string::npos) << c.name << ": " << s.row(24);
    }
}

TEST(ChequeRegisterSteps, KeyEndOntoAKindStepThatAsksNothingReachesTheConfirmation) {
    RegisterStation s;
    // End skips the remaining steps in one go. The kind line must still be filled in on row 21
    // although its step was never answered, and the confirmation must be waiting on row 23.
    s.keyboard.key(keys::End);
    bool ranOut = false;
    s.runRegister(&ranOut);
    EXPECT_TRUE(ranOut);
    EXPECT_NE(s.row(23).find("Are the above correct"), std::string::npos) << s.row(23);
    EXPECT_NE(s.row(21).find("Print vendor cheques only."), std::string::npos);
}

TEST(ChequeRegisterSteps, CountryUSaysCenterAndCheck) {
    RegisterStation s("U");
    s.keyboard.enter();   // the division; the profit-centre step is asked
    bool ranOut = false;
    s.runRegister(&ranOut);
    EXPECT_NE(s.row(1).find("Accounts Payable Check Register"), std::string::npos) << s.row(1);
    EXPECT_NE(s.row(6).find("Specify profit center"), std::string::npos) << s.row(6);
    EXPECT_NE(s.row(3).find("Print check register for bank"), std::string::npos) << s.row(3);
}

TEST(ChequeRegisterSteps, StartedByWgcqAsksForEmployeesAndGoesBackToWgmn) {
    RegisterStation s;
    s.payrollMode();
    s.withEmployees({{"E001", "Jane Doe"}, {"E002", "John Roe"}});
    s.keyboard.enter().enter().enter().enter();   // division, profit centre, the two dates
    bool ranOut = false;
    s.runRegister(&ranOut);
    EXPECT_EQ(s.row(1).find("Payroll Cheque Register") != std::string::npos, true) << s.row(1);
    EXPECT_NE(s.row(11).find("Specify starting employee code"), std::string::npos) << s.row(11);
    EXPECT_NE(s.row(24).find("for the first employee on file."), std::string::npos) << s.row(24);

    RegisterStation t;
    t.payrollMode();
    t.withEmployees({{"E001", "Jane Doe"}, {"E002", "John Roe"}});
    // Only E001 gets a cheque. E002 must still be offered as the last employee on row 12, so the
    // default stop comes from the employee files and not from the entries.
    t.postPayroll("E001", "900", 500.00);
    // The last answer belongs to step 13, the kind of cheque, where "E" picks the employees'
    // cheques.
    t.registerKeys({"", "", "", "", "", "", "", "", "", "", "", "E"});
    const library::ProgramEnd end = t.runRegister();
    EXPECT_EQ(end.target, "WGMN");
    EXPECT_NE(t.row(24).find("Returning to processing menu.  Please wait ..."), std::string::npos) << t.row(24);
    EXPECT_NE(t.row(12).find("Stop with employee 'E002'."), std::string::npos) << t.row(12);
    const Lines b = body(t.printed());
    ASSERT_FALSE(b.empty());
    // The code starts in column 1 and the name in column 15, so the 22 characters compared end
    // exactly with "Jane Doe".
    EXPECT_EQ(b[0].substr(0, 22), "E001          Jane Doe");
    EXPECT_EQ(pageLines(t.printed())[5].substr(0, 15), "E m p l o y e e");
}

TEST(ChequeRegisterSteps, EscInTheDateStepWithScreenPrintingLeftOverGoesToTheMenu) {
    RegisterStation s;
    // The flag is set before the run, as an earlier program could leave it. Two Enters then pass
    // the division and profit centre, and Esc in the starting date must lead to the menu whatever
    // the flag holds.
    s.ws.state.printToScreen = -1;
    s.keyboard.enter().enter().escape();
    EXPECT_EQ(s.runRegister().target, "MENU");
}

TEST(ChequeRegisterSteps, MissingPayrollFilesAreNotCreated) {
    for (const bool payroll : {false, true}) {
        RegisterStation s;
        if (payroll) s.payrollMode();
        // Four Enters lead past the dates to the first payee step, so the run gets as far as
        // asking for a vendor or an employee before Esc ends it. Looking for the payroll files
        // must not leave empty ones behind in either mode.
        s.keyboard.enter().enter().enter().enter().escape();
        s.runRegister();
        EXPECT_FALSE(std::filesystem::exists(s.path("PREMPINX.RND"))) << payroll;
        EXPECT_FALSE(std::filesystem::exists(s.path("PREMPMAS.RND"))) << payroll;
    }
}

TEST(ChequeRegisterSteps, NoEmployeeFilesSaysTheEmployeeFileIsEmpty) {
    RegisterStation s;
    s.payrollMode();
    // The fifth Enter answers the starting employee with a blank, which is what brings up the
    // message.
    s.keyboard.enter().enter().enter().enter().enter();
    bool ranOut = false;
    s.runRegister(&ranOut);
    EXPECT_NE(s.row(24).find("The employee file is empty."), std::string::npos) << s.row(24);
    EXPECT_EQ(s.row(24).find("Clear"), std::string::npos) << "the step's help is left beside the message: " << s.row(24);
}

TEST(ChequeRegisterSteps, AStopPayeeBelowTheStartIsTakenAndSelectsNothing) {
    RegisterStation s;
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("XYZ", "Xyz Ltd")});
    s.postCheque("ABC", "101", {{"1001", 120.00}});
    s.postCheque("XYZ", "102", {{"1002", 20.00}});
    // Four Enters pass division, profit centre and both dates; XYZ is the start and ABC the stop.
    // ABC has no Enter of its own here.
    s.keyboard.enter().enter().enter().enter().typeText("XYZ").enter().key(keys::Tab).typeText("ABC");
    // The first empty answer is the Enter that ends ABC, and the other six take steps 8 to 13.
    s.registerKeys({"", "", "", "", "", "", ""});
    s.runRegister();
    EXPECT_NE(s.row(12).find("Stop with vendor 'ABC'."), std::string::npos) << s.row(12);
    // Both vendors have a cheque in the period, so an empty body shows that the reversed range
    // selected neither of them and that no grand total follows.
    EXPECT_TRUE(body(s.printed()).empty());
}

// =======================================================================================
// The pages

struct PageCase {
    const char* name;
    // Runs on a fresh station before any key is scripted, and posts the entries the case needs.
    std::function<void(RegisterStation&)> build;
    std::vector<std::string> answers;   // steps 2..13
    Lines expected;                     // the lines after the heading
};

TEST(ChequeRegisterPages, Cases) {
    // Answer i belongs to step i + 2. "S" at index 9 is therefore step 11, detail or summary; in
    // the cases below, index 8 takes the manual cheques (step 10), index 10 the sort order (step
    // 12) and index 11 the kind (step 13). An answer moved by one place lands in another step.
    const std::vector<std::string> Summary = {"", "", "", "", "", "", "", "", "", "S", "", ""};
    const PageCase cases[] = {
        {"a batch of two invoices on one cheque",
         [](RegisterStation& s) { s.postCheque("ABC", "101", {{"1001", 120.00}, {"1002", 80.50}}); },
         AllDefaults,
         {entryLine("ABC", "Abc Supplies", 120.00, 0, 0, 120.00), entryLine("", "", 80.50, 0, 0, 80.50),
          chequeTotal("101", 200.50, 200.50, "* NOT PRINTED *"), "", grandTotal(200.50, 200.50)}},
        {"the same once cheque printing marked it printed",
         [](RegisterStation& s) {
             s.postCheque("ABC", "101", {{"1001", 120.00}, {"1002", 80.50}});
             // The two invoices are the first postings of the folder and stand in detail records 2
             // and 3, hence 2 + k. The period must match the one postCheque used, 14.
             std::vector<cheques::ChequeSortKey> taken(2);
             for (int k = 0; k < 2; ++k) {
                 taken[static_cast<size_t>(k)].period = 14;
                 taken[static_cast<size_t>(k)].detailRecord = static_cast<int16_t>(2 + k);
             }
             // A failed ASSERT leaves only this lambda, not the test, so the loop would still run
             // the register for this case.
             ASSERT_EQ(cheques::MarkChequesPrinted(s.ws, 5, taken), 2);
             s.ws.files.closeAll();
         },
         AllDefaults,
         {entryLine("ABC", "Abc Supplies", 120.00, 0, 0, 120.00), entryLine("", "", 80.50, 0, 0, 80.50),
          chequeTotal("101", 200.50, 200.50, "* PRINTED *"), "", grandTotal(200.50, 200.50)}},
        {"a manual cheque",
         [](RegisterStation& s) { s.postCheque("ABC", "102", {{"1003", 10.00}}, "950215", 14, 'Y'); },
         AllDefaults,
         {entryLine("ABC", "Abc Supplies", 10.00, 0, 0, 10.00), chequeTotal("102", 10.00, 10.00, "* MANUAL *"), "",
          grandTotal(10.00, 10.00)}},
        {"manual cheques left out, a manual payroll cheque not",
         [](RegisterStation& s) {
             // Three cheques tell the rules apart: "N" drops manual vendor cheque 102, 103 stays,
             // and payroll cheque 900 stays although it is manual. The total is 20.00 + 30.00 =
             // 50.00. No employee files are written, so ABD prints with the text for a missing
             // employee.
             s.postCheque("ABC", "102", {{"1003", 10.00}}, "950215", 14, 'Y');
             s.postCheque("ABC", "103", {{"1004", 20.00}});
             s.postPayroll("ABD", "900", 30.00, "950215", 'Y');
         },
         {"", "", "", "", "", "", "", "", "N", "", "", "A"},
         {entryLine("ABC", "Abc Supplies", 20.00, 0, 0, 20.00), chequeTotal("103", 20.00, 20.00, "* NOT PRINTED *"), "",
          entryLine("ABD", "* Not on employee file. *", 30.00, 0, 0, 30.00),
          chequeTotal("900", 30.00, 30.00, "* MANUAL *"), "", grandTotal(50.00, 50.00)}},
        {"a summary register",
         [](RegisterStation& s) { s.postCheque("ABC", "101", {{"1001", 120.00}, {"1002", 80.50}}); },
         Summary,
         {line({{1, "ABC   "}, {15, "Abc Supplies"}, {46, "   101"}, {53, amount(200.50)}, {67, amount(0)},
                {81, amount(0)}, {95, amount(200.50)}, {111, "* NOT PRINTED 95.02.15 *"}}),
          grandTotal(200.50, 200.50)}},
        {"sort by date, with date subtotals",
         [](RegisterStation& s) {
             // The later date is posted first, so posting order can't pass for date order. The
             // ending date is answered as 16 February to take in both cheques. The subtotal label
             // starts at 53 - 17 - 10 = 26: 17 characters of date, 9 of " Subtotal" and one blank
             // before the amount.
             s.postCheque("ABC", "105", {{"1001", 10.00}}, "950216");
             s.postCheque("ABC", "104", {{"1002", 20.00}}, "950215");
         },
         {"", "", "", "\t950216", "", "", "", "", "", "", "D", ""},
         {"February 15, 1995", "", entryLine("ABC", "Abc Supplies", 20.00, 0, 0, 20.00),
          chequeTotal("104", 20.00, 20.00, "* NOT PRINTED *"), "",
          line({{53 - 17 - 10, "February 15, 1995 Subtotal"}, {53, amount(20.00)}, {67, amount(0)}, {81, amount(0)},
                {95, amount(20.00)}}),
          "", "", "February 16, 1995", "", entryLine("ABC", "Abc Supplies", 10.00, 0, 0, 10.00),
          chequeTotal("105", 10.00, 10.00, "* NOT PRINTED *"), "",
          line({{53 - 17 - 10, "February 16, 1995 Subtotal"}, {53, amount(10.00)}, {67, amount(0)}, {81, amount(0)},
                {95, amount(10.00)}}),
          "", "", grandTotal(30.00, 30.00)}},
        {"sort by cheque number, then by vendor",
         [](RegisterStation& s) {
             // The lower cheque number goes to the later vendor code, so sorting by cheque and
             // sorting by vendor give opposite orders. The next case posts the same entries and
             // expects them the other way round.
             s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("XYZ", "Xyz Ltd")});
             s.postCheque("XYZ", "101", {{"1001", 10.00}});
             s.postCheque("ABC", "102", {{"1002", 20.00}});
         },
         AllDefaults,
         {entryLine("XYZ", "Xyz Ltd", 10.00, 0, 0, 10.00), chequeTotal("101", 10.00, 10.00, "* NOT PRINTED *"), "",
          entryLine("ABC", "Abc Supplies", 20.00, 0, 0, 20.00), chequeTotal("102", 20.00, 20.00, "* NOT PRINTED *"), "",
          grandTotal(30.00, 30.00)}},
        {"sort by vendor",
         [](RegisterStation& s) {
             s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("XYZ", "Xyz Ltd")});
             s.postCheque("XYZ", "101", {{"1001", 10.00}});
             s.postCheque("ABC", "102", {{"1002", 20.00}});
         },
         {"", "", "", "", "", "", "", "", "", "", "V", ""},
         {entryLine("ABC", "Abc Supplies", 20.00, 0, 0, 20.00), chequeTotal("102", 20.00, 20.00, "* NOT PRINTED *"), "",
          entryLine("XYZ", "Xyz Ltd", 10.00, 0, 0, 10.00), chequeTotal("101", 10.00, 10.00, "* NOT PRINTED *"), "",
          grandTotal(30.00, 30.00)}},
        {"the discount and payables lines of a batch never shown",
         [](RegisterStation& s) {
             // The three postings balance, 98.00 + 2.00 - 100.00 = 0, but only the first is on
             // bank account 1000. The discount on 1100 adds neither a line nor an amount in the
             // discount column.
             s.postCheque("ABC", "101", {{"1001", 98.00}});
             s.postCheque("ABC", "101", {{"1001", 2.00}}, "950215", 14, 'N', ' ', 2, "1100");
             s.postCheque("ABC", "101", {{"1001", -100.00}}, "950215", 14, 'N', ' ', 2, "2000");
         },
         AllDefaults,
         {entryLine("ABC", "Abc Supplies", 98.00, 0, 0, 98.00), chequeTotal("101", 98.00, 98.00, "* NOT PRINTED *"), "",
          grandTotal(98.00, 98.00)}},
        {"a vendor not on file, and the cash vendor's comment as its name",
         [](RegisterStation& s) {
             s.postCheque("BOB", "101", {{"1001", 5.00}});
             // The comment "Petty cash" moves into the name column, so the expected line is built
             // with an empty tail and ends after the cash amount.
             s.postCheque("CASH", "102", {{"", 7.00, "950215", "Petty cash"}});
         },
         AllDefaults,
         {entryLine("BOB", "* Not on vendor file. *", 5.00, 0, 0, 5.00),
          chequeTotal("101", 5.00, 5.00, "* NOT PRINTED *"), "", entryLine("CASH", "Petty cash", 7.00, 0, 0, 7.00, ""),
          chequeTotal("102", 7.00, 7.00, "* NOT PRINTED *"), "", grandTotal(12.00, 12.00)}},
    };
    for (const PageCase& c : cases) {
        // Each case gets its own station, so cheques and numbers of one case can't show up in the
        // next.
        RegisterStation s;
        c.build(s);
        s.registerKeys(c.answers);
        bool ranOut = false;
        s.runRegister(&ranOut);
        // Keys running out would mean that the program asked for more than the case answers, and
        // the printout would then be incomplete.
        EXPECT_FALSE(ranOut) << c.name;
        const Lines b = body(s.printed());
        EXPECT_EQ(b, c.expected) << c.name;
    }
}

TEST(ChequeRegisterPages, TheHeading) {
    RegisterStation s;
    s.postCheque("ABC", "101", {{"1001", 1.00}});
    s.registerKeys(AllDefaults);
    s.runRegister();
    const Lines all = pageLines(s.printed());
    // An ASSERT, because the checks below index up to all[8].
    ASSERT_GE(all.size(), 9u);
    // "Page   1" and the date below it are both eight characters, so from column 125 they end in
    // column 132, the width of the dashed rule.
    EXPECT_EQ(all[0], line({{1, "ACME LTD"}, {125, "Page   1"}}));
    EXPECT_EQ(all[1], line({{1, "Account 1000"}, {125, "95.02.15"}}));
    EXPECT_EQ(all[2].substr(0, 14), "Division : All");
    EXPECT_EQ(all[3].substr(0, 19), "Profit Centre : All");
    EXPECT_EQ(all[5], "V e n d o r                                        " "       Amount     Discounts        Debits          Cash");
    EXPECT_EQ(all[6], "Code          Name                                       "
                      "Applied         Taken       Applied     Withdrawn    C o m m e n t");
    EXPECT_EQ(all[7], std::string(132, '-'));
    EXPECT_EQ(all[8], "");
}

TEST(ChequeRegisterPages, EscWhileCollectingCancelsWithoutHeadingOrTotals) {
    RegisterStation s;
    s.postCheque("ABC", "101", {{"1001", 1.00}});
    s.registerKeys(AllDefaults);
    // This Esc is pressed while the program is working, not queued behind the answers, so it
    // arrives after the confirmation and before anything is printed.
    s.keyboard.pressWhileBusy(keys::Esc);
    s.runRegister();
    // body() is no use here: it drops nine heading lines, and a cancelled run prints a single line
    // without a heading.
    Lines all = pageLines(s.printed());
    while (!all.empty() && all.back().empty()) all.pop_back();
    EXPECT_EQ(all, Lines({line({{52, "-Report Printing Cancelled-"}})}));
}

TEST(ChequeRegisterPages, FiveHundredAndOneEntriesAreAllPrinted) {
    RegisterStation s;
    // A page this long keeps page breaks, and the headings they bring, out of the lines counted
    // below.
    s.ws.state.linesPerPage = 32000;
    std::vector<Paid> docs;
    for (int i = 0; i < 501; ++i) docs.push_back({std::to_string(10000 + i), 1.00});
    s.postCheque("ABC", "101", docs);
    s.registerKeys(AllDefaults);
    s.runRegister();
    const Lines b = body(s.printed());
    // The 501 entries are followed by three lines: the cheque subtotal, an empty line and the
    // grand total. The last entry is therefore b[500], with payee and name blank because all
    // entries share one cheque.
    ASSERT_EQ(b.size(), 501u + 3u);
    EXPECT_EQ(b[500], entryLine("", "", 1.00, 0, 0, 1.00));
    EXPECT_EQ(b.back(), grandTotal(501.00, 501.00));
}

TEST(ChequeRegisterSelection, KindAAlsoListsThePayrollChequesOfTheBankInPayablesMode) {
    for (const char* kind : {"A", "V"}) {
        RegisterStation s;
        // With ABD on file the payroll line carries a name, which the search below relies on.
        // payrollMode() is not called, so the register runs as the payables one.
        s.withEmployees({{"ABD", "Jane Doe"}});
        s.postCheque("ABC", "101", {{"1001", 10.00}});
        s.postPayroll("ABD", "900", 30.00);
        s.registerKeys({"", "", "", "", "", "", "", "", "", "", "", kind});
        s.runRegister();
        const Lines b = body(s.printed());
        bool payroll = false;
        // rfind with position 0 is a prefix test: the line must begin with the code, and the name
        // must start in column 15.
        for (const std::string& l : b) payroll = payroll || l.rfind("ABD           Jane Doe", 0) == 0;
        EXPECT_EQ(payroll, std::string(kind) == "A") << kind;
    }
}

}  // namespace
}  // namespace vreg_testing
