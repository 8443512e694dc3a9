#pragma once
// VEDT, the vendor update program: the only program that creates vendors, changes their
// master data and deletes them.
//
// The operator enters a vendor code; a vendor on file is shown on the form and can be
// updated, deleted or left as it is, and a code not on file can be added. The program sets
// up the cash vendor on first use, keeps the vendor file's counts, appends the index entries
// of new vendors to the overflow file and merges the overflow into the sorted index
// (indexmerge.h) at start-up, at 200 overflow entries and on leaving.
//
// Files (numbers of this program): 2 APINDEX, 3 APOVER, 4 APVEND, 5 APBKET (only to sum a
// vendor's open balance before a deletion), 6 GLINDEX and 7 GLACCTS (the expense account).
#include "library/core/workstation.h"

namespace vendors {

inline constexpr int VendorIndexFile = 2;
inline constexpr int VendorOverflowFile = 3;
inline constexpr int VendorFileNumber = 4;
inline constexpr int LedgerFileNumber = 5;
inline constexpr int AccountIndexFile = 6;
inline constexpr int AccountFileNumber = 7;

// The overflow file is merged into the index as soon as an addition brings it to this size.
inline constexpr int OverflowMergeSize = 200;

// The program function (main module VEDT0631).
void VEDT0631(library::Workstation& ws);

}  // namespace vendors
