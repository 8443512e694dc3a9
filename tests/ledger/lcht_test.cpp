// The chart of accounts program LCHT, run with a scripted keyboard on fixture data folders,
// and the rules of its form and pair grid.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "lcht_fixture.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "platform/files.h"

using namespace lcht_testing;
using ledger::AccountField;
using ledger::AccountRecord;
using ledger::PairGrid;
using library::IndexEntry;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;

namespace {

// One special accounts record of 17 bytes that was never written; a record that has been set
// starts with "@", even when its account is blank.
const std::string Blank17(17, ' ');

// The keys of adding an account whose form is taken as its defaults: the number, "add it",
// the description, Enter through the seven letters, confirmed.
void addKeys(ChartStation& s, const std::string& number, const std::string& description) {
    // The "y" needs no Enter because a one-character field ends as soon as it is filled. No keys
    // for a pair grid follow, so this helper suits ledgers of no pair or one pair, where the
    // form's confirmation completes the add.
    s.keyboard.typeText(number).enter().typeText("y").typeText(description).enter();
    // One Enter for each letter: account type, normal balance, sales, highlight, statement type,
    // extra lines and total level.
    for (int i = 0; i < 7; ++i) s.keyboard.enter();
    s.keyboard.typeText("y");
}

// A ledger of 1000 (balance sheet) and 4000 (income statement), each active in pair 1.
void smallLedger(ChartStation& s, std::vector<int> links4000 = {1}) {
    // Record 1 of each file is its header, so 1000 is account record 2 and 4000 is record 3. With
    // the default links their balance records are also 2 and 3, and the next account added gets
    // record 4 in both files. Many expected numbers below rest on this layout.
    ledger_testing::BuildLedger(s.ws, {{"1000", 'B', {1}}, {"4000", 'I', links4000}});
}

// SYSPARAM is read as records of 73 bytes, so byte 22 of record 2, the account number size, is
// index 21 here and offset 73 + 21 = 94 in the whole file.
std::string sysparamRecord2(const ChartStation& s) { return Image(s.path("SYSPARAM.RND"), 73).record(2); }

}  // namespace

// =======================================================================================
// First run

TEST(LchtFirstRun, StandardChartForCanadaWithThreePairs) {
    // The size given here is 6, unlike the 4 digits of the standard chart, so the change to '4'
    // checked at the end really comes from this run.
    ChartStation s(3, "C", "G", '6');
    const std::string sysparam = s.bytes("SYSPARAM.RND");
    std::string offer;
    // The hook runs before each key is handed over, with the number of keys already taken. At 0
    // the program waits for its first answer, so the offer is still on the screen; after the run
    // it would be gone.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 0) offer = screenText(s.ws.screen, 13, 7, 66);
    };
    // The "y" accepts the chart and Escape then leaves from the account prompt that follows it.
    s.keyboard.typeText("y").escape();
    const ProgramEnd end = s.run();
    EXPECT_EQ(offer, "Would you like to use Korvelan's standard chart of accounts (y/n)?");
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.callerProgram, "LCHT");

    const auto& chart = ledger::StandardChart(ledger::StandardChartKind::A);
    ASSERT_EQ(chart.size(), 99u);
    const std::vector<IndexEntry> index = s.entries(s.index());
    ASSERT_EQ(index.size(), 99u);
    for (size_t i = 0; i < index.size(); ++i) {
        // The chart's numbers have four characters and index keys have six, so each key ends in
        // two blanks.
        EXPECT_EQ(index[i].key, chart[i].accountNumber + "  ");
        // Entry 0 points to record 2, because record 1 of the account file is the header; the
        // chart is written in its own order, with no gaps.
        EXPECT_EQ(index[i].recordPointer, static_cast<int>(i) + 2);
    }
    const ledger::AccountFileHeader header = s.accountHeader();
    EXPECT_EQ(header.accountsCreated, 99);
    EXPECT_EQ(header.activeAccounts, 99);
    // An account record has 253 bytes. The header's two counts take the first 4, and the 249 bytes
    // after them must be blanks.
    EXPECT_EQ(s.accounts().record(1).substr(4), std::string(249, ' '));

    // 99 accounts with 3 pairs each give 297 balance records, and the header makes 298.
    EXPECT_EQ(s.balances().count(), 297);
    EXPECT_EQ(s.balances().records(), 298);
    // Account i's pairs 1..3 are balance records 3(i - 1) + 2 .. + 4, in link order.
    const std::string pairCodes[] = {"0101", "0102", "0201"};
    for (int i = 1; i <= 99; ++i) {
        const AccountRecord a = s.account(i + 1);
        for (int j = 1; j <= 3; ++j) {
            // Account 1 gets records 2 to 4, account 2 gets 5 to 7, and account 99 ends at 3 * 98
            // + 3 + 1 = 298, the last record of the file.
            const int b = 3 * (i - 1) + j + 1;
            EXPECT_EQ(a.links[j].pair(), pairCodes[j - 1]);
            EXPECT_EQ(a.links[j].balanceRecord, b);
            const ledger::BalanceRecord balance = s.balance(b);
            EXPECT_EQ(balance.balanceKey, a.accountNumber + pairCodes[j - 1]);
            // A balance record made along with its account must not look posted to, as a posting
            // would keep its pair from being switched off.
            EXPECT_FALSE(ledger::ShowsPosting(balance));
        }
        // With three pairs in the ledger the fourth link is unused: blank pair code and balance
        // record 0. A pair that exists but is switched off keeps its code instead.
        EXPECT_EQ(a.links[4].pair(), "    ");
        EXPECT_EQ(a.links[4].balanceRecord, 0);
    }
    EXPECT_EQ(s.account(2).pack().substr(0, 49), "1000  ASSETS                        H NNB18      ");
    EXPECT_EQ(s.balance(298).balanceKey, "9999  0201");

    const FileImage specials = s.specials();
    // Special k stands in record k + 1, after the header that holds the number of product line
    // pairs. Records 2 to 49 are the specials and the pairs start at record 50.
    EXPECT_EQ(specials.record(1), library::PackInt16(1) + std::string(15, ' '));
    EXPECT_EQ(specials.record(2), "@1110" + std::string(12, ' '));
    EXPECT_EQ(specials.record(4), "@" + std::string(16, ' '));     // special 3 is blank
    EXPECT_EQ(specials.record(17), "@7270" + std::string(12, ' ')); // special 16
    EXPECT_EQ(specials.record(33), "@2125" + std::string(12, ' ')); // special 32
    // Specials 33 to 48 have no default, so their records stay wholly blank, without even the "@"
    // that special 3 carries.
    for (int r = 34; r <= 49; ++r) EXPECT_EQ(specials.record(r), Blank17) << r;
    EXPECT_EQ(specials.record(50), "???4010  6010  HO");
    EXPECT_EQ(specials.records(), 50);

    // The size goes into byte 22 of record 2 and nowhere else.
    std::string expected = sysparam;
    expected[73 + 21] = '4';
    EXPECT_EQ(s.bytes("SYSPARAM.RND"), expected);
    // The running workstation must take the new size as well as the file, since the account prompt
    // that follows checks the length of numbers against it.
    EXPECT_EQ(s.ws.state.accountNumberLength, 4);
}

