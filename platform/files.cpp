// Record files on the shared data drive: name mapping, the system-call table, record
// input/output with DOS-style mandatory locks, and deleting or replacing files that other
// workstations may have open.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

// ---------------------------------------------------------------------------------------
// Failures

int failureCodeForErrno(int err) {
    switch (err) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return code::PermissionDenied;
        case ETXTBSY:
            return code::PathFileAccess;
        case ENOENT:
        case ENOTDIR:
            return code::PathNotFound;
        case ENOSPC:
        case EDQUOT:
            return code::DiskFull;
        case ENAMETOOLONG:
            return code::BadFileName;
        default:
            // EACCES, EPERM and EROFS among them: waiting would not mend a permission.
            return code::OtherIo;
    }
}

Failure failureFromErrno(int err, std::string path) {
    return Failure{failureCodeForErrno(err), std::move(path), std::strerror(err)};
}

namespace {

Failure failure(int failureCode, std::string path, std::string reason) {
    return Failure{failureCode, std::move(path), std::move(reason)};
}

Failure lockedElsewhere(const std::string& path) {
    return failure(code::PermissionDenied, path, "locked by another open file");
}

Failure openElsewhere(const std::string& path) {
    return failure(code::PermissionDenied, path, "open in another program");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DOS names to host paths

namespace {

std::string withSlashes(std::string_view dos) {
    std::string s(dos);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Joins a folder and a relative part with exactly one "/" between them.
std::string joinPath(std::string folder, std::string_view rest) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (rest.empty()) return folder;
    if (folder.empty()) return std::string(rest);
    if (folder == "/") return "/" + std::string(rest);
    return folder + "/" + std::string(rest);
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

// Splits off a drive letter, then picks the base folder. With current drive C and currentFolder
// "/srv/app", "c:ACCTS\X.RND" gives "/srv/app/ACCTS/X.RND". With root "/data/f" for F and "ACCTS"
// as its current folder, "F:X.RND" gives "/data/f/ACCTS/X.RND" and "F:\X.RND" gives
// "/data/f/X.RND".
Failure PathSettings::resolve(std::string_view dosName, std::string& out) const {
    // Cleared first so that a failure leaves it empty, which is all hostPath() has to show for
    // one.
    out.clear();
    const char current = upper(currentDrive);
    char drive = current;
    std::string_view rest = dosName;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = upper(rest[0]);
        rest.remove_prefix(2);
    }
    const std::string relative = withSlashes(rest);
    const bool fromRoot = !relative.empty() && relative.front() == '/';

    if (!fromRoot && drive == current && !currentFolder.empty()) {
        out = joinPath(currentFolder, relative);
        return Failure::ok();
    }
    auto root = driveRoots.find(drive);
    // An empty root folder counts as unset; joined with "\X.RND" it would give the plain "X.RND",
    // which the host takes from the process's working directory.
    if (root == driveRoots.end() || root->second.empty())
        return failure(code::PathNotFound, std::string(dosName),
                       std::string("no folder set for drive ") + drive + ":");
    std::string base = root->second;
    if (!fromRoot) {
        auto folder = currentFolders.find(drive);
        if (folder != currentFolders.end()) base = joinPath(base, withSlashes(folder->second));
    }
    out = joinPath(base, relative);
    return Failure::ok();
}

std::string PathSettings::hostPath(std::string_view dosName) const {
    std::string out;
    resolve(dosName, out);
    return out;
}

// ---------------------------------------------------------------------------------------
// The system-call table

namespace {

OsCalls realOsCalls() {
    OsCalls c;
    c.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    c.close = [](int fd) { return ::close(fd); };
    c.pread = [](int fd, void* buf, size_t n, off_t off) { return ::pread(fd, buf, n, off); };
    c.pwrite = [](int fd, const void* buf, size_t n, off_t off) { return ::pwrite(fd, buf, n, off); };
    c.fcntl = [](int fd, int cmd, struct flock* fl) { return ::fcntl(fd, cmd, fl); };
    c.fsync = [](int fd) { return ::fsync(fd); };
    c.fstat = [](int fd, struct stat* st) { return ::fstat(fd, st); };
    c.stat = [](const char* path, struct stat* st) { return ::stat(path, st); };
    c.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    c.unlink = [](const char* path) { return ::unlink(path); };
    c.ftruncate = [](int fd, off_t len) { return ::ftruncate(fd, len); };
    return c;
}

}  // namespace

// The table is built on the first call and shared by the whole process, so an entry a test
// replaces affects files already open as well as new ones.
OsCalls& osCalls() {
    static OsCalls table = realOsCalls();
    return table;
}

void resetOsCalls() { osCalls() = realOsCalls(); }

// ---------------------------------------------------------------------------------------
// Locks

namespace {

// Builds an absolute byte range. To fcntl a length of 0 means from start to the end of the file
// however far it grows, which would take in the presence byte, so callers must turn away empty
// ranges before they get here.
struct flock lockRange(short type, off_t start, off_t len) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    fl.l_pid = 0;   // must be 0 for open-file-description locks
    return fl;
}

// Asks whether another open file holds a lock that conflicts with `type` on the range.
// Locks of the descriptor's own open file never count.
Failure probeConflict(int fd, short type, off_t start, off_t len, const std::string& path, bool& conflict) {
    struct flock fl = lockRange(type, start, len);
    conflict = false;
    if (osCalls().fcntl(fd, F_OFD_GETLK, &fl) != 0) return failureFromErrno(errno, path);
    conflict = fl.l_type != F_UNLCK;
    return Failure::ok();
}

// Sets or clears a lock without waiting; a lock held by another open file is code 70.
Failure setRangeLock(int fd, short type, off_t start, off_t len, const std::string& path) {
    struct flock fl = lockRange(type, start, len);
    if (osCalls().fcntl(fd, F_OFD_SETLK, &fl) == 0) return Failure::ok();
    const int err = errno;
    if (err == EAGAIN || err == EACCES) return lockedElsewhere(path);
    return failureFromErrno(err, path);
}

// Opens the file read-write (creating it) and takes its presence byte: shared for an
// ordinary open, for writing for an exclusive one.
Failure openMarked(const std::string& path, OpenMode mode, int& fd) {
    fd = -1;
    // O_RDWR serves both modes, as a shared lock needs a descriptor open for reading and a write
    // lock one open for writing. Without O_CLOEXEC a program started from this one could inherit
    // the open file and keep its locks alive after this process closed it. There is no O_TRUNC, so
    // existing records survive.
    const int opened = osCalls().open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (opened < 0) return failureFromErrno(errno, path);
    const short type = mode == OpenMode::Exclusive ? F_WRLCK : F_RDLCK;
    struct flock fl = lockRange(type, RecordFile::PresenceOffset, 1);
    // Set directly rather than through setRangeLock, since a conflict at open time must be
    // reported as code 75 and not 70, and the new descriptor must be closed on failure.
    if (osCalls().fcntl(opened, F_OFD_SETLK, &fl) != 0) {
        // Saved before close(), which can overwrite errno.
        const int err = errno;
        osCalls().close(opened);
        if (err == EAGAIN || err == EACCES)
            return failure(code::PathFileAccess, path,
                           mode == OpenMode::Exclusive ? "open in another program"
                                                       : "opened for exclusive use by another program");
        return failureFromErrno(err, path);
    }
    fd = opened;
    return Failure::ok();
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Record files

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      recordLength_(std::exchange(other.recordLength_, 0)),
      mode_(other.mode_),
      wholeLocked_(std::exchange(other.wholeLocked_, false)) {}

// Closes its own file first; otherwise the overwritten descriptor would stay open and keep its
// presence lock. The exchanged -1 stops the source's destructor from closing the descriptor now
// held here, and the self check keeps a self-move from closing its own file.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        recordLength_ = std::exchange(other.recordLength_, 0);
        mode_ = other.mode_;
        wholeLocked_ = std::exchange(other.wholeLocked_, false);
    }
    return *this;
}

RecordFile::~RecordFile() { close(); }

// The old file is closed before the arguments are checked, so a failed open leaves the handle
// closed. The members are set only after openMarked has succeeded.
Failure RecordFile::open(const std::string& hostPath, int recordLength, OpenMode mode) {
    close();
    if (recordLength <= 0) return failure(code::BadRecordLength, hostPath, "record length must be positive");
    if (hostPath.empty()) return failure(code::PathNotFound, hostPath, "no host folder for this name");
    int fd = -1;
    if (Failure f = openMarked(hostPath, mode, fd)) return f;
    fd_ = fd;
    path_ = hostPath;
    recordLength_ = recordLength;
    mode_ = mode;
    return Failure::ok();
}

void RecordFile::close() {
    if (fd_ >= 0) osCalls().close(fd_);   // closing the open file drops all its locks
    fd_ = -1;
    wholeLocked_ = false;
}

namespace {

Failure notOpen(const std::string& path) { return failure(code::BadFileNumber, path, "file is not open"); }

// Checks records first .. first + count - 1 against the room below the presence byte and
// gives their byte range.
Failure recordRange(const std::string& path, int recordLength, int64_t first, int64_t count,
                           off_t& start, off_t& len) {
    // Works by division and subtraction so that no product can overflow before the check. With
    // 128-byte records room is 2^40 / 128 = 8589934592. First 3 and count 2 give start 256 and
    // length 256. A count of 0 passes and yields length 0, which callers must handle.
    const int64_t room = RecordFile::PresenceOffset / recordLength;
    if (first < 1 || count < 0 || first > room || count > room - (first - 1))
        return failure(code::BadRecordNumber, path, "record number " + std::to_string(first) + " out of range");
    start = static_cast<off_t>((first - 1) * recordLength);
    len = static_cast<off_t>(count * recordLength);
    return Failure::ok();
}

}  // namespace

Failure RecordFile::probe(off_t start, off_t len, bool forWrite) {
    bool conflict = false;
    if (Failure f = probeConflict(fd_, forWrite ? F_WRLCK : F_RDLCK, start, len, path_, conflict)) return f;
    return conflict ? lockedElsewhere(path_) : Failure::ok();
}

Failure RecordFile::setLock(short type, off_t start, off_t len) {
    return setRangeLock(fd_, type, start, len, path_);
}

// Success does not mean n bytes arrived: the end of the file stops the loop quietly, which lets
// callers fill the buffer beforehand and keep that filler. On failure `got` is not set, and part
// of dest may already be overwritten.
Failure readAt(int fd, char* dest, size_t n, off_t off, const std::string& path, size_t* got) {
    size_t done = 0;
    while (done < n) {
        const ssize_t part = osCalls().pread(fd, dest + done, n - done, off + static_cast<off_t>(done));
        if (part < 0) {
            if (errno == EINTR) continue;
            return failureFromErrno(errno, path);
        }
        if (part == 0) break;
        done += static_cast<size_t>(part);
    }
    if (got != nullptr) *got = done;
    return Failure::ok();
}

Failure writeAt(int fd, const char* src, size_t n, off_t off, const std::string& path) {
    size_t done = 0;
    while (done < n) {
        const ssize_t put = osCalls().pwrite(fd, src + done, n - done, off + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return failureFromErrno(errno, path);
        }
        if (put == 0) return failure(code::OtherIo, path, "nothing was written");
        done += static_cast<size_t>(put);
    }
    return Failure::ok();
}

Failure RecordFile::get(int64_t recordNumber, std::string& out) {
    if (!isOpen()) return notOpen(path_);
    off_t start = 0, len = 0;
    if (Failure f = recordRange(path_, recordLength_, recordNumber, 1, start, len)) return f;
    if (Failure f = probe(start, len, false)) return f;
    // The blanks put in first are what remains wherever the file has no bytes. With 100-byte
    // records and a 250-byte file, record 3 starts at 200 and returns 50 bytes of data followed by
    // 50 blanks.
    out.assign(static_cast<size_t>(len), ' ');
    return readAt(fd_, out.data(), out.size(), start, path_);
}

Failure RecordFile::put(int64_t recordNumber, std::string_view bytes) {
    if (!isOpen()) return notOpen(path_);
    off_t start = 0, len = 0;
    if (Failure f = recordRange(path_, recordLength_, recordNumber, 1, start, len)) return f;
    if (Failure f = probe(start, len, true)) return f;
    // A full record is written each time, so a shorter value leaves no tail of the old one and a
    // longer value cannot spill into the next record. With 10-byte records, "ABCD" is stored with
    // 6 blanks after it.
    std::string record(static_cast<size_t>(len), ' ');
    std::memcpy(record.data(), bytes.data(), std::min(bytes.size(), record.size()));
    return writeAt(fd_, record.data(), record.size(), start, path_);
}

Failure RecordFile::getBlock(int64_t first, int64_t count, char* dest) {
    if (!isOpen()) return notOpen(path_);
    off_t start = 0, len = 0;
    if (Failure f = recordRange(path_, recordLength_, first, count, start, len)) return f;
    // A zero-length probe would reach to the end of the file and beyond, so a count of 0 ends
    // here, with dest untouched.
    if (len == 0) return Failure::ok();
    if (Failure f = probe(start, len, false)) return f;
    std::memset(dest, ' ', static_cast<size_t>(len));
    return readAt(fd_, dest, static_cast<size_t>(len), start, path_);
}

// Order matters: the lock is taken first and the path compared after, so a replacement made while
// this call was getting the lock is noticed. On success the lock is on the file the path named at
// that comparison.
Failure RecordFile::lockWhole() {
    if (!isOpen()) return notOpen(path_);
    if (Failure f = setLock(F_WRLCK, 0, PresenceOffset)) return f;
    wholeLocked_ = true;
    if (Failure f = reopenIfReplaced()) {
        // A failed call must not leave a lock behind. The lock may be on the old file, if its
        // replacement could not be opened, or on the newest one, after the last round. When the
        // new file could not be locked, wholeLocked_ is false and there is nothing to free.
        if (isOpen() && wholeLocked_) unlockWhole();
        return f;
    }
    return Failure::ok();
}

// The lock was taken on the file this handle names, which is not atomic with the probe a
// rebuilding workstation made before renaming its copy over the path: when the path now
// names another file, open that one and lock it instead. A few rounds settle it; a file
// that keeps being replaced is reported as a sharing conflict, to be waited on.
Failure RecordFile::reopenIfReplaced() {
    // A round that finds another file ends with that file locked, and the next round compares
    // again. One replacement therefore takes two rounds: the first switches files, the second
    // finds them equal and returns.
    for (int round = 0; round < 8; ++round) {
        struct stat held {}, named {};
        if (osCalls().fstat(fd_, &held) != 0) return failureFromErrno(errno, path_);
        // ENOENT is not an error here: when nothing is at the path, openMarked creates an empty
        // file and the handle moves to it.
        if (osCalls().stat(path_.c_str(), &named) == 0) {
            if (sameFile(held, named)) return Failure::ok();
        } else if (errno != ENOENT) {
            return failureFromErrno(errno, path_);
        }
        // The new file is opened before the old one is closed, so if that fails the handle still
        // has a valid descriptor and its lock for lockWhole to release.
        int fresh = -1;
        if (Failure f = openMarked(path_, mode_, fresh)) return f;
        osCalls().close(fd_);   // drops the old file's locks
        fd_ = fresh;
        wholeLocked_ = false;
        if (Failure f = setLock(F_WRLCK, 0, PresenceOffset)) return f;
        wholeLocked_ = true;
    }
    return failure(code::PathFileAccess, path_, "the file keeps being replaced");
}

Failure RecordFile::unlockWhole() {
    if (!isOpen()) return notOpen(path_);
    if (Failure f = setLock(F_UNLCK, 0, PresenceOffset)) return f;
    wholeLocked_ = false;
    return Failure::ok();
}

Failure RecordFile::lockRecords(int64_t first, int64_t last) {
    if (!isOpen()) return notOpen(path_);
    off_t start = 0, len = 0;
    // Both ends are included, hence the + 1: records 3 to 5 of 100 bytes lock 300 bytes from
    // offset 200.
    if (Failure f = recordRange(path_, recordLength_, first, last - first + 1, start, len)) return f;
    // A last record of first - 1 gives a count of 0, and a lock of length 0 would run on over the
    // presence byte.
    if (len == 0) return failure(code::BadRecordNumber, path_, "empty record range");
    return setLock(F_WRLCK, start, len);
}

Failure RecordFile::unlockRecords(int64_t first, int64_t last) {
    if (!isOpen()) return notOpen(path_);
    off_t start = 0, len = 0;
    if (Failure f = recordRange(path_, recordLength_, first, last - first + 1, start, len)) return f;
    // Here a length of 0 would also clear this handle's own presence lock, and the file would no
    // longer look open to others.
    if (len == 0) return failure(code::BadRecordNumber, path_, "empty record range");
    return setLock(F_UNLCK, start, len);
}

Failure RecordFile::length(int64_t& bytes) {
    bytes = 0;
    if (!isOpen()) return notOpen(path_);
    struct stat st {};
    if (osCalls().fstat(fd_, &st) != 0) return failureFromErrno(errno, path_);
    bytes = static_cast<int64_t>(st.st_size);
    return Failure::ok();
}

Failure RecordFile::recordCount(int64_t& records) {
    records = 0;
    int64_t bytes = 0;
    if (Failure f = length(bytes)) return f;
    // Division drops a partial record at the end: 250 bytes of 100-byte records count as 2, though
    // get(3) still returns the last 50 bytes.
    records = bytes / recordLength_;
    return Failure::ok();
}

Failure RecordFile::flush() {
    if (!isOpen()) return notOpen(path_);
    if (osCalls().fsync(fd_) != 0) return failureFromErrno(errno, path_);
    return Failure::ok();
}

Failure RecordFile::truncate(int64_t records) {
    if (!isOpen()) return notOpen(path_);
    if (records < 0 || records > PresenceOffset / recordLength_)
        return failure(code::BadRecordNumber, path_, "record count " + std::to_string(records) + " out of range");
    // When start equals PresenceOffset, which 128-byte records reach at a count of 2^33, nothing
    // lies between it and the presence byte. The probe is then skipped, because its length of 0
    // would take in the presence locks of other stations.
    const off_t start = static_cast<off_t>(records * recordLength_);
    // Cutting records away writes them, so another file's lock on them refuses it.
    if (start < PresenceOffset)
        if (Failure f = probe(start, PresenceOffset - start, true)) return f;
    if (osCalls().ftruncate(fd_, start) != 0) return failureFromErrno(errno, path_);
    return Failure::ok();
}

// ---------------------------------------------------------------------------------------
// Deleting, renaming and replacing files that others may have open

namespace {

// Whether another open file holds the presence byte of the file at path. Asked through the
// caller's own handle when it names that very file, so that its own presence lock does not
// count; otherwise through a short-lived read-only descriptor (an open-file-description
// lock, unlike a per-process one, survives closing it).
Failure presenceHeld(const std::string& path, RecordFile* own, bool& exists, bool& held) {
    exists = true;
    held = false;
    // `own` may hold a different file from the one now at the path, for instance after a
    // replacement, so the two are matched by identity and not by name. A mismatch or a failed stat
    // falls through to the separate descriptor.
    if (own && own->isOpen()) {
        struct stat mine {}, named {};
        if (osCalls().fstat(own->descriptor(), &mine) == 0 && osCalls().stat(path.c_str(), &named) == 0 &&
            sameFile(mine, named))
            return probeConflict(own->descriptor(), F_WRLCK, RecordFile::PresenceOffset, 1, path, held);
    }
    // Read-only is enough, since F_OFD_GETLK only asks about a write lock. Without O_CREAT a
    // missing file is reported through `exists` and not created.
    const int fd = osCalls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) {
            exists = false;
            return Failure::ok();
        }
        return failureFromErrno(errno, path);
    }
    Failure f = probeConflict(fd, F_WRLCK, RecordFile::PresenceOffset, 1, path, held);
    osCalls().close(fd);
    return f;
}

// A rename's ENOENT: a missing source is "file not found", otherwise a folder is missing.
Failure renameFailure(int err, const std::string& from, const std::string& to) {
    if (err == ENOENT) {
        // rename gives ENOENT for either side, so the source is looked up again to tell which one
        // is missing.
        struct stat st {};
        if (osCalls().stat(from.c_str(), &st) != 0)
            return failure(code::FileNotFound, from, std::strerror(ENOENT));
        return failure(code::PathNotFound, to, std::strerror(ENOENT));
    }
    return failureFromErrno(err, from);
}

}  // namespace

