// Replacement jobs: three files replaced together must read all old or all new after any
// failure, any crash and any recovery, and never while another station has one open.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files.h"
#include "platform/replacejob.h"
#include "support/filebytes.h"
#include "support/processes.h"

using namespace platform;
using files_testing::FolderTest;
using testsupport::readFile;
using testsupport::readLine;
using testsupport::writeFile;

namespace {

// The three files of one job: old contents on file, new contents in the copies, with
// other record counts so that a half-done swap cannot pass for either.
struct Layout {
    // The file name without its ending; target and copyOf add ".RND" and ".NEW".
    std::string stem;
    // Bytes in each record. A shorter text is filled up with spaces to this length.
    int recordLength;
    std::vector<std::string> oldRecords;
    std::vector<std::string> newRecords;
};

// The order matters: it is the order of the swaps, and tests pick files by position, 0 for the
// vendors, 1 for the index and 2 for the ledger. The file sizes go from 48 to 32, from 24 to 16
// and from 24 to 36 bytes, so old and new differ in length as well as in text.
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        {"APVEND", 16, {"old vendor 1", "old vendor 2", "old vendor 3"}, {"new vendor 1", "new vendor 2"}},
        {"APINDEX", 8, {"OLDIX1", "OLDIX2", "OLDIX3"}, {"NEWIX1", "NEWIX2"}},
        {"APBKET", 12, {"old ledger 1", "old ledger 2"}, {"new ledger 1", "new ledger 2", "new ledger 3"}},
    };
    return all;
}

// The exact bytes of a file holding these records: "OLDIX1" becomes eight bytes with two spaces at
// the end. A text longer than the record would be cut, so the table keeps within the lengths.
std::string joined(const Layout& l, const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records) {
        std::string padded = r;
        padded.resize(static_cast<size_t>(l.recordLength), ' ');
        bytes += padded;
    }
    return bytes;
}

std::string target(const std::string& folder, const Layout& l) { return folder + "/" + l.stem + ".RND"; }
// The copy lies in the same folder as its target, since a rename replaces a file in one step only
// within one file system.
std::string copyOf(const std::string& folder, const Layout& l) { return folder + "/" + l.stem + ".NEW"; }

// Creates the folder too, as most runs use a new one of their own.
void writeOldFiles(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const Layout& l : layouts()) writeFile(target(folder, l), joined(l, l.oldRecords));
}

// Mixed also stands for a file that is missing, cut short or otherwise equal to neither version.
enum class Outcome { AllOld, AllNew, Mixed };

// Compares whole files, so one wrong byte counts as neither old nor new. Two old files and one new
// give olds = 2 and news = 1; neither reaches three, and the result is Mixed.
Outcome outcome(const std::string& folder) {
    int olds = 0, news = 0;
    for (const Layout& l : layouts()) {
        const std::string bytes = readFile(target(folder, l));
        if (bytes == joined(l, l.oldRecords)) ++olds;
        else if (bytes == joined(l, l.newRecords)) ++news;
    }
    const int n = static_cast<int>(layouts().size());
    return olds == n ? Outcome::AllOld : news == n ? Outcome::AllNew : Outcome::Mixed;
}

// Everything in the folder but the three data files: copies, records and lock files that a
// finished or recovered job must not leave behind.
std::vector<std::string> leftovers(const std::string& folder) {
    std::set<std::string> data;
    for (const Layout& l : layouts()) data.insert(l.stem + ".RND");
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!data.count(name)) out.push_back(name);
    }
    // A folder is listed in no fixed order; sorting lets tests compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// With own given, element i must be the handle on target i. The job receives pointers into the
// vector, so it must not be resized or destroyed while the job still uses them.
void addSwaps(ReplaceJob& job, const std::string& folder, std::vector<RecordFile>* own = nullptr) {
    for (size_t i = 0; i < layouts().size(); ++i) {
        const Layout& l = layouts()[i];
        job.addSwap(copyOf(folder, l), target(folder, l), own ? &(*own)[i] : nullptr);
    }
}

// The caller's own handles on the target files, each opened and locked whole, as a program
// holds its files before it replaces them.
void openAndLockTargets(const std::string& folder, std::vector<RecordFile>& own) {
    // The asserts end just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    for (size_t i = 0; i < layouts().size(); ++i) {
        ASSERT_FALSE(own[i].open(target(folder, layouts()[i]), layouts()[i].recordLength));
        ASSERT_FALSE(own[i].lockWhole());
    }
}

// The caller's part: each copy written record by record through the record-file layer.
Failure writeCopies(const std::string& folder) {
    for (const Layout& l : layouts()) {
        // Declared inside the loop, so each handle is gone before the next copy is written and
        // before the job commits.
        RecordFile copy;
        if (Failure f = copy.open(copyOf(folder, l), l.recordLength)) return f;
        // Records are numbered from 1, hence r + 1.
        for (size_t r = 0; r < l.newRecords.size(); ++r)
            if (Failure f = copy.put(static_cast<int64_t>(r + 1), l.newRecords[r])) return f;
    }
    return Failure::ok();
}

