// The print run on fixture detail files, and the selection steps.
#include <filesystem>

#include "cheque_fixture.h"
#include "library/files/datafiles.h"

namespace {

using namespace cheque_testing;
using namespace testsupport::keys;

TEST(ChequeSelectionTest, IsChequeSelectedTable) {
    ChequeSelection sel;
    sel.bankAccount = "1000  ";
    sel.startDate = "950201";
    sel.endDate = "950228";
    sel.startNumber = rj("100");
    sel.endNumber = rj("199");
    sel.startVendor = "B     ";
    sel.stopVendor = "D     ";
    auto entry = [](const std::string& date, const std::string& vendor, const std::string& number,
                    const std::string& bank, char manual, char printed) {
        ledger::DetailRecord e;
        e.balanceKey = pad(bank, 6) + "0101";
        e.entryDate = date;
        e.reference = pad(pad(vendor, 6) + manual + printed, 12);
        e.chequeNumber = rj(number);
        e.journalCode = "CD";
        e.transactionType = 2;
        return e;
    };
    struct Case {
        ledger::DetailRecord e;
        bool selected, withReprint, withManual;
    };
    const Case cases[] = {
        {entry("950215", "C", "150", "1000", 'N', ' '), true, true, true},
        {entry("950201", "B", "100", "1000", 'N', ' '), true, true, true},     // every bound is inclusive
        {entry("950228", "D", "199", "1000", 'N', ' '), true, true, true},
        {entry("950131", "C", "150", "1000", 'N', ' '), false, false, false},  // before the start date
        {entry("950301", "C", "150", "1000", 'N', ' '), false, false, false},  // after the end date
        {entry("950215", "A", "150", "1000", 'N', ' '), false, false, false},  // vendor below the range
        {entry("950215", "E", "150", "1000", 'N', ' '), false, false, false},  // vendor above it
        {entry("950215", "C", "99", "1000", 'N', ' '), false, false, false},   // number below
        {entry("950215", "C", "200", "1000", 'N', ' '), false, false, false},  // number above
        {entry("950215", "C", "150", "1100", 'N', ' '), false, false, false},  // another bank
        {entry("950215", "C", "150", "1000", 'Y', ' '), false, false, true},   // manual: only with manual "Y"
        {entry("950215", "C", "150", "1000", 'N', 'Y'), false, true, false},   // printed: only with reprint "Y"
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ChequeSelection s = sel;
        EXPECT_EQ(IsChequeSelected(s, cases[i].e), cases[i].selected);
        s.reprint = "Y";
        EXPECT_EQ(IsChequeSelected(s, cases[i].e), cases[i].withReprint);
        s.reprint = "N";
        s.manual = "Y";
        EXPECT_EQ(IsChequeSelected(s, cases[i].e), cases[i].withManual);
    }
}

struct ChequeRuns : ::testing::Test {
    ChequeStation s;
    // The cheque numbers of the printed forms (row 1, column 57 on).
    std::vector<std::string> chequesPrinted() {
        std::vector<std::string> numbers;
        const Lines out = s.printed();
        for (size_t i = 0; i + 41 < out.size() + 1; i += 42)
            numbers.push_back(library::TrimLeft(library::TrimRight(out[i].substr(56, 6))));
        return numbers;
    }
    // A run over everything; the first "was not printed" message row 24 showed ("" for none).
    std::string runNamingUnprinted() {
        s.runKeys();
        std::string shown;
        s.keyboard.beforeKey = [&](size_t) {
            if (shown.empty() && s.row(24).find("was not printed") != std::string::npos) shown = s.row(24);
        };
        s.keyboard.typeText(" ");
        s.run();
        return shown;
    }
};

TEST_F(ChequeRuns, OneChequeOverTwoPeriods) {
    const std::vector<Paid> docs = {{"1001", 100.00}, {"1002", 50.00}};
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {ChequeStation::chainPaying(docs, "500")});
    s.postCheque("ABC", "500", {docs[0]}, "950215", 14);
    s.postCheque("ABC", "500", {docs[1]}, "950215", 15);
    s.runKeys("950201", "950315");
    s.run();
    EXPECT_EQ(chequesPrinted(), (std::vector<std::string>{"500"}));
    EXPECT_EQ(s.printed()[0].substr(66), "      $150.00");
    EXPECT_EQ(s.marks(14), "Y");
    EXPECT_EQ(s.marks(15), "Y");
}

