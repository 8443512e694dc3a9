// Replacing several data files at once: the job's plan and commit record, the swaps, and
// the recovery that finishes or rolls back a job that died.
#include "platform/replacejob.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

namespace platform {

// ---------------------------------------------------------------------------------------
// Small helpers

namespace {

constexpr const char* LockExtension = ".JOB";
constexpr const char* RecordExtension = ".CMT";
constexpr const char* TempRecordExtension = ".CMT.TMP";
constexpr const char* PlanMagic = "REPLACE PLAN 1\n";
constexpr const char* CommitMagic = "REPLACE COMMIT 1\n";
constexpr const char* JournalExtension = ".WJN";
constexpr const char* JournalMagic = "WRITE JOURNAL 1\n";
// A journal holds a section's records; anything larger is not one of ours.
constexpr off_t MaxJournalBytes = off_t{1} << 30;
// A plan or record names a handful of files; anything larger is not one of ours.
constexpr off_t MaxRecordBytes = 1 << 20;

Failure failure(int failureCode, std::string path, std::string reason) {
    return Failure{failureCode, std::move(path), std::move(reason)};
}

std::string absoluteNormal(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool validJobName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '$';
    });
}

uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) crc = table[(crc ^ c) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Both record formats end in "CRC <8 hex digits>\n" over everything before it: a record cut
// short or changed anywhere fails the check.
std::string crcText(const std::string& body) {
    char check[16];
    std::snprintf(check, sizeof check, "%08x", crc32(body));
    return check;
}

std::string sealed(const std::string& body) { return body + "CRC " + crcText(body) + "\n"; }

// The body of a sealed record that begins with `magic`; false when the check fails.
bool unsealed(const std::string& bytes, const std::string& magic, std::string& body) {
    const size_t crcAt = bytes.rfind("CRC ");
    if (crcAt == std::string::npos || bytes.size() != crcAt + 4 + 8 + 1 || bytes.back() != '\n') return false;
    body = bytes.substr(0, crcAt);
    if (bytes.compare(crcAt + 4, 8, crcText(body)) != 0) return false;
    return body.compare(0, magic.size(), magic) == 0;
}

struct Named {
    std::string copy;
    std::string target;
};

// "<magic><count>\n" then "<copy>\t<target>\n" per swap, sealed.
std::string encode(const char* magic, const std::vector<Named>& swaps) {
    std::string body = magic;
    body += std::to_string(swaps.size()) + "\n";
    for (const Named& s : swaps) body += s.copy + "\t" + s.target + "\n";
    return sealed(body);
}

bool decode(const std::string& bytes, const char* magic, std::vector<Named>& swaps) {
    swaps.clear();
    const std::string m = magic;
    std::string body;
    if (!unsealed(bytes, m, body)) return false;
    size_t at = m.size();
    const size_t countEnd = body.find('\n', at);
    if (countEnd == std::string::npos || countEnd == at) return false;
    size_t count = 0;
    for (size_t i = at; i < countEnd; ++i) {
        if (body[i] < '0' || body[i] > '9' || count > 100000) return false;
        count = count * 10 + static_cast<size_t>(body[i] - '0');
    }
    at = countEnd + 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t lineEnd = body.find('\n', at);
        if (lineEnd == std::string::npos) return false;
        const std::string line = body.substr(at, lineEnd - at);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) return false;
        swaps.push_back({line.substr(0, tab), line.substr(tab + 1)});
        at = lineEnd + 1;
    }
    return at == body.size();
}

// A lock file is ours when it holds a plan or the beginning of one (a crash while it was
// written), or nothing; a stranger's file of that name is left alone.
bool looksLikePlan(const std::string& bytes) {
    const std::string magic = PlanMagic;
    if (bytes.empty()) return true;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; })) return true;
    const size_t n = std::min(bytes.size(), magic.size());
    return bytes.compare(0, n, magic, 0, n) == 0;
}

Failure writeAll(int fd, const std::string& bytes, const std::string& path) {
    return writeAt(fd, bytes.data(), bytes.size(), 0, path);
}

