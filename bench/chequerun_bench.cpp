// The cheque printing program over runs of 2,000 and 8,000 cheque entries (both past the
// 1,000 keys held in memory, so the keys go through VCH1) to a null printer. A cheque pays
// five documents; each vendor has eight cheques and a payables ledger chain of 140 records
// (60 of older history), so the chains are as long in both runs. The cheques are posted out
// of number order. Each run reprints everything (previously printed cheques "Y"), so every
// iteration does the same work. A cheque's keys lie together once sorted and its vendor's
// chain is read once for the cheque, so the time per entry ("per_entry") must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "reportfolder.h"
#include "cheques/chequelayout.h"
#include "cheques/vchq.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/postingengine.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace {

constexpr int DocumentsPerCheque = 5;
constexpr int ChequesPerVendor = 8;
constexpr int HistoryRecords = 60;
constexpr int EntriesPerVendor = DocumentsPerCheque * ChequesPerVendor;

std::string rj(const std::string& text) { return library::RightJustify(text, 6); }

void put(library::Workstation& ws, int number, int record, const std::string& bytes) {
    ws.files.buffer(number).setWhole(bytes);
    ws.files.put(number, record);
}

class ChequeFixture {
public:
    explicit ChequeFixture(int entries) : vendors_(entries / EntriesPerVendor), folder_("cheque-bench") {
        library::SharedState& state = folder_.state;
        state.countryCode = "C";
        state.companyName = "BENCH LTD";
        state.accountingDate = "950215";
        state.currentPeriod = 14;
        state.fiscalYears = {library::MonthEndFiscalYear(94, 12).pack(), library::MonthEndFiscalYear(95, 12).pack(),
                              library::MonthEndFiscalYear(96, 12).pack()};
        state.printerPort = "LPT1";
        state.printerCodes = {};

        platform::ScriptedKeyboard keyboard;
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        ws.programCode = "VPAY";
        ws.errors.install();
        buildChart(ws);
        writeLayout();
        writeVendors();
        postCheques(ws);
    }

    // One whole run: the nine steps with their defaults but reprint "Y", confirmed, the
    // printer gate, the forms aligned, printed to `printer`. Returns the program it handed
    // over to.
    std::string runCheques(const std::string& printer = "/dev/null") {
        platform::ScriptedKeyboard keyboard;
        for (int i = 0; i < 6; ++i) keyboard.enter();
        keyboard.typeText("y").enter().enter();
        keyboard.typeText("y").typeText(" ").typeText("y");
        platform::FakeClock clock;
        library::Workstation ws(keyboard, clock, folder_.paths, folder_.state);
        ws.printer.portTargets["LPT1"] = printer;
        return library::RunProgram(ws, cheques::VCHQ0631).target;
    }

    int entries() const { return vendors_ * EntriesPerVendor; }

