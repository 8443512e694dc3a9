// The vendor listing VLST: the printed pages compared byte for byte with the expected ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "reports_fixture.h"
#include "vendors/vlst.h"

using namespace reports_testing;
using library::ProgramEnd;
using vendors::VLST0631;

namespace {

// The eight heading lines. On the screen report the titles are letter-spaced (no control
// strings); on the printer of model 1 they are framed by its expanded-print strings.
Lines heading(int page, bool screen, const std::string& country) {
    char pageText[16];
    std::snprintf(pageText, sizeof pageText, "Page %3d", page);
    const std::string suffix = country == "C" ? " & GST Number" : country == "B" ? " & VAT Number" : "";
    return {
        line({{1, "ACME LTD"}, {125, pageText}}),
        screen ? line({{54, "V e n d o r   L i s t i n g"}}) : line({{53, "\x1f" "Vendor Listing" "\x1e"}}),
        screen ? line({{54, "M a r c h   1 5 ,   1 9 9 2"}}) : line({{53, "\x1f" "March 15, 1992" "\x1e"}}),
        "",
        "Code     Name and Address                    Discount   Days For   Days Before   Day of Month   Contact",
        "                                           Percentage   Discount   Invoice Due    Invoice Due   Comment" + suffix,
        std::string(132, '-'),
        "",
    };
}

// The terms columns of a block's first line: the discount ending at column 53, the three
// day counts right-justified in 3 at columns 62, 76 and 91.
std::vector<std::pair<int, std::string>> first(const std::string& code, const std::string& name,
                                               const std::string& discount, const std::string& days,
                                               const std::string& net, const std::string& due,
                                               const std::string& contact) {
    return {{1, pad(code, 6)},
            {10, name},
            {54 - static_cast<int>(discount.size()), discount},
            {62, days},
            {76, net},
            {91, due},
            {97, contact}};
}

Lines blockAbc(const std::string& country) {
    const bool tax = country != "U";
    return {
        line(first("ABC", "Abc Supplies", "2", " 10", " 30", "  0", "Ann Smith")),
        line({{10, pad("12 Main St", 30)}, {97, tax ? "Net monthly" : "Net monthly terms, no excuses"}}),
        tax ? line({{10, pad("K1A 0B1", 14) + "  " + "  613-555-1234"}, {97, "R123456789"}})
            : line({{10, pad("K1A 0B1", 14) + "  " + "  613-555-1234"}}),
        line({{10, "GL  " + pad("5100", 6) + " Fax #" + pad("613-555-9999", 14)}}),
        "",
    };
}

// A name only: three lines with nothing at column 10 after the first. The percentage of
// 12.5 is printed in full.
Lines blockBeta() {
    return {
        line(first("BETA", pad("Beta Brothers", 30), "12.5", "  0", "  0", " 15", "")),
        line({{10, ""}, {97, ""}}),
        line({{10, ""}, {97, ""}}),
        "",
    };
}

Lines blockDelta() {
    return {
        line(first("DELTA", pad("Delta Dawn", 30), "0", "  0", "  0", "  0", "")),
        line({{10, "GL  " + pad("6100", 6) + " Fax #" + blanks(14)}, {97, ""}}),
        line({{10, ""}, {97, ""}}),
        "",
    };
}

// Six text lines: a block of seven lines and the empty one.
Lines blockFull() {
    return {
        line(first("FULL", pad("Full House", 30), "1.5", " 15", " 45", "  0", "Bob")),
        line({{10, pad("1 First Ave", 30)}, {97, "Ships Tuesdays"}}),
        line({{10, pad("Suite 200", 30)}, {97, "G987654321"}}),
        line({{10, pad("Toronto ON", 30)}}),
        line({{10, pad("M5V 1A1", 14) + "  " + "  416-555-0000"}}),
        line({{10, "GL  " + pad("5200", 6) + " Fax #" + pad("416-555-0001", 14)}}),
        "",
    };
}

Lines blockGamma() {
    return {
        line(first("GAMMA", pad("Gamma Ray", 30), "0", "  0", "  0", "  0", "")),
        line({{10, pad("G1G 1G1", 14) + "  " + blanks(14)}, {97, ""}}),
        line({{10, ""}, {97, ""}}),
        "",
    };
}

Lines blockHotel() {
    return {
        line(first("HOTEL", pad("Hotel Supply", 30), "0", "  0", "  0", "  0", "Carol Contact-Person-Long-Name")),
        line({{10, ""}, {97, ""}}),
        line({{10, ""}, {97, ""}}),
        "",
    };
}

struct VlstTest : VendorReportTest {};

}  // namespace

