#pragma once
// A company for the payment entry tests, built by code on a temporary folder: a small chart
// (two banks, payables, discount taken, finance charges, deposits to vendors, currency
// holding), the fiscal years 94, 95 and 96 (period 14 is February 1995), the special
// accounts, a home vendor and a U.S. vendor with invoices, and a workstation dated
// 95.02.15; helpers that open the files as the program does, post a transaction through the
// locked section, run the program on a key script, and read the files back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "ledger/ledger_fixture.h"
#include "ledger/specialaccounts.h"
#include "library/program/frame.h"
#include "payments/openitems.h"
#include "payments/paymentposting.h"
#include "payments/vpay.h"
#include "support/keys.h"
#include "support/keyscript.h"
#include "support/printout.h"
#include "vendors/vendors_fixture.h"

namespace payments_testing {

using namespace ledger_testing;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;
using vendors::LedgerRecord;
using vendors::VendorRecord;

// The chart: one pair (01/01) for every account, so no division is asked.
//   1010 bank 1   1020 bank 2   2100 payables   1250 deposits to vendors   2150 currency holding
//   5800 discount taken   5900 finance charges paid   5950 an account with no open pair
inline const std::vector<TestAccount>& Chart() {
    static const std::vector<TestAccount> chart = {{"1010", 'B', {1}}, {"1020", 'B', {1}}, {"2100", 'B', {1}},
                                                   {"1250", 'B', {1}}, {"2150", 'B', {1}}, {"5800", 'I', {1}},
                                                   {"5900", 'I', {1}}, {"5950", 'I', {}}};
    return chart;
}

inline VendorRecord TestVendor(const std::string& code, const std::string& currency) {
    VendorRecord v = vendors_testing::vendor(code, "Vendor " + code);
    v.currencyCode = currency;
    v.netDays = 30;
    v.discountPercent = 2;
    v.discountDays = 10;
    return v;
}

// An invoice entry: amount owed (positive here, stored negative), 2 % 10 NET30.
inline LedgerRecord Invoice(const std::string& vendor, const std::string& number, const std::string& date, double owed,
                            const std::string& currency = "C") {
    LedgerRecord l = vendors_testing::ledger(vendor, 1, library::RightJustify(number, 6), -owed, 0);
    l.entryDate = date;
    l.currencyCode = library::PadToWidth(currency, 3);
    l.discountPercent = 2;
    l.discountDays = 10;
    l.netDays = 30;
    return l;
}

// An invoice paid by cheque `cheque` on 95.02.12 with a discount: the invoice, its payment
// (type 2, carrying the discount) and its discount entry (type 3).
inline std::vector<LedgerRecord> PaidInvoice(const std::string& vendor, const std::string& number, double cash,
                                             double discount, const std::string& cheque) {
    LedgerRecord paid = vendors_testing::ledger(vendor, 2, library::RightJustify(number, 6), cash, 0);
    paid.entryDate = "950212";
    paid.referenceNumber = library::RightJustify(cheque, 6);
    paid.discountAmount = discount;
    LedgerRecord taken = vendors_testing::ledger(vendor, 3, library::RightJustify(number, 6), discount, 0);
    taken.entryDate = "950212";
    return {Invoice(vendor, number, "950210", cash + discount), paid, taken};
}

// A debit note or deposit in the " DEBIT" bucket.
inline LedgerRecord Debit(const std::string& vendor, const std::string& reference, const std::string& date, double amount,
                          int type = 3) {
    LedgerRecord l = vendors_testing::ledger(vendor, type, " DEBIT", amount, 0);
    l.entryDate = date;
    l.currencyCode = "C  ";
    l.referenceNumber = library::RightJustify(reference, 6);
    return l;
}

struct PaymentStation : testsupport::KeyScript<PaymentStation> {
    // `realClock`: lock waits take real time (a second workstation in another process).
    explicit PaymentStation(const std::string& folderPath = "", bool realClock = false)
        : path_(folderPath.empty() ? folder.path() : folderPath),
          ws(keyboard, realClock ? static_cast<platform::Clock&>(systemClock) : clock, testsupport::pathsFor(path_),
             testsupport::TestStation::defaultTestState()) {
        ws.state.countryCode = "C";
        ws.state.accountingDate = "950215";
        ws.state.currentPeriod = 14;
        ws.state.accountNumberLength = 4;
        ws.state.currentDivision = "01";
        ws.state.userLevel = "9";
        ws.state.exchangeRate = 1.25f;
        ws.programCode = "VPAY";
        const library::SystemParameterSet set = parameters();
        for (int y = 1; y <= 3; ++y)
            for (int p = 1; p <= 12; ++p) ws.state.periodEndDates[y][p] = set.years[y - 1].periodEnd[p];
        for (int y = 0; y < 3; ++y) ws.state.fiscalYears[static_cast<size_t>(y)] = set.years[static_cast<size_t>(y)].pack();
        keyboard.beforeKey = [this](size_t consumed) {
            if (auto it = checks.find(consumed); it != checks.end()) it->second();
        };
    }

