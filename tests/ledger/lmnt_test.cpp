// The general ledger utilities LMNT, run with a scripted keyboard on fixture folders written
// as bytes: the menu, the removal of deleted accounts, the account size, the reset, the
// consolidation and the renumbering, each checked in the files byte by byte; and the rules
// the jobs rest on, on their own.
#include <gtest/gtest.h>

#include "ledger/renumber.h"
#include "lmnt_fixture.h"
#include "support/keys.h"
#include "vendors/vendorfile.h"

using namespace lmnt_testing;
using library::PadToWidth;
using library::ProgramEnd;
using testsupport::trimmedRow;

namespace {

using testsupport::keys::Esc;
using testsupport::keys::Tab;

// The text has to fit within one row, since the 25 rows are searched one by one and a message
// broken over two rows is not found.
bool screenShows(const library::Workstation& ws, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (trimmedRow(ws.screen, row).find(text) != std::string::npos) return true;
    return false;
}

// The screen at the moment the program asks for key number `at` (0 = the first).
void lookAt(LmntStation& s, size_t at, std::function<void()> look) {
    // The hook already in place is kept and called first, so one test can register several looks
    // on the same station, each for its own key number. Assigning a new hook alone would silently
    // drop the earlier ones.
    auto previous = s.keyboard.beforeKey;
    // The hook outlives this call, so it copies the earlier hook, the key number and the look. The
    // looks themselves capture the test's flags by reference, so those flags must still exist
    // while the program runs.
    s.keyboard.beforeKey = [=](size_t consumed) {
        // On a station without an earlier hook this function is empty, and calling an empty
        // std::function throws.
        if (previous) previous(consumed);
        // If the run ends before this key number is asked for, the look never happens and the
        // test's flags keep their starting values. Those starting values are therefore chosen so
        // that a missed look normally fails the test.
        if (consumed == at) look();
    };
}

// Names of the files a job must leave nowhere once it is done.
void expectNoLeftovers(const LmntStation& s) {
    for (const char* name : {"LMNT.JOB", "LMNT.CMT", "GLINDEX.NEW", "GLACCTS.NEW", "GLBUDGET.NEW"})
        EXPECT_FALSE(s.exists(name)) << name;
    // Every one of the 36 periods is tried, not only those the fixture wrote, so a work file made
    // for a period without details is caught as well.
    for (int p = 1; p <= 36; ++p) EXPECT_FALSE(s.exists("GLBKET" + ledger::PeriodSuffix(p) + ".NEW")) << p;
}

}  // namespace

// =======================================================================================
// The menu

TEST(LmntMenu, ItemsFollowTheAccountSizeMode) {
    struct Case {
        const char* name;
        std::string sizeMode;
        std::string leaveKey;        // the number of "Return to ..."
        std::string consolidation;   // the line that shows the consolidation's number
    };
    const std::vector<Case> cases = {
        {"with the account size", "G", "6", "4.  Consolidate general ledger journals?"},
        {"without it", "", "5", "3.  Consolidate general ledger journals?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        s.ws.state.accountSizeMode = c.sizeMode;
        // Both flags start at the wrong answer: if the look never took place, shown would stay
        // false and fail in both cases, and sizeOffered would stay true and also fail in the case
        // without the account size.
        bool shown = false, sizeOffered = true;
        // Key 0 is asked for when the menu has been drawn and nothing has been typed, so this sees
        // the menu itself and not a later screen.
        lookAt(s, 0, [&] {
            shown = screenShows(s.ws, c.consolidation);
            sizeOffered = screenShows(s.ws, "Set up general ledger account size?");
        });
        s.keyboard.typeText(c.leaveKey);
        const ProgramEnd end = s.run();
        EXPECT_TRUE(shown);
        EXPECT_EQ(sizeOffered, c.sizeMode == "G");
        EXPECT_EQ(end.target, "MENU");
        EXPECT_EQ(s.ws.state.callerProgram, "LMNT");
        EXPECT_EQ(s.ws.state.menuRequest, "");
    }
}

TEST(LmntMenu, MasterMenuAndNominalWording) {
    LmntStation s;
    s.ws.state.countryCode = "B";
    bool nominal = false;
    // Both texts must be on the screen together, because the country code changes the heading as
    // well as the wording of the return line.
    lookAt(s, 0, [&] {
        nominal = screenShows(s.ws, "Nominal Ledger Utilities") && screenShows(s.ws, "Return to nominal ledger menu?");
    });
    s.keyboard.typeText("m");
    const ProgramEnd end = s.run();
    EXPECT_TRUE(nominal);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.menuRequest, "HUBPANEL");
    // The row is read after the run has ended, so the loading message must still be standing when
    // control passes on. The return target is MENU here as well; only the menu request tells the
    // master menu from the ledger menu.
    EXPECT_NE(trimmedRow(s.ws.screen, 24).find("Loading master menu. Please wait ..."), std::string::npos);
}

