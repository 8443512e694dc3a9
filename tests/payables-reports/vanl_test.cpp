// The vendor purchase analysis VANL: the printed pages compared byte for byte for a table of
// purchase histories and answers, the cancel key in a sorted report, the report year without
// postings, the page breaks of the screen file, and the purchase files opened once a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "payables-reports/vanl.h"
#include "platform/files.h"
#include "purchasereports_fixture.h"

using namespace purchase_testing;
using library::ProgramEnd;
using payables::VANL0631;

namespace {

// One empty answer for each of the seven questions, which leaves the program's own choice
// standing. The cases below replace answers by position: the first is the report date, the fourth
// the funds, the fifth the sort order, the sixth and seventh the month-to-date and year-to-date
// choices.
const std::vector<std::string> Defaults = {"", "", "", "", "", "", ""};
const std::string Dashes(132, '-');

// Thirteen wide with two decimals, so 200000 becomes 200,000.00 behind three blanks, and a field
// begun in column 57 ends in 69, clear of the next one at 71.
std::string money(double value) { return masked(value, 13); }

// The nine lines that open a page. `month` has to be nine characters wide, blanks included, or
// everything to its right in the first caption line shifts. `dateInWords` is the end of the month,
// even when an earlier day was typed as the report date.
Lines analysisHeading(const std::string& month = "  March  ", const std::string& dateInWords = "March 31, 1992",
                      int page = 1) {
    return {companyLine(page),
            "",
            title("Vendor Purchase Analysis", true),
            title("Year Ending " + dateInWords, true),
            "",
            "Code     V e n d o r                       Last         ------   " + month +
                "   ------ Percent    ----   Year To Date    ----  Percent",
            "                                           Purchase         This Year     Last Year  Change         This Year  "
            "   Last Year  Change",
            Dashes,
            ""};
}

// Braced values in the tests follow this order: the month this year and last year, then the year
// to date this year and last year. The percentages are not held here but worked out from these
// four when a line is built.
struct Figures {
    double month, lastMonth, year, lastYear;
};
// The change field: "   N.A." without a last-year figure, the two limits, else one decimal in 7.
std::string change(double now, double before) {
    // Tested before the division, which would otherwise have a zero divisor. Nothing against
    // nothing therefore gives N.A. too, not 0.0.
    if (before == 0) return "   N.A.";
    // The divisor keeps its sign, so a negative last year turns the change round: 200 against -1
    // is 201 / -1 * 100 = -20100, a fall although the purchases rose.
    const float c = static_cast<float>((now - before) / before * 100);
    // Both limits keep the field at seven characters. 99999.9 and -9999.9 are the widest values
    // that fit, and the minus sign is why the lower limit has one digit less.
    if (c > 99999.9f) return ">100000";
    if (c < -9999.9f) return " <10000";
    char text[16];
    std::snprintf(text, sizeof text, "%7.1f", c);
    return text;
}
// Builds a vendor's line from the four amounts alone, so a case cannot state a percentage that
// disagrees with its figures. `last` goes in as given, either a month and year such as "Mar 92" or
// "Prior" with a year code.
std::string purchaseLine(const std::string& code, const std::string& name, const std::string& last, const Figures& f) {
    return line({{1, pad(code, 6)},
                 {10, pad(name, 30)},
                 {44, last},
                 {57, money(f.month)},
                 {71, money(f.lastMonth)},
                 {85, change(f.month, f.lastMonth)},
                 {97, money(f.year)},
                 {111, money(f.lastYear)},
                 {125, change(f.year, f.lastYear)}});
}
// The percentages come from the summed amounts, not from the vendors' percentages. In the first
// case 2301 against 200000 gives -98.8, though the lines above it show N.A. and both limits.
Lines totalLines(const Figures& f) {
    return {Dashes, line({{10, "T o t a l s :"},
                          {57, money(f.month)},
                          {71, money(f.lastMonth)},
                          {85, change(f.month, f.lastMonth)},
                          {97, money(f.year)},
                          {111, money(f.lastYear)},
                          {125, change(f.year, f.lastYear)}})};
}

// The members are filled by position, so a case has to give its answers, if only `Defaults`,
// before it can give the expected lines. `setUp` only adds vendors; the test writes the files
// afterwards.
struct PageCase {
    std::string name;
    std::function<void(PurchaseStation&)> setUp;
    std::vector<std::string> answers = Defaults;
    Lines expected;   // the screen report, without its end
};

// Each expected page is spelled out from the vendors its `setUp` adds. Without a sort the lines
// come in the order of the vendor codes, whatever the order in which the vendors were added.
std::vector<PageCase> pageCases() {
    std::vector<PageCase> cases;

    // The month totals are 1 + 100 + 200 + 2000 = 2301 this year and 200000 + 0 - 1 + 1 = 200000
    // last year. The 50 that NA bought last January enters only the year to date, which makes it
    // 200050.
    cases.push_back({"changes: N.A., above 100000, -100.0 and below -10000 against a negative last year",
                     [](PurchaseStation& s) {
                         // (1 - 200000) / 200000 * 100 is -99.9995, which one decimal rounds to
                         // -100.0.
                         s.buyer(payee("FALL", "Falling"), {{"91", purchases("FALL", 0, period(3, 200000))},
                                                            {"92", purchases("FALL", 0, period(3, 1))}});
                         // Last year's purchase lies in January, so March has nothing to compare
                         // with and shows N.A., while the year to date shows 100 against 50, a
                         // change of 100.0.
                         s.buyer(payee("NA", "No Last Year"), {{"91", purchases("NA", 0, {50, 0, 0})},
                                                               {"92", purchases("NA", 0, {0, 0, 100})}});
                         s.buyer(payee("NEG", "Credited"), {{"91", purchases("NEG", 0, period(3, -1))},
                                                            {"92", purchases("NEG", 0, period(3, 200))}});
                         s.buyer(payee("RISE", "Rising"), {{"91", purchases("RISE", 0, period(3, 1))},
                                                           {"92", purchases("RISE", 0, period(3, 2000))}});
                     },
                     Defaults,
                     analysisHeading() + Lines{purchaseLine("FALL", "Falling", "Mar 92", {1, 200000, 1, 200000}),
                                               purchaseLine("NA", "No Last Year", "Mar 92", {100, 0, 100, 50}),
                                               purchaseLine("NEG", "Credited", "Mar 92", {200, -1, 200, -1}),
                                               purchaseLine("RISE", "Rising", "Mar 92", {2000, 1, 2000, 1})} +
                         totalLines({2301, 200000, 2301, 200050})});

    // Shared by three cases, which differ only in their answers. The vendors cover a purchase
    // before the month only, one in the month only, no record at all, and purchases in all three
    // periods (400 + 300 + 200 = 900).
    const auto monthAndYear = [](PurchaseStation& s) {
        s.buyer(payee("EARLY", "Early Buyer"), {{"92", purchases("EARLY", 0, {500, 0, 0})}});
        s.buyer(payee("MONTH", "Month Buyer"), {{"92", purchases("MONTH", 0, {0, 0, 300})}});
        // With no years given, `buyer` sets no record number and no purchase record is written for
        // this vendor.
        s.buyer(payee("NOREC", "Never Bought"), {});
        s.buyer(payee("SPREAD", "Spread Buyer"), {{"92", purchases("SPREAD", 0, {400, 300, 200})}});
    };
    // EARLY bought in January only, so it drops out although it has 500 for the year. The totals
    // leave it out as well: 300 + 900 = 1200, not 1700.
    cases.push_back({"month-to-date N, year-to-date Y: only the vendors with purchases in the month", monthAndYear,
                     {"", "", "", "", "", "N", "Y"},
                     analysisHeading() + Lines{purchaseLine("MONTH", "Month Buyer", "Mar 92", {300, 0, 300, 0}),
                                               purchaseLine("SPREAD", "Spread Buyer", "Mar 92", {200, 0, 900, 0})} +
                         totalLines({500, 0, 1200, 0})});
    // EARLY shows that the last purchase may lie before the report month: its March figure is 0,
    // yet the line names "Jan 92". NOREC adds a line of zeros and leaves the totals at 500 + 300 +
    // 900 = 1700.
    cases.push_back({"both Y: every vendor in range, one without a record too", monthAndYear, Defaults,
                     analysisHeading() + Lines{purchaseLine("EARLY", "Early Buyer", "Jan 92", {0, 0, 500, 0}),
                                               purchaseLine("MONTH", "Month Buyer", "Mar 92", {300, 0, 300, 0}),
                                               purchaseLine("NOREC", "Never Bought", "Prior 92", {0, 0, 0, 0}),
                                               purchaseLine("SPREAD", "Spread Buyer", "Mar 92", {200, 0, 900, 0})} +
                         totalLines({500, 0, 1700, 0})});
    // The amounts make the three possible orders differ: by code A, B, C; by month B, C, A (300,
    // 200, 100); by year C, A, B (1000, 900, 300). A report sorted on the wrong key cannot pass.
    const auto threeBuyers = [](PurchaseStation& s) {
        s.buyer(payee("A", "Many Months"), {{"92", purchases("A", 0, {500, 300, 100})}});
        s.buyer(payee("B", "This Month"), {{"92", purchases("B", 0, {0, 0, 300})}});
        s.buyer(payee("C", "Big Year"), {{"92", purchases("C", 0, {800, 0, 200})}});
    };
    cases.push_back({"sort M: the largest month first", threeBuyers, {"", "", "", "", "M", "", ""},
                     analysisHeading() + Lines{purchaseLine("B", "This Month", "Mar 92", {300, 0, 300, 0}),
                                               purchaseLine("C", "Big Year", "Mar 92", {200, 0, 1000, 0}),
                                               purchaseLine("A", "Many Months", "Mar 92", {100, 0, 900, 0})} +
                         totalLines({600, 0, 2200, 0})});
    // SPREAD, EARLY and MONTH have 900, 500 and 300 for the year. NOREC is left out by the N given
    // for the year to date, while EARLY stays although its month is 0.
    cases.push_back({"sort Y: the largest year first, vendors without purchases left out", monthAndYear,
                     {"", "", "", "", "Y", "Y", "N"},
                     analysisHeading() + Lines{purchaseLine("SPREAD", "Spread Buyer", "Mar 92", {200, 0, 900, 0}),
                                               purchaseLine("EARLY", "Early Buyer", "Jan 92", {0, 0, 500, 0}),
                                               purchaseLine("MONTH", "Month Buyer", "Mar 92", {300, 0, 300, 0})} +
                         totalLines({500, 0, 1700, 0})});

    // The typed March 15 becomes the month's end in the heading. The vendors are added out of code
    // order, yet LAST is expected before LATER.
    cases.push_back({"the last fiscal year: no last-year figures and Prior with the year's start code",
                     [](PurchaseStation& s) {
                         // Period 5 lies after the report's March, so the 70 counts neither in the
                         // figures nor as a last purchase, and the line shows "Prior 91".
                         s.buyer(payee("LATER", "Later Buyer"), {{"91", purchases("LATER", 0, period(5, 70))}});
                         s.buyer(payee("LAST", "Last Year Buyer"), {{"91", purchases("LAST", 0, {10, 20, 0})}});
                         s.buyer(payee("NONE", "Nothing"), {});
                     },
                     {"910315", "", "", "", "", "", ""},
                     analysisHeading("  March  ", "March 31, 1991") +
                         Lines{purchaseLine("LAST", "Last Year Buyer", "Feb 91", {0, 0, 30, 0}),
                               purchaseLine("LATER", "Later Buyer", "Prior 91", {0, 0, 0, 0}),
                               purchaseLine("NONE", "Nothing", "Prior 91", {0, 0, 0, 0})} +
                         totalLines({0, 0, 30, 0})});

    // The report month is February 1993. None of the purchases falls in the first two periods of
    // 93 or 92, so all figures are 0 and only the last purchase column tells the vendors apart.
    cases.push_back({"the last purchase searched back over two earlier years from the next year",
                     [](PurchaseStation& s) {
                         // The 93 record has no purchase in its periods, so the search goes on to
                         // the 92 record and finds period 7, "Jul 92". That month is later than
                         // February, so it adds nothing to last year's figures.
                         s.buyer(payee("BACK1", "One Year Back"), {{"92", purchases("BACK1", 0, period(7, 5))},
                                                                   {"93", purchases("BACK1", 5, {})}});
                         // Both the 93 and the 92 records have empty periods. The search has to go
                         // back a second year to find period 11 of 91, "Nov 91".
                         s.buyer(payee("BACK2", "Two Years Back"), {{"91", purchases("BACK2", 0, period(11, 8))},
                                                                    {"92", purchases("BACK2", 8, {})},
                                                                    {"93", purchases("BACK2", 0, {})}});
                         // There is no record in 93 at all, yet the earlier two are still
                         // searched. Both are empty, and "Prior" then carries the code of the
                         // earliest year searched, 91.
                         s.buyer(payee("EMPTY", "Empty Everywhere"), {{"91", purchases("EMPTY", 0, {})},
                                                                      {"92", purchases("EMPTY", 0, {})}});
                         // April lies after the report month and there are no earlier records to
                         // search, so "Prior" keeps the report year's own code, 93.
                         s.buyer(payee("ONLY", "Only This Year"), {{"93", purchases("ONLY", 0, period(4, 9))}});
                     },
                     {"930210", "", "", "", "", "", ""},
                     analysisHeading("February ", "February 28, 1993") +
                         Lines{purchaseLine("BACK1", "One Year Back", "Jul 92", {0, 0, 0, 0}),
                               purchaseLine("BACK2", "Two Years Back", "Nov 91", {0, 0, 0, 0}),
                               purchaseLine("EMPTY", "Empty Everywhere", "Prior 91", {0, 0, 0, 0}),
                               purchaseLine("ONLY", "Only This Year", "Prior 93", {0, 0, 0, 0})} +
                         totalLines({0, 0, 0, 0})});

    // The amounts in different funds are added as they stand: 40 and 60 give a total of 100.
    cases.push_back({"the cash vendor never; British funds only with all currencies",
                     [](PurchaseStation& s) {
                         s.buyer(payee("BRIT", "British Goods", 30, "", "B"), {{"92", purchases("BRIT", 0, period(3, 40))}});
                         s.buyer(payee("HOME", "Home Goods"), {{"92", purchases("HOME", 0, period(3, 60))}});
                     },
                     Defaults,
                     analysisHeading() + Lines{purchaseLine("BRIT", "British Goods", "Mar 92", {40, 0, 40, 0}),
                                               purchaseLine("HOME", "Home Goods", "Mar 92", {60, 0, 60, 0})} +
                         totalLines({100, 0, 100, 0})});
    // The same two vendors as in the case before. Only the fourth answer differs, and the British
    // amount leaves the totals along with its line.
    cases.push_back({"Canadian funds leave the British vendor out",
                     [](PurchaseStation& s) {
                         s.buyer(payee("BRIT", "British Goods", 30, "", "B"), {{"92", purchases("BRIT", 0, period(3, 40))}});
                         s.buyer(payee("HOME", "Home Goods"), {{"92", purchases("HOME", 0, period(3, 60))}});
                     },
                     {"", "", "", "C", "", "", ""},
                     analysisHeading() + Lines{purchaseLine("HOME", "Home Goods", "Mar 92", {60, 0, 60, 0})} +
                         totalLines({60, 0, 60, 0})});

    cases.push_back({"a stale field pointing at another vendor's record, or past the file, gives no record",
                     [](PurchaseStation& s) {
                         // The first record added to a year's file gets number 2, so OTHER owns
                         // record 2 in both files. The stale fields below rely on that number.
                         s.buyer(payee("OTHER", "Other Vendor"), {{"91", purchases("OTHER", 0, period(3, 11))},
                                                                  {"92", purchases("OTHER", 0, period(3, 22))}});
                         // Added with `add` rather than `buyer`, which would write a record for
                         // the vendor and set its fields to match. The record found under number 2
                         // carries OTHER's code, so STALE must show zeros and not OTHER's 22 and
                         // 11.
                         VendorRecord stale = payee("STALE", "Stale Fields");
                         stale.purchaseRecordLastYear = 2;    // OTHER's record
                         stale.purchaseRecordThisYear = 2;
                         s.add(stale, {});
                         VendorRecord past = payee("PAST", "Past The File");
                         // The file of 92 holds OTHER's record alone, so number 9 lies beyond its
                         // end. The vendor is still listed, with zeros.
                         past.purchaseRecordThisYear = 9;
                         s.add(past, {});
                     },
                     Defaults,
                     analysisHeading() + Lines{purchaseLine("OTHER", "Other Vendor", "Mar 92", {22, 11, 22, 11}),
                                               purchaseLine("PAST", "Past The File", "Prior 92", {0, 0, 0, 0}),
                                               purchaseLine("STALE", "Stale Fields", "Prior 92", {0, 0, 0, 0})} +
                         totalLines({22, 11, 22, 11})});
    return cases;
}

}  // namespace

