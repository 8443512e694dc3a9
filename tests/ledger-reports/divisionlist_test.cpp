// The division and profit-centre lists of the ledger inquiry and reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger-reports/divisionlist.h"
#include "library/core/sharedstate.h"
#include "library/files/sysparam.h"

namespace {

// Each text is a division code and a profit-centre code of two characters each. Text i goes into
// slot i + 1, so slot 0 is never filled here. The lists number the first text as record 7.
library::SharedState stateWith(const std::vector<std::string>& pairs) {
    library::SharedState state = library::defaultSharedState();
    state.divisionCount = static_cast<int16_t>(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        library::DivisionRecord d;
        d.divisionCode = pairs[i].substr(0, 2);
        d.profitCentreCode = pairs[i].substr(2, 2);
        state.divisionRecords[i + 1] = d.pack();
    }
    return state;
}

// The list as "code:record" texts.
std::vector<std::string> shown(const library::OverflowList& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.count(); ++i)
        out.push_back(list.key(i, 2) + ":" + std::to_string(list.pointer(i, 2)));
    return out;
}

}  // namespace

TEST(DivisionLists, EachCodeOnceWithItsFirstRecordSortedByCode) {
    // Records 7 .. 12 of SYSPARAM.
    const library::SharedState state = stateWith({"0302", "0101", "0301", "0102", "0101", "0202"});

    // Division 01 stands in texts 1, 3 and 4, and its first, text 1, gives record 7 + 1 = 8.
    // Division 03 opens the input, yet comes last because the list is sorted by code.
    EXPECT_EQ(shown(ledger_reports::DivisionRecordList(state)), (std::vector<std::string>{"01:8", "02:12", "03:7"}));
    EXPECT_EQ(shown(ledger_reports::ProfitCentreRecordList(state, "03", false)),
              (std::vector<std::string>{"01:9", "02:7"}));
    // With "><" and true, the centres of all divisions are merged: 01 is first met at record 8, 02
    // at record 7.
    EXPECT_EQ(shown(ledger_reports::ProfitCentreRecordList(state, "><", true)),
              (std::vector<std::string>{"01:8", "02:7"}));
    // A pattern is not expanded to the divisions it would match, so it yields no centres.
    EXPECT_TRUE(ledger_reports::ProfitCentreRecordList(state, "1?", false).empty());
}

TEST(DivisionLists, OnlyTheCountedRecordsTakePart) {
    library::SharedState state = stateWith({"0101", "0202"});
    state.divisionCount = 1;   // the second record is left over from another company
    EXPECT_EQ(shown(ledger_reports::DivisionRecordList(state)), (std::vector<std::string>{"01:7"}));
    // A count of zero gives an empty list although both slots still hold records.
    state.divisionCount = 0;
    EXPECT_TRUE(ledger_reports::DivisionRecordList(state).empty());
}
