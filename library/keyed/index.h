#pragma once
// Index files: how a master file (vendors by code, accounts by number) is found by key.
//
// Each keyed master file has two files of 8-byte entries beside it. The sorted index holds
// key + record number in ascending key order and is searched by halving; the overflow file
// takes the keys of new records in order of addition until a merge moves them into the
// index. Nothing is ever removed in place: a sorted entry is deleted by negating its
// record pointer, an overflow entry by writing the deletion mark over its key, and every
// search and walk passes over marked entries.
//
// A browsing program holds the live overflow entries in memory as an OverflowList, loaded
// once at start-up (SPREADOV) and kept in step as the program adds and deletes keys.
//
// Layout of an index or overflow file (record length 8):
//
//   record 1       IndexFileHeader  bytes 1-2 entryCount (2-byte integer), 3-8 blanks
//   record k + 1   IndexEntry k     bytes 1-6 key (left-justified, blank-padded)
//                                   bytes 7-8 recordPointer (2-byte integer)
//
// A key may be shorter than 6 (account numbers of 3 to 6 digits): it fills the first
// key-length bytes and the rest of bytes 1-6 is blank filler; only the key-length bytes
// are compared, in plain byte order.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace library {

struct Workstation;

inline constexpr int IndexRecordLength = 8;
inline constexpr int IndexKeyWidth = 6;

// The key of a deleted overflow entry; against a key of length n its first n characters.
inline constexpr std::string_view DeletionMark = "*@*@*@";
std::string deletionMarkFor(int keyLength);

// Record 1 of an index or overflow file.
struct IndexFileHeader {
    int16_t entryCount = 0;   // bytes 1-2: entries are records 2 .. entryCount + 1

    std::string pack() const;                       // 8 bytes: the count, 6 blanks
    static IndexFileHeader unpack(std::string_view record);
};

// Records 2 onward of an index or overflow file.
struct IndexEntry {
    std::string key;               // bytes 1-6: the master record's key, blank-padded
    int16_t recordPointer = 0;     // bytes 7-8: master record number (2 upward); below 1 = deleted (sorted index)

    std::string pack() const;                       // 8 bytes
    static IndexEntry unpack(std::string_view record);

    // A sorted-index entry counts as deleted when its pointer is below 1.
    bool live() const { return recordPointer >= 1; }
    // The sorted index marks a deletion by negating the pointer.
    void markDeleted() { if (recordPointer > 0) recordPointer = static_cast<int16_t>(-recordPointer); }
};

// The parts of an entry record under a key length and filler length (the view each search
// procedure sets up over the file's record buffer): the key is bytes 1..keyLength, the
// pointer the two bytes after the filler.
std::string entryKey(std::string_view record, int keyLength);
int16_t entryPointer(std::string_view record, int keyLength, int fillerLength);

// A program's in-memory copy of the live entries of an overflow file, ascending by key.
// Each element is the key (key-length characters) followed by the 2 bytes of its record
// pointer as stored in the file. Lists of the same form built by a program (say, of the
// division records) walk the same way. Elements are numbered from 1; element 0 of
// `elements` is not used, as in the library's sorts.
class OverflowList {
public:
    OverflowList() = default;

    int count() const { return static_cast<int>(elements.size()) - 1; }
    bool empty() const { return count() < 1; }
    void clear() { elements.assign(1, std::string()); }

    // Element i, or the empty text outside 1..count.
    const std::string& element(int i) const;
    // The first keyLength characters of element i.
    std::string key(int i, int keyLength) const;
    // The element's last 2 bytes read as a 2-byte integer; 0 for an element no longer
    // than the key.
    int16_t pointer(int i, int keyLength) const;
    // True when element i carries the deletion mark.
    bool marked(int i, int keyLength) const;

    // The element text for a key and a record pointer.
    static std::string makeElement(std::string_view key, int16_t pointer, int keyLength);

    // Adds a key in its place in key order (after every live element not above it), so
    // that the list stays sorted as it grows; there is no capacity limit. Returns its number.
    int insert(std::string_view key, int16_t pointer, int keyLength);
    // Writes the deletion mark over the first live element with this key, keeping its
    // place and pointer as the overflow file does. False when no live element has it.
    bool markDeleted(std::string_view key, int keyLength);
    // Appends an element as it stands (the caller keeps the order).
    void append(std::string element) { elements.push_back(std::move(element)); }

    std::vector<std::string> elements{std::string()};   // [1..count]; [0] unused
};

// --------------------------------------------------------------------------------------
// Reading entries

// Entries present in the open file: its whole records less the header (never below 0).
// Searches and walks never go past it, so a header count larger than the file (a damaged
// or half-written index) cannot send them reading blank records as entries.
int entriesOnFile(Workstation& ws, int fileNumber);

// Reads entry k (record k + 1) into the file number's buffer and returns its bytes.
const std::string& readEntry(Workstation& ws, int fileNumber, int entry);

// Walks entries first..last of an open index or overflow file in large sequential reads
// (one read and one lock probe per block of entries, not per entry). Failures go to the
// common error handler, as every read does.
class EntryScan {
public:
    static constexpr int BlockEntries = 512;   // 4 KB of 8-byte records

    EntryScan(Workstation& ws, int fileNumber, int first, int last);
    // The next entry: its number and its record bytes (valid until the next call).
    bool next(int& entry, std::string_view& record);

private:
    void fill();

    Workstation& ws_;
    int fileNumber_;
    int recordLength_;
    int next_;
    int last_;
    int blockFirst_ = 0;
    int blockCount_ = 0;
    struct PageFree {
        void operator()(char* p) const { ::operator delete[](p, std::align_val_t(4096)); }
    };
    std::unique_ptr<char[], PageFree> block_;   // page-aligned, BlockEntries records
};

}  // namespace library
