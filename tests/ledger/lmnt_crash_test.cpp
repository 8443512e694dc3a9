// The ledger utilities killed in the middle of their replacement: before the commit record,
// just after it, and between two swaps. Once the files are opened again the ledger is all
// old or all new, byte for byte, never a mixture, and nothing of the job is left behind.
#include <gtest/gtest.h>

#include <functional>

#include "library/files/datafiles.h"
#include "lmnt_fixture.h"
#include "support/processes.h"

using namespace lmnt_testing;
using testsupport::endsWith;
using testsupport::KillAt;

namespace {

// A job as the operator starts it on a fixture folder (files and keys), with the first two
// files it swaps, in the order of its swaps.
struct Job {
    const char* name;
    std::function<void(LmntStation&)> setUp;
    std::vector<std::string> swapped;
};

const std::vector<Job>& jobs() {
    static const std::vector<Job> list = {
        {"remove deleted accounts",
         [](LmntStation& s) {
             RemovalLedger::write(s, false);
             s.keyboard.typeText("1y6");
         },
         {"GLINDEX.RND", "GLACCTS.RND"}},
        {"reset this year's balances",
         [](LmntStation& s) {
             ResetLedger::write(s);
             s.write("GLBKET13.RND", detailFile({detail("1000  0101", 1, 0)}));
             s.keyboard.typeText("3y").typeText("nnnynn").typeText("y6");
         },
         {"GLBUDGET.RND", "GLBKET13.RND"}},
        {"consolidate journals",
         [](LmntStation& s) {
             ConsolidationLedger::write(s, false);
             ConsolidationLedger::keys(s);
         },
         {"GLBUDGET.RND", "GLBKET14.RND"}},
        {"change an account number",
         [](LmntStation& s) {
             RenumberingLedger::write(s);
             s.keyboard.typeText("5").typeText("1000").enter().typeText("3000").enter().typeText("y6");
         },
         {"GLINDEX.RND", "GLACCTS.RND"}},
    };
    return list;
}

// Runs the job in a child that kills itself at the rename named by `at`.
bool runKilled(LmntStation& s, const Job& job, KillAt at) {
    return testsupport::runKilledAtRename(at, "LMNT.CMT", job.swapped,
                                          [&] { library::RunProgram(s.ws, ledger::LMNT0631); });
}

// Opens the ledger once, as the next program to run would; this process has not opened
// the folder before, so the opener looks for the dead job and finishes or rolls it back.
void openAgain(const std::string& folder) {
    testsupport::WatchedKeyboard keyboard;
    platform::FakeClock clock;
    library::Workstation ws(keyboard, clock, testsupport::pathsFor(folder), LmntStation::stateFor());
    library::OpenAccountIndex(ws, 2);
    ws.files.closeAll();
}

// A file of a snapshot; a file that is not there (or empty) reads as no bytes.
std::string in(const std::map<std::string, std::string>& files, const std::string& name) {
    const auto it = files.find(name);
    return it == files.end() ? std::string() : it->second;
}

void expectNothingLeft(const LmntStation& s) {
    for (const auto& [name, bytes] : s.snapshot()) {
        EXPECT_FALSE(endsWith(name, ".NEW")) << name;
        EXPECT_FALSE(endsWith(name, ".CMT")) << name;
    }
    EXPECT_FALSE(s.exists("LMNT.JOB"));
    EXPECT_FALSE(s.exists("LMNT.CMT"));
}

}  // namespace

TEST(LmntKilledJob, LeavesTheLedgerAllOldOrAllNew) {
    for (const Job& job : jobs()) {
        // What the job makes when it is not interrupted.
        LmntStation finished;
        job.setUp(finished);
        finished.run();
        const auto after = finished.snapshot();

        for (KillAt at : {KillAt::BeforeCommitRecord, KillAt::JustAfterCommitRecord, KillAt::BetweenSwaps}) {
            SCOPED_TRACE(std::string(job.name) + ", killed " + nameOf(at));
            LmntStation s;
            job.setUp(s);
            const auto before = s.snapshot();
            ASSERT_NE(before, after);
            for (const std::string& file : job.swapped) ASSERT_NE(in(before, file), in(after, file)) << file;

            ASSERT_TRUE(runKilled(s, job, at));
            if (at == KillAt::BetweenSwaps) {
                // Torn on disk until the files are opened again.
                EXPECT_EQ(s.bytes(job.swapped[0]), in(after, job.swapped[0]));
                EXPECT_EQ(s.bytes(job.swapped[1]), in(before, job.swapped[1]));
            } else {
                for (const std::string& file : job.swapped) EXPECT_EQ(s.bytes(file), in(before, file)) << file;
            }

            openAgain(s.folder.path());
            const bool committed = at != KillAt::BeforeCommitRecord;
            EXPECT_EQ(s.snapshot(), committed ? after : before);
            expectNothingLeft(s);
        }
    }
}

// After a job that died before its commit, the next run starts afresh over the copies it
// left and ends with the same files as an uninterrupted one.
TEST(LmntKilledJob, TheNextRunCompletesTheJob) {
    for (const Job& job : jobs()) {
        SCOPED_TRACE(job.name);
        LmntStation finished;
        job.setUp(finished);
        finished.run();

        LmntStation s;
        job.setUp(s);
        ASSERT_TRUE(runKilled(s, job, KillAt::BeforeCommitRecord));
        // The child played its own copy of the keys; this workstation still has all of them.
        s.run();
        EXPECT_EQ(s.snapshot(), finished.snapshot());
        expectNothingLeft(s);
    }
}