TEST(LchtFirstRun, StandardChartForTheStatesFollowsItsTable) {
    // Country "U" selects table B with its 101 accounts. With a single pair, each account has
    // exactly one balance record.
    ChartStation s(1, "U");
    s.keyboard.typeText("y").escape();
    s.run();
    const auto& chart = ledger::StandardChart(ledger::StandardChartKind::B);
    ASSERT_EQ(s.index().count(), 101);
    ASSERT_EQ(s.accountHeader().accountsCreated, 101);
    EXPECT_EQ(s.balances().count(), 101);
    for (size_t i = 0; i < chart.size(); ++i) {
        // Row: 1-4 number, 5-34 description, 35 level, 36 type, 37 normal, 38 highlight,
        // 39 statement, 40 extra lines, 41 sales. Record: type, normal, sales, highlight,
        // statement, extra lines, level.
        const std::string row = chart[i].pack();
        // Row i of the table, counted from 0, becomes account record i + 2, as in the other chart.
        const std::string record = s.accounts().record(static_cast<int>(i) + 2);
        // The table and the record hold the same seven letters in different orders, so they are
        // picked by index: row[35] is the type at column 36, and the level at column 35 comes
        // last.
        const std::string fields = std::string{row[35], row[36], row[40], row[37], row[38], row[39], row[34]};
        EXPECT_EQ(record.substr(0, 43), row.substr(0, 4) + "  " + row.substr(4, 30) + fields) << row;
        // The first link starts at byte 49 with four characters of pair code and a two-byte record
        // number. With one pair per account, the balance record number equals the account's own
        // record number, i + 2.
        EXPECT_EQ(record.substr(49, 6), "0101" + library::PackInt16(static_cast<int16_t>(i + 2)));
    }
    const std::vector<IndexEntry> index = s.entries(s.index());
    const auto holds = [&](const std::string& key) {
        return std::any_of(index.begin(), index.end(), [&](const IndexEntry& e) { return e.key == key; });
    };
    // Specials 23 and 26, checked below, name these two accounts, so they have to be in the chart
    // too.
    EXPECT_TRUE(holds("2145  "));
    EXPECT_TRUE(holds("2175  "));
    const FileImage specials = s.specials();
    struct Case {
        int k;
        const char* account;
    } const cases[] = {{1, "1110"}, {9, "2165"}, {16, "9110"}, {21, "2135"}, {23, "2145"}, {26, "2175"}, {31, "2160"}};
    for (const Case& c : cases)
        EXPECT_EQ(specials.record(c.k + 1), "@" + std::string(c.account) + std::string(12, ' ')) << c.k;
    EXPECT_EQ(specials.record(50), "???4010  6010  HO");
}

// The chart just written decides the statement type of the accounts added after it.
TEST(LchtFirstRun, AccountsAddedAfterTheChartTakeItsIncomeStatementBoundary) {
    ChartStation s(1);
    s.keyboard.typeText("y");
    // The chart takes account records 2 to 100, so these two adds get 101 and 102. The second
    // number lies below the income statement accounts and shows that the boundary works in both
    // directions.
    addKeys(s, "5050", "AFTER THE CHART");
    addKeys(s, "3500", "BELOW THE BOUNDARY");
    // No Escape is typed, so the script runs out at the account prompt and the run reports this
    // through the flag. The program has not left, so the merge done on leaving has not happened
    // either.
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_EQ(s.account(101).accountNumber, "5050  ");
    EXPECT_EQ(s.account(101).statementType, 'I');
    EXPECT_EQ(s.account(102).accountNumber, "3500  ");
    EXPECT_EQ(s.account(102).statementType, 'B');
}

TEST(LchtFirstRun, DeclinedChartAsksTheSizeAndRefusesThreeAndSeven) {
    ChartStation s(1, "C", "G", '6');
    const std::string sysparam = s.bytes("SYSPARAM.RND");
    std::string question;
    int beepsBeforeSize = -1;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // After the "n" the size question is open and nothing has been typed into it. It proposes
        // 4 although the station was set up with 6. Beeps are counted from here, so that only
        // those for the refused sizes are compared.
        if (consumed == 1) {
            question = screenText(s.ws.screen, 6, 7, 60);
            beepsBeforeSize = s.ws.screen.beeps();
        }
    };
    // No, then 3 and 7 refused, 5 not confirmed, then 5 again (as it stands) and confirmed. A
    // one-character field ends as soon as it holds its character.
    s.keyboard.typeText("n").typeText("3").typeText("7").typeText("5").typeText("n");
    // Enter accepts the 5 still standing in the field after the "n", "y" confirms it, and Escape
    // leaves from the account prompt.
    s.keyboard.enter().typeText("y").escape();
    s.run();
    EXPECT_EQ(question, "How many digits in the general ledger account code (4-6) ? 4");
    // One beep for the 3 and one for the 7; the 5 that was not confirmed makes none.
    EXPECT_EQ(s.ws.screen.beeps() - beepsBeforeSize, 2);
    std::string expected = sysparam;
    expected[73 + 21] = '5';
    EXPECT_EQ(s.bytes("SYSPARAM.RND"), expected);
    EXPECT_EQ(s.ws.state.accountNumberLength, 5);
    EXPECT_EQ(s.index().count(), 0);
    EXPECT_EQ(s.accounts().count(), 0);
    // Declining writes only the size: the special accounts get their defaults along with the
    // chart, not without it.
    EXPECT_EQ(s.bytes("GLSPACCT.RND"), "");
}

