// The trial balance over ledgers of 100k and 1M detail lines spread over the 36 period
// files (each under 32,767 records), on 200 accounts of one division. BM_TrialBalance runs
// the LBAL program in trial-balance mode with scripted keys, to the printer file;
// "per_line" is its time per detail line of the period it reads (the working date's).
// BM_SequentialFloor reads the same ledger's files once in large blocks (the chart, the
// balances and all 36 detail files) and sums the details' amount field; its "per_line" is
// per detail line of the ledger. "peak_MiB" is the process's peak resident memory.
//
// What must hold: per_line at 1M within 1.5 times per_line at 100k (every file opened once
// per run, every chain walked once), and the trial balance at 1M within 3 times the floor
// at 1M, under 64 MiB.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ledger-reports/lbal.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

constexpr int Accounts = 200;
constexpr int WorkingPeriod = 14;   // 95.02.15

std::string accountOf(int i) { return std::to_string(1000 + 10 * i); }

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A ledger written straight into its files: details round-robin over the accounts, each
// period's file at once, chains linked and balances rolled as the posting engine leaves them.
class TrialBalanceLedger {
public:
    explicit TrialBalanceLedger(long details) {
        std::string pattern = (std::filesystem::temp_directory_path() / "trialbalance-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        build(details);
    }
    ~TrialBalanceLedger() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& folder() const { return folder_; }
    long periodDetails(int p) const { return perPeriod_[static_cast<size_t>(p)]; }

    platform::PathSettings paths() const {
        platform::PathSettings paths;
        paths.driveRoots['C'] = folder_;
        paths.driveRoots['F'] = folder_;
        paths.currentDrive = 'F';
        paths.currentFolder = folder_;
        return paths;
    }
    library::SharedState state() const {
        library::SharedState state = library::defaultSharedState();
        state.dataDrive = "";
        state.dataDirectory = "";
        state.accountingDate = "950215";
        state.currentPeriod = WorkingPeriod;
        state.accountNumberLength = 4;
        state.companyName = "BENCH LTD";
        state.callerProgram = "LBA1";
        const library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', {division()});
        for (size_t y = 0; y < 3; ++y) state.fiscalYears[y] = set.years[y].pack();
        return state;
    }

private:
    static library::DivisionRecord division() {
        library::DivisionRecord d;
        d.divisionCode = "01";
        d.divisionName = library::PadToWidth("Head office", 29);
        d.profitCentreCode = "01";
        d.profitCentreName = library::PadToWidth("Main", 29);
        return d;
    }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    void build(long details) {
        // SYSPARAM
        const library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', {division()});
        std::string sysparam;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (sysparam.size() < at + 73) sysparam.resize(at + 73, ' ');
            sysparam.replace(at, 73, library::PadToWidth(record, 73));
        }
        writeFile(file("SYSPARAM.RND"), sysparam);

        // Accounts, index and balance records: account i has balance record i + 2.
        std::vector<ledger::BalanceRecord> balances;
        std::string accounts, index;
        ledger::AccountFileHeader accountHeader;
        accountHeader.accountsCreated = accountHeader.activeAccounts = Accounts;
        accounts = accountHeader.pack();
        library::IndexFileHeader indexHeader;
        indexHeader.entryCount = Accounts;
        index = indexHeader.pack();
        for (int i = 0; i < Accounts; ++i) {
            ledger::AccountRecord a = ledger::AccountRecord::create(accountOf(i), {division()});
            a.description = library::PadToWidth("Account " + accountOf(i), 30);
            a.statementType = i % 2 == 0 ? 'B' : 'I';
            a.links[1].balanceRecord = static_cast<int16_t>(i + 2);
            accounts += a.pack();
            library::IndexEntry e{ledger::AccountKey(accountOf(i)), static_cast<int16_t>(i + 2)};
            index += e.pack();
            balances.push_back(ledger::BalanceRecord::create(ledger::BalanceKey(accountOf(i), "01", "01")));
        }
        writeFile(file("GLACCTS.RND"), accounts);
        writeFile(file("GLINDEX.RND"), index);

        // The details, period by period; the entry dates run through each period.
        const long each = details / ledger::PeriodCount;
        const library::FiscalYearRecord* years[] = {&set.years[0], &set.years[1], &set.years[2]};
        perPeriod_.assign(ledger::PeriodCount + 1, 0);
        for (int p = 1; p <= ledger::PeriodCount; ++p) {
            const long n = p == ledger::PeriodCount ? details - each * (ledger::PeriodCount - 1) : each;
            perPeriod_[static_cast<size_t>(p)] = n;
            const std::string end = years[(p - 1) / 12]->periodEnd[static_cast<size_t>((p - 1) % 12 + 1)];
            std::vector<ledger::DetailRecord> records(static_cast<size_t>(n));
            std::vector<int> last(Accounts, 0);
            for (long k = 0; k < n; ++k) {
                const int a = static_cast<int>(k % Accounts);
                ledger::DetailRecord& d = records[static_cast<size_t>(k)];
                d.balanceKey = balances[static_cast<size_t>(a)].balanceKey;
                d.entryDate = end.substr(0, 4) + library::RightJustify(std::to_string(1 + (k * 28) / std::max(1L, n)), 2);
                for (char& c : d.entryDate)
                    if (c == ' ') c = '0';
                d.amount = (k % 2 == 0 ? 1 : -1) * (1 + (k % 7));
                d.comment = library::PadToWidth("Line " + std::to_string(k), 30);
                d.journalCode = "GL";
                d.transactionType = 9;
                const int record = static_cast<int>(k) + 2;
                ledger::PeriodCell& cell = balances[static_cast<size_t>(a)].cells[static_cast<size_t>(p)];
                if (cell.firstDetail == 0)
                    cell.firstDetail = static_cast<int16_t>(record);
                else
                    records[static_cast<size_t>(last[static_cast<size_t>(a)] - 2)].nextDetail = static_cast<int16_t>(record);
                cell.lastDetail = static_cast<int16_t>(record);
                last[static_cast<size_t>(a)] = record;
                ledger::RollForward(balances[static_cast<size_t>(a)], p, d.amount, a % 2 == 1, ledger::CellSums::Rounded);
            }
            ledger::DetailFileHeader header;
            header.recordCount = static_cast<int16_t>(n);
            std::string bytes = header.pack();
            bytes.reserve(static_cast<size_t>(n + 1) * ledger::DetailRecordLength);
            for (const ledger::DetailRecord& d : records) bytes += d.pack();
            writeFile(file("GLBKET" + ledger::PeriodSuffix(p) + ".RND"), bytes);
        }
        ledger::BalanceFileHeader balanceHeader;
        balanceHeader.recordCount = Accounts;
        std::string budget = balanceHeader.pack();
        for (const ledger::BalanceRecord& b : balances) budget += b.pack();
        writeFile(file("GLBUDGET.RND"), budget);
    }

