// The index layouts, the in-memory overflow list, and the three searches of one file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"
#include "keyed_fixture.h"

using namespace library;
using namespace keyed_testing;

namespace {

// Builds strings from numbers because the layouts contain zero bytes, and a zero inside a plain
// literal would end the text when it is converted to std::string. Values above 127, such as 0xFB,
// keep their bit pattern in the cast.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// ---------------------------------------------------------------------------------------
// Layouts

TEST(IndexLayout, EntryAndHeaderPackToTheirBytes) {
    EXPECT_EQ(IndexEntry({"ABC", 2}).pack(), "ABC   " + bytes({2, 0}));
    // Pointers are 16 bits with the low byte first: 300 is 0x012C, stored as 2C 01.
    EXPECT_EQ(IndexEntry({"ZZZZZZ", 300}).pack(), "ZZZZZZ" + bytes({0x2C, 0x01}));
    // A deleted sorted entry carries minus its record number.
    IndexEntry deleted{"B", 5};
    deleted.markDeleted();
    // -5 is 0xFFFB in two's complement, so FB comes before FF.
    EXPECT_EQ(deleted.pack(), "B     " + bytes({0xFB, 0xFF}));
    EXPECT_FALSE(deleted.live());
    deleted.markDeleted();   // marking twice keeps it deleted
    EXPECT_EQ(deleted.recordPointer, -5);

    const IndexEntry back = IndexEntry::unpack("XY    " + bytes({0x10, 0x27}));
    EXPECT_EQ(back.key, "XY    ");
    EXPECT_EQ(back.recordPointer, 10000);

    EXPECT_EQ(IndexFileHeader{3}.pack(), bytes({3, 0}) + "      ");
    EXPECT_EQ(IndexFileHeader::unpack(bytes({0xE8, 0x03}) + "      ").entryCount, 1000);
    // Two blanks read as a 16-bit number give 8224, so a caller cannot expect a count of 0 from an
    // empty record.
    EXPECT_EQ(IndexFileHeader::unpack("").entryCount, 0x2020) << "an empty record reads as blanks";
}

TEST(IndexLayout, DeletionMarkIsCutToTheKeyLength) {
    EXPECT_EQ(deletionMarkFor(6), "*@*@*@");
    EXPECT_EQ(deletionMarkFor(4), "*@*@");
    EXPECT_EQ(deletionMarkFor(2), "*@");
}

TEST(IndexLayout, EntryViewsFollowKeyAndFillerLengths) {
    const std::string record = "1234XY" + bytes({7, 0});
    EXPECT_EQ(entryKey(record, 4), "1234");
    // The pointer starts after key and filler together, so 4 + 2 and 6 + 0 both read it at offset
    // 6.
    EXPECT_EQ(entryPointer(record, 4, 2), 7);
    EXPECT_EQ(entryPointer(record, 6, 0), 7);
}

// ---------------------------------------------------------------------------------------
// OverflowList

TEST(OverflowListTest, ElementsAreKeyAndPointerBytes) {
    OverflowList list;
    EXPECT_TRUE(list.empty());
    list.append(OverflowList::makeElement("AB", 513, 6));
    // 513 is 0x0201, so the low byte 1 is stored before the high byte 2, after the key padded to
    // 6.
    EXPECT_EQ(list.element(1), "AB    " + bytes({1, 2}));
    EXPECT_EQ(list.key(1, 6), "AB    ");
    EXPECT_EQ(list.pointer(1, 6), 513);
    // A list of keys alone (no pointer bytes) gives pointer 0.
    list.append("CD    ");
    EXPECT_EQ(list.pointer(2, 6), 0);
    // Elements count from 1. Number 0 and a number past the end give an empty string rather than
    // an error.
    EXPECT_EQ(list.element(0), "");
    EXPECT_EQ(list.element(3), "");
}

TEST(OverflowListTest, InsertKeepsKeyOrderAndPassesOverMarks) {
    OverflowList list;
    for (const char* key : {"M", "C", "X", "A", "P"}) list.insert(key, 10, 6);
    std::vector<std::string> keys;
    for (int i = 1; i <= list.count(); ++i) keys.push_back(list.key(i, 6));
    EXPECT_EQ(keys, (std::vector<std::string>{"A     ", "C     ", "M     ", "P     ", "X     "}));

    ASSERT_TRUE(list.markDeleted("M", 6));
    EXPECT_TRUE(list.marked(3, 6));
    EXPECT_EQ(list.pointer(3, 6), 10) << "the mark keeps the element's place and pointer";
    EXPECT_FALSE(list.markDeleted("M", 6)) << "only live elements are marked";
    // A key added later goes in order among the live elements.
    list.insert("N", 11, 6);
    list.insert("M", 12, 6);   // a deleted key added again
    std::vector<std::string> live;
    for (int i = 1; i <= list.count(); ++i)
        if (!list.marked(i, 6)) live.push_back(list.key(i, 6).substr(0, 1));
    EXPECT_EQ(live, (std::vector<std::string>{"A", "C", "M", "N", "P", "X"}));
    // Five keys at first, then N and the second M: the marked M is neither reused nor removed,
    // which leaves six live elements among seven.
    EXPECT_EQ(list.count(), 7);
}

TEST(OverflowListTest, GrowsPastTwoHundredStaysSorted) {
    OverflowList list;
    for (int i = 0; i < 450; ++i) {
        // 7919 and 450 share no factor, so k takes each value from 0 to 449 exactly once, starting
        // 0, 269, 88. Since the pointer is k + 2, the first element after sorting must carry 2.
        const int k = (i * 7919) % 450;   // a scrambled order
        char key[8];
        std::snprintf(key, sizeof key, "K%03d", k);
        list.insert(key, static_cast<int16_t>(k + 2), 6);
    }
    ASSERT_EQ(list.count(), 450);
    // The comparison is strict, so a key stored twice would fail as well as one out of order.
    for (int i = 2; i <= list.count(); ++i) ASSERT_LT(list.key(i - 1, 6), list.key(i, 6));
    EXPECT_EQ(list.pointer(1, 6), 2);
}

// ---------------------------------------------------------------------------------------
// SPEBINRY

class IndexSearchTest : public ::testing::Test {
protected:
    KeyedStation s;
    // A count of -1 means the size last given to index(), which leaves 0 free to be passed as a
    // real count. The filler makes up whatever the key lacks of 6 bytes, so the pointer stays at
    // the same offset for short keys.
    KeySearchResult binary(const std::string& key, int keyLength = 6, int count = -1) {
        return SPEBINRY(s.ws, {keyLength, 6 - keyLength, count < 0 ? entries : count, IndexFile, PadToWidth(key, keyLength)});
    }
    // The entry count comes from the entries member, which a test has to set itself because
    // s.overflow() writes the file without touching it.
    KeySearchResult linear(const std::string& key, int keyLength = 6) {
        return SPELNEAR(s.ws, {keyLength, 6 - keyLength, entries, OverflowFile, PadToWidth(key, keyLength)});
    }
    // Keeps entries in step with the file, so a later binary() searches exactly the entries
    // written here.
    void index(const std::vector<IndexEntry>& e) {
        entries = static_cast<int>(e.size());
        s.index(e);
    }
    int entries = 0;
};

struct BinaryCase {
    const char* what;
    std::vector<IndexEntry> index;
    std::string key;
    // found is -1 for a hit and 0 for a miss. position is a record number with the header as
    // record 1, so entry n is at n + 1. On a miss it names the nearest live entry below the key,
    // or 1 with pointer 0 when there is none. For "D" with C deleted, record 3 holds -13, so the
    // result steps back to record 2 and pointer 12.
    int found, position, pointer;
};

TEST_F(IndexSearchTest, BinarySearchTable) {
    const std::vector<IndexEntry> ace = {{"A", 12}, {"C", 13}, {"E", 14}};
    const std::vector<IndexEntry> cDeleted = {{"A", 12}, {"C", -13}, {"E", 14}};
    const BinaryCase cases[] = {
        {"found", ace, "C", -1, 3, 13},
        {"found first", ace, "A", -1, 2, 12},
        {"found last", ace, "E", -1, 4, 14},
        {"between: the entry below", ace, "D", 0, 3, 13},
        {"between the first two", ace, "B", 0, 2, 12},
        {"before the first: the header's place, pointer 0", ace, "0", 0, 1, 0},
        {"after the last", ace, "F", 0, 4, 14},
        {"a deleted key: the live entry before it", cDeleted, "C", 0, 2, 12},
        {"above a deleted entry: stepped back past it", cDeleted, "D", 0, 2, 12},
        {"first entry deleted, key just above it", {{"A", -12}, {"C", 13}}, "B", 0, 1, 0},
        {"every entry deleted", {{"A", -12}, {"C", -13}, {"E", -14}}, "E", 0, 1, 0},
        {"one entry, found", {{"M", 40}}, "M", -1, 2, 40},
        {"one entry, below it", {{"M", 40}}, "L", 0, 1, 0},
        {"blank sorts below digits and letters", {{"0", 2}, {"A", 3}}, " ", 0, 1, 0},
        {"no case folding: lower case sorts above", {{"A", 2}, {"Z", 3}}, "a", 0, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        index(c.index);
        const KeySearchResult r = binary(c.key);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.pointer, c.pointer);
    }
}

TEST_F(IndexSearchTest, EmptyIndexReadsNothing) {
    index({});
    ReadCounter counter;
    const KeySearchResult r = binary("A", 6, 0);
    EXPECT_EQ(r.found, 0);
    // Position 0 sets an empty index apart from a key below the first entry, which gives position
    // 1.
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.pointer, 0);
    EXPECT_EQ(counter.reads, 0);
}