TEST(LchtFirstRun, SizeIsFourWithoutAQuestionUnlessAskedForAndDeclined) {
    struct Case {
        const char* sizeMode;
        const char* answer;
        int accounts;
    } const cases[] = {{"", "n", 0}, {"X", "n", 0}, {"G", "y", 99}, {"", "y", 99}};
    // The size is asked only with mode "G" and a declined chart, the case of the previous test. In
    // these four the account prompt must come straight after the single answer, and '4' must still
    // replace the '6' in the file.
    for (const Case& c : cases) {
        ChartStation s(1, "C", c.sizeMode, '6');
        std::string row24;
        s.keyboard.beforeKey = [&](size_t consumed) {
            if (consumed == 1) row24 = trimmedRow(s.ws.screen, 24);
        };
        s.keyboard.typeText(c.answer).escape();
        s.run();
        EXPECT_EQ(sysparamRecord2(s)[21], '4') << c.sizeMode << c.answer;
        EXPECT_EQ(s.index().count(), c.accounts) << c.sizeMode << c.answer;
        EXPECT_NE(row24.find("Enter account number:"), std::string::npos) << row24;
    }
}

// The first run is for a ledger with nothing in it: any one of the account file, the
// index or the balance file holding something keeps it away.
TEST(LchtFirstRun, NotOfferedWhileAnyLedgerFileHoldsRecords) {
    struct Case {
        const char* name;
        bool accounts, index, balances;
    } const cases[] = {{"account file only", true, false, false},
                       {"index only", false, true, false},
                       {"balance file only", false, false, true}};
    for (const Case& c : cases) {
        ChartStation s(1);
        AccountRecord a = AccountRecord::create("5000", Divisions(1));
        ledger::AccountFileHeader h;
        h.accountsCreated = h.activeAccounts = 1;
        // Each case writes just the one file it names, so the three are inconsistent on purpose:
        // it shows that each file is looked at by itself and that an empty index alone does not
        // make a ledger new.
        if (c.accounts) s.write("GLACCTS.RND", h.pack() + a.pack());
        if (c.index) s.write("GLINDEX.RND", library::IndexFileHeader{1}.pack() + IndexEntry{"5000  ", 2}.pack());
        ledger::BalanceFileHeader bh;
        bh.recordCount = 1;
        if (c.balances) s.write("GLBUDGET.RND", bh.pack() + ledger::BalanceRecord::create("5000  0101").pack());
        const std::string accounts = s.bytes("GLACCTS.RND");
        std::string row24;
        s.keyboard.beforeKey = [&](size_t consumed) {
            if (consumed == 0) row24 = trimmedRow(s.ws.screen, 24);
        };
        // Escape is the only key. With no offer made, the account prompt is the first thing to ask
        // for a key, and Escape leaves from there.
        s.keyboard.escape();
        s.run();
        EXPECT_NE(row24.find("Enter account number:"), std::string::npos) << c.name << ": " << row24;
        EXPECT_EQ(s.bytes("GLACCTS.RND"), accounts) << c.name;
        EXPECT_EQ(s.bytes("GLSPACCT.RND"), "") << c.name;
    }
}

// Specials already set keep their accounts and a table with pairs stays as it is; what is
// missing gets its default.
TEST(LchtFirstRun, ExistingSpecialAccountsAndPairsAreNeverOverwritten) {
    ChartStation s(1);
    ledger::SpecialAccountsHeader header;
    header.pairCount = 1;
    ledger::ProductLinePair pair;
    pair.productLine = "AB?";
    std::string specials = header.pack() + ledger::SpecialAccountRecord::written("9999").pack();
    specials += ledger::SpecialAccountRecord::written("").pack();   // special 2 cleared: not set
    // The header and 48 specials fill 49 records of 17 bytes, 833 in all, so the pair appended
    // next lands in record 50. The blank filling also leaves specials 3 to 48 unset.
    specials.resize(49 * 17, ' ');
    specials += pair.pack();
    s.write("GLSPACCT.RND", specials);
    s.keyboard.typeText("y").escape();
    s.run();
    EXPECT_EQ(s.index().count(), 99);
    const FileImage after = s.specials();
    EXPECT_EQ(after.record(1), header.pack());
    EXPECT_EQ(after.record(2), "@9999" + std::string(12, ' '));
    // A cleared special counts as missing although its record was written, so it takes the default
    // 1111, while special 1 keeps 9999.
    EXPECT_EQ(after.record(3), "@1111" + std::string(12, ' '));
    EXPECT_EQ(after.record(33), "@2125" + std::string(12, ' '));
    EXPECT_EQ(after.record(50), pair.pack());
    EXPECT_EQ(after.records(), 50);
}

// Another workstation writes its chart while this one's offer is open: nothing is
// written over it, not even the account size.
TEST(LchtFirstRun, LedgerSetUpElsewhereMeanwhileIsLeftAlone) {
    ChartStation s(1, "C", "G", '5');
    const std::string sysparam = s.bytes("SYSPARAM.RND");
    ledger::AccountFileHeader h;
    h.accountsCreated = h.activeAccounts = 1;
    const std::string accounts = h.pack() + AccountRecord::create("55555", Divisions(1)).pack();
    const std::string index = library::IndexFileHeader{1}.pack() + IndexEntry{"55555 ", 2}.pack();
    std::string told;
    // The files appear while the offer waits for its answer, after the ledger was found empty.
    // Only a second look once "y" is typed can notice them.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 0) {
            s.write("GLACCTS.RND", accounts);
            s.write("GLINDEX.RND", index);
        }
        if (consumed == 1) told = trimmedRow(s.ws.screen, 24);
    };
    // A length out of step with the 5 in SYSPARAM: the run has to read the size again, or this
    // station would go on asking for four-digit numbers in a five-digit ledger.
    s.ws.state.accountNumberLength = 4;
    // The "y" accepts an offer that no longer holds, the blank answers the message and Escape
    // leaves.
    s.keyboard.typeText("y").typeText(" ").escape();
    s.run();
    EXPECT_NE(told.find("The chart of accounts was set up at another station."), std::string::npos) << told;
    EXPECT_EQ(s.bytes("GLACCTS.RND"), accounts);
    EXPECT_EQ(s.bytes("GLINDEX.RND"), index);
    EXPECT_EQ(s.balances().count(), 0);
    EXPECT_EQ(s.bytes("SYSPARAM.RND"), sysparam);
    EXPECT_EQ(s.bytes("GLSPACCT.RND"), "");
    // The size the other workstation's chart was written with.
    EXPECT_EQ(s.ws.state.accountNumberLength, 5);
}

// =======================================================================================
// The account prompt

