// VANL, the vendor purchase analysis: start-up, the seven selection steps, the report,
// leaving; the selection list, the vendor line, the last purchase and the heading follow as
// small named pieces.
#include "payables-reports/vanl.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/sysparam.h"
#include "library/printing/printing.h"
#include "library/reports/reports.h"
#include "library/sorts/sorts.h"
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

constexpr int ProgressColumn = 47;        // the vendor code inside "Printing vendor [      ]"
constexpr int PageMargin = 9;             // a new page once the page holds more than its length less this
constexpr int ReportYearFile = 5;         // the purchase history of the report year; 6 and 7 the two before

const library::ReportTables Tables = {
    .labels = {"Please specify report date", "", "Please specify vendor code to start", "",
               "Please specify vendor code to stop", "", "Please specify currency code to be printed", "",
               "Please specify sort on this year or this month", "",
               "Do you wish to print vendors with no month-to-date purchases",
               "Do you wish to print vendors with no year-to-date purchases"},
    .stepLabels = {1, 3, 5, 7, 9, 11, 12},
    // code, name, last purchase, month this year and last year, change, year to date likewise
    .printColumns = {1, 10, 44, 57, 71, 85, 97, 111, 125},
};
const std::string AmountMask = "##,###,###.##";

// The report date's month in the heading, centred in nine characters.
const std::array<std::string, 12> MonthNames = {" January ", "February ", "  March  ", "  April  ",
                                                "   May   ", "  June   ", "  July   ", " August  ",
                                                "September", " October ", "November ", "December "};

// One selected vendor, 12 bytes as the numeric heap sort takes them: the sort key (8-byte
// real), the vendor's record in the vendor file and its record in the report year's purchase
// history (2-byte integers, 0 = none).
struct PurchaseSelectionEntry {
    double sortKey = 0;
    int16_t vendorRecord = 0;
    int16_t purchaseRecord = 0;

    std::string pack() const {
        return library::PackDouble(sortKey) + library::PackInt16(vendorRecord) + library::PackInt16(purchaseRecord);
    }
    static PurchaseSelectionEntry unpack(const std::string& bytes) {
        return {library::UnpackDouble(library::BytesAt(bytes, 1, 8)), library::UnpackInt16(library::BytesAt(bytes, 9, 2)),
                library::UnpackInt16(library::BytesAt(bytes, 11, 2))};
    }
};

// The four totals, each to the cent.
struct PurchaseTotals {
    double monthThisYear = 0, monthLastYear = 0, yearThisYear = 0, yearLastYear = 0;
};
double addCents(double sum, double amount) { return library::RoundReal(sum + amount, 2); }

// The last month 1..upTo with purchases; 0 when none.
int lastMonthWithPurchases(const PurchaseHistoryRecord& r, int upTo) {
    for (int k = upTo; k >= 1; --k)
        if (r.roundedPurchases(k) != 0) return k;
    return 0;
}

std::string monthEnd(const std::string& date) {
    if (date.size() < 6) return date;
    const int days = library::DaysInMonth(std::atoi(date.substr(0, 2).c_str()), std::atoi(date.substr(2, 2).c_str()));
    if (days == 0) return date;
    return date.substr(0, 4) + static_cast<char>('0' + days / 10) + static_cast<char>('0' + days % 10);
}

class PurchaseAnalysis : public VendorReportProgram {
public:
    explicit PurchaseAnalysis(Workstation& ws) : VendorReportProgram(ws, "VANL", Tables) {}

private:
    void openFiles() override {
        parameters_ = library::LoadSystemParameters(ws_, "VANL");
        sources_.open(ws_);
        reportDate_ = monthEnd(ws_.state.accountingDate);
    }
    StepEnd runStep(int step, const PromptStep& place) override;
    void printReport() override { purchaseAnalysisReport(); }
    void purchaseAnalysisReport();
    StepEnd askSort(const PromptStep& place);
    StepEnd askWithoutPurchases(const PromptStep& place, std::string& answer, const std::string& span);

