// Postings killed at every one of their writes. Once the folder is opened again (the dead
// section's journal applied or dropped), every file is byte for byte as before the entry or
// as after it, and the ledger holds together: every detail in one chain, each cell equal to
// its chain's sum, each period summing to 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ledger/postingengine.h"
#include "ledger_fixture.h"
#include "platform/replacejob.h"
#include "support/processes.h"

using namespace ledger;
using namespace ledger_testing;

namespace {

struct Posting {
    const char* name;
    std::function<JournalEntry()> entry;
};

const std::vector<Posting>& Postings() {
    static const std::vector<Posting> postings = {
        {"a 2-line posting",
         [] { return Entry(14, "950214", {Line("1000", "01", "01", 12.5, 'D'), Line("2000", "01", "01", 12.5, 'C')}); }},
        {"a 13-month repetitive posting",
         [] {
             return Entry(13, "950131", {Line("2000", "01", "01", 40, 'D'), Line("1000", "01", "01", 40, 'C')}, "R", 13);
         }},
    };
    return postings;
}

// A ledger with chains already in the periods the postings reach. Balance-sheet accounts
// only, so that every period's balances sum to 0 (an income account's would start again
// in the next fiscal year).
void Prepare(const std::string& folder) {
    platform::FakeClock clock;
    Station s(folder, clock);
    BuildLedger(s.ws, {{"1000", 'B', {1}}, {"2000", 'B', {1}}});
    JournalEntry first = Entry(13, "950120",
                               {Line("1000", "01", "01", 7, 'D'), Line("2000", "01", "01", 7, 'C')},
                               "R", 13);
    ASSERT_FALSE(PostJournalLines(s.ws, first).problem);
    s.ws.files.closeAll();
}

void Post(const std::string& folder, const Posting& posting) {
    platform::FakeClock clock;
    Station s(folder, clock);
    JournalEntry e = posting.entry();
    PostJournalLines(s.ws, e);
    s.ws.files.closeAll();
}

}  // namespace

TEST(PostingKilled, AtEveryWriteTheLedgerIsBeforeOrAfterTheEntry) {
    for (const Posting& posting : Postings()) {
        SCOPED_TRACE(posting.name);
        testsupport::TempFolder untouched;
        Prepare(untouched.path());
        const auto before = Snapshot(untouched.path());
        testsupport::TempFolder finished;
        Prepare(finished.path());
        Post(finished.path(), posting);
        const auto after = Snapshot(finished.path());
        ASSERT_NE(before, after);

        int kills = 0, wholes = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("killed before write " + std::to_string(n));
            testsupport::TempFolder folder;
            Prepare(folder.path());
            if (!testsupport::runKilledAtWrite(n, [&] { Post(folder.path(), posting); })) break;
            ++kills;
            // The next program's first open of the folder.
            ASSERT_FALSE(platform::completePendingReplacements(folder.path()));
            EXPECT_FALSE(testsupport::journalLeft(folder.path()));
            const auto now = Snapshot(folder.path());
            EXPECT_TRUE(now == before || now == after);
            if (now == after) ++wholes;
            const Audit audit = AuditLedger(folder.path());
            EXPECT_TRUE(audit.sound()) << audit.report();
            EXPECT_EQ(audit.orphans, 0);
            for (int p = 1; p <= PeriodCount; ++p) EXPECT_NEAR(audit.trialSum[p], 0, 0.005) << "period " << p;
        }
        // Every write was a kill point; the kills after the journal was whole posted the entry.
        EXPECT_GT(kills, 4);
        EXPECT_GT(wholes, 0);
        EXPECT_LT(wholes, kills);
    }
}
