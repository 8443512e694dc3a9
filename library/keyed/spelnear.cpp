#include <algorithm>

#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

KeySearchResult SPELNEAR(Workstation& ws, const KeySearch& search) {
    KeySearchResult result;
    if (search.entryCount < 1) return result;
    const int count = std::min(search.entryCount, entriesOnFile(ws, search.fileNumber));
    const std::string key = PadToWidth(search.key, search.keyLength);
    const std::string mark = deletionMarkFor(search.keyLength);

    // A deleted overflow entry carries the mark as its key; it never matches, not even a
    // key typed as the mark itself.
    EntryScan scan(ws, search.fileNumber, 1, count);
    int entry = 0;
    std::string_view record, lastRecord;
    while (scan.next(entry, record)) {
        lastRecord = record;
        const std::string k = entryKey(record, search.keyLength);
        if (k != key || k == mark) continue;
        result.found = -1;
        result.position = entry + 1;
        result.pointer = entryPointer(record, search.keyLength, search.fillerLength);
        break;
    }
    // The buffer holds the entry last read, as after a read of each record in turn.
    if (!lastRecord.empty()) ws.files.buffer(search.fileNumber).setWhole(lastRecord);
    if (result.found != 0 && result.pointer < 1) result.found = 0;
    return result;
}

}  // namespace library
