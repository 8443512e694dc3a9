/*
 * Builds ledger files as byte strings from records held in memory, and reads them back by record
 * number. The free functions make single records and whole files, LmntStation puts them in its
 * folder and decodes them again, and the ledger structs at the end combine both into the starting
 * state of one job. The ledger files share one numbering: record 1 is the header, so element i of
 * a vector (from 0) becomes record i + 2, and the pointers in index entries, account links,
 * balance cells and details count that way. A test writes a ledger, queues the keys and then runs
 * the program; the station's constructor has already written SYSPARAM.
 */
#pragma once
// Fixture data folders for the general ledger utilities, written as bytes by code (never
// through the program's file layer, so that a test process has not yet looked for pending
// replacements in the folder when the program it forks is killed): SYSPARAM with the
// fiscal years 94, 95 and 96 and two division/profit-centre pairs, the ledger files from
// records, and a way to run LMNT with a scripted keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/lmnt.h"
#include "library/core/bytes.h"
#include "library/program/frame.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/files/sysparam.h"
#include "support/filebytes.h"
#include "support/support.h"
#include "vendors/vendorfile.h"

namespace lmnt_testing {

using ledger::AccountFileHeader;
using ledger::AccountRecord;
using ledger::BalanceFileHeader;
using ledger::BalanceRecord;
using ledger::DetailFileHeader;
using ledger::DetailRecord;
using library::IndexEntry;
using library::PadToWidth;

using testsupport::readFile;
using testsupport::writeFile;

// Record n (1-based) of a file's bytes; blanks past the end, as the file layer reads it.
inline std::string recordOf(const std::string& bytes, int n, int length) {
    // BytesAt counts bytes from 1, hence the + 1: record 3 of an 8-byte file starts at byte 17.
    return library::BytesAt(bytes, (n - 1) * length + 1, length);
}

// The record count is the first two bytes of the header. An empty file has no header, so it is
// answered with 0 before anything is unpacked.
inline int countOf(const std::string& bytes) { return bytes.empty() ? 0 : library::UnpackInt16(bytes.substr(0, 2)); }

// A negative pointer marks a deleted entry and its absolute value is still the record:
// entry("1000", -3) is the deleted account in record 3. The key is padded to 6, the width the
// account number also has inside balance and detail keys.
inline IndexEntry entry(const std::string& key, int pointer) {
    return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)};
}

// Entries are written in the order given, without sorting, so callers list them in key order. The
// count in the header includes deleted entries.
inline std::string indexFile(const std::vector<IndexEntry>& entries) {
    std::string bytes = library::IndexFileHeader{static_cast<int16_t>(entries.size())}.pack();
    for (const IndexEntry& e : entries) bytes += e.pack();
    return bytes;
}

