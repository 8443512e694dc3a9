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

constexpr int ReportWidth = 132;
constexpr int HeadingLines = 8;

// The print columns of a vendor block: code, name and address, discount percentage,
// discount days, days before invoice due, day of month invoice due, contact and comment.
constexpr int CodeColumn = 1, TextColumn = 10, DiscountColumn = 51, DiscountDaysColumn = 62, NetDaysColumn = 76,
              DueDayColumn = 91, ContactColumn = 97;
// The discount percentage is printed in full, ending under its heading at column 53: the
// columns left of its 3-character field are free up to one blank after the name.
constexpr int DiscountLastColumn = DiscountColumn + 2;
constexpr int DiscountFirstFreeColumn = TextColumn + 30 + 1;

const std::vector<std::string> Prompts = {"", "Please specify vendor code to start", "",
                                          "Please specify vendor code to stop"};

std::string number3(int value) { return library::RightJustify(std::to_string(value), 3); }

// The program's state for one run.
class VendorListing {
public:
    explicit VendorListing(Workstation& ws) : ws_(ws) {}

    // Start-up
    void openFiles();
    void drawSelectionScreen();
    // Main loop
    bool askSelections();
    void printVendorListing();
    // Leaving
    [[noreturn]] void leave() { LeaveReportProgram(ws_, reportOnScreenFile_); }

private:
    std::string runStep(int step);
    void printListingHeading();
    void printVendorBlock(const VendorRecord& v);
    bool condensed() const { return ws_.state.condensedPrint != 0; }

    Workstation& ws_;
    VendorSources sources_;
    std::vector<int> answerColumns_;
    VendorRange range_;
    bool cancelled_ = false;
    bool reportOnScreenFile_ = false;
    int page_ = 0;
    int line_ = 0;
    std::string headingText_;
    std::string dateText_;
};

}  // namespace

// =======================================================================================
// The program

void VLST0631(Workstation& ws) {
    library::StartProgram(ws, "VLST");
    ws.screen.setCursorVisible(false);
    VendorListing program(ws);

    // Start-up
    program.openFiles();
    program.drawSelectionScreen();

    // Main loop: the two vendor steps until confirmed (or left), then the listing.
    if (program.askSelections()) program.printVendorListing();

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// Start-up

void VendorListing::openFiles() {
    sources_.open(ws_);
    library::OpenReportChannel(ws_);
}

void VendorListing::drawSelectionScreen() {
    library::SPSPEC(ws_, "Vendor Listing", 3, Prompts, answerColumns_);
}

// =======================================================================================
// The selection steps

bool VendorListing::askSelections() {
    return RunReportSteps(ws_, 2, [this](int step) { return runStep(step); }, cancelled_);
}

std::string VendorListing::runStep(int step) {
    VendorStep s;
    s.questionMark = true;
    if (step == 1) {
        s.row = 3;
        s.answerColumn = answerColumns_[1];
        s.prompt = Prompts[1];
        s.takenText = "Start with vendor code '";
        return AskStartVendor(ws_, sources_, s, range_, cancelled_);
    }
    s.row = 5;
    s.answerColumn = answerColumns_[3];
    s.prompt = Prompts[3];
    s.takenText = "Stop with vendor '";
    return AskStopVendor(ws_, sources_, s, range_, cancelled_);
}

// =======================================================================================
// The listing

void VendorListing::printVendorListing() {
    page_ = 0;
    line_ = 0;
    headingText_ = library::TrimRight(ws_.state.companyName);

    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, -1);
    library::SPREADY(ws_, 1, -1, -1, 20);
    ws_.state.printerNumber = static_cast<int16_t>(-std::abs(ws_.state.printerNumber));
    if (condensed()) library::PrintText(ws_, ws_.state.printerCodes[0]);

    library::draw::normalColours(ws_);
    ws_.screen.printAt(20, 30, "Printing vendor [      ]");
    ws_.screen.printAt(24, 1, library::CentreText(ws_, "Press <esc> to halt printing."));
    library::draw::normalColours(ws_);
    library::SPREPDAT(ws_.state.accountingDate, dateText_);

    printListingHeading();
    VendorWalk walk(ws_, sources_, range_);
    for (VendorWalk::Step step = walk.step(); step != VendorWalk::Step::End; step = walk.step()) {
        if (step == VendorWalk::Step::Passed) continue;
        if (EscapePressed(ws_)) {
            library::PrintLine(ws_, library::AtColumn(52, "- Report Printing Cancelled -"));
            ++line_;
            break;
        }
        printVendorBlock(walk.vendor());
    }

    int scratchPage = 0;
    library::SPTOF(ws_, scratchPage, line_);
    if (condensed()) library::PrintText(ws_, ws_.state.printerCodes[1]);
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, 0);
    reportOnScreenFile_ = ws_.state.printToScreen != 0;
}