TEST_F(VlstTest, EveryLiveVendorButTheCashVendorToTheScreenReport) {
    s.keyboard.enter().enter().typeText("y");
    toScreen();
    const ProgramEnd end = s.run(VLST0631);

    const Lines expected = heading(1, true, "C") + blockAbc("C") + blockBeta() + blockDelta() + blockFull() +
                           blockGamma() + blockHotel() + ScreenFileEnd;
    EXPECT_EQ(printedLines(screenReport()), expected);
    EXPECT_EQ(screenReport(), joined(expected));
    EXPECT_EQ(end.target, "RVUE");
    EXPECT_EQ(s.ws.state.callerProgram, "VLST");
    EXPECT_GT(s.ws.state.printerNumber, 0);
    EXPECT_NE(s.row(24).find("Loading screen report program.  Please wait ..."), std::string::npos);
}

TEST_F(VlstTest, PagesOnThePrinterAreFilledAndNumbered) {
    s.ws.state.linesPerPage = 20;
    s.keyboard.enter().enter().typeText("y").typeText(" ");
    const ProgramEnd end = s.run(VLST0631);

    // A block moves to the next page when fewer than its text lines + 6 are left.
    const auto page = [](Lines lines) {
        lines.resize(20, "");
        return lines;
    };
    const Lines expected = page(heading(1, false, "C") + blockAbc("C") + blockBeta()) +
                           page(heading(2, false, "C") + blockDelta()) +
                           page(heading(3, false, "C") + blockFull()) +
                           page(heading(4, false, "C") + blockGamma() + blockHotel());
    EXPECT_EQ(printedLines(s.bytes("LPT1")), expected);
    EXPECT_EQ(s.bytes("LPT1"), joined(expected));
    EXPECT_EQ(end.target, "MENU");
    EXPECT_NE(s.row(24).find("Returning to accounts payable report menu.  Please wait ..."), std::string::npos);
}

TEST_F(VlstTest, CondensedPrintFramesTheReport) {
    s.ws.state.condensedPrint = -1;
    s.keyboard.enter().enter().typeText("y").typeText(" ");
    s.run(VLST0631);
    const std::string printed = s.bytes("LPT1");
    // Model 1: condensed on (byte 29) before the first page, off (byte 30) after the last;
    // the titles in condensed-expanded print (bytes 31 and 29).
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.substr(0, 9), "\x1d" "ACME LTD");
    EXPECT_EQ(printed.substr(printed.size() - 1), "\x1e");
    EXPECT_EQ(printedLines(printed)[1], line({{53, "\x1f" "Vendor Listing" "\x1d"}}));
}

TEST_F(VlstTest, ATypedStartPresetsTheStop) {
    s.keyboard.typeText("BETA").enter().enter().typeText("y");
    toScreen();
    std::vector<std::string> rows;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 6) rows = {s.row(3), s.row(5)};   // at the confirmation
    };
    s.run(VLST0631);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockBeta() + ScreenFileEnd));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(4, 30), "Start with vendor code 'BETA'.");
    EXPECT_EQ(rows[1].substr(4, 24), "Stop with vendor 'BETA'.");
}

TEST_F(VlstTest, AStopBelowTheStartIsAskedAgain) {
    // DELTA stands in the overflow file only; ABC lies below it and is refused.
    s.keyboard.typeText("DELTA").enter();
    s.keyboard.key(Tab).typeText("ABC").enter();
    s.keyboard.key(Tab).typeText("FULL").enter().typeText("y");
    toScreen();
    s.run(VLST0631);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockDelta() + blockFull() + ScreenFileEnd));
}

