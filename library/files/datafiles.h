#pragma once
// A program's numbered files and the conventions every data file shares.
//
// Programs address files by fixed numbers (1..49 and 99, the report channel). Each open
// number has one record buffer seen two ways: the whole record as one text, and the list
// of fields in order; writing either view changes the same bytes. Records are read into
// and written from that buffer by number. Every failure goes to the common error handler,
// which retries, asks or ends the program, so these calls return only on success.
//
// Keyed and appended files keep their count n in bytes 1-2 of record 1; data records are
// 2 to n + 1; a new record goes to n + 2. Appending re-reads the count under the file's
// lock, writes, raises the count, unlocks, then closes and reopens the file so that every
// workstation sees the new length.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace library {

class CommonErrorHandler;
struct Workstation;

// The record buffer of one open file number, with its field view.
class RecordBuffer {
public:
    RecordBuffer() = default;
    RecordBuffer(int recordLength, std::vector<int> fieldWidths);

    // Whole-record view.
    const std::string& whole() const { return bytes_; }
    void setWhole(std::string_view bytes);   // blank-padded or cut to the record length

    // Field view: field i (0-based) of the widths given at open.
    int fieldCount() const { return static_cast<int>(offsets_.size()); }
    std::string field(int index) const;
    void setField(int index, std::string_view text);   // left-justified, blank-padded or cut

    // Raw bytes at a 1-based position.
    std::string bytesAt(int position, int length) const;
    void setBytesAt(int position, std::string_view bytes);

    int recordLength() const { return static_cast<int>(bytes_.size()); }

private:
    std::string bytes_;
    std::vector<int> widths_;
    std::vector<int> offsets_;   // 0-based start of each field
};

class WriteSection;

class FileTable {
public:
    static constexpr int ReportChannel = 99;

    explicit FileTable(CommonErrorHandler& errors) : errors_(errors) {}

    // Opens a host path on a file number (closing the number first), shared unless
    // exclusive; a missing file is created empty.
    void open(int number, const std::string& hostPath, int recordLength,
              std::vector<int> fieldWidths = {}, platform::OpenMode mode = platform::OpenMode::Shared,
              int location = 0);
    void close(int number);          // closing a number that is not open is no error
    void closeAll();
    bool isOpen(int number) const;
    std::vector<int> openNumbers() const;   // ascending
    // True while any open file holds a whole-file or record lock.
    bool anyLockHeld() const;

    RecordBuffer& buffer(int number);
    platform::RecordFile& file(int number);

    void get(int number, int64_t recordNumber, int location = 0);
    void put(int number, int64_t recordNumber, int location = 0);
    // Records first .. first + count - 1 in one read, as they lie (blanks past the end); the
    // buffer is not touched. For the walks over a whole file.
    std::string getBlock(int number, int64_t first, int64_t count, int location = 0);
    void lock(int number, int location = 0);
    void unlock(int number, int location = 0);
    void lockRecords(int number, int64_t first, int64_t last, int location = 0);
    void unlockRecords(int number, int64_t first, int64_t last, int location = 0);
    int64_t lengthBytes(int number, int location = 0);   // LOF

    // Count header: n from bytes 1-2 of record 1 (0 for an empty file), checked against the
    // file (checkedCount: a damaged count ends the program). Neither count call touches the
    // number's buffer, so a record being built there survives them.
    int readCount(int number, int location = 0);
    // Re-reads record 1 and replaces only its bytes 1-2 by n; the rest stays as it was.
    void writeCount(int number, int count, int location = 0);
    // Appends the buffer's record under the lock convention and returns its record number
    // (n + 2). The file is locked, the count re-read, the record written, the count raised,
    // the file unlocked and closed and reopened. The buffer still holds the record after.
    // A count already at MaxCount ends the program before anything is written.
    int64_t appendRecord(int number, int location = 0);
    // The same steps for a caller that already holds the file's lock (several files locked
    // in a fixed order): count re-read, record written at n + 2, count raised; the caller
    // unlocks in its own order and then reopens.
    int64_t appendLocked(int number, int location = 0);

    // Damaged files. Every count and pointer read from a file is checked against the file
    // before it is used, so that a damaged header or link never makes a write land outside
    // the data: a failed check is CommonErrorHandler::damaged (row 24, the program ends).
    //
    // The count n of bytes 1-2 of record 1, confirmed by the file: 0 <= n and records
    // 2..n+1 all whole on file (an empty file counts 0).
    int checkedCount(int number, int location = 0);
    // The count as it stands, for a caller that judges it itself.
    int uncheckedCount(int number, int location = 0);
    // A record pointer into file `number`, read from file `holder` (the damaged one when it
    // fails; `number` itself when 0): one of the data records 2.. of the whole records the
    // file holds. `what` names the pointer in the message, which must fit row 24:
    // "<what> <record>, outside 2-<last>.".
    void checkRecord(int number, int64_t record, const std::string& what, int holder = 0, int location = 0);
    [[noreturn]] void damaged(int number, const std::string& reason);