// Reads a file whole; one larger than `maxBytes` is not one of ours (`what` it is not).
Failure readAll(int fd, std::string& bytes, const std::string& path, off_t maxBytes = MaxRecordBytes,
                const char* what = "not a replacement record") {
    bytes.clear();
    struct stat st {};
    if (osCalls().fstat(fd, &st) != 0) return failureFromErrno(errno, path);
    if (st.st_size > maxBytes) return failure(code::OtherIo, path, what);
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    if (Failure f = readAt(fd, bytes.data(), bytes.size(), 0, path, &got)) return f;
    bytes.resize(got);   // the file may have shrunk since fstat
    return Failure::ok();
}

// Reads a small file whole; a missing one is no failure.
Failure readFile(const std::string& path, std::string& bytes, bool& exists) {
    bytes.clear();
    exists = false;
    const int fd = osCalls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) return Failure::ok();
        return failureFromErrno(errno, path);
    }
    exists = true;
    Failure f = readAll(fd, bytes, path);
    osCalls().close(fd);
    return f;
}

// Whether a path names a file; any answer other than "no such file" is a failure, so that
// a passing fault is never taken for a swap already done.
Failure pathExists(const std::string& path, bool& exists) {
    struct stat st {};
    exists = false;
    if (osCalls().stat(path.c_str(), &st) == 0) {
        exists = true;
        return Failure::ok();
    }
    if (errno == ENOENT) return Failure::ok();
    return failureFromErrno(errno, path);
}

Failure unlinkIfPresent(const std::string& path) {
    if (osCalls().unlink(path.c_str()) == 0 || errno == ENOENT) return Failure::ok();
    return failureFromErrno(errno, path);
}

Failure flushFd(int fd, const std::string& path) {
    if (osCalls().fsync(fd) != 0) return failureFromErrno(errno, path);
    return Failure::ok();
}

// A rename or unlink is only on the disk once its folder is flushed.
Failure flushFolder(const std::string& folder) {
    const int fd = osCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return failureFromErrno(errno, folder);
    Failure f = flushFd(fd, folder);
    osCalls().close(fd);
    return f;
}

Failure flushFolders(const std::set<std::string>& folders) {
    for (const std::string& folder : folders)
        if (Failure f = flushFolder(folder)) return f;
    return Failure::ok();
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An open-file-description write lock on the whole file, however long, without waiting: the
// fcntl result. Closing the file, or the program dying, lets go of it.
int lockWholeFile(int fd) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return osCalls().fcntl(fd, F_OFD_SETLK, &fl);
}

// Takes the job's lock file for writing. `busy` when another open file holds it: the job is
// running (or being recovered) elsewhere. The lock is an open-file-description lock, so a
// program that dies lets go of it. Like lockWhole, a lock taken on a file that was removed
// and made anew meanwhile is let go and taken on the file now at the path.
Failure takeJobLock(const std::string& path, bool create, int& fd, bool& busy, bool& exists) {
    fd = -1;
    busy = false;
    exists = true;
    for (int round = 0; round < 8; ++round) {
        const int opened = osCalls().open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (opened < 0) {
            if (!create && errno == ENOENT) {
                exists = false;
                return Failure::ok();
            }
            return failureFromErrno(errno, path);
        }
        if (lockWholeFile(opened) != 0) {
            const int err = errno;
            osCalls().close(opened);
            if (err == EAGAIN || err == EACCES) {
                busy = true;
                return Failure::ok();
            }
            return failureFromErrno(err, path);
        }
        struct stat held {}, named {};
        if (osCalls().fstat(opened, &held) != 0) {
            const int err = errno;
            osCalls().close(opened);
            return failureFromErrno(err, path);
        }
        const bool namedNow = osCalls().stat(path.c_str(), &named) == 0;
        const int err = namedNow ? 0 : errno;
        if (namedNow && sameFile(held, named)) {
            fd = opened;
            return Failure::ok();
        }
        osCalls().close(opened);
        if (!namedNow && err != ENOENT) return failureFromErrno(err, path);
        if (!create) {
            exists = false;
            return Failure::ok();
        }
    }
    return failure(code::PathFileAccess, path, "the job's lock file keeps being replaced");
}

using OwnHandle = std::function<RecordFile*(const std::string& target)>;

