// The ledger's record layouts against their exact bytes, the link choice of each posting
// rule, the roll-forward bounds and the account look-up.
#include <gtest/gtest.h>

#include <random>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "ledger_fixture.h"
#include "library/core/bytes.h"

using namespace ledger;
using library::PackDouble;
using library::PackInt16;
using library::PackSingle;

namespace {

// Positions count from 1, as in the record layouts, while substr counts from 0: at(bytes, 50, 6)
// reads the bytes at offsets 49 to 54. A range running past the end comes back shorter instead of
// failing, so the tests assert the record size before they rely on positions.
std::string at(const std::string& record, int position, int length) {
    return record.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

// The fixed seed makes the bytes the same on every run, so a failing seed can be repeated. The
// mask lets every byte value occur, zeros and unprintable bytes included.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

}  // namespace

// Unpacking and packing again gives back every byte, also bytes no field interprets: no
// layout drops or shifts a byte.
TEST(LedgerRecords, EveryLayoutKeepsEveryByte) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // One buffer serves both the record and the file header, because both fill a record of the
        // same length. The other three files are handled alike.
        const std::string account = randomBytes(AccountRecordLength, seed);
        EXPECT_EQ(AccountRecord::unpack(account).pack(), account);
        EXPECT_EQ(AccountFileHeader::unpack(account).pack(), account);
        const std::string balance = randomBytes(BalanceRecordLength, seed);
        EXPECT_EQ(BalanceRecord::unpack(balance).pack(), balance);
        EXPECT_EQ(BalanceFileHeader::unpack(balance).pack(), balance);
        const std::string detail = randomBytes(DetailRecordLength, seed);
        EXPECT_EQ(DetailRecord::unpack(detail).pack(), detail);
        EXPECT_EQ(DetailFileHeader::unpack(detail).pack(), detail);
        const std::string special = randomBytes(SpecialAccountsRecordLength, seed);
        EXPECT_EQ(SpecialAccountRecord::unpack(special).pack(), special);
        EXPECT_EQ(SpecialAccountsHeader::unpack(special).pack(), special);
        EXPECT_EQ(ProductLinePair::unpack(special).pack(), special);
    }
}

// Link n starts at position 50 + 6 * (n - 1): link 3 at 62 and link 34 at 248, whose six bytes end
// exactly at 253, the record size. Each link is two codes of two characters followed by a 16-bit
// record number.
TEST(LedgerRecords, AccountRecordFieldsAndLinks) {
    AccountRecord r;
    r.accountNumber = "4100";
    r.description = "Sales";
    r.accountType = 'R';
    r.normalBalance = 'C';
    r.salesFlag = 'Y';
    r.highlightFlag = 'N';
    r.statementType = 'I';
    r.extraLines = 'P';
    r.totalLevel = '3';
    r.links[1] = {"01", "01", 7};
    r.links[3] = {"02", "05", 300};
    r.links[34] = {"09", "09", -2};
    const std::string bytes = r.pack();
    ASSERT_EQ(bytes.size(), 253u);
    EXPECT_EQ(at(bytes, 1, 6), "4100  ");
    EXPECT_EQ(at(bytes, 7, 30), library::PadToWidth("Sales", 30));
    EXPECT_EQ(at(bytes, 37, 7), "RCYNIP3");
    // Nothing above sets these six bytes; a default record must pack them as blanks, not zeros.
    EXPECT_EQ(at(bytes, 44, 6), "      ");
    EXPECT_EQ(at(bytes, 50, 6), "0101" + PackInt16(7));
    // Link 2 was left untouched: its codes pack as blanks and its number as a binary zero, which
    // also keeps it out of activeLinks below.
    EXPECT_EQ(at(bytes, 56, 6), "    " + PackInt16(0));
    EXPECT_EQ(at(bytes, 62, 6), "0205" + PackInt16(300));
    EXPECT_EQ(at(bytes, 248, 6), "0909" + PackInt16(-2));

    const AccountRecord back = AccountRecord::unpack(bytes);
    EXPECT_EQ(back.links[3].balanceRecord, 300);
    EXPECT_EQ(back.findLink("02", "05"), 3);
    EXPECT_EQ(back.activeLinks(), (std::vector<int>{1, 3}));   // a negative number is not active
    EXPECT_TRUE(back.incomeStatement());
}

