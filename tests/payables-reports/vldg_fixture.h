#pragma once
// Fixture data folders for the payables ledger report: the vendors and chains of the aged
// payables fixture (SYSPARAM with the years 1991 to 1993, the accounting date 92.03.15), and
// the expected report lines built piece by piece at the report's columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "payables-reports/vldg.h"
#include "vold_fixture.h"

namespace vldg_testing {

using namespace vold_testing;

// The nine steps left as they come: detail, both kinds of document, all divisions, the
// month of the accounting date, every vendor, every currency, the regular ledger.
inline const std::vector<std::string> DetailDefaults = {"", "", "", "", "", "", "", "", ""};
// A summary asks eight.
inline const std::vector<std::string> SummaryDefaults = {"S", "", "", "", "", "", "", ""};

// An invoice with its own terms.
inline LedgerRecord termsInvoice(const std::string& doc, double owed, const std::string& date, int netDays,
                                 int dueDay = 0, float percent = 0, int discountDays = 0,
                                 const std::string& division = "01") {
    LedgerRecord r = invoice(doc, owed, date, division);
    r.netDays = static_cast<int16_t>(netDays);
    r.dueDayOfMonth = static_cast<int16_t>(dueDay);
    r.discountPercent = percent;
    r.discountDays = static_cast<int16_t>(discountDays);
    return r;
}
inline LedgerRecord debitEntry(int type, double amount, const std::string& date, const std::string& reference,
                               const std::string& division = "01") {
    return entry(type, " DEBIT", amount, date, reference, division);
}

// A number through a mask of `width` places with two decimals and thousands separators, a
// "-" before the first digit of a negative one.
inline std::string masked(double value, int width) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", std::fabs(value));
    const std::string text(digits);
    const std::string whole = text.substr(0, text.find('.'));
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return library::RightJustify((value < 0 && std::fabs(value) >= 0.005 ? "-" : "") + grouped + text.substr(whole.size()),
                                 width);
}
inline std::string amount10(double value) { return masked(value, 10); }
inline std::string amount13(double value) { return masked(value, 13); }

// The columns c1..c11 of the two kinds of report.
inline const std::vector<int> DetailColumns = {0, 1, 9, 41, 47, 63, 71, 79, 89, 97, 109, 120};
inline const std::vector<int> SummaryColumns = {0, 1, 9, 41, 47, 62, 69, 77, 86, 97, 111, 120};

// One printed line of a detail report; the vendor only on its first line.
struct DetailLine {
    std::string vendor = "", name = "";
    int days = 0;                       // past due; 0 none printed
    std::string terms = "";             // invoices only
    std::string division = "01";
    std::string document = "";          // invoices and " DEBIT" entries
    std::string date = "";              // "yy.mm.dd"
    std::string reference = "";         // code + reference, for types above 1
    double debit = 0, credit = 0;
    std::optional<double> balance = std::nullopt;   // on the group's last line
};
inline std::string detailLine(const DetailLine& d) {
    const auto& c = DetailColumns;
    std::vector<std::pair<int, std::string>> pieces;
    if (!d.vendor.empty()) pieces = {{c[1], pad(d.vendor, 6)}, {c[2], d.name}};
    if (d.days > 0) pieces.push_back({c[3], library::RightJustify(std::to_string(d.days), 4)});
    if (!d.terms.empty()) pieces.push_back({c[4], d.terms});
    pieces.push_back({c[5], d.division});
    if (!d.document.empty()) pieces.push_back({c[6], library::RightJustify(d.document, 6)});
    pieces.push_back({c[7], d.date});
    if (!d.reference.empty()) pieces.push_back({c[8], d.reference});
    if (d.debit != 0) pieces.push_back({c[9], amount10(d.debit)});
    if (d.credit != 0) pieces.push_back({c[10], amount10(d.credit)});
    if (d.balance) pieces.push_back({c[11], amount10(*d.balance)});
    return line(pieces);
}

