// Documents posted to the payables ledger alone: the entry and the vendor's balance, the
// amount limits against the document's open balance.
#include <gtest/gtest.h>

#include "vinv_fixture.h"

using namespace invoices_testing;
using testsupport::keys::Esc;

namespace {

// Level 9's fourth choice, then the document type. After a ledger-only document the vendor
// prompt still holds the vendor's code: `again` takes it with Enter.
InvoiceStation& LedgerOnly(InvoiceStation& s, const std::string& typeDigit, const std::string& number,
                           bool again = false) {
    s.enter(again ? "" : "ACME").type("4");
    return s.type(typeDigit).enter(number);
}

}  // namespace

TEST(VinvLedgerOnly, InvoiceAndDebitNote) {
    InvoiceStation s;
    s.build();
    s.withLedger(3, {Entry(1, "100", -100)});
    std::string marker, question;
    s.enter("ACME").type("4").then([&] { marker = testsupport::screenText(s.ws.screen, 7, 55, 8); });
    s.type("1").enter("500").enter().enter();   // purchase order, date; no comment, no header amount
    s.then([&] { question = stripped(s.row(23)); }).enter("250").acceptTerms().type("y");
    LedgerOnly(s, "2", "100", true).enter("9").enter().enter("40").type("y").key(Esc);
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(marker, " Ledger ");
    EXPECT_EQ(question.substr(0, 37), "What is the amount to post to Ledger?");

    ASSERT_EQ(s.ledgerCount(), 3);
    LedgerRecord invoice = s.ledgerAt(3);
    EXPECT_EQ(invoice.entryType, 1);
    EXPECT_EQ(invoice.documentNumber, "   500");
    EXPECT_DOUBLE_EQ(invoice.amount, -250);
    EXPECT_EQ(invoice.comment, std::string(30, ' '));
    EXPECT_EQ(invoice.division, "01");
    EXPECT_EQ(invoice.profitCentre, "01");   // the first division record of division 01
    EXPECT_EQ(invoice.netDays, 30);
    const LedgerRecord debit = s.ledgerAt(4);
    EXPECT_EQ(debit.entryType, 3);
    EXPECT_EQ(debit.referenceNumber, "     9");
    EXPECT_DOUBLE_EQ(debit.amount, 40);
    // Invoice 100, its debit note, then invoice 500; the balance the chain's sum.
    EXPECT_EQ(s.chain(3), (std::vector<int>{2, 4, 3}));
    EXPECT_DOUBLE_EQ(s.vendorAt(3).balanceOwing, -310);
    // No general ledger and no purchase history.
    EXPECT_EQ(s.detailFile(14).count(), 0);
    EXPECT_FALSE(s.exists("APPURC95.RND"));
}

// Against invoice 100 with 60.00 open, a debit note of 60.01 beeps and 60.00 is posted.
TEST(VinvLedgerOnly, DebitNoteLimitedByTheOpenBalance) {
    InvoiceStation s;
    s.build();
    s.withLedger(3, {Entry(1, "100", -100), Entry(3, "100", 40, "7")});
    int beepsBefore = 0, beepsAfter = 0;
    LedgerOnly(s, "2", "100").enter("8").enter();
    s.then([&] { beepsBefore = s.ws.screen.beeps(); }).enter("60.01");
    s.then([&] { beepsAfter = s.ws.screen.beeps(); }).enter("60").type("y").key(Esc);
    s.run();
    EXPECT_EQ(beepsAfter, beepsBefore + 1);
    ASSERT_EQ(s.ledgerCount(), 3);
    EXPECT_DOUBLE_EQ(s.ledgerAt(4).amount, 60);
    EXPECT_DOUBLE_EQ(s.vendorAt(3).balanceOwing, 0);
}

// A ledger-only date may lie outside the three fiscal years; the month end then shows no date.
TEST(VinvLedgerOnly, DateOutsideTheFiscalYears) {
    InvoiceStation s;
    s.build();
    std::string monthEnd;
    LedgerOnly(s, "1", "700").enter().key("\t").type("970615").type("y");   // "Not in current period, continue"
    s.then([&] { monthEnd = s.row(1); }).enter("5").acceptTerms().type("y").key(Esc);
    s.run();
    ASSERT_EQ(s.ledgerCount(), 1);
    EXPECT_EQ(s.ledgerAt(2).entryDate, "970615");
    EXPECT_NE(monthEnd.find("Month Ending"), std::string::npos) << monthEnd;
    EXPECT_EQ(monthEnd.find("97."), std::string::npos) << monthEnd;
}