// =======================================================================================
// Removal of deleted accounts


TEST(LmntRemoveDeleted, KeepsLiveAccountsInKeyOrderWithTheirBalanceRecords) {
    LmntStation s;
    RemovalLedger::write(s);
    // The old bytes are taken before the run, because the job replaces the balance file and the
    // moved records can only be compared with what stood there earlier.
    const std::string details = s.bytes("GLBKET14.RND");
    const std::string oldBalances = s.bytes("GLBUDGET.RND");
    // The keys choose the removal, confirm it and then take the return item, which is 6 when the
    // menu offers the account size. Without that last key the program would go on asking at the
    // menu.
    s.keyboard.typeText("1").typeText("y").typeText("6");
    s.run();

    // The index: every live account, the waiting one included, in key order.
    const std::vector<IndexEntry> index = s.indexEntries();
    // This is an ASSERT because the lines below index the entries directly; a shorter index would
    // be read past its end.
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].key, "1500  ");
    EXPECT_EQ(index[1].key, "2000  ");
    EXPECT_EQ(index[2].key, "3000  ");
    // Record 1 of the account file is the header, so the accounts are packed from record 2 in key
    // order: 1500 at 2, 2000 at 3 and 3000 at 4.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(index[static_cast<size_t>(i)].recordPointer, i + 2);
    EXPECT_EQ(s.bytes("GLOVER.RND"), "");

    // Accounts at 2..4; their balance records follow them in link order at 2..5.
    struct Expected {
        // The field oldBalance1 is the record number, in the file as it was before the run, whose
        // bytes must now stand at link1. A link of 0 means that the pair has no balance record.
        int record;
        std::string number;
        int link1, link2;
        int oldBalance1;
    };
    // For example, 2000 now sits at account record 3 with links 3 and 4, and its first balance
    // record was number 2 in the old file. So 1500's old record 6 must come first, at 2, although
    // it stood behind the others.
    for (const Expected& e : std::vector<Expected>{{2, "1500  ", 2, 0, 6}, {3, "2000  ", 3, 4, 2}, {4, "3000  ", 5, 0, 5}}) {
        SCOPED_TRACE(e.number);
        const AccountRecord a = s.accountAt(e.record);
        EXPECT_EQ(a.accountNumber, e.number);
        EXPECT_EQ(a.links[1].balanceRecord, e.link1);
        EXPECT_EQ(a.links[1].pair(), "0101");
        EXPECT_EQ(a.links[2].balanceRecord, e.link2);
        // A named pair without a balance record is cleared to four blanks.
        EXPECT_EQ(a.links[2].pair(), e.link2 == 0 ? "    " : "0102");
        // All 642 bytes are compared, so a balance record may change its position but nothing
        // inside it.
        EXPECT_EQ(s.balanceBytes(e.link1), recordOf(oldBalances, e.oldBalance1, 642));
    }
    // Account 2000 is the one with two balance records: the loop checks its first, and this its
    // second, which moved from record 3 to 4.
    EXPECT_EQ(s.balanceBytes(4), recordOf(oldBalances, 3, 642));

    const AccountFileHeader ah = s.accountHeader();
    EXPECT_EQ(ah.accountsCreated, 3);
    EXPECT_EQ(ah.activeAccounts, 3);
    EXPECT_EQ(ah.lastPurgeDate, "950315");
    EXPECT_EQ(ah.rest, PadToWidth("account header tail", 243));
    const BalanceFileHeader bh = s.balanceHeader();
    // The count leaves out the header: one record for 1500, two for 2000 and one for 3000. That is
    // why the file size below is 5 times 642.
    EXPECT_EQ(bh.recordCount, 4);
    EXPECT_EQ(bh.lastPurgeDate, "950315");
    EXPECT_EQ(bh.rest, PadToWidth("balance header tail", 634));
    // Three accounts and the header make 4 records of 253 bytes. An exact size shows that the
    // removed accounts do not linger behind the last live one.
    EXPECT_EQ(s.bytes("GLACCTS.RND").size(), 4u * 253);
    EXPECT_EQ(s.bytes("GLBUDGET.RND").size(), 5u * 642);

    EXPECT_EQ(s.bytes("GLBKET14.RND"), details);   // chains are kept, details untouched
    EXPECT_EQ(s.ws.screen.beeps(), 5);
    expectNoLeftovers(s);
}

