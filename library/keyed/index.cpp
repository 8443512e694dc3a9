/*
 * Converts index and overflow entries between record bytes and a key with its pointer, keeps the
 * in-memory overflow list in key order, and reads entries singly or in blocks. List elements do
 * not store their key length, so a list must be given the same length in every call. Keys are
 * padded to that length before they are stored or compared, which lets a short key match.
 * EntryScan takes the record length from the file's buffer on construction, so the file must be
 * open by then.
 */
#include "library/keyed/index.h"

#include <algorithm>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

// Cuts the mark to the key length, so length 3 gives "*@*"; lengths outside 0..6 are clamped.
std::string deletionMarkFor(int keyLength) {
    return std::string(DeletionMark.substr(0, static_cast<size_t>(std::clamp(keyLength, 0, IndexKeyWidth))));
}

std::string IndexFileHeader::pack() const { return PackInt16(entryCount) + std::string(6, ' '); }

IndexFileHeader IndexFileHeader::unpack(std::string_view record) { return {UnpackInt16(record)}; }

std::string IndexEntry::pack() const { return PadToWidth(key, IndexKeyWidth) + PackInt16(recordPointer); }

IndexEntry IndexEntry::unpack(std::string_view record) {
    IndexEntry e;
    e.key = PadToWidth(std::string(record.substr(0, IndexKeyWidth)), IndexKeyWidth);
    e.recordPointer = UnpackInt16(record.size() > IndexKeyWidth ? record.substr(IndexKeyWidth) : std::string_view());
    return e;
}

std::string entryKey(std::string_view record, int keyLength) {
    return PadToWidth(std::string(record.substr(0, static_cast<size_t>(std::max(keyLength, 0)))), keyLength);
}

int16_t entryPointer(std::string_view record, int keyLength, int fillerLength) {
    const size_t at = static_cast<size_t>(std::max(keyLength + fillerLength, 0));
    return UnpackInt16(at < record.size() ? record.substr(at) : std::string_view());
}

// --------------------------------------------------------------------------------------
// OverflowList

const std::string& OverflowList::element(int i) const {
    // Static, so the reference returned for an out-of-range number stays valid after the call.
    static const std::string none;
    return i >= 1 && i <= count() ? elements[static_cast<size_t>(i)] : none;
}

std::string OverflowList::key(int i, int keyLength) const {
    return element(i).substr(0, static_cast<size_t>(std::max(keyLength, 0)));
}

int16_t OverflowList::pointer(int i, int keyLength) const {
    const std::string& e = element(i);
    // The size test also keeps size() - 2 from wrapping below zero.
    if (static_cast<int>(e.size()) <= keyLength || e.size() < 2) return 0;
    return UnpackInt16(std::string_view(e).substr(e.size() - 2));
}

bool OverflowList::marked(int i, int keyLength) const { return key(i, keyLength) == deletionMarkFor(keyLength); }

std::string OverflowList::makeElement(std::string_view key, int16_t pointer, int keyLength) {
    return PadToWidth(std::string(key), keyLength) + PackInt16(pointer);
}

int OverflowList::insert(std::string_view key, int16_t pointer, int keyLength) {
    const std::string k = PadToWidth(std::string(key), keyLength);
    // After the last live element not above the key; marked elements do not take part.
    int at = 1;
    // The loop runs to the end because a marked key no longer shows its old place in the order.
    // With 100, a marked element and 300, inserting 250 gives place 2, ahead of the marked one.
    // Equal live keys keep their order of arrival.
    for (int i = 1; i <= count(); ++i)
        if (!marked(i, keyLength) && this->key(i, keyLength) <= k) at = i + 1;
    elements.insert(elements.begin() + at, makeElement(k, pointer, keyLength));
    return at;
}

bool OverflowList::markDeleted(std::string_view key, int keyLength) {
    const std::string k = PadToWidth(std::string(key), keyLength);
    for (int i = 1; i <= count(); ++i) {
        if (marked(i, keyLength) || this->key(i, keyLength) != k) continue;
        // For lengths up to 6 the mark is as long as the key it replaces, so the pointer bytes do
        // not shift.
        elements[static_cast<size_t>(i)].replace(0, static_cast<size_t>(keyLength), deletionMarkFor(keyLength));
        return true;
    }
    return false;
}

// --------------------------------------------------------------------------------------
// Reading entries

int entriesOnFile(Workstation& ws, int fileNumber) {
    const int64_t bytes = ws.files.lengthBytes(fileNumber);
    const int length = ws.files.buffer(fileNumber).recordLength();
    if (length < 1) return 0;
    // Division drops a partial last record: 84 bytes of 8-byte records give 10 records, hence 9
    // entries.
    const int64_t records = bytes / length;
    return static_cast<int>(std::clamp<int64_t>(records - 1, 0, FileTable::MaxCount));
}

const std::string& readEntry(Workstation& ws, int fileNumber, int entry) {
    ws.files.get(fileNumber, static_cast<int64_t>(entry) + 1);
    return ws.files.buffer(fileNumber).whole();
}

EntryScan::EntryScan(Workstation& ws, int fileNumber, int first, int last)
    : ws_(ws),
      fileNumber_(fileNumber),
      recordLength_(ws.files.buffer(fileNumber).recordLength()),
      next_(std::max(first, 1)),
      last_(last) {}

void EntryScan::fill() {
    // Allocated on the first fill and reused; the alignment must match the one PageFree passes to
    // delete.
    if (!block_) block_.reset(static_cast<char*>(
        ::operator new[](static_cast<size_t>(BlockEntries * recordLength_), std::align_val_t(4096))));
    blockFirst_ = next_;
    // The last block may be short: entries 1..1000 are read as 512, then 488.
    blockCount_ = std::min(BlockEntries, last_ - next_ + 1);
    ws_.files.getBlock(fileNumber_, blockFirst_ + 1, blockCount_, block_.get());
}

bool EntryScan::next(int& entry, std::string_view& record) {
    if (next_ > last_ || recordLength_ < 1) return false;
    // Block start and count begin at 0 and next_ is at least 1, so the first call fills.
    if (next_ >= blockFirst_ + blockCount_) fill();
    entry = next_;
    record = std::string_view(block_.get() + static_cast<size_t>(next_ - blockFirst_) * recordLength_,
                              static_cast<size_t>(recordLength_));
    ++next_;
    return true;
}

}  // namespace library