TEST(LchtPrompt, NumbersOfTheWrongLengthOrZeroOnlyBeep) {
    // The ledger uses four digits. Numbers that are too short, zero, or a digit behind blanks must
    // be turned away before any file is searched, so the question about adding the number never
    // appears.
    struct Case {
        const char* typed;
    } const cases[] = {{"12"}, {"123"}, {"0000"}, {"  1"}};
    for (const Case& c : cases) {
        ChartStation s(1);
        smallLedger(s);
        int beeps = -1;
        bool asked = false;
        s.keyboard.beforeKey = [&](size_t consumed) {
            // The beeps are read at the first prompt, so anything sounded before it does not count
            // towards the single one expected.
            if (consumed == 0) beeps = s.ws.screen.beeps();
            if (trimmedRow(s.ws.screen, 24).find("not on file") != std::string::npos) asked = true;
        };
        s.keyboard.typeText(c.typed).enter().escape();
        const ProgramEnd end = s.run();
        EXPECT_EQ(end.target, "MENU") << c.typed;
        EXPECT_EQ(s.ws.screen.beeps() - beeps, 1) << c.typed;
        EXPECT_FALSE(asked) << c.typed;
    }
}

TEST(LchtPrompt, BlankEndOrTheExitKeyLeave) {
    struct Case {
        const char* name;
        std::string country;
        std::vector<std::string> keys;
        const char* message;
    };
    // The three ways out are spread over three countries, because the closing message depends on
    // the country as well: "B" says nominal ledger where the others say general ledger.
    const Case cases[] = {
        {"blank", "C", {"\r"}, "Returning to general ledger menu. Please wait ..."},
        {"end", "U", {"e", "n", "d", "\r"}, "Returning to general ledger menu. Please wait ..."},
        {"exit", "B", {"\x1b"}, "Returning to nominal ledger menu. Please wait ..."},
    };
    for (const Case& c : cases) {
        ChartStation s(1, c.country);
        smallLedger(s);
        for (const std::string& k : c.keys) s.keyboard.key(k);
        const ProgramEnd end = s.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver) << c.name;
        EXPECT_EQ(end.target, "MENU") << c.name;
        const std::string row = trimmedRow(s.ws.screen, 24);
        // The message does not have to start in column 1, so the blanks before it are cut off
        // before comparing. A wholly blank row would make substr throw, which also fails the test.
        EXPECT_EQ(row.substr(row.find_first_not_of(' ')), c.message) << c.name;
    }
}

// =======================================================================================
// Adding

TEST(LchtAdd, AccountWithPairsGoesToTheOverflowWithItsBalanceRecords) {
    ChartStation s(4);
    smallLedger(s);
    // The index must stay as it is while the account is added; new accounts wait in the overflow
    // until a merge.
    const std::string index = s.bytes("GLINDEX.RND");
    s.keyboard.typeText("5000").enter().typeText("y").typeText("NEW EXPENSE").enter();
    for (int i = 0; i < 7; ++i) s.keyboard.enter();
    s.keyboard.typeText("y");
    // Pairs 1 and 3 on, 2 and 4 left off; Enter past the last pair ends the grid.
    s.keyboard.typeText("y").enter().typeText("y").enter();
    // This confirms the grid. Up to here "y" switched pair 1 on and moved to pair 2, Enter passed
    // that one, "y" took pair 3, and Enter on pair 4 ended the grid.
    s.keyboard.typeText("y");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);

    const std::vector<IndexEntry> overflow = s.entries(s.overflow());
    ASSERT_EQ(overflow.size(), 1u);
    EXPECT_EQ(overflow[0].key, "5000  ");
    EXPECT_EQ(overflow[0].recordPointer, 4);
    EXPECT_EQ(s.bytes("GLINDEX.RND"), index);
    EXPECT_EQ(s.accountHeader().accountsCreated, 3);
    EXPECT_EQ(s.accountHeader().activeAccounts, 3);

    const AccountRecord a = s.account(4);
    // The letters are the form's defaults: regular, debit, not sales, no highlight, income
    // statement, no extra lines, level 1. The 'I' comes from 5000 lying above 4000, the lowest
    // income statement account.
    EXPECT_EQ(a.pack().substr(0, 49), "5000  NEW EXPENSE                   RDNNIN1      ");
    EXPECT_EQ(a.links[1].pair(), "0101");
    EXPECT_EQ(a.links[1].balanceRecord, 4);
    EXPECT_EQ(a.links[2].pair(), "0102");
    // A pair left off keeps its code in the link but has balance record 0, and no record is set
    // aside for it. Pair 3 therefore takes record 5, right after pair 1's record 4.
    EXPECT_EQ(a.links[2].balanceRecord, 0);
    EXPECT_EQ(a.links[3].pair(), "0201");
    EXPECT_EQ(a.links[3].balanceRecord, 5);
    EXPECT_EQ(a.links[4].balanceRecord, 0);
    EXPECT_EQ(a.links[5].pair(), "    ");

    EXPECT_EQ(s.balances().count(), 4);   // 1000, 4000, then the two new ones
    // The new records must equal freshly created ones byte for byte, so nothing left in a buffer
    // may reach the file.
    EXPECT_EQ(s.balances().record(4), ledger::BalanceRecord::create("5000  0101").pack());
    EXPECT_EQ(s.balances().record(5), ledger::BalanceRecord::create("5000  0201").pack());
}

// Declining the standard chart leaves the files empty; the first account added gives each of
// them a whole header: counts, and blanks where the headers hold text.
TEST(LchtAdd, FirstAccountOfAnEmptyLedgerGetsWholeHeaders) {
    ChartStation s(1, "C", "");
    // With no size mode, a single "n" leads straight to the account prompt.
    s.keyboard.typeText("n");
    addKeys(s, "1000", "FIRST");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    // The expected headers are packed from new header objects with only the counts set, so the
    // comparison covers every byte of the record and not just the numbers.
    EXPECT_EQ(s.overflow().record(1), library::IndexFileHeader{1}.pack());
    EXPECT_EQ(s.overflow().record(2), (IndexEntry{"1000  ", 2}.pack()));
    ledger::BalanceFileHeader balances;
    balances.recordCount = 1;
    EXPECT_EQ(s.balances().record(1), balances.pack());
    ledger::AccountFileHeader accounts;
    accounts.accountsCreated = accounts.activeAccounts = 1;
    EXPECT_EQ(s.accounts().record(1), accounts.pack());
    EXPECT_EQ(s.account(2).links[1].balanceRecord, 2);
}

