// Account renumbering: the table of files and account fields, the record and index rules,
// and the job of the ledger utilities that carries them out.
#include "ledger/renumber.h"

#include "ledger/accountnumberfield.h"

#include <algorithm>
#include <cmath>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/lmnt_program.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/editors/editors.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/sorts/sorts.h"

namespace ledger {

using library::IndexEntry;
using library::IsBlank;
using library::PadToWidth;
using library::TrimLeft;
using library::TrimRight;

// =======================================================================================
// The files and their account fields

namespace {

// The shown name is padded to 8 characters so that a shorter stem such as IVTOP overwrites all
// that a longer one left in the brackets of the working line.
RenumberedFile fileOf(const std::string& stem, int recordLength, RecordCounting counting, std::vector<int> fields,
                      platform::OpenMode mode = platform::OpenMode::Shared) {
    RenumberedFile f;
    f.stem = stem;
    f.shownName = PadToWidth(stem, 8);
    f.recordLength = recordLength;
    f.counting = counting;
    f.accountFields = std::move(fields);
    f.mode = mode;
    return f;
}

std::vector<RenumberedFile> buildFileTable() {
    using C = RecordCounting;
    constexpr auto unshared = platform::OpenMode::Exclusive;
    std::vector<RenumberedFile> files;
    files.push_back(fileOf("GLACCTS", AccountRecordLength, C::HeaderCount, {1}));     // accountNumber
    files.push_back(fileOf("GLBUDGET", BalanceRecordLength, C::HeaderCount, {1}));    // balanceKey
    for (int p = 1; p <= PeriodCount; ++p) {
        RenumberedFile f = fileOf("GLBKET" + PeriodSuffix(p), DetailRecordLength, C::HeaderCount, {1});   // balanceKey
        // Marks the file for the empty-file branch of the job: at length zero its stem is put on
        // the list of files to delete, where other empty files are just passed over.
        f.deletedWhenEmpty = true;
        files.push_back(f);
    }
    // The field list stays empty because the fields here depend on the record number;
    // AccountFieldsOf supplies them.
    files.push_back(fileOf("GLSPACCT", 17, C::SpecialAccounts, {}));
    RenumberedFile vendorFile = fileOf("APVEND", 280, C::HeaderCount, {242});   // expenseAccount, bytes 242-247
    // Record 1 is the header, so the working line shows the record number less one: record 2
    // appears as 1.
    vendorFile.showsDataPosition = true;
    files.push_back(vendorFile);
    // The other ledgers' files: only their account fields are known here.
    RenumberedFile inventory = fileOf("IVTOP", 780, C::HeaderCount, {515, 569, 623});
    inventory.showsDataPosition = true;
    files.push_back(inventory);
    RenumberedFile receivables = fileOf("RBTOP", 704, C::HeaderCount, {446, 502, 558});
    receivables.showsDataPosition = true;
    files.push_back(receivables);
    files.push_back(fileOf("PREMPMAS", 450, C::FileLength, {233, 272}, unshared));
    files.push_back(fileOf("PRCDEARN", 28, C::FileLength, {17}));
    for (int p = 1; p <= PeriodCount; ++p) {
        RenumberedFile f = fileOf("PRBKET" + PeriodSuffix(p), 400, C::HeaderCount, {17, 154}, unshared);
        f.deletedWhenEmpty = true;
        files.push_back(f);
    }
    files.push_back(fileOf("JCMASPHA", 100, C::FileLength, {72}));
    files.push_back(fileOf("JCTIMTIC", 150, C::FileLength, {126, 132}));
    files.push_back(fileOf("JCGLINVS", 75, C::FileLength, {19}));   // a 10-byte field: its last 4 characters stay
    files.push_back(fileOf("JCINVTRY", 160, C::FileLength, {154}));
    files.push_back(fileOf("PSBDY", 80, C::HeaderCount, {72}));
    return files;
}

// GLSPACCT: the specials' account in bytes 2-7; a pair's sales and cost accounts.
const std::vector<int> SpecialAccountField = {2};
// Two 6-byte fields side by side, bytes 4-9 and 10-15, both inside the 17-byte record.
const std::vector<int> PairAccountFields = {4, 10};
const std::vector<int> NoFields;

}  // namespace

const std::vector<RenumberedFile>& RenumberedFiles() {
    // Built on the first call and constant from then on, so the job may keep pointers to its
    // elements between the two passes.
    static const std::vector<RenumberedFile> files = buildFileTable();
    return files;
}

// Turns a record number into the fields to check, with an empty result for headers and for records
// beyond the counted range. With a header count of 3, records 2, 3 and 4 qualify; with 0, none
// does. The file-length rule has no header and starts at record 1.
std::vector<int> AccountFieldsOf(const RenumberedFile& file, int record, int headerCount, int lengthRecords) {
    switch (file.counting) {
        case RecordCounting::HeaderCount:
            return record >= 2 && record <= headerCount + 1 ? file.accountFields : NoFields;
        case RecordCounting::FileLength:
            return record >= 1 && record <= lengthRecords ? file.accountFields : NoFields;
        case RecordCounting::SpecialAccounts:
            // The header count plays no part in this range; it limits the pairs alone. With a
            // count of 2 the pairs are records 50 and 51.
            if (record >= 2 && record <= 49) return SpecialAccountField;
            if (record >= 50 && record <= 49 + headerCount) return PairAccountFields;
            return NoFields;
    }
    return NoFields;
}

int RenumberRecord(std::string& record, const std::vector<int>& fields, const std::string& oldKey,
                   const std::string& newKey) {
    int changed = 0;
    for (int position : fields) {
        const size_t at = static_cast<size_t>(position - 1);
        // A field that would run past the end of a short record is left alone. The test must come
        // before the compare and the replace, which throw when the start lies beyond the string.
        if (at + AccountKeyWidth > record.size()) continue;
        if (record.compare(at, AccountKeyWidth, oldKey, 0, AccountKeyWidth) != 0) continue;
        // Six characters replace six, so the record keeps its length and the positions of the
        // later fields still hold. In a wider field, such as a balance key, the characters from
        // the seventh on are untouched.
        record.replace(at, AccountKeyWidth, PadToWidth(newKey, AccountKeyWidth));
        ++changed;
    }
    return changed;
}

std::vector<IndexEntry> RenumberedIndex(const std::vector<IndexEntry>& entries, const std::string& oldKey,
                                        const std::string& newKey) {
    std::vector<std::string> kept{std::string()};   // 1-based, as the sort takes them
    for (IndexEntry e : entries) {
        // The key changes and the record pointer does not: the account's record stays where it is.
        // Renaming comes before the sort, so that the entry lands in the place of its new number.
        if (e.key == oldKey) e.key = newKey;
        if (e.recordPointer >= 1) kept.push_back(e.pack());
    }
    // The placeholder in slot 0 is not counted. When no entry is kept the count is 0 and the
    // result is empty.
    const int count = static_cast<int>(kept.size()) - 1;
    library::SPIHEAPS(1, AccountKeyWidth, count, kept);
    std::vector<IndexEntry> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) sorted.push_back(IndexEntry::unpack(kept[static_cast<size_t>(i)]));
    return sorted;
}

