#pragma once
// Putting a new entry into a vendor's chain of the payables ledger (payablesledger.h).
//
// A chain runs in document order, so a new entry is not simply appended to the chain: a
// search finds the entry it goes behind (prev, 0 = at the head), the entry is appended at
// the end of APBKET, and then linked in. Invoice posting searches by document number (and,
// in the " DEBIT" bucket, by debit-note number: FindLedgerPlace); the payment programs
// bring their own search, which is why InsertLedgerRecord takes the search as a parameter.
//
// The caller holds the whole-file locks of the vendor file and then of the payables ledger,
// and read the vendor record under them, and runs the insert inside a write section
// (library::WriteSection) so that its writes are applied together. They also come in the
// order that keeps the files sound on their own: the entry (its nextRecord already its
// successor), then the ledger count, then the neighbour's link, and the vendor record
// (balance, and the chain head when the entry is the new head) last. So nothing ever points
// at an unwritten entry.
#include <functional>
#include <string>

#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace library {
struct Workstation;
}

namespace vendors {

// Where a new entry goes.
struct ChainPlace {
    int prev = 0;          // the entry it follows; 0 = it becomes the head
    int successor = 0;     // the entry that will follow it: prev's nextRecord, or the old head
    bool exists = false;   // the document is already in the chain (search's own meaning)
};

// A search over a vendor's chain from its head.
using ChainSearch = std::function<ChainPlace(library::Workstation& ws, int ledgerFile, int chainHead)>;

// Whether `entry` stands for document `number` (6, right-justified) when a document is
// entered and again when it is posted: a live invoice of the number, or any live entry of
// the " DEBIT" bucket.
bool IsDocumentEntry(const LedgerRecord& entry, const std::string& number);

// Invoice posting's search. Void entries are passed over (they keep their place and never
// become prev). exists: a live entry of the document number that is an invoice, or any
// live entry when the number is " DEBIT". The new entry goes behind every entry whose
// number is not greater; in the " DEBIT" bucket behind every entry whose debit-note number
// is not greater, and behind nothing of a higher document.
ChainPlace FindLedgerPlace(library::Workstation& ws, int ledgerFile, int chainHead, const std::string& documentNumber,
                           const std::string& referenceNumber);
// FindLedgerPlace bound to one document.
ChainSearch DocumentSearch(const std::string& documentNumber, const std::string& referenceNumber);

// Room for one more entry: its record number must fit the 2-byte links.
bool LedgerHasRoom(library::Workstation& ws, int ledgerFile);

struct LedgerFiles {
    int vendorFile = 4;
    int ledgerFile = 5;
};

struct InsertedEntry {
    ChainPlace place;
    int recordNumber = 0;   // the new entry's record in APBKET
};

// Runs the search from the vendor's chain head, appends `entry` and links it, and writes
// `vendor` (whose balance the caller has already changed) as record `vendorRecord`. The
// ledger is unlocked, reopened and locked again after the append, so other stations see
// the new length. The caller has checked LedgerHasRoom.
InsertedEntry InsertLedgerRecord(library::Workstation& ws, const LedgerFiles& files, int vendorRecord,
                                 VendorRecord& vendor, LedgerRecord entry, const ChainSearch& search);

}  // namespace vendors
