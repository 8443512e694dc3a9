// Record files within one process: name mapping, record input/output, locks between two
// open files, deleting and replacing, and failures injected through the system-call table.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "files_fixture.h"
#include "platform/files.h"
#include "support/filebytes.h"

using namespace platform;
using files_testing::FolderTest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Makes the nth call through a table entry fail with err; earlier and later calls go through.
template <class R, class... A>
std::shared_ptr<int> failNth(std::function<R(A...)>& entry, int n, int err) {
    // The counter sits behind a shared_ptr because std::function may copy the closure: every copy
    // then counts together, and the caller can read the total through the returned pointer.
    auto calls = std::make_shared<int>(0);
    // The entry is copied before it is overwritten. A wrapper that called through `entry` itself
    // would call itself without end.
    auto real = entry;
    entry = [real, calls, n, err](A... args) -> R {
        // Only an exact match fails, so the injection fires once. With n = 2, call 1 goes through,
        // call 2 fails, and call 3 reaches the real function again without a reset.
        if (++*calls == n) {
            // errno is set only on the failing path, just as a system call does it, so the code
            // under test finds its reason in the usual place.
            errno = err;
            return R(-1);
        }
        return real(args...);
    };
    return calls;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DOS names to host paths

TEST(HostPath, MapsDosNamesToHostPaths) {
    // `currentFolder` stays unset here, so relative names resolve through each drive's root and
    // its entry in `currentFolders`. F's root ends in a slash and C's does not; the expected paths
    // show that neither doubles nor loses the separator.
    PathSettings p;
    p.driveRoots = {{'C', "/srv/c"}, {'F', "/srv/accounts/"}};
    p.currentDrive = 'F';
    p.currentFolders = {{'F', "WORK\\JAN"}, {'C', ""}};

    // Worked row: "F:ACCTS\APVEND.RND" has a drive but no leading backslash, so it becomes F's
    // root, then WORK/JAN, then the name. With a backslash after the colon, WORK/JAN is left out.
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"F:\\ACCTS\\APVEND.RND", "/srv/accounts/ACCTS/APVEND.RND"},   // from the drive's root
        {"F:ACCTS\\APVEND.RND", "/srv/accounts/WORK/JAN/ACCTS/APVEND.RND"},   // from its current folder
        {"f:ACCTS\\APVEND.RND", "/srv/accounts/WORK/JAN/ACCTS/APVEND.RND"},   // letter in either case
        {"\\ACCTS\\APVEND.RND", "/srv/accounts/ACCTS/APVEND.RND"},     // no drive: the current one
        {"ACCTS\\APVEND.RND", "/srv/accounts/WORK/JAN/ACCTS/APVEND.RND"},
        {"APVEND.RND", "/srv/accounts/WORK/JAN/APVEND.RND"},            // no drive, no directory
        {"C:GLACCTS.RND", "/srv/c/GLACCTS.RND"},                        // root is C's current folder
        {"c:\\DATA\\GLACCTS.RND", "/srv/c/DATA/GLACCTS.RND"},
    };
    for (const auto& c : cases) EXPECT_EQ(p.hostPath(c.dos), c.host) << c.dos;
}

// A set `currentFolder` replaces both the root and the `currentFolders` entry, but only for
// relative names on the current drive. "F:APVEND.RND" gives /home/clerk/APVEND.RND, not
// /srv/accounts/WORK/APVEND.RND.
TEST(HostPath, CurrentFolderHoldsRelativeNamesOfTheCurrentDrive) {
    PathSettings p;
    p.driveRoots = {{'C', "/srv/c"}, {'F', "/srv/accounts"}};
    p.currentDrive = 'F';
    p.currentFolders = {{'F', "WORK"}};
    p.currentFolder = "/home/clerk";

    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"SCREEN.REP", "/home/clerk/SCREEN.REP"},
        {"KORSHELL.BAT", "/home/clerk/KORSHELL.BAT"},
        {"ACCTS\\APVEND.RND", "/home/clerk/ACCTS/APVEND.RND"},
        {"F:APVEND.RND", "/home/clerk/APVEND.RND"},                 // same drive, letter given
        {"\\ACCTS\\APVEND.RND", "/srv/accounts/ACCTS/APVEND.RND"},  // from the root: not the current folder
        {"C:APVEND.RND", "/srv/c/APVEND.RND"},                      // another drive
    };
    for (const auto& c : cases) EXPECT_EQ(p.hostPath(c.dos), c.host) << c.dos;
}