    // Records first .. first + count - 1 into dest in one sequential read (RecordFile::getBlock),
    // with the writes of an open section laid over them.
    void getBlock(int number, int64_t first, int64_t count, char* dest, int location = 0);

    // Cuts the file to `records` records (in a write section: collected like a write).
    void truncate(int number, int64_t records, int location = 0);

    // Closes and opens the number again on the same path, length and views; the buffer
    // keeps its bytes.
    void reopen(int number, int location = 0);

    // Host path the number was opened on.
    const std::string& path(int number);
    // The open file of this program on a host path, if any (its own presence lock must not
    // count as another workstation's when the file is deleted).
    platform::RecordFile* findOpen(const std::string& hostPath);

    // The count header holds a 2-byte signed integer: a file never grows past this count.
    static constexpr int MaxCount = 32767;

    // True while a WriteSection is open on this table.
    bool inWriteSection() const { return depth_ > 0; }

private:
    friend class WriteSection;

    struct Entry {
        platform::RecordFile file;
        RecordBuffer buffer;
        std::string path;
        int recordLength = 0;
        std::vector<int> widths;
        platform::OpenMode mode = platform::OpenMode::Shared;
        int recordLocks = 0;     // byte-range locks held (anyLockHeld)
        // Asked for while the file had writes waiting in a section; done once it ends.
        bool unlockWaiting = false;
        bool reopenWaiting = false;
        std::vector<std::pair<int64_t, int64_t>> recordUnlocksWaiting;
    };
    // The writes a section collected for one file, and what each replaced (to take back the
    // writes of an inner section that ends without its commit).
    struct Collected {
        int recordLength = 0;
        int64_t recordsBefore = 0;                 // records on file when the section first wrote it
        int64_t records = 0;                       // records it holds with the collected writes
        int64_t cutTo = -1;                        // cut to this many records first (-1: not cut)
        std::map<int64_t, std::string> writes;     // record number -> bytes
    };
    struct Undo {
        std::string path;
        int64_t record = 0;
        bool had = false;          // the record had a collected write before this one
        std::string previous;
        int64_t previousRecords = 0;
        int64_t previousCut = -1;
        std::map<int64_t, std::string> cutAway;    // a cut: the collected writes it dropped
    };

    void openEntry(Entry& e, int location);
    std::string readHeader(Entry& e, int location);
    Entry& entry(int number);
    // Record bytes and file length as the section sees them.
    void readRecord(Entry& e, int64_t recordNumber, std::string& out, int location);
    void writeRecord(Entry& e, int64_t recordNumber, std::string_view bytes, int location);
    int64_t fileBytes(Entry& e, int location);
    Collected* collectedFor(const std::string& path);
    Collected& collect(Entry& e, int location);

    // WriteSection's steps.
    void beginSection(const std::string& name);
    void commitSection(int location);
    void takeBack(size_t undoMark);
    void endSection();
    platform::RecordFile* handleFor(const std::string& path);

    CommonErrorHandler& errors_;
    std::map<int, std::unique_ptr<Entry>> entries_;

    // The open write section (nested sections join the outermost).
    int depth_ = 0;
    std::string sectionName_;
    std::map<std::string, Collected> collected_;     // by host path
    std::vector<std::string> collectedOrder_;        // paths in the order first written
    std::vector<Undo> undo_;
    // Files closed while they had writes waiting: kept open, with their locks, until the
    // section ends (opening the same path again takes one back).
    std::vector<std::unique_ptr<Entry>> retired_;
};

// A journaled section: every put, writeCount and appendRecord through the table while it is
// open is collected (file, record number, bytes, the file's growth) instead of written, and
// every get, readCount and lengthBytes sees the collected writes. commit() writes them with
// a checksum to a write journal in the data folder, flushes it, applies them in place,
// flushes the files and removes the journal (platform::WriteJournal), so a crash leaves all
// of them or none. A section ending without commit() applies nothing of what it collected.
//
// Sections nest: one opened while another is open joins it, its commit() applies nothing
// by itself, and everything is applied at the outermost commit(); an inner section that ends
// without commit() takes back only its own writes.
//
// Open it inside the locked section, after the locks are taken. While it has writes waiting
// for a file, unlocking, reopening or closing that file waits until the section ends, so its
// locks are held until the writes are applied.
class WriteSection {
public:
    // `name` names the journal (the program code, letters and digits): the workstation's
    // host and process are added, so two workstations never share one.
    WriteSection(FileTable& files, std::string name);
    ~WriteSection();
    WriteSection(const WriteSection&) = delete;
    WriteSection& operator=(const WriteSection&) = delete;

