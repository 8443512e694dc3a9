// VLDG, the payables ledger report: start-up, the nine selection steps, the report, leaving;
// the steps, the vendor's detail or summary lines, the heading and the totals follow as small
// named pieces.
#include "payables-reports/vldg.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/printing/printing.h"
#include "library/reports/reports.h"
#include "library/windows/windowdraw.h"
#include "payables-reports/ledgergroups.h"
#include "payables-reports/reportsteps.h"
#include "payables-reports/vendorreport.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorrange.h"

namespace payables {

using library::PadToWidth;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::Workstation;

namespace {

constexpr int LedgerFile = 5;
constexpr int WorkFile = 6;
// Ledger records hold their type as a number, so the enum value is cast once here. Its place in
// the numbering matters as well as its value: printLedgerEntryLine fills the reference column for
// types above it.
constexpr int InvoiceType = static_cast<int>(vendors::TransactionType::Invoice);

// The numbers in stepLabels count the labels from 1, blank ones included, in the step order of
// runStep: step 6 has 10, the start vendor's label. The dates in the last label give way to the
// chosen ones in askPostingWindow.
const library::ReportTables Tables = {
    .labels = {"Print 'D'etail or 'S'ummary report", "", "Print 'P'ayables only, 'D'eposits only, or 'B'oth", "",
               "Please specify division to print", "", "Please specify ledger start date",
               "Please specify ledger end date", "", "Please specify vendor code to start",
               "Please specify vendor code to stop", "", "Please specify currency code to print", "",
               "Print only postings made between 90.01.01 and 90.01.01"},
    .stepLabels = {1, 3, 5, 7, 8, 10, 11, 13, 15},
    // The detail report's columns; the summary's follow.
    .printColumns = {1, 9, 41, 47, 63, 71, 79, 89, 97, 109, 120},
};
// Has eleven positions like the detail list, because column() reads whichever list is in force by
// the same numbers. The meaning can differ: column 8 holds the reference in detail and the
// document amount in summary.
const std::vector<int> SummaryColumns = {1, 9, 41, 47, 62, 69, 77, 86, 97, 111, 120};

// Both positions follow from the progress text that printLedger starts at column 19. "Working on
// vendor [" has 19 characters, so the code's blanks begin at 19 + 19 = 38, and the document's
// blanks begin 17 characters later, at 55. A change to that text moves these too.
constexpr int DocumentColumn = 55;      // the progress text's document number, on the frame row
constexpr int VendorColumn = 38;        // and its vendor code
const std::string AmountMask = "###,###.##";
// Three characters wider than AmountMask, which is why the closing totals start at column(11) - 3:
// their decimal points then stand under those of the balance column.
const std::string TotalMask = "##,###,###.##";

// A number as the old print of a number shows it: a blank in the sign's place when it is not
// negative, and a blank after it.
std::string printedNumber(double value) { return (value < 0 ? "" : " ") + library::PlainNumberText(value, 7) + " "; }

// Amounts are held as doubles, so sums are brought back to two decimals before they are kept or
// compared with 0. A leftover such as 0.0000001 would otherwise count as a balance still owing.
double cents(double value) { return library::RoundReal(value, 2); }

// The program's state for one run.
class PayablesLedger : public VendorReportProgram {
public:
    explicit PayablesLedger(Workstation& ws) : VendorReportProgram(ws, "VLDG", Tables) {}

private:
    void openFiles() override;
    bool askSelections() override;
    StepEnd runStep(int step, const PromptStep& place) override;
    void printReport() override { printLedger(); }
    library::OtherReportTarget otherTarget() const override;
    void printLedger();
    void readSystemParameters();
    void openWorkFile();
    void setDefaultLedgerDates();
    StepEnd askReportKind(const PromptStep& place);
    StepEnd askDocumentSelection(const PromptStep& place);
    StepEnd askLedgerStartDate(const PromptStep& place);
    StepEnd askLedgerEndDate(const PromptStep& place);
    StepEnd askPostingWindow(const PromptStep& place);

