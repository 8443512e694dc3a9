/*
 * Keeps the program's numbered record files, moves fixed-length records between file and buffer,
 * and opens the data files with their field layouts. Inside a WriteSection, writes and cuts are
 * collected per path; reads lay them over what is on file, and the outermost commit hands them all
 * to one journal. Unlocks, closes and reopens of a file with collected writes wait for that commit
 * or the section's end. Counted files keep their count in record 1, so their data starts at record
 * 2. The work-file functions look for a name suffix that no other workstation has open.
 */
#include "library/files/datafiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "library/core/bytes.h"
#include "library/files/errorhandler.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/core/workstation.h"
#include "platform/replacejob.h"

namespace library {

namespace {

// DOS "Bad file name or number": a program used a number it never opened.
constexpr int BadFileNumber = 52;

}  // namespace

// =======================================================================================
// Record buffer

RecordBuffer::RecordBuffer(int recordLength, std::vector<int> fieldWidths)
    : bytes_(static_cast<size_t>(std::max(recordLength, 0)), ' '), widths_(std::move(fieldWidths)) {
    // Widths that would run past the record are shortened, later ones down to 0: in a record of
    // 20, widths 6, 30, 2 become 6, 14, 0 at offsets 0, 6, 20.
    int offset = 0;
    for (int& width : widths_) {
        // A field view never reaches past the record.
        width = std::clamp(width, 0, std::max(recordLength - offset, 0));
        offsets_.push_back(offset);
        offset += width;
    }
}

// The buffer keeps its record length: longer input is cut and shorter input is filled up with
// blanks, so no bytes of the former record stay behind.
void RecordBuffer::setWhole(std::string_view bytes) {
    const size_t n = std::min(bytes.size(), bytes_.size());
    std::copy_n(bytes.begin(), n, bytes_.begin());
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), ' ');
}

// Fields count from 0; an index that does not exist reads as "".
std::string RecordBuffer::field(int index) const {
    if (index < 0 || index >= fieldCount()) return {};
    return bytes_.substr(static_cast<size_t>(offsets_[index]), static_cast<size_t>(widths_[index]));
}

// The text is cut or blank-filled to the field's width, so neighbouring fields keep their bytes.
// An unknown index changes nothing.
void RecordBuffer::setField(int index, std::string_view text) {
    if (index < 0 || index >= fieldCount()) return;
    const size_t width = static_cast<size_t>(widths_[index]);
    std::string padded(text.substr(0, std::min(text.size(), width)));
    padded.resize(width, ' ');
    bytes_.replace(static_cast<size_t>(offsets_[index]), width, padded);
}

// Positions count from 1. A run past the end comes back shorter: position 8, length 5 in a record
// of 10 gives 3 bytes.
std::string RecordBuffer::bytesAt(int position, int length) const {
    if (position < 1 || length <= 0 || position > recordLength()) return {};
    return bytes_.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

// Unlike setField this pads nothing: just the given bytes are replaced, and those that would fall
// beyond the record are dropped.
void RecordBuffer::setBytesAt(int position, std::string_view bytes) {
    if (position < 1 || position > recordLength()) return;
    const size_t start = static_cast<size_t>(position - 1);
    const size_t n = std::min(bytes.size(), bytes_.size() - start);
    std::copy_n(bytes.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(start));
}

// =======================================================================================
// File table

// Every platform call goes through errors_.retry: a failure is handed to the error
// handler, which returns to have the call tried again or ends the program.

FileTable::Entry& FileTable::entry(int number) {
    // A number that is not open goes to the error handler as code 52, so callers can use the
    // returned reference without a test of their own.
    auto it = entries_.find(number);
    if (it != entries_.end()) return *it->second;
    const platform::Failure failure{BadFileNumber, "", "file number " + std::to_string(number) + " is not open"};
    errors_.handle(failure, 0);
    // The handler never returns on this code; should it ever, the program still cannot go on.
    throw ProgramEnd{ProgramEnd::Kind::Fatal, "", BadFileNumber, failure.reason};
}

void FileTable::openEntry(Entry& e, int location) {
    errors_.retry([&] { return e.file.open(e.path, e.recordLength, e.mode); }, location);
}

void FileTable::open(int number, const std::string& hostPath, int recordLength, std::vector<int> fieldWidths,
                     platform::OpenMode mode, int location) {
    // This must come before the search of retired_: inside a section, closing the number may put
    // this very path there, and the loop below then takes the entry back.
    close(number);
    auto e = std::make_unique<Entry>();
    e->path = hostPath;
    e->recordLength = recordLength;
    e->widths = fieldWidths;
    e->mode = mode;
    // The widths are copied into the entry above, before this move empties the parameter.
    e->buffer = RecordBuffer(recordLength, std::move(fieldWidths));
    // A file closed inside a write section is still open, with its locks: take it back.
    for (auto it = retired_.begin(); it != retired_.end(); ++it) {
        if ((*it)->path != hostPath) continue;
        // The kept entry brings its open handle, its locks and its waiting unlocks with it; the
        // record length, widths and buffer come from this call.
        std::unique_ptr<Entry> kept = std::move(*it);
        retired_.erase(it);
        kept->recordLength = recordLength;
        kept->widths = e->widths;
        kept->buffer = std::move(e->buffer);
        entries_[number] = std::move(kept);
        return;
    }
    // A replacement job that died in this folder is finished first, once per run, so that
    // the program finds the data all old or all new.
    errors_.retry([&] { return platform::completePendingReplacementsFor(hostPath); }, location);
    openEntry(*e, location);
    // The entry joins the table only after its open has succeeded, so a program end during the
    // retry leaves the number not open.
    entries_[number] = std::move(e);
}

// Closing a number that is not open does nothing. An entry moved to retired_ keeps its handle and
// locks until commitSection or endSection closes it, or until open takes it back.
void FileTable::close(int number) {
    auto it = entries_.find(number);
    if (it == entries_.end()) return;
    if (depth_ > 0 && collectedFor(it->second->path)) {
        retired_.push_back(std::move(it->second));   // its writes are not applied yet
    } else {
        it->second->file.close();
    }
    entries_.erase(it);
}

void FileTable::closeAll() {
    // Loops over a copy of the numbers, because close erases from entries_ and would spoil an
    // iterator into it.
    for (int number : openNumbers()) close(number);
}

bool FileTable::isOpen(int number) const { return entries_.count(number) != 0; }

std::vector<int> FileTable::openNumbers() const {
    std::vector<int> numbers;
    for (const auto& [number, e] : entries_) numbers.push_back(number);
    return numbers;
}

// Retired files count too, because their locks stay in force although their numbers are gone from
// the table.
bool FileTable::anyLockHeld() const {
    const auto held = [](const Entry& e) { return e.file.holdsWholeLock() || e.recordLocks > 0; };
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& kv) { return held(*kv.second); }) ||
           std::any_of(retired_.begin(), retired_.end(), [&](const auto& e) { return held(*e); });
}

