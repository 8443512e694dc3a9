// The payment entry program run on key scripts: its prompts and messages where the
// operator sees them, a payment and a deposit entered as an operator would, the hand-over
// to the miscellaneous disbursement program and back.
#include "payments_fixture.h"

namespace payments_testing {
namespace {

namespace keys = testsupport::keys;
constexpr int Acme = 3;

// ACME with invoice 100 of 100.00 (2 % 10 days, discount 2.00 on 95.02.15) and debit note 55.
void company(PaymentStation& s) {
    s.build({TestVendor("ACME", "C"), TestVendor("YANK", "U")},
            {Invoice("ACME", "100", "950210", 100.00), Invoice("ACME", "101", "950211", 40.00),
             Debit("ACME", "55", "950201", 80.00)});
}

// The row-24 message at the moment the program waits for the key after `look` is armed.
struct Seen {
    std::vector<std::string> rows;
};

TEST(VpayScreens, PromptsWhereTheOperatorLooks) {
    PaymentStation s;
    company(s);
    Seen seen;
    s.then([&] { seen.rows.push_back(screenText(s.ws.screen, 24, 9, 19)); })
        .enter("ACME")
        .type("1")                    // Payment
        .type("3")                    // Select manually
        .enter()                      // blank: the next number
        .then([&] { seen.rows.push_back(screenText(s.ws.screen, 4, 41, 6)); })
        .key(keys::Esc);              // leave the header at the date
    s.key(keys::Esc);                 // and the program at the vendor prompt
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    ASSERT_EQ(seen.rows.size(), 2u);
    EXPECT_EQ(seen.rows[0], "Enter vendor code: ");
    EXPECT_EQ(seen.rows[1], "next #");
    // The work files are gone.
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        EXPECT_NE(entry.path().extension(), ".NEW") << entry.path();
}

TEST(VpayScreens, MissingAccountsGoToLkey) {
    PaymentStation s;
    company(s);
    s.withSpecials({{ledger::special::Bank1, "1010"}});   // no payables account
    std::string message;
    s.then([&] { message = s.row(24); }).key(keys::Space);
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "LKEY");
    EXPECT_NE(message.find("Accounts not set up."), std::string::npos) << message;
}

TEST(VpayScreens, RefusalsOfTheApplyScreen) {
    PaymentStation s;
    company(s);
    std::vector<std::string> messages;
    const auto note = [&] { messages.push_back(library::TrimLeft(s.row(24))); };
    s.enter("ACME").type("1").type("3").enter("12").enter();   // payment, select manually, cheque 12, date
    s.enter("999").then(note).key(keys::Space);                // not an open item
    s.enter("100");                                            // cash offered 98.00
    s.key(keys::Tab).enter("150").then(note).key(keys::Space); // more than open
    s.key(keys::Tab).enter("-5").then(note).key(keys::Space);  // below 0
    s.key(keys::Tab).enter("98").enter();                      // 98.00; the discount 2.00 offered
    s.enter("100").then(note).key(keys::Space);                // row 2: already applied
    s.enter("DEBIT").enter("77").then(note).key(keys::Space);  // no such debit note
    s.enter("DEBIT").enter("55");                              // debit 80.00 offered
    s.key(keys::Tab).enter("90").then(note).key(keys::Space);  // more than the note holds
    s.enter().enter().key(keys::Tab).enter("80");              // the note again, debit 80: pool 80
    s.enter("101").enter().enter();                            // row 3: no cash, no discount
    s.key(keys::Tab).enter("90").then(note).key(keys::Space);  // only 80 in the pool
    s.key(keys::Tab).enter("40");                              // debit 40: new balance 0
    s.key(keys::Esc).then(note).key(keys::Space);              // 40 of the debit still unapplied
    bool ranOut = false;
    try {
        library::RunProgram(s.ws, payments::VPAY0631);
    } catch (const platform::KeyScriptExhausted&) {
        ranOut = true;
    }
    EXPECT_TRUE(ranOut);
    ASSERT_EQ(messages.size(), 8u) << s.screenRows();
    EXPECT_EQ(messages[0].substr(0, 10), "Not found.");
    EXPECT_EQ(messages[1].substr(0, 15), "Exceed balance.");
    EXPECT_EQ(messages[2].substr(0, 27), "Amounts may not be below 0.");
    EXPECT_EQ(messages[3].substr(0, 8), "Applied.");
    EXPECT_EQ(messages[4].substr(0, 10), "Not found.");
    EXPECT_EQ(messages[5].substr(0, 17), "Negative balance.");
    EXPECT_EQ(messages[6].substr(0, 17), "Not enough debit.");
    EXPECT_EQ(messages[7].substr(0, 31), "There is still unapplied debit.");
}

TEST(VpayScreens, ReversalNeedsANumberAndClosedPeriodsAreRefused) {
    PaymentStation s;
    company(s);
    library::SystemParameterSet set = PaymentStation::parameters();
    set.postingControl = ClosedUpTo("950131");
    library::WriteSystemParameters(s.ws, set);
    s.ws.files.closeAll();
    std::vector<std::string> messages;
    const auto note = [&] { messages.push_back(library::TrimLeft(s.row(24))); };
    s.enter("ACME").type("2").type("1");                           // reversal, select manually
    s.enter().then(note).key(keys::Space);                         // no number
    s.enter("501");
    s.key(keys::Tab).type("950131").then(note).key(keys::Space);   // closed (six digits end the field)
    s.key(keys::Esc).key(keys::Esc);
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    ASSERT_EQ(messages.size(), 2u) << s.screenRows();
    EXPECT_EQ(messages[0].substr(0, 25), "You must put in a number.");
    EXPECT_EQ(messages[1].substr(0, 37), "Periods prior to 95.01.31 are closed.");
}

TEST(VpayRun, PayAllInvoicesAsAnOperatorWould) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    s.enter("ACME").type("1");          // payment
    s.enter();                          // "Pay all invoices", preselected for the one open invoice
    s.enter().enter();                  // next number, the working date
    s.key(keys::Esc);                   // the grid as filled: 98.00 cash, 2.00 discount
    s.enter();                          // no overdue interest
    s.enter();                          // printed by computer: Y
    s.type("y");                        // post
    s.key(keys::Esc);
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 0);
    const auto chain = s.chain(Acme);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_DOUBLE_EQ(chain[1].amount, 98.00);
    EXPECT_DOUBLE_EQ(chain[2].amount, 2.00);
    const auto d = s.details();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_DOUBLE_EQ(d[0].amount, 100.00);
    EXPECT_DOUBLE_EQ(d[1].amount, -98.00);
    EXPECT_DOUBLE_EQ(d[2].amount, -2.00);
    EXPECT_EQ(d[1].reference, "ACME  N     ");
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 1.0f);
}