// Finishes or rolls back the job whose lock file this program holds (fd). A valid commit
// record: every swap whose copy is still there is done, then the record goes. Otherwise the
// job never committed: a torn record goes, and so do the copies the plan names. The lock
// file itself is removed when `removeLockFile`, else left for the caller to write anew.
Failure recoverLocked(const std::string& folder, const std::string& name, int lockFd, const OwnHandle& own,
                      bool removeLockFile) {
    const std::string lockPath = joinPath(folder, name + LockExtension);
    const std::string recordPath = joinPath(folder, name + RecordExtension);
    const std::string tempPath = joinPath(folder, name + TempRecordExtension);

    std::string record;
    bool recordExists = false;
    if (Failure f = readFile(recordPath, record, recordExists)) return f;
    std::vector<Named> swaps;
    Failure first;
    if (recordExists && decode(record, CommitMagic, swaps)) {
        std::set<std::string> folders;
        for (const Named& s : swaps) {
            bool copyThere = false;
            Failure f = pathExists(s.copy, copyThere);
            if (!f && copyThere) f = replaceFile(s.copy, s.target, own ? own(s.target) : nullptr);
            if (f && !first) first = f;   // the other swaps still go ahead: the data goes forward
            folders.insert(folderOf(s.target));
        }
        if (Failure f = flushFolders(folders); f && !first) first = f;
        if (first) return first;   // the record stays, so that a later run finishes the job
        if (Failure f = unlinkIfPresent(recordPath)) return f;
    } else {
        if (recordExists)
            if (Failure f = unlinkIfPresent(recordPath)) return f;
        std::string plan;
        if (Failure f = readAll(lockFd, plan, lockPath)) return f;
        std::vector<Named> planned;
        if (decode(plan, PlanMagic, planned)) {
            for (const Named& s : planned) {
                Failure f = removeFile(s.copy);
                if (f && !first) first = f;
            }
        }
        if (first) return first;
    }
    if (Failure f = unlinkIfPresent(tempPath)) return f;
    if (removeLockFile)
        if (Failure f = unlinkIfPresent(lockPath)) return f;
    return flushFolder(folder);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The job

ReplaceJob::ReplaceJob(std::string folder, std::string name)
    : folder_(absoluteNormal(folder)), name_(std::move(name)) {}

ReplaceJob::~ReplaceJob() {
    if (stage_ == Stage::Begun) abandon();
    releaseLock();
}

std::string ReplaceJob::lockPath() const { return joinPath(folder_, name_ + LockExtension); }
std::string ReplaceJob::recordPath() const { return joinPath(folder_, name_ + RecordExtension); }

void ReplaceJob::addSwap(const std::string& copy, const std::string& target, RecordFile* ownTarget) {
    swaps_.push_back({absoluteNormal(copy), absoluteNormal(target), ownTarget, false});
}

Failure ReplaceJob::checkSwaps() const {
    if (!validJobName(name_)) return failure(code::BadFileName, name_, "not a replacement job name");
    std::set<std::string> seen{lockPath(), recordPath(), joinPath(folder_, name_ + TempRecordExtension)};
    for (const Swap& s : swaps_) {
        for (const std::string* p : {&s.copy, &s.target}) {
            if (p->find_first_of(std::string("\t\n\0", 3)) != std::string::npos)
                return failure(code::BadFileName, *p, "a file name holds a tab or line break");
            if (!seen.insert(*p).second)
                return failure(code::BadFileName, *p, "a file is named twice in one replacement");
        }
        if (folderOf(s.copy) != folderOf(s.target))
            return failure(code::BadFileName, s.copy, "a copy must lie in the folder of the file it replaces");
    }
    return Failure::ok();
}

void ReplaceJob::releaseLock() {
    if (lockFd_ >= 0) osCalls().close(lockFd_);   // closing lets go of the lock
    lockFd_ = -1;
}

Failure ReplaceJob::begin() {
    if (stage_ != Stage::Planning) return failure(code::BadFileMode, lockPath(), "the job was already begun");
    if (Failure f = checkSwaps()) return f;
    bool busy = false, exists = false;
    if (Failure f = takeJobLock(lockPath(), true, lockFd_, busy, exists)) return f;
    if (busy) return failure(code::PermissionDenied, lockPath(), "job " + name_ + " is running at another workstation");

    auto own = [this](const std::string& target) -> RecordFile* {
        for (const Swap& s : swaps_)
            if (s.target == target) return s.own;
        return nullptr;
    };
    // A dead run of this job goes first: completed or rolled back, as its record says.
    if (Failure f = recoverLocked(folder_, name_, lockFd_, own, false)) {
        releaseLock();
        return f;
    }
    std::vector<Named> planned;
    for (const Swap& s : swaps_) {
        // Left-over copies of an earlier run: the caller writes each copy from empty.
        if (Failure f = removeFile(s.copy)) {
            releaseLock();
            return f;
        }
        planned.push_back({s.copy, s.target});
    }
    Failure f;
    if (osCalls().ftruncate(lockFd_, 0) != 0) f = failureFromErrno(errno, lockPath());
    if (!f) f = writeAll(lockFd_, encode(PlanMagic, planned), lockPath());
    if (!f) f = flushFd(lockFd_, lockPath());
    if (!f) f = flushFolder(folder_);
    if (f) {
        releaseLock();   // a torn plan names no copies, and none were made
        return f;
    }
    stage_ = Stage::Begun;
    return Failure::ok();
}

// Every copy's bytes, and its name in its folder, reach the disk before the commit record
// names it.
Failure ReplaceJob::flushCopies() {
    std::set<std::string> folders;
    for (const Swap& s : swaps_) {
        const int fd = osCalls().open(s.copy.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT) return failure(code::FileNotFound, s.copy, "the copy was not written");
            return failureFromErrno(errno, s.copy);
        }
        Failure f = flushFd(fd, s.copy);
        osCalls().close(fd);
        if (f) return f;
        folders.insert(folderOf(s.copy));
    }
    return flushFolders(folders);
}