TEST_F(IndexSearchTest, ShortKeysCompareOnlyTheirLength) {
    // Account numbers of 4 digits: the filler bytes 5-6 take no part, whatever they hold.
    index({{"1000ZZ", 2}, {"1100AA", 3}, {"2000  ", 4}});
    const KeySearchResult r = binary("1100", 4);
    EXPECT_EQ(r.found, -1);
    EXPECT_EQ(r.position, 3);
    EXPECT_EQ(r.pointer, 3);
    // 1050 falls between 1000 in record 2 and 1100 in record 3, so the lower record is reported.
    EXPECT_EQ(binary("1050", 4).position, 2);
}

TEST_F(IndexSearchTest, MiddleIsRoundedHalfToEven) {
    // Two entries: the first probe is entry 2 (1.5 goes to 2); with a found key there
    // only one entry is read.
    index({{"A", 2}, {"B", 3}});
    ReadCounter counter;
    // Rounding 1.5 down would probe A first and need a second read to reach B.
    EXPECT_EQ(binary("B").found, -1);
    EXPECT_EQ(counter.reads, 1);
}

TEST_F(IndexSearchTest, ReadsGrowWithTheLogarithmOfTheCount) {
    std::vector<IndexEntry> e;
    for (int i = 0; i < 4000; ++i) {
        char key[8];
        // Only even numbers are stored, up to 07998, so an odd probe is always a miss.
        std::snprintf(key, sizeof key, "%05d", i * 2);
        e.push_back({key, static_cast<int16_t>(i + 2)});
    }
    index(e);
    int most = 0;
    // The step is odd, so after the first probe, raised from -1 to 0, even and odd numbers take
    // turns: 96 is found, 193 is not. The search cost is thus measured for hits and misses alike.
    for (int probe = -1; probe < 8002; probe += 97) {
        const std::string key = PadToWidth(std::string(5 - std::to_string(std::max(probe, 0)).size(), '0') +
                                               std::to_string(std::max(probe, 0)), 5);
        ReadCounter counter;
        binary(key);
        most = std::max(most, counter.reads);
    }
    // log2(4000) is about 11.97 and is cut to 11, so the limit is 13 reads. Twelve halvings are
    // enough for up to 4095 entries, which leaves one read to spare.
    EXPECT_LE(most, static_cast<int>(std::log2(4000.0)) + 2);
}

