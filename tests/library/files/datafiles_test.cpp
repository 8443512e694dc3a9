/*
 * Runs the numbered-file layer against real files in a temporary folder and then reads the bytes
 * back from disk, so both the calls and the file layout are pinned. Record 1 of a counted file
 * carries a two-byte count n and the data follow in records 2 to n + 1, which is why an append
 * returns the old count plus 2. Callers fill the buffer of a file number first, then put or append
 * it. Contention comes from a forked process or from a second handle in the same process. The fake
 * clock supplies the digits of work file names and lets lock waits run out without real delay.
 */
#include "library/files/datafiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <numeric>
#include <set>

#include "datafiles_fixture.h"
#include "library/core/bytes.h"
#include "platform/clock.h"

using namespace library;
using datafiles_testing::readFile;
using datafiles_testing::Station;
using datafiles_testing::writeFile;

namespace {

// Records are numbered from 1, so record 2 of length 8 is bytes 8 to 15 of the string. A file too
// short to reach the record makes substr throw, so tests check the size first where it matters.
std::string recordAt(const std::string& file, int recordNumber, int length) {
    return file.substr(static_cast<size_t>((recordNumber - 1) * length), static_cast<size_t>(length));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The two views of one buffer

TEST(RecordBuffer, FieldAndWholeViewsShareTheBytes) {
    // The widths add up to 11 in a 12-byte record, which leaves the last byte outside every field.
    // A new buffer starts as blanks.
    RecordBuffer buffer(12, {6, 2, 3});
    EXPECT_EQ(buffer.whole(), std::string(12, ' '));

    // A value is fitted to its field: "AB" is padded to six bytes and "TOO LONG" is cut to "TO",
    // so no field spills into its neighbour.
    buffer.setField(0, "AB");
    buffer.setField(1, "TOO LONG");
    buffer.setField(2, "xyz");
    EXPECT_EQ(buffer.whole(), "AB    TOxyz ");   // the byte past the fields is not in any view

    // Nine characters replace all twelve bytes. The old "z" must not survive behind them, so the
    // rest becomes blank and field 2 reads "9" and two blanks.
    buffer.setWhole("123456789");
    EXPECT_EQ(buffer.field(0), "123456");
    EXPECT_EQ(buffer.field(1), "78");
    EXPECT_EQ(buffer.field(2), "9  ");   // a short whole record is blank-padded

    // Byte positions count from 1, so position 11 is the last byte but one: "Q" and "R" fit and
    // "S" is dropped. Position 7 is likewise where field 1 starts, after six bytes.
    buffer.setBytesAt(11, "QRS");        // cut at the end of the record
    EXPECT_EQ(buffer.whole(), "123456789 QR");
    EXPECT_EQ(buffer.bytesAt(7, 2), "78");
}

TEST(RecordBuffer, FieldsNeverReachPastTheRecord) {
    // The widths ask for 7 bytes of a 5-byte record. The second field starts after three bytes and
    // is clipped to the two that remain, for reading and for writing.
    RecordBuffer buffer(5, {3, 4});
    EXPECT_EQ(buffer.field(1).size(), 2u);
    buffer.setField(1, "WXYZ");
    EXPECT_EQ(buffer.whole(), "   WX");
}

// ---------------------------------------------------------------------------------------
// Count header and appending

TEST(FileTable, AppendToAnEmptyFileWritesRecordTwoAndCountOne) {
    Station s;
    const std::string path = s.file("APOVER.RND");
    s.ws.files.open(3, path, 8, {6, 2});
    EXPECT_EQ(s.ws.files.readCount(3), 0);   // an empty file counts 0, not a blank header

    s.ws.files.buffer(3).setField(0, "V00001");
    s.ws.files.buffer(3).setField(1, PackInt16(1));
    // The old count is 0, so the record goes to 0 + 2 = 2 and the count becomes 1. The file is
    // then two records of 8 bytes, 16 in all.
    EXPECT_EQ(s.ws.files.appendRecord(3), 2);

    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(UnpackInt16(recordAt(bytes, 1, 8)), 1);
    EXPECT_EQ(recordAt(bytes, 2, 8), "V00001" + PackInt16(1));
    EXPECT_EQ(s.ws.files.readCount(3), 1);
    // appendRecord takes and releases the lock itself; one left behind would hold up the other
    // workstations.
    EXPECT_FALSE(s.ws.files.anyLockHeld());
    // The buffer keeps the appended record through the close and reopen.
    EXPECT_EQ(s.ws.files.buffer(3).field(0), "V00001");
}

TEST(FileTable, LaterAppendsReplaceOnlyTheCountBytesOfRecordOne) {
    Station s;
    const std::string path = s.file("APBKET.RND");
    // The header record is exactly 128 bytes: 2 of count, 11 of text and 115 of filler. The
    // recognisable text shows whether an append rewrites more than the count.
    const std::string header = PackInt16(2) + std::string("HEADER-REST") + std::string(128 - 13, '#');
    writeFile(path, header + std::string(128, 'a') + std::string(128, 'b'));

    s.ws.files.open(5, path, 128);
    s.ws.files.buffer(5).setWhole("NEW RECORD");
    // The stored count of 2 puts the new record at 4, behind the existing records 2 and 3. The
    // next append must read the raised count to arrive at 5.
    EXPECT_EQ(s.ws.files.appendRecord(5, 17), 4);
    s.ws.files.buffer(5).setWhole("ANOTHER");
    EXPECT_EQ(s.ws.files.appendRecord(5, 17), 5);

    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 5u * 128);
    const std::string first = recordAt(bytes, 1, 128);
    EXPECT_EQ(UnpackInt16(first), 4);
    // Everything after the two count bytes has to come through both appends unchanged, so the
    // header cannot simply be rebuilt from a blank record.
    EXPECT_EQ(first.substr(2), header.substr(2));
    EXPECT_EQ(recordAt(bytes, 2, 128), std::string(128, 'a'));
    EXPECT_EQ(recordAt(bytes, 4, 128).substr(0, 10), "NEW RECORD");
    EXPECT_EQ(recordAt(bytes, 5, 128).substr(0, 7), "ANOTHER");
}

TEST(FileTable, WriteCountKeepsTheCallersBufferAndTheRestOfTheHeader) {
    Station s;
    const std::string path = s.file("GLOVER.RND");
    writeFile(path, PackInt16(7) + "HEADER" + std::string(8, 'x'));
    s.ws.files.open(5, path, 8, {6, 2});
    // The count lives in record 1 of the same file number whose buffer the caller may already have
    // filled. Updating it must not leave header bytes in that buffer, or the caller's next put
    // would write them as data.
    s.ws.files.buffer(5).setWhole("CALLER!!");
    s.ws.files.writeCount(5, 3);
    EXPECT_EQ(s.ws.files.buffer(5).whole(), "CALLER!!");
    EXPECT_EQ(readFile(path), PackInt16(3) + "HEADER" + std::string(8, 'x'));
}

TEST(FileTable, AppendLockedLeavesTheLockToTheCaller) {
    Station s;
    const std::string path = s.file("GLACCTS.RND");
    s.ws.files.open(3, path, 253);
    // appendLocked relies on the caller's lock and leaves it in place, so several steps can run
    // under one lock. The caller must unlock afterwards, unlike with appendRecord.
    s.ws.files.lock(3);
    s.ws.files.buffer(3).setWhole("4010  ");
    EXPECT_EQ(s.ws.files.appendLocked(3), 2);
    EXPECT_TRUE(s.ws.files.anyLockHeld());
    s.ws.files.unlock(3);
    EXPECT_FALSE(s.ws.files.anyLockHeld());
}

TEST(FileTable, AFullCountHeaderIsRefusedBeforeAnythingIsWritten) {
    Station s;
    const std::string path = s.file("APINDEX.RND");
    // Two count bytes and six of text make one complete 8-byte header. The count already stands at
    // the limit, so there is no valid value for one more record.
    const std::string before = PackInt16(FileTable::MaxCount) + "rest..";
    writeFile(path, before);
    s.ws.files.open(2, path, 8, {6, 2});
    s.ws.files.buffer(2).setWhole("ZZZZZZ");
    try {
        s.ws.files.appendRecord(2);
        FAIL() << "the append went through";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
    }
    // Comparing the whole file shows that the limit is tested before the first write: neither a
    // stray record nor a changed count is left on disk.
    EXPECT_EQ(readFile(path), before);
}

// Using a number with no file behind it ends the program as a fatal error, and the message names
// the number.
TEST(FileTable, AnUnopenedNumberEndsTheProgram) {
    Station s;
    try {
        s.ws.files.get(9, 1);
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Fatal);
        EXPECT_NE(end.message.find("file number 9 is not open"), std::string::npos);
    }
}