    bool detail() const { return kind_ == 'D'; }
    // Positions are numbered from 1 to 11 and the index is not checked, so k must stay in that
    // range.
    int column(int k) const { return columns_[static_cast<size_t>(k - 1)]; }
    // With 66 lines per page, a count of 57 still has room and 58 is full. The printing methods
    // test this after counting a line, so the next heading is printed at once and later lines find
    // the page ready. The lines held back leave room for a vendor's footer.
    bool pageFull() const { return run_.lineCount > ws_.state.linesPerPage - 9; }
    void entryHandled(const LedgerEntry& e);
    void printVendor(const vendors::VendorRecord& v, const VendorLedgerGroups& groups);
    void printLedgerDetail(const vendors::VendorRecord& v, const VendorLedgerGroups& groups);
    void printLedgerSummary(const vendors::VendorRecord& v, const VendorLedgerGroups& groups);
    library::PrintedLine firstLine(const vendors::VendorRecord& v, int& printed, const std::string& name);
    void printLineStart(library::PrintedLine& line, const vendors::LedgerRecord& r, int daysPastDue) const;
    void printLedgerEntryLine(library::PrintedLine line, const LedgerEntry& e, const LedgerWorkRecord& group,
                              int daysPastDue, bool lastLine);
    void printVendorFooter(double foreignPart, double vendorTotal);
    void printLedgerHeading();
    void printClosingTotals();
    // Rounds after each addition, so that tiny errors do not build up over a long run and
    // printLedger can compare the grand total with 0 exactly.
    void addToTotal(double& total, double amount) { total = cents(total + amount); }

    // Filled from several places: the country code at start-up, the dates and documents by the
    // steps, and the division filter when printing begins. VendorLedgerGroups is built from it, so
    // it must be complete by then.
    LedgerSelection selection_;

    // From the system parameters
    bool lastYearSet_ = false, nextYearSet_ = false;
    // Kept from being 0 by readSystemParameters; the footers use it as rate_ - 1, the part to add
    // on top of an amount already counted at par.
    double rate_ = 1.0;

    // Selections
    char kind_ = 'D';
    // Read by the detail report alone, and cleared when the step is passed for a summary.
    bool postingWindow_ = false;

    // The report
    std::vector<int> columns_ = Tables.printColumns;
    std::string suffix_, startWords_, endWords_;
    double grandTotal_ = 0, grandConversion_ = 0, pastDueTotal_ = 0;
    // Set when Esc is seen among a vendor's lines. It ends that vendor's loop and then the vendor
    // walk, but the vendor's footer and the closing totals are still printed.
    bool aborted_ = false;
    bool keepPrinterAlive_ = false;
};

}  // namespace

// =======================================================================================
// The program

void VLDG0631(Workstation& ws) { PayablesLedger(ws).run(); }

namespace {

// =======================================================================================
// Start-up

// Which neighbouring fiscal years are set up, and the exchange rate of foreign funds: to 4
// decimals and then 5; a missing or 0 rate counts as 1.
void PayablesLedger::readSystemParameters() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "VLDG");
    // These two flags decide later whether askLedgerStartDate accepts a start in the year before
    // or the year after.
    lastYearSet_ = parameters.yearSet[1];
    nextYearSet_ = parameters.yearSet[3];
    // Stays 0 when there is no posting control record, which the test below then treats like a
    // stored rate of 0. The second rounding, done in double, clears the tail left by widening a
    // single: 1.3725 comes back as 1.3725 and prints that way.
    double rate = 0;
    if (parameters.postingControlSet)
        rate = library::RoundReal(library::RoundFieldSingle(library::PackSingle(parameters.postingControl.exchangeRate), 4), 5);
    // A rate of 0 would give a conversion of minus the foreign part and so wipe out a foreign
    // vendor's debt. With 1 the conversion is 0.00 and the balance stands.
    rate_ = rate == 0 ? 1.0 : rate;
    selection_.countryCode = ws_.state.countryCode;
}

// The parameters come first because file number 2 serves SYSPARAM at start-up and APINDEX
// afterwards, so they must be read before sources_ opens.
void PayablesLedger::openFiles() {
    readSystemParameters();
    sources_.open(ws_);
    library::OpenLedgerFile(ws_, LedgerFile);
    openWorkFile();
}