    static library::SystemParameterSet parameters() { return TestSystemParameters(); }

    // The company; the vendors at records 3.. after the cash vendor, the ledger as given
    // (each vendor's entries chained in the order given).
    void build(const std::vector<VendorRecord>& vendorRecords = {TestVendor("ACME", "C"), TestVendor("YANK", "U")},
               const std::vector<LedgerRecord>& entries = {}) {
        built = BuildLedger(ws, Chart());
        library::WriteSystemParameters(ws, parameters());
        ws.files.closeAll();
        withSpecials({{ledger::special::Bank1, "1010"},
                      {ledger::special::AccountsPayable, "2100"},
                      {ledger::special::DiscountTaken, "5800"},
                      {ledger::special::FinanceChargesPaid, "5900"},
                      {ledger::special::DepositsToVendors, "1250"},
                      {ledger::special::CurrencyHolding, "2150"}});
        std::vector<VendorRecord> all{VendorRecord::cashVendor("C")};
        all.insert(all.end(), vendorRecords.begin(), vendorRecords.end());
        // Chain and balance each vendor's entries in the order given.
        std::vector<LedgerRecord> ledger = entries;
        for (size_t v = 1; v < all.size(); ++v) {
            int previous = -1;
            double balance = 0;
            for (size_t k = 0; k < ledger.size(); ++k) {
                if (library::PadToWidth(ledger[k].vendorCode, 6) != library::PadToWidth(all[v].vendorCode, 6)) continue;
                if (previous < 0) all[v].firstLedgerRecord = static_cast<int16_t>(k + 2);
                else ledger[static_cast<size_t>(previous)].nextRecord = static_cast<int16_t>(k + 2);
                previous = static_cast<int>(k);
                balance += ledger[k].amount;
            }
            all[v].balanceOwing = library::RoundReal(balance, 2);
        }
        write("APVEND.RND", vendors_testing::vendorFile(all));
        write("APBKET.RND", vendors_testing::ledgerFile(ledger));
        std::vector<library::IndexEntry> index;
        for (size_t i = 0; i < all.size(); ++i)
            index.push_back({library::PadToWidth(all[i].vendorCode, 6), static_cast<int16_t>(i + 2)});
        std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        write("APINDEX.RND", vendors_testing::indexFile(index));
    }

    void withSpecials(const std::map<int, std::string>& specials) {
        std::string file = ledger::SpecialAccountsHeader{}.pack();
        for (int k = 1; k <= ledger::SpecialAccountCount; ++k) {
            auto it = specials.find(k);
            file += ledger::SpecialAccountRecord::written(it == specials.end() ? "" : it->second).pack();
        }
        write("GLSPACCT.RND", file);
    }

    // The files open on the program's numbers, the work files created and locked.
    void openFiles() {
        using namespace payments::vpay;
        library::OpenVendorIndex(ws, VendorIndex);
        library::OpenVendorFile(ws, VendorFile);
        library::OpenLedgerFile(ws, LedgerFile);
        library::OpenAccountIndex(ws, AccountIndex);
        library::OpenAccountFile(ws, AccountFile);
        library::OpenBalanceFile(ws, BalanceFile);
        payments::CreatePaymentWorkFiles(ws, {OpenItemFile, GlWorkFile});
    }

    // The open items of a vendor record as the program builds them.
    payments::OpenItems items(int vendorRecord, const std::string& date = "950215", const std::string& type = "P") {
        return payments::BuildOpenItems(ws, payments::vpay::VendorFile, payments::vpay::LedgerFile,
                                        payments::vpay::OpenItemFile, vendorRecord,
                                        vendorAt(vendorRecord).vendorCode, date, type);
    }

