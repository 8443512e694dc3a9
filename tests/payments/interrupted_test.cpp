// A payment whose Nth write fails, for every N: once the folder is opened again (the write
// journal applied or dropped), the payment is in every file or in none.
#include "payments_fixture.h"
#include "platform/replacejob.h"
#include "support/writeseam.h"

namespace payments_testing {
namespace {

constexpr int Acme = 3;

void pay(PaymentStation& s) {
    const payments::OpenItems items = s.items(Acme);
    payments::OpenItemLine line = items.lines.at(0);
    line.cash = 100.00;
    line.discount = 2.00;
    line.newBalance = 0;
    payments::PaymentPosting p = s.posting(Acme, "P");
    PaymentStation::apply(p, {line});
    payments::PostPaymentEntry(s.ws, p);
}

TEST(PaymentInterrupted, NthWriteFailsAllOrNothing) {
    const auto company = [](PaymentStation& s) {
        s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
        s.openFiles();
    };
    int total = 0;
    {
        PaymentStation s;
        company(s);
        testsupport::WriteSeam seam;
        seam.install();
        pay(s);
        platform::resetOsCalls();
        total = seam.writes;
    }
    ASSERT_GT(total, 5);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(total));
        PaymentStation s;
        company(s);
        {
            testsupport::WriteSeam seam;
            seam.failAt = n;
            seam.install();
            bool ended = false;
            try {
                pay(s);
            } catch (const library::ProgramEnd& end) {
                ended = end.kind == library::ProgramEnd::Kind::Fatal;
            }
            platform::resetOsCalls();
            EXPECT_TRUE(ended);
            s.ws.files.closeAll();
        }
        // What the next workstation's first open in the folder does (once per process, so
        // called here): the journal of the failed commit applied, or a torn one dropped.
        ASSERT_FALSE(platform::completePendingReplacements(s.folder.path()));
        const bool posted = s.ledgerCount() == 3;
        EXPECT_TRUE(posted || s.ledgerCount() == 1) << s.ledgerCount();
        EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
        EXPECT_EQ(s.details().size(), posted ? 3u : 0u);
        EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, posted ? std::optional<float>(1.0f) : std::nullopt);
        EXPECT_TRUE(AuditLedger(s.folder.path(), true).sound()) << AuditLedger(s.folder.path(), true).report();
    }
}

}  // namespace
}  // namespace payments_testing
