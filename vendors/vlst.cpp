// VLST, the vendor listing: start-up, the selection steps, the listing, leaving; the
// page heading and the vendor block follow as small named steps.
#include "vendors/vlst.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "library/editors/dates.h"
#include "library/program/frame.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/printing/printmask.h"
#include "library/core/bytes.h"
#include "library/windows/windowdraw.h"
#include "vendors/vendorrange.h"

namespace vendors {

using library::PadToWidth;
using library::Workstation;

namespace {

// The print columns of a vendor block: code, name and address, discount percentage,
// discount days, days before invoice due, day of month invoice due, contact and comment.
constexpr int CodeColumn = 1, TextColumn = 10, DiscountColumn = 51, DiscountDaysColumn = 62, NetDaysColumn = 76,
              DueDayColumn = 91, ContactColumn = 97;
// The discount percentage is printed in full, ending under its heading at column 53: the
// columns left of its 3-character field are free up to one blank after the name.
constexpr int DiscountLastColumn = DiscountColumn + 2;
// This gives 10 + 30 + 1 = 41, so the figure has the 13 columns 41 to 53, and column 40 stays
// blank after the name.
constexpr int DiscountFirstFreeColumn = TextColumn + 30 + 1;

// Rows 3 and 5 of the selection screen.
const library::ReportTables Tables = {
    .labels = {"Please specify vendor code to start", "", "Please specify vendor code to stop"},
    .stepLabels = {1, 3},
    .printColumns = {},
};

// Pads on the left, so 7 is printed as two blanks and a 7 and the units line up from vendor to
// vendor.
std::string number3(int value) { return library::RightJustify(std::to_string(value), 3); }

// The program's state for one run.
class VendorListing {
public:
    explicit VendorListing(Workstation& ws) : ws_(ws), run_(ws, library::ReportProgramOf("VLST"), Tables) {}

    // Start-up
    void startUp() { library::StartReportProgram(run_); }
    void openFiles() { sources_.open(ws_); }
    void drawSelectionScreen() { library::DrawSelectionScreen(run_); }
    // Main loop
    bool askSelections();
    void printVendorListing();
    // Leaving
    [[noreturn]] void leave() { library::LeaveReportProgram(run_); }

private:
    library::StepEnd runStep(int step, const library::PromptStep& place);
    void printListingHeading();
    void printVendorBlock(const VendorRecord& v);