TEST(VanlPages, ScreenReportByteForByte) {
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        // A new station for each case, so no vendors, files or keys carry over. `setUp` has to run
        // before `writeAll`, which writes out what the vendors added so far amount to.
        PurchaseStation s;
        c.setUp(s);
        s.writeAll();
        EXPECT_EQ(screenReportOf(s, VANL0631, c.answers), c.expected + ScreenFileEnd);
    }
}

// Checks the program's own function against literal texts. The page tests build their percentages
// with `change` above, which repeats the same formula, so an error shared by both would show up
// only here.
TEST(VanlPercentChange, TheFieldsOfTheChange) {
    EXPECT_EQ(payables::PercentChangeText(100, 0), "   N.A.");
    EXPECT_EQ(payables::PercentChangeText(2000, 1), ">100000");
    EXPECT_EQ(payables::PercentChangeText(1, 200000), " -100.0");
    EXPECT_EQ(payables::PercentChangeText(200, -1), " <10000");
    EXPECT_EQ(payables::PercentChangeText(150, 100), "   50.0");
}

// Periods ending on the 20th: April 10 lies in period 4, its month's end April 30 in period 5.
// The heading names the month's end; the figures are period 4's.
TEST(VanlPages, ADateTypedAsApril10UsesItsOwnPeriod) {
    PurchaseStation s;
    // The 500 in period 5 is the trap: a report that looked up April 30 instead of April 10 would
    // print 500 for the month and 900 for the year.
    s.buyer(payee("APR", "April Buyer"), {{"91", purchases("APR", 0, {0, 0, 0, 400, 500})}});
    s.writeAll();
    // Set after `writeAll`, so that the period ends built here are the ones the program reads.
    library::SystemParameterSet set = library::StandardSystemParameters(92, 12, '4', {});
    // The ends are written as year, month and day, such as "910420" for period 4 of the first
    // year. Places 1 to 12 are filled; place 0 is left as it was.
    for (size_t y = 0; y < 3; ++y)
        for (int k = 1; k <= 12; ++k)
            set.years[y].periodEnd[static_cast<size_t>(k)] =
                std::to_string(91 + y) + (k < 10 ? "0" : "") + std::to_string(k) + "20";
    s.withParameterSet(set);
    answerSteps(s.keyboard, {"910410", "", "", "", "", "", ""});
    std::string dateRow;
    // Copies the date row while the questions are still being answered, for the check after the
    // run. 28 is the exact length of the sentence expected there. `dateRow` is captured by
    // reference and has to outlive the run.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 8) dateRow = s.text(3, 5, 28);
    };
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VANL0631);
    EXPECT_EQ(dateRow, "The report date is 91.04.30.");
    const Lines expected = analysisHeading("  April  ", "April 30, 1991") +
                           Lines{purchaseLine("APR", "April Buyer", "Apr 91", {400, 0, 400, 0})} +
                           totalLines({400, 0, 400, 0}) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

