// Postings that stop part-way and postings side by side: an invoice whose Nth write fails
// leaves, once the folder is opened again, the whole document or none of it; two
// workstations posting to one vendor leave each entry once in the chain, in order.
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/replacejob.h"
#include "support/processes.h"
#include "support/writeseam.h"
#include "vinv_fixture.h"

using namespace invoices_testing;
using testsupport::keys::Esc;

namespace {

// Invoice `number` of 10.00 to ACME's expense account, confirmed.
void TenInvoice(InvoiceStation& s, const std::string& number) {
    s.document("ACME", "1", number).enter().enter().enter().enter("10");
    s.enter().type("10").key("\r").key(Esc).acceptTerms().type("y");
}

// The payables side of a folder: every link of ACME's chain names a written entry of ACME,
// and its balance is the chain's sum; the purchase records the vendor names hold its code.
void ExpectSoundPayables(const InvoiceStation& s, int vendorRecord, int* entries, double* sum) {
    const VendorRecord v = s.vendorAt(vendorRecord);
    const int count = s.ledgerCount();
    *entries = 0;
    *sum = 0;
    int at = v.firstLedgerRecord;
    while (at != 0 && *entries <= count) {
        ASSERT_GE(at, 2);
        ASSERT_LE(at, count + 1) << "a link past the written entries";
        const LedgerRecord r = s.ledgerAt(at);
        EXPECT_EQ(r.vendorCode, "ACME  ");
        *sum = library::RoundReal(*sum + r.amount, 2);
        ++*entries;
        at = r.nextRecord;
    }
    EXPECT_EQ(*entries, count);
    EXPECT_NEAR(v.balanceOwing, *sum, 0.001);
    const struct {
        int16_t field;
        const char* year;
    } years[] = {{v.purchaseRecordThisYear, "95"}, {v.purchaseRecordNextYear, "96"}};
    for (const auto& y : years) {
        if (y.field == 0) continue;
        ASSERT_LE(y.field, s.purchaseCount(y.year) + 1) << y.year;
        EXPECT_EQ(s.purchases(y.year, y.field).vendorCode, "ACME  ");
    }
}

using testsupport::WriteSeam;

}  // namespace

TEST(VinvInterrupted, NthWriteFails) {
    int total = 0;
    {
        InvoiceStation s;
        s.build();
        WriteSeam seam;
        seam.install();
        TenInvoice(s, "100");
        s.key(Esc);
        s.run();
        platform::resetOsCalls();
        total = seam.writes;
        ASSERT_EQ(s.ledgerCount(), 1);
    }
    ASSERT_GT(total, 10);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(total));
        InvoiceStation s;
        s.build();
        WriteSeam seam;
        seam.failAt = n;
        seam.install();
        TenInvoice(s, "100");
        s.key(Esc);
        const ProgramEnd end = s.run();
        platform::resetOsCalls();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
        s.ws.files.closeAll();
        ASSERT_FALSE(platform::completePendingReplacements(s.path_));

        const Audit audit = AuditLedger(s.path_);
        EXPECT_TRUE(audit.sound()) << audit.report();
        int entries = 0;
        double sum = 0;
        ExpectSoundPayables(s, 3, &entries, &sum);
        // All of the document or none of it.
        const int details = s.detailFile(14).count();
        if (entries == 1) {
            EXPECT_EQ(details, 2);
            EXPECT_DOUBLE_EQ(sum, -10);
            EXPECT_DOUBLE_EQ(s.purchases("95", 2).purchases[2], 10);
        } else {
            EXPECT_EQ(entries, 0);
            EXPECT_EQ(details, 0);
            EXPECT_EQ(s.purchaseCount("95"), 0);
        }
    }
}

// Two workstations post ten invoices each to ACME at once, and both try invoice 999: each
// entry is once in the chain, in document order, the balance is the chain's sum, and
// invoice 999 is posted once.
TEST(VinvConcurrently, TwoWorkstationsOnOneVendor) {
    constexpr int Each = 10;
    testsupport::TempFolder folder;
    {
        InvoiceStation s("U", folder.path());
        s.build();
    }
    const std::vector<int> statuses = testsupport::runTogether(2, [&](int c) {
        InvoiceStation s("U", folder.path(), true);
        // Interleaved numbers, so that each posting goes into the middle of the chain.
        for (int j = 1; j <= Each; ++j) TenInvoice(s, std::to_string(2 * j + c));
        TenInvoice(s, "999");   // refused at the number or under the locks on one of them
        s.key(Esc);
        try {
            library::RunProgram(s.ws, invoices::VINV0631);
        } catch (const platform::KeyScriptExhausted&) {
            // The refused station's keys ran on past the script: nothing was left to post.
        }
        return 0;
    });
    for (int status : statuses) EXPECT_EQ(status, 0);

    InvoiceStation s("U", folder.path());
    ASSERT_EQ(s.ledgerCount(), 2 * Each + 1);
    int entries = 0;
    double sum = 0;
    ExpectSoundPayables(s, 3, &entries, &sum);
    EXPECT_DOUBLE_EQ(sum, -10.0 * (2 * Each + 1));
    std::vector<std::string> numbers;
    for (int at : s.chain(3)) numbers.push_back(s.ledgerAt(at).documentNumber);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a number twice";
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "   999"), 1);
    EXPECT_EQ(s.detailFile(14).count(), 2 * (2 * Each + 1));
    const Audit audit = AuditLedger(folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
    EXPECT_NEAR(audit.detailSum, 0, 0.005);
}
