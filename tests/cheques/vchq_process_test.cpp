// Two workstations on one data folder: one prints and marks cheques while the other posts
// payments into the same period and the same cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cheque_fixture.h"
#include "ledger/ledger_fixture.h"
#include "support/processes.h"

namespace {

using namespace cheque_testing;
using testsupport::Signal;

constexpr int Cheques = 40;    // printed and marked by the cheque run
constexpr int Payments = 60;   // posted by the other workstation
constexpr int EarlyPayments = 5;

std::string number(int first, int i) { return std::to_string(first + i); }

// A workstation of its own on the folder, with a clock whose lock waits really wait.
struct OtherStation {
    OtherStation(const std::string& folder, const library::SharedState& state, const std::string& code)
        : ws(keyboard, clock, testsupport::pathsFor(folder), state) {
        ws.programCode = code;
        ws.printer.portTargets["LPT1"] = folder + "/LPT1.PRN";
        ws.errors.install();
    }
    testsupport::WatchedKeyboard keyboard;
    ledger_testing::YieldingClock clock;
    library::Workstation ws;
};

// A payment as payment entry posts it: the bank line and the payables line of one invoice,
// into the cells the cheque entries already use (bank 1000 and payables 2000, 01/01).
std::vector<ledger::PostingLine> payment(int i) {
    std::vector<ledger::PostingLine> lines = chequeLines("XYZ", number(900, i), {{number(5000, i), 12.00}});
    ledger::PostingLine payables = lines.front();
    payables.account = "2000";
    payables.amount = -payables.amount;
    lines.push_back(payables);
    return lines;
}

}  // namespace

// The run collects its entries, prints two cheques and waits at the alignment question while
// the other workstation posts: the first of those payments links itself behind the last
// cheque entry, which the run holds a copy of. The rest are posted while the run prints on
// and marks. Every cheque entry ends marked, none of the payments is, and every detail of the
// period is in exactly one chain.
TEST(ChequeRunTwoWorkstations, MarkingWhilePostingKeepsEveryLink) {
    ChequeStation s;
    std::vector<LedgerRecord> chain;
    for (int c = 0; c < Cheques; ++c) {
        const std::vector<Paid> docs = {{number(1000, c), 10.00 + c}};
        const auto part = ChequeStation::chainPaying(docs, number(500, c));
        chain.insert(chain.end(), part.begin(), part.end());
        s.postCheque("ABC", number(500, c), docs);
    }
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {chain});
    const std::string folder = s.folder.path();
    Signal atAlignment, earlyPosted;

    const pid_t poster = testsupport::forkChild([&] {
        OtherStation w(folder, s.ws.state, "VPAY");
        if (!atAlignment.wait()) return 1;
        for (int i = 0; i < Payments; ++i) {
            if (postPayment(w.ws, folder, 14, payment(i)).problem) return 2;
            if (i + 1 == EarlyPayments) earlyPosted.send();
            usleep(1000);
        }
        return 0;
    });

    const pid_t printer = testsupport::forkChild([&] {
        OtherStation w(folder, s.ws.state, "VCHQ");
        chequeRunKeys(w.keyboard);
        w.keyboard.typeText("y");   // the forms are aligned
        bool asked = false;
        w.keyboard.beforeKey = [&](size_t) {
            if (!asked && testsupport::trimmedRow(w.ws.screen, 24).find("Are the cheques alright") != std::string::npos) {
                asked = true;
                atAlignment.send();
                earlyPosted.wait();
            }
        };
        const library::ProgramEnd end = testsupport::runProgram(w.ws, VCHQ0631);
        return asked && end.target == "MENU" ? 0 : 3;
    });

    EXPECT_EQ(testsupport::waitChild(printer), 0);
    EXPECT_EQ(testsupport::waitChild(poster), 0);

    ASSERT_EQ(s.detailCount(14), Cheques + 2 * Payments);
    EXPECT_EQ(s.marks(14), std::string(Cheques, 'Y') + std::string(2 * Payments, ' '));
    // Only the mark changed in the cheque entries: the rest of the reference is as posted.
    for (int r = 2; r <= Cheques + 1; ++r) EXPECT_EQ(s.detail(14, r).reference, "ABC   NY    ") << r;
    EXPECT_EQ(forms(s.printed(), 42).size(), static_cast<size_t>(Cheques));
    const ledger_testing::Audit audit = ledger_testing::AuditLedger(folder);
    EXPECT_TRUE(audit.sound()) << audit.report();
    EXPECT_EQ(audit.chainedDetails, Cheques + 2 * Payments);
}
