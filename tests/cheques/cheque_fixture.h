#pragma once
// A data folder for cheque printing built by code: a ledger with the bank account 1000 as
// bank 1 (and 1100 as bank 2 when asked), the fiscal years 1994 to 1996 (period 14 is
// February 1995), vendors with their payables ledger chains, a cheque form layout in
// SYSPARAM and "CD" entries posted through the payment posting of the posting engine. The
// printer port LPT1 is a file of the folder, read back as lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cheques/chequelayout.h"
#include "cheques/chequerun.h"
#include "cheques/vchq.h"
#include "ledger/ledger_fixture.h"
#include "ledger/specialaccounts.h"
#include "library/keyed/index.h"
#include "library/program/frame.h"
#include "support/keys.h"
#include "support/printout.h"
#include "vendors/vendors_fixture.h"

namespace cheque_testing {

using namespace cheques;
using vendors::LedgerRecord;
using vendors::VendorRecord;

using testsupport::CRLF;
using testsupport::line;
using testsupport::Lines;
using testsupport::printedLines;

inline std::string pad(const std::string& text, int width) { return library::PadToWidth(text, width); }
inline std::string rj(const std::string& text, int width = 6) { return library::RightJustify(text, width); }

// A paid document of a cheque: the invoice and its payment in the vendor's chain, and the
// bank line of the payment in the detail file.
struct Paid {
    std::string invoice;        // document number
    double amount = 0;          // paid
    std::string invoiceDate = "950201";
    std::string comment = "Widgets";
    std::string purchaseOrder;
};

// The bank lines of one cheque as payment entry writes them, one a paid document, in
// division 01, profit centre 01. The reference carries the vendor, the manual flag and the
// printed mark.
inline std::vector<ledger::PostingLine> chequeLines(const std::string& vendor, const std::string& cheque,
                                                    const std::vector<Paid>& docs, const std::string& date = "950215",
                                                    char manual = 'N', char printed = ' ', int type = 2,
                                                    const std::string& bank = "1000") {
    std::vector<ledger::PostingLine> lines;
    for (const Paid& d : docs) {
        ledger::PostingLine l;
        l.account = bank;
        l.division = "01";
        l.profitCentre = "01";
        l.amount = -d.amount;
        l.detail.currencyCode = "C ";
        l.detail.entryDate = date;
        l.detail.comment = pad(d.comment, 30);
        l.detail.reference = pad(pad(vendor, 6) + manual + printed, 12);
        l.detail.invoiceNumber = type == 7 ? std::string(6, ' ') : rj(d.invoice);
        l.detail.chequeNumber = rj(cheque);
        l.detail.transactionType = static_cast<int16_t>(type);
        l.detail.invoiceDate = d.invoiceDate;
        l.detail.reserved20 = pad(d.purchaseOrder, 7);
        lines.push_back(l);
    }
    return lines;
}

// Posts one entry through the payment posting, the vendor file and the payables ledger of
// the folder open where the payment programs keep them.
inline ledger::EntryOutcome postPayment(library::Workstation& ws, const std::string& folder, int period,
                                        const std::vector<ledger::PostingLine>& lines,
                                        const ledger::PostingVariant& variant = ledger::PaymentEntryVariant()) {
    ws.files.open(4, folder + "/APVEND.RND", 280);
    ws.files.open(5, folder + "/APBKET.RND", 128);
    ledger::EntryOutcome outcome = ledger::PostEntry(ws, variant, period, lines);
    ws.files.closeAll();
    return outcome;
}

// The keys of a run over everything: one bank, dates from the accounting date (or the
// given ones), all numbers and vendors, no reprint, no manual cheques, confirmed, the
// printer gate passed.
inline void chequeRunKeys(platform::ScriptedKeyboard& keyboard, const std::string& start = "",
                          const std::string& end = "") {
    // Tab clears a date field; the sixth digit ends it.
    if (start.empty()) keyboard.enter(); else keyboard.key("\t").typeText(start);
    if (end.empty()) keyboard.enter(); else keyboard.key("\t").typeText(end);
    keyboard.enter().enter().enter().enter().enter().enter();
    keyboard.typeText("y").typeText(" ");
}

struct ChequeStation : testsupport::TestStation {
    explicit ChequeStation(const std::string& country = "C") {
        ws.state.countryCode = country;
        ws.state.accountingDate = "950215";
        ws.state.companyName = "ACME LTD";
        ws.state.fiscalYears = ledger_testing::TestFiscalYears();
        ws.state.currentPeriod = 14;
        ws.state.printerPort = "LPT1";
        ws.state.printerCodes = {};
        ws.printer.portTargets["LPT1"] = folder.file("LPT1.PRN");
        ws.errors.install();
        ledger_testing::BuildLedger(ws, {{"1000"}, {"1100"}, {"2000"}});
        withBanks({"1000"});
        withLayout(StandardPositionSet(10, false, country));
        withVendors({vendors_testing::vendor("ABC", "Abc Supplies")});
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    void write(const std::string& name, const std::string& bytes) const { testsupport::writeFile(path(name), bytes); }
    std::string bytes(const std::string& name) const { return testsupport::readFile(path(name)); }

    void withBanks(const std::vector<std::string>& accounts) {
        std::string file = ledger::SpecialAccountsHeader{}.pack();
        for (const std::string& a : accounts) file += ledger::SpecialAccountRecord::written(a).pack();
        write("GLSPACCT.RND", file);
    }

    void withLayout(const ChequeFormLayout& layout) {
        std::string file(97 * 73, ' ');
        for (int record : LayoutRecords) file.replace(static_cast<size_t>(record - 1) * 73, 73, layout.pack(record));
        write("SYSPARAM.RND", file);
    }

    // The cash vendor and `others` at records 3.., all in the index but `notIndexed`;
    // `chains[k]` is the ledger chain of others[k].
    void withVendors(std::vector<VendorRecord> others, const std::vector<std::vector<LedgerRecord>>& chains = {},
                     const std::vector<std::string>& notIndexed = {}) {
        std::vector<LedgerRecord> ledger;
        for (size_t k = 0; k < chains.size(); ++k) {
            const int first = static_cast<int>(ledger.size()) + 2;
            others[k].firstLedgerRecord = chains[k].empty() ? 0 : static_cast<int16_t>(first);
            for (size_t i = 0; i < chains[k].size(); ++i) {
                LedgerRecord r = chains[k][i];
                r.vendorCode = r.vendorCode2 = others[k].vendorCode;
                r.nextRecord = i + 1 < chains[k].size() ? static_cast<int16_t>(first + i + 1) : 0;
                ledger.push_back(r);
            }
        }
        std::vector<VendorRecord> all{VendorRecord::cashVendor("C")};
        all.insert(all.end(), others.begin(), others.end());
        write("APVEND.RND", vendors_testing::vendorFile(all));
        std::vector<library::IndexEntry> index;
        for (size_t i = 0; i < all.size(); ++i)
            if (std::find(notIndexed.begin(), notIndexed.end(), all[i].vendorCode) == notIndexed.end())
                index.push_back({pad(all[i].vendorCode, 6), static_cast<int16_t>(i + 2)});
        std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        write("APINDEX.RND", vendors_testing::indexFile(index));
        write("APOVER.RND", vendors_testing::indexFile({}));
        write("APBKET.RND", vendors_testing::ledgerFile(ledger));
    }

    // The chain of a vendor paying `docs` by cheque `cheque` on `date`.
    static std::vector<LedgerRecord> chainPaying(const std::vector<Paid>& docs, const std::string& cheque,
                                                 const std::string& date = "950215") {
        std::vector<LedgerRecord> chain;
        for (const Paid& d : docs) {
            LedgerRecord inv = vendors_testing::ledger("", 1, rj(d.invoice), -d.amount, 0);
            inv.entryDate = d.invoiceDate;
            inv.comment = d.comment;
            inv.purchaseOrder = d.purchaseOrder;
            LedgerRecord pay = vendors_testing::ledger("", 2, rj(d.invoice), d.amount, 0);
            pay.entryDate = date;
            pay.referenceNumber = rj(cheque);
            pay.comment = "Payment";
            chain.push_back(inv);
            chain.push_back(pay);
        }
        return chain;
    }

    // The bank lines of one cheque, posted as payment entry posts them (into period 14,
    // February 1995, unless another is given; the payroll variant posts "PR" cheques).
    void postCheque(const std::string& vendor, const std::string& cheque, const std::vector<Paid>& docs,
                    const std::string& date = "950215", int period = 14, char manual = 'N', char printed = ' ',
                    int type = 2, const std::string& bank = "1000",
                    const ledger::PostingVariant& variant = ledger::PaymentEntryVariant()) {
        const ledger::EntryOutcome outcome =
            postPayment(ws, folder.path(), period, chequeLines(vendor, cheque, docs, date, manual, printed, type, bank),
                        variant);
        ASSERT_FALSE(outcome.problem) << outcome.problem->message;
    }

    ledger::DetailRecord detail(int period, int record) const {
        const std::string b = bytes("GLBKET" + ledger::PeriodSuffix(period) + ".RND");
        return ledger::DetailRecord::unpack(vendors_testing::recordOf(b, record, 152));
    }
    int detailCount(int period) const {
        const std::string b = bytes("GLBKET" + ledger::PeriodSuffix(period) + ".RND");
        return b.empty() ? 0 : library::UnpackInt16(b.substr(0, 2));
    }
    // The printed marks of a period's details, record 2 on: "Y" or " ".
    std::string marks(int period) const {
        std::string m;
        for (int r = 2; r <= detailCount(period) + 1; ++r) m += detail(period, r).reference.substr(7, 1);
        return m;
    }

    Lines printed() const { return printedLines(bytes("LPT1.PRN")); }

    void runKeys(const std::string& start = "", const std::string& end = "") { chequeRunKeys(keyboard, start, end); }

    library::ProgramEnd run(bool* ranOut = nullptr) { return testsupport::runProgram(ws, VCHQ0631, ranOut); }
    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }
};

// The lines of a run, cut into forms of `lines` lines.
inline std::vector<Lines> forms(const Lines& all, int lines) {
    std::vector<Lines> out;
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(lines))
        out.emplace_back(all.begin() + static_cast<long>(i),
                         all.begin() + static_cast<long>(std::min(all.size(), i + static_cast<size_t>(lines))));
    return out;
}

}  // namespace cheque_testing