// Esc in a sorted report: the vendor lines stop at once; this year's totals cover every
// selected vendor, last year's those printed.
TEST(VanlPrinting, EscapeInASortedReportStopsTheLinesAndTheTotalsFollow) {
    PurchaseStation s;
    // SMALL is added first but has the smaller month, 10 against 90, so sort M puts BIG at the top
    // and the key stops the report before SMALL.
    s.buyer(payee("SMALL", "Small"), {{"91", purchases("SMALL", 0, period(3, 7))}, {"92", purchases("SMALL", 0, period(3, 10))}});
    s.buyer(payee("BIG", "Big"), {{"91", purchases("BIG", 0, period(3, 50))}, {"92", purchases("BIG", 0, period(3, 90))}});
    s.writeAll();
    s.keyboard.pressWhileBusy(Esc, 1);   // after the first line
    answerSteps(s.keyboard, {"", "", "", "", "M", "", ""});
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VANL0631);
    // This year's total is 90 + 10 = 100 with SMALL included, but last year's is BIG's 50 alone,
    // not 57. The change in the totals line is therefore 100.0, while BIG's own is 80.0.
    const Lines expected = analysisHeading() + Lines{purchaseLine("BIG", "Big", "Mar 92", {90, 50, 90, 50}),
                                                     line({{52, "- Report Printing Cancelled -"}})} +
                           totalLines({100, 50, 100, 50}) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    EXPECT_EQ(end.target, "RVUE");
}

