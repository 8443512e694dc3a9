// The trial balance's report body: the profit/(loss) carry into retained earnings, the walk
// of the accounts in key order, the balance forward, the entry, group and closing lines,
// the page heading and the report end.
#include <cmath>

#include "ledger-reports/lbal_program.h"
#include "ledger-reports/ledgerreport.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/printing/printing.h"
#include "library/windows/windowdraw.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace ledger_reports::lbal {

using library::Blanks;
using library::FormatWithMask;
using library::PadToWidth;
using library::RoundReal;
using library::TrimRight;

namespace {

// PrintColumnTable: the detail report's eleven columns and the summary report's five.
const std::vector<int> DetailColumns = {1, 9, 16, 24, 33, 41, 50, 58, 88, 102, 117};
const std::vector<int> SummaryColumns = {43, 67, 86, 101, 117};

constexpr const char* DetailMoney = "#,###,###.##";
constexpr const char* SummaryMoney = "##,###,###.##";
constexpr int ProgressRow = 23, ProgressColumn = 28, AccountShownColumn = 46;
constexpr int PollEvery = 32;   // details walked between two looks at the keyboard

const std::string CashVendorReference = "CASH  ";

std::string money(double value, const char* mask) { return FormatWithMask(std::fabs(value), mask); }
// " dr" after a debit, " cr" after a credit, nothing after 0.
std::string mark(double value) { return value > 0 ? " dr" : value < 0 ? " cr" : ""; }
double amountOf(double stored) { return RoundReal(stored, 2); }

// The journal name and the document-number field each journal shows.
struct JournalRow {
    const char* code;
    const char* name;
    enum class Document { None, Invoice, Cheque, SalesInvoice } document;
};
const JournalRow Journals[] = {
    {"SJ", "Sales", JournalRow::Document::SalesInvoice}, {"CJ", "CashRec", JournalRow::Document::Cheque},
    {"PJ", "Purchase", JournalRow::Document::Invoice},   {"CD", "CashDis", JournalRow::Document::Cheque},
    {"GL", "General", JournalRow::Document::None},       {"PR", "Wage", JournalRow::Document::Cheque},
};
const JournalRow* journalOf(const std::string& code) {
    for (const JournalRow& j : Journals)
        if (code == j.code) return &j;
    return nullptr;
}

}  // namespace

int TrialBalance::column(int k) const {
    const std::vector<int>& set = selection_.summaryReport ? SummaryColumns : DetailColumns;
    return k >= 1 && k <= static_cast<int>(set.size()) ? set[static_cast<size_t>(k - 1)] : 1;
}

// =======================================================================================
// Profit/(loss) of the earlier fiscal years, carried into the retained-earnings account

void TrialBalance::accumulateProfitLoss() {
    const int from = selection_.fromPeriod;
    yearTable_ = parameters_.years[static_cast<size_t>(std::clamp(ledger::FiscalYearOfPeriod(from), 1, 3))];
    const ProfitCarryTable carry =
        AccumulateProfitCarry(ws_, accountSources(), AccountFile, BalanceFile, from, [&](const ledger::AccountLink& link) {
            return PairMatches(link, selection_.divisionPattern, selection_.profitCentrePattern);
        });
    profitLossA_ = carry.totalA();
    profitLossB_ = carry.totalB();
}

// =======================================================================================
// The account walk

void TrialBalance::reportAccounts() {
    grandTotal_ = 0;
    cancelled_ = false;
    library::BeginReportBody(run_, "", ProgressColumn);
    library::draw::normalColours(ws_);
    ws_.screen.printAt(ProgressRow, ProgressColumn, "Printing account [      ]");
    printReportHeading();

    const library::KeySources keys = accountSources();
    library::KeyedFieldState walk;
    for (;;) {
        if (library::EscapePressed(ws_)) {
            printCancelLine();
            break;
        }
        library::SPLOWKEY(ws_, keys, walk);
        // Keys come in order: past the stop account nothing further can be reported.
        if (walk.pointer <= 0 || PadToWidth(walk.key, ledger::AccountKeyWidth) > selection_.toAccount) break;
        if (!reportAccount(readAccount(walk.pointer))) break;
    }
    printReportEnd();
}

