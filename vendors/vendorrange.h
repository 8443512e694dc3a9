#pragma once
// The vendor side of the report frame (library/reports): the vendor files a report program
// reads, the start and stop vendor steps, and the walk over the chosen range of vendors in
// code order. The vendor listing and labels and the payables reports run on them.
//
// The range is a start and a stop code. A blank start takes the first live vendor, a blank
// stop the last one not below the start; a typed code must be a live vendor (and a stop
// not below the start). The walk passes over deleted vendors, codes outside the range and
// the cash vendor, which no report lists.
#include <string>

#include "library/core/workstation.h"
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/reports/reportframe.h"
#include "vendors/vendorfile.h"

namespace vendors {

// The vendor files of a report program: the sorted index, the program's copy of the
// overflow and the vendor file, with the counts read at start-up (0 for an empty file).
struct VendorSources {
    int indexFile = 2;
    int overflowFile = 3;               // 0: the program does not walk the overflow
    int vendorFile = 4;
    int indexCount = 0;
    library::OverflowList overflow;
    int vendorsCreated = 0;             // bytes 1-2 of the vendor file header
    int activeVendors = 0;              // bytes 3-4: 0 is an empty vendor file

    // Opens the files, reads the header counts and loads the overflow list.
    void open(library::Workstation& ws);
    library::KeySources walkSources() const;
    VendorRecord read(library::Workstation& ws, int record) const;
};

// The chosen range, and where the walk over it starts.
struct VendorRange {
    std::string startCode = std::string(6, ' ');
    std::string stopCode = std::string(6, ' ');
    bool startByBlank = false;       // the start came from a blank entry (the stop is then not preset)
    float indexStart = 0;            // positions the walk starts from: at or before the start vendor
    float listStart = 0;
};

// What differs between the programs' vendor steps.
struct VendorStep {
    std::string takenText;           // "" = "Start with vendor '" / "Stop with vendor '"
    bool keyMustMatch = true;        // a blank start takes only a vendor whose code is its index key
    bool beepOnRefusal = false;      // a refused code is answered with a beep before it is asked again
    std::string preset = "";         // the code the start field offers ("" an empty field)
};

// The start and stop steps at `step`'s row and answer column, the vendor's name in a bracket
// on the program's frame row. A blank entry that finds no live vendor says "The vendor file
// is empty." and abandons the run. The code is taken into the range as the step ends.
library::StepEnd AskStartVendor(library::ReportRun& run, const VendorSources& sources,
                                const library::PromptStep& step, VendorRange& range, const VendorStep& how = {});
library::StepEnd AskStopVendor(library::ReportRun& run, const VendorSources& sources,
                               const library::PromptStep& step, VendorRange& range, const VendorStep& how = {});

// The walk over the range in key order, one step of the key-order walk per call.
class VendorWalk {
public:
    enum class Step {
        Vendor,    // a vendor to report: `vendor()` holds it
        Passed,    // an entry passed over (deleted, outside the range, the cash vendor)
        End,       // no entry left, or the code read lies past the stop code
    };

    VendorWalk(library::Workstation& ws, const VendorSources& sources, const VendorRange& range);
    Step step();
    const VendorRecord& vendor() const { return vendor_; }
    int recordNumber() const { return state_.pointer; }   // the vendor's record in the vendor file

private:
    library::Workstation& ws_;
    const VendorSources& sources_;
    const VendorRange& range_;
    library::KeySources keys_;
    library::KeyedFieldState state_;
    VendorRecord vendor_;
    bool ended_ = false;
};

}  // namespace vendors
