// VOLD, the aged payables report: start-up, the ten selection steps, the report, leaving;
// the steps, the vendor line, the heading and the totals follow as small named pieces.
#include "payables-reports/vold.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/printing/printing.h"
#include "library/reports/reports.h"
#include "library/windows/windowdraw.h"
#include "payables-reports/agedpayables.h"
#include "payables-reports/reportsteps.h"
#include "payables-reports/vendorreport.h"
#include "vendors/vendorrange.h"

namespace payables {

using library::PadToWidth;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::Workstation;

namespace {

constexpr int LedgerFile = 5;
constexpr int LimitColumn = 45;           // the ageing limits are asked and shown here
// Ageing by days asks the seven common steps and then three limits; ageing by calendar month stops
// after the seventh.
constexpr int DaysSteps = 10, MonthsSteps = 7;

// The last three numbers in stepLabels, 13 to 15, lie beyond the eleven labels, because
// askAgingLimit supplies the label of a limit step itself.
const library::ReportTables Tables = {
    .labels = {"Please specify report type", "Please specify report detail", "", "Please specify division to print",
               "", "Please specify report date", "", "Please specify vendor code to start",
               "Please specify vendor code to stop", "", "Please specify currency code to be printed"},
    .stepLabels = {1, 2, 4, 6, 8, 9, 11, 13, 14, 15},
    // vendor code, name, terms, telephone, current, over limits 1 to 3, balance
    .printColumns = {1, 8, 39, 46, 61, 75, 90, 104, 118},
};
constexpr int TotalsColumn = 8;

// Each name is filled with leading blanks to nine characters, so the heading keeps its width
// whatever the month.
const std::array<std::string, 12> MonthNames = {"  January", " February", "    March", "    April",
                                                "      May", "     June", "     July", "   August",
                                                "September", "  October", " November", " December"};

// The labels the limit steps print for themselves (rows 15 to 17), and their words.
const std::array<std::string, 3> LimitLabels = {"Number of days for first aging  ?  OVER",
                                                "Number of days for second aging ?  OVER",
                                                "Number of days for third aging  ?  OVER"};
const std::array<std::string, 3> LimitWords = {"first", "second", "third"};
const std::array<int, 3> DefaultLimits = {30, 60, 90};

// A number as the old print of a number shows it: a leading blank for one not negative.
std::string numberWithSign(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

// An amount column: the magnitude through the mask, "dr" directly after a negative one.
std::string amountText(double amount) {
    // The digits keep their place because "dr" follows them. Twelve characters of mask and two of
    // "dr" make 14, exactly the narrowest distance between two amount columns, so a wider mask
    // would run into the next one.
    return library::FormatWithMask(std::fabs(amount), "#,###,###.##") + (amount < 0 ? "dr" : "");
}

// The program's state for one run.
class AgedPayables : public VendorReportProgram {
public:
    explicit AgedPayables(Workstation& ws) : VendorReportProgram(ws, "VOLD", Tables) {}

private:
    void openFiles() override;
    // limitsAscend answers 0 when the selections can stand, or else the number of the step to ask
    // again.
    bool askSelections() override { return stepLoop([this] { return limitsAscend(); }); }
    StepEnd runStep(int step, const PromptStep& place) override;
    void printReport() override { printAgedPayables(); }
    void printAgedPayables();
    StepEnd askAgingMethod(const PromptStep& place);
    StepEnd askDocumentSelection(const PromptStep& place);
    StepEnd askReportDate(const PromptStep& place);
    StepEnd askAgingLimit(int k, const PromptStep& place);
    int limitsAscend();
    // Shared by the limit step, which tests a new entry, and by limitsAscend, which tests the
    // stored values.
    StepAnswer limitOrder(int k, int value) const;

    void listVendor(const vendors::VendorRecord& v, const AgingBuckets& b);
    void printAgingVendorLine(const vendors::VendorRecord& v, const AgingBuckets& b);
    void printAgingHeading();
    void printTotals();
    bool byDays() const { return selection_.method == AgingSelection::Method::Days; }

    AgingSelection selection_;

    // The report
    std::string suffix_;                 // ", deposits only", ", payables only" or ""
    std::string dateText_;               // the report date in words
    std::array<int, 4> months_{};        // calendar mode: the report month and the three before
    std::array<double, 4> totals_{};
    double grandBalance_ = 0;
    // Printing totals depends on this flag, set once a vendor line has been printed, and not on
    // the amount, since balances can cancel out to 0.
    bool anyListed_ = false;
};

}  // namespace

// =======================================================================================
// The program

void VOLD0631(Workstation& ws) { AgedPayables(ws).run(); }

namespace {

// =======================================================================================
// Start-up

// The exchange rate of the posting control record, to 3 decimals; a missing or 0 rate
// counts as 1, so that foreign debts never drop out of the report.
void AgedPayables::openFiles() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "VOLD");
    // Remains 0 without a posting control record, and effectiveRate then settles the rate used for
    // ageing.
    float rate = 0;
    if (parameters.postingControlSet)
        rate = library::RoundFieldSingle(library::PackSingle(parameters.postingControl.exchangeRate), 3);
    selection_.rate = library::effectiveRate(rate);
    selection_.countryCode = ws_.state.countryCode;
    // Gives the report date step its preset; an accepted answer there replaces it.
    selection_.reportDate = ws_.state.accountingDate;