    // Applies the collected writes (outermost section) or hands them to the outer section.
    // A failure goes to the error handler like any file failure.
    void commit(int location = 0);
    bool committed() const { return committed_; }
    bool outermost() const { return outermost_; }

private:
    FileTable& files_;
    size_t undoMark_ = 0;
    bool outermost_ = false;
    bool committed_ = false;
};

// The file name of a host path ("GLBKET24.RND"), as messages name a file.
std::string fileNameOf(const std::string& hostPath);

// Removes a file whose name may be open elsewhere; refused (error handler) while another
// workstation holds it open. A missing file is no error.
void removeFile(Workstation& ws, const std::string& hostPath, int location = 0);

// ---------------------------------------------------------------------------------------
// File openers: one per data file, in the form every program carries. Each closes its
// number, builds the name from the shared state, opens shared with the record length and
// maps both views. `number` defaults to the number the opener table gives the caller.

struct OpenerSpec {
    const char* stem;            // file stem, or work code
    int recordLength;
    std::vector<int> fieldWidths;
    bool workFile = false;       // ".NEW" instead of ".RND"
};

// The opener steps for any file: close the number, build the name (stem + the variable
// part: a period, a year code or workFileSuffix) from the shared state, map it to the host
// path, open it shared with the opener's record length and views. Returns the host path.
std::string OpenWithSpec(Workstation& ws, int number, const OpenerSpec& spec, const std::string& variablePart = "");

void OpenVendorIndex(Workstation& ws, int number = 2);
void OpenVendorOverflow(Workstation& ws, int number = 3);
void OpenVendorFile(Workstation& ws, int number = 4);
void OpenLedgerFile(Workstation& ws, int number = 5);
void OpenAccountIndex(Workstation& ws, int number);
void OpenAccountOverflow(Workstation& ws, int number);
void OpenAccountFile(Workstation& ws, int number);
void OpenBalanceFile(Workstation& ws, int number);
void OpenDetailFile(Workstation& ws, int number, const std::string& period);   // period "01".."36"
void OpenSystemParameters(Workstation& ws, int number = 7);
void OpenPurchaseHistory(Workstation& ws, int number, const std::string& yearCode);
void OpenSpecialAccounts(Workstation& ws, int number);
void OpenOpenItemFile(Workstation& ws, int number = 11);   // VPAYIV + suffix .NEW
void OpenGlWorkFile(Workstation& ws, int number = 12);     // VPAYGL + suffix .NEW

// Record lengths of the data files.
namespace recordLength {
constexpr int Index = 8;
constexpr int Vendor = 280;
constexpr int Ledger = 128;
constexpr int Account = 253;
constexpr int Balance = 642;
constexpr int Detail = 152;
constexpr int SystemParameters = 73;
constexpr int PurchaseHistory = 116;
constexpr int SpecialAccounts = 17;
constexpr int OpenItem = 84;
constexpr int GlWork = 79;
}  // namespace recordLength

// ---------------------------------------------------------------------------------------
// Work files

// The clock digits of a work-file suffix: "mm" (payment entry, batch payments), "mmss"
// (cheque printing, payables ledger report), last minute digit + "ss" (payables utilities).
enum class SuffixDigits { Minutes, MinutesSeconds, LastMinuteSeconds };
std::string workFileSuffixFromClock(const std::string& timeOfDay, SuffixDigits digits);

// A work file that stays open on a file number, locked whole, from its claim on.
struct HeldWorkFile {
    int number = 0;
    int recordLength = 1;
    std::vector<int> fieldWidths;
};

// Chooses workFileSuffix for work codes at start-up: takes the clock's digits, and while a
// work file of that name is open at another workstation takes the next clock value; then
// creates each work file empty (emptying a stale one) and stores the suffix in the state.
// With `held` (one per code), each file is opened on its number and locked whole before it
// is emptied, and a name whose lock is refused is in use: two workstations that look at one
// name in the same instant cannot both take it.
void createWorkFiles(Workstation& ws, const std::vector<std::string>& workCodes, SuffixDigits digits,
                     const std::vector<HeldWorkFile>& held = {});

// Leaving: opens each work file (creating it when missing), closes it, deletes it, so that
// the deletion never fails on a file that was never created.
// `workStem` is the whole stem: work code + workFileSuffix.
void removeWorkFile(Workstation& ws, const std::string& workStem, int number);

}  // namespace library
