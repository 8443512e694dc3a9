// VEDT killed at every write of an add followed by the index merge on leaving. Once the
// folder is opened again, every file is byte for byte as before the add, as after the add
// (the vendor waiting in the overflow), or as after the merge, and every vendor on file is
// indexed exactly once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "library/core/bytes.h"
#include "support/killtests.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using library::IndexEntry;

namespace {

void setUp(VendorStation& s) {
    s.withVendors({vendor("ACME01", "Acme"), vendor("NEXT01", "Next")});
    addVendorKeys(s.keyboard, "BKIL01", "Bkil");
    s.keyboard.escape();
}

// Vendor codes on file, each with how often the index and the overflow name it, live.
std::map<std::string, int> indexedTimes(const std::map<std::string, std::string>& files) {
    auto records = [&](const std::string& name, int length) {
        const auto it = files.find(name);
        std::vector<std::string> out;
        if (it == files.end()) return out;
        for (size_t at = 0; at + static_cast<size_t>(length) <= it->second.size(); at += static_cast<size_t>(length))
            out.push_back(it->second.substr(at, static_cast<size_t>(length)));
        return out;
    };
    std::map<std::string, int> times;
    const auto vendorsOnFile = records("APVEND.RND", 280);
    for (size_t r = 1; r < vendorsOnFile.size(); ++r) times[VendorRecord::unpack(vendorsOnFile[r]).vendorCode] = 0;
    for (const char* file : {"APINDEX.RND", "APOVER.RND"}) {
        const auto entries = records(file, 8);
        const int count = entries.empty() ? 0 : library::UnpackInt16(entries[0]);
        for (int k = 1; k <= count && k < static_cast<int>(entries.size()); ++k) {
            const IndexEntry e = IndexEntry::unpack(entries[static_cast<size_t>(k)]);
            if (e.live() && e.key != std::string(library::DeletionMark)) ++times[e.key];
        }
    }
    return times;
}

}  // namespace

TEST(VedtKilled, AddThenMergeAtEveryWriteIsBeforeBetweenOrAfter) {
    VendorStation untouched;
    setUp(untouched);
    const auto before = testsupport::folderSnapshot(untouched.folder.path());
    VendorStation finished;
    setUp(finished);
    finished.run();
    const auto after = testsupport::folderSnapshot(finished.folder.path());
    ASSERT_NE(before, after);

    int kills = 0;
    const auto seen = testsupport::killAtEveryWrite<VendorStation>(setUp, [&](VendorStation&, const testsupport::FolderFiles& now) {
        for (const auto& [code, times] : indexedTimes(now)) EXPECT_EQ(times, 1) << code;
        EXPECT_EQ(indexedTimes(now).count("BKIL01"), now == before ? 0u : 1u);
    }, kills);
    EXPECT_GT(kills, 3);
    // Only three states ever: untouched, added (in the overflow), merged.
    EXPECT_TRUE(seen.count(before));
    EXPECT_TRUE(seen.count(after));
    EXPECT_LE(seen.size(), 3u);
}