TEST(LchtAdd, LeavingMergesTheNewAccountIntoTheIndex) {
    ChartStation s(1);
    smallLedger(s);
    addKeys(s, "2000", "LOAN");
    // Escape at the account prompt ends the program, and leaving merges the overflow into the
    // index.
    s.keyboard.escape();
    s.run();
    const std::vector<IndexEntry> index = s.entries(s.index());
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].key, "1000  ");
    EXPECT_EQ(index[1].key, "2000  ");
    // Merging sorts only the index entries. The account itself stays in record 4, though its entry
    // is now second.
    EXPECT_EQ(index[1].recordPointer, 4);
    EXPECT_EQ(index[2].key, "4000  ");
    EXPECT_EQ(s.bytes("GLOVER.RND"), "");   // emptied in place
    EXPECT_EQ(s.accountHeader().activeAccounts, 3);
    // Below the lowest income-statement account: a balance sheet account, active in its one pair.
    const AccountRecord a = s.account(4);
    EXPECT_EQ(a.statementType, 'B');
    EXPECT_EQ(a.links[1].balanceRecord, 4);
}

TEST(LchtAdd, AbandonedAddTakesItsEntryBack) {
    ChartStation s(1);
    smallLedger(s);
    // The "y" reserves the number before the form opens, Escape breaks the form off, and the two
    // "n" decline the questions that follow. By then the reservation is on disk and has to be
    // undone.
    s.keyboard.typeText("5000").enter().typeText("y").escape().typeText("n").typeText("n");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    const std::vector<IndexEntry> overflow = s.entries(s.overflow());
    ASSERT_EQ(overflow.size(), 1u);
    // The entry is not cut from the overflow: its key is replaced by the deletion mark and its
    // record pointer stays.
    EXPECT_EQ(overflow[0].key, "*@*@*@");
    EXPECT_EQ(overflow[0].recordPointer, 4);
    EXPECT_EQ(s.account(4).accountNumber, "5000  ");   // the reserved record keeps its number
    // The record number is used up, so the count of accounts created stays at 3, while the active
    // count returns to 2. Balance records are not made at reservation, so their count never moved.
    EXPECT_EQ(s.accountHeader().accountsCreated, 3);
    EXPECT_EQ(s.accountHeader().activeAccounts, 2);
    EXPECT_EQ(s.balances().count(), 2);
}

// Another workstation adds the same number while this one's question is open: the
// reservation finds it under the locks and writes nothing.
TEST(LchtAdd, NumberAddedElsewhereMeanwhileIsRefusedAndNothingWritten) {
    ChartStation s(1);
    smallLedger(s);
    std::string accounts, overflow, refusal;
    bool added = false;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        // The hook runs before every key, so the flag lets the other station's add happen only
        // once, and only after this station has found the number missing.
        if (!added && row.find("do you wish to add it") != std::string::npos) {
            added = true;
            std::string a = s.bytes("GLACCTS.RND");
            ledger::AccountFileHeader h = s.accountHeader();
            // The other station's add is made complete: both counts at 3, the record appended as
            // number 4 and an overflow entry pointing to it. The header is exchanged in place over
            // its 253 bytes.
            h.accountsCreated = h.activeAccounts = 3;
            a.replace(0, 253, h.pack());
            a += AccountRecord::create("5000", Divisions(1)).pack();
            s.write("GLACCTS.RND", a);
            s.write("GLOVER.RND", library::IndexFileHeader{1}.pack() + IndexEntry{"5000  ", 4}.pack());
            // Taken after the other station's writes, so comparing at the end shows that the
            // refused add changed neither the counts nor the entries.
            accounts = s.bytes("GLACCTS.RND");
            overflow = s.bytes("GLOVER.RND");
        }
        if (row.find("another station") != std::string::npos) refusal = row;
    };
    // The "y" tries to reserve the number that has meanwhile been taken, and the blank answers the
    // refusal.
    s.keyboard.typeText("5000").enter().typeText("y").typeText(" ");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_NE(refusal.find("This account was added at another station."), std::string::npos) << refusal;
    EXPECT_EQ(s.bytes("GLACCTS.RND"), accounts);
    EXPECT_EQ(s.bytes("GLOVER.RND"), overflow);
}

TEST(LchtAdd, WithoutDivisionsAnAccountGetsNoBalanceRecords) {
    ChartStation s(0);
    smallLedger(s);
    // Measured after the ledger is built, since the fixture's own accounts may bring balance
    // records even without divisions.
    const int balances = s.balances().count();
    addKeys(s, "5000", "NO PAIRS");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    const AccountRecord a = s.account(4);
    EXPECT_EQ(a.accountNumber, "5000  ");
    EXPECT_TRUE(a.activeLinks().empty());
    // With no divisions there is not even a pair code in the first link, unlike a pair that is
    // only switched off.
    EXPECT_EQ(a.links[1].pair(), "    ");
    EXPECT_EQ(s.balances().count(), balances);
}

