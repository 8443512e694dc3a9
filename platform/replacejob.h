#pragma once
// Replacing several data files at once, so that the data is all old or all new; and the
// write journal, which does the same for several records written in place (below).
//
// A utility that rebuilds files (a vendor file with its index, a ledger with its balance
// file) writes a copy of each beside its file and then swaps every copy over its file by
// rename. A crash between two renames would leave one file new and the other old, which
// no later run can put right. A replacement job makes the swaps one step:
//
//  1. begin(): the job takes its lock file "<name>.JOB" in the data folder, writes into it
//     the plan (every copy it is about to make) and flushes it, so that copies left by a
//     crash before the commit can be removed by their exact names.
//  2. The caller writes every copy (APVEND.NEW beside APVEND.RND, ...) and closes it.
//  3. commit(): flushes every copy and its folder, refuses with code 70 while another
//     workstation has a target open, writes the commit record "<name>.CMT" (to a temporary
//     name, flushed, renamed into place, folder flushed) naming every swap with a checksum,
//     swaps each copy over its target by rename (never delete-then-rename), and then
//     removes the commit record and the plan.
//
// Recovery: completePendingReplacements(folder) finishes the jobs of a folder that died.
// A valid commit record means the job committed: every swap whose copy still exists is
// done (a swap already done has no copy left). A missing, torn or invalid commit record
// means the job never committed: the old files are untouched and the copies of its plan
// are removed. A job whose lock is still held (its program is running) is left alone.
//
// Every system call goes through osCalls(), except the folder listing recovery starts
// with, which the table does not carry. When nothing is pending, recovery makes no call
// through the table at all.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

class ReplaceJob {
public:
    // `folder` is the data folder that holds the job's lock file and commit record; `name`
    // identifies the job (letters, digits, "_", "-" and "$", for instance "VMNT"). Two jobs
    // of one name never run at once; copies belong to the job that names them.
    ReplaceJob(std::string folder, std::string name);
    // A job that was begun and not committed is abandoned (its copies removed); a committed
    // job that could not finish its swaps is left to recovery.
    ~ReplaceJob();
    ReplaceJob(const ReplaceJob&) = delete;
    ReplaceJob& operator=(const ReplaceJob&) = delete;

    // Names one swap, before begin(): `copy` replaces `target`. The copy lies in the
    // target's folder (a rename does not cross file systems). `ownTarget` is the caller's
    // open handle of the target, if any: its presence lock does not count as another
    // workstation's, and it goes on reading the old file until it is reopened (lockWhole
    // reopens it).
    void addSwap(const std::string& copy, const std::string& target, RecordFile* ownTarget = nullptr);

    // Takes the job's lock (code 70 while another program runs or recovers a job of this
    // name), finishes a dead earlier run of this name, removes copies left over under the
    // planned names (code 70 while one is open elsewhere) and records the plan. The caller
    // writes its copies after begin() returns.
    Failure begin();

    // Flushes the copies, commits and swaps, as described above. A refusal before the
    // commit record exists (code 70: a target is open at another workstation) leaves every
    // file as it was and the copies in place: commit() may be called again, or abandon().
    // Once committed, a failed swap is reported and a later commit() (or recovery)
    // continues with the swaps not yet done.
    Failure commit();

    // Gives up a job that has not committed: removes its copies and its plan and releases
    // its lock. A committed job cannot be abandoned (code 54); it is finished by commit()
    // or by recovery.
    Failure abandon();

    enum class Stage {
        Planning,    // swaps being named; begin() not yet called or failed
        Begun,       // lock held, plan recorded; the caller writes its copies
        Committed,   // commit record in place; swaps under way
        Finished,    // every swap done, record and plan removed, lock released
        Abandoned,   // copies and plan removed, lock released
    };
    Stage stage() const { return stage_; }
    const std::string& name() const { return name_; }