TEST_F(ChequeRuns, OneNumberForTwoVendorsOrTwoDatesGivesTwoCheques) {
    const std::vector<Paid> a = {{"1001", 100.00}}, b = {{"2001", 20.00}};
    std::vector<LedgerRecord> chainA = ChequeStation::chainPaying(a, "500");
    const std::vector<LedgerRecord> later = ChequeStation::chainPaying({{"1002", 30.00}}, "500", "950216");
    chainA.insert(chainA.end(), later.begin(), later.end());
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("BCD", "Bcd Ltd")},
                  {chainA, ChequeStation::chainPaying(b, "500")});
    s.postCheque("ABC", "500", a);
    s.postCheque("BCD", "500", b);
    s.postCheque("ABC", "500", {{"1002", 30.00}}, "950216");
    s.keyboard.enter().key(Tab).typeText("950216");
    s.keyboard.enter().enter().enter().enter().enter().enter().typeText("y").typeText(" ").typeText("y");
    s.run();
    const Lines out = s.printed();
    ASSERT_EQ(out.size(), 3u * 42u);
    EXPECT_EQ(out[0].substr(66), "      $100.00");
    EXPECT_EQ(out[6], line({{11, "Abc Supplies"}}));
    EXPECT_EQ(out[42].substr(44, 11), "Feb 16/1995");
    EXPECT_EQ(out[42].substr(66), "       $30.00");
    EXPECT_EQ(out[84 + 6], line({{11, "Bcd Ltd"}}));
    EXPECT_EQ(s.marks(14), "YYY");
}

// The run's files opened as the program opens them, and the run called with a key limit.
ChequeRunOutcome runDirect(ChequeStation& s, int keysInMemory, const ChequeSelection& sel) {
    library::Workstation& ws = s.ws;
    library::OpenVendorIndex(ws, 2);
    library::OpenVendorFile(ws, 3);
    library::OpenLedgerFile(ws, 4);
    ws.files.open(8, s.path("VCH1.NEW"), ChequeSortKey::Length);
    ws.files.open(9, s.path("VCH2.NEW"), 152);
    library::OpenSystemParameters(ws, 10);
    const PrintLayout layout = ArrangeForPrinting(ReadLayoutForPrinting(ws, 10));
    ChequeRunOptions options;
    options.wording = ChequeWording::of("C");
    options.maxKeysInMemory = keysInMemory;
    s.keyboard.typeText(" ").typeText("y");
    const ChequeRunOutcome outcome = PrintChequeRun(ws, layout, sel, options);
    ws.files.closeAll();
    return outcome;
}

ChequeSelection everything() {
    ChequeSelection sel;
    sel.bankAccount = "1000  ";
    sel.startDate = "950201";
    sel.endDate = "950228";
    sel.startPeriod = sel.endPeriod = 14;
    sel.stopVendor = "ZZZZZZ";
    return sel;
}

// 1,500 entries (750 cheques of two invoices, numbered out of posting order) print the same
// whether their keys are held in memory or spill into VCH1.
TEST(ChequeRunSpill, FifteenHundredEntriesPrintAsIfHeldInMemory) {
    std::string printed[2];
    std::string detailFile[2];
    for (int pass = 0; pass < 2; ++pass) {
        ChequeStation s;
        std::vector<LedgerRecord> chain;
        for (int c = 0; c < 750; ++c) {
            const std::string number = std::to_string(1000 + (c * 7) % 750);
            const std::vector<Paid> docs = {{std::to_string(10000 + 2 * c), 10.00}, {std::to_string(10001 + 2 * c), 5.00}};
            const auto part = ChequeStation::chainPaying(docs, number);
            chain.insert(chain.end(), part.begin(), part.end());
            s.postCheque("ABC", number, docs);
        }
        s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {chain});
        const ChequeRunOutcome outcome = runDirect(s, pass == 0 ? 1000 : 2000, everything());
        EXPECT_EQ(outcome.keysCollected, 1500);
        EXPECT_EQ(outcome.formsPrinted, 750);
        EXPECT_EQ(outcome.entriesMarked, 1500);
        EXPECT_EQ(std::filesystem::file_size(s.path("VCH1.NEW")) > 0, pass == 0);
        printed[pass] = s.bytes("LPT1.PRN");
        detailFile[pass] = s.bytes("GLBKET14.RND");
        const Lines out = s.printed();
        ASSERT_EQ(out.size(), 750u * 42u);
        EXPECT_EQ(out[0].substr(56, 6), "  1000");   // sorted by cheque number
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_EQ(detailFile[0], detailFile[1]);
}

