/*
 * Turns a vendor's ledger chain into what a display needs: runs of records under one key, each
 * run's amounts against a date range, and the whole chain's balance at a date. DisplayGroups keeps
 * void records because they affect where runs end; the summing functions skip them.
 */
#include "vendors/ledgerdisplay.h"

#include "library/core/prelude.h"

namespace vendors {

std::string DisplayKey(const LedgerRecord& record) {
    return record.documentNumber == CreditDocument ? record.referenceNumber : record.documentNumber;
}

std::vector<std::vector<ChainRecord>> DisplayGroups(const std::vector<ChainRecord>& chain) {
    std::vector<std::vector<ChainRecord>> groups;
    size_t i = 0;
    while (i < chain.size()) {
        const std::string key = DisplayKey(chain[i].record);
        // The first record opens a group even when it is void. After a run of key A, a void B is
        // dropped but a void C right behind it starts a group of its own.
        std::vector<ChainRecord> group{chain[i++]};
        while (i < chain.size()) {
            const LedgerRecord& r = chain[i].record;
            if (DisplayKey(r) == key) {
                group.push_back(chain[i++]);
            } else {
                if (r.isVoid()) ++i;   // a void record of another key ends the run and is dropped
                break;
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

GroupInRange SummariseGroup(const std::vector<ChainRecord>& group, const std::string& startDate,
                            const std::string& endDate) {
    GroupInRange g;
    for (const ChainRecord& entry : group) {
        const LedgerRecord& r = entry.record;
        if (r.isVoid()) continue;
        const double a = r.roundedAmount();
        if (!(r.entryDate < startDate) && !(endDate < r.entryDate)) g.listed = true;
        if (!(endDate < r.entryDate)) {
            g.balance += a;
            g.lines.push_back(r);
        }
        // Rounding at each step lets the test against 0 below be exact: 0.10 + 0.20 - 0.30 would
        // otherwise leave a tiny residue and list a settled group.
        if (r.entryDate < startDate) g.opening = library::RoundReal(g.opening + a, 2);
    }
    if (g.opening != 0) g.listed = true;
    return g;
}

double BalanceAtDate(const std::vector<ChainRecord>& chain, const std::string& endDate) {
    double sum = 0;
    for (const ChainRecord& entry : chain)
        if (!entry.record.isVoid() && !(endDate < entry.record.entryDate)) sum += entry.record.roundedAmount();
    // Binary fractions of cents leave a residue that must not read as a balance (" dr").
    return library::RoundReal(sum, 2);
}

}  // namespace vendors
