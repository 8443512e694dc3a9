#include <algorithm>
#include <set>

#include "library/keyed/keyed.h"
#include "library/sorts/sorts.h"

namespace library {

void SPREADOV(Workstation& ws, int keyLength, int fillerLength, int fileNumber, int& count, OverflowList& list) {
    list.clear();
    if (count < 1) {
        count = 0;
        return;
    }
    const std::string mark = deletionMarkFor(keyLength);
    const int entries = std::min(count, entriesOnFile(ws, fileNumber));

    // Live entries in file order; of two with one key the first wins. The list may hold
    // more than the 200 elements the programs once reserved, so duplicates are found with a
    // set rather than by comparing each key with every element loaded.
    std::set<std::string> seen;
    bool inOrder = true;
    EntryScan scan(ws, fileNumber, 1, entries);
    int entry = 0;
    std::string_view record;
    while (scan.next(entry, record)) {
        const std::string key = entryKey(record, keyLength);
        if (key == mark || !seen.insert(key).second) continue;
        if (list.count() >= 1 && key < list.key(list.count(), keyLength)) inOrder = false;
        const size_t pointerAt = static_cast<size_t>(keyLength + fillerLength);
        list.append(key + std::string(pointerAt < record.size() ? record.substr(pointerAt, 2) : std::string_view()));
    }
    if (!inOrder) SPIHEAPS(1, keyLength, list.count(), list.elements);
    count = list.count();
}

}  // namespace library
