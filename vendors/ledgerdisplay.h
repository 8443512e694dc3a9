#pragma once
// The vendor screen display's view of a vendor's ledger chain: the balance at a date, and
// the chain cut into document groups, each summed over a date range to decide whether it
// is listed.
//
// A group is a run of consecutive chain records under one key: the document number, or for
// a "CREDIT" record its reference number (the document it was applied to). A void record
// (type 9) adds nothing and is never listed; with the run's key it stays in the run, with
// another key it ends the run, and the next group begins after it. So the void records
// take part in the cutting: the chain given here is read with ReadLedgerChain's includeVoid.
#include <string>
#include <vector>

#include "vendors/payablesledger.h"

namespace vendors {

// The key a record is grouped under.
inline constexpr std::string_view CreditDocument = "CREDIT";
std::string DisplayKey(const LedgerRecord& record);

// The chain cut into runs under one key.
std::vector<std::vector<ChainRecord>> DisplayGroups(const std::vector<ChainRecord>& chain);

// A group against the range startDate .. endDate ("yymmdd", compared as texts).
struct GroupInRange {
    bool listed = false;                 // an entry lies in the range, or the opening amount is not 0
    double balance = 0;                  // rounded amounts of the entries up to endDate
    double opening = 0;                  // those before startDate, rounded to the cent after each
    std::vector<LedgerRecord> lines;     // the entries up to endDate, in chain order: what a listing shows
};
GroupInRange SummariseGroup(const std::vector<ChainRecord>& group, const std::string& startDate,
                            const std::string& endDate);

// The vendor's balance at endDate: the rounded amounts of the entries that are not void and
// not dated after it, the sum taken to the cent.
double BalanceAtDate(const std::vector<ChainRecord>& chain, const std::string& endDate);

}  // namespace vendors