// The work file's name carries the clock's minutes and seconds, so that two workstations
// running the report at once use different files; it is locked whole for the run.
void PayablesLedger::openWorkFile() {
    OpenLedgerWorkFile(ws_, WorkFile);
    // Listing the name with its file number hands the work file to the run's own list of files to
    // remove on leaving.
    run_.workFiles = {{std::string(LedgerWorkCode) + ws_.state.workFileSuffix, WorkFile}};
}

// The month of the accounting date, unless the vendor screen display handed over dates.
void PayablesLedger::setDefaultLedgerDates() {
    // The first four characters are year and month. Padding first keeps substr valid for a short
    // or empty date. An accounting date of 900115 gives "9001", and so the range 900101 to 900131.
    const std::string month = PadToWidth(ws_.state.accountingDate, 6).substr(0, 4);
    const int days = library::DaysInMonth(library::DatePart(month, 1), library::DatePart(month, 3));
    selection_.startDate = month + "01";
    selection_.endDate = month + (days < 10 ? "0" : "") + std::to_string(days);
    const library::ReportHandOver& handOver = ws_.tail.report;
    // The two dates are taken independently: a hand-over with a start date alone keeps the month's
    // last day as the end.
    if (!library::IsBlank(handOver.fromDate)) selection_.startDate = handOver.fromDate;
    if (!library::IsBlank(handOver.toDate)) selection_.endDate = handOver.toDate;
}

// =======================================================================================
// The selection steps

bool PayablesLedger::askSelections() {
    // Done once, before the loop and not inside a step, so that going back to a date step shows
    // the date entered last and not the default again.
    setDefaultLedgerDates();
    return stepLoop();
}

// The numbers must agree with the order of Tables.stepLabels; the default branch is step 9, the
// posting window.
StepEnd PayablesLedger::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: return askReportKind(place);
        case 2: return askDocumentSelection(place);
        case 3: return library::AskDivisionFilter(run_, place);
        case 4: return askLedgerStartDate(place);
        case 5: return askLedgerEndDate(place);
        case 6: {
            vendors::VendorStep how;
            // Carries the vendor code of the report hand-over into the step, which is how the
            // vendor screen display names the vendor to report on.
            how.preset = ws_.tail.report.subjectCode;
            return vendors::AskStartVendor(run_, sources_, place, range_, how);
        }
        case 7: return vendors::AskStopVendor(run_, sources_, place, range_);
        case 8: return library::AskCurrencyFilter(run_, place);
        default: return askPostingWindow(place);
    }
}

StepEnd PayablesLedger::askReportKind(const PromptStep& place) {
    return library::RunFieldStep(run_, place, library::StepField(place, 1, std::string(1, kind_)),
                                 [&](const std::string& text) {
                                     const std::string typed = library::TrimRight(text);
                                     // Compares with capitals only, and an empty entry is refused
                                     // as well. A refusal leaves kind_ as it was, and kind_ is
                                     // also the field's preset.
                                     if (typed != "D" && typed != "S") return StepAnswer::Refuse();
                                     kind_ = typed[0];
                                     // kind_ has to be set before this text is made, since
                                     // detail() reads it to choose the word.
                                     return StepAnswer::Accept(std::string("Print ") + (detail() ? "Detail" : "Summary") +
                                                               " Accounts Payable Ledger Report.");
                                 });
}

StepEnd PayablesLedger::askDocumentSelection(const PromptStep& place) {
    return AskDocumentSelection(run_, place, selection_.documents, "Print all payables and deposits.");
}

// A start in a neighbouring year needs that year set up. A new start also becomes the end.
StepEnd PayablesLedger::askLedgerStartDate(const PromptStep& place) {
    return library::RunDateStep(run_, place, selection_.startDate, [&](const std::string& date) {
        // The check goes by the period in the workstation state, not by the date passed in. A
        // refusal returns before either ledger date is touched.
        if (auto refused = RefuseUnsetYear(ws_.state.lastDatePeriod, lastYearSet_, nextYearSet_)) return *refused;
        // Must come before startDate is overwritten, or the comparison would never differ. With a
        // range of 900101 to 900131, entering 900115 makes both dates 900115, while confirming
        // 900101 keeps 900131 as the end.
        if (date != selection_.startDate) selection_.endDate = date;
        selection_.startDate = date;
        return StepAnswer::Accept("Start on " + library::FormatDateDotted(date) + ".");
    });
}

