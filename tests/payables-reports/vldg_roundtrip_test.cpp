// The vendor screen display VSHO and the payables ledger report VLDG handing over to each
// other: the vendor and dates VSHO hands over are VLDG's presets, and VLDG hands back to VSHO,
// to the viewer or to the menu as its report went, never leaving its work file behind.
#include <gtest/gtest.h>

#include "library/core/prelude.h"
#include "vendors/vsho.h"
#include "vldg_fixture.h"

using namespace vldg_testing;
using library::ProgramEnd;
using payables::VLDG0631;
using vendors::VSHO0631;

namespace {

struct RoundTrip : ::testing::Test {
    AgedStation s;

    void SetUp() override {
        s.add(payee("ACME", "Acme Anvils"), {termsInvoice("100", 100, "920310", 30), payment("100", 40, "920405")});
        s.add(payee("BETA", "Beta Brothers"), {termsInvoice("200", 70, "920311", 30)});
        s.add(payee("DELTA", "Delta Dawn"), {termsInvoice("300", 55, "920312", 30)});
        s.add(payee("ZED", "Zed Zippers"), {termsInvoice("400", 20, "920313", 30)});
        s.writeFiles();
        // DELTA was added since the last index merge: it is in the overflow file only.
        s.withVendorFiles(s.vendors, {"DELTA"});
    }

    // VSHO: the vendor's ledger paged to its end with the end date moved to April 30, and the
    // printed report asked for.
    void askForTheReport(const std::string& code) {
        s.keyboard.key(Tab).typeText(code).key(PageDown);
        s.keyboard.enter().key(Tab).typeText("920430");
        s.keyboard.typeText(" y");
        const ProgramEnd end = s.run(VSHO0631);
        ASSERT_EQ(end.target, "VLDG");
        ASSERT_EQ(s.ws.tail.kind, library::TailKind::Report);
        EXPECT_EQ(s.ws.tail.report.subjectCode, pad(code, 6));
        EXPECT_EQ(s.ws.tail.report.fromDate, "920301");
        EXPECT_EQ(s.ws.tail.report.toDate, "920430");
    }

    std::string centred(const std::string& text) { return library::TrimRight(library::CentreText(s.ws, text)); }
};

}  // namespace

TEST_F(RoundTrip, ThePresetsComeFromTheDisplayAndThePrinterReportGoesBackToIt) {
    askForTheReport("ACME");
    const size_t base = s.keyboard.consumed();
    std::string startDate, endDate, startVendor, stopVendor;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == base + 3) startDate = s.text(9, 39, 8);
        if (consumed == base + 4) endDate = s.text(10, 37, 8);
        if (consumed == base + 5) startVendor = s.text(12, 42, 6);
        if (consumed == base + 6) stopVendor = s.text(13, 41, 6);
    };
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").typeText(" ");   // the printer
    const ProgramEnd end = s.run(VLDG0631);

    EXPECT_EQ(startDate, "92.03.01");
    EXPECT_EQ(endDate, "92.04.30");
    EXPECT_EQ(startVendor, "ACME**");   // an unfilled place of the field shows its filler
    EXPECT_EQ(stopVendor, "ACME**");
    EXPECT_EQ(end.target, "VSHO");
    EXPECT_EQ(s.ws.state.callerProgram, "VLDG");
    EXPECT_EQ(s.row(24), centred("Going to vendor screen display program. Please wait ..."));
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());

    // ACME alone, over the handed-over dates.
    Lines expected = ledgerHeading({.screen = false, .dates = "March 1, 1992 to April 30, 1992"}) +
                     Lines{detailLine({.vendor = "ACME", .name = "Acme Anvils", .days = 21, .terms = "Net 30",
                                       .document = "100", .date = "92.03.10", .credit = 100}),
                           detailLine({.date = "92.04.05", .reference = "CK  1001", .debit = 40, .balance = 60})} +
                     footer(60) + closingTotals(60, 100);
    Lines printed = printedLines(s.bytes("LPT1"));
    for (std::string& l : printed) l.erase(0, l.find_first_not_of('\0'));   // the printer's keep-alive codes
    printed.resize(expected.size());
    EXPECT_EQ(printed, expected);

    // VSHO starts again with its own range, the period of the accounting date.
    std::string ending;
    s.keyboard.beforeKey = [&](size_t) { ending = s.text(16, 3, 21); };
    s.keyboard.escape();
    EXPECT_EQ(s.run(VSHO0631).target, "MENU");
    EXPECT_EQ(ending, "Ending March 31, 1992");
}

TEST_F(RoundTrip, AReportToTheScreenFileGoesToTheViewer) {
    askForTheReport("ACME");
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "RVUE");
    EXPECT_EQ(s.ws.state.callerProgram, "VLDG");
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());
}

TEST_F(RoundTrip, EscapeInAStepGoesBackToTheDisplayNeverTheViewer) {
    askForTheReport("ACME");
    s.ws.state.printToScreen = -1;   // left from an earlier report
    answerSteps(s.keyboard, {"", "", ""});
    s.keyboard.key(Esc);
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "VSHO");
    EXPECT_EQ(s.row(24), centred("Going to vendor screen display program. Please wait ..."));
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());
}

TEST_F(RoundTrip, FromTheMenuItReturnsToTheMenu) {
    s.ws.state.callerProgram = "MENU";
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").typeText(" ");
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.row(24), centred("Returning to accounts payable reports menu. Please wait ..."));
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());
}

// The vendor is looked up and walked in the overflow as well as the index: the report holds
// DELTA's own ledger, not that of the neighbour the index alone would offer.
TEST_F(RoundTrip, AVendorOnlyInTheOverflowGetsItsOwnLedger) {
    askForTheReport("DELTA");
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "RVUE");
    const Lines expected = ledgerHeading({.dates = "March 1, 1992 to April 30, 1992"}) +
                           Lines{detailLine({.vendor = "DELTA", .name = "Delta Dawn", .days = 19, .terms = "Net 30",
                                             .document = "300", .date = "92.03.12", .credit = 55, .balance = 55})} +
                           footer(55) + closingTotals(55, 55) + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
}

TEST_F(RoundTrip, CancellingAtThePrinterGateLeavesNoWorkFile) {
    askForTheReport("ACME");
    answerSteps(s.keyboard, DetailDefaults);
    s.keyboard.typeText("y").key(Esc);
    const ProgramEnd end = s.run(VLDG0631);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_TRUE(ledgerWorkFiles(s.folder.path()).empty());
}
