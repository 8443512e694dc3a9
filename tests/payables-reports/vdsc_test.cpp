// The discount availability report VDSC: the printed pages compared byte for byte for a
// table of ledgers, the cancel key while printing, and the page breaks of the screen file.
#include <gtest/gtest.h>

#include <functional>

#include "payables-reports/vdsc.h"
#include "purchasereports_fixture.h"

using namespace purchase_testing;
using library::ProgramEnd;
using payables::VDSC0631;

namespace {

// Four questions, each left at the program's own choice. The expected pages show that the report
// date is then March 15, 1992, from which the days left in the cases are counted.
const std::vector<std::string> Defaults = {"", "", "", ""};

std::string money(double value) { return masked(value, 10); }

// Nine lines, a number the page break test below depends on. Unlike the purchase analysis, the
// heading names the report date itself and not the end of its month.
Lines discountHeading(int page = 1, const std::string& dateInWords = "March 15, 1992") {
    return {companyLine(page),
            "",
            title("Discount Availability Report", true),
            title(dateInWords, true),
            "",
            "Vendor                                    Invoice    Invoice   Division   Discount          Invoice     "
            "Discount   Days      Invoice",
            "Code     Name                               Date      Number              Terms             Balance    "
            "Available   Left        Total",
            std::string(132, '-'),
            ""};
}

// The last column, the invoice total, is not held here: `invoiceLine` takes the discount from the
// balance, as in 300 - 4.50 = 295.50.
struct InvoiceLine {
    std::string code, name;   // "" on a vendor's later lines
    std::string date, document, terms;
    double balance, discount;
    int daysLeft;
};
std::string invoiceLine(const InvoiceLine& l) {
    std::vector<std::pair<int, std::string>> pieces;
    // Columns 1 to 39 stay blank on a vendor's later lines, which is what an empty `code` asks
    // for; `name` is then ignored.
    if (!l.code.empty()) pieces = {{1, pad(l.code, 6)}, {10, pad(l.name, 30)}};
    const std::vector<std::pair<int, std::string>> rest = {{43, l.date},
                                                           {55, library::RightJustify(l.document, 6)},
                                                           {67, "01"},
                                                           {75, l.terms},
                                                           {90, money(l.balance)},
                                                           {103, money(l.discount)},
                                                           {116, masked(l.daysLeft, 4, 0)},
                                                           {123, money(l.balance - l.discount)}};
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    return line(pieces);
}
// Serves subtotals and totals alike. The caption stands in the terms column and the days column
// stays empty, since days left cannot be summed.
std::string sums(const std::string& caption, double balance, double discount) {
    return line({{75, caption}, {90, money(balance)}, {103, money(discount)}, {123, money(balance - discount)}});
}
const std::string Dashes(132, '-');

struct PageCase {
    std::string name;
    std::function<void(AgedStation&)> setUp;
    Lines expected;   // the screen report, without its end
};

std::vector<PageCase> pageCases() {
    std::vector<PageCase> cases;
    // Ten days from March 15, 5 and 4 end on March 25, 15 and 14. The last day itself still
    // counts, with 0 days left. The subtotal of 300 is 100 + 200, not the balance of the dropped
    // invoice 103, which happens to be 300 as well.
    cases.push_back({"2/10 dated on the report date has 10 days left, 10 days before 0, 11 days before is gone",
                     [](AgedStation& s) {
                         s.add(payee("ABC", "Abc Supplies"),
                               {discounted(invoice("101", 100, "920315"), 2, 10),
                                discounted(invoice("102", 200, "920305"), 2, 10),
                                discounted(invoice("103", 300, "920304"), 2, 10)});
                     },
                     discountHeading() +
                         Lines{invoiceLine({"ABC", "Abc Supplies", "92.03.15", "101", "2/10", 100, 2, 10}),
                               invoiceLine({"", "", "92.03.05", "102", "2/10", 200, 4, 0}),
                               sums("Subtotals:", 300, 6), "", Dashes, sums("Totals:", 300, 6)}});

    // Terms of 0 days print as "Cash" and lapse the day after the invoice, so 202 of March 14 is
    // gone. That leaves BUY a single line, hence no subtotals.
    cases.push_back({"2/Cash only on its own date; one line has no subtotals but an empty line; none has neither",
                     [](AgedStation& s) {
                         s.add(payee("BUY", "Buyer Cash Terms"),
                               {discounted(invoice("201", 50, "920315"), 2, 0),
                                discounted(invoice("202", 80, "920314"), 2, 0)});
                         // An invoice without discount terms. The vendor has no line to print, so
                         // not even the empty line appears.
                         s.add(payee("NONE", "No Terms Ltd"), {invoice("250", 70, "920315")});
                     },
                     discountHeading() + Lines{invoiceLine({"BUY", "Buyer Cash Terms", "92.03.15", "201", "2/Cash", 50, 1, 0}),
                                               "", Dashes, sums("Totals:", 50, 1)}});

    // Invoice 301 stands at 500 - 200 = 300: the entry of 50 is void and the payment of 100 is
    // dated a day after the report. The discount is taken on what is still owed, 1.5% of 300 =
    // 4.50, not on the original 500. March 10 plus 15 days leaves 10.
    cases.push_back({"a partly paid invoice; a later payment, a void record, a paid and a later invoice do not count",
                     [](AgedStation& s) {
                         s.add(payee("PART", "Part Payer"),
                               {discounted(invoice("301", 500, "920310"), 1.5f, 15), payment("301", 200, "920312"),
                                entry(9, "301", 50, "920313", "1002"), payment("301", 100, "920316"),
                                discounted(invoice("302", 100, "920310"), 2, 10), payment("302", 100, "920311"),
                                discounted(invoice("303", 100, "920316"), 2, 10)});
                     },
                     discountHeading() + Lines{invoiceLine({"PART", "Part Payer", "92.03.10", "301", "1.5/15", 300, 4.5, 10}),
                                               "", Dashes, sums("Totals:", 300, 4.5)}});

    // The ten days ran out on January 11. With no line printed, the dashes close the report and
    // the totals line is left out altogether.
    cases.push_back({"nothing listed: the dashes and no totals",
                     [](AgedStation& s) {
                         s.add(payee("OLD", "Old Invoices"), {discounted(invoice("401", 100, "920101"), 2, 10)});
                     },
                     discountHeading() + Lines{Dashes}});
    return cases;
}

}  // namespace

