// The aged payables report VOLD: the printed pages compared byte for byte for a table of
// ledgers, and the selection steps with their messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "vold_fixture.h"

using namespace vold_testing;
using library::ProgramEnd;
using payables::VOLD0631;

namespace {

// Ten empty answers press Enter on each step and so accept what it shows: ageing by days, March
// 15, 1992 as the report date, all divisions and vendors, and limits of 30, 60 and 90 days. Tests
// that use it must run through all ten steps, because an Enter left over would be taken by the
// confirmation that follows.
const std::vector<std::string> Defaults = {"", "", "", "", "", "", "", "", "", ""};

// One row of the page table, run by ExpectScreenReport. The rows are positional brace lists, so a
// row has to give rate and answers, even at their defaults, to reach expected; a new field placed
// in the middle would shift every row.
struct PageCase {
    std::string name;
    std::function<void(AgedStation&)> setUp;     // vendors and chains; then the files are written
    float rate = 1.0f;                           // below 0: no posting control record
    // One entry for each step asked: ten when ageing by days, seven by calendar month. The runner
    // types "y" straight after them and requires that no key is left, so a wrong count fails the
    // case.
    std::vector<std::string> answers = Defaults;
    Lines expected;                              // the screen report, without its end
};

// The column is passed in, not worked out from the text. The two suffixes in use, ", payables
// only" and ", deposits only", have the same length and therefore share column 47, where the plain
// line starts at 55.
HeadingShape withSuffix(const std::string& suffix, int column) {
    HeadingShape h;
    h.agedLine = line({{column, "(Aged exactly by days" + suffix + ")"}});
    return h;
}

// Unless a row says otherwise, ages count back from March 15, 1992. Ledger amounts are stored from
// the payer's side: invoice() negates what is owed and payments or debits are positive, so the
// printed figure has the opposite sign to the sum of an item's records.
std::vector<PageCase> pageCases() {
    std::vector<PageCase> cases;

    cases.push_back({"an invoice paid by the report date is not listed, one paid after it is",
                     [](AgedStation& s) {
                         // Both invoices are 43 days old on March 15. The first payment is dated
                         // on the report date itself and counts, which removes invoice 100; the
                         // second is dated a day later and is ignored, so 250 still stands in the
                         // 30 days column.
                         s.add(payee("ABC", "Abc Supplies", 30, "613-555-1234"),
                               {invoice("100", 300, "920201"), payment("100", 300, "920315"),
                                invoice("101", 250, "920201"), payment("101", 250, "920316")});
                     },
                     1.0f, Defaults,
                     heading() + Lines{vendorLine({"ABC", "Abc Supplies", "Net 30", "613-555-1234", {0, 250, 0, 0}, 250})} +
                         totals({0, 250, 0, 0}, 250)});

    cases.push_back({"30 days is current, 31 over 30; strictly over each limit",
                     [](AgedStation& s) {
                         VendorRecord v = payee("BETA", "Beta Brothers", 0);
                         v.dueDayOfMonth = 15;
                         // February 1992 has 29 days, so February 14 is exactly 30 days back and
                         // stays current, while February 13 is 31 and moves on. January 1 is 74
                         // days back (over 60) and December 1 is 105 (over 90).
                         s.add(v, {invoice("200", 100, "920214"), invoice("201", 40.5, "920213"),
                                   invoice("202", 10, "920101"), invoice("203", 5, "911201")});
                     },
                     1.0f, Defaults,
                     heading() + Lines{vendorLine({"BETA", "Beta Brothers", "Due 15", "", {100, 40.5, 10, 5}, 155.5})} +
                         totals({100, 40.5, 10, 5}, 155.5)});

    {
        HeadingShape h;
        // This line and the column titles below replace the whole default text. The titles name
        // the months counted back from the report date, January to October, and the spacing
        // differs from the day-aged heading too.
        h.agedLine = line({{59, "(Aged by months)"}});
        h.dateInWords = "January 31, 1992";
        h.columns = "V e n d o r                           Terms        Telephone     January      December"
                    "       November       October       Balance";
        cases.push_back({"calendar ageing with a January report counts back over the year end",
                         [](AgedStation& s) {
                             // The month alone decides the column: December 20 and November 30
                             // fall one and two months back. The last column takes October and
                             // everything older, so 400 and 500 print together as 900. With no net
                             // days the terms read C.O.D.
                             s.add(payee("CAL", "Calendar Co", 0),
                                   {invoice("300", 100, "920105"), invoice("301", 200, "911220"),
                                    invoice("302", 300, "911130"), invoice("303", 400, "911001"),
                                    invoice("304", 500, "910601")});
                         },
                         1.0f, {"2", "", "", "920131", "", "", ""},
                         heading(h) + Lines{vendorLine({"CAL", "Calendar Co", "C.O.D.", "", {100, 200, 300, 900}, 1500})} +
                             totals({100, 200, 300, 900}, 1500)});
    }

    // Shared by the three cases below, which differ only in the second answer. The deposit of 400
    // and the -150 applied from it carry the same reference DP0001, so they net to 250 in the
    // vendor's favour, printed as -250 in the 30 days column beside the current invoice of 600.
    const auto depositVendor = [](AgedStation& s) {
        s.add(payee("DEP", "Deposit Dealer"),
              {invoice("400", 600, "920301"), entry(7, " DEBIT", 400, "920201", "DP0001"),
               entry(3, " DEBIT", -150, "920210", "DP0001")});
    };
    cases.push_back({"a deposit and its application form one item: both", depositVendor, 1.0f, Defaults,
                     heading() + Lines{vendorLine({"DEP", "Deposit Dealer", "Net 30", "", {600, -250, 0, 0}, 350})} +
                         totals({600, -250, 0, 0}, 350)});
    // The second step takes a single letter, which ends the field without Enter. With "P" the
    // whole deposit item disappears, its application included; had only the type 7 record been
    // dropped, the 150 would still show as owed.
    cases.push_back({"payables only leave the deposit out", depositVendor, 1.0f,
                     {"", "P", "", "", "", "", "", "", "", ""},
                     heading(withSuffix(", payables only", 47)) +
                         Lines{vendorLine({"DEP", "Deposit Dealer", "Net 30", "", {600, 0, 0, 0}, 600})} +
                         totals({600, 0, 0, 0}, 600)});
    cases.push_back({"deposits only list the deposit alone", depositVendor, 1.0f,
                     {"", "D", "", "", "", "", "", "", "", ""},
                     heading(withSuffix(", deposits only", 47)) +
                         Lines{vendorLine({"DEP", "Deposit Dealer", "Net 30", "", {0, -250, 0, 0}, -250})} +
                         totals({0, -250, 0, 0}, -250)});

    cases.push_back({"an NSF cheque opens its own item",
                     [](AgedStation& s) {
                         // The cheque settles invoice 500, and its return on March 1 puts the 1000
                         // back under the cheque number. The debt is aged from the return, 14
                         // days, and is current; put back on the invoice of January 1 it would be
                         // 74 days old and print under 60 days.
                         s.add(payee("NSF", "Bounced Cheque Inc"),
                               {invoice("500", 1000, "920101"), payment("500", 1000, "920110", "1234"),
                                entry(8, "1234", -1000, "920301", "1234")});
                     },
                     1.0f, Defaults,
                     heading() + Lines{vendorLine({"NSF", "Bounced Cheque Inc", "Net 30", "", {1000, 0, 0, 0}, 1000})} +
                         totals({1000, 0, 0, 0}, 1000)});

    // The invoice for USD is built with the home currency "C"; add() changes it to the vendor's
    // "U" when the chain is stored. Only that vendor should react to the rate, with HOME staying
    // at 100 in both cases.
    const auto foreignAndHome = [](AgedStation& s) {
        s.add(payee("HOME", "Home Supplies"), {invoice("601", 100, "920301")});
        s.add(payee("USD", "Yankee Traders", 30, "", "U"), {invoice("600", 100, "920301")});
    };
    cases.push_back({"a foreign vendor at the rate of 1.25", foreignAndHome, 1.25f, Defaults,
                     heading() +
                         Lines{vendorLine({"HOME", "Home Supplies", "Net 30", "", {100, 0, 0, 0}, 100}),
                               vendorLine({"USD", "Yankee Traders", "Net 30", "", {125, 0, 0, 0}, 125})} +
                         totals({225, 0, 0, 0}, 225)});
    // A negative rate makes writeFiles blank the first byte of the posting control record and
    // store a rate of 0. The report must then take 100 as 100, not multiply it by 0 and lose the
    // vendor.
    cases.push_back({"a foreign vendor without a rate counts at 1", foreignAndHome, -1.0f, Defaults,
                     heading() +
                         Lines{vendorLine({"HOME", "Home Supplies", "Net 30", "", {100, 0, 0, 0}, 100}),
                               vendorLine({"USD", "Yankee Traders", "Net 30", "", {100, 0, 0, 0}, 100})} +
                         totals({200, 0, 0, 0}, 200)});

    // The two type 3 records share reference DN0001 in division 02 and net to 50 - 20 = 30 in the
    // vendor's favour. Division 01 must therefore show 200, not 170 or 220, and division 02 shows
    // -30 alone.
    const auto twoDivisions = [](AgedStation& s) {
        s.divisions({"01Head Office", "02Branch"});
        s.add(payee("DIV", "Divided Ltd"),
              {invoice("700", 200, "920301", "01"), entry(3, " DEBIT", 50, "920305", "DN0001", "02"),
               entry(3, " DEBIT", -20, "920310", "DN0001", "02")});
    };
    {
        HeadingShape h01, h02;
        h01.division = "01";
        h02.division = "02";
        cases.push_back({"a debit note of another division stays out, and so do its records", twoDivisions, 1.0f,
                         {"", "", "01", "", "", "", "", "", "", ""},
                         heading(h01) + Lines{vendorLine({"DIV", "Divided Ltd", "Net 30", "", {200, 0, 0, 0}, 200})} +
                             totals({200, 0, 0, 0}, 200)});
        cases.push_back({"the debit note's own division lists the note alone", twoDivisions, 1.0f,
                         {"", "", "02", "", "", "", "", "", "", ""},
                         heading(h02) + Lines{vendorLine({"DIV", "Divided Ltd", "Net 30", "", {-30, 0, 0, 0}, -30})} +
                             totals({-30, 0, 0, 0}, -30)});
    }

    cases.push_back({"items cancelling to 0 are not listed; negative columns print dr",
                     [](AgedStation& s) {
                         // The divisor for the percentages is the balance of -200, so the signs
                         // turn round: the current 100 prints as -50.0% and the -300 as 150.0%.
                         // The empty columns give -0.0, which percent() turns into 0.0.
                         s.add(payee("NEG", "Negative Nancy"),
                               {invoice("900", 100, "920310"), entry(3, " DEBIT", 300, "920201", "DN0003")});
                         // The invoice is 135 days old and the debit 5, so they would land in
                         // opposite columns as 100 and -100. The vendor is left out because the
                         // balance is 0, even though single columns are not.
                         s.add(payee("ZERO", "Zero Sum"),
                               {invoice("800", 100, "911101"), entry(3, " DEBIT", 100, "920310", "DN0002")});
                     },
                     1.0f, Defaults,
                     heading() + Lines{vendorLine({"NEG", "Negative Nancy", "Net 30", "", {100, -300, 0, 0}, -200})} +
                         totals({100, -300, 0, 0}, -200)});

    // Here the vendors are listed but their balances add up to 0: 100.10 - 50.05 - 50.05. The
    // expected lines end with a bare dash line instead of totals(), whose percentages would divide
    // by that zero.
    cases.push_back({"a grand balance of 0.00 leaves only the dash line",
                     [](AgedStation& s) {
                         s.add(payee("V1", "First"), {invoice("1", 100.10, "920301")});
                         s.add(payee("V2", "Second"), {entry(3, " DEBIT", 50.05, "920301", "DN0004")});
                         s.add(payee("V3", "Third"), {entry(3, " DEBIT", 50.05, "920301", "DN0005")});
                     },
                     1.0f, Defaults,
                     heading() +
                         Lines{vendorLine({"V1", "First", "Net 30", "", {100.10, 0, 0, 0}, 100.10}),
                               vendorLine({"V2", "Second", "Net 30", "", {-50.05, 0, 0, 0}, -50.05}),
                               vendorLine({"V3", "Third", "Net 30", "", {-50.05, 0, 0, 0}, -50.05}),
                               std::string(132, '-')}});

    // The expected lines are empty, without even a heading, since the only invoice is paid before
    // the report date. The runner still adds the end of the file and expects the viewer to be
    // called, so an empty report is created all the same.
    cases.push_back({"no vendor listed prints nothing",
                     [](AgedStation& s) {
                         s.add(payee("PAID", "All Paid"), {invoice("1", 10, "920301"), payment("1", 10, "920302")});
                     },
                     1.0f, Defaults, Lines{}});
    return cases;
}

}  // namespace

