// The payables ledger report VLDG: the printed pages compared byte for byte for a table of
// ledgers, the printer's pages, Esc while printing, and the selection steps with their
// messages.
#include <gtest/gtest.h>

#include <functional>

#include "vldg_fixture.h"

using namespace vldg_testing;
using library::ProgramEnd;
using payables::VLDG0631;

namespace {

// One ledger and the report it must print. The cases fill this aggregate by position, so a new
// member belongs at the end with a default, and a case that gives its expected lines must spell
// out its answers first.
struct PageCase {
    std::string name;
    std::function<void(AgedStation&)> setUp;     // vendors and chains; then the files are written
    // One answer for each selection step, in the order the steps ask; an empty one keeps what the
    // step offers. A summary needs the eight of SummaryDefaults, because it has no ninth step.
    std::vector<std::string> answers = DetailDefaults;
    Lines expected;                              // the screen report, without its end
    // The exchange rate for foreign vendors. The default goes with the " 1.25 " that footer and
    // closingTotals print unless told otherwise, so a case with another rate must also pass them
    // its text.
    float rate = 1.25f;
};

// Each case pairs a small ledger with the whole report expected from it. Days past due in these
// cases run to the report's end date, not to the accounting date of March 15: with the default
// answers that is March 31, so an invoice of March 1 at net 30 falls due on that very day and
// prints no days.
std::vector<PageCase> pageCases() {
    std::vector<PageCase> cases;

    // Balance 0 is a value that is present, so the group's last line prints 0.00 instead of
    // leaving the column empty. No closing totals are expected, since nothing is outstanding. The
    // settled invoice shows no days either, although its due date, March 2, lies before the end
    // date.
    cases.push_back({"a paid invoice stays with its payment in the dates, and goes with one before them",
                     [](AgedStation& s) {
                         // Invoice 100 is older than the report's dates but its payment of March
                         // 10 falls in them, which keeps the pair on the report. Invoice 101 was
                         // settled by January 20, so neither of its entries may appear.
                         s.add(payee("ABC", "Abc Supplies"),
                               {termsInvoice("100", 300, "920201", 30), payment("100", 300, "920310"),
                                termsInvoice("101", 250, "920105", 30), payment("101", 250, "920120")});
                     },
                     DetailDefaults,
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "ABC", .name = "Abc Supplies", .terms = "Net 30", .document = "100",
                                           .date = "92.02.01", .credit = 300}),
                               detailLine({.date = "92.03.10", .reference = "CK  1001", .debit = 300, .balance = 0})} +
                         footer(0)});

    // Debit entries are grouped by their reference. A group is shown whole or not at all: DEB2's
    // entry of February 1 is printed although it lies before the dates, because the entry that
    // cancels it is dated March 10.
    cases.push_back({"a debit bucket netting to 0 outside the dates is not shown; one with an entry inside is",
                     [](AgedStation& s) {
                         // Both DN0001 entries are in February and add up to 0, so only the
                         // invoice is left for this vendor.
                         s.add(payee("DEB", "Debit Dealer"),
                               {termsInvoice("200", 100, "920301", 30), debitEntry(3, 50, "920201", "DN0001"),
                                debitEntry(3, -50, "920210", "DN0001")});
                         // The negative debit entry prints as 50 in the credit column, without a
                         // sign.
                         s.add(payee("DEB2", "Debit Twice"),
                               {debitEntry(3, 50, "920201", "DN0002"), debitEntry(3, -50, "920310", "DN0002")});
                     },
                     DetailDefaults,
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "DEB", .name = "Debit Dealer", .terms = "Net 30", .document = "200",
                                           .date = "92.03.01", .credit = 100, .balance = 100})} +
                         footer(100) +
                         Lines{detailLine({.vendor = "DEB2", .name = "Debit Twice", .document = " DEBIT",
                                           .date = "92.02.01", .reference = "DNDN0002", .debit = 50}),
                               detailLine({.document = " DEBIT", .date = "92.03.10", .reference = "DNDN0002",
                                           .credit = 50, .balance = 0})} +
                         footer(0) + closingTotals(100)});

    // One ledger serves the next two cases, which split it between them: the deposit group comes
    // to -250 and the rest to 580, together the vendor's full 330.
    const auto depositVendor = [](AgedStation& s) {
        // The entry of -150 has the type of a debit note but carries the deposit's reference
        // DP0001, so it follows the deposit. DN0009 has a reference of its own and counts as a
        // payable.
        s.add(payee("DEP", "Deposit Dealer"),
              {termsInvoice("400", 600, "920301", 30), debitEntry(7, 400, "920305", "DP0001"),
               debitEntry(3, -150, "920310", "DP0001"), debitEntry(3, 20, "920312", "DN0009")});
    };
    // Debits reduce what is owed, so 400 less the 150 taken back leaves -250. The negative total
    // still gets its closing lines, while the past-due line is absent.
    cases.push_back({"deposits only: the deposit's group alone", depositVendor, {"", "D", "", "", "", "", "", "", ""},
                     ledgerHeading({.suffix = ", Deposits Only"}) +
                         Lines{detailLine({.vendor = "DEP", .name = "Deposit Dealer", .document = " DEBIT",
                                           .date = "92.03.05", .reference = "DPDP0001", .debit = 400}),
                               detailLine({.document = " DEBIT", .date = "92.03.10", .reference = "DNDP0001",
                                           .credit = 150, .balance = -250})} +
                         footer(-250) + closingTotals(-250)});
    // 600 owed less the debit note of 20 gives 580. The DP0001 group must add nothing here, not
    // even its entry of -150.
    cases.push_back({"payables only: everything else, the debit note too", depositVendor,
                     {"", "P", "", "", "", "", "", "", ""},
                     ledgerHeading({.suffix = ", Payables Only"}) +
                         Lines{detailLine({.vendor = "DEP", .name = "Deposit Dealer", .terms = "Net 30", .document = "400",
                                           .date = "92.03.01", .credit = 600, .balance = 600}),
                               detailLine({.document = " DEBIT", .date = "92.03.12", .reference = "DNDN0009",
                                           .debit = 20, .balance = -20})} +
                         footer(580) + closingTotals(580)});

    // The past-due total is 100 + 200 + 50 = 350 out of 360, which prints as 97.2%. Invoice 504
    // falls due after the end date and stays out of it.
    cases.push_back({"days past due: net 30 from 45 days back, due on the 15th of the next month, C.O.D.",
                     [](AgedStation& s) {
                         // Counted to March 31: 501 is due March 16, 15 days back; 502 has a due
                         // day in place of net days and is due February 15, 45 days back; 503 has
                         // neither and is due on its own date, 10 days back; 504 is due April 19.
                         s.add(payee("DUE", "Due Diligence"),
                               {termsInvoice("501", 100, "920215", 30), termsInvoice("502", 200, "920110", 0, 15),
                                termsInvoice("503", 50, "920321", 0), termsInvoice("504", 10, "920320", 30, 0, 2, 10)});
                     },
                     DetailDefaults,
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "DUE", .name = "Due Diligence", .days = 15, .terms = "Net 30",
                                           .document = "501", .date = "92.02.15", .credit = 100, .balance = 100}),
                               detailLine({.days = 45, .terms = "Due 15", .document = "502", .date = "92.01.10",
                                           .credit = 200, .balance = 200}),
                               detailLine({.days = 10, .terms = "C.O.D.", .document = "503", .date = "92.03.21",
                                           .credit = 50, .balance = 50}),
                               detailLine({.terms = "2\\10\\30", .document = "504", .date = "92.03.20", .credit = 10,
                                           .balance = 10})} +
                         footer(360) + closingTotals(360, 350)});

    // The detail and summary cases share this ledger, so the difference in their past-due totals
    // comes from the kind of report alone.
    const auto partlyPaid = [](AgedStation& s) {
        // 1992 is a leap year: February 1 plus 30 days is March 2, and from there to March 31 is
        // 29 days.
        s.add(payee("PART", "Part Payer"), {termsInvoice("600", 1000, "920201", 30), payment("600", 400, "920310")});
    };
    // The past-due total takes the invoice at its full 1000 while the outstanding total is net of
    // the payment, so the share prints as 1000 / 600, or 166.7%.
    cases.push_back({"a partly paid past-due invoice counts its whole amount past due in detail", partlyPaid,
                     DetailDefaults,
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "PART", .name = "Part Payer", .days = 29, .terms = "Net 30",
                                           .document = "600", .date = "92.02.01", .credit = 1000}),
                               detailLine({.date = "92.03.10", .reference = "CK  1001", .debit = 400, .balance = 600})} +
                         footer(600) + closingTotals(600, 1000)});
    // The summary folds the invoice and its payment into one line, with the payment's date as the
    // last payment. Past due is the open 600 here, so the share is 100.0%.
    cases.push_back({"and its balance in summary", partlyPaid, SummaryDefaults,
                     ledgerHeading({.summary = true}) +
                         Lines{summaryLine({.vendor = "PART", .name = "Part Payer", .days = 29, .terms = "Net 30",
                                            .document = "600", .date = "92.02.01", .amount = 1000, .balance = 600,
                                            .lastPayment = "92.03.10"})} +
                         footer(600, true) + closingTotals(600, 600, true)});

    // The window narrows what is printed, not what is added up. The vendor balance is 60 + 30 =
    // 90, and invoice 700 counts as past due with its 100 though its own line is not printed.
    cases.push_back({"a posting window prints the entries in the dates and counts them all",
                     [](AgedStation& s) {
                         // The two invoices mirror each other. For 700 only the payment is in
                         // March, and its line carries the balance of 60. For 701 only the invoice
                         // is; the group's last entry, of February 28, is not printed, so its
                         // balance of 30 appears nowhere but in the vendor's total.
                         s.add(payee("WIN", "Window Shop"),
                               {termsInvoice("700", 100, "920201", 30), payment("700", 40, "920310"),
                                termsInvoice("701", 50, "920305", 30), payment("701", 20, "920228")});
                     },
                     {"", "", "", "", "", "", "", "", "Y"},
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "WIN", .name = "Window Shop", .date = "92.03.10",
                                           .reference = "CK  1001", .debit = 40, .balance = 60}),
                               detailLine({.terms = "Net 30", .document = "701", .date = "92.03.05", .credit = 50})} +
                         footer(90) + closingTotals(90, 100)});

    // The conversion is what the rate adds: 100 at 1.25 is 125, of which 25 is conversion. The
    // grand total adds the home vendor's 100 to the converted 125.
    cases.push_back({"a foreign vendor's conversion at the rate; a home vendor has none",
                     [](AgedStation& s) {
                         s.add(payee("HOME", "Home Supplies"), {termsInvoice("800", 100, "920320", 30)});
                         // The "U" sets this vendor apart from the home one. Its detail line still
                         // shows the unconverted 100; the conversion first appears in the vendor's
                         // closing line.
                         s.add(payee("USD", "Yankee Traders", 30, "", "U"), {termsInvoice("801", 100, "920320", 30)});
                     },
                     DetailDefaults,
                     ledgerHeading() +
                         Lines{detailLine({.vendor = "HOME", .name = "Home Supplies", .terms = "Net 30",
                                           .document = "800", .date = "92.03.20", .credit = 100, .balance = 100})} +
                         footer(100) +
                         Lines{detailLine({.vendor = "USD", .name = "Yankee Traders", .terms = "Net 30",
                                           .document = "801", .date = "92.03.20", .credit = 100, .balance = 100})} +
                         footer(125, false, 25) + closingTotals(225, 0, false, 25)});
    // At a rate of 1.1 the conversion of 100 is 10 and the balance 110. The rate is expected as "
    // 1.1 ", without a trailing zero.
    cases.push_back({"a summary's conversion sits at its own columns",
                     [](AgedStation& s) {
                         s.add(payee("USD", "Yankee Traders", 30, "", "U"), {termsInvoice("801", 100, "920320", 30)});
                     },
                     SummaryDefaults,
                     ledgerHeading({.summary = true}) +
                         Lines{summaryLine({.vendor = "USD", .name = "Yankee Traders", .terms = "Net 30",
                                            .document = "801", .date = "92.03.20", .amount = 100, .balance = 100})} +
                         footer(110, true, 10, " 1.1 ") + closingTotals(110, 0, true, 10, " 1.1 "),
                     1.1f});

    // The next two cases select one division each from this ledger, to show where a payment goes
    // whose division differs from its invoice's.
    const auto twoDivisions = [](AgedStation& s) {
        s.divisions({"01Head Office", "02Branch"});
        // Invoice 800 belongs to division 01, the default of termsInvoice, while the entry that
        // pays it is booked in 02.
        s.add(payee("DIV", "Divided Ltd"),
              {termsInvoice("790", 100, "920301", 30, 0, 0, 0, "02"), termsInvoice("800", 200, "920302", 30),
               entry(2, "800", 200, "920310", "1001", "02")});
    };
    // The payment is in division 02, so invoice 800 still shows its full 200 as owing.
    cases.push_back({"a payment from another division's bank is left out of the invoice's division",
                     twoDivisions, {"", "", "01", "", "", "", "", "", ""},
                     ledgerHeading({.division = "01"}) +
                         Lines{detailLine({.vendor = "DIV", .name = "Divided Ltd", .terms = "Net 30", .document = "800",
                                           .date = "92.03.02", .credit = 200, .balance = 200})} +
                         footer(200) + closingTotals(200)});
    // Invoice 800 is not selected here, so its payment has no group to join. Were it taken into
    // the group before it, invoice 790 would show -100 instead of 100.
    cases.push_back({"and in its own division it belongs to no group: the group before keeps its balance",
                     twoDivisions, {"", "", "02", "", "", "", "", "", ""},
                     ledgerHeading({.division = "02"}) +
                         Lines{detailLine({.vendor = "DIV", .name = "Divided Ltd", .terms = "Net 30", .division = "02",
                                           .document = "790", .date = "92.03.01", .credit = 100, .balance = 100})} +
                         footer(100) + closingTotals(100)});

    // With nothing to show there is no vendor line, no footer and no closing total, but the
    // heading is still printed.
    cases.push_back({"no vendor with groups: the first heading alone",
                     [](AgedStation& s) {
                         s.add(payee("PAID", "All Paid"), {termsInvoice("1", 10, "920201", 30), payment("1", 10, "920205")});
                     },
                     DetailDefaults, ledgerHeading()});
    return cases;
}

}  // namespace

