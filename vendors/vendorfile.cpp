/*
 * Converts the vendor file's header and vendor records between structs and their fixed 280-byte
 * layout. Each pack() joins the fields in byte order and the matching unpack() cuts them out again
 * by 1-based position, so a change to a vendor field's order or width has to be made in both and
 * in VendorFieldWidths. The comment helpers divide one 30-byte field according to the country
 * code. Reading and writing the file is left to the callers.
 */
#include "vendors/vendorfile.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"

namespace vendors {

using library::BytesAt;
using library::PackDouble;
using library::PackInt16;
using library::PackInt32;
using library::PackSingle;
using library::PadToWidth;

namespace {

const std::string FourBlanks(4, ' ');

}  // namespace

// ---------------------------------------------------------------------------------------
// Header

std::string ChequeNumberSlot::pack() const { return lastNumber ? PackSingle(*lastNumber) : FourBlanks; }

ChequeNumberSlot ChequeNumberSlot::unpack(std::string_view bytes) {
    const std::string four = BytesAt(bytes, 1, 4);
    // The blank test has to come first: four space bytes would also decode as a number, and a bank
    // without cheques would seem to have issued one.
    if (four == FourBlanks) return {};
    return {library::UnpackSingle(four)};
}

std::string VendorFileHeader::pack() const {
    std::string record = PackInt16(vendorsCreated) + PackInt16(activeVendors);
    for (const ChequeNumberSlot& slot : chequeSlots) record += slot.pack();
    // The two counts and four slots take 2 + 2 + 4 x 4 = 20 bytes, which leaves 260.
    record += PadToWidth(unused, VendorRecordLength - 20);
    return record;
}

VendorFileHeader VendorFileHeader::unpack(std::string_view record) {
    VendorFileHeader h;
    h.vendorsCreated = library::UnpackInt16(BytesAt(record, 1, 2));
    h.activeVendors = library::UnpackInt16(BytesAt(record, 3, 2));
    // Bank 1 starts at byte 4 x 1 + 1 = 5 and bank 4 at byte 17, so the slots end at byte 20.
    for (int bank = 1; bank <= 4; ++bank) h.lastChequeNumber(bank) = ChequeNumberSlot::unpack(BytesAt(record, 4 * bank + 1, 4));
    h.unused = BytesAt(record, 21, VendorRecordLength - 20);
    return h;
}

// ---------------------------------------------------------------------------------------
// Vendor record

std::string VendorRecord::pack() const {
    std::string r;
    r.reserve(VendorRecordLength);
    r += PadToWidth(vendorCode, 6);
    r += PadToWidth(vendorName, 30);
    r += PadToWidth(addressLine1, 30);
    r += PadToWidth(addressLine2, 30);
    r += PadToWidth(addressLine3, 30);
    r += PadToWidth(postalCode, 14);
    // Trailing blanks would count as text and hold the number away from the right edge. With them
    // gone, 555-1234 gets 6 blanks in front.
    r += library::RightJustify(library::TrimRight(telephone), 14);
    r += PadToWidth(contactName, 30);
    r += PackSingle(discountPercent);
    r += PackInt16(discountDays);
    r += PackInt16(netDays);
    r += PackInt16(dueDayOfMonth);
    r += PadToWidth(currencyCode, 1);
    r += PadToWidth(comment, 30);
    r += PackDouble(balanceOwing);
    r += PackInt16(firstLedgerRecord);
    r += PackInt16(purchaseRecordLastYear);
    r += PackInt16(purchaseRecordThisYear);
    r += PackInt16(purchaseRecordNextYear);
    r += PadToWidth(expenseAccount, 6);
    r += PadToWidth(faxNumber, 14);
    r += PackInt16(purchaseOrderLink);
    r += PackInt16(reserved23);
    r += PackInt32(reserved24);
    r += PackInt32(reserved25);
    // The fields end at byte 273; 7 blanks fill up the record.
    r.resize(VendorRecordLength, ' ');
    return r;
}

// Texts come back at their full stored width. A field packed from an empty string therefore
// returns as blanks, and the record no longer compares equal to the one that was packed.
VendorRecord VendorRecord::unpack(std::string_view record) {
    using library::UnpackDouble;
    using library::UnpackInt16;
    using library::UnpackInt32;
    using library::UnpackSingle;
    VendorRecord v;
    v.vendorCode = BytesAt(record, 1, 6);
    v.vendorName = BytesAt(record, 7, 30);
    v.addressLine1 = BytesAt(record, 37, 30);
    v.addressLine2 = BytesAt(record, 67, 30);
    v.addressLine3 = BytesAt(record, 97, 30);
    v.postalCode = BytesAt(record, 127, 14);
    v.telephone = BytesAt(record, 141, 14);
    v.contactName = BytesAt(record, 155, 30);
    v.discountPercent = UnpackSingle(BytesAt(record, 185, 4));
    v.discountDays = UnpackInt16(BytesAt(record, 189, 2));
    v.netDays = UnpackInt16(BytesAt(record, 191, 2));
    v.dueDayOfMonth = UnpackInt16(BytesAt(record, 193, 2));
    v.currencyCode = BytesAt(record, 195, 1);
    v.comment = BytesAt(record, 196, 30);
    v.balanceOwing = UnpackDouble(BytesAt(record, 226, 8));
    v.firstLedgerRecord = UnpackInt16(BytesAt(record, 234, 2));
    v.purchaseRecordLastYear = UnpackInt16(BytesAt(record, 236, 2));
    v.purchaseRecordThisYear = UnpackInt16(BytesAt(record, 238, 2));
    v.purchaseRecordNextYear = UnpackInt16(BytesAt(record, 240, 2));
    v.expenseAccount = BytesAt(record, 242, 6);
    v.faxNumber = BytesAt(record, 248, 14);
    v.purchaseOrderLink = UnpackInt16(BytesAt(record, 262, 2));
    v.reserved23 = UnpackInt16(BytesAt(record, 264, 2));
    v.reserved24 = UnpackInt32(BytesAt(record, 266, 4));
    v.reserved25 = UnpackInt32(BytesAt(record, 270, 4));
    return v;
}

VendorRecord VendorRecord::cashVendor(const std::string& countryCode) {
    // Texts not set below stay empty strings here and become blanks only in pack().
    VendorRecord v;
    v.vendorCode = std::string(CashVendorCode);
    v.vendorName = std::string(CashVendorName);
    v.currencyCode = countryCode;
    return v;
}

bool VendorRecord::hasTaxNumber(const std::string& countryCode) { return countryCode == "B" || countryCode == "C"; }

std::string VendorRecord::commentText(const std::string& countryCode) const {
    return PadToWidth(comment, 30).substr(0, hasTaxNumber(countryCode) ? 20 : 30);
}

std::string VendorRecord::taxNumber(const std::string& countryCode) const {
    // The padding comes first because substr(20) throws on a comment shorter than 20 characters.
    return hasTaxNumber(countryCode) ? PadToWidth(comment, 30).substr(20) : std::string();
}

void VendorRecord::setComment(const std::string& countryCode, const std::string& text, const std::string& tax) {
    // The tax number must start at character 21, so a short text is filled up to 20: a 6-character
    // comment gets 14 blanks. For other countries the tax argument is ignored.
    if (hasTaxNumber(countryCode))
        comment = PadToWidth(library::TrimLeft(text), 20) + PadToWidth(tax, 10);
    else
        comment = PadToWidth(library::TrimLeft(text), 30);
}

}  // namespace vendors
