#pragma once
// The two built-in standard charts of accounts, the default special accounts written with
// them and the catch-all product-line pair. The chart of accounts program offers them on a
// new ledger (lcht.h) and writes them into GLINDEX, GLACCTS, GLBUDGET and GLSPACCT.
//
// Chart A serves the country codes "B" and "C", chart B every other code; they differ only
// in the payroll and sales tax liabilities 2135 to 2175. Both are in ascending account
// order, so that the rows can be written as the sorted index as they stand.
//
// A row is a 41-character text (1-based positions):
//
//   1-4 account number, 5-34 description (blank-padded to 30), 35 total level,
//   36 account type, 37 normal balance (blank on headings), 38 highlight,
//   39 statement type, 40 extra lines, 41 sales flag
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/specialaccounts.h"

namespace library {
struct DivisionRecord;
}

namespace ledger {

inline constexpr int StandardChartRowLength = 41;

struct StandardChartRow {
    std::string accountNumber = "    ";                // 1-4
    std::string description = std::string(30, ' ');   // 5-34
    char totalLevel = '1';       // 35 "1".."8"
    char accountType = 'R';      // 36 "H", "R", "T"
    char normalBalance = 'D';    // 37 "D", "C"; blank on headings
    char highlightFlag = 'N';    // 38 "Y", "N"
    char statementType = 'B';    // 39 "I", "B"
    char extraLines = 'N';       // 40 "N", "1".."9", "P"
    char salesFlag = 'N';        // 41 "Y", "N"

    // The account record of the row: number, description and attributes, link 0 blank,
    // links 1..pairs.size() with the pairs' codes and no balance record.
    AccountRecord account(const std::vector<library::DivisionRecord>& pairs) const;

    static StandardChartRow unpack(std::string_view text);
    std::string pack() const;   // 41 characters
};

enum class StandardChartKind {
    A,   // country codes "B" and "C": 99 accounts
    B,   // every other country code: 101 accounts, state and city taxes in 2135..2175
};

StandardChartKind StandardChartFor(std::string_view countryCode);
const std::vector<StandardChartRow>& StandardChart(StandardChartKind kind);

// The accounts of the default special accounts, [1..32] (special k is GLSPACCT record
// k + 1); "" where the chart leaves the special blank. [0] is not used.
const std::array<std::string_view, SpecialAccountCount + 1>& DefaultSpecialAccounts(StandardChartKind kind);

// The one product-line pair written with a chart: "???" with sales account 4010, cost
// account 6010 and profit centre "HO" ("???4010  6010  HO").
ProductLinePair DefaultProductLinePair();

}  // namespace ledger
