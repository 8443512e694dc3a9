// The vendor screen display VSHO, run with a scripted keyboard on fixture data folders.
#include <gtest/gtest.h>

#include "library/core/prelude.h"
#include "library/core/bytes.h"
#include "library/editors/periods.h"
#include "reports_fixture.h"
#include "vendors/purchasehistory.h"
#include "vendors/vsho.h"

using namespace reports_testing;
using library::ProgramEnd;
using vendors::PurchaseHistoryRecord;
using vendors::VSHO0631;

namespace {

// Takes plain ints and narrows them to the record's int16_t fields, so the case table can be
// written with ordinary literals. The percent is in whole points: 1.5 means 1.5 %, not 150 %.
VendorRecord termsVendor(const std::string& code, float percent, int days, int net, int due) {
    VendorRecord v = vendor(code, "Vendor " + code);
    v.discountPercent = percent;
    v.discountDays = static_cast<int16_t>(days);
    v.netDays = static_cast<int16_t>(net);
    v.dueDayOfMonth = static_cast<int16_t>(due);
    return v;
}

// Dates are yymmdd text. The sign of `amount` follows the ledger: what is owed to the vendor is
// negative (an invoice of -250 shows as $250.00 owing), and payments or debits are positive.
// Division "01" is what the ledger view prints in its third column.
LedgerRecord entry(const std::string& code, int type, const std::string& document, const std::string& date,
                   double amount) {
    LedgerRecord l = ledger(code, type, document, amount, 0);
    l.entryDate = date;
    l.division = "01";
    l.currencyCode = "C";
    return l;
}

// The ledger holding `records` at records 2.. in the order given, each chain linked in the
// order of its records; the vendors' chain heads are set to match.
void linkChains(std::vector<LedgerRecord>& records, std::vector<VendorRecord>& vendors) {
    // Changes both arguments in place. With records for A, B, A, vendor A's head becomes 2 and its
    // first record's nextRecord becomes 4, while B's head is 3. The last record of a chain keeps
    // the nextRecord it came with, and a vendor without records keeps its firstLedgerRecord, so
    // both must arrive holding the end-of-chain value.
    for (VendorRecord& v : vendors) {
        int previous = -1;
        for (size_t i = 0; i < records.size(); ++i) {
            // Codes are compared exactly as stored, so a ledger record whose code differs in
            // padding from the vendor's would stay out of the chain.
            if (records[i].vendorCode != v.vendorCode) continue;
            if (previous < 0)
                v.firstLedgerRecord = static_cast<int16_t>(i + 2);
            else
                records[static_cast<size_t>(previous)].nextRecord = static_cast<int16_t>(i + 2);
            previous = static_cast<int>(i);
        }
    }
}

// A test queues its whole key script first, sets `beforeKey`, then calls run(), which plays the
// script until the program ends. The hook runs before a key is handed over and gets the number of
// keys consumed so far, so it sees the screen as the preceding keys left it. Adding or removing a
// scripted key shifts the counts the hooks compare with.
struct VshoTest : ::testing::Test {
    ReportStation s;
    void SetUp() override { s.withFiscalYears(); }

    // Both vectors are taken by value because linking alters them; the caller's copies stay
    // unlinked. Linking has to come before the two writes, or the files would hold vendors without
    // chain heads and records without successors.
    void withLedger(std::vector<VendorRecord> vendors, std::vector<LedgerRecord> records) {
        linkChains(records, vendors);
        s.withVendorFiles(vendors);
        s.write("APBKET.RND", ledgerFile(records));
    }
    // Types a code over whatever the field holds and ends it with `key`.
    void typeCode(const std::string& code, const std::string& key = Enter) {
        // Queues one key for Tab, one for each character and one for the ending key: "ACME" makes
        // 6 keys, "MIX" makes 5. The fixed counts in the ledger view tests start from these sums.
        s.keyboard.key(Tab).typeText(code).key(key);
    }