    sources_.open(ws_);
    library::OpenLedgerFile(ws_, LedgerFile);
}

// =======================================================================================
// The selection steps

StepEnd AgedPayables::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: return askAgingMethod(place);
        case 2: return askDocumentSelection(place);
        case 3: return library::AskDivisionFilter(run_, place);
        case 4: return askReportDate(place);
        case 5: return vendors::AskStartVendor(run_, sources_, place, range_);
        case 6: return vendors::AskStopVendor(run_, sources_, place, range_);
        case 7: return library::AskCurrencyFilter(run_, place);
        // Steps 8, 9 and 10 become limits 1, 2 and 3.
        default: return askAgingLimit(step - 7, place);
    }
}

StepEnd AgedPayables::askAgingMethod(const PromptStep& place) {
    PromptStep step = place;
    step.help = "Enter '1' for aging by days" " or '2' for aging by calendar.";
    const std::string preset = byDays() ? "1" : "2";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, preset), [&](const std::string& text) {
        const std::string typed = library::TrimRight(text);
        if (typed == "1") {
            selection_.method = AgingSelection::Method::Days;
            // Moves the end of the step loop, so the choice made in step 1 decides whether the
            // limit steps are asked. Going back and changing the method changes it again.
            run_.lastStep = DaysSteps;
            return StepAnswer::Accept("Print Accounts " "Payable Aging Report aged exactly by days.");
        }
        if (typed == "2") {
            selection_.method = AgingSelection::Method::CalendarMonths;
            run_.lastStep = MonthsSteps;
            // These are the rows of the limit steps. They are blanked in case the limits were
            // asked before the user came back and chose the calendar.
            for (int row = 15; row <= 17; ++row) library::ShowOnStepRow(ws_, row, "");
            return StepAnswer::Accept("Print Accounts " "Payable Aging Report aged by calendar month.");
        }
        return StepAnswer::Refuse();
    });
}

StepEnd AgedPayables::askDocumentSelection(const PromptStep& place) {
    PromptStep step = place;
    step.help = "Enter 'P'ayables only, 'D'eposits only or 'B'oth.";
    return AskDocumentSelection(run_, step, selection_.documents, "Print payables and deposits.");
}

// The date field checks the date itself (a real date within the three fiscal years).
StepEnd AgedPayables::askReportDate(const PromptStep& place) {
    return library::AskReportDate(run_, place, selection_.reportDate);
}

// A limit must lie above the one before it. A cleared entry takes the default its help
// names (30, 60 or 90).
StepEnd AgedPayables::askAgingLimit(int k, const PromptStep& place) {
    // k counts the limits from 1, while the label, word, default and limit arrays count from 0.
    const size_t i = static_cast<size_t>(k - 1);
    PromptStep step = place;
    step.label = LimitLabels[i];
    step.answerColumn = LimitColumn;
    step.help = "Enter number of days for" " " + LimitWords[i] + " aging, clear entry and <enter> for OVER " +
                std::to_string(DefaultLimits[i]) + ".";
    // Three characters wide, so a limit can have at most three digits.
    library::FieldEdit field = library::StepField(step, 3, std::to_string(selection_.limits[i]));
    field.numeric = -1;
    return library::RunFieldStep(run_, step, field, [&, i, k](const std::string& text) {
        const int value = library::IsBlank(text) ? DefaultLimits[i] : static_cast<int>(library::FieldValue(text));
        // Tested before the value is stored, so a refused entry leaves the earlier limit in force.
        const StepAnswer order = limitOrder(k, value);
        if (order.kind != StepAnswer::Kind::Accepted) return order;
        selection_.limits[i] = value;
        // The three labels have 39 characters each; filling them to 40 puts one blank before the
        // number and lines the answers up.
        return StepAnswer::Accept(PadToWidth(LimitLabels[i], LimitColumn - 5) + std::to_string(value));
    });
}