// With a length of 4, " 0120 " is accepted, "120" fails on its length, "12A0" on the letter and
// "0000" on the last test, which wants at least one digit other than zero.
bool AccountNumberAccepted(const std::string& typed, int length) {
    const std::string number = TrimLeft(TrimRight(typed));
    if (static_cast<int>(number.size()) != length) return false;
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return number.find_first_not_of('0') != std::string::npos;
}

// =======================================================================================
// The job

void LedgerUtilities::ChangeAccountNumber() {
    readCounts();
    const std::string ledger = ledgerWord();
    jobScreen(nominal() ? "Change nominal ledger account number" : "Change general ledger account number", 23, 15);
    text(6, 7, "This routine goes through all the files which use " + ledger + " ledger ");
    text(7, 7, "numbers and changes a selected number to a new one.");
    text(8, 7, "Backup your data, and make sure no one else is using the system.");
    text(10, 7, "Which account should be changed?        -");
    text(11, 7, "What number should it be changed into?");

    // Accounts not yet merged are offered, and refused as new numbers, like any other.
    loadOverflowList();
    std::string oldKey, newKey;
    // The new number is asked for only once an old one has been chosen. Up to the lock below,
    // leaving needs no clean-up.
    const bool chosen = chooseOldNumber(oldKey) && chooseNewNumber(newKey);
    clearFrom(20, 2, 77);
    if (!chosen) return;
    if (ask("Are you sure you want to continue", 20) != "Y") return;

    // The brackets fix the columns used later: the text starts at column 20, so the file name goes
    // in at column 37 and the record number at column 55.
    text(20, 20, "Working on file [        ] record [     ]");
    text(22, 23, "Terminal will beep when finished.");
    // From here on an early return has to release the ledger first, as the branch below does.
    lockLedger();
    // Both numbers once more, now that every account is in the index and nothing can change.
    const bool oldThere = accountOnFile(oldKey, false);
    const bool newThere = accountOnFile(newKey, false);
    // The numbers were chosen before the lock, so either may have changed since. A vanished old
    // number gives just the beep; a new number now in use gives the message as well.
    if (!oldThere || newThere) {
        releaseLedger();
        ws_.screen.beep();
        if (newThere) tell("Account is already on file.", 20);
        return;
    }

    // First pass: which files hold the old number. A missing file is left missing; an
    // empty period file is deleted once the job is done.
    text(20, 37, "GLINDEX ");
    // The new index is made in memory here and written in the second pass, so both its lookup and
    // its sort are finished before a copy is begun.
    const std::vector<IndexEntry> entries = RenumberedIndex(indexEntries(), oldKey, newKey);
    std::vector<const RenumberedFile*> changed;
    std::vector<std::string> emptyPeriodFiles;
    for (const RenumberedFile& file : RenumberedFiles()) {
        // These two are already open under file numbers of their own, so they need no existence
        // test.
        const bool keptOpen = file.stem == "GLACCTS" || file.stem == "GLBUDGET";
        if (!keptOpen && !platform::fileExists(dataHostPath(file.stem))) continue;
        const int number = openRenumbered(file);
        // Empty files are sorted out before the search, which therefore always has at least one
        // record to read. The 0 passed as copy number makes the search a trial run that writes
        // nothing.
        if (ws_.files.lengthBytes(number) == 0) {
            if (file.deletedWhenEmpty) emptyPeriodFiles.push_back(file.stem);
        } else if (renumberFile(number, file, oldKey, newKey, 0)) {
            changed.push_back(&file);
        }
        closeRenumbered(number);
    }

    platform::ReplaceJob job(dataFolder(), std::string(UtilitiesJobName));
    // The index is in the job even when no other file holds the old number, since the account's
    // own entry has to change.
    job.addSwap(copyHostPath("GLINDEX"), dataHostPath("GLINDEX"), &ws_.files.file(UtilitiesIndexFile));
    for (const RenumberedFile* file : changed) {
        // Stays null for the files that closeRenumbered has closed; the account and balance files
        // are still open, so their record files are handed over.
        platform::RecordFile* own = nullptr;
        if (file->stem == "GLACCTS") own = &ws_.files.file(UtilitiesAccountFile);
        if (file->stem == "GLBUDGET") own = &ws_.files.file(UtilitiesBalanceFile);
        job.addSwap(copyHostPath(file->stem), dataHostPath(file->stem), own);
    }
    // Called once the list of swaps is complete and before the first copy is opened.
    beginReplacement(job);
    OpenCopies copies{ws_, {UtilitiesIndexCopy, UtilitiesFileCopy}};

    // Second pass: the copies. The index keeps bytes 3-8 of its header.
    text(20, 37, "GLINDEX ");
    std::string indexHeader = headerOf(UtilitiesIndexFile);
    // An index without a header record gets a default one, so that the count below has somewhere
    // to go.
    if (indexHeader.empty()) indexHeader = library::IndexFileHeader{}.pack();
    openCopy(UtilitiesIndexCopy, "GLINDEX", library::IndexRecordLength);
    // Record 1 is the header, so entry 0 goes to record 2, entry 1 to record 3, and so on.
    for (size_t i = 0; i < entries.size(); ++i) writeRecord(UtilitiesIndexCopy, static_cast<int>(i) + 2, entries[i].pack());
    // Two bytes replace two, so the rest of the header does not move. The count is that of the
    // rebuilt list, without the dropped entries.
    indexHeader.replace(0, 2, library::PackInt16(static_cast<int16_t>(entries.size())));
    writeRecord(UtilitiesIndexCopy, 1, indexHeader);
    closeCopy(UtilitiesIndexCopy);
    for (const RenumberedFile* file : changed) {
        const int number = openRenumbered(*file);
        openCopy(UtilitiesFileCopy, file->stem, file->recordLength);
        // The file is read again and the replacement repeated, this time with a copy number, so
        // the records are written out as well. The result is already known from the first pass.
        renumberFile(number, *file, oldKey, newKey, UtilitiesFileCopy);
        closeCopy(UtilitiesFileCopy);
        closeRenumbered(number);
    }
    // The index copy and all file copies are written and closed by now, and the file in hand is
    // closed too.
    commitReplacement(job);

    // These files are not among the swaps, because an empty file has nothing to copy.
    for (const std::string& stem : emptyPeriodFiles) library::removeFile(ws_, dataHostPath(stem));
    releaseLedger();
    finished(1);
}

