#pragma once
// VMNT, the payables utilities: the maintenance jobs of the payables files, offered in the
// utility menu window.
//
//   1 remove deleted vendor records   rebuilds APVEND and APINDEX without deleted vendors
//   2 reset the next cheque number    the bank's slot in the vendor file header
//   3 reset key vendor amounts        purchase links, balances, the ledger, purchase orders
//   4 cheque form set-up              hands over to VFRM
//   5 reset one vendor's balance      one vendor's amounts and ledger detail
//   6 back to the payables menu
// and, when the menu asks for it (menuRequest "1"), the removal of paid invoices, which
// rebuilds APBKET without the document groups paid up to a cut-off date.
//
// The removals never rewrite a file in place: they write copies (".NEW"), flush them and
// swap them over the old files in one replacement job (platform/replacejob.h), so that a
// crash leaves the data all old or all new. Before any rebuild the vendor overflow is
// merged into the index under the locks the job then keeps, so that no vendor added since
// start-up is missed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/core/workstation.h"
#include "vendors/payablesledger.h"

namespace vendors::vmnt {

// File numbers of this program.
inline constexpr int VendorIndexFile = 2;       // APINDEX (SYSPARAM is read on 2 before it opens)
inline constexpr int VendorOverflowFile = 3;    // APOVER
inline constexpr int VendorFileNumber = 4;      // APVEND
inline constexpr int LedgerFileNumber = 5;      // APBKET
inline constexpr int PurchaseHistoryFile = 6;   // APPURC + year code, opened only to be deleted
inline constexpr int AccountIndexFile = 8;      // GLINDEX, for the bank list
inline constexpr int AccountFileNumber = 9;     // GLACCTS, for the bank list
inline constexpr int SpecialAccountsFile = 10;  // GLSPACCT, read at start-up and closed
inline constexpr int GroupWorkFile = 11;        // VMNT1 + suffix: DocumentGroupRecord
inline constexpr int HeadWorkFile = 12;         // VMNT2 + suffix: VendorHeadRecord
inline constexpr int IndexCopyFile = 13;        // APINDEX.NEW
inline constexpr int VendorCopyFile = 14;       // APVEND.NEW
inline constexpr int LedgerCopyFile = 15;       // APBKET.NEW

// The work codes of the two work files; each stem is the code + workFileSuffix.
inline constexpr std::string_view GroupWorkCode = "VMNT1";
inline constexpr std::string_view HeadWorkCode = "VMNT2";
// The replacement job's name: its lock file and commit record are VMNT.JOB and VMNT.CMT.
inline constexpr std::string_view ReplacementJobName = "VMNT";

// One document group of a vendor's chain (work file VMNT1, 18 bytes).
struct DocumentGroupRecord {
    double groupAmount = 0;     //  1-8   double: sum of the amounts of the group's records
    std::string groupDate;      //  9-14  text 6: "yymmdd" entryDate of the group's latest record
    int16_t firstRecord = 0;    // 15-16  ledger record that opens the group
    int16_t lastRecord = 0;     // 17-18  last record added to the group

    static constexpr int Length = 18;
    std::string pack() const;
    static DocumentGroupRecord unpack(std::string_view record);
    bool operator==(const DocumentGroupRecord&) const = default;
};

// One vendor visited by the removal of paid invoices (work file VMNT2, 4 bytes).
struct VendorHeadRecord {
    int16_t vendorRecord = 0;     // 1-2  the vendor's record number in APVEND
    int16_t newFirstRecord = 0;   // 3-4  its chain head in the rebuilt ledger; 0 = none yet

    static constexpr int Length = 4;
    std::string pack() const;
    static VendorHeadRecord unpack(std::string_view record);
    bool operator==(const VendorHeadRecord&) const = default;
};

// The payables ledger held in memory for a rebuild: record r (2 .. count + 1) of APBKET.
struct LedgerImage {
    std::vector<LedgerRecord> records;   // record r at records[r - 2]

    int count() const { return static_cast<int>(records.size()); }
    bool holds(int record) const { return record >= 2 && record <= count() + 1; }
    LedgerRecord& at(int record) { return records[static_cast<size_t>(record - 2)]; }
    const LedgerRecord& at(int record) const { return records[static_cast<size_t>(record - 2)]; }
};

// The default cut-off of the removal of paid invoices: the last day of the month before
// the month of the accounting date ("yymmdd"; January gives December 31 of the year before,
// year 00 being preceded by 99).
std::string DefaultCutoffDate(const std::string& accountingDate);

// The document groups of the chain starting at firstRecord, in chain order. When the
// vendor's " DEBIT" records up to the cut-off total 0, its "CREDIT" records up to the
// cut-off are voided in the image first (the file itself is only ever replaced whole).
// Records met before the first group belong to none.
std::vector<DocumentGroupRecord> BuildDocumentGroups(LedgerImage& ledger, int firstRecord,
                                                     const std::string& cutoffDate);

// A group is paid, and removed, when its amount is 0 to the cent and its latest record is
// dated on or before the cut-off.
bool GroupIsKept(const DocumentGroupRecord& group, const std::string& cutoffDate);

// The program function (main module VMNT0631).
void VMNT0631(library::Workstation& ws);

}  // namespace vendors::vmnt
