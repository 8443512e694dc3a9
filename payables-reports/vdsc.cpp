// VDSC, the discount availability report: start-up, the four selection steps, the report,
// leaving; the invoice test, the lines and the heading follow as small named pieces.
#include "payables-reports/vdsc.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/printing/printing.h"
#include "library/reports/reports.h"
#include "library/windows/windowdraw.h"
#include "payables-reports/vendorreport.h"
#include "vendors/vendorrange.h"

namespace payables {

using library::PadToWidth;
using library::PromptStep;
using library::StepEnd;
using library::Workstation;
using vendors::ChainRecord;
using vendors::LedgerRecord;

namespace {

constexpr int LedgerFile = 5;
constexpr int ProgressColumn = 47;        // the vendor code inside "Printing vendor [      ]"
constexpr int PageMargin = 6;             // a new page once the page holds more than its length less this

const library::ReportTables Tables = {
    .labels = {"Please specify report date", "", "Please specify vendor code to start", "",
               "Please specify vendor code to stop", "", "Please specify currency code to be printed", ""},
    .stepLabels = {1, 3, 5, 7},
    // code, name, date, invoice, division, terms, balance, discount, days left, net
    .printColumns = {1, 10, 43, 55, 67, 75, 90, 103, 116, 123},
};
constexpr int TotalsColumn = 75;
const std::string AmountMask = "###,###.##";

const vendors::VendorStep RangeStep = BeepingVendorStep();

// The three sums a vendor's subtotals and the report's totals keep, each to the cent.
struct DiscountSums {
    double balance = 0, discount = 0, net = 0;
    void add(double b, double d, double n) {
        balance = library::RoundReal(balance + b, 2);
        discount = library::RoundReal(discount + d, 2);
        net = library::RoundReal(net + n, 2);
    }
};

// One invoice of the report.
struct DiscountLine {
    LedgerRecord invoice;
    double balance = 0, discount = 0, net = 0;
    int daysLeft = 0;
};

// "2/10", "1.5/Cash": the percentage and the days in their shortest forms.
std::string termsText(const LedgerRecord& l) {
    return library::PlainNumberText(l.discountPercent, 7) + "/" +
           (l.discountDays == 0 ? std::string("Cash") : std::to_string(l.discountDays));
}

class DiscountAvailability : public VendorReportProgram {
public:
    explicit DiscountAvailability(Workstation& ws) : VendorReportProgram(ws, "VDSC", Tables) {}

private:
    void openFiles() override {
        sources_.open(ws_);
        library::OpenLedgerFile(ws_, LedgerFile);
        reportDate_ = ws_.state.accountingDate;
    }
    StepEnd runStep(int step, const PromptStep& place) override;
    void printReport() override { discountReport(); }
    void discountReport();
    std::vector<DiscountLine> discountLines(const vendors::VendorRecord& v) const;
    bool listVendor(const vendors::VendorRecord& v);
    void printInvoiceLine(const vendors::VendorRecord& v, const DiscountLine& d, bool firstLine);
    void printSums(const std::string& caption, const DiscountSums& sums);
    void printHeading();
    int pageLimit() const { return library::SavedPageLength(ws_) - PageMargin; }

    std::string reportDate_;
    std::string dateText_;               // the report date in words
    DiscountSums totals_;
};

}  // namespace

// =======================================================================================
// The program

void VDSC0631(Workstation& ws) { DiscountAvailability(ws).run(); }

std::vector<double> InvoiceBalances(const std::vector<ChainRecord>& chain, const std::string& reportDate) {
    std::vector<double> balances(chain.size());
    std::unordered_map<std::string, double> fromHere;   // by document number, from the place to the end
    for (size_t i = chain.size(); i-- > 0;) {
        const LedgerRecord& l = chain[i].record;
        double& sum = fromHere[l.documentNumber];
        if (!l.isVoid() && l.entryDate <= reportDate) sum -= l.roundedAmount();
        balances[i] = library::RoundReal(sum, 2);
    }
    return balances;
}

namespace {

// =======================================================================================
// The selection steps

StepEnd DiscountAvailability::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: return library::AskReportDate(run_, place, reportDate_);
        case 2: return vendors::AskStartVendor(run_, sources_, place, range_, RangeStep);
        case 3: return vendors::AskStopVendor(run_, sources_, place, range_, RangeStep);
        default: return library::AskCurrencyFilter(run_, place);
    }
}

// =======================================================================================
// The report

void DiscountAvailability::discountReport() {
    library::SPREPDAT(reportDate_, dateText_);
    library::BeginReportBody(run_, "Printing vendor [      ]", 30, "Press <esc> to halt printing.");
    printHeading();

    eachVendor(ProgressColumn, [this](const vendors::VendorRecord& v, int) { return listVendor(v); });

    library::PrintLine(ws_, std::string(library::ReportWidth, '-'));
    ++run_.lineCount;
    if (totals_.balance > 0) printSums("Totals:", totals_);
    library::EndReportBody(run_, true);
}

