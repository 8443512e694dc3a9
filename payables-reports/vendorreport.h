#pragma once
// The frame the vendor reports (VOLD, VLDG, VDSC, VANL, VYRS) share on top of the report
// frame: the run of the program (start-up, its files, the selection screen, the steps until
// confirmed or left, the report, leaving), the vendor files and the vendor range. A program
// supplies its files, its steps and its report.
#include <functional>
#include <string_view>

#include "library/core/workstation.h"
#include "library/reports/reportframe.h"
#include "vendors/vendorrange.h"

namespace payables {

// The vendor range steps of the reports that answer a refused code with a beep.
vendors::VendorStep BeepingVendorStep();

class VendorReportProgram {
public:
    virtual ~VendorReportProgram() = default;

    // Start-up, the program's files, the selection screen; "The vendor file is empty."
    // abandons the run; otherwise the steps and, once confirmed, the report; then leaving.
    [[noreturn]] void run();

protected:
    VendorReportProgram(library::Workstation& ws, std::string_view code, const library::ReportTables& tables);

    // After start-up, before the selection screen.
    virtual void openFiles() = 0;
    // The steps until confirmed; false when the run was left.
    virtual bool askSelections() { return stepLoop(); }
    virtual library::StepEnd runStep(int step, const library::PromptStep& place) = 0;
    virtual void printReport() = 0;
    // Where leaving goes besides the viewer and the menu ({} none).
    virtual library::OtherReportTarget otherTarget() const { return {}; }

    // The report frame's step loop over runStep; `atConfirmation` as ReportStepLoop's.
    bool stepLoop(const std::function<int()>& atConfirmation = {});

    // The vendors of the range passing the currency filter, in index order, each handed to
    // `each` with its record in the vendor file until it returns false; where progressColumn
    // is above 0 the vendor code is first shown there on the frame row (normal colours).
    void eachVendor(int progressColumn, const std::function<bool(const vendors::VendorRecord& v, int record)>& each);

    library::Workstation& ws_;
    library::ReportRun run_;
    vendors::VendorSources sources_;
    vendors::VendorRange range_;
};

}  // namespace payables