// Two workstations that both opened the file before either appended: the second re-reads
// the count under its lock and gets the next record, not the one its stale view suggests.
TEST(FileTable, TwoProcessesAppendingOneAfterTheOtherGetConsecutiveRecords) {
    Station s;
    const std::string path = s.file("APOVER.RND");
    writeFile(path, PackInt16(1) + "      " + "KEY001" + PackInt16(1));   // n = 1

    // The two signals fix the order: the child opens and reads the count, the parent appends, and
    // then the child appends with an outdated view.
    datafiles_testing::Signal opened, appended;
    const pid_t child = datafiles_testing::forkChild([&] {
        platform::SystemClock clock;
        platform::ScriptedKeyboard keyboard;
        Workstation ws(keyboard, clock, testsupport::pathsFor(s.folder.path()));
        ws.errors.install();
        ws.files.open(3, path, 8, {6, 2});
        const int seen = ws.files.readCount(3);   // 1, before the other station appends
        opened.send();
        // The exit status carries the result: 10 if the signal did not come, 20 if the first count
        // was not 1, otherwise the record number the child was given.
        if (!appended.wait()) return 10;
        ws.files.buffer(3).setField(0, "CHILD ");
        const int64_t record = ws.files.appendRecord(3);
        return seen == 1 ? static_cast<int>(record) : 20;
    });

    s.ws.files.open(3, path, 8, {6, 2});
    ASSERT_TRUE(opened.wait());
    s.ws.files.buffer(3).setField(0, "PARENT");
    // The parent finds count 1, writes record 3 and stores 2. The child then reads 2 under its
    // lock and writes record 4; trusting its earlier 1 would overwrite the parent's record.
    EXPECT_EQ(s.ws.files.appendRecord(3), 3);   // n + 2
    appended.send();
    EXPECT_EQ(datafiles_testing::waitChild(child), 4);   // n + 3

    const std::string bytes = readFile(path);
    EXPECT_EQ(UnpackInt16(recordAt(bytes, 1, 8)), 3);
    EXPECT_EQ(recordAt(bytes, 3, 8).substr(0, 6), "PARENT");
    EXPECT_EQ(recordAt(bytes, 4, 8).substr(0, 6), "CHILD ");
}