RecordBuffer& FileTable::buffer(int number) { return entry(number).buffer; }
platform::RecordFile& FileTable::file(int number) { return entry(number).file; }
const std::string& FileTable::path(int number) { return entry(number).path; }

// Gives this program's own open handle for a path, or nullptr. The table keeps ownership, so the
// pointer is good only until that file is closed.
platform::RecordFile* FileTable::findOpen(const std::string& hostPath) {
    for (auto& [number, e] : entries_) {
        if (e->path == hostPath && e->file.isOpen()) return &e->file;
    }
    for (auto& e : retired_)
        if (e->path == hostPath && e->file.isOpen()) return &e->file;
    return nullptr;
}

// Gives nullptr outside a section and for a file without collected changes. Callers use it to
// decide whether an unlock, close or reopen has to wait.
FileTable::Collected* FileTable::collectedFor(const std::string& path) {
    if (depth_ == 0) return nullptr;
    auto it = collected_.find(path);
    return it == collected_.end() ? nullptr : &it->second;
}

void FileTable::readRecord(Entry& e, int64_t recordNumber, std::string& out, int location) {
    if (Collected* c = collectedFor(e.path)) {
        // Collected writes are looked up before the cut is tested, because a record may be written
        // beyond an earlier cut. After a cut to 5 and a write of record 8, record 8 reads as
        // written and record 7 as blanks.
        auto it = c->writes.find(recordNumber);
        if (it != c->writes.end()) {
            out = it->second;
            return;
        }
        if (c->cutTo >= 0 && recordNumber > c->cutTo) {
            out.assign(static_cast<size_t>(e.recordLength), ' ');   // cut away: past the end
            return;
        }
    }
    errors_.retry([&] { return e.file.get(recordNumber, out); }, location);
}

void FileTable::writeRecord(Entry& e, int64_t recordNumber, std::string_view bytes, int location) {
    // Outside a section the record goes straight to the file; nothing is collected and there is
    // nothing to take back.
    if (depth_ == 0) {
        errors_.retry([&] { return e.file.put(recordNumber, bytes); }, location);
        return;
    }
    // The number is checked here because the bytes do not reach the file until the commit, when
    // the caller that gave a wrong number has long moved on.
    if (recordNumber < 1 || recordNumber > platform::RecordFile::PresenceOffset / e.recordLength) {
        errors_.handle(platform::Failure{platform::code::BadRecordNumber, e.path,
                                         "record number " + std::to_string(recordNumber) + " out of range"},
                       location);
        // Trying again cannot cure a wrong number, so the program ends even if the handler
        // returns.
        throw ProgramEnd{ProgramEnd::Kind::Fatal, "", platform::code::BadRecordNumber, e.path};
    }
    Collected* c = &collect(e, location);
    // Collected records are kept at full record length; getBlock copies them whole into its
    // caller's block and relies on that.
    std::string record(bytes.substr(0, std::min(bytes.size(), static_cast<size_t>(c->recordLength))));
    record.resize(static_cast<size_t>(c->recordLength), ' ');
    auto it = c->writes.find(recordNumber);
    // Notes the state before this write: whether the record was already collected, the record
    // count and the cut. takeBack restores from it, so it has to be filled before writes and
    // records change below.
    Undo undo{e.path, recordNumber, it != c->writes.end(), {}, c->records, c->cutTo, {}};
    if (undo.had) undo.previous = std::move(it->second);
    undo_.push_back(std::move(undo));
    c->writes[recordNumber] = std::move(record);
    // Writing beyond the end raises the count: with 10 records, a write of record 12 makes it 12,
    // while rewriting record 3 leaves it at 10.
    c->records = std::max(c->records, recordNumber);
}

