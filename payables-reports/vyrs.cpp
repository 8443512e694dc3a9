// VYRS, the annual purchase figures: start-up, the three selection steps, the report,
// leaving; the year step, the vendor block, the totals block and the heading follow as small
// named pieces.
#include "payables-reports/vyrs.h"

#include <array>
#include <optional>
#include <string>

#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/sysparam.h"
#include "library/printing/printing.h"
#include "library/reports/reports.h"
#include "library/windows/windowdraw.h"
#include "payables-reports/purchasefiles.h"
#include "payables-reports/vendorreport.h"
#include "vendors/vendorrange.h"

namespace payables {

using library::PadToWidth;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::Workstation;
using vendors::PurchaseHistoryRecord;
using vendors::VendorRecord;

namespace {

constexpr int PurchaseFile = 5;
constexpr int ProgressColumn = 47;        // the vendor code inside "Printing vendor [      ]"
constexpr int PageMargin = 6;
constexpr int BlockLines = 4;             // a block (or the totals) starts a page when it would pass the margin
constexpr int HeadingLines = 5;

const library::ReportTables Tables = {
    .labels = {"Please specify vendor code to start", "", "Please specify vendor code to stop", "",
               "Please specify which year to be printed"},
    .stepLabels = {1, 3, 5},
    // name, periods 1..6 (and 7..12 on the next line), the year's total
    .printColumns = {1, 34, 41, 54, 67, 80, 93, 106, 121},
};
constexpr int FirstAmountColumn = 3;      // print column of period 1 (and 7)
constexpr int TotalColumn = 9;
const std::string AmountMask = "#########.##";

// The year step's letters and words, by fiscal slot 1 (last) to 3 (next).
struct YearChoice {
    char letter;
    const char* hint;      // before the full year in the hint
    const char* after;     // after it
    const char* taken;
};
const std::array<YearChoice, 3> YearChoices = {{
    {'L', "'L'ast year (", ") ", "Print report with last year's figures."},
    {'C', "'C'urrent year (", ") ", "Print report with this year's figures."},
    {'N', "or 'N'ext year (", ")", "Print report with next year's figures."},
}};

// The amounts of a block or the totals: the previous year, periods 1..12, and the year.
struct YearFigures {
    double previousYear = 0;
    std::array<double, 13> periods{};   // [1..12]
    double year = 0;

    void add(const YearFigures& f) {
        previousYear = library::RoundReal(previousYear + f.previousYear, 2);
        for (size_t k = 1; k <= 12; ++k) periods[k] = library::RoundReal(periods[k] + f.periods[k], 2);
        year = library::RoundReal(year + f.year, 2);
    }
};

class AnnualPurchases : public VendorReportProgram {
public:
    explicit AnnualPurchases(Workstation& ws) : VendorReportProgram(ws, "VYRS", Tables) {}

private:
    void openFiles() override {
        parameters_ = library::LoadSystemParameters(ws_, "VYRS");
        sources_.open(ws_);
    }
    StepEnd runStep(int step, const PromptStep& place) override;
    void printReport() override { annualPurchaseReport(); }
    void annualPurchaseReport();
    StepEnd askYear(const PromptStep& place);
    std::string yearCode(int slot) const { return parameters_.years[static_cast<size_t>(slot)].yearCode(); }

    bool printAnnualBlock(const VendorRecord& v);
    void printFigures(const std::string& first, const std::string& name, const YearFigures& f);
    std::string labelRow(int firstPeriod) const;
    void printHeading();
    bool roomFor() const { return run_.lineCount + BlockLines <= library::SavedPageLength(ws_) - PageMargin; }

    library::SystemParameters parameters_;
    PurchaseYearFile file_{PurchaseFile};

    int slot_ = 0;                       // the chosen fiscal year: 1 last, 2 this, 3 next
    std::array<std::string, 13> labels_; // "Jan 91" for periods 1..12
    YearFigures totals_;
};

}  // namespace

// =======================================================================================
// The program

void VYRS0631(Workstation& ws) { AnnualPurchases(ws).run(); }

namespace {

// =======================================================================================
// The selection steps

StepEnd AnnualPurchases::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: {
            // A blank start takes the first live vendor, whatever its index key.
            vendors::VendorStep how;
            how.keyMustMatch = false;
            return vendors::AskStartVendor(run_, sources_, place, range_, how);
        }
        case 2: return vendors::AskStopVendor(run_, sources_, place, range_, BeepingVendorStep());
        default: return askYear(place);
    }
}

// Only a year that is set up is offered and taken, and only when its purchase file holds
// postings; a refused letter opens no file.
StepEnd AnnualPurchases::askYear(const PromptStep& place) {
    PromptStep step = place;
    step.help = " Enter ";
    for (int slot = 1; slot <= 3; ++slot) {
        const YearChoice& c = YearChoices[static_cast<size_t>(slot - 1)];
        if (parameters_.yearSet[static_cast<size_t>(slot)])
            step.help += c.hint + library::FullYearText(yearCode(slot)) + c.after;
    }
    const std::string preset = slot_ > 0 ? std::string(1, YearChoices[static_cast<size_t>(slot_ - 1)].letter) : "";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, preset), [&](const std::string& text) {
        const std::string typed = library::TrimRight(text);
        for (int slot = 1; slot <= 3; ++slot) {
            const YearChoice& c = YearChoices[static_cast<size_t>(slot - 1)];
            if (typed != std::string(1, c.letter)) continue;
            if (!parameters_.yearSet[static_cast<size_t>(slot)]) return StepAnswer::Refuse();
            if (!file_.open(ws_, yearCode(slot)))
                return StepAnswer::RefuseWith("There is no posting to " + library::FullYearText(yearCode(slot)) + ".");
            slot_ = slot;
            return StepAnswer::Accept(c.taken);
        }
        return StepAnswer::Refuse();
    });
}