// Both processes append at once; the whole-file lock and the re-read count keep every
// record, each at its own number.
TEST(FileTable, ConcurrentAppendsLoseNothing) {
    Station s;
    const std::string path = s.file("APBKET.RND");
    constexpr int perProcess = 15;
    datafiles_testing::Signal go;

    // Both processes run this same loop. The mark and the running number make each text unique,
    // from "C0" to "C14" and from "P0" to "P14".
    auto appendMany = [&](Workstation& ws, char mark) {
        ws.files.open(5, path, 128);
        for (int i = 0; i < perProcess; ++i) {
            ws.files.buffer(5).setWhole(std::string(1, mark) + std::to_string(i));
            ws.files.appendRecord(5);
        }
    };
    const pid_t child = datafiles_testing::forkChild([&] {
        platform::SystemClock clock;
        platform::ScriptedKeyboard keyboard;
        Workstation ws(keyboard, clock, testsupport::pathsFor(s.folder.path()));
        ws.errors.install();
        if (!go.wait()) return 10;
        appendMany(ws, 'C');
        return 0;
    });
    // The parent gets a real clock in place of the station's fake one, because here a retry has to
    // give the other process actual time to release its lock.
    platform::SystemClock realClock;
    Workstation parent(s.keyboard, realClock, testsupport::pathsFor(s.folder.path()));
    parent.errors.install();
    // The child is held back until the parent is ready to append, which makes the two loops likely
    // to overlap.
    go.send();
    appendMany(parent, 'P');
    ASSERT_EQ(datafiles_testing::waitChild(child), 0);

    const std::string bytes = readFile(path);
    // Twice 15 records and the header make 31 records of 128 bytes. A record number handed out
    // twice would leave the file shorter.
    ASSERT_EQ(bytes.size(), size_t(2 * perProcess + 1) * 128);
    EXPECT_EQ(UnpackInt16(recordAt(bytes, 1, 128)), 2 * perProcess);
    std::set<std::string> seen;
    for (int r = 2; r <= 2 * perProcess + 1; ++r) {
        const std::string rec = recordAt(bytes, r, 128);
        // The text up to the first blank identifies the record, without the padding. The set drops
        // duplicates, so it reaches 30 only if no record was overwritten or repeated.
        seen.insert(rec.substr(0, rec.find(' ')));
    }
    EXPECT_EQ(seen.size(), size_t(2 * perProcess));
}

