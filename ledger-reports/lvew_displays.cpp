// The two displays of the account screen display: the journal entries of a date range with
// the balance forward and the closing balance, and the fiscal-year summary window.
#include <cmath>
#include <map>

#include "ledger-reports/lvew.h"
#include "ledger-reports/lvew_program.h"
#include "ledger/detailchain.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/printing/printmask.h"
#include "library/program/screensave.h"
#include "library/windows/windowdraw.h"

namespace ledger_reports {

using library::Blanks;
using library::FormatDateDotted;
using library::FormatWithMask;
using library::PadToWidth;
using library::RoundReal;
using namespace lvew;

namespace {

constexpr int FirstEntryRow = 5;
constexpr int LastEntryRow = 20;
const std::string AmountMask = "#######.##";

double cents(double value) { return RoundReal(value, 2); }

// The chequeNumber or invoiceNumber without trailing blanks, right-justified in 6.
std::string number6(const std::string& number) { return library::RightJustify(library::TrimRight(number), 6); }

}  // namespace

// =======================================================================================
// Reference texts

std::string ReferenceText(const ledger::DetailRecord& entry, const std::string& abbreviation) {
    const std::string inv6 = number6(entry.invoiceNumber);
    const std::string chq6 = number6(entry.chequeNumber);
    switch (entry.transactionType) {
        case 8: return "NSF  " + abbreviation + " " + chq6;
        case 9: return "Std Posting";
        case 10: return "Repeat Posting";
        case 11: return "Reverse Posting";
        case 12: return "One Side Post";
        case 13: return "Deposit";
        case 14: return "Receiving (PO)";
        default: break;
    }
    // Types 1 to 7 by source ledger; a pair missing here has no text.
    using Texts = std::map<std::string, std::string>;
    static const std::map<int, Texts> bySource = {
        {1, {{"AR", "Cust Inv "}, {"IV", "Cust inv "}, {"AP", "Vend Inv "}, {"RB", "Rep Bill "}, {"PS", "POS inv  "}}},
        {2, {{"AR", "Cust @ "}, {"IV", "Cust @ "}, {"AP", "Vend @ "}, {"PS", "POS @  "}, {"PR", "Wage @ "}}},
        {3, {{"AR", "Cust Dr  "}, {"AP", "Vend Dr  "}}},
        {4, {{"AR", "Cust Cr  "}, {"IV", "Cust Cr  "}, {"AP", "Vend Cr  "}, {"PS", "POS Cr   "}}},
        {5, {{"AR", "Cust Rv  "}, {"AP", "Vend Rv  "}, {"PR", "Wage Rv  "}}},
        {6, {{"AR", "Cust Op  "}, {"AP", "Vend Op  "}}},
        {7, {{"AR", "Cust Dp  "}, {"IV", "Cust Dp  "}, {"AP", "Vend Dp  "}}},
    };
    const auto type = bySource.find(entry.transactionType);
    if (type == bySource.end()) return "";
    const auto text = type->second.find(entry.sourceLedger);
    if (text == type->second.end()) return "";
    std::string prefix = text->second;
    if (const size_t at = prefix.find('@'); at != std::string::npos) prefix.replace(at, 1, abbreviation);
    // Invoices, and the customer deposits of the receivables ledger, show the invoice number.
    const bool invoiceNumber = entry.transactionType == 1 || (entry.transactionType == 7 && entry.sourceLedger == "AR");
    return prefix + (invoiceNumber ? inv6 : chq6);
}

// =======================================================================================
// Date range

namespace {

// A date of the range on row 23, inside the three fiscal years; the exit keys end it.
library::DateField rangeDate(library::Workstation& ws, int column, const std::string& date) {
    library::DateField field;
    field.row = 23;
    field.column = column;
    field.exitKeys = -1;
    field.mode = library::DateInFiscalYears;
    field.date = date;
    library::SPDATE(ws, field);
    return field;
}

}  // namespace

// True when the range is given and the entries were shown; the answer to the print offer.
bool AccountInquiry::detailDisplay() {
    normal();
    ws_.screen.printAt(23, 9, "Display journal postings between the dates " + FormatDateDotted(fromDate_) + " and " +
                                  FormatDateDotted(toDate_) + ".");
    for (;;) {
        if (!enterStartDate()) {
            clearRow(23);
            return false;
        }
        if (enterEndDate()) break;
    }
    showEntries();
    return printOffer();
}

bool AccountInquiry::enterStartDate() {
    for (;;) {
        const library::DateField field = rangeDate(ws_, 52, fromDate_);
        if (library::draw::isExitKey(ws_, field.exitKey)) return false;
        const int period = ws_.state.lastDatePeriod;
        if (period >= 1 && period <= 12 && !years_.set[1]) {
            ws_.screen.beep();
            message("Last fiscal year has not been set up.");
            continue;
        }
        if (period >= 25 && !years_.set[3]) {
            ws_.screen.beep();
            message("Next fiscal year has not been set up.");
            continue;
        }
        fromDate_ = field.date;
        fromPeriod_ = period;
        normal();
        ws_.screen.printAt(23, 52, FormatDateDotted(fromDate_));
        return true;
    }
}

// False on the exit key or keyUp: back to the start date.
bool AccountInquiry::enterEndDate() {
    for (;;) {
        const library::DateField field = rangeDate(ws_, 65, toDate_);
        if (library::draw::isExitKey(ws_, field.exitKey) || library::draw::isKey(ws_, field.exitKey, library::keyUp))
            return false;
        const int period = ws_.state.lastDatePeriod;
        if (field.date < fromDate_) {
            ws_.screen.beep();
            message("Must be later or same as starting date.");
            continue;
        }
        if (ledger::FiscalYearOfPeriod(period) != ledger::FiscalYearOfPeriod(fromPeriod_)) {
            ws_.screen.beep();
            message("Must be the fiscal year as starting " "date.");
            continue;
        }
        toDate_ = field.date;
        toPeriod_ = period;
        return true;
    }
}

// =======================================================================================
// Entry display

namespace {

// The closing balance of the period before `period`, where the range starts: an
// income-statement account starts each fiscal year at 0, a balance-sheet account carries
// the year before on (before period 1, the carry-forward).
double previousBalance(const ledger::BalanceRecord& b, int period, bool incomeStatement) {
    if (period == 1) return incomeStatement ? 0 : cents(b.carryForward);
    if ((period == 13 || period == 25) && incomeStatement) return 0;
    return cents(b.cells[static_cast<size_t>(period - 1)].balance);
}

}  // namespace

void AccountInquiry::showEntries() {
    page_ = 1;
    showPageNumber();
    row_ = 4;

    const std::vector<ledger::BalanceRecord> balances = matchingBalances();
    double forward = 0;
    for (const ledger::BalanceRecord& b : balances)
        forward = cents(forward + previousBalance(b, fromPeriod_, account_.incomeStatement()));

    bool handled = false;   // an entry on or before the end date was met: the balance forward is shown
    bool stopped = false;
    double balance = forward;
    for (int p = fromPeriod_; p <= toPeriod_ && !stopped; ++p) {
        // One opening of the period's file for all the chains of the account in it.
        library::OpenDetailFile(ws_, DetailFile, ledger::PeriodSuffix(p));
        const int count = ledger::ChainableDetails(ws_, DetailFile);
        std::vector<ledger::DetailRecord> entries;
        for (const ledger::BalanceRecord& b : balances) {
            ledger::WalkDetailChain(ws_, DetailFile, count, b.cells[static_cast<size_t>(p)].firstDetail,
                                    [&](const ledger::ChainedDetail& d) {
                                        entries.push_back(d.detail);
                                        return true;
                                    });
        }
        if (p == fromPeriod_) {
            // The entries of the first period dated before the range belong to the balance forward.
            for (const ledger::DetailRecord& e : entries)
                if (e.entryDate < fromDate_) forward = cents(forward + cents(e.amount));
            balance = forward;
        }
        for (const ledger::DetailRecord& e : entries) {
            if (e.entryDate > toDate_) continue;
            if (!handled) {
                handled = true;
                if (!showLine("", "Bal Forward", "", forward)) {
                    stopped = true;
                    break;
                }
            }
            if (e.entryDate < fromDate_) continue;
            balance = cents(balance + cents(e.amount));
            if (!showLine(FormatDateDotted(e.entryDate), ReferenceText(e, chequeAbbreviation_), e.comment, e.amount)) {
                stopped = true;
                break;
            }
        }
    }
    ws_.files.close(DetailFile);
    if (!handled) showLine("", "Bal Forward", "", forward);

    highlight();
    const std::string closing = FormatWithMask(std::fabs(balance), " " + AmountMask + " ");
    ws_.screen.printAt(22, balance >= 0 ? 57 : 68, closing);
    normal();
}

// One line on the next row: the date, the reference, the comment and the amount in the
// Debit column (0 or more) or the Credit column. False when the operator stops at the page
// prompt that follows a full page.
bool AccountInquiry::showLine(const std::string& date, const std::string& reference, const std::string& comment,
                              double amount) {
    ++row_;
    normal();
    ws_.screen.printAt(row_, 2, PadToWidth(date, 8));
    ws_.screen.printAt(row_, 11, PadToWidth(reference, 15));
    ws_.screen.printAt(row_, 27, PadToWidth(comment, 30));
    const double shown = cents(amount);
    ws_.screen.printAt(row_, shown >= 0 ? 58 : 69, FormatWithMask(std::fabs(shown), AmountMask));
    if (row_ < LastEntryRow) return true;
    return pagePrompt();
}

// A full page: space (or Enter) shows the next, the exit key stops the display.
bool AccountInquiry::pagePrompt() {
    normal();
    ws_.screen.printAt(24, 25, "Press <space> for the next page.");
    for (;;) {
        library::FieldEdit field;
        field.row = 24;
        field.column = 58;
        field.width = 1;
        field.exitMode = -1;
        library::SPINPUT(ws_, field);
        if (library::draw::isExitKey(ws_, field.exitKey)) {
            clearRow(24);
            return false;
        }
        if (field.exitKey.empty() && library::IsBlank(field.text)) break;
        ws_.screen.beep();
    }
    clearRow(24);
    clearEntryRows();
    clearRow(23);
    ++page_;
    showPageNumber();
    row_ = 4;
    return true;
}

void AccountInquiry::clearEntryRows() {
    normal();
    for (int row = FirstEntryRow; row <= LastEntryRow; ++row) {
        ws_.screen.printAt(row, 2, Blanks(8));
        ws_.screen.printAt(row, 11, Blanks(15));
        ws_.screen.printAt(row, 27, Blanks(30));
        ws_.screen.printAt(row, 58, Blanks(10));
        ws_.screen.printAt(row, 69, Blanks(10));
    }
}

void AccountInquiry::showPageNumber() {
    highlight();
    ws_.screen.printAt(1, headerColumns_[2], FormatWithMask(page_, "###"));
    normal();
}

// True on "Y": the program leaves to the trial balance with the account and the range.
bool AccountInquiry::printOffer() {
    int column = 0;
    std::string answer;
    clearRow(24);
    library::SPYESNO(ws_, "End of account detail display. " "Do you wish to print a report", 24, column, 0, answer, 0);
    clearRow(22);
    if (answer == "Y") return true;
    highlight();
    ws_.screen.printAt(1, headerColumns_[2], Blanks(3));
    clearEntryRows();
    clearRow(23);
    return false;
}

// =======================================================================================
// Fiscal-year summary

void AccountInquiry::yearSummary(int year) {
    const std::vector<ledger::BalanceRecord> balances = matchingBalances();
    library::ScreenSaveBuffer saved;
    library::SPGETBKG(ws_, 2, 1, 18, 51, saved);
    drawSummaryFrame();

    normal();
    for (int k = 1; k <= 12; ++k) {
        const int p = 12 * (year - 1) + k;
        double previous = 0, balance = 0;
        for (const ledger::BalanceRecord& b : balances) {
            previous = cents(previous + cents(p == 1 ? b.carryForward : b.cells[static_cast<size_t>(p - 1)].balance));
            balance = cents(balance + cents(b.cells[static_cast<size_t>(p)].balance));
        }
        // An income-statement account starts its year at 0: its first period's change is its balance.
        const double change = k == 1 && account_.incomeStatement() ? balance : cents(balance - previous);
        const auto amount = [](double value) {
            return FormatWithMask(std::fabs(value), "  " + AmountMask) + (value >= 0 ? "dr" : "cr");
        };
        std::string date;
        library::SPREPDAT(years_.years[static_cast<size_t>(year)].periodEnd[static_cast<size_t>(k)], date);
        ws_.screen.printAt(k + 4, 2, PadToWidth(date, 20) + amount(change) + amount(balance));
    }

    ws_.keyboard.readKey();
    library::SPPUTBKG(ws_, 2, 1, saved);
}

// The window's frame on rows 2 to 17, columns 1 to 50, with its title row, and its shadow.
void AccountInquiry::drawSummaryFrame() {
    using library::draw::box;
    using library::draw::repeat;
    const int frame = colour(library::messageColour);
    ws_.screen.setColour(frame, 8);
    ws_.screen.printAt(2, 1, box(ws_, 0) + repeat(box(ws_, 9), 48) + box(ws_, 1));
    ws_.screen.printAt(3, 1, box(ws_, 8));
    ws_.screen.printAt(3, 50, box(ws_, 8));
    ws_.screen.printAt(4, 1, box(ws_, 25) + repeat(box(ws_, 20), 48) + box(ws_, 23));
    for (int row = 5; row <= 16; ++row) {
        ws_.screen.printAt(row, 1, box(ws_, 8));
        ws_.screen.printAt(row, 50, box(ws_, 8));
    }
    ws_.screen.printAt(17, 1, box(ws_, 2) + repeat(box(ws_, 9), 48) + box(ws_, 3));
    highlight();
    ws_.screen.printAt(3, 2, "Period Ending         Net Change       Balance  ");

    ws_.screen.setColour(frame, 0);
    for (int row = 3; row <= 18; ++row) ws_.screen.printAt(row, 51, std::string(library::draw::Shade));
    ws_.screen.printAt(18, 2, repeat(library::draw::Shade, 49));
    normal();
}

}  // namespace ledger_reports
