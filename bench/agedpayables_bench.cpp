// The aged payables report over payables ledgers of 4,000, 16,000 and 32,766 records (a full
// file) on 2,000 vendors, built in a temporary folder and printed to the printer file. Each
// vendor's chain is walked once with the files kept open, so the time per ledger record
// ("per_record") must stay flat as the ledger grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "payables-reports/vold.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"
#include "reportfolder.h"

namespace {

constexpr int Vendors = 2000;

class AgedFixture {
public:
    explicit AgedFixture(int ledgerRecords) : folder_("aged-bench") {

        // Records dealt out to the vendors in turn: per vendor an invoice, then alternately a
        // part payment of it and a new invoice, each vendor's chain in document order.
        std::vector<std::vector<vendors::LedgerRecord>> chains(Vendors);
        for (int n = 0; n < ledgerRecords; ++n) {
            const int v = n % Vendors, k = n / Vendors;
            vendors::LedgerRecord r;
            r.vendorCode = r.vendorCode2 = benchsupport::VendorCode(v);
            r.division = "01";
            r.profitCentre = "  ";
            r.currencyCode = v % 5 == 0 ? "U" : "C";
            const int document = 1000 + k / 2;
            r.documentNumber = library::RightJustify(std::to_string(document), 6);
            r.entryDate = k % 2 == 0 ? (k % 4 == 0 ? "911115" : "920210") : "920301";
            r.entryType = static_cast<int16_t>(k % 2 == 0 ? 1 : 2);
            r.amount = k % 2 == 0 ? -100.0 - v % 97 : 40.0;
            r.referenceNumber = library::RightJustify(k % 2 == 0 ? "" : std::to_string(5000 + k), 6);
            chains[static_cast<size_t>(v)].push_back(r);
        }
        std::string ledger = vendors::LedgerFileHeader{static_cast<int16_t>(ledgerRecords)}.pack();
        std::vector<vendors::VendorRecord> vendorRecords;
        int next = 2;
        for (int v = 0; v < Vendors; ++v) {
            vendors::VendorRecord vr;
            vr.vendorCode = benchsupport::VendorCode(v);
            vr.vendorName = "Vendor " + std::to_string(v);
            vr.currencyCode = v % 5 == 0 ? "U" : "C";
            vr.netDays = 30;
            benchsupport::AppendChain(ledger, next, chains[static_cast<size_t>(v)], vr);
            vendorRecords.push_back(vr);
        }
        folder_.write("APBKET.RND", ledger);
        benchsupport::WriteVendorFiles(folder_, vendorRecords);
    }

    // One whole report: the ten steps with their defaults, yes, the printer.
    std::string runReport() {
        platform::ScriptedKeyboard keyboard;
        for (int i = 0; i < 10; ++i) keyboard.enter();
        keyboard.typeText("y").typeText(" ");
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        return library::RunProgram(ws, payables::VOLD0631).target;
    }

private:
    benchsupport::ReportFolder folder_;
};

void BM_AgedPayables(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    AgedFixture fixture(records);
    for (auto _ : state) {
        if (fixture.runReport() != "MENU") {
            state.SkipWithError("the report did not end at the menu");
            break;
        }
    }
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(records),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgedPayables)->Arg(4000)->Arg(16000)->Arg(32766)->Unit(benchmark::kMillisecond);

}  // namespace