TEST(VdscPages, ScreenReportByteForByte) {
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        AgedStation s;
        c.setUp(s);
        s.writeFiles();
        EXPECT_EQ(screenReportOf(s, VDSC0631, Defaults), c.expected + ScreenFileEnd);
    }
}

// Esc is looked for before each invoice line: the vendor's empty line, the dashes and the
// totals of what was printed still follow. While printing, row 24 tells how to stop.
TEST(VdscPrinting, EscapeHaltsThenTheTotalsFollow) {
    AgedStation s;
    // Two invoices for ABC, so that the key can stop the report in the middle of a vendor.
    s.add(payee("ABC", "Abc Supplies"), {discounted(invoice("101", 100, "920315"), 2, 10),
                                         discounted(invoice("102", 200, "920315"), 2, 10)});
    s.add(payee("BUY", "Buyer"), {discounted(invoice("201", 50, "920315"), 2, 10)});
    s.writeFiles();
    std::string row23, row24;
    // Keeps the rows from the first poll only, when ABC is being printed; later polls find `row24`
    // filled and leave both alone.
    s.keyboard.beforePoll = [&] {
        if (row24.empty()) row23 = s.row(23), row24 = s.row(24);
    };
    s.keyboard.pressWhileBusy(Esc, 1);   // found before the second line
    answerSteps(s.keyboard, Defaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VDSC0631);
    EXPECT_EQ(library::TrimLeft(row24), "Press <esc> to halt printing.");
    // The code stands between the brackets at its full six characters, blanks included.
    EXPECT_EQ(library::TrimLeft(row23), "Printing vendor [ABC   ]");
    // Only the first invoice counts in the totals, 100 and 2. ABC has one printed line, so no
    // subtotals follow, and BUY is not reached.
    const Lines expected = discountHeading() +
                           Lines{invoiceLine({"ABC", "Abc Supplies", "92.03.15", "101", "2/10", 100, 2, 10}),
                                 line({{52, "- Report Printing Cancelled -"}}), "", Dashes, sums("Totals:", 100, 2)} +
                           ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    EXPECT_EQ(end.target, "RVUE");
}

// The screen file has 32000 lines a page, yet the pages break at group 1's page length:
// with 20 lines a new heading follows once a vendor's lines leave more than 14 on the page.
TEST(VdscPrinting, TheScreenFileBreaksAtTheSavedPageLength) {
    AgedStation s;
    s.ws.state.savedPrintSettings[0].linesPerPage = 20;
    // One invoice for each vendor gives two lines on the page, the invoice and the empty line
    // after it.
    for (int v = 1; v <= 4; ++v)
        s.add(payee("V" + std::to_string(v), "Vendor " + std::to_string(v)),
              {discounted(invoice(std::to_string(v), 100 * v, "920315"), 2, 10)});
    s.writeFiles();
    answerSteps(s.keyboard, Defaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VDSC0631);
    const auto vendorLines = [](int v) {
        return Lines{invoiceLine({"V" + std::to_string(v), "Vendor " + std::to_string(v), "92.03.15", std::to_string(v),
                                  "2/10", 100.0 * v, 2.0 * v, 10}),
                     ""};
    };
    // Nine heading lines and two for each vendor make 13 after V2, which still fits, and 15 after
    // V3, so V4 starts page 2. The totals cover both pages: 100 + 200 + 300 + 400 = 1000, with 2%
    // of it, 20, as the discount.
    const Lines expected = discountHeading(1) + vendorLines(1) + vendorLines(2) + vendorLines(3) + discountHeading(2) +
                           vendorLines(4) + Lines{Dashes, sums("Totals:", 1000, 20)} + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    // The page length in force is still the screen file's, so the breaks above did not come from
    // replacing it with the saved 20.
    EXPECT_EQ(s.ws.state.linesPerPage, 32000);
}

// The balance of each place of a chain: only the records from there on with its document
// number, dated by the report date, not void.
TEST(VdscBalances, EachInvoiceSumsItsOwnLaterRecords) {
    using vendors::ChainRecord;
    std::vector<ChainRecord> chain;
    // Record numbers start at 2, so place 0 of the chain is record 2. The place and not the number
    // decides where a sum begins.
    const auto add = [&](LedgerRecord l) { chain.push_back({static_cast<int>(chain.size() + 2), l}); };
    add(invoice("1", 100.10, "920301"));
    add(payment("1", 50.05, "920302"));
    add(payment("1", 50.05, "920303"));
    add(invoice("2", 30, "920301"));
    add(entry(9, "2", 30, "920302"));
    add(payment("2", 10, "920320"));
    const std::vector<double> balances = payables::InvoiceBalances(chain, "920315");
    // Place 0 sums 100.10 - 50.05 - 50.05 = 0, place 1 both payments and place 2 the last one.
    // Place 3 keeps its 30, as the entry is void and the payment later than March 15; for the same
    // reasons places 4 and 5 are 0. The comparison is exact, so a stray fraction of a cent would
    // fail it.
    EXPECT_EQ(balances, (std::vector<double>{0, -100.1, -50.05, 30, 0, 0}));
}