    bool openPurchaseFiles();
    std::vector<std::string> selectVendors();
    void printPurchaseLine(const VendorRecord& v, const std::optional<PurchaseHistoryRecord>& thisYear);
    std::string lastPurchase(const VendorRecord& v, const std::optional<PurchaseHistoryRecord>& thisYear) const;
    void printHeading();
    void printTotals();
    const library::FiscalYearRecord& fiscalYear(int y) const { return parameters_.years[static_cast<size_t>(y)]; }
    // Year y less `back` years: its file (0 the report year's) and its vendor field.
    const PurchaseYearFile& fileBack(int back) const { return files_[static_cast<size_t>(back)]; }
    std::optional<PurchaseHistoryRecord> recordBack(const VendorRecord& v, int back) const {
        return fileBack(back).recordOf(ws_, v, PurchaseRecordOf(v, year_ - back));
    }

    library::SystemParameters parameters_;
    const vendors::VendorStep rangeStep_ = BeepingVendorStep();

    // The answers
    std::string reportDate_;             // always a month's last day
    int period_ = 0;                     // the period of the date as typed (1..36)
    std::string sort_;                   // "Y", "M" or "" (no sort)
    std::string withoutMonth_ = "Y";     // "Y": vendors without purchases in the month too
    std::string withoutYear_ = "Y";      // "Y": vendors without purchases in the year too

    // The report
    int year_ = 0;                       // 1 last, 2 this, 3 next fiscal year
    int month_ = 0;                      // the period within that year
    std::array<PurchaseYearFile, 3> files_ = {PurchaseYearFile(ReportYearFile), PurchaseYearFile(ReportYearFile + 1),
                                              PurchaseYearFile(ReportYearFile + 2)};
    std::string dateText_;               // the report date in words
    PurchaseTotals totals_;
};

}  // namespace

// =======================================================================================
// The program

void VANL0631(Workstation& ws) { PurchaseAnalysis(ws).run(); }

std::string PercentChangeText(double thisYear, double lastYear) {
    if (lastYear == 0) return "   N.A.";
    const float change = static_cast<float>((thisYear - lastYear) / lastYear * 100);
    if (change > 99999.9f) return ">100000";
    if (change < -9999.9f) return " <10000";
    return library::FormatWithMask(change, "#####.#");
}

namespace {

// =======================================================================================
// The selection steps

StepEnd PurchaseAnalysis::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1:
            // The report date is the month's end; the period is the date's as typed.
            return library::AskReportDate(run_, place, reportDate_, [this](const std::string& typed) {
                period_ = ws_.state.lastDatePeriod;
                return monthEnd(typed);
            });
        case 2: return vendors::AskStartVendor(run_, sources_, place, range_, rangeStep_);
        case 3: return vendors::AskStopVendor(run_, sources_, place, range_, rangeStep_);
        case 4: return library::AskCurrencyFilter(run_, place);
        case 5: return askSort(place);
        case 6: return askWithoutPurchases(place, withoutMonth_, "month-to-date");
        default: return askWithoutPurchases(place, withoutYear_, "year-to-date");
    }
}

// Any answer but "Y" or "M" is no sort.
StepEnd PurchaseAnalysis::askSort(const PromptStep& place) {
    PromptStep step = place;
    step.help = "Enter 'Y' for This Year, " "'M' for This Month or <enter> for no sort";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, sort_), [&](const std::string& text) {
        const std::string typed = library::TrimRight(text);
        sort_ = typed == "Y" || typed == "M" ? typed : "";
        if (sort_ == "Y") return StepAnswer::Accept("Print report sorted by This Year.");
        if (sort_ == "M") return StepAnswer::Accept("Print report sorted by This Month.");
        return StepAnswer::Accept("Print unsorted report.");
    });
}

StepEnd PurchaseAnalysis::askWithoutPurchases(const PromptStep& place, std::string& answer, const std::string& span) {
    PromptStep step = place;
    step.label += "?";
    step.help = "Enter 'Y'es or 'No'";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, answer), [&](const std::string& text) {
        const std::string typed = library::TrimRight(text);
        if (typed == "N") {
            answer = typed;
            return StepAnswer::Accept("Print only vendors with " + span + " purchases.");
        }
        if (typed == "Y") {
            answer = typed;
            return StepAnswer::Accept("Print vendors without " + span + " purchases");
        }
        return StepAnswer::Refuse();
    });
}

