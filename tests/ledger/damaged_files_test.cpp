// Ledger files with damaged headers and pointers: a posting or a consolidation names the
// damaged file on row 24 and ends as on a fatal error before its first write, and every file
// is byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/postingengine.h"
#include "ledger_fixture.h"
#include "library/core/bytes.h"
#include "lcht_fixture.h"
#include "lmnt_fixture.h"

using namespace ledger;

namespace {

// Three table-driven tests put a posting, a consolidation and an account add through the same
// sequence: build a sound ledger, apply one damage to the bytes on disk, take a snapshot, run the
// program, then check the kind of ending, the message and the snapshot. The snapshot has to fall
// between the damage and the run, so that it holds the damaged bytes and any later write shows as
// a difference. Each table row starts from a new folder, so damages do not add up. The edits go
// through changeRecord, directly or by way of setCount and setCell.
struct PostingDamage {
    const char* name;
    std::function<void(const std::string& folder, const ledger_testing::Ledger&)> damage;
    std::string message;   // what row 24 starts with
};

// Rewrites record `record` of a file through `change`.
void changeRecord(const std::string& path, int length, int record, const std::function<void(std::string&)>& change) {
    std::string bytes = testsupport::readFile(path);
    // Records are numbered from 1 and the header is record 1, so record 3 of a file with 8-byte
    // records starts at offset 16. A record that starts beyond the end of the file makes substr
    // throw.
    std::string r = bytes.substr(static_cast<size_t>((record - 1) * length), static_cast<size_t>(length));
    change(r);
    // The change must keep the record's length: a longer or shorter result would shift every
    // record behind it and damage more than the case describes.
    bytes.replace(static_cast<size_t>((record - 1) * length), static_cast<size_t>(length), r);
    testsupport::writeFile(path, bytes);
}

// The count is the first two bytes of the header record, and the rest of the header stays as it
// was. It is stored as a signed 16-bit number, so a case can use -3 or 30000 but nothing above
// 32767.
void setCount(const std::string& path, int length, int count) {
    changeRecord(path, length, 1, [&](std::string& r) { r.replace(0, 2, library::PackInt16(static_cast<int16_t>(count))); });
}

// Goes through unpack and pack, so only the two detail numbers of one cell are meant to differ.
// The period is the index into cells as it stands, without subtracting 1: period 14 is cells[14].
void setCell(const std::string& folder, int balanceRecord, int period, int first, int last) {
    changeRecord(folder + "/GLBUDGET.RND", BalanceRecordLength, balanceRecord, [&](std::string& r) {
        BalanceRecord b = BalanceRecord::unpack(r);
        b.cells[static_cast<size_t>(period)].firstDetail = static_cast<int16_t>(first);
        b.cells[static_cast<size_t>(period)].lastDetail = static_cast<int16_t>(last);
        r = b.pack();
    });
}

}  // namespace