TEST_F(VlstTest, DeletedAndUnknownStartCodesAreRefused) {
    s.keyboard.typeText("DEAD").enter();         // deleted: not found, the nearest code is offered
    s.keyboard.key(Tab).typeText("GAMMA").enter().enter().typeText("y");
    toScreen();
    s.run(VLST0631);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockGamma() + ScreenFileEnd));
}

TEST_F(VlstTest, NotConfirmedStartsAgainAtTheFirstStep) {
    s.keyboard.typeText("HOTEL").enter().enter().typeText("n");
    s.keyboard.enter().enter().typeText("y");
    toScreen();
    s.run(VLST0631);
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockAbc("C") + blockBeta() + blockDelta() +
                                     blockFull() + blockGamma() + blockHotel() + ScreenFileEnd));
}

TEST_F(VlstTest, StepKeys) {
    // Up from the stop step goes back to the start step; End jumps to the stop step.
    s.keyboard.typeText("FULL").enter();
    s.keyboard.key(Up);                             // stop step: back
    s.keyboard.key(Tab).typeText("GAMMA").key(End); // start step again: GAMMA, then the last step
    s.keyboard.enter().typeText("y");
    toScreen();
    s.run(VLST0631);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockGamma() + ScreenFileEnd));
}

TEST_F(VlstTest, EscapeWhilePrintingEndsTheListing) {
    s.keyboard.pressWhileBusy(Esc, 1);   // pressed while the first vendor prints
    s.keyboard.enter().enter().typeText("y");
    toScreen();
    const ProgramEnd end = s.run(VLST0631);
    EXPECT_EQ(screenReport(), joined(heading(1, true, "C") + blockAbc("C") +
                                     Lines{line({{52, "- Report Printing Cancelled -"}})} + ScreenFileEnd));
    EXPECT_EQ(end.target, "RVUE");
}

TEST_F(VlstTest, WithoutATaxNumberTheCommentHasItsThirtyCharacters) {
    ReportStation u;
    u.ws.state.countryCode = "U";
    u.withFiscalYears();
    u.withVendorFiles({reportVendors("U")[0]});
    u.keyboard.enter().enter().typeText("y").key(ChangePrinter).typeText("O");
    u.run(VLST0631);
    EXPECT_EQ(u.bytes("SCREEN.REP"), joined(heading(1, true, "U") + blockAbc("U") + ScreenFileEnd));
}

// Leaving without a report goes to the menu, never to the viewer, even when the last
// report of an earlier program went into the screen report file.
TEST(VlstLeaving, WithoutAReportBackToTheMenu) {
    struct Case {
        std::string name;
        std::function<void(ReportStation&)> setUp;
        std::vector<std::string> keys;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"exit key at the start", [](ReportStation& s) { s.withVendorFiles(reportVendors("C")); }, {Esc}, ""},
        {"exit key at the stop", [](ReportStation& s) { s.withVendorFiles(reportVendors("C")); }, {Enter, Esc}, ""},
        {"no live vendor",
         [](ReportStation& s) {
             s.write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C")}));
             IndexEntry cash{"CASH  ", 2};
             cash.markDeleted();
             s.write("APINDEX.RND", indexFile({cash}));
         },
         {Enter, Space},
         "The vendor file is empty."},
    };
    for (const Case& c : cases) {
        ReportStation s;
        s.withFiscalYears();
        c.setUp(s);
        s.ws.state.printToScreen = -1;   // left over from an earlier report
        for (const std::string& k : c.keys) s.keyboard.key(k);
        std::string shown;
        s.keyboard.beforeKey = [&](size_t) {
            if (shown.empty() && s.row(24).find("Press <space>") != std::string::npos) shown = s.row(24);
        };
        const ProgramEnd end = s.run(VLST0631);
        EXPECT_EQ(end.target, "MENU") << c.name;
        if (!c.message.empty()) {
            EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
        }
        EXPECT_FALSE(std::filesystem::exists(s.path("SCREEN.REP"))) << c.name;
    }
}