// =======================================================================================
// The report

void PurchaseAnalysis::purchaseAnalysisReport() {
    year_ = (period_ - 1) / 12 + 1;
    month_ = period_ - 12 * (year_ - 1);
    // Without postings in the report year there is nothing to print: back to the menu.
    if (period_ < 1 || period_ > 36 || !openPurchaseFiles()) return;
    library::SPREPDAT(reportDate_, dateText_);

    std::vector<std::string> selected = selectVendors();
    const int count = static_cast<int>(selected.size()) - 1;
    const bool sorted = !sort_.empty();
    if (sorted) library::SPIHEAPN(1, 8, count, selected);

    library::BeginReportBody(run_, "Printing vendor [      ]", 30);
    printHeading();
    for (int i = 1; i <= count; ++i) {
        if (library::CancelledByEscape(run_)) break;
        // Sorted ascending: the largest figure is the last entry.
        const PurchaseSelectionEntry e = PurchaseSelectionEntry::unpack(selected[static_cast<size_t>(sorted ? count + 1 - i : i)]);
        const VendorRecord v = sources_.read(ws_, e.vendorRecord);
        const std::optional<PurchaseHistoryRecord> thisYear =
            e.purchaseRecord > 0 ? fileBack(0).recordOf(ws_, v, e.purchaseRecord) : std::nullopt;
        library::draw::normalColours(ws_);
        ws_.screen.printAt(run_.frameRow(), ProgressColumn, PadToWidth(v.vendorCode, 6));
        printPurchaseLine(v, thisYear);
        ++run_.lineCount;
        if (run_.lineCount > library::SavedPageLength(ws_) - PageMargin) printHeading();
    }
    printTotals();
    library::EndReportBody(run_, true);
}

// The files of the report year and of the two years before it, where the report needs them;
// each is opened once for the run. False when the report year's file is missing or empty.
bool PurchaseAnalysis::openPurchaseFiles() {
    const std::string code = parameters_.yearSet[static_cast<size_t>(year_)] ? fiscalYear(year_).yearCode() : "";
    if (!files_[0].open(ws_, code)) return false;
    for (int back = 1; back < year_; ++back)
        files_[static_cast<size_t>(back)].open(ws_, EarlierYearCode(code, back));
    return true;
}

// The selection pass over the range in code order: the list (element 0 unused) grows with
// the vendors selected, and this year's totals cover them all.
std::vector<std::string> PurchaseAnalysis::selectVendors() {
    std::vector<std::string> selected(1);
    eachVendor(0, [&](const VendorRecord& v, int record) {
        const std::optional<PurchaseHistoryRecord> thisYear = recordBack(v, 0);
        const double month = thisYear ? thisYear->periodToDate(month_) : 0;
        const double year = thisYear ? library::RoundReal(thisYear->yearToDate(month_), 2) : 0;
        if (!(withoutMonth_ == "Y" || month > 0) || !(withoutYear_ == "Y" || year > 0)) return true;
        PurchaseSelectionEntry e;
        e.sortKey = sort_ == "M" ? month : year;
        e.vendorRecord = static_cast<int16_t>(record);
        e.purchaseRecord = thisYear ? static_cast<int16_t>(PurchaseRecordOf(v, year_)) : 0;
        selected.push_back(e.pack());
        totals_.monthThisYear = addCents(totals_.monthThisYear, month);
        totals_.yearThisYear = addCents(totals_.yearThisYear, year);
        return true;
    });
    return selected;
}

