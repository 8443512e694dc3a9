// Job allocation over a growing job purchase file: the read-back of one invoice (one pass
// over the file in sequential blocks) per record of the file, and the posting of a line,
// which touches only the records it changes, whatever the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "invoices/joballocation.h"
#include "invoices/jobfiles.h"
#include "ledger/balancefile.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "library/core/prelude.h"
#include "library/files/datafiles.h"

namespace {

// Answers a request for a key with a carriage return, so a prompt raised while the files are built
// or a benchmark runs cannot leave the process waiting at the terminal.
class NoKeys : public platform::Keyboard {
public:
    std::string readKey() override { return "\r"; }
};

// The job files of one size, in a temporary folder named after the process and the record count,
// so runs side by side and the sizes within a run do not share files. Building it is slow and
// grows with the count, so the benchmarks do it before their timed loops.
struct Company {
    explicit Company(int records) {
        folder = std::filesystem::temp_directory_path() / ("bench_vjob_" + std::to_string(::getpid()) + "_" + std::to_string(records));
        std::filesystem::create_directories(folder);
        platform::PathSettings paths;
        paths.driveRoots['F'] = folder.string();
        paths.currentDrive = 'F';
        paths.currentFolder = folder.string();
        ws = std::make_unique<library::Workstation>(keys, clock, paths, library::defaultSharedState());
        ws->state.dataDrive = "F";
        ws->state.dataDirectory = "\\";
        ws->programCode = "VJOB";
        ws->errors.install();
        invoices::JobCostingSpec spec;
        spec.jobs = {{"J1", "Job", 'S', {{"P1", "Phase", 'S', {}, 0}}}};
        invoices::BuildJobCosting(*ws, spec);
        // Other vendors' purchases, then the invoice looked for, last.
        invoices::OpenJobPurchaseFile(*ws);
        // Invoice numbers repeat after a thousand records: with 3000 records the last one gets 0,
        // as do records 1000 and 2000. Those belong to OTHER, so vendor and invoice together match
        // the last record alone.
        for (int r = 1; r <= records; ++r) {
            invoices::JobPurchaseRecord p;
            p.jobCode = "J1";
            p.phaseCode = "P1";
            p.vendorCode = r == records ? "ACME  " : "OTHER ";
            p.invoiceNumber = library::RightJustify(std::to_string(r % 1000), 6);
            invoices::WritePurchase(*ws, r, p);
        }
        ws->tail.job.vendorCode = "ACME  ";
        ws->tail.job.invoiceNumber = library::RightJustify(std::to_string(records % 1000), 6);
        invoices::OpenJobPurchaseFile(*ws);
        invoices::OpenJobIndex(*ws);
        invoices::OpenJobMaster(*ws);
        invoices::OpenJobPhaseFile(*ws);
        invoices::OpenJobBudgetFile(*ws);
    }
    ~Company() {
        // The files are closed before the folder that holds them is removed.
        ws->files.closeAll();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    // The keyboard and the clock stand before the workstation that is built on them: members are
    // destroyed in reverse order, so both outlive it.
    NoKeys keys;
    platform::FakeClock clock;
    std::unique_ptr<library::Workstation> ws;
};

void ReadBack(benchmark::State& state) {
    Company company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const invoices::ReadBack back =
            invoices::ReadBackAllocation(*company.ws, company.ws->tail.job.vendorCode, company.ws->tail.job.invoiceNumber);
        // Uses the result, so the compiler cannot drop the work being timed.
        benchmark::DoNotOptimize(back.lines.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));   // records read: time per record
}
BENCHMARK(ReadBack)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000);

void PostOneLine(benchmark::State& state) {
    Company company(static_cast<int>(state.range(0)));
    invoices::JobAllocationLine line;
    line.purchaseType = "P";
    line.jobCode = "J1";
    line.phaseCode = "P1";
    line.account = "1400";
    line.amount = 10;
    line.debitCredit = 'D';
    // The text of the line is the same for each posting, so it is made once, outside the timed
    // loop.
    const std::string text = invoices::AllocationLineText(line);
    for (auto _ : state) {
        invoices::JobPostingInput input;
        input.adjustMode = true;   // no ledger entry: the job files alone
        input.lines = {text};
        benchmark::DoNotOptimize(invoices::PostJobPurchases(*company.ws, input).written);
    }
}
// The iterations of a run post into the same company, so a fixed count gives both sizes the same
// number of postings on top of their records.
BENCHMARK(PostOneLine)->Arg(1000)->Arg(30000)->Iterations(300);

}  // namespace