// Period 14 holds 1000's details at 2 and 4 and 2000's at 3 and 5 before the damage.
TEST(LedgerFilesDamaged, APostingNamesTheFileAndWritesNothing) {
    const std::string detail14 = "/GLBKET14.RND";
    const PostingDamage damages[] = {
        {"a detail count past the file",
         [&](const std::string& f, const ledger_testing::Ledger&) { setCount(f + detail14, DetailRecordLength, 30000); },
         "The file GLBKET14.RND is damaged: count 30000 but 4 records on file."},
        {"a negative detail count",
         [&](const std::string& f, const ledger_testing::Ledger&) { setCount(f + detail14, DetailRecordLength, -3); },
         "The file GLBKET14.RND is damaged: count -3 is negative."},
        {"a truncated last detail",
         [&](const std::string& f, const ledger_testing::Ledger&) {
             // The header keeps its count of 4. Losing 50 bytes leaves the fourth detail
             // incomplete, and only whole records are counted, hence the 3 in the message.
             const std::string bytes = testsupport::readFile(f + detail14);
             testsupport::writeFile(f + detail14, bytes.substr(0, bytes.size() - 50));
         },
         "The file GLBKET14.RND is damaged: count 4 but 3 records on file."},
        {"a cell's last detail past the file",
         [&](const std::string& f, const ledger_testing::Ledger& l) { setCell(f, l.balanceRecord.at("1000  ").at(1), 14, 2, 999); },
         "The file GLBUDGET.RND is damaged: cell 1000  0101/14: detail 999, outside 2-5."},
        {"a cell pointing into another account's chain",
         [&](const std::string& f, const ledger_testing::Ledger& l) { setCell(f, l.balanceRecord.at("1000  ").at(1), 14, 2, 3); },
         "The file GLBUDGET.RND is damaged: cell 1000  0101/14: detail 3 is not its own."},
        {"an index pointer past the account file",
         [&](const std::string& f, const ledger_testing::Ledger&) {
             // Record 2 is the first index entry, the one for 1000, and its last two bytes hold
             // the account record number. The expected text stops after "2-", leaving the upper
             // bound open.
             changeRecord(f + "/GLINDEX.RND", 8, 2, [](std::string& r) { r.replace(6, 2, library::PackInt16(999)); });
         },
         "The file GLINDEX.RND is damaged: 1000 points at record 999, outside 2-"},
    };
    for (const PostingDamage& d : damages) {
        SCOPED_TRACE(d.name);
        testsupport::TempFolder folder;
        platform::FakeClock clock;
        ledger_testing::Station s(folder.path(), clock);
        const ledger_testing::Ledger built = ledger_testing::BuildLedger(s.ws, {{"1000", 'B', {1}}, {"2000", 'B', {1}}});
        // Each entry adds one detail per account, so two entries give both accounts a chain of two
        // links. The four details fill records 2 to 5, which is the range the cell message quotes.
        for (double amount : {3.0, 4.0}) {
            JournalEntry e = ledger_testing::Entry(
                14, "950214", {ledger_testing::Line("1000", "01", "01", amount, 'D'), ledger_testing::Line("2000", "01", "01", amount, 'C')});
            ASSERT_FALSE(PostJournalLines(s.ws, e).problem);
        }
        // The damage edits files by path and not through the station, so the station gives up its
        // open files first and the next posting has to open the damaged ones.
        s.ws.files.closeAll();
        d.damage(folder.path(), built);
        const auto before = testsupport::folderSnapshot(folder.path());

        // A repetitive entry over three periods starting at the damaged one, so a write made to a
        // later period before the damage is noticed would also break the comparison.
        JournalEntry e = ledger_testing::Entry(
            14, "950215", {ledger_testing::Line("1000", "01", "01", 9, 'D'), ledger_testing::Line("2000", "01", "01", 9, 'C')}, "R", 3);
        // Stays false when the posting returns normally and when it ends with another kind of
        // ProgramEnd, so both fail the test.
        bool fatal = false;
        try {
            PostJournalLines(s.ws, e);
        } catch (const library::ProgramEnd& end) {
            fatal = end.kind == library::ProgramEnd::Kind::Fatal;
        }
        s.ws.files.closeAll();
        EXPECT_TRUE(fatal);
        // Compares only as many characters as the expected text has, so the row may continue. A
        // shorter or empty row simply compares unequal.
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 24).substr(0, d.message.size()), d.message);
        EXPECT_EQ(testsupport::folderSnapshot(folder.path()), before);
    }
}

// The consolidation fixture's period 14: 1000 0101 chains 2 -> 4, 2000 0101 chains 3 -> 6.
TEST(LedgerFilesDamaged, AConsolidationNamesTheFileAndWritesNothing) {
    using lmnt_testing::LmntStation;
    struct Damage {
        const char* name;
        std::function<void(LmntStation&)> damage;
        std::string message;
    };
    // Bytes 150 and 151 of a detail hold the number of the next one. Both numbers count the header
    // as record 1, so the first detail is 2.
    auto link = [](LmntStation& s, int record, int next) {
        changeRecord(s.path("GLBKET14.RND"), DetailRecordLength, record,
                     [&](std::string& r) { r.replace(150, 2, library::PackInt16(static_cast<int16_t>(next))); });
    };
    const Damage damages[] = {
        {"a chain loop across two accounts",
         [&](LmntStation& s) {
             // From 1000 the links now run 2, 4, 3, 6 and back to 2. The message names detail 3
             // because the change of owner is met there, before the loop closes.
             link(s, 4, 3);   // 1000's chain runs into 2000's, whose end leads back
             link(s, 6, 2);
         },
         "The file GLBKET14.RND is damaged: chain of 1000  0101: detail 3 is not its own."},
        {"a chain that comes back to its own detail",
         [&](LmntStation& s) { link(s, 4, 2); },
         "The file GLBKET14.RND is damaged: chain of 1000  0101: comes back to detail 2."},
        {"a link past the end of the details",
         [&](LmntStation& s) { link(s, 4, 999); },
         "The file GLBKET14.RND is damaged: chain of 1000  0101: detail 999 outside 2-7."},
        {"a detail count past the file",
         [&](LmntStation& s) { setCount(s.path("GLBKET14.RND"), DetailRecordLength, 300); },
         "The file GLBKET14.RND is damaged: count 300 but 6 records on file."},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        LmntStation s;
        lmnt_testing::ConsolidationLedger::write(s, false);
        d.damage(s);
        const auto before = s.snapshot();
        lmnt_testing::ConsolidationLedger::keys(s);
        bool fatal = false;
        try {
            // RunProgram hands the ending back as a value, unlike the direct posting call above,
            // which throws it. If the program gets past the damage and uses up the scripted keys,
            // the exception leaves fatal false and the checks below report the case.
            fatal = library::RunProgram(s.ws, ledger::LMNT0631).kind == library::ProgramEnd::Kind::Fatal;
        } catch (const platform::KeyScriptExhausted&) {
        }
        EXPECT_TRUE(fatal);
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 24).substr(0, d.message.size()), d.message);
        EXPECT_EQ(s.snapshot(), before);
    }
}

