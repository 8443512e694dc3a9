// Posting journal entries into a period whose detail file already holds 1,000 to 30,000
// details, on a chart of 100 accounts built in a temporary folder. Each entry has two lines
// that chain onto cells with long chains. The cost per line must not grow with the file:
// a line touches one index search, one account, one balance record and three details,
// never the whole file. "per_line" is the time of one journal line. Every entry goes through
// the write journal (written, flushed, applied, files flushed, removed): "flushes_per_entry"
// and "flush_us_per_entry" are its flushes (fsync) and the time they take.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/postingengine.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

constexpr int Accounts = 100;
constexpr int Period = 14;

std::string accountOf(int i) { return std::to_string(1000 + 10 * i); }

std::string lineOf(const std::string& account, double amount, char column) {
    ledger::JournalLine line;
    line.account = account;
    line.division = "01";
    line.profitCentre = "01";
    line.amount = amount;
    line.column = column;
    return line.pack();
}

class LedgerFixture {
public:
    explicit LedgerFixture(int details) : folder_("posting-bench") {
        ws_ = std::make_unique<library::Workstation>(keyboard_, clock_, folder_.paths, folder_.state);
        ws_->programCode = "LJRN";
        ws_->errors.install();
        buildChart();
        calendar_ = ledger::PeriodCalendar::fromFiscalYears({library::MonthEndFiscalYear(94, 12).pack(),
                                                             library::MonthEndFiscalYear(95, 12).pack(),
                                                             library::MonthEndFiscalYear(96, 12).pack()});
        // Fill the period with entries of 100 lines over every account.
        for (int posted = 0; posted < details; posted += 100) {
            std::vector<std::string> lines;
            for (int i = 0; i < 50; ++i) {
                lines.push_back(lineOf(accountOf(2 * i), 1.25, 'D'));
                lines.push_back(lineOf(accountOf(2 * i + 1), 1.25, 'C'));
            }
            ledger::JournalEntry entry = entryOf(std::move(lines));
            ledger::PostJournalLines(*ws_, entry);
        }
    }

    ledger::JournalEntry entryOf(std::vector<std::string> lines) const {
        ledger::JournalEntry e;
        e.lines = std::move(lines);
        e.lineCount = static_cast<int>(e.lines.size());
        e.postingType = "S";
        e.transactionType = 9;
        e.period = Period;
        e.date = "950215";
        e.comment = "Benchmark entry";
        e.calendar = calendar_;
        return e;
    }

    library::Workstation& ws() { return *ws_; }
    int detailCount() { return ws_->files.readCount(6); }

private:
    void put(int number, int record, const std::string& bytes) {
        ws_->files.buffer(number).setWhole(bytes);
        ws_->files.put(number, record);
    }

    void buildChart() {
        library::Workstation& ws = *ws_;
        library::OpenAccountIndex(ws, 2);
        library::OpenAccountFile(ws, 3);
        library::OpenBalanceFile(ws, 4);
        for (int i = 0; i < Accounts; ++i) {
            ledger::AccountRecord a;
            a.accountNumber = ledger::AccountKey(accountOf(i));
            a.statementType = i % 2 ? 'I' : 'B';
            a.links[1] = {"01", "01", static_cast<int16_t>(i + 2)};
            put(3, i + 2, a.pack());
            put(4, i + 2, ledger::BalanceRecord::create(ledger::BalanceKey(accountOf(i), "01", "01")).pack());
            put(2, i + 2, library::IndexEntry{a.accountNumber, static_cast<int16_t>(i + 2)}.pack());
        }
        ledger::AccountFileHeader accounts;
        accounts.accountsCreated = accounts.activeAccounts = Accounts;
        put(3, 1, accounts.pack());
        ledger::BalanceFileHeader balances;
        balances.recordCount = Accounts;
        put(4, 1, balances.pack());
        put(2, 1, library::IndexFileHeader{Accounts}.pack());
    }

    bench::BenchFolder folder_;   // removed after the workstation is gone
    platform::ScriptedKeyboard keyboard_;
    platform::FakeClock clock_;
    std::unique_ptr<library::Workstation> ws_;
    ledger::PeriodCalendar calendar_;
};

// Arguments: details already in the period, lines per entry.
void BM_PostJournalLine(benchmark::State& state) {
    LedgerFixture ledger(static_cast<int>(state.range(0)));
    const int perEntry = static_cast<int>(state.range(1));
    int64_t lines = 0;
    int k = 0;
    int64_t flushes = 0;
    double flushSeconds = 0;
    platform::osCalls().fsync = [&](int fd) {
        const auto start = std::chrono::steady_clock::now();
        const int result = ::fsync(fd);
        flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++flushes;
        return result;
    };
    for (auto _ : state) {
        std::vector<std::string> entryLines;
        for (int i = 0; i < perEntry / 2; ++i, ++k) {
            entryLines.push_back(lineOf(accountOf((7 * k) % Accounts), 2.50, 'D'));
            entryLines.push_back(lineOf(accountOf((7 * k + 3) % Accounts), 2.50, 'C'));
        }
        ledger::JournalEntry entry = ledger.entryOf(std::move(entryLines));
        const ledger::JournalOutcome outcome = ledger::PostJournalLines(ledger.ws(), entry);
        if (outcome.problem) state.SkipWithError(outcome.problem->message.c_str());
        lines += perEntry;
    }
    platform::resetOsCalls();
    const double entries = static_cast<double>(state.iterations());
    state.counters["flushes_per_entry"] = static_cast<double>(flushes) / entries;
    state.counters["flush_us_per_entry"] = flushSeconds * 1e6 / entries;
    state.counters["details_at_end"] = ledger.detailCount();
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(lines);
}

// A hundred entries per size, so that the file stays near its size while it is timed.
BENCHMARK(BM_PostJournalLine)
    ->ArgsProduct({{1000, 5000, 10000, 20000, 30000}, {2, 20}})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
