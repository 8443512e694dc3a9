#pragma once
// A company for the invoice posting tests, built by code on a temporary folder: a small
// chart with its balance records, the fiscal years 94, 95 and 96 (period 14 is February
// 1995), the special accounts, two vendors, and a workstation whose working date is
// 95.02.15; script helpers for the program's fields, and readers of the files it writes.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "invoices/invoiceposting.h"
#include "invoices/vinv.h"
#include "ledger/ledger_fixture.h"
#include "ledger/specialaccounts.h"
#include "library/program/frame.h"
#include "support/keys.h"
#include "support/keyscript.h"
#include "support/printout.h"
#include "vendors/purchasehistory.h"
#include "vendors/vendors_fixture.h"

namespace invoices_testing {

using namespace ledger_testing;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;
using vendors::LedgerRecord;
using vendors::VendorRecord;

// The chart. Pairs: link 1 is 01/01, 2 is 01/02, 3 is 02/01.
//   2100 payables (special)        2150 currency holding (special)   1350 GST credit (special)
//   1400 work in process (special) 5100 expense, 01/01               5200 expense, 01/01 and 01/02
//   5300 expense, 01/02 only       0100 heading                       0900 total
inline const std::vector<TestAccount>& Chart() {
    static const std::vector<TestAccount> chart = {
        {"2100", 'B', {1}}, {"2150", 'B', {1}}, {"1350", 'B', {1}}, {"1400", 'B', {1}}, {"5100", 'I', {1}},
        {"5200", 'I', {1, 2}}, {"5300", 'I', {2}}, {"0100", 'B', {}}, {"0900", 'B', {}}};
    return chart;
}

// A ledger entry of ACME's chain.
inline LedgerRecord Entry(int type, const std::string& document, double amount, const std::string& reference = "") {
    LedgerRecord l = vendors_testing::ledger("ACME", type, document, amount, 0);
    l.referenceNumber = reference;
    l.division = "01";
    l.profitCentre = "01";
    l.currencyCode = "U";
    l.entryDate = "950110";
    return l;
}

inline VendorRecord TestVendor(const std::string& code, const std::string& currency, const std::string& expense) {
    VendorRecord v = vendors_testing::vendor(code, "Vendor " + code);
    v.currencyCode = currency;
    v.expenseAccount = expense;
    v.netDays = 30;
    v.discountPercent = 2;
    v.discountDays = 10;
    v.setComment("C", "", "R123456789");
    return v;
}

struct InvoiceStation : testsupport::KeyScript<InvoiceStation> {
    // `waiting`: a station that shares the folder with another process, whose lock waits
    // really pause (ledger_fixture.h's YieldingClock).
    explicit InvoiceStation(const std::string& country = "U", const std::string& folderPath = "", bool waiting = false)
        : path_(folderPath.empty() ? folder.path() : folderPath),
          ws(keyboard, waiting ? static_cast<platform::Clock&>(yielding) : clock, testsupport::pathsFor(path_),
             testsupport::TestStation::defaultTestState()) {
        ws.state.countryCode = country;
        ws.state.accountingDate = "950215";
        ws.state.currentPeriod = 14;
        ws.state.accountNumberLength = 4;
        ws.state.currentDivision = "01";
        ws.state.userLevel = "9";
        ws.state.exchangeRate = 1.30f;
        const library::SystemParameterSet set = parameters();
        for (int y = 1; y <= 3; ++y)
            for (int p = 1; p <= 12; ++p) ws.state.periodEndDates[y][p] = set.years[y - 1].periodEnd[p];
        for (int y = 0; y < 3; ++y) ws.state.fiscalYears[static_cast<size_t>(y)] = set.years[static_cast<size_t>(y)].pack();
        keyboard.beforeKey = [this](size_t consumed) {
            if (auto it = checks.find(consumed); it != checks.end()) it->second();
        };
    }

    static library::SystemParameterSet parameters(bool nextYearSetUp = true) {
        library::SystemParameterSet set = TestSystemParameters();
        if (!nextYearSetUp) set.years[2].setMark = " ";
        return set;
    }

    // The whole company; `vendors` at records 3.. after the cash vendor.
    void build(const std::vector<VendorRecord>& vendorRecords = {TestVendor("ACME", "U", "5100"),
                                                                 TestVendor("EURO", "C", "5100")},
               bool nextYearSetUp = true) {
        built = BuildLedger(ws, Chart());
        patch("0100", [](ledger::AccountRecord& a) { a.accountType = 'H'; });
        patch("0900", [](ledger::AccountRecord& a) { a.accountType = 'T'; });
        library::WriteSystemParameters(ws, parameters(nextYearSetUp));
        ws.files.closeAll();
        withSpecials({{ledger::special::AccountsPayable, "2100"},
                      {ledger::special::GstCredit, "1350"},
                      {ledger::special::CurrencyHolding, "2150"},
                      {ledger::special::WorkInProcess, "1400"}});
        std::vector<VendorRecord> all{VendorRecord::cashVendor("C")};
        all.insert(all.end(), vendorRecords.begin(), vendorRecords.end());
        write("APVEND.RND", vendors_testing::vendorFile(all));
        std::vector<library::IndexEntry> index;
        for (size_t i = 0; i < all.size(); ++i)
            index.push_back({library::PadToWidth(all[i].vendorCode, 6), static_cast<int16_t>(i + 2)});
        std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        write("APINDEX.RND", vendors_testing::indexFile(index));
    }