    // ACME's month-to-date and year-to-date purchases (rows 18 and 19) at level 9.
    std::vector<std::string> shownPurchases() {
        s.ws.state.userLevel = "9";
        typeCode("ACME");
        std::vector<std::string> rows;
        // The hook overwrites `rows` before each key, so the last snapshot remains: the one before
        // Escape, when ACME's figures are on the screen.
        s.keyboard.beforeKey = [&](size_t) { rows = {s.text(18, 26, 13), s.text(19, 26, 13)}; };
        s.keyboard.escape();
        s.run(VSHO0631);
        return rows;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The vendor screen

TEST_F(VshoTest, TermsAsText) {
    struct Case {
        float percent;
        int days, net, due;
        std::string text;
    };
    // The longer texts come first: a shorter one shown after them must wipe them.
    const std::vector<Case> cases = {
        {1.5f, 10, 0, 10, "1.5/10/Due 10"}, {2, 10, 30, 0, "2/10/30"},  {2, 0, 30, 0, "2/Net 30"},
        {0, 0, 0, 0, "C.O.D."},             {0, 0, 30, 0, "Net 30"},    {0, 0, 0, 15, "Due 15"},
        {2, 10, 0, 0, "2/10/C.O.D."},       {2, 0, 0, 15, "2/Due 15"},  {.5f, 10, 45, 0, ".5/10/45"},
    };
    std::vector<VendorRecord> vendors;
    // Codes T0 to T8 tie each vendor to its case by position, so shown[i], vendors[i] and cases[i]
    // belong together below.
    for (size_t i = 0; i < cases.size(); ++i)
        vendors.push_back(termsVendor("T" + std::to_string(i), cases[i].percent, cases[i].days, cases[i].net, cases[i].due));
    s.withVendorFiles(vendors);

    std::vector<std::string> shown;
    std::vector<size_t> showAt;
    for (const VendorRecord& v : vendors) {
        typeCode(v.vendorCode);
        // Nothing has been consumed yet, so the number of queued keys is also the count at which
        // the next key is due. Here a code takes 4 keys (Tab, T, digit, Enter), which gives 4, 8
        // and so on up to 36.
        showAt.push_back(s.keyboard.remaining());   // the key after this vendor's Enter
    }
    // Besides ending the program, this key gives the hook a call after the last vendor's Enter;
    // without it the ninth text would not be captured.
    s.keyboard.escape();
    s.keyboard.beforeKey = [&](size_t consumed) {
        for (size_t at : showAt)
            if (consumed == at) shown.push_back(s.text(11, 26, 30));
    };
    s.run(VSHO0631);

    // Stops the test if a vendor's screen was not captured, since the loop indexes `shown` by case
    // number.
    ASSERT_EQ(shown.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Comparing all 30 columns catches remains of the previous text: "C.O.D." follows "2/Net
        // 30", and a tail left behind would fail here. The direct TermsText call then checks the
        // same wording without padding.
        EXPECT_EQ(shown[i], pad(cases[i].text, 30)) << cases[i].text;
        EXPECT_EQ(vendors::TermsText(vendors[i]), cases[i].text);
    }
}

TEST_F(VshoTest, BalanceOwingAtPeriodEndWithDrOnlyWhenPositive) {
    std::vector<VendorRecord> vendors = {vendor("DEBIT", "Debit"), vendor("OWED", "Owed"), vendor("EVEN", "Even"),
                                         vendor("LATE", "Late")};
    std::vector<LedgerRecord> records = {
        entry("DEBIT", 3, " DEBIT", "920310", 40),        // a debit note: the vendor owes it
        entry("OWED", 1, "   101", "920305", -250),
        entry("EVEN", 1, "   102", "920301", -100.10),
        entry("EVEN", 2, "   102", "920302", 50.05),
        entry("EVEN", 2, "   102", "920303", 50.05),     // cents that add to exactly nothing
        entry("LATE", 1, "   103", "920305", -100),
        entry("LATE", 9, "   103", "920306", 500),        // void
        entry("LATE", 2, "   103", "920401", 100),        // after the period's end
    };
    withLedger(vendors, records);

    const std::vector<std::string> codes = {"DEBIT", "OWED", "EVEN", "LATE"};
    std::vector<size_t> showAt;
    for (const std::string& c : codes) {
        typeCode(c);
        // Measured, not computed, because the codes differ in length: DEBIT takes 7 keys and the
        // others 6, giving 7, 13, 19 and 25.
        showAt.push_back(s.keyboard.remaining());
    }
    s.keyboard.escape();
    std::vector<std::string> balances;
    s.keyboard.beforeKey = [&](size_t consumed) {
        for (size_t at : showAt)
            if (consumed == at) balances.push_back(s.text(20, 26, 16));
    };
    s.run(VSHO0631);

    // The last three of the 16 columns hold " dr" or blanks, so an amount owing keeps its place
    // whether or not the suffix is there.
    EXPECT_EQ(balances, (std::vector<std::string>{"       $40.00 dr", "      $250.00   ", "        $0.00   ",
                                                  "      $100.00   "}));
}

TEST_F(VshoTest, PurchaseFiguresOnlyAboveLevelFive) {
    VendorRecord v = vendor("ACME", "Acme Supplies");
    // Vendor records in this file start at record 2, so 3 points past OTHER to ACME. OTHER holds
    // 999 throughout, which makes reading the wrong record show up in the figures.
    v.purchaseRecordThisYear = 3;   // the second record of the 1992 file
    std::vector<LedgerRecord> records = {entry("ACME", 1, "   101", "920305", -75)};
    withLedger({v}, records);
    PurchaseHistoryRecord other, mine;
    other.vendorCode = other.vendorCode2 = "OTHER ";
    other.purchases.fill(999);
    mine.vendorCode = mine.vendorCode2 = "ACME  ";
    // March is period 3, so month-to-date is 300.006, shown as 300.01, and year-to-date is 100 +
    // 200.004 + 300.006 = 600.01. The 5000 of the previous year and the 999 of period 4 would be
    // noticed at once if either were added in.
    mine.purchases = {5000, 100, 200.004, 300.006, 999, 0, 0, 0, 0, 0, 0, 0, 0};   // previous year, periods 1-12
    s.withPurchaseHistory("92", {other, mine});

    const std::string mtd = "MTD Purchases        :", ytd = "YTD Purchases        :", owing = "Balance owing        :";
    struct Case {
        std::string level;
        std::vector<std::string> rows;   // rows 18 to 20, columns 3 to 41; "" for a row left empty
    };
    // At level 5 the two purchase rows are not left blank in place: the balance moves up to row
    // 18, and rows 19 and 20 are empty. From level 6 the balance stands on row 20 below the
    // purchases.
    const Case cases[] = {
        {"5", {owing + " " + "       $75.00   ", "", ""}},
        {"6", {mtd + " " + "      $300.01", ytd + " " + "      $600.01", owing + " " + "       $75.00   "}},
    };
    for (const Case& c : cases) {
        s.ws.state.userLevel = c.level;
        // A blank screen for each level, so that text found in rows 18 to 20 was drawn by this run
        // and not by the one before.
        s.ws.screen = platform::Screen();
        typeCode("ACME");
        std::vector<std::string> rows;
        s.keyboard.beforeKey = [&](size_t) { rows = {s.text(18, 3, 39), s.text(19, 3, 39), s.text(20, 3, 39)}; };
        s.keyboard.escape();
        s.run(VSHO0631);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[i], pad(c.rows[i], 39)) << "level " << c.level << " row " << 18 + i;
    }
}

// A period of returns (a debit note) lowers the purchases below 0: the screen keeps the sign
// and shows no purchase where there was a return.
TEST_F(VshoTest, ReturnsShowAsNegativePurchases) {
    VendorRecord v = vendor("ACME", "Acme Supplies");
    v.purchaseRecordThisYear = 2;   // the first record of the 1992 file
    s.withVendorFiles({v});
    PurchaseHistoryRecord mine;
    mine.vendorCode = mine.vendorCode2 = "ACME  ";
    // Month-to-date is period 3 alone, -113; year-to-date is 565 + 0 - 113 = 452. The minus sign
    // stands before the dollar sign.
    mine.purchases = {0, 565, 0, -113, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // a return in period 3
    s.withPurchaseHistory("92", {mine});
    EXPECT_EQ(shownPurchases(), (std::vector<std::string>{"     -$113.00", "      $452.00"}));
}

TEST_F(VshoTest, NoPurchaseRecordShowsNothingBought) {
    // Record number 0 means the vendor has no purchase record, so the figures must be zero and not
    // taken from some record of the file.
    s.withVendorFiles({vendor("ACME", "Acme Supplies")});   // purchaseRecordThisYear 0
    s.withPurchaseHistory("92", {});
    EXPECT_EQ(shownPurchases(), (std::vector<std::string>{"        $0.00", "        $0.00"}));
}

// The same stored number is labelled GST for country C and VAT for B, and is not shown at all for
// U, where the postal code label also changes. The funds text follows the vendor's currency "U",
// not the country, so it is the same in the three cases.
TEST_F(VshoTest, VendorScreenLayoutByCountry) {
    VendorRecord v = vendor("ACME", "Acme Supplies");
    v.setComment("C", "Call before noon", "R123456789");
    v.currencyCode = "U";
    s.withVendorFiles({v});
    struct Case {
        std::string country;
        std::string row7, row14;
    };
    const Case cases[] = {
        {"C", "Postal Code          :", "GST Number           : R123456789"},
        {"B", "Postal Code          :", "VAT Number           : R123456789"},
        {"U", "Zip Code             :", ""},
    };
    for (const Case& c : cases) {
        s.ws.state.countryCode = c.country;
        typeCode("ACME");
        std::vector<std::string> rows;
        s.keyboard.beforeKey = [&](size_t) {
            // substr throws when its start lies beyond the end of the string, so the start is
            // limited to the row's length in case row 14 comes back shorter than two characters.
            rows = {s.text(7, 3, 22), s.row(14).substr(std::min<size_t>(2, s.row(14).size())), s.text(12, 26, 15),
                    s.text(1, 57, 22), s.text(16, 3, 21)};
        };
        s.keyboard.escape();
        s.run(VSHO0631);
        EXPECT_EQ(rows[0], c.row7) << c.country;
        // Cuts trailing blanks and the frame character. When nothing else is in the row,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves the empty string
        // expected for country U.
        const std::string row14 = rows[1].substr(0, rows[1].find_last_not_of(" \xb3") + 1);
        EXPECT_EQ(row14, c.row14) << c.country;
        EXPECT_EQ(rows[2], "U.S. funds     ");
        EXPECT_EQ(rows[3], " No of Vendors      2 ");
        EXPECT_EQ(rows[4], "Ending March 31, 1992");
    }
}

// MID is written first, but ABLE sorts first, so a program that went by record order would show
// the wrong vendor. The code found is also put into the entry field, followed by the field's
// fillers.
TEST_F(VshoTest, BlankCodeShowsTheFirstVendorInKeyOrder) {
    std::vector<VendorRecord> vendors = {vendor("MID", "Middle"), vendor("ABLE", "First of all")};
    std::vector<LedgerRecord> records = {entry("ABLE", 3, " DEBIT", "920301", 12.5)};
    withLedger(vendors, records);
    s.keyboard.enter();
    std::string code, name, balance;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // The snapshot belongs to the moment after the single Enter; at 0 keys no vendor has been
        // chosen yet.
        if (consumed != 1) return;
        code = s.text(23, 31, 6);   // the field being edited shows its fillers
        name = s.text(3, 26, 30);
        balance = s.text(20, 26, 16);
    };
    s.keyboard.escape();
    const ProgramEnd end = s.run(VSHO0631);
    EXPECT_EQ(code, "ABLE**");
    EXPECT_EQ(name, pad("First of all", 30));
    EXPECT_EQ(balance, "       $12.50 dr");
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.callerProgram, "VSHO");
}

TEST_F(VshoTest, AnEmptyVendorFileGoesBackToTheMenu) {
    s.write("APVEND.RND", "");
    std::string row24;
    s.keyboard.beforeKey = [&](size_t) { row24 = s.row(24); };
    // The one key answers the message. No Escape is queued, because the program must leave for the
    // menu by itself without asking for a vendor code.
    s.keyboard.typeText(" ");
    const ProgramEnd end = s.run(VSHO0631);
    EXPECT_NE(row24.find("The vendor file is empty."), std::string::npos) << row24;
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::None);
}