TEST(VpayRun, ForeignVendorPaidFromTheSecondBankAtATypedAmount) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C"), TestVendor("YANK", "U")}, {Invoice("YANK", "700", "950210", 100.00, "U")});
    s.withSpecials({{ledger::special::Bank1, "1010"},
                    {ledger::special::Bank2, "1020"},
                    {ledger::special::AccountsPayable, "2100"},
                    {ledger::special::DiscountTaken, "5800"},
                    {ledger::special::FinanceChargesPaid, "5900"},
                    {ledger::special::DepositsToVendors, "1250"},
                    {ledger::special::CurrencyHolding, "2150"}});
    std::string question;
    s.enter("YANK").type("1").enter();   // payment, pay all invoices: 98.00 and 2.00
    s.enter().enter().key(keys::Esc);    // next number, the date, the grid as filled
    s.enter().enter();                   // no interest, printed by computer
    s.type("2");                         // the second bank
    s.then([&] { question = library::TrimLeft(s.row(24)); }).type("n");
    s.enter("130").type("y").key(keys::Esc);   // 130.00 in home funds; post
    EXPECT_EQ(s.run().target, "MENU");
    EXPECT_EQ(question.substr(0, 30), "Is 'Account 1020' a US bank (y");
    const auto d = s.details();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].balanceKey.substr(0, 4), "2100");
    EXPECT_DOUBLE_EQ(d[0].amount, 100.00);   // payables in the vendor's funds
    EXPECT_EQ(d[1].balanceKey.substr(0, 4), "2150");
    EXPECT_DOUBLE_EQ(d[1].amount, 32.50);    // the exchange takes what is left
    EXPECT_EQ(d[2].balanceKey.substr(0, 4), "1020");
    EXPECT_DOUBLE_EQ(d[2].amount, -130.00);  // 98.00 at the rate typed
    EXPECT_EQ(d[3].balanceKey.substr(0, 4), "5800");
    EXPECT_DOUBLE_EQ(d[3].amount, -2.50);    // the discount at the shared rate 1.25
    EXPECT_EQ(d[2].currencyCode, "U ");
    // Bank 2's own slot holds the number.
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(2).lastNumber, 1.0f);
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, std::nullopt);
    EXPECT_DOUBLE_EQ(s.vendorAt(4).balanceOwing, 0);
}

TEST(VpayRun, ReverseACheque) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, PaidInvoice("ACME", "100", 98.00, 2.00, "501"));
    std::string offered;
    s.enter("ACME").type("2").type("1");   // reversal, select manually
    s.enter("501").enter();                // cheque 501, the date
    s.enter("100").then([&] { offered = screenText(s.ws.screen, 10, 41, 9); });
    s.enter("98").enter("2").key(keys::Esc);   // 98.00 cash and 2.00 discount back
    s.enter().type("y").key(keys::Esc);        // no interest (and no computer-cheque question); post
    EXPECT_EQ(s.run().target, "MENU");
    EXPECT_EQ(offered, "*********");   // nothing offered: minus the discount would be refused
    const auto chain = s.chain(Acme);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain[3].entryType, 5);
    EXPECT_DOUBLE_EQ(chain[3].amount, -98.00);
    EXPECT_DOUBLE_EQ(chain[4].amount, -2.00);
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, -100.00);
    for (const auto& d : s.details()) EXPECT_EQ(d.reference, "ACME  Y     ");
}