// Rule of the report: a posting account in the range with at least one matching cell.
// False when Esc ended the report inside the account.
bool TrialBalance::reportAccount(const ledger::AccountRecord& a) {
    const std::string number = PadToWidth(a.accountNumber, ledger::AccountKeyWidth);
    if (a.accountType != 'R' || number < selection_.fromAccount || number > selection_.toAccount) return true;
    std::vector<ReportCell> cells;
    for (int i = 1; i <= ledger::LinkCount; ++i)
        if (MatchCellPattern(a.links[static_cast<size_t>(i)], selection_.divisionPattern, selection_.profitCentrePattern))
            cells.push_back({i, {}, {}});
    if (cells.empty()) return true;
    for (ReportCell& c : cells) {
        ws_.files.get(BalanceFile, a.links[static_cast<size_t>(c.link)].balanceRecord);
        c.balance = ledger::BalanceRecord::unpack(ws_.files.buffer(BalanceFile).whole());
    }

    library::draw::normalColours(ws_);
    ws_.screen.printAt(ProgressRow, AccountShownColumn, number);
    account_ = a;
    inAccount_ = true;
    opening_ = running_ = balanceBeforeEntry_ = 0;
    groupLabel_.clear();
    anyEntry_ = closingPrinted_ = summarizedControl_ = headerEnded_ = false;
    if (!selection_.summaryReport && selection_.summarizeControls) summarizedControl_ = isSummarizedControl(number);

    if (run_.lineCount > ws_.state.linesPerPage - 9) printReportHeading();
    put(1, TrimRight(a.accountNumber) + " - " + PadToWidth(a.description, 30));
    opening_ = computeBalanceForward(a, cells);
    running_ = opening_;
    if (!selection_.summaryReport) {
        if (!summarizedControl_) {
            put(column(6), "Balance Forward");
            put(opening_ >= 0 ? column(9) : column(10), money(opening_, DetailMoney));
        } else {
            put(column(6), "* Summarized control account *");
        }
    }

    for (ReportCell& c : cells) {
        for (int p = selection_.fromPeriod; p <= selection_.toPeriod && !cancelled_; ++p) {
            periodLabel_ = periodLabel(p);
            const int first = c.balance.cells[static_cast<size_t>(p)].firstDetail;
            if (first <= 0) continue;
            const DetailFileImage& file = details_.period(p);
            const auto take = [&](const ledger::ChainedDetail& entry) {
                if (escapeDuringChain()) {
                    cancelled_ = true;
                    return false;
                }
                const ledger::DetailRecord& d = entry.detail;
                if (d.entryDate < selection_.fromDate || d.entryDate > selection_.toDate) return true;
                if (selection_.journalFilter != "><" && d.journalCode != selection_.journalFilter) return true;
                takeEntry(entry, file);
                return true;
            };
            if (p == selection_.fromPeriod) {
                for (const ledger::ChainedDetail& entry : c.fromPeriodChain)
                    if (!take(entry)) break;
            } else {
                file.walk(first, take);
            }
        }
        if (cancelled_) break;
    }
    if (cancelled_) {
        printCancelLine();
        inAccount_ = false;
        return false;
    }
    endAccount();
    inAccount_ = false;
    return true;
}

// The balance at the start of fromDate over the matching cells: the closing balance of the
// period before (an income-statement account starts each fiscal year at 0), then the
// entries of the first period dated before fromDate that pass the journal filter. The
// retained-earnings account gets the earlier years' profit/(loss) once, whatever the number
// of its cells.
double TrialBalance::computeBalanceForward(const ledger::AccountRecord& a, std::vector<ReportCell>& cells) {
    const int from = selection_.fromPeriod;
    const bool yearStart = from == 1 || from == 13 || from == 25;
    double opening = 0;
    for (ReportCell& c : cells) {
        if (!(yearStart && a.statementType != 'B')) {
            const double before = from <= 1 ? c.balance.carryForward : c.balance.cells[static_cast<size_t>(from - 1)].balance;
            opening = RoundReal(opening + amountOf(before), 2);
        }
        const int first = c.balance.cells[static_cast<size_t>(from)].firstDetail;
        if (first <= 0) continue;
        details_.period(from).walk(first, [&](const ledger::ChainedDetail& entry) {
            c.fromPeriodChain.push_back(entry);
            const ledger::DetailRecord& d = entry.detail;
            if (d.entryDate < selection_.fromDate &&
                (selection_.journalFilter == "><" || d.journalCode == selection_.journalFilter))
                opening = RoundReal(opening + amountOf(d.amount), 2);
            return true;
        });
    }
    if (!retainedEarnings_.empty() && PadToWidth(a.accountNumber, 6) == PadToWidth(retainedEarnings_, 6))
        opening = RoundReal(opening + profitLossA_ + profitLossB_, 2);
    return opening;
}

