// The journal posting program LJRN, run with a scripted keyboard on a fixture ledger built
// by code: entries posted and refused, the date checks, the months of a repetitive entry,
// the grid's lines and pages, and the grid model on its own.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ledger/ljrn.h"
#include "ledger_fixture.h"
#include "library/program/frame.h"
#include "support/keys.h"

using namespace ledger;
using namespace ledger_testing;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;

namespace {

using testsupport::keys::Esc;
using testsupport::keys::PageDown;
using testsupport::keys::Up;
const std::string InsertLine = platform::extendedKey(platform::scan::F3);
const std::string DeleteLine = platform::extendedKey(platform::scan::F4);

// The chart of the tests. Pairs (ledger_fixture.h): link 1 is 01/01, 2 is 01/02, 3 is 02/01.
//   1000 balance sheet, debit, 01/01 only     2000 balance sheet, credit, 01/01 only
//   4000 income, debit, 01/01 and 01/02       5000 balance sheet, debit, 01/01 and 02/01
//   3000 open nowhere; 0100 a heading; 0900 a total
const std::vector<TestAccount> Chart = {{"1000", 'B', {1}}, {"2000", 'B', {1}}, {"4000", 'I', {1, 2}},
                                        {"5000", 'B', {1, 3}}, {"3000", 'B', {}}, {"0100", 'B', {}},
                                        {"0900", 'B', {}}};

// Every row of the screen, trimmed, one a line.
std::string screenRows(const library::Workstation& ws) {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += trimmedRow(ws.screen, row) + "\n";
    return all;
}

std::string row24(const library::Workstation& ws) {
    const std::string row = trimmedRow(ws.screen, 24);
    const size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : row.substr(first);
}

// A data folder with the chart, the system parameters of the fiscal years 94, 95 and 96
// (period 14 is February 1995) and a workstation whose working date is 95.02.15.
struct JournalStation {
    explicit JournalStation(library::PostingControlRecord control = {}, std::array<bool, 3> yearsSetUp = {true, true, true})
        : station(folder.path(), clock) {
        library::Workstation& w = station.ws;
        built = BuildLedger(w, Chart);
        patchAccount("2000", [](AccountRecord& a) { a.normalBalance = 'C'; });
        patchAccount("0100", [](AccountRecord& a) { a.accountType = 'H'; });
        patchAccount("0900", [](AccountRecord& a) { a.accountType = 'T'; });

        library::SystemParameterSet set = TestSystemParameters();
        if (control.isSet()) set.postingControl = control;
        for (int y = 0; y < 3; ++y)
            if (!yearsSetUp[y]) set.years[y].setMark = " ";
        library::WriteSystemParameters(w, set);

        w.state.accountingDate = "950215";
        w.state.currentPeriod = 14;
        w.state.accountNumberLength = 4;
        w.state.currentDivision = "01";
        for (int y = 1; y <= 3; ++y)
            for (int p = 1; p <= 12; ++p) w.state.periodEndDates[y][p] = set.years[y - 1].periodEnd[p];
        kb().beforeKey = [this](size_t consumed) {
            if (auto it = checks.find(consumed); it != checks.end()) it->second();
        };
    }

    library::Workstation& ws() { return station.ws; }
    testsupport::WatchedKeyboard& kb() { return station.keyboard; }
    std::string path(const std::string& name) const { return folder.file(name); }

    void patchAccount(const std::string& number, const std::function<void(AccountRecord&)>& change) {
        library::OpenAccountFile(ws(), 20);
        const int record = built.accountRecord.at(AccountKey(number));
        ws().files.get(20, record);
        AccountRecord account = AccountRecord::unpack(ws().files.buffer(20).whole());
        change(account);
        put(ws(), 20, record, account.pack());
        ws().files.close(20);
    }

