#pragma once
// VSHO, the vendor screen display: an inquiry that writes no data file.
//
// The operator picks a vendor by code and sees its master data, its terms as text, its
// currency, the purchases of the current period and of the year to date (users above
// level 5 only) and the balance owing at the end of the current fiscal period. Page-down
// on the code opens a paged list of the vendor's documents between two dates; at its end
// the operator may ask for the printed ledger, and the program hands over to the payables
// ledger report VLDG with the vendor and the dates in the report hand-over.
//
// Files (numbers of this program, all shared and only read): 2 APINDEX, 3 APOVER, 4 APVEND,
// 5 APBKET, 6 APPURC + the year code of the current period's fiscal year; SYSPARAM at
// start-up only.
#include <string>

#include "library/core/workstation.h"
#include "vendors/vendorfile.h"

namespace vendors {

namespace vsho {
inline constexpr int IndexFile = 2;
inline constexpr int OverflowFile = 3;
inline constexpr int VendorFile = 4;
inline constexpr int LedgerFile = 5;
inline constexpr int PurchaseFile = 6;
}  // namespace vsho

// Terms as text: "2/10/30", "2/Net 30", "1.5/10/Due 10", "Net 30", "C.O.D.". The payables
// ledger report prints a document's own terms the same way with backslashes between the
// parts, and takes only a percentage, net days or due day above 0 as given.
struct TermsFields {
    float discountPercent = 0;
    int discountDays = 0;
    int netDays = 0;
    int dueDayOfMonth = 0;
};
struct TermsStyle {
    char separator = '/';
    bool positiveOnly = false;       // false: any value but 0 counts as given (its magnitude shown)
};
std::string TermsText(const TermsFields& terms, const TermsStyle& style = {});
// The vendor's own terms, in the vendor screen's style.
std::string TermsText(const VendorRecord& vendor);

// The program function (main module VSHO0631).
void VSHO0631(library::Workstation& ws);

}  // namespace vendors