// The copies have to be written after begin, which clears away copies left by an earlier run. The
// first failure is returned and the later steps are skipped.
Failure runJob(ReplaceJob& job, const std::string& folder) {
    if (Failure f = job.begin()) return f;
    if (Failure f = writeCopies(folder)) return f;
    return job.commit();
}

// Counts every call through the table; the call numbered `hitAt` fails with EIO (a
// descriptor being closed is closed all the same, as Linux does) or kills the process.
struct Countdown {
    // Calls seen so far, counting the one that is hit.
    long calls = 0;
    // Numbered from 1, so 0 means that nothing is hit and the calls are just counted.
    long hitAt = 0;
    // Chooses between killing the process and failing the call with EIO.
    bool kill = false;
    // True for exactly one call. After a failure the later calls work again, like a fault that
    // passes.
    bool hit() { return ++calls == hitAt; }
};

// Wraps one system call of any signature. A call that is hit does not reach the system at all: it
// returns -1 with errno set, as a real failure would.
template <class R, class... A>
std::function<R(A...)> counted(std::function<R(A...)> real, Countdown& c) {
    return [real, &c](A... args) -> R {
        if (c.hit()) {
            // SIGKILL cannot be caught, so no destructor or other tidying runs, much as in a power
            // cut for the process.
            if (c.kill) ::kill(::getpid(), SIGKILL);
            errno = EIO;
            return R(-1);
        }
        return real(args...);
    };
}

// Starts from the real calls, so counters from an earlier run do not stack up. The wrappers hold a
// reference to c, which must therefore stay alive until the calls are reset or no longer used.
void installCountdown(Countdown& c) {
    resetOsCalls();
    OsCalls real = osCalls();
    OsCalls& t = osCalls();
    t.open = counted(real.open, c);
    t.pread = counted(real.pread, c);
    t.pwrite = counted(real.pwrite, c);
    t.fcntl = counted(real.fcntl, c);
    t.fsync = counted(real.fsync, c);
    t.fstat = counted(real.fstat, c);
    t.stat = counted(real.stat, c);
    t.rename = counted(real.rename, c);
    t.unlink = counted(real.unlink, c);
    t.ftruncate = counted(real.ftruncate, c);
    // Closes first and counts afterwards, so the descriptor and the locks that go with it are
    // released even when an error is reported. Wrapped like the others, a hit would leave the file
    // open and block the recovery.
    t.close = [real, &c](int fd) {
        const int r = real.close(fd);
        if (c.hit()) {
            if (c.kill) ::kill(::getpid(), SIGKILL);
            errno = EIO;
            return -1;
        }
        return r;
    };
}

// Makes the rename of one copy over its target fail once, as a disk error would.
void failRenameTo(const std::string& to) {
    resetOsCalls();
    auto real = osCalls().rename;
    // Shared, because a std::function may be copied and every copy has to see that the failure has
    // been used up.
    auto armed = std::make_shared<bool>(true);
    osCalls().rename = [real, to, armed](const char* from, const char* dest) {
        // The path has to match the target exactly, so the rename of the commit record and of the
        // other copies goes through.
        if (*armed && to == dest) {
            *armed = false;
            errno = EIO;
            return -1;
        }
        return real(from, dest);
    };
}

// A job that committed and then died with `swapsDone` of its three swaps done.
void leaveCommittedJob(const std::string& folder, size_t swapsDone) {
    // Must be less than the number of swaps, as it picks the rename that fails. With 1, APVEND is
    // replaced, the rename onto APINDEX fails, and APINDEX and APBKET keep their old contents with
    // their copies waiting.
    writeOldFiles(folder);
    failRenameTo(target(folder, layouts()[swapsDone]));
    {
        ReplaceJob job(folder, "VMNT");
        addSwaps(job, folder);
        ASSERT_TRUE(runJob(job, folder));
        // Makes sure that the failure came after the commit. Had it come before, the destructor
        // would remove the copies and there would be nothing to recover.
        ASSERT_EQ(job.stage(), ReplaceJob::Stage::Committed);
    }   // the program ends here: the job is left to recovery
    // Recovery then runs on the real calls.
    resetOsCalls();
}

class ReplaceJobTest : public FolderTest {
protected:
    // A folder of its own for each run, so that files of one run cannot influence the next.
    std::string run(long n) const { return dir_ + "/run" + std::to_string(n); }
};

