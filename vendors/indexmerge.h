#pragma once
// The index merge ("Shuffling indices"): moves the live entries of an overflow file into
// its sorted index and empties the overflow, so that look-ups stay binary searches and the
// programs' in-memory overflow lists stay short.
//
// A master file found by key has a sorted index (binary search) and an unsorted overflow
// file to which new keys are appended (linear search); both are index files of 8-byte
// entries (library/index.h). The merge runs in four passes over files locked whole:
//   1. compact the index, dropping entries whose pointer is 0 or below (deleted);
//   2. collect the overflow's live entries (key not the deletion mark) in memory;
//   3. sort them by key;
//   4. merge both from the back into the index, in place.
// It then writes the index count (and cuts the file to it), sets the master file's live
// count to it, and empties the overflow file in place under its lock (never deleted and
// re-created, so that no other workstation is left writing into a deleted file).
//
// Two variants share the one implementation: the vendor index (vendor update) and the
// account index (chart of accounts); MergeSettings holds what differs.
#include <functional>
#include <string>

#include "library/keyed/index.h"

namespace library {
struct Workstation;
}

namespace vendors {

struct MergeSettings {
    int indexFile = 2;
    int overflowFile = 3;
    int masterFile = 4;
    int keyLength = 6;                 // compared key bytes (account numbers: accountNumberLength)

    // Working line "Shuffling indices, pass [1] index [      ]": where it starts, where the
    // pass number and each key handled are written.
    int messageRow = 24;
    int messageColumn = 20;
    int passColumn = 45;
    int keyColumn = 55;

    // Vendor: reopen index and overflow and read their counts before locking, lock the
    // master's header record only for its update, and mark every overflow entry deleted
    // before the count goes to 0. Account: the files are locked whole in the order index,
    // master, overflow and the counts read under these locks; row 24 is cleared at the end.
    bool reopenBeforeLocking = true;
    bool lockMasterWhole = false;
    bool markOverflowEntries = true;
    bool clearRowAfter = false;
    // The caller already holds the index, overflow and master files locked whole and keeps
    // them locked after the merge (a utility that rebuilds from the merged index): the merge
    // then takes, drops and reopens nothing and writes the master header under that lock.
    bool locksHeld = false;

    // Opening a file anew through its opener.
    std::function<void(library::Workstation&)> reopenIndex;
    std::function<void(library::Workstation&)> reopenOverflow;
    std::function<void(library::Workstation&)> reopenMaster;
    // The master header record with its live count replaced ("" stands for an empty file).
    std::function<std::string(const std::string& header, int liveCount)> setLiveCount;
};

// The settings of the two variants on the file numbers their programs use.
MergeSettings vendorMergeSettings(int indexFile = 2, int overflowFile = 3, int vendorFile = 4);
MergeSettings accountMergeSettings(int indexFile, int overflowFile, int accountFile, int accountNumberLength);

// The merge on open files. Returns the index count afterwards. The overflow list is emptied.
int MergeOverflow(library::Workstation& ws, const MergeSettings& settings, library::OverflowList& list);

// The vendor update's merge over APINDEX, APOVER and APVEND; nothing happens while
// indexUnchanged (no vendor added or deleted in this run).
void MergeVendorOverflow(library::Workstation& ws, library::OverflowList& list, bool indexUnchanged,
                         int indexFile = 2, int overflowFile = 3, int vendorFile = 4);

// The chart of accounts' merge over GLINDEX, GLOVER and GLACCTS (activeAccounts, bytes 3-4
// of the account file header, becomes the index count).
void MergeAccountOverflow(library::Workstation& ws, library::OverflowList& list, int indexFile, int overflowFile,
                          int accountFile, int accountNumberLength);

}  // namespace vendors