// The pairs go into the links in table order from link 1, and links beyond the table stay blank.
// No balance record exists yet for a new account, so a link can have a pair and still not be
// active.
TEST(LedgerRecords, NewAccountCarriesThePairsOfTheDivisionTable) {
    std::vector<library::DivisionRecord> pairs(2);
    pairs[0].divisionCode = "01";
    pairs[0].profitCentreCode = "AA";
    pairs[1].divisionCode = "02";
    pairs[1].profitCentreCode = "BB";
    const AccountRecord r = AccountRecord::create("123", pairs);
    EXPECT_EQ(r.accountNumber, "123   ");
    EXPECT_EQ(r.links[1].pair(), "01AA");
    EXPECT_EQ(r.links[2].pair(), "02BB");
    EXPECT_EQ(r.links[3].pair(), "    ");
    EXPECT_TRUE(r.activeLinks().empty());
}

// Which link a line of pair 02/02 posts to, by the posting rules.
TEST(LedgerRecords, LinkChoiceByRule) {
    struct Case {
        const char* name;
        std::vector<AccountLink> links;   // links 1..n
        PairRule rule;
        int link;
        bool substitute;
    };
    // A link is usable when its pair is not blank and its record number is not 0. In "same profit
    // centre instead", link 1 is the own pair but has record 0, link 2 is usable but has profit
    // centre 01, and link 3 matches on 02, so 3 is chosen. The same links under FirstUsable give
    // 2. Link 0 means that nothing was found, and substitute is then false too.
    const std::vector<Case> cases = {
        {"own pair", {{"01", "01", 5}, {"02", "02", 6}}, PairRule::OwnPairOnly, 2, false},
        {"own pair wins over earlier usable links", {{"01", "02", 5}, {"02", "02", 6}}, PairRule::SameProfitCentre, 2, false},
        {"own pair with record 0 is not open", {{"02", "02", 0}, {"01", "01", 5}}, PairRule::OwnPairOnly, 0, false},
        {"first usable instead", {{"02", "02", 0}, {"01", "01", 5}, {"03", "02", 6}}, PairRule::FirstUsable, 2, true},
        {"same profit centre instead", {{"02", "02", 0}, {"01", "01", 5}, {"03", "02", 6}}, PairRule::SameProfitCentre, 3, true},
        {"else first usable", {{"01", "01", 5}, {"03", "03", 6}}, PairRule::SameProfitCentre, 1, true},
        {"a blank pair is not usable", {{"  ", "  ", 5}, {"03", "03", 6}}, PairRule::FirstUsable, 2, true},
        {"nothing usable", {{"  ", "  ", 5}, {"03", "03", 0}}, PairRule::SameProfitCentre, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountRecord r;
        // Links are numbered from 1, so the list's element 0 goes to link 1.
        for (size_t i = 0; i < c.links.size(); ++i) r.links[i + 1] = c.links[i];
        const LinkChoice choice = r.chooseLink("02", "02", c.rule);
        EXPECT_EQ(choice.link, c.link);
        EXPECT_EQ(choice.substitute, c.substitute);
    }
}

// Cells 1 to 12 take 12 bytes each from position 19, and cells 13 to 36 take 20 bytes each from
// position 163, because they also store the leading double. Cell 36 thus starts at 163 + 23 * 20 =
// 623 and ends at 642, the record size.
TEST(LedgerRecords, BalanceRecordCellPositions) {
    BalanceRecord r = BalanceRecord::create(BalanceKey("1000", "01", "02"));
    r.carryForward = 1.5;
    // The first value stays 0 in cells 1 and 12, since the short cells have no room for it.
    r.cells[1] = {0, 10.25, 2, 3};
    r.cells[12] = {0, -4.5, 40, 41};
    r.cells[13] = {1000, 7.75, 5, 6};
    r.cells[36] = {2000, 8.5, 30000, 32767};
    const std::string bytes = r.pack();
    ASSERT_EQ(bytes.size(), 642u);
    EXPECT_EQ(at(bytes, 1, 10), "1000  0102");
    EXPECT_EQ(at(bytes, 11, 8), PackDouble(1.5));
    EXPECT_EQ(at(bytes, 19, 12), PackDouble(10.25) + PackInt16(2) + PackInt16(3));
    EXPECT_EQ(at(bytes, 151, 12), PackDouble(-4.5) + PackInt16(40) + PackInt16(41));
    EXPECT_EQ(at(bytes, 163, 20), PackDouble(1000) + PackDouble(7.75) + PackInt16(5) + PackInt16(6));
    EXPECT_EQ(at(bytes, 623, 20), PackDouble(2000) + PackDouble(8.5) + PackInt16(30000) + PackInt16(32767));
    // The offset counts from 1, like the positions above: 163 + 20 = 183.
    EXPECT_EQ(BalanceRecord::cellOffset(14), 183);

    // A new record: the key, then zeros.
    const std::string fresh = BalanceRecord::create(BalanceKey("2", "A", "B")).pack();
    EXPECT_EQ(at(fresh, 1, 10), "2     A B ");
    EXPECT_EQ(fresh.substr(10), std::string(632, '\0'));
}

// Unpacking an empty string must give a zeroed header instead of failing.
TEST(LedgerRecords, DetailHeaderCountersAndEmptyFile) {
    const DetailFileHeader empty = DetailFileHeader::unpack("");
    EXPECT_EQ(empty.recordCount, 0);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(empty.counter[i], 0.0f);

    DetailFileHeader h;
    h.recordCount = 12;
    for (int i = 1; i <= 7; ++i) h.counter[i] = static_cast<float>(i * 10);
    h.tail = "950331";
    const std::string bytes = h.pack();
    ASSERT_EQ(bytes.size(), 152u);
    EXPECT_EQ(at(bytes, 1, 2), PackInt16(12));
    // The seven counters are 4-byte singles right after the 2-byte record count, so counter 7 ends
    // at position 30 and the tail starts at 31.
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(at(bytes, 3 + 4 * (i - 1), 4), PackSingle(static_cast<float>(i * 10)));
    EXPECT_EQ(at(bytes, 31, 6), "950331");
    EXPECT_EQ(bytes.substr(36), std::string(116, ' '));
    // Counter i was set to i * 10, so 60 shows that the enumerator selects counter 6.
    EXPECT_EQ(DetailFileHeader::unpack(bytes)[JournalCounter::CashDisbursements], 60.0f);
}

TEST(LedgerRecords, DetailRecordFieldPositions) {
    DetailRecord d;
    d.balanceKey = "1000  0102";
    d.currencyCode = "U";
    d.sourceLedger = "AP";
    d.entryDate = "950215";
    d.entryNumber = 17;
    d.amount = -12.35;
    d.comment = "A comment";
    d.reference = "VEND01VEND01";
    d.journalCode = "CD";
    d.journalSequence = 4;
    d.invoiceNumber = "1234";
    d.chequeNumber = "77";
    d.transactionType = 2;
    d.discountAmount = -1.5;
    d.invoiceDate = "950101";
    d.invoiceBalance = 100;
    d.otherAmount = 3.25;
    d.amount4 = 4;
    d.amount5 = 5;
    d.nextDetail = 321;
    const std::string bytes = d.pack();
    ASSERT_EQ(bytes.size(), 152u);
    struct Field {
        int position;
        std::string expected;
    };
    // The fields follow each other without a gap from position 1 to 152, so every byte is checked.
    // Text is padded on the right ("U "), but the invoice and cheque numbers are aligned to the
    // right ("  1234"). Entry number and journal sequence are whole numbers stored as singles.
    const std::vector<Field> fields = {
        {1, "1000  0102"},          {11, "U "},
        {13, "AP"},                 {15, "950215"},
        {21, PackSingle(17)},       {25, PackDouble(-12.35)},
        {33, library::PadToWidth("A comment", 30)},
        {63, "VEND01VEND01"},       {75, "CD"},
        {77, PackSingle(4)},        {81, "  1234"},
        {87, "    77"},             {93, PackInt16(2)},
        {95, PackDouble(-1.5)},     {103, "950101"},
        {109, PackDouble(100)},     {117, PackDouble(3.25)},
        {125, PackDouble(4)},       {133, PackDouble(5)},
        {141, "       "},           {148, "   "},
        {151, PackInt16(321)},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.position);
        EXPECT_EQ(at(bytes, f.position, static_cast<int>(f.expected.size())), f.expected);
    }
    const DetailRecord back = DetailRecord::unpack(bytes);
    EXPECT_EQ(back.nextDetail, 321);
    EXPECT_EQ(back.amount, -12.35);
    // Unpacking keeps the padding: the number set as "1234" comes back with its two leading
    // blanks, so a comparison with the short form would fail.
    EXPECT_EQ(back.invoiceNumber, "  1234");
}