// ---------------------------------------------------------------------------------------
// The ledger view

namespace {

// A vendor with `groups` invoices of its own document number each in March 1992: each
// takes two rows of the ledger view, its line and its total.
void invoiceGroups(VshoTest& t, int groups) {
    std::vector<LedgerRecord> records;
    for (int i = 1; i <= groups; ++i) {
        // Right-justified to six characters, as the ledger stores its numbers: group 1 is "
        // 101". Group i is dated March i and amounts to -10 * i, so 8 groups total 360 and 9 total
        // 450. More than 31 groups would give days that March does not have.
        const std::string document = library::RightJustify(std::to_string(100 + i), 6);
        records.push_back(entry("LONG", 1, document, "9203" + std::string(i < 10 ? "0" : "") + std::to_string(i), -10 * i));
    }
    t.withLedger({vendor("LONG", "Long ledger")}, records);
}

}  // namespace

// Eight groups of two rows fill screen rows 5 to 20 exactly. The prompt must wait for a further
// row to show, not appear as soon as the page is full.
TEST_F(VshoTest, SixteenRowsFitOnePageWithoutPrompt) {
    invoiceGroups(*this, 8);
    typeCode("LONG", PageDown);
    s.keyboard.enter().enter();   // the two dates as offered
    std::vector<std::string> row24s;
    std::vector<std::string> atEnd;
    s.keyboard.beforeKey = [&](size_t consumed) {
        row24s.push_back(s.row(24));
        // Six keys for the code and PageDown plus two Enters make 8, so this is the finished
        // display, before the blank that answers its end message. The "n" after it declines the
        // printed report.
        if (consumed == 8) atEnd = {s.ws.screen.rowText(5), s.ws.screen.rowText(20), s.ws.screen.rowText(22)};
    };
    s.keyboard.typeText(" n").escape();
    s.run(VSHO0631);

    for (const std::string& r : row24s) EXPECT_EQ(r.find("next page"), std::string::npos) << r;
    ASSERT_EQ(atEnd.size(), 3u);
    EXPECT_EQ(atEnd[0].substr(1, 8), "92.03.01");
    EXPECT_EQ(atEnd[1].substr(53, 12), blanks(12));   // the eighth group's total, in Credit
    EXPECT_EQ(atEnd[1].substr(66, 12), "       80.00");
    EXPECT_EQ(atEnd[2].substr(65, 14), "       360.00 ");   // the grand total
}

