/*
 * Carries a vendor report from start-up to leaving, calling the derived program's overrides for
 * files, steps and printing. The steps work on range_ and run_, which eachVendor then reads, so it
 * belongs in printReport, after confirmation.
 */
#include "payables-reports/vendorreport.h"

#include <string>

#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"

namespace payables {

vendors::VendorStep BeepingVendorStep() {
    vendors::VendorStep how;
    how.beepOnRefusal = true;
    return how;
}

VendorReportProgram::VendorReportProgram(library::Workstation& ws, std::string_view code,
                                         const library::ReportTables& tables)
    : ws_(ws), run_(ws, library::ReportProgramOf(code), tables) {}

void VendorReportProgram::run() {
    // Start-up
    library::StartReportProgram(run_);
    // The override must open sources_ here, because the empty-file test below reads its
    // activeVendors.
    openFiles();
    library::DrawSelectionScreen(run_);

    // Main loop: the steps until confirmed (or left), then the report.
    const bool empty = library::AbandonWhenEmpty(run_, sources_.activeVendors == 0,
                                                 std::string(library::VendorFileEmptyText));
    // An empty vendor file skips the questions too; either way control still reaches
    // LeaveReportProgram.
    if (!empty && askSelections()) printReport();

    // Leaving
    library::LeaveReportProgram(run_, otherTarget());
}

bool VendorReportProgram::stepLoop(const std::function<int()>& atConfirmation) {
    return library::ReportStepLoop(
        run_, [this](int step, const library::PromptStep& place) { return runStep(step, place); }, atConfirmation);
}

void VendorReportProgram::eachVendor(int progressColumn,
                                     const std::function<bool(const vendors::VendorRecord& v, int record)>& each) {
    vendors::VendorWalk walk(ws_, sources_, range_);
    for (vendors::VendorWalk::Step step = walk.step(); step != vendors::VendorWalk::Step::End; step = walk.step()) {
        if (step == vendors::VendorWalk::Step::Passed) continue;
        const vendors::VendorRecord& v = walk.vendor();
        // Tested before the progress display, so a vendor the filter rejects never shows its code.
        if (!library::CurrencyMatches(run_.currencyFilter, v.currencyCode)) continue;
        if (progressColumn > 0) {
            library::draw::normalColours(ws_);
            ws_.screen.printAt(run_.frameRow(), progressColumn, library::PadToWidth(v.vendorCode, 6));
        }
        // The caller is not told of an early stop: after Esc in VDSC's listVendor, discountReport
        // still prints its totals.
        if (!each(v, walk.recordNumber())) break;
    }
}

}  // namespace payables