// "N" at the alignment question prints again from the first cheque.
TEST_F(ChequeRuns, AlignmentNoReprintsFromTheFirstCheque) {
    const std::vector<Paid> a = {{"1001", 100.00}}, b = {{"1002", 20.00}}, c = {{"1003", 30.00}};
    std::vector<LedgerRecord> chain = ChequeStation::chainPaying(a, "500");
    for (const auto& [docs, n] : {std::pair{b, "501"}, std::pair{c, "502"}}) {
        const auto part = ChequeStation::chainPaying(docs, n);
        chain.insert(chain.end(), part.begin(), part.end());
    }
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {chain});
    s.postCheque("ABC", "500", a);
    s.postCheque("ABC", "501", b);
    s.postCheque("ABC", "502", c);
    s.runKeys();
    s.keyboard.typeText("n").typeText(" ").typeText("y");
    s.run();
    EXPECT_EQ(chequesPrinted(), (std::vector<std::string>{"500", "501", "500", "501", "502"}));
    EXPECT_EQ(s.marks(14), "YYY");
}

// Esc while the entries are collected: the cancel line goes to the printer, nothing is marked.
TEST_F(ChequeRuns, EscapeWhileCollectingMarksNothing) {
    const std::vector<Paid> a = {{"1001", 100.00}};
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {ChequeStation::chainPaying(a, "500")});
    s.postCheque("ABC", "500", a);
    s.runKeys();
    s.keyboard.pressWhileBusy(Esc, 1);
    s.run();
    EXPECT_EQ(s.printed(), (Lines{line({{26, "-cheque Printing Cancelled-"}})}));
    EXPECT_EQ(s.marks(14), " ");
}

// A cheque whose vendor is not in the index is not printed, stays unmarked and is named;
// the other cheque of the run prints and is marked.
TEST_F(ChequeRuns, VendorNotInIndexStaysUnmarkedAndIsNamed) {
    const std::vector<Paid> a = {{"1001", 100.00}}, b = {{"2001", 20.00}};
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("BCD", "Bcd Ltd")},
                  {ChequeStation::chainPaying(a, "500"), ChequeStation::chainPaying(b, "501")}, {"BCD"});
    s.postCheque("ABC", "500", a);
    s.postCheque("BCD", "501", b);
    const std::string shown = runNamingUnprinted();
    EXPECT_EQ(chequesPrinted(), (std::vector<std::string>{"500"}));
    EXPECT_EQ(s.marks(14), "Y ");
    EXPECT_NE(shown.find("Cheque 501 of vendor BCD was not printed."), std::string::npos) << shown;
}

// A cheque that pays but whose vendor's chain holds none of its documents prints no form,
// stays unmarked and is named; a cheque of nothing to pay (a payment and a deposit that
// cancel out) prints nothing and is marked.
TEST_F(ChequeRuns, NoStubLineStaysUnmarkedNothingToPayIsMarked) {
    const std::vector<Paid> a = {{"1001", 100.00}};
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies"), vendors_testing::vendor("BCD", "Bcd Ltd")},
                  {ChequeStation::chainPaying(a, "500"), {}});
    s.postCheque("ABC", "500", a);
    s.postCheque("BCD", "501", {{"2001", 20.00}});
    s.postCheque("ABC", "502", {{"3001", 50.00}});
    s.postCheque("ABC", "502", {{"", -50.00}}, "950215", 14, 'N', ' ', 7);
    const std::string shown = runNamingUnprinted();
    EXPECT_EQ(chequesPrinted(), (std::vector<std::string>{"500"}));
    EXPECT_EQ(s.marks(14), "Y YY");
    EXPECT_NE(shown.find("Cheque 501 of vendor BCD was not printed."), std::string::npos) << shown;
}

