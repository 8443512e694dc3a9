/*
 * Builds sorted pick lists of distinct codes from the division records in shared state. Both
 * public functions go through codeList and differ in the byte offset of the code and in which
 * records they accept. The list's elements count from 1, with an unused one at the front.
 */
#include "ledger-reports/divisionlist.h"

#include <algorithm>
#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/sharedstate.h"
#include "library/files/sysparam.h"
#include "library/sorts/sorts.h"

namespace ledger_reports {

namespace {

// The codes at byte `codeOffset` of the division records that `take` accepts, each once with
// its first record, sorted by code.
template <typename Take>
library::OverflowList codeList(const library::SharedState& state, int codeOffset, Take take) {
    const int records = std::clamp<int>(state.divisionCount, 0, library::sysparam::MaxDivisions);
    std::vector<std::string> elements(1);
    std::vector<std::string> seen;
    for (int i = 1; i <= records; ++i) {
        // Padding guarantees that the substr and compare calls stay inside a short record.
        const std::string record = library::PadToWidth(state.divisionRecords[static_cast<size_t>(i)], 73);
        if (!take(record)) continue;
        const std::string code = record.substr(static_cast<size_t>(codeOffset), CodeWidth);
        if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
        seen.push_back(code);
        // The number follows the position in divisionRecords, not in the list: if records 1 and 2
        // share a code, record 3 still gets FirstDivisionRecord + 2.
        elements.push_back(code + library::PackInt16(static_cast<int16_t>(library::sysparam::FirstDivisionRecord - 1 + i)));
    }
    library::SPIHEAPS(1, CodeWidth, static_cast<int>(elements.size()) - 1, elements);
    library::OverflowList list;
    list.elements = std::move(elements);
    return list;
}

}  // namespace

library::OverflowList DivisionRecordList(const library::SharedState& state) {
    return codeList(state, 0, [](const std::string&) { return true; });
}

library::OverflowList ProfitCentreRecordList(const library::SharedState& state, const std::string& division,
                                             bool allDivisions) {
    const std::string wanted = library::PadToWidth(division, CodeWidth);
    // The division code is the first two bytes, so wanted is padded to that width before
    // comparing.
    return codeList(state, 39, [&](const std::string& record) { return allDivisions || record.compare(0, 2, wanted) == 0; });
}

}  // namespace ledger_reports
