#pragma once
// A data folder for the account screen display, built by code: the test ledger of
// tests/ledger (accounts with links to the pairs 01/01, 01/02, 02/01, 02/02), detail files
// written entry by entry with their chains and cumulative balances, SYSPARAM with the
// fiscal years 94, 95, 96 and the division records asked for, and a workstation whose
// shared state is the menu's for a working date of 95.02.15 (period 14).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ledger-reports/lvew.h"
#include "ledger-reports/ledger_reports_fixture.h"
#include "ledger/ledger_fixture.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/program/frame.h"
#include "library/program/programend.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

namespace lvew_testing {

using ledger::DetailRecord;
using ledger_reports_testing::Division;
using ledger_reports_testing::FourPairs;
using ledger_reports_testing::Posting;
using library::PadToWidth;
using namespace testsupport::keys;

inline DetailRecord Detail(const std::string& date, double amount, const std::string& comment = "Entry",
                           int type = 9, const std::string& source = "GL") {
    return ledger_reports_testing::DetailOf(date, amount, comment, type, source == "AP" ? "PJ" : "GL", source);
}

struct LvewStation : testsupport::TestStation {
    LvewStation() {
        ledger_reports_testing::MenuStateOn950215(ws, "LVEW");
        ws.state.currentDivision = "01";
        keyboard.beforeKey = [this](size_t consumed) {
            std::string row = testsupport::trimmedRow(ws.screen, 24);
            const std::string below = testsupport::trimmedRow(ws.screen, 25);
            if (below.find("Press <space> to continue.") != std::string::npos) row += " " + below;
            if (row.find("Press <space> to continue.") != std::string::npos && lastMessageAt != consumed) {
                messages.push_back(row.substr(row.find_first_not_of(' ')));
                lastMessageAt = consumed;
            }
            if (watch) watch(consumed);
        };
    }

    // SYSPARAM: the years ending 94.12.31, 95.12.31, 96.12.31 (the last one marked set up
    // only when asked) and the division records. The shared fiscalYears keep all three, as
    // the menu copies them marked or not.
    void withSystemParameters(std::vector<library::DivisionRecord> divisions, bool lastYearSetUp = true) {
        ledger_reports_testing::WriteSystemParameters(folder, std::move(divisions), lastYearSetUp);
    }

    void withAccounts(const std::vector<ledger_testing::TestAccount>& accounts) {
        built = ledger_testing::BuildLedger(ws, accounts);
        for (const auto& a : accounts) statement[ledger::AccountKey(a.number)] = a.statementType;
    }

    // Turns an account into a heading (or another type) in GLACCTS.
    void setAccountType(const std::string& account, char type) {
        const std::string path = folder.file("GLACCTS.RND");
        std::string bytes = testsupport::readFile(path);
        const size_t at = static_cast<size_t>(built.accountRecord.at(ledger::AccountKey(account)) - 1) * 253 + 36;
        bytes[at] = type;
        testsupport::writeFile(path, bytes);
    }

    // Each posting's detail filed as the posting engine leaves it.
    void post(const std::vector<Posting>& postings) {
        ledger_reports_testing::PostDetails(folder, built, statement, details, postings);
    }

    void writeDetailFiles() { ledger_reports_testing::WriteDetailFiles(folder, details); }

    // Keys: all divisions and all profit centres at start-up (with several of each).
    void allDivisions() { keyboard.key(Tab).enter().enter(); }
    // Keys: an account typed over the prompt.
    void account(const std::string& number) { keyboard.key(Tab).typeText(number).enter(); }

    library::ProgramEnd run() {
        return library::RunProgram(ws, ledger_reports::LVEW0631);
    }
    // Runs until the keys run out (the script is meant to end inside the program).
    void runOut() {
        try {
            library::RunProgram(ws, ledger_reports::LVEW0631);
            ADD_FAILURE() << "the program ended before its keys ran out";
        } catch (const platform::KeyScriptExhausted&) {
        }
    }

    std::string text(int row, int col, int length) const { return testsupport::screenText(ws.screen, row, col, length); }
    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }
    // The first row whose text holds `what`; 0 when none does.
    int rowHolding(const std::string& what) const {
        for (int r = 1; r <= 25; ++r)
            if (ws.screen.rowText(r).find(what) != std::string::npos) return r;
        return 0;
    }

    ledger_testing::Ledger built;
    std::map<std::string, char> statement;
    std::map<int, std::vector<DetailRecord>> details;
    std::vector<std::string> messages;
    size_t lastMessageAt = static_cast<size_t>(-1);
    std::function<void(size_t consumed)> watch;
};

}  // namespace lvew_testing
