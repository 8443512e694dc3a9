/*
 * Adds posted purchases to the yearly history files and finds a vendor's record in them.
 * PurchasePostingForPeriod turns a fiscal period into a year slot and file codes; the caller sets
 * the amount, can ask PurchaseHistoryHasRoom, and posts with AddPurchaseHistory. Both of these
 * take their files from yearSteps, so the check covers the files the posting will write. The
 * record number kept in the vendor record is treated as a claim: VendorPurchaseRecord accepts it
 * when the record lies in the file and bears the vendor's code.
 */
#include "vendors/purchasehistory.h"

#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"

namespace vendors {

using library::BytesAt;

namespace {

// The two six-byte codes fill bytes 1-12 ahead of the amounts.
constexpr int FirstAmount = 13;   // byte of purchases[0]
constexpr int AmountWidth = 8;

}  // namespace

std::string PurchaseHistoryHeader::pack() const {
    return library::PadToWidth(library::PackInt16(recordCount), PurchaseHistoryRecordLength);
}

PurchaseHistoryHeader PurchaseHistoryHeader::unpack(std::string_view record) {
    return {library::UnpackInt16(BytesAt(record, 1, 2))};
}

std::string PurchaseHistoryRecord::pack() const {
    std::string r = library::PadToWidth(vendorCode, 6) + library::PadToWidth(vendorCode2, 6);
    // Twelve bytes of codes and 13 amounts of 8 bytes make exactly 116, so no filler is needed.
    for (double amount : purchases) r += library::PackDouble(amount);
    return r;
}

PurchaseHistoryRecord PurchaseHistoryRecord::unpack(std::string_view record) {
    PurchaseHistoryRecord p;
    p.vendorCode = BytesAt(record, 1, 6);
    p.vendorCode2 = BytesAt(record, 7, 6);
    // Entry 12 starts at 13 + 8 * 12 = 109 and ends at byte 116, the last of the record.
    for (size_t k = 0; k < p.purchases.size(); ++k)
        p.purchases[k] = library::UnpackDouble(BytesAt(record, FirstAmount + AmountWidth * static_cast<int>(k), AmountWidth));
    return p;
}

double PurchaseHistoryRecord::roundedPurchases(int entry) const {
    if (entry < 0 || entry > 12) return 0;
    return library::RoundFieldDouble(library::PackDouble(purchases[static_cast<size_t>(entry)]), 2);
}

double PurchaseHistoryRecord::yearToDate(int period) const {
    double sum = 0;
    // Starts at 1 because entry 0 is the previous year's total, which does not belong to this
    // year's sum.
    for (int k = 1; k <= period && k <= 12; ++k) sum += roundedPurchases(k);
    return sum;
}

// ---------------------------------------------------------------------------------------
// Posting a purchase

int16_t& PurchaseRecordField(VendorRecord& vendor, int fiscalSlot) {
    // Slots 1 and 3 are picked out; slot 2 and any other value take this year's field, so callers
    // must have checked the slot.
    if (fiscalSlot == 1) return vendor.purchaseRecordLastYear;
    if (fiscalSlot == 3) return vendor.purchaseRecordNextYear;
    return vendor.purchaseRecordThisYear;
}

int16_t PurchaseRecordField(const VendorRecord& vendor, int fiscalSlot) {
    // Shares the slot choice with the overload above; the cast is harmless because the field is
    // only read.
    return PurchaseRecordField(const_cast<VendorRecord&>(vendor), fiscalSlot);
}

PurchasePosting PurchasePostingForPeriod(int period, const std::array<std::string, 4>& yearCodes) {
    PurchasePosting posting;
    // The posting returned here has slot 0, for which yearSteps gives no steps, so nothing would
    // be posted.
    if (period < 1 || period > 36) return posting;
    // Period 12 gives slot 1 and period 12; period 13 gives slot 2 and period 1; period 36 gives
    // slot 3 and period 12.
    const int slot = (period - 1) / 12 + 1;
    posting.fiscalSlot = slot;
    posting.periodInYear = period - 12 * (slot - 1);
    posting.yearCode = yearCodes[static_cast<size_t>(slot)];
    posting.followingYearCode = slot < 3 ? yearCodes[static_cast<size_t>(slot + 1)] : std::string();
    return posting;
}

namespace {

// The vendor's record in the open year file, as PurchaseRecordOf finds it, with what it holds.
struct VendorPurchases {
    int recordNumber = 0;
    PurchaseHistoryRecord record;
};

VendorPurchases findVendorPurchases(library::Workstation& ws, int historyFile, const VendorRecord& vendor,
                                    int fiscalSlot) {
    const int field = PurchaseRecordField(vendor, fiscalSlot);
    const std::optional<PurchaseHistoryRecord> record =
        VendorPurchaseRecord(ws, historyFile, ws.files.readCount(historyFile), vendor, field);
    // Record number 0 tells AddPurchaseHistory to allocate, starting from the blank record
    // returned with it.
    if (!record) return {};
    return {field, *record};
}

}  // namespace

std::optional<PurchaseHistoryRecord> VendorPurchaseRecord(library::Workstation& ws, int historyFile, int count,
                                                          const VendorRecord& vendor, int record) {
    // Tested before the read: a vendor field of 0, or one beyond the file's count, means no record
    // and must not reach get.
    if (record < 2 || record > count + 1) return std::nullopt;
    ws.files.get(historyFile, record);
    PurchaseHistoryRecord history = PurchaseHistoryRecord::unpack(ws.files.buffer(historyFile).whole());
    // Both codes are padded so that a short code in memory equals its blank-filled form on file.
    if (library::PadToWidth(history.vendorCode, 6) != library::PadToWidth(vendor.vendorCode, 6)) return std::nullopt;
    return history;
}

int PurchaseRecordOf(library::Workstation& ws, int historyFile, const VendorRecord& vendor, int fiscalSlot) {
    return findVendorPurchases(ws, historyFile, vendor, fiscalSlot).recordNumber;
}

namespace {

// The years a posting touches: the document's year (slot, its period) and, unless it is
// the next fiscal year, the following year's previous-year total (entry 0).
struct YearStep {
    std::string yearCode;
    int fiscalSlot = 0;
    int entry = 0;   // purchases[entry]
};

// A document of period 14 gives two steps: entry 2 in this year's file and entry 0 in next year's.
std::vector<YearStep> yearSteps(const PurchasePosting& posting) {
    std::vector<YearStep> steps;
    if (posting.fiscalSlot < 1 || posting.fiscalSlot > 3) return steps;
    // Each code is tested by itself, so a year that is not set up does not keep the other file
    // from its step.
    if (!posting.yearCode.empty()) steps.push_back({posting.yearCode, posting.fiscalSlot, posting.periodInYear});
    if (posting.fiscalSlot < 3 && !posting.followingYearCode.empty())
        steps.push_back({posting.followingYearCode, posting.fiscalSlot + 1, 0});
    return steps;
}

}  // namespace

bool PurchaseHistoryHasRoom(library::Workstation& ws, int historyFile, const VendorRecord& vendor,
                            const PurchasePosting& posting) {
    bool room = true;
    for (const YearStep& step : yearSteps(posting)) {
        library::OpenPurchaseHistory(ws, historyFile, step.yearCode);
        const int count = ws.files.readCount(historyFile);
        // A new record would take number count + 2, since record 1 is the header: with 10 records
        // in 2 to 11 it is 12. A vendor that already has a record needs no room.
        if (PurchaseRecordOf(ws, historyFile, vendor, step.fiscalSlot) == 0 &&
            (count < 0 || count + 2 > HighestRecordNumber))
            room = false;
        ws.files.close(historyFile);
    }
    return room;
}

void AddPurchaseHistory(library::Workstation& ws, int historyFile, int vendorFile, int vendorRecord,
                        VendorRecord& vendor, const PurchasePosting& posting) {
    for (const YearStep& step : yearSteps(posting)) {
        library::OpenPurchaseHistory(ws, historyFile, step.yearCode);
        // Taken before the lookup, so that the amount and count read below are still current when
        // they are written back.
        ws.files.lock(historyFile);
        const VendorPurchases existing = findVendorPurchases(ws, historyFile, vendor, step.fiscalSlot);
        const int found = existing.recordNumber;
        PurchaseHistoryRecord record = existing.record;   // a blank record when there is none
        record.vendorCode = record.vendorCode2 = library::PadToWidth(vendor.vendorCode, 6);
        double& cell = record.purchases[static_cast<size_t>(step.entry)];
        // The old amount is rounded before the addition and the sum after it, so binary residue
        // does not build up over many postings: 100.10 and 25.05 store 125.15.
        cell = library::RoundReal(record.roundedPurchases(step.entry) + posting.amount, 2);
        ws.files.buffer(historyFile).setWhole(record.pack());
        if (found > 0) {
            ws.files.put(historyFile, found);
        } else {
            // The record, then the count that takes it in (record 1 is the count and blanks),
            // then the vendor field that names it.
            const int count = ws.files.readCount(historyFile);
            const int allocated = count + 2;
            ws.files.put(historyFile, allocated);
            ws.files.buffer(historyFile).setWhole(PurchaseHistoryHeader{static_cast<int16_t>(count + 1)}.pack());
            ws.files.put(historyFile, 1);
            // Without this link the next posting would not find the record; the caller's vendor is
            // changed too, so a later write of it keeps the number.
            PurchaseRecordField(vendor, step.fiscalSlot) = static_cast<int16_t>(allocated);
            ws.files.buffer(vendorFile).setWhole(vendor.pack());
            ws.files.put(vendorFile, vendorRecord);
        }
        ws.files.unlock(historyFile);
        ws.files.close(historyFile);
    }
}

}  // namespace vendors