    // Script building: keys, and a look at the screen when the program asks for the next key.
    JournalStation& type(const std::string& text) {
        kb().typeText(text);
        return *this;
    }
    JournalStation& key(const std::string& k) {
        kb().key(k);
        return *this;
    }
    JournalStation& then(std::function<void()> look) {
        const size_t at = kb().consumed() + kb().remaining();
        auto previous = std::move(checks[at]);
        checks[at] = [previous, look] {
            if (previous) previous();
            look();
        };
        return *this;
    }
    // One grid line: the account, a code for each division or profit-centre cell that offers
    // a choice, and the amount as typed ("c100" moves the line to the credit column first).
    JournalStation& line(const std::string& account, const std::vector<std::string>& codes, const std::string& amount) {
        type(account).key("\r");
        for (const std::string& code : codes) type(code).key("\r");
        return type(amount).key("\r");
    }
    // The option list's choice, the date (empty: the working date), the comment.
    JournalStation& header(const std::string& option, const std::string& date, const std::string& comment) {
        type(option);
        if (date.empty())
            key("\r");
        else
            key("\t").type(date);
        return type(comment).key("\r");
    }

    ProgramEnd run() {
        try {
            return library::RunProgram(ws(), ledger::LJRN);
        } catch (const platform::KeyScriptExhausted&) {
            ADD_FAILURE() << "the program asked for more keys; row 24: " << row24(ws());
            return {};
        }
    }

    FileImage detailFile(int period) const {
        return Image(path("GLBKET" + PeriodSuffix(period) + ".RND"), DetailRecordLength);
    }
    DetailRecord detail(int period, int record) const { return DetailRecord::unpack(detailFile(period).record(record)); }
    BalanceRecord balance(const std::string& account, int link) const {
        return BalanceRecord::unpack(Image(path("GLBUDGET.RND"), BalanceRecordLength)
                                         .record(built.balanceRecord.at(AccountKey(account)).at(link)));
    }

    testsupport::TempFolder folder;
    platform::FakeClock clock;
    Station station;
    Ledger built;
    std::map<size_t, std::function<void()>> checks;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Posting

// Three lines in period 14: a debit, a credit typed into a debit account's line, and a
// credit account's line that opens in the credit column by itself.
TEST(LjrnPosting, ThreeLineEntryPostsDetailsAndBalances) {
    JournalStation s;
    std::string figureAfterFirstLine, columnsAfterSwitch;
    s.header("1", "", "Three lines").line("1000", {}, "150").then([&] {
        figureAfterFirstLine = screenText(s.ws().screen, 22, 65, 15);
    });
    // 4000 offers the profit centres 01 and 02 of division 01; "c" switches the line over.
    s.type("4000").key("\r").type("02").key("\r").type("c").then([&] {
        columnsAfterSwitch = screenText(s.ws().screen, 12, 52, 27);
    });
    s.type("100").key("\r").line("2000", {}, "50");
    s.key(Esc).then([&] { EXPECT_EQ(row24(s.ws()), "Do you wish to post this entry (y/n)?"); });
    s.type("y").key(Esc);
    const ProgramEnd end = s.run();

    EXPECT_EQ(figureAfterFirstLine, "        150.00 ");
    // The debit column blanked; the credit column edited from an empty field (0 starts blank).
    EXPECT_EQ(columnsAfterSwitch.substr(0, 13), std::string(13, ' '));
    EXPECT_EQ(columnsAfterSwitch.substr(14), std::string(13, '*'));
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws().state.callerProgram, "LJRN");
    EXPECT_EQ(s.ws().state.lockWaitSeconds, 0);

    const FileImage details = s.detailFile(14);
    ASSERT_EQ(details.count(), 3);
    const DetailFileHeader header = DetailFileHeader::unpack(details.record(1));
    EXPECT_EQ(header[JournalCounter::EntryNumber], 1.0f);
    EXPECT_EQ(header[JournalCounter::GeneralLedger], 1.0f);
    struct Expected {
        const char* key;
        double amount;
    };
    const Expected expected[] = {{"1000  0101", 150}, {"4000  0102", -100}, {"2000  0101", -50}};
    for (int i = 0; i < 3; ++i) {
        const DetailRecord d = s.detail(14, i + 2);
        SCOPED_TRACE(i);
        EXPECT_EQ(d.balanceKey, expected[i].key);
        EXPECT_EQ(d.amount, expected[i].amount);
        EXPECT_EQ(d.sourceLedger, "GL");
        EXPECT_EQ(d.journalCode, "GL");
        EXPECT_EQ(d.entryDate, "950215");
        EXPECT_EQ(d.entryNumber, 1.0f);
        EXPECT_EQ(d.journalSequence, 1.0f);
        EXPECT_EQ(d.transactionType, 9);
        EXPECT_EQ(d.comment, library::PadToWidth("Three lines", 30));
        EXPECT_EQ(d.currencyCode, "  ");
        EXPECT_EQ(d.reference, std::string(12, ' '));
        EXPECT_EQ(d.nextDetail, 0);
    }

