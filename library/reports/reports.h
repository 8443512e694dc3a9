#pragma once
// Reports: the frame every report program runs in (the payables reports, the ledger
// reports, the vendor listing and labels). The vendor range steps and the walk over a
// range of vendors belong to the vendor files and build on it (vendors/vendorrange.h).
//
// Files of the group (this header is the one include for it):
//   reportframe.h/.cpp    the program table, the tables, start-up, the step loop and the
//                         prompt-step subroutine, the division and currency steps, the report
//                         body's common steps, the heading shape and leaving
#include "library/reports/reportframe.h"
