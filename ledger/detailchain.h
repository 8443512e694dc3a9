#pragma once
// Walking the chain of one balance cell through its period's detail file.
//
// A cell's details run from its firstDetail through each detail's nextDetail. Every reader
// that follows a chain (the account display, the ledger reports, the consolidation) walks
// it here, and never trusts the links alone: the walk stops at a link outside the file's
// details (2 .. count + 1) and after as many steps as the file has details. A blank record
// read past the end of a file links to 8224; a chain that loops back on itself would run on
// for ever; neither gets further than the file's count.
#include <functional>

#include "ledger/balancefile.h"

namespace library {
struct Workstation;
}

namespace ledger {

// One detail reached by a walk, with its record number in the detail file.
struct ChainedDetail {
    int record = 0;
    DetailRecord detail;
};

// The details a chain can reach in an open detail file: the header's count, but no more
// than the file holds after its header (0 for an empty file).
int ChainableDetails(library::Workstation& ws, int fileNumber);

// Walks from firstDetail over details 2 .. count + 1, each got by `read` (record number ->
// the 152 bytes of that record), and hands each to `visit` until it returns false. The
// link is taken before the detail is visited. Returns the number of details read.
int WalkDetailChain(int firstDetail, int count, const std::function<std::string(int record)>& read,
                    const std::function<bool(const ChainedDetail&)>& visit);

// The same walk on an open detail file whose ChainableDetails is `count`, one record read
// per step. The caller works out the count once for all the chains of the file.
int WalkDetailChain(library::Workstation& ws, int fileNumber, int count, int firstDetail,
                    const std::function<bool(const ChainedDetail&)>& visit);

}  // namespace ledger