    // A ledger of `entries` (records 2.., chained in this order) for the vendor at `vendorRecord`,
    // whose chain head and balance are set to match.
    void withLedger(int vendorRecord, std::vector<LedgerRecord> entries) {
        double sum = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].nextRecord = static_cast<int16_t>(i + 1 < entries.size() ? i + 3 : 0);
            if (!entries[i].isVoid()) sum += entries[i].amount;
        }
        write("APBKET.RND", vendors_testing::ledgerFile(entries));
        std::string file = bytes("APVEND.RND");
        VendorRecord v = vendorAt(vendorRecord);
        v.firstLedgerRecord = entries.empty() ? 0 : 2;
        v.balanceOwing = sum;
        file.replace(static_cast<size_t>(vendorRecord - 1) * 280, 280, v.pack());
        write("APVEND.RND", file);
    }

    void patch(const std::string& number, const std::function<void(ledger::AccountRecord&)>& change) {
        library::OpenAccountFile(ws, 20);
        const int record = built.accountRecord.at(ledger::AccountKey(number));
        ws.files.get(20, record);
        ledger::AccountRecord account = ledger::AccountRecord::unpack(ws.files.buffer(20).whole());
        change(account);
        put(ws, 20, record, account.pack());
        ws.files.close(20);
    }

    void withSpecials(const std::map<int, std::string>& specials) {
        ledger::SpecialAccountsHeader header;
        std::string file = header.pack();
        for (int k = 1; k <= ledger::SpecialAccountCount; ++k) {
            auto it = specials.find(k);
            file += ledger::SpecialAccountRecord::written(it == specials.end() ? "" : it->second).pack();
        }
        write("GLSPACCT.RND", file);
    }

    std::string path(const std::string& name) const { return path_ + "/" + name; }
    std::string bytes(const std::string& name) const { return testsupport::readFile(path(name)); }
    void write(const std::string& name, const std::string& data) const { testsupport::writeFile(path(name), data); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    // Readers of what the program wrote.
    VendorRecord vendorAt(int record) const {
        return VendorRecord::unpack(vendors_testing::recordOf(bytes("APVEND.RND"), record, 280));
    }
    int ledgerCount() const { return Image(path("APBKET.RND"), 128).count(); }
    LedgerRecord ledgerAt(int record) const { return LedgerRecord::unpack(Image(path("APBKET.RND"), 128).record(record)); }
    FileImage detailFile(int period) const {
        return Image(path("GLBKET" + ledger::PeriodSuffix(period) + ".RND"), ledger::DetailRecordLength);
    }
    ledger::DetailRecord detail(int period, int record) const {
        return ledger::DetailRecord::unpack(detailFile(period).record(record));
    }
    ledger::BalanceRecord balance(const std::string& account, int link) const {
        return ledger::BalanceRecord::unpack(Image(path("GLBUDGET.RND"), ledger::BalanceRecordLength)
                                                 .record(built.balanceRecord.at(ledger::AccountKey(account)).at(link)));
    }
    vendors::PurchaseHistoryRecord purchases(const std::string& year, int record) const {
        return vendors::PurchaseHistoryRecord::unpack(Image(path("APPURC" + year + ".RND"), 116).record(record));
    }
    int purchaseCount(const std::string& year) const { return Image(path("APPURC" + year + ".RND"), 116).count(); }

    // The chain of a vendor record, in order (void entries included).
    std::vector<int> chain(int vendorRecord) const {
        std::vector<int> out;
        int at = vendorAt(vendorRecord).firstLedgerRecord;
        while (at > 0 && out.size() < 1000) {
            out.push_back(at);
            at = ledgerAt(at).nextRecord;
        }
        return out;
    }

    // Vendor, type (1 invoice, 2 debit note, 3 credit note), document number.
    InvoiceStation& document(const std::string& vendor, const std::string& typeDigit, const std::string& number) {
        return enter(vendor).type(typeDigit).enter(number);
    }
    // One grid line: account, a code for each cell that offers a choice, the amount as typed.
    InvoiceStation& line(const std::string& account, const std::vector<std::string>& codes, const std::string& amount) {
        enter(account);
        for (const std::string& code : codes) enter(code);
        return enter(amount);
    }
    // The terms panel left as it is, then the confirmation.
    InvoiceStation& acceptTerms(bool withDueDay = false) {
        enter().enter().enter();
        if (withDueDay) enter();
        return type("y");
    }

    ProgramEnd run() { return testsupport::runProgramToItsEnd(ws, invoices::VINV0631); }

    std::string row(int r) const { return trimmedRow(ws.screen, r); }
    std::string screenRows() const { return testsupport::screenRows(ws.screen); }

    testsupport::TempFolder folder;
    std::string path_;
    testsupport::WatchedKeyboard keyboard;
    platform::FakeClock clock;
    YieldingClock yielding;
    library::Workstation ws;
    Ledger built;
    std::map<size_t, std::function<void()>> checks;
};

// A row's text without its leading and trailing blanks.
inline std::string stripped(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace invoices_testing
