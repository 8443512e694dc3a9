/*
 * Finds and opens one fiscal year's purchase history file without creating it, and reads vendor
 * records from it. open() must succeed before recordOf() can return a record, and the record count
 * it reads is passed on to bound the lookup. The helpers work out year codes, record fields and
 * month texts, and answer bad input with an empty string or 0.
 */
#include "payables-reports/purchasefiles.h"

#include <array>
#include <cctype>

#include "library/core/prelude.h"
#include "library/files/datafiles.h"
#include "platform/files.h"

namespace payables {

namespace {

const std::array<std::string, 12> MonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool twoDigits(const std::string& text) {
    return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[1]));
}

}  // namespace

std::string EarlierYearCode(const std::string& yearCode, int years) {
    if (!twoDigits(yearCode)) return "";
    // The remainder of a negative number is negative in C++, hence the added 100: "00" less 1
    // gives -1, then 99. The outer remainder brings a sum such as 191 back to 91.
    const int yy = ((std::stoi(yearCode) - years) % 100 + 100) % 100;
    return std::string(1, static_cast<char>('0' + yy / 10)) + static_cast<char>('0' + yy % 10);
}

int PurchaseRecordOf(const vendors::VendorRecord& vendor, int slot) {
    return slot >= 1 && slot <= 3 ? vendors::PurchaseRecordField(vendor, slot) : 0;
}

std::string MonthAndYear(const std::string& date) {
    // The digit test comes before std::stoi, which throws on text without a number. The year
    // digits are copied unchecked.
    if (date.size() < 4 || !twoDigits(date.substr(2, 2))) return "";
    const int month = std::stoi(date.substr(2, 2));
    if (month < 1 || month > 12) return "";
    return MonthAbbreviations[static_cast<size_t>(month - 1)] + " " + date.substr(0, 2);
}

bool PurchaseYearFile::open(library::Workstation& ws, const std::string& yearCode) {
    // The state is reset first, so a failed open leaves recordOf() returning nothing.
    open_ = false;
    yearCode_ = yearCode;
    recordCount_ = 0;
    if (!twoDigits(yearCode)) return false;
    const std::string host = ws.hostPath(library::DataFileName(ws.state, "APPURC" + yearCode));
    if (!platform::fileExists(host)) return false;
    library::OpenPurchaseHistory(ws, fileNumber_, yearCode);
    // An empty file counts as no file, and closing it frees the number.
    if (ws.files.lengthBytes(fileNumber_) == 0) {
        ws.files.close(fileNumber_);
        return false;
    }
    recordCount_ = ws.files.readCount(fileNumber_);
    open_ = true;
    return true;
}

std::optional<vendors::PurchaseHistoryRecord> PurchaseYearFile::recordOf(library::Workstation& ws,
                                                                         const vendors::VendorRecord& vendor,
                                                                         int record) const {
    if (!open_) return std::nullopt;
    return vendors::VendorPurchaseRecord(ws, fileNumber_, recordCount_, vendor, record);
}

}  // namespace payables
