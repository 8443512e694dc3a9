#pragma once
// Fixture data folders for the general ledger utilities, written as bytes by code (never
// through the program's file layer, so that a test process has not yet looked for pending
// replacements in the folder when the program it forks is killed): SYSPARAM with the
// fiscal years 94, 95 and 96 and two division/profit-centre pairs, the ledger files from
// records, and a way to run LMNT with a scripted keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/lmnt.h"
#include "library/bytes.h"
#include "library/frame.h"
#include "library/index.h"
#include "library/prelude.h"
#include "library/programend.h"
#include "library/sysparam.h"
#include "support/support.h"

namespace lmnt_testing {

using ledger::AccountFileHeader;
using ledger::AccountRecord;
using ledger::BalanceFileHeader;
using ledger::BalanceRecord;
using ledger::DetailFileHeader;
using ledger::DetailRecord;
using library::IndexEntry;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Record n (1-based) of a file's bytes; blanks past the end, as the file layer reads it.
inline std::string recordOf(const std::string& bytes, int n, int length) {
    const size_t start = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
    std::string out(static_cast<size_t>(length), ' ');
    for (size_t i = 0; i < out.size() && start + i < bytes.size(); ++i) out[i] = bytes[start + i];
    return out;
}

inline int countOf(const std::string& bytes) { return bytes.empty() ? 0 : library::UnpackInt16(bytes.substr(0, 2)); }

inline IndexEntry entry(const std::string& key, int pointer) {
    return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)};
}

inline std::string indexFile(const std::vector<IndexEntry>& entries) {
    std::string bytes = library::IndexFileHeader{static_cast<int16_t>(entries.size())}.pack();
    for (const IndexEntry& e : entries) bytes += e.pack();
    return bytes;
}

// The two pairs of the test company: link 1 is 01/01, link 2 is 01/02.
inline std::vector<library::DivisionRecord> Divisions() {
    std::vector<library::DivisionRecord> divisions;
    for (const char* pc : {"01", "02"}) {
        library::DivisionRecord d;
        d.divisionCode = "01";
        d.divisionName = "Head office";
        d.profitCentreCode = pc;
        d.profitCentreName = "Centre " + std::string(pc);
        divisions.push_back(d);
    }
    return divisions;
}

inline std::string PairOf(int link) { return link == 1 ? "0101" : "0102"; }

// An account with links 1 and 2 carrying the pairs; `balances` gives link -> balance record.
inline AccountRecord account(const std::string& number, const std::map<int, int>& balances = {}, char statement = 'B') {
    AccountRecord a = AccountRecord::create(number, Divisions());
    a.description = library::PadToWidth("Account " + number, 30);
    a.statementType = statement;
    for (const auto& [link, record] : balances) a.links[static_cast<size_t>(link)].balanceRecord = static_cast<int16_t>(record);
    return a;
}

inline BalanceRecord balance(const std::string& number, int link) {
    return BalanceRecord::create(library::PadToWidth(number, 6) + PairOf(link));
}

inline DetailRecord detail(const std::string& key, double amount, int next, const std::string& comment = "posted") {
    DetailRecord d;
    d.balanceKey = key;
    d.sourceLedger = "GL";
    d.entryDate = "950210";
    d.entryNumber = 3;
    d.amount = amount;
    d.comment = library::PadToWidth(comment, 30);
    d.journalCode = "GL";
    d.journalSequence = 3;
    d.transactionType = 9;
    d.nextDetail = static_cast<int16_t>(next);
    return d;
}

// A detail file: a header with its counters and the records 2.. given.
inline std::string detailFile(const std::vector<DetailRecord>& records, float entryCounter = 3) {
    DetailFileHeader h;
    h.recordCount = static_cast<int16_t>(records.size());
    h[ledger::JournalCounter::EntryNumber] = entryCounter;
    h[ledger::JournalCounter::GeneralLedger] = entryCounter;
    h[ledger::JournalCounter::Purchases] = 2;
    h.tail = library::PadToWidth("      kept tail", 122);
    std::string bytes = h.pack();
    for (const DetailRecord& d : records) bytes += d.pack();
    return bytes;
}

// A data folder and a workstation for LMNT: working date 95.03.15, 4-digit accounts.
struct LmntStation : testsupport::TestStation {
    LmntStation() : TestStation(stateFor()) {
        write("SYSPARAM.RND", parameterBytes(library::StandardSystemParameters(95, 12, '4', Divisions())));
    }