TEST(HostPath, DriveWithoutFolderFailsToOpenWithReason) {
    PathSettings p;
    p.driveRoots = {{'C', "/srv/c"}};
    p.currentDrive = 'C';
    // Starts non-empty so the check below proves that a failed resolve clears the output rather
    // than leaving an old path in it.
    std::string host = "unchanged";
    Failure f = p.resolve("Q:APVEND.RND", host);
    EXPECT_EQ(f.code, code::PathNotFound);
    EXPECT_EQ(f.reason, "no folder set for drive Q:");
    EXPECT_EQ(host, "");
    EXPECT_EQ(p.hostPath("q:APVEND.RND"), "");

    // hostPath has no way to return a reason, only an empty string. Opening that empty name still
    // ends in PathNotFound, the same code resolve gives, so a caller that skips resolve meets the
    // same failure.
    RecordFile file;
    EXPECT_EQ(file.open(p.hostPath("Q:APVEND.RND"), 8).code, code::PathNotFound);
    EXPECT_FALSE(file.isOpen());
}

// ---------------------------------------------------------------------------------------
// Failure codes

TEST(FailureCodes, ErrnoMapping) {
    // EAGAIN is the errno that stands for a lock held elsewhere, and so the one here that becomes
    // PermissionDenied. EACCES goes to OtherIo, although POSIX lets fcntl report a lock conflict
    // with either.
    struct Case {
        int err;
        int code;
    } cases[] = {
        {EAGAIN, code::PermissionDenied}, {ETXTBSY, code::PathFileAccess}, {ENOENT, code::PathNotFound},
        {ENOTDIR, code::PathNotFound},    {ENOSPC, code::DiskFull},        {EDQUOT, code::DiskFull},
        {ENAMETOOLONG, code::BadFileName}, {EIO, code::OtherIo},           {EBADF, code::OtherIo},
        // Permission is never a lock conflict: it must be reported, not waited on.
        {EACCES, code::OtherIo},          {EPERM, code::OtherIo},          {EROFS, code::OtherIo},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureCodeForErrno(c.err), c.code) << std::strerror(c.err);
        Failure f = failureFromErrno(c.err, "/x/y");
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.path, "/x/y");
        EXPECT_EQ(f.reason, std::strerror(c.err));
    }
    // A Failure converts to true when something went wrong. That is why ASSERT_FALSE(call)
    // throughout these tests means that the call succeeded.
    EXPECT_FALSE(Failure::ok());
}

// ---------------------------------------------------------------------------------------
// Record input and output

class RecordIo : public FolderTest {};

TEST_F(RecordIo, PutAndGetByRecordNumber) {
    RecordFile f;
    ASSERT_FALSE(f.open(path("T.RND"), 6));
    // The length is given because the first byte is a NUL, which would otherwise end the string.
    // The literal is split because "ab" are hex digits and would be read as part of the \x1a
    // escape.
    const std::string binary("\x00\xff\x1a" "ab\x80", 6);
    // Record 2 goes in before record 1, so the write lands at byte 6 of an empty file. Position
    // comes from the record number alone, not from the order of the puts.
    ASSERT_FALSE(f.put(2, binary));
    ASSERT_FALSE(f.put(1, "HEADER"));
    ASSERT_FALSE(f.put(3, "abc"));          // short: blank-padded
    ASSERT_FALSE(f.put(4, "TOOLONGXX"));    // long: cut

    EXPECT_EQ(readFile(path("T.RND")), "HEADER" + binary + "abc   TOOLON");
    std::string r;
    ASSERT_FALSE(f.get(2, r));
    EXPECT_EQ(r, binary);
    ASSERT_FALSE(f.get(3, r));
    EXPECT_EQ(r, "abc   ");

    // Four records of 6 bytes: the padded "abc" and the cut "TOOLONGXX" each take exactly one
    // record, so 24 bytes count as 4.
    int64_t bytes = 0, records = 0;
    ASSERT_FALSE(f.length(bytes));
    ASSERT_FALSE(f.recordCount(records));
    EXPECT_EQ(bytes, 24);
    EXPECT_EQ(records, 4);
}

