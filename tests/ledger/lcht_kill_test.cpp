// LCHT killed at every write of an account added and merged into the index on leaving.
// Once the folder is opened again, every file is byte for byte as at one of the steps'
// ends: before the add, the number reserved (record and overflow entry, before the form),
// the account saved with its balance record, the merge done; never between, and every
// account on file is indexed exactly once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "lcht_fixture.h"
#include "support/killtests.h"

using namespace lcht_testing;
using library::IndexEntry;

namespace {

void setUp(ChartStation& s) {
    ledger_testing::BuildLedger(s.ws, {{"1000", 'B', {1}}, {"4000", 'I', {1}}});
    s.keyboard.typeText("2000").enter().typeText("y").typeText("LOAN").enter();
    for (int i = 0; i < 7; ++i) s.keyboard.enter();
    s.keyboard.typeText("y").escape();
}

// Accounts on file, each with how often the index and the overflow name it, live.
std::map<std::string, int> indexedTimes(const ChartStation& s) {
    std::map<std::string, int> times;
    const auto accounts = s.accounts();
    for (int r = 2; r <= accounts.count() + 1; ++r) times[s.account(r).accountNumber] = 0;
    for (const auto& e : s.entries(s.index()))
        if (e.live()) ++times[e.key];
    for (const auto& e : s.entries(s.overflow()))
        if (e.live() && e.key != std::string(library::DeletionMark)) ++times[e.key];
    return times;
}

}  // namespace

TEST(LchtKilled, AddWithItsMergeAtEveryWriteIsBeforeBetweenOrAfter) {
    ChartStation untouched(1);
    setUp(untouched);
    const auto before = testsupport::folderSnapshot(untouched.folder.path());
    ChartStation finished(1);
    setUp(finished);
    finished.run();
    const auto after = testsupport::folderSnapshot(finished.folder.path());
    ASSERT_NE(before, after);

    int kills = 0;
    const auto seen = testsupport::killAtEveryWrite<ChartStation>(setUp, [](ChartStation& s, const testsupport::FolderFiles&) {
        for (const auto& [account, times] : indexedTimes(s)) EXPECT_EQ(times, 1) << account;
        const ledger_testing::Audit audit = ledger_testing::AuditLedger(s.folder.path());
        EXPECT_TRUE(audit.sound()) << audit.report();
    }, kills);
    EXPECT_GT(kills, 3);
    EXPECT_TRUE(seen.count(before));
    EXPECT_TRUE(seen.count(after));
    EXPECT_LE(seen.size(), 4u);
}