// Outcomes of the runs that failed or died, by N, must go old ... old, new ... new: the
// commit record's rename is the one step that turns the job from old to new.
void expectOldThenNew(const std::vector<Outcome>& seen) {
    // An empty list would mean that no run was hit, and nothing would have been tested.
    ASSERT_FALSE(seen.empty());
    // Both ends are required, so the hits must have fallen on either side of the commit.
    EXPECT_EQ(seen.front(), Outcome::AllOld);
    EXPECT_EQ(seen.back(), Outcome::AllNew);
    // Old, old, new, new passes; old, new, old fails, because a later hit would have undone a
    // committed job. A Mixed before the first new is not noticed here, so callers check for it in
    // each run.
    const auto firstNew = std::find(seen.begin(), seen.end(), Outcome::AllNew);
    EXPECT_TRUE(std::all_of(firstNew, seen.end(), [](Outcome o) { return o == Outcome::AllNew; }));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The plain job

TEST_F(ReplaceJobTest, ReplacesEveryFileAndLeavesNothingBehind) {
    writeOldFiles(dir_);
    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_);
    ASSERT_FALSE(runJob(job, dir_));
    // Finished means that the swaps are done and the record is gone too, not merely that the job
    // is committed.
    EXPECT_EQ(job.stage(), ReplaceJob::Stage::Finished);
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, BeginEmptiesACopyLeftByAnEarlierRun) {
    writeOldFiles(dir_);
    const Layout& vendor = layouts()[0];
    // 160 bytes against a new file of 32: if begin kept them, the last 128 would stay behind the
    // new records and the outcome would be Mixed.
    writeFile(copyOf(dir_, vendor), std::string(10 * vendor.recordLength, 'X'));   // longer than the new file
    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_);
    ASSERT_FALSE(runJob(job, dir_));
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
}

TEST_F(ReplaceJobTest, AbandonedJobRemovesItsCopiesAndKeepsTheOldFiles) {
    writeOldFiles(dir_);
    {
        ReplaceJob job(dir_, "VMNT");
        addSwaps(job, dir_);
        ASSERT_FALSE(job.begin());
        // The copies are complete here, so it is the missing commit that decides, not the state of
        // the copies.
        ASSERT_FALSE(writeCopies(dir_));
    }   // given up without commit
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
    EXPECT_TRUE(leftovers(dir_).empty());
}