// Each case gets its own station and data folder inside ExpectScreenReport. A failed ASSERT there
// leaves only that call, so the remaining cases still run, and the trace carries the case name.
TEST(VoldPages, ScreenReportByteForByte) {
    for (const PageCase& c : pageCases()) ExpectScreenReport(c, VOLD0631);
}

// On the printer a page is filled to its length; a new heading follows a vendor line once
// more than linesPerPage - 9 lines are on the page.
TEST(VoldPages, PrinterPagesBreakAndFill) {
    AgedStation s;
    // With 20 lines the break comes after more than 11. The heading takes 10, so A1 makes 11 and
    // the page goes on; A2 makes 12 and A3 starts page 2. There the totals bring the count to 14,
    // and blank lines fill up to 20.
    s.ws.state.linesPerPage = 20;
    s.add(payee("A1", "One"), {invoice("1", 1, "920301")});
    s.add(payee("A2", "Two"), {invoice("2", 2, "920301")});
    s.add(payee("A3", "Three"), {invoice("3", 3, "920301")});
    s.writeFiles();
    answerSteps(s.keyboard, Defaults);
    // A space at the printer gate keeps the printer, where the other tests change it to the screen
    // file. The output is then read from LPT1, carries no screen file end, and the program returns
    // to the menu.
    s.keyboard.typeText("y").typeText(" ");
    const ProgramEnd end = s.run(VOLD0631);
    const auto page = [](Lines lines) {
        lines.resize(20, "");
        return lines;
    };
    HeadingShape first, second;
    first.screen = second.screen = false;
    second.page = 2;
    // The totals stand only on the last page and cover both pages: 1 + 2 + 3 = 6.
    const Lines expected =
        page(heading(first) + Lines{vendorLine({"A1", "One", "Net 30", "", {1, 0, 0, 0}, 1}),
                                    vendorLine({"A2", "Two", "Net 30", "", {2, 0, 0, 0}, 2})}) +
        page(heading(second) + Lines{vendorLine({"A3", "Three", "Net 30", "", {3, 0, 0, 0}, 3})} + totals({6, 0, 0, 0}, 6));
    EXPECT_EQ(printedLines(s.bytes("LPT1")), expected);
    EXPECT_EQ(end.target, "MENU");
}

