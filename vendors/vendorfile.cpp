#include "vendors/vendorfile.h"

#include "library/bytes.h"
#include "library/prelude.h"

namespace vendors {

using library::PackDouble;
using library::PackInt16;
using library::PackInt32;
using library::PackSingle;
using library::PadToWidth;

namespace {

const std::string FourBlanks(4, ' ');

// Bytes position..position+length-1 (1-based) of a record; a short record reads as blanks.
std::string bytesAt(std::string_view record, int position, int length) {
    std::string out(static_cast<size_t>(length), ' ');
    const size_t start = static_cast<size_t>(position - 1);
    for (size_t i = 0; i < out.size() && start + i < record.size(); ++i) out[i] = record[start + i];
    return out;
}

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string trimLeft(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Header

std::string ChequeNumberSlot::pack() const { return lastNumber ? PackSingle(*lastNumber) : FourBlanks; }

ChequeNumberSlot ChequeNumberSlot::unpack(std::string_view bytes) {
    const std::string four = bytesAt(bytes, 1, 4);
    if (four == FourBlanks) return {};
    return {library::UnpackSingle(four)};
}

std::string VendorFileHeader::pack() const {
    std::string record = PackInt16(vendorsCreated) + PackInt16(activeVendors);
    for (const ChequeNumberSlot& slot : chequeSlots) record += slot.pack();
    record += PadToWidth(unused, VendorRecordLength - 20);
    return record;
}

VendorFileHeader VendorFileHeader::unpack(std::string_view record) {
    VendorFileHeader h;
    h.vendorsCreated = library::UnpackInt16(bytesAt(record, 1, 2));
    h.activeVendors = library::UnpackInt16(bytesAt(record, 3, 2));
    for (int bank = 1; bank <= 4; ++bank) h.lastChequeNumber(bank) = ChequeNumberSlot::unpack(bytesAt(record, 4 * bank + 1, 4));
    h.unused = bytesAt(record, 21, VendorRecordLength - 20);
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
    r += library::RightJustify(trimRight(telephone), 14);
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
    r.resize(VendorRecordLength, ' ');
    return r;
}

VendorRecord VendorRecord::unpack(std::string_view record) {
    using library::UnpackDouble;
    using library::UnpackInt16;
    using library::UnpackInt32;
    using library::UnpackSingle;
    VendorRecord v;
    v.vendorCode = bytesAt(record, 1, 6);
    v.vendorName = bytesAt(record, 7, 30);
    v.addressLine1 = bytesAt(record, 37, 30);
    v.addressLine2 = bytesAt(record, 67, 30);
    v.addressLine3 = bytesAt(record, 97, 30);
    v.postalCode = bytesAt(record, 127, 14);
    v.telephone = bytesAt(record, 141, 14);
    v.contactName = bytesAt(record, 155, 30);
    v.discountPercent = UnpackSingle(bytesAt(record, 185, 4));
    v.discountDays = UnpackInt16(bytesAt(record, 189, 2));
    v.netDays = UnpackInt16(bytesAt(record, 191, 2));
    v.dueDayOfMonth = UnpackInt16(bytesAt(record, 193, 2));
    v.currencyCode = bytesAt(record, 195, 1);
    v.comment = bytesAt(record, 196, 30);
    v.balanceOwing = UnpackDouble(bytesAt(record, 226, 8));
    v.firstLedgerRecord = UnpackInt16(bytesAt(record, 234, 2));
    v.purchaseRecordLastYear = UnpackInt16(bytesAt(record, 236, 2));
    v.purchaseRecordThisYear = UnpackInt16(bytesAt(record, 238, 2));
    v.purchaseRecordNextYear = UnpackInt16(bytesAt(record, 240, 2));
    v.expenseAccount = bytesAt(record, 242, 6);
    v.faxNumber = bytesAt(record, 248, 14);
    v.purchaseOrderLink = UnpackInt16(bytesAt(record, 262, 2));
    v.reserved23 = UnpackInt16(bytesAt(record, 264, 2));
    v.reserved24 = UnpackInt32(bytesAt(record, 266, 4));
    v.reserved25 = UnpackInt32(bytesAt(record, 270, 4));
    return v;
}

VendorRecord VendorRecord::cashVendor(const std::string& countryCode) {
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
    return hasTaxNumber(countryCode) ? PadToWidth(comment, 30).substr(20) : std::string();
}

void VendorRecord::setComment(const std::string& countryCode, const std::string& text, const std::string& tax) {
    if (hasTaxNumber(countryCode))
        comment = PadToWidth(trimLeft(text), 20) + PadToWidth(tax, 10);
    else
        comment = PadToWidth(trimLeft(text), 30);
}

}  // namespace vendors