// A starting number and a cleared ending number: every cheque from the starting number up,
// the highest number there is included.
TEST_F(ChequeRuns, ClearedEndingNumberSelectsUpToTheLast) {
    std::vector<LedgerRecord> chain;
    for (const auto& [doc, number] : {std::pair{"1001", "100"}, std::pair{"1002", "500"}, std::pair{"1003", "999999"}}) {
        const auto part = ChequeStation::chainPaying({{doc, 10.00}}, number);
        chain.insert(chain.end(), part.begin(), part.end());
        s.postCheque("ABC", number, {{doc, 10.00}});
    }
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {chain});
    s.keyboard.enter().enter();                                      // the dates
    s.keyboard.key(Tab).typeText("123").enter();                     // from cheque 123
    s.keyboard.key(Tab).enter();                                     // the ending number cleared
    s.keyboard.enter().enter().enter().enter().typeText("y").typeText(" ").typeText("y");
    s.run();
    EXPECT_EQ(chequesPrinted(), (std::vector<std::string>{"500", "999999"}));
    EXPECT_EQ(s.marks(14), " YY");
}

// ---------------------------------------------------------------------------------------
// The steps

TEST(ChequePrompts, CheckWordingForTheUnitedStates) {
    ChequeStation s("U");
    s.keyboard.escape();
    std::vector<std::string> rows(26);
    s.keyboard.beforeKey = [&](size_t n) {
        if (n == 0)
            for (int r = 1; r <= 25; ++r) rows[static_cast<size_t>(r)] = s.row(r);
    };
    s.run();
    EXPECT_NE(rows[1].find("Accounts Payable Checks"), std::string::npos) << rows[1];
    EXPECT_NE(rows[3].find("Print checks for bank 'Account 1000'."), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find("Please specify check start date?"), std::string::npos);
    EXPECT_NE(rows[7].find("Please specify starting check number"), std::string::npos);
    EXPECT_NE(rows[12].find("Print previously printed checks"), std::string::npos);
}

// One bank is taken without a window; the echo lines; an end date before the start is
// refused; a cleared ending number selects up to the last; the exit key leaves and the work
// files are gone.
TEST(ChequePrompts, StepsEchoAndLeave) {
    ChequeStation s;
    std::vector<std::string> seen;
    s.keyboard.beforeKey = [&](size_t) { seen.push_back(s.row(24)); };
    s.keyboard.enter();                               // start date: the accounting date
    s.keyboard.key(Tab).typeText("950210");           // an end date before it
    s.keyboard.typeText(" ");                         // the message
    s.keyboard.enter();                               // end date: the start date
    s.keyboard.key(Tab).typeText("123").enter();      // starting number (Tab clears a field)
    s.keyboard.key(Tab).enter();                      // ending number cleared
    s.keyboard.escape();                              // at the start vendor
    const library::ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    EXPECT_NE(s.row(3).find("Print cheques for bank 'Account 1000'."), std::string::npos) << s.row(3);
    EXPECT_NE(s.row(4).find("Start on 95.02.15."), std::string::npos) << s.row(4);
    EXPECT_NE(s.row(5).find("Stop on 95.02.15."), std::string::npos) << s.row(5);
    EXPECT_NE(s.row(7).find("Start with cheque number '   123'."), std::string::npos) << s.row(7);
    EXPECT_NE(s.row(8).find("Stop with last cheque number on file."), std::string::npos) << s.row(8);
    bool told = false;
    for (const std::string& r : seen) told = told || r.find("Must be later or same as starting date.") != std::string::npos;
    EXPECT_TRUE(told);
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        EXPECT_EQ(entry.path().extension(), ".RND") << entry.path();
}

// The exit key at each of the nine steps leaves for the menu, and the work files are gone
// (at the bank step with two banks, in their window).
TEST(ChequePrompts, ExitAtAnyStepLeavesWithoutWorkFiles) {
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        ChequeStation s;
        if (step == 1) s.withBanks({"1000", "1100"});
        for (int answered = 2; answered < step; ++answered) s.keyboard.enter();
        s.keyboard.escape();
        bool ranOut = false;
        const library::ProgramEnd end = s.run(&ranOut);
        ASSERT_FALSE(ranOut);
        EXPECT_EQ(end.target, "MENU");
        for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
            EXPECT_EQ(entry.path().extension(), ".RND") << entry.path();
    }
}

}  // namespace