// An income account rolls only to the end of the posting period's fiscal year, 12, 24 or 36; other
// accounts roll to 36. Period 5 therefore ends at 12 for income, while period 12 ends at 36
// without it.
TEST(LedgerRecords, RollForwardBounds) {
    struct Case {
        int period;
        bool income;
        int last;
    };
    const std::vector<Case> cases = {{1, false, 36}, {12, false, 36}, {12, true, 12}, {5, true, 12},
                                     {13, true, 24}, {24, true, 24},  {24, false, 36}, {25, true, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(LastRollPeriod(c.period, c.income), c.last);
        BalanceRecord r;
        // Each budget gets its own cell number, so the check below notices a budget that is
        // changed or moved by the roll.
        for (int p = 1; p <= 36; ++p) r.cells[p].budget = p;
        RollForward(r, c.period, 1.0, c.income, CellSums::Rounded);
        for (int p = 1; p <= 36; ++p) {
            EXPECT_EQ(r.cells[p].balance, p >= c.period && p <= c.last ? 1.0 : 0.0) << "cell " << p;
            EXPECT_EQ(r.cells[p].budget, p);
        }
    }
}

// Every posting program but job allocation adds the two operands rounded to 2 decimals and
// stores the sum as it comes; job allocation adds them as they are.
TEST(LedgerRecords, RollForwardRounding) {
    BalanceRecord rounded;
    rounded.cells[20].balance = 0.104;
    RollForward(rounded, 20, 0.333, false, CellSums::Rounded);
    // 0.104 becomes 0.10 and 0.333 becomes 0.33 before adding, giving 0.43; the unrounded case
    // below gives 0.437. Cell 21 started at zero and so receives just the rounded amount.
    EXPECT_DOUBLE_EQ(rounded.cells[20].balance, 0.10 + 0.33);
    EXPECT_DOUBLE_EQ(rounded.cells[21].balance, 0.33);

    BalanceRecord raw;
    raw.cells[20].balance = 0.104;
    RollForward(raw, 20, 0.333, false, CellSums::Unrounded);
    EXPECT_DOUBLE_EQ(raw.cells[20].balance, 0.104 + 0.333);
}

// The suffix has two digits with a leading zero. The year changes after each twelfth period, hence
// the checks on both sides of 12.
TEST(LedgerRecords, PeriodSuffixes) {
    EXPECT_EQ(PeriodSuffix(1), "01");
    EXPECT_EQ(PeriodSuffix(36), "36");
    EXPECT_EQ(FiscalYearOfPeriod(12), 1);
    EXPECT_EQ(FiscalYearOfPeriod(13), 2);
    EXPECT_EQ(FiscalYearOfPeriod(25), 3);
}

// The look-up of the posting programs: the sorted index alone, and only the record that
// carries the number.
TEST(LedgerRecords, FindAccountThroughTheIndex) {
    testsupport::TestStation station;
    library::Workstation& ws = station.ws;
    ws.errors.install();
    ledger_testing::BuildLedger(ws, {{"1000"}, {"2000"}, {"3000"}});
    // Later calls refer to the files by these numbers, 2 for the index and 3 for the accounts;
    // FindAccount takes them in that order.
    library::OpenAccountIndex(ws, 2);
    library::OpenAccountFile(ws, 3);

    AccountLookup found = FindAccount(ws, 2, 3, "2000");
    EXPECT_TRUE(found.found());
    // The first account is in record 2, so 1000, 2000 and 3000 occupy records 2, 3 and 4. The
    // steps below depend on these numbers.
    EXPECT_EQ(found.recordNumber, 3);
    EXPECT_EQ(found.record.accountNumber, "2000  ");
    EXPECT_EQ(FindAccount(ws, 2, 3, "2500").outcome, AccountLookup::Outcome::NotInIndex);

    // 3000 deleted in the account file while its index entry stayed.
    AccountRecord deleted = found.record;
    // The read fills the buffer of file 3, which the next line unpacks, so it must come first.
    ws.files.get(3, 4);
    deleted = AccountRecord::unpack(ws.files.buffer(3).whole());
    deleted.accountNumber = std::string(DeletedAccountMark);
    ledger_testing::put(ws, 3, 4, deleted.pack());
    // The index still leads to record 4, but the number there no longer matches the key, which
    // gives a different outcome from a missing index entry.
    EXPECT_EQ(FindAccount(ws, 2, 3, "3000").outcome, AccountLookup::Outcome::NotOnFile);

    // 1000's sorted entry deleted by negating its pointer.
    library::IndexEntry entry;
    entry.key = "1000  ";
    entry.recordPointer = -2;
    ledger_testing::put(ws, 2, 2, entry.pack());
    // The account record itself is unchanged; the negative pointer alone makes the look-up treat
    // the key as absent.
    EXPECT_EQ(FindAccount(ws, 2, 3, "1000").outcome, AccountLookup::Outcome::NotInIndex);
}
