// The posting engine in one process: what a posted entry writes, byte by byte where the
// layout matters; the dates of repeated and reversed entries; the refusals that leave every
// file as it was; and the values and lock orders of the posting programs' variants.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits.h>
#include <unistd.h>

#include "ledger/postingengine.h"
#include "ledger_fixture.h"
#include "support/processes.h"

using namespace ledger;
using namespace ledger_testing;

namespace {

class Posting : public ::testing::Test {
protected:
    Posting() : station(folder.path(), clock) { platform::resetOsCalls(); }
    ~Posting() override { platform::resetOsCalls(); }

    library::Workstation& ws() { return station.ws; }
    std::string path(const std::string& name) const { return folder.file(name); }

    FileImage detailFile(int period) const { return Image(path("GLBKET" + PeriodSuffix(period) + ".RND"), DetailRecordLength); }
    DetailFileHeader detailHeader(int period) const { return DetailFileHeader::unpack(detailFile(period).record(1)); }
    DetailRecord detail(int period, int record) const { return DetailRecord::unpack(detailFile(period).record(record)); }
    BalanceRecord balance(int record) const {
        return BalanceRecord::unpack(Image(path("GLBUDGET.RND"), BalanceRecordLength).record(record));
    }

    // Writes a detail file with `count` details of another cell and a header of counters.
    void seedDetailFile(int period, int count, const std::string& tail = std::string(122, ' ')) {
        library::OpenDetailFile(ws(), 20, PeriodSuffix(period));
        DetailFileHeader h;
        h.recordCount = static_cast<int16_t>(count);
        h.tail = tail;
        put(ws(), 20, 1, h.pack());
        for (int r = 2; r <= count + 1; ++r) {
            DetailRecord d;
            d.balanceKey = "9999  0101";
            put(ws(), 20, r, d.pack());
        }
        ws().files.close(20);
    }

    void writeBalance(int record, const BalanceRecord& r) {
        library::OpenBalanceFile(ws(), 20);
        put(ws(), 20, record, r.pack());
        ws().files.close(20);
    }

    JournalOutcome post(JournalEntry entry) { return PostJournalLines(ws(), entry); }

    testsupport::TempFolder folder;
    platform::FakeClock clock;
    Station station;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// What one entry writes

// A balance-sheet debit of 100.00 in period 14 on a cell holding 50.00 and no details, in a
// detail file of 7 details: the detail is record 9, the count 8, cell 14 150.00 with first
// and last detail 9, and the later cells raised by 100 (an income-statement account only up
// to period 24).
TEST_F(Posting, WorkedExample) {
    for (char statement : {'B', 'I'}) {
        SCOPED_TRACE(statement);
        testsupport::TempFolder own;
        Station s(own.path(), clock);
        const Ledger built = BuildLedger(s.ws, {{"1000", statement, {1}}, {"9999", 'B', {1}}});
        const int record = built.balanceRecord.at("1000  ").at(1);
        BalanceRecord before = BalanceRecord::create(BalanceKey("1000", "01", "01"));
        for (int p = 14; p <= 36; ++p) before.cells[p].balance = 50;
        for (int p = 13; p <= 36; ++p) before.cells[p].budget = 1000 + p;
        library::OpenBalanceFile(s.ws, 20);
        put(s.ws, 20, record, before.pack());
        library::OpenDetailFile(s.ws, 21, "14");
        DetailFileHeader h;
        h.recordCount = 7;
        put(s.ws, 21, 1, h.pack());
        for (int r = 2; r <= 8; ++r) put(s.ws, 21, r, DetailRecord{}.pack());
        s.ws.files.closeAll();

        JournalEntry entry = Entry(14, "950215", {Line("1000", "01", "01", 100.00, 'D')});
        const JournalOutcome outcome = PostJournalLines(s.ws, entry);
        ASSERT_FALSE(outcome.problem) << outcome.problem->message;

        const FileImage details = Image(own.file("GLBKET14.RND"), DetailRecordLength);
        EXPECT_EQ(details.count(), 8);
        EXPECT_EQ(details.records(), 9);
        EXPECT_EQ(DetailRecord::unpack(details.record(9)).amount, 100.0);
        const BalanceRecord after = BalanceRecord::unpack(Image(own.file("GLBUDGET.RND"), BalanceRecordLength).record(record));
        EXPECT_EQ(after.cells[14].balance, 150.0);
        EXPECT_EQ(after.cells[14].firstDetail, 9);
        EXPECT_EQ(after.cells[14].lastDetail, 9);
        const int last = statement == 'I' ? 24 : 36;
        for (int p = 1; p <= 36; ++p) {
            const double expected = p < 14 ? 0 : p == 14 ? 150 : p <= last ? 150 : 50;
            EXPECT_EQ(after.cells[p].balance, expected) << "cell " << p;
            EXPECT_EQ(after.cells[p].budget, before.cells[p].budget) << "cell " << p;
            if (p != 14) {
                EXPECT_EQ(after.cells[p].firstDetail, 0) << "cell " << p;
            }
        }
    }
}

TEST_F(Posting, FirstDetailOfAnEmptyPeriodAndItsFields) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    JournalEntry entry = Entry(14, "950215", {Line("1000", "01", "01", 12.345, 'D'), Line("2000", "01", "01", 12.345, 'C')});
    const JournalOutcome outcome = post(entry);
    ASSERT_FALSE(outcome.problem) << outcome.problem->message;

