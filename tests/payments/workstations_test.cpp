// Two workstations posting at once on one data folder: cheque numbers taken from one bank
// never repeat, and two payments of one invoice post once.
#include <set>

#include "payments_fixture.h"
#include "support/processes.h"

namespace payments_testing {
namespace {

using payments::PaymentOutcome;
// Where build() puts the first vendor it is given; a second vendor follows at 4.
constexpr int Acme = 3;

TEST(TwoWorkstations, NextNumbersOfOneBankAreEachTakenOnce) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    constexpr int each = 8;
    // Runs in a forked child, which reports through its return value: 0 when all eight deposits
    // post, 1 at the first that does not. Each child opens a station of its own on the shared
    // folder.
    const auto depositor = [&] {
        PaymentStation st(s.folder.path(), true);
        st.openFiles();
        for (int k = 0; k < each; ++k) {
            payments::PaymentPosting p = st.posting(Acme, "D");
            p.paymentAmount = 10.00;
            if (payments::PostPaymentEntry(st.ws, p).result != PaymentOutcome::Result::Posted) return 1;
        }
        return 0;
    };
    // Both children start before either is waited for, so their postings can overlap; the files
    // are read back once both have ended.
    const pid_t a = testsupport::forkChild(depositor);
    const pid_t b = testsupport::forkChild(depositor);
    EXPECT_EQ(testsupport::waitChild(a), 0);
    EXPECT_EQ(testsupport::waitChild(b), 0);

    // A set drops repeats, so a size of 2 * 8 = 16 means that no number was given out twice.
    std::set<std::string> cheques, deposits;
    for (const auto& d : s.details())
        if (d.balanceKey.substr(0, 4) == "1010") cheques.insert(d.chequeNumber);
    for (const LedgerRecord& r : s.chain(Acme))
        if (r.documentNumber == " DEBIT") deposits.insert(r.referenceNumber);
    EXPECT_EQ(cheques.size(), static_cast<size_t>(2 * each));
    EXPECT_EQ(deposits.size(), static_cast<size_t>(2 * each));
    // Right-justified to six places, the numbers sort as text in numeric order, "     9" before "
    // 16". Sixteen different numbers with 16 as the highest also leave no gap.
    EXPECT_EQ(*cheques.rbegin(), library::RightJustify(std::to_string(2 * each), 6));
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, static_cast<float>(2 * each));
    // Had one station overwritten the other's balance update, the vendor's balance would differ
    // from the sum of its chain.
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
}

TEST(TwoWorkstations, OneInvoicePaidTwiceAtOncePostsOnce) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 100.00)});
    // Created before the forks so that parent and children share them.
    testsupport::Signal ready1, ready2, go;
    const auto payer = [&](testsupport::Signal& ready) {
        return [&] {
            PaymentStation st(s.folder.path(), true);
            st.openFiles();
            payments::PaymentPosting p = st.posting(Acme, "P");
            // The open item is read before the go signal, so both payers hold the invoice as still
            // owing 100.00, and the later one posts from an outdated balance.
            payments::OpenItemLine line = st.items(Acme).lines.at(0);
            line.cash = 100.00;
            line.discount = 0;
            line.newBalance = 0;
            PaymentStation::apply(p, {line});
            ready.send();
            // 9 lies outside the outcome codes 0 to 2 below, so a failed wait can't pass for a
            // posting result.
            if (!go.wait()) return 9;
            const PaymentOutcome out = payments::PostPaymentEntry(st.ws, p);
            return out.result == PaymentOutcome::Result::Posted            ? 0
                   : out.result == PaymentOutcome::Result::BalancesChanged ? 1
                                                                           : 2;
        };
    };
    const pid_t a = testsupport::forkChild(payer(ready1));
    const pid_t b = testsupport::forkChild(payer(ready2));
    ASSERT_TRUE(ready1.wait());
    ASSERT_TRUE(ready2.wait());
    // One go for each of the two waiting payers.
    go.send();
    go.send();
    const int ra = testsupport::waitChild(a), rb = testsupport::waitChild(b);
    // Either child may win, so the codes are compared as a pair: lowest 0 and highest 1 means one
    // posted and the other was refused for changed balances.
    EXPECT_EQ(std::min(ra, rb), 0);
    EXPECT_EQ(std::max(ra, rb), 1);   // the second saw the invoice paid and wrote nothing
    EXPECT_EQ(s.chain(Acme).size(), 2u);
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 0);
    // One payment without discount makes two details; a second posting would add more.
    EXPECT_EQ(s.details().size(), 2u);
}

}  // namespace
}  // namespace payments_testing