void PurchaseAnalysis::printPurchaseLine(const VendorRecord& v, const std::optional<PurchaseHistoryRecord>& thisYear) {
    const double month = thisYear ? thisYear->periodToDate(month_) : 0;
    const double year = thisYear ? library::RoundReal(thisYear->yearToDate(month_), 2) : 0;
    const std::optional<PurchaseHistoryRecord> lastYear = year_ > 1 ? recordBack(v, 1) : std::nullopt;
    const double lastMonth = lastYear ? lastYear->periodToDate(month_) : 0;
    const double lastYearToDate = lastYear ? library::RoundReal(lastYear->yearToDate(month_), 2) : 0;
    totals_.monthLastYear = addCents(totals_.monthLastYear, lastMonth);
    totals_.yearLastYear = addCents(totals_.yearLastYear, lastYearToDate);

    library::PrintLine(ws_, library::PrintedLine()
                                .at(Tables.printColumn(1), PadToWidth(v.vendorCode, 6))
                                .at(Tables.printColumn(2), PadToWidth(v.vendorName, 30))
                                .at(Tables.printColumn(3), lastPurchase(v, thisYear))
                                .at(Tables.printColumn(4), library::FormatWithMask(month, AmountMask))
                                .at(Tables.printColumn(5), library::FormatWithMask(lastMonth, AmountMask))
                                .at(Tables.printColumn(6), PercentChangeText(month, lastMonth))
                                .at(Tables.printColumn(7), library::FormatWithMask(year, AmountMask))
                                .at(Tables.printColumn(8), library::FormatWithMask(lastYearToDate, AmountMask))
                                .at(Tables.printColumn(9), PercentChangeText(year, lastYearToDate))
                                .text());
}

// "Mar 91": the month of the report year's last period with purchases up to the report
// month, else of the year before, else (next year's report) of the year before that; or
// "Prior " and the start year code, lowered by one for each earlier year searched.
std::string PurchaseAnalysis::lastPurchase(const VendorRecord& v,
                                           const std::optional<PurchaseHistoryRecord>& thisYear) const {
    std::string startCode = fiscalYear(year_).periodEnd[1].substr(0, 2);
    const auto monthOf = [&](int y, int k) {
        const std::string text = MonthAndYear(fiscalYear(y).periodEnd[static_cast<size_t>(k)]);
        return text.empty() ? "Prior " + startCode : text;
    };
    if (thisYear)
        if (const int k = lastMonthWithPurchases(*thisYear, month_)) return monthOf(year_, k);
    for (int back = 1; back < year_; ++back) {
        const std::optional<PurchaseHistoryRecord> earlier = recordBack(v, back);
        if (!earlier) break;
        startCode = EarlierYearCode(startCode, 1);
        if (const int k = lastMonthWithPurchases(*earlier, 12)) return monthOf(year_ - back, k);
    }
    return "Prior " + startCode;
}

// Nine lines: the company and page, an empty line, the title and the year's end.
void PurchaseAnalysis::printHeading() {
    const int month = std::atoi(reportDate_.substr(2, 2).c_str());
    const std::string monthName = month >= 1 && month <= 12 ? MonthNames[static_cast<size_t>(month - 1)] : library::Blanks(9);
    library::ReportHeading h;
    h.divisionLine = false;
    h.titles = {{"", false}, {"Vendor Purchase Analysis", true}, {"Year Ending " + dateText_, true}};
    h.columns1 = "Code     V e n d o r                       Last         " "------   " + monthName +
                 "   ------ Percent    ----   Year " "To Date    ----  Percent";
    h.columns2 = "                                           Purchase         "
                 "This Year     Last Year  Change         This Year     " "Last Year  Change";
    library::PrintReportHeading(run_, h);
}

void PurchaseAnalysis::printTotals() {
    library::PrintLine(ws_, std::string(library::ReportWidth, '-'));
    library::PrintLine(ws_, library::PrintedLine()
                                .at(Tables.printColumn(2), "T o t a l s :")
                                .at(Tables.printColumn(4), library::FormatWithMask(totals_.monthThisYear, AmountMask))
                                .at(Tables.printColumn(5), library::FormatWithMask(totals_.monthLastYear, AmountMask))
                                .at(Tables.printColumn(6), PercentChangeText(totals_.monthThisYear, totals_.monthLastYear))
                                .at(Tables.printColumn(7), library::FormatWithMask(totals_.yearThisYear, AmountMask))
                                .at(Tables.printColumn(8), library::FormatWithMask(totals_.yearLastYear, AmountMask))
                                .at(Tables.printColumn(9), PercentChangeText(totals_.yearThisYear, totals_.yearLastYear))
                                .text());
    run_.lineCount += 2;
}

}  // namespace

}  // namespace payables
