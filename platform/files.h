#pragma once
// Record files on the shared data drive.
//
// A data file is a sequence of fixed-length records, numbered from 1, opened by several
// workstations at once. DOS gave the suite mandatory locks and refused to delete a file
// that another station had open; Linux gives neither, so this layer rebuilds both:
//
//  * Locks are open-file-description locks (F_OFD_SETLK, never blocking). They belong to
//    the open file, not the process, so closing another descriptor of the same file does
//    not drop them (per-process POSIX locks would), and they work on network file systems.
//  * Every get and put first asks (F_OFD_GETLK) whether another open file holds a
//    conflicting lock on its bytes and fails with code 70 if so, as DOS would.
//  * Every open record file holds a shared lock on one presence byte far past any record.
//    Deleting or renaming a data file probes that byte and fails with code 70 while any
//    other open file holds it. Whole-file locks stop short of it, so they never conflict
//    with a station that merely has the file open.
//
// All operating-system calls go through one table (osCalls()) so that a test can make the
// Nth call fail.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct flock;

namespace platform {

// Failure codes the common error handler tells apart (the DOS run-time error numbers).
namespace code {
constexpr int DeviceFault = 25;
constexpr int PaperOut = 27;
constexpr int BadFileNumber = 52;      // the file is not open
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int BadRecordLength = 59;
constexpr int DiskFull = 61;
constexpr int BadRecordNumber = 63;
constexpr int BadFileName = 64;
constexpr int PermissionDenied = 70;   // locked by another open file
constexpr int PathFileAccess = 75;     // sharing conflict on open, lock or access
constexpr int PathNotFound = 76;
constexpr int OtherIo = 57;            // any other input/output failure, and permission refused
}  // namespace code

// The outcome of a platform operation: code 0 is success. A failure carries the host path
// and the system's reason so that the operator is told what to mend.
struct Failure {
    int code = 0;
    std::string path;
    std::string reason;
    explicit operator bool() const { return code != 0; }
    static Failure ok() { return {}; }
};

// Maps a failed system call's errno to a failure code: lock conflicts (EAGAIN) become 70,
// sharing conflicts (ETXTBSY) 75; a missing folder is 76, a full disk 61, a name too long 64.
// Permission refused (EACCES, EPERM, EROFS) is 57 like any other failure, so it is reported
// and never waited on; the lock calls, where EACCES means a conflict, report 70 themselves.
int failureCodeForErrno(int err);
Failure failureFromErrno(int err, std::string path);

// ---------------------------------------------------------------------------------------
// DOS names to host paths

// A drive letter (either case) maps to a host folder; a name without a drive is on the
// current drive. On each drive a name whose directory starts with "\" is from the drive's
// root, any other from the drive's current folder. "\" becomes "/".
//
// currentFolder, when set, is the current drive's current folder as the program sees it
// (where SCREEN.REP and KORSHELL.BAT live): every relative name on the current drive, with
// or without its letter and with or without a directory, is taken from it, so that
// "APVEND.RND" and "ACCTS\..\APVEND.RND" name one file. Unset, the current drive's
// entry of currentFolders is used as on any other drive.
struct PathSettings {
    std::map<char, std::string> driveRoots;        // upper-case letter -> host folder
    char currentDrive = 'C';                       // drive of names without a drive
    std::map<char, std::string> currentFolders;    // per drive, relative to its root ("" = root)
    std::string currentFolder;                     // host folder of the program's current directory