// Runs every case of the table to the screen file. The last argument adds a check to each: no file
// whose name starts with VLDG may be left in the data folder.
TEST(VldgPages, ScreenReportByteForByte) {
    for (const PageCase& c : pageCases())
        ExpectScreenReport(c, VLDG0631, [](AgedStation& s) { EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty()); });
}

// On the printer every entry a pass handles sends a code 0 ahead of the next line, pages are
// filled to their length, and a heading follows an entry line once more than linesPerPage - 9
// lines are on the page and the chain goes on.
TEST(VldgPages, PrinterPagesBreakAndKeepThePrinterBusy) {
    AgedStation s;
    // Makes the limit 20 - 9 = 11 lines. The heading takes 9, so the second entry brings the page
    // to 11, which is not yet over, and the third to 12, which is, with a fourth entry still to
    // come.
    s.ws.state.linesPerPage = 20;
    s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30), payment("1", 4, "920321"),
                               payment("1", 1, "920322"), payment("1", 2, "920323")});
    s.writeFiles();
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").typeText(" ");
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "MENU");
    // Fills a page with empty lines to the 20 set above. It would also cut a longer one, so the
    // lines given must fit.
    const auto page = [](Lines lines) {
        lines.resize(20, "");
        return lines;
    };
    // Built by count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    // Four entries: eight codes for building and marking, then one before each detail line.
    const Lines first =
        ledgerHeading({.screen = false}) +
        Lines{std::string(9, '\0') + detailLine({.vendor = "A1", .name = "One", .terms = "Net 30", .document = "1",
                                                 .date = "92.03.20", .credit = 10}),
              nul + detailLine({.date = "92.03.21", .reference = "CK  1001", .debit = 4}),
              nul + detailLine({.date = "92.03.22", .reference = "CK  1001", .debit = 1})};
    // The balance of 3 is 10 - 4 - 1 - 2, carried across the page break. Heading, entry and footer
    // make 12 lines, and the closing totals are expected on a page of their own.
    const Lines second = ledgerHeading({.page = 2, .screen = false}) +
                         Lines{nul + detailLine({.date = "92.03.23", .reference = "CK  1001", .debit = 2, .balance = 3})} +
                         footer(3);
    const Lines third = ledgerHeading({.page = 3, .screen = false}) + closingTotals(3);
    EXPECT_EQ(printedLines(s.bytes("LPT1")), page(first) + page(second) + page(third));
}