// The ninth group's line is row 17. Key 9 is the wrong "x", key 10 the blank that turns the page,
// so the hook sees the prompt at 8 and the completed second page at 10.
TEST_F(VshoTest, TheSeventeenthRowWaitsForThePagePrompt) {
    invoiceGroups(*this, 9);
    typeCode("LONG", PageDown);
    s.keyboard.enter().enter();
    // At the prompt: a wrong key beeps, a blank turns the page.
    std::vector<std::string> atPrompt, onPageTwo;
    int beepsAtPrompt = 0;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 8) {
            atPrompt = {s.row(24), s.ws.screen.rowText(20), s.row(21), s.text(1, 75, 3)};
            beepsAtPrompt = s.ws.screen.beeps();
        }
        if (consumed == 10)
            onPageTwo = {s.ws.screen.rowText(5), s.ws.screen.rowText(6), s.ws.screen.rowText(7), s.text(1, 75, 3),
                         s.ws.screen.rowText(22), s.row(24)};
    };
    s.keyboard.typeText("x ").typeText(" n").escape();
    s.run(VSHO0631);

    ASSERT_EQ(atPrompt.size(), 4u);
    EXPECT_NE(atPrompt[0].find("Press <space> for the next page or <f10> to exit."), std::string::npos);
    EXPECT_EQ(atPrompt[1].substr(66, 12), "       80.00");   // row 20: the 16th row
    EXPECT_EQ(atPrompt[3], "  1");
    ASSERT_EQ(onPageTwo.size(), 6u);
    EXPECT_EQ(onPageTwo[0].substr(1, 8), "92.03.09");       // the 17th row opens page 2 on row 5
    EXPECT_EQ(onPageTwo[0].substr(10, 7), "Invoice");
    EXPECT_EQ(onPageTwo[0].substr(28, 6), "   109");
    EXPECT_EQ(onPageTwo[0].substr(66, 12), "       90.00");
    EXPECT_EQ(onPageTwo[1].substr(66, 12), "       90.00");
    // On page 1 this row held the line of document 102. The pieces add up to 77 columns and give
    // the offsets used throughout these tests: date at 1, type at 10, division at 25, document at
    // 28, debit at 53 and credit at 66, with a ruling character between columns.
    EXPECT_EQ(onPageTwo[2].substr(1, 77), std::string(8, ' ') + "\xba" + blanks(14) + "\xba" + blanks(2) + "\xba" +
                                              blanks(6) + "\xba" + blanks(10) + "\xba" + blanks(6) + "\xba" +
                                              blanks(12) + "\xba" + blanks(12));   // body cleared
    EXPECT_EQ(onPageTwo[3], "  2");
    EXPECT_EQ(onPageTwo[4].substr(65, 14), "       450.00 ");
    EXPECT_NE(onPageTwo[5].find("End of transaction detail display."), std::string::npos);
    // Exactly one more beep for the whole rest of the run: the "x" is refused, while the blank and
    // the later answers are accepted silently.
    EXPECT_EQ(s.ws.screen.beeps(), beepsAtPrompt + 1);
}

