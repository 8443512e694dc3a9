#pragma once
// Fixture data folders for the vendor display, listing and labels: the vendor files of
// vendors_fixture.h, a SYSPARAM with three fiscal years of month-end periods (1991 to 1993,
// the accounting date in March 1992, period 15), purchase-history files, and a way to run
// any program function and to read what it printed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/program/frame.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "support/keys.h"
#include "support/printout.h"
#include "vendors/purchasehistory.h"
#include "vendors_fixture.h"

namespace reports_testing {

using namespace vendors_testing;

using namespace testsupport::keys;
using testsupport::CRLF;
using testsupport::line;
using testsupport::printedLines;

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string pad(const std::string& text, int width) { return library::PadToWidth(text, width); }

struct ReportStation : VendorStation {
    explicit ReportStation(library::SharedState state = defaultTestState()) : VendorStation(std::move(state)) {
        ws.state.companyName = "ACME LTD";
        ws.state.accountingDate = "920315";
        ws.state.currentPeriod = 15;
    }

    // SYSPARAM with the years ending 91.12.31, 92.12.31 and 93.12.31; `setUp` says which
    // of the three are marked set up. The menu copies the three records, marked or not,
    // into fiscalYears.
    void withFiscalYears(std::array<bool, 3> setUp = {true, true, true}) {
        library::SystemParameterSet set = library::StandardSystemParameters(92, 12, '4', {});
        for (size_t y = 0; y < 3; ++y)
            if (!setUp[y]) set.years[y].setMark = " ";
        withParameterSet(set);
    }
    // SYSPARAM of `set`, its three fiscal-year records copied into fiscalYears.
    void withParameterSet(const library::SystemParameterSet& set) {
        for (size_t y = 0; y < 3; ++y) ws.state.fiscalYears[y] = set.years[y].pack();
        std::string bytes;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (bytes.size() < at + 73) bytes.resize(at + 73, ' ');
            bytes.replace(at, 73, library::PadToWidth(record, 73));
        }
        write("SYSPARAM.RND", bytes);
    }

    // A vendor file with the cash vendor first, then `others`, the index holding every code
    // except those listed in `inOverflow`, which go to the overflow file instead; the index
    // entries of `deleted` are marked deleted (pointer negated).
    void withVendorFiles(const std::vector<VendorRecord>& others, const std::vector<std::string>& inOverflow = {},
                         const std::vector<std::string>& deleted = {}) {
        std::vector<VendorRecord> all{VendorRecord::cashVendor("C")};
        all.insert(all.end(), others.begin(), others.end());
        write("APVEND.RND", vendorFile(all));
        std::vector<IndexEntry> index, overflow;
        for (size_t i = 0; i < all.size(); ++i) {
            IndexEntry e{pad(all[i].vendorCode, 6), static_cast<int16_t>(i + 2)};
            const auto listed = [&](const std::vector<std::string>& codes) {
                return std::find(codes.begin(), codes.end(), all[i].vendorCode) != codes.end();
            };
            if (listed(deleted)) e.markDeleted();
            (listed(inOverflow) ? overflow : index).push_back(e);
        }
        std::sort(index.begin(), index.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
        write("APINDEX.RND", indexFile(index));
        write("APOVER.RND", indexFile(overflow));
    }

    void withPurchaseHistory(const std::string& yearCode, const std::vector<vendors::PurchaseHistoryRecord>& records) {
        std::string bytes = vendors::PurchaseHistoryHeader{static_cast<int16_t>(records.size())}.pack();
        for (const auto& r : records) bytes += r.pack();
        write("APPURC" + yearCode + ".RND", bytes);
    }

    // Runs a program; `ranOut` as in VendorStation::run.
    library::ProgramEnd run(library::ProgramFunction program, bool* ranOut = nullptr) {
        return testsupport::runProgram(ws, program, ranOut);
    }

    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }
    std::string text(int r, int col, int length) const { return testsupport::screenText(ws.screen, r, col, length); }
    // Screen rows seen when key number `at` (counted from 0) was asked for.
    std::function<void(size_t)> snapshotAt(size_t at, std::vector<std::string>& rows) {
        return [this, at, &rows](size_t consumed) {
            if (consumed != at) return;
            rows.assign(26, "");
            for (int r = 1; r <= 25; ++r) rows[static_cast<size_t>(r)] = ws.screen.rowText(r);
        };
    }
};

// The vendors of the listing and label tests, in code order: ABC (address, postal code and
// telephone, expense account and fax), BETA (a name only; 12.5 percent discount), DEAD
// (deleted), DELTA (in the overflow file; an expense account only), FULL (every text line),
// GAMMA (a name and a postal code), HOTEL (a contact longer than an attention line holds).
inline std::vector<VendorRecord> reportVendors(const std::string& country) {
    VendorRecord abc = vendor("ABC", "Abc Supplies");
    abc.addressLine1 = "12 Main St";
    abc.postalCode = "K1A 0B1";
    abc.telephone = library::RightJustify("613-555-1234", 14);
    abc.contactName = "Ann Smith";
    abc.discountPercent = 2;
    abc.discountDays = 10;
    abc.netDays = 30;
    abc.expenseAccount = "5100";
    abc.faxNumber = "613-555-9999";
    abc.setComment(country, country == "U" ? "Net monthly terms, no excuses" : "Net monthly", "R123456789");

    VendorRecord beta = vendor("BETA", "Beta Brothers");
    beta.discountPercent = 12.5f;
    beta.dueDayOfMonth = 15;

    VendorRecord dead = vendor("DEAD", "Deleted Vendor");

    VendorRecord delta = vendor("DELTA", "Delta Dawn");
    delta.expenseAccount = "6100";

    VendorRecord full = vendor("FULL", "Full House");
    full.addressLine1 = "1 First Ave";
    full.addressLine2 = "Suite 200";
    full.addressLine3 = "Toronto ON";
    full.postalCode = "M5V 1A1";
    full.telephone = library::RightJustify("416-555-0000", 14);
    full.contactName = "Bob";
    full.discountPercent = 1.5f;
    full.discountDays = 15;
    full.netDays = 45;
    full.expenseAccount = "5200";
    full.faxNumber = "416-555-0001";
    full.setComment(country, "Ships Tuesdays", "G987654321");

    VendorRecord gamma = vendor("GAMMA", "Gamma Ray");
    gamma.postalCode = "G1G 1G1";

    VendorRecord hotel = vendor("HOTEL", "Hotel Supply");
    hotel.contactName = "Carol Contact-Person-Long-Name";
    return {abc, beta, dead, delta, full, gamma, hotel};
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + CRLF;
    return out;
}

using testsupport::Lines;

inline Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last line of a screen report file: the end-of-file byte.
inline const Lines ScreenFileEnd = {"\x1a"};

// The listing and label tests: their vendors on file (DELTA in the overflow, DEAD deleted)
// with the fiscal years set up; a run sent to the screen report file and that file read back.
struct VendorReportTest : ::testing::Test {
    ReportStation s;
    void SetUp() override {
        s.withFiscalYears();
        s.withVendorFiles(reportVendors("C"), {"DELTA"}, {"DEAD"});
    }
    void toScreen() { s.keyboard.key(ChangePrinter).typeText("O"); }
    std::string screenReport() const { return s.bytes("SCREEN.REP"); }
};

}  // namespace reports_testing
