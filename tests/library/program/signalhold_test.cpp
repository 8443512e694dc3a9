// Interrupt, terminate and hang-up wait while the program holds a lock and take effect as
// soon as the locks are gone.
#include <gtest/gtest.h>

#include <csignal>

#include "library/files/datafiles.h"
#include "library/program/programmain.h"
#include "support/support.h"

namespace {

volatile sig_atomic_t delivered = 0;
extern "C" void recordSignal(int) { delivered = delivered + 1; }

// The test process's own handlers are put back afterwards; during the test each ending
// signal only counts.
class SignalHold : public ::testing::Test {
protected:
    void SetUp() override {
        delivered = 0;
        struct sigaction counting {};
        counting.sa_handler = recordSignal;
        sigemptyset(&counting.sa_mask);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &counting, &original[sig]);
        t.ws.files.open(1, t.folder.file("APVEND.RND"), 16);
        t.ws.files.open(2, t.folder.file("APBKET.RND"), 16);
        library::HoldEndingSignals(t.ws.files);
    }
    void TearDown() override {
        library::ReleaseEndingSignals();
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &original[sig], nullptr);
    }

    testsupport::TestStation t;
    struct sigaction original[NSIG] {};
};

TEST_F(SignalHold, WithoutLocksASignalActsAtOnce) {
    raise(SIGTERM);
    EXPECT_EQ(delivered, 1);
}

TEST_F(SignalHold, AWholeFileLockHoldsItUntilTheLockIsGone) {
    t.ws.files.lock(1);
    raise(SIGTERM);
    EXPECT_EQ(delivered, 0);
    t.ws.files.get(1, 1);   // work under the lock goes on
    t.ws.files.put(1, 1);
    EXPECT_EQ(delivered, 0);

    t.ws.files.unlock(1);
    t.ws.files.get(2, 1);   // the next call to the system finds no lock
    EXPECT_EQ(delivered, 1);
}

TEST_F(SignalHold, RecordLocksOnSeveralFilesAllHaveToGo) {
    t.ws.files.lock(2);
    t.ws.files.lockRecords(1, 2, 3);
    raise(SIGHUP);
    t.ws.files.unlock(2);
    t.ws.files.get(2, 1);
    EXPECT_EQ(delivered, 0) << "file 1 still has its records locked";
    t.ws.files.unlockRecords(1, 2, 3);
    library::CheckHeldSignals();   // as before every key wait
    EXPECT_EQ(delivered, 1);
}

TEST_F(SignalHold, ClosingALockedFileReleasesTheSignal) {
    t.ws.files.lock(1);
    raise(SIGINT);
    t.ws.files.closeAll();
    library::CheckHeldSignals();
    EXPECT_EQ(delivered, 1);
}

TEST_F(SignalHold, ASignalHeldAtReleaseIsDeliveredThen) {
    t.ws.files.lock(1);
    raise(SIGTERM);
    EXPECT_EQ(delivered, 0);
    library::ReleaseEndingSignals();
    EXPECT_EQ(delivered, 1);
    raise(SIGTERM);
    EXPECT_EQ(delivered, 2) << "the handler from before is back";
}

}  // namespace
