#pragma once
// A small general ledger built by code on a temporary data folder, and an audit that reads
// the ledger files back byte by byte and checks what every posting must leave behind: each
// counted detail on file, each chain inside its period's file and in its own cell, each
// cell's balance the cumulative sum of the chains, each detail in at most one chain.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/postingengine.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/files/sysparam.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/filebytes.h"
#include "support/support.h"

namespace ledger_testing {

// The division/profit-centre pairs of the test company: link i is pair i.
struct Pair {
    std::string division, profitCentre;
};
inline const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = {{"01", "01"}, {"01", "02"}, {"02", "01"}, {"02", "02"}};
    return pairs;
}

struct TestAccount {
    std::string number;
    char statementType = 'B';
    std::vector<int> activeLinks = {1};   // links with a balance record
};

// Record numbers of what BuildLedger wrote.
struct Ledger {
    std::map<std::string, int> accountRecord;                 // account -> GLACCTS record
    std::map<std::string, std::map<int, int>> balanceRecord;  // account -> link -> GLBUDGET record
};

inline void put(library::Workstation& ws, int number, int record, const std::string& bytes) {
    ws.files.buffer(number).setWhole(bytes);
    ws.files.put(number, record);
}

// Writes GLINDEX (sorted), GLACCTS and GLBUDGET for the accounts, and closes them.
inline Ledger BuildLedger(library::Workstation& ws, std::vector<TestAccount> accounts) {
    Ledger built;
    library::OpenAccountIndex(ws, 2);
    library::OpenAccountFile(ws, 3);
    library::OpenBalanceFile(ws, 4);
    std::vector<library::DivisionRecord> divisions;
    for (const Pair& p : Pairs()) {
        library::DivisionRecord d;
        d.divisionCode = p.division;
        d.profitCentreCode = p.profitCentre;
        divisions.push_back(d);
    }
    int balanceCount = 0;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const TestAccount& a = accounts[i];
        ledger::AccountRecord record = ledger::AccountRecord::create(a.number, divisions);
        record.description = library::PadToWidth("Account " + a.number, 30);
        record.statementType = a.statementType;
        for (int link : a.activeLinks) {
            const Pair& p = Pairs()[static_cast<size_t>(link - 1)];
            ++balanceCount;
            const int r = balanceCount + 1;
            record.links[static_cast<size_t>(link)].balanceRecord = static_cast<int16_t>(r);
            put(ws, 4, r, ledger::BalanceRecord::create(ledger::BalanceKey(a.number, p.division, p.profitCentre)).pack());
            built.balanceRecord[ledger::AccountKey(a.number)][link] = r;
        }
        const int r = static_cast<int>(i) + 2;
        put(ws, 3, r, record.pack());
        built.accountRecord[ledger::AccountKey(a.number)] = r;
    }
    ledger::AccountFileHeader accountHeader;
    accountHeader.accountsCreated = static_cast<int16_t>(accounts.size());
    accountHeader.activeAccounts = static_cast<int16_t>(accounts.size());
    put(ws, 3, 1, accountHeader.pack());
    ledger::BalanceFileHeader balanceHeader;
    balanceHeader.recordCount = static_cast<int16_t>(balanceCount);
    put(ws, 4, 1, balanceHeader.pack());

    std::sort(accounts.begin(), accounts.end(),
              [](const TestAccount& x, const TestAccount& y) { return ledger::AccountKey(x.number) < ledger::AccountKey(y.number); });
    for (size_t i = 0; i < accounts.size(); ++i) {
        library::IndexEntry e;
        e.key = ledger::AccountKey(accounts[i].number);
        e.recordPointer = static_cast<int16_t>(built.accountRecord[e.key]);
        put(ws, 2, static_cast<int>(i) + 2, e.pack());
    }
    library::IndexFileHeader indexHeader;
    indexHeader.entryCount = static_cast<int16_t>(accounts.size());
    put(ws, 2, 1, indexHeader.pack());
    ws.files.closeAll();
    return built;
}

// The fiscal years of the tests: last year ends 94.12.31, this year 95.12.31 (period 14 is
// February 1995), next year 96.12.31 (a leap year).
inline std::array<std::string, 3> TestFiscalYears(bool nextYearSetUp = true) {
    library::FiscalYearRecord next = library::MonthEndFiscalYear(96, 12);
    if (!nextYearSetUp) next.setMark = " ";
    return {library::MonthEndFiscalYear(94, 12).pack(), library::MonthEndFiscalYear(95, 12).pack(), next.pack()};
}

