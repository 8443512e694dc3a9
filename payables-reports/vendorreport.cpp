#include "payables-reports/vendorreport.h"

#include <string>

namespace payables {

VendorReportProgram::VendorReportProgram(library::Workstation& ws, std::string_view code,
                                         const library::ReportTables& tables)
    : ws_(ws), run_(ws, library::ReportProgramOf(code), tables) {}

void VendorReportProgram::run() {
    // Start-up
    library::StartReportProgram(run_);
    openFiles();
    library::DrawSelectionScreen(run_);

    // Main loop: the steps until confirmed (or left), then the report.
    const bool empty = library::AbandonWhenEmpty(run_, sources_.activeVendors == 0,
                                                 std::string(library::VendorFileEmptyText));
    if (!empty && askSelections()) printReport();

    // Leaving
    library::LeaveReportProgram(run_, otherTarget());
}

bool VendorReportProgram::stepLoop(const std::function<int()>& atConfirmation) {
    return library::ReportStepLoop(
        run_, [this](int step, const library::PromptStep& place) { return runStep(step, place); }, atConfirmation);
}

}  // namespace payables
