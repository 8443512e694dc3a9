// Postings that do not run to their end, and postings that run side by side: the Nth write
// failing, the process killed at a random write, and two workstations posting at once. The
// files are read back afterwards and audited (ledger_fixture.h).
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "ledger/postingengine.h"
#include "ledger_fixture.h"
#include "platform/replacejob.h"
#include "support/processes.h"
#include "support/writeseam.h"

using namespace ledger;
using namespace ledger_testing;

namespace {

// The accounts of these tests: two balance-sheet and two income-statement accounts, some
// open in two pairs.
const std::vector<TestAccount>& Accounts() {
    static const std::vector<TestAccount> accounts = {
        {"1000", 'B', {1, 2}}, {"2000", 'B', {1}}, {"4000", 'I', {1, 2}}, {"5000", 'I', {2, 3}}};
    return accounts;
}

// An entry that chains onto existing cells and starts new ones.
JournalEntry MixedEntry(int period, const std::string& date, const std::string& type = "S", int months = 0) {
    return Entry(period, date,
                 {Line("1000", "01", "01", 25.10, 'D'), Line("5000", "02", "01", 4.90, 'D'), Line("2000", "01", "01", 20, 'C'),
                  Line("4000", "01", "02", 10, 'C')},
                 type, months);
}

PostingLine PaymentLine(const std::string& account, const std::string& division, const std::string& centre, double amount) {
    PostingLine line;
    line.account = account;
    line.division = division;
    line.profitCentre = centre;
    line.amount = amount;
    line.detail.comment = "payment line";
    line.detail.entryDate = "950220";
    line.detail.transactionType = 2;
    return line;
}

struct Scenario {
    const char* name;
    std::function<void(library::Workstation&)> post;
};

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"journal entry",
         [](library::Workstation& ws) {
             JournalEntry e = MixedEntry(14, "950214");
             PostJournalLines(ws, e);
         }},
        {"repetitive entry over two periods",
         [](library::Workstation& ws) {
             JournalEntry e = MixedEntry(14, "950228", "R", 2);
             PostJournalLines(ws, e);
         }},
        {"payment with a substitute pair",
         [](library::Workstation& ws) {
             ws.files.open(4, ws.hostPath("APVEND.RND"), 280);
             ws.files.open(5, ws.hostPath("APBKET.RND"), 128);
             PostEntry(ws, PaymentEntryVariant(), 14,
                       {PaymentLine("2000", "01", "01", 30), PaymentLine("5000", "02", "02", -2),
                        PaymentLine("1000", "01", "01", -28)});
         }},
    };
    return scenarios;
}

// A ledger with details and chains already in periods 14 and 15.
void Prepare(library::Workstation& ws) {
    BuildLedger(ws, Accounts());
    JournalEntry first = MixedEntry(14, "950201", "R", 2);
    ASSERT_FALSE(PostJournalLines(ws, first).problem);
    ws.files.closeAll();
}

using testsupport::WriteSeam;

}  // namespace

// For every N, a posting whose Nth write fails ends the program there; once the folder is
// opened again (its write journal applied or dropped) every counted detail is on file and
// every chain sound, and the next posting to the same cells leaves them whole again.
TEST(PostingInterrupted, NthWriteFails) {
    platform::FakeClock clock;
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        int total = 0;
        {
            testsupport::TempFolder folder;
            Station s(folder.path(), clock);
            Prepare(s.ws);
            WriteSeam seam;
            seam.install();
            scenario.post(s.ws);
            platform::resetOsCalls();
            total = seam.writes;
            ASSERT_TRUE(AuditLedger(folder.path()).sound()) << AuditLedger(folder.path()).report();
        }
        ASSERT_GT(total, 8);
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(total));
            testsupport::TempFolder folder;
            {
                Station s(folder.path(), clock);
                Prepare(s.ws);
                WriteSeam seam;
                seam.failAt = n;
                seam.install();
                bool ended = false;
                try {
                    scenario.post(s.ws);
                } catch (const library::ProgramEnd& end) {
                    ended = end.kind == library::ProgramEnd::Kind::Fatal;
                }
                platform::resetOsCalls();
                EXPECT_TRUE(ended);
                s.ws.files.closeAll();
            }
            // The next program's first open in the folder.
            ASSERT_FALSE(platform::completePendingReplacements(folder.path()));
            const Audit after = AuditLedger(folder.path(), true);
            EXPECT_TRUE(after.sound()) << after.report();

            Station again(folder.path(), clock);
            scenario.post(again.ws);
            again.ws.files.closeAll();
            const Audit healed = AuditLedger(folder.path(), true);
            EXPECT_TRUE(healed.sound()) << healed.report();
            EXPECT_EQ(healed.danglingTails, 0);
        }
    }
}