// The first swap is sound in each case and the second breaks the rule, so begin has to look at all
// the swaps together before it touches anything.
TEST_F(ReplaceJobTest, RefusesSwapsItCannotDoAtomically) {
    writeOldFiles(dir_);
    const std::string other = dir_ + "/other";
    std::filesystem::create_directories(other);
    struct Case {
        const char* what;
        std::string copy, target;
    } cases[] = {
        {"copy in another folder", other + "/APVEND.NEW", target(dir_, layouts()[0])},
        {"target named twice", copyOf(dir_, layouts()[1]), target(dir_, layouts()[0])},
        {"copy over itself", target(dir_, layouts()[1]), target(dir_, layouts()[1])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceJob job(dir_, "VMNT");
        job.addSwap(copyOf(dir_, layouts()[0]), target(dir_, layouts()[0]));
        job.addSwap(c.copy, c.target);
        EXPECT_EQ(job.begin().code, code::BadFileName);
        // The refusal comes before the lock file is made, so a refused job leaves no trace and
        // blocks nobody.
        EXPECT_FALSE(fileExists(job.lockPath()));
    }
    // The job's name becomes part of file names, and a slash would lead into another folder.
    ReplaceJob badName(dir_, "VM/NT");
    EXPECT_EQ(badName.begin().code, code::BadFileName);
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
}

TEST_F(ReplaceJobTest, FlushesEveryCopyAndFolderBeforeTheRecordNamesThemAndBeforeEachNextStep) {
    writeOldFiles(dir_);
    // The calls that order the job on the disk, with the path each descriptor was opened on.
    std::vector<std::string> log;
    // Keyed by descriptor number. The system hands numbers out again after a close, so each
    // successful open overwrites the path kept for its number.
    std::map<int, std::string> opened;
    OsCalls real = osCalls();
    // real is captured by value: the wrapper needs the original function after the table entry has
    // been replaced. The log and the map are captured by reference so that the test can read them.
    osCalls().open = [&, real](const char* path, int flags, mode_t mode) {
        const int fd = real.open(path, flags, mode);
        if (fd >= 0) opened[fd] = path;
        return fd;
    };
    osCalls().pwrite = [&, real](int fd, const void* b, size_t n, off_t at) {
        log.push_back("write " + opened[fd]);
        return real.pwrite(fd, b, n, at);
    };
    osCalls().fsync = [&, real](int fd) {
        log.push_back("flush " + opened[fd]);
        return real.fsync(fd);
    };
    osCalls().rename = [&, real](const char* from, const char* to) {
        log.push_back("rename " + std::string(from) + " " + to);
        return real.rename(from, to);
    };
    osCalls().unlink = [&, real](const char* path) {
        log.push_back("remove " + std::string(path));
        return real.unlink(path);
    };
    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_);
    ASSERT_FALSE(runJob(job, dir_));
    resetOsCalls();

    // Gives the log's size when the entry is missing, so a test for "less than size" also proves
    // that the step took place.
    auto first = [&](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    // Searches from the end and gives -1 when nothing is found. In a log of 5 with the entry at 3,
    // the search stops one step from the back, rend - it is 4, and 4 - 1 = 3.
    auto last = [&](const std::string& entry) {
        const auto it = std::find(log.rbegin(), log.rend(), entry);
        return it == log.rend() ? -1L : static_cast<long>(log.rend() - it) - 1;
    };
    const long size = static_cast<long>(log.size());
    // The rename that puts the finished record under its real name is the moment of commit; the
    // other steps are placed before or after it.
    const long commit = first("rename " + dir_ + "/VMNT.CMT.TMP " + job.recordPath());
    ASSERT_LT(commit, size);
    EXPECT_LT(last("flush " + dir_ + "/VMNT.CMT.TMP"), commit);
    // Needed as well, because -1 for a missing flush would pass the comparison above.
    EXPECT_GE(last("flush " + dir_ + "/VMNT.CMT.TMP"), 0);
    long lastCopyFlush = -1;
    for (const Layout& l : layouts()) {
        const long flushed = last("flush " + copyOf(dir_, l));
        // The flush has to follow the last write to the copy. An earlier one would leave records
        // that a power cut could still lose after the record has named the file.
        EXPECT_GT(flushed, last("write " + copyOf(dir_, l))) << l.stem;
        EXPECT_LT(flushed, commit) << l.stem;
        lastCopyFlush = std::max(lastCopyFlush, flushed);
    }
    // The folder, between the copies and the record, between the record and the first swap,
    // and between the last swap and the record's removal.
    auto folderFlushBetween = [&](long from, long to) {
        // Both ends are left out, so just the steps strictly between the two count.
        for (long i = from + 1; i < to; ++i)
            if (log[static_cast<size_t>(i)] == "flush " + dir_) return true;
        return false;
    };
    // The swaps run in the order they were added, so entries 0 and 2 mark the first and the last.
    const long firstSwap = first("rename " + copyOf(dir_, layouts()[0]) + " " + target(dir_, layouts()[0]));
    const long lastSwap = first("rename " + copyOf(dir_, layouts()[2]) + " " + target(dir_, layouts()[2]));
    const long removed = first("remove " + job.recordPath());
    ASSERT_LT(removed, size);
    // A rename or a new name lasts through a power cut once its folder is flushed. Without these
    // three, the disk might keep the record but not the copies it names, a swap but not the
    // record, or the removal of the record but not the last swap.
    EXPECT_TRUE(folderFlushBetween(lastCopyFlush, commit));
    EXPECT_TRUE(folderFlushBetween(commit, firstSwap));
    EXPECT_TRUE(folderFlushBetween(lastSwap, removed));
}

// ---------------------------------------------------------------------------------------
// Failures and crashes at every system call

TEST_F(ReplaceJobTest, AFailureAtAnyCallThenRecoveryLeavesAllOldOrAllNew) {
    std::vector<Outcome> seen;
    // 5000 is just a guard against an endless loop; the break at the bottom ends it once n is
    // beyond the job's last call.
    for (long n = 1; n < 5000; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        const std::string folder = run(n);
        writeOldFiles(folder);
        Countdown countdown{0, n, false};
        installCountdown(countdown);
        bool succeeded = false;
        {
            ReplaceJob job(folder, "VMNT");
            addSwaps(job, folder);
            succeeded = !runJob(job, folder);
            // Reset while the job is still alive, so its destructor runs on working calls.
            resetOsCalls();   // the program ends; the job's destructor tidies what it can
        }
        // Stands for the next program start. The recovery has to succeed both with a record to
        // complete and with nothing but copies to clear away.
        ASSERT_FALSE(completePendingReplacements(folder));
        const Outcome o = outcome(folder);
        ASSERT_NE(o, Outcome::Mixed) << "after a failure at call " << n;
        EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
        // A failed close loses nothing (the copies are flushed before the commit): the job
        // goes on and succeeds.
        if (succeeded) {
            EXPECT_EQ(o, Outcome::AllNew);
        } else {
            // Failed runs are kept for the check of their order. A run that succeeded in spite of
            // its failed call would blur the point where old turns to new.
            seen.push_back(o);
        }
        std::filesystem::remove_all(folder);
        // Fewer calls than n means that this run was not hit: it was the plain job, and no call is
        // left to try.
        if (countdown.calls < n) break;   // the job made fewer calls: every one has failed once
    }
    expectOldThenNew(seen);
}

TEST_F(ReplaceJobTest, ACommitThatFailedAtAnyCallFinishesWhenCalledAgain) {
    for (long n = 1; n < 5000; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n) + " of the commit");
        const std::string folder = run(n);
        writeOldFiles(folder);
        ReplaceJob job(folder, "VMNT");
        addSwaps(job, folder);
        // begin and the copies use the real calls, so n counts from the first call of the commit.
        ASSERT_FALSE(job.begin());
        ASSERT_FALSE(writeCopies(folder));
        Countdown countdown{0, n, false};
        installCountdown(countdown);
        const Failure first = job.commit();
        resetOsCalls();
        // No call was hit, so this is the undisturbed commit, which must succeed at the first try.
        if (countdown.calls < n) {
            EXPECT_FALSE(first);
            EXPECT_EQ(outcome(folder), Outcome::AllNew);
            break;
        }
        // What the error handler does: try the same step again.
        ASSERT_FALSE(job.commit());
        // The first commit may have stopped before the record, between two swaps or after the last
        // one. Calling again has to carry on from there, and must also be accepted when the first
        // call had finished the job.
        EXPECT_EQ(job.stage(), ReplaceJob::Stage::Finished);
        EXPECT_EQ(outcome(folder), Outcome::AllNew);
        EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    }
}

