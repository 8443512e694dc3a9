// The bounded walk of a balance cell's detail chain, over records held in memory and over
// an open detail file whose header claims more details than it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/detailchain.h"
#include "ledger_fixture.h"

using ledger::ChainedDetail;
using ledger::DetailRecord;

namespace {

// Details 2 .. links.size() + 1 of a file; detail r links to links[r - 2].
std::vector<std::string> chainOf(const std::vector<int>& links) {
    std::vector<std::string> records;
    for (size_t i = 0; i < links.size(); ++i) {
        DetailRecord d;
        d.amount = static_cast<double>(i + 2);   // its own record number, to tell them apart
        d.nextDetail = static_cast<int16_t>(links[i]);
        records.push_back(d.pack());
    }
    return records;
}

std::vector<int> walk(const std::vector<std::string>& records, int first, int count) {
    std::vector<int> seen;
    ledger::WalkDetailChain(
        first, count, [&](int r) { return records.at(static_cast<size_t>(r - 2)); },
        [&](const ChainedDetail& d) {
            EXPECT_EQ(d.detail.amount, d.record);
            seen.push_back(d.record);
            return true;
        });
    return seen;
}

}  // namespace

TEST(DetailChain, StopsAtTheEndAtALinkOutsideTheFileAndAfterTheCount) {
    struct Case {
        std::string name;
        std::vector<int> links;
        int first;
        std::vector<int> seen;
    };
    const std::vector<Case> cases = {
        {"a whole chain", {4, 0, 3}, 2, {2, 4, 3}},
        {"no chain", {0}, 0, {}},
        {"a first detail past the file", {0}, 9, {}},
        {"a link past the file", {3, 500, 0}, 2, {2, 3}},
        {"the link of a blank record", {8224, 0}, 2, {2}},
        {"a link before the first detail", {1, 0}, 2, {2}},
        {"a loop", {3, 2, 0}, 2, {2, 3, 2}},   // three steps for the file's three details
        {"a record linked to itself", {2}, 2, {2}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> records = chainOf(c.links);
        EXPECT_EQ(walk(records, c.first, static_cast<int>(records.size())), c.seen) << c.name;
    }
}

TEST(DetailChain, AVisitThatSaysStopEndsTheWalk) {
    const std::vector<std::string> records = chainOf({3, 4, 0});
    std::vector<int> seen;
    const int read = ledger::WalkDetailChain(
        2, 3, [&](int r) { return records.at(static_cast<size_t>(r - 2)); },
        [&](const ChainedDetail& d) {
            seen.push_back(d.record);
            return d.record != 3;
        });
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(read, 2);
}

TEST(DetailChain, AnOpenFileCountsNoMoreDetailsThanItHolds) {
    testsupport::TestStation s;
    ledger::DetailFileHeader header;
    header.recordCount = 40;   // a header that claims more than the file holds
    std::string bytes = header.pack();
    for (const std::string& r : chainOf({3, 30, 0})) bytes += r;
    testsupport::writeFile(s.folder.file("GLBKET14.RND"), bytes);
    library::OpenDetailFile(s.ws, 6, "14");

    const int count = ledger::ChainableDetails(s.ws, 6);
    EXPECT_EQ(count, 3);
    std::vector<int> seen;
    ledger::WalkDetailChain(s.ws, 6, count, 2, [&](const ChainedDetail& d) {
        seen.push_back(d.record);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));   // record 30 is past the file

    library::OpenDetailFile(s.ws, 7, "15");   // missing: created empty
    EXPECT_EQ(ledger::ChainableDetails(s.ws, 7), 0);
}
