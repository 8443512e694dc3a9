// Walking a vendor's chain in the payables ledger: void records, damaged links, the open
// balance and the document groups.
#include <gtest/gtest.h>

#include "library/files/datafiles.h"
#include "vendors/payablesledger.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using vendors::ChainRecord;

namespace {

struct LedgerStation : VendorStation {
    explicit LedgerStation(const std::vector<LedgerRecord>& records) {
        write("APBKET.RND", ledgerFile(records));
        library::OpenLedgerFile(ws, 5);
    }
    std::vector<int> walk(int first) {
        std::vector<int> numbers;
        for (const ChainRecord& r : vendors::ReadLedgerChain(ws, 5, first)) numbers.push_back(r.recordNumber);
        return numbers;
    }
};

}  // namespace

TEST(LedgerChain, WalksInChainOrderAndPassesOverVoidRecords) {
    // Records 2..6; the chain 4 -> 2 -> 6 -> 5, record 3 belongs to another vendor.
    LedgerStation s({ledger("ACME", 2, "100", 40, 6), ledger("BETA", 1, "7", -5, 0), ledger("ACME", 1, "100", -100, 2),
                     ledger("ACME", 1, "200", -10, 0), ledger("ACME", 9, "150", -999, 5)});
    EXPECT_EQ(s.walk(4), (std::vector<int>{4, 2, 5}));
    EXPECT_EQ(vendors::ChainOpenBalance(s.ws, 5, 4), -70.0);
    EXPECT_EQ(s.walk(0), std::vector<int>{});
}

TEST(LedgerChain, EveryWalkStopsAfterTheFilesRecordCount) {
    struct Case {
        const char* name;
        std::vector<LedgerRecord> records;
        int first;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a loop back to the head", {ledger("A", 1, "1", -1, 3), ledger("A", 2, "1", 1, 2)}, 2, {2, 3}},
        {"a record linked to itself", {ledger("A", 1, "1", -1, 2)}, 2, {2}},
        {"a link past the last record", {ledger("A", 1, "1", -1, 9)}, 2, {2}},
        {"a link to the header", {ledger("A", 1, "1", -1, 1)}, 2, {2}},
        {"a negative link", {ledger("A", 1, "1", -1, -4)}, 2, {2}},
        {"a head past the end", {ledger("A", 1, "1", -1, 0)}, 3, {}},
    };
    for (const Case& c : cases) {
        LedgerStation s(c.records);
        EXPECT_EQ(s.walk(c.first), c.expected) << c.name;
        int steps = 0;
        vendors::WalkLedgerChain(s.ws, 5, c.first, [&](const ChainRecord&) { return ++steps < 1000; });
        EXPECT_LE(steps, static_cast<int>(c.records.size())) << c.name;
    }
}

TEST(LedgerChain, OnlyVoidRecordsLeaveNothingOpen) {
    LedgerStation s({ledger("A", 9, "1", -50, 3), ledger("A", 9, "1", 20, 0)});
    EXPECT_EQ(vendors::ChainOpenBalance(s.ws, 5, 2), 0.0);
    EXPECT_TRUE(s.walk(2).empty());
}

TEST(LedgerChain, OpenBalanceRoundsEachAmountAndTheSumToCents) {
    // Amounts as another writer may have stored them, with digits below the cent.
    LedgerStation s({ledger("A", 1, "1", -100.104, 3), ledger("A", 2, "1", 50.054, 4), ledger("A", 2, "1", 50.05, 0)});
    EXPECT_EQ(vendors::ChainOpenBalance(s.ws, 5, 2), 0.0);
    LedgerStation t({ledger("A", 1, "1", -0.1, 3), ledger("A", 2, "1", -0.2, 4), ledger("A", 2, "1", 0.3, 0)});
    EXPECT_EQ(vendors::ChainOpenBalance(t.ws, 5, 2), 0.0);   // 0.1 + 0.2 is not 0.3 in binary
}

TEST(DocumentGroups, EachOpenerStartsAGroup) {
    auto rec = [](int type, const std::string& doc, const std::string& ref, double amount) {
        LedgerRecord l = ledger("ACME", type, doc, amount, 0);
        l.referenceNumber = ref;
        return ChainRecord{0, l};
    };
    const std::vector<ChainRecord> chain = {
        rec(2, "99", "5001", 10),           // a payment ahead of any document
        rec(1, "100", "", -250),            // invoice 100 ...
        rec(2, "100", "5002", 250),         // ... paid in full: a group of 0
        rec(9, "100", "", -999),            // void: in no group
        rec(1, "4711", "", -80),            // invoice 4711 ...
        rec(3, "4711", "DN1", 5),           // ... with a debit applied
        rec(8, "4711", "", -20),            // NSF on the same document: no new group
        rec(3, " DEBIT", "DN7", 30),        // debit note DN7 ...
        rec(4, " DEBIT", "DN7", -30),       // ... applied
        rec(7, " DEBIT", "DP1001", 15),     // a deposit: a new debit-note number
        rec(8, "NSF1", "", -40),            // NSF with a document of its own
    };
    const std::vector<vendors::DocumentGroup> groups = vendors::DocumentGroups(chain);
    ASSERT_EQ(groups.size(), 6u);
    const std::vector<size_t> sizes = {1, 2, 3, 2, 1, 1};
    const std::vector<double> amounts = {10, 0, -95, 0, 15, -40};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].records.size(), sizes[i]) << i;
        EXPECT_EQ(groups[i].amount, amounts[i]) << i;
    }
}