TEST(VpayRun, LevelNineLedgerOnlyKeepsTheVendor) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    std::string prompt;
    s.enter("ACME").type("4").type("1");   // A/P ledger only, then Payment
    s.enter().enter("777").enter();        // pay all, cheque 777, date
    s.key(keys::Esc).enter().enter().type("y");
    s.then([&] { prompt = s.row(24); }).key(keys::Esc);
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");
    EXPECT_NE(prompt.find("ACME** - Vendor ACME"), std::string::npos) << prompt;   // the field's blanks show as "*"
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 0);
    EXPECT_EQ(s.chain(Acme)[1].referenceNumber, "   777");
    EXPECT_FALSE(s.exists("GLBKET14.RND"));
}

TEST(VpayRun, LedgerOnlyOutsideTheFiscalYearsShowsNoMonthEnd) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    std::string monthEnd;
    s.enter("ACME").type("4").type("1");   // A/P ledger only, Payment
    s.enter().enter("778");                // pay all, cheque 778
    s.key(keys::Tab).type("990105");       // a date after the three fiscal years
    s.type("y");                           // not in the current period: go on
    s.then([&] { monthEnd = screenText(s.ws.screen, 1, 57, 21); });
    s.key(keys::Esc).enter().enter().type("y").key(keys::Esc);
    EXPECT_EQ(s.run().target, "MENU");
    EXPECT_EQ(monthEnd, std::string(21, ' '));
    EXPECT_EQ(s.chain(Acme)[1].entryDate, "990105");
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("GLBKET", 0), std::string::npos) << entry.path();
}

TEST(VpayRun, DepositThenBackFromMiscellaneousDisbursement) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    s.enter("ACME").type("3");            // deposit: method "To 'DEBIT '"
    s.enter().enter().enter("500");       // next number, date, amount
    s.enter().type("y");                  // printed by computer; post
    s.key(keys::Esc);
    EXPECT_EQ(s.run().target, "MENU");
    EXPECT_EQ(s.chain(Acme)[1].referenceNumber, "DP1001");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 400.00);

    // The cash vendor hands over to VMSC with the payment tail.
    PaymentStation m(s.folder.path());
    m.enter("CASH").enter("Corner store").type("1");   // payee, Payment; method M
    m.enter().enter().enter("25");                      // next number, date, amount
    const ProgramEnd toVmsc = m.run();
    EXPECT_EQ(toVmsc.target, "VMSC");
    EXPECT_EQ(m.ws.tail.payment.applyMethod, "M");
    EXPECT_EQ(m.ws.tail.payment.vendorName, library::PadToWidth("Corner store", 30));
    EXPECT_DOUBLE_EQ(m.ws.tail.payment.paymentAmount, 25.00);
    EXPECT_EQ(m.ws.tail.payment.bankList[1].substr(0, 4), "1010");

    // Back from VMSC: rows 1 to 6 stay as they were, the vendor prompt is blank.
    PaymentStation back(s.folder.path());
    back.ws.screen = m.ws.screen;
    back.ws.state.callerProgram = "VMSC";
    std::vector<std::string> before;
    for (int r = 1; r <= 6; ++r) before.push_back(back.row(r));
    std::vector<std::string> after;
    std::string prompt;
    back.then([&] {
        for (int r = 1; r <= 6; ++r) after.push_back(back.row(r));
        prompt = back.row(24);
    });
    back.key(keys::Esc);
    EXPECT_EQ(back.run().target, "MENU");
    EXPECT_EQ(after, before);
    EXPECT_EQ(library::TrimLeft(prompt), "Enter vendor code: ****** -");   // an empty field, no name
}

TEST(VpayScreens, MoreLinesThanTheGridHoldsAreRefusedForPayAll) {
    PaymentStation s;
    std::vector<LedgerRecord> invoices;
    for (int k = 1; k <= payments::MaxGridLines + 1; ++k) invoices.push_back(Invoice("ACME", std::to_string(k), "950210", 1.00));
    s.build({TestVendor("ACME", "C")}, invoices);
    std::string message;
    s.enter("ACME").type("1").type("1").enter().enter();   // payment, pay all invoices
    s.then([&] { message = library::TrimLeft(s.row(24)); }).key(keys::Space);
    // Select manually still works: the last invoice alone (the prompt still holds ACME).
    s.key(keys::Tab).enter("ACME").type("1").type("3").enter().enter();
    s.enter("181").enter().enter().key(keys::Esc);   // 0.98 cash, 0.02 discount
    s.enter().enter().type("y").key(keys::Esc);
    EXPECT_EQ(s.run().target, "MENU");
    EXPECT_EQ(message.substr(0, 48), "More than 180 open items: choose Select manually");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, -180.00);
    EXPECT_EQ(s.ledgerCount(), 183);
}

}  // namespace
}  // namespace payments_testing