TEST(LmntRemoveDeleted, ShowsTheLastPurgeAndANoLeavesEverything) {
    LmntStation s;
    AccountFileHeader header;
    header.lastPurgeDate = "940630";
    s.writeLedger({account("1000", {{1, 2}})}, {balance("1000", 1)}, {entry("1000", 2)}, {}, header);
    // The snapshot is taken after the fixture has been written and before any key is consumed, so
    // it is the state a refused job must give back.
    const auto before = s.snapshot();
    bool shown = false;
    // Key 1 is the answer to the removal question, so the date has to be visible before the user
    // decides. The stored 940630 is shown as 94.06.30.
    lookAt(s, 1, [&] { shown = screenShows(s.ws, "This file was last purged purged at 94.06.30."); });
    s.keyboard.typeText("1").typeText("n").typeText("6");
    s.run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.snapshot(), before);
}

// =======================================================================================
// Account size

TEST(LmntAccountSize, WrittenOnlyWhileNoAccountExists) {
    struct Case {
        const char* name;
        std::vector<IndexEntry> indexed, waiting;
        std::string keys;
        bool written;
        char digit;
    };
    // Each key string begins with 2 for the menu item. In "273y" the 7 is refused and 3 is taken
    // in its place, then confirmed. In "2 " the space only answers the message, as no digit is
    // asked for.
    const std::vector<Case> cases = {
        {"an empty ledger", {}, {}, "25y", true, '5'},
        {"a digit outside 3 to 6 is asked again", {}, {}, "273y", true, '3'},
        {"a deleted index entry", {entry("1000", -2)}, {}, "2 ", false, '4'},
        {"an account waiting in the overflow", {}, {entry("1000", 2)}, "2 ", false, '4'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        s.write("GLINDEX.RND", c.indexed.empty() ? std::string() : indexFile(c.indexed));
        s.write("GLOVER.RND", c.waiting.empty() ? std::string() : indexFile(c.waiting));
        const std::string before = s.bytes("SYSPARAM.RND");
        bool refused = false;
        lookAt(s, 1, [&] { refused = screenShows(s.ws, "Some accounts already set up."); });
        s.keyboard.typeText(c.keys).typeText("6");
        s.run();
        EXPECT_EQ(refused, !c.written);
        std::string expected = before;
        // Record 2 starts at offset 73 and byte 22 is offset 21 within it. In the refused cases
        // the digit is 4, which the file must already hold, so the comparison then demands an
        // unchanged file.
        expected[73 + 21] = c.digit;   // record 2, byte 22; nothing else changes
        EXPECT_EQ(s.bytes("SYSPARAM.RND"), expected);
        // The size is also kept in the shared state, which must agree with the file: the digit '5'
        // there means a length of 5 here. A refusal leaves 4 in both places.
        EXPECT_EQ(s.ws.state.accountNumberLength, c.digit - '0');
    }
}

// =======================================================================================
// Reset of ledger amounts


TEST(LmntReset, ClearsWhatWasChosenAndEmptiesThatYearsDetails) {
    struct Case {
        const char* name;
        std::string answers;                  // options 1..6
        std::vector<int> detailsGone;
    };
    // The position of an answer is its option: "nnnynn" chooses option 4, the balances of the
    // middle year, whose only detail file is period 14. In "nynnyn" option 2 empties period 5,
    // while option 5 takes budgets alone and so costs no detail file.
    const std::vector<Case> cases = {
        {"this year's balances", "nnnynn", {14}},
        {"the carry forward alone", "ynnnnn", {}},
        {"next year's budgets and last year's balances", "nynnyn", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        ResetLedger::write(s);
        const BalanceRecord before = s.balanceAt(2);
        bool prompt = false, answered = false;
        lookAt(s, 2, [&] { prompt = screenShows(s.ws, "Would you like to reset 1995 balance?"); });
        // The item, the first confirmation and six answers are keys 0 to 7, so key 8 is the final
        // confirmation. By then each answer has been given and its line must be on the screen.
        lookAt(s, 8, [&] { answered = screenShows(s.ws, "Will not remove budgets for 1996."); });
        s.keyboard.typeText("3").typeText("y").typeText(c.answers).typeText("y").typeText("6");
        s.run();
        EXPECT_TRUE(prompt);
        EXPECT_EQ(answered, c.answers[4] == 'n');

        ledger::ResetOptions options;
        // The options are numbered from 1 while the answer string starts at 0, hence the shift by
        // one.
        for (int o = 1; o <= 6; ++o) options.chosen[static_cast<size_t>(o)] = c.answers[static_cast<size_t>(o - 1)] == 'y';
        const BalanceRecord after = s.balanceAt(2);
        EXPECT_EQ(after.carryForward, options.chosen[1] ? 0 : 250);
        for (int p = 1; p <= 36; ++p) {
            SCOPED_TRACE(p);
            // Periods run through three years of twelve: 1 to 12 give year 1, 13 to 24 year 2, 25
            // to 36 year 3. Period 14 gives 13 / 12 + 1 = 2, so its balance hangs on option 4 and
            // its budget on option 3.
            const int year = (p - 1) / 12 + 1;
            const bool balanceGone = options.chosen[static_cast<size_t>(2 * year)];
            // Year 1 has no budget option. The formula would give option 1 for it, which is the
            // carry forward, so without the year test choosing the carry forward would seem to
            // clear last year's budgets.
            const bool budgetGone = year > 1 && options.chosen[static_cast<size_t>(2 * year - 1)];
            const ledger::PeriodCell& was = before.cells[static_cast<size_t>(p)];
            const ledger::PeriodCell& is = after.cells[static_cast<size_t>(p)];
            EXPECT_EQ(is.balance, balanceGone ? 0 : was.balance);
            // The chain ends go together with the balance, because the details of that year are
            // deleted and a link left behind would point into a file that no longer exists.
            EXPECT_EQ(is.firstDetail, balanceGone ? 0 : was.firstDetail);
            EXPECT_EQ(is.lastDetail, balanceGone ? 0 : was.lastDetail);
            EXPECT_EQ(is.budget, budgetGone ? 0 : was.budget);
        }
        // The fixture has one detail file in each year: 5 in the first, 14 in the second and 30 in
        // the third. A chosen year loses its file altogether; it is not left empty.
        for (int p : {5, 14, 30}) {
            const bool gone = std::find(c.detailsGone.begin(), c.detailsGone.end(), p) != c.detailsGone.end();
            EXPECT_EQ(s.exists(s.detailName(p)), !gone) << p;
        }
        // The other periods of a year emptied had no file: none is created.
        for (int p = 1; p <= 36; ++p) {
            if (p == 5 || p == 14 || p == 30) continue;
            EXPECT_FALSE(s.exists(s.detailName(p))) << p;
        }
        EXPECT_EQ(s.ws.screen.beeps(), 5);
        expectNoLeftovers(s);
    }
}

TEST(LmntReset, AnEmptyLedgerOrNoChoiceResetsNothing) {
    struct Case {
        const char* name;
        bool empty;
        std::string keys;
    };
    // The keys after "3y" are the six answers and then the final confirmation. In "3ynnnynnn6"
    // option 4 is chosen but the last n rejects the whole list; in the Esc case option 2 was
    // already answered y when the exit key came.
    const std::vector<Case> cases = {
        {"no option chosen", false, "3ynnnnnny6"},
        {"the exit key in an answer", false, "3yny" + Esc + "6"},
        {"the above not correct", false, "3ynnnynnn6"},
        {"no active account", true, "3y 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        ResetLedger::write(s);
        // Only the header's count is set to 0 and the account records stay in the file, so the
        // ledger is judged empty by that count and not by the file's length.
        if (c.empty) {
            AccountFileHeader h = s.accountHeader();
            h.activeAccounts = 0;
            std::string bytes = s.bytes("GLACCTS.RND");
            bytes.replace(0, 253, h.pack());
            s.write("GLACCTS.RND", bytes);
        }
        const auto before = s.snapshot();
        bool told = false;
        lookAt(s, 2, [&] { told = screenShows(s.ws, "The general ledger file is empty."); });
        for (const char k : c.keys) s.keyboard.key(std::string(1, k));
        s.run();
        EXPECT_EQ(told, c.empty);
        EXPECT_EQ(s.snapshot(), before);
    }
}

TEST(LmntReset, PromptsAndAnswersShowTheFullYear) {
    // Years are counted from 1, so the first element is not used. Options 1 and 2 belong to year
    // 1, 3 and 4 to year 2, 5 and 6 to year 3: option 3 reads "00" and has to show 2000, not 1900.
    const std::array<std::string, 4> codes = {"", "99", "00", "26"};
    struct Case {
        int option;
        bool chosen;
        const char* prompt;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {2, true, "Would you like to reset 1999 balance", "Will remove balances for 1999."},
        {3, false, "Would you like to reset 2000 budget", "Will not remove budgets for 2000."},
        {6, true, "Would you like to reset 2026 balance", "Will remove balances for 2026."},
        {5, false, "Would you like to reset 2026 budget", "Will not remove budgets for 2026."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ledger::ResetPrompt(c.option, codes), c.prompt) << c.option;
        EXPECT_EQ(ledger::ResetAnswerLine(c.option, c.chosen, codes), c.answer) << c.option;
    }
    // A year that is not set up has no year to show.
    EXPECT_EQ(ledger::ResetPrompt(2, {"", "  ", "00", "26"}), "Would you like to reset    balance");
}

// =======================================================================================
// Consolidation


TEST(LmntConsolidate, OneEntryPerCellWithItsChainsSum) {
    LmntStation s;
    ConsolidationLedger::write(s);
    const std::string period13 = s.bytes("GLBKET13.RND");
    const BalanceRecord deletedBefore = s.balanceAt(5);
    ConsolidationLedger::keys(s);
    s.run();

    struct Entry {
        int period, record;
        std::string key;
        double amount;
    };
    // Detail record 1 is the header, so the new entries of each period start again at 2. They
    // follow the order of the balance records that own them, and a chain that sums to zero gets no
    // entry.
    const std::vector<Entry> entries = {
        {14, 2, "1000  0101", 12.5}, {14, 3, "1000  0102", 1.25}, {15, 2, "1000  0101", 4}, {15, 3, "1500  0101", 7}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key + " in period " + std::to_string(e.period));
        // The expected record is built by the ledger's own rule, so the comparison of bytes alone
        // would not notice a wrong rule. The checks below therefore pin its fixed fields to
        // literal values.
        DetailRecord expected = ledger::ConsolidatedEntry(e.key, e.amount, "950315");
        EXPECT_EQ(s.detailAt(e.period, e.record).pack(), expected.pack());
        EXPECT_EQ(expected.comment, PadToWidth("Consolidated entry", 30));
        EXPECT_EQ(expected.entryNumber, 1);
        EXPECT_EQ(expected.journalCode, "GL");
        EXPECT_EQ(expected.transactionType, 9);
        EXPECT_EQ(expected.sourceLedger, "  ");
    }
    for (int p : {14, 15}) {
        SCOPED_TRACE(p);
        const DetailFileHeader h = s.detailHeader(p);
        EXPECT_EQ(h.recordCount, 2);
        EXPECT_EQ(h.counter[1], 1);
        EXPECT_EQ(h.counter[2], 1);
        for (int i = 3; i <= 7; ++i) EXPECT_EQ(h.counter[static_cast<size_t>(i)], 0) << i;
        // The first six characters of the tail take the date and the other 116 are carried over
        // from the old header, which keeps the tail at 122.
        EXPECT_EQ(h.tail, "950315" + PadToWidth("      kept tail", 122).substr(6));
        EXPECT_EQ(s.bytes(s.detailName(p)).size(), 3u * 152);
    }

    // The cells point at their entries; the zero chain is gone; balances stay.
    struct Cell {
        int record, period, first;
    };
    // For example, balance record 3 in period 14 must name detail record 3, the entry with key
    // "1000  0102". A chain now has a single entry, so its first and last links are equal.
    for (const Cell& c : std::vector<Cell>{{2, 14, 2}, {3, 14, 3}, {4, 14, 0}, {2, 15, 2}, {6, 15, 3}}) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " period " + std::to_string(c.period));
        const ledger::PeriodCell cell = s.balanceAt(c.record).cells[static_cast<size_t>(c.period)];
        EXPECT_EQ(cell.firstDetail, c.first);
        EXPECT_EQ(cell.lastDetail, c.first);
        EXPECT_EQ(cell.balance, 99);
        EXPECT_EQ(cell.budget, 33);
    }
    // The deleted account's chain would name the new entries of period 14: it goes. Its
    // chain in period 13, whose file is kept, stays; so does that file.
    EXPECT_EQ(s.balanceAt(5).cells[14].firstDetail, 0);
    EXPECT_EQ(s.balanceAt(5).cells[14].lastDetail, 0);
    EXPECT_EQ(s.balanceAt(5).cells[13].firstDetail, deletedBefore.cells[13].firstDetail);
    EXPECT_EQ(s.bytes("GLBKET13.RND"), period13);
    EXPECT_EQ(s.indexEntries().size(), 3u);   // 1500 merged, the deleted entry dropped
    EXPECT_EQ(s.ws.screen.beeps(), 5);
    expectNoLeftovers(s);
}

