/*
 * Places a new entry in a vendor's linked chain of ledger records. A search walks the chain from
 * its head and yields the neighbours; InsertLedgerRecord then appends the entry, already pointing
 * at its successor, and redirects either the previous entry or the vendor's chain head to it. The
 * search must run on the chain as it stands before the append.
 */
#include "vendors/ledgerinsert.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace vendors {

namespace {

// Right-justified numbers compare as texts in numeric order: "  1234" sorts before " 12345", where
// unpadded "1234" would sort after "1230000". It also brings "DEBIT" to the bucket's form.
std::string key6(const std::string& text) { return library::RightJustify(library::TrimRight(text), 6); }

}  // namespace

bool IsDocumentEntry(const LedgerRecord& entry, const std::string& number) {
    return !entry.isVoid() && entry.documentNumber == number &&
           (entry.entryType == static_cast<int16_t>(TransactionType::Invoice) || number == DebitBucket);
}

ChainPlace FindLedgerPlace(library::Workstation& ws, int ledgerFile, int chainHead, const std::string& documentNumber,
                           const std::string& referenceNumber) {
    const std::string number = key6(documentNumber);
    const std::string reference = key6(referenceNumber);
    const bool debitBucket = number == DebitBucket;
    ChainPlace place;
    // With prev still 0 this means the head: if the walk stops at its first live entry, the new
    // one goes before the whole chain.
    place.successor = chainHead;
    WalkLedgerChain(
        ws, ledgerFile, chainHead,
        [&](const ChainRecord& entry) {
            const LedgerRecord& r = entry.record;
            if (r.isVoid()) return true;   // keeps its place; prev does not move onto it
            // Tested before the walk can stop, since a " DEBIT" entry with a greater reference
            // ends the walk but still counts as existing.
            if (IsDocumentEntry(r, number)) place.exists = true;
            // Equal keys count as behind, so a new entry follows those already there: 100 put into
            // 100, 100, 200 lands after the second 100.
            const bool behind = debitBucket ? (r.documentNumber < std::string(DebitBucket) ||
                                               (r.documentNumber == DebitBucket && !(reference < r.referenceNumber)))
                                            : !(number < r.documentNumber);
            if (!behind) return false;
            place.prev = entry.recordNumber;
            place.successor = r.nextRecord;
            return true;
        },
        true);
    return place;
}

ChainSearch DocumentSearch(const std::string& documentNumber, const std::string& referenceNumber) {
    // The texts are captured by value, so the search stays usable after the arguments are gone.
    return [documentNumber, referenceNumber](library::Workstation& ws, int ledgerFile, int chainHead) {
        return FindLedgerPlace(ws, ledgerFile, chainHead, documentNumber, referenceNumber);
    };
}

bool LedgerHasRoom(library::Workstation& ws, int ledgerFile) {
    const int count = ws.files.readCount(ledgerFile);
    // The new entry is record count + 2; a count past 32767 reads negative.
    return count >= 0 && count + 2 <= HighestRecordNumber;
}

InsertedEntry InsertLedgerRecord(library::Workstation& ws, const LedgerFiles& files, int vendorRecord,
                                 VendorRecord& vendor, LedgerRecord entry, const ChainSearch& search) {
    InsertedEntry inserted;
    inserted.place = search(ws, files.ledgerFile, vendor.firstLedgerRecord);
    const ChainPlace& place = inserted.place;

    // Append: the entry with its successor already in place, then the count. A new file gets
    // its blank header first, so that record 1 never holds anything but the count and blanks.
    if (ws.files.lengthBytes(files.ledgerFile) == 0) {
        ws.files.buffer(files.ledgerFile).setWhole(LedgerFileHeader{}.pack());
        ws.files.put(files.ledgerFile, 1);
    }
    entry.nextRecord = static_cast<int16_t>(place.successor);
    ws.files.buffer(files.ledgerFile).setWhole(entry.pack());
    inserted.recordNumber = static_cast<int>(ws.files.appendLocked(files.ledgerFile));
    ws.files.unlock(files.ledgerFile);
    ws.files.reopen(files.ledgerFile);
    ws.files.lock(files.ledgerFile);

    // Link: the neighbour's pointer, then the vendor record with the balance (and the head).
    if (place.prev > 0) {
        // The buffer still belongs to the append, so the neighbour is read whole and only its link
        // changes. With prev 7, successor 9 and new record 15, record 15 points at 9 and record 7
        // now at 15.
        ws.files.get(files.ledgerFile, place.prev);
        ws.files.buffer(files.ledgerFile).setBytesAt(104, library::PackInt16(static_cast<int16_t>(inserted.recordNumber)));
        ws.files.put(files.ledgerFile, place.prev);
    } else {
        vendor.firstLedgerRecord = static_cast<int16_t>(inserted.recordNumber);
    }
    ws.files.buffer(files.vendorFile).setWhole(vendor.pack());
    ws.files.put(files.vendorFile, vendorRecord);
    return inserted;
}

}  // namespace vendors
