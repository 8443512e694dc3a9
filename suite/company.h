#pragma once
// What the suite keeps in the company record (record 2 of SYSPARAM) beyond the byte the
// programs of the ledgers read. Record 2 is the company set-up's own; the programs use only
// byte 22 and keep every other byte as it was, so the suite's items live around it:
//
//   byte  1      "@"  set up
//   byte  2      country code "U", "C" or "B" (blank: "C")
//   byte  3      job costing installed: "Y" or "N"
//   bytes 4-21   blank
//   byte  22     account-number length "3".."6" (written by the account size set-up)
//   bytes 23-62  company name, 40 characters, blank-padded
//   bytes 63-73  blank
#include <string>

#include "library/files/sysparam.h"

namespace suite {

constexpr int CompanyNameWidth = 40;

struct CompanyDetails {
    std::string countryCode = "C";         // byte 2
    std::string jobCostingInstalled = "N"; // byte 3
    std::string companyName;               // bytes 23-62, trailing blanks removed

    // Reads the suite's items from record 2 (a record not set up gives the defaults).
    static CompanyDetails from(const library::CompanyRecord& record);
    // Writes them into record 2, leaving byte 22 and the blank stretches as they are.
    void into(library::CompanyRecord& record) const;
};

}  // namespace suite