namespace {

// Whether another open file holds the target's presence byte, asked through the caller's
// own handle when it names that very file (its own presence lock does not count). Unlike
// isOpenElsewhere, a probe that fails is reported, never taken for "free".
Failure targetHeld(const std::string& path, RecordFile* own, bool& held) {
    held = false;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = RecordFile::PresenceOffset;
    fl.l_len = 1;
    if (own && own->isOpen()) {
        struct stat mine {}, named {};
        if (osCalls().fstat(own->descriptor(), &mine) != 0) return failureFromErrno(errno, path);
        if (osCalls().stat(path.c_str(), &named) != 0 && errno != ENOENT) return failureFromErrno(errno, path);
        if (sameFile(mine, named)) {
            if (osCalls().fcntl(own->descriptor(), F_OFD_GETLK, &fl) != 0) return failureFromErrno(errno, path);
            held = fl.l_type != F_UNLCK;
            return Failure::ok();
        }
    }
    const int fd = osCalls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) return Failure::ok();   // a target that is not there yet
        return failureFromErrno(errno, path);
    }
    Failure f;
    if (osCalls().fcntl(fd, F_OFD_GETLK, &fl) != 0) f = failureFromErrno(errno, path);
    else held = fl.l_type != F_UNLCK;
    osCalls().close(fd);
    return f;
}

}  // namespace

Failure ReplaceJob::targetsFree() {
    for (const Swap& s : swaps_) {
        if (s.done) continue;
        bool held = false;
        if (Failure f = targetHeld(s.target, s.own, held)) return f;
        if (held) return failure(code::PermissionDenied, s.target, "open in another program");
    }
    return Failure::ok();
}

// Written under a temporary name, flushed and renamed into place, so that the record is
// there whole or not at all; the folder is flushed by the caller of this step.
Failure ReplaceJob::writeCommitRecord() {
    std::vector<Named> named;
    for (const Swap& s : swaps_) named.push_back({s.copy, s.target});
    const std::string temp = joinPath(folder_, name_ + TempRecordExtension);
    const int fd = osCalls().open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failureFromErrno(errno, temp);
    Failure f = writeAll(fd, encode(CommitMagic, named), temp);
    if (!f) f = flushFd(fd, temp);
    if (osCalls().close(fd) != 0 && !f) f = failureFromErrno(errno, temp);
    if (!f && osCalls().rename(temp.c_str(), recordPath().c_str()) != 0) f = failureFromErrno(errno, temp);
    if (f) {
        unlinkIfPresent(temp);
        return f;
    }
    stage_ = Stage::Committed;
    recordFlushed_ = false;
    return Failure::ok();
}

// Takes the commit back while no swap is done: the job is as it was before commit().
Failure ReplaceJob::withdrawCommitRecord() {
    if (Failure f = unlinkIfPresent(recordPath())) return f;
    stage_ = Stage::Begun;
    return flushFolder(folder_);
}

