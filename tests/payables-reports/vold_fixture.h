#pragma once
// Fixture data folders for the aged payables report: vendors with their ledger chains built
// by code, SYSPARAM with the three fiscal years (1991 to 1993) and the posting control's
// exchange rate, and the expected report lines built piece by piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "payables-reports/vold.h"
#include "vendors/reports_fixture.h"

namespace vold_testing {

using namespace reports_testing;

// A ledger record of a chain: the vendor code is set when the chain is added.
inline LedgerRecord entry(int type, const std::string& document, double amount, const std::string& date,
                          const std::string& reference = "", const std::string& division = "01",
                          const std::string& currency = "C") {
    LedgerRecord l;
    l.entryType = static_cast<int16_t>(type);
    l.documentNumber = library::RightJustify(document, 6);
    l.referenceNumber = library::RightJustify(reference, 6);
    l.amount = amount;
    l.entryDate = date;
    l.division = division;
    l.profitCentre = "  ";
    l.currencyCode = currency;
    return l;
}
inline LedgerRecord invoice(const std::string& doc, double owed, const std::string& date, const std::string& div = "01") {
    return entry(1, doc, -owed, date, "", div);
}
inline LedgerRecord payment(const std::string& doc, double paid, const std::string& date, const std::string& cheque = "1001") {
    return entry(2, doc, paid, date, cheque);
}

// An amount column as the report prints it: the magnitude to the cent with thousands
// separators, right-aligned in 12, "dr" after a negative one.
inline std::string amount(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", std::fabs(value));
    std::string whole(digits, std::string(digits).find('.'));
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return library::RightJustify(grouped + std::string(digits).substr(whole.size()), 12) + (value < 0 ? "dr" : "");
}
inline std::string percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f%%", value + 0.0);   // never "-0.0"
    return text;
}

struct VendorLine {
    std::string code, name, terms, telephone;
    std::array<double, 4> columns;
    double balance;
};
inline std::string vendorLine(const VendorLine& v) {
    return line({{1, pad(v.code, 6)},
                 {8, pad(v.name, 30)},
                 {39, v.terms},
                 {46, library::RightJustify(v.telephone, 14)},
                 {61, amount(v.columns[0])},
                 {75, amount(v.columns[1])},
                 {90, amount(v.columns[2])},
                 {104, amount(v.columns[3])},
                 {118, amount(v.balance)}});
}

// A title as SPTITLE prints it on the screen report (letter-spaced) or on printer model 1
// (expanded print).
inline std::string title(const std::string& text, bool screen) {
    const double n = static_cast<double>(text.size());
    if (screen) return line({{library::RoundHalfEven((132 - (2 * n - 1)) / 2 + 1), library::LetterSpaced(text)}});
    return line({{library::RoundHalfEven((132 - 2 * n) / 2 + 1), "\x1f" + text + "\x1e"}});
}

struct HeadingShape {
    int page = 1;
    bool screen = true;
    std::string division = "All Divisions";
    std::string agedLine = line({{55, "(Aged exactly by days)"}});
    std::string dateInWords = "March 15, 1992";
    std::string columns = "V e n d o r                           Terms       Telephone      Current       30 Days  "
                          "      60 Days       90 Days       Balance";
};
inline Lines heading(const HeadingShape& h = {}) {
    char pageText[16];
    std::snprintf(pageText, sizeof pageText, "Page %3d", h.page);
    return {line({{1, "ACME LTD"}, {125, pageText}}),
            line({{1, "Division : " + h.division}, {125, "92.03.15"}}),
            title("Aged Accounts Payable Report", h.screen),
            h.agedLine,
            title(h.dateInWords, h.screen),
            "",
            h.columns,
            "Code   Name                                    " + blanks(57) + "                      Due",
            std::string(132, '-'),
            ""};
}
inline Lines totals(const std::array<double, 4>& columns, double balance) {
    std::vector<std::pair<int, std::string>> t = {{8, "Totals"}};
    const int at[4] = {61, 75, 90, 104};
    for (int k = 0; k < 4; ++k) t.push_back({at[k], amount(columns[static_cast<size_t>(k)])});
    t.push_back({118, amount(balance)});
    std::vector<std::pair<int, std::string>> p = {{8, "Percent Totals"}};
    const int pat[4] = {66, 80, 95, 109};
    for (int k = 0; k < 4; ++k) p.push_back({pat[k], percent(columns[static_cast<size_t>(k)] / balance * 100)});
    return {std::string(132, '-'), line(t), line(p)};
}

