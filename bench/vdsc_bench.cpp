// The discount availability report over one vendor whose history grows from 1,000 to 30,000
// ledger entries, a third of them invoices with 2/10 terms (each followed by a part payment
// and a discount record of its own number), printed to the printer file. The chain is read
// once and every invoice's balance comes from one pass over it, so the time per entry
// ("per_entry") must stay flat as the history grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "payables-reports/vdsc.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"
#include "reportfolder.h"

namespace {

class DiscountFixture {
public:
    explicit DiscountFixture(int entries) : folder_("discount-bench") {
        library::SharedState& state = folder_.state;
        state.companyName = "BENCH LTD";
        state.accountingDate = "920315";

        const library::SystemParameterSet set = library::StandardSystemParameters(92, 12, 'C', {});
        for (size_t y = 0; y < 3; ++y) state.fiscalYears[y] = set.years[y].pack();

        // Invoice n (dated 0 to 19 days before the report date), a part payment and a
        // discount record of the same document, in document order.
        std::string ledger = vendors::LedgerFileHeader{static_cast<int16_t>(entries)}.pack();
        for (int i = 0; i < entries; ++i) {
            const int document = 100000 + i / 3, kind = i % 3;
            vendors::LedgerRecord r;
            r.vendorCode = r.vendorCode2 = "BIG";
            r.division = "01";
            r.profitCentre = "  ";
            r.currencyCode = "C";
            char date[8];
            std::snprintf(date, sizeof date, "9203%02d", 15 - (i / 3) % 15);
            r.entryDate = date;
            r.documentNumber = library::RightJustify(std::to_string(document), 6);
            r.entryType = static_cast<int16_t>(kind == 0 ? 1 : kind == 1 ? 2 : 3);
            r.amount = kind == 0 ? -100.0 - i % 50 : kind == 1 ? 30.0 : 1.0;
            r.discountPercent = kind == 0 ? 2.0f : 0.0f;
            r.discountDays = kind == 0 ? 10 : 0;
            r.nextRecord = i + 1 < entries ? static_cast<int16_t>(i + 3) : 0;
            ledger += r.pack();
        }
        folder_.write("APBKET.RND", ledger);

        vendors::VendorRecord v;
        v.vendorCode = "BIG";
        v.vendorName = "Big Supplier";
        v.currencyCode = "C";
        v.firstLedgerRecord = entries > 0 ? 2 : 0;
        benchsupport::WriteVendorFiles(folder_, {v});
    }

    // One whole report: the four steps with their defaults, yes, the printer.
    std::string runReport() {
        platform::ScriptedKeyboard keyboard;
        for (int i = 0; i < 4; ++i) keyboard.enter();
        keyboard.typeText("y").typeText(" ");
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        return library::RunProgram(ws, payables::VDSC0631).target;
    }
    // Lines on the printer file: the listed invoices show that the report did its work.
    long printedLines() const {
        std::ifstream in(folder_.path("LPT1"), std::ios::binary);
        long lines = 0;
        for (std::string l; std::getline(in, l);) ++lines;
        return lines;
    }

private:
    bench::BenchFolder folder_;
};

void BM_DiscountAvailability(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    DiscountFixture fixture(entries);
    for (auto _ : state) {
        if (fixture.runReport() != "MENU") {
            state.SkipWithError("the report did not end at the menu");
            break;
        }
    }
    if (fixture.printedLines() < entries / 6) state.SkipWithError("the invoices were not listed");
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_DiscountAvailability)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