Failure ReplaceJob::swapAll() {
    std::set<std::string> folders;
    for (Swap& s : swaps_) {
        folders.insert(folderOf(s.target));
        if (s.done) continue;
        bool copyThere = false;
        if (Failure f = pathExists(s.copy, copyThere)) return f;
        if (copyThere)
            if (Failure f = replaceFile(s.copy, s.target, s.own)) return f;
        s.done = true;
    }
    return flushFolders(folders);
}

Failure ReplaceJob::finish() {
    if (Failure f = unlinkIfPresent(recordPath())) return f;
    if (Failure f = unlinkIfPresent(lockPath())) return f;
    if (Failure f = flushFolder(folder_)) return f;
    releaseLock();
    stage_ = Stage::Finished;
    return Failure::ok();
}

Failure ReplaceJob::commit() {
    switch (stage_) {
        case Stage::Finished: return Failure::ok();
        case Stage::Planning:
        case Stage::Abandoned: return failure(code::BadFileMode, lockPath(), "the job is not begun");
        case Stage::Begun:
            if (Failure f = flushCopies()) return f;
            // Asked before the record is written, so that a refusal costs nothing to undo.
            if (Failure f = targetsFree()) return f;
            if (Failure f = writeCommitRecord()) return f;
            break;
        case Stage::Committed: break;
    }
    if (!recordFlushed_) {
        if (Failure f = flushFolder(folder_)) return f;
        recordFlushed_ = true;
    }
    const bool anyDone = std::any_of(swaps_.begin(), swaps_.end(), [](const Swap& s) { return s.done; });
    if (!anyDone) {
        // Asked again now the record is there: a station that opened a target meanwhile
        // is met here, while the commit can still be taken back.
        if (Failure refused = targetsFree()) {
            if (refused.code != code::PermissionDenied) return refused;
            if (Failure f = withdrawCommitRecord()) return f;
            return refused;
        }
    }
    if (Failure f = swapAll()) return f;
    return finish();
}

Failure ReplaceJob::abandon() {
    switch (stage_) {
        case Stage::Planning: stage_ = Stage::Abandoned; return Failure::ok();
        case Stage::Finished:
        case Stage::Abandoned: return Failure::ok();
        case Stage::Committed:
            return failure(code::BadFileMode, recordPath(), "a committed job is finished, not abandoned");
        case Stage::Begun: break;
    }
    for (const Swap& s : swaps_)
        if (Failure f = removeFile(s.copy)) return f;
    if (Failure f = unlinkIfPresent(lockPath())) return f;
    releaseLock();
    stage_ = Stage::Abandoned;
    return flushFolder(folder_);
}

// ---------------------------------------------------------------------------------------
// The write journal

// "<magic>" then per file "FILE <recordLength> <recordsBefore> <cutTo + 1> <records> <path>\n" and per
// record "<number>\n" followed by its bytes, then "CRC <8 hex digits>\n" over everything
// before it.
std::string encodeJournal(const std::vector<JournalFile>& files) {
    std::string body = JournalMagic;
    for (const JournalFile& f : files) {
        body += "FILE " + std::to_string(f.recordLength) + " " + std::to_string(f.recordsBefore) + " " +
                std::to_string(f.cutTo + 1) + " " + std::to_string(f.records.size()) + " " + f.path + "\n";
        for (const auto& [number, bytes] : f.records) {
            // The bytes cut or blank-padded to the record length.
            const size_t length = static_cast<size_t>(f.recordLength);
            body += std::to_string(number) + "\n";
            body.append(bytes, 0, length);
            body.append(length - std::min(bytes.size(), length), ' ');
        }
    }
    return sealed(body);
}

namespace {

// A decimal number up to the next `end` character from `at`; false when there is none.
bool readNumber(const std::string& body, size_t& at, char end, int64_t& value) {
    const size_t stop = body.find(end, at);
    if (stop == std::string::npos || stop == at || stop - at > 18) return false;
    value = 0;
    for (size_t i = at; i < stop; ++i) {
        if (body[i] < '0' || body[i] > '9') return false;
        value = value * 10 + (body[i] - '0');
    }
    at = stop + 1;
    return true;
}

}  // namespace