FileTable::Collected& FileTable::collect(Entry& e, int location) {
    if (Collected* c = collectedFor(e.path)) return *c;
    Collected fresh;
    fresh.recordLength = e.recordLength;
    // The count is read before anything is entered, so a program end here leaves no half-made
    // entry. recordsBefore keeps the length the file had at its first change, for the journal;
    // records moves on with the writes and cuts.
    errors_.retry([&] { return e.file.recordCount(fresh.recordsBefore); }, location);
    fresh.records = fresh.recordsBefore;
    // Keeps the order in which files were first changed. The commit lists them in this order and
    // puts the journal into the folder of the first.
    collectedOrder_.push_back(e.path);
    return collected_.emplace(e.path, std::move(fresh)).first->second;
}

// The length as the program should see it, waiting changes included. With records of 100 bytes and
// 10 on file, a cut to 4 and then a write of record 6 give min(1000, 400) = 400, then max(400,
// 600) = 600.
int64_t FileTable::fileBytes(Entry& e, int location) {
    int64_t bytes = 0;
    errors_.retry([&] { return e.file.length(bytes); }, location);
    if (Collected* c = collectedFor(e.path)) {
        if (c->cutTo >= 0) bytes = std::min(bytes, c->cutTo * c->recordLength);
        bytes = std::max(bytes, c->records * c->recordLength);
    }
    return bytes;
}

void FileTable::truncate(int number, int64_t records, int location) {
    Entry& e = entry(number);
    if (depth_ == 0) {
        errors_.retry([&] { return e.file.truncate(records); }, location);
        return;
    }
    Collected& c = collect(e, location);
    // Record number 0 marks this undo entry as a cut. It cannot be mistaken for a write, as
    // writeRecord refuses numbers below 1.
    Undo undo{e.path, 0, false, {}, c.records, c.cutTo, {}};
    // Collected writes beyond the cut must leave writes, or reads would still find them and the
    // commit would pass them on. cutAway keeps them for takeBack.
    for (auto it = c.writes.upper_bound(records); it != c.writes.end();) {
        undo.cutAway.insert(*it);
        it = c.writes.erase(it);
    }
    undo_.push_back(std::move(undo));
    // The lowest cut counts. After a cut to 5 and a write of record 8, a cut to 7 leaves cutTo at
    // 5, so that records 6 and 7 still read as blanks and not as their old bytes on file.
    c.cutTo = c.cutTo < 0 ? records : std::min(c.cutTo, records);
    c.records = records;
}

void FileTable::get(int number, int64_t recordNumber, int location) {
    Entry& e = entry(number);
    // Reads into a string of its own first, so the number's buffer changes only once the read has
    // succeeded.
    std::string bytes;
    readRecord(e, recordNumber, bytes, location);
    e.buffer.setWhole(bytes);
}

std::string FileTable::getBlock(int number, int64_t first, int64_t count, int location) {
    Entry& e = entry(number);
    // A count of 0 or less gives an empty string and reads nothing.
    std::string bytes(static_cast<size_t>(count > 0 ? count : 0) * static_cast<size_t>(e.recordLength), ' ');
    if (count > 0) getBlock(number, first, count, bytes.data(), location);
    return bytes;
}

// Writes the number's whole buffer, so the caller fills every field it cares about first, or gets
// the record and changes it.
void FileTable::put(int number, int64_t recordNumber, int location) {
    Entry& e = entry(number);
    writeRecord(e, recordNumber, e.buffer.whole(), location);
}

void FileTable::lock(int number, int location) {
    Entry& e = entry(number);
    // A lock asked for while its unlock still waits only cancels that unlock; otherwise the commit
    // would release a lock the program believes it holds.
    if (e.unlockWaiting) {
        e.unlockWaiting = false;   // never let go: the section still holds it
        return;
    }
    errors_.retry([&] { return e.file.lockWhole(); }, location);
}

void FileTable::unlock(int number, int location) {
    Entry& e = entry(number);
    // With changes waiting, an unlock now would let other workstations at a file that does not
    // hold the new records yet.
    if (collectedFor(e.path)) {
        e.unlockWaiting = true;
        return;
    }
    errors_.retry([&] { return e.file.unlockWhole(); }, location);
}

