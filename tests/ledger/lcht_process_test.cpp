// Two workstations running the chart of accounts on one data folder at the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>

#include "lcht_fixture.h"
#include "platform/clock.h"
#include "platform/replacejob.h"
#include "support/processes.h"

using namespace lcht_testing;
using library::IndexEntry;
using testsupport::Signal;

namespace {

std::string number(int first, int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", first + i);
    return text;
}

// One workstation with a real clock, so that lock waits really wait for the other one.
struct Station {
    explicit Station(const std::string& folder)
        : ws(keyboard, clock, testsupport::pathsFor(folder), ChartStation::stateFor("C", "G")) {}
    bool runToTheMenu() {
        try {
            return library::RunProgram(ws, ledger::LCHT0631).target == "MENU";
        } catch (...) {
            return false;
        }
    }
    void add(const std::string& account) {
        keyboard.typeText(account).enter().typeText("y").typeText("Account " + account).enter();
        for (int i = 0; i < 7; ++i) keyboard.enter();
        keyboard.typeText("y");
    }
    bool at(const std::string& text, const std::string& account) {
        return testsupport::trimmedRow(ws.screen, 24).find(text) != std::string::npos &&
               testsupport::screenText(ws.screen, 1, 18, 4) == account;
    }
    testsupport::WatchedKeyboard keyboard;
    platform::SystemClock clock;
    library::Workstation ws;
};

}  // namespace

// Both add their own accounts at once, one of them leaving and starting again in between so
// that its merge runs while the other adds. Then both ask for the same number: each has
// found it missing before either reserves it, and the second reservation is refused.
TEST(LchtTwoWorkstations, AddingAtOnceLosesNoneAndNeverDuplicatesANumber) {
    ChartStation setUp(1);
    ledger_testing::BuildLedger(setUp.ws, {{"1000", 'B', {1}}, {"4000", 'I', {1}}});
    const std::string folder = setUp.folder.path();
    constexpr int Each = 30;
    Signal aAtSame, bAtSame, aReservedSame;

    const pid_t a = testsupport::forkChild([&] {
        {
            Station w(folder);
            for (int i = 1; i <= Each / 2; ++i) w.add(number(3000, i));
            w.keyboard.escape();
            if (!w.runToTheMenu()) return 1;
        }
        Station w(folder);
        for (int i = Each / 2 + 1; i <= Each; ++i) w.add(number(3000, i));
        w.add("5555");
        w.keyboard.escape();
        bool met = false, reserved = false;
        w.keyboard.beforeKey = [&](size_t) {
            if (!met && w.at("do you wish to add it", "5555")) {
                met = true;
                aAtSame.send();
                bAtSame.wait();
            } else if (met && !reserved) {
                reserved = true;   // the number is reserved before the form's first key
                aReservedSame.send();
            }
        };
        return w.runToTheMenu() && reserved ? 0 : 2;
    });

    const pid_t b = testsupport::forkChild([&] {
        Station w(folder);
        for (int i = 1; i <= Each; ++i) w.add(number(6000, i));
        w.keyboard.typeText("5555").enter().typeText("y").typeText(" ").escape();
        bool met = false, refused = false;
        w.keyboard.beforeKey = [&](size_t) {
            if (!met && w.at("do you wish to add it", "5555")) {
                met = true;
                bAtSame.send();
                aAtSame.wait();
                aReservedSame.wait();
            }
            if (testsupport::trimmedRow(w.ws.screen, 24).find("added at another station") != std::string::npos)
                refused = true;
        };
        return w.runToTheMenu() && refused ? 0 : 3;
    });

    EXPECT_EQ(testsupport::waitChild(a), 0);
    EXPECT_EQ(testsupport::waitChild(b), 0);

    std::set<std::string> expected{"1000  ", "4000  ", "5555  "};
    for (int i = 1; i <= Each; ++i) {
        expected.insert(number(3000, i) + "  ");
        expected.insert(number(6000, i) + "  ");
    }
    const ChartStation& files = setUp;
    const std::vector<IndexEntry> index = files.entries(files.index());
    std::map<std::string, int> seen;
    std::set<int> records;
    for (size_t k = 0; k < index.size(); ++k) {
        const IndexEntry& e = index[k];
        ++seen[e.key];
        if (k > 0) {
            EXPECT_LT(index[k - 1].key, e.key) << "index out of order at entry " << k + 1;
        }
        EXPECT_TRUE(records.insert(e.recordPointer).second) << e.key;
        const ledger::AccountRecord account = files.account(e.recordPointer);
        EXPECT_EQ(account.accountNumber, e.key);
        // Its one pair's balance record carries its own key.
        ASSERT_GT(account.links[1].balanceRecord, 0) << e.key;
        EXPECT_EQ(files.balance(account.links[1].balanceRecord).balanceKey, e.key + "0101");
    }
    EXPECT_EQ(seen.size(), expected.size());
    for (const std::string& key : expected) EXPECT_EQ(seen[key], 1) << key;

    const ledger::AccountFileHeader header = files.accountHeader();
    // No dead record: every record reserved is an account in the index.
    EXPECT_EQ(header.accountsCreated, static_cast<int>(expected.size()));
    EXPECT_EQ(header.activeAccounts, static_cast<int>(index.size()));
    EXPECT_EQ(files.balances().count(), static_cast<int>(expected.size()));
    EXPECT_EQ(files.bytes("GLOVER.RND"), "");
}

// The first run killed at any of its writes: once the folder is opened again the chart is
// there whole (its journal was whole) or not at all, a ledger still new that the next run
// offers again; either way the files end identical to an uninterrupted run.
TEST(LchtFirstRunKilled, NextRunWritesTheWholeChartAgain) {
    ChartStation reference(1);
    reference.keyboard.typeText("y").escape();
    reference.run();
    const std::map<std::string, std::string> whole = ledger_testing::Snapshot(reference.folder.path());

    // Write 1 is the journal; then SYSPARAM, three writes an account (balance, account, index
    // entry), the specials and the counts are applied from it.
    bool sawNew = false, sawWhole = false;
    for (int killedAt : {1, 2, 150, 298, 320, 348}) {
        ChartStation s(1);
        s.keyboard.typeText("y").escape();
        ASSERT_TRUE(testsupport::runKilledAtWrite(killedAt, [&] { s.run(); })) << killedAt;
        ASSERT_FALSE(platform::completePendingReplacements(s.folder.path()));
        EXPECT_FALSE(testsupport::journalLeft(s.folder.path()));
        const bool stillNew = s.index().count() == 0;
        if (stillNew) {
            sawNew = true;
            EXPECT_EQ(s.accounts().count(), 0) << killedAt;
            EXPECT_EQ(s.balances().count(), 0) << killedAt;
            std::string row13;
            s.keyboard.beforeKey = [&](size_t consumed) {
                if (consumed == 0) row13 = testsupport::trimmedRow(s.ws.screen, 13);
            };
            s.keyboard.typeText("y").escape();
            s.run();
            EXPECT_NE(row13.find("standard chart of accounts"), std::string::npos) << killedAt;
        } else {
            sawWhole = true;
        }
        const std::map<std::string, std::string> after = ledger_testing::Snapshot(s.folder.path());
        EXPECT_EQ(after.size(), whole.size()) << killedAt;
        for (const auto& [name, bytes] : whole) {
            const auto it = after.find(name);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " after a kill at write " << killedAt;
        }
    }
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(sawWhole);
}