Failure removeFile(const std::string& hostPath, RecordFile* own) {
    bool exists = false, held = false;
    if (Failure f = presenceHeld(hostPath, own, exists, held)) return f;
    if (!exists) return Failure::ok();
    if (held) return openElsewhere(hostPath);
    // Another station may delete the file after the probe; ENOENT then still means the wanted
    // result.
    if (osCalls().unlink(hostPath.c_str()) != 0 && errno != ENOENT) return failureFromErrno(errno, hostPath);
    return Failure::ok();
}

Failure renameFile(const std::string& from, const std::string& to, RecordFile* own) {
    bool exists = false, held = false;
    if (Failure f = presenceHeld(from, own, exists, held)) return f;
    if (!exists) return failure(code::FileNotFound, from, std::strerror(ENOENT));
    if (held) return openElsewhere(from);
    // Renaming over a file that others have open would leave them writing into a lost file.
    if (Failure f = presenceHeld(to, own, exists, held)) return f;
    if (exists && held) return openElsewhere(to);
    if (osCalls().rename(from.c_str(), to.c_str()) != 0) return renameFailure(errno, from, to);
    return Failure::ok();
}

// Only the target is probed, not the copy. A missing copy shows up as the rename's ENOENT, which
// renameFailure reports as code 53.
Failure replaceFile(const std::string& copy, const std::string& target, RecordFile* ownTarget) {
    bool exists = false, held = false;
    if (Failure f = presenceHeld(target, ownTarget, exists, held)) return f;
    if (exists && held) return openElsewhere(target);
    if (osCalls().rename(copy.c_str(), target.c_str()) != 0) return renameFailure(errno, copy, target);
    return Failure::ok();
}

bool fileExists(const std::string& hostPath) {
    struct stat st {};
    return osCalls().stat(hostPath.c_str(), &st) == 0;
}

// A failed probe also gives false, so only true is a firm answer; removeFile, renameFile and
// replaceFile pass that failure on instead.
bool isOpenElsewhere(const std::string& hostPath, RecordFile* own) {
    bool exists = false, held = false;
    if (presenceHeld(hostPath, own, exists, held)) return false;
    return exists && held;
}

}  // namespace platform