TEST(VoldPrinting, EscapeCancelsThenTheTotalsOfWhatWasPrinted) {
    AgedStation s;
    s.add(payee("A1", "One"), {invoice("1", 10, "920301")});
    s.add(payee("A2", "Two"), {invoice("2", 20, "920301")});
    s.writeFiles();
    s.keyboard.pressWhileBusy(Esc, 1);   // found before the second vendor is listed
    answerSteps(s.keyboard, Defaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VOLD0631);
    // The cancellation line takes the place of A2, and the totals count only the 10 already
    // printed, not 30. The cancelled report is still closed properly and passed to the viewer.
    const Lines expected = heading() + Lines{vendorLine({"A1", "One", "Net 30", "", {10, 0, 0, 0}, 10}),
                                             line({{52, "- Report Printing Cancelled -"}})} +
                           totals({10, 0, 0, 0}, 10) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    EXPECT_EQ(end.target, "RVUE");
}

TEST(VoldLeaving, AnEmptyVendorFileGivesNoReportAndNoViewer) {
    AgedStation s;
    s.ws.state.printToScreen = -1;   // left from an earlier report
    s.writeFiles();
    // This overwrites the vendor file from writeFiles with one that holds the cash vendor alone,
    // so it has to come after it. A file with no other vendor counts as empty.
    s.write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C")}, 0));
    std::string message;
    // The message has to be caught before the space is read, because by the end of the run row 24
    // shows the text about returning to the menu.
    s.keyboard.beforeKey = [&](size_t) { message = s.row(24); };
    s.keyboard.typeText(" ");
    const ProgramEnd end = s.run(VOLD0631);
    EXPECT_NE(message.find("The vendor file is empty."), std::string::npos);
    // The -1 set at the start must not decide the way out: with no report written, the program
    // goes to the menu and not to the viewer.
    EXPECT_EQ(end.target, "MENU");
    EXPECT_FALSE(std::filesystem::exists(s.path("SCREEN.REP")));
    EXPECT_NE(s.row(24).find("Returning to accounts payable reports menu. Please wait ..."), std::string::npos);
}