TEST_F(IndexSearchTest, HeaderCountBeyondTheFileIsBoundedByItsRecords) {
    // A header that claims 10 entries over 3: the blank records past the end are no entries.
    s.index({{"A", 12}, {"C", 13}, {"E", 14}}, 10);
    // The count of 10 is passed on as the header states it. Blanks sort below "F", so a search
    // that trusted the count would move up through the blank records and end beyond E instead of
    // at record 4.
    const KeySearchResult r = SPEBINRY(s.ws, {6, 0, 10, IndexFile, "F     "});
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(r.position, 4);
    EXPECT_EQ(r.pointer, 14);
}

// ---------------------------------------------------------------------------------------
// SPELNEAR

struct LinearCase {
    const char* what;
    std::string key;
    // As in the binary table, position counts the header as record 1. A key not on file gives 0 in
    // all three, but a match with a negative pointer still reports its place and pointer, so
    // callers must go by found.
    int found, position, pointer;
};

TEST_F(IndexSearchTest, LinearSearchTable) {
    // Set by hand to the number of entries written on the next line; with the initial 0 the search
    // would be told there is nothing to look through.
    entries = 5;
    s.overflow({{"X", 20}, {"*@*@*@", 21}, {"B", 22}, {"X", 23}, {"Q", -24}});
    const LinearCase cases[] = {
        {"found", "B", -1, 4, 22},
        {"the first of two matches decides", "X", -1, 2, 20},
        {"not on file", "C", 0, 0, 0},
        {"the deletion mark typed as a key finds nothing", "*@*@*@", 0, 0, 0},
        {"a matched entry with a negative pointer is not found", "Q", 0, 6, -24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KeySearchResult r = linear(c.key);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.pointer, c.pointer);
    }
}