void FileTable::lockRecords(int number, int64_t first, int64_t last, int location) {
    Entry& e = entry(number);
    errors_.retry([&] { return e.file.lockRecords(first, last); }, location);
    // Record locks are taken at once, even in a section. The counter goes up only after success
    // and is what anyLockHeld looks at.
    ++e.recordLocks;
}

void FileTable::unlockRecords(int number, int64_t first, int64_t last, int location) {
    Entry& e = entry(number);
    if (collectedFor(e.path)) {
        // The range is remembered and recordLocks stays as it is, since the lock is still held
        // until commitSection or endSection works off the list.
        e.recordUnlocksWaiting.emplace_back(first, last);
        return;
    }
    errors_.retry([&] { return e.file.unlockRecords(first, last); }, location);
    if (e.recordLocks > 0) --e.recordLocks;
}

// dest must have room for count records of the entry's record length. Three layers go into it in
// this order: the bytes on file, blanks for what was cut away, then the collected writes, which
// may lie beyond the cut.
void FileTable::getBlock(int number, int64_t first, int64_t count, char* dest, int location) {
    Entry& e = entry(number);
    errors_.retry([&] { return e.file.getBlock(first, count, dest); }, location);
    const Collected* c = collectedFor(e.path);
    if (!c || count <= 0) return;
    const size_t length = static_cast<size_t>(e.recordLength);
    if (c->cutTo >= 0 && first + count - 1 > c->cutTo) {
        // For first 3, count 4 and a cut to 4, from is 5: the third and fourth places of the
        // block, records 5 and 6, become blanks.
        const int64_t from = std::max(first, c->cutTo + 1);
        std::fill(dest + (from - first) * static_cast<int64_t>(length), dest + count * static_cast<int64_t>(length), ' ');
    }
    for (auto it = c->writes.lower_bound(first); it != c->writes.end() && it->first < first + count; ++it)
        std::copy(it->second.begin(), it->second.end(), dest + (it->first - first) * static_cast<int64_t>(length));
}

int64_t FileTable::lengthBytes(int number, int location) { return fileBytes(entry(number), location); }

// Record 1 as it is on file, without touching the number's buffer; "" for an empty file.
std::string FileTable::readHeader(Entry& e, int location) {
    // The length is tested first, with waiting writes included, so a header written earlier in the
    // same section is found although the file itself is still empty.
    if (fileBytes(e, location) == 0) return {};
    std::string header;
    readRecord(e, 1, header, location);
    return header;
}

int FileTable::readCount(int number, int location) { return checkedCount(number, location); }

int FileTable::uncheckedCount(int number, int location) {
    Entry& e = entry(number);
    // Takes the first two bytes as they stand, without comparing them with the file's length. Two
    // blanks would unpack as 8224, which is why an empty file needs its own case.
    const std::string header = readHeader(e, location);
    // An empty file counts as n = 0 (a blank header read past the end would not).
    return header.empty() ? 0 : UnpackInt16(header);
}

int FileTable::checkedCount(int number, int location) {
    Entry& e = entry(number);
    const int n = uncheckedCount(number, location);
    const int64_t records = fileBytes(e, location) / e.recordLength;
    if (n < 0) damaged(number, "count " + std::to_string(n) + " is negative.");
    // A count of n needs n + 1 records, the header included: a count of 5 on a file of 5 records
    // is reported as 4 records on file. More records than the count calls for are accepted, and an
    // empty file passes with 0.
    if (records > 0 && int64_t{n} + 1 > records)
        damaged(number, "count " + std::to_string(n) + " but " + std::to_string(records - 1) + " records on file.");
    return n;
}

// Checks a record number before it is used: 1 is the header, so 2 up to the last record on file is
// allowed. When holder is not 0, the damage is reported against that number's file instead of this
// one.
void FileTable::checkRecord(int number, int64_t record, const std::string& what, int holder, int location) {
    Entry& e = entry(number);
    const int64_t records = fileBytes(e, location) / e.recordLength;
    if (record < 2 || record > records)
        damaged(holder ? holder : number, what + " " + std::to_string(record) + ", outside 2-" +
                                              std::to_string(std::max<int64_t>(records, 1)) + ".");
}

// A path without a slash comes back whole, and one that ends in a slash gives "".
std::string fileNameOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

void FileTable::damaged(int number, const std::string& reason) { errors_.damaged(entry(number).path, reason); }

void FileTable::writeCount(int number, int count, int location) {
    Entry& e = entry(number);
    // The header is read, changed in its first two bytes and written back, so whatever else record
    // 1 holds survives. Going through readRecord and writeRecord makes this work inside a section
    // as well.
    std::string header;
    readRecord(e, 1, header, location);
    header.replace(0, 2, PackInt16(static_cast<int16_t>(count)));
    writeRecord(e, 1, header, location);
}

