// The general ledger worksheet over charts of 1,250, 2,500 and 5,000 accounts, each open in
// 4 division and profit-centre pairs, half of them income-statement accounts. BM_Worksheet
// runs LSHT with scripted keys (all accounts, all pairs, detailed, the working date in
// period 14), to the printer file. "per_account" is its time per account; "opens" counts the
// opens of GLACCTS and GLBUDGET per run; "balance_reads" the reads of GLBUDGET records per
// run over the records the two passes need (the income-statement accounts' for the carry,
// every account's for the report).
//
// What must hold: opens 2 (each file once), balance_reads 1 (each needed record read once by
// each pass), and per_account at 5,000 within 1.5 times per_account at 1,250.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "ledger-reports/lsht.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

constexpr int Pairs = 4;

std::vector<library::DivisionRecord> pairs() {
    std::vector<library::DivisionRecord> all;
    for (int i = 0; i < Pairs; ++i) {
        library::DivisionRecord d;
        d.divisionCode = i < 2 ? "01" : "02";
        d.divisionName = library::PadToWidth("Division " + d.divisionCode, 29);
        d.profitCentreCode = i % 2 == 0 ? "01" : "02";
        d.profitCentreName = library::PadToWidth("Centre " + d.profitCentreCode, 29);
        all.push_back(d);
    }
    return all;
}

std::string accountOf(int i) { return std::to_string(100000 + 10 * i); }

// A chart written straight into its files: account i has balance records 4i + 2 .. 4i + 5.
class WorksheetLedger {
public:
    explicit WorksheetLedger(int accounts) : folder_("lsht-bench"), accounts_(accounts) {
        folder_.state.accountingDate = "950215";
        folder_.state.accountNumberLength = 6;
        const library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', pairs());
        for (size_t y = 0; y < 3; ++y) folder_.state.fiscalYears[y] = set.years[y].pack();
        folder_.state.divisionCount = Pairs;
        std::string sysparam;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (sysparam.size() < at + 73) sysparam.resize(at + 73, ' ');
            sysparam.replace(at, 73, library::PadToWidth(record, 73));
        }
        folder_.write("SYSPARAM.RND", sysparam);

        ledger::AccountFileHeader accountHeader;
        accountHeader.accountsCreated = accountHeader.activeAccounts = static_cast<int16_t>(accounts);
        std::string chart = accountHeader.pack();
        library::IndexFileHeader indexHeader;
        indexHeader.entryCount = static_cast<int16_t>(accounts);
        std::string index = indexHeader.pack();
        ledger::BalanceFileHeader balanceHeader;
        balanceHeader.recordCount = static_cast<int16_t>(accounts * Pairs);
        std::string budget = balanceHeader.pack();
        const std::vector<library::DivisionRecord> divisions = pairs();
        for (int i = 0; i < accounts; ++i) {
            ledger::AccountRecord a = ledger::AccountRecord::create(accountOf(i), divisions);
            a.description = library::PadToWidth("Account " + accountOf(i), 30);
            a.statementType = i % 2 == 0 ? 'B' : 'I';
            for (int p = 1; p <= Pairs; ++p) {
                a.links[static_cast<size_t>(p)].balanceRecord = static_cast<int16_t>(Pairs * i + p + 1);
                const library::DivisionRecord& d = divisions[static_cast<size_t>(p - 1)];
                ledger::BalanceRecord b =
                    ledger::BalanceRecord::create(ledger::BalanceKey(accountOf(i), d.divisionCode, d.profitCentreCode));
                for (int k = 1; k <= ledger::PeriodCount; ++k)
                    b.cells[static_cast<size_t>(k)].balance = (i % 2 == 0 ? 1 : -1) * (k + p + i % 7);
                budget += b.pack();
            }
            chart += a.pack();
            index += library::IndexEntry{ledger::AccountKey(accountOf(i)), static_cast<int16_t>(i + 2)}.pack();
        }
        folder_.write("GLACCTS.RND", chart);
        folder_.write("GLINDEX.RND", index);
        folder_.write("GLBUDGET.RND", budget);
        // Retained earnings: the first balance-sheet account.
        std::string specials(17 * ledger::FirstPairRecord, ' ');
        specials.replace(0, 17, library::PadToWidth(ledger::SpecialAccountsHeader{}.pack(), 17));
        specials.replace(17 * ledger::special::RetainedEarnings, 17,
                         library::PadToWidth(ledger::SpecialAccountRecord::written(accountOf(0)).pack(), 17));
        folder_.write("GLSPACCT.RND", specials);
    }

    int accounts() const { return accounts_; }
    double neededBalanceReads() const { return Pairs * (accounts_ / 2.0) + Pairs * accounts_; }
    const platform::PathSettings& paths() const { return folder_.paths; }
    const library::SharedState& state() const { return folder_.state; }
    std::string folder() const { return folder_.folder; }

private:
    bench::BenchFolder folder_;
    int accounts_;
};

WorksheetLedger& ledgerOf(int accounts) {
    static std::map<int, std::unique_ptr<WorksheetLedger>> built;
    auto& slot = built[accounts];
    if (!slot) slot = std::make_unique<WorksheetLedger>(accounts);
    return *slot;
}

// Counts the opens of the chart and the balance file, and the balance records read.
struct FileWatch {
    std::map<int, std::string> names;   // fd -> file name
    long opens = 0, balanceReads = 0;

    void install() {
        platform::OsCalls& calls = platform::osCalls();
        const auto open = calls.open;
        const auto pread = calls.pread;
        calls.open = [this, open](const char* path, int flags, mode_t mode) {
            const int fd = open(path, flags, mode);
            const std::string name = std::filesystem::path(path).filename().string();
            if (fd >= 0) names[fd] = name;
            if (name == "GLACCTS.RND" || name == "GLBUDGET.RND") ++opens;
            return fd;
        };
        calls.pread = [this, pread](int fd, void* dest, size_t n, off_t off) {
            const auto it = names.find(fd);
            if (it != names.end() && it->second == "GLBUDGET.RND" && off >= 642) balanceReads += static_cast<long>(n / 642);
            return pread(fd, dest, n, off);
        };
    }
};

void BM_Worksheet(benchmark::State& state) {
    WorksheetLedger& ledger = ledgerOf(static_cast<int>(state.range(0)));
    platform::FakeClock clock;
    FileWatch watch;
    watch.install();
    long runs = 0;
    for (auto _ : state) {
        platform::ScriptedKeyboard keyboard;
        // Start and stop blank, all divisions and profit centres, the working date, detailed,
        // the confirmation, the printer gate.
        keyboard.key("\r").key("\r").key("\r").key("\r").key("\r").typeText("D").typeText("Y").typeText(" ");
        library::Workstation ws(keyboard, clock, ledger.paths(), ledger.state());
        const library::ProgramEnd end = library::RunProgram(ws, ledger_reports::LSHT0631);
        benchmark::DoNotOptimize(end);
        ++runs;
        state.PauseTiming();
        std::filesystem::remove(ledger.folder() + "/LPT1");
        state.ResumeTiming();
    }
    platform::resetOsCalls();
    state.counters["per_account"] = benchmark::Counter(static_cast<double>(ledger.accounts()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["opens"] = static_cast<double>(watch.opens) / static_cast<double>(runs);
    state.counters["balance_reads"] = static_cast<double>(watch.balanceReads) / static_cast<double>(runs) / ledger.neededBalanceReads();
}
BENCHMARK(BM_Worksheet)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
