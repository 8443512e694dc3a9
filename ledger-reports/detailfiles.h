#pragma once
// The period detail files as a report reads them: each file once for the whole run, in
// large sequential blocks into page-aligned memory, its chains then walked there (one read
// per record would cost forty times as much). A file is read when the run first needs a
// period of it and kept until the run ends; a run spans one fiscal year at most, so no more
// than twelve periods are held.
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "ledger/detailchain.h"

namespace library {
struct Workstation;
}

namespace ledger_reports {

// The details of one period file as read: records 2 .. count + 1.
class DetailFileImage {
public:
    // The details a chain can reach (ledger::ChainableDetails of the file when it was read).
    int count() const { return count_; }
    // The bytes of detail record n (2 .. count + 1); blanks outside.
    std::string_view record(int n) const;
    // The bounded chain walk from firstDetail (ledger::WalkDetailChain) over this image.
    int walk(int firstDetail, const std::function<bool(const ledger::ChainedDetail&)>& visit) const;

private:
    friend class PeriodDetailFiles;
    struct PageFree {
        void operator()(char* p) const { ::operator delete[](p, std::align_val_t(4096)); }
    };
    int count_ = 0;
    std::unique_ptr<char[], PageFree> bytes_;
};

class PeriodDetailFiles {
public:
    // fileNumber: the number each file is opened on while it is read, then closed again.
    PeriodDetailFiles(library::Workstation& ws, int fileNumber) : ws_(ws), fileNumber_(fileNumber) {}

    // Period p (1..36) of GLBKET + two digits, read on first use.
    const DetailFileImage& period(int p);
    // Details read from the files so far.
    long detailsRead() const { return detailsRead_; }

private:
    library::Workstation& ws_;
    int fileNumber_;
    std::array<std::unique_ptr<DetailFileImage>, 37> files_;
    long detailsRead_ = 0;
};

}  // namespace ledger_reports