StepEnd PayablesLedger::askLedgerEndDate(const PromptStep& place) {
    return AskEndDate(run_, place, selection_.startDate, selection_.endDate);
}

// Only a detail report can leave out the entries outside the dates; its label names them.
StepEnd PayablesLedger::askPostingWindow(const PromptStep& place) {
    if (!detail()) {
        // The summary does not read this flag. Clearing it means that going back and choosing
        // detail again starts from "N" and not from an earlier "Y".
        postingWindow_ = false;
        library::ShowOnStepRow(ws_, place.row, "");
        return StepEnd::AskedNothing();
    }
    const std::string between = "Print only postings made between " + library::FormatDateDotted(selection_.startDate) +
                                " and " + library::FormatDateDotted(selection_.endDate);
    // place is constant, so the step is copied to give it a label with the chosen dates. The same
    // sentence serves as the answer text for "Y".
    PromptStep step = place;
    step.label = between;
    return library::RunFieldStep(run_, step, library::StepField(step, 1, postingWindow_ ? "Y" : "N"),
                                 [&](const std::string& text) {
                                     const std::string typed = library::TrimRight(text);
                                     if (typed == "Y") postingWindow_ = true;
                                     if (typed == "N") postingWindow_ = false;
                                     if (typed == "Y") return StepAnswer::Accept(between);
                                     if (typed == "N") return StepAnswer::Accept("Print regular ledger.");
                                     return StepAnswer::Refuse();
                                 });
}

// =======================================================================================
// The report

void PayablesLedger::printLedger() {
    // Chosen before the first heading or line, because positions are looked up through column()
    // from here on.
    columns_ = detail() ? Tables.printColumns : SummaryColumns;
    grandTotal_ = grandConversion_ = pastDueTotal_ = 0;
    run_.lineCount = run_.page = 0;
    // The division step leaves its answer in run_, while the grouping works from selection_, so it
    // is copied across before a VendorLedgerGroups is built.
    selection_.divisionFilter = run_.divisionFilter;
    library::BeginReportBody(run_, "Working on vendor [      ] invoice [      ]", 19);
    // A code 0 per entry handled keeps a printer busy while a long history is grouped; the
    // screen report file gets none, since the viewer would show every one of them.
    keepPrinterAlive_ = ws_.printer.destination != library::PrintChannel::Destination::ScreenFile;
    library::SPREPDAT(selection_.startDate, startWords_);
    library::SPREPDAT(selection_.endDate, endWords_);
    // Anything but 'D' or 'P' means both kinds and adds nothing to the title.
    suffix_ = selection_.documents == 'D' ? ", Deposits Only" : selection_.documents == 'P' ? ", Payables Only" : "";

    // Printed before the walk begins, so a range without a single matching vendor still gives a
    // page with a heading.
    printLedgerHeading();
    vendors::VendorWalk walk(ws_, sources_, range_);
    while (!aborted_) {
        // Tested on each turn of the walk, including turns that pass over a record, so Esc also
        // works during a long stretch without a printed vendor.
        if (library::CancelledByEscape(run_)) break;
        const vendors::VendorWalk::Step step = walk.step();
        if (step == vendors::VendorWalk::Step::End) break;
        if (step == vendors::VendorWalk::Step::Passed) continue;
        const vendors::VendorRecord& v = walk.vendor();
        // Comes before the ledger chain is read, so vendors in other currencies cost no ledger
        // reads.
        if (!library::CurrencyMatches(run_.currencyFilter, v.currencyCode)) continue;
        library::draw::normalColours(ws_);
        ws_.screen.printAt(run_.frameRow(), VendorColumn, PadToWidth(v.vendorCode, 6));

        // Built anew for each vendor, so no entries or groups carry over. The callbacks are set
        // before load and build, to be in place for whatever those report.
        VendorLedgerGroups groups(selection_);
        groups.onEntry = [this](const LedgerEntry& e) { entryHandled(e); };
        groups.writeWork = [this](int record, const LedgerWorkRecord& w) {
            // The packed record must fill the file's buffer before put, which writes that buffer
            // under the given record number.
            ws_.files.buffer(WorkFile).setWhole(w.pack());
            ws_.files.put(WorkFile, record);
        };
        // The order matters: load takes in the vendor's chain of entries, build forms the groups
        // from them, and the last two calls mark and pick among finished groups. A vendor left
        // without groups prints nothing, not even a balance line.
        groups.load(vendors::ReadLedgerChain(ws_, LedgerFile, v.firstLedgerRecord));
        groups.build();
        groups.markActive();
        groups.selectDocuments();
        if (!groups.groups().empty()) printVendor(v, groups);
    }

    if (pageFull()) printLedgerHeading();
    // A total of exactly 0.00 prints no closing block, which also keeps printClosingTotals from
    // dividing by 0 for its percentage.
    if (grandTotal_ != 0) printClosingTotals();
    library::EndReportBody(run_, true);
}