// One printed line of a summary report.
struct SummaryLine {
    std::string vendor = "", name = "";
    int days = 0;
    std::string terms = "";
    std::string division = "01";
    std::string document = "", date = "";
    double amount = 0, balance = 0;
    std::string lastPayment = "  (none)";
};
inline std::string summaryLine(const SummaryLine& s) {
    const auto& c = SummaryColumns;
    std::vector<std::pair<int, std::string>> pieces;
    if (!s.vendor.empty()) pieces = {{c[1], pad(s.vendor, 6)}, {c[2], pad(s.name, 30)}};
    if (s.days > 0) pieces.push_back({c[3], library::RightJustify(std::to_string(s.days), 4)});
    if (!s.terms.empty()) pieces.push_back({c[4], s.terms});
    pieces.push_back({c[5], s.division});
    pieces.push_back({c[6], library::RightJustify(s.document, 6)});
    pieces.push_back({c[7], s.date});
    pieces.push_back({c[8], amount10(s.amount)});
    pieces.push_back({c[9], amount10(s.balance)});
    pieces.push_back({c[10], s.lastPayment});
    return line(pieces);
}

// The vendor's closing line and the blank line after it; `conversion` for a foreign vendor.
inline Lines footer(double vendorBalance, bool summary = false, std::optional<double> conversion = {},
                    const std::string& rate = " 1.25 ") {
    const auto& c = summary ? SummaryColumns : DetailColumns;
    std::vector<std::pair<int, std::string>> pieces;
    if (conversion)
        pieces = {{c[2] + 10, "Exchange Rate (" + rate + ") "},
                  {c[6] - 19, "Conversion Amount: "},
                  {c[6], amount10(*conversion)}};
    pieces.push_back({c[9], "Vendor Balance:"});
    pieces.push_back({c[11], amount10(vendorBalance) + " <"});
    return {line(pieces), ""};
}

// The closing totals: the dash line, the total outstanding (with the grand conversion when
// there is one) and, when something is past due, its share and amount.
inline Lines closingTotals(double outstanding, double pastDue = 0, bool summary = false,
                           std::optional<double> conversion = {}, const std::string& rate = " 1.25 ") {
    const auto& c = summary ? SummaryColumns : DetailColumns;
    std::vector<std::pair<int, std::string>> total;
    if (conversion)
        total = {{c[2] + 10, "Exchange Rate (" + rate + ") "},
                 {c[6] - 19, "Conversion Amount:"},
                 {c[6], amount10(*conversion)}};
    total.push_back({c[6] + 18, "Total Outstanding Balance:"});
    total.push_back({c[11] - 3, amount13(outstanding)});
    Lines out = {std::string(132, '-'), line(total)};
    if (pastDue > 0) {
        char share[32];
        std::snprintf(share, sizeof share, "%6.1f%%", pastDue / outstanding * 100);
        out.push_back(line({{c[6] + 20, share}, {c[6] + 29, "Past Due Total:"}, {c[11] - 3, amount13(pastDue)}}));
    }
    return out;
}

struct LedgerHeading {
    int page = 1;
    bool screen = true;
    bool summary = false;
    std::string suffix = "";            // ", Deposits Only", ", Payables Only"
    std::string division = "All Divisions";
    std::string dates = "March 1, 1992 to March 31, 1992";
};
inline Lines ledgerHeading(const LedgerHeading& h = {}) {
    char pageText[16];
    std::snprintf(pageText, sizeof pageText, "Page %3d", h.page);
    Lines out = {line({{1, "ACME LTD"}, {125, pageText}}), line({{1, "Division : " + h.division}, {125, "92.03.15"}}),
                 title((h.summary ? "Summary " : "Detail ") + std::string("Accounts Payable Ledger") + h.suffix, h.screen),
                 title(h.dates, h.screen), ""};
    if (h.summary) {
        out.push_back("V e n d o r                            Days               Division Invoice              Invoice    "
                      "Balance    Date of         Vendor");
        out.push_back("Code    Name                           Over  Terms                  Number    Date       Amount      Owing  "
                      "Last Payment     Balance");
    } else {
        out.push_back("V e n d o r                             Days                         Invoice          Reference"
                      "      Debit      Credit  Outstanding");
        out.push_back("Code    Name                            Over  Terms        Division   Number    Date     Number     Amount"
                      "      Amount      Balance");
    }
    out.push_back(std::string(132, '-'));
    out.push_back("");
    return out;
}

// The work files of the report left in the data folder.
inline std::vector<std::string> ledgerWorkFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        const std::string name = f.path().filename().string();
        if (name.rfind("VLDG", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace vldg_testing