// The two pairs of the test company: link 1 is 01/01, link 2 is 01/02.
inline std::vector<library::DivisionRecord> Divisions() {
    // The order matters: the first element becomes link 1 and the second link 2, and PairOf must
    // name the same pairs in the same order.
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

// Any link other than 1 gives the second pair, so only 1 and 2 make sense here.
inline std::string PairOf(int link) { return link == 1 ? "0101" : "0102"; }

// An account with links 1 and 2 carrying the pairs; `balances` gives link -> balance record.
inline AccountRecord account(const std::string& number, const std::map<int, int>& balances = {}, char statement = 'B') {
    // Every account is created with both pairs named. A link missing from `balances` keeps the
    // balance record that create gave it, which is how a pair that is named but not open is made.
    AccountRecord a = AccountRecord::create(number, Divisions());
    a.description = library::PadToWidth("Account " + number, 30);
    a.statementType = statement;
    // The link number is used directly as the subscript: {{1, 2}, {2, 3}} puts balance record 2 in
    // links[1] and 3 in links[2].
    for (const auto& [link, record] : balances) a.links[static_cast<size_t>(link)].balanceRecord = static_cast<int16_t>(record);
    return a;
}

// The key is the number padded to 6 and then the four characters of the pair: balance("1000", 2)
// has the key "1000  0102".
inline BalanceRecord balance(const std::string& number, int link) {
    return BalanceRecord::create(library::PadToWidth(number, 6) + PairOf(link));
}

// The key is stored as given, so the caller must pass all ten characters, blanks included. `next`
// is the file record of the next detail in the chain, and 0 ends the chain.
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
    // The count leaves out the header: three details give 3 and occupy records 2 to 4.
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
    // stateFor is static because it is called here before the base class exists. It also lets a
    // test build a second workstation on the same folder with the same state.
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
            // Records are placed by number, so the string grows with blanks to reach each one. If
            // numbers 1 and 3 were given, record 2 would be left as blanks.
            if (bytes.size() < at + library::sysparam::RecordLength) bytes.resize(at + library::sysparam::RecordLength, ' ');
            // The text is padded to the full record length so that the replacement does not
            // shorten the string and shift the records behind it.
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
        // The headers are taken by value and only their counters are overwritten; whatever else
        // the caller put in them, such as a recognisable tail, goes to disk unchanged.
        accountHeader.accountsCreated = static_cast<int16_t>(accounts.size());
        int live = 0;
        for (const IndexEntry& e : indexed) live += e.live() ? 1 : 0;
        // Each waiting entry counts as live, in addition to the live ones in the index.
        // RemovalLedger with `waiting` has 2 live entries and 1 waiting, so activeAccounts is 3
        // while accountsCreated is 4, as that includes the deleted account.
        accountHeader.activeAccounts = static_cast<int16_t>(live + static_cast<int>(waiting.size()));
        std::string a = accountHeader.pack();
        for (const AccountRecord& r : accounts) a += r.pack();
        write("GLACCTS.RND", a);
        balanceHeader.recordCount = static_cast<int16_t>(balances.size());
        std::string b = balanceHeader.pack();
        for (const BalanceRecord& r : balances) b += r.pack();
        write("GLBUDGET.RND", b);
        write("GLINDEX.RND", indexFile(indexed));
        // With nothing waiting the overflow is a file of no bytes, not a header with a count of 0,
        // so it does not show up in a snapshot.
        write("GLOVER.RND", waiting.empty() ? std::string() : indexFile(waiting));
    }

    // The lengths passed to recordOf here and below (253, 642, 8 and 152) must equal the packed
    // size of each record type, or every record after the first is read from the wrong place.
    AccountFileHeader accountHeader() const { return AccountFileHeader::unpack(recordOf(bytes("GLACCTS.RND"), 1, 253)); }
    AccountRecord accountAt(int r) const { return AccountRecord::unpack(recordOf(bytes("GLACCTS.RND"), r, 253)); }
    BalanceFileHeader balanceHeader() const { return BalanceFileHeader::unpack(recordOf(bytes("GLBUDGET.RND"), 1, 642)); }
    BalanceRecord balanceAt(int r) const { return BalanceRecord::unpack(recordOf(bytes("GLBUDGET.RND"), r, 642)); }
    std::string balanceBytes(int r) const { return recordOf(bytes("GLBUDGET.RND"), r, 642); }
    std::vector<IndexEntry> indexEntries(const std::string& name = "GLINDEX.RND") const {
        const std::string b = bytes(name);
        std::vector<IndexEntry> out;
        // Entry k is in record k + 1, after the header. Deleted entries are returned too, with
        // their negative pointers.
        for (int k = 1; k <= countOf(b); ++k) out.push_back(IndexEntry::unpack(recordOf(b, k + 1, 8)));
        return out;
    }
    std::string detailName(int period) const { return "GLBKET" + ledger::PeriodSuffix(period) + ".RND"; }
    DetailFileHeader detailHeader(int period) const {
        return DetailFileHeader::unpack(recordOf(bytes(detailName(period)), 1, 152));
    }
    DetailRecord detailAt(int period, int r) const { return DetailRecord::unpack(recordOf(bytes(detailName(period)), r, 152)); }

    // Every non-empty file of the folder by name (an empty file reads exactly as none).
    std::map<std::string, std::string> snapshot() const { return testsupport::folderSnapshot(folder.path()); }

    // Runs LMNT; a script that runs out is a test failure, reported with row 24.
    library::ProgramEnd run() {
        // ADD_FAILURE does not stop the test, so an empty ProgramEnd is returned and the checks
        // after run() still execute. Other exceptions pass through to the caller.
        try {
            return library::RunProgram(ws, ledger::LMNT0631);
        } catch (const platform::KeyScriptExhausted&) {
            ADD_FAILURE() << "the program asked for more keys; row 24: " << testsupport::trimmedRow(ws.screen, 24);
            return {};
        }
    }
};

// ---------------------------------------------------------------------------------------
// The ledgers of the job tests

