#pragma once
// The purchase history APPURC + year code: one file per fiscal year of 116-byte records,
// one record per vendor that had purchases posted in that year. Invoice posting (and the
// miscellaneous disbursement) allocate a vendor's record on its first posting of the year
// and add every purchase to the amount of its fiscal period; the vendor record holds the
// record numbers in the files of the last, current and next year (vendorfile.h). Record 1
// holds the record count n; data records are 2 .. n + 1.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vendors/vendorfile.h"

namespace library {
struct Workstation;
}

namespace vendors {

inline constexpr int PurchaseHistoryRecordLength = 116;

// Record 1.
struct PurchaseHistoryHeader {
    int16_t recordCount = 0;   // bytes 1-2: data records are 2 .. recordCount + 1; 3-116 carry nothing

    std::string pack() const;  // 116 bytes
    static PurchaseHistoryHeader unpack(std::string_view record);
};

// Records 2 onward.
struct PurchaseHistoryRecord {
    std::string vendorCode;                 //   1-6   text 6
    std::string vendorCode2;                //   7-12  text 6: the code again
    std::array<double, 13> purchases{};     //  13-116 13 doubles: [0] (13-20) the purchases of the
                                            //         previous fiscal year, [k] (21 + 8(k - 1) ..
                                            //         28 + 8(k - 1)) those of period k = 1..12

    std::string pack() const;               // 116 bytes
    static PurchaseHistoryRecord unpack(std::string_view record);
    bool operator==(const PurchaseHistoryRecord&) const = default;

    // An amount as the displays take it: rounded to 2 decimals from its stored bytes.
    double roundedPurchases(int entry) const;
    // Period p's purchases and the sum of periods 1..p (p outside 1..12 gives 0).
    double periodToDate(int period) const { return period >= 1 && period <= 12 ? roundedPurchases(period) : 0; }
    double yearToDate(int period) const;
};

// ---------------------------------------------------------------------------------------
// Posting a purchase

// The vendor field of fiscal slot 1 (last year), 2 (this year) or 3 (next year).
int16_t& PurchaseRecordField(VendorRecord& vendor, int fiscalSlot);
int16_t PurchaseRecordField(const VendorRecord& vendor, int fiscalSlot);

// What one posted document adds to the purchase history.
struct PurchasePosting {
    int fiscalSlot = 0;                // 1..3: the document's fiscal year
    int periodInYear = 0;              // 1..12
    std::string yearCode;              // the document's year's file; "" when that year is not set up
    std::string followingYearCode;     // the following year's file; "" for the next fiscal year or not set up
    double amount = 0;                 // home currency, rounded to 2 decimals
};

// Where a document of fiscal period `period` (1..36) goes: its year slot, the period within
// the year, and the year files from `yearCodes` ([1..3], "" for a year not set up); the
// amount is left 0. Nothing for a period outside 1..36.
PurchasePosting PurchasePostingForPeriod(int period, const std::array<std::string, 4>& yearCodes);

// Record `record` of an open year file of `count` records, taken only when it lies inside
// the file (2 .. count + 1) and holds the vendor's code; otherwise the vendor has none there.
std::optional<PurchaseHistoryRecord> VendorPurchaseRecord(library::Workstation& ws, int historyFile, int count,
                                                          const VendorRecord& vendor, int record);

// The vendor's record number in a year file as it stands: its field when that names a
// record of the file holding the vendor's code, else 0 (a new record is then allocated and
// the stale record left alone).
int PurchaseRecordOf(library::Workstation& ws, int historyFile, const VendorRecord& vendor, int fiscalSlot);

// Room in the year files for the records the posting would allocate. Opens and closes the
// files on `historyFile`; a year whose code is "" is skipped.
bool PurchaseHistoryHasRoom(library::Workstation& ws, int historyFile, const VendorRecord& vendor,
                            const PurchasePosting& posting);

// Adds the amount to the period of the document's year file and to the previous-year total
// of the following year's file, allocating the vendor's record in either on first use (the
// record, then the count, then the vendor field; the vendor record is written at
// `vendorRecord` of `vendorFile`). Each year file is opened on `historyFile`, locked while
// it is updated, and closed. A year file whose code is "" does not exist and is skipped.
// The caller holds the vendor file's lock and read `vendor` under it; `vendor` keeps the
// fields set here.
void AddPurchaseHistory(library::Workstation& ws, int historyFile, int vendorFile, int vendorRecord,
                        VendorRecord& vendor, const PurchasePosting& posting);

}  // namespace vendors