    // A run printed to a file: every cheque on its 42 lines (five stub lines, no VOID form),
    // every entry marked printed. Empty when so, else what is wrong. The second such run
    // shows that the timed runs reprint everything.
    std::string checkedRun() {
        const std::string printed = folder_.path("LPT1.PRN");
        std::filesystem::remove(printed);   // the port file is printed onto at its end
        if (runCheques(printed) != "MENU") return "the cheque run did not end at the menu";
        std::ifstream in(printed, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        size_t lines = 0;
        for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
        const size_t expected = static_cast<size_t>(vendors_) * ChequesPerVendor * 42;
        if (lines != expected)
            return std::to_string(lines) + " lines printed, " + std::to_string(expected) + " expected";
        std::ifstream details(folder_.path("GLBKET14.RND"), std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(details), std::istreambuf_iterator<char>()};
        for (int r = 2; r <= entries() + 1; ++r)
            if (ledger::DetailRecord::unpack(file.substr(static_cast<size_t>(r - 1) * library::recordLength::Detail,
                                                         library::recordLength::Detail))
                    .reference[7] != 'Y')
                return "detail " + std::to_string(r) + " not marked printed";
        return "";
    }

private:
    // The bank account 1000 in division 01, profit centre 01, and special account 1 its bank.
    void buildChart(library::Workstation& ws) {
        library::OpenAccountIndex(ws, 2);
        library::OpenAccountFile(ws, 3);
        library::OpenBalanceFile(ws, 4);
        library::DivisionRecord pair;
        pair.divisionCode = "01";
        pair.profitCentreCode = "01";
        ledger::AccountRecord bank = ledger::AccountRecord::create("1000", {pair});
        bank.description = library::PadToWidth("Bank", 30);
        bank.links[1].balanceRecord = 2;
        put(ws, 3, 2, bank.pack());
        put(ws, 4, 2, ledger::BalanceRecord::create(ledger::BalanceKey("1000", "01", "01")).pack());
        put(ws, 2, 2, library::IndexEntry{ledger::AccountKey("1000"), 2}.pack());
        ledger::AccountFileHeader accounts;
        accounts.accountsCreated = accounts.activeAccounts = 1;
        put(ws, 3, 1, accounts.pack());
        ledger::BalanceFileHeader balances;
        balances.recordCount = 1;
        put(ws, 4, 1, balances.pack());
        put(ws, 2, 1, library::IndexFileHeader{1}.pack());
        ws.files.closeAll();
        folder_.write("GLSPACCT.RND", ledger::SpecialAccountsHeader{}.pack() + ledger::SpecialAccountRecord::written("1000").pack());
    }

    void writeLayout() {
        const cheques::ChequeFormLayout layout = cheques::StandardPositionSet(10, false, "C");
        std::string file(97 * 73, ' ');
        for (int record : cheques::LayoutRecords)
            file.replace(static_cast<size_t>(record - 1) * 73, 73, layout.pack(record));
        folder_.write("SYSPARAM.RND", file);
    }

    // Cheque c of vendor v pays documents document(v, c, 0..4).
    int chequeNumber(int v, int c) const { return 100000 + c * vendors_ + v; }
    static std::string document(int c, int d) { return std::to_string(10000 + c * DocumentsPerCheque + d); }

    void writeVendors() {
        std::string ledger = vendors::LedgerFileHeader{0}.pack();
        std::vector<vendors::VendorRecord> list;
        int next = 2;
        for (int v = 0; v < vendors_; ++v) {
            std::vector<vendors::LedgerRecord> chain;
            auto record = [&](int type, const std::string& doc, double amount, const std::string& date,
                              const std::string& reference, const std::string& comment) {
                vendors::LedgerRecord r;
                r.vendorCode = r.vendorCode2 = benchsupport::VendorCode(v);
                r.division = "01";
                r.profitCentre = "01";
                r.currencyCode = "C";
                r.entryType = static_cast<int16_t>(type);
                r.documentNumber = rj(doc);
                r.amount = amount;
                r.entryDate = date;
                r.referenceNumber = rj(reference);
                r.comment = comment;
                chain.push_back(r);
            };
            // Last year's invoices and their payments.
            for (int h = 0; h < HistoryRecords / 2; ++h) {
                record(1, std::to_string(500 + h), -80.0, "940601", "", "Older goods");
                record(2, std::to_string(500 + h), 80.0, "940701", std::to_string(9000 + h), "Payment");
            }
            for (int c = 0; c < ChequesPerVendor; ++c)
                for (int d = 0; d < DocumentsPerCheque; ++d) {
                    record(1, document(c, d), -(20.0 + d), "950201", "", "Widgets");
                    record(2, document(c, d), 20.0 + d, "950215", std::to_string(chequeNumber(v, c)), "Payment");
                }
            vendors::VendorRecord vr;
            vr.vendorCode = benchsupport::VendorCode(v);
            vr.vendorName = "Vendor " + std::to_string(v);
            vr.addressLine1 = "1 Main St";
            vr.currencyCode = "C";
            benchsupport::AppendChain(ledger, next, chain, vr);
            list.push_back(vr);
        }
        ledger.replace(0, vendors::LedgerFileHeader{}.pack().size(),
                       vendors::LedgerFileHeader{static_cast<int16_t>(next - 2)}.pack());
        folder_.write("APBKET.RND", ledger);
        benchsupport::WriteVendorFiles(folder_, list);
    }

    // The bank lines of every cheque through the payment posting, one entry a cheque, the
    // cheques posted in a scattered order.
    void postCheques(library::Workstation& ws) {
        const int cheques = vendors_ * ChequesPerVendor;
        for (int k = 0; k < cheques; ++k) {
            const int n = static_cast<int>((static_cast<long>(k) * 7919) % cheques);
            const int v = n % vendors_, c = n / vendors_;
            std::vector<ledger::PostingLine> lines;
            for (int d = 0; d < DocumentsPerCheque; ++d) {
                ledger::PostingLine l;
                l.account = "1000";
                l.division = "01";
                l.profitCentre = "01";
                l.amount = -(20.0 + d);
                l.detail.currencyCode = "C ";
                l.detail.entryDate = "950215";
                l.detail.comment = library::PadToWidth("Widgets", 30);
                l.detail.reference = library::PadToWidth(benchsupport::VendorCode(v) + "N ", 12);
                l.detail.invoiceNumber = rj(document(c, d));
                l.detail.chequeNumber = rj(std::to_string(chequeNumber(v, c)));
                l.detail.transactionType = 2;
                l.detail.invoiceDate = "950201";
                lines.push_back(l);
            }
            ws.files.open(4, folder_.path("APVEND.RND"), library::recordLength::Vendor);
            ws.files.open(5, folder_.path("APBKET.RND"), library::recordLength::Ledger);
            const ledger::EntryOutcome outcome = ledger::PostEntry(ws, ledger::PaymentEntryVariant(), 14, lines);
            ws.files.closeAll();
            if (outcome.problem) throw std::runtime_error(outcome.problem->message);
        }
    }

    int vendors_;
    bench::BenchFolder folder_;
};

void BM_ChequeRun(benchmark::State& state) {
    ChequeFixture fixture(static_cast<int>(state.range(0)));
    for (int run = 0; run < 2; ++run) {
        if (const std::string fault = fixture.checkedRun(); !fault.empty()) {
            state.SkipWithError(fault.c_str());
            return;
        }
    }
    for (auto _ : state) {
        if (fixture.runCheques() != "MENU") {
            state.SkipWithError("the cheque run did not end at the menu");
            break;
        }
    }
    state.counters["entries"] = fixture.entries();
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(fixture.entries()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChequeRun)->Arg(2000)->Arg(8000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
