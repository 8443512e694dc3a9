// What the invoice posting program tells the operator: the refusals of the header fields,
// the type menu's level check, the grid's default lines and cell checks, the column switch,
// the end questions, the terms panel and the ledger display.
#include <gtest/gtest.h>

#include "vinv_fixture.h"

using namespace invoices_testing;
using testsupport::keys::Esc;
using testsupport::keys::PageDown;
using testsupport::keys::Up;
using testsupport::keys::Down;

namespace {

// The company with invoice 100 (-100.00, 40.00 of it debited) and debit note 5 in ACME's
// " DEBIT" bucket, which sorts after "   100".
void WithDocuments(InvoiceStation& s) {
    s.withLedger(3, {Entry(1, "100", -100), Entry(3, "100", 40, "7"), Entry(3, " DEBIT", 20, "5")});
}


}  // namespace

TEST(VinvScreens, HeaderAndGridMessages) {
    struct Case {
        const char* name;
        std::string level = "9";
        std::string country = "U";
        bool closed = false;
        std::function<void(InvoiceStation&)> keys;   // up to the message
        int row = 24;
        std::string shown;                           // what the row starts with, leading blanks dropped
        std::function<void(InvoiceStation&)> after = {};   // keys that leave the document
    };
    const auto leaveField = [](InvoiceStation& s) { s.key("\r").key(Esc); };
    const Case cases[] = {
        {"an invoice to DEBIT", "9", "U", false, [](InvoiceStation& s) { s.document("ACME", "1", "DEBIT"); }, 24,
         "Cannot invoice to 'DEBIT'.", leaveField},
        {"an invoice that exists", "9", "U", false, [](InvoiceStation& s) { s.document("ACME", "1", "100"); }, 24,
         "Invoice already exists for 'ACME'.", leaveField},
        {"a credit note to a debit note not in the bucket", "9", "U", false,
         [](InvoiceStation& s) { s.document("ACME", "3", "DEBIT").enter("9"); }, 24,
         "Cannot credit to non existing debit note.", leaveField},
        {"a credit note to an invoice that does not exist", "9", "U", false,
         [](InvoiceStation& s) { s.document("ACME", "3", "300"); }, 24, "Invoice does not exist for 'ACME'.", leaveField},
        {"a debit note to an invoice that does not exist asks about DEBIT", "9", "U", false,
         [](InvoiceStation& s) { s.document("ACME", "2", "300"); }, 24,
         "Invoice does not exist for 'ACME', post to 'DEBIT' (y/n)?",
         [](InvoiceStation& s) { s.type("n").key(Esc); }},
        {"a date in a closed period", "9", "U", true,
         [](InvoiceStation& s) { s.document("ACME", "1", "300").enter().key("\t").type("950131"); }, 24,
         "Periods prior to 95.01.31 are closed.", leaveField},
        {"a debit note at level 5", "5", "U", false, [](InvoiceStation& s) { s.enter("ACME").type("2"); }, 25,
         "Password level not allow debit posting.", [](InvoiceStation& s) { s.key("\r").key(Esc); }},
        {"a credit note at level 5", "5", "U", false, [](InvoiceStation& s) { s.enter("ACME").type("3"); }, 25,
         "Password level not allow credit posting.", [](InvoiceStation& s) { s.key("\r").key(Esc); }},
        {"a debit note above the invoice's balance", "9", "U", false,
         [](InvoiceStation& s) { s.document("ACME", "2", "100").enter("8").enter().enter().enter("60.01"); }, 24,
         "Cannot post more than invoice balance.", leaveField},
        {"the payables account in the grid", "9", "U", false,
         [](InvoiceStation& s) {
             s.document("ACME", "1", "300").enter().enter().enter().enter("10").key(testsupport::keys::Down);
             s.enter("2100");
         },
         24, "Cannot post to special account set up for A/P.",
         [](InvoiceStation& s) { s.key("\r").key(Esc).type("n"); }},
        {"a heading account in the grid", "9", "U", false,
         [](InvoiceStation& s) {
             s.document("ACME", "1", "300").enter().enter().enter().enter("10").key(testsupport::keys::Down);
             s.enter("0100");
         },
         24, "Cannot post to a heading account.", [](InvoiceStation& s) { s.key("\r").key(Esc).type("n"); }},
        {"a credit note distributed to credits", "9", "U", false,
         [](InvoiceStation& s) {
             s.document("ACME", "3", "100").enter().enter().enter("50");
             s.enter().type("c").type("50").key("\r").key(Esc);
         },
         24, "Should be credit to G/L, correct it (y/n)?", [](InvoiceStation& s) { s.type("n").key(Esc); }},
        // Its total question comes first: amount + net debit cannot be 0 with debit lines.
        {"a debit note distributed to debits", "9", "U", false,
         [](InvoiceStation& s) {
             s.document("ACME", "2", "100").enter("8").enter().enter().enter("50");
             s.enter().type("d").type("50").key("\r").key(Esc);
         },
         24, "Total distribution not equal to invoice total, correct it (y/n)?",
         [](InvoiceStation& s) { s.type("n").key(Esc); }},
        {"a distribution short of the document", "9", "U", false,
         [](InvoiceStation& s) { s.document("ACME", "1", "300").enter().enter().enter().enter("100").enter().enter("60").key(Esc); },
         24, "Total distribution not equal to invoice total, correct it (y/n)?",
         [](InvoiceStation& s) { s.type("n").key(Esc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceStation s(c.country);
        s.build();
        WithDocuments(s);
        if (c.closed) {
            library::SystemParameterSet set = InvoiceStation::parameters();
            set.postingControl = ClosedUpTo("950131");
            library::WriteSystemParameters(s.ws, set);
            s.ws.files.closeAll();
        }
        s.ws.state.userLevel = c.level;
        std::string shown;
        c.keys(s);
        s.then([&] { shown = stripped(s.row(c.row)); });
        c.after(s);
        s.key(Esc);
        const ProgramEnd end = s.run();
        EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown) << s.screenRows();
        EXPECT_EQ(end.target, "MENU");
        EXPECT_EQ(s.ledgerCount(), 3);   // nothing posted
    }
}

// Country "C": the grid opens with the GST credit line, its description the tax number.
TEST(VinvScreens, GstCreditLineAndTheColumnSwitch) {
    InvoiceStation s("C");
    s.build();
    std::string gstRow, expenseRow, afterSwitch;
    s.document("ACME", "1", "300").enter().enter().enter().enter("100");
    s.then([&] {
        gstRow = s.row(11);
        expenseRow = s.row(12);
    });
    s.enter().enter().enter("0");   // the GST line: account, description, amount 0
    s.enter().type("12").type("c").then([&] { afterSwitch = testsupport::screenText(s.ws.screen, 12, 52, 27); });
    s.key("\r").key(Esc).type("n").key(Esc);
    s.run();
    EXPECT_NE(gstRow.find("1350"), std::string::npos) << gstRow;
    EXPECT_NE(gstRow.find("GST credit #R123456789"), std::string::npos) << gstRow;
    EXPECT_NE(expenseRow.find("5100"), std::string::npos) << expenseRow;
    // The typed digits dropped, the debit column blank, the credit column edited.
    EXPECT_EQ(afterSwitch.substr(0, 13), std::string(13, ' '));
    EXPECT_EQ(afterSwitch.substr(14), std::string(13, '*'));
}

// The terms panel: days before due 30 clears the day of the month without asking; keyDown
// in the third field stays there; the exit key still asks whether the entries are correct.
TEST(VinvScreens, TermsPanel) {
    InvoiceStation s;
    VendorRecord v = TestVendor("ACME", "U", "5100");
    v.netDays = 0;
    v.dueDayOfMonth = 15;
    s.build({v});
    std::string question, third;
    s.document("ACME", "1", "300").enter().enter().enter().enter("10").enter().enter("10").key(Esc);
    const std::string BS = testsupport::keys::Backspace;
    s.key(BS).enter("3").key(BS).key(BS).type("7").key(Down).then([&] { third = s.row(16); });
    s.key(BS).type("30").key("\r");   // days before due 30: the day is not asked
    s.then([&] { question = stripped(s.row(24)); }).type("y").type("y").key(Esc);
    s.run();
    EXPECT_EQ(question, "Are the entries correct (y/n)?");
    EXPECT_NE(third.find("Days Before Due"), std::string::npos);
    const LedgerRecord posted = s.ledgerAt(2);
    EXPECT_FLOAT_EQ(posted.discountPercent, 3);
    EXPECT_EQ(posted.discountDays, 7);
    EXPECT_EQ(posted.netDays, 30);
    EXPECT_EQ(posted.dueDayOfMonth, 0);

    // Days before due 0 keeps the day; out of range values beep and are asked again.
    InvoiceStation t;
    t.build({v});
    t.document("ACME", "1", "300").enter().enter().enter().enter("10").enter().enter("10").key(Esc);
    t.key(BS).enter("150").enter().enter().enter().key(BS).key(BS).enter("40").enter().type("y").type("y").key(Esc);
    t.run();
    EXPECT_EQ(t.ledgerAt(2).dueDayOfMonth, 15);
    EXPECT_FLOAT_EQ(t.ledgerAt(2).discountPercent, 2);
    EXPECT_GE(t.ws.screen.beeps(), 2);
}

// The ledger display on page-down: documents grouped with their totals, voided entries
// neither shown nor counted, the closing message; a vendor without entries shows 0.00.
TEST(VinvScreens, VendorLedgerDisplay) {
    InvoiceStation s;
    s.build();
    s.withLedger(3, {Entry(1, "100", -100), Entry(9, "100", -999), Entry(3, "100", 40, "7"), Entry(3, " DEBIT", 20, "5")});
    std::string closing, balance;
    std::vector<std::string> rows;
    s.enter("ACME").then([&] { balance = s.row(7); }).key(PageDown);
    s.then([&] {
        closing = stripped(s.row(24));
        for (int r = 11; r <= 16; ++r) rows.push_back(s.row(r));
    });
    s.key("\r").key(Esc).key(Esc);
    s.run();
    EXPECT_EQ(closing.substr(0, 34), "End of transaction detail display.");
    EXPECT_NE(balance.find("Vend Bal      $40.00 Cr"), std::string::npos) << balance;
    ASSERT_EQ(rows.size(), 6u);
    const auto cell = [&](int row, int column, int width) { return testsupport::screenText(s.ws.screen, row, column, width); };
    // Invoice 100, its debit note (the number only on the first line), the void entry left out.
    EXPECT_EQ(cell(11, 2, 8), "95.01.10");
    EXPECT_EQ(cell(11, 11, 14), "Invoice       ");
    EXPECT_EQ(cell(11, 32, 6), "   100");
    EXPECT_EQ(cell(11, 67, 12), "      100.00");
    EXPECT_EQ(cell(12, 11, 14), "Debit Adjustmt");
    EXPECT_EQ(cell(12, 32, 6), "      ");
    EXPECT_EQ(cell(12, 47, 6), "     7");
    EXPECT_EQ(cell(12, 54, 12), "       40.00");
    EXPECT_EQ(cell(13, 67, 12), "       60.00");   // the invoice's total
    EXPECT_EQ(cell(14, 32, 6), " DEBIT");
    EXPECT_EQ(cell(15, 54, 12), "       20.00");   // the bucket's total
    EXPECT_EQ(rows[5].find_first_of("0123456789"), std::string::npos) << rows[5];

    InvoiceStation empty;
    empty.build();
    std::string total, end;
    empty.enter("ACME").key(PageDown).then([&] {
        total = testsupport::screenText(empty.ws.screen, 11, 54, 12);
        end = stripped(empty.row(24));
    });
    empty.key("\r").key(Esc).key(Esc);
    empty.run();
    EXPECT_EQ(total, "        0.00");
    EXPECT_EQ(end.substr(0, 34), "End of transaction detail display.");
}