TEST_F(VshoTest, ExitAtThePagePromptStopsTheDisplay) {
    invoiceGroups(*this, 9);
    typeCode("LONG", PageDown);
    // The third key, the ninth of the script, is given at the page prompt. It leaves the ledger
    // view but not the program, so a further Escape is needed on the vendor screen.
    s.keyboard.enter().enter().escape();
    std::string prompt;
    bool ended = false;
    s.keyboard.beforeKey = [&](size_t consumed) {
        const std::string r = s.row(24);
        // Looked for before each key, because a message that came and went during the run would
        // not be visible at its end.
        if (r.find("End of transaction") != std::string::npos || r.find("Print report") != std::string::npos) ended = true;
        if (consumed == 9) prompt = s.text(23, 12, 19);
    };
    s.keyboard.escape();
    const ProgramEnd end = s.run(VSHO0631);
    EXPECT_EQ(prompt, "Enter vendor code: ");   // the empty vendor screen again
    EXPECT_FALSE(ended);                          // no grand total, end message or question
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::None);
}

TEST_F(VshoTest, WhichDocumentGroupsAreListed) {
    std::vector<LedgerRecord> records = {
        entry("MIX", 1, "   100", "920310", -100),   // inside the range, balance 0: listed
        entry("MIX", 2, "   100", "920320", 100),
        entry("MIX", 1, "   200", "920201", -50),    // before the range, nothing open: not listed
        entry("MIX", 2, "   200", "920215", 50),
        entry("MIX", 1, "   300", "920201", -70),    // before the range, still open: listed
        entry("MIX", 4, "CREDIT", "920305", 20),     // a credit against 300, right after it
        entry("MIX", 9, "   350", "920305", -999),   // void: ends 300's run and is never shown
        entry("MIX", 1, "   400", "920405", -30),    // after the range: neither listed nor counted
    };
    // Ties the record with document "CREDIT" to invoice 300, so the two form one group: -70 + 20
    // leaves 50 owing. It must be set before withLedger, which works on a copy of the records.
    records[5].referenceNumber = "   300";
    withLedger({vendor("MIX", "Mixed")}, records);
    typeCode("MIX", PageDown);
    s.keyboard.enter().enter();
    std::vector<std::string> rows;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed != 8) return;
        for (int r = 5; r <= 11; ++r) rows.push_back(s.ws.screen.rowText(r));
        rows.push_back(s.ws.screen.rowText(22));
    };
    s.keyboard.typeText(" n").escape();
    s.run(VSHO0631);

    ASSERT_EQ(rows.size(), 8u);
    // Picks the columns out by offset and leaves the ruling characters between them aside, so that
    // a whole line can be compared as one readable text.
    const auto lineOf = [](const std::string& r) {
        return r.substr(1, 8) + "|" + r.substr(10, 14) + "|" + r.substr(25, 2) + "|" + r.substr(28, 6) + "|" +
               r.substr(53, 12) + "|" + r.substr(66, 12);
    };
    EXPECT_EQ(lineOf(rows[0]), "92.03.10|Invoice       |01|   100|            |      100.00");
    EXPECT_EQ(lineOf(rows[1]), "92.03.20|Payment       |01|   100|      100.00|            ");
    EXPECT_EQ(rows[2].substr(66, 12), "        0.00");   // the group total of 0, in Credit
    EXPECT_EQ(lineOf(rows[3]), "92.02.01|Invoice       |01|   300|            |       70.00");
    EXPECT_EQ(lineOf(rows[4]), "92.03.05|Cr Adjustment |01|CREDIT|       20.00|            ");
    EXPECT_EQ(rows[5].substr(66, 12), "       50.00");
    EXPECT_EQ(rows[6].substr(1, 8), blanks(8));       // nothing more
    EXPECT_EQ(rows[7].substr(65, 14), "        50.00 ");  // the grand total: the balance at the end date
}