// The caller fills the number's buffer and holds the lock: between reading the count and writing
// it back, another workstation could otherwise take the same record number.
int64_t FileTable::appendLocked(int number, int location) {
    Entry& e = entry(number);
    const int n = checkedCount(number, location);
    if (n >= MaxCount) {
        // A raised count would wrap negative and the next append would write before record 1:
        // stop before anything is written.
        errors_.handle(platform::Failure{platform::code::BadRecordNumber, e.path,
                                         "the count header holds " + std::to_string(n) +
                                             " records; no record can be added"},
                       location);
        throw ProgramEnd{ProgramEnd::Kind::Fatal, "", platform::code::BadRecordNumber, e.path};
    }
    // Record 1 is the header, so a count of 5 means records 2 to 6 are in use and the new one is
    // 7.
    const int64_t recordNumber = int64_t{n} + 2;
    // The record goes first and the count after it. Should the program end between the two, the
    // count does not yet include the new record.
    put(number, recordNumber, location);
    writeCount(number, n + 1, location);
    return recordNumber;
}

int64_t FileTable::appendRecord(int number, int location) {
    // The lock spans the reading and the raising of the count. Inside a section the unlock and the
    // reopen below only leave their marks and are done at the commit.
    lock(number, location);
    const int64_t recordNumber = appendLocked(number, location);
    unlock(number, location);
    reopen(number, location);
    return recordNumber;
}

void FileTable::reopen(int number, int location) {
    Entry& e = entry(number);
    if (collectedFor(e.path)) {
        e.reopenWaiting = true;   // the new length is not on file before the commit
        return;
    }
    e.file.close();
    // Closing has dropped the file's locks, so the counter starts again at 0; a caller that still
    // needs record locks must take them anew.
    e.recordLocks = 0;
    openEntry(e, location);
}

// =======================================================================================
// Write sections

void FileTable::beginSection(const std::string& name) {
    // Called for the outermost section only, so clearing the collected changes here cannot lose
    // those of a section still running.
    sectionName_ = name;
    collected_.clear();
    collectedOrder_.clear();
    undo_.clear();
}

// Several numbers may have the same path open. The handle that holds the whole-file lock is
// preferred, so the commit writes through the one the lock belongs to; otherwise the first open
// one serves, or nullptr.
platform::RecordFile* FileTable::handleFor(const std::string& path) {
    platform::RecordFile* any = nullptr;
    for (auto& [number, e] : entries_) {
        if (e->path != path || !e->file.isOpen()) continue;
        if (e->file.holdsWholeLock()) return &e->file;
        if (!any) any = &e->file;
    }
    for (auto& e : retired_) {
        if (e->path != path || !e->file.isOpen()) continue;
        if (e->file.holdsWholeLock()) return &e->file;
        if (!any) any = &e->file;
    }
    return any;
}

namespace {

// "/data/x" gives "/data", "/x" gives "/", and a bare "x" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void FileTable::commitSection(int location) {
    // With nothing collected no journal is made, but the waiting steps further down are still
    // worked off.
    if (!collectedOrder_.empty()) {
        std::vector<platform::JournalFile> files;
        for (const std::string& path : collectedOrder_) {
            const Collected& c = collected_.at(path);
            files.push_back({path, c.recordLength, c.recordsBefore, c.cutTo, c.writes, handleFor(path)});
        }
        std::string name;
        // The journal name is made of at most 16 characters, with anything but letters and digits
        // turned into an underscore: "AP post" becomes "AP_post". The cast matters because isalnum
        // is undefined for negative values.
        for (char c : sectionName_.substr(0, 16))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        platform::WriteJournal journal(folderOf(collectedOrder_.front()), name.empty() ? "WRITES" : name);
        // All files go into a single commit call, so a retry repeats the whole set and not just
        // the file that failed.
        errors_.retry([&] { return journal.commit(files); }, location);
    }
    // The collected changes must be gone before the waiting steps run: the section is still open
    // here, and reopen would otherwise find them and merely set reopenWaiting again.
    collected_.clear();
    collectedOrder_.clear();
    undo_.clear();
    // What the program asked for while the writes waited, in the order of the numbers.
    for (auto& [number, e] : entries_) {
        for (auto [first, last] : e->recordUnlocksWaiting) {
            errors_.retry([&] { return e->file.unlockRecords(first, last); }, location);
            if (e->recordLocks > 0) --e->recordLocks;
        }
        e->recordUnlocksWaiting.clear();
        if (e->unlockWaiting) {
            e->unlockWaiting = false;
            errors_.retry([&] { return e->file.unlockWhole(); }, location);
        }
        // The reopen comes after the unlocks, since it closes the handle they work on and sets
        // recordLocks to 0.
        if (e->reopenWaiting) {
            e->reopenWaiting = false;
            reopen(number, location);
        }
    }
    // Retired files were open only for the commit; closing them drops their locks, so their
    // waiting unlocks need no step of their own.
    for (auto& e : retired_) e->file.close();
    retired_.clear();
}