// The ledger goes on past the point of the Esc, with a payment and a second vendor, so the test
// can tell that neither is printed. The report still ends in order and goes to the viewer.
TEST(VldgPrinting, EscapeStopsTheVendorAfterItsEntryAndTheTotalsFollow) {
    AgedStation s;
    s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30), payment("1", 4, "920321")});
    s.add(payee("A2", "Two"), {termsInvoice("2", 20, "920320", 30)});
    s.writeFiles();
    s.keyboard.pressWhileBusy(Esc, 1);   // the poll before the first vendor finds nothing, the first line's finds Esc
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VLDG0631);
    // The cancel notice comes ahead of the entry being handled when Esc was found. That entry is
    // printed without a balance, the vendor's footer shows 0, and no closing totals follow.
    const Lines expected = ledgerHeading() + Lines{line({{52, "- Report Printing Cancelled -"}}),
                                                   detailLine({.vendor = "A1", .name = "One", .terms = "Net 30",
                                                               .document = "1", .date = "92.03.20", .credit = 10})} +
                           footer(0) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    EXPECT_EQ(end.target, "RVUE");
}

// ---------------------------------------------------------------------------------------
// The steps

namespace {

// The messages shown on row 24 with "Press <space> to continue.", each once, in order.
std::function<void(size_t)> collectMessages(AgedStation& s, std::vector<std::string>& messages) {
    // Runs before a key is taken, while the message that waits for the space is still on the
    // screen. Both arguments are captured by reference and must outlive the keyboard's use of the
    // callback.
    return [&s, &messages](size_t) {
        const std::string r = s.row(24);
        if (r.find("Press <space> to continue.") != std::string::npos && (messages.empty() || messages.back() != r))
            messages.push_back(library::TrimLeft(r));
    };
}
// What the screen adds to a message. The tests compare whole messages, so they append it to the
// wording they expect.
const std::string PressSpace = " Press <space> to continue.";

}  // namespace