// Runs while the entries are grouped, through onEntry, and again while they are printed, so the
// document number on the screen moves in both phases.
void PayablesLedger::entryHandled(const LedgerEntry& e) {
    if (keepPrinterAlive_) library::PrintText(ws_, std::string(1, '\0'));
    ws_.screen.printAt(run_.frameRow(), DocumentColumn, e.document);
}

void PayablesLedger::printVendor(const vendors::VendorRecord& v, const VendorLedgerGroups& groups) {
    if (detail())
        printLedgerDetail(v, groups);
    else
        printLedgerSummary(v, groups);
}

// The vendor's first printed line starts with its code and name, on a new page when this one
// is full.
library::PrintedLine PayablesLedger::firstLine(const vendors::VendorRecord& v, int& printed, const std::string& name) {
    library::PrintedLine line;
    // Counts each call, so the vendor's code and name appear on the first line alone and later
    // calls get an empty line. The caller's count above 0 then tells that a footer is due.
    if (printed++ > 0) return line;
    if (pageFull()) printLedgerHeading();
    line.at(column(1), PadToWidth(v.vendorCode, 6)).at(column(2), name);
    return line;
}

// One line per entry and group it belongs to; the group's last entry carries its balance.
// Lines outside the dates of a posting window are counted but not printed.
void PayablesLedger::printLedgerDetail(const vendors::VendorRecord& v, const VendorLedgerGroups& groups) {
    double vendorTotal = 0;
    int printed = 0;
    const std::vector<LedgerEntry>& entries = groups.entries();
    // The flag is tested between entries only: after Esc, the entry in hand still goes through its
    // remaining groups.
    for (size_t i = 0; i < entries.size() && !aborted_; ++i) {
        const LedgerEntry& e = entries[i];
        entryHandled(e);
        for (size_t g : groups.groupsOf(e)) {
            const LedgerWorkRecord& group = groups.groups()[g].work;
            // Past due needs both an invoice and a group still owing at least a cent, and the days
            // are reckoned to the report's end date, not to today.
            const int daysPastDue = e.record.entryType == InvoiceType && cents(group.groupBalance) > 0
                                        ? DaysPastDue(e.record, selection_.endDate)
                                        : 0;
            if (daysPastDue > 0) addToTotal(pastDueTotal_, e.lineAmount);
            // Adding the balance at the group's last entry counts it once, however many entries
            // the group has: with entries 2, 5 and 7, just the turn with i = 7 adds it.
            const bool lastLine = groups.lastEntryOf(g) == i;
            if (lastLine) {
                addToTotal(vendorTotal, group.groupBalance);
                addToTotal(grandTotal_, group.groupBalance);
            }
            if (library::CancelledByEscape(run_)) aborted_ = true;
            // Stands after the totals, so a group whose last entry lies outside the dates still
            // counts in them. It also stands before firstLine, so the vendor's name goes on the
            // first line that is really printed.
            if (postingWindow_ && !selection_.inDates(e.record.entryDate)) continue;
            printLedgerEntryLine(firstLine(v, printed, library::TrimRight(v.vendorName)), e, group, daysPastDue,
                                 lastLine);
        }
    }
    if (printed > 0) printVendorFooter(groups.foreignPart(), vendorTotal);
}

