// Two workstations at once on one data folder: batches on one bank take consecutive numbers
// each, never the same, the slot ending on the highest; a batch and a payment entry paying
// one invoice post once.
#include <set>

#include "batch_fixture.h"
#include "support/processes.h"

namespace {

using namespace payments_testing;

// Inherits the constructors too, so that a child process can open its own station on the parent's
// folder.
struct BatchSide : batch_testing::BatchStation {
    using batch_testing::BatchStation::BatchStation;
    // Lists and posts in one step, so the list is as fresh as possible when the posting checks it.
    cheques::BatchOutcome batch(const std::string& from, const std::string& to, const std::string& due) {
        return cheques::PostBatch(ws, posting(list(selection("A", from, to, due)).lines));
    }
};

// An invoice of 10 that is due on its own date, with no discount. k must be a single digit from 1
// to 9, as it forms the last digit of the date.
LedgerRecord dueNow(const std::string& vendor, int k) {
    LedgerRecord r = Invoice(vendor, std::to_string(100 + k), "95020" + std::to_string(k), 10);
    r.discountPercent = 0;
    r.netDays = 0;
    return r;
}

TEST(BatchWorkstations, TwoBatchesOnOneBankNeverShareANumber) {
    PaymentStation s;
    std::vector<LedgerRecord> entries;
    for (const char* v : {"B1", "B2", "C1", "C2"})
        for (int k = 1; k <= 4; ++k) entries.push_back(dueNow(v, k));
    s.build({TestVendor("B1", "C"), TestVendor("B2", "C"), TestVendor("C1", "C"), TestVendor("C2", "C")}, entries);
    const auto station = [&](const std::string& from, const std::string& to) {
        // from and to are captured by copy because they are gone once the outer lambda returns,
        // before the child runs.
        return [&, from, to] {
            BatchSide st(s.folder.path(), true);
            st.openBatchFiles();
            for (int k = 1; k <= 4; ++k) {
                // Due date k brings in invoice k of both vendors: the earlier ones are already
                // paid and the later ones are not yet due. That makes two lines a batch.
                const cheques::BatchOutcome out = st.batch(from, to, "95020" + std::to_string(k));
                // A child can report only through its exit code, so each failed check returns a
                // different number.
                if (out.result != cheques::BatchOutcome::Result::Posted) return 1;
                // One batch: its two vendors' numbers follow each other.
                const auto& lines = out.preparation.lines;
                if (lines.size() != 2) return 2;
                if (std::stoi(lines[1].chequeNumber) != std::stoi(lines[0].chequeNumber) + 1) return 3;
            }
            return 0;
        };
    };
    const pid_t a = testsupport::forkChild(station("B1", "B2"));
    const pid_t b = testsupport::forkChild(station("C1", "C2"));
    EXPECT_EQ(testsupport::waitChild(a), 0);
    EXPECT_EQ(testsupport::waitChild(b), 0);
    // The numbers are right-justified to six characters, so text order is number order and the
    // last in the set is the highest.
    std::set<std::string> numbers;
    for (const auto& d : s.details())
        if (d.balanceKey.substr(0, 4) == "1010") numbers.insert(d.chequeNumber);
    // 2 stations x 4 batches x 2 vendors = 16 cheques. A number used twice would make the set
    // smaller, and a highest number of 16 leaves no room for gaps.
    EXPECT_EQ(numbers.size(), 16u);
    EXPECT_EQ(*numbers.rbegin(), library::RightJustify("16", 6));
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 16.0f);
}

TEST(BatchWorkstations, ABatchAndAPaymentEntryPayOneInvoiceOnce) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {dueNow("ACME", 1)});
    testsupport::Signal ready1, ready2, go;
    const pid_t a = testsupport::forkChild([&] {
        BatchSide st(s.folder.path(), true);
        st.openBatchFiles();
        // The list is made before either posts: the later posting finds the invoice changed.
        const cheques::BatchPosting batch = st.posting(st.list(st.selection("A", "ACME", "ACME", "950215")).lines);
        ready1.send();
        if (!go.wait()) return 9;
        const auto out = cheques::PostBatch(st.ws, batch);
        return out.result == cheques::BatchOutcome::Result::Posted            ? 0
               : out.result == cheques::BatchOutcome::Result::BalancesChanged ? 1
                                                                              : 2;
    });
    const pid_t b = testsupport::forkChild([&] {
        PaymentStation st(s.folder.path(), true);
        st.openFiles();
        payments::PaymentPosting p = st.posting(3, "P");
        payments::OpenItemLine line = st.items(3).lines.at(0);
        line.cash = 10.00;
        line.discount = 0;
        line.newBalance = 0;
        PaymentStation::apply(p, {line});
        ready2.send();
        if (!go.wait()) return 9;
        const payments::PaymentOutcome out = payments::PostPaymentEntry(st.ws, p);
        return out.result == payments::PaymentOutcome::Result::Posted            ? 0
               : out.result == payments::PaymentOutcome::Result::BalancesChanged ? 1
                                                                                 : 2;
    });
    // Both sides must hold the unpaid invoice before either may post, or the later one could
    // simply list nothing.
    ASSERT_TRUE(ready1.wait());
    ASSERT_TRUE(ready2.wait());
    // One signal for each of the two waiting children.
    go.send();
    go.send();
    const int ra = testsupport::waitChild(a), rb = testsupport::waitChild(b);
    // Either side may win. One must return 0 for posted and the other 1 for changed balances; a 2
    // or 9 from either fails the test.
    EXPECT_EQ(std::min(ra, rb), 0);
    EXPECT_EQ(std::max(ra, rb), 1);   // the later saw the invoice paid and wrote nothing
    // The invoice and a single payment; with no discount there is no third entry.
    EXPECT_EQ(s.chain(3).size(), 2u);
    EXPECT_DOUBLE_EQ(s.vendorAt(3).balanceOwing, 0);
}

}  // namespace