TEST_F(RecordIo, ReadsPastTheEndAsBlanks) {
    writeFile(path("T.RND"), "ABCDEFGH" "IJK");   // one whole record and a torn one
    RecordFile f;
    ASSERT_FALSE(f.open(path("T.RND"), 8));
    // The old content must be replaced in full, including where the file has too few bytes to fill
    // the record.
    std::string r = "stale";
    ASSERT_FALSE(f.get(2, r));
    EXPECT_EQ(r, "IJK     ");
    // Record 9 would start at byte 64 of an 11-byte file. That is a successful read of blanks, not
    // an error, so callers cannot detect the end of the file from get's result.
    ASSERT_FALSE(f.get(9, r));
    EXPECT_EQ(r, std::string(8, ' '));

    // The count rounds down: 11 bytes / 8 = 1. The torn record 2 can be read, yet it is not
    // counted.
    int64_t records = 0;
    ASSERT_FALSE(f.recordCount(records));
    EXPECT_EQ(records, 1);

    // The block is filled with 'x' to show that getBlock writes all 32 bytes: 11 from the file and
    // 21 blanks.
    std::vector<char> block(4 * 8, 'x');
    ASSERT_FALSE(f.getBlock(1, 4, block.data()));
    EXPECT_EQ(std::string(block.begin(), block.end()), "ABCDEFGHIJK" + std::string(21, ' '));
}

TEST_F(RecordIo, EmptyFileIsCreatedCloseOnExec) {
    RecordFile f;
    ASSERT_FALSE(f.open(path("NEW.RND"), 8));
    EXPECT_TRUE(fileExists(path("NEW.RND")));
    // With the flag set, a program started through exec does not inherit the descriptor, which
    // would otherwise keep the file open there.
    EXPECT_TRUE(::fcntl(f.descriptor(), F_GETFD) & FD_CLOEXEC);
    int64_t bytes = -1;
    ASSERT_FALSE(f.length(bytes));
    EXPECT_EQ(bytes, 0);
}

TEST_F(RecordIo, TruncateCutsToWholeRecords) {
    RecordFile f;
    ASSERT_FALSE(f.open(path("T.RND"), 4));
    for (int i = 1; i <= 5; ++i) ASSERT_FALSE(f.put(i, std::to_string(i)));
    // The argument is a number of records to keep, not bytes: 2 records of 4 bytes leave 8. Zero
    // is valid and empties the file.
    ASSERT_FALSE(f.truncate(2));
    EXPECT_EQ(readFile(path("T.RND")), "1   2   ");
    ASSERT_FALSE(f.truncate(0));
    EXPECT_EQ(readFile(path("T.RND")), "");
}

TEST_F(RecordIo, RejectsBadArguments) {
    RecordFile f;
    std::string r;
    EXPECT_EQ(f.get(1, r).code, code::BadFileNumber);   // not open
    EXPECT_EQ(f.put(1, "x").code, code::BadFileNumber);
    EXPECT_EQ(f.lockWhole().code, code::BadFileNumber);
    EXPECT_EQ(f.open(path("T.RND"), 0).code, code::BadRecordLength);

    ASSERT_FALSE(f.open(path("T.RND"), 8));
    // The number of 8-byte records that fit below the presence byte, and so the highest valid
    // record number. Data must not reach that byte, because every open file holds a lock there.
    const int64_t room = RecordFile::PresenceOffset / 8;
    // One value on either side of the range, a negative, and INT64_MAX, whose byte offset would
    // overflow if it were multiplied out before the range check.
    for (int64_t n : {int64_t{0}, int64_t{-1}, room + 1, INT64_MAX}) {
        EXPECT_EQ(f.get(n, r).code, code::BadRecordNumber) << n;
        EXPECT_EQ(f.put(n, "x").code, code::BadRecordNumber) << n;
    }
    std::vector<char> block(16);
    // The first record of this block is valid but the second is not, so the check has to cover the
    // block's end as well as its start.
    EXPECT_EQ(f.getBlock(room, 2, block.data()).code, code::BadRecordNumber);
    // A range whose first record is above its last is refused rather than swapped or taken as
    // empty.
    EXPECT_EQ(f.lockRecords(3, 2).code, code::BadRecordNumber);
    EXPECT_EQ(f.truncate(-1).code, code::BadRecordNumber);
    // The last record below the presence byte is still a record.
    EXPECT_FALSE(f.lockRecords(room, room));
}

TEST_F(RecordIo, OpenInMissingFolderIsPathNotFound) {
    RecordFile f;
    Failure fail = f.open(path("NOFOLDER/T.RND"), 8);
    EXPECT_EQ(fail.code, code::PathNotFound);
    EXPECT_EQ(fail.path, path("NOFOLDER/T.RND"));
    EXPECT_EQ(fail.reason, std::strerror(ENOENT));
}