TEST_F(VshoTest, PrintReportHandsOverToTheLedgerReportWithTheRange) {
    std::vector<LedgerRecord> records = {entry("ACME", 1, "   100", "920310", -100)};
    withLedger({vendor("ACME", "Acme")}, records);
    typeCode("ACME", PageDown);
    // The sixth digit completes the date field without Enter. The single Enter that follows
    // therefore accepts the offered end date, which is why the range handed over ends on 920331.
    s.keyboard.key(Tab).typeText("920201");   // a start before the period, inside a set-up year
    s.keyboard.enter();
    // The blank answers the end message and "y" accepts the printed report. The program then ends
    // by handing over, so no Escape follows.
    s.keyboard.typeText(" y");
    const ProgramEnd end = s.run(VSHO0631);

    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "VLDG");
    EXPECT_EQ(s.ws.state.callerProgram, "VSHO");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::Report);
    EXPECT_EQ(s.ws.tail.report.subjectCode, "ACME  ");
    EXPECT_EQ(s.ws.tail.report.fromDate, "920201");
    EXPECT_EQ(s.ws.tail.report.toDate, "920331");
    EXPECT_NE(s.row(24).find("Going to vendor ledger printing program. Please wait ..."), std::string::npos);
}

TEST_F(VshoTest, ANewEndDateIsKeptForTheVendorScreen) {
    std::vector<LedgerRecord> records = {entry("ACME", 1, "   100", "920310", -100),
                                         entry("ACME", 2, "   100", "920410", 60)};
    withLedger({vendor("ACME", "Acme")}, records);
    typeCode("ACME", PageDown);
    // Keeps the offered start and types a new end. The payment of April 10 then falls within the
    // range: -100 + 60 leaves 40 owing, where the old end of March 31 would still show 100.
    s.keyboard.enter().key(Tab).typeText("920415");
    s.keyboard.typeText(" n");
    typeCode("ACME");
    std::string ending, balance;
    s.keyboard.beforeKey = [&](size_t) {
        ending = s.text(16, 3, 21);
        balance = s.text(20, 26, 16);
    };
    s.keyboard.escape();
    s.run(VSHO0631);
    EXPECT_EQ(ending, "Ending April 15, 1992");
    EXPECT_EQ(balance, "       $40.00   ");
}