void FileTable::takeBack(size_t undoMark) {
    // Works from the newest change back to the mark, so each entry meets the state that its change
    // left behind. If the outer section made 3 changes and the inner one 2, the mark is 3 and just
    // the last two are undone.
    while (undo_.size() > undoMark) {
        Undo& u = undo_.back();
        auto c = collected_.find(u.path);
        if (c != collected_.end()) {
            if (u.record == 0) c->second.writes.merge(u.cutAway);   // a cut taken back
            else if (u.had) c->second.writes[u.record] = std::move(u.previous);
            else c->second.writes.erase(u.record);
            c->second.records = u.previousRecords;
            c->second.cutTo = u.previousCut;
            // A file left without writes and without a cut drops out of the section. Its later
            // unlocks and closes then happen at once, and the journal does not list it.
            if (c->second.writes.empty() && c->second.cutTo < 0) {
                collected_.erase(c);
                collectedOrder_.erase(std::remove(collectedOrder_.begin(), collectedOrder_.end(), u.path),
                                      collectedOrder_.end());
            }
        }
        undo_.pop_back();
    }
}

// The outermost section ends without (or after) its commit. Nothing here may throw: it runs
// while a program end unwinds, so the waiting unlocks and closes are done without the error
// handler (closing drops a file's locks in any case).
void FileTable::endSection() {
    // Whatever was not committed is dropped here before it has touched a file. After a commit
    // these containers have already been emptied by commitSection.
    collected_.clear();
    collectedOrder_.clear();
    undo_.clear();
    for (auto& [number, e] : entries_) {
        for (auto [first, last] : e->recordUnlocksWaiting) {
            e->file.unlockRecords(first, last);
            if (e->recordLocks > 0) --e->recordLocks;
        }
        e->recordUnlocksWaiting.clear();
        if (e->unlockWaiting) e->file.unlockWhole();
        if (e->reopenWaiting) {
            e->file.close();
            e->recordLocks = 0;
            e->file.open(e->path, e->recordLength, e->mode);
        }
        e->unlockWaiting = e->reopenWaiting = false;
    }
    for (auto& e : retired_) e->file.close();
    retired_.clear();
}

WriteSection::WriteSection(FileTable& files, std::string name) : files_(files) {
    // Sections nest by depth_. The mark is taken after beginSection has cleared undo_, so it is 0
    // for the outermost section and the number of changes so far for an inner one.
    outermost_ = files_.depth_ == 0;
    if (outermost_) files_.beginSection(name);
    undoMark_ = files_.undo_.size();
    ++files_.depth_;
}

WriteSection::~WriteSection() {
    // Leaving without a commit undoes this section's changes only. The undo entries of a committed
    // inner section stay in undo_, so an outer section that fails still takes them back.
    if (!committed_) files_.takeBack(undoMark_);
    --files_.depth_;
    if (outermost_) files_.endSection();
}

void WriteSection::commit(int location) {
    // A second commit does nothing. An inner commit only marks its changes as kept; they reach the
    // files when the outermost section commits.
    if (committed_) return;
    if (outermost_) files_.commitSection(location);
    // Set after commitSection has returned, so a program end thrown from it leaves the section
    // uncommitted for the destructor.
    committed_ = true;
}

// =======================================================================================
// Removing files

void removeFile(Workstation& ws, const std::string& hostPath, int location) {
    for (;;) {
        // A file that is not there counts as removed. The same goes for FileNotFound below, since
        // another workstation may delete it between this look and the call.
        if (!platform::fileExists(hostPath)) return;
        const platform::Failure failure = platform::removeFile(hostPath, ws.files.findOpen(hostPath));
        if (!failure || failure.code == platform::code::FileNotFound) {
            ws.errors.succeeded();
            return;
        }
        ws.errors.handle(failure, location);
    }
}

// =======================================================================================
// Openers

namespace {

// Spells out runs of equal fields: {1, 6}, {3, 1} becomes 6, 1, 1, 1.
std::vector<int> widths(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [count, width] : runs) out.insert(out.end(), static_cast<size_t>(count), width);
    return out;
}

// Index and overflow files: key 6, record pointer 2.
const OpenerSpec vendorIndexSpec{"APINDEX", recordLength::Index, {6, 2}};
const OpenerSpec vendorOverflowSpec{"APOVER", recordLength::Index, {6, 2}};
const OpenerSpec accountIndexSpec{"GLINDEX", recordLength::Index, {6, 2}};
const OpenerSpec accountOverflowSpec{"GLOVER", recordLength::Index, {6, 2}};

const OpenerSpec vendorSpec{"APVEND", recordLength::Vendor,
                            {6, 30, 30, 30, 30, 14, 14, 30, 4, 2, 2, 2, 1, 30, 8, 2, 2, 2, 2, 6, 14, 2, 2, 4, 4}};
const OpenerSpec ledgerSpec{"APBKET", recordLength::Ledger,
                            {6, 6, 2, 2, 3, 6, 2, 6, 7, 6, 8, 8, 30, 3, 8, 2, 4, 2, 2, 2}};