TEST_F(IndexSearchTest, LinearSearchLeavesTheMatchInTheBuffer) {
    entries = 3;
    s.overflow({{"X", 20}, {"B", 22}, {"Y", 23}});
    linear("B");
    // B is the middle entry, so the check fails if the buffer is left with the last entry, Y, or
    // with whatever came before the search.
    EXPECT_EQ(s.ws.files.buffer(OverflowFile).whole(), IndexEntry({"B", 22}).pack());
}

TEST_F(IndexSearchTest, LinearSearchReadsInBlocks) {
    std::vector<IndexEntry> e;
    for (int i = 0; i < 3000; ++i) {
        char key[8];
        // Keys run downwards from 03000, which puts 00001 last, in record 3001.
        std::snprintf(key, sizeof key, "%05d", 3000 - i);
        e.push_back({key, static_cast<int16_t>(i + 2)});
    }
    entries = 3000;
    s.overflow(e);
    ReadCounter counter;
    const KeySearchResult r = linear("00001");   // the last entry: the whole file is read
    EXPECT_EQ(r.found, -1);
    EXPECT_EQ(r.position, 3001);
    // Integer division drops a partly filled last block; the 2 added cover that block and one
    // further read. Reading entry by entry would need about 3000.
    EXPECT_LE(counter.reads, 3000 / EntryScan::BlockEntries + 2);
}

// ---------------------------------------------------------------------------------------
// SPREADOV

std::vector<std::string> keysOf(const OverflowList& list) {
    std::vector<std::string> keys;
    // Joins the padded key and its pointer, as in "B     /22", so one comparison of lists checks
    // order, keys and which duplicate's pointer was kept.
    for (int i = 1; i <= list.count(); ++i) keys.push_back(list.key(i, 6) + "/" + std::to_string(list.pointer(i, 6)));
    return keys;
}