// The account to change, from the index and the accounts not yet merged. False when the
// field was left with the exit key or blank.
bool LedgerUtilities::chooseOldNumber(std::string& oldNumber) {
    library::KeyedField f = AccountNumberField({UtilitiesIndexFile, UtilitiesAccountFile, 10, 40, 49}, keyLength(),
                                               overflow_, indexCount_, false, "LMNT");
    for (;;) {
        library::KeyedFieldState state;
        library::SPSCROLL(ws_, f, state);
        if (isExitKey(state.exitKey) || IsBlank(state.key)) return false;
        // The number must come from the index or from the list of accounts not yet merged, and its
        // pointer must be above 0; otherwise the field is offered again.
        if ((state.fromIndex != 0 || state.fromList != 0) && state.pointer > 0) {
            oldNumber = AccountKey(state.key);
            return true;
        }
    }
}

// The new number: the chart's rule for a number, and not on file. False when the field was
// left with the exit key or blank.
bool LedgerUtilities::chooseNewNumber(std::string& newNumber) {
    const int length = keyLength();
    for (;;) {
        // Made afresh on each round, so a refused number is not carried into the next attempt.
        library::FieldEdit field;
        field.row = 11;
        field.column = 46;
        field.width = length;
        field.numeric = -1;
        field.exitMode = -1;
        field.clearWidth = length;
        library::SPINPUT(ws_, field);
        if (isExitKey(field.exitKey) || IsBlank(field.text)) return false;
        if (!AccountNumberAccepted(field.text, length)) {
            ws_.screen.beep();
            continue;
        }
        // Blanks are removed just as AccountNumberAccepted did for its test, so the key is built
        // from the very digits that passed.
        const std::string key = AccountKey(TrimLeft(TrimRight(field.text)));
        if (accountOnFile(key, true)) {
            tell("Account is already on file.", 20);
            continue;
        }
        newNumber = key;
        return true;
    }
}

