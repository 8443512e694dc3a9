#pragma once
// The purchase history files as the purchase reports read them: one fiscal year's file
// APPURC + year code, opened only when it exists and holds records (a report never creates
// one), and a vendor's record in it taken only when it belongs to the vendor.
#include <optional>
#include <string>

#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "vendors/purchasehistory.h"
#include "vendors/vendorfile.h"

namespace payables {

// The year code `years` fiscal years before `yearCode`, counted modulo 100 ("00" less one is
// "99"); "" when the code is not two digits, which names no file.
std::string EarlierYearCode(const std::string& yearCode, int years);

// The vendor's record field for fiscal slot 1 (last), 2 (this) or 3 (next year); 0 for any other.
int PurchaseRecordOf(const vendors::VendorRecord& vendor, int slot);

// "Jan 91": the month abbreviation and the two year digits of a "yymmdd" date; "" when the
// month is not 1..12.
std::string MonthAndYear(const std::string& date);

// One year's purchase history file, kept open for the run.
class PurchaseYearFile {
public:
    explicit PurchaseYearFile(int fileNumber) : fileNumber_(fileNumber) {}

    // Opens APPURC + yearCode when the file exists and is not empty, and reads its record
    // count; false (and nothing opened or created) otherwise.
    bool open(library::Workstation& ws, const std::string& yearCode);
    bool isOpen() const { return open_; }
    const std::string& yearCode() const { return yearCode_; }

    // The vendor's record `record` (its field for this year): only a record inside the file
    // (2 .. count + 1) whose vendor code is the vendor's; otherwise the vendor has none.
    std::optional<vendors::PurchaseHistoryRecord> recordOf(library::Workstation& ws,
                                                           const vendors::VendorRecord& vendor,
                                                           int record) const;

private:
    int fileNumber_;
    bool open_ = false;
    std::string yearCode_;
    int recordCount_ = 0;
};

}  // namespace payables