    const DetailFileHeader header = detailHeader(14);
    EXPECT_EQ(header.recordCount, 2);
    EXPECT_EQ(header[JournalCounter::EntryNumber], 1.0f);
    EXPECT_EQ(header[JournalCounter::GeneralLedger], 1.0f);
    for (int i = 3; i <= 7; ++i) EXPECT_EQ(header.counter[i], 0.0f);
    EXPECT_EQ(header.tail, std::string(122, ' '));

    const DetailRecord debit = detail(14, 2);
    EXPECT_EQ(debit.balanceKey, "1000  0101");
    EXPECT_EQ(debit.currencyCode, "  ");
    EXPECT_EQ(debit.sourceLedger, "GL");
    EXPECT_EQ(debit.entryDate, "950215");
    EXPECT_EQ(debit.entryNumber, 1.0f);
    EXPECT_EQ(debit.amount, 12.345);   // a debit's stored amount, exactly
    EXPECT_EQ(debit.comment, library::PadToWidth("Test entry", 30));
    EXPECT_EQ(debit.reference, std::string(12, ' '));
    EXPECT_EQ(debit.journalCode, "GL");
    EXPECT_EQ(debit.journalSequence, 1.0f);
    EXPECT_EQ(debit.invoiceNumber, "      ");
    EXPECT_EQ(debit.chequeNumber, "      ");
    EXPECT_EQ(debit.transactionType, 9);
    EXPECT_EQ(debit.discountAmount, 0.0);
    EXPECT_EQ(debit.invoiceDate, "      ");
    EXPECT_EQ(debit.invoiceBalance + debit.otherAmount + debit.amount4 + debit.amount5, 0.0);
    EXPECT_EQ(debit.reserved20 + debit.reserved21, std::string(10, ' '));
    EXPECT_EQ(debit.nextDetail, 0);

    const DetailRecord credit = detail(14, 3);
    EXPECT_EQ(credit.balanceKey, "2000  0101");
    EXPECT_EQ(credit.amount, -12.35);   // a credit's amount rounded, then negated
    // The balances add both amounts rounded.
    EXPECT_DOUBLE_EQ(balance(2).cells[14].balance, 12.35);
    EXPECT_DOUBLE_EQ(balance(3).cells[36].balance, -12.35);
    EXPECT_TRUE(AuditLedger(folder.path()).sound()) << AuditLedger(folder.path()).report();
    EXPECT_EQ(ws().screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(ws().state.lockWaitSeconds, 0);
}

// Each posting advances the entry counter and the general ledger counter once, whatever
// the other counters hold, and journal posting writes the header blank after byte 30.
TEST_F(Posting, CountersOncePerEntry) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    DetailFileHeader seeded;
    {
        library::OpenDetailFile(ws(), 20, "14");
        seeded.counter[1] = 40;
        seeded.counter[2] = 7;
        seeded.counter[5] = 12;
        seeded.tail = "950131" + std::string(116, ' ');
        put(ws(), 20, 1, seeded.pack());
        ws().files.close(20);
    }
    for (int n = 1; n <= 3; ++n) {
        const JournalOutcome outcome =
            post(Entry(14, "950215", {Line("1000", "01", "01", 5, 'D'), Line("2000", "01", "01", 3, 'C'),
                                      Line("2000", "01", "01", 2, 'C')}));
        ASSERT_FALSE(outcome.problem);
        ASSERT_EQ(outcome.postings.size(), 1u);
        EXPECT_EQ(outcome.postings[0].numbers.entryNumber, 40.0f + n);
        EXPECT_EQ(outcome.postings[0].numbers.journalSequence, 7.0f + n);
    }
    const DetailFileHeader h = detailHeader(14);
    EXPECT_EQ(h.recordCount, 9);
    EXPECT_EQ(h.counter[1], 43.0f);
    EXPECT_EQ(h.counter[2], 10.0f);
    EXPECT_EQ(h.counter[5], 12.0f);
    EXPECT_EQ(h.tail, std::string(122, ' '));
    for (int r = 2; r <= 10; ++r) {
        const DetailRecord d = detail(14, r);
        EXPECT_EQ(d.entryNumber, 40.0f + (r - 2) / 3 + 1) << r;
        EXPECT_EQ(d.journalSequence, 7.0f + (r - 2) / 3 + 1) << r;
    }
}

// Details of one cell chain in posting order: first, next, ..., last with next 0.
TEST_F(Posting, ChainsInPostingOrder) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    post(Entry(14, "950201", {Line("1000", "01", "01", 1, 'D'), Line("1000", "01", "01", 2, 'D'), Line("2000", "01", "01", 3, 'C')}));
    post(Entry(14, "950202", {Line("1000", "01", "01", 4, 'D'), Line("2000", "01", "01", 4, 'C')}));
    const BalanceRecord r = balance(2);
    EXPECT_EQ(r.cells[14].firstDetail, 2);
    EXPECT_EQ(r.cells[14].lastDetail, 5);
    EXPECT_EQ(detail(14, 2).nextDetail, 3);
    EXPECT_EQ(detail(14, 3).nextDetail, 5);
    EXPECT_EQ(detail(14, 5).nextDetail, 0);
    EXPECT_EQ(r.cells[14].balance, 7.0);
    EXPECT_EQ(balance(3).cells[14].firstDetail, 4);
    EXPECT_EQ(balance(3).cells[14].lastDetail, 6);
    const Audit audit = AuditLedger(folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
    EXPECT_EQ(audit.chainedDetails, 5);
}

TEST_F(Posting, TransactionTypeByPostingType) {
    struct Case {
        const char* type;
        int months;
        int transactionType;
        size_t postings;
    };
    for (const Case c : {Case{"S", 0, 9, 1}, Case{"R", 2, 10, 2}, Case{"V", 1, 11, 2}, Case{"C", 0, 12, 1}}) {
        SCOPED_TRACE(c.type);
        testsupport::TempFolder own;
        Station s(own.path(), clock);
        BuildLedger(s.ws, {{"1000"}, {"2000"}});
        JournalEntry entry = Entry(14, "950210", {Line("1000", "01", "01", 8, 'D'), Line("2000", "01", "01", 8, 'C')}, c.type, c.months);
        const JournalOutcome outcome = PostJournalLines(s.ws, entry);
        ASSERT_FALSE(outcome.problem);
        ASSERT_EQ(outcome.postings.size(), c.postings);
        for (const JournalPosting& p : outcome.postings) {
            const FileImage d = Image(own.file("GLBKET" + PeriodSuffix(p.period) + ".RND"), DetailRecordLength);
            EXPECT_EQ(DetailRecord::unpack(d.record(2)).transactionType, c.transactionType);
            EXPECT_EQ(DetailRecord::unpack(d.record(3)).transactionType, c.transactionType);
        }
    }
}

// Empty lines and lines whose amount rounds to 0 are dropped from the entry; an entry of
// none posts nothing and changes no file.
TEST_F(Posting, CompactionDropsEmptyLines) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    JournalEntry entry = Entry(14, "950210", {Line("", "01", "01", 5, 'D'), Line("1000", "01", "01", 5, 'D'),
                                              Line("2000", "01", "01", 0.004, 'C'), Line("2000", "01", "01", 5, 'C')});
    const JournalOutcome outcome = PostJournalLines(ws(), entry);
    ASSERT_FALSE(outcome.problem);
    EXPECT_EQ(entry.lineCount, 2);
    EXPECT_EQ(entry.lines[0].substr(0, 4), "1000");
    EXPECT_EQ(entry.lines[1].substr(0, 4), "2000");
    EXPECT_EQ(entry.lines[2], "");
    EXPECT_EQ(detailHeader(14).recordCount, 2);

