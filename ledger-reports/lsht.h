#pragma once
// LSHT, the general ledger worksheet: each posting account of a range with its balance as of
// a report date in a debit or a credit column, followed by empty boxes for the adjustments
// and the adjusted balance written by hand; one entry per account (consolidated) or per
// division and profit-centre pair (detailed). The retained-earnings account carries the
// profit or loss of the closed fiscal years. It only reads: nothing is locked or written.
namespace library {
struct Workstation;
}

namespace ledger_reports {

void LSHT0631(library::Workstation& ws);

}  // namespace ledger_reports