    Workstation& ws_;
    library::ReportRun run_;
    // The sources and the range are members because VendorWalk keeps references to both while the
    // listing prints.
    VendorSources sources_;
    VendorRange range_;
    // Set once before the first heading and used again by the heading of each later page.
    std::string dateText_;
};

}  // namespace

// =======================================================================================
// The program

void VLST0631(Workstation& ws) {
    // One object carries the run: the steps look codes up in the files it opened, and the listing
    // walks the range they stored. leave() does not return, so it has to stay the last call.
    VendorListing program(ws);

    // Start-up
    program.startUp();
    // Must come before the steps, which search the index and the overflow list loaded here.
    program.openFiles();
    program.drawSelectionScreen();

    // Main loop: the two vendor steps until confirmed (or left), then the listing.
    if (program.askSelections()) program.printVendorListing();

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// The selection steps

bool VendorListing::askSelections() {
    return library::ReportStepLoop(run_, [this](int step, const library::PromptStep& place) {
        return runStep(step, place);
    });
}

// ReportStepLoop calls this with the step's number and its place on the screen. Both steps work on
// the same range, from which the stop step takes its preset and its lower limit.
library::StepEnd VendorListing::runStep(int step, const library::PromptStep& place) {
    // The false drops the test that a record's code equals its index key, so a blank start takes
    // the first live entry even where the two differ.
    if (step == 1) return AskStartVendor(run_, sources_, place, range_, {"Start with vendor code '", false});
    return AskStopVendor(run_, sources_, place, range_, {"Stop with vendor '", false});
}

// =======================================================================================
// The listing

void VendorListing::printVendorListing() {
    // The text up to and including the bracket is 17 characters long. Starting at column 30, it
    // leaves the six blanks at column 47, where printVendorBlock writes the current code; a change
    // to the wording moves that column.
    library::BeginReportBody(run_, "Printing vendor [      ]", 30, "Press <esc> to halt printing.");
    // Needed before the first heading, which prints this text as its second title.
    library::SPREPDAT(ws_.state.accountingDate, dateText_);

    // Printed ahead of the walk, so a range without a vendor to report still gives a page with its
    // heading.
    printListingHeading();
    VendorWalk walk(ws_, sources_, range_);
    for (VendorWalk::Step step = walk.step(); step != VendorWalk::Step::End; step = walk.step()) {
        if (step == VendorWalk::Step::Passed) continue;
        // Tested between blocks, so a cancelled listing does not stop in the middle of a vendor.
        // The break still leads to EndReportBody.
        if (library::CancelledByEscape(run_)) break;
        printVendorBlock(walk.vendor());
    }
    library::EndReportBody(run_, true);
}

// Always 8 lines.
void VendorListing::printListingHeading() {
    const std::string& country = ws_.state.countryCode;
    // The ending of the last heading depends on the same two country codes as hasTaxNumber, so a
    // tax number is announced just where printVendorBlock prints one.
    library::PrintReportHeading(
        run_, {.divisionLine = false,
               .titles = {{"Vendor Listing"}, {dateText_}},
               .columns1 = "Code     Name and Address                    Discount   "
                           "Days For   Days Before   Day of Month   Contact",
               .columns2 = std::string("                                           Percentage   "
                                       "Discount   Invoice Due    Invoice Due   Comment") +
                           (country == "B" ? " & VAT Number" : country == "C" ? " & GST Number" : "")});
}

void VendorListing::printVendorBlock(const VendorRecord& v) {
    ws_.screen.printAt(20, 47, PadToWidth(v.vendorCode, 6));

    // The left-hand lines are collected before printing because their number decides the page
    // break. The name is always present, so there are 1 to 6 of them; blank ones are left out and
    // the rest move up.
    std::vector<std::string> text = {PadToWidth(v.vendorName, 30)};
    for (const std::string* address : {&v.addressLine1, &v.addressLine2, &v.addressLine3})
        if (!library::IsBlank(*address)) text.push_back(PadToWidth(*address, 30));
    // One of the two is enough for the line. Its width is 14 + 2 + 14 = 30, the same as the
    // name's.
    if (!library::IsBlank(v.postalCode) || !library::IsBlank(v.telephone))
        text.push_back(PadToWidth(v.postalCode, 14) + "  " + PadToWidth(v.telephone, 14));
    // Again 30 columns: 4 + 6 + 6 + 14.
    if (!library::IsBlank(v.expenseAccount) || !library::IsBlank(v.faxNumber))
        text.push_back("GL  " + PadToWidth(v.expenseAccount, 6) + " Fax #" + PadToWidth(v.faxNumber, 14));
    const int n = static_cast<int>(text.size());

    // Keeps a block on one page. With 66 lines per page and 6 texts the limit is 66 - 6 - 6 = 54:
    // at line count 54 the block still goes on this page, at 55 a new heading comes first.
    if (ws_.state.linesPerPage - n - 6 < run_.lineCount) printListingHeading();

    const std::string& country = ws_.state.countryCode;
    const bool taxCountry = VendorRecord::hasTaxNumber(country);
    // Padded to 30 so that the cuts at character 20 below stay within the string.
    const std::string comment = PadToWidth(v.comment, 30);
    // RoundFieldSingle is given the 4-byte field form, so the percentage is packed again first.
    const std::string discount = library::PlainNumberText(
        library::RoundFieldSingle(library::PackSingle(v.discountPercent), 2), 7);

    library::PrintLine(ws_, library::PrintedLine()
                                .at(CodeColumn, PadToWidth(v.vendorCode, 6))
                                .at(TextColumn, text[0])
                                .at(DiscountFirstFreeColumn,
                                    library::RightJustify(discount, DiscountLastColumn - DiscountFirstFreeColumn + 1))
                                .at(DiscountDaysColumn, number3(v.discountDays))
                                .at(NetDaysColumn, number3(v.netDays))
                                .at(DueDayColumn, number3(v.dueDayOfMonth))
                                .at(ContactColumn, library::TrimRight(v.contactName))
                                .text());
    // Comment and tax number have fixed places on the second and third lines, whatever the address
    // holds, so a missing left-hand text is replaced by an empty one.
    library::PrintLine(ws_, library::PrintedLine()
                                .at(TextColumn, n > 1 ? text[1] : "")
                                .at(ContactColumn, library::TrimRight(taxCountry ? comment.substr(0, 20) : comment))
                                .text());
    // This line is printed even when both columns are empty, so a block has at least three lines
    // before its closing blank line.
    library::PrintedLine third;
    third.at(TextColumn, n > 2 ? text[2] : "");
    if (taxCountry) third.at(ContactColumn, library::TrimRight(comment.substr(20, 10)));
    library::PrintLine(ws_, third.text());
    for (int i = 3; i < n; ++i) library::PrintLine(ws_, library::PrintedLine().at(TextColumn, text[static_cast<size_t>(i)]).text());
    library::PrintLine(ws_);
    // Has to equal the lines printed above, or the page test goes wrong for the next vendor: 5
    // texts count 3 + 2 + 1 = 6, and a name alone counts 3 + 0 + 1 = 4.
    run_.lineCount += 3 + (n > 3 ? n - 3 : 0) + 1;
}

}  // namespace

}  // namespace vendors