// The report year's file missing or empty: nothing printed, back to the menu (not the viewer
// though the screen was chosen before), and no file made.
TEST(VanlPrinting, NoPostingsInTheReportYearPrintNothing) {
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
        PurchaseStation s;
        s.ws.state.printToScreen = -1;
        // Records in 91 only, so `writeAll` makes no file for 92, the report year. The empty
        // variant adds one afterwards.
        s.buyer(payee("ABC", "Abc"), {{"91", purchases("ABC", 0, period(3, 10))}});
        s.writeAll();
        if (emptyFile) s.write("APPURC92.RND", "");
        answerSteps(s.keyboard, Defaults);
        // No keys for the printer gate follow. That `ranOut` stays false shows that the program
        // ended without asking for another key.
        s.keyboard.typeText("y");
        bool ranOut = false;
        const ProgramEnd end = s.run(VANL0631, &ranOut);
        ASSERT_FALSE(ranOut);
        EXPECT_EQ(end.target, "MENU");
        EXPECT_FALSE(std::filesystem::exists(s.path("SCREEN.REP")));
        EXPECT_FALSE(std::filesystem::exists(s.path("LPT1")));
        // The missing file must still be missing after the run, and the empty one must still be
        // there.
        EXPECT_EQ(std::filesystem::exists(s.path("APPURC92.RND")), emptyFile);
        EXPECT_NE(s.row(24).find("Returning to accounts payable report menu."), std::string::npos);
    }
}