// 2000 live in both pairs; 1000 deleted; 3000 live with its second pair named but not open;
// 1500 added at the chart, still in the overflow when `waiting`, else already in the index.
struct RemovalLedger {
    static void write(LmntStation& s, bool waiting = true) {
        AccountRecord deleted = account("1000", {{1, 4}});
        // Deletion shows in two places: the account record loses its number to this mark, while
        // its index entry keeps the key 1000 with pointer -3. The link to balance record 4 stays
        // in place.
        deleted.accountNumber = "*@*@*@";
        std::vector<BalanceRecord> balances = {balance("2000", 1), balance("2000", 2), balance("1000", 1),
                                               balance("3000", 1), balance("1500", 1)};
        for (size_t i = 0; i < balances.size(); ++i) {
            // Each balance gets values of its own, so it can be recognised after it has moved:
            // record 4, the one of account 1000, carries 300 and has 4 at both ends of its period
            // 14 chain.
            balances[i].carryForward = 100.0 * static_cast<double>(i + 1);
            balances[i].cells[14].firstDetail = balances[i].cells[14].lastDetail = static_cast<int16_t>(i + 2);
        }
        BalanceFileHeader balanceHeader;
        balanceHeader.rest = PadToWidth("balance header tail", 634);
        AccountFileHeader accountHeader;
        accountHeader.rest = PadToWidth("account header tail", 243);
        s.writeLedger({account("2000", {{1, 2}, {2, 3}}), deleted, account("3000", {{1, 5}}), account("1500", {{1, 6}})},
                      balances,
                      waiting ? std::vector<IndexEntry>{entry("1000", -3), entry("2000", 2), entry("3000", 4)}
                              : std::vector<IndexEntry>{entry("1000", -3), entry("1500", 5), entry("2000", 2), entry("3000", 4)},
                      waiting ? std::vector<IndexEntry>{entry("1500", 5)} : std::vector<IndexEntry>{}, accountHeader,
                      balanceHeader);
        // The single detail is record 2, the one named by balance record 2 (2000/0101).
        s.write("GLBKET14.RND", detailFile({detail("2000  0101", 10, 0)}));
    }
};

// One account with one balance record filled for all 36 periods, twelve for each of three years.
// Balances are 10 times the period and budgets 5 times, so period 14 has 140 and 70; periods 1 to
// 12 are given no budget.
struct ResetLedger {
    static void write(LmntStation& s) {
        BalanceRecord b = balance("1000", 1);
        b.carryForward = 250;
        for (int p = 1; p <= 36; ++p) {
            b.cells[static_cast<size_t>(p)].balance = 10.0 * p;
            if (p > 12) b.cells[static_cast<size_t>(p)].budget = 5.0 * p;
        }
        // One period in each year has a chain of a single detail, record 2 of that period's file.
        // Its amount equals the balance of the cell: 50, 140 and 300.
        for (int p : {5, 14, 30}) b.cells[static_cast<size_t>(p)].firstDetail = b.cells[static_cast<size_t>(p)].lastDetail = 2;
        s.writeLedger({account("1000", {{1, 2}})}, {b}, {entry("1000", 2)});
        for (int p : {5, 14, 30}) s.write(s.detailName(p), detailFile({detail("1000  0101", 10.0 * p, 0)}));
    }
};

// Period 14: 1000/0101 chains 2 -> 4 (10.004 + 2.50), 1000/0102 chains 7 (1.25), 2000/0101
// chains 3 -> 6 (5 - 5 = 0), the deleted 3000 chains 5. Period 15: 1000/0101 chains 2 (4),
// 1500 (in the overflow when `waiting`) chains 3 (7). Period 13: only the deleted account has
// a chain.
struct ConsolidationLedger {
    static void write(LmntStation& s, bool waiting = true) {
        AccountRecord deleted = account("3000", {{1, 5}});
        deleted.accountNumber = "*@*@*@";
        std::vector<BalanceRecord> b = {balance("1000", 1), balance("1000", 2), balance("2000", 1), balance("3000", 1),
                                        balance("1500", 1)};
        auto chain = [&](int record, int period, int first, int last) {
            // `record` is the number in the file, so 2 is taken off to find the element: chain(4,
            // 14, 3, 6) changes b[2], the balance of 2000/0101.
            ledger::PeriodCell& cell = b[static_cast<size_t>(record - 2)].cells[static_cast<size_t>(period)];
            cell.firstDetail = static_cast<int16_t>(first);
            cell.lastDetail = static_cast<int16_t>(last);
            // 99 and 33 match none of the chain totals in the detail files, so a cell left alone
            // can be told from one worked out again from its details.
            cell.balance = 99;
            cell.budget = 33;
        };
        chain(2, 14, 2, 4);
        chain(3, 14, 7, 7);
        chain(4, 14, 3, 6);
        chain(5, 14, 5, 5);
        chain(5, 13, 2, 2);
        chain(2, 15, 2, 2);
        chain(6, 15, 3, 3);
        s.writeLedger({account("1000", {{1, 2}, {2, 3}}), account("2000", {{1, 4}}), deleted, account("1500", {{1, 6}})},
                      b,
                      waiting ? std::vector<IndexEntry>{entry("1000", 2), entry("2000", 3), entry("3000", -4)}
                              : std::vector<IndexEntry>{entry("1000", 2), entry("1500", 5), entry("2000", 3), entry("3000", -4)},
                      waiting ? std::vector<IndexEntry>{entry("1500", 5)} : std::vector<IndexEntry>{});
        s.write("GLBKET13.RND", detailFile({detail("3000  0101", 8, 0)}));
        // The order of this list fixes the record numbers that the chains above rely on. The first
        // element is record 2 and its next, 4, is the third element; inserting a detail in the
        // middle would break the chains.
        s.write("GLBKET14.RND",
                detailFile({detail("1000  0101", 10.004, 4), detail("2000  0101", 5, 6), detail("1000  0101", 2.5, 0),
                            detail("3000  0101", 7, 0), detail("2000  0101", -5, 0), detail("1000  0102", 1.25, 0)}));
        s.write("GLBKET15.RND", detailFile({detail("1000  0101", 4, 0), detail("1500  0101", 7, 0)}));
    }
    // January to March 1995: periods 13 to 15.
    static void keys(LmntStation& s) {
        // The keys are only queued here, so this must be called before the program is run.
        s.keyboard.typeText("4").typeText("y").typeText("\t950101").typeText("\t950331");
        s.keyboard.typeText("y").typeText("y").typeText("6");
    }
};