// Compares with the preceding limit alone. With 30 stored as the first, a second limit of 20 is
// refused as prior, 30 as similar, and 31 passes. The first limit has nothing before it and is
// accepted as it is.
StepAnswer AgedPayables::limitOrder(int k, int value) const {
    if (k == 1) return StepAnswer::Accept("");
    const int before = selection_.limits[static_cast<size_t>(k - 2)];
    const std::string& word = LimitWords[static_cast<size_t>(k - 2)];
    if (value < before) return StepAnswer::RefuseWith("This is prior to the " + word + " aging.");
    if (value == before) return StepAnswer::RefuseWith("This is similar to the " + word + " aging.");
    return StepAnswer::Accept("");
}

// At the confirmation: going back may have changed a limit, so they must still ascend;
// otherwise the later limit's step asks again, with its message.
int AgedPayables::limitsAscend() {
    if (!byDays()) return 0;
    for (int k = 2; k <= 3; ++k) {
        // Raising the first of 30, 60 and 90 to 70 passes its own step, but here the second limit,
        // 60, lies below 70. The answer is then 7 + 2 = 9, the step that asks for the second
        // limit.
        const StepAnswer order = limitOrder(k, selection_.limits[static_cast<size_t>(k - 1)]);
        if (order.kind == StepAnswer::Kind::Accepted) continue;
        ws_.screen.beep();
        library::ClearStepHelp(ws_);
        library::SPSPACE(ws_, order.text, 24, ws_.state.colours[library::messageColour]);
        library::ClearStepHelp(ws_);
        return 7 + k;
    }
    return 0;
}

// =======================================================================================
// The report

void AgedPayables::printAgedPayables() {
    if (!byDays()) {
        // Characters 3 and 4 of the date are the month. The loop counts back over the year's
        // start: 900215 gives 2, 1, 12 and 11. Only the column captions of the calendar heading
        // use these numbers.
        int month = std::atoi(selection_.reportDate.substr(2, 2).c_str());
        for (int& m : months_) {
            if (month < 1) month = 12;
            m = month--;
        }
    }
    suffix_ = selection_.documents == 'D' ? ", deposits only" : selection_.documents == 'P' ? ", payables only" : "";
    library::SPREPDAT(selection_.reportDate, dateText_);
    // The grouping of open items reads the filter from selection_, while the division step leaves
    // it in run_, so it is copied before the first vendor.
    selection_.divisionFilter = run_.divisionFilter;

    library::BeginReportBody(run_, "Printing vendor [      ]", 30);

    // 47 is where the code's blanks begin: the progress text starts at column 30 and "Printing
    // vendor [" has 17 characters. The function returns true to go on to the next vendor and false
    // to stop.
    eachVendor(47, [this](const vendors::VendorRecord& v, int) {
        const AgingBuckets b = AgeOpenItems(CollectOpenItems(ws_, LedgerFile, v, selection_), selection_);
        // A vendor whose items come to exactly 0 is left out altogether, and its columns are not
        // added to the totals either.
        if (b.balance == 0) return true;
        // Esc before a vendor is listed; the totals are those of the vendors printed.
        if (b.listed && library::EscapePressed(ws_)) {
            // Esc may come before a first vendor line, so the heading is printed if still due and
            // the notice does not stand on a page without one.
            if (run_.headingDue) printAgingHeading();
            library::PrintLine(ws_, library::AtColumn(52, "- Report Printing Cancelled -"));
            ++run_.lineCount;
            return false;
        }
        grandBalance_ = library::RoundReal(grandBalance_ + b.balance, 2);
        // Rounded at each step like the balance, so the column totals stay in whole cents.
        for (size_t k = 0; k < totals_.size(); ++k) totals_[k] = library::RoundReal(totals_[k] + b.columns[k], 2);
        if (b.listed) listVendor(v, b);
        return true;
    });

    if (anyListed_) printTotals();
    // The heading waits for the first line to print, so a heading no longer due means that
    // something was printed, and this is passed on to the ending.
    library::EndReportBody(run_, !run_.headingDue);
}

void AgedPayables::listVendor(const vendors::VendorRecord& v, const AgingBuckets& b) {
    if (run_.headingDue) printAgingHeading();
    printAgingVendorLine(v, b);
    anyListed_ = true;
    ++run_.lineCount;
    // The page is tested after the line is counted, so the heading of the next page is printed at
    // once, even when no further vendor follows.
    if (run_.lineCount > ws_.state.linesPerPage - 9) printAgingHeading();
}