    const auto before = Snapshot(folder.path());
    JournalEntry empty = Entry(14, "950210", {Line("1000", "01", "01", 0.001, 'D')});
    EXPECT_FALSE(post(empty).problem);
    EXPECT_EQ(Snapshot(folder.path()), before);
}

// ---------------------------------------------------------------------------------------
// Repeated and reversed entries

TEST(JournalDates, Repetitions) {
    struct Case {
        const char* periodEnd;
        int day;
        const char* date;
    };
    const std::vector<Case> cases = {
        {"950131", 31, "950131"},   // a period ending on the 31st
        {"950430", 31, "950430"},   // a shorter month takes its last day
        {"950531", 15, "950515"},   // an earlier day stays
        {"950228", 31, "950228"},   // February of an ordinary year
        {"950228", 29, "950228"},
        {"960229", 31, "960229"},   // February of a leap year
        {"960229", 29, "960229"},
        {"960228", 30, "960229"},   // the month's length, not the period end's day
        {"000228", 30, "000229"},   // 2000 is a leap year
        {"260228", 30, "260228"},   // 2026 is not
        {"950328", 31, "950331"},   // a period ending on the 28th of a long month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.periodEnd) + " day " + std::to_string(c.day));
        EXPECT_EQ(RepetitionDate(c.periodEnd, c.day), c.date);
    }
}

TEST(JournalDates, Reversals) {
    struct Case {
        const char* ownEnd;
        const char* nextEnd;
        const char* date;
    };
    const std::vector<Case> cases = {
        {"950331", "950430", "950401"},   // a period ending on the 31st: the 1st of the next
        {"950328", "950430", "950329"},   // ending on the 28th of March: the day after
        {"950228", "950331", "950301"},   // the 28th ends February of an ordinary year
        {"960228", "960331", "960229"},   // but not of a leap year
        {"960229", "960331", "960301"},
        {"951231", "960131", "960101"},   // across the year
        {"950415", "950515", "950416"},   // a mid-month period end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownEnd);
        EXPECT_EQ(ReversalDate(c.ownEnd, c.nextEnd), c.date);
    }
    EXPECT_EQ(DaysInMonth(96, 2), 29);
    EXPECT_EQ(DaysInMonth(95, 2), 28);
    EXPECT_EQ(DaysInMonth(0, 2), 29);
    EXPECT_EQ(DaysInMonth(95, 13), 31);
}

