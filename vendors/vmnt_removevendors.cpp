// Remove deleted vendor records: the vendor file and its index written anew with the live
// vendors only, in key order at records 2 .. n + 1, and swapped over the old files in one
// replacement job.
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "vendors/vmnt_program.h"

namespace vendors::vmnt {

using library::IndexEntry;

void PayablesUtilities::RemoveDeletedVendors() {
    utilityScreen("Remove Deleted Vendor Records", 25);
    text(6, 8, "This routine analyses the accounts payables and physically removes");
    text(7, 8, "vendor data that has been deleted. ");
    text(9, 8, "Insure you have printed the purchase analysis so that you");
    text(10, 8, "have a permanent record before removing deleted vendor data.");
    text(11, 8, "Also, it is good practice to backup your data before proceeding.");
    text(13, 8, "Other users could be locked out for a considerable amount of time.");
    text(14, 8, "Please insure no one is using the system while the removal program");
    text(15, 8, "is running.");
    if (ask("Are you sure you want to continue", 17, library::messageColour, true) != "Y") return;

    text(19, 13, "Working on vendor [       -                               ]");
    text(20, 23, "Terminal will beep when finished.");

    // Index, overflow, vendor file, held to the end; vendors waiting in the overflow are
    // merged into the index first, so that the rebuild takes every live vendor.
    lockVendorKeys();
    ws_.files.lock(VendorFileNumber);
    mergeWaitingOverflow();

    platform::ReplaceJob job(dataFolder(), std::string(ReplacementJobName));
    job.addSwap(copyHostPath("APINDEX"), dataHostPath("APINDEX"), &ws_.files.file(VendorIndexFile));
    job.addSwap(copyHostPath("APVEND"), dataHostPath("APVEND"), &ws_.files.file(VendorFileNumber));
    beginReplacement(job);
    CopyFiles copies{ws_, {IndexCopyFile, VendorCopyFile}};
    ws_.files.open(IndexCopyFile, copyHostPath("APINDEX"), library::IndexRecordLength, {6, 2});
    ws_.files.open(VendorCopyFile, copyHostPath("APVEND"), VendorRecordLength,
                   std::vector<int>(VendorFieldWidths.begin(), VendorFieldWidths.end()));
    ws_.files.lock(IndexCopyFile);
    ws_.files.lock(VendorCopyFile);

    const std::vector<std::string> vendorsOnFile = readVendorRecords();
    const std::string blankVendor(VendorRecordLength, ' ');
    auto vendorBytes = [&](int record) -> const std::string& {
        return record >= 1 && record <= static_cast<int>(vendorsOnFile.size())
                   ? vendorsOnFile[static_cast<size_t>(record - 1)]
                   : blankVendor;
    };
    std::string indexHeader = library::IndexFileHeader{}.pack();
    if (ws_.files.lengthBytes(VendorIndexFile) > 0) {
        ws_.files.get(VendorIndexFile, 1);
        indexHeader = ws_.files.buffer(VendorIndexFile).whole();
    }

    // Every live index entry in index order: its vendor becomes record n + 1.
    int n = 0;
    library::EntryScan scan(ws_, VendorIndexFile, 1, std::min(indexCount_, library::entriesOnFile(ws_, VendorIndexFile)));
    int entry = 0;
    std::string_view record;
    while (scan.next(entry, record)) {
        const IndexEntry e = IndexEntry::unpack(record);
        if (e.recordPointer <= 0) continue;
        const std::string& vendor = vendorBytes(e.recordPointer);
        text(19, 32, vendor.substr(0, 6));
        text(19, 41, vendor.substr(6, 30));
        ++n;
        writeRecord(IndexCopyFile, n + 1, IndexEntry{e.key, static_cast<int16_t>(n + 1)}.pack());
        writeRecord(VendorCopyFile, n + 1, vendor);
    }

    clearFrom(19, 5, 70);
    text(19, 29, "[ One moment please. ]");

    // The index header keeps its bytes 3-8; the vendor header its cheque-number slots.
    writeRecord(IndexCopyFile, 1, indexHeader);
    ws_.files.writeCount(IndexCopyFile, n);
    VendorFileHeader header = vendorsOnFile.empty() ? VendorFileHeader{} : VendorFileHeader::unpack(vendorsOnFile[0]);
    header.vendorsCreated = static_cast<int16_t>(n);
    header.activeVendors = static_cast<int16_t>(n);
    writeRecord(VendorCopyFile, 1, header.pack());

    ws_.files.unlock(VendorCopyFile);
    ws_.files.unlock(IndexCopyFile);
    ws_.files.close(VendorCopyFile);
    ws_.files.close(IndexCopyFile);
    commitReplacement(job);

    ws_.files.unlock(VendorFileNumber);
    unlockVendorKeys();
    openVendorFiles(false);
    readCounts();
    overflow_.clear();

    ws_.screen.beep();
    ws_.screen.beep();
}

}  // namespace vendors::vmnt
