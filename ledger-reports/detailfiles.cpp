/*
 * Reads a period's detail file into one memory block on first request and answers from that copy
 * afterwards. PeriodDetailFiles::period opens, reads and closes the file and keeps the image;
 * record and walk then work on the image without touching the file. The image begins with file
 * record 2, so record n lies n - 2 record lengths into it.
 */
#include "ledger-reports/detailfiles.h"

#include <algorithm>
#include <cstring>

#include "ledger/balancefile.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"

namespace ledger_reports {

namespace {
// record() hands out a view, so its blank answer needs storage that outlives the call.
const std::string BlankDetail(ledger::DetailRecordLength, ' ');
}

std::string_view DetailFileImage::record(int n) const {
    if (n < 2 || n > count_ + 1) return BlankDetail;
    return {bytes_.get() + static_cast<size_t>(n - 2) * ledger::DetailRecordLength, ledger::DetailRecordLength};
}

int DetailFileImage::walk(int firstDetail, const std::function<bool(const ledger::ChainedDetail&)>& visit) const {
    return ledger::WalkDetailChain(
        firstDetail, count_, [this](int n) { return std::string(record(n)); }, visit);
}

const DetailFileImage& PeriodDetailFiles::period(int p) {
    p = std::clamp(p, 1, ledger::PeriodCount);
    std::unique_ptr<DetailFileImage>& held = files_[static_cast<size_t>(p)];
    if (held) return *held;
    held = std::make_unique<DetailFileImage>();
    library::OpenDetailFile(ws_, fileNumber_, ledger::PeriodSuffix(p));
    const int count = ledger::ChainableDetails(ws_, fileNumber_);
    held->count_ = count;
    const size_t length = ledger::DetailRecordLength;
    // At least one byte is asked for even when the file has no details. The alignment must equal
    // the one PageFree passes to delete.
    held->bytes_.reset(static_cast<char*>(::operator new[](std::max<size_t>(1, count * length), std::align_val_t(4096))));
    platform::RecordFile& file = ws_.files.file(fileNumber_);
    for (int first = 0; first < count; first += ledger::BlockDetails) {
        const int n = std::min(ledger::BlockDetails, count - first);
        char* dest = held->bytes_.get() + static_cast<size_t>(first) * length;
        ws_.errors.retry([&] { return file.getBlock(first + 2, n, dest); });
    }
    ws_.files.close(fileNumber_);
    detailsRead_ += count;
    return *held;
}

}  // namespace ledger_reports