TEST(VldgSteps, ANewStartDateMovesTheEndDateAndAnEarlierEndIsRefused) {
    AgedStation s;
    s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30)});
    s.writeFiles();
    std::vector<std::string> messages;
    s.keyboard.beforeKey = collectMessages(s, messages);
    answerSteps(s.keyboard, {"", "", "", "920310"});
    std::string endField;
    // No key has been used yet, so the number queued so far is also the count at which the next
    // key is due, here the first one of the end date step. Taking it later would point at another
    // step.
    const size_t at = s.keyboard.remaining();
    // One day before the new start, so it is refused. The space clears the message and the step
    // asks again; the same day as the start is then accepted.
    answerSteps(s.keyboard, {"920309"});
    s.keyboard.typeText(" ");                                   // "Must be later or same as starting date."
    answerSteps(s.keyboard, {"920310"});
    s.keyboard.key(Esc);
    // Adds a second watcher without losing the first. The capture copies the old callback before
    // the assignment replaces it, so collect still refers to the message collector.
    s.keyboard.beforeKey = [&, collect = s.keyboard.beforeKey](size_t consumed) {
        collect(consumed);
        if (consumed == at) endField = s.text(10, 37, 8);
    };
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(endField, "92.03.10");                            // the end moved to the new start
    EXPECT_EQ(messages, (std::vector<std::string>{"Must be later or same as starting date." + PressSpace}));
    // The answers stay on their rows after Esc, so the accepted dates can be read once the program
    // has ended.
    EXPECT_NE(s.row(9).find("Start on 92.03.10."), std::string::npos);
    EXPECT_NE(s.row(10).find("Stop on 92.03.10."), std::string::npos);
    EXPECT_EQ(end.target, "MENU");                               // Esc in a step
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());
}

