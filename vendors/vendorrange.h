#pragma once
// What the vendor listing and the vendor labels share: the report selection steps
// with their keys and the confirmation, the start and stop vendor steps, the walk over the
// chosen range of vendors in code order, and the leaving of a report program.
//
// The range is a start and a stop code. A blank start takes the first live vendor, a blank
// stop the last one not below the start; a typed code must be a live vendor (and a stop
// not below the start). The walk passes over deleted vendors, codes outside the range and
// the cash vendor, which has no address to list or label.
#include <functional>
#include <string>
#include <string_view>

#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"
#include "vendors/vendorfile.h"

namespace vendors {

// The vendor files of a report program: the sorted index, the program's copy of the
// overflow and the vendor file, with the counts read at start-up.
struct VendorSources {
    int indexFile = 2;
    int overflowFile = 3;
    int vendorFile = 4;
    int indexCount = 0;
    library::OverflowList overflow;

    // Opens the three files and loads the overflow list.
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

// Where a vendor step stands and what it says.
struct VendorStep {
    int row = 0;                     // row of the prompt and of the code field
    int answerColumn = 0;            // of the code field
    std::string prompt;
    bool questionMark = true;        // the prompt is shown again with its "?"
    std::string takenText;           // "Start with vendor code '", "Stop with vendor '", ...
    bool keyMustMatch = false;       // a blank start takes only a vendor whose code is its index key
    int nameRow = 20;                // row of the bracket ("[" from column 25) the vendor's name shows in
};

// The start and stop steps. Each returns the key that ended its field ("" for Enter); the
// exit key sets `cancelled`. The code is taken into the range as the step ends.
std::string AskStartVendor(library::Workstation& ws, const VendorSources& sources, const VendorStep& step,
                           VendorRange& range, bool& cancelled);
std::string AskStopVendor(library::Workstation& ws, const VendorSources& sources, const VendorStep& step,
                          VendorRange& range, bool& cancelled);

// The common report skeleton: steps 1..count, each run by `runStep`, which returns the key
// that ended it. keyUp one step back (not below 1), keyDown or Enter one on, keyHome the
// first, keyEnd the last, any other key repeats the step; `cancelled` (set by a step or by
// the exit key) leaves. Past the last step "Are the above correct" on row 23: yes returns
// true, anything else starts again at step 1. False when cancelled.
bool RunReportSteps(library::Workstation& ws, int count, const std::function<std::string(int)>& runStep,
                    bool& cancelled);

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

private:
    library::Workstation& ws_;
    const VendorSources& sources_;
    const VendorRange& range_;
    library::KeySources keys_;
    library::KeyedFieldState state_;
    VendorRecord vendor_;
    bool ended_ = false;
};

// The cancel key while a report prints: the keyboard is read without waiting, and only
// the Esc character counts (any other key typed is dropped).
bool EscapePressed(library::Workstation& ws);

// A printed line built the way the reports place their text: each piece at its column, led
// by blanks up to it (a piece for a column the line already reached follows at once).
class PrintedLine {
public:
    PrintedLine& at(int column, std::string_view text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Leaving a report program: to the viewer after a report went into the screen report file
// in this run, else to the report menu.
[[noreturn]] void LeaveReportProgram(library::Workstation& ws, bool reportOnScreenFile);

}  // namespace vendors