// A repetitive entry on the 31st over three months from December 1995: its February
// repetition lies in 1996 and takes the 29th.
TEST_F(Posting, RepetitiveEntryOverAYearEnd) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    const JournalOutcome outcome =
        post(Entry(24, "951231", {Line("1000", "01", "01", 10, 'D'), Line("2000", "01", "01", 10, 'C')}, "R", 3));
    ASSERT_FALSE(outcome.problem) << outcome.problem->message;
    ASSERT_EQ(outcome.postings.size(), 3u);
    const std::vector<std::pair<int, std::string>> expected = {{24, "951231"}, {25, "960131"}, {26, "960229"}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(outcome.postings[k].period, expected[k].first);
        EXPECT_EQ(outcome.postings[k].date, expected[k].second);
        const DetailRecord d = detail(expected[k].first, 2);
        EXPECT_EQ(d.entryDate, expected[k].second);
        EXPECT_EQ(d.amount, 10.0);
        EXPECT_EQ(d.transactionType, 10);
        EXPECT_EQ(detailHeader(expected[k].first).counter[1], 1.0f);
    }
    EXPECT_EQ(balance(2).cells[26].balance, 30.0);
    EXPECT_TRUE(AuditLedger(folder.path()).sound()) << AuditLedger(folder.path()).report();
}

TEST_F(Posting, ReversingEntry) {
    BuildLedger(ws(), {{"1000"}, {"4000", 'I'}});
    const JournalOutcome outcome =
        post(Entry(15, "950315", {Line("1000", "01", "01", 20.004, 'D'), Line("4000", "01", "01", 20.004, 'C')}, "V"));
    ASSERT_FALSE(outcome.problem);
    ASSERT_EQ(outcome.postings.size(), 2u);
    EXPECT_EQ(outcome.postings[1].period, 16);
    EXPECT_EQ(outcome.postings[1].date, "950401");
    EXPECT_EQ(detail(15, 2).amount, 20.004);
    EXPECT_EQ(detail(16, 2).amount, -20.0);   // the reversal's amounts rounded and turned round
    EXPECT_EQ(detail(16, 3).amount, 20.0);
    EXPECT_EQ(detail(16, 2).entryDate, "950401");
    EXPECT_EQ(balance(2).cells[15].balance, 20.0);
    EXPECT_EQ(balance(2).cells[16].balance, 0.0);
    EXPECT_EQ(balance(3).cells[15].balance, -20.0);
    EXPECT_EQ(balance(3).cells[16].balance, 0.0);

    // A period that ends on the 28th of its month: the reversal is dated the 29th.
    testsupport::TempFolder other;
    Station s(other.path(), clock);
    BuildLedger(s.ws, {{"1000"}, {"2000"}});
    JournalEntry entry = Entry(15, "950310", {Line("1000", "01", "01", 5, 'D'), Line("2000", "01", "01", 5, 'C')}, "V");
    library::FiscalYearRecord year = library::MonthEndFiscalYear(95, 12);
    year.periodEnd[3] = "950328";
    entry.calendar = PeriodCalendar::fromFiscalYears({TestFiscalYears()[0], year.pack(), TestFiscalYears()[2]});
    const JournalOutcome odd = PostJournalLines(s.ws, entry);
    ASSERT_FALSE(odd.problem);
    EXPECT_EQ(odd.postings[1].date, "950329");
}

// A repeated entry whose later periods lie in a fiscal year not set up, or past period 36,
// is refused before anything is written.
TEST_F(Posting, RepeatedEntryIntoAYearNotSetUp) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    const auto before = Snapshot(folder.path());
    struct Case {
        int period;
        const char* type;
        int months;
        bool nextSetUp;
        PostingProblem::Reason reason;
        const char* message;
    };
    const std::vector<Case> cases = {
        {23, "R", 3, false, PostingProblem::Reason::YearNotSetUp, "Next fiscal year has not been set up; nothing was posted."},
        {24, "V", 1, false, PostingProblem::Reason::YearNotSetUp, "Next fiscal year has not been set up; nothing was posted."},
        {35, "R", 3, true, PostingProblem::Reason::PastLastPeriod, "The entry runs past the next fiscal year; nothing was posted."},
        {36, "V", 1, true, PostingProblem::Reason::PastLastPeriod, "The entry runs past the next fiscal year; nothing was posted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + c.type);
        JournalEntry entry = Entry(c.period, "951115", {Line("1000", "01", "01", 1, 'D'), Line("2000", "01", "01", 1, 'C')}, c.type, c.months);
        entry.calendar = PeriodCalendar::fromFiscalYears(TestFiscalYears(c.nextSetUp));
        const JournalOutcome outcome = post(entry);
        ASSERT_TRUE(outcome.problem);
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.problem->reason, c.reason);
        EXPECT_EQ(outcome.problem->message, c.message);
        EXPECT_TRUE(outcome.postings.empty());
        EXPECT_EQ(Snapshot(folder.path()), before);
    }
    // A standard entry is not a repetition: the date field has checked its own period.
    JournalEntry standard = Entry(24, "951215", {Line("1000", "01", "01", 1, 'D'), Line("2000", "01", "01", 1, 'C')});
    standard.calendar = PeriodCalendar::fromFiscalYears(TestFiscalYears(false));
    EXPECT_FALSE(post(standard).problem);
}

// ---------------------------------------------------------------------------------------
// Refusals