// account 6, description 30, seven one-character fields, 35 link cells (cell 0 at byte 44)
const OpenerSpec accountSpec{"GLACCTS", recordLength::Account, widths({{1, 6}, {1, 30}, {7, 1}, {35, 6}})};
// key 10, carry-forward 8, 12 cells of 12 bytes from byte 19, 24 cells of 20 bytes from byte 163
const OpenerSpec balanceSpec{"GLBUDGET", recordLength::Balance, widths({{1, 10}, {1, 8}, {12, 12}, {24, 20}})};
const OpenerSpec detailSpec{"GLBKET", recordLength::Detail,
                            {10, 2, 2, 6, 4, 8, 30, 12, 2, 4, 6, 6, 2, 8, 6, 8, 8, 8, 8, 7, 3, 2}};
// Without field widths the buffer has no field views; such records are reached whole or by byte
// position.
const OpenerSpec systemParameterSpec{"SYSPARAM", recordLength::SystemParameters, {}};
// two texts of 6, then 13 amounts of 8 bytes from byte 13
const OpenerSpec purchaseSpec{"APPURC", recordLength::PurchaseHistory, widths({{2, 6}, {13, 8}})};
// product line 3, sales account 6, cost account 6, profit centre 2
const OpenerSpec specialAccountSpec{"GLSPACCT", recordLength::SpecialAccounts, {3, 6, 6, 2}};
const OpenerSpec openItemSpec{"VPAYIV", recordLength::OpenItem, {}, true};
const OpenerSpec glWorkSpec{"VPAYGL", recordLength::GlWork, {}, true};

}  // namespace

std::string OpenWithSpec(Workstation& ws, int number, const OpenerSpec& spec, const std::string& variablePart) {
    ws.files.close(number);
    // The variable part goes straight after the stem: "GLBKET" with a period of "03" gives
    // "GLBKET03".
    const std::string stem = std::string(spec.stem) + variablePart;
    const std::string dosName = spec.workFile ? WorkFileName(ws.state, stem) : DataFileName(ws.state, stem);
    const std::string host = ws.hostPath(dosName);
    ws.files.open(number, host, spec.recordLength, spec.fieldWidths);
    return host;
}

void OpenVendorIndex(Workstation& ws, int number) { OpenWithSpec(ws, number, vendorIndexSpec); }
void OpenVendorOverflow(Workstation& ws, int number) { OpenWithSpec(ws, number, vendorOverflowSpec); }
void OpenVendorFile(Workstation& ws, int number) { OpenWithSpec(ws, number, vendorSpec); }
void OpenLedgerFile(Workstation& ws, int number) { OpenWithSpec(ws, number, ledgerSpec); }
void OpenAccountIndex(Workstation& ws, int number) { OpenWithSpec(ws, number, accountIndexSpec); }
void OpenAccountOverflow(Workstation& ws, int number) { OpenWithSpec(ws, number, accountOverflowSpec); }
void OpenAccountFile(Workstation& ws, int number) { OpenWithSpec(ws, number, accountSpec); }
void OpenBalanceFile(Workstation& ws, int number) { OpenWithSpec(ws, number, balanceSpec); }
void OpenDetailFile(Workstation& ws, int number, const std::string& period) {
    OpenWithSpec(ws, number, detailSpec, period);
}
void OpenSystemParameters(Workstation& ws, int number) { OpenWithSpec(ws, number, systemParameterSpec); }
void OpenPurchaseHistory(Workstation& ws, int number, const std::string& yearCode) {
    OpenWithSpec(ws, number, purchaseSpec, yearCode);
}
void OpenSpecialAccounts(Workstation& ws, int number) { OpenWithSpec(ws, number, specialAccountSpec); }
// The suffix in the name is the one createWorkFiles stores, so that has to run before the file is
// opened here.
void OpenOpenItemFile(Workstation& ws, int number) {
    OpenWithSpec(ws, number, openItemSpec, ws.state.workFileSuffix);
}
void OpenGlWorkFile(Workstation& ws, int number) { OpenWithSpec(ws, number, glWorkSpec, ws.state.workFileSuffix); }

// =======================================================================================
// Work files

