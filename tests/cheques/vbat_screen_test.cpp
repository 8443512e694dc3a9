// The batch payment program run on key scripts: the level check, the wording, the missing
// accounts, an empty selection, the grid's refusals, the preparation report and a posting.
#include <gtest/gtest.h>

#include "cheques/batchpayment.h"
#include "cheques/vbat.h"
#include "library/core/bytes.h"
#include "payments/payments_fixture.h"

namespace {

using namespace payments_testing;
namespace keys = testsupport::keys;

struct BatchScreen : PaymentStation {
    BatchScreen() {
        ws.programCode = "VBAT";
        ws.state.companyName = "ACME LTD";
        ws.state.printerPort = "LPT1";
        ws.state.printerCodes = {};
        ws.state.linesPerPage = 66;
        ws.printer.portTargets["LPT1"] = path("LPT1.PRN");
    }
    ProgramEnd runBatch() {
        try {
            return library::RunProgram(ws, cheques::VBAT0631);
        } catch (const platform::KeyScriptExhausted&) {
            ADD_FAILURE() << "the program asked for more keys; screen:\n" << screenRows();
            return {};
        }
    }
    // Vendors first to last, home currency, due date 95.03.15, the cheque date, the number.
    BatchScreen& parameters(const std::string& number = "") {
        enter().enter().enter();
        key(keys::Tab).type("950315");   // six digits end the date
        enter();
        enter(number);
        type("y");
        return *this;
    }
    std::vector<std::string> printed() const {
        std::vector<std::string> lines;
        std::string all = bytes("LPT1.PRN"), line;
        for (char c : all) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                line.clear();
            } else if (c != '\f') {
                line += c;
            }
        }
        return lines;
    }
};

TEST(VbatScreens, LevelFourLeavesSilentlyFiveEnters) {
    BatchScreen s;
    s.build();
    s.ws.state.userLevel = "4";
    EXPECT_EQ(s.runBatch().kind, ProgramEnd::Kind::Restart);
    BatchScreen t;
    t.build();
    t.ws.state.userLevel = "5";
    std::string title;
    t.then([&] { title = t.row(3); }).key(keys::Esc);
    const ProgramEnd end = t.runBatch();
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(t.ws.state.callerProgram, "VPAY");
    EXPECT_NE(title.find("Cheque Number"), std::string::npos) << title;
    EXPECT_NE(title.find("Chq Date"), std::string::npos) << title;
}

TEST(VbatScreens, UnitedStatesWordingAndMissingAccountsGoToLkey) {
    BatchScreen s;
    s.build();
    s.ws.state.countryCode = "U";
    std::string title;
    s.then([&] { title = s.row(3); }).key(keys::Esc);
    s.runBatch();
    EXPECT_NE(title.find(" Check Number"), std::string::npos) << title;
    EXPECT_NE(title.find("Chk Date"), std::string::npos) << title;

    BatchScreen t;
    t.build();
    t.withSpecials({{ledger::special::Bank1, "1010"}, {ledger::special::AccountsPayable, "2100"}});
    std::string message;
    t.then([&] { message = t.row(24); }).key(keys::Space);
    EXPECT_EQ(t.runBatch().target, "LKEY");
    EXPECT_NE(message.find("Accounts not set up."), std::string::npos) << message;
}

TEST(VbatScreens, NoOutstandingInvoicesReturnsToTheVendorPrompt) {
    BatchScreen s;
    s.build({TestVendor("ACME", "C")}, {});
    std::string message, prompt;
    s.parameters().then([&] { message = s.row(24); }).key(keys::Space);
    s.then([&] { prompt = s.row(23); }).key(keys::Esc);
    EXPECT_EQ(s.runBatch().target, "MENU");
    EXPECT_NE(message.find("No outstanding invoices."), std::string::npos) << message;
    EXPECT_NE(prompt.find("Enter starting vendor code"), std::string::npos) << prompt;
}