// One bad line among three posts nothing: every file stays byte for byte as it was, the
// locks are released and the operator is told the line and the reason.
TEST_F(Posting, OneBadLineRefusesTheEntry) {
    struct Case {
        const char* name;
        std::function<void(library::Workstation&)> spoil;   // makes account 2000 unusable
        PostingProblem::Reason reason;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not in the index", [](library::Workstation& ws) {
             library::OpenAccountIndex(ws, 20);
             library::IndexEntry e{"2500  ", 3};   // 2000's entry gives way to another key
             put(ws, 20, 3, e.pack());
         },
         PostingProblem::Reason::AccountNotFound, "Line 2: account 2000 is not on file."},
        {"deleted in the index", [](library::Workstation& ws) {
             library::OpenAccountIndex(ws, 20);
             put(ws, 20, 3, library::IndexEntry{"2000  ", -3}.pack());
         },
         PostingProblem::Reason::AccountNotFound, "Line 2: account 2000 is not on file."},
        {"deleted account record", [](library::Workstation& ws) {
             library::OpenAccountFile(ws, 20);
             ws.files.get(20, 3);
             AccountRecord a = AccountRecord::unpack(ws.files.buffer(20).whole());
             a.accountNumber = "*@*@*@";
             put(ws, 20, 3, a.pack());
         },
         PostingProblem::Reason::AccountNotFound, "Line 2: account 2000 is not on file."},
        {"pair not open", [](library::Workstation& ws) {
             library::OpenAccountFile(ws, 20);
             ws.files.get(20, 3);
             AccountRecord a = AccountRecord::unpack(ws.files.buffer(20).whole());
             a.links[1].balanceRecord = 0;   // de-activated after the entry was made
             put(ws, 20, 3, a.pack());
         },
         PostingProblem::Reason::PairNotOpen, "Line 2: account 2000 is not open in division 01, profit center 01."},
        {"link to another account's balance", [](library::Workstation& ws) {
             library::OpenAccountFile(ws, 20);
             ws.files.get(20, 3);
             AccountRecord a = AccountRecord::unpack(ws.files.buffer(20).whole());
             a.links[1].balanceRecord = 2;
             put(ws, 20, 3, a.pack());
         },
         PostingProblem::Reason::NoBalanceRecord, "Line 2: account 2000 has no balance record in division 01, profit center 01."},
        {"link past the balance file", [](library::Workstation& ws) {
             library::OpenAccountFile(ws, 20);
             ws.files.get(20, 3);
             AccountRecord a = AccountRecord::unpack(ws.files.buffer(20).whole());
             a.links[1].balanceRecord = 400;
             put(ws, 20, 3, a.pack());
         },
         PostingProblem::Reason::NoBalanceRecord, "Line 2: account 2000 has no balance record in division 01, profit center 01."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder own;
        Station s(own.path(), clock);
        BuildLedger(s.ws, {{"1000"}, {"2000"}, {"3000"}});
        // An earlier entry, so that chains and counters exist that a partial posting would change.
        JournalEntry first = Entry(14, "950201", {Line("1000", "01", "01", 3, 'D'), Line("3000", "01", "01", 3, 'C')});
        ASSERT_FALSE(PostJournalLines(s.ws, first).problem);
        c.spoil(s.ws);
        s.ws.files.closeAll();
        const auto before = Snapshot(own.path());

        JournalEntry entry = Entry(14, "950210", {Line("1000", "01", "01", 6, 'D'), Line("2000", "01", "01", 4, 'C'),
                                                  Line("3000", "01", "01", 2, 'C')});
        const JournalOutcome outcome = PostJournalLines(s.ws, entry);
        ASSERT_TRUE(outcome.problem);
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.problem->line, 2);
        EXPECT_EQ(outcome.problem->reason, c.reason);
        EXPECT_EQ(outcome.problem->message, c.message);
        EXPECT_EQ(Snapshot(own.path()), before);
        EXPECT_FALSE(s.ws.files.anyLockHeld());
        EXPECT_EQ(s.ws.state.lockWaitSeconds, 0);
        // Another station can take every ledger file at once.
        for (const char* name : {"GLINDEX.RND", "GLACCTS.RND", "GLBUDGET.RND", "GLBKET14.RND"}) {
            platform::RecordFile other;
            ASSERT_FALSE(other.open(own.file(name), 8));
            EXPECT_FALSE(other.lockWhole()) << name;
        }
    }
}

// A detail file whose 2-byte record numbers would run out refuses the posting before
// anything is written; the entry that just fits is posted at record 32767.
TEST_F(Posting, DetailFileWhoseRecordNumbersRunOut) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    {
        library::OpenDetailFile(ws(), 20, "14");
        DetailFileHeader h;
        h.recordCount = 32765;
        put(ws(), 20, 1, h.pack());
        ws().files.close(20);
        // The file holds the records its count claims (sparse), as a full file would.
        std::filesystem::resize_file(path("GLBKET14.RND"), uintmax_t{32766} * DetailRecordLength);
    }
    const auto before = Snapshot(folder.path());
    const JournalOutcome full =
        post(Entry(14, "950210", {Line("1000", "01", "01", 6, 'D'), Line("2000", "01", "01", 6, 'C')}));
    ASSERT_TRUE(full.problem);
    EXPECT_EQ(full.problem->reason, PostingProblem::Reason::DetailFileFull);
    EXPECT_EQ(full.problem->message, "The detail file of period 14 is full; nothing was posted.");
    EXPECT_EQ(Snapshot(folder.path()), before);

    // A repeated entry is refused when a later period's file is the full one.
    const JournalOutcome later =
        post(Entry(13, "950110", {Line("1000", "01", "01", 6, 'D'), Line("2000", "01", "01", 6, 'C')}, "R", 2));
    ASSERT_TRUE(later.problem);
    EXPECT_EQ(later.problem->period, 14);
    EXPECT_EQ(Snapshot(folder.path()), before);

    // One line still fits: the last record a 2-byte number reaches.
    PostingLine one;
    one.account = "1000";
    one.division = "01";
    one.profitCentre = "01";
    one.amount = 1;
    const EntryOutcome fits = PostEntry(ws(), JournalPostingVariant(), 14, {one});
    ASSERT_FALSE(fits.problem);
    EXPECT_EQ(fits.lines[0].detailRecord, 32767);
    EXPECT_EQ(detailHeader(14).recordCount, 32766);
}