// Always 8 lines.
void VendorListing::printListingHeading() {
    library::SPTOF(ws_, page_, line_);
    library::PrintLine(ws_, PrintedLine().at(1, headingText_).at(125, library::FormatWithMask(page_, "Page ###")).text());
    library::SPTITLE(ws_, "Vendor Listing", ReportWidth, ws_.state.condensedPrint);
    library::SPTITLE(ws_, dateText_, ReportWidth, ws_.state.condensedPrint);
    library::PrintLine(ws_);
    library::PrintLine(ws_, "Code     Name and Address                    Discount   "
                            "Days For   Days Before   Day of Month   Contact");
    const std::string& country = ws_.state.countryCode;
    library::PrintLine(ws_, std::string("                                           Percentage   "
                                        "Discount   Invoice Due    Invoice Due   Comment") +
                                (country == "B" ? " & VAT Number" : country == "C" ? " & GST Number" : ""));
    library::PrintLine(ws_, std::string(ReportWidth, '-'));
    library::PrintLine(ws_);
    line_ = HeadingLines;
}

void VendorListing::printVendorBlock(const VendorRecord& v) {
    ws_.screen.printAt(20, 47, PadToWidth(v.vendorCode, 6));

    std::vector<std::string> text = {PadToWidth(v.vendorName, 30)};
    for (const std::string* address : {&v.addressLine1, &v.addressLine2, &v.addressLine3})
        if (!library::IsBlank(*address)) text.push_back(PadToWidth(*address, 30));
    if (!library::IsBlank(v.postalCode) || !library::IsBlank(v.telephone))
        text.push_back(PadToWidth(v.postalCode, 14) + "  " + PadToWidth(v.telephone, 14));
    if (!library::IsBlank(v.expenseAccount) || !library::IsBlank(v.faxNumber))
        text.push_back("GL  " + PadToWidth(v.expenseAccount, 6) + " Fax #" + PadToWidth(v.faxNumber, 14));
    const int n = static_cast<int>(text.size());

    if (ws_.state.linesPerPage - n - 6 < line_) printListingHeading();

    const std::string& country = ws_.state.countryCode;
    const bool taxCountry = VendorRecord::hasTaxNumber(country);
    const std::string comment = PadToWidth(v.comment, 30);
    const std::string discount = library::PlainNumberText(
        library::RoundFieldSingle(library::PackSingle(v.discountPercent), 2), 7);

    library::PrintLine(ws_, PrintedLine()
                                .at(CodeColumn, PadToWidth(v.vendorCode, 6))
                                .at(TextColumn, text[0])
                                .at(DiscountFirstFreeColumn,
                                    library::RightJustify(discount, DiscountLastColumn - DiscountFirstFreeColumn + 1))
                                .at(DiscountDaysColumn, number3(v.discountDays))
                                .at(NetDaysColumn, number3(v.netDays))
                                .at(DueDayColumn, number3(v.dueDayOfMonth))
                                .at(ContactColumn, library::TrimRight(v.contactName))
                                .text());
    library::PrintLine(ws_, PrintedLine()
                                .at(TextColumn, n > 1 ? text[1] : "")
                                .at(ContactColumn, library::TrimRight(taxCountry ? comment.substr(0, 20) : comment))
                                .text());
    PrintedLine third;
    third.at(TextColumn, n > 2 ? text[2] : "");
    if (taxCountry) third.at(ContactColumn, library::TrimRight(comment.substr(20, 10)));
    library::PrintLine(ws_, third.text());
    for (int i = 3; i < n; ++i) library::PrintLine(ws_, PrintedLine().at(TextColumn, text[static_cast<size_t>(i)]).text());
    library::PrintLine(ws_);
    line_ += 3 + (n > 3 ? n - 3 : 0) + 1;
}

}  // namespace

}  // namespace vendors