// ---------------------------------------------------------------------------------------
// Removing files

TEST(RemoveFile, AMissingFileIsNoError) {
    Station s;
    removeFile(s.ws, s.file("NOTHERE.NEW"));
    EXPECT_FALSE(platform::fileExists(s.file("NOTHERE.NEW")));
}

TEST(RemoveFile, OwnOpenHandleDoesNotBlockTheDelete) {
    Station s;
    const std::string path = s.file("VMNT1123.NEW");
    // Opening creates the file and leaves it open on number 11, so the removal has to cope with a
    // handle of the workstation's own.
    s.ws.files.open(11, path, 18);
    removeFile(s.ws, path);
    EXPECT_FALSE(platform::fileExists(path));
}

TEST(RemoveFile, AFileOpenAtAnotherStationIsWaitedForNotDeleted) {
    Station s;
    const std::string path = s.file("APVEND.NEW");
    platform::RecordFile other;
    // A handle outside the workstation's file table stands in for the other station. Calls on it
    // return a failure that tests true, so ASSERT_FALSE means that the open succeeded.
    ASSERT_FALSE(other.open(path, 280));
    // The answer is queued before the call, because the removal waits out the lock time and then
    // asks. "N" gives up, which ends the program and leaves the file in place.
    s.keyboard.typeText("N");
    EXPECT_THROW(removeFile(s.ws, path, 5), ProgramEnd);
    EXPECT_TRUE(platform::fileExists(path));
    ASSERT_EQ(s.moments.size(), 1u);
    EXPECT_NE(s.moments[0].row25.find("File is in use"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Openers

namespace {

// One opener with what it should produce. The number is either the opener's own default or the one
// passed in the lambda, and empty widths mean that the record has no field view.
struct OpenerCase {
    const char* name;
    std::function<void(Workstation&)> open;
    int number;
    const char* hostName;   // under the drive's folder
    int recordLength;
    std::vector<int> widths;
};

// Expands pairs of count and width into a flat list. For example {2, 6} and {13, 8} give two sixes
// and thirteen eights, together the 116 bytes of a purchase history record.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> list) {
    std::vector<int> out;
    for (auto [count, width] : list) out.insert(out.end(), size_t(count), width);
    return out;
}

}  // namespace

TEST(Openers, MapNamesToHostPathsWithTheirLengthsAndFieldViews) {
    const std::vector<OpenerCase> cases = {
        {"vendor index", [](Workstation& ws) { OpenVendorIndex(ws); }, 2, "ACCTS/APINDEX.RND", 8, {6, 2}},
        {"vendor overflow", [](Workstation& ws) { OpenVendorOverflow(ws); }, 3, "ACCTS/APOVER.RND", 8, {6, 2}},
        {"vendor file", [](Workstation& ws) { OpenVendorFile(ws); }, 4, "ACCTS/APVEND.RND", 280,
         {6, 30, 30, 30, 30, 14, 14, 30, 4, 2, 2, 2, 1, 30, 8, 2, 2, 2, 2, 6, 14, 2, 2, 4, 4}},
        {"payables ledger", [](Workstation& ws) { OpenLedgerFile(ws); }, 5, "ACCTS/APBKET.RND", 128,
         {6, 6, 2, 2, 3, 6, 2, 6, 7, 6, 8, 8, 30, 3, 8, 2, 4, 2, 2, 2}},
        {"account index", [](Workstation& ws) { OpenAccountIndex(ws, 6); }, 6, "ACCTS/GLINDEX.RND", 8, {6, 2}},
        {"account overflow", [](Workstation& ws) { OpenAccountOverflow(ws, 5); }, 5, "ACCTS/GLOVER.RND", 8, {6, 2}},
        {"account file", [](Workstation& ws) { OpenAccountFile(ws, 8); }, 8, "ACCTS/GLACCTS.RND", 253,
         runs({{1, 6}, {1, 30}, {7, 1}, {35, 6}})},
        {"balance file", [](Workstation& ws) { OpenBalanceFile(ws, 9); }, 9, "ACCTS/GLBUDGET.RND", 642,
         runs({{1, 10}, {1, 8}, {12, 12}, {24, 20}})},
        {"detail file", [](Workstation& ws) { OpenDetailFile(ws, 10, "07"); }, 10, "ACCTS/GLBKET07.RND", 152,
         {10, 2, 2, 6, 4, 8, 30, 12, 2, 4, 6, 6, 2, 8, 6, 8, 8, 8, 8, 7, 3, 2}},
        {"system parameters", [](Workstation& ws) { OpenSystemParameters(ws); }, 7, "ACCTS/SYSPARAM.RND", 73, {}},
        {"purchase history", [](Workstation& ws) { OpenPurchaseHistory(ws, 5, "95"); }, 5, "ACCTS/APPURC95.RND",
         116, runs({{2, 6}, {13, 8}})},
        {"special accounts", [](Workstation& ws) { OpenSpecialAccounts(ws, 6); }, 6, "ACCTS/GLSPACCT.RND", 17,
         {3, 6, 6, 2}},
        {"open items", [](Workstation& ws) { OpenOpenItemFile(ws); }, 11, "ACCTS/VPAYIV34.NEW", 84, {}},
        {"ledger work file", [](Workstation& ws) { OpenGlWorkFile(ws); }, 12, "ACCTS/VPAYGL34.NEW", 79, {}},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A station for each case keeps open numbers and created files from carrying over to the
        // next one.
        Station s;
        // The state must be set before the opener runs, since the host path is built from it: the
        // directory becomes a folder and the suffix turns VPAYIV into VPAYIV34.NEW.
        s.ws.state.dataDrive = "F";
        s.ws.state.dataDirectory = "ACCTS";
        s.ws.state.workFileSuffix = "34";
        // An opener creates a missing file but not a missing folder, so the folder has to be there
        // first.
        std::filesystem::create_directory(s.file("ACCTS"));

        c.open(s.ws);
        ASSERT_TRUE(s.ws.files.isOpen(c.number));
        EXPECT_EQ(s.ws.files.path(c.number), s.file(c.hostName));
        EXPECT_TRUE(platform::fileExists(s.file(c.hostName)));   // created empty
        EXPECT_EQ(s.ws.files.file(c.number).recordLength(), c.recordLength);

        RecordBuffer& buffer = s.ws.files.buffer(c.number);
        EXPECT_EQ(buffer.recordLength(), c.recordLength);
        std::vector<int> widths;
        for (int i = 0; i < buffer.fieldCount(); ++i) widths.push_back(static_cast<int>(buffer.field(i).size()));
        EXPECT_EQ(widths, c.widths);
        // Fields may leave a tail uncovered but may not exceed the record. The payables ledger's
        // widths add up to 115 of its 128 bytes.
        EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), c.recordLength);
    }
}