// The ledger holds an invoice of 100 inside the offered range, so the empty first row and the
// total of 0.00 come from the abandoned start date and not from a lack of entries.
TEST_F(VshoTest, LeftDateEntriesListNothing) {
    std::vector<LedgerRecord> records = {entry("ACME", 1, "   100", "920310", -100)};
    withLedger({vendor("ACME", "Acme")}, records);
    typeCode("ACME", PageDown);
    s.keyboard.escape();   // the start date; the end date is still asked
    std::vector<std::string> seen;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 8) seen = {s.ws.screen.rowText(5), s.ws.screen.rowText(22), s.row(24)};
    };
    s.keyboard.enter().typeText(" n").escape();
    s.run(VSHO0631);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].substr(1, 8), blanks(8));
    EXPECT_EQ(seen[1].substr(65, 14), "         0.00 ");   // 0 in the Credit position, column 66
    EXPECT_NE(seen[2].find("End of transaction detail display."), std::string::npos);
}

TEST_F(VshoTest, RefusedDates) {
    // Replaces the fiscal years made by SetUp, so that a date in 1991 falls in a year that is not
    // set up.
    s.withFiscalYears({false, true, true});   // no last year
    std::vector<LedgerRecord> records = {entry("ACME", 1, "   100", "920310", -100)};
    withLedger({vendor("ACME", "Acme")}, records);
    typeCode("ACME", PageDown);
    std::vector<std::string> messages;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string r = s.row(24);
        // A message stays on row 24 while other keys are read, so a row equal to the last one kept
        // is skipped and each message is counted once.
        if (r.find("Press <space> to continue") != std::string::npos &&
            (messages.empty() || messages.back() != r))
            messages.push_back(r);
    };
    // After a refusal the blank clears the message and the same date is asked again, hence another
    // Tab and six digits. The end date is refused one day before the start, 920304 against 920305,
    // and accepted on the same day.
    s.keyboard.key(Tab).typeText("911215").typeText(" ");       // in the last year: refused
    s.keyboard.key(Tab).typeText("920305");                     // accepted
    s.keyboard.key(Tab).typeText("920304").typeText(" ");       // end before start: refused
    s.keyboard.key(Tab).typeText("920305");                     // the same day: accepted
    s.keyboard.typeText(" n").escape();
    const int beepsBefore = s.ws.screen.beeps();
    s.run(VSHO0631);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Last fiscal year has not been set up."), std::string::npos);
    EXPECT_NE(messages[1].find("Must be later or same as starting date."), std::string::npos);
    EXPECT_NE(messages[2].find("End of transaction detail display."), std::string::npos);
    EXPECT_GE(s.ws.screen.beeps(), beepsBefore + 2);
}