namespace {

std::string clockText(long seconds) {
    // Wraps round midnight, so 86400 gives "00:00:00"; the added day keeps a negative value in
    // range too.
    seconds = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Reads "hh:mm:ss" at offsets 0, 3 and 6. A part that is cut off counts as 0, so "01:02" gives
// 3720.
long clockSeconds(const std::string& timeOfDay) {
    auto part = [&](size_t at) {
        if (timeOfDay.size() < at + 2) return 0L;
        return std::strtol(timeOfDay.substr(at, 2).c_str(), nullptr, 10);
    };
    return part(0) * 3600 + part(3) * 60 + part(6);
}

std::string workHostPath(Workstation& ws, const std::string& stem) {
    return ws.hostPath(WorkFileName(ws.state, stem));
}

// Opens and locks the held work files of one suffix; false (none left open) when another
// workstation holds one of them locked.
bool holdWorkFiles(Workstation& ws, const std::vector<std::string>& workCodes, const std::string& suffix,
                   const std::vector<HeldWorkFile>& held) {
    // Pairs each held file with the work code at the same place in the list. The files stay open
    // and locked under their numbers after success, which is what keeps other workstations off the
    // suffix.
    for (size_t i = 0; i < workCodes.size() && i < held.size(); ++i) {
        const HeldWorkFile& h = held[i];
        ws.files.open(h.number, workHostPath(ws, workCodes[i] + suffix), h.recordLength, h.fieldWidths);
        // The lock is tried directly and not through the error handler, because a refusal here
        // just means the suffix is taken and the next one should be tried, not waited for.
        const platform::Failure refused = ws.files.file(h.number).lockWhole();
        if (!refused) continue;
        if (refused.code != platform::code::PermissionDenied) {
            ws.files.lock(h.number);   // any other failure is reported and waited on as usual
            continue;
        }
        // Closes the files opened so far, the refused one included, so their numbers are free for
        // the next suffix.
        for (size_t k = 0; k <= i; ++k) ws.files.close(held[k].number);
        return false;
    }
    // Emptied only when all the locks are held; doing it in the loop above could empty one file of
    // a set that is then given up.
    for (const HeldWorkFile& h : held) ws.errors.retry([&] { return ws.files.file(h.number).truncate(0); });
    return true;
}

// Takes the work files of one suffix for this workstation: none may be open at another one.
// Each is then created, or a stale one left by a crashed run emptied.
bool claimWorkFiles(Workstation& ws, const std::vector<std::string>& workCodes, const std::string& suffix,
                    const std::vector<HeldWorkFile>& held) {
    // Looks at all the names before creating or emptying anything, so one name in use rejects the
    // suffix with no file changed.
    for (const std::string& code : workCodes) {
        if (platform::isOpenElsewhere(workHostPath(ws, code + suffix))) return false;
    }
    if (!held.empty()) return holdWorkFiles(ws, workCodes, suffix, held);
    for (const std::string& code : workCodes) {
        const std::string host = workHostPath(ws, code + suffix);
        platform::RecordFile file;
        // A record length of 1 will do, as the file is only created or emptied here and no record
        // is read or written.
        ws.errors.retry([&] { return file.open(host, 1); });
        // Another workstation may have taken the name between the look and the open.
        if (platform::isOpenElsewhere(host, &file)) return false;
        ws.errors.retry([&] { return file.truncate(0); });
        file.close();
    }
    return true;
}

}  // namespace

// For "12:34:56" the three forms are "34", "3456" and "456".
std::string workFileSuffixFromClock(const std::string& timeOfDay, SuffixDigits digits) {
    std::string time = timeOfDay;
    // A short time is filled up with zeros, so that both substr calls stay in range: "12:34"
    // becomes "12:34000" and its seconds "00".
    time.resize(8, '0');
    const std::string minutes = time.substr(3, 2);
    const std::string seconds = time.substr(6, 2);
    switch (digits) {
        case SuffixDigits::Minutes: return minutes;
        case SuffixDigits::MinutesSeconds: return minutes + seconds;
        case SuffixDigits::LastMinuteSeconds: return minutes.substr(1, 1) + seconds;
    }
    return minutes;
}

void createWorkFiles(Workstation& ws, const std::vector<std::string>& workCodes, SuffixDigits digits,
                     const std::vector<HeldWorkFile>& held) {
    // The clock steps by which the suffix changes, and how many different suffixes it has.
    const long step = digits == SuffixDigits::Minutes ? 60 : 1;
    // Minutes give 60 suffixes, minutes with seconds 3600, and the last minute digit with seconds
    // 10 * 60 = 600; trying more steps than that would only repeat names.
    const int distinct = digits == SuffixDigits::Minutes ? 60 : digits == SuffixDigits::MinutesSeconds ? 3600 : 600;
    for (;;) {
        const long now = clockSeconds(ws.clock.timeOfDay());
        // Starts at the present time and steps forward until a suffix can be claimed: after
        // "12:59:59" the MinutesSeconds form goes on with "0000".
        for (int k = 0; k < distinct; ++k) {
            const std::string suffix = workFileSuffixFromClock(clockText(now + k * step), digits);
            if (claimWorkFiles(ws, workCodes, suffix, held)) {
                ws.state.workFileSuffix = suffix;
                return;
            }
        }
        // Every name is in use somewhere: wait as for any file in use, then look again.
        const std::string first = workCodes.empty() ? std::string{} : workHostPath(ws, workCodes.front());
        // When the handler returns, the outer loop reads the clock again and goes through all the
        // suffixes anew.
        ws.errors.handle(platform::Failure{platform::code::PathFileAccess, first,
                                           "every work-file name is open at another workstation"},
                         0);
    }
}

void removeWorkFile(Workstation& ws, const std::string& workStem, int number) {
    const std::string host = workHostPath(ws, workStem);
    // Opening first closes whatever the number held, such as the locked work file itself, and so
    // lets go of its lock before the file is removed.
    ws.files.open(number, host, 1);
    ws.files.close(number);
    removeFile(ws, host);
}

}  // namespace library