bool decodeJournal(const std::string& bytes, std::vector<JournalFile>& files) {
    files.clear();
    const std::string magic = JournalMagic;
    std::string body;
    if (!unsealed(bytes, magic, body)) return false;
    size_t at = magic.size();
    while (at < body.size()) {
        if (body.compare(at, 5, "FILE ") != 0) return false;
        at += 5;
        JournalFile f;
        int64_t length = 0, before = 0, cut = 0, count = 0;
        if (!readNumber(body, at, ' ', length) || !readNumber(body, at, ' ', before) ||
            !readNumber(body, at, ' ', cut) || !readNumber(body, at, ' ', count) || length <= 0 || length > (1 << 20))
            return false;
        const size_t pathEnd = body.find('\n', at);
        if (pathEnd == std::string::npos || pathEnd == at) return false;
        f.path = body.substr(at, pathEnd - at);
        f.recordLength = static_cast<int>(length);
        f.recordsBefore = before;
        f.cutTo = cut - 1;
        at = pathEnd + 1;
        for (int64_t i = 0; i < count; ++i) {
            int64_t number = 0;
            if (!readNumber(body, at, '\n', number) || number < 1) return false;
            if (body.size() - at < static_cast<size_t>(length)) return false;
            f.records[number] = body.substr(at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
        }
        files.push_back(std::move(f));
    }
    return true;
}

namespace {

// The host name as it may stand in a file name.
std::string stationName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string out;
    for (const char* c = host; *c && out.size() < 24; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out.empty() ? std::string("HOST") : out;
}

// Cuts each file where the section cut it, writes every record through its handle and
// flushes each file. Done twice, it gives the same files.
Failure applyWrites(const std::vector<JournalFile>& files, const std::vector<RecordFile*>& handles) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].cutTo >= 0)
            if (Failure f = handles[i]->truncate(files[i].cutTo)) return f;
        for (const auto& [number, bytes] : files[i].records)
            if (Failure f = handles[i]->put(number, bytes)) return f;
    }
    for (RecordFile* handle : handles)
        if (Failure f = handle->flush()) return f;
    return Failure::ok();
}

Failure removeJournal(const std::string& path) {
    if (Failure f = unlinkIfPresent(path)) return f;
    return flushFolder(folderOf(path));
}

}  // namespace

WriteJournal::WriteJournal(std::string folder, std::string name)
    : folder_(absoluteNormal(folder)), name_(std::move(name)) {}

WriteJournal::~WriteJournal() { release(); }

void WriteJournal::release() {
    if (fd_ >= 0) osCalls().close(fd_);
    fd_ = -1;
}

// Creates the journal under a name no other section uses and locks it. The name carries the
// host and the process; a file of that name left by a dead process of the same number is
// someone else's journal, so the next free number after it is taken. Recovery may remove a
// journal it finds empty between its creation and its lock: then the next name is tried.
Failure WriteJournal::create() {
    if (!validJobName(name_)) return failure(code::BadFileName, name_, "not a journal name");
    const std::string stem = name_ + "-" + stationName() + "-" + std::to_string(::getpid());
    for (int round = 0; round < 64; ++round) {
        const std::string path =
            joinPath(folder_, stem + (round ? "-" + std::to_string(round) : std::string()) + JournalExtension);
        const int fd = osCalls().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return failureFromErrno(errno, path);
        }
        if (lockWholeFile(fd) != 0) {
            osCalls().close(fd);
            continue;   // recovery has it: it is about to remove it as empty
        }
        struct stat held {}, named {};
        if (osCalls().fstat(fd, &held) == 0 && osCalls().stat(path.c_str(), &named) == 0 && sameFile(held, named)) {
            fd_ = fd;
            path_ = path;
            return Failure::ok();
        }
        osCalls().close(fd);
    }
    return failure(code::PathFileAccess, folder_, "no free write journal name");
}

