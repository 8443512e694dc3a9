// The batch payment program run on key scripts: the level check, the wording, the missing
// accounts, an empty selection, the grid's refusals, the preparation report and a posting.
#include <gtest/gtest.h>

#include "cheques/batchpayment.h"
#include "cheques/vbat.h"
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
        bank = bank || l.rfind("Bank 1010 balance for div 01 pc 01 is $", 0) == 0;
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

}  // namespace