TEST_F(RecordIo, MovedFileKeepsItsDescriptor) {
    RecordFile a;
    ASSERT_FALSE(a.open(path("T.RND"), 4));
    ASSERT_FALSE(a.lockWhole());
    // The move has to carry the lock state along with the descriptor. Reading `a` afterwards is
    // deliberate: it must report itself closed, so that its destructor leaves b's descriptor
    // alone.
    RecordFile b(std::move(a));
    EXPECT_FALSE(a.isOpen());
    EXPECT_TRUE(b.isOpen());
    EXPECT_TRUE(b.holdsWholeLock());
    // A separate open of the same file tests the lock from outside. Its refusal shows that the
    // lock itself survived the move, not just the flag behind holdsWholeLock.
    RecordFile c;
    ASSERT_FALSE(c.open(path("T.RND"), 4));
    EXPECT_EQ(c.lockWhole().code, code::PermissionDenied);
    c = std::move(b);   // closes c's own file, takes b's
    EXPECT_TRUE(c.holdsWholeLock());
    EXPECT_FALSE(c.put(1, "OK"));
}

// ---------------------------------------------------------------------------------------
// Locks between two open files (in one process they conflict just as between processes)

class Locks : public FolderTest {
protected:
    // The base SetUp comes first because it creates the folder that path() points into. Both
    // handles are opened shared on one file, and the four records are exactly 4 bytes each, so no
    // padding shows up in the expected contents.
    void SetUp() override {
        FolderTest::SetUp();
        ASSERT_FALSE(a.open(path("L.RND"), 4));
        ASSERT_FALSE(b.open(path("L.RND"), 4));
        for (int i = 1; i <= 4; ++i) ASSERT_FALSE(a.put(i, "rec" + std::to_string(i)));
    }
    RecordFile a, b;
    std::string r;
};

TEST_F(Locks, OwnWholeLockNeverConflictsOtherFileIsRefused) {
    ASSERT_FALSE(a.lockWhole());
    EXPECT_TRUE(a.holdsWholeLock());
    EXPECT_FALSE(a.put(2, "mine"));
    EXPECT_FALSE(a.get(2, r));
    EXPECT_EQ(r, "mine");
    EXPECT_FALSE(a.lockWhole());   // taking it again is no conflict

    // A refused call has to return at once. Both handles live in one thread, so a call that waited
    // for the lock would never come back.
    Failure f = b.get(1, r);
    EXPECT_EQ(f.code, code::PermissionDenied);
    EXPECT_EQ(f.path, path("L.RND"));
    EXPECT_EQ(f.reason, "locked by another open file");
    // Record 9 starts at byte 32 of a 16-byte file. The whole lock also covers bytes that do not
    // exist yet, so nobody can append under it.
    EXPECT_EQ(b.put(9, "x").code, code::PermissionDenied);   // past the end too
    EXPECT_EQ(b.lockWhole().code, code::PermissionDenied);
    EXPECT_EQ(b.lockRecords(1, 1).code, code::PermissionDenied);
    EXPECT_EQ(b.truncate(0).code, code::PermissionDenied);
    // Reading the raw file shows that none of b's refused calls changed anything; only a's own
    // "mine" is there.
    EXPECT_EQ(readFile(path("L.RND")), "rec1minerec3rec4");

    ASSERT_FALSE(a.unlockWhole());
    EXPECT_FALSE(a.holdsWholeLock());
    EXPECT_FALSE(b.get(2, r));
    EXPECT_EQ(r, "mine");
    EXPECT_FALSE(b.lockWhole());
    EXPECT_EQ(a.put(1, "x").code, code::PermissionDenied);
}

TEST_F(Locks, RecordLocksCoverOnlyTheirRecords) {
    // Both ends are included: records 2 and 3 are bytes 4 to 11. Records 1 and 4 on either side
    // stay free for b.
    ASSERT_FALSE(a.lockRecords(2, 3));
    EXPECT_FALSE(b.get(1, r));
    EXPECT_FALSE(b.put(4, "b4"));
    EXPECT_EQ(b.get(2, r).code, code::PermissionDenied);
    EXPECT_EQ(b.put(3, "b3").code, code::PermissionDenied);
    // Sharing record 3 alone is enough to refuse the whole request, although record 4 is free, as
    // the later lock on 4 alone shows.
    EXPECT_EQ(b.lockRecords(3, 4).code, code::PermissionDenied);
    EXPECT_EQ(b.lockWhole().code, code::PermissionDenied);
    std::vector<char> block(16);
    EXPECT_EQ(b.getBlock(1, 4, block.data()).code, code::PermissionDenied);   // one probe covers the block
    EXPECT_FALSE(b.getBlock(4, 1, block.data()));
    EXPECT_FALSE(b.lockRecords(4, 4));
    EXPECT_FALSE(a.put(3, "a3"));

    ASSERT_FALSE(a.unlockRecords(2, 3));
    EXPECT_FALSE(b.put(3, "b3"));
    // Record 3 holds b's text because b wrote after a's "a3", once the range was released. Record
    // 4 was written while a still held its lock.
    EXPECT_EQ(readFile(path("L.RND")), "rec1rec2b3  b4  ");
}