TEST(LmntConsolidate, TheRangeIsCheckedBeforeAnythingIsDone) {
    struct Case {
        const char* name;
        bool lastYearSetUp;
        std::string start, end;      // typed dates; "" for the exit key in the field
        std::string message;         // shown on row 24, answered with space
    };
    const std::vector<Case> cases = {
        {"an end in the next fiscal year", true, "950101", "960131", "Must be the fiscal year as starting date."},
        {"a start in a last year not set up", false, "940301", "", "Last fiscal year has not been set up."},
        {"an end before the start", true, "950301", "950131", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', Divisions());
        // SPDATE takes the years from the shared state: a year kept there by the menu but not
        // set up in SYSPARAM still accepts its dates.
        s.ws.state.fiscalYears[0] = set.years[0].pack();
        // The mark is blanked after the year was packed into the shared state above. With the
        // order reversed the state would carry the blank mark too and the two would no longer
        // differ.
        if (!c.lastYearSetUp) set.years[0].setMark = " ";
        s.write("SYSPARAM.RND", LmntStation::parameterBytes(set));
        ConsolidationLedger::write(s);
        const auto before = s.snapshot();
        // The case without a message is reported by a beep alone, so nothing has to be seen on the
        // screen and the flag starts as met.
        bool told = c.message.empty();
        const int beepsBefore = s.ws.screen.beeps();
        s.keyboard.typeText("4").typeText("y").key(Tab).typeText(c.start);
        // When last year is not set up the start date itself is refused, so the program never gets
        // as far as an end date and none is typed.
        if (c.lastYearSetUp) s.keyboard.key(Tab).typeText(c.end);
        if (!c.message.empty()) {
            // Nothing has been consumed before the run, so the number of keys queued so far is
            // also the number of the next one, the space. The look must be registered before that
            // space is typed, or it would be one key late.
            lookAt(s, s.keyboard.remaining(), [&] { told = screenShows(s.ws, c.message); });
            s.keyboard.typeText(" ");
        }
        s.keyboard.key(Esc).typeText("6");
        s.run();
        EXPECT_TRUE(told);
        EXPECT_GT(s.ws.screen.beeps(), beepsBefore);
        EXPECT_EQ(s.snapshot(), before);
    }
}

// =======================================================================================
// Renumbering


TEST(LmntRenumber, TheNumberChangesInEveryFileThatHoldsIt) {
    LmntStation s;
    RenumberingLedger::write(s);
    const std::string period13 = s.bytes("GLBKET13.RND");
    // This vendor is kept as a control: its whole record must come through the renumbering byte
    // for byte.
    const std::string beta = recordOf(s.bytes("APVEND.RND"), 3, 280);
    s.keyboard.typeText("5").typeText("1000").enter().typeText("3000").enter().typeText("y").typeText("6");
    s.run();

    // The index: renamed, sorted, without the deleted entry.
    const std::vector<IndexEntry> index = s.indexEntries();
    ASSERT_EQ(index.size(), 2u);
    // Renaming 1000 to 3000 puts it behind 2000, so the index has to be sorted again. The account
    // records do not move, which is why the pointers now read 3 and then 2.
    EXPECT_EQ(index[0].key, "2000  ");
    EXPECT_EQ(index[0].recordPointer, 3);
    EXPECT_EQ(index[1].key, "3000  ");
    EXPECT_EQ(index[1].recordPointer, 2);

    EXPECT_EQ(s.accountAt(2).accountNumber, "3000  ");
    EXPECT_EQ(s.accountAt(3).accountNumber, "2000  ");
    // The deleted account keeps its record and its marker; only its index entry is dropped.
    // Closing the gap would shift the record numbers that the index points to.
    EXPECT_EQ(s.accountAt(4).accountNumber, "*@*@*@");
    // A balance key is the six-character account number followed by the four-character pair, so
    // only its first six characters may change.
    EXPECT_EQ(s.balanceAt(2).balanceKey, "3000  0101");
    EXPECT_EQ(s.balanceAt(3).balanceKey, "3000  0102");
    EXPECT_EQ(s.balanceAt(4).balanceKey, "2000  0101");
    EXPECT_EQ(s.detailAt(14, 2).balanceKey, "3000  0101");
    EXPECT_EQ(s.detailAt(14, 3).balanceKey, "2000  0101");
    EXPECT_EQ(s.detailAt(14, 4).balanceKey, "3000  0102");
    EXPECT_EQ(s.bytes("GLBKET13.RND"), period13);

    // An empty detail or payroll period file is deleted; a missing one is not created, nor
    // is a missing file of another ledger.
    EXPECT_FALSE(s.exists("GLBKET15.RND"));
    EXPECT_FALSE(s.exists("GLBKET16.RND"));
    EXPECT_FALSE(s.exists("PRBKET03.RND"));
    for (const char* missing : {"RBTOP.RND", "PREMPMAS.RND", "PRCDEARN.RND", "JCMASPHA.RND", "PSBDY.RND", "PRBKET04.RND"})
        EXPECT_FALSE(s.exists(missing)) << missing;

    const std::string specials = s.bytes("GLSPACCT.RND");
    EXPECT_EQ(recordOf(specials, 2, 17), PadToWidth("@3000", 17));
    EXPECT_EQ(recordOf(specials, 5, 17), PadToWidth("@2000", 17));
    EXPECT_EQ(recordOf(specials, 40, 17), PadToWidth("x3000", 17));
    // These records hold two account numbers, at offsets 3 and 9, and each is replaced separately:
    // here the first changed, in the next record the second.
    EXPECT_EQ(recordOf(specials, 50, 17), "AAA3000  2000  01");
    EXPECT_EQ(recordOf(specials, 51, 17), "BBB4000  3000  01");
    // Record 52 lies outside the range that is renumbered, so even a text that looks like the old
    // number must stay.
    EXPECT_EQ(recordOf(specials, 52, 17), "CCC1000  1000  01");

    EXPECT_EQ(vendors::VendorRecord::unpack(recordOf(s.bytes("APVEND.RND"), 2, 280)).expenseAccount, "3000  ");
    EXPECT_EQ(recordOf(s.bytes("APVEND.RND"), 3, 280), beta);

    const std::string item = recordOf(s.bytes("IVTOP.RND"), 2, 780);
    // The field is ten characters wide but the account number takes only six of them; what
    // follows, here "ITEM", must survive.
    EXPECT_EQ(item.substr(514, 10), "3000  ITEM");
    EXPECT_EQ(item.substr(568, 6), "3000  ");
    EXPECT_EQ(item.substr(622, 6), "2000  ");
    EXPECT_EQ(s.bytes("JCGLINVS.RND").substr(18, 10), "3000  ABCD");
    // The number is replaced in place, so the file neither grows nor gets padded.
    EXPECT_EQ(s.bytes("JCGLINVS.RND").size(), 75u);

    EXPECT_EQ(s.ws.screen.beeps(), 1);
    expectNoLeftovers(s);
}

TEST(LmntRenumber, AnAccountStillInTheOverflowIsRenumberedToo) {
    LmntStation s;
    s.writeLedger({account("1000", {{1, 2}}), account("1500", {{1, 3}})}, {balance("1000", 1), balance("1500", 1)},
                  {entry("1000", 2)}, {entry("1500", 3)});
    // The new number 0500 starts with a zero, which is allowed, and it sorts before 1000, so the
    // waiting account must come out first in the merged index.
    s.keyboard.typeText("5").typeText("1500").enter().typeText("0500").enter().typeText("y").typeText("6");
    s.run();
    const std::vector<IndexEntry> index = s.indexEntries();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].key, "0500  ");
    EXPECT_EQ(index[0].recordPointer, 3);
    EXPECT_EQ(index[1].key, "1000  ");
    EXPECT_EQ(s.accountAt(3).accountNumber, "0500  ");
    EXPECT_EQ(s.balanceAt(3).balanceKey, "0500  0101");
    EXPECT_EQ(s.bytes("GLOVER.RND"), "");
}