// A data folder for VOLD: vendors added with their chains, then written.
struct AgedStation : ReportStation {
    std::vector<VendorRecord> vendors;
    std::vector<LedgerRecord> records;

    void add(VendorRecord v, std::vector<LedgerRecord> chain) {
        v.firstLedgerRecord = chain.empty() ? 0 : static_cast<int16_t>(records.size() + 2);
        for (size_t i = 0; i < chain.size(); ++i) {
            LedgerRecord r = chain[i];
            r.vendorCode = r.vendorCode2 = v.vendorCode;
            if (r.currencyCode == "C" && v.currencyCode != "C") r.currencyCode = v.currencyCode;
            r.nextRecord = i + 1 < chain.size() ? static_cast<int16_t>(records.size() + 3) : 0;
            records.push_back(r);
        }
        vendors.push_back(v);
    }

    // rate < 0: the posting control record is not set up.
    void writeFiles(float rate = 1.0f) {
        library::SystemParameterSet set = library::StandardSystemParameters(92, 12, '4', {});
        set.postingControl.exchangeRate = rate < 0 ? 0 : rate;
        for (size_t y = 0; y < 3; ++y) ws.state.fiscalYears[y] = set.years[y].pack();
        std::string bytes;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            std::string r = library::PadToWidth(record, 73);
            if (number == 6 && rate < 0) r[0] = ' ';
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (bytes.size() < at + 73) bytes.resize(at + 73, ' ');
            bytes.replace(at, 73, r);
        }
        write("SYSPARAM.RND", bytes);
        withVendorFiles(vendors);
        write("APBKET.RND", ledgerFile(records));
    }

    void divisions(const std::vector<std::string>& list) {
        ws.state.divisionCount = static_cast<int16_t>(list.size());
        for (size_t i = 0; i < list.size(); ++i) ws.state.divisionRecords[i + 1] = library::PadToWidth(list[i], 73);
    }
};

// The keys of the ten steps: each answer typed ("" = Enter on what the step shows), then the
// confirmation, then the screen report file chosen at the printer gate.
// A one-character field and the date field end as they are filled; a date or a longer answer
// clears the field first (Tab), and a longer answer ends with Enter.
inline void answerSteps(platform::ScriptedKeyboard& kb, const std::vector<std::string>& answers) {
    for (const std::string& a : answers) {
        const bool date = a.size() == 6 && a.find_first_not_of("0123456789") == std::string::npos;
        if (a.empty()) kb.enter();
        else if (a.size() == 1) kb.typeText(a);
        else if (date) kb.key(Tab).typeText(a);   // the date field starts at its last digit
        else kb.key(Tab).typeText(a).enter();
    }
}

inline VendorRecord payee(const std::string& code, const std::string& name, int netDays = 30,
                          const std::string& telephone = "", const std::string& currency = "C") {
    VendorRecord v = vendor(code, name);
    v.netDays = static_cast<int16_t>(netDays);
    v.telephone = library::RightJustify(telephone, 14);
    v.currencyCode = currency;
    return v;
}

// A page case run to the screen report file: its setUp, the files written with its rate, its
// answers confirmed and the screen report file chosen at the printer gate. The file must hold
// its expected lines and the end byte, the run go on to the viewer and every key be used;
// `after` checks what is left once the program ended.
template <class Case>
void ExpectScreenReport(const Case& c, library::ProgramFunction program,
                        const std::function<void(AgedStation&)>& after = {}) {
    SCOPED_TRACE(c.name);
    AgedStation s;
    c.setUp(s);
    s.writeFiles(c.rate);
    answerSteps(s.keyboard, c.answers);
    s.keyboard.typeText("y").key(ChangePrinter).typeText("O");
    bool ranOut = false;
    const library::ProgramEnd end = s.run(program, &ranOut);
    ASSERT_FALSE(ranOut) << s.row(23) << "|" << s.row(24);
    const Lines expected = c.expected + ScreenFileEnd;
    EXPECT_EQ(printedLines(s.bytes("SCREEN.REP")), expected);
    EXPECT_EQ(s.bytes("SCREEN.REP"), joined(expected));
    EXPECT_EQ(end.target, "RVUE");
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    if (after) after(s);
}

}  // namespace vold_testing