// The 200th overflow entry merges at once; the working line stands on row 24 from column 19
// while the passes run, and row 24 is clear afterwards.
TEST(LchtAdd, TwoHundredthOverflowEntryMergesRightAfterTheAdd) {
    ChartStation s(1);
    smallLedger(s);
    // 199 accounts 2000..2198 in the overflow, records 4..202.
    std::string accounts = s.bytes("GLACCTS.RND");
    std::string overflow;
    for (int i = 0; i < 199; ++i) {
        const std::string number = std::to_string(2000 + i);
        accounts += AccountRecord::create(number, Divisions(1)).pack();
        // Entry i points to account record i + 4, because 1000 and 4000 hold records 2 and 3:
        // number 2000 is record 4 and 2198 is record 202.
        overflow += IndexEntry{number + "  ", static_cast<int16_t>(i + 4)}.pack();
    }
    ledger::AccountFileHeader h = s.accountHeader();
    // The two accounts of the small ledger and the 199 new ones.
    h.accountsCreated = h.activeAccounts = 201;
    // A purge date is set so that the last check can tell whether the merge, which rewrites the
    // header, keeps the fields it does not own.
    h.lastPurgeDate = "950101";
    accounts.replace(0, 253, h.pack());
    s.write("GLACCTS.RND", accounts);
    s.write("GLOVER.RND", library::IndexFileHeader{199}.pack() + overflow);

    std::string working;
    auto& reads = platform::osCalls().pread;
    // A copy, because "reads" refers to the live hook: calling that from inside the replacement
    // would call the replacement again without end.
    const auto original = reads;
    // The merge asks for no keys, so the keyboard hook cannot see its working line. File reads do
    // happen during the passes, and the first one that finds the line on the screen keeps it.
    reads = [&](int fd, void* buffer, size_t n, off_t offset) {
        if (working.empty() && trimmedRow(s.ws.screen, 24).find("Shuffling") != std::string::npos)
            working = screenText(s.ws.screen, 24, 19, 42);
        return original(fd, buffer, n, offset);
    };
    addKeys(s, "3000", "THE 200TH");
    std::string row24 = "?";
    s.keyboard.beforeKey = [&](size_t consumed) {
        // The add takes 24 keys: 4 digits, Enter, "y", 9 characters of description, Enter, 7
        // Enters and "y". The next request for a key therefore comes after the merge, back at the
        // account prompt.
        if (consumed == 24) row24 = trimmedRow(s.ws.screen, 24);
    };
    struct stat overflowBefore {};
    // The inode number tells a file cut to nothing from one replaced by a new empty file of the
    // same name.
    ASSERT_EQ(::stat(s.path("GLOVER.RND").c_str(), &overflowBefore), 0);
    bool ranOut = false;
    s.run(&ranOut);
    // The replacement holds references to this test's local variables, so the system call has to
    // be put back before they go out of scope, and before a failed assertion can return.
    platform::resetOsCalls();
    ASSERT_TRUE(ranOut);
    // Emptied in place: the same file, cut to nothing.
    struct stat overflowAfter {};
    ASSERT_EQ(::stat(s.path("GLOVER.RND").c_str(), &overflowAfter), 0);
    EXPECT_EQ(overflowAfter.st_ino, overflowBefore.st_ino);

    // Caught in the first pass, before any index number is filled in between the brackets.
    EXPECT_EQ(working, "Shuffling indices, pass [1] index [      ]");
    EXPECT_EQ(row24.find("Shuffling"), std::string::npos) << row24;
    const std::vector<IndexEntry> index = s.entries(s.index());
    // The 2 entries of the index, the 199 of the overflow and the new one. Strictly rising keys
    // below also rule out a number listed twice.
    ASSERT_EQ(index.size(), 202u);
    for (size_t i = 1; i < index.size(); ++i) {
        EXPECT_LT(index[i - 1].key, index[i].key);
    }
    EXPECT_EQ(s.bytes("GLOVER.RND"), "");
    const ledger::AccountFileHeader after = s.accountHeader();
    EXPECT_EQ(after.activeAccounts, 202);
    EXPECT_EQ(after.accountsCreated, 202);
    EXPECT_EQ(after.lastPurgeDate, "950101");
}

// =======================================================================================
// Deleting

TEST(LchtDelete, UnpostedAccountInTheIndexIsMarkedAndCountedDown) {
    ChartStation s(1);
    smallLedger(s);
    // At an account on file "2" chooses deleting and "y" confirms it.
    s.keyboard.typeText("1000").enter().typeText("2").typeText("y");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    // For an account in the index, the account record gets the deletion mark in place of its
    // number, while the index entry keeps its key and has its pointer negated, 2 to -2. No entry
    // moves, so the order of the index still holds.
    EXPECT_EQ(s.account(2).accountNumber, "*@*@*@");
    const std::vector<IndexEntry> index = s.entries(s.index());
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].key, "1000  ");
    EXPECT_EQ(index[0].recordPointer, -2);
    EXPECT_EQ(index[1].recordPointer, 3);
    EXPECT_EQ(s.accountHeader().activeAccounts, 1);
    // Deleting gives no record back: only the active count goes down.
    EXPECT_EQ(s.accountHeader().accountsCreated, 2);
}

TEST(LchtDelete, AccountWithABalanceIsActiveAndStays) {
    ChartStation s(1);
    smallLedger(s);
    // 4000's balance record (record 3) holds 10.00 in period 14.
    std::string balances = s.bytes("GLBUDGET.RND");
    ledger::BalanceRecord b = s.balance(3);
    b.cells[14].balance = 10.0;
    // Balance records have 642 bytes, so record 3 starts at 2 * 642 = 1284, behind the header and
    // 1000's record.
    balances.replace(2 * 642, 642, b.pack());
    s.write("GLBUDGET.RND", balances);
    // The snapshot covers the whole folder, so a deletion that marks anything before it finds the
    // balance would show up.
    const auto before = ledger_testing::Snapshot(s.folder.path());
    std::string told;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        if (row.find("cannot delete") != std::string::npos) told = row;
    };
    s.keyboard.typeText("4000").enter().typeText("2").typeText("y").typeText(" ");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_NE(told.find("This account is active, cannot delete."), std::string::npos) << told;
    EXPECT_EQ(ledger_testing::Snapshot(s.folder.path()), before);
}

TEST(LchtDelete, AccountOnlyInTheOverflowKeepsItsNumberAndLosesItsEntry) {
    ChartStation s(1);
    smallLedger(s);
    addKeys(s, "5000", "SHORT LIVED");
    s.keyboard.typeText("5000").enter().typeText("2").typeText("y");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    // The entry is still in the overflow because nothing has merged it. Unlike an indexed account,
    // its record keeps the number and only the entry gets the mark, the same state an abandoned
    // add leaves.
    const std::vector<IndexEntry> overflow = s.entries(s.overflow());
    ASSERT_EQ(overflow.size(), 1u);
    EXPECT_EQ(overflow[0].key, "*@*@*@");
    EXPECT_EQ(s.account(4).accountNumber, "5000  ");
    // The add raised the count from 2 to 3 and the deletion took it back.
    EXPECT_EQ(s.accountHeader().activeAccounts, 2);
}

// =======================================================================================
// Updating

TEST(LchtUpdate, PostedPairStaysActiveAndAnUnpostedOneIsUnlinked) {
    ChartStation s(4);
    smallLedger(s, {1, 2});   // 4000: pair 1 record 3, pair 2 record 4
    // Pair 1 has a detail but a zero balance; pair 2 was never posted to.
    std::string balances = s.bytes("GLBUDGET.RND");
    ledger::BalanceRecord b = s.balance(3);
    // Detail pointers alone make the pair count as posted to, though its balance is zero.
    b.cells[14].firstDetail = b.cells[14].lastDetail = 2;
    balances.replace(2 * 642, 642, b.pack());
    s.write("GLBUDGET.RND", balances);
    const std::string balancesBefore = s.bytes("GLBUDGET.RND");

    std::string told;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        if (row.find("posting") != std::string::npos) told = row;
    };
    s.keyboard.typeText("4000").enter().typeText("1");
    // Choice "1" opens the form for updating. Escape ends it after the description without going
    // through the letters, and "y" confirms it.
    s.keyboard.typeText("\t").typeText("RENAMED").escape().typeText("y");
    s.keyboard.typeText("n").typeText(" ");   // pair 1: refused
    // After the refusal the grid has gone on to pair 2, so this "n" switches that one off. The two
    // Enters pass pairs 3 and 4, which ends the grid, and "y" confirms.
    s.keyboard.typeText("n").enter().enter().typeText("y");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_NE(told.find("There has been posting to this division profit center."), std::string::npos) << told;
    const AccountRecord a = s.account(3);
    EXPECT_EQ(a.description, library::PadToWidth("RENAMED", 30));
    EXPECT_EQ(a.links[1].balanceRecord, 3);
    // Unlinking only sets the record number to 0; the pair code stays, so the pair can still be
    // recognised in the account.
    EXPECT_EQ(a.links[2].balanceRecord, 0);
    EXPECT_EQ(a.links[2].pair(), "0102");
    EXPECT_EQ(s.bytes("GLBUDGET.RND"), balancesBefore);   // the unlinked record stays
}