// ---------------------------------------------------------------------------------------
// The posting programs' variants

namespace {

PostingLine lineOf(const std::string& account, const std::string& division, const std::string& centre, double amount,
                   const std::string& comment = "Work line comment") {
    PostingLine line;
    line.account = account;
    line.division = division;
    line.profitCentre = centre;
    line.amount = amount;
    line.detail.comment = comment;
    line.detail.entryDate = "950220";
    line.detail.transactionType = 2;
    line.detail.reference = "VEND01N";
    return line;
}

}  // namespace

// Payments post a line whose pair is not open to the first open pair of the same profit
// centre, and say so in the comment; job allocation takes the first open pair unmarked.
TEST_F(Posting, SubstitutePairs) {
    const Ledger built = BuildLedger(ws(), {{"1000", 'B', {1, 2}}, {"5000", 'I', {1, 2}}, {"6000", 'B', {1}}});
    struct Case {
        const PostingVariant* variant;
        bool markSubstitute;
        std::string key;       // the balance key posted to
        std::string comment;
        int balanceRecord;
    };
    const std::string comment = "Discount taken on invoice 123";
    const std::vector<Case> cases = {
        {&PaymentEntryVariant(), true, "5000  0102", "Discount taken on invoic*0202*", built.balanceRecord.at("5000  ").at(2)},
        {&BatchPaymentVariant(), true, "5000  0102", "Discount taken on invoic*0202*", built.balanceRecord.at("5000  ").at(2)},
        {&MiscDisbursementVariant(), false, "5000  0102", comment, built.balanceRecord.at("5000  ").at(2)},
        {&JobAllocationVariant(), true, "5000  0101", comment, built.balanceRecord.at("5000  ").at(1)},
    };
    int period = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant->program);
        ++period;
        // The programs open their own files in the lock order before they post.
        for (const LockStep& step : c.variant->lockOrder) {
            if (step.file == LedgerFile::Other) ws().files.open(step.number, path("OWN" + std::to_string(step.number) + ".RND"), 16);
        }
        PostingLine line = lineOf("5000", "02", "02", -2, comment);
        line.markSubstitute = c.markSubstitute;
        const double before = balance(c.balanceRecord).cells[period].balance;
        const EntryOutcome outcome = PostEntry(ws(), *c.variant, period, {lineOf("1000", "01", "01", 2), line});
        ASSERT_FALSE(outcome.problem) << outcome.problem->message;
        EXPECT_TRUE(outcome.lines[1].link.substitute);
        EXPECT_EQ(outcome.lines[1].balanceRecord, c.balanceRecord);
        const DetailRecord d = detail(period, 3);
        EXPECT_EQ(d.balanceKey, c.key);
        EXPECT_EQ(d.comment, library::PadToWidth(c.comment, 30));
        EXPECT_EQ(d.sourceLedger, "AP");
        EXPECT_EQ(d.journalCode, c.variant->journalCode);
        EXPECT_EQ(d.reference, library::PadToWidth("VEND01N", 12));
        EXPECT_EQ(balance(c.balanceRecord).cells[period].balance, before - 2.0);
        const DetailFileHeader h = detailHeader(period);
        EXPECT_EQ(h.counter[1], 1.0f);
        EXPECT_EQ(h.counter[static_cast<int>(c.variant->journalCounter)], 1.0f);
        ws().files.closeAll();
    }
    EXPECT_TRUE(AuditLedger(folder.path()).sound()) << AuditLedger(folder.path()).report();

    // Journal and invoice posting have no substitute: the entry is refused.
    for (const PostingVariant* v : {&JournalPostingVariant(), &InvoicePostingVariant()}) {
        for (const LockStep& step : v->lockOrder) {
            if (step.file == LedgerFile::Other) ws().files.open(step.number, path("OWN" + std::to_string(step.number) + ".RND"), 16);
        }
        const EntryOutcome refused = PostEntry(ws(), *v, 20, {lineOf("1000", "01", "01", 2), lineOf("5000", "02", "02", -2)});
        ASSERT_TRUE(refused.problem) << v->program;
        EXPECT_TRUE(refused.refused);
        EXPECT_EQ(refused.problem->message, "Line 2: account 5000 is not open in division 02, profit center 02.");
        ws().files.closeAll();
    }
    // An account without any usable pair has nothing to fall back on.
    {
        AccountRecord closed;
        library::OpenAccountFile(ws(), 20);
        ws().files.get(20, built.accountRecord.at("6000  "));
        closed = AccountRecord::unpack(ws().files.buffer(20).whole());
        closed.links[1].balanceRecord = 0;
        put(ws(), 20, built.accountRecord.at("6000  "), closed.pack());
        ws().files.closeAll();
        ws().files.open(5, path("OWN5.RND"), 16);
        ws().files.open(9, path("OWN9.RND"), 16);
        ws().files.open(11, path("OWN11.RND"), 16);
        const EntryOutcome none = PostEntry(ws(), JobAllocationVariant(), 21, {lineOf("6000", "01", "01", 2)});
        ASSERT_TRUE(none.problem);
        EXPECT_EQ(none.problem->message, "Line 1: account 6000 is not open in any division and profit center.");
    }
}

