// The removals killed in the middle of their replacement: before the commit record, just
// after it, and between the swaps. Once the files are opened again the data is all old or
// all new, never a mixture.
#include <gtest/gtest.h>

#include <functional>

#include "library/files/datafiles.h"
#include "platform/files.h"
#include "support/processes.h"
#include "vmnt_fixture.h"

using namespace vmnt_testing;
using testsupport::KillAt;
using testsupport::nameOf;

namespace {

// A removal as the operator starts it, on a fixture folder, with the two files it replaces
// in the order of its swaps.
struct Removal {
    const char* name;
    std::function<void(VmntStation&)> setUp;
    std::vector<std::string> swapped;
};

void deletedVendorsFixture(VmntStation& s) {
    VendorFileHeader header;
    header.lastChequeNumber(1).lastNumber = 77.0f;
    s.writeVendors({VendorRecord::cashVendor("C"), vendor("ACME", "Acme Ltd"), vendor("BETA", "Beta Inc")},
                   {entry("ACME", -3), entry("BETA", 4), entry("CASH", 2)}, {}, header);
    s.keyboard.typeText("1").typeText("y").typeText("6");
}

void paidInvoicesFixture(VmntStation& s) {
    s.ws.state.menuRequest = "1";
    VendorRecord acme = vendor("ACME", "Acme Ltd");
    acme.firstLedgerRecord = 3;
    VendorRecord cash = VendorRecord::cashVendor("C");
    cash.firstLedgerRecord = 2;
    s.writeVendors({cash, acme}, {entry("ACME", 3), entry("CASH", 2)});
    s.write("APBKET.RND", ledgerFile({dated(ledger("CASH", 1, "  0001", -1, 0), "950101"),
                                      dated(ledger("ACME", 1, "  1001", -10, 4), "950101"),
                                      dated(ledger("ACME", 2, "  1001", 10, 5), "950102"),
                                      dated(ledger("ACME", 1, "  1002", -20, 0), "950103")}));
    s.keyboard.enter().typeText("y");
}

const std::vector<Removal>& removals() {
    static const std::vector<Removal> list = {
        {"remove deleted vendors", deletedVendorsFixture, {"APINDEX.RND", "APVEND.RND"}},
        {"remove paid invoices", paidInvoicesFixture, {"APBKET.RND", "APVEND.RND"}},
    };
    return list;
}

// Runs the removal in a child that kills itself at the rename named by `at`.
bool runKilled(VmntStation& s, const Removal& removal, KillAt at) {
    return testsupport::runKilledAtRename(at, "VMNT.CMT", removal.swapped, [&] { s.run(); });
}

// Opens every data file of the folder once, as the next program to run would.
void openAgain(const std::string& folder) {
    testsupport::WatchedKeyboard keyboard;
    platform::FakeClock clock;
    library::Workstation ws(keyboard, clock, testsupport::pathsFor(folder), VmntStation::stateFor());
    library::OpenVendorIndex(ws);
    library::OpenVendorOverflow(ws);
    library::OpenVendorFile(ws);
    library::OpenLedgerFile(ws);
    ws.files.closeAll();
}

}  // namespace

TEST(VmntKilledRemoval, LeavesTheDataAllOldOrAllNew) {
    for (const Removal& removal : removals()) {
        // What the removal makes when it is not interrupted.
        VmntStation finished;
        removal.setUp(finished);
        finished.run();

        for (KillAt at : {KillAt::BeforeCommitRecord, KillAt::JustAfterCommitRecord, KillAt::BetweenSwaps}) {
            SCOPED_TRACE(std::string(removal.name) + ", killed " + nameOf(at));
            VmntStation s;
            removal.setUp(s);
            std::vector<std::string> before, after;
            for (const std::string& file : removal.swapped) {
                before.push_back(s.bytes(file));
                after.push_back(finished.bytes(file));
                ASSERT_NE(before.back(), after.back()) << file << " is not changed by the removal";
            }

            ASSERT_TRUE(runKilled(s, removal, at));
            if (at == KillAt::BetweenSwaps) {
                // Torn on disk until the files are opened again.
                EXPECT_EQ(s.bytes(removal.swapped[0]), after[0]);
                EXPECT_EQ(s.bytes(removal.swapped[1]), before[1]);
            } else {
                for (size_t i = 0; i < removal.swapped.size(); ++i) EXPECT_EQ(s.bytes(removal.swapped[i]), before[i]);
            }

            openAgain(s.folder.path());
            const bool committed = at != KillAt::BeforeCommitRecord;
            for (size_t i = 0; i < removal.swapped.size(); ++i)
                EXPECT_EQ(s.bytes(removal.swapped[i]), committed ? after[i] : before[i]) << removal.swapped[i];
            for (const char* left : {"APINDEX.NEW", "APVEND.NEW", "APBKET.NEW", "VMNT.CMT", "VMNT.JOB"})
                EXPECT_FALSE(s.exists(left)) << left;
        }
    }
}

// After a removal that died before its commit, the next run starts afresh over the copies
// it left and ends with the same files as an uninterrupted one.
TEST(VmntKilledRemoval, TheNextRunCompletesTheRemoval) {
    for (const Removal& removal : removals()) {
        SCOPED_TRACE(removal.name);
        VmntStation finished;
        removal.setUp(finished);
        finished.run();

        VmntStation s;
        removal.setUp(s);
        ASSERT_TRUE(runKilled(s, removal, KillAt::BeforeCommitRecord));
        // The child played its own copy of the keys; this workstation still has all of them.
        s.run();
        for (const std::string& file : removal.swapped) EXPECT_EQ(s.bytes(file), finished.bytes(file)) << file;
        for (const char* left : {"APINDEX.NEW", "APVEND.NEW", "APBKET.NEW", "VMNT.CMT", "VMNT.JOB"})
            EXPECT_FALSE(s.exists(left)) << left;
    }
}
