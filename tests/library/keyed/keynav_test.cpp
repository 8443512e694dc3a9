// The walk in key order over the sorted index and the list together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "keyed_fixture.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"

using namespace library;
using namespace keyed_testing;

namespace {

// An index on file 2 and a list, walked whole unless a test sets bounds.
struct Walker {
    KeyedStation s;
    OverflowList list;
    KeySources sources;

    Walker() {
        sources.keyLength = 6;
        sources.indexFile = IndexFile;
        // The pointer is to this object's own list, so a Walker has to stay where it was built;
        // the tests use it as a local variable or as a base of the fixture.
        sources.list = &list;
    }
    void index(const std::vector<IndexEntry>& entries) {
        s.index(entries);
        // The high bound follows the entries just written. A test that needs a bound or a header
        // count at odds with the file sets it itself after this call.
        sources.indexHigh = static_cast<int>(entries.size());
    }
    void listOf(const std::vector<IndexEntry>& elements) {
        // Elements are appended in the order given, so callers pass them in key order, as the walk
        // expects of a sorted source.
        for (const auto& e : elements) list.append(OverflowList::makeElement(e.key, e.recordPointer, 6));
        sources.listHigh = list.count();
    }
    // One place before the low bound of each source, so that the first Next lands on the bound
    // itself: with indexLow 3 the position is 2 and the first entry is 3.
    KeyedFieldState atStart() const {
        KeyedFieldState st;
        st.indexPosition = static_cast<float>(sources.indexLow - 1);
        st.listPosition = static_cast<float>(sources.listLow - 1);
        return st;
    }
    // The mirror of atStart: with three index entries the position is 4, and the first Previous
    // lands on entry 3.
    KeyedFieldState atEnd() const {
        KeyedFieldState st;
        st.indexPosition = static_cast<float>(sources.indexHigh + 1);
        st.listPosition = static_cast<float>(sources.listHigh + 1);
        return st;
    }
    // Walks until nothing comes, giving each key (trimmed) with its source: "A:i", "B:l".
    std::vector<std::string> walk(KeyedFieldState st, KeyDirection d, int most = 50) {
        std::vector<std::string> got;
        // The state is a copy, so the caller's positions don't move. The limit on steps ends the
        // loop even if the walk were to go round without finishing.
        for (int i = 0; i < most; ++i) {
            StepInKeyOrder(s.ws, sources, st, d);
            // Both source flags at 0 mean that the step found nothing in this direction; key and
            // pointer must then be empty too, not left over from the step before.
            if (st.fromIndex == 0 && st.fromList == 0) {
                EXPECT_EQ(st.key, "");
                EXPECT_EQ(st.pointer, 0);
                break;
            }
            // A key that fills all its width has no blank; find then gives npos and substr keeps
            // the whole key.
            got.push_back(PadToWidth(st.key, 6).substr(0, st.key.find(' ')) + (st.fromIndex ? ":i" : ":l"));
        }
        return got;
    }
    // Unlike walk, this moves the caller's state, so successive calls go on from each other and
    // may change direction.
    std::string step(KeyedFieldState& st, KeyDirection d) {
        StepInKeyOrder(s.ws, sources, st, d);
        return st.key.substr(0, st.key.find(' '));
    }
};

// Walker is a base, so each TEST_F gets a station and list of its own and can use them by bare
// name. The table test below builds a Walker for each case instead.
class KeyWalkTest : public ::testing::Test, public Walker {};

using Keys = std::vector<std::string>;

TEST_F(KeyWalkTest, BothSourcesInKeyOrder) {
    index({{"A", 2}, {"C", 3}, {"E", 4}});
    listOf({{"B", 5}, {"D", 6}});
    EXPECT_EQ(walk(atStart(), KeyDirection::Next), (Keys{"A:i", "B:l", "C:i", "D:l", "E:i"}));
    EXPECT_EQ(walk(atEnd(), KeyDirection::Previous), (Keys{"E:i", "D:l", "C:i", "B:l", "A:i"}));
}

TEST_F(KeyWalkTest, ReturnedEntryCarriesPointerAndPositions) {
    index({{"A", 2}, {"C", 3}, {"E", 4}});
    listOf({{"B", 5}, {"D", 6}});
    KeyedFieldState st = atStart();
    SPLOWKEY(s.ws, sources, st);   // A from the index; the list's candidate B is kept
    EXPECT_EQ(st.pointer, 2);
    EXPECT_EQ(st.indexPosition, 1.0f);
    // B at element 1 was compared but not returned, so the list waits half a place before it and
    // offers it again on the next step.
    EXPECT_EQ(st.listPosition, 0.5f);
    SPLOWKEY(s.ws, sources, st);   // B from the list
    EXPECT_EQ(st.pointer, 5);
    EXPECT_EQ(st.fromList, -1);
    EXPECT_EQ(st.listPosition, 1.0f);
    // Now the index has lost: its candidate C at entry 2 was greater than B, so it stands between
    // A at 1 and C at 2.
    EXPECT_EQ(st.indexPosition, 1.5f);
    // Past the end both positions stand after it.
    KeyedFieldState end = atEnd();
    SPLOWKEY(s.ws, sources, end);
    // The state went in at 4 and 3 and comes out half a place past the last entry of each source,
    // from where one step back reaches that entry.
    EXPECT_EQ(end.indexPosition, 3.5f);
    EXPECT_EQ(end.listPosition, 2.5f);
    SPHIGKEY(s.ws, sources, end);
    // E at index entry 3 beats D at list element 2 when going back. The key comes back padded to
    // its full width of 6.
    EXPECT_EQ(end.key, "E     ");
}

TEST_F(KeyWalkTest, ChangeOfDirectionNeitherSkipsNorRepeats) {
    index({{"A", 2}, {"C", 3}, {"E", 4}});
    listOf({{"B", 5}, {"D", 6}});
    KeyedFieldState st = atStart();
    EXPECT_EQ(step(st, KeyDirection::Next), "A");
    EXPECT_EQ(step(st, KeyDirection::Next), "B");
    EXPECT_EQ(step(st, KeyDirection::Next), "C");
    // After C the index stands at 2 and the list at 1.5, since D lost. Going back, the candidates
    // are A and B, and the greater, B, is returned; the index is left at 1.5, so the next step
    // forward offers C again.
    EXPECT_EQ(step(st, KeyDirection::Previous), "B");
    EXPECT_EQ(step(st, KeyDirection::Next), "C");
}

struct WalkCase {
    const char* what;
    // In the index a negative record pointer marks a deleted entry, which keeps its key. In the
    // list the key itself is overwritten with the deletion mark.
    std::vector<IndexEntry> index;
    std::vector<IndexEntry> list;
    // Expected keys with their source, as walk gives them; the expected way back is made from this
    // by reversing it.
    Keys forwards;
};

TEST(KeyWalkTable, DeletedEntriesAndEqualKeys) {
    const WalkCase cases[] = {
        {"index entry C deleted", {{"A", 2}, {"C", -3}, {"E", 4}}, {{"B", 5}, {"D", 6}}, {"A:i", "B:l", "D:l", "E:i"}},
        {"list element D marked", {{"A", 2}, {"C", 3}, {"E", 4}}, {{"B", 5}, {"*@*@*@", 6}}, {"A:i", "B:l", "C:i", "E:i"}},
        {"equal keys in both sources: the index entry", {{"A", 2}, {"C", 3}}, {{"C", 9}}, {"A:i", "C:i", "C:l"}},
        {"a deleted key re-added to the list", {{"A", 2}, {"C", -3}}, {{"C", 9}}, {"A:i", "C:l"}},
        {"empty index and empty list", {}, {}, {}},
        {"every entry deleted", {{"A", -2}, {"B", -3}}, {{"*@*@*@", 4}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Walker for each case, so that no file or list element is carried over from the
        // case before.
        Walker t;
        t.index(c.index);
        t.listOf(c.list);
        EXPECT_EQ(t.walk(t.atStart(), KeyDirection::Next), c.forwards);
        // The case with equal keys is the exception to plain reversal and is picked by the first
        // word of its description, so rewording that text would change what is expected.
        Keys backwards = c.forwards;
        std::reverse(backwards.begin(), backwards.end());
        // Going back on equal keys the index entry also comes first.
        if (std::string(c.what).rfind("equal", 0) == 0) backwards = {"C:i", "C:l", "A:i"};
        EXPECT_EQ(t.walk(t.atEnd(), KeyDirection::Previous), backwards);
    }
}

// The walk step by step on the sort of test the table cannot reach.
TEST_F(KeyWalkTest, ListAloneWhenThereIsNoIndexFile) {
    listOf({{"B", 5}, {"D", 6}});
    // File number 0 stands for no index. Nothing is opened on file 2 here, so the walk has to rely
    // on the list alone.
    sources.indexFile = 0;
    sources.indexHigh = 99;   // ignored
    EXPECT_EQ(walk(atStart(), KeyDirection::Next), (Keys{"B:l", "D:l"}));
}

TEST_F(KeyWalkTest, HalfPositionsStepToTheirNeighbours) {
    index({{"A", 2}, {"B", 3}, {"C", 4}, {"D", 5}});
    KeyedFieldState st;
    st.indexPosition = 2.5f;
    EXPECT_EQ(step(st, KeyDirection::Previous), "B");
    // The step back has moved the position onto B, so the half place is set again to try the other
    // side of it.
    st.indexPosition = 2.5f;
    EXPECT_EQ(step(st, KeyDirection::Next), "C");
}

TEST_F(KeyWalkTest, RangeLowBoundIsNeverPassed) {
    index({{"A", 2}, {"B", 3}, {"C", 4}, {"D", 5}});
    sources.indexLow = 3;
    // Going back from 5 the walk gives entries 4 and 3 and ends there, though A and B are live
    // below the bound.
    EXPECT_EQ(walk(atEnd(), KeyDirection::Previous), (Keys{"D:i", "C:i"}));
    EXPECT_EQ(walk(atStart(), KeyDirection::Next), (Keys{"C:i", "D:i"}));
}

TEST_F(KeyWalkTest, UnsetPositionsAreBroughtBackToTheEnds) {
    index({{"A", 2}, {"B", 3}});
    KeyedFieldState st;
    st.indexPosition = -7.0f;   // unset or negative: before the first entry
    EXPECT_EQ(step(st, KeyDirection::Next), "A");
    // 5E9 doesn't fit a 32-bit int, and converting such a float is undefined behaviour, so the
    // range has to be checked before the conversion. The value 40 below does fit and is brought to
    // the high end instead.
    st.indexPosition = 5E9f;    // beyond any file: taken as 0
    EXPECT_EQ(step(st, KeyDirection::Next), "A");
    st.indexPosition = 40.0f;   // above the high bound: after the last
    EXPECT_EQ(step(st, KeyDirection::Previous), "B");
}

TEST_F(KeyWalkTest, NeverReadsOutsideTheBoundsOrTheHeader) {
    index({{"A", 2}, {"B", 3}, {"C", 4}});
    sources.indexLow = 0;   // counts as 1: the header is no entry
    // Built after the file has been written and opened, so the count covers the walk alone.
    ReadCounter counter;
    Keys back = walk(atEnd(), KeyDirection::Previous);
    EXPECT_EQ(back, (Keys{"C:i", "B:i", "A:i"}));
    // The walk takes four steps, the last of which finds nothing. Three reads mean that neither
    // the header nor a place past the end was read on the way.
    EXPECT_EQ(counter.reads, 3);
}

TEST_F(KeyWalkTest, IndexCountBeyondTheFileIsBounded) {
    // Calls the station directly because Walker's own index() would write the true count. Header
    // and high bound both say 5 while the file holds 2 entries, so a walk from the end starts at 6
    // and must still come to B.
    s.index({{"A", 2}, {"B", 3}}, 5);
    sources.indexHigh = 5;
    EXPECT_EQ(walk(atStart(), KeyDirection::Next), (Keys{"A:i", "B:i"}));
    EXPECT_EQ(walk(atEnd(), KeyDirection::Previous), (Keys{"B:i", "A:i"}));
}

// ---------------------------------------------------------------------------------------
// Property: a random index and list with deletions, walked with random changes of
// direction and random jumps to a typed key (placed the way the keyed field places it
// after a search), always agrees with a plain walk over the sorted live keys.

struct Live {
    std::string key;
    int pointer;
    bool fromIndex;
};

struct Scenario {
    std::vector<IndexEntry> index;
    OverflowList list;
    KeySources sources;
    std::vector<Live> live;        // sorted, inside the bounds
    // All the keys drawn, in order, including those in neither source, so that a typed key may be
    // one that is not on file.
    std::vector<std::string> universe;
};

Scenario makeScenario(std::mt19937& rng, int keyLength) {
    Scenario sc;
    const std::string letters = "ABCDEFGH";
    std::set<std::string> all;
    std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
    // Three letters out of eight give 512 different keys, so the set reaches 120 soon enough; it
    // drops duplicates and keeps the keys sorted.
    while (all.size() < 120) {
        std::string k;
        for (int i = 0; i < 3; ++i) k += letters[static_cast<size_t>(letter(rng))];
        all.insert(PadToWidth(k, keyLength));
    }
    sc.universe.assign(all.begin(), all.end());

    std::uniform_real_distribution<double> chance(0, 1);
    const int indexSize = std::uniform_int_distribution<int>(0, 60)(rng);
    std::vector<std::string> keys = sc.universe;
    std::shuffle(keys.begin(), keys.end(), rng);
    // The first indexSize keys of the shuffled copy go to the index, and the rest stay free for
    // the list. They are sorted again because both the search and the walk need key order.
    std::vector<std::string> indexKeys(keys.begin(), keys.begin() + indexSize);
    std::sort(indexKeys.begin(), indexKeys.end());
    // Pointers start at 2, after the header record, and run on through the list without repeating,
    // so a pointer tells exactly which entry a step returned.
    int pointer = 2;
    std::set<std::string> liveIndexKeys;
    for (const auto& k : indexKeys) {
        const bool deleted = chance(rng) < 0.3;
        sc.index.push_back({k, static_cast<int16_t>(deleted ? -pointer : pointer)});
        if (!deleted) liveIndexKeys.insert(k);
        ++pointer;
    }
    // The list: keys not live in the index (a deleted index key may come back here).
    std::vector<std::string> listKeys;
    // Keys from indexSize onwards are not in the index at all. With the deleted ones added below,
    // no key is live in both sources, which leaves the expected order without ties.
    for (size_t i = static_cast<size_t>(indexSize); i < keys.size() && listKeys.size() < 25; ++i)
        if (chance(rng) < 0.5) listKeys.push_back(keys[i]);
    for (const auto& k : indexKeys)
        if (!liveIndexKeys.count(k) && chance(rng) < 0.3) listKeys.push_back(k);
    std::sort(listKeys.begin(), listKeys.end());
    for (const auto& k : listKeys) sc.list.append(OverflowList::makeElement(k, static_cast<int16_t>(pointer++), keyLength));
    // Marking comes after the list is complete. A marked element keeps its place, so the count and
    // the positions of the others don't change.
    for (int i = 1; i <= sc.list.count(); ++i)
        if (chance(rng) < 0.2) sc.list.markDeleted(sc.list.key(i, keyLength), keyLength);

    KeySources& s = sc.sources;
    s.keyLength = keyLength;
    // The index file has 6 bytes for the key, so a key of 4 leaves 2 bytes of filler.
    s.fillerLength = 6 - keyLength;
    s.indexFile = IndexFile;
    s.list = &sc.list;
    s.indexLow = 1;
    s.indexHigh = indexSize;
    s.listLow = 1;
    s.listHigh = sc.list.count();
    // Now and then a range inside each source.
    if (chance(rng) < 0.3 && indexSize > 2) {
        // The low bound comes from the lower half and the high bound from there upwards, so the
        // range holds at least one entry: with 10 entries, low is 1 to 5 and high is low to 10.
        s.indexLow = std::uniform_int_distribution<int>(1, indexSize / 2)(rng);
        s.indexHigh = std::uniform_int_distribution<int>(s.indexLow, indexSize)(rng);
    }
    if (chance(rng) < 0.3 && sc.list.count() > 2) {
        s.listLow = std::uniform_int_distribution<int>(1, sc.list.count() / 2)(rng);
        s.listHigh = std::uniform_int_distribution<int>(s.listLow, sc.list.count())(rng);
    }

    // Positions count from 1 and the vector from 0, hence e - 1. Entries outside the bounds are
    // left out, as the walk must not return them.
    for (int e = s.indexLow; e <= s.indexHigh; ++e)
        if (sc.index[static_cast<size_t>(e - 1)].live())
            sc.live.push_back({sc.index[static_cast<size_t>(e - 1)].key.substr(0, static_cast<size_t>(keyLength)),
                               sc.index[static_cast<size_t>(e - 1)].recordPointer, true});
    for (int i = s.listLow; i <= s.listHigh; ++i)
        if (!sc.list.marked(i, keyLength)) sc.live.push_back({sc.list.key(i, keyLength), sc.list.pointer(i, keyLength), false});
    std::sort(sc.live.begin(), sc.live.end(), [](const Live& a, const Live& b) { return a.key < b.key; });
    return sc;
}

// Places the positions at a typed key as the keyed field's search does.
void placeAtKey(Workstation& ws, const Scenario& sc, const std::string& key, KeyDirection d, KeyedFieldState& st) {
    const KeySources& s = sc.sources;
    // The search covers the whole index, not the range, so a typed key may fall outside the bounds
    // and the next step has to bring the position back inside them.
    const KeySearchResult r = SPEBINRY(ws, {s.keyLength, s.fillerLength, static_cast<int>(sc.index.size()), IndexFile, key});
    // Record 1 is the header, so entry 2 is record 3 and gives 2.5. Next from there reaches entry
    // 3, the one after the key.
    st.indexPosition = static_cast<float>(r.position) - 0.5f;
    st.listPosition = 0;
    bool inList = false;
    for (int i = 1; i <= sc.list.count(); ++i) {
        // A marked element no longer holds a key in its sorted place, so it takes no part in the
        // comparison.
        if (sc.list.marked(i, s.keyLength)) continue;
        const std::string k = sc.list.key(i, s.keyLength);
        if (k > key) break;
        st.listPosition = static_cast<float>(i);
        if (k == key) {
            inList = true;
            break;
        }
    }
    if (d == KeyDirection::Previous) {
        // At 2.5 a step back would return entry 2, the found key itself; 1.5 makes it return entry
        // 1. A key not found needs no change, as 2.5 already lies between its neighbours.
        if (r.found != 0) st.indexPosition -= 1;
        // Without a match the position is on the last live element below the key, which Previous
        // must return: 2 becomes 2.5, and the step back gives element 2.
        if (!inList) st.listPosition += 0.5f;
    }
}

TEST(KeyWalkProperty, MatchesSortedLiveKeysWithRandomDirectionChanges) {
    for (unsigned seed : {1u, 2u, 3u, 17u, 42u, 99u, 1234u, 2026u, 31337u, 65535u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // These seeds give key lengths of 4, 5 and 6: seed 1 gives 4, seed 42 gives 5 and seed 99
        // gives 6.
        const int keyLength = 3 + static_cast<int>(seed % 4);
        KeyedStation station;
        Scenario sc = makeScenario(rng, keyLength);
        station.index(sc.index);
        const int n = static_cast<int>(sc.live.size());

        // The reference place: i when at live[i], i + 0.5 between live[i] and live[i + 1].
        double place = -0.5;
        KeyedFieldState st;
        const bool fromEnd = rng() % 2 == 0;
        if (fromEnd) {
            st.indexPosition = static_cast<float>(sc.sources.indexHigh + 1);
            st.listPosition = static_cast<float>(sc.sources.listHigh + 1);
            place = n - 0.5;
        } else {
            st.indexPosition = static_cast<float>(sc.sources.indexLow - 1);
            st.listPosition = static_cast<float>(sc.sources.listLow - 1);
        }
        KeyDirection d = fromEnd ? KeyDirection::Previous : KeyDirection::Next;
        for (int stepNumber = 0; stepNumber < 300; ++stepNumber) {
            SCOPED_TRACE("step " + std::to_string(stepNumber));
            // The direction is settled before any jump, because placeAtKey sets different
            // positions for Next and Previous.
            if (rng() % 4 == 0) d = d == KeyDirection::Next ? KeyDirection::Previous : KeyDirection::Next;
            if (rng() % 10 == 0) {
                const std::string typed = sc.universe[rng() % sc.universe.size()];
                placeAtKey(station.ws, sc, typed, d, st);
                const auto above = std::lower_bound(sc.live.begin(), sc.live.end(), typed,
                                                    [](const Live& l, const std::string& k) { return l.key < k; });
                const int at = static_cast<int>(above - sc.live.begin());
                // With live keys A and C, a typed C gives place 1, while a typed B gives 0.5,
                // between the two.
                place = (at < n && sc.live[static_cast<size_t>(at)].key == typed) ? at : at - 0.5;
            }
            StepInKeyOrder(station.ws, sc.sources, st, d);
            // From 0.5 Next expects 1 and Previous 0; from 1 they expect 2 and 0. Floor and
            // ceiling make one rule serve whole and half places.
            const int expected = d == KeyDirection::Next ? static_cast<int>(std::floor(place)) + 1
                                                         : static_cast<int>(std::ceil(place)) - 1;
            if (expected < 0 || expected >= n) {
                // A failed ASSERT ends the whole test, since later steps build on this state; the
                // traces name the seed and the step.
                ASSERT_EQ(st.fromIndex, 0);
                ASSERT_EQ(st.fromList, 0);
                ASSERT_EQ(st.key, "");
                ASSERT_EQ(st.pointer, 0);
                // Running off an end leaves the place half a step outside it, so further steps the
                // same way stay there and one step back returns the end key.
                place = expected < 0 ? -0.5 : n - 0.5;
            } else {
                const Live& want = sc.live[static_cast<size_t>(expected)];
                ASSERT_EQ(st.key, want.key);
                ASSERT_EQ(st.pointer, want.pointer);
                ASSERT_EQ(st.fromIndex, want.fromIndex ? -1 : 0);
                ASSERT_EQ(st.fromList, want.fromIndex ? 0 : -1);
                place = expected;
            }
        }
    }
}

}  // namespace