    std::string folder_;
    std::vector<long> perPeriod_;
};

// One ledger on disk at a time, built when a benchmark first asks for its size.
TrialBalanceLedger& ledgerOf(long details) {
    static long size = 0;
    static std::unique_ptr<TrialBalanceLedger> built;
    if (!built || size != details) {
        built.reset();
        built = std::make_unique<TrialBalanceLedger>(details);
        size = details;
    }
    return *built;
}

void BM_TrialBalance(benchmark::State& state) {
    TrialBalanceLedger& ledger = ledgerOf(state.range(0));
    platform::FakeClock clock;
    for (auto _ : state) {
        platform::ScriptedKeyboard keyboard;
        // Journal, first and last account, confirmation, the printer gate.
        keyboard.key("\r").key("\r").key("\r").typeText("Y").typeText(" ");
        library::Workstation ws(keyboard, clock, ledger.paths(), ledger.state());
        const library::ProgramEnd end = library::RunProgram(ws, ledger_reports::LBAL0631);
        benchmark::DoNotOptimize(end);
        state.PauseTiming();
        std::filesystem::remove(ledger.folder() + "/LPT1");
        state.ResumeTiming();
    }
    const double lines = static_cast<double>(ledger.periodDetails(WorkingPeriod));
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_TrialBalance)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The ledger's files, each once in blocks of 512 records: the chart, the balances and the
// 36 period files, summing the details' amount.
void BM_SequentialFloor(benchmark::State& state) {
    TrialBalanceLedger& ledger = ledgerOf(state.range(0));
    platform::FakeClock clock;
    platform::ScriptedKeyboard keyboard;
    library::Workstation ws(keyboard, clock, ledger.paths(), ledger.state());
    ws.errors.install();
    for (auto _ : state) {
        double sum = 0;
        const auto scan = [&](int number, int length, bool amounts) {
            const int64_t records = ws.files.lengthBytes(number) / length;
            std::vector<char> block(static_cast<size_t>(512 * length));
            for (int64_t first = 2; first <= records; first += 512) {
                const int64_t n = std::min<int64_t>(512, records - first + 1);
                ws.errors.retry([&] { return ws.files.file(number).getBlock(first, n, block.data()); });
                if (amounts)
                    for (int64_t k = 0; k < n; ++k) sum += library::UnpackDouble(std::string_view(block.data() + k * length + 24, 8));
            }
        };
        library::OpenAccountFile(ws, 3);
        library::OpenBalanceFile(ws, 5);
        scan(3, ledger::AccountRecordLength, false);
        scan(5, ledger::BalanceRecordLength, false);
        for (int p = 1; p <= ledger::PeriodCount; ++p) {
            library::OpenDetailFile(ws, 6, ledger::PeriodSuffix(p));
            scan(6, ledger::DetailRecordLength, true);
        }
        ws.files.closeAll();
        benchmark::DoNotOptimize(sum);
    }
    const double lines = static_cast<double>(state.range(0));
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_SequentialFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
