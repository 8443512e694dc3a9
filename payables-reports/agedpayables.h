#pragma once
// What a vendor owes at a report date, and how old it is: the open items of one vendor's
// chain in the payables ledger, one per document (an invoice with what was applied to it, a
// debit-note or deposit group of the " DEBIT" bucket, an NSF cheque), and their spread over
// the four ageing columns. The aged payables report VOLD prints them.
//
// Only records dated on or before the report date count; void records and records of
// another vendor's code are passed over. A record joins the document being built only when
// it belongs to it: the same document number, or for a " DEBIT" record the reference of the
// " DEBIT" group. The records of a document the division filter leaves out are left out with
// it, so no amount ever goes to another document.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vendors/vendorfile.h"

namespace library {
struct Workstation;
}

namespace payables {

// What the operator chose for the report.
struct AgingSelection {
    enum class Method { Days = 1, CalendarMonths = 2 };
    Method method = Method::Days;
    char documents = 'B';                  // 'P' payables only, 'D' deposits only, 'B' both
    std::string divisionFilter = "><";     // a division code, or "><" for all
    std::string reportDate;                // "yymmdd"
    std::array<int, 3> limits = {30, 60, 90};
    double rate = 1.0;                     // foreign funds in home funds (a missing or 0 rate is 1)
    std::string countryCode = "C";         // the home currency
};

// One open document of a vendor.
struct OpenItemEntry {
    double amount = 0;                     // owed, in home funds (foreign parts converted at the rate)
    int16_t openingRecord = 0;             // the ledger record that opened the document
    std::string documentDate;              // its entryDate, kept from the walk
};

// Walks the vendor's chain once on the open ledger file and returns its open items in chain
// order; documents within 0.009 of zero are left out.
std::vector<OpenItemEntry> CollectOpenItems(library::Workstation& ws, int ledgerFile, const vendors::VendorRecord& vendor,
                                            const AgingSelection& selection);

// A vendor's items spread over the columns: current and over limits 1, 2 and 3.
struct AgingBuckets {
    std::array<double, 4> columns{};
    double balance = 0;                    // the sum of its items, to the cent
    bool listed = false;                   // a balance that is not 0 and at least one item aged
};

// Days from the document date to the report date: exact, or in calendar months 30 a month
// plus 1 (the report month gives 1, the month before 31).
int AgeInDays(const std::string& documentDate, const AgingSelection& selection);
// 0 current, 1..3 over limit 1..3 (strictly over).
int AgingColumn(int days, const AgingSelection& selection);
AgingBuckets AgeOpenItems(const std::vector<OpenItemEntry>& items, const AgingSelection& selection);

}  // namespace payables