Failure WriteJournal::commit(const std::vector<JournalFile>& files) {
    std::vector<RecordFile*> handles;
    for (const JournalFile& f : files) {
        if (!f.handle || !f.handle->isOpen()) return failure(code::BadFileNumber, f.path, "file is not open");
        if (f.path.find('\n') != std::string::npos)
            return failure(code::BadFileName, f.path, "a file name holds a line break");
        handles.push_back(f.handle);
    }
    // A commit tried again after a failure writes its journal afresh: the writes are absolute.
    if (fd_ < 0)
        if (Failure f = create()) return f;
    Failure f;
    if (osCalls().ftruncate(fd_, 0) != 0) f = failureFromErrno(errno, path_);
    if (!f) f = writeAll(fd_, encodeJournal(files), path_);
    if (!f) f = flushFd(fd_, path_);
    if (!f) f = flushFolder(folder_);
    if (f) {
        // Not whole on the disk, so nothing of it was applied: it goes.
        unlinkIfPresent(path_);
        release();
        return f;
    }
    if (Failure g = applyWrites(files, handles)) return g;   // the journal stays for the retry
    if (Failure g = removeJournal(path_)) return g;
    release();
    path_.clear();
    return Failure::ok();
}

namespace {

// A journal whose writer is gone: applied again under its files' whole-file locks when it
// is whole, removed when torn. Code 70 while one of its files is locked elsewhere.
Failure recoverJournal(const std::string& path) {
    int fd = -1;
    bool busy = false, exists = false;
    if (Failure f = takeJobLock(path, false, fd, busy, exists)) return f;
    if (busy || !exists) return Failure::ok();   // its section is running, or it is gone
    std::string bytes;
    Failure f = readAll(fd, bytes, path, MaxJournalBytes, "not a write journal");
    std::vector<JournalFile> files;
    if (!f && decodeJournal(bytes, files)) {
        std::vector<RecordFile> opened(files.size());
        std::vector<RecordFile*> handles;
        for (size_t i = 0; i < files.size() && !f; ++i) {
            f = opened[i].open(files[i].path, files[i].recordLength);
            if (!f) f = opened[i].lockWhole();
            handles.push_back(&opened[i]);
        }
        if (!f) f = applyWrites(files, handles);
    }
    if (!f) f = removeJournal(path);
    osCalls().close(fd);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Recovery

namespace {

// Job names with a lock file in the folder, in name order. Read directly: the system-call
// table has no folder listing.
Failure pendingJobNames(const std::string& folder, const std::string& ext, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return Failure::ok();
        return failureFromErrno(errno, folder);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) continue;
        const std::string name = file.substr(0, file.size() - ext.size());
        if (validJobName(name)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return Failure::ok();
}

Failure recoverJob(const std::string& folder, const std::string& name) {
    const std::string lockPath = joinPath(folder, name + LockExtension);
    int fd = -1;
    bool busy = false, exists = false;
    if (Failure f = takeJobLock(lockPath, false, fd, busy, exists)) return f;
    if (busy || !exists) return Failure::ok();   // running, or finished meanwhile
    std::string plan;
    Failure f = readAll(fd, plan, lockPath);
    if (!f && looksLikePlan(plan)) f = recoverLocked(folder, name, fd, nullptr, true);
    osCalls().close(fd);
    return f;
}

}  // namespace

Failure completePendingReplacements(const std::string& folder) {
    const std::string where = absoluteNormal(folder);
    std::vector<std::string> names;
    if (Failure f = pendingJobNames(where, LockExtension, names)) return f;
    Failure first;
    for (const std::string& name : names) {
        Failure f = recoverJob(where, name);
        if (f && !first) first = f;
    }
    if (Failure f = pendingJobNames(where, JournalExtension, names)) return f;
    for (const std::string& name : names) {
        Failure f = recoverJournal(joinPath(where, name + JournalExtension));
        if (f && !first) first = f;
    }
    return first;
}

Failure completePendingReplacementsOnce(const std::string& folder) {
    static std::mutex guard;
    static std::set<std::string> done;
    const std::string where = absoluteNormal(folder);
    {
        std::lock_guard<std::mutex> hold(guard);
        if (done.count(where)) return Failure::ok();
    }
    Failure f = completePendingReplacements(where);
    if (!f) {
        std::lock_guard<std::mutex> hold(guard);
        done.insert(where);
    }
    return f;
}

Failure completePendingReplacementsFor(const std::string& filePath) {
    if (filePath.empty()) return Failure::ok();
    const std::string folder = folderOf(absoluteNormal(filePath));
    Failure f = completePendingReplacementsOnce(folder);
    // A folder that cannot be read is reported under the file being opened, as the open
    // itself would report it.
    if (f && f.path == folder) f.path = filePath;
    return f;
}

}  // namespace platform