// A workstation killed at a random write in the middle of a run of postings leaves sound
// files, and the run posted again afterwards leaves them whole.
TEST(PostingInterrupted, ProcessKilled) {
    auto run = [](library::Workstation& ws) {
        for (int j = 0; j < 6; ++j) {
            JournalEntry e = MixedEntry(14 + j % 3, "950" + std::to_string(2 + j % 3) + "10", j == 4 ? "V" : "S");
            const JournalOutcome outcome = PostJournalLines(ws, e);
            if (outcome.problem) return false;
        }
        return true;
    };
    platform::FakeClock clock;
    int total = 0;
    {
        testsupport::TempFolder folder;
        Station s(folder.path(), clock);
        Prepare(s.ws);
        WriteSeam seam;
        seam.install();
        ASSERT_TRUE(run(s.ws));
        platform::resetOsCalls();
        total = seam.writes;
    }
    std::mt19937 rng(20260115);
    for (int round = 0; round < 10; ++round) {
        const int killAt = std::uniform_int_distribution<int>(1, total)(rng);
        const bool afterTheWrite = rng() % 2 == 0;
        SCOPED_TRACE("killed at write " + std::to_string(killAt) + (afterTheWrite ? " after it" : " before it"));
        testsupport::TempFolder folder;
        {
            Station s(folder.path(), clock);
            Prepare(s.ws);
        }
        const pid_t child = testsupport::forkChild([&] {
            platform::FakeClock own;
            Station s(folder.path(), own);
            int writes = 0;
            platform::osCalls().pwrite = [&](int fd, const void* data, size_t n, off_t at) -> ssize_t {
                if (++writes == killAt) {
                    if (afterTheWrite) ::pwrite(fd, data, n, at);
                    kill(getpid(), SIGKILL);
                }
                return ::pwrite(fd, data, n, at);
            };
            run(s.ws);
            return 0;
        });
        int signal = 0;
        testsupport::waitChild(child, &signal);
        EXPECT_EQ(signal, SIGKILL);
        ASSERT_FALSE(platform::completePendingReplacements(folder.path()));
        const Audit after = AuditLedger(folder.path(), true);
        EXPECT_TRUE(after.sound()) << after.report();

        Station again(folder.path(), clock);
        EXPECT_TRUE(run(again.ws));
        again.ws.files.closeAll();
        const Audit healed = AuditLedger(folder.path(), true);
        EXPECT_TRUE(healed.sound()) << healed.report();
        EXPECT_EQ(healed.danglingTails, 0);
    }
}

// Two workstations post 500 entries each to the same accounts at once: they queue on the
// locks, and afterwards every detail is in exactly one chain, every cell's balance is the
// sum of its chains, every entry number was given once, and the trial balance is 0.
TEST(PostingConcurrently, TwoWorkstationsOfFiveHundredEntries) {
    constexpr int EntriesEach = 500;
    testsupport::TempFolder folder;
    {
        platform::FakeClock clock;
        Station s(folder.path(), clock);
        BuildLedger(s.ws, Accounts());
    }
    const std::vector<int> statuses = testsupport::runTogether(2, [&](int c) {
        YieldingClock clock;
        Station s(folder.path(), clock);
        for (int j = 0; j < EntriesEach; ++j) {
            const int period = 13 + (j + c) % 3;
            const double a = 10 + c + (j % 50) * 0.01;
            const double b = 3 + (j % 7) * 0.25;
            JournalEntry e = Entry(period, "95" + PeriodSuffix(period - 12) + "15",
                                   {Line("1000", "01", j % 2 ? "02" : "01", a, 'D'), Line("4000", "01", "01", b, 'C'),
                                    Line("2000", "01", "01", a - b, 'C')});
            const JournalOutcome outcome = PostJournalLines(s.ws, e);
            if (outcome.problem) return 2;
        }
        return 0;
    });
    for (int status : statuses) EXPECT_EQ(status, 0);

    const Audit audit = AuditLedger(folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
    EXPECT_EQ(audit.orphans, 0);
    EXPECT_EQ(audit.chainedDetails, 2 * EntriesEach * 3);
    EXPECT_NEAR(audit.detailSum, 0, 0.005);
    for (int p = 13; p <= 24; ++p) EXPECT_NEAR(audit.trialSum[p], 0, 0.005) << "period " << p;

    int entries = 0;
    for (int p = 13; p <= 15; ++p) {
        const FileImage d = Image(folder.file("GLBKET" + PeriodSuffix(p) + ".RND"), DetailRecordLength);
        const DetailFileHeader h = DetailFileHeader::unpack(d.record(1));
        EXPECT_EQ(h.recordCount, 3 * static_cast<int>(h.counter[1]));
        EXPECT_EQ(h.counter[1], h.counter[2]);
        entries += static_cast<int>(h.counter[1]);
        std::map<float, int> linesOfEntry;
        for (int r = 2; r <= h.recordCount + 1; ++r) ++linesOfEntry[DetailRecord::unpack(d.record(r)).entryNumber];
        EXPECT_EQ(linesOfEntry.size(), static_cast<size_t>(h.counter[1]));
        for (const auto& [number, lines] : linesOfEntry) EXPECT_EQ(lines, 3) << "entry " << number << " of period " << p;
    }
    EXPECT_EQ(entries, 2 * EntriesEach);
}
