// Two workstations running the vendor update on one data folder at the same time.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "library/program/frame.h"
#include "platform/clock.h"
#include "support/processes.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using library::IndexEntry;
using testsupport::forkChild;
using testsupport::Signal;
using testsupport::waitChild;

namespace {

// Two digits with a leading zero, so code('A', 7) is "A07" and the codes of one station sort in
// the order they are typed.
std::string code(char prefix, int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d", prefix, i);
    return text;
}

// One workstation: a real clock, so that lock waits really wait for the other one.
struct Station {
    // The workstation is handed the keyboard and the clock, so both are declared before ws:
    // members are built in that order and destroyed in reverse.
    explicit Station(const std::string& folder)
        : ws(keyboard, clock, testsupport::pathsFor(folder), testsupport::TestStation::defaultTestState()) {}
    // An exception counts as not having reached the menu, so a child can answer with its own
    // number instead of letting the exception out.
    bool runToTheMenu() {
        try {
            return library::RunProgram(ws, vendors::VEDT0631).target == "MENU";
        } catch (...) {
            return false;
        }
    }
    testsupport::WatchedKeyboard keyboard;
    platform::SystemClock clock;
    library::Workstation ws;
};

// Row 24 alone would match the same question for an earlier vendor, so the code in the heading is
// compared too, padded to its six columns ("SAME" as "SAME  ").
bool atQuestion(library::Workstation& ws, const std::string& text, const std::string& vendorCode) {
    return testsupport::trimmedRow(ws.screen, 24).find(text) != std::string::npos &&
           testsupport::screenText(ws.screen, 1, 15, 6) == library::PadToWidth(vendorCode, 6);
}

}  // namespace

// Both add their own vendors at once, one of them leaving and starting again in between so
// that its merges run while the other adds. Then both try to add the same code: each has
// found it missing before either saves, and the second save is refused.
TEST(VedtTwoWorkstations, AddingAtOnceLosesNoneAndNeverDuplicatesACode) {
    testsupport::TempFolder folder;
    {
        // The cash vendor is set up before the fork. Otherwise a child might meet its message, and
        // the space that answers it is not in the children's key scripts.
        Station first(folder.path());
        first.keyboard.typeText(" ").escape();   // the cash vendor's message
        ASSERT_TRUE(first.runToTheMenu());
    }
    constexpr int Each = 30;
    // Made before the forks, so that both children use the same three signals.
    Signal aAtSame, bAtSame, aSavedSame;

    const pid_t a = forkChild([&] {
        {
            Station w(folder.path());
            for (int i = 1; i <= Each / 2; ++i) addVendorKeys(w.keyboard, code('A', i), "Station A " + std::to_string(i));
            w.keyboard.escape();
            if (!w.runToTheMenu()) return 1;
        }
        Station w(folder.path());
        for (int i = Each / 2 + 1; i <= Each; ++i) addVendorKeys(w.keyboard, code('A', i), "Station A " + std::to_string(i));
        addVendorKeys(w.keyboard, "SAME", "Added by A");
        w.keyboard.escape();
        bool met = false, saved = false;
        // Each child sends its own signal before waiting for the other's. If both waited first,
        // neither would go on.
        w.keyboard.beforeKey = [&](size_t) {
            if (!met && atQuestion(w.ws, "do you wish to add it", "SAME")) {
                met = true;
                aAtSame.send();
                bAtSame.wait();
            }
            // The same prompt also follows each earlier vendor, so it counts only once SAME has
            // been met: then it means that A's save of SAME is over.
            if (met && !saved && testsupport::trimmedRow(w.ws.screen, 24).find("Enter vendor code") != std::string::npos) {
                saved = true;
                aSavedSame.send();
            }
        };
        return w.runToTheMenu() && saved ? 0 : 2;
    });

    const pid_t b = forkChild([&] {
        Station w(folder.path());
        for (int i = 1; i <= Each; ++i) addVendorKeys(w.keyboard, code('B', i), "Station B " + std::to_string(i));
        addVendorKeys(w.keyboard, "SAME", "Added by B");
        w.keyboard.typeText(" ").escape();   // the refusal's message
        bool met = false, confirmed = false, refused = false;
        w.keyboard.beforeKey = [&](size_t) {
            if (!met && atQuestion(w.ws, "do you wish to add it", "SAME")) {
                met = true;
                bAtSame.send();
                aAtSame.wait();
            }
            // B holds its confirmation back until A has saved. Without this either station could
            // save first, and which one is refused would be chance.
            if (!confirmed && atQuestion(w.ws, "Are the entries correct", "SAME")) {
                confirmed = true;
                aSavedSame.wait();
            }
            if (testsupport::trimmedRow(w.ws.screen, 24).find("added at another station") != std::string::npos) refused = true;
        };
        return w.runToTheMenu() && refused ? 0 : 3;
    });

    // A answers 1 if its first run fails and 2 if its second does, B answers 3, so the number
    // names the run that went wrong.
    EXPECT_EQ(waitChild(a), 0);
    EXPECT_EQ(waitChild(b), 0);

    const std::string index = readFile(folder.file("APINDEX.RND"));
    const std::string vendors = readFile(folder.file("APVEND.RND"));
    const int count = library::IndexFileHeader::unpack(index).entryCount;

    // 62 codes in all: CASH, SAME once, and 30 from each station.
    std::set<std::string> expected{"CASH  ", "SAME  "};
    for (int i = 1; i <= Each; ++i) {
        expected.insert(library::PadToWidth(code('A', i), 6));
        expected.insert(library::PadToWidth(code('B', i), 6));
    }
    std::map<std::string, int> seen;
    std::set<int> records;
    std::string previous;
    for (int k = 1; k <= count; ++k) {
        // Record 1 of the index is its header, so entry k is read from record k + 1.
        const IndexEntry e = IndexEntry::unpack(recordOf(index, k + 1, 8));
        ++seen[e.key];
        // Strictly less, so a code indexed twice fails here as well as one out of place. The empty
        // string sorts before the first key.
        EXPECT_LT(previous, e.key) << "index out of order at entry " << k;
        previous = e.key;
        // The insertion fails if two entries point to the same vendor record, as they would had
        // both stations written to one place.
        EXPECT_TRUE(records.insert(e.recordPointer).second) << e.key;
        EXPECT_EQ(VendorRecord::unpack(recordOf(vendors, e.recordPointer, 280)).vendorCode, e.key);
    }
    // Compared before the loop below, because seen[key] adds a missing key with a count of 0 and
    // would change the size.
    EXPECT_EQ(seen.size(), expected.size());
    for (const std::string& key : expected) EXPECT_EQ(seen[key], 1) << key;

    const VendorFileHeader header = VendorFileHeader::unpack(recordOf(vendors, 1, 280));
    // No dead record: every record written is a vendor in the index.
    EXPECT_EQ(header.vendorsCreated, static_cast<int>(expected.size()));
    EXPECT_EQ(header.activeVendors, count);
    // The header and 62 vendors make 63 records, 17640 bytes. A record left behind by the refused
    // save would make the file longer.
    EXPECT_EQ(vendors.size(), 280u * (expected.size() + 1));
    EXPECT_EQ(readFile(folder.file("APOVER.RND")), "");
}