// Job allocation adds balances as they come; the others round both operands.
TEST_F(Posting, JobAllocationSumsUnrounded) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    ws().files.open(5, path("OWN5.RND"), 16);
    ws().files.open(9, path("OWN9.RND"), 16);
    ws().files.open(11, path("OWN11.RND"), 16);
    const EntryOutcome outcome =
        PostEntry(ws(), JobAllocationVariant(), 14, {lineOf("1000", "01", "01", 0.333), lineOf("2000", "01", "01", -0.333)});
    ASSERT_FALSE(outcome.problem);
    EXPECT_EQ(balance(2).cells[14].balance, 0.333);
    EXPECT_EQ(balance(2).cells[36].balance, 0.333);
    // Nothing is closed or reopened after a job allocation posting.
    EXPECT_TRUE(ws().files.isOpen(18));
    EXPECT_TRUE(ws().files.isOpen(17));

    ws().files.closeAll();
    ws().files.open(4, path("APVEND.RND"), 16);
    ws().files.open(5, path("APBKET.RND"), 16);
    ASSERT_FALSE(PostEntry(ws(), PaymentEntryVariant(), 14, {lineOf("1000", "01", "01", 0.333)}).problem);
    EXPECT_DOUBLE_EQ(balance(2).cells[14].balance, 0.33 + 0.33);
}

// The payables programs keep the rest of the detail header; journal posting blanks it.
TEST_F(Posting, HeaderTailByVariant) {
    BuildLedger(ws(), {{"1000"}});
    const std::string tail = "950131" + std::string(116, ' ');
    seedDetailFile(14, 0, tail);
    seedDetailFile(15, 0, tail);
    ws().files.open(4, path("APVEND.RND"), 16);
    ws().files.open(5, path("APBKET.RND"), 16);
    ASSERT_FALSE(PostEntry(ws(), PaymentEntryVariant(), 14, {lineOf("1000", "01", "01", 1)}).problem);
    EXPECT_EQ(detailHeader(14).tail, tail);
    ws().files.closeAll();
    ASSERT_FALSE(PostEntry(ws(), JournalPostingVariant(), 15, {lineOf("1000", "01", "01", 1)}).problem);
    EXPECT_EQ(detailHeader(15).tail, std::string(122, ' '));
}

namespace {

std::string nameOfDescriptor(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX] = {};
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return "?";
    const std::string path(target, static_cast<size_t>(n));
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

// Each variant takes its whole-file locks in its program's order, with the raised lock
// wait where the program raises it, and releases them in the reverse order.
TEST_F(Posting, LockOrderOfEachVariant) {
    struct Case {
        const PostingVariant* variant;
        std::vector<std::string> order;
        int lockWait;
    };
    const std::vector<Case> cases = {
        {&JournalPostingVariant(), {"GLINDEX.RND", "GLACCTS.RND", "GLBUDGET.RND", "GLBKET14.RND"}, 30},
        {&InvoicePostingVariant(), {"GLBUDGET.RND", "GLBKET14.RND", "OWN4.RND", "OWN5.RND"}, 0},
        {&PaymentEntryVariant(), {"GLBUDGET.RND", "GLBKET14.RND", "OWN4.RND", "OWN5.RND"}, 30},
        {&MiscDisbursementVariant(), {"GLBUDGET.RND", "GLBKET14.RND", "OWN4.RND", "OWN5.RND"}, 30},
        {&BatchPaymentVariant(), {"GLBUDGET.RND", "GLBKET14.RND", "OWN4.RND", "OWN5.RND", "OWN12.RND"}, 30},
        {&JobAllocationVariant(),
         {"GLINDEX.RND", "GLACCTS.RND", "OWN5.RND", "OWN9.RND", "OWN11.RND", "GLBUDGET.RND", "GLBKET14.RND"}, 0},
    };
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant->program);
        for (const LockStep& step : c.variant->lockOrder) {
            if (step.file == LedgerFile::Other) ws().files.open(step.number, path("OWN" + std::to_string(step.number) + ".RND"), 16);
        }
        std::vector<std::string> locked, unlocked;
        std::vector<int> waits;
        platform::osCalls().fcntl = [&](int fd, int cmd, struct flock* lk) {
            // Whole-file locks start at byte 0; the presence byte lies far beyond.
            // The write journal's own lock is not one of the section's files.
            if (cmd == F_OFD_SETLK && lk->l_start == 0 && !testsupport::endsWith(nameOfDescriptor(fd), ".WJN")) {
                if (lk->l_type == F_WRLCK) {
                    locked.push_back(nameOfDescriptor(fd));
                    waits.push_back(ws().state.lockWaitSeconds);
                } else if (lk->l_type == F_UNLCK) {
                    unlocked.push_back(nameOfDescriptor(fd));
                }
            }
            return ::fcntl(fd, cmd, lk);
        };
        const EntryOutcome outcome =
            PostEntry(ws(), *c.variant, 14, {lineOf("1000", "01", "01", 1), lineOf("2000", "01", "01", -1)});
        platform::resetOsCalls();
        ASSERT_FALSE(outcome.problem);
        // The payables programs reopen the detail file between records: drop those cycles.
        std::vector<std::string> firstTimes;
        for (const std::string& name : locked) {
            if (std::find(firstTimes.begin(), firstTimes.end(), name) == firstTimes.end()) firstTimes.push_back(name);
        }
        EXPECT_EQ(firstTimes, c.order);
        std::vector<std::string> lastTimes;
        for (auto it = unlocked.rbegin(); it != unlocked.rend(); ++it) {
            if (std::find(lastTimes.begin(), lastTimes.end(), *it) == lastTimes.end()) lastTimes.push_back(*it);
        }
        EXPECT_EQ(lastTimes, c.order);   // released in reverse: the last release of each, read backwards
        for (int w : waits) EXPECT_EQ(w, c.lockWait);
        EXPECT_EQ(ws().state.lockWaitSeconds, 0);
        EXPECT_FALSE(ws().files.anyLockHeld());
        ws().files.closeAll();
    }
}

