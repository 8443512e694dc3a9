// The cheque register over 1 to 12 periods of 30,000 detail records each, 600 cheques of the
// bank selected and sorted by vendor, printed to the printer file.
//
// BM_VregCollecting: a register that selects nothing, so only collecting; "per_record" is the
// time per detail record of the periods read, which must stay flat as the periods grow (each
// file read once, in large sequential blocks) and below BM_OneGetPerRecord's, the same files
// read one `get` a record. BM_VregRegister: the whole register with the 600 cheques;
// "detail_opens" counts the opens of detail files in one run: each period's file once, kept
// open from collecting to printing, never once per entry printed. BM_VregPrinting holds the twelve
// periods and grows the cheques printed: its time grows with them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "payables-reports/vreg.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "reportfolder.h"
#include "vendors/vendorfile.h"

namespace {

constexpr int RecordsPerPeriod = 30000;
constexpr int Vendors = 100;
constexpr int FirstPeriod = 13;   // January 1992, the current year of the folder

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class RegisterFixture {
public:
    RegisterFixture(int periods, int cheques) : folder_("vreg-bench"), periods_(periods) {
        folder_.state.accountingDate = "920115";
        folder_.state.linesPerPage = 66;

        // The bank 1000 and another account, bank 1 of the special accounts.
        std::string index = library::IndexFileHeader{2}.pack();
        ledger::AccountFileHeader accountHeader;
        accountHeader.accountsCreated = accountHeader.activeAccounts = 2;
        std::string accounts = accountHeader.pack();
        int record = 2;
        for (const char* number : {"1000", "2000"}) {
            ledger::AccountRecord a;
            a.accountNumber = library::PadToWidth(number, 6);
            a.description = library::PadToWidth(std::string("Account ") + number, 30);
            accounts += a.pack();
            index += library::IndexEntry{library::PadToWidth(number, 6), static_cast<int16_t>(record++)}.pack();
        }
        folder_.write("GLINDEX.RND", index);
        folder_.write("GLACCTS.RND", accounts);
        folder_.write("GLSPACCT.RND", ledger::SpecialAccountsHeader{}.pack() + ledger::SpecialAccountRecord::written("1000").pack());

        std::vector<vendors::VendorRecord> vendorRecords(Vendors);
        for (int v = 0; v < Vendors; ++v) {
            vendorRecords[static_cast<size_t>(v)].vendorCode = benchsupport::VendorCode(v);
            vendorRecords[static_cast<size_t>(v)].vendorName = "Vendor " + std::to_string(v);
        }
        benchsupport::WriteVendorFiles(folder_, vendorRecords);

        // Each period: its share of the cheques on the bank, dealt out over the file, the
        // rest other accounts' lines.
        int cheque = 1;
        for (int p = 0; p < periods; ++p) {
            const int here = cheques / periods + (p < cheques % periods ? 1 : 0);
            const int every = RecordsPerPeriod / std::max(here, 1);
            ledger::DetailFileHeader h;
            h.recordCount = RecordsPerPeriod;
            std::string file = h.pack();
            int placed = 0;
            for (int r = 0; r < RecordsPerPeriod; ++r) {
                ledger::DetailRecord d;
                const bool onBank = placed < here && r % every == 0;
                d.balanceKey = library::PadToWidth(onBank ? "1000" : "2000", 6) + "0101";
                d.entryDate = "92" + twoDigits(p + 1) + "15";
                d.amount = -10.0 - r % 50;
                d.journalCode = onBank ? "CD" : "GL";
                d.reference = library::PadToWidth(benchsupport::VendorCode((cheque * 7) % Vendors) + "N", 12);
                d.chequeNumber = library::RightJustify(std::to_string(onBank ? cheque : 0), 6);
                d.transactionType = 2;
                if (onBank) {
                    ++placed;
                    ++cheque;
                }
                file += d.pack();
            }
            folder_.write("GLBKET" + twoDigits(FirstPeriod + p) + ".RND", file);
        }
    }

    // One register: the steps with the dates of the periods and sort "V", yes, the printer.
    std::string run() {
        platform::ScriptedKeyboard keyboard;
        keyboard.enter().enter();                       // division, profit centre
        keyboard.key("\t").typeText("920101");          // the sixth digit ends a date
        keyboard.key("\t").typeText("92" + twoDigits(periods_) + "28");
        for (int i = 0; i < 6; ++i) keyboard.enter();   // payees, numbers, manual, type
        keyboard.typeText("V").enter();                 // sort
        keyboard.enter();                               // kind
        keyboard.typeText("y").typeText(" ");
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        return library::RunProgram(ws, payables::VREG0631).target;
    }

    // The same periods read one `get` per record.
    long getEveryRecord() {
        platform::ScriptedKeyboard keyboard;
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        long sum = 0;
        for (int p = 0; p < periods_; ++p) {
            library::OpenDetailFile(ws, 5, twoDigits(FirstPeriod + p));
            const int count = ws.files.readCount(5);
            for (int r = 2; r <= count + 1; ++r) {
                ws.files.get(5, r);
                sum += ws.files.buffer(5).whole()[74];
            }
            ws.files.close(5);
        }
        return sum;
    }

    int periods() const { return periods_; }

private:
    benchsupport::ReportFolder folder_;
    int periods_;
};

// Counts the opens of detail files while it lives.
class DetailOpens {
public:
    DetailOpens() : saved_(platform::osCalls().open) {
        platform::osCalls().open = [this](const char* path, int flags, mode_t mode) {
            if (std::string(path).find("GLBKET") != std::string::npos) ++count;
            return saved_(path, flags, mode);
        };
    }
    ~DetailOpens() { platform::osCalls().open = saved_; }
    long count = 0;

private:
    std::function<int(const char*, int, mode_t)> saved_;
};

void perRecord(benchmark::State& state, int periods) {
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(periods) * RecordsPerPeriod,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// One register over range(0) periods with range(1) cheques of the bank.
void runRegisters(benchmark::State& state, RegisterFixture& fixture) {
    long opens = 0;
    for (auto _ : state) {
        DetailOpens counting;
        if (fixture.run() != "MENU") {
            state.SkipWithError("the register did not end at the menu");
            break;
        }
        opens = counting.count;
    }
    state.counters["detail_opens"] = static_cast<double>(opens);
}

// Collecting alone: no cheque of the bank in the periods, so nothing is printed.
void BM_VregCollecting(benchmark::State& state) {
    RegisterFixture fixture(static_cast<int>(state.range(0)), 0);
    runRegisters(state, fixture);
    perRecord(state, fixture.periods());
}
BENCHMARK(BM_VregCollecting)->Arg(1)->Arg(2)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_VregRegister(benchmark::State& state) {
    RegisterFixture fixture(static_cast<int>(state.range(0)), 600);
    runRegisters(state, fixture);
    perRecord(state, fixture.periods());
}
BENCHMARK(BM_VregRegister)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_OneGetPerRecord(benchmark::State& state) {
    RegisterFixture fixture(static_cast<int>(state.range(0)), 600);
    for (auto _ : state) benchmark::DoNotOptimize(fixture.getEveryRecord());
    perRecord(state, fixture.periods());
}
BENCHMARK(BM_OneGetPerRecord)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_VregPrinting(benchmark::State& state) {
    RegisterFixture fixture(12, static_cast<int>(state.range(0)));
    runRegisters(state, fixture);
}
BENCHMARK(BM_VregPrinting)->Arg(12)->Arg(600)->Arg(2400)->Unit(benchmark::kMillisecond);

}  // namespace
