/*
 * Runs the heap sorts for arrays, and the one that sorts the records of a file, on small sets and
 * compares the complete order that results. Arrays count from 1, and oneBased builds both the
 * input and the expected array, so such a comparison also covers the marker in element 0. The file
 * tests write numbered records, sort them in place and read them back. They reuse key sets of the
 * array tests, so both kinds of sort must leave equal keys in the same order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/sorts/sorts.h"
#include "support/support.h"

using namespace library;

namespace {

// 1-based arrays: element 0 is a marker that no sort may move.
std::vector<std::string> oneBased(std::vector<std::string> elements) {
    elements.insert(elements.begin(), "(unused)");
    return elements;
}

// A 5-byte element: two packed 16-bit integers as the sort keys and a letter that tells elements
// with equal keys apart.
std::string pair(int16_t first, int16_t second, char tag) { return PackInt16(first) + PackInt16(second) + tag; }

// Orders below were traced by hand through the heap sort's steps; the tags show where
// equal keys end up, which is not where a stable sort would put them.

TEST(SPIHEAPS, EqualKeysEndWhereTheHeapPutsThem) {
    auto elements = oneBased({"5a", "3b", "9c", "3d"});
    // The arguments are the key's first character (counted from 1), its length, the number of
    // elements and the array, so here only the digit is compared.
    SPIHEAPS(1, 1, 4, elements);
    EXPECT_EQ(elements, oneBased({"3d", "3b", "5a", "9c"}));   // stable would give 3b, 3d

    elements = oneBased({"2a", "1b", "2c", "1d", "2e"});
    SPIHEAPS(1, 1, 5, elements);
    EXPECT_EQ(elements, oneBased({"1d", "1b", "2a", "2c", "2e"}));
}

TEST(SPIHEAPS, KeyIsTakenFromTheMiddleOfTheElement) {
    auto elements = oneBased({"r1xx", "r2ab", "r3xx", "r4aa", "r5ab", "r6xx"});
    // The key is characters 3 and 4: "r4aa" sorts by "aa", and the number in front shows which
    // element went where.
    SPIHEAPS(3, 2, 6, elements);
    EXPECT_EQ(elements, oneBased({"r4aa", "r2ab", "r5ab", "r3xx", "r1xx", "r6xx"}));
}

TEST(SPIHEAPS, KeysCompareByByteValue) {
    // Blank before digits before letters before "~", and bytes above 127 after all of them.
    auto elements = oneBased({"~1", "A2", " 3", "14", "\x82" "5", "a6"});
    // The bytes have to be compared as unsigned values: as a signed char "\x82" would be negative
    // and come first.
    SPIHEAPS(1, 1, 6, elements);
    EXPECT_EQ(elements, oneBased({" 3", "14", "A2", "a6", "~1", "\x82" "5"}));
}

TEST(SPIHEAPS, ElementZeroAndElementsAboveCountStayPut) {
    std::vector<std::string> elements{"0", "c", "b", "a", "0", "."};
    // The "0" and "." behind the three sorted elements are smaller than any letter, so they would
    // move to the front if the sort read past its count.
    SPIHEAPS(1, 1, 3, elements);
    EXPECT_EQ(elements, (std::vector<std::string>{"0", "a", "b", "c", "0", "."}));
}

TEST(SPIHEAPS, CountZeroOrOneLeavesTheData) {
    for (int count : {0, 1}) {
        auto elements = oneBased({"b", "a"});
        SPIHEAPS(1, 1, count, elements);
        EXPECT_EQ(elements, oneBased({"b", "a"})) << count;
    }
}

TEST(SPIHEAPS, CountPastTheArrayStopsAtItsLastElement) {
    auto elements = oneBased({"c", "a", "b"});
    // The count of 10 has to be cut to the three elements there are, or the sort would read beyond
    // the vector.
    SPIHEAPS(1, 1, 10, elements);
    EXPECT_EQ(elements, oneBased({"a", "b", "c"}));
}

TEST(SPIHEAPN, SortsByNumericValueNotByBytes) {
    // As text the sign bit would put the negative values last.
    struct Item { double key; char tag; };
    const Item items[] = {{-1.5, 'a'}, {2.0, 'b'}, {0.0, 'c'}, {-3.0, 'd'}, {2.0, 'e'}};
    std::vector<std::string> elements{"(unused)"};
    // The "#" moves the packed double to position 2, so the sort must use the key position it is
    // given; the tag after the 8 key bytes identifies the element.
    for (const Item& item : items) elements.push_back(std::string("#") + PackDouble(item.key) + item.tag);

    SPIHEAPN(2, 8, 5, elements);

    std::string tags;
    for (size_t i = 1; i < elements.size(); ++i) tags += elements[i].back();
    EXPECT_EQ(tags, "dacbe");
    EXPECT_EQ(elements[0], "(unused)");
}

TEST(SPSTHEAP, SortsByFirstThenSecondInteger) {
    auto elements = oneBased({pair(2, 7, 'A'), pair(1, 9, 'B'), pair(2, -1, 'C'), pair(1, 9, 'D')});
    // B and D have equal keys in both integers and come out reversed, as the heap leaves them.
    SPSTHEAP(4, elements);
    EXPECT_EQ(elements, oneBased({pair(1, 9, 'D'), pair(1, 9, 'B'), pair(2, -1, 'C'), pair(2, 7, 'A')}));
}

TEST(SPSTHEAP, NegativeIntegersComeFirst) {
    // In a comparison of raw bytes -300 would land after 0, because its bytes begin with high
    // values; the integers have to be unpacked first.
    auto elements = oneBased({pair(0, 5, 'a'), pair(-300, 1, 'b'), pair(0, -5, 'c'), pair(256, 0, 'd')});
    SPSTHEAP(4, elements);
    EXPECT_EQ(elements, oneBased({pair(-300, 1, 'b'), pair(0, -5, 'c'), pair(0, 5, 'a'), pair(256, 0, 'd')}));
}

TEST(SPSTHEA2, SortsByTheFirstIntegerOnly) {
    auto elements = oneBased({pair(300, 1, 'a'), pair(-5, 2, 'b'), pair(300, 3, 'c'), pair(0, 4, 'd'), pair(-5, 5, 'e')});
    SPSTHEA2(5, elements);
    EXPECT_EQ(elements, oneBased({pair(-5, 2, 'b'), pair(-5, 5, 'e'), pair(0, 4, 'd'), pair(300, 1, 'a'), pair(300, 3, 'c')}));
}

class SpeheapsTest : public ::testing::Test {
protected:
    static constexpr int fileNumber = 11;
    static constexpr int recordLength = 10;

    void SetUp() override {
        ws.files.open(fileNumber, ws.hostPath(WorkFileName(ws.state, "SORTTEST")), recordLength);
    }

    void write(const std::vector<std::string>& records) {
        for (size_t i = 0; i < records.size(); ++i) {
            ws.files.buffer(fileNumber).setWhole(records[i]);
            // File records are numbered from 1 while the vector starts at 0.
            ws.files.put(fileNumber, static_cast<int64_t>(i + 1));
        }
    }

    std::vector<std::string> read(int count) {
        std::vector<std::string> records;
        for (int i = 1; i <= count; ++i) {
            ws.files.get(fileNumber, i);
            std::string whole = ws.files.buffer(fileNumber).whole();
            // Records come back padded to the record length of 10, so the blanks are cut off for
            // comparing. For an all-blank record the search gives npos, npos + 1 wraps to 0 and
            // the result is an empty string.
            whole.erase(whole.find_last_not_of(' ') + 1);
            records.push_back(whole);
        }
        return records;
    }

    testsupport::TestStation station;
    // Bound to station, so it has to be declared after it: members are initialised in the order of
    // declaration.
    Workstation& ws = station.ws;
};

TEST_F(SpeheapsTest, SortsTheRecordsOfTheFileInPlace) {
    write({"r1xx", "r2ab", "r3xx", "r4aa", "r5ab", "r6xx", "r7aa"});
    SPEHEAPS(ws, 3, 2, 6, fileNumber, recordLength);
    // Record 7 lies above the count and keeps its place.
    EXPECT_EQ(read(7), (std::vector<std::string>{"r4aa", "r2ab", "r5ab", "r3xx", "r1xx", "r6xx", "r7aa"}));
}

TEST_F(SpeheapsTest, EqualKeysEndWhereTheHeapPutsThem) {
    write({"5a", "3b", "9c", "3d"});
    SPEHEAPS(ws, 1, 1, 4, fileNumber, recordLength);
    EXPECT_EQ(read(4), (std::vector<std::string>{"3d", "3b", "5a", "9c"}));
}

TEST_F(SpeheapsTest, CountZeroOrOneLeavesTheFile) {
    write({"b", "a"});
    SPEHEAPS(ws, 1, 1, 0, fileNumber, recordLength);
    SPEHEAPS(ws, 1, 1, 1, fileNumber, recordLength);
    EXPECT_EQ(read(2), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