void AgedPayables::printAgingVendorLine(const vendors::VendorRecord& v, const AgingBuckets& b) {
    std::string terms = "C.O.D.";
    // Net days take precedence: 30 gives "Net 30" whatever the due day. With no net days a due day
    // of 15 gives "Due 15", and with neither the terms stay "C.O.D.".
    if (v.netDays != 0)
        terms = "Net " + std::to_string(v.netDays);
    else if (v.dueDayOfMonth != 0)
        terms = "Due " + std::to_string(v.dueDayOfMonth);
    library::PrintedLine line;
    line.at(Tables.printColumn(1), PadToWidth(v.vendorCode, 6))
        .at(Tables.printColumn(2), PadToWidth(v.vendorName, 30))
        .at(Tables.printColumn(3), terms)
        .at(Tables.printColumn(4), library::RightJustify(library::TrimRight(v.telephone), 14));
    for (int k = 0; k < 4; ++k) line.at(Tables.printColumn(5 + k), amountText(b.columns[static_cast<size_t>(k)]));
    line.at(Tables.printColumn(9), amountText(b.balance));
    library::PrintLine(ws_, line.text());
}

// Ten lines: the common heading with the ageing line under the title.
void AgedPayables::printAgingHeading() {
    // Half the suffix length, by which the second title starts further left so that it stays
    // centred. Without a suffix 0.5 rounds to 0 and the title by days starts at 55; ", payables
    // only" has 15 characters, gives 8, and moves it to 47.
    const double half = (static_cast<double>(suffix_.size()) + 1) / 2;
    library::ReportHeading h;
    h.divisionLine = true;
    std::string columns;
    if (byDays()) {
        const int column = 55 - library::RoundHalfEven(half);
        h.titles = {{"Aged Accounts Payable Report"},
                    {library::AtColumn(column, "(Aged exactly by days" + suffix_ + ")"), false},
                    {dateText_}};
        const auto& l = selection_.limits;
        h.columns1 = "V e n d o r                           Terms       " "Telephone      Current      " +
                     numberWithSign(l[0]) + " Days       " + numberWithSign(l[1]) + " Days      " +
                     numberWithSign(l[2]) + " Days       Balance";
    } else {
        const int column = 59 - library::RoundHalfEven(half);
        h.titles = {{"Aged Accounts Payable Report"},
                    {library::AtColumn(column, "(Aged by months" + suffix_ + ")"), false},
                    {dateText_}};
        // Turns a month number from 1 to 12 into an index from 0. It needs months_ filled by
        // printAgedPayables first, since its starting zeros would point before the array.
        const auto name = [&](size_t i) { return MonthNames[static_cast<size_t>(months_[i] - 1)]; };
        h.columns1 = "V e n d o r                           Terms        " "Telephone   " + name(0) + "     " +
                     name(1) + "      " + name(2) + "     " + name(3) + "       Balance";
    }
    h.columns2 = "Code   Name                                    " + library::Blanks(57) + "                      Due";
    library::PrintReportHeading(run_, h);
}

void AgedPayables::printTotals() {
    // The closing block has three lines: the rule, the totals and the percentages. It may
    // therefore use lines that listVendor keeps free; with 66 lines per page a new page starts
    // above 63, not above 57.
    if (run_.lineCount > ws_.state.linesPerPage - 3) printAgingHeading();
    library::PrintLine(ws_, std::string(library::ReportWidth, '-'));
    ++run_.lineCount;
    // A balance of 0.00 has no percentages.
    if (grandBalance_ == 0) return;
    library::PrintedLine totals;
    totals.at(TotalsColumn, "Totals");
    for (int k = 0; k < 4; ++k) totals.at(Tables.printColumn(5 + k), amountText(totals_[static_cast<size_t>(k)]));
    totals.at(Tables.printColumn(9), amountText(grandBalance_));
    library::PrintLine(ws_, totals.text());
    library::PrintedLine percent;
    percent.at(TotalsColumn, "Percent Totals");
    // Five columns to the right of the amounts. A seven-character percentage at 66 and a
    // twelve-character amount at 61 both end at 72, so the figures stand flush right under each
    // other.
    const std::array<int, 4> percentColumns = {66, 80, 95, 109};
    for (size_t k = 0; k < 4; ++k)
        percent.at(percentColumns[k], library::FormatWithMask(totals_[k] / grandBalance_ * 100, "####.#%"));
    library::PrintLine(ws_, percent.text());
    run_.lineCount += 2;
}

}  // namespace

}  // namespace payables
