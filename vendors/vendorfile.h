#pragma once
// The vendor master file APVEND: one 280-byte record per vendor, found by vendor code
// through the vendor index APINDEX and its overflow APOVER (key = vendor code, pointer =
// the record number here).
//
// Record 1 is the header: the two counts and, for each of four banks, the last cheque
// number issued. Vendors are records 2 .. vendorsCreated + 1 in order of creation; a new
// vendor goes to vendorsCreated + 2 and records are never reused. A deleted vendor keeps
// its record: only its index entry is marked, until the utilities rebuild the file.
//
// The vendor update program writes the counts and the master data; the posting programs
// keep each vendor's balance and the head of its chain in the payables ledger
// (payablesledger.h); every payables program reads the file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vendors {

inline constexpr int VendorRecordLength = 280;
// A record number is a 2-byte integer in every index entry and chain link.
inline constexpr int HighestRecordNumber = 32767;
// The cash vendor that the first run creates as record 2.
inline constexpr std::string_view CashVendorCode = "CASH  ";
inline constexpr std::string_view CashVendorName = "This is a cash vendor.";
// Readers pass over a vendor whose code is the deletion mark.
inline constexpr std::string_view DeletedVendorCode = "*@*@*@";

// The last cheque number issued from one bank: a 4-byte single, or four blanks while the
// bank has issued none. Slot k of the header belongs to bank k: banks 1-3 are the bank
// accounts of special accounts 1-3, bank 4 the payroll bank.
struct ChequeNumberSlot {
    std::optional<float> lastNumber;   // empty: four blanks, nothing issued yet

    std::string pack() const;          // 4 bytes
    static ChequeNumberSlot unpack(std::string_view bytes);
    bool operator==(const ChequeNumberSlot&) const = default;
};

// Record 1 of APVEND.
struct VendorFileHeader {
    int16_t vendorsCreated = 0;        // bytes 1-2: vendor records ever written, deleted ones included
    int16_t activeVendors = 0;         // bytes 3-4: live vendors; 0 reads as an empty vendor file
    std::array<ChequeNumberSlot, 4> chequeSlots{};   // bytes 5-20: slot of bank k at bytes 4k+1 .. 4k+4
    std::string unused = std::string(260, ' ');      // bytes 21-280: never read, kept as found

    // The slot of bank 1..4.
    ChequeNumberSlot& lastChequeNumber(int bank) { return chequeSlots.at(static_cast<size_t>(bank - 1)); }
    const ChequeNumberSlot& lastChequeNumber(int bank) const { return chequeSlots.at(static_cast<size_t>(bank - 1)); }

    std::string pack() const;          // 280 bytes
    static VendorFileHeader unpack(std::string_view record);
    bool operator==(const VendorFileHeader&) const = default;
};

// Records 2 onward of APVEND: 25 fields in bytes 1-273; bytes 274-280 carry nothing.
// Texts are left-justified and blank-padded to their width unless noted.
struct VendorRecord {
    std::string vendorCode;            //   1-6    text 6: the key, in capitals; "CASH  " the cash vendor
    std::string vendorName;            //   7-36   text 30
    std::string addressLine1;          //  37-66   text 30
    std::string addressLine2;          //  67-96   text 30
    std::string addressLine3;          //  97-126  text 30
    std::string postalCode;            // 127-140  text 14, in capitals
    std::string telephone;             // 141-154  text 14, right-justified (trailing blanks dropped first)
    std::string contactName;           // 155-184  text 30
    float discountPercent = 0;         // 185-188  single: discount for early payment
    int16_t discountDays = 0;          // 189-190  days after the document date the discount holds
    int16_t netDays = 0;               // 191-192  days before an invoice is due
    int16_t dueDayOfMonth = 0;         // 193-194  0..31; always 0 when netDays is not 0
    std::string currencyCode;          // 195      text 1: "C" Canadian, "U" U.S. funds (or the home country code)
    std::string comment;               // 196-225  text 30; with home country "B" or "C" bytes 216-225
                                       //          are the 10-character tax number
    double balanceOwing = 0;           // 226-233  double: running balance, kept by the posting programs
    int16_t firstLedgerRecord = 0;     // 234-235  head of the vendor's chain in APBKET; 0 = none
    int16_t purchaseRecordLastYear = 0;   // 236-237  record in last year's purchase history; 0 = none
    int16_t purchaseRecordThisYear = 0;   // 238-239  the same, current year
    int16_t purchaseRecordNextYear = 0;   // 240-241  the same, next year
    std::string expenseAccount;        // 242-247  text 6: blank or a posting account
    std::string faxNumber;             // 248-261  text 14
    int16_t purchaseOrderLink = 0;     // 262-263  kept for the purchase-order files; written 0 here
    int16_t reserved23 = 0;            // 264-265  written 0
    int32_t reserved24 = 0;            // 266-269  long, written 0
    int32_t reserved25 = 0;            // 270-273  long, written 0

    std::string pack() const;          // 280 bytes
    static VendorRecord unpack(std::string_view record);
    bool operator==(const VendorRecord&) const = default;

    // The cash vendor as the first run writes it: every other text blank, every number 0.
    static VendorRecord cashVendor(const std::string& countryCode);

    // With home country "B" or "C" the comment field holds a 20-character comment and the
    // 10-character tax number; otherwise all 30 characters are comment.
    static bool hasTaxNumber(const std::string& countryCode);
    std::string commentText(const std::string& countryCode) const;
    std::string taxNumber(const std::string& countryCode) const;   // "" without one
    // Stores a comment (its leading blanks dropped) and, where the country has one, the tax number.
    void setComment(const std::string& countryCode, const std::string& text, const std::string& tax);
};

// Widths of the 25 fields, in order: the field view the vendor file's opener maps.
inline constexpr std::array<int, 25> VendorFieldWidths = {6, 30, 30, 30, 30, 14, 14, 30, 4, 2, 2, 2, 1,
                                                          30, 8, 2, 2, 2, 2, 6, 14, 2, 2, 4, 4};

}  // namespace vendors