    // Host path of a DOS name such as "F:ACCTS\APVEND.RND" or "SCREEN.REP"; empty when the
    // name's drive has no folder (opening "" then fails with code 76).
    std::string hostPath(std::string_view dosName) const;
    // The same mapping, failing with code 76 and "no folder set for drive X:" when the
    // drive has no folder.
    Failure resolve(std::string_view dosName, std::string& hostPath) const;
};

// ---------------------------------------------------------------------------------------
// The seam to the operating system

struct OsCalls {
    std::function<int(const char*, int, mode_t)> open;
    std::function<int(int)> close;
    std::function<ssize_t(int, void*, size_t, off_t)> pread;
    std::function<ssize_t(int, const void*, size_t, off_t)> pwrite;
    std::function<int(int, int, struct flock*)> fcntl;
    std::function<int(int)> fsync;
    std::function<int(int, struct stat*)> fstat;
    std::function<int(const char*, struct stat*)> stat;
    std::function<int(const char*, const char*)> rename;
    std::function<int(const char*)> unlink;
    std::function<int(int, off_t)> ftruncate;
};
// The table in use; tests replace entries and put the defaults back with resetOsCalls().
OsCalls& osCalls();
void resetOsCalls();

// Reads up to n bytes at off through the table, going on after interrupted and short reads;
// what lies past the end of the file is left as it was, and `got` (when given) says how
// many bytes were read.
Failure readAt(int fd, char* dest, size_t n, off_t off, const std::string& path, size_t* got = nullptr);
// Writes all n bytes at off through the table; a write that takes nothing fails with code 57.
Failure writeAt(int fd, const char* src, size_t n, off_t off, const std::string& path);

// ---------------------------------------------------------------------------------------
// Record files

enum class OpenMode {
    Shared,      // read-write, other workstations may open it too (every data file)
    Exclusive,   // read-write, refused while another open file has it (takes the presence byte for writing)
};

class RecordFile {
public:
    // Offset of the presence byte; whole-file locks cover [0, PresenceOffset).
    static constexpr off_t PresenceOffset = off_t{1} << 40;

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile();

    // Opens (creating a missing file empty) with a fixed record length, close-on-exec,
    // and takes the presence byte. Another open file that keeps this one out (an exclusive
    // holder, or any holder for an exclusive open) fails with code 75.
    Failure open(const std::string& hostPath, int recordLength, OpenMode mode = OpenMode::Shared);
    // Closing drops this file's locks; closing a file that is not open is no error.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    int recordLength() const { return recordLength_; }
    int descriptor() const { return fd_; }

    // Record n (1-based) into out, recordLength bytes; a record past the end reads as blanks.
    Failure get(int64_t recordNumber, std::string& out);
    // Writes record n (1-based); bytes shorter than the record are blank-padded, longer cut.
    Failure put(int64_t recordNumber, std::string_view bytes);
    // Reads `count` records from `first` into dest (count * recordLength bytes) in one
    // sequential read with one lock probe; records past the end read as blanks.
    Failure getBlock(int64_t first, int64_t count, char* dest);

    // Whole-file and byte-range locks (records first..last). Never blocking: a conflict
    // fails with code 70. Locks of this open file never conflict with its own get and put.
    // lockWhole then checks that the handle still names the file at its path; when the file
    // was replaced by a rename, it opens the new file and locks that instead.
    // unlockWhole also drops record locks of this open file, and unlockRecords frees its
    // records even inside this file's whole-file lock.
    Failure lockWhole();
    Failure unlockWhole();
    Failure lockRecords(int64_t first, int64_t last);
    Failure unlockRecords(int64_t first, int64_t last);
    bool holdsWholeLock() const { return wholeLocked_; }

    // File length in bytes, and the number of whole records in it.
    Failure length(int64_t& bytes);
    Failure recordCount(int64_t& records);

    Failure flush();
    Failure truncate(int64_t records);

private:
    Failure probe(off_t start, off_t len, bool forWrite);
    Failure setLock(short type, off_t start, off_t len);
    Failure reopenIfReplaced();

    int fd_ = -1;
    std::string path_;
    int recordLength_ = 0;
    OpenMode mode_ = OpenMode::Shared;
    bool wholeLocked_ = false;
};

// Deletes a data file; refused with code 70 while another open file holds its presence
// byte. `own` is the caller's handle of the same file (its presence lock does not count;
// any other handle, even of this process, does). A missing file is no error.
Failure removeFile(const std::string& hostPath, RecordFile* own = nullptr);
// Renames a file, refused like removeFile while the source, or a target it would replace,
// is open elsewhere. A missing source is code 53.
Failure renameFile(const std::string& from, const std::string& to, RecordFile* own = nullptr);
// Replaces `target` by the finished copy `copy` with one atomic rename over it, so that a
// crash leaves the old file or the new one, never none. Refused like removeFile while the
// target is open elsewhere. `ownTarget` keeps reading the old file until it is reopened
// (or takes its whole-file lock, which reopens it).
Failure replaceFile(const std::string& copy, const std::string& target, RecordFile* ownTarget = nullptr);
bool fileExists(const std::string& hostPath);
// True when another open file holds the presence byte of the file at this path.
bool isOpenElsewhere(const std::string& hostPath, RecordFile* own = nullptr);

}  // namespace platform