// Each case leaves out one year next to that of the accounting date and starts the report in it.
// The step must beep, show its message and then accept a date in the current year.
TEST(VldgSteps, AStartInAYearNotSetUpIsRefused) {
    struct Case {
        // Last, current and next fiscal year, in that order.
        std::array<bool, 3> setUp;
        std::string start;
        std::string message;
    };
    for (const Case& c : {Case{{false, true, true}, "911215", "Last fiscal year has not been set up."},
                          Case{{true, true, false}, "930115", "Next fiscal year has not been set up."}}) {
        SCOPED_TRACE(c.message);
        AgedStation s;
        s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30)});
        s.writeFiles();
        s.withFiscalYears(c.setUp);
        std::vector<std::string> messages;
        s.keyboard.beforeKey = collectMessages(s, messages);
        answerSteps(s.keyboard, {"", "", "", c.start});
        s.keyboard.typeText(" ");
        answerSteps(s.keyboard, {"920302"});
        s.keyboard.key(Esc);
        // Only the rise during the run matters, so the count is taken just before it.
        const int beeps = s.ws.screen.beeps();
        s.run(VLDG0631);
        EXPECT_EQ(messages, (std::vector<std::string>{c.message + PressSpace}));
        EXPECT_GT(s.ws.screen.beeps(), beeps);
        EXPECT_NE(s.row(9).find("Start on 92.03.02."), std::string::npos);
    }
}

