// The index merge on fixture files: both variants, the edge cases of the passes, and the
// overflow emptied in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "vendors/indexmerge.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using library::IndexEntry;

namespace {

// The pointer decides an entry's fate in these tests: above zero it is live, while at zero or
// below it counts as deleted and the merge drops it.
IndexEntry entry(const std::string& key, int pointer) { return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)}; }

// Gives 0 when stat fails. An equal inode before and after shows that a file was kept rather than
// replaced, which comparing its contents could not.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A station with the index, overflow and vendor file already open as 2, 3 and 4. The files are
// written before they are opened, and the 400 blank records of 280 bytes leave room for the
// highest pointer used here, 300.
struct MergeStation : VendorStation {
    MergeStation(const std::vector<IndexEntry>& index, const std::vector<IndexEntry>& overflow) {
        write("APINDEX.RND", indexFile(index));
        write("APOVER.RND", indexFile(overflow));
        // The records the entries point at are on file (a pointer past the file is damage).
        write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C")}, 77) + std::string(400 * 280, ' '));
        library::OpenVendorIndex(ws, 2);
        library::OpenVendorOverflow(ws, 3);
        library::OpenVendorFile(ws, 4);
    }
    int merge() { return vendors::MergeOverflow(ws, vendors::vendorMergeSettings(), list); }
    library::OverflowList list;
};

}  // namespace

TEST(VendorMerge, PassesGiveOneSortedIndexOfTheLiveEntries) {
    struct Case {
        const char* name;
        std::vector<IndexEntry> index;
        std::vector<IndexEntry> overflow;
        std::vector<IndexEntry> expected;
    };
    // In the first case D (-4) and H (0) are deleted and *@*@*@ is a marked overflow entry, so B
    // and F remain from the index and A, E and G from the overflow: five entries, A B E F G. Where
    // a code was added again, ACME -3 goes and ACME 7 stays, so the key appears once. Keys are
    // compared padded to six bytes, which puts "A" before "A 1".
    const Case cases[] = {
        {"interleaved keys, deleted and marked entries dropped",
         {entry("B", 3), entry("D", -4), entry("F", 5), entry("H", 0)},
         {entry("G", 9), entry("*@*@*@", 10), entry("A", 8), entry("E", 11)},
         {entry("A", 8), entry("B", 3), entry("E", 11), entry("F", 5), entry("G", 9)}},
        {"only deleted overflow entries: the index is only compacted",
         {entry("B", -3), entry("C", 4)},
         {entry("*@*@*@", 5), entry("*@*@*@", 6)},
         {entry("C", 4)}},
        {"an empty index takes the sorted overflow",
         {},
         {entry("ZULU", 4), entry("ALPHA", 2), entry("MIKE", 3)},
         {entry("ALPHA", 2), entry("MIKE", 3), entry("ZULU", 4)}},
        {"a deleted code added again is kept once, with its new record",
         {entry("ACME", -3), entry("CASH", 2)},
         {entry("ACME", 7)},
         {entry("ACME", 7), entry("CASH", 2)}},
        {"all overflow keys above the index",
         {entry("A", 2), entry("B", 3)},
         {entry("D", 5), entry("C", 4)},
         {entry("A", 2), entry("B", 3), entry("C", 4), entry("D", 5)}},
        {"byte order: blank below digits below capitals",
         {entry("A1", 2), entry("AB", 3)},
         {entry("A", 4), entry("A 1", 5)},
         {entry("A", 4), entry("A 1", 5), entry("A1", 2), entry("AB", 3)}},
    };
    for (const Case& c : cases) {
        MergeStation s(c.index, c.overflow);
        // The list starts with an entry so that finding it empty later proves that the merge
        // cleared it.
        s.list.insert("X", 1, 6);
        const int count = s.merge();
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
        // Comparing the whole file also catches old entries left behind the new end, which the
        // count alone would not show.
        EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile(c.expected)) << c.name;
        EXPECT_EQ(s.count("APINDEX.RND"), static_cast<int>(c.expected.size())) << c.name;
        // An emptied overflow has no bytes at all, not a header with a count of zero.
        EXPECT_EQ(s.bytes("APOVER.RND"), "") << c.name;
        EXPECT_EQ(s.vendorHeader().activeVendors, static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(s.vendorHeader().vendorsCreated, 1) << c.name;   // only the live count changes
        EXPECT_TRUE(s.list.empty()) << c.name;
        // Every file is open again afterwards.
        EXPECT_TRUE(s.ws.files.isOpen(2) && s.ws.files.isOpen(3) && s.ws.files.isOpen(4)) << c.name;
    }
}

TEST(VendorMerge, ShowsItsPassesOnRowTwentyFour) {
    MergeStation s({entry("B", 2)}, {entry("A", 3)});
    s.merge();
    // Read after the merge has returned, so this is the last progress text drawn, with the key at
    // its full width of six.
    EXPECT_EQ(testsupport::screenText(s.ws.screen, 24, 20, 42), "Shuffling indices, pass [4] index [A     ]");
}

