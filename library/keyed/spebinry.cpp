#include <algorithm>

#include "library/keyed/keyed.h"
#include "library/core/prelude.h"

namespace library {

namespace {

// The middle of low..high taken to the nearest whole number, a half to the even neighbour
// (1, 2 -> 2; 2, 3 -> 2; 3, 4 -> 4): the halving the stored indexes were searched with.
int middleOf(int low, int high) {
    const int sum = low + high;   // at most 2 x 32767: no overflow in int
    int middle = sum / 2;
    if (sum % 2 != 0 && middle % 2 != 0) ++middle;
    return middle;
}

}  // namespace

KeySearchResult SPEBINRY(Workstation& ws, const KeySearch& search) {
    KeySearchResult result;
    if (search.entryCount < 1) return result;
    const int count = std::min(search.entryCount, entriesOnFile(ws, search.fileNumber));
    if (count < 1) return result;

    const std::string key = PadToWidth(search.key, search.keyLength);
    std::string keyAtPosition;
    auto readAt = [&](int position) {
        const std::string& record = readEntry(ws, search.fileNumber, position - 1);
        keyAtPosition = entryKey(record, search.keyLength);
        result.pointer = entryPointer(record, search.keyLength, search.fillerLength);
    };

    int low = 1, high = count;
    bool found = false;
    while (high >= low && !found) {
        const int middle = middleOf(low, high);
        result.position = middle + 1;
        readAt(result.position);
        if (key < keyAtPosition)
            high = middle - 1;
        else if (key > keyAtPosition)
            low = middle + 1;
        else
            found = true;
    }
    if (found && result.pointer < 1) found = false;   // the key of a deleted entry

    // Back to a live entry not above the key. Record 1 is the header, not an entry: when
    // the walk reaches it, it stands for the place before the first entry, pointer 0.
    while ((key < keyAtPosition || result.pointer < 1) && result.position > 1) {
        --result.position;
        if (result.position == 1) {
            result.pointer = 0;
            break;
        }
        readAt(result.position);
    }
    result.found = found ? -1 : 0;
    return result;
}

}  // namespace library