TEST(LmntRenumber, RefusedNumbersAreAskedAgainAndCancellingChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;   // after choosing 1000
        bool toldOnFile;
        int beeps;
    };
    // Both numbers already in use are reported by a message that the space answers, without a
    // beep. Badly formed numbers beep once and are asked again until Esc, while a blank number
    // leaves at once.
    const std::vector<Case> cases = {
        {"a number on file", {"2000", "\r", " ", Esc}, true, 0},
        {"a number waiting in the overflow", {"1500", "\r", " ", Esc}, true, 0},
        {"too few digits", {"300", "\r", Esc}, false, 1},
        {"not all digits", {"30.1", "\r", Esc}, false, 1},
        {"all zeros", {"0000", "\r", Esc}, false, 1},
        {"a blank number", {"\r"}, false, 0},
        {"not confirmed", {"3000", "\r", "n"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LmntStation s;
        RenumberingLedger::write(s);
        // 1500 was added at the chart and waits in the overflow.
        std::string accounts = s.bytes("GLACCTS.RND") + account("1500").pack();
        AccountFileHeader h = AccountFileHeader::unpack(accounts.substr(0, 253));
        // The fixture has a header and three accounts, so the appended one becomes record 5. The
        // count must rise to 4 and the overflow entry must point to 5 for the files to agree.
        h.accountsCreated = 4;
        accounts.replace(0, 253, h.pack());
        s.write("GLACCTS.RND", accounts);
        s.write("GLOVER.RND", indexFile({entry("1500", 5)}));
        const auto before = s.snapshot();
        bool told = false;
        s.keyboard.typeText("5").typeText("1000").enter();
        for (const std::string& k : c.keys) {
            if (k == " ") lookAt(s, s.keyboard.remaining(), [&] { told = screenShows(s.ws, "Account is already on file."); });
            s.keyboard.typeText(k);
        }
        s.keyboard.typeText("6");
        s.run();
        EXPECT_EQ(told, c.toldOnFile);
        EXPECT_EQ(s.ws.screen.beeps(), c.beeps);
        EXPECT_EQ(s.snapshot(), before);
    }
}

// =======================================================================================
// The rules on their own

TEST(LmntRules, NewAccountNumbers) {
    struct Case {
        std::string typed;
        int length;
        bool accepted;
    };
    // Blanks around the number are ignored, so " 300 " fits a length of 3, but a blank inside is
    // refused. Leading zeros are fine as long as some digit is not zero: "000001" passes and "000"
    // does not.
    for (const Case& c : std::vector<Case>{{"3000", 4, true},
                                           {" 300 ", 3, true},
                                           {"300", 4, false},
                                           {"30000", 4, false},
                                           {"30-0", 4, false},
                                           {"3 00", 4, false},
                                           {"000", 3, false},
                                           {"000001", 6, true}}) {
        EXPECT_EQ(ledger::AccountNumberAccepted(c.typed, c.length), c.accepted) << "'" << c.typed << "'";
    }
}

TEST(LmntRules, OnlyTheFirstSixCharactersOfAWiderFieldAreCompared) {
    // Field positions count from 1, so 3, 15 and 23 are the starts of the three numbers. The
    // blanks belong to the comparison: "10000 " differs from "1000  " in its fifth character, and
    // only two fields are changed and counted.
    std::string record = "..1000  0101..1000  ..10000 ..";
    EXPECT_EQ(ledger::RenumberRecord(record, {3, 15, 23}, "1000  ", "3000  "), 2);
    EXPECT_EQ(record, "..3000  0101..3000  ..10000 ..");
    // A field that would run past the record is not one.
    std::string shortRecord = "1000";
    // The field would need six characters from position 1 and the record has four, so it is
    // skipped, although its text begins like the old number.
    EXPECT_EQ(ledger::RenumberRecord(shortRecord, {1}, "1000  ", "3000  "), 0);
}

TEST(LmntRules, ChainSumsRoundEveryAmount) {
    EXPECT_EQ(ledger::ChainSum({0.004, 0.004, 0.004}), 0);   // each rounds to nothing
    EXPECT_EQ(ledger::ChainSum({10.004, 2.5}), 12.5);
    // Each half cent is rounded up to 0.01 before adding, which gives 0.02; rounding only the sum
    // would give 0.01.
    EXPECT_EQ(ledger::ChainSum({0.005, 0.005}), 0.02);
    EXPECT_EQ(ledger::ChainSum({5, -5}), 0);
}

TEST(LmntRules, MonthEnds) {
    EXPECT_EQ(ledger::LastDayOfMonth("950215"), "950228");
    // The year decides the end of February: 1996 is a leap year and gives the 29th, while 1995
    // above gives the 28th.
    EXPECT_EQ(ledger::LastDayOfMonth("960201"), "960229");
    EXPECT_EQ(ledger::LastDayOfMonth("950430"), "950430");
    EXPECT_EQ(ledger::LastDayOfMonth("951201"), "951231");
    EXPECT_EQ(ledger::FirstDayOfMonth("950315"), "950301");
}
