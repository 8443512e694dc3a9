// The annual purchase figures VYRS: the printed pages compared byte for byte, the year step
// (its hint built from the years set up, a year without postings asked again), the cancel
// key and the page breaks of the screen file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "payables-reports/vyrs.h"
#include "platform/files.h"
#include "purchasereports_fixture.h"

using namespace purchase_testing;
using library::ProgramEnd;
using payables::VYRS0631;

namespace {

std::string amount12(double value) { return masked(value, 12, 2, false); }

const std::vector<std::string> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "----- Jan 91 ----- Feb 91 ..." from the period labels given.
std::string labelRow(const std::vector<std::string>& labels, size_t first) {
    std::string row;
    for (size_t i = 0; i < 6; ++i) row += (i == 0 ? "" : " ") + std::string("----- ") + labels[first + i];
    return row;
}
std::vector<std::string> calendarLabels(const std::string& yy) {
    std::vector<std::string> labels;
    for (const std::string& m : Months) labels.push_back(m + " " + yy);
    return labels;
}

Lines yearHeading(const std::string& fullYear, int page = 1) {
    const std::string titleLine = title("Annual Purchase Figures", true);
    return {companyLine(page), "92.03.15" + titleLine.substr(8), title(fullYear, true), "", ""};
}

Lines block(const std::vector<std::string>& labels, const std::string& first, const std::string& name, double previous,
            const std::vector<double>& periods) {
    std::vector<std::pair<int, std::string>> upper = {{1, name}}, lower;
    const int columns[6] = {41, 54, 67, 80, 93, 106};
    double year = 0;
    for (size_t k = 0; k < 12; ++k) year += k < periods.size() ? periods[k] : 0;
    for (size_t i = 0; i < 6; ++i) {
        upper.push_back({columns[i], amount12(i < periods.size() ? periods[i] : 0)});
        lower.push_back({columns[i], amount12(i + 6 < periods.size() ? periods[i + 6] : 0)});
    }
    upper.push_back({121, amount12(previous)});
    lower.push_back({121, amount12(year)});
    if (name.empty()) upper.erase(upper.begin());
    return {line({{1, first}, {41, labelRow(labels, 0) + "  Last Yr Total"}}), line(upper),
            line({{41, labelRow(labels, 6) + "  This Yr Total"}}), line(lower), ""};
}

}  // namespace

// Only vendors with purchases in the twelve periods are printed (not one with only the
// previous year's total, none without a record, none whose field points at another
// vendor's record); the totals block covers the vendors printed.
TEST(VyrsPages, ScreenReportByteForByte) {
    PurchaseStation s;
    s.buyer(payee("ALPHA", "Alpha Stores"), {{"92", purchases("ALPHA", 999.5, {100, 0, 0, 0, 0, 0, 50})}});
    s.buyer(payee("BETA", "Only Last Year"), {{"92", purchases("BETA", 75, {})}});
    s.add(payee("CHI", "No Record"), {});
    VendorRecord stale = payee("DELTA", "Stale Field");
    stale.purchaseRecordThisYear = 2;   // ALPHA's record
    s.add(stale, {});
    s.buyer(payee("ECHO", "December Only"), {{"92", purchases("ECHO", 0, period(12, 12.34))}});
    s.writeAll();
    const Lines printed = screenReportOf(s, VYRS0631, {"", "", "C"});
    const auto labels = calendarLabels("92");
    const Lines expected = yearHeading("1992") +
                           block(labels, "Vendor : ALPHA ", pad("Alpha Stores", 30), 999.5, {100, 0, 0, 0, 0, 0, 50}) +
                           block(labels, "Vendor : ECHO  ", pad("December Only", 30), 0, period(12, 12.34)) +
                           block(labels, "Totals : ", "", 999.5, {100, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 12.34}) +
                           ScreenFileEnd;
    EXPECT_EQ(printed, expected);
}

// The labels follow the period end dates: a year ending in March begins with April.
TEST(VyrsPages, PeriodLabelsComeFromThePeriodEnds) {
    PurchaseStation s;
    s.buyer(payee("ALPHA", "Alpha Stores"), {{"92", purchases("ALPHA", 0, {1})}});
    s.writeAll();
    s.withParameterSet(library::StandardSystemParameters(92, 3, '4', {}));
    answerSteps(s.keyboard, {"", "", "C"});
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VYRS0631);
    const std::vector<std::string> labels = {"Apr 91", "May 91", "Jun 91", "Jul 91", "Aug 91", "Sep 91",
                                             "Oct 91", "Nov 91", "Dec 91", "Jan 92", "Feb 92", "Mar 92"};
    const Lines expected = yearHeading("1992") + block(labels, "Vendor : ALPHA ", pad("Alpha Stores", 30), 0, {1}) +
                           block(labels, "Totals : ", "", 0, {1}) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