TEST_F(Locks, MerelyOpenFilesNeverConflictWithWholeLock) {
    // Whole-file locks stop short of the presence byte that every open file holds.
    ASSERT_FALSE(a.lockWhole());
    // Opening takes a lock on the presence byte. If the whole lock reached that far, no other
    // station could even open the file while one held it.
    RecordFile c;
    EXPECT_FALSE(c.open(path("L.RND"), 4));
    ASSERT_FALSE(a.unlockWhole());
    EXPECT_FALSE(c.lockWhole());
}

TEST_F(Locks, ExclusiveOpenRefusedWhileOpenElsewhere) {
    RecordFile x;
    Failure f = x.open(path("L.RND"), 4, OpenMode::Exclusive);
    // A refused open gives PathFileAccess, while a refused record or lock call gives
    // PermissionDenied, so callers can tell the two conflicts apart.
    EXPECT_EQ(f.code, code::PathFileAccess);
    EXPECT_FALSE(x.isOpen());
    a.close();
    b.close();
    ASSERT_FALSE(x.open(path("L.RND"), 4, OpenMode::Exclusive));
    // The exclusion works both ways: a shared open is refused while an exclusive one stands, and
    // the handle can be used again after that refusal.
    EXPECT_EQ(a.open(path("L.RND"), 4).code, code::PathFileAccess);
    x.close();
    EXPECT_FALSE(a.open(path("L.RND"), 4));
}

// ---------------------------------------------------------------------------------------
// Deleting, renaming and replacing

class FileOps : public FolderTest {};

TEST_F(FileOps, RemoveRefusedWhileAnotherOpenFileHasIt) {
    RecordFile mine, other;
    ASSERT_FALSE(mine.open(path("W.NEW"), 4));
    ASSERT_FALSE(other.open(path("W.NEW"), 4));

    EXPECT_TRUE(isOpenElsewhere(path("W.NEW"), &mine));
    Failure f = removeFile(path("W.NEW"), &mine);
    EXPECT_EQ(f.code, code::PermissionDenied);
    EXPECT_EQ(f.path, path("W.NEW"));
    EXPECT_TRUE(fileExists(path("W.NEW")));

    other.close();
    EXPECT_FALSE(isOpenElsewhere(path("W.NEW"), &mine));
    EXPECT_TRUE(isOpenElsewhere(path("W.NEW")));   // without `own`, the caller's handle counts
    EXPECT_EQ(removeFile(path("W.NEW")).code, code::PermissionDenied);
    // The file can be removed while `mine` still has it open, because passing the handle as `own`
    // takes it out of the probe.
    EXPECT_FALSE(removeFile(path("W.NEW"), &mine));
    EXPECT_FALSE(fileExists(path("W.NEW")));
    EXPECT_FALSE(removeFile(path("W.NEW")));   // missing: no error
}

TEST_F(FileOps, OwnHandleOfAnotherFileDoesNotHideTheProbe) {
    RecordFile mine, other;
    ASSERT_FALSE(mine.open(path("A.RND"), 4));
    ASSERT_FALSE(other.open(path("B.RND"), 4));
    // `mine` has A.RND open, not B.RND. Passing it must not switch the probe off, or the file
    // would be deleted while `other` is using it.
    EXPECT_EQ(removeFile(path("B.RND"), &mine).code, code::PermissionDenied);
}

