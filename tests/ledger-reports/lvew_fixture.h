#pragma once
// A data folder for the account screen display, built by code: the test ledger of
// tests/ledger (accounts with links to the pairs 01/01, 01/02, 02/01, 02/02), detail files
// written entry by entry with their chains and cumulative balances, SYSPARAM with the
// fiscal years 94, 95, 96 and the division records asked for, and a workstation whose
// shared state is the menu's for a working date of 95.02.15 (period 14).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ledger-reports/lvew.h"
#include "ledger/ledger_fixture.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/program/frame.h"
#include "library/program/programend.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

namespace lvew_testing {

using ledger::DetailRecord;
using library::PadToWidth;
using namespace testsupport::keys;

inline DetailRecord Detail(const std::string& date, double amount, const std::string& comment = "Entry",
                           int type = 9, const std::string& source = "GL") {
    DetailRecord d;
    d.entryDate = date;
    d.amount = amount;
    d.comment = PadToWidth(comment, 30);
    d.transactionType = static_cast<int16_t>(type);
    d.sourceLedger = source;
    d.journalCode = source == "AP" ? "PJ" : "GL";
    return d;
}

// One detail posted to an account's link in a period.
struct Posting {
    std::string account;
    int link = 1;
    int period = 14;
    DetailRecord detail;
};

inline library::DivisionRecord Division(const std::string& division, const std::string& centre) {
    library::DivisionRecord d;
    d.divisionCode = division;
    d.divisionName = PadToWidth("Division " + division, 29);
    d.profitCentreCode = centre;
    d.profitCentreName = PadToWidth("Centre " + division + "/" + centre, 29);
    return d;
}

// The four pairs of the test ledger as division records.
inline std::vector<library::DivisionRecord> FourPairs() {
    std::vector<library::DivisionRecord> all;
    for (const ledger_testing::Pair& p : ledger_testing::Pairs()) all.push_back(Division(p.division, p.profitCentre));
    return all;
}

struct LvewStation : testsupport::TestStation {
    LvewStation() {
        ws.programCode = "LVEW";
        ws.state.accountingDate = "950215";
        ws.state.currentPeriod = 14;
        ws.state.currentDivision = "01";
        ws.state.accountNumberLength = 4;
        const auto years = ledger_testing::TestFiscalYears();
        for (size_t y = 0; y < 3; ++y) ws.state.fiscalYears[y] = years[y];
        keyboard.beforeKey = [this](size_t consumed) {
            std::string row = testsupport::trimmedRow(ws.screen, 24);
            const std::string below = testsupport::trimmedRow(ws.screen, 25);
            if (below.find("Press <space> to continue.") != std::string::npos) row += " " + below;
            if (row.find("Press <space> to continue.") != std::string::npos && lastMessageAt != consumed) {
                messages.push_back(row.substr(row.find_first_not_of(' ')));
                lastMessageAt = consumed;
            }
            if (watch) watch(consumed);
        };
    }

    // SYSPARAM: the years ending 94.12.31, 95.12.31, 96.12.31 (the last one marked set up
    // only when asked) and the division records. The shared fiscalYears keep all three, as
    // the menu copies them marked or not.
    void withSystemParameters(std::vector<library::DivisionRecord> divisions, bool lastYearSetUp = true) {
        library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', std::move(divisions));
        if (!lastYearSetUp) set.years[0].setMark = " ";
        std::string bytes;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (bytes.size() < at + 73) bytes.resize(at + 73, ' ');
            bytes.replace(at, 73, PadToWidth(record, 73));
        }
        testsupport::writeFile(folder.file("SYSPARAM.RND"), bytes);
    }

    void withAccounts(const std::vector<ledger_testing::TestAccount>& accounts) {
        built = ledger_testing::BuildLedger(ws, accounts);
        for (const auto& a : accounts) statement[ledger::AccountKey(a.number)] = a.statementType;
    }

    // Turns an account into a heading (or another type) in GLACCTS.
    void setAccountType(const std::string& account, char type) {
        const std::string path = folder.file("GLACCTS.RND");
        std::string bytes = testsupport::readFile(path);
        const size_t at = static_cast<size_t>(built.accountRecord.at(ledger::AccountKey(account)) - 1) * 253 + 36;
        bytes[at] = type;
        testsupport::writeFile(path, bytes);
    }

    // Appends each posting's detail to its period's file, chains it behind the cell's last
    // detail and rolls the cell balances forward, as the posting engine leaves them.
    void post(const std::vector<Posting>& postings) {
        const std::string budgetPath = folder.file("GLBUDGET.RND");
        std::string budget = testsupport::readFile(budgetPath);
        const auto recordAt = [&](int r) { return budget.substr(static_cast<size_t>(r - 1) * 642, 642); };
        for (const Posting& p : postings) {
            const std::string key = ledger::AccountKey(p.account);
            const int r = built.balanceRecord.at(key).at(p.link);
            ledger::BalanceRecord b = ledger::BalanceRecord::unpack(recordAt(r));
            std::vector<DetailRecord>& file = details[p.period];
            DetailRecord d = p.detail;
            d.balanceKey = b.balanceKey;
            d.nextDetail = 0;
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
        writeDetailFiles();
    }

    void writeDetailFiles() {
        for (const auto& [period, records] : details) {
            ledger::DetailFileHeader header;
            header.recordCount = static_cast<int16_t>(records.size());
            std::string bytes = header.pack();
            for (const DetailRecord& d : records) bytes += d.pack();
            testsupport::writeFile(folder.file("GLBKET" + ledger::PeriodSuffix(period) + ".RND"), bytes);
        }
    }

    // Keys: all divisions and all profit centres at start-up (with several of each).
    void allDivisions() { keyboard.key(Tab).enter().enter(); }
    // Keys: an account typed over the prompt.
    void account(const std::string& number) { keyboard.key(Tab).typeText(number).enter(); }

    library::ProgramEnd run() {
        return library::RunProgram(ws, ledger_reports::LVEW0631);
    }
    // Runs until the keys run out (the script is meant to end inside the program).
    void runOut() {
        try {
            library::RunProgram(ws, ledger_reports::LVEW0631);
            ADD_FAILURE() << "the program ended before its keys ran out";
        } catch (const platform::KeyScriptExhausted&) {
        }
    }

    std::string text(int row, int col, int length) const { return testsupport::screenText(ws.screen, row, col, length); }
    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }
    // The first row whose text holds `what`; 0 when none does.
    int rowHolding(const std::string& what) const {
        for (int r = 1; r <= 25; ++r)
            if (ws.screen.rowText(r).find(what) != std::string::npos) return r;
        return 0;
    }

    ledger_testing::Ledger built;
    std::map<std::string, char> statement;
    std::map<int, std::vector<DetailRecord>> details;
    std::vector<std::string> messages;
    size_t lastMessageAt = static_cast<size_t>(-1);
    std::function<void(size_t consumed)> watch;
};

}  // namespace lvew_testing
