#pragma once
// VJOB, the job purchase allocation program: the purchases of one vendor invoice spread
// over jobs and phases of the job costing ledger (jobfiles.h).
//
// Two modes, chosen by the program that starts it. Invoice posting (VINV) hands over a
// just-posted invoice with its work-in-process amount in the job tail: the allocation grid
// opens for it at once and the program hands back to VINV (assignment mode). The job menu
// (JBMN) starts it to re-allocate invoices posted earlier: the operator picks a vendor and
// an invoice, the lines recorded for it are read back into the grid, and posting reverses
// the lines that were removed or changed and records the new ones (adjust mode), invoice
// after invoice until the operator leaves to the job menu. Started by any other program it
// writes nothing and goes to the job menu.
//
// The grid pages through up to 360 lines ten rows at a time (ledger::JournalEntryGrid);
// joballocation.h holds the lines, the mark-up rules, the read-back and the posting.
#include "library/core/workstation.h"

namespace invoices {

// The program function (main module VJOB0631).
void VJOB0631(library::Workstation& ws);

}  // namespace invoices