TEST(VbatScreens, NegativeAmountsRefusedReportPrintedAndPosted) {
    BatchScreen s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    std::vector<std::string> messages;
    const auto note = [&] { messages.push_back(library::TrimLeft(s.row(24))); };
    s.parameters("500");
    // Line 1: amount applied 98.00 offered; -5 refused in each editable cell.
    s.key(keys::Tab).enter("-5").then(note).key(keys::Space);
    s.key(keys::Tab).enter("90");                       // 90 cash
    s.key(keys::Tab).enter("-5").then(note).key(keys::Space);
    s.key(keys::Tab).enter("2");                        // discount 2
    s.key(keys::Esc);                                   // leave at the debit cell
    s.type("y");                                        // all correct
    s.enter();                                          // Print report
    s.key(keys::Space);                                 // printer ready
    s.key(keys::Down).key(keys::Down).enter();          // Post entries
    s.type("y");                                        // printed by the computer
    s.type("y");                                        // post this entry
    const ProgramEnd end = s.runBatch();
    EXPECT_EQ(end.target, "MENU");
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& m : messages) EXPECT_EQ(m.rfind("Amounts below 0", 0), 0u) << m;
    const auto lines = s.printed();
    bool due = false, line = false, bank = false;
    for (const std::string& l : lines) {
        due = due || l.find("(Payment due up to 15 March 1995)") != std::string::npos;
        bank = bank || l.rfind("Bank 1010   balance for div 01 pc 01 is $", 0) == 0;
        if (l.rfind("ACME    Vendor ACME", 0) == 0) {
            line = true;
            EXPECT_NE(l.find("   501  "), std::string::npos) << l;   // the typed number's first cheque
        }
    }
    EXPECT_TRUE(due);
    EXPECT_TRUE(line);
    EXPECT_TRUE(bank);
    const auto chain = s.chain(3);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].amount, 90);
    EXPECT_EQ(chain[1].referenceNumber, "   501");
    EXPECT_EQ(chain[2].amount, 2);
}

// The second bank alone set up: its own slot (bytes 9-12) numbers the cheque. A debit left
// unapplied keeps the grid from the menu; a negative debit is refused; the balance is " cr".
TEST(VbatScreens, UnappliedDebitAndTheSecondBanksSlot) {
    BatchScreen s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100), Debit("ACME", "DN7", "950203", 30)});
    s.withSpecials({{ledger::special::Bank2, "1020"},
                    {ledger::special::AccountsPayable, "2100"},
                    {ledger::special::DiscountTaken, "5800"}});
    {
        library::OpenVendorFile(s.ws, 4);
        library::OpenLedgerFile(s.ws, 5);
        library::OpenAccountIndex(s.ws, 6);
        library::OpenAccountFile(s.ws, 8);
        library::OpenBalanceFile(s.ws, 9);
        ledger::PostingLine line;
        line.account = "1020";
        line.division = line.profitCentre = "01";
        line.amount = -200;
        line.detail.entryDate = "950205";
        ASSERT_FALSE(ledger::PostEntry(s.ws, ledger::PaymentEntryVariant(), 14, {line}).problem);
        s.ws.files.closeAll();
    }
    std::vector<std::string> messages;
    std::string balance;
    const auto note = [&] { messages.push_back(library::TrimLeft(s.row(24))); };
    s.parameters();
    s.then([&] { balance = testsupport::screenText(s.ws.screen, 6, 11, 15); });
    s.enter().enter();                                   // line 1: 68.00 cash, 2.00 discount
    s.key(keys::Tab).enter("-5").then(note).key(keys::Space);
    s.key(keys::Tab).enter("0");                          // no debit on the invoice
    s.enter();                                            // the debit line keeps 30.00
    s.key(keys::Esc).then(note).key(keys::Space);         // 30.00 left unapplied: page 1 again
    s.enter().enter().key(keys::Tab).enter("30");         // line 1 takes the 30.00
    s.enter().key(keys::Esc).type("y");                   // the debit line; all correct
    s.key(keys::Down).key(keys::Down).enter().type("y").type("y");   // Post entries
    EXPECT_EQ(s.runBatch().target, "MENU");
    EXPECT_EQ(balance, "      200.00 cr");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Amounts below 0", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind("Unapplied debit.", 0), 0u) << messages[1];
    const std::string header = s.bytes("APVEND.RND").substr(0, 280);
    EXPECT_EQ(header.substr(4, 4), "    ");                        // bank 1's slot untouched
    EXPECT_EQ(header.substr(8, 4), library::PackSingle(1.0f));     // bank 2's
    const auto d = s.details();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back().chequeNumber, "     1");
    bool bankLine = false;
    for (const auto& detail : d) bankLine = bankLine || (detail.balanceKey == "1020  0101" && detail.chequeNumber == "     1");
    EXPECT_TRUE(bankLine);
}