// Payroll cheques ("PR"): the payroll programs lie outside the suite; their bank lines are
// posted here as payment entry posts its "CD" lines, with the payroll journal and counter.
inline const ledger::PostingVariant& PayrollChequeVariant() {
    static const ledger::PostingVariant variant = [] {
        ledger::PostingVariant v = ledger::PaymentEntryVariant();
        v.journalCode = "PR";
        v.journalCounter = ledger::JournalCounter::Payroll;
        return v;
    }();
    return variant;
}

// The system parameters of the tests: the fiscal years 94, 95 and 96 of month-end periods,
// account numbers of 4 digits, a division record for each pair.
inline library::SystemParameterSet TestSystemParameters() {
    std::vector<library::DivisionRecord> divisions;
    for (const Pair& p : Pairs()) {
        library::DivisionRecord d;
        d.divisionCode = p.division;
        d.divisionName = "Division " + p.division;
        d.profitCentreCode = p.profitCentre;
        divisions.push_back(d);
    }
    return library::StandardSystemParameters(95, 12, '4', divisions);
}

// The posting control with the periods closed up to `date`.
inline library::PostingControlRecord ClosedUpTo(const std::string& date) {
    library::PostingControlRecord control;
    control.setMark = "@";
    control.closingFlag = "Y";
    control.closingDate = date;
    return control;
}

inline std::string Line(const std::string& account, const std::string& division, const std::string& profitCentre,
                        double amount, char column) {
    ledger::JournalLine line;
    line.account = account;
    line.description = "line of " + account;
    line.division = division;
    line.profitCentre = profitCentre;
    line.amount = amount;
    line.column = column;
    return line.pack();
}

inline ledger::JournalEntry Entry(int period, const std::string& date, std::vector<std::string> lines,
                                  const std::string& type = "S", int months = 0) {
    ledger::JournalEntry e;
    e.lines = std::move(lines);
    e.lineCount = static_cast<int>(e.lines.size());
    e.postingType = type;
    e.transactionType = type == "S" ? 9 : type == "R" ? 10 : type == "V" ? 11 : 12;
    e.period = period;
    e.date = date;
    e.months = type == "R" ? months : type == "V" ? 1 : 0;
    e.comment = "Test entry";
    e.calendar = ledger::PeriodCalendar::fromFiscalYears(TestFiscalYears());
    return e;
}

// A workstation for the journal posting program on a folder.
struct Station {
    explicit Station(const std::string& folder, platform::Clock& clock)
        : ws(keyboard, clock, testsupport::pathsFor(folder), testsupport::TestStation::defaultTestState()) {
        ws.programCode = "LJRN";
        ws.errors.install();
    }
    testsupport::WatchedKeyboard keyboard;
    library::Workstation ws;
};

// A clock for processes that really wait on each other: a lock wait pauses briefly and the
// time of day stands still, so that the operator is never asked.
class YieldingClock : public platform::FakeClock {
public:
    void sleep(double) override { usleep(500); }
};

// ---------------------------------------------------------------------------------------
// Reading the files back

struct FileImage {
    std::string bytes;
    int length = 0;
    int records() const { return length == 0 ? 0 : static_cast<int>(bytes.size()) / length; }
    std::string record(int n) const {
        const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
        if (n < 1 || at + static_cast<size_t>(length) > bytes.size()) return std::string(static_cast<size_t>(length), ' ');
        return bytes.substr(at, static_cast<size_t>(length));
    }
    int count() const { return bytes.empty() ? 0 : library::UnpackInt16(bytes.substr(0, 2)); }
};

inline FileImage Image(const std::string& path, int length) { return {testsupport::readFile(path), length}; }

// All files of a folder by name (empty ones left out), for byte-identical comparisons.
inline std::map<std::string, std::string> Snapshot(const std::string& folder) { return testsupport::folderSnapshot(folder); }

struct CellChain {
    std::vector<int> records;     // firstDetail .. lastDetail
    std::vector<int> beyondLast;  // records the chain runs on to after lastDetail
    double sum = 0;               // of the records up to lastDetail, each rounded to 2 decimals
};

// What an audit found wrong; empty when the files are sound.
struct Audit {
    std::vector<std::string> faults;
    int orphans = 0;              // counted details in no chain
    int danglingTails = 0;        // records a chain runs on to past its lastDetail
    int chainedDetails = 0;
    double trialSum[ledger::PeriodCount + 1] = {};   // sum of cell balances over all records, per period
    double detailSum = 0;         // of every chained detail's amount

    bool sound() const { return faults.empty(); }
    std::string report() const {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }
};

