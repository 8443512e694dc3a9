// The batch payment list over 2,000 vendors with payables ledgers of 4,000 and 32,766 records
// (a full file): one pass over the vendor index and the chosen vendors' chains, so the time
// per ledger record walked ("per_record") must stay flat as the ledger grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cheques/batchpayment.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "reportfolder.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace {

constexpr int Vendors = 2000;

// Per vendor in turn an invoice, then alternately a part payment of it and a new invoice.
void writeVendors(const benchsupport::ReportFolder& folder, int ledgerRecords) {
    std::vector<std::vector<vendors::LedgerRecord>> chains(Vendors);
    for (int n = 0; n < ledgerRecords; ++n) {
        const int v = n % Vendors, k = n / Vendors;
        vendors::LedgerRecord r;
        r.vendorCode = r.vendorCode2 = benchsupport::VendorCode(v);
        r.division = "01";
        r.profitCentre = "  ";
        r.currencyCode = "C  ";
        r.documentNumber = library::RightJustify(std::to_string(1000 + k / 2), 6);
        r.entryDate = k % 2 == 0 ? "920210" : "920301";
        r.entryType = static_cast<int16_t>(k % 2 == 0 ? 1 : 2);
        r.amount = k % 2 == 0 ? -100.0 - v % 97 : 40.0;
        r.netDays = 30;
        chains[static_cast<size_t>(v)].push_back(r);
    }
    std::string ledger = vendors::LedgerFileHeader{static_cast<int16_t>(ledgerRecords)}.pack();
    std::vector<vendors::VendorRecord> list;
    int next = 2;
    for (int v = 0; v < Vendors; ++v) {
        vendors::VendorRecord vr;
        vr.vendorCode = benchsupport::VendorCode(v);
        vr.vendorName = "Vendor " + std::to_string(v);
        vr.currencyCode = "C";
        benchsupport::AppendChain(ledger, next, chains[static_cast<size_t>(v)], vr);
        list.push_back(vr);
    }
    folder.write("APBKET.RND", ledger);
    benchsupport::WriteVendorFiles(folder, list);
}

void BM_BatchPaymentList(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    benchsupport::ReportFolder folder("vbat-bench");
    writeVendors(folder, records);
    platform::ScriptedKeyboard keyboard;
    platform::FakeClock clock;
    library::Workstation ws(keyboard, clock, folder.paths, folder.state);
    library::OpenVendorIndex(ws, cheques::vbat::VendorIndex);
    library::OpenVendorFile(ws, cheques::vbat::VendorFile);
    library::OpenLedgerFile(ws, cheques::vbat::LedgerFile);
    library::createWorkFiles(ws, {cheques::WorkListCode}, library::SuffixDigits::Minutes);
    cheques::OpenWorkList(ws);
    cheques::BatchSelection s;
    s.startVendor = benchsupport::VendorCode(0);
    s.endVendor = benchsupport::VendorCode(Vendors - 1);
    s.currency = "A";
    s.dueDate = s.chequeDate = "920315";
    for (auto _ : state) {
        // Every vendor is walked; a range of 200 keeps the list within its 500 lines.
        s.endVendor = benchsupport::VendorCode(199);
        benchmark::DoNotOptimize(cheques::BuildBatchList(ws, s).lines.size());
    }
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(records) / 10,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchPaymentList)->Arg(4000)->Arg(32766)->Unit(benchmark::kMillisecond);

}  // namespace