// A live index entry (or, when asked, a live overflow entry) with this number.
bool LedgerUtilities::accountOnFile(const std::string& key, bool withOverflowList) {
    // A binary search over the index entries, which relies on their ascending order;
    // RenumberedIndex sorts for that reason.
    const int count = ws_.files.readCount(UtilitiesIndexFile);
    const library::KeySearchResult r =
        library::SPEBINRY(ws_, library::KeySearch{AccountKeyWidth, 0, count, UtilitiesIndexFile, key});
    if (r.found != 0) return true;
    if (!withOverflowList) return false;
    const int length = keyLength();
    // The overflow list is searched from end to end. Marked entries are skipped, and keys are
    // padded to the full key width, because an account number may be shorter than the key it is
    // compared with.
    for (int i = 1; i <= overflow_.count(); ++i)
        if (!overflow_.marked(i, length) && PadToWidth(overflow_.key(i, length), AccountKeyWidth) == key) return true;
    return false;
}

// All files but the account and balance files share one file number, so each must be closed before
// the next is opened.
int LedgerUtilities::openRenumbered(const RenumberedFile& file) {
    if (file.stem == "GLACCTS") return UtilitiesAccountFile;
    if (file.stem == "GLBUDGET") return UtilitiesBalanceFile;
    ws_.files.open(UtilitiesFileInHand, dataHostPath(file.stem), file.recordLength, {}, file.mode);
    return UtilitiesFileInHand;
}

void LedgerUtilities::closeRenumbered(int number) {
    // The account and balance files stay open, since openRenumbered did not open them.
    if (number == UtilitiesFileInHand) ws_.files.close(number);
}

// Serves both passes. Without a copy number it reports whether a field holds the old number; with
// one it also writes the records, changed or not, to the copy.
bool LedgerUtilities::renumberFile(int number, const RenumberedFile& file, const std::string& oldKey,
                                   const std::string& newKey, int copyNumber) {
    const int64_t length = ws_.files.lengthBytes(number);
    const int recordLength = file.recordLength;
    // Rounded up, so that an incomplete last record is still read and copied. A file of 1525 bytes
    // with 75-byte records gives 21 here, while the rounded length below gives 20: record 21 is
    // copied but not searched for account fields.
    const int onFile = static_cast<int>((length + recordLength - 1) / recordLength);
    std::vector<std::string> records = readRecords(number, 1, onFile);
    const int headerCount =
        file.counting != RecordCounting::FileLength && onFile > 0 ? library::UnpackInt16(records[0]) : 0;
    const int lengthRecords = file.counting == RecordCounting::FileLength
                                  ? static_cast<int>(std::lround(static_cast<double>(length) / recordLength))
                                  : onFile;
    text(20, 37, file.shownName);
    bool changed = false;
    // The loop ends with the records on file, so a header count larger than that does not lead
    // past the end.
    for (int r = 1; r <= onFile; ++r) {
        std::string& record = records[static_cast<size_t>(r - 1)];
        const std::vector<int> fields = AccountFieldsOf(file, r, headerCount, lengthRecords);
        if (!fields.empty()) {
            text(20, 55, library::RightJustify(std::to_string(file.showsDataPosition ? r - 1 : r), 5));
            // The record is a reference into the list, so the change made here is what the write
            // below puts into the copy.
            if (RenumberRecord(record, fields, oldKey, newKey) > 0) changed = true;
        }
        // Outside the field test on purpose: headers and records without account fields must reach
        // the copy too, at the same record number, because the copy replaces the whole file.
        if (copyNumber != 0) writeRecord(copyNumber, r, record);
    }
    return changed;
}

}  // namespace ledger