TEST(VoldSteps, ABlankStartLeavesTheStopEmptyAndAStopBelowTheStartIsAskedAgain) {
    AgedStation s;
    s.add(payee("AAA", "First"), {invoice("1", 1, "920301")});
    s.add(payee("MMM", "Middle"), {invoice("2", 2, "920301")});
    s.add(payee("ZZZ", "Last"), {invoice("3", 3, "920301")});
    s.writeFiles();
    // Blank start: the stop field starts empty.
    answerSteps(s.keyboard, {"", "", "", "", ""});
    std::string stopField;
    // Nothing has been read yet, so this is the number of keys queued, five Enters. The hook fires
    // when that many are consumed, just before Esc is read, and at that moment the sixth step, the
    // stop vendor, is on the screen.
    size_t at = s.keyboard.remaining();
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == at) stopField = s.text(11, s.ws.screen.cursorCol(), 6);
    };
    s.keyboard.key(Esc);
    s.run(VOLD0631);
    EXPECT_EQ(stopField, "******");   // an empty field shows its fillers

    // Start MMM; a stop of AAA is asked again without a message; ZZZ is taken.
    AgedStation t;
    // Vendors and records are copied as a pair because add() has already linked them by record
    // number; adding the vendors again is not needed, and copying only one of the two would break
    // the chains.
    t.vendors = s.vendors;
    t.records = s.records;
    t.writeFiles();
    answerSteps(t.keyboard, {"", "", "", "", "MMM"});
    t.keyboard.key(Tab).typeText("AAA").enter();
    std::string row24;
    const int beeps = t.ws.screen.beeps();
    // Counted again after the AAA answer, so the hook reads row 24 while the stop step waits for
    // the second time. Finding the step's usual prompt there, with the beep count unchanged after
    // the run, shows that the refusal is silent.
    at = t.keyboard.remaining();
    t.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == at) row24 = t.row(24);
    };
    // The first Enter ends ZZZ and the other four accept steps seven to ten, before "y" confirms.
    t.keyboard.key(Tab).typeText("ZZZ").enter().enter().enter().enter().enter().typeText("y");
    t.keyboard.key(ChangePrinter).typeText("O");
    t.run(VOLD0631);
    EXPECT_EQ(row24.find("Clear any entry, press <enter> for the last vendor on file.") != std::string::npos, true);
    EXPECT_EQ(t.ws.screen.beeps(), beeps);
    const Lines expected = heading() + Lines{vendorLine({"MMM", "Middle", "Net 30", "", {2, 0, 0, 0}, 2}),
                                             vendorLine({"ZZZ", "Last", "Net 30", "", {3, 0, 0, 0}, 3})} +
                           totals({5, 0, 0, 0}, 5) + ScreenFileEnd;
    EXPECT_EQ(printedLines(t.bytes("SCREEN.REP")), expected);
}