    static library::SharedState stateFor() {
        library::SharedState state = defaultTestState();
        state.accountingDate = "950315";
        state.accountNumberLength = 4;
        state.accountSizeMode = "G";
        return state;
    }

    static std::string parameterBytes(const library::SystemParameterSet& set) {
        std::string bytes;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * library::sysparam::RecordLength;
            if (bytes.size() < at + library::sysparam::RecordLength) bytes.resize(at + library::sysparam::RecordLength, ' ');
            bytes.replace(at, library::sysparam::RecordLength, library::PadToWidth(record, library::sysparam::RecordLength));
        }
        return bytes;
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    std::string bytes(const std::string& name) const { return readFile(path(name)); }
    void write(const std::string& name, const std::string& data) const { writeFile(path(name), data); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    // GLACCTS with the accounts at records 2.. (activeAccounts: the live ones), GLBUDGET
    // with the balance records at 2.., GLINDEX and GLOVER as given.
    void writeLedger(const std::vector<AccountRecord>& accounts, const std::vector<BalanceRecord>& balances,
                     const std::vector<IndexEntry>& indexed, const std::vector<IndexEntry>& waiting = {},
                     AccountFileHeader accountHeader = {}, BalanceFileHeader balanceHeader = {}) {
        accountHeader.accountsCreated = static_cast<int16_t>(accounts.size());
        int live = 0;
        for (const IndexEntry& e : indexed) live += e.live() ? 1 : 0;
        accountHeader.activeAccounts = static_cast<int16_t>(live + static_cast<int>(waiting.size()));
        std::string a = accountHeader.pack();
        for (const AccountRecord& r : accounts) a += r.pack();
        write("GLACCTS.RND", a);
        balanceHeader.recordCount = static_cast<int16_t>(balances.size());
        std::string b = balanceHeader.pack();
        for (const BalanceRecord& r : balances) b += r.pack();
        write("GLBUDGET.RND", b);
        write("GLINDEX.RND", indexFile(indexed));
        write("GLOVER.RND", waiting.empty() ? std::string() : indexFile(waiting));
    }

    AccountFileHeader accountHeader() const { return AccountFileHeader::unpack(recordOf(bytes("GLACCTS.RND"), 1, 253)); }
    AccountRecord accountAt(int r) const { return AccountRecord::unpack(recordOf(bytes("GLACCTS.RND"), r, 253)); }
    BalanceFileHeader balanceHeader() const { return BalanceFileHeader::unpack(recordOf(bytes("GLBUDGET.RND"), 1, 642)); }
    BalanceRecord balanceAt(int r) const { return BalanceRecord::unpack(recordOf(bytes("GLBUDGET.RND"), r, 642)); }
    std::string balanceBytes(int r) const { return recordOf(bytes("GLBUDGET.RND"), r, 642); }
    std::vector<IndexEntry> indexEntries(const std::string& name = "GLINDEX.RND") const {
        const std::string b = bytes(name);
        std::vector<IndexEntry> out;
        for (int k = 1; k <= countOf(b); ++k) out.push_back(IndexEntry::unpack(recordOf(b, k + 1, 8)));
        return out;
    }
    std::string detailName(int period) const { return "GLBKET" + ledger::PeriodSuffix(period) + ".RND"; }
    DetailFileHeader detailHeader(int period) const {
        return DetailFileHeader::unpack(recordOf(bytes(detailName(period)), 1, 152));
    }
    DetailRecord detailAt(int period, int r) const { return DetailRecord::unpack(recordOf(bytes(detailName(period)), r, 152)); }

    // Every non-empty file of the folder by name (an empty file reads exactly as none).
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            std::string b = readFile(e.path().string());
            if (!b.empty()) files[e.path().filename().string()] = std::move(b);
        }
        return files;
    }

    // Runs LMNT; a script that runs out is a test failure, reported with row 24.
    library::ProgramEnd run() {
        try {
            return library::RunProgram(ws, ledger::LMNT0631);
        } catch (const platform::KeyScriptExhausted&) {
            ADD_FAILURE() << "the program asked for more keys; row 24: " << testsupport::trimmedRow(ws.screen, 24);
            return {};
        }
    }
};

}  // namespace lmnt_testing