TEST_F(FileOps, RenameRefusedWhileSourceOrTargetOpenElsewhere) {
    writeFile(path("A.NEW"), "new");
    writeFile(path("A.RND"), "old");
    {
        RecordFile other;
        ASSERT_FALSE(other.open(path("A.NEW"), 4));
        // The target does not exist yet, so the refusal can come only from the source being open.
        // The block then closes `other` before the next case.
        EXPECT_EQ(renameFile(path("A.NEW"), path("B.RND")).code, code::PermissionDenied);
    }
    {
        RecordFile other;
        ASSERT_FALSE(other.open(path("A.RND"), 4));
        EXPECT_EQ(renameFile(path("A.NEW"), path("A.RND")).code, code::PermissionDenied);
        EXPECT_EQ(readFile(path("A.RND")), "old");
    }
    EXPECT_FALSE(renameFile(path("A.NEW"), path("B.RND")));
    EXPECT_EQ(readFile(path("B.RND")), "new");
    EXPECT_FALSE(fileExists(path("A.NEW")));
    // Unlike removeFile, a missing source is an error here, and it is FileNotFound, not the
    // PathNotFound that ENOENT maps to elsewhere.
    Failure f = renameFile(path("A.NEW"), path("C.RND"));
    EXPECT_EQ(f.code, code::FileNotFound);
    EXPECT_EQ(f.path, path("A.NEW"));
}

TEST_F(FileOps, ReplaceRenamesOverTheTargetAndOwnHandleKeepsOldFile) {
    writeFile(path("D.RND"), "OLD1OLD2");
    writeFile(path("D.NEW"), "NEW1");
    RecordFile own;
    ASSERT_FALSE(own.open(path("D.RND"), 4));

    // The target must still be there at the moment of the rename: never delete-then-rename.
    bool targetPresentAtRename = false;
    int unlinks = 0;
    // Saved before the entry is replaced, because the probe below must still perform the rename.
    auto realRename = osCalls().rename;
    osCalls().rename = [&](const char* from, const char* to) {
        targetPresentAtRename = ::access(to, F_OK) == 0;
        return realRename(from, to);
    };
    osCalls().unlink = [&](const char*) { ++unlinks; return 0; };

    ASSERT_FALSE(replaceFile(path("D.NEW"), path("D.RND"), &own));
    EXPECT_TRUE(targetPresentAtRename);
    EXPECT_EQ(unlinks, 0);
    // Puts the real calls back while the locals captured by reference are still alive.
    resetOsCalls();
    EXPECT_EQ(readFile(path("D.RND")), "NEW1");
    EXPECT_FALSE(fileExists(path("D.NEW")));

    // The handle opened before still reads the old file until it is reopened.
    std::string r;
    // Record 2 exists only in the old 8-byte file. Read from the new 4-byte one, it would come
    // back as blanks, so "OLD2" proves which file the handle has.
    ASSERT_FALSE(own.get(2, r));
    EXPECT_EQ(r, "OLD2");
    // Opening a handle that is already open is allowed; it drops the old file and takes the one
    // now at the path.
    ASSERT_FALSE(own.open(path("D.RND"), 4));
    ASSERT_FALSE(own.get(1, r));
    EXPECT_EQ(r, "NEW1");
}

TEST_F(FileOps, ReplaceRefusedOrFailedLeavesOldFileAndCopy) {
    writeFile(path("D.RND"), "OLD1");
    writeFile(path("D.NEW"), "NEW1");
    {
        RecordFile other;
        ASSERT_FALSE(other.open(path("D.RND"), 4));
        EXPECT_EQ(replaceFile(path("D.NEW"), path("D.RND")).code, code::PermissionDenied);
    }
    EXPECT_EQ(readFile(path("D.RND")), "OLD1");

    // The injection is used up by the first rename, so the last replaceFile below succeeds without
    // a reset.
    failNth(osCalls().rename, 1, EIO);
    Failure f = replaceFile(path("D.NEW"), path("D.RND"));
    EXPECT_EQ(f.code, code::OtherIo);
    EXPECT_EQ(f.reason, std::strerror(EIO));
    EXPECT_EQ(readFile(path("D.RND")), "OLD1");
    EXPECT_EQ(readFile(path("D.NEW")), "NEW1");

    EXPECT_EQ(replaceFile(path("GONE.NEW"), path("D.RND")).code, code::FileNotFound);
    EXPECT_FALSE(replaceFile(path("D.NEW"), path("D.RND")));
    EXPECT_EQ(readFile(path("D.RND")), "NEW1");
}