// The screen file's 32000 lines do not stop the breaks at group 1's page length: with 20,
// a heading follows once more than 11 lines are on the page.
TEST(VanlPrinting, TheScreenFileBreaksAtTheSavedPageLength) {
    PurchaseStation s;
    // Place 0 holds group 1's settings.
    s.ws.state.savedPrintSettings[0].linesPerPage = 20;
    for (int v = 1; v <= 4; ++v) {
        const std::string code = "V" + std::to_string(v);
        s.buyer(payee(code, "Vendor " + std::to_string(v)), {{"92", purchases(code, 0, period(3, v))}});
    }
    s.writeAll();
    answerSteps(s.keyboard, Defaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VANL0631);
    // Multiplying by 1.0 is needed: `Figures` is filled in braces, where an int variable may not
    // be narrowed to double.
    const auto vendorLine = [](int v) {
        return purchaseLine("V" + std::to_string(v), "Vendor " + std::to_string(v), "Mar 92", {1.0 * v, 0, 1.0 * v, 0});
    };
    // The heading takes nine lines. After two vendors the page holds 11, which is not yet too
    // many; the third makes 12, so V4 opens page 2. The totals run across the pages: 1 + 2 + 3 + 4
    // = 10.
    const Lines expected = analysisHeading() + Lines{vendorLine(1), vendorLine(2), vendorLine(3)} +
                           analysisHeading("  March  ", "March 31, 1992", 2) + Lines{vendorLine(4)} +
                           totalLines({10, 0, 10, 0}) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

// Over 500 vendors in a next-year report, each of the three purchase files is opened once,
// however many vendors search back for their last purchase.
TEST(VanlPrinting, EachPurchaseFileIsOpenedOnceARun) {
    PurchaseStation s;
    for (int v = 0; v < 500; ++v) {
        char code[8];
        std::snprintf(code, sizeof code, "V%04d", v);
        // The records exist in all three years but hold no purchases, so every vendor's search
        // runs from 93 through 92 to 91.
        s.buyer(payee(code, "Vendor"), {{"91", purchases(code, 0, {})}, {"92", purchases(code, 0, {})},
                                        {"93", purchases(code, 0, {})}});
    }
    s.writeAll();
    // Created after `writeAll`, so the opens made while writing the test's own files are not
    // counted. It has to live until the counts are compared.
    PurchaseFileOpens opens;
    answerSteps(s.keyboard, {"930331", "", "", "", "", "", ""});
    s.keyboard.typeText("y").typeText(" ");
    bool ranOut = false;
    s.run(VANL0631, &ranOut);
    ASSERT_FALSE(ranOut);
    // Comparing the whole map also rules out a purchase file of any other year, since each name
    // beginning with APPURC is counted.
    EXPECT_EQ(opens.count, (std::map<std::string, int>{{"APPURC91.RND", 1}, {"APPURC92.RND", 1}, {"APPURC93.RND", 1}}));
    // Guards against counts that are right only because the report stopped early: 500 vendors and
    // the headings make more than 500 lines.
    EXPECT_EQ(printedLines(s.bytes("LPT1")).size() > 500u, true);
}