// The chart's own files under LCHT: each damage is met before the first write of an add.
TEST(LedgerFilesDamaged, TheChartNamesTheFileAndWritesNothing) {
    using lcht_testing::ChartStation;
    struct Damage {
        const char* name;
        std::function<void(ChartStation&)> damage;
        std::string message;
    };
    const Damage damages[] = {
        {"an overflow count past the file",
         [](ChartStation& s) { testsupport::writeFile(s.path("GLOVER.RND"), library::PackInt16(30000) + std::string(6, ' ')); },
         "The file GLOVER.RND is damaged: count 30000 but 0 records on file."},
        {"a negative index count", [](ChartStation& s) { setCount(s.path("GLINDEX.RND"), 8, -1); },
         "The file GLINDEX.RND is damaged: count -1 is negative."},
        {"an account count past the file",
         [](ChartStation& s) { setCount(s.path("GLACCTS.RND"), AccountRecordLength, 500); },
         "The file GLACCTS.RND is damaged: count 500 but 2 records on file."},
        {"a truncated last balance record",
         [](ChartStation& s) {
             // The header counts two balance records, in records 2 and 3. Cutting 10 bytes makes
             // record 3 incomplete, so one whole record remains against a count of 2.
             const std::string bytes = s.bytes("GLBUDGET.RND");
             s.write("GLBUDGET.RND", bytes.substr(0, bytes.size() - 10));
         },
         "The file GLBUDGET.RND is damaged: count 2 but 1 records on file."},
        {"an index pointer past the account file",
         [](ChartStation& s) {
             // Record 3 is the second index entry, for 4000. The two accounts occupy records 2 and
             // 3 of the account file, so 77 is out of range.
             changeRecord(s.path("GLINDEX.RND"), 8, 3, [](std::string& r) { r.replace(6, 2, library::PackInt16(77)); });
         },
         "The file GLINDEX.RND is damaged: 4000 points at record 77, outside 2-3."},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        ChartStation s(1);
        ledger_testing::BuildLedger(s.ws, {{"1000", 'B', {1}}, {"4000", 'I', {1}}});
        d.damage(s);
        const auto before = testsupport::folderSnapshot(s.folder.path());
        // Look 4000 up, then add 2000 and leave (the merge).
        s.keyboard.typeText("4000").enter().typeText("3");
        // The script covers the whole add even though a fatal end leaves part of it unread. A run
        // that overlooked the damage would thus have the keys to go on and write.
        s.keyboard.typeText("2000").enter().typeText("y").typeText("LOAN").enter();
        for (int i = 0; i < 7; ++i) s.keyboard.enter();
        s.keyboard.typeText("y").escape();
        // Tells a program still waiting for a key from one that ended: when the script runs out,
        // run sets this flag and returns a default ProgramEnd, whose kind says nothing about the
        // program.
        bool ranOut = false;
        const library::ProgramEnd end = s.run(&ranOut);
        EXPECT_FALSE(ranOut);
        EXPECT_EQ(end.kind, library::ProgramEnd::Kind::Fatal);
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 24).substr(0, d.message.size()), d.message);
        EXPECT_EQ(testsupport::folderSnapshot(s.folder.path()), before);
    }
}