TEST_F(FileOps, LockWholeAfterReplaceLocksTheNewFile) {
    writeFile(path("D.RND"), "OLD1");
    RecordFile stale;
    ASSERT_FALSE(stale.open(path("D.RND"), 4));
    // Another station renamed its copy over the file after probing it: the race the
    // inode check exists for.
    writeFile(path("D.NEW"), "NEW1");
    // The plain system call is used on purpose: replaceFile would probe first and refuse, because
    // `stale` has the target open.
    ASSERT_EQ(::rename(path("D.NEW").c_str(), path("D.RND").c_str()), 0);

    // The lock is first taken on the old file, which is no longer at the path. Comparing inodes
    // reveals this, and lockWhole moves the handle to the new file. Without that, two stations
    // could each hold a "whole" lock on different files.
    ASSERT_FALSE(stale.lockWhole());
    EXPECT_TRUE(stale.holdsWholeLock());
    std::string r;
    ASSERT_FALSE(stale.get(1, r));
    EXPECT_EQ(r, "NEW1");

    RecordFile fresh;
    ASSERT_FALSE(fresh.open(path("D.RND"), 4));
    EXPECT_EQ(fresh.lockWhole().code, code::PermissionDenied);
    EXPECT_EQ(fresh.get(1, r).code, code::PermissionDenied);
    EXPECT_TRUE(isOpenElsewhere(path("D.RND"), &fresh));   // the reopened handle holds the new file
}

// ---------------------------------------------------------------------------------------
// The nth system call failing

class Injected : public FolderTest {};

TEST_F(Injected, DiskFullOnWriteIsReportedWithPathAndReason) {
    RecordFile f;
    ASSERT_FALSE(f.open(path("P.RND"), 4));
    // Installed after the open, so the count starts with the puts: record 1 is call 1, and record
    // 2 is the one that fails.
    failNth(osCalls().pwrite, 2, ENOSPC);
    ASSERT_FALSE(f.put(1, "one"));
    Failure fail = f.put(2, "two");
    EXPECT_EQ(fail.code, code::DiskFull);
    EXPECT_EQ(fail.path, path("P.RND"));
    EXPECT_EQ(fail.reason, std::strerror(ENOSPC));
    ASSERT_FALSE(f.put(3, "tri"));
    // Record 3 went to byte 8 although record 2 was never written. The gap of bytes 4 to 7 reads
    // as zeros, not blanks, and the explicit length of 12 keeps those NULs in the expected string.
    EXPECT_EQ(readFile(path("P.RND")), std::string("one \0\0\0\0tri ", 12));
}

TEST_F(Injected, FailingCallsGiveTheirCodes) {
    RecordFile f;
    ASSERT_FALSE(f.open(path("P.RND"), 4));
    ASSERT_FALSE(f.put(1, "one"));
    std::string r;

    failNth(osCalls().fsync, 1, EIO);
    Failure fail = f.flush();
    EXPECT_EQ(fail.code, code::OtherIo);
    EXPECT_EQ(fail.reason, std::strerror(EIO));
    // The same call succeeds right after the failure, so one error leaves the handle usable.
    EXPECT_FALSE(f.flush());

    failNth(osCalls().pread, 1, EIO);
    EXPECT_EQ(f.get(1, r).code, code::OtherIo);
    EXPECT_FALSE(f.get(1, r));
    EXPECT_EQ(r, "one ");

    failNth(osCalls().fstat, 1, EIO);
    int64_t n = 0;
    EXPECT_EQ(f.recordCount(n).code, code::OtherIo);

    failNth(osCalls().ftruncate, 1, EPERM);
    EXPECT_EQ(f.truncate(0).code, code::OtherIo);
    EXPECT_EQ(readFile(path("P.RND")), "one ");

    failNth(osCalls().unlink, 1, EBUSY);
    // Without closing first, f's own presence lock would refuse the removal with PermissionDenied,
    // and the injected unlink failure would never be reached.
    f.close();
    EXPECT_EQ(removeFile(path("P.RND")).code, code::OtherIo);
    EXPECT_TRUE(fileExists(path("P.RND")));
}

TEST_F(Injected, OpenFailingAtPresenceLockClosesItsDescriptor) {
    std::vector<int> closed;
    auto realClose = osCalls().close;
    osCalls().close = [&](int fd) { closed.push_back(fd); return realClose(fd); };
    int opened = -1;
    auto realOpen = osCalls().open;
    // The assignment passes the descriptor on and also records it, so the test can compare it with
    // the one that gets closed.
    osCalls().open = [&](const char* p, int flags, mode_t m) { return opened = realOpen(p, flags, m); };
    // The first fcntl call of an open is the presence lock, so the file is already open when the
    // failure strikes.
    failNth(osCalls().fcntl, 1, ENOLCK);

    RecordFile f;
    Failure fail = f.open(path("P.RND"), 4);
    EXPECT_EQ(fail.code, code::OtherIo);
    EXPECT_EQ(fail.reason, std::strerror(ENOLCK));
    EXPECT_FALSE(f.isOpen());
    ASSERT_GE(opened, 0);
    // Exactly one close, of exactly that descriptor: none would leak it, and a second could hit a
    // descriptor reused elsewhere.
    EXPECT_EQ(closed, std::vector<int>{opened});
}

