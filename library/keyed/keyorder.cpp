// The walk in key order over the sorted index and the list at once. SPHIGKEY and SPLOWKEY
// are mirror images; this is the one walk, told its direction.
#include <algorithm>
#include <cmath>
#include <optional>

#include "library/keyed/keyed.h"
#include "library/core/workstation.h"

namespace library {

namespace {

struct Bounds {
    int low;
    int high;
};

struct Candidate {
    int number;          // entry or element number in its source
    std::string key;     // key-length characters
    int pointer;
};

// Step 2 and 3 of a walk: an unset or out-of-range position is brought back to the
// source's ends, then a half position is taken to the entry the step starts from: k + 0.5
// counts as k + 1 going back and as k going on, so that from between two entries the
// previous step reaches k and the next step k + 1.
int startingPlace(float position, Bounds bounds, KeyDirection direction) {
    double value = position;
    if (value < 1E-9 || value > 1E9) value = 0;
    if (direction == KeyDirection::Previous && value > bounds.high) value = bounds.high + 1;
    if (direction == KeyDirection::Next && value < bounds.low) value = bounds.low - 1;
    if (std::fabs(value) < 1E-6) return 0;
    const double whole = std::floor(std::fabs(value) + (direction == KeyDirection::Previous ? 0.51 : 0.49));
    return static_cast<int>(value < 0 ? -whole : whole);
}

// Steps one entry at a time from `place` until a live one is read or the bounds end; the
// candidate is the last entry read when it is live. Never reads outside low..high.
template <class Read>
std::optional<Candidate> candidateFrom(int place, Bounds bounds, KeyDirection direction, Read read) {
    std::optional<Candidate> found;
    int p = place;
    if (direction == KeyDirection::Previous) {
        while (p > bounds.low && !found) found = read(--p);
    } else {
        while (p < bounds.high && !found) found = read(++p);
    }
    return found;
}

}  // namespace

void StepInKeyOrder(Workstation& ws, const KeySources& sources, KeyedFieldState& state, KeyDirection direction) {
    const bool back = direction == KeyDirection::Previous;
    const int keyLength = sources.keyLength;
    state.fromIndex = 0;
    state.fromList = 0;
    state.pointer = 0;
    state.key.clear();

    const bool hasIndex = sources.indexFile >= 1;
    Bounds indexBounds{std::max(sources.indexLow, 1), sources.indexHigh};
    if (hasIndex && indexBounds.high >= indexBounds.low)
        indexBounds.high = std::min(indexBounds.high, entriesOnFile(ws, sources.indexFile));
    const int listCount = sources.list ? sources.list->count() : 0;
    const Bounds listBounds{std::max(sources.listLow, 1), std::min(sources.listHigh, listCount)};

    std::optional<Candidate> fromIndex;
    if (hasIndex) {
        fromIndex = candidateFrom(startingPlace(state.indexPosition, indexBounds, direction), indexBounds, direction,
                                  [&](int entry) -> std::optional<Candidate> {
                                      const std::string& record = readEntry(ws, sources.indexFile, entry);
                                      const int pointer = entryPointer(record, keyLength, sources.fillerLength);
                                      if (pointer < 1) return std::nullopt;
                                      return Candidate{entry, entryKey(record, keyLength), pointer};
                                  });
    }
    std::optional<Candidate> fromList;
    if (sources.list) {
        const OverflowList& list = *sources.list;
        fromList = candidateFrom(startingPlace(state.listPosition, listBounds, direction), listBounds, direction,
                                 [&](int element) -> std::optional<Candidate> {
                                     if (list.marked(element, keyLength)) return std::nullopt;
                                     return Candidate{element, list.key(element, keyLength),
                                                      list.pointer(element, keyLength)};
                                 });
    }

    // The greater key going back, the smaller going on; the index entry on equal keys.
    bool takeIndex = fromIndex.has_value();
    if (fromIndex && fromList) takeIndex = back ? fromIndex->key >= fromList->key : fromIndex->key <= fromList->key;

    // The place a source is left at: a returned entry is the current key; the other
    // source's candidate is kept for the next step in the same direction; a source with no
    // candidate stands beyond its end in the direction walked.
    const float besideCandidate = back ? 0.5f : -0.5f;
    auto beyond = [&](Bounds b) { return back ? static_cast<float>(b.low) - 0.5f : static_cast<float>(b.high) + 0.5f; };

    if (!fromIndex && !fromList) {
        state.indexPosition = beyond(indexBounds);
        state.listPosition = beyond(listBounds);
        return;
    }
    const Candidate& taken = takeIndex ? *fromIndex : *fromList;
    state.key = taken.key;
    state.pointer = taken.pointer;
    if (takeIndex) {
        state.fromIndex = -1;
        state.indexPosition = static_cast<float>(taken.number);
        state.listPosition = fromList ? static_cast<float>(fromList->number) + besideCandidate : beyond(listBounds);
    } else {
        state.fromList = -1;
        state.listPosition = static_cast<float>(taken.number);
        state.indexPosition = fromIndex ? static_cast<float>(fromIndex->number) + besideCandidate : beyond(indexBounds);
    }
}

void SPHIGKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state) {
    StepInKeyOrder(ws, sources, state, KeyDirection::Previous);
}

void SPLOWKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state) {
    StepInKeyOrder(ws, sources, state, KeyDirection::Next);
}

}  // namespace library
