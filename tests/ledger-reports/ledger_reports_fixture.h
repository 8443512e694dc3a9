#pragma once
// What the ledger report fixtures share, built by code: division records for the pairs of the
// test ledger, SYSPARAM with the fiscal years ending 94.12.31, 95.12.31 and 96.12.31, and the
// detail files written entry by entry with their chains and cumulative balances.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ledger/ledger_fixture.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "support/filebytes.h"
#include "support/support.h"

namespace ledger_reports_testing {

// The workstation of `program` with the menu's shared state for a working date of 95.02.15
// (period 14): four-digit accounts and the test ledger's three fiscal years.
inline void MenuStateOn950215(library::Workstation& ws, const std::string& program) {
    ws.programCode = program;
    ws.state.accountingDate = "950215";
    ws.state.currentPeriod = 14;
    ws.state.accountNumberLength = 4;
    const auto years = ledger_testing::TestFiscalYears();
    for (size_t y = 0; y < 3; ++y) ws.state.fiscalYears[y] = years[y];
}

// A detail of `type` on `date` through journal `journal` from ledger `source`, its comment
// padded to 30.
inline ledger::DetailRecord DetailOf(const std::string& date, double amount, const std::string& comment, int type,
                                     const std::string& journal, const std::string& source) {
    ledger::DetailRecord d;
    d.entryDate = date;
    d.amount = amount;
    d.comment = library::PadToWidth(comment, 30);
    d.transactionType = static_cast<int16_t>(type);
    d.journalCode = journal;
    d.sourceLedger = source;
    return d;
}

// One detail posted to an account's link in a period.
struct Posting {
    std::string account;
    int link = 1;
    int period = 14;
    ledger::DetailRecord detail;
};

inline library::DivisionRecord Division(const std::string& division, const std::string& centre) {
    library::DivisionRecord d;
    d.divisionCode = division;
    d.divisionName = library::PadToWidth("Division " + division, 29);
    d.profitCentreCode = centre;
    d.profitCentreName = library::PadToWidth("Centre " + division + "/" + centre, 29);
    return d;
}

// The four pairs of the test ledger as division records.
inline std::vector<library::DivisionRecord> FourPairs() {
    std::vector<library::DivisionRecord> all;
    for (const ledger_testing::Pair& p : ledger_testing::Pairs()) all.push_back(Division(p.division, p.profitCentre));
    return all;
}

// SYSPARAM: the years ending 94.12.31, 95.12.31, 96.12.31 (the last one marked set up only
// when asked) and the division records. Returns the set written.
inline library::SystemParameterSet WriteSystemParameters(const testsupport::TempFolder& folder,
                                                         std::vector<library::DivisionRecord> divisions,
                                                         bool lastYearSetUp = true) {
    library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', std::move(divisions));
    if (!lastYearSetUp) set.years[0].setMark = " ";
    std::string bytes;
    for (const auto& [number, record] : library::SystemParameterRecords(set)) {
        const size_t at = static_cast<size_t>(number - 1) * 73;
        if (bytes.size() < at + 73) bytes.resize(at + 73, ' ');
        bytes.replace(at, 73, library::PadToWidth(record, 73));
    }
    testsupport::writeFile(folder.file("SYSPARAM.RND"), bytes);
    return set;
}

// The detail files, by period, as GLBKETnn with their headers.
inline void WriteDetailFiles(const testsupport::TempFolder& folder,
                             const std::map<int, std::vector<ledger::DetailRecord>>& details) {
    for (const auto& [period, records] : details) {
        ledger::DetailFileHeader header;
        header.recordCount = static_cast<int16_t>(records.size());
        std::string bytes = header.pack();
        for (const ledger::DetailRecord& d : records) bytes += d.pack();
        testsupport::writeFile(folder.file("GLBKET" + ledger::PeriodSuffix(period) + ".RND"), bytes);
    }
}

// Appends each posting's detail to its period's file, chains it behind the cell's last
// detail and rolls the cell balances forward, as the posting engine leaves them; `stamp`,
// where given, fills in a detail before it is filed. The detail files are then written.
inline void PostDetails(const testsupport::TempFolder& folder, const ledger_testing::Ledger& built,
                        const std::map<std::string, char>& statement,
                        std::map<int, std::vector<ledger::DetailRecord>>& details, const std::vector<Posting>& postings,
                        const std::function<void(ledger::DetailRecord&)>& stamp = {}) {
    const std::string budgetPath = folder.file("GLBUDGET.RND");
    std::string budget = testsupport::readFile(budgetPath);
    for (const Posting& p : postings) {
        const std::string key = ledger::AccountKey(p.account);
        const int r = built.balanceRecord.at(key).at(p.link);
        ledger::BalanceRecord b = ledger::BalanceRecord::unpack(budget.substr(static_cast<size_t>(r - 1) * 642, 642));
        std::vector<ledger::DetailRecord>& file = details[p.period];
        ledger::DetailRecord d = p.detail;
        d.balanceKey = b.balanceKey;
        d.nextDetail = 0;
        if (stamp) stamp(d);
        file.push_back(d);
        const int16_t n = static_cast<int16_t>(file.size() + 1);
        ledger::PeriodCell& cell = b.cells[static_cast<size_t>(p.period)];
        if (cell.firstDetail == 0)
            cell.firstDetail = n;
        else
            file[static_cast<size_t>(cell.lastDetail - 2)].nextDetail = n;
        cell.lastDetail = n;
        ledger::RollForward(b, p.period, d.amount, statement.at(key) == 'I', ledger::CellSums::Rounded);
        budget.replace(static_cast<size_t>(r - 1) * 642, 642, b.pack());
    }
    testsupport::writeFile(budgetPath, budget);
    WriteDetailFiles(folder, details);
}

}  // namespace ledger_reports_testing
