#include "vendors/indexmerge.h"

#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/files/datafiles.h"
#include "library/sorts/sorts.h"
#include "library/core/workstation.h"
#include "vendors/vendorfile.h"

namespace vendors {

using library::IndexEntry;
using library::IndexFileHeader;
using library::Workstation;

namespace {

constexpr int EntryKeyWidth = library::IndexKeyWidth;

std::string entryKeyOf(const std::string& entry) { return entry.substr(0, EntryKeyWidth); }

void showPass(Workstation& ws, const MergeSettings& s, int pass) {
    ws.screen.printAt(s.messageRow, s.passColumn, std::to_string(pass));
}

void showKey(Workstation& ws, const MergeSettings& s, const std::string& entry) {
    ws.screen.printAt(s.messageRow, s.keyColumn, entryKeyOf(entry));
}

std::string readIndexEntry(Workstation& ws, int file, int entry) {
    ws.files.get(file, int64_t{entry} + 1);
    return ws.files.buffer(file).whole();
}

void writeIndexEntry(Workstation& ws, int file, int entry, const std::string& bytes) {
    ws.files.buffer(file).setWhole(bytes);
    ws.files.put(file, int64_t{entry} + 1);
}

void writeIndexHeader(Workstation& ws, int file, int count) {
    ws.files.buffer(file).setWhole(IndexFileHeader{static_cast<int16_t>(count)}.pack());
    ws.files.put(file, 1);
}

// Record 1 of the master file with its live count set (the master may still be empty).
void setMasterLiveCount(Workstation& ws, const MergeSettings& s, int liveCount) {
    const int master = s.masterFile;
    const bool empty = ws.files.lengthBytes(master) == 0;
    std::string header;
    if (!empty) {
        ws.files.get(master, 1);
        header = ws.files.buffer(master).whole();
    }
    ws.files.buffer(master).setWhole(s.setLiveCount(header, liveCount));
    ws.files.put(master, 1);
}

// A live entry's record pointer must name a record of the master file.
void checkPointer(Workstation& ws, const MergeSettings& s, int file, const std::string& entry) {
    ws.files.checkRecord(s.masterFile, IndexEntry::unpack(entry).recordPointer,
                         library::TrimRight(entryKeyOf(entry)) + " points at record", file);
}

// Pass 1: compacting the index. Returns the number of live entries kept.
int compactIndex(Workstation& ws, const MergeSettings& s, int indexCount) {
    int kept = 0;
    for (int i = 1; i <= indexCount; ++i) {
        const std::string entry = readIndexEntry(ws, s.indexFile, i);
        if (IndexEntry::unpack(entry).recordPointer <= 0) continue;
        checkPointer(ws, s, s.indexFile, entry);
        ++kept;
        // An entry that keeps its place is left as it is on file.
        if (kept != i) writeIndexEntry(ws, s.indexFile, kept, entry);
        showKey(ws, s, entry);
    }
    return kept;
}

// Pass 2: the live overflow entries, whole, as merge list elements 1..n (element 0 unused).
std::vector<std::string> collectOverflow(Workstation& ws, const MergeSettings& s, int overflowCount) {
    const std::string mark = library::deletionMarkFor(s.keyLength);
    std::vector<std::string> list{std::string()};
    for (int i = 1; i <= overflowCount; ++i) {
        const std::string entry = readIndexEntry(ws, s.overflowFile, i);
        if (entry.substr(0, static_cast<size_t>(s.keyLength)) == mark) continue;
        checkPointer(ws, s, s.overflowFile, entry);
        list.push_back(entry);
        showKey(ws, s, entry);
    }
    return list;
}

// Pass 4: merging from the back, so that no index entry is overwritten before it moved.
// On equal keys (which the key rules never produce) the overflow entry goes first.
void mergeFromBack(Workstation& ws, const MergeSettings& s, const std::vector<std::string>& list, int indexCount) {
    int a = static_cast<int>(list.size()) - 1;
    int b = indexCount;
    int k = a + b;
    while (a > 0 && b > 0) {
        const std::string entry = readIndexEntry(ws, s.indexFile, b);
        showKey(ws, s, entry);
        if (entryKeyOf(list[static_cast<size_t>(a)]) > entryKeyOf(entry)) {
            writeIndexEntry(ws, s.indexFile, k, list[static_cast<size_t>(a)]);
            --a;
        } else {
            writeIndexEntry(ws, s.indexFile, k, entry);
            --b;
        }
        --k;
    }
    while (a > 0) {
        writeIndexEntry(ws, s.indexFile, k, list[static_cast<size_t>(a)]);
        showKey(ws, s, list[static_cast<size_t>(a)]);
        --a;
        --k;
    }
    // What is left of the index already stands in its place (k == b from here on).
    while (b > 0) {
        const std::string entry = readIndexEntry(ws, s.indexFile, b);
        showKey(ws, s, entry);
        if (k != b) writeIndexEntry(ws, s.indexFile, k, entry);
        --b;
        --k;
    }
}

// Empties the overflow file under its lock: count 0, then cut to nothing, which every
// reader takes as an empty overflow.
void emptyOverflow(Workstation& ws, const MergeSettings& s) {
    const int overflow = s.overflowFile;
    if (s.markOverflowEntries) {
        const int count = ws.files.checkedCount(overflow);
        const std::string mark = IndexEntry{std::string(library::DeletionMark), 0}.pack().substr(0, EntryKeyWidth);
        for (int i = 1; i <= count; ++i) {
            std::string entry = readIndexEntry(ws, overflow, i);
            entry.replace(0, EntryKeyWidth, mark);
            writeIndexEntry(ws, overflow, i, entry);
        }
    }
    if (ws.files.lengthBytes(overflow) > 0) writeIndexHeader(ws, overflow, 0);
    ws.files.truncate(overflow, 0);
}

}  // namespace

int MergeOverflow(Workstation& ws, const MergeSettings& s, library::OverflowList& list) {
    int indexCount = 0;
    int overflowCount = 0;
    if (s.reopenBeforeLocking && !s.locksHeld) {
        s.reopenIndex(ws);
        s.reopenOverflow(ws);
        indexCount = ws.files.readCount(s.indexFile);
        overflowCount = ws.files.readCount(s.overflowFile);
    }

    // Lock order: index, (master,) overflow; released in reverse.
    if (!s.locksHeld) {
        ws.files.lock(s.indexFile);
        if (s.lockMasterWhole) ws.files.lock(s.masterFile);
        ws.files.lock(s.overflowFile);
    }
    // Every write of the merge is applied at once at the end (or, with the caller's locks
    // held, with the caller's section): a merge cut short leaves the index as it was.
    library::WriteSection writes(ws.files, ws.programCode);
    // The counts that matter are the ones under the locks: another workstation may have
    // added or merged between the read above and the locks.
    indexCount = ws.files.checkedCount(s.indexFile);
    overflowCount = ws.files.checkedCount(s.overflowFile);

    ws.screen.printAt(s.messageRow, s.messageColumn, "Shuffling indices, pass [1] index [      ]");

    indexCount = compactIndex(ws, s, indexCount);

    showPass(ws, s, 2);
    std::vector<std::string> mergeList = collectOverflow(ws, s, overflowCount);
    const int liveOverflow = static_cast<int>(mergeList.size()) - 1;

    showPass(ws, s, 3);
    library::SPIHEAPS(1, EntryKeyWidth, liveOverflow, mergeList);

    const int newCount = indexCount + liveOverflow;
    if (newCount > library::FileTable::MaxCount)
        ws.files.damaged(s.indexFile, "merged with the overflow it would count " + std::to_string(newCount) + ".");

    showPass(ws, s, 4);
    mergeFromBack(ws, s, mergeList, indexCount);

    writeIndexHeader(ws, s.indexFile, newCount);
    // Entries left past the new count by the compaction go, so that the file holds its count.
    ws.files.truncate(s.indexFile, int64_t{newCount} + 1);

    if (s.lockMasterWhole || s.locksHeld) {
        setMasterLiveCount(ws, s, newCount);
    } else {
        ws.files.lockRecords(s.masterFile, 1, 1);
        setMasterLiveCount(ws, s, newCount);
        ws.files.unlockRecords(s.masterFile, 1, 1);
    }

    emptyOverflow(ws, s);
    writes.commit();
    list.clear();
    if (s.locksHeld) {
        if (s.clearRowAfter) ws.screen.printAt(s.messageRow, 1, std::string(79, ' '));
        return newCount;
    }

    ws.files.unlock(s.overflowFile);
    s.reopenOverflow(ws);
    if (s.lockMasterWhole) {
        ws.files.unlock(s.masterFile);
        s.reopenMaster(ws);
    }
    ws.files.unlock(s.indexFile);
    s.reopenIndex(ws);

    if (s.clearRowAfter) ws.screen.printAt(s.messageRow, 1, std::string(79, ' '));
    return newCount;
}

MergeSettings vendorMergeSettings(int indexFile, int overflowFile, int vendorFile) {
    MergeSettings s;
    s.indexFile = indexFile;
    s.overflowFile = overflowFile;
    s.masterFile = vendorFile;
    s.keyLength = 6;
    s.reopenIndex = [indexFile](Workstation& ws) { library::OpenVendorIndex(ws, indexFile); };
    s.reopenOverflow = [overflowFile](Workstation& ws) { library::OpenVendorOverflow(ws, overflowFile); };
    s.reopenMaster = [vendorFile](Workstation& ws) { library::OpenVendorFile(ws, vendorFile); };
    s.setLiveCount = [](const std::string& header, int liveCount) {
        VendorFileHeader h = header.empty() ? VendorFileHeader{} : VendorFileHeader::unpack(header);
        h.activeVendors = static_cast<int16_t>(liveCount);
        return h.pack();
    };
    return s;
}

MergeSettings accountMergeSettings(int indexFile, int overflowFile, int accountFile, int accountNumberLength) {
    MergeSettings s;
    s.indexFile = indexFile;
    s.overflowFile = overflowFile;
    s.masterFile = accountFile;
    s.keyLength = accountNumberLength;
    s.messageColumn = 19;
    s.passColumn = 44;
    s.keyColumn = 54;
    s.reopenBeforeLocking = false;
    s.lockMasterWhole = true;
    s.markOverflowEntries = false;
    s.clearRowAfter = true;
    s.reopenIndex = [indexFile](Workstation& ws) { library::OpenAccountIndex(ws, indexFile); };
    s.reopenOverflow = [overflowFile](Workstation& ws) { library::OpenAccountOverflow(ws, overflowFile); };
    s.reopenMaster = [accountFile](Workstation& ws) { library::OpenAccountFile(ws, accountFile); };
    // activeAccounts: bytes 3-4 of the account file header, beside accountsCreated in 1-2.
    s.setLiveCount = [](const std::string& header, int liveCount) {
        std::string h = header.empty() ? std::string(library::recordLength::Account, ' ') : header;
        if (header.empty()) h.replace(0, 2, library::PackInt16(0));
        h.replace(2, 2, library::PackInt16(static_cast<int16_t>(liveCount)));
        return h;
    };
    return s;
}

void MergeVendorOverflow(Workstation& ws, library::OverflowList& list, bool indexUnchanged, int indexFile,
                         int overflowFile, int vendorFile) {
    if (indexUnchanged) return;
    MergeOverflow(ws, vendorMergeSettings(indexFile, overflowFile, vendorFile), list);
}

void MergeAccountOverflow(Workstation& ws, library::OverflowList& list, int indexFile, int overflowFile,
                          int accountFile, int accountNumberLength) {
    MergeOverflow(ws, accountMergeSettings(indexFile, overflowFile, accountFile, accountNumberLength), list);
}

}  // namespace vendors