bool TrialBalance::isSummarizedControl(const std::string& account) const {
    for (const ControlEntry& c : controls_) {
        if (!c.chosen()) continue;
        switch (c.kind) {
            case ControlEntry::Kind::Account:
                if (c.text.compare(0, 6, account) == 0) return true;
                break;
            case ControlEntry::Kind::AllSales:
            case ControlEntry::Kind::AllCost:
                for (const ledger::ProductLinePair& pair : specials_.pairs) {
                    const std::string& own = c.kind == ControlEntry::Kind::AllSales ? pair.salesAccount : pair.costAccount;
                    if (PadToWidth(own, 6) == account) return true;
                }
                break;
        }
    }
    return false;
}

// One entry of the range: the running balance, a group line when its period differs from
// the entry before it, and in the detail report its own line.
void TrialBalance::takeEntry(const ledger::ChainedDetail& entry, const DetailFileImage& file) {
    const ledger::DetailRecord& d = entry.detail;
    balanceBeforeEntry_ = running_;
    running_ += amountOf(d.amount);
    if (!groupLabel_.empty()) {
        const int before = periodOf_(previousEntryDate_);
        if (before != periodOf_(d.entryDate)) {
            if (selection_.summaryReport)
                printGroupLine();
            else if (summarizedControl_)
                printControlGroupLine();
            opening_ = balanceBeforeEntry_;
        }
    }
    if (!selection_.summaryReport && !summarizedControl_) printJournalEntryLine(entry, file);
    anyEntry_ = true;
    groupLabel_ = periodLabel_;
    previousEntryDate_ = d.entryDate;
}

// The long date of the period's end, or of toDate when that comes first.
std::string TrialBalance::periodLabel(int period) const {
    std::string end = yearTable_.periodEnd[static_cast<size_t>((period - 1) % 12 + 1)];
    if (end > selection_.toDate) end = selection_.toDate;
    std::string text;
    library::SPREPDAT(end, text);
    return text;
}

// =======================================================================================
// Lines

void TrialBalance::printGroupLine() {
    put(column(1), groupLabel_);
    put(column(2), money(opening_, SummaryMoney) + mark(opening_));
    const double change = RoundReal(balanceBeforeEntry_ - opening_, 2);
    put(change >= 0 ? column(3) : column(4), money(change, SummaryMoney));
    endLine();
}

void TrialBalance::printControlGroupLine() {
    if (!headerEnded_) endLine();
    headerEnded_ = true;
    put(column(6), groupLabel_);
    put(column(8) + 4, FormatWithMask(std::fabs(opening_), "opening #,###,###.##") + mark(opening_));
    const double change = RoundReal(balanceBeforeEntry_ - opening_, 2);
    put(change >= 0 ? column(9) : column(10), money(change, DetailMoney));
    endLine();
}

void TrialBalance::printJournalEntryLine(const ledger::ChainedDetail& entry, const DetailFileImage& file) {
    const ledger::DetailRecord& d = entry.detail;
    endLine();
    const JournalRow* journal = journalOf(d.journalCode);
    std::string document;
    if (journal != nullptr && journal->document != JournalRow::Document::None) {
        const bool invoiceFirst = journal->document == JournalRow::Document::Invoice ||
                                  (journal->document == JournalRow::Document::SalesInvoice && d.invoiceNumber != "CREDIT");
        document = invoiceFirst ? d.invoiceNumber : d.chequeNumber;
        if (library::IsBlank(document)) document = invoiceFirst ? d.chequeNumber : d.invoiceNumber;
    }
    std::string longDate;
    library::SPREPDAT(d.entryDate, longDate);
    const std::string key = PadToWidth(d.balanceKey, 10);
    const bool receipt = d.transactionType == 2 && (d.journalCode == "CJ" || d.journalCode == "SJ");

    put(column(1), FormatWithMask(d.entryNumber, "######"));
    put(column(2), key.substr(6, 2) + "/" + key.substr(8, 2));
    put(column(3), longDate.substr(0, 3) + " " + PadToWidth(d.entryDate, 6).substr(4, 2));
    put(column(4), journal != nullptr ? journal->name : "");
    put(column(5), FormatWithMask(d.journalSequence, "######"));
    put(column(6), receipt ? std::string("Receipt") : vendors::transactionShortName(d.transactionType));
    if (journal != nullptr && journal->document != JournalRow::Document::None) put(column(7), PadToWidth(document, 6));
    put(column(8), entryDescription(d, entry.record, file));
    const double amount = amountOf(d.amount);
    put(amount >= 0 ? column(9) : column(10), money(amount, DetailMoney));
}

