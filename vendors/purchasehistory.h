#pragma once
// The purchase history APPURC + year code: one file per fiscal year of 116-byte records,
// one record per vendor that had purchases posted in that year. Invoice posting (and the
// miscellaneous disbursement) allocate a vendor's record on its first posting of the year
// and add every purchase to the amount of its fiscal period; the vendor record holds the
// record numbers in the files of the last, current and next year (vendorfile.h). Record 1
// holds the record count n; data records are 2 .. n + 1.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace vendors