// What stays open after the section: the payables programs close the detail file and
// reopen the others, journal posting reopens the detail and balance files.
TEST_F(Posting, FilesAfterTheSection) {
    BuildLedger(ws(), {{"1000"}});
    ws().files.open(4, path("APVEND.RND"), 16);
    ws().files.open(5, path("APBKET.RND"), 16);
    ASSERT_FALSE(PostEntry(ws(), InvoicePostingVariant(), 14, {lineOf("1000", "01", "01", 1)}).problem);
    EXPECT_FALSE(ws().files.isOpen(10));
    for (int n : {4, 5, 6, 8, 9}) EXPECT_TRUE(ws().files.isOpen(n)) << n;
    ws().files.closeAll();
    ASSERT_FALSE(PostEntry(ws(), JournalPostingVariant(), 14, {lineOf("1000", "01", "01", 1)}).problem);
    for (int n : {2, 3, 4, 6}) EXPECT_TRUE(ws().files.isOpen(n)) << n;
    EXPECT_EQ(ws().files.path(6), path("GLBKET14.RND"));
}

// A variant that does not lock the chart can see it change between its check and a line:
// the line is not skipped but reported, and nothing of the entry is written, not even the
// lines before it.
TEST_F(Posting, ChartChangedBetweenCheckAndLine) {
    const Ledger built = BuildLedger(ws(), {{"1000"}, {"2000"}, {"3000"}});
    ws().files.open(4, path("APVEND.RND"), 16);
    ws().files.open(5, path("APBKET.RND"), 16);
    PostingSection section(ws(), InvoicePostingVariant());
    int shown = 0;
    section.onLine = [&](const PostingLine&) {
        if (++shown != 3) return;
        // Another station de-activates 3000's pair: invoice posting holds no lock on the chart.
        platform::RecordFile chart;
        ASSERT_FALSE(chart.open(path("GLACCTS.RND"), AccountRecordLength));
        std::string bytes;
        ASSERT_FALSE(chart.get(built.accountRecord.at("3000  "), bytes));
        AccountRecord a = AccountRecord::unpack(bytes);
        a.links[1].balanceRecord = 0;
        ASSERT_FALSE(chart.put(built.accountRecord.at("3000  "), a.pack()));
    };
    const std::vector<PostingLine> lines = {lineOf("1000", "01", "01", 5), lineOf("2000", "01", "01", -3),
                                            lineOf("3000", "01", "01", -2)};
    section.lock(14);
    ASSERT_FALSE(section.check(lines));
    const EntryNumbers numbers = section.beginEntry();
    std::vector<PostedLine> posted;
    const std::string detailBefore = testsupport::readFile(path("GLBKET14.RND"));
    const std::string balancesBefore = testsupport::readFile(path("GLBUDGET.RND"));
    const auto fault = section.postLines(lines, numbers, &posted);
    section.release();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, 3);
    EXPECT_EQ(fault->message, "Posting stopped. Line 3: account 3000 is not open in division 01, profit center 01.");
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(testsupport::readFile(path("GLBKET14.RND")), detailBefore);
    EXPECT_EQ(testsupport::readFile(path("GLBUDGET.RND")), balancesBefore);
    EXPECT_FALSE(ws().files.anyLockHeld());
    const Audit audit = AuditLedger(folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
}

// While it posts, journal posting shows the line in hand on row 24 (seen at each read).
TEST_F(Posting, ProgressLine) {
    BuildLedger(ws(), {{"1000"}, {"2000"}});
    std::vector<std::string> rows;
    platform::osCalls().pread = [&](int fd, void* data, size_t n, off_t at) -> ssize_t {
        rows.push_back(ws().screen.rowText(24));
        return ::pread(fd, data, n, at);
    };
    const JournalOutcome outcome = post(Entry(14, "950215", {Line("1000", "01", "01", 5, 'D'), Line("2000", "01", "01", 5, 'C')}));
    platform::resetOsCalls();
    ASSERT_FALSE(outcome.problem);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), library::PadToWidth(" Saving account [      ], division [  ], profit center [  ], date [        ].", 80));
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        library::PadToWidth(" Saving account [1000  ], division [01], profit center [01], date [95.02.15].", 80)),
              rows.end());
    EXPECT_EQ(ws().screen.rowText(24), std::string(80, ' '));
}