struct LoadCase {
    const char* what;
    std::vector<IndexEntry> file;
    // The number of entries SPREADOV is told to read, which may be lower than the number in the
    // file; entries beyond it must not appear in expected.
    int count;
    std::vector<std::string> expected;
};

TEST(ReadOverflowTest, LoadTable) {
    const LoadCase cases[] = {
        {"marks and duplicates dropped, the first pointer kept",
         {{"X", 20}, {"*@*@*@", 21}, {"B", 22}, {"X", 23}}, 4, {"B     /22", "X     /20"}},
        {"only deleted entries", {{"*@*@*@", 2}, {"*@*@*@", 3}}, 2, {}},
        {"deleted entries before the first live one", {{"*@*@*@", 2}, {"*@*@*@", 3}, {"K", 4}}, 3, {"K     /4"}},
        {"already ascending", {{"A", 5}, {"B", 4}, {"C", 3}}, 3, {"A     /5", "B     /4", "C     /3"}},
        {"out of order: sorted", {{"M", 2}, {"C", 3}, {"X", 4}, {"A", 5}}, 4,
         {"A     /5", "C     /3", "M     /2", "X     /4"}},
        {"a count below the file's entries loads only that many", {{"M", 2}, {"C", 3}, {"X", 4}}, 2,
         {"C     /3", "M     /2"}},
        {"count 0", {{"M", 2}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedStation s;
        s.overflow(c.file);
        OverflowList list;
        // An element left from earlier use: it must be gone after the load, which shows that
        // SPREADOV replaces the list instead of adding to it.
        list.append("stale");
        // SPREADOV changes the count through its argument, from entries read to elements kept, so
        // it gets a copy. In the first case 4 goes in and 2 comes out, one entry lost as a mark
        // and one as a duplicate.
        int count = c.count;
        SPREADOV(s.ws, 6, 0, OverflowFile, count, list);
        EXPECT_EQ(count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(keysOf(list), c.expected);
    }
}

TEST(ReadOverflowTest, ShortKeysDropTheFiller) {
    KeyedStation s;
    s.overflow({{"2000XY", 7}, {"1000  ", 8}});
    OverflowList list;
    int count = 2;
    SPREADOV(s.ws, 4, 2, OverflowFile, count, list);
    ASSERT_EQ(count, 2);
    // With a key length of 4 an element is 6 bytes: the key and then the pointer, without the two
    // filler bytes, so "XY" from the file is not carried over.
    EXPECT_EQ(list.element(1), "1000" + bytes({8, 0}));
    EXPECT_EQ(list.element(2), "2000" + bytes({7, 0}));
    EXPECT_EQ(list.pointer(1, 4), 8);
}

TEST(ReadOverflowTest, LoadsMoreThanTwoHundred) {
    KeyedStation s;
    std::vector<IndexEntry> e;
    for (int i = 0; i < 700; ++i) {
        char key[8];
        // 389 and 700 share no factor, so the 700 keys are all different and arrive out of order.
        std::snprintf(key, sizeof key, "%04d", (i * 389) % 700);
        e.push_back({key, static_cast<int16_t>(i + 2)});
    }
    e.push_back({"0005", 999});   // a duplicate late in the file loses
    s.overflow(e);
    OverflowList list;
    int count = static_cast<int>(e.size());
    SPREADOV(s.ws, 6, 0, OverflowFile, count, list);
    // 701 entries go in and the repeated key is dropped, so 700 remain.
    ASSERT_EQ(count, 700);
    for (int i = 2; i <= count; ++i) ASSERT_LT(list.key(i - 1, 6), list.key(i, 6));
    // Keys start at 0000, so 0005 is element 6. It first occurs at i = 45, since 45 * 389 is 17505
    // and leaves 5 after division by 700, and its pointer there is 47.
    EXPECT_NE(list.pointer(6, 6), 999);
}

}  // namespace