TEST(Openers, CellsLieWhereTheLayoutsPutThem) {
    Station s;
    OpenAccountFile(s.ws, 3);
    RecordBuffer& account = s.ws.files.buffer(3);
    // Fields are numbered from 0 and bytes from 1. The first nine fields take 6 + 30 + 7 = 43
    // bytes, so field 9 starts at byte 44 and field 10 six bytes later.
    account.setField(9, "CELL00");    // link cell 0
    account.setField(10, "CELL01");   // link cell 1
    EXPECT_EQ(account.bytesAt(44, 6), "CELL00");
    EXPECT_EQ(account.bytesAt(50, 6), "CELL01");
    EXPECT_EQ(account.fieldCount(), 2 + 7 + 35);

    OpenBalanceFile(s.ws, 4);
    RecordBuffer& balance = s.ws.files.buffer(4);
    // The two leading fields take 18 bytes, so field 2 starts at byte 19. Twelve fields of 12
    // bytes follow, which puts field 14 at 19 + 144 = 163.
    balance.setField(2, "MONTH1");
    balance.setField(14, "BUDGET1");
    EXPECT_EQ(balance.bytesAt(19, 6), "MONTH1");
    EXPECT_EQ(balance.bytesAt(163, 7), "BUDGET1");
}

TEST(Openers, EmptyDriveAndDirectoryPutTheFileInTheCurrentFolder) {
    Station s;
    OpenVendorFile(s.ws);
    EXPECT_EQ(s.ws.files.path(4), s.file("APVEND.RND"));
}

