#pragma once
// A data folder for the chart of accounts program: system parameters with a number of
// division/profit-centre pairs (the pairs of ledger_fixture.h), an optional ledger built by
// code, and ways to read the ledger files back record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/lcht.h"
#include "ledger/specialaccounts.h"
#include "ledger_fixture.h"
#include "library/program/frame.h"
#include "library/keyed/index.h"
#include "library/program/programend.h"
#include "library/files/sysparam.h"
#include "support/support.h"

namespace lcht_testing {

using ledger_testing::FileImage;
using ledger_testing::Image;

// A company record whose every byte can be told apart, with the account size in byte 22.
inline std::string CompanyBytes(char size) {
    std::string bytes = "@";
    for (int i = 1; i < library::sysparam::RecordLength; ++i) bytes += static_cast<char>('A' + i % 26);
    bytes[21] = size;
    return bytes;
}

inline std::vector<library::DivisionRecord> Divisions(int count) {
    std::vector<library::DivisionRecord> divisions;
    for (int i = 0; i < count; ++i) {
        const ledger_testing::Pair& p = ledger_testing::Pairs()[static_cast<size_t>(i)];
        library::DivisionRecord d;
        d.divisionCode = p.division;
        d.divisionName = library::PadToWidth("Division " + p.division, 29);
        d.profitCentreCode = p.profitCentre;
        d.profitCentreName = library::PadToWidth("Centre " + p.division + "/" + p.profitCentre, 29);
        divisions.push_back(d);
    }
    return divisions;
}

struct ChartStation : testsupport::TestStation {
    explicit ChartStation(int pairs = 1, const std::string& country = "C", const std::string& sizeMode = "G",
                          char storedSize = '4')
        : TestStation(stateFor(country, sizeMode)) {
        library::SystemParameterSet set = library::StandardSystemParameters(95, 12, storedSize, Divisions(pairs));
        set.company.bytes = CompanyBytes(storedSize);
        library::WriteSystemParameters(ws, set, 2);
    }

    static library::SharedState stateFor(const std::string& country, const std::string& sizeMode) {
        library::SharedState state = defaultTestState();
        state.countryCode = country;
        state.accountSizeMode = sizeMode;
        state.accountNumberLength = 4;
        return state;
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    std::string bytes(const std::string& name) const { return testsupport::readFile(path(name)); }
    void write(const std::string& name, const std::string& data) const { testsupport::writeFile(path(name), data); }

    FileImage index() const { return Image(path("GLINDEX.RND"), 8); }
    FileImage overflow() const { return Image(path("GLOVER.RND"), 8); }
    FileImage accounts() const { return Image(path("GLACCTS.RND"), ledger::AccountRecordLength); }
    FileImage balances() const { return Image(path("GLBUDGET.RND"), ledger::BalanceRecordLength); }
    FileImage specials() const { return Image(path("GLSPACCT.RND"), ledger::SpecialAccountsRecordLength); }

    std::vector<library::IndexEntry> entries(const FileImage& file) const {
        std::vector<library::IndexEntry> out;
        for (int k = 1; k <= file.count(); ++k) out.push_back(library::IndexEntry::unpack(file.record(k + 1)));
        return out;
    }
    ledger::AccountFileHeader accountHeader() const { return ledger::AccountFileHeader::unpack(accounts().record(1)); }
    ledger::AccountRecord account(int record) const { return ledger::AccountRecord::unpack(accounts().record(record)); }
    ledger::BalanceRecord balance(int record) const { return ledger::BalanceRecord::unpack(balances().record(record)); }

    // Runs LCHT. `ranOut` is set when the script ended before the program did: the files
    // then show the state at the key the program was waiting for.
    library::ProgramEnd run(bool* ranOut = nullptr) {
        try {
            library::ProgramEnd end = library::RunProgram(ws, ledger::LCHT0631);
            if (ranOut) *ranOut = false;
            return end;
        } catch (const platform::KeyScriptExhausted&) {
            if (!ranOut) throw;
            *ranOut = true;
            ws.files.closeAll();
            return {};
        }
    }
};

}  // namespace lcht_testing