TEST(LchtUpdate, AccountDeletedElsewhereMeanwhileIsNotWritten) {
    ChartStation s(1);
    smallLedger(s);
    std::string accounts, told;
    bool deleted = false;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        // The deletion falls between filling in the form and writing it, after this station has
        // already read the account as present.
        if (!deleted && row.find("Are the entries correct") != std::string::npos) {
            deleted = true;
            std::string index = s.bytes("GLINDEX.RND");
            // The index header takes 8 bytes, and an entry has a 6-byte key before its 2-byte
            // pointer, so the first pointer is at offset 14. Negating it is how a deletion shows
            // in the index.
            index.replace(8 + 6, 2, library::PackInt16(-2));   // 1000's entry
            s.write("GLINDEX.RND", index);
            accounts = s.bytes("GLACCTS.RND");
        }
        if (row.find("no longer") != std::string::npos) told = row;
    };
    s.keyboard.typeText("1000").enter().typeText("1").typeText("\t").typeText("CHANGED").escape().typeText("y");
    // Answers the message that the account is gone.
    s.keyboard.typeText(" ");
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_NE(told.find("This account is no longer on file."), std::string::npos) << told;
    EXPECT_EQ(s.bytes("GLACCTS.RND"), accounts);
}

// =======================================================================================
// The form's rules

TEST(LchtForm, EnterAppliesTheRulesOfHeadingsTotalsAndSalesAccounts) {
    struct Case {
        const char* name;
        AccountField field;
        char accountType, salesFlag;
        AccountField next;
        const char* letters;   // normal balance, sales, highlight, statement after the rule
    } const cases[] = {
        {"heading", AccountField::AccountType, 'H', 'Y', AccountField::StatementType, "DNYB"},
        {"regular", AccountField::AccountType, 'R', 'N', AccountField::NormalBalance, "CNNB"},
        {"total", AccountField::NormalBalance, 'T', 'Y', AccountField::StatementType, "CNYB"},
        {"sales", AccountField::Sales, 'R', 'Y', AccountField::ExtraLines, "CYNI"},
        {"not sales", AccountField::Sales, 'R', 'N', AccountField::Highlight, "CNNB"},
    };
    for (const Case& c : cases) {
        AccountRecord form;
        form.accountType = c.accountType;
        // The starting letters are chosen so that a rule shows: a heading turns the 'C' into 'D'
        // and the highlight into 'Y', and a sales account turns the 'B' into 'I'.
        form.normalBalance = 'C';
        form.salesFlag = c.salesFlag;
        form.highlightFlag = 'N';
        form.statementType = 'B';
        // The call both picks the next field and changes the form, so the letters are compared
        // only after it. For a heading the cursor jumps from the type to the statement type, as
        // the three fields between are filled in for it.
        EXPECT_EQ(ledger::FieldAfterEnter(form, static_cast<int>(c.field)), static_cast<int>(c.next)) << c.name;
        EXPECT_EQ(std::string({form.normalBalance, form.salesFlag, form.highlightFlag, form.statementType}), c.letters)
            << c.name;
    }
}

TEST(LchtForm, UpAndDownSkipWhatTheRulesFillIn) {
    AccountRecord heading, total, sales, regular;
    heading.accountType = 'H';
    total.accountType = 'T';
    sales.salesFlag = 'Y';
    const auto f = [](AccountField x) { return static_cast<int>(x); };
    EXPECT_EQ(ledger::FieldAbove(heading, f(AccountField::StatementType)), f(AccountField::AccountType));
    EXPECT_EQ(ledger::FieldBelow(heading, f(AccountField::AccountType)), f(AccountField::StatementType));
    EXPECT_EQ(ledger::FieldAbove(total, f(AccountField::StatementType)), f(AccountField::NormalBalance));
    EXPECT_EQ(ledger::FieldBelow(total, f(AccountField::NormalBalance)), f(AccountField::StatementType));
    // For a sales account the arrows pass over only the statement type. Highlight can still be
    // reached by Up and Down, although Enter on Sales goes past it to the extra lines.
    EXPECT_EQ(ledger::FieldAbove(sales, f(AccountField::ExtraLines)), f(AccountField::Highlight));
    EXPECT_EQ(ledger::FieldBelow(sales, f(AccountField::Highlight)), f(AccountField::ExtraLines));
    EXPECT_EQ(ledger::FieldBelow(sales, f(AccountField::Sales)), f(AccountField::Highlight));
    // Up on the first field stays there, while Down on the last one gives the value that means the
    // form is finished.
    EXPECT_EQ(ledger::FieldAbove(regular, f(AccountField::Description)), f(AccountField::Description));
    EXPECT_EQ(ledger::FieldBelow(regular, f(AccountField::TotalLevel)), ledger::PastLastField);
}