// =======================================================================================
// The report

void AnnualPurchases::annualPurchaseReport() {
    const library::FiscalYearRecord& year = parameters_.years[static_cast<size_t>(slot_)];
    for (size_t k = 1; k <= 12; ++k) labels_[k] = PadToWidth(MonthAndYear(year.periodEnd[k]), 6);

    library::BeginReportBody(run_, "Printing vendor [      ]", 30, "Press <esc> to halt printing.");
    printHeading();
    vendors::VendorWalk walk(ws_, sources_, range_);
    for (vendors::VendorWalk::Step step = walk.step(); step != vendors::VendorWalk::Step::End; step = walk.step()) {
        if (step == vendors::VendorWalk::Step::Passed) continue;
        if (PurchaseRecordOf(walk.vendor(), slot_) == 0) continue;
        if (library::CancelledByEscape(run_)) break;
        printAnnualBlock(walk.vendor());
    }
    if (!roomFor()) printHeading();
    printFigures("Totals : ", "", totals_);
    library::EndReportBody(run_, true);
}

// A vendor whose record is not its own, or who bought nothing in the twelve periods, is not
// printed (a previous-year total alone does not count). True when printed.
bool AnnualPurchases::printAnnualBlock(const VendorRecord& v) {
    library::draw::normalColours(ws_);
    ws_.screen.printAt(run_.frameRow(), ProgressColumn, PadToWidth(v.vendorCode, 6));
    const std::optional<PurchaseHistoryRecord> record = file_.recordOf(ws_, v, PurchaseRecordOf(v, slot_));
    if (!record) return false;
    YearFigures f;
    f.previousYear = record->roundedPurchases(0);
    bool bought = false;
    for (int k = 1; k <= 12; ++k) {
        f.periods[static_cast<size_t>(k)] = record->roundedPurchases(k);
        bought = bought || f.periods[static_cast<size_t>(k)] != 0;
        f.year = library::RoundReal(f.year + f.periods[static_cast<size_t>(k)], 2);
    }
    if (!bought) return false;
    if (!roomFor()) printHeading();
    printFigures("Vendor : " + PadToWidth(v.vendorCode, 6), PadToWidth(v.vendorName, 30), f);
    totals_.add(f);
    return true;
}

// Five lines: the caption with the labels of periods 1-6, the name with their amounts and
// the previous year's total, the labels of periods 7-12, their amounts with the year's
// total, and an empty line.
void AnnualPurchases::printFigures(const std::string& first, const std::string& name, const YearFigures& f) {
    const auto amounts = [&](int firstPeriod, double total, const std::string& lead) {
        library::PrintedLine l;
        if (!lead.empty()) l.at(1, lead);
        for (int i = 0; i < 6; ++i)
            l.at(Tables.printColumn(FirstAmountColumn + i),
                 library::FormatWithMask(f.periods[static_cast<size_t>(firstPeriod + i)], AmountMask));
        l.at(Tables.printColumn(TotalColumn), library::FormatWithMask(total, AmountMask));
        return l.text();
    };
    const int labelColumn = Tables.printColumn(FirstAmountColumn);
    library::PrintLine(ws_, library::PrintedLine().at(1, first).at(labelColumn, labelRow(1) + "  Last Yr Total").text());
    library::PrintLine(ws_, amounts(1, f.previousYear, name));
    library::PrintLine(ws_, library::PrintedLine().at(labelColumn, labelRow(7) + "  This Yr Total").text());
    library::PrintLine(ws_, amounts(7, f.year, ""));
    library::PrintLine(ws_);
    run_.lineCount += 5;
}

// "----- Jan 91 ----- Feb 91 ..." over six periods, each label above its amount.
std::string AnnualPurchases::labelRow(int firstPeriod) const {
    const auto label = [&](int i) { return labels_[static_cast<size_t>(firstPeriod + i)]; };
    return "----- " + label(0) + " ----- " + label(1) + " ----- " + label(2) + " " + "----- " + label(3) + " ----- " +
           label(4) + " ----- " + label(5);
}

// Five lines: the company and page, the accounting date with the title, the full year, two
// empty lines.
void AnnualPurchases::printHeading() {
    library::SPTOF(ws_, run_.page, run_.lineCount);
    library::PrintCompanyLine(run_);
    library::PrintText(ws_, library::FormatDateDotted(ws_.state.accountingDate));
    library::SPTITLE(ws_, "Annual Purchase Figures", library::ReportWidth, ws_.state.condensedPrint);
    library::SPTITLE(ws_, library::FullYearText(yearCode(slot_)), library::ReportWidth, ws_.state.condensedPrint);
    library::PrintLine(ws_);
    library::PrintLine(ws_);
    run_.lineCount = HeadingLines;
    run_.headingDue = false;
}

}  // namespace

}  // namespace payables
