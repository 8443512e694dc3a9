#pragma once
// A data folder for the trial balance, built by code: the test ledger of tests/ledger
// (accounts linked to the pairs 01/01, 01/02, 02/01, 02/02), detail files written entry by
// entry with their chains and cumulative balances, SYSPARAM with the fiscal years ending
// 94.12.31, 95.12.31 and 96.12.31 and the division records asked for, the special accounts,
// and a workstation whose state is the menu's for a working date of 95.02.15 (period 14).
// The report goes to the printer port LPT1, a file in the folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ledger-reports/lbal.h"
#include "ledger-reports/ledger_reports_fixture.h"
#include "ledger/ledger_fixture.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/sysparam.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/program/programend.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"
#include "vendors/reports_fixture.h"

namespace lbal_testing {

using ledger::DetailRecord;
using ledger_reports_testing::Division;
using ledger_reports_testing::FourPairs;
using ledger_reports_testing::Posting;
using library::PadToWidth;
using namespace testsupport::keys;
using reports_testing::line;
using reports_testing::Lines;
using reports_testing::printedLines;
using reports_testing::operator+;

inline DetailRecord Detail(const std::string& date, double amount, const std::string& comment,
                           const std::string& journal = "GL", int type = 9) {
    return ledger_reports_testing::DetailOf(date, amount, comment, type, journal, journal == "GL" ? "GL" : "AP");
}

inline std::string money(double v, const char* mask = "#,###,###.##") { return library::FormatWithMask(std::abs(v), mask); }
inline std::string mark(double v) { return v > 0 ? " dr" : v < 0 ? " cr" : ""; }

// A title centred over the 132 columns in condensed print, the line starting with `lead`.
inline std::string titled(const std::string& title, const std::string& lead) {
    const int column = library::RoundHalfEven((132 - 2.0 * static_cast<double>(title.size())) / 2 + 1);
    std::string text = std::string(static_cast<size_t>(column - 1), ' ') + "\x1f" + title + "\x1e";
    text.replace(0, lead.size(), lead);
    return text;
}

// The whole page as the printer gets it: filled with empty lines to 66.
inline std::string page(Lines lines) {
    lines.resize(66, "");
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

inline std::string longDate(const std::string& date) {
    std::string text;
    library::SPREPDAT(date, text);
    return text;
}

struct LbalStation : testsupport::TestStation {
    LbalStation() {
        ledger_reports_testing::MenuStateOn950215(ws, "LBAL");
        ws.state.companyName = "ACME LTD";
        ws.state.linesPerPage = 66;
        keyboard.beforeKey = [this](size_t consumed) {
            const std::string row = testsupport::trimmedRow(ws.screen, 24);
            if (row.find("Press <space> to continue.") != std::string::npos && lastMessageAt != consumed) {
                messages.push_back(row.substr(row.find_first_not_of(' ')));
                lastMessageAt = consumed;
            }
            if (watch) watch(consumed);
        };
    }

    void trialBalanceMode() { ws.state.callerProgram = "LBA1" + ws.state.programSuffix; }

    void withSystemParameters(std::vector<library::DivisionRecord> divisions) {
        ws.state.divisionCount =
            static_cast<int16_t>(ledger_reports_testing::WriteSystemParameters(folder, std::move(divisions)).divisions.size());
    }

    void withAccounts(const std::vector<ledger_testing::TestAccount>& accounts, const std::map<std::string, std::string>& names) {
        built = ledger_testing::BuildLedger(ws, accounts);
        for (const auto& a : accounts) statement[ledger::AccountKey(a.number)] = a.statementType;
        const std::string path = folder.file("GLACCTS.RND");
        std::string bytes = testsupport::readFile(path);
        for (const auto& [number, name] : names) {
            const size_t at = static_cast<size_t>(built.accountRecord.at(ledger::AccountKey(number)) - 1) * 253 + 6;
            bytes.replace(at, 30, PadToWidth(name, 30));
        }
        testsupport::writeFile(path, bytes);
    }

    // GLSPACCT: special k -> account, and the product-line pairs (sales, cost).
    void withSpecialAccounts(const std::map<int, std::string>& specials,
                             const std::vector<std::pair<std::string, std::string>>& pairs = {}) {
        std::vector<std::string> records(static_cast<size_t>(ledger::FirstPairRecord + pairs.size()),
                                         std::string(17, ' '));
        ledger::SpecialAccountsHeader header;
        header.pairCount = static_cast<int16_t>(pairs.size());
        records[0] = header.pack();
        for (int k = 1; k <= ledger::SpecialAccountCount; ++k) {
            const auto it = specials.find(k);
            records[static_cast<size_t>(k)] = ledger::SpecialAccountRecord::written(it == specials.end() ? "" : it->second).pack();
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            ledger::ProductLinePair p;
            p.productLine = "A" + std::to_string(i);
            p.salesAccount = PadToWidth(pairs[i].first, 6);
            p.costAccount = PadToWidth(pairs[i].second, 6);
            p.profitCentre = "01";
            records[static_cast<size_t>(ledger::FirstPairRecord - 1) + i] = p.pack();
        }
        std::string bytes;
        for (const std::string& r : records) bytes += PadToWidth(r, 17);
        testsupport::writeFile(folder.file("GLSPACCT.RND"), bytes);
    }

    // Each posting's detail filed, numbered in order unless it has a number, as the posting
    // engine leaves them.
    void post(const std::vector<Posting>& postings) {
        ledger_reports_testing::PostDetails(folder, built, statement, details, postings, [this](DetailRecord& d) {
            if (d.entryNumber == 0) d.entryNumber = static_cast<float>(entries + 1);
            entries = static_cast<int>(d.entryNumber);
            d.journalSequence = d.entryNumber;
        });
    }

    void writeDetailFiles() { ledger_reports_testing::WriteDetailFiles(folder, details); }

    // The program run: the trial balance unless a test runs another ledger report.
    void (*program)(library::Workstation&) = ledger_reports::LBAL0631;
    library::ProgramEnd run() { return library::RunProgram(ws, program); }
    // Runs until the keys run out (the script is meant to end inside the program).
    void runOut() {
        try {
            library::RunProgram(ws, program);
            ADD_FAILURE() << "the program ended before its keys ran out";
        } catch (const platform::KeyScriptExhausted&) {
        }
    }

    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }
    std::string stepRow(int r) const { return library::TrimRight(PadToWidth(row(r), 79).substr(4, 74)); }
    std::string printed() const { return testsupport::readFile(folder.file("LPT1")); }

    ledger_testing::Ledger built;
    std::map<std::string, char> statement;
    std::map<int, std::vector<DetailRecord>> details;
    int entries = 0;
    std::vector<std::string> messages;
    size_t lastMessageAt = static_cast<size_t>(-1);
    std::function<void(size_t consumed)> watch;
};

// Keeps the step rows (5..78 of rows 1..25) each time "Are the above correct" stands on row 23.
inline void RecordConfirmations(LbalStation& s, std::vector<std::vector<std::string>>& into) {
    s.watch = [&s, &into](size_t) {
        if (s.row(23).find("Are the above correct") == std::string::npos) return;
        std::vector<std::string> rows(26);
        for (int r = 1; r <= 25; ++r) rows[static_cast<size_t>(r)] = s.stepRow(r);
        into.push_back(rows);
    };
}

}  // namespace lbal_testing