// The last year is not set up: the hint leaves it out, "L" beeps and opens no file (though
// one is on disk); a year without postings, its file missing or empty, is asked again with
// its message.
TEST(VyrsSteps, AYearNotSetUpOrWithoutPostingsIsRefused) {
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
        PurchaseStation s;
        s.buyer(payee("ALPHA", "Alpha Stores"), {{"91", purchases("ALPHA", 0, {5})}});
        s.buyer(payee("BETA", "Beta"), {{"92", purchases("BETA", 0, {7})}});
        s.writeAll({false, true, true});
        if (emptyFile) s.write("APPURC93.RND", "");
        PurchaseFileOpens opens;
        std::string hint, message;
        s.keyboard.beforeKey = [&](size_t consumed) {
            if (consumed == 2) hint = library::TrimLeft(s.row(24));
            if (consumed == 4) message = library::TrimLeft(s.row(24));
        };
        answerSteps(s.keyboard, {"", ""});
        const int beeps = s.ws.screen.beeps();
        s.keyboard.typeText("L").typeText("N").typeText(" ").typeText("C");
        s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
        bool ranOut = false;
        s.run(VYRS0631, &ranOut);
            ASSERT_FALSE(ranOut);
        EXPECT_EQ(hint, "Enter 'C'urrent year (1992) or 'N'ext year (1993)");
        EXPECT_EQ(message, "There is no posting to 1993. Press <space> to continue.");
        EXPECT_EQ(s.ws.screen.beeps(), beeps + 2);
        EXPECT_EQ(opens.count.count("APPURC91.RND"), 0u);
        EXPECT_EQ(std::filesystem::exists(s.path("APPURC93.RND")), emptyFile);
        const auto labels = calendarLabels("92");
        EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")),
                  yearHeading("1992") + block(labels, "Vendor : BETA  ", pad("Beta", 30), 0, {7}) +
                      block(labels, "Totals : ", "", 0, {7}) + ScreenFileEnd);
    }
}

// Esc before a vendor's block: the cancel line, then the totals of the vendors printed.
TEST(VyrsPrinting, EscapeHaltsThenTheTotalsOfWhatWasPrinted) {
    PurchaseStation s;
    s.buyer(payee("ALPHA", "Alpha"), {{"92", purchases("ALPHA", 0, {1})}});
    s.buyer(payee("BETA", "Beta"), {{"92", purchases("BETA", 0, {2})}});
    s.writeAll();
    std::string row24;
    s.keyboard.beforePoll = [&] {
        if (row24.empty()) row24 = library::TrimLeft(s.row(24));
    };
    s.keyboard.pressWhileBusy(Esc, 1);
    answerSteps(s.keyboard, {"", "", "C"});
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VYRS0631);
    EXPECT_EQ(row24, "Press <esc> to halt printing.");
    const auto labels = calendarLabels("92");
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")),
              yearHeading("1992") + block(labels, "Vendor : ALPHA ", pad("Alpha", 30), 0, {1}) +
                  Lines{line({{52, "- Report Printing Cancelled -"}})} + block(labels, "Totals : ", "", 0, {1}) +
                  ScreenFileEnd);
}

// With a saved page length of 20 a block starts a new page once it would take the page past
// 14 lines, in the screen file too.
TEST(VyrsPrinting, TheScreenFileBreaksAtTheSavedPageLength) {
    PurchaseStation s;
    s.ws.state.savedPrintSettings[0].linesPerPage = 20;
    for (int v = 1; v <= 3; ++v) {
        const std::string code = "V" + std::to_string(v);
        s.buyer(payee(code, "Vendor"), {{"92", purchases(code, 0, {1.0 * v})}});
    }
    s.writeAll();
    answerSteps(s.keyboard, {"", "", "C"});
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    s.run(VYRS0631);
    const auto labels = calendarLabels("92");
    const auto vendorBlock = [&](int v) {
        return block(labels, "Vendor : V" + std::to_string(v) + "    ", pad("Vendor", 30), 0, {1.0 * v});
    };
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")),
              yearHeading("1992") + vendorBlock(1) + vendorBlock(2) + yearHeading("1992", 2) + vendorBlock(3) +
                  block(labels, "Totals : ", "", 0, {6}) + ScreenFileEnd);
}