// Goes through the steps twice, first as a detail report so that the window question has been on
// row 17, then as a summary. The row must be blank by the time the summary asks whether all is
// correct.
TEST(VldgSteps, ASummaryNeverAsksForThePostingWindow) {
    AgedStation s;
    s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30)});
    s.writeFiles();
    std::string row17;
    answerSteps(s.keyboard, {"D", "", "", "", "", "", "", ""});
    s.keyboard.enter();                                          // the window: regular ledger
    s.keyboard.typeText("n");                                    // not correct: step 1 again
    answerSteps(s.keyboard, {"S", "", "", "", "", "", "", ""});
    // The count at which the "y" below is due, right after the summary's eighth answer.
    const size_t at = s.keyboard.remaining();
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == at) row17 = s.row(17);
    };
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(library::TrimRight(library::PadToWidth(row17, 78).substr(1)), "");
    // A ninth question would have taken the "y" meant for the confirmation and thrown the later
    // keys out of step, so using them all up is part of the proof.
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    EXPECT_EQ(end.target, "RVUE");
    const Lines expected = ledgerHeading({.summary = true}) +
                           Lines{summaryLine({.vendor = "A1", .name = "One", .terms = "Net 30", .document = "1",
                                              .date = "92.03.20", .amount = 10, .balance = 10})} +
                           footer(10, true) + closingTotals(10, 0, true) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

// Reads the question before it is answered and the row again after the run. The dates in it must
// be those entered in the steps, not the month offered at first.
TEST(VldgSteps, ThePostingWindowLabelNamesTheDates) {
    AgedStation s;
    s.add(payee("A1", "One"), {termsInvoice("1", 10, "920320", 30)});
    s.writeFiles();
    answerSteps(s.keyboard, {"", "", "", "920305", "920320", "", "", ""});
    std::string label;
    const size_t at = s.keyboard.remaining();
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == at) label = s.row(17);
    };
    // "Y" chooses the window, "n" rejects the whole selection and leads back to step 1, and Esc
    // leaves there without printing a report.
    s.keyboard.typeText("Y").typeText("n").key(Esc);
    s.run(VLDG0631);
    EXPECT_NE(label.find("Print only postings made between 92.03.05 and 92.03.20?"), std::string::npos);
    // Looks for the text without its question mark, since by now the row holds an answered step.
    EXPECT_NE(s.row(17).find("Print only postings made between 92.03.05 and 92.03.20"), std::string::npos);
}