    // A posting as the program fills it for vendor record `record`, home currency.
    payments::PaymentPosting posting(int record, const std::string& type) {
        payments::PaymentPosting p;
        const VendorRecord v = vendorAt(record);
        p.vendorRecord = record;
        p.vendorCode = library::PadToWidth(v.vendorCode, 6);
        p.vendorName = library::PadToWidth(v.vendorName, 30);
        p.vendorCurrency = library::PadToWidth(v.currencyCode, 1);
        p.countryCode = ws.state.countryCode;
        p.transactionType = type;
        p.sign = type == "C" ? -1 : 1;
        p.chequeNumber = "NEXT #";
        p.computerCheque = type == "C" ? "N" : "Y";
        p.paymentDate = "950215";
        p.periodNumber = 14;
        p.bank = 1;
        p.bankAccount = "1010  ";
        p.apDivision = p.bankDivision = "01";
        p.apProfitCentre = p.bankProfitCentre = "01";
        p.payablesAccount = "2100  ";
        p.discountAccount = "5800  ";
        p.interestAccount = "5900  ";
        p.depositsAccount = "1250  ";
        p.exchangeAccount = "2150  ";
        return p;
    }
    // Applies the grid's lines to the posting as the commit does.
    static void apply(payments::PaymentPosting& p, const std::vector<payments::OpenItemLine>& grid) {
        p.take(payments::CommitLines(grid, p.transactionType));
    }

    std::string path(const std::string& name) const { return path_ + "/" + name; }
    std::string bytes(const std::string& name) const { return testsupport::readFile(path(name)); }
    void write(const std::string& name, const std::string& data) const { testsupport::writeFile(path(name), data); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    VendorRecord vendorAt(int record) const {
        return VendorRecord::unpack(vendors_testing::recordOf(bytes("APVEND.RND"), record, 280));
    }
    vendors::VendorFileHeader vendorHeader() const {
        return vendors::VendorFileHeader::unpack(vendors_testing::recordOf(bytes("APVEND.RND"), 1, 280));
    }
    int ledgerCount() const { return Image(path("APBKET.RND"), 128).count(); }
    LedgerRecord ledgerAt(int record) const { return LedgerRecord::unpack(Image(path("APBKET.RND"), 128).record(record)); }
    FileImage detailFile(int period = 14) const {
        return Image(path("GLBKET" + ledger::PeriodSuffix(period) + ".RND"), ledger::DetailRecordLength);
    }
    std::vector<ledger::DetailRecord> details(int period = 14) const {
        std::vector<ledger::DetailRecord> out;
        const FileImage f = detailFile(period);
        for (int k = 2; k <= f.count() + 1; ++k) out.push_back(ledger::DetailRecord::unpack(f.record(k)));
        return out;
    }
    ledger::BalanceRecord balance(const std::string& account, int link = 1) const {
        return ledger::BalanceRecord::unpack(Image(path("GLBUDGET.RND"), ledger::BalanceRecordLength)
                                                 .record(built.balanceRecord.at(ledger::AccountKey(account)).at(link)));
    }
    // The vendor's chain, void entries included.
    std::vector<LedgerRecord> chain(int vendorRecord) const {
        std::vector<LedgerRecord> out;
        int at = vendorAt(vendorRecord).firstLedgerRecord;
        while (at > 0 && out.size() < 1000) {
            out.push_back(ledgerAt(at));
            at = out.back().nextRecord;
        }
        return out;
    }
    double chainSum(int vendorRecord) const {
        double sum = 0;
        for (const LedgerRecord& r : chain(vendorRecord))
            if (!r.isVoid()) sum += r.roundedAmount();
        return library::RoundReal(sum, 2);
    }


    ProgramEnd run() { return testsupport::runProgramToItsEnd(ws, payments::VPAY0631); }
    std::string row(int r) const { return trimmedRow(ws.screen, r); }
    std::string screenRows() const { return testsupport::screenRows(ws.screen); }

    testsupport::TempFolder folder;
    std::string path_;
    testsupport::WatchedKeyboard keyboard;
    platform::FakeClock clock;
    platform::SystemClock systemClock;
    library::Workstation ws;
    Ledger built;
    std::map<size_t, std::function<void()>> checks;
};

}  // namespace payments_testing