TEST(Openers, ReopeningANumberClosesTheFileItHadFirst) {
    Station s;
    OpenAccountIndex(s.ws, 2);
    s.ws.files.lock(2);
    OpenSystemParameters(s.ws, 2);   // the same number, another file: the lock goes with the old one
    EXPECT_FALSE(s.ws.files.anyLockHeld());
    // A separate handle shows that the lock on the old file is really gone, and not just forgotten
    // by the file table.
    platform::RecordFile other;
    ASSERT_FALSE(other.open(s.file("GLINDEX.RND"), 8));
    EXPECT_FALSE(other.lockWhole());
}

// ---------------------------------------------------------------------------------------
// Work files

TEST(WorkFiles, SuffixDigitsFromTheClock) {
    struct Case {
        const char* time;
        SuffixDigits digits;
        const char* suffix;
    };
    // The digits are cut from the clock text with their zeros kept, so midnight gives "0000". The
    // last form drops the tens of minutes: 59:09 becomes "909".
    const Case cases[] = {
        {"12:34:56", SuffixDigits::Minutes, "34"},
        {"12:34:56", SuffixDigits::MinutesSeconds, "3456"},
        {"12:34:56", SuffixDigits::LastMinuteSeconds, "456"},
        {"00:00:00", SuffixDigits::MinutesSeconds, "0000"},
        {"23:59:09", SuffixDigits::LastMinuteSeconds, "909"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workFileSuffixFromClock(c.time, c.digits), c.suffix) << c.time;
    }
}

TEST(WorkFiles, CreatedEmptyAndStaleOnesEmptied) {
    Station s;
    // The clock is set in seconds since midnight, here 12:34:56, so minutes and seconds give the
    // suffix 3456.
    s.clock.set(12 * 3600 + 34 * 60 + 56);
    writeFile(s.file("VCH13456.NEW"), std::string(31 * 3, 'x'));   // left by a crashed run

    // The chosen suffix is stored in the state, from which later openers build the same names. A
    // leftover file that nobody has open is taken over and emptied, so old records cannot mix with
    // new ones.
    createWorkFiles(s.ws, {"VCH1", "VCH2"}, SuffixDigits::MinutesSeconds);
    EXPECT_EQ(s.ws.state.workFileSuffix, "3456");
    for (const char* name : {"VCH13456.NEW", "VCH23456.NEW"}) {
        EXPECT_TRUE(platform::fileExists(s.file(name))) << name;
        EXPECT_EQ(std::filesystem::file_size(s.file(name)), 0u) << name;
    }
}