    // Host paths of the job's own files in the folder.
    std::string lockPath() const;     // "<name>.JOB": lock and plan
    std::string recordPath() const;   // "<name>.CMT": commit record

private:
    struct Swap {
        std::string copy;
        std::string target;
        RecordFile* own = nullptr;
        bool done = false;
    };

    Failure checkSwaps() const;
    Failure flushCopies();
    Failure targetsFree();
    Failure writeCommitRecord();
    Failure withdrawCommitRecord();
    Failure swapAll();
    Failure finish();
    void releaseLock();

    std::string folder_;
    std::string name_;
    std::vector<Swap> swaps_;
    int lockFd_ = -1;
    Stage stage_ = Stage::Planning;
    bool recordFlushed_ = false;   // the folder was flushed after the commit record's rename
};

// ---------------------------------------------------------------------------------------
// The write journal: several records of files written in place, all or none

// A locked section that changes more than one record in place (a record and a count, a
// posting's details, balances and header, an index merged) cannot be made one step by the
// file system. Its writes are collected first (library::WriteSection) and then committed
// here:
//
//  1. the journal "<name>.WJN" is created in the data folder (its name carries the
//     workstation's host and process, so two workstations never share one) and locked for
//     as long as it exists, so that recovery tells a running section from a dead one;
//  2. every write (file, record number, bytes) goes into it with a checksum; it is flushed,
//     and so is the folder that names it;
//  3. the writes are applied in place through the writer's own handles, which hold the
//     section's locks, and every file is flushed;
//  4. the journal is removed and the folder flushed.
//
// Recovery (completePendingReplacements, on the next open of any file in the folder): a
// valid journal whose writer is gone is applied again (its writes are absolute, so applying
// twice is harmless) under the whole-file locks of its files, then removed; a torn or
// invalid one is removed, and nothing of it was applied, since applying starts only once it
// is whole on the disk. A file the journal names that is locked elsewhere is code 70.

// One file's writes in a journal.
struct JournalFile {
    std::string path;                          // host path
    int recordLength = 0;
    int64_t recordsBefore = 0;                 // records the file held before the section (its growth is the rest)
    int64_t cutTo = -1;                        // the file is first cut to this many records (-1: not cut)
    std::map<int64_t, std::string> records;    // record number -> bytes (recordLength each), written after the cut
    RecordFile* handle = nullptr;              // the writer's open handle, holding the section's lock
};

class WriteJournal {
public:
    // `folder` holds the journal; `name` (letters, digits, "_", "-" and "$") says whose it
    // is, for instance the program code: the workstation's host and process are added.
    WriteJournal(std::string folder, std::string name);
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // Steps 1-4 above. Every file needs its handle. A failure before the journal is whole
    // on the disk leaves every file as it was; a failure after it leaves the journal, which
    // a later commit() (the same writes again) or recovery completes.
    Failure commit(const std::vector<JournalFile>& files);

    // Host path of the journal while it exists (after commit() has created it).
    const std::string& path() const { return path_; }

private:
    Failure create();
    void release();

    std::string folder_;
    std::string name_;
    std::string path_;
    int fd_ = -1;
};

// The bytes of a journal of these writes, and back: false for a torn or changed one.
std::string encodeJournal(const std::vector<JournalFile>& files);
bool decodeJournal(const std::string& bytes, std::vector<JournalFile>& files);

// Finishes or rolls back every dead job in the folder, as described above, and applies or
// removes every dead write journal. Jobs and journals still running are left alone. A swap
// refused because its target is open elsewhere (code 70) keeps the commit record, so that a
// later call completes it; the other swaps are done.
Failure completePendingReplacements(const std::string& folder);

// The same, at most once per folder per process: the file openers call it before they
// open a file, so a program finds the data all old or all new. A call that failed is
// tried again by the next one.
Failure completePendingReplacementsOnce(const std::string& folder);
// completePendingReplacementsOnce for the folder that holds this file (nothing for "").
Failure completePendingReplacementsFor(const std::string& filePath);

}  // namespace platform