// 1000 is renumbered 3000, a number whose only index entry is deleted.
struct RenumberingLedger {
    static void write(LmntStation& s) {
        AccountRecord deleted = account("3000");
        deleted.accountNumber = "*@*@*@";
        // The deleted 3000 is in record 4 and has no balance records, while 1000 owns balance
        // records 2 and 3.
        s.writeLedger({account("1000", {{1, 2}, {2, 3}}), account("2000", {{1, 4}}), deleted},
                      {balance("1000", 1), balance("1000", 2), balance("2000", 1)},
                      {entry("1000", 2), entry("2000", 3), entry("3000", -4)});
        s.write("GLBKET13.RND", detailFile({detail("2000  0101", 1, 0)}));
        // No chains are set in the balance cells of this ledger, so a detail is tied to its
        // account only by its key. Both pairs of 1000 appear, with a detail of 2000 between them.
        s.write("GLBKET14.RND", detailFile({detail("1000  0101", 1, 0), detail("2000  0101", 2, 0), detail("1000  0102", 3, 0)}));
        s.write("GLBKET15.RND", "");

        // Specials in records 2 and 5, an unused record 40 holding the number, two pairs and
        // an old pair past the count.
        std::vector<std::string> special(52, std::string(17, ' '));
        // Record 1 holds the count of pairs. With 2, the pairs in records 50 and 51 are within it
        // and record 52 is past it.
        special[0] = PadToWidth(library::PackInt16(2), 17);
        special[1] = PadToWidth("@1000", 17);
        special[4] = PadToWidth("@2000", 17);
        special[39] = PadToWidth("x1000", 17);
        // The pairs are exactly 17 characters (3 + 6 + 6 + 2) and are not padded; a different
        // length would shift the records after it. The number 1000 is first in record 50 and
        // second in record 51.
        special[49] = "AAA1000  2000  01";
        special[50] = "BBB4000  1000  01";
        special[51] = "CCC1000  1000  01";
        std::string specials;
        for (const std::string& r : special) specials += r;
        s.write("GLSPACCT.RND", specials);

        vendors::VendorFileHeader vh;
        vh.vendorsCreated = 2;
        vendors::VendorRecord acme;
        acme.vendorCode = "ACME";
        // One vendor uses the account being renumbered and the other does not, so a change to the
        // wrong record would show.
        acme.expenseAccount = "1000";
        vendors::VendorRecord beta;
        beta.vendorCode = "BETA";
        beta.expenseAccount = "2000";
        s.write("APVEND.RND", vh.pack() + acme.pack() + beta.pack());

        std::string item(780, ' ');
        // Offsets count from 0 within the item record, and each replacement has the length it
        // replaces, so the record stays 780 bytes. The three numbers are 54 bytes apart; the first
        // two are 1000 and the last is 2000.
        item.replace(514, 10, "1000  ITEM");
        item.replace(568, 6, "1000  ");
        item.replace(622, 6, "2000  ");
        s.write("IVTOP.RND", PadToWidth(library::PackInt16(1), 780) + item);

        // This file has no header: the invoice is its first record. The filler makes any byte
        // changed outside the ten-character key visible.
        std::string invoice(75, 'z');
        invoice.replace(18, 10, "1000  ABCD");
        s.write("JCGLINVS.RND", invoice);
        s.write("PRBKET03.RND", "");
    }
};

}  // namespace lmnt_testing