TEST(WorkFiles, ANameOpenAtAnotherStationTakesTheNextClockValue) {
    Station s;
    s.clock.set(12 * 3600 + 34 * 60 + 56);
    platform::RecordFile other;   // another workstation's payment entry, same minute
    ASSERT_FALSE(other.open(s.file("VPAYGL34.NEW"), 79));
    ASSERT_FALSE(other.put(1, "THEIRS"));

    // One suffix serves the whole set. VPAYIV34 is free but VPAYGL34 is taken, so both names move
    // on to 35, and no VPAYIV34 may be left behind.
    createWorkFiles(s.ws, {"VPAYIV", "VPAYGL"}, SuffixDigits::Minutes);
    EXPECT_EQ(s.ws.state.workFileSuffix, "35");
    EXPECT_TRUE(platform::fileExists(s.file("VPAYIV35.NEW")));
    EXPECT_TRUE(platform::fileExists(s.file("VPAYGL35.NEW")));
    EXPECT_FALSE(platform::fileExists(s.file("VPAYIV34.NEW")));   // nothing made under the taken name
    EXPECT_EQ(readFile(s.file("VPAYGL34.NEW")).substr(0, 6), "THEIRS");
}

// A held work file is claimed under its lock: it stays open on its number, locked whole, so
// that a workstation claiming the same name in the same instant is refused and moves on.
TEST(WorkFiles, AHeldWorkFileStaysOpenAndLockedWhole) {
    Station s;
    s.clock.set(12 * 3600 + 34 * 60 + 56);
    writeFile(s.file("VLDG3456.NEW"), std::string(36 * 2, 'x'));   // left by a crashed run
    // The last argument asks for the work file to be held: number 6, record length 36, with one
    // field covering the record.
    createWorkFiles(s.ws, {"VLDG"}, SuffixDigits::MinutesSeconds, {{6, 36, {36}}});
    EXPECT_EQ(s.ws.state.workFileSuffix, "3456");
    ASSERT_TRUE(s.ws.files.isOpen(6));
    EXPECT_EQ(std::filesystem::file_size(s.file("VLDG3456.NEW")), 0u);
    platform::RecordFile other;
    ASSERT_FALSE(other.open(s.file("VLDG3456.NEW"), 36));
    // The other handle may open the file, but its lock is refused. Closing number 6 gives the lock
    // up, and the same handle then gets it.
    EXPECT_EQ(other.lockWhole().code, platform::code::PermissionDenied);
    s.ws.files.close(6);
    EXPECT_FALSE(other.lockWhole());
}

TEST(WorkFiles, TheNextClockValueWrapsPastTheHour) {
    Station s;
    s.clock.set(12 * 3600 + 59 * 60 + 10);
    platform::RecordFile other;
    // At 12:59:10 the first suffix is "910", which this handle occupies. With seconds in the
    // suffix the next value is one second on, "911".
    ASSERT_FALSE(other.open(s.file("VMNT1910.NEW"), 18));
    createWorkFiles(s.ws, {"VMNT1", "VMNT2"}, SuffixDigits::LastMinuteSeconds);
    EXPECT_EQ(s.ws.state.workFileSuffix, "911");
}

TEST(WorkFiles, RemovingANeverCreatedWorkFileIsNoError) {
    Station s;
    s.ws.state.workFileSuffix = "12";
    // The name is given with its suffix but without ".NEW". Afterwards number 11 must be closed
    // and no key may have been asked for, so a missing file causes no lock question.
    removeWorkFile(s.ws, "VPAYIV12", 11);
    EXPECT_FALSE(platform::fileExists(s.file("VPAYIV12.NEW")));
    EXPECT_FALSE(s.ws.files.isOpen(11));
    EXPECT_TRUE(s.moments.empty());
}

TEST(WorkFiles, RemovingAnOpenWorkFileClosesAndDeletesIt) {
    Station s;
    s.ws.state.workFileSuffix = "12";
    OpenOpenItemFile(s.ws);
    s.ws.files.buffer(11).setWhole("open item");
    s.ws.files.put(11, 1);
    // The file is still open on number 11 and holds a record. Passing the number lets the removal
    // close it as well as delete it.
    removeWorkFile(s.ws, "VPAYIV" + s.ws.state.workFileSuffix, 11);
    EXPECT_FALSE(platform::fileExists(s.file("VPAYIV12.NEW")));
    EXPECT_FALSE(s.ws.files.isOpen(11));
}
