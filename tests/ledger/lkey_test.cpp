// The special accounts program LKEY, run with a scripted keyboard on a small chart of
// accounts built by code.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/lkey.h"
#include "ledger/specialaccounts.h"
#include "library/core/bytes.h"
#include "library/program/frame.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "library/files/sysparam.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

using namespace ledger;
using library::PadToWidth;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::writeFile;
using testsupport::trimmedRow;

namespace {

using testsupport::keys::Down;
using testsupport::keys::End;
using testsupport::keys::Esc;
using testsupport::keys::PageDown;
using testsupport::keys::PageUp;
using testsupport::keys::Tab;
using testsupport::keys::Up;
const std::string InsertLine = platform::extendedKey(platform::scan::F3);
const std::string DeleteLine = platform::extendedKey(platform::scan::F4);

struct Account {
    std::string number;
    std::string description;
    char type = 'R';
    char statement = 'B';
    std::vector<std::string> profitCentres = {"01"};   // of links 1, 2, ...
};

// The test chart. Sales 4000 shares 02 and 03 with cost 5000, only 02 with cost 5100;
// sales 4100 shares nothing with 5100.
const std::vector<Account>& Chart() {
    static const std::vector<Account> chart = {
        {"1000", "Bank of the north", 'R', 'B'},
        {"1010", "Bank of the south", 'R', 'B'},
        {"1100", "Current assets", 'H', 'B'},
        {"1199", "Total current assets", 'T', 'B'},
        {"2000", "Accounts payable", 'R', 'B'},
        {"3000", "Retained earnings", 'R', 'B'},
        {"3100", "Net profit balancing", 'R', 'B'},
        {"4000", "Sales", 'R', 'I', {"01", "02", "03", "02"}},
        {"4100", "Sales west", 'R', 'I', {"05"}},
        {"5000", "Cost of sales", 'R', 'I', {"03", "  ", "02"}},
        {"5100", "Cost of sales east", 'R', 'I', {"02", "04"}},
        {"6000", "Discounts", 'R', 'I'},
    };
    return chart;
}

std::string recordOf(const std::string& bytes, int n, int length) {
    return library::BytesAt(bytes, (n - 1) * length + 1, length);
}

AccountRecord accountRecord(const Account& a) {
    AccountRecord r;
    r.accountNumber = AccountKey(a.number);
    r.description = PadToWidth(a.description, 30);
    r.accountType = a.type;
    r.statementType = a.statement;
    for (size_t i = 0; i < a.profitCentres.size(); ++i) {
        r.links[i + 1].division = "01";
        r.links[i + 1].profitCentre = a.profitCentres[i];
    }
    return r;
}

std::string written(const std::string& account) { return SpecialAccountRecord::written(account).pack(); }

// A data folder with the chart (GLACCTS, GLINDEX), optionally a special accounts file, and
// a workstation on it; row 24 is noted every time the program waits at a message.
struct LkeyStation : testsupport::TestStation {
    explicit LkeyStation(library::SharedState state = defaultTestState()) : TestStation(std::move(state)) {
        withAccounts(Chart());
        keyboard.beforeKey = [this](size_t consumed) {
            // A message longer than 50 characters has its prompt on the row below.
            std::string row = trimmedRow(ws.screen, 24);
            const std::string below = trimmedRow(ws.screen, 25);
            if (below.find("Press <space> to continue.") != std::string::npos)
                row += " " + below.substr(below.find_first_not_of(' '));
            if (row.find("Press <space> to continue.") != std::string::npos &&
                (messages.empty() || lastMessageAt != consumed)) {
                messages.push_back(row.substr(row.find_first_not_of(' ')));
                lastMessageAt = consumed;
            }
            if (watch) watch(consumed);
        };
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    std::string bytes(const std::string& name) const { return testsupport::readFile(path(name)); }

    void withAccounts(const std::vector<Account>& accounts) {
        AccountFileHeader header;
        header.accountsCreated = header.activeAccounts = static_cast<int16_t>(accounts.size());
        std::string file = header.pack();
        std::map<std::string, int> index;
        for (size_t i = 0; i < accounts.size(); ++i) {
            file += accountRecord(accounts[i]).pack();
            index[AccountKey(accounts[i].number)] = static_cast<int>(i) + 2;
        }
        writeFile(path("GLACCTS.RND"), file);
        std::string entries = library::IndexFileHeader{static_cast<int16_t>(index.size())}.pack();
        for (const auto& [key, record] : index) entries += library::IndexEntry{key, static_cast<int16_t>(record)}.pack();
        writeFile(path("GLINDEX.RND"), entries);
    }

    void withSpecials(const std::map<int, std::string>& specials, const std::vector<ProductLinePair>& pairs = {}) {
        SpecialAccountsHeader header;
        header.pairCount = static_cast<int16_t>(pairs.size());
        std::string file = header.pack();
        for (int k = 1; k <= SpecialAccountCount; ++k) {
            auto it = specials.find(k);
            file += it == specials.end() ? written("") : written(it->second);
        }
        file += std::string(16 * SpecialAccountsRecordLength, ' ');
        for (const ProductLinePair& p : pairs) file += p.pack();
        writeFile(path("GLSPACCT.RND"), file);
    }

    std::string special(int record) const { return recordOf(bytes("GLSPACCT.RND"), record, SpecialAccountsRecordLength); }
    int specialRecords() const { return static_cast<int>(bytes("GLSPACCT.RND").size()) / SpecialAccountsRecordLength; }
    int pairCount() const { return SpecialAccountsHeader::unpack(special(1)).pairCount; }
    std::string pair(int i) const { return special(FirstPairRecord - 1 + i); }

    ProgramEnd run() { return library::RunProgram(ws, LKEY0631); }

    std::vector<std::string> messages;   // row 24 of each message waited at, trimmed
    size_t lastMessageAt = 0;
    std::function<void(size_t)> watch;   // more to look at before a key
};

// Screen row of special k on its page.
int rowOf(int k) { return 5 + (k - 1) % 16 + 1; }

void keys(platform::ScriptedKeyboard& kb, const std::vector<std::string>& list) {
    for (const std::string& k : list) kb.key(k);
}

// From a page of specials: leave the page, refuse it, leave the program (and pass the
// closing warning of a table without a "???" line).
const std::vector<std::string> ExitWithoutSaving = {Esc, "n", "y", " "};

}  // namespace

// ---------------------------------------------------------------------------------------
// The kind rules at work

// An account that breaks a rule is refused with its message, the row is edited again with
// the number it had, and nothing of the page is written.
TEST(LkeySpecials, AccountOfTheWrongKindIsRefusedWithItsMessage) {
    struct Case {
        int k;
        std::string account;
        std::string message;
        std::map<int, std::string> before = {};
    };
    const std::vector<Case> cases = {
        {1, "4000", "This must be a balance sheet account."},
        {5, "1000", "This must be an income statement account."},
        {1, "1100", "This is a heading account."},
        {4, "1199", "This is a total account."},
        {14, "3100", "This account must be different from net profit account", {{13, "3100"}, {14, "3000"}}},
        {13, "3000", "This account must be different from retained earnings", {{13, "3100"}, {14, "3000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LkeyStation s;
        s.withSpecials(c.before);
        const std::string fileBefore = s.bytes("GLSPACCT.RND");
        // The row's field, at the key after the message: the number it had (an empty
        // field shows its fillers).
        std::string shownAfter;
        s.watch = [&](size_t consumed) {
            if (consumed == static_cast<size_t>(c.k - 1) + 1 + c.account.size() + 2)
                shownAfter = screenText(s.ws.screen, rowOf(c.k), 36, 6);
        };
        for (int i = 1; i < c.k; ++i) s.keyboard.key(Down);
        s.keyboard.key(Tab).typeText(c.account).enter();
        s.keyboard.typeText(" ");   // the message
        keys(s.keyboard, ExitWithoutSaving);
        const int beepsBefore = s.ws.screen.beeps();
        s.run();

        ASSERT_FALSE(s.messages.empty());
        EXPECT_EQ(s.messages.front(), c.message + " Press <space> to continue.");
        EXPECT_GT(s.ws.screen.beeps(), beepsBefore);
        const auto before = c.before.find(c.k);
        EXPECT_EQ(shownAfter, before == c.before.end() ? "****  " : PadToWidth(before->second, 6));
        // Leaving by "exit this program" rewrites only the header, which held no pairs.
        EXPECT_EQ(s.bytes("GLSPACCT.RND"), fileBefore);
    }
}

// Net profit and retained earnings may not share an account; any two other specials may,
// and currency holding and overhead applied take income statement accounts too.
TEST(LkeySpecials, AccountsThatFitAreTaken) {
    struct Case {
        int k;
        std::string account;
    };
    const std::vector<Case> cases = {{2, "1000"}, {15, "4000"}, {16, "6000"}, {30, "5000"}, {18, "2000"}, {13, "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        LkeyStation s;
        s.withSpecials({{1, "1000"}, {4, "2000"}, {14, "3000"}});
        if (c.k > 16) keys(s.keyboard, {PageDown, "y"});
        for (int i = 1; i < (c.k - 1) % 16 + 1; ++i) s.keyboard.key(Down);
        s.keyboard.key(Tab).typeText(c.account).enter();
        keys(s.keyboard, {PageDown, "y"});
        keys(s.keyboard, ExitWithoutSaving);   // from page 2, or from the table
        s.run();
        for (const std::string& m : s.messages) EXPECT_EQ(m.find("This"), std::string::npos) << m;
        EXPECT_EQ(s.special(c.k + 1), written(c.account));
    }
}

// ---------------------------------------------------------------------------------------
// Saving a page

TEST(LkeySpecials, ConfirmedPageIsWrittenAndReadBack) {
    LkeyStation s;
    s.withSpecials({{1, "1000"}, {20, "2000"}});
    // Special 1 cleared, 2 and 4 set, 3 passed over; then the page is confirmed.
    keys(s.keyboard, {Tab, "\r", "1", "0", "1", "0", "\r", Down, "2", "0", "0", "0", "\r", Esc, "y"});
    keys(s.keyboard, ExitWithoutSaving);   // page 2 is left without being confirmed
    s.run();

    EXPECT_EQ(s.special(1), library::PackInt16(0) + std::string(15, ' '));
    EXPECT_EQ(s.special(2), written(""));
    EXPECT_EQ(s.special(3), written("1010"));
    EXPECT_EQ(s.special(4), written(""));
    EXPECT_EQ(s.special(5), written("2000"));
    for (int k = 5; k <= 16; ++k) EXPECT_EQ(s.special(k + 1), written("")) << k;
    EXPECT_EQ(s.special(21), written("2000"));   // page 2 as it was

    // A second run shows what was saved, with the descriptions from the chart.
    LkeyStation again;
    writeFile(again.path("GLSPACCT.RND"), s.bytes("GLSPACCT.RND"));
    struct Shown {
        std::string name, number, description;
    };
    std::vector<Shown> shown;
    again.watch = [&](size_t consumed) {
        if (consumed != 0) return;
        for (int k = 1; k <= 4; ++k)
            shown.push_back({screenText(again.ws.screen, rowOf(k), 3, 27), screenText(again.ws.screen, rowOf(k), 36, 6),
                             screenText(again.ws.screen, rowOf(k), 48, 30)});
    };
    keys(again.keyboard, ExitWithoutSaving);
    again.run();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].name, " " + PadToWidth("Bank - 1 (cash)", 26));
    EXPECT_EQ(shown[1].name, " " + PadToWidth("Bank - 2 (cash)", 26));
    EXPECT_EQ(shown[1].description, PadToWidth("Bank of the south", 30));
    EXPECT_EQ(shown[2].description, std::string(30, ' '));   // not set
    EXPECT_EQ(shown[3].number, "2000  ");
    EXPECT_EQ(shown[3].description, PadToWidth("Accounts payable", 30));
}

// Confirming the page writes it, whichever key took the cursor past the last row; keyPageUp
// then shows page 1 again, the others go on to the table.
TEST(LkeySpecials, ConfirmedPageIsWrittenWhicheverWayTheOperatorLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> leave;
        bool backToPageOne;
    };
    const std::vector<Case> cases = {
        {"keyPageUp", {PageUp}, true},
        {"keyPageDown", {PageDown}, false},
        {"exit key", {Esc}, false},
        {"Enter on the last row", {End, "\r"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LkeyStation s;
        keys(s.keyboard, {PageDown, "y"});                         // page 1 as it is
        keys(s.keyboard, {"2", "0", "0", "0", "\r"});              // special 17
        keys(s.keyboard, {"1", "0", "1", "0"});                    // special 18, typed but not entered
        keys(s.keyboard, c.leave);
        keys(s.keyboard, {"y"});
        std::string nextPage;
        s.watch = [&](size_t consumed) {
            if (consumed == 2 + 5 + 4 + c.leave.size() + 1) nextPage = trimmedRow(s.ws.screen, 6);
        };
        keys(s.keyboard, ExitWithoutSaving);   // from page 1, or from the table
        s.run();

        EXPECT_EQ(s.special(18), written("2000"));
        EXPECT_EQ(s.special(19), written("1010"));
        for (int k = 19; k <= 32; ++k) EXPECT_EQ(s.special(k + 1), written("")) << k;
        if (c.backToPageOne)
            EXPECT_NE(nextPage.find("Bank - 1 (cash)"), std::string::npos) << nextPage;
        else
            EXPECT_EQ(nextPage.find("Bank - 1 (cash)"), std::string::npos) << nextPage;
    }
}

// "No" to both questions edits the same page again with the edits kept; leaving by "exit
// this program" then discards the unconfirmed page and writes only the header.
TEST(LkeySpecials, RefusedPageIsEditedAgainAndExitDiscardsIt) {
    LkeyStation s;
    s.withSpecials({}, {{"???", "4000", "5000", "02"}});
    std::string againShown;
    s.watch = [&](size_t consumed) {
        if (consumed == 8) againShown = screenText(s.ws.screen, rowOf(1), 36, 4);
    };
    keys(s.keyboard, {"1", "0", "0", "0", "\r", Esc, "n", "n"});
    keys(s.keyboard, {Esc, "n", "y"});   // a "???" pair: no closing warning
    s.run();
    EXPECT_EQ(againShown, "1000");
    EXPECT_EQ(s.special(2), written(""));
    EXPECT_EQ(s.pairCount(), 1);
    EXPECT_EQ(s.pair(1), "???4000  5000  02");
}

// keyPageUp on page 1 goes to the first row without a question.
TEST(LkeySpecials, PageUpOnTheFirstPageGoesToTheFirstRow) {
    LkeyStation s;
    keys(s.keyboard, {Down, Down, PageUp, "1", "0", "0", "0", "\r", Esc, "y"});
    keys(s.keyboard, ExitWithoutSaving);
    s.run();
    EXPECT_EQ(s.special(2), written("1000"));
    EXPECT_EQ(s.special(4), written(""));
}

TEST(LkeySpecials, NamesFollowTheCountry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C", "GST payable"}, {"B", "VAT payable"}, {"U", "State tax payable"}};
    for (const auto& [country, name] : cases) {
        library::SharedState state = LkeyStation::defaultTestState();
        state.countryCode = country;
        LkeyStation s(state);
        std::string row;
        s.watch = [&](size_t consumed) {
            if (consumed == 0) row = trimmedRow(s.ws.screen, rowOf(9));
        };
        keys(s.keyboard, ExitWithoutSaving);
        s.run();
        EXPECT_EQ(row.substr(2, 27), " " + PadToWidth(name, 26)) << country;
    }
}

// An empty or missing file reads as nothing set; the first confirmed page creates it.
TEST(LkeySpecials, MissingFileIsCreatedByTheFirstConfirmedPage) {
    LkeyStation s;
    keys(s.keyboard, {"1", "0", "0", "0", "\r", Esc, "y"});
    keys(s.keyboard, ExitWithoutSaving);
    s.run();
    EXPECT_EQ(s.specialRecords(), 17);
    EXPECT_EQ(s.special(2), written("1000"));
}

// ---------------------------------------------------------------------------------------
// The product-line table

namespace {
// From page 1 to the table, confirming both pages of specials as they are.
const std::vector<std::string> ToTable = {Esc, "y", Esc, "y"};
}  // namespace

TEST(LkeyProductLines, TableIsSavedWithItsProfitCentres) {
    LkeyStation s;
    keys(s.keyboard, ToTable);
    keys(s.keyboard, {"?", "?", "?", "\r", "4", "0", "0", "0", "\r", "5", "1", "0", "0", "\r"});   // one common: 02
    keys(s.keyboard, {"a", "1", "\r", "4", "0", "0", "0", "\r", "5", "0", "0", "0", "\r", "0", "3", "\r"});   // 02 or 03
    std::vector<std::string> secondRow;
    s.watch = [&](size_t consumed) {
        if (consumed != ToTable.size() + 14 + 16) return;
        for (const auto& [column, width] : std::vector<std::pair<int, int>>{{2, 3}, {6, 6}, {13, 27}, {42, 6}, {49, 27}, {77, 2}})
            secondRow.push_back(screenText(s.ws.screen, 6, column, width));
    };
    keys(s.keyboard, {Esc, "y"});   // leave the table, confirm: saved, and the program ends
    const ProgramEnd end = s.run();

    EXPECT_EQ(s.pairCount(), 2);
    EXPECT_EQ(s.pair(1), "???4000  5100  02");
    EXPECT_EQ(s.pair(2), "A1 4000  5000  03");
    EXPECT_EQ(s.special(1), library::PackInt16(2) + std::string(15, ' '));
    EXPECT_EQ(secondRow, (std::vector<std::string>{"A1 ", "4000  ", PadToWidth("Sales", 27), "5000  ",
                                                   PadToWidth("Cost of sales", 27), "03"}));
    EXPECT_EQ(end.target, "MENU");
    EXPECT_TRUE(s.messages.empty());   // a "???" line: no closing warning
}

TEST(LkeyProductLines, CommonProfitCentres) {
    std::map<std::string, AccountRecord> chart;
    for (const Account& a : Chart()) chart[a.number] = accountRecord(a);
    EXPECT_EQ(CommonProfitCentreCodes(chart["4000"], chart["5000"]), (std::vector<std::string>{"02", "03"}));
    EXPECT_EQ(CommonProfitCentreCodes(chart["4000"], chart["5100"]), (std::vector<std::string>{"02"}));
    EXPECT_TRUE(CommonProfitCentreCodes(chart["4100"], chart["5100"]).empty());
    // Blank codes never count, not even on both sides.
    AccountRecord blankSales = accountRecord({"4900", "x", 'R', 'I', {"  "}});
    AccountRecord blankCost = accountRecord({"5900", "x", 'R', 'I', {"  "}});
    EXPECT_TRUE(CommonProfitCentreCodes(blankSales, blankCost).empty());
}

// Accounts without a common profit centre cannot form a line: the message, and the cursor
// goes back to the product line; a line never completed is not saved.
TEST(LkeyProductLines, NoCommonProfitCentreSendsTheCursorBackToTheProductLine) {
    LkeyStation s;
    keys(s.keyboard, ToTable);
    keys(s.keyboard, {"B", "\r", "4", "1", "0", "0", "\r", "5", "1", "0", "0", "\r", " "});
    std::string prompt;
    s.watch = [&](size_t consumed) {
        if (consumed == ToTable.size() + 13) prompt = trimmedRow(s.ws.screen, 24);
    };
    keys(s.keyboard, {Esc, "y", " "});
    s.run();
    ASSERT_GE(s.messages.size(), 1u);
    EXPECT_EQ(s.messages.front(), "No profit center set up for both accounts. Press <space> to continue.");
    EXPECT_NE(prompt.find("Enter product line, use '?' as wild card indicator."), std::string::npos) << prompt;
    EXPECT_EQ(s.pairCount(), 0);
}

// Cells 2 and 4 take only posting accounts; the cursor stays in the cell.
TEST(LkeyProductLines, HeadingAccountIsRefusedInTheSalesCell) {
    LkeyStation s;
    keys(s.keyboard, ToTable);
    keys(s.keyboard, {"X", "\r", "1", "1", "0", "0", "\r", " ", Tab, "4", "0", "0", "0", "\r", "5", "1", "0", "0", "\r"});
    keys(s.keyboard, {Esc, "y", " "});
    s.run();
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.front(), "This is a heading account. Press <space> to continue.");
    EXPECT_EQ(s.pairCount(), 1);
    EXPECT_EQ(s.pair(1), "X  4000  5100  02");
}

// Lines on file are shown with their descriptions (an account gone from the index with the
// error text); a line can be deleted and one inserted.
TEST(LkeyProductLines, LinesOnFileAreShownDeletedAndInserted) {
    LkeyStation s;
    s.withSpecials({}, {{"AAA", "4000", "5000", "02"}, {"BBB", "9999", "5000", "02"}, {"CCC", "4000", "5100", "02"}});
    std::string lineTwo;
    s.watch = [&](size_t consumed) {
        if (consumed == ToTable.size()) lineTwo = screenText(s.ws.screen, 6, 2, 40);
    };
    keys(s.keyboard, ToTable);
    keys(s.keyboard, {Down, DeleteLine});   // BBB goes, CCC moves up
    // Of the common 02 and 03, a blank entry is taken as blank.
    keys(s.keyboard, {InsertLine, "D", "D", "D", "\r", "4", "0", "0", "0", "\r", "5", "0", "0", "0", "\r", "\r"});
    keys(s.keyboard, {Esc, "y", " "});   // no "???" line: the closing warning
    s.run();

    EXPECT_EQ(lineTwo.substr(0, 3), "BBB");
    EXPECT_EQ(lineTwo.substr(4, 6), "9999  ");
    EXPECT_EQ(lineTwo.substr(11, 27), "*ERROR* Account not on file");
    EXPECT_EQ(s.pairCount(), 3);
    EXPECT_EQ(s.pair(1), "AAA4000  5000  02");
    EXPECT_EQ(s.pair(2), "DDD4000  5000    ");
    EXPECT_EQ(s.pair(3), "CCC4000  5100  02");
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.back(), "Press <space> to continue.");
}

// With 36 lines keyInsertLine does nothing and keyEnd leaves the table.
TEST(LkeyProductLines, FullTable) {
    LkeyStation s;
    std::vector<ProductLinePair> pairs;
    for (int i = 1; i <= 36; ++i) pairs.push_back({PadToWidth(std::to_string(i), 3), "4000", "5100", "02"});
    pairs[35].productLine = "???";
    s.withSpecials({}, pairs);
    keys(s.keyboard, ToTable);
    keys(s.keyboard, {InsertLine, End, "y"});
    s.run();
    EXPECT_EQ(s.pairCount(), 36);
    for (int i = 1; i <= 35; ++i) EXPECT_EQ(s.pair(i), PadToWidth(std::to_string(i), 3) + "4000  5100  02") << i;
    EXPECT_EQ(s.pair(36), "???4000  5100  02");
}

// keyPageUp from the table's first page, confirmed, saves the table and shows page 2 of the
// special accounts again; refusing the table and leaving does not save it.
TEST(LkeyProductLines, PageUpSavesAndGoesBackExitDiscards) {
    {
        LkeyStation s;
        keys(s.keyboard, ToTable);
        keys(s.keyboard, {"?", "?", "?", "\r", "4", "0", "0", "0", "\r", "5", "1", "0", "0", "\r", PageUp, "y"});
        std::string pageTwo;
        s.watch = [&](size_t consumed) {
            if (consumed == ToTable.size() + 16) pageTwo = trimmedRow(s.ws.screen, 6);
        };
        keys(s.keyboard, {Esc, "n", "y"});   // a "???" line now: no closing warning
        s.run();
        EXPECT_NE(pageTwo.find("Deposits from customers"), std::string::npos) << pageTwo;
        EXPECT_EQ(s.pairCount(), 1);
        EXPECT_EQ(s.pair(1), "???4000  5100  02");
    }
    {
        LkeyStation s;
        keys(s.keyboard, ToTable);
        keys(s.keyboard, {"?", "?", "?", "\r", "4", "0", "0", "0", "\r", "5", "1", "0", "0", "\r", Esc, "n", "y", " "});
        s.run();
        EXPECT_EQ(s.pairCount(), 0);
        EXPECT_EQ(s.specialRecords(), 33);
    }
}

// ---------------------------------------------------------------------------------------
// Hand-back

// Back to the payroll menu only when it started the program; to the menu otherwise, also
// when a payables program sent the operator here (it left callerProgram as it found it).
TEST(LkeyLeaving, HandsBackToThePayrollMenuOrTheMenu) {
    struct Case {
        std::string suffix, caller, country, target, message;
    };
    const std::string payroll = "Returning to payroll menu. Please wait ...";
    const std::string ledgerMenu = "Returning to general ledger menu. Please wait ...";
    const std::vector<Case> cases = {
        {"", "WGMN", "C", "WGMN", payroll},
        {"2", "WGMN2", "U", "WGMN2", payroll},
        {"2", "WGMN", "C", "MENU2", ledgerMenu},   // the payroll menu's name carries the suffix
        {"", "MENU", "C", "MENU", ledgerMenu},
        {"", "VPAY", "C", "MENU", ledgerMenu},
        {"2", "VINV2", "C", "MENU2", ledgerMenu},
        {"", "VBAT", "B", "MENU", "Returning to nominal ledger menu. Please wait ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller + "/" + c.suffix);
        library::SharedState state = LkeyStation::defaultTestState();
        state.programSuffix = c.suffix;
        state.callerProgram = c.caller;
        state.countryCode = c.country;
        LkeyStation s(state);
        keys(s.keyboard, ExitWithoutSaving);
        const ProgramEnd end = s.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
        EXPECT_EQ(end.target, c.target);
        EXPECT_EQ(s.ws.state.callerProgram, "LKEY" + c.suffix);
        const std::string row = trimmedRow(s.ws.screen, 24);
        EXPECT_EQ(row.substr(row.find_first_not_of(' ')), c.message);
        EXPECT_TRUE(s.ws.files.openNumbers().empty());
    }
}

// Start-up takes the division records from the system parameters into the shared state.
TEST(LkeyLeaving, DivisionsAreReloadedAtStartUp) {
    LkeyStation s;
    library::DivisionRecord one, two;
    one.divisionCode = "01";
    one.profitCentreCode = "01";
    two.divisionCode = "01";
    two.profitCentreCode = "02";
    library::SystemParameterSet set = library::StandardSystemParameters(95, 12, '4', {one, two});
    std::string file;
    for (const auto& [number, bytes] : library::SystemParameterRecords(set)) {
        file.resize(static_cast<size_t>(number - 1) * 73, ' ');
        file += bytes;
    }
    writeFile(s.path("SYSPARAM.RND"), file);
    keys(s.keyboard, ExitWithoutSaving);
    s.run();
    EXPECT_EQ(s.ws.state.divisionCount, 2);
    EXPECT_EQ(s.ws.state.divisionRecords[2], two.pack());
}