// The invoices of the vendor's chain whose discount can still be taken on the report date.
// The chain is read once; each invoice's balance comes from the one pass over it.
std::vector<DiscountLine> DiscountAvailability::discountLines(const vendors::VendorRecord& v) const {
    const std::vector<ChainRecord> chain = vendors::ReadLedgerChain(ws_, LedgerFile, v.firstLedgerRecord);
    const std::vector<double> balances = InvoiceBalances(chain, reportDate_);
    std::vector<DiscountLine> lines;
    for (size_t i = 0; i < chain.size(); ++i) {
        const LedgerRecord& l = chain[i].record;
        if (l.entryType != static_cast<int16_t>(vendors::TransactionType::Invoice)) continue;
        if (l.entryDate > reportDate_ || !(l.discountPercent > 0) || !(balances[i] > 0)) continue;
        int elapsed = 0;
        library::SPDAYS(l.entryDate, reportDate_, elapsed, 0);
        const int limit = l.discountDays;
        if (elapsed > limit) continue;
        DiscountLine d;
        d.invoice = l;
        d.balance = balances[i];
        d.discount = library::RoundReal(static_cast<double>(l.discountPercent) * d.balance / 100, 2);
        d.net = library::RoundReal(d.balance - d.discount, 2);
        d.daysLeft = limit - elapsed;
        lines.push_back(d);
    }
    return lines;
}

// The vendor's invoice lines, then its subtotals when it has more than one and an empty line
// when it has any. False when Esc stopped the report (the vendor's sums are still printed).
bool DiscountAvailability::listVendor(const vendors::VendorRecord& v) {
    DiscountSums sums;
    int printed = 0;
    bool cancelled = false;
    for (const DiscountLine& d : discountLines(v)) {
        if (library::CancelledByEscape(run_)) {
            cancelled = true;
            break;
        }
        if (run_.lineCount > pageLimit()) printHeading();
        printInvoiceLine(v, d, printed == 0);
        ++run_.lineCount;
        ++printed;
        sums.add(d.balance, d.discount, d.net);
        totals_.add(d.balance, d.discount, d.net);
    }
    if (printed > 1) printSums("Subtotals:", sums);
    if (printed > 0) {
        library::PrintLine(ws_);
        ++run_.lineCount;
    }
    if (run_.lineCount > pageLimit()) printHeading();
    return !cancelled;
}

void DiscountAvailability::printInvoiceLine(const vendors::VendorRecord& v, const DiscountLine& d, bool firstLine) {
    const LedgerRecord& l = d.invoice;
    library::PrintedLine line;
    if (firstLine) line.at(Tables.printColumn(1), PadToWidth(v.vendorCode, 6)).at(Tables.printColumn(2), PadToWidth(v.vendorName, 30));
    line.at(Tables.printColumn(3), library::FormatDateDotted(l.entryDate))
        .at(Tables.printColumn(4), PadToWidth(l.documentNumber, 6))
        .at(Tables.printColumn(5), PadToWidth(l.division, 2))
        .at(Tables.printColumn(6), termsText(l))
        .at(Tables.printColumn(7), library::FormatWithMask(d.balance, AmountMask))
        .at(Tables.printColumn(8), library::FormatWithMask(d.discount, AmountMask))
        .at(Tables.printColumn(9), library::FormatWithMask(d.daysLeft, "####"))
        .at(Tables.printColumn(10), library::FormatWithMask(d.net, AmountMask));
    library::PrintLine(ws_, line.text());
}

// "Subtotals:" or "Totals:" with the balance, discount and net sums; counted as a line.
void DiscountAvailability::printSums(const std::string& caption, const DiscountSums& sums) {
    library::PrintLine(ws_, library::PrintedLine()
                                .at(TotalsColumn, caption)
                                .at(Tables.printColumn(7), library::FormatWithMask(sums.balance, AmountMask))
                                .at(Tables.printColumn(8), library::FormatWithMask(sums.discount, AmountMask))
                                .at(Tables.printColumn(10), library::FormatWithMask(sums.net, AmountMask))
                                .text());
    ++run_.lineCount;
}

// Nine lines: the company and page, an empty line, the title and the date in words.
void DiscountAvailability::printHeading() {
    library::ReportHeading h;
    h.divisionLine = false;
    h.titles = {{"", false}, {"Discount Availability Report", true}, {dateText_, true}};
    h.columns1 = "Vendor                                    Invoice    " "Invoice   Division   Discount          Invoice     "
                 "Discount   Days      Invoice";
    h.columns2 = "Code     Name                               Date      " "Number              Terms             Balance    "
                 "Available   Left        Total";
    library::PrintReportHeading(run_, h);
}

}  // namespace

}  // namespace payables