// Reads GLACCTS, GLBUDGET and GLBKET01..36 of a folder. `crashed`: a posting was cut short,
// so counted details in no chain and one chain running a record past its lastDetail are
// allowed (the record was linked, the cell not yet written); everything else must hold.
inline Audit AuditLedger(const std::string& folder, bool crashed = false,
                         const std::map<std::string, double>& openingCells = {}) {
    Audit audit;
    auto fault = [&](const std::string& text) { audit.faults.push_back(text); };
    const FileImage accounts = Image(folder + "/GLACCTS.RND", ledger::AccountRecordLength);
    const FileImage balances = Image(folder + "/GLBUDGET.RND", ledger::BalanceRecordLength);
    std::map<std::string, char> statementType;
    for (int r = 2; r <= accounts.count() + 1; ++r) {
        const ledger::AccountRecord a = ledger::AccountRecord::unpack(accounts.record(r));
        statementType[a.accountNumber] = a.statementType;
    }
    std::array<FileImage, ledger::PeriodCount + 1> details;
    for (int p = 1; p <= ledger::PeriodCount; ++p) {
        details[static_cast<size_t>(p)] = Image(folder + "/GLBKET" + ledger::PeriodSuffix(p) + ".RND", ledger::DetailRecordLength);
        const FileImage& d = details[static_cast<size_t>(p)];
        if (d.count() < 0 || (d.count() > 0 && d.records() < d.count() + 1)) {
            fault("period " + std::to_string(p) + ": count " + std::to_string(d.count()) + " but " +
                  std::to_string(d.records()) + " records on file");
        }
    }
    std::map<std::pair<int, int>, int> chainedIn;   // (period, record) -> balance record
    for (int b = 2; b <= balances.count() + 1; ++b) {
        const ledger::BalanceRecord rec = ledger::BalanceRecord::unpack(balances.record(b));
        const std::string account = rec.balanceKey.substr(0, 6);
        if (!statementType.count(account)) fault("balance record " + std::to_string(b) + " of unknown account");
        const bool income = statementType[account] == 'I';
        double cumulative = 0;
        for (int p = 1; p <= ledger::PeriodCount; ++p) {
            if (income && (p == 1 || p == 13 || p == 25)) cumulative = 0;
            const ledger::PeriodCell& cell = rec.cells[static_cast<size_t>(p)];
            const FileImage& d = details[static_cast<size_t>(p)];
            const std::string where = "record " + std::to_string(b) + " period " + std::to_string(p);
            if ((cell.firstDetail == 0) != (cell.lastDetail == 0)) fault(where + ": one chain end is 0");
            CellChain chain;
            std::set<int> seen;
            int at = cell.firstDetail;
            bool pastLast = false;
            while (at != 0) {
                if (at < 2 || at > d.count() + 1) {
                    fault(where + ": chain points at " + std::to_string(at) + " outside the file's " +
                          std::to_string(d.count()) + " details");
                    break;
                }
                if (!seen.insert(at).second) {
                    fault(where + ": chain loops at " + std::to_string(at));
                    break;
                }
                const ledger::DetailRecord detail = ledger::DetailRecord::unpack(d.record(at));
                if (detail.balanceKey != rec.balanceKey) fault(where + ": detail " + std::to_string(at) + " of another key");
                if (chainedIn.count({p, at})) fault(where + ": detail " + std::to_string(at) + " in two chains");
                chainedIn[{p, at}] = b;
                if (pastLast) {
                    chain.beyondLast.push_back(at);
                } else {
                    chain.records.push_back(at);
                    chain.sum += library::RoundReal(detail.amount, 2);
                    audit.detailSum += library::RoundReal(detail.amount, 2);
                }
                if (at == cell.lastDetail) pastLast = true;
                at = detail.nextDetail;
            }
            if (cell.firstDetail != 0 && !pastLast) fault(where + ": chain does not reach its last detail");
            audit.danglingTails += static_cast<int>(chain.beyondLast.size());
            audit.chainedDetails += static_cast<int>(chain.records.size());
            cumulative += chain.sum;
            double expected = cumulative;
            if (auto it = openingCells.find(rec.balanceKey + ledger::PeriodSuffix(p)); it != openingCells.end()) {
                expected += it->second;
            }
            if (std::fabs(cell.balance - expected) > 0.004) {
                fault(where + ": balance " + std::to_string(cell.balance) + ", chains sum to " + std::to_string(expected));
            }
            audit.trialSum[p] += cell.balance;
        }
    }
    for (int p = 1; p <= ledger::PeriodCount; ++p) {
        const FileImage& d = details[static_cast<size_t>(p)];
        for (int r = 2; r <= d.count() + 1; ++r) {
            if (!chainedIn.count({p, r})) ++audit.orphans;
        }
    }
    if (!crashed) {
        if (audit.orphans > 0) fault(std::to_string(audit.orphans) + " details in no chain");
        if (audit.danglingTails > 0) fault("a chain runs past its last detail");
    } else if (audit.danglingTails > 1) {
        fault(std::to_string(audit.danglingTails) + " records past the ends of chains");
    }
    return audit;
}

}  // namespace ledger_testing