TEST_F(Injected, LockWholeThatFailsAfterLockingReleasesIt) {
    RecordFile a, b;
    ASSERT_FALSE(a.open(path("P.RND"), 4));
    ASSERT_FALSE(b.open(path("P.RND"), 4));
    failNth(osCalls().fstat, 1, EIO);   // the inode check after the lock was taken
    EXPECT_EQ(a.lockWhole().code, code::OtherIo);
    EXPECT_FALSE(a.holdsWholeLock());
    // The flag alone could be false while the system still held the lock; only another handle
    // getting it proves the release.
    EXPECT_FALSE(b.lockWhole());
}

TEST_F(Injected, LockWholeWhoseReopenFailsKeepsTheOldFileUnlocked) {
    writeFile(path("D.RND"), "OLD1");
    RecordFile stale, other;
    ASSERT_FALSE(stale.open(path("D.RND"), 4));
    // Opened before the rename, so it has the same old file as `stale` and can tell whether that
    // file's lock was released.
    ASSERT_FALSE(other.open(path("D.RND"), 4));
    writeFile(path("D.NEW"), "NEW1");
    ASSERT_EQ(::rename(path("D.NEW").c_str(), path("D.RND").c_str()), 0);

    failNth(osCalls().open, 1, EMFILE);
    Failure fail = stale.lockWhole();
    EXPECT_EQ(fail.code, code::OtherIo);
    EXPECT_TRUE(stale.isOpen());
    EXPECT_FALSE(stale.holdsWholeLock());
    EXPECT_FALSE(other.lockWhole());   // the old file's lock was given back
}

// ---------------------------------------------------------------------------------------
// Permission refused is an error of its own, never a lock conflict

namespace {

// Fixed arrays instead of std::string, because the struct crosses a pipe as raw bytes and a
// pointer from the child would mean nothing in the parent.
struct OpenOutcome {
    int code = 0;
    char reason[128] = {};
};

OpenOutcome openOnce(const std::string& file) {
    OpenOutcome out;
    RecordFile f;
    Failure fail = f.open(file, 4);
    out.code = fail.code;
    // Copying at most 127 characters into the zeroed array leaves a terminating NUL even when the
    // reason is longer.
    std::strncpy(out.reason, fail.reason.c_str(), sizeof out.reason - 1);
    return out;
}

}  // namespace

TEST_F(FileOps, PermissionDeniedIsNotALockConflict) {
    writeFile(path("P.RND"), "data");
    ASSERT_EQ(::chmod(path("P.RND").c_str(), 0), 0);

    OpenOutcome out;
    if (::geteuid() != 0) {
        out = openOnce(path("P.RND"));
    } else {
        // Root passes every permission check; a child that gives up root meets the refusal.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no unprivileged user to run as";
        // mkdtemp makes the folder accessible to its owner only. Without this, the child would be
        // stopped at the folder and never reach the file's own permissions.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            OpenOutcome o;
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) o = openOnce(path("P.RND"));
            else o.code = -1;
            [[maybe_unused]] auto w = ::write(fds[1], &o, sizeof o);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has closed its write end, so a child that dies without answering gives end of
        // file and a failed assertion instead of a hang. The struct is small enough for the pipe
        // to deliver it in one piece.
        ASSERT_EQ(::read(fds[0], &out, sizeof out), static_cast<ssize_t>(sizeof out));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // -1 is the child's own mark for not having been able to switch user, so no open was tried
        // and there is nothing to judge.
        if (out.code == -1) GTEST_SKIP() << "cannot give up root here";
    }
    EXPECT_NE(out.code, 0);
    // These two codes mean that someone else has the file. A caller that retries on them would
    // wait forever for a permission that no other station can release.
    EXPECT_NE(out.code, code::PermissionDenied);
    EXPECT_NE(out.code, code::PathFileAccess);
    EXPECT_EQ(out.code, failureCodeForErrno(EACCES));
    EXPECT_STREQ(out.reason, std::strerror(EACCES));
}
