/*
 * Follows a chain of linked detail records; the workstation overload only supplies the file reads,
 * and the general one does the walking and stopping.
 */
#include "ledger/detailchain.h"

#include <algorithm>

#include "library/core/workstation.h"

namespace ledger {

int ChainableDetails(library::Workstation& ws, int fileNumber) {
    const int64_t bytes = ws.files.lengthBytes(fileNumber);
    // Below one record onFile would be -1, and std::clamp is undefined when its upper bound is
    // under its lower.
    if (bytes < DetailRecordLength) return 0;
    const int onFile = static_cast<int>(bytes / DetailRecordLength) - 1;
    // A reader judges the count itself: it never walks past what the file holds.
    return std::clamp(ws.files.uncheckedCount(fileNumber), 0, onFile);
}

int WalkDetailChain(int firstDetail, int count, const std::function<std::string(int record)>& read,
                    const std::function<bool(const ChainedDetail&)>& visit) {
    int link = firstDetail;
    int steps = 0;
    // With a count of 3, links 2 to 4 are followed; a loop 2, 3, 2 ends after three reads, with
    // record 2 visited twice.
    while (link >= 2 && link <= count + 1 && steps < count) {
        ChainedDetail d{link, DetailRecord::unpack(read(link))};
        ++steps;
        link = d.detail.nextDetail;
        if (!visit(d)) break;
    }
    return steps;
}

int WalkDetailChain(library::Workstation& ws, int fileNumber, int count, int firstDetail,
                    const std::function<bool(const ChainedDetail&)>& visit) {
    return WalkDetailChain(
        firstDetail, count,
        [&](int record) {
            ws.files.get(fileNumber, record);
            return ws.files.buffer(fileNumber).whole();
        },
        visit);
}

}  // namespace ledger