TEST_F(VshoTest, PageDownOnAVendorWithoutLedger) {
    s.withVendorFiles({vendor("ACME", "Acme")});
    typeCode("ACME", PageDown);
    std::string row24;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Six keys are the code and PageDown, so the message must come at once, before any date is
        // asked. The blank clears it and Escape then leaves the vendor screen.
        if (consumed == 6) row24 = s.row(24);
    };
    s.keyboard.typeText(" ").escape();
    const ProgramEnd end = s.run(VSHO0631);
    EXPECT_NE(row24.find("Vendor has no ledger detail."), std::string::npos) << row24;
    EXPECT_EQ(end.target, "MENU");
}

// ---------------------------------------------------------------------------------------
// The default range

TEST(VshoPeriods, DefaultRangeOutsideTheFiscalYears) {
    // The accounting date past the newest year end: the range is that date alone, never
    // a start after its end.
    ReportStation s;
    s.withFiscalYears();
    // Set before run(), since the program works out its default range on starting. No vendor is
    // entered: the ending date is already on the empty vendor screen before the only key.
    s.ws.state.accountingDate = "940110";
    s.withVendorFiles({vendor("ACME", "Acme")});
    std::string ending;
    s.keyboard.beforeKey = [&](size_t) { ending = s.text(16, 3, 23); };
    s.keyboard.escape();
    s.run(VSHO0631);
    EXPECT_EQ(ending, "Ending January 10, 1994");
}

TEST(VshoPeriods, NoFiscalYearSetUp) {
    ReportStation s;
    // With none of the three years set up there is no period to show, so the program gives its
    // message, takes one key and returns to the menu, although the vendor file has a vendor.
    s.withFiscalYears({false, false, false});
    s.withVendorFiles({vendor("ACME", "Acme")});
    std::string row24;
    s.keyboard.beforeKey = [&](size_t) { row24 = s.row(24); };
    s.keyboard.typeText(" ");
    const ProgramEnd end = s.run(VSHO0631);
    EXPECT_NE(row24.find("The fiscal years have not been set up."), std::string::npos) << row24;
    EXPECT_EQ(end.target, "MENU");
}