// The limits: each compared with the one before when its step runs, and all again at the
// confirmation, since going back may have changed one.
TEST(VoldSteps, AgingLimitMessagesAndTheOrderAtTheConfirmation) {
    AgedStation s;
    s.add(payee("A1", "One"), {invoice("1", 1, "920301")});
    s.writeFiles();
    std::vector<std::string> messages;
    // Row 24 is looked at before each key, as a refusal stays there only until its space is typed.
    // The trimmed texts are kept in order, so the test checks the sequence of refusals as well as
    // their wording.
    s.keyboard.beforeKey = [&](size_t) {
        const std::string r = s.row(24);
        if (r.find("Press <space> to continue.") != std::string::npos &&
            (messages.empty() || messages.back() != r))
            messages.push_back(library::TrimLeft(r));
    };
    // Eight Enters keep everything up to the first limit of 30; the ninth answer puts the second
    // limit at 20, which is below it. After the space the same step is asked again and takes 60,
    // and the third limit is then refused for being equal to it.
    answerSteps(s.keyboard, {"", "", "", "", "", "", "", "", "20"});
    s.keyboard.typeText(" ");                     // "This is prior to the first aging."
    answerSteps(s.keyboard, {"60", "60"});
    s.keyboard.typeText(" ");                     // "This is similar to the second aging."
    answerSteps(s.keyboard, {"90"});
    // Back from the confirmation to the first limit: 100, then End past the second.
    s.keyboard.typeText("n").key(End).key(Up).key(Up);
    // End skips the second limit without running its check, so the limits reach the confirmation
    // as 100, 60 and 90. Only the repeated check there can notice that 60 is now below 100.
    s.keyboard.key(Tab).typeText("100").key(End).enter().typeText("y");
    s.keyboard.typeText(" ");                     // refused at the confirmation: the second limit again
    // 120 passes against 100, but the Enter keeps the old 90 for the third limit, which is below
    // 120 and refused in turn. 150 then completes a rising order.
    answerSteps(s.keyboard, {"120", ""});
    s.keyboard.typeText(" ");                     // 90 is now prior to the second aging
    answerSteps(s.keyboard, {"150"});
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VOLD0631);
    const std::string space = " Press <space> to continue.";
    EXPECT_EQ(messages, (std::vector<std::string>{"This is prior to the first aging." + space,
                                                  "This is similar to the second aging." + space,
                                                  "This is prior to the first aging." + space,
                                                  "This is prior to the second aging." + space}));
    HeadingShape h;
    // The column titles follow the limits finally accepted, 100, 120 and 150. The invoice is 14
    // days old and stays current under them.
    h.columns = "V e n d o r                           Terms       Telephone      Current       100 Days  "
                "      120 Days       150 Days       Balance";
    const Lines expected =
        heading(h) + Lines{vendorLine({"A1", "One", "Net 30", "", {1, 0, 0, 0}, 1})} + totals({1, 0, 0, 0}, 1) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