// One line per group: its opening entry, its balance and its last payment.
void PayablesLedger::printLedgerSummary(const vendors::VendorRecord& v, const VendorLedgerGroups& groups) {
    double vendorTotal = 0;
    int printed = 0;
    for (const LedgerGroup& g : groups.groups()) {
        if (aborted_) break;
        const LedgerEntry& opening = groups.entries()[g.opening];
        const LedgerWorkRecord& group = g.work;
        entryHandled(opening);
        const int daysPastDue = cents(group.groupBalance) > 0 ? DaysPastDue(opening.record, selection_.endDate) : 0;
        addToTotal(vendorTotal, group.groupBalance);
        addToTotal(grandTotal_, group.groupBalance);
        if (daysPastDue > 0) addToTotal(pastDueTotal_, group.groupBalance);
        // The flag takes effect at the next group. The group in hand has been added to the totals
        // and its line still follows, so the totals agree with the lines printed.
        if (library::CancelledByEscape(run_)) aborted_ = true;

        // The name is cut or filled to 30 characters: from column 9 it ends at 38, clear of the
        // days at 41.
        library::PrintedLine line = firstLine(v, printed, PadToWidth(v.vendorName, 30));
        printLineStart(line, opening.record, daysPastDue);
        line.at(column(6), opening.document)
            .at(column(7), library::FormatDateDotted(opening.record.entryDate))
            .at(column(8), library::FormatWithMask(opening.lineAmount, AmountMask))
            .at(column(9), library::FormatWithMask(group.groupBalance, AmountMask))
            .at(column(10), group.lastPaymentDate);
        library::PrintLine(ws_, line.text());
        ++run_.lineCount;
        if (pageFull()) printLedgerHeading();
    }
    if (printed > 0) printVendorFooter(groups.foreignPart(), vendorTotal);
}

// Every ledger line starts so: an invoice's days past due (when past due) and terms, then the
// entry's division.
void PayablesLedger::printLineStart(library::PrintedLine& line, const vendors::LedgerRecord& r, int daysPastDue) const {
    if (r.entryType == InvoiceType) {
        if (daysPastDue > 0) line.at(column(3), library::RightJustify(std::to_string(daysPastDue), 4));
        line.at(column(4), LedgerTermsText(r));
    }
    line.at(column(5), PadToWidth(r.division, 2));
}

// Payments, debit notes and deposits (a negative line amount) in the debit column, invoices
// and credit notes in the credit column.
void PayablesLedger::printLedgerEntryLine(library::PrintedLine line, const LedgerEntry& e,
                                          const LedgerWorkRecord& group, int daysPastDue, bool lastLine) {
    const vendors::LedgerRecord& r = e.record;
    printLineStart(line, r, daysPastDue);
    // An entry that is neither an invoice nor marked as a debit leaves the document column blank.
    if (r.entryType == InvoiceType || e.debit) line.at(column(6), e.document);
    line.at(column(7), library::FormatDateDotted(r.entryDate));
    if (r.entryType > InvoiceType)
        line.at(column(8), vendors::ledgerReportCode(r.entryType) +
                               library::RightJustify(library::TrimRight(r.referenceNumber), 6));
    // The sign picks the column and is then dropped: -150.00 prints as 150.00 under debit. An
    // amount of 0 leaves both columns blank.
    if (e.lineAmount < 0) line.at(column(9), library::FormatWithMask(-e.lineAmount, AmountMask));
    if (e.lineAmount > 0) line.at(column(10), library::FormatWithMask(e.lineAmount, AmountMask));
    if (lastLine) line.at(column(11), library::FormatWithMask(group.groupBalance, AmountMask));
    library::PrintLine(ws_, line.text());
    ++run_.lineCount;
    // At the end of the vendor's chain no new page is started here, so the vendor balance stays
    // under its last entry; printVendorFooter makes its own page test.
    if (r.nextRecord != 0 && pageFull()) printLedgerHeading();
}