// That company's second bank posts to its own payables account; one not in the chart here, so
// "Post entries" names it and returns to the menu with nothing written.
TEST(VbatScreens, OrvindaleSecondBankAndARefusedPosting) {
    BatchScreen s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    s.withSpecials({{ledger::special::Bank1, "1010"},
                    {ledger::special::Bank2, "1020"},
                    {ledger::special::AccountsPayable, "2100"},
                    {ledger::special::DiscountTaken, "5800"}});
    s.ws.state.companyName = "ORVINDALE CORPORATION";
    const std::string ledgerBefore = s.bytes("APBKET.RND");
    std::string window, message;
    s.parameters();
    s.then([&] { window = s.screenRows(); }).type("2");      // the second bank
    s.key(keys::Esc).type("y");                                // leave the grid
    s.type("3").type("y").then([&] { message = s.row(24); }).key(keys::Space);
    s.type("4").type("y");                                     // Cancel
    EXPECT_EQ(s.runBatch().target, "MENU");
    EXPECT_NE(window.find("Select Bank Number"), std::string::npos) << window;
    EXPECT_NE(message.find("202103"), std::string::npos) << message;
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerBefore);
}

// ACME: invoice 101 of 100.00 (discount 2.00) and debit note DN7 of 30.00; BETA: invoice 201
// of 50.00 (discount 1.00). Printed with "NEXT #" and cancelled by Esc before BETA.
TEST(VbatReport, ByteForByteWithTheDebitLineAndEscape) {
    BatchScreen s;
    s.build({TestVendor("ACME", "C"), TestVendor("BETA", "C")},
            {Invoice("ACME", "101", "950210", 100), Debit("ACME", "DN7", "950203", 30), Invoice("BETA", "201", "950210", 50)});
    s.parameters();
    s.key(keys::Esc).type("y");        // leave the grid, all correct
    s.enter().key(keys::Space);        // Print report, printer ready
    s.keyboard.pressWhileBusy(keys::Esc, 2);
    s.key(keys::Down).key(keys::Down).key(keys::Down).enter().type("y");   // Cancel, sure
    EXPECT_EQ(s.runBatch().target, "MENU");
    const auto lines = s.printed();
    ASSERT_GE(lines.size(), 14u);
    const std::string name = library::PadToWidth("Vendor ACME", 30);
    EXPECT_EQ(lines[0], library::PadToWidth("ACME LTD", 124) + "Page   1");
    EXPECT_EQ(lines[1], "95.02.15");
    // The test printer has no enlarged print: the title is letter-spaced.
    EXPECT_EQ(library::TrimLeft(lines[2]), "C a s h   D i s b u r s e m e n t   P r e p a r a t i o n   R e p o r t");
    EXPECT_EQ(lines[3], "All Vendors");
    const std::string due = "(Payment due up to 15 March 1995)";
    EXPECT_EQ(lines[4], std::string(50, ' ') + due);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Vendor  V e n d o r   N a m e            Invoice  Invoice          "
                        "     Original         Cash     Discount        Debit      Closing");
    EXPECT_EQ(lines[7], "Code                                      Number     Date          "
                        "      Balance      Payment        Taken        Apply      Balance");
    EXPECT_EQ(lines[8], std::string(132, '-'));
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "ACME    " + name + "      101   95.02.10           " +
                             "     100.00        68.00         2.00        30.00         0.00");
    EXPECT_EQ(lines[11], "ACME    " + name + "    DEBIT   95.02.03           " +
                             "      30.00         0.00         0.00       -30.00         0.00");
    size_t at = 12;
    while (at < lines.size() && lines[at].find("Cancelled") == std::string::npos) ++at;
    ASSERT_LT(at, lines.size()) << "no cancel line";
    EXPECT_EQ(lines[at], std::string(51, ' ') + "- Report Printing Cancelled -");
    for (const std::string& l : lines) EXPECT_EQ(l.find("BETA    Vendor BETA"), std::string::npos) << l;
    EXPECT_EQ(lines[at + 1], "");
    EXPECT_EQ(lines[at + 2], std::string(132, '-'));
    EXPECT_EQ(lines[at + 3].rfind("Bank 1010   balance for div 01 pc 01 is $", 0), 0u) << lines[at + 3];
    EXPECT_EQ(lines[at + 5], std::string(70, ' ') + "==========   ==========   ==========   ==========   ==========");
}

}  // namespace