TEST(VoldSteps, ACalendarAgingAsksSevenStepsAndClearsTheLimitRows) {
    AgedStation s;
    s.add(payee("A1", "One"), {invoice("1", 1, "920301")});
    s.writeFiles();
    // The first pass ages by days so that the three limit steps have been shown. Going back with
    // "n" and choosing "2" must then remove them; starting with "2" would leave nothing to clear.
    answerSteps(s.keyboard, {"", "", "", "", "", "", "", "", "", ""});
    s.keyboard.typeText("n").typeText("2");
    std::vector<std::string> rows;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Ten Enters, "n", "2" and one more Enter make 13 keys, so the rows are read after the
        // change of ageing has taken effect, while the calendar steps are still being asked.
        if (consumed == 13) rows = {s.row(3), s.row(15), s.row(16), s.row(17)};
    };
    // Six Enters after the "2" make seven steps, so the next "n" has to meet the confirmation. Esc
    // then leaves without printing.
    s.keyboard.enter().enter().enter().enter().enter().enter().typeText("n").key(Esc);
    s.run(VOLD0631);
    // Guards the indexing below: rows stays empty if the run ends before the 13th key is consumed.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[0].find("Print Accounts Payable Aging Report aged by calendar month."), std::string::npos);
    // The first column of each row is left out of the comparison; the rest, up to column 78, must
    // be blank.
    for (size_t r = 1; r < 4; ++r) EXPECT_EQ(library::TrimRight(library::PadToWidth(rows[r], 78).substr(1)), "") << r;
}
