// The payables ledger report over one vendor's history of 1,000, 8,000 and 30,000 ledger
// entries, in detail and in summary, printed to the printer file. The chain is read once and
// an entry's groups and a group's last entry are found by key, so the time per entry
// ("per_entry") must stay flat as the history grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "payables-reports/vldg.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"
#include "reportfolder.h"

namespace {

class LedgerFixture {
public:
    explicit LedgerFixture(int entries) : folder_("ledger-bench") {

        // One vendor's chain in document order: invoices, each followed by a payment, some
        // settled before the month, some settled in it, some still open; then the debit bucket.
        std::vector<vendors::LedgerRecord> chain;
        const int debits = entries / 10;
        for (int k = 0; static_cast<int>(chain.size()) < entries - debits; ++k) {
            vendors::LedgerRecord r;
            r.division = "01";
            r.profitCentre = "  ";
            r.currencyCode = "C";
            r.documentNumber = library::RightJustify(std::to_string(100000 + k), 6);
            r.entryType = 1;
            r.amount = -100.0 - k % 97;
            r.entryDate = k % 3 == 0 ? "911215" : "920210";
            r.netDays = 30;
            chain.push_back(r);
            vendors::LedgerRecord p = r;
            p.entryType = 2;
            p.amount = k % 3 == 2 ? 40.0 : 100.0 + k % 97;
            p.entryDate = k % 3 == 0 ? "920105" : "920305";
            p.referenceNumber = library::RightJustify(std::to_string(5000 + k % 4000), 6);
            chain.push_back(p);
        }
        chain.resize(static_cast<size_t>(entries - debits));
        for (int d = 0; d < debits; ++d) {
            vendors::LedgerRecord r;
            r.division = "01";
            r.profitCentre = "  ";
            r.currencyCode = "C";
            r.documentNumber = std::string(vendors::DebitBucket);
            r.referenceNumber = library::RightJustify("DN" + std::to_string(1000 + d / 2), 6);
            r.entryType = 3;
            r.amount = d % 2 == 0 ? 25.0 : -10.0;
            r.entryDate = "920220";
            chain.push_back(r);
        }
        std::string ledger = vendors::LedgerFileHeader{static_cast<int16_t>(chain.size())}.pack();
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i].vendorCode = chain[i].vendorCode2 = "BIG";
            chain[i].nextRecord = i + 1 < chain.size() ? static_cast<int16_t>(i + 3) : 0;
            ledger += chain[i].pack();
        }
        folder_.write("APBKET.RND", ledger);

        vendors::VendorRecord big;
        big.vendorCode = "BIG";
        big.vendorName = "Big History Ltd";
        big.currencyCode = "C";
        big.netDays = 30;
        big.firstLedgerRecord = 2;
        benchsupport::WriteVendorFiles(folder_, {big});
    }

    // One whole report to the printer: the steps with their defaults (a summary asks eight).
    std::string runReport(bool summary) {
        platform::ScriptedKeyboard keyboard;
        if (summary) keyboard.typeText("S");
        for (int i = summary ? 1 : 0; i < (summary ? 8 : 9); ++i) keyboard.enter();
        keyboard.typeText("y").typeText(" ");
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        return library::RunProgram(ws, payables::VLDG0631).target;
    }

private:
    benchsupport::ReportFolder folder_;
};

// range(0): the entries of the vendor's history; range(1): 0 detail, 1 summary.
void BM_PayablesLedgerVendor(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    LedgerFixture fixture(entries);
    for (auto _ : state) {
        if (fixture.runReport(state.range(1) != 0) != "MENU") {
            state.SkipWithError("the report did not end at the menu");
            break;
        }
    }
    state.SetLabel(state.range(1) != 0 ? "summary" : "detail");
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PayablesLedgerVendor)
    ->ArgsProduct({{1000, 8000, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