// The cash vendor's entries carry the comment of the entry's first line; sales and purchase
// entries name the customer or vendor when it is on file.
std::string TrialBalance::entryDescription(const ledger::DetailRecord& d, int record, const DetailFileImage& file) {
    if (d.reference.compare(0, CashVendorReference.size(), CashVendorReference) == 0) return cashVendorComment(record, file);
    const std::string code = d.reference.substr(0, 6);
    std::string name;
    if (d.journalCode == "SJ") name = findCustomerName(code);
    if (d.journalCode == "PJ") name = findVendorName(code);
    return library::IsBlank(name) ? d.comment : name;
}

// The comment of the earliest record in the unbroken run of records before this one (by
// record number, down to record 2) with the same entry number. Runs found are remembered
// for the file, so each record of a run is read once.
std::string TrialBalance::cashVendorComment(int record, const DetailFileImage& file) {
    if (runFile_ != &file) {
        runFile_ = &file;
        runStart_.assign(static_cast<size_t>(file.count()) + 2, 0);
    }
    const auto entryNumberOf = [&](int n) { return library::BytesAt(file.record(n), 21, 4); };
    const std::string number = entryNumberOf(record);
    int start = record;
    std::vector<int> passed;
    while (start > 2 && runStart_[static_cast<size_t>(start)] == 0 && entryNumberOf(start - 1) == number) {
        passed.push_back(start);
        --start;
    }
    if (runStart_[static_cast<size_t>(start)] != 0) start = runStart_[static_cast<size_t>(start)];
    runStart_[static_cast<size_t>(record)] = start;
    for (int n : passed) runStart_[static_cast<size_t>(n)] = start;
    return ledger::DetailRecord::unpack(file.record(start)).comment;
}

// A customer's or vendor's name as found once per run; "" when it is not on file.
std::string TrialBalance::nameOnFile(std::map<std::string, std::string>& known, const std::string& code,
                                     const std::function<std::string()>& find) {
    const auto found = known.find(code);
    if (found != known.end()) return found->second;
    return known[code] = find();
}

// Halving through ARINDEX, then a scan of AROVER; the name is ARCUSTS bytes 13-42.
std::string TrialBalance::findCustomerName(const std::string& code) {
    return nameOnFile(customerNames_, code, [&] {
        library::KeySearch search;
        search.entryCount = customerIndexCount_;
        search.fileNumber = CustomerIndexFile;
        search.key = code;
        library::KeySearchResult found = library::SPEBINRY(ws_, search);
        if (found.found == 0) {
            search.entryCount = customerOverflowCount_;
            search.fileNumber = CustomerOverflowFile;
            found = library::SPELNEAR(ws_, search);
        }
        if (found.found == 0 || found.pointer <= 0) return std::string();
        ws_.files.get(CustomerFile, found.pointer);
        return ws_.files.buffer(CustomerFile).bytesAt(13, 30);
    });
}

// Halving through APINDEX only, then the vendor's record.
std::string TrialBalance::findVendorName(const std::string& code) {
    return nameOnFile(vendorNames_, code, [&] {
        library::KeySearch search;
        search.entryCount = vendorIndexCount_;
        search.fileNumber = VendorIndexFile;
        search.key = code;
        const library::KeySearchResult found = library::SPEBINRY(ws_, search);
        if (found.found == 0 || found.pointer <= 0) return std::string();
        ws_.files.get(VendorFile, found.pointer);
        return vendors::VendorRecord::unpack(ws_.files.buffer(VendorFile).whole()).vendorName;
    });
}