TEST(VendorMerge, RunTwiceTheSecondChangesNothing) {
    MergeStation s({entry("B", 2), entry("D", -3)}, {entry("C", 4), entry("A", 5)});
    // This run leaves A, B and C in the index and nothing in the overflow, so the next one has no
    // entry to drop or add.
    s.merge();
    const std::string index = s.bytes("APINDEX.RND");
    const std::string vendors = s.bytes("APVEND.RND");
    s.merge();
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
    EXPECT_EQ(s.bytes("APVEND.RND"), vendors);
    EXPECT_EQ(s.bytes("APOVER.RND"), "");
}

TEST(VendorMerge, MoreThanTwoHundredLiveOverflowEntriesAllGoIn) {
    std::vector<IndexEntry> overflow;
    // The keys go in from K1250 down to K1001, so the merge has to sort them. Adding 1000 gives
    // every key the same length, which makes byte order agree with number order.
    for (int i = 250; i >= 1; --i) overflow.push_back(entry("K" + std::to_string(1000 + i), i + 1));
    MergeStation s({entry("A", 300)}, overflow);
    EXPECT_EQ(s.merge(), 251);
    const std::vector<IndexEntry> index = s.entries("APINDEX.RND");
    ASSERT_EQ(index.size(), 251u);
    // Strictly less, so a key that went in twice fails as well as one out of order.
    for (size_t i = 1; i < index.size(); ++i) EXPECT_LT(index[i - 1].key, index[i].key);
    // A sorts first, so the lowest K key is at position 1; it was built from i = 1 and so points
    // at record 2.
    EXPECT_EQ(index[1].pack(), entry("K1001", 2).pack());
}

// Another workstation that has the overflow open keeps writing into the file that every
// program opens, not into a deleted one.
TEST(VendorMerge, OverflowIsEmptiedInPlaceUnderItsLock) {
    MergeStation s({entry("B", 2)}, {entry("A", 3)});
    const std::string path = s.path("APOVER.RND");
    const ino_t before = inodeOf(path);
    platform::RecordFile other;
    // Opened before the merge and kept open across it: had the merge put a new file in place, this
    // handle would still write to the old one.
    ASSERT_FALSE(other.open(path, 8));
    s.merge();
    EXPECT_EQ(inodeOf(path), before);
    // A count of 1 in the header record, then the entry as record 2. The file must then hold just
    // these two records, with nothing left of A.
    ASSERT_FALSE(other.put(1, library::IndexFileHeader{1}.pack()));
    ASSERT_FALSE(other.put(2, entry("Z", 9).pack()));
    EXPECT_EQ(s.bytes("APOVER.RND"), indexFile({entry("Z", 9)}));
}

TEST(VendorMerge, SkippedWhileTheIndexIsUnchanged) {
    MergeStation s({entry("B", 2)}, {entry("A", 3)});
    const std::string index = s.bytes("APINDEX.RND");
    vendors::MergeVendorOverflow(s.ws, s.list, true);
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
    // The overflow entry must have survived the skipped call, since this call still finds A to
    // merge.
    vendors::MergeVendorOverflow(s.ws, s.list, false);
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("A", 3), entry("B", 2)}));
}

TEST(AccountMerge, ShortKeysActiveAccountsAndTheClearedRow) {
    VendorStation s;
    s.write("GLINDEX.RND", indexFile({entry("1000", 2), entry("3000", -3), entry("5000", 4)}));
    s.write("GLOVER.RND", indexFile({entry("4000", 5), entry("*@*@", 6), entry("2000", 7)}));
    // accountsCreated 6, activeAccounts 1 (wrong), the rest of the header kept.
    const std::string header = library::PadToWidth(library::PackInt16(6) + library::PackInt16(1) + "KEEP", 253);
    // Six blank records after the header make records 2 to 7, so the highest pointer, 7, is on
    // file.
    s.write("GLACCTS.RND", header + std::string(253 * 6, ' '));
    library::OpenAccountIndex(s.ws, 2);
    library::OpenAccountFile(s.ws, 3);
    library::OpenAccountOverflow(s.ws, 4);
    // Fills the row first, so that a blank row afterwards proves that the merge cleared it.
    s.ws.screen.printAt(24, 1, std::string(79, 'x'));
    library::OverflowList list;
    vendors::MergeAccountOverflow(s.ws, list, 2, 4, 3, 4);

    // Account 3000 goes for its negative pointer and the entry *@*@ for its mark, which is four
    // characters here instead of six.
    EXPECT_EQ(s.bytes("GLINDEX.RND"),
              indexFile({entry("1000", 2), entry("2000", 7), entry("4000", 5), entry("5000", 4)}));
    EXPECT_EQ(s.bytes("GLOVER.RND"), "");
    const std::string accounts = s.bytes("GLACCTS.RND");
    // The active count becomes 4, the number of entries in the merged index. Adding the two new
    // accounts to the wrong 1 would have given 3.
    EXPECT_EQ(accounts.substr(0, 253), library::PadToWidth(library::PackInt16(6) + library::PackInt16(4) + "KEEP", 253));
    EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 24), "");
    EXPECT_TRUE(s.ws.files.isOpen(2) && s.ws.files.isOpen(3) && s.ws.files.isOpen(4));
}