TEST_F(ReplaceJobTest, AProcessKilledAtAnyCallIsCompletedOrUndoneByRecovery) {
    std::vector<Outcome> seen;
    for (long n = 1; n < 5000; ++n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        const std::string folder = run(n);
        writeOldFiles(folder);
        // The kill has to strike a process of its own, as it would otherwise end the test program.
        // The child's death also releases its locks, as with a real crash.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Countdown countdown{0, n, true};
            installCountdown(countdown);
            ReplaceJob job(folder, "VMNT");
            addSwaps(job, folder);
            // When call n exists the child dies inside this line; otherwise it runs to the end and
            // reports its result through the exit status.
            const bool ok = !runJob(job, folder);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal end means that n lay beyond the last call, so this is the final run.
        const bool finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        ASSERT_FALSE(completePendingReplacements(folder));
        const Outcome o = outcome(folder);
        ASSERT_NE(o, Outcome::Mixed) << "after a kill at call " << n;
        EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
        // The unharmed last run is recorded as well, which is why the list has to end in AllNew.
        seen.push_back(o);
        if (finished) break;
        std::filesystem::remove_all(folder);
    }
    expectOldThenNew(seen);
}

TEST_F(ReplaceJobTest, ARecoveryThatFailsOrIsKilledAtAnyCallIsFinishedByTheNextOne) {
    // Goes through failing and killed recoveries, each with no swap and with one swap done
    // beforehand, and for each of these through the calls one by one.
    for (const bool kill : {false, true}) {
        for (size_t done = 0; done < 2; ++done) {
            for (long n = 1; n < 5000; ++n) {
                SCOPED_TRACE(std::string(kill ? "killed" : "failing") + " at call " + std::to_string(n) +
                             " of the recovery, " + std::to_string(done) + " swaps done");
                const std::string folder = run(n);
                // Leaves a commit record behind, so from here on the old files are no longer an
                // acceptable result, however often recovery is broken off.
                leaveCommittedJob(folder, done);
                bool finished = false;
                if (kill) {
                    const pid_t child = ::fork();
                    ASSERT_GE(child, 0);
                    if (child == 0) {
                        Countdown countdown{0, n, true};
                        installCountdown(countdown);
                        ::_exit(completePendingReplacements(folder) ? 1 : 0);
                    }
                    int status = 0;
                    ASSERT_EQ(::waitpid(child, &status, 0), child);
                    finished = WIFEXITED(status);
                    if (finished) {
                        ASSERT_EQ(WEXITSTATUS(status), 0);
                    }
                } else {
                    // n counts the calls of the recovery alone; the helper above has reset the
                    // table to the real calls.
                    Countdown countdown{0, n, false};
                    installCountdown(countdown);
                    const Failure f = completePendingReplacements(folder);
                    resetOsCalls();
                    finished = countdown.calls < n;
                    if (finished) {
                        EXPECT_FALSE(f);
                    }
                }
                // The second recovery meets whatever the first one left. After a complete one it
                // finds nothing to do and must still succeed.
                ASSERT_FALSE(completePendingReplacements(folder));
                ASSERT_EQ(outcome(folder), Outcome::AllNew);
                EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
                // Comes before the break because the next round starts again at n = 1 and would
                // find the files in the same folder.
                std::filesystem::remove_all(folder);
                // Leaves just the loop over n; the next number of swaps starts its own count.
                if (finished) break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Commit records

TEST_F(ReplaceJobTest, ACommitRecordWithSomeSwapsDoneIsCompleted) {
    for (size_t done = 0; done < layouts().size(); ++done) {
        SCOPED_TRACE(std::to_string(done) + " swaps done");
        // With done = 1, APVEND.NEW has been renamed away while the copies of APINDEX and APBKET
        // are still there.
        const std::string folder = run(static_cast<long>(done));
        leaveCommittedJob(folder, done);
        // The swaps before the failed one are done, the others not.
        for (size_t i = 0; i < layouts().size(); ++i)
            EXPECT_EQ(fileExists(copyOf(folder, layouts()[i])), i >= done);
        ASSERT_FALSE(completePendingReplacements(folder));
        EXPECT_EQ(outcome(folder), Outcome::AllNew);
        EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    }
}

TEST_F(ReplaceJobTest, ATornOrChangedCommitRecordIsIgnoredAndTheOldFilesKept) {
    struct Case {
        const char* what;
        // Takes the good record and returns the damaged text to put in its place.
        std::function<std::string(const std::string&)> spoil;
    } cases[] = {
        {"cut in half", [](const std::string& r) { return r.substr(0, r.size() / 2); }},
        {"last byte missing", [](const std::string& r) { return r.substr(0, r.size() - 1); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"a path changed", [](const std::string& r) {
             std::string s = r;
             // The length stays the same, so just a check of the contents can tell this record
             // from a good one.
             s[s.find("APINDEX")] = 'X';
             return s;
         }},
        {"a swap dropped", [](const std::string& r) {
             std::string s = r;
             // Removes the whole line that names the copy, from behind the line feed before it up
             // to and including its own. What is left still looks like a record, one swap short;
             // followed, it would replace two files of three.
             const size_t at = s.find("APINDEX.NEW");
             const size_t start = s.rfind('\n', at) + 1;
             s.erase(start, s.find('\n', at) + 1 - start);
             return s;
         }},
        {"garbage after it", [](const std::string& r) { return r + "more\n"; }},
        {"zeros from a crash", [](const std::string& r) { return std::string(r.size(), '\0'); }},
    };
    long n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = run(++n);
        // No swap done, so the old files are all in place and ignoring the record leaves a
        // consistent set.
        leaveCommittedJob(folder, 0);
        // This job is not begun; it just supplies the path of the record.
        ReplaceJob names(folder, "VMNT");
        const std::string record = readFile(names.recordPath());
        ASSERT_FALSE(record.empty());
        writeFile(names.recordPath(), c.spoil(record));
        ASSERT_FALSE(completePendingReplacements(folder));
        EXPECT_EQ(outcome(folder), Outcome::AllOld);
        // The spoiled record and the copies are cleared away too, so the next recovery does not
        // come upon them again.
        EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------------------
// Other workstations

namespace {

// Adds the line feed that readLine waits for at the other end. A write that fails or falls short
// ends the calling process at once with status 3.
void say(int fd, const std::string& line) {
    const std::string out = line + "\n";
    if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(3);
}

// Another workstation in a child process: `work` runs first, then it answers "ready" and
// waits for "go" before `after` runs and it ends.
class OtherStation {
public:
    // The lambda runs in the child, so work and after act on the child's copy of memory, and
    // changes made there are not seen by the test. Between the two the child waits in readLine
    // with its files and locks held.
    OtherStation(std::function<void()> work, std::function<void()> after = {}) {
        const testsupport::PipedChild child = testsupport::startPipedChild([&](int fromTest, int toTest) {
            work();
            say(toTest, "ready");
            std::string line;
            readLine(fromTest, line);
            if (after) after();
        });
        if (child.pid <= 0) return;
        pid_ = child.pid;
        to_ = child.toChild;
        from_ = child.fromChild;
        std::string line;
        // If work ends the child early, the pipe closes without the word and ready_ stays false,
        // so the test stops at its first assert instead of waiting.
        ready_ = readLine(from_, line) && line == "ready";
    }
    // Lets the child go even when an assert has left the test early, so that it is not left
    // waiting.
    ~OtherStation() { finish(); }
    bool ready() const { return ready_; }
    // Lets the station go on and waits for it to end; true when it ended normally.
    bool finish() {
        // Makes a second call harmless: the destructor calls finish again after a test has done
        // so, and pid_ is -1 by then.
        if (pid_ <= 0) return false;
        say(to_, "go");
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(to_);
        ::close(from_);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool ready_ = false;
};

}  // namespace

TEST_F(ReplaceJobTest, RefusedWhileAnotherStationHasATargetOpen) {
    writeOldFiles(dir_);
    const Layout& index = layouts()[1];
    OtherStation reader([&] {
        // Static, because a local handle would close when the lambda returns, before the station
        // says "ready".
        static RecordFile held;   // kept open until the station ends
        if (held.open(target(dir_, index), index.recordLength)) ::_exit(2);
    });
    ASSERT_TRUE(reader.ready());

    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_);
    ASSERT_FALSE(job.begin());
    ASSERT_FALSE(writeCopies(dir_));
    // The index is the second of three targets, so the first is free. The refusal must come before
    // any swap, not when the job reaches the busy file.
    const Failure refused = job.commit();
    EXPECT_EQ(refused.code, code::PermissionDenied);
    EXPECT_EQ(refused.path, target(dir_, index));
    // Nothing swapped, nothing committed, the copies kept for another try.
    EXPECT_EQ(job.stage(), ReplaceJob::Stage::Begun);
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
    EXPECT_FALSE(fileExists(job.recordPath()));
    for (const Layout& l : layouts()) EXPECT_TRUE(fileExists(copyOf(dir_, l)));

    ASSERT_TRUE(reader.finish());
    // The same job commits with the copies it already has; the station's end has released the
    // file.
    ASSERT_FALSE(job.commit());
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, AStationThatOpensATargetWhileTheRecordIsWrittenStopsTheCommit) {
    writeOldFiles(dir_);
    const Layout& ledger = layouts()[2];
    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_);
    ASSERT_FALSE(job.begin());
    ASSERT_FALSE(writeCopies(dir_));
    // Another station opens the ledger just as the commit record is renamed into place.
    RecordFile late;
    auto real = osCalls().rename;
    const std::string record = job.recordPath();
    // The real rename comes first and the open after it, so the station arrives when the check
    // before the record has passed but no swap has been made. The job has to look at the targets
    // again at that point.
    osCalls().rename = [&, real](const char* from, const char* to) {
        const int r = real(from, to);
        if (record == to && !late.isOpen()) late.open(target(dir_, ledger), ledger.recordLength);
        return r;
    };
    EXPECT_EQ(job.commit().code, code::PermissionDenied);
    // Takes the hook out before the second commit, which would otherwise open the ledger once
    // more.
    resetOsCalls();
    EXPECT_EQ(job.stage(), ReplaceJob::Stage::Begun);
    EXPECT_FALSE(fileExists(job.recordPath()));   // the commit was taken back
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
    std::string read;
    ASSERT_FALSE(late.get(1, read));
    // The other station reads its record whole, padded to twelve bytes, so the attempt has not
    // harmed the file it holds.
    EXPECT_EQ(read, joined(ledger, {ledger.oldRecords[0]}));

    late.close();
    ASSERT_FALSE(job.commit());
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
}

TEST_F(ReplaceJobTest, AReaderThatHadATargetOpenKeepsReadingTheOldFileSafely) {
    writeOldFiles(dir_);
    const Layout& vendor = layouts()[0];
    RecordFile reader;   // another workstation's handle, even if in this process
    ASSERT_FALSE(reader.open(target(dir_, vendor), vendor.recordLength));
    {
        ReplaceJob job(dir_, "VMNT");
        addSwaps(job, dir_);
        ASSERT_FALSE(job.begin());
        ASSERT_FALSE(writeCopies(dir_));
        // The refusal holds for a handle in the same process too: a handle that was not passed to
        // addSwap counts as another station's.
        EXPECT_EQ(job.commit().code, code::PermissionDenied);
    }   // given up
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
    std::string read;
    ASSERT_FALSE(reader.get(2, read));
    EXPECT_EQ(read, joined(vendor, {vendor.oldRecords[1]}));
    // The file was not renamed away under the reader: what it writes lands in the data file.
    ASSERT_FALSE(reader.put(3, "still here"));
    // Record 3 starts after two records of 16 bytes, at 32, and the text is 10 characters long.
    // Reading by path shows that the handle and the name still lead to the same file.
    EXPECT_EQ(readFile(target(dir_, vendor)).substr(2 * 16, 10), "still here");
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, TheCallersOwnLockedHandlesDoNotCountAndReadTheNewFileOnceRelocked) {
    writeOldFiles(dir_);
    std::vector<RecordFile> own(layouts().size());
    ASSERT_NO_FATAL_FAILURE(openAndLockTargets(dir_, own));
    ReplaceJob job(dir_, "VMNT");
    // Passing the handles is what lets the commit go through here, as the same open files would
    // otherwise refuse it.
    addSwaps(job, dir_, &own);
    ASSERT_FALSE(runJob(job, dir_));
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);

    const Layout& vendor = layouts()[0];
    std::string read;
    ASSERT_FALSE(own[0].get(1, read));
    // A rename changes which file the name leads to, not an open handle, so the old contents stay
    // readable through it.
    EXPECT_EQ(read, joined(vendor, {vendor.oldRecords[0]}));   // still the old file
    ASSERT_FALSE(own[0].unlockWhole());
    // Until the lock is taken anew, a program would go on reading and writing a file that no
    // longer has a name.
    ASSERT_FALSE(own[0].lockWhole());   // reopens the file now at the path
    ASSERT_FALSE(own[0].get(1, read));
    EXPECT_EQ(read, joined(vendor, {vendor.newRecords[0]}));
}

TEST_F(ReplaceJobTest, RecoveryLeavesARunningJobAloneAndAJobOfTheSameNameWaits) {
    writeOldFiles(dir_);
    const std::string folder = dir_;
    // Filled by the first function and used by the second, both in the child, so the job and its
    // lock last across the wait. In the test process the inner pointer stays empty.
    auto job = std::make_shared<std::unique_ptr<ReplaceJob>>();
    OtherStation running(
        [&] {
            *job = std::make_unique<ReplaceJob>(folder, "VMNT");
            addSwaps(**job, folder);
            if ((*job)->begin() || writeCopies(folder)) ::_exit(2);
        },
        [&] {
            if ((*job)->commit()) ::_exit(2);
        });
    ASSERT_TRUE(running.ready());

    // A running job is not a failure for the recovery: it reports success and passes the job over.
    // Its copies must survive, as the job still needs them for its commit.
    ASSERT_FALSE(completePendingReplacements(dir_));
    for (const Layout& l : layouts()) EXPECT_TRUE(fileExists(copyOf(dir_, l)));
    ReplaceJob second(dir_, "VMNT");
    addSwaps(second, dir_);
    // The second job is turned away while the lock is held, so two runs cannot write the same
    // copies.
    EXPECT_EQ(second.begin().code, code::PermissionDenied);
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);

    ASSERT_TRUE(running.finish());
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, ARecoveryRefusedByAnOpenTargetKeepsTheRecordForTheNextOne) {
    // With one swap done, the vendors are new while the index and the ledger are still old. The
    // files are mixed at this point, and the record is what can still put that right.
    leaveCommittedJob(dir_, 1);
    const Layout& ledger = layouts()[2];
    RecordFile other;
    ASSERT_FALSE(other.open(target(dir_, ledger), ledger.recordLength));
    // The error is passed on, so the caller learns that the files are not yet ready for use.
    EXPECT_EQ(completePendingReplacements(dir_).code, code::PermissionDenied);
    ReplaceJob names(dir_, "VMNT");
    // Removing the record now would leave the mixture for good, and the copy of the ledger holds
    // the sole new version.
    EXPECT_TRUE(fileExists(names.recordPath()));
    EXPECT_TRUE(fileExists(copyOf(dir_, ledger)));
    other.close();
    ASSERT_FALSE(completePendingReplacements(dir_));
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, ANewRunFinishesTheDeadRunOfItsNameBeforeItBegins) {
    leaveCommittedJob(dir_, 1);
    // The caller holds the files locked before it begins: its handles must not stop the
    // dead run's swaps.
    std::vector<RecordFile> own(layouts().size());
    // Opened after the crash, so the first handle is on the new vendor file and the other two are
    // on old files that the dead run has yet to replace.
    ASSERT_NO_FATAL_FAILURE(openAndLockTargets(dir_, own));
    ReplaceJob job(dir_, "VMNT");
    addSwaps(job, dir_, &own);
    // begin completes the dead run before it clears the copies. In the other order it would throw
    // away new contents that were already committed.
    ASSERT_FALSE(job.begin());
    EXPECT_EQ(outcome(dir_), Outcome::AllNew);
    EXPECT_FALSE(fileExists(job.recordPath()));
    // Gives up just the new run; the files replaced for the dead one stay as they are.
    ASSERT_FALSE(job.abandon());
    EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ReplaceJobTest, RecoveryLeavesFilesThatAreNotItsOwnAlone) {
    writeOldFiles(dir_);
    writeFile(dir_ + "/NOTES.JOB", "a list of things to do\n");
    writeFile(dir_ + "/NOTES.CMT", "a comment\n");
    writeFile(dir_ + "/APVEND.NEW", "somebody's copy");
    ASSERT_FALSE(completePendingReplacements(dir_));
    // None of these belongs to a job that a valid lock file or record describes, so a file's name
    // alone must not be enough to remove it.
    EXPECT_EQ(leftovers(dir_), (std::vector<std::string>{"APVEND.NEW", "NOTES.CMT", "NOTES.JOB"}));
    EXPECT_EQ(outcome(dir_), Outcome::AllOld);
}

TEST_F(ReplaceJobTest, RecoveryWithNothingPendingMakesNoSystemCall) {
    writeOldFiles(dir_);
    // hitAt stays 0, so the calls go through unharmed and are merely counted.
    Countdown countdown;
    installCountdown(countdown);
    ASSERT_FALSE(completePendingReplacements(dir_));
    // Covers the calls in the table: with nothing pending, a program start opens, locks and
    // flushes nothing through it.
    EXPECT_EQ(countdown.calls, 0);
}