// The account's closing line, and its closing balance into the grand total.
void TrialBalance::endAccount() {
    if (selection_.summaryReport) {
        put(column(1), periodLabel_);
        put(column(2), money(opening_, SummaryMoney) + mark(opening_));
        const double change = RoundReal(running_ - opening_, 2);
        put(change >= 0 ? column(3) : column(4), money(change, SummaryMoney));
        put(column(5), money(running_, SummaryMoney) + mark(running_));
        grandTotal_ = RoundReal(grandTotal_ + running_, 2);
        endLine();
        return;
    }
    if (summarizedControl_) {
        if (!groupLabel_.empty()) {
            if (!headerEnded_) endLine();
            headerEnded_ = true;
            put(column(6), groupLabel_);
            put(column(8) + 4, FormatWithMask(std::fabs(opening_), "opening #,###,###.##") +
                                   (opening_ < 0 ? "cr" : opening_ > 0 ? " dr" : ""));
        }
        const double change = RoundReal(running_ - opening_, 2);
        put(change >= 0 ? column(9) : column(10), money(change, DetailMoney));
    }
    closingPrinted_ = true;
    put(column(11), money(running_, DetailMoney) + mark(running_));
    grandTotal_ = RoundReal(grandTotal_ + running_, 2);
    endLine();
    endLine();   // one empty line after the account
}

void TrialBalance::endLine() {
    library::PrintLine(ws_, line_.text());
    line_ = {};
    ++run_.lineCount;
    if (run_.lineCount > ws_.state.linesPerPage - 6) printReportHeading();
}

// The cancel line where the report stands: after what the line holds when it reaches no
// further than its column, else on a line of its own.
void TrialBalance::printCancelLine() {
    if (line_.text().size() >= 51) {
        library::PrintLine(ws_, line_.text());
        line_ = {};
        ++run_.lineCount;
    }
    put(52, "- Report Printing Cancelled -");
    library::PrintLine(ws_, line_.text());
    line_ = {};
    ++run_.lineCount;
}

// The keyboard is looked at every few details of a chain and at each chain's start.
bool TrialBalance::escapeDuringChain() {
    if (--pollCountdown_ > 0) return false;
    pollCountdown_ = PollEvery;
    return library::EscapePressed(ws_);
}

// =======================================================================================
// Heading and end

void TrialBalance::printReportHeading() {
    const bool summary = selection_.summaryReport;
    const std::string word = summary ? "Summarized" : "Detailed";
    std::string title;
    if (ws_.state.countryCode == "B")
        title = word + " Nominal Ledger Trial Balance";
    else
        title = word + (trialBalanceMode() ? " General Ledger Trial Balance" : " General Ledger Account Detail");
    const std::string division = selection_.divisionPattern == "??" ? "ALL" : selection_.divisionPattern;
    const std::string centre = selection_.profitCentrePattern == "??" ? "ALL" : selection_.profitCentrePattern;

    library::ReportHeading heading;
    heading.divisionLine = false;
    heading.titles = {
        {library::PrintedLine().at(1, "Division: " + division).at(116, "Profit Center: " + centre).text(), false, ""},
        {title, true, library::FormatDateDotted(ws_.state.accountingDate)},
        {ws_.tail.report.fromDate + " to " + ws_.tail.report.toDate, true, ""},
    };
    if (summary) {
        heading.columns1 = "A c c o u n t                             " "P e r i o d             B a l a n c e             "
                           "N e t   C h a n g e     C l o s i n g";
        heading.columns2 = "N u m b e r                               " "E n d i n g             F o r w a r d          D e b i t    "
                           "C r e d i t   B a l a n c e";
    } else {
        heading.columns1 = "Audit   Dv/Pc  Trans    Source   Trans  Action   " " Refer  C o m m e n t s                      Debit       "
                           " Credit        Balance";
        heading.columns2 = "Number         Date    Journal  Number           " "Number                                      Amount       "
                           " Amount";
    }
    library::PrintReportHeading(run_, heading);
    if (!summary && inAccount_ && anyEntry_ && !summarizedControl_ && !closingPrinted_) {
        library::PrintLine(ws_, TrimRight(account_.accountNumber) + " - " + PadToWidth(account_.description, 30) + " (con't)");
        ++run_.lineCount;
    }
}

void TrialBalance::printReportEnd() {
    const bool summary = selection_.summaryReport;
    const int at = column(summary ? 5 : 11);
    const char* mask = summary ? SummaryMoney : DetailMoney;
    library::PrintLine(ws_, library::AtColumn(at, summary ? "-------------" : "------------"));
    library::PrintLine(ws_, library::AtColumn(at, money(grandTotal_, mask) + mark(grandTotal_)));
    library::PrintLine(ws_, library::AtColumn(at, summary ? "=============" : "============"));
    run_.lineCount += 3;
    library::EndReportBody(run_, true);
}

}  // namespace ledger_reports::lbal