    // Balance sheet: cells 14 to 36; income statement: 14 to 24 only.
    const BalanceRecord debit = s.balance("1000", 1), income = s.balance("4000", 2), credit = s.balance("2000", 1);
    for (int p = 1; p <= 36; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(debit.cells[p].balance, p >= 14 ? 150 : 0);
        EXPECT_EQ(income.cells[p].balance, p >= 14 && p <= 24 ? -100 : 0);
        EXPECT_EQ(credit.cells[p].balance, p >= 14 ? -50 : 0);
    }
    EXPECT_EQ(debit.cells[14].firstDetail, 2);
    EXPECT_EQ(debit.cells[14].lastDetail, 2);
    EXPECT_EQ(income.cells[14].firstDetail, 3);
    EXPECT_EQ(credit.cells[14].lastDetail, 4);
    EXPECT_EQ(s.balance("4000", 1).cells[14].firstDetail, 0) << "the other pair of 4000 untouched";
    const Audit audit = AuditLedger(s.folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
}

// A repetitive entry in period 30 for 8 months is refused with a beep; 7 months posts the
// entry in each of the periods 30 to 36.
TEST(LjrnPosting, RepetitiveEntryPostsOncePerMonthUpToTheLastPeriod) {
    JournalStation s;
    std::string refusal;
    int beepsBefore = 0, beepsAfter = 0;
    s.type("2").key("\t").type("960615");
    s.then([&] { EXPECT_EQ(row24(s.ws()), "Posting date is not in the current period, continue (y/n)?"); });
    s.type("y").then([&] { EXPECT_NE(row24(s.ws()).find("Please enter number of months"), std::string::npos); });
    s.type("8").key("\r").then([&] {
        refusal = row24(s.ws());
        beepsBefore = s.ws().screen.beeps();
    });
    s.type(" ").type("7").key("\r").then([&] { beepsAfter = s.ws().screen.beeps(); });
    s.type("Rent").key("\r").line("1000", {}, "10").line("2000", {}, "10").key(Esc).type("y").key(Esc);
    s.run();

    EXPECT_EQ(refusal, "Cannot post past the last period. Press <space> to continue.");
    EXPECT_GE(beepsBefore, 1);
    EXPECT_EQ(beepsAfter, beepsBefore);
    for (int p = 30; p <= 36; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(s.detailFile(p).count(), 2);
        EXPECT_EQ(s.detail(p, 2).transactionType, 10);
        EXPECT_EQ(s.detail(p, 2).amount, 10);
        EXPECT_EQ(s.detail(p, 3).amount, -10);
    }
    EXPECT_EQ(s.detail(30, 2).entryDate, "960615");
    EXPECT_EQ(s.detail(36, 2).entryDate, "961215");
    EXPECT_EQ(s.balance("1000", 1).cells[36].balance, 70);
    EXPECT_EQ(s.detailFile(29).count(), 0);
}

// A reversing entry posts in its period and reverses on the first of the next.
TEST(LjrnPosting, ReversingEntryPostsItsReversalInTheNextPeriod) {
    JournalStation s;
    s.header("3", "", "Accrual").line("1000", {}, "25.50").line("2000", {}, "25.50").key(Esc).type("y").key(Esc);
    s.run();
    ASSERT_EQ(s.detailFile(14).count(), 2);
    ASSERT_EQ(s.detailFile(15).count(), 2);
    EXPECT_EQ(s.detail(14, 2).amount, 25.5);
    EXPECT_EQ(s.detail(15, 2).amount, -25.5);
    EXPECT_EQ(s.detail(15, 2).entryDate, "950301");
    EXPECT_EQ(s.detail(15, 3).amount, 25.5);
    EXPECT_EQ(s.detail(15, 2).transactionType, 11);
    EXPECT_EQ(s.balance("1000", 1).cells[14].balance, 25.5);
    EXPECT_EQ(s.balance("1000", 1).cells[15].balance, 0);
}

// Out of balance: "Y" returns to page 1, any other answer ends without posting.
TEST(LjrnPosting, UnbalancedEntryIsRefused) {
    JournalStation s;
    const auto before = Snapshot(s.folder.path());
    std::string figure, question, cursorLine;
    s.header("1", "", "Short").line("1000", {}, "100").line("2000", {}, "90").then([&] {
        figure = screenText(s.ws().screen, 22, 65, 15);
    });
    s.key(Esc).then([&] { question = row24(s.ws()); });
    s.type("y").then([&] { cursorLine = std::to_string(s.ws().screen.cursorRow()); });
    s.key(Esc).type("n").key(Esc);
    s.run();

    EXPECT_EQ(figure, "         10.00 ");
    EXPECT_EQ(question, "Posting is out of balance, do you wish to correct it (y/n)?");
    EXPECT_EQ(cursorLine, "11") << "back on row 1 of page 1";
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

// Under the correction menu request the list holds "Correction" alone, and an entry out of
// balance is posted after its own question.
TEST(LjrnPosting, CorrectionEntryMayPostOutOfBalance) {
    JournalStation s;
    s.ws().state.menuRequest = "QMEK";
    std::string list;
    s.then([&] { list = screenRows(s.ws()); });
    s.header("1", "", "Fix").line("1000", {}, "12.34").key(Esc);
    s.then([&] { EXPECT_EQ(row24(s.ws()), "Do you wish to post this correction entry (y/n)?"); });
    s.type("y").key(Esc);
    s.run();

    EXPECT_NE(list.find("1. Correction"), std::string::npos) << list;
    EXPECT_EQ(list.find("Standard Posting"), std::string::npos) << list;
    ASSERT_EQ(s.detailFile(14).count(), 1);
    EXPECT_EQ(s.detail(14, 2).transactionType, 12);
    EXPECT_EQ(s.detail(14, 2).amount, 12.34);
}

// The engine finds the pair of 4000 closed since it was typed: nothing is written, the
// operator is told which line, and the entry waits at that line to be corrected. The empty
// line inserted before it is not posted, so the engine's line 2 is the line on row 2 again.
TEST(LjrnPosting, EngineRefusalKeepsTheEntryAtTheFailingLine) {
    JournalStation s;
    std::string message, rowOfLine2;
    int cursorRow = 0;
    std::map<std::string, std::string> beforePosting, afterRefusal;
    s.header("1", "", "Refused").line("1000", {}, "100").line("4000", {"02"}, "c100");
    s.key(Up).key(InsertLine).then([&] { EXPECT_EQ(screenText(s.ws().screen, 13, 3, 4), "4000"); });
    s.key(Esc).then([&] {
        s.patchAccount("4000", [](AccountRecord& a) { a.links[2].balanceRecord = 0; });
        beforePosting = Snapshot(s.folder.path());
    });
    s.type("y").then([&] { message = trimmedRow(s.ws().screen, 24) + trimmedRow(s.ws().screen, 25); });
    s.type(" ").then([&] {
        cursorRow = s.ws().screen.cursorRow();
        rowOfLine2 = trimmedRow(s.ws().screen, 12);
        afterRefusal = Snapshot(s.folder.path());
    });
    // Line 2 retyped with the credit account (Tab clears a field), then posted.
    s.key("\t").type("2000").key("\r").key("\t").type("100").key("\r").key(Esc).type("y").key(Esc);
    s.run();

    EXPECT_NE(message.find("Line 2: account 4000 is not open in division 01, profit center 02."), std::string::npos)
        << message;
    EXPECT_EQ(cursorRow, 12);
    EXPECT_NE(rowOfLine2.find("4000"), std::string::npos) << rowOfLine2;
    EXPECT_NE(rowOfLine2.find("100.00"), std::string::npos) << rowOfLine2;
    EXPECT_EQ(afterRefusal, beforePosting) << "the refused posting wrote nothing";
    ASSERT_EQ(s.detailFile(14).count(), 2);
    EXPECT_EQ(s.detail(14, 3).balanceKey, "2000  0101");
    EXPECT_EQ(s.detail(14, 3).amount, -100);
    EXPECT_EQ(DetailFileHeader::unpack(s.detailFile(14).record(1))[JournalCounter::EntryNumber], 1.0f);
}

// A repetitive entry that runs into a fiscal year not set up is refused as a whole: the
// operator is told, the entry stays at line 1, and nothing is written.
TEST(LjrnPosting, RepetitiveEntryIntoAYearNotSetUpIsRefused) {
    JournalStation s({}, {true, true, false});
    const auto before = Snapshot(s.folder.path());
    std::string message;
    int cursorRow = 0;
    s.type("2").key("\t").type("951015").type("y").type("5").key("\r").type("Lease").key("\r");
    s.line("1000", {}, "10").line("2000", {}, "10").key(Esc).type("y").then([&] { message = row24(s.ws()); });
    s.type(" ").then([&] { cursorRow = s.ws().screen.cursorRow(); });
    s.key(Esc).type("n").key(Esc);
    s.run();
    EXPECT_EQ(message, "Next fiscal year has not been set up; nothing was posted.");
    EXPECT_EQ(cursorRow, 11);
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

// Leaving the grid before any line is typed posts nothing and asks nothing.
TEST(LjrnPosting, LeavingTheGridWithoutLinesAsksNothing) {
    JournalStation s;
    const auto before = Snapshot(s.folder.path());
    std::string afterExit;
    s.header("1", "", "Nothing").key(Esc).then([&] { afterExit = screenRows(s.ws()); });
    s.key(Esc);
    s.run();
    EXPECT_EQ(afterExit.find("(y/n)"), std::string::npos) << afterExit;
    EXPECT_NE(afterExit.find("Posting options"), std::string::npos) << afterExit;
    EXPECT_EQ(Snapshot(s.folder.path()), before);
    EXPECT_EQ(row24(s.ws()), "Returning to general ledger menu. Please wait ...");
}

TEST(LjrnLeaving, NominalLedgerWording) {
    JournalStation s;
    s.ws().state.countryCode = "B";
    s.key(Esc);
    const ProgramEnd end = s.run();
    EXPECT_EQ(row24(s.ws()), "Returning to nominal ledger menu. Please wait ...");
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws().state.callerProgram, "LJRN");
}

// ---------------------------------------------------------------------------------------
// The date

// The refusals of the date, each sending the operator back to the option list.
TEST(LjrnDate, RefusalsOfTheDate) {
    struct Case {
        const char* name;
        std::string option, date;
        library::PostingControlRecord control;
        std::string message;
    };
    const Case cases[] = {
        {"reversing in period 36", "3", "961215", {}, "Cannot post past the last period."},
        {"repetitive in period 36", "2", "961201", {}, "Cannot post past the last period."},
        {"on the closing date", "1", "950131", ClosedUpTo("950131"), "Periods prior to 95.01.31 are closed."},
        {"before the closing date", "1", "941130", ClosedUpTo("950131"), "Periods prior to 95.01.31 are closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalStation s(c.control);
        std::string shown, listAfter;
        s.type(c.option).key("\t").type(c.date).then([&] { shown = row24(s.ws()); });
        s.type(" ").then([&] { listAfter = screenRows(s.ws()); });
        s.key(Esc);
        const ProgramEnd end = s.run();
        EXPECT_EQ(shown, c.message + " Press <space> to continue.");
        EXPECT_NE(listAfter.find("Posting options"), std::string::npos) << listAfter;
        EXPECT_EQ(end.target, "MENU");
    }
}

// What passes: a standard entry in period 36 (after the question about the current
// period), and the day after the closing date.
TEST(LjrnDate, AcceptedDates) {
    struct Case {
        const char* name;
        std::string option, date;
        library::PostingControlRecord control;
        bool otherPeriod;
        std::string monthEnding;
    };
    const Case cases[] = {
        {"standard in period 36", "1", "961215", {}, true, "Month Ending 96.12.31"},
        {"the day after the closing date", "1", "950201", ClosedUpTo("950131"), false, "Month Ending 95.02.28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalStation s(c.control);
        std::string question, heading;
        s.type(c.option).key("\t").type(c.date).then([&] { question = row24(s.ws()); });
        if (c.otherPeriod) s.type("y");
        s.then([&] { heading = trimmedRow(s.ws().screen, 1); });
        s.key("\r").line("1000", {}, "5").line("2000", {}, "5").key(Esc).type("y").key(Esc);
        s.run();
        EXPECT_EQ(question == "Posting date is not in the current period, continue (y/n)?", c.otherPeriod) << question;
        EXPECT_NE(heading.find(c.monthEnding), std::string::npos) << heading;
        const int period = c.otherPeriod ? 36 : 14;
        ASSERT_EQ(s.detailFile(period).count(), 2);
        EXPECT_EQ(s.detail(period, 2).entryDate, c.date);
    }
}

// Without a fiscal year there is no period to post to: the date field lets the operator
// out, and the program leaves with nothing written.
TEST(LjrnDate, NoFiscalYearNoPosting) {
    JournalStation s({}, {false, false, false});
    const auto before = Snapshot(s.folder.path());
    std::string message;
    s.type("1").key("\r").then([&] { message = trimmedRow(s.ws().screen, 25); });
    s.type(" ").key(Esc);
    const ProgramEnd end = s.run();
    EXPECT_NE(message.find("Date is outside the three fiscal periods."), std::string::npos) << message;
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

// ---------------------------------------------------------------------------------------
// The grid

// Accounts the grid refuses, with the message each gets.
TEST(LjrnGrid, AccountRefusals) {
    struct Case {
        std::string account, message;
    };
    const Case cases[] = {
        {"0100", "Cannot post to a heading account."},
        {"0900", "Cannot post to a total account."},
        {"3000", "Account is not open in any division."},
        {"1?00", "Account not on file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        JournalStation s;
        std::string shown, cellAfter;
        s.header("1", "", "Refusals").type(c.account).key("\r").then([&] { shown = row24(s.ws()); });
        s.type(" ").then([&] { cellAfter = screenText(s.ws().screen, 11, 3, 4); });
        s.key(Esc).key(Esc);
        s.run();
        EXPECT_EQ(shown, c.message + " Press <space> to continue.");
        EXPECT_EQ(cellAfter, "****") << "emptied and edited again";
    }
}

// An account in two divisions asks for the division, starting from the current one.
TEST(LjrnGrid, DivisionChoiceStartsWithTheCurrentDivision) {
    JournalStation s;
    std::string divisionCell;
    s.header("1", "", "Divisions").type("5000").key("\r").then([&] { divisionCell = screenText(s.ws().screen, 11, 43, 2); });
    s.key("\t").type("02").key("\r").type("40").key("\r").line("2000", {}, "40").key(Esc).type("y").key(Esc);
    s.run();
    EXPECT_EQ(divisionCell, "01");
    ASSERT_EQ(s.detailFile(14).count(), 2);
    EXPECT_EQ(s.detail(14, 2).balanceKey, "5000  0201");
}

// Insert opens an empty line at the cursor, delete closes the cursor's line; both keep the
// screen and the posted order in step.
TEST(LjrnGrid, InsertAndDeleteLines) {
    JournalStation s;
    std::vector<std::string> afterInsert, afterDelete;
    auto accounts = [&](std::vector<std::string>& into) {
        return [&] {
            for (int row = 11; row <= 15; ++row) into.push_back(screenText(s.ws().screen, row, 3, 4));
        };
    };
    s.header("1", "", "Lines").line("1000", {}, "100").line("2000", {}, "30").line("2000", {}, "70");
    s.key(Up).key(Up).key(InsertLine).then(accounts(afterInsert));
    // The empty line 2 takes 4000, a credit; the cursor then stands on the old line 2.
    s.type("4000").key("\r").type("01").key("\r").type("c30").key("\r").key(DeleteLine).then(accounts(afterDelete));
    s.key(Esc).type("y").key(Esc);
    s.run();

    // The inserted line is edited at once: its empty account field shows fillers.
    EXPECT_EQ(afterInsert, (std::vector<std::string>{"1000", "****", "2000", "2000", "    "}));
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"1000", "4000", "2000", "    ", "    "}));
    ASSERT_EQ(s.detailFile(14).count(), 3);
    EXPECT_EQ(s.detail(14, 2).balanceKey, "1000  0101");
    EXPECT_EQ(s.detail(14, 3).balanceKey, "4000  0101");
    EXPECT_EQ(s.detail(14, 3).amount, -30);
    EXPECT_EQ(s.detail(14, 4).amount, -70);
}

// A tenth line fills page 1; page 2 shows line 10 again on its first row and goes on at 11.
TEST(LjrnGrid, TenthLineContinuesOnPageTwo) {
    JournalStation s;
    std::string pageNumber, firstRow;
    int cursorRow = 0;
    s.header("1", "", "Ten");
    for (int i = 1; i <= 9; ++i) s.line("1000", {}, std::to_string(i));
    s.line("2000", {}, "45").then([&] {
        pageNumber = screenText(s.ws().screen, 7, 76, 2);
        firstRow = trimmedRow(s.ws().screen, 11);
        cursorRow = s.ws().screen.cursorRow();
    });
    s.key(Esc).type("y").key(Esc);
    s.run();
    EXPECT_EQ(pageNumber, " 2");
    EXPECT_NE(firstRow.find("2000"), std::string::npos) << firstRow;
    EXPECT_NE(firstRow.find("45.00"), std::string::npos) << firstRow;
    EXPECT_EQ(cursorRow, 12);
    EXPECT_EQ(s.detailFile(14).count(), 10);
}

// The last row of page 20 holds line 181: completing it ends the entry, and an insert on a
// full grid is refused with a beep, so no line ever falls off the pages.
TEST(LjrnGrid, InsertOnAFullGridIsRefusedWithABeep) {
    JournalStation s;
    int beepsBefore = 0, beepsAfter = 0;
    std::string question, firstRow;
    s.header("1", "", "Full");
    for (int i = 1; i <= JournalEntryGrid().lastLine(); ++i) s.line("1000", {}, "1");
    s.then([&] { question = row24(s.ws()); });
    s.type("y").then([&] { beepsBefore = s.ws().screen.beeps(); });
    s.key(InsertLine).then([&] {
        beepsAfter = s.ws().screen.beeps();
        firstRow = screenText(s.ws().screen, 11, 3, 4);
    });
    s.key(Esc).type("n").key(Esc);
    s.run();
    EXPECT_EQ(question, "Posting is out of balance, do you wish to correct it (y/n)?");
    EXPECT_EQ(beepsAfter, beepsBefore + 1);
    EXPECT_EQ(firstRow, "1000");
    EXPECT_EQ(s.detailFile(14).count(), 0);
}

// ---------------------------------------------------------------------------------------
// The grid model

TEST(JournalEntryGridModel, PagesAndRows) {
    struct Case {
        int line, page, row;
    };
    const Case cases[] = {{1, 1, 1}, {10, 1, 10}, {11, 2, 2}, {19, 2, 10}, {20, 3, 2}, {181, 20, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(JournalEntryGrid().pageOf(c.line), c.page) << c.line;
        EXPECT_EQ(JournalEntryGrid().rowOf(c.line), c.row) << c.line;
    }
}

TEST(JournalEntryGridModel, Navigation) {
    JournalEntryGrid grid;
    const std::string line = Line("1000", "01", "01", 1, 'D');
    EXPECT_EQ(grid.press(GridKey::Up), GridMove::Ignored) << "row 1 of page 1";
    EXPECT_EQ(grid.press(GridKey::Down), GridMove::Ignored) << "no line below a new one";
    for (int i = 0; i < 12; ++i) grid.complete(line);
    EXPECT_EQ(grid.line(), 13);
    EXPECT_EQ(grid.page(), 2);
    EXPECT_EQ(grid.pagesInUse(), 2);
    EXPECT_EQ(grid.lineOnRow(1), 10);
    EXPECT_EQ(grid.press(GridKey::PageDown), GridMove::Ignored) << "page 3 not in use";
    EXPECT_EQ(grid.press(GridKey::PageUp), GridMove::Moved);
    EXPECT_EQ(grid.line(), 4);
    EXPECT_EQ(grid.press(GridKey::PageDown), GridMove::Moved);
    EXPECT_EQ(grid.line(), 13);
    grid.goToLine(11);
    EXPECT_EQ(grid.press(GridKey::Up), GridMove::Moved) << "from row 2 of page 2 to row 10 of page 1";
    EXPECT_EQ(grid.page(), 1);
    EXPECT_EQ(grid.row(), 10);
    EXPECT_EQ(grid.press(GridKey::Down), GridMove::Moved);
    EXPECT_EQ(grid.page(), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.press(GridKey::End), GridMove::Moved);
    EXPECT_EQ(grid.line(), 12);
    EXPECT_EQ(grid.press(GridKey::Home), GridMove::Moved);
    EXPECT_EQ(grid.line(), 1);
    EXPECT_EQ(grid.press(GridKey::Exit), GridMove::Ended);
}

TEST(JournalEntryGridModel, NoLinePastTheLastRowOfTheLastPage) {
    JournalEntryGrid grid;
    const std::string line = Line("1000", "01", "01", 1, 'D');
    for (int i = 1; i < JournalEntryGrid().lastLine(); ++i) ASSERT_EQ(grid.complete(line), GridMove::Moved) << i;
    EXPECT_EQ(grid.page(), 20);
    EXPECT_EQ(grid.row(), 10);
    EXPECT_EQ(grid.press(GridKey::Down), GridMove::Ignored) << "a new line has nothing below";
    EXPECT_EQ(grid.complete(line), GridMove::Ended);
    EXPECT_EQ(grid.lineCount(), 181);
    EXPECT_EQ(grid.press(GridKey::Down), GridMove::Ignored) << "page 20 has no next page";
    EXPECT_EQ(grid.press(GridKey::InsertLine), GridMove::Refused);
    EXPECT_EQ(grid.lineCount(), 181);
    EXPECT_EQ(grid.press(GridKey::DeleteLine), GridMove::Changed);
    EXPECT_EQ(grid.lineCount(), 180);
    EXPECT_EQ(grid.press(GridKey::InsertLine), GridMove::Ignored) << "the cursor is on the next empty line";
    grid.goToLine(1);
    EXPECT_EQ(grid.press(GridKey::InsertLine), GridMove::Changed);
    EXPECT_EQ(grid.lineCount(), 181);
    EXPECT_EQ(grid.text(1), "") << "the empty line opened at the cursor";
    EXPECT_EQ(grid.text(2), line);
}

// Each amount and each step of the sum rounded to cents; empty lines count for nothing.
TEST(JournalEntryGridModel, OutOfBalanceToTheCent) {
    JournalEntryGrid grid;
    grid.replaceLines({Line("1000", "01", "01", 0.1, 'D'), Line("1000", "01", "01", 0.2, 'D'), "",
                       Line("2000", "01", "01", 0.3, 'C')});
    EXPECT_EQ(grid.outOfBalance(), 0);
    EXPECT_TRUE(grid.balanced());
    EXPECT_EQ(grid.postableLines(), 3);
    grid.replaceLines({Line("1000", "01", "01", 10.004, 'D'), Line("2000", "01", "01", 10.01, 'C')});
    EXPECT_DOUBLE_EQ(grid.outOfBalance(), -0.01);
    EXPECT_FALSE(grid.balanced());
}