TEST(LchtForm, FieldLettersAndWhatTheyAreShownAs) {
    struct Case {
        AccountField field;
        char typed, stored;
        const char* shown;
    } const cases[] = {
        {AccountField::AccountType, 'H', 'H', "Heading"},     {AccountField::AccountType, 'X', 0, ""},
        {AccountField::NormalBalance, 'C', 'C', "Credit"},    {AccountField::NormalBalance, 'R', 0, ""},
        {AccountField::Sales, 'N', 'N', "No "},               {AccountField::Highlight, 'Y', 'Y', "Yes"},
        {AccountField::StatementType, 'I', 'I', "Income Statement"},
        {AccountField::StatementType, 'B', 'B', "Balance Sheet"},
        {AccountField::ExtraLines, '0', 'N', "None"},         {AccountField::ExtraLines, 'P', 'P', "Page"},
        {AccountField::ExtraLines, '3', '3', "3 lines"},      {AccountField::ExtraLines, 'Q', 0, ""},
        {AccountField::TotalLevel, '8', '8', "8"},            {AccountField::TotalLevel, '9', 0, ""},
        {AccountField::TotalLevel, ' ', 0, ""},
    };
    for (const Case& c : cases) {
        const int f = static_cast<int>(c.field);
        // The result is the letter to store, which may differ from the one typed: '0' for extra
        // lines is stored as 'N'. Zero means the letter is refused, so there is no meaning to look
        // up for it.
        const char stored = ledger::CheckAccountField(f, c.typed);
        EXPECT_EQ(stored, c.stored) << f << " " << c.typed;
        if (stored != 0) {
            EXPECT_EQ(ledger::AccountFieldMeaning(f, stored), c.shown) << f << " " << c.typed;
        }
    }
}

TEST(LchtForm, StatementTypeFollowsTheLowestIncomeStatementAccount) {
    EXPECT_EQ(ledger::DefaultStatementType("5000", "4000  "), 'I');
    // The boundary belongs to the income statement side: the lowest such account itself gives 'I'.
    EXPECT_EQ(ledger::DefaultStatementType("4000", "4000  "), 'I');
    EXPECT_EQ(ledger::DefaultStatementType("3999", "4000  "), 'B');
    // With no income statement account in the ledger there is no boundary, and even 9999 defaults
    // to the balance sheet.
    EXPECT_EQ(ledger::DefaultStatementType("9999", ""), 'B');
    // Compared as texts, blank-padded: a shorter number sorts by its characters.
    EXPECT_EQ(ledger::DefaultStatementType("41", "4000  "), 'I');

    // All seven letters are blanked, since a new record already carries values of its own. The
    // statement type is still blank afterwards, because its default depends on the account number
    // and is worked out separately.
    AccountRecord blank;
    blank.accountType = blank.normalBalance = blank.salesFlag = blank.highlightFlag = ' ';
    blank.extraLines = blank.totalLevel = blank.statementType = ' ';
    ledger::ApplyFieldDefaults(blank);
    EXPECT_EQ(std::string({blank.accountType, blank.normalBalance, blank.salesFlag, blank.highlightFlag,
                           blank.statementType, blank.extraLines, blank.totalLevel}),
              "RDNN N1");
}

// =======================================================================================
// The pair grid

TEST(LchtPairGrid, LaterPagesRepeatTheLastPairAndStartOnRowTwo) {
    // Page 1 shows pairs 1 to 7. Each later page brings six new ones on rows 2 to 7, so page 2
    // holds 8 to 13 and page 3 starts at 14. Pair 34 is 26 past pair 8: four full pages and two
    // rows more, which is page 6, row 4.
    struct Case {
        int pair, page, row;
    } const cases[] = {{1, 1, 1}, {7, 1, 7}, {8, 2, 2}, {13, 2, 7}, {14, 3, 2}, {34, 6, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(PairGrid::pageOf(c.pair), c.page) << c.pair;
        EXPECT_EQ(PairGrid::rowOf(c.pair), c.row) << c.pair;
    }
    PairGrid grid(10);
    EXPECT_EQ(grid.lastPage(), 2);
    // Six Enters lead from pair 1 to pair 7, the last row of the first page.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(grid.press(PairGrid::Key::Enter), PairGrid::Move::Moved);
    EXPECT_EQ(grid.pair(), 7);
    grid.press(PairGrid::Key::Down);
    EXPECT_EQ(grid.page(), 2);
    EXPECT_EQ(grid.row(), 2);
    // Row 1 of page 2 repeats pair 7, but the cursor does not stop there: Up from pair 8 goes back
    // to row 7 of page 1.
    EXPECT_EQ(grid.pairOnRow(1), 7);
    grid.press(PairGrid::Key::Up);
    EXPECT_EQ(grid.page(), 1);
    EXPECT_EQ(grid.row(), 7);
    grid.press(PairGrid::Key::End);
    EXPECT_EQ(grid.pair(), 10);
    // On the last pair Down and PageDown do nothing, while Enter ends the grid, so only Enter can
    // finish it by moving forward.
    EXPECT_EQ(grid.press(PairGrid::Key::Down), PairGrid::Move::Ignored);
    EXPECT_EQ(grid.press(PairGrid::Key::PageDown), PairGrid::Move::Ignored);
    EXPECT_EQ(grid.press(PairGrid::Key::Enter), PairGrid::Move::Ended);
    grid.press(PairGrid::Key::PageUp);
    EXPECT_EQ(grid.page(), 1);
    grid.press(PairGrid::Key::PageDown);
    EXPECT_EQ(grid.page(), 2);
    // Which row PageDown lands on is left open. It must not be the repeated row 1, nor lie past
    // pair 10, as this last page is filled only to row 4.
    EXPECT_GE(grid.row(), 2);
    EXPECT_LE(grid.pair(), 10);
    grid.press(PairGrid::Key::Home);
    EXPECT_EQ(grid.pair(), 1);
    EXPECT_EQ(grid.press(PairGrid::Key::Up), PairGrid::Move::Ignored);
    EXPECT_EQ(grid.press(PairGrid::Key::Exit), PairGrid::Move::Ended);
}

TEST(LchtPairGrid, PostingsAndBalancesOfABalanceRecord) {
    ledger::BalanceRecord b = ledger::BalanceRecord::create("4000  0101");
    EXPECT_FALSE(ledger::ShowsPosting(b));
    EXPECT_FALSE(ledger::HoldsBalance(b));
    // Balances count in whole cents, so a remainder of 0.004 is no balance.
    b.cells[36].balance = 0.004;   // rounds to nothing
    EXPECT_FALSE(ledger::HoldsBalance(b));
    // A pointer to a detail is enough to show a posting, but says nothing about the balance: the
    // two questions are answered separately.
    b.cells[2].lastDetail = 5;
    EXPECT_TRUE(ledger::ShowsPosting(b));
    EXPECT_FALSE(ledger::HoldsBalance(b));
    // One cent below zero is a balance too, so the sign must not matter.
    b.cells[36].balance = -0.01;
    EXPECT_TRUE(ledger::HoldsBalance(b));
    // The carry-forward and the budgets are not looked at.
    ledger::BalanceRecord c = ledger::BalanceRecord::create("4000  0101");
    c.carryForward = 5;
    c.cells[20].budget = 7;
    EXPECT_FALSE(ledger::ShowsPosting(c));
}