// A foreign vendor's balance is converted at the rate; the line ends with the vendor's
// balance.
void PayablesLedger::printVendorFooter(double foreignPart, double vendorTotal) {
    library::PrintedLine line;
    if (foreignPart != 0) {
        // The foreign part is already in the balance at par, so only the difference is added:
        // 200.00 at a rate of 1.25 gives 0.25 * 200.00 = 50.00, and a balance of 200.00 becomes
        // 250.00. Vendor total, grand total and conversion total must take the same rounded figure
        // to agree.
        const double conversion = cents((rate_ - 1) * foreignPart);
        line.at(column(2) + 10, "Exchange Rate (" + printedNumber(rate_) + ") ")
            .at(column(6) - 19, "Conversion Amount: ")
            .at(column(6), library::FormatWithMask(conversion, AmountMask));
        addToTotal(vendorTotal, conversion);
        addToTotal(grandTotal_, conversion);
        addToTotal(grandConversion_, conversion);
    }
    line.at(column(9), "Vendor Balance:").at(column(11), library::FormatWithMask(vendorTotal, AmountMask) + " <");
    library::PrintLine(ws_, line.text());
    library::PrintLine(ws_);
    // Counts the balance line and the blank line after it.
    run_.lineCount += 2;
    if (pageFull()) printLedgerHeading();
}

void PayablesLedger::printLedgerHeading() {
    // The captions in both branches are spaced by hand to stand over the print columns, so moving
    // a position in Tables or SummaryColumns means respacing them here.
    library::ReportHeading h;
    h.divisionLine = true;
    h.titles = {{(detail() ? "Detail " : "Summary ") + std::string("Accounts Payable Ledger") + suffix_},
                {startWords_ + " to " + endWords_}};
    if (detail()) {
        h.columns1 = "V e n d o r                             " "Days                         Invoice          Reference"
                     "      Debit      Credit  Outstanding";
        h.columns2 = "Code    Name                            Over  Terms" "        Division   Number    Date     Number     Amount"
                     "      Amount      Balance";
    } else {
        h.columns1 = "V e n d o r                            " "Days               Division Invoice              Invoice    "
                     "Balance    Date of         Vendor";
        h.columns2 = "Code    Name                           Over  " "Terms                  Number    Date       Amount      Owing  "
                     "Last Payment     Balance";
    }
    library::PrintReportHeading(run_, h);
}

void PayablesLedger::printClosingTotals() {
    ++run_.lineCount;
    library::PrintLine(ws_, std::string(library::ReportWidth, '-'));
    library::PrintedLine total;
    if (grandConversion_ != 0)
        total.at(column(2) + 10, "Exchange Rate (" + printedNumber(rate_) + ") ")
            .at(column(6) - 19, "Conversion Amount:")
            .at(column(6), library::FormatWithMask(grandConversion_, AmountMask));
    // The conversions were added to the grand total vendor by vendor, so this figure already
    // includes the amount shown on its left.
    total.at(column(6) + 18, "Total Outstanding Balance:").at(column(11) - 3, library::FormatWithMask(grandTotal_, TotalMask));
    library::PrintLine(ws_, total.text());
    ++run_.lineCount;
    if (pastDueTotal_ > 0) {
        library::PrintedLine pastDue;
        // The past-due share of everything outstanding: 250.00 of 1,000.00 gives 25.0%. The
        // division relies on printLedger calling this for a grand total other than 0.
        pastDue.at(column(6) + 20, library::FormatWithMask(pastDueTotal_ / grandTotal_ * 100, "####.#%"))
            .at(column(6) + 29, "Past Due Total:")
            .at(column(11) - 3, library::FormatWithMask(pastDueTotal_, TotalMask));
        library::PrintLine(ws_, pastDue.text());
        ++run_.lineCount;
    }
}

// =======================================================================================
// Leaving: the work file goes with the run's other files; back to the vendor screen display
// when it started the report.

library::OtherReportTarget PayablesLedger::otherTarget() const {
    // The caller is compared with the name ProgramName makes for VSHO in the present state. A run
    // started elsewhere returns a default-built target.
    if (ws_.state.callerProgram == library::ProgramName(ws_.state, "VSHO"))
        return {"Going to vendor screen display program", "VSHO"};
    return {};
}

}  // namespace

}  // namespace payables
