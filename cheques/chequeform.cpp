// One cheque on the continuous form: lines are counted from the top of the form and the
// print head is moved to each field's column on its line.
#include <algorithm>

#include "cheques/amountinwords.h"
#include "cheques/chequerun.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/dates.h"
#include "library/printing/printing.h"

namespace cheques {

using library::RoundReal;
using library::TrimRight;

namespace {

// Value of PrintLayout::firstHeaderRow when no header field is placed. It has to be tested before
// any feed, since feeding to row 998 would run through many forms.
constexpr int NoHeaderRow = 999;
constexpr int VoidColumn = 20;
constexpr std::string_view DebitAppliedMark = "DEBIT APPLIED WITH CK#";
constexpr std::string_view DiscountMark = "DISCOUNT TAKEN";
// The stub mask is 10 characters wide and the summary mask 12. The stub headings and the summary
// captions are padded to these widths so that they end flush with the figures.
const char* const StubMask = "###,###.##";
const char* const SummaryMask = "#,###,###.##";
const char* const FiguresMask = "$$,###,###.##";

const char* const VoidBanner[6] = {
    "VV       VV    OOOOOOOOO    IIIIIIII    DDDDDDD",
    " VV     VV     OO     OO       II       DD    DD",
    "  VV   VV      OO     OO       II       DD     DD",
    "  VV   VV      OO     OO       II       DD     DD",
    "   VV VV       OO     OO       II       DD    DD",
    "    VVV        OOOOOOOOO    IIIIIIII    DDDDDDD",
};

// A text shorter than the prefix compares unequal, so it gives false rather than an error.
bool startsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::string printedDate(const std::string& date) {
    std::string text;
    library::SPSRPDAT(date, text);
    return text;
}

// The five amounts a stub line prints and the stub totals add up.
struct StubAmounts {
    double invoice = 0, applied = 0, discount = 0, other = 0, paid = 0;
};

// Prints one cheque and is then discarded. The paper only moves forward, so the methods share
// formLine_ and must be called in the order in which their areas lie on the form. The detail stub
// gathers totals_ as it prints.
class FormPrinter {
public:
    // Layout, cheque and counter are held by reference and must outlive the printer. Paper is
    // taken to stand at the top of a form, because formLine_ starts at 0.
    FormPrinter(library::Workstation& ws, const PrintLayout& layout, const ChequeToPrint& cheque, int& formsPrinted)
        : ws_(ws), l_(layout), s_(layout.stored), c_(cheque), formsPrinted_(formsPrinted) {}

    void print();

private:
    // Lines
    void lineEnd() {
        library::PrintLine(ws_);
        ++formLine_;
    }
    // Ends lines until `line` of them are done, which leaves the head on line + 1; callers
    // therefore pass the wanted line less one. When the head is already there or further down,
    // nothing happens.
    void feedTo(int line) {
        while (formLine_ < line) lineEnd();
    }
    void at(int column, const std::string& text) {
        if (text.empty()) return;   // nothing to print: the head stays
        library::MoveToColumn(ws_, column);
        library::PrintText(ws_, text);
    }
    // Detail fields are numbered from 1, and a column of 0 means the field is not placed.
    bool anyDetailColumn() const {
        for (int k = 1; k <= DetailFields; ++k)
            if (s_.detailColumn[k] > 0) return true;
        return false;
    }
    // A stub line: one line end, counted on the stub too.
    void endStubLine() {
        // With no detail column placed nothing was printed, so no paper is used and the stub does
        // not fill up. The amounts have still been added to totals_ for the summary.
        if (!anyDetailColumn()) return;
        lineEnd();
        ++stubLine_;
    }

    void printHeaderBlock();
    void printAmountInWords(int column);
    void printDetailStub();
    void printStubLine(const StubAmounts& amounts);
    void afterStubLine();
    double debitsAppliedTo(const std::string& reference) const;
    void printDebitApplied();
    void printOverdueInterest();
    void printGeneralMessage();
    void startStubLine();
    void startStub();
    void printStubHeadings();
    void printVoidBanner();
    void printSummaryStub();

    library::Workstation& ws_;
    const PrintLayout& l_;
    const ChequeFormLayout& s_;
    const ChequeToPrint& c_;
    int& formsPrinted_;

    int formLine_ = 0;     // lines ended since the top of the form
    int rowNow_ = 0;       // the form row the head stands on while the header block prints
    // Kept apart from formLine_ because it decides when the stub is full, and 0 is what makes
    // startStubLine feed to the stub for the first time.
    int stubLine_ = 0;     // form line of the next stub line; 0 before the stub started
    StubAmounts totals_;

    // Values carried from one gathered ledger line to the next printed stub line.
    StubAmounts carried_;
    std::string reference_ = std::string(6, ' ');
    std::string purchaseOrder_, documentDate_, description_;

    // Debit notes applied by this cheque: number + date -> amount, in first-met order.
    std::vector<std::pair<std::string, double>> debitApplied_;
};

void FormPrinter::print() {
    const bool detailFirst =
        s_.firstDetailLine < s_.summaryDescriptionLine || s_.firstDetailLine < s_.summaryDetailLine;
    auto stubs = [&] {
        if (detailFirst) {
            printDetailStub();
            printSummaryStub();
        } else {
            printSummaryStub();
            printDetailStub();
        }
    };
    if (l_.stubFirst) {
        stubs();
        printHeaderBlock();
    } else {
        printHeaderBlock();
        stubs();
    }
    // Feeds out the rest of the form, so that the next cheque's printer can again start counting
    // at 0.
    feedTo(s_.linesPerForm);
}

// ---------------------------------------------------------------------------------------
// The cheque

void FormPrinter::printHeaderBlock() {
    // Counted before the early return, so a layout without header fields still counts its form.
    ++formsPrinted_;
    // A layout that places no header field has no cheque area to feed to.
    if (l_.firstHeaderRow == NoHeaderRow) return;
    // Leaves the head on the first header row, and rowNow_ is set to match. Both must advance
    // together from here on.
    feedTo(l_.firstHeaderRow - 1);
    rowNow_ = l_.firstHeaderRow;
    const bool found = c_.vendor.has_value();
    for (int k : l_.headerOrder) {
        const int row = l_.row[static_cast<size_t>(k)];
        const int column = l_.column[static_cast<size_t>(k)];
        if (row <= 0 || column <= 0) continue;
        // Moves down only, so headerOrder has to list the fields from the top row to the bottom.
        // Fields on one row print without a line end between them.
        for (; rowNow_ < row; ++rowNow_) lineEnd();
        // The words can take two lines and need printer codes around them, so they are printed by
        // their own method and not through `text`.
        if (k == 15) {
            printAmountInWords(column);
            continue;
        }
        std::string text;
        switch (k) {
            case 1: text = TrimRight(c_.vendorCode); break;
            case 2:
                // A cash cheque takes its payee from the comment of its first entry. Without a
                // vendor record the name and address stay empty, and at() then leaves the head
                // where it is.
                if (c_.isCash())
                    text = TrimRight(c_.firstEntry.comment);
                else if (found)
                    text = TrimRight(c_.vendor->vendorName);
                break;
            case 3: if (found) text = TrimRight(c_.vendor->addressLine1); break;
            case 4: if (found) text = TrimRight(c_.vendor->addressLine2); break;
            case 5: if (found) text = TrimRight(c_.vendor->addressLine3); break;
            case 6: if (found) text = TrimRight(c_.vendor->postalCode); break;
            case 7: case 8: case 9: case 10: case 11: text = TrimRight(ws_.state.companyName); break;
            case 12: text = TrimRight(c_.firstEntry.chequeNumber); break;
            case 13: text = printedDate(c_.chequeDate); break;
            case 14: text = library::FormatWithMask(c_.amount, FiguresMask); break;
            default: text = s_.headerLine[static_cast<size_t>(k - HeaderFields)]; break;   // 16..19
        }
        at(column, text);
    }
}

// Condensed-expanded print where the printer has it, else at the form's own pitch.
void FormPrinter::printAmountInWords(int column) {
    const AmountWords words = AmountInWords(c_.amount);
    const auto& codes = ws_.state.printerCodes;
    auto printWordsLine = [&](const std::string& line) {
        // The head is positioned before the control codes go out, so the column is reached while
        // the form's own pitch is still in force.
        library::MoveToColumn(ws_, column);
        if (codes[4].empty()) {
            library::PrintText(ws_, line);
            return;
        }
        library::PrintControl(ws_, codes[9] + codes[0] + codes[2]);
        library::PrintText(ws_, line);
        library::PrintControl(ws_, codes[3] + codes[1]);
        if (s_.charactersPerInch == 12) library::PrintControl(ws_, codes[8]);
    };
    printWordsLine(words.line1);
    if (words.line2.empty()) return;
    lineEnd();
    // The second line of words uses up a form row. Without this step the later header fields would
    // print one row too low.
    ++rowNow_;
    printWordsLine(words.line2);
}

// ---------------------------------------------------------------------------------------
// The detail stub

void FormPrinter::printDetailStub() {
    stubLine_ = 0;
    if (c_.isCash()) {
        const ledger::DetailRecord& e = c_.firstEntry;
        reference_ = e.invoiceNumber;
        documentDate_ = e.entryDate;
        purchaseOrder_ = e.reserved20;
        // The entry's sign is turned for the stub: an entry of -250.00 shows 250.00 as invoice,
        // applied and paid amount, with no discount or other amount.
        const double amount = RoundReal(-e.amount, 2);
        carried_ = {amount, amount, 0, 0, amount};
        description_ = TrimRight(e.comment);
        printStubLine(carried_);
        afterStubLine();
    } else {
        for (const StubLine& line : c_.stubLines) {
            const vendors::LedgerRecord& r = line.record;
            const std::string& t = line.key.typeText;
            const bool invoice = t == "01", payment = t == "02", deposit = t == "07";
            // Invoices and payments are identified by the document number, the other types by
            // their reference number. debitsAppliedTo later compares this value with document
            // numbers.
            reference_ = invoice || payment ? r.documentNumber : r.referenceNumber;
            const double amount = RoundReal(r.amount, 2);
            if (invoice) {
                purchaseOrder_ = TrimRight(r.purchaseOrder);
                documentDate_ = r.entryDate;
                // Invoices are negative in the ledger record, so the sign is turned. An invoice of
                // -500.00 followed by a payment of 490.00 with 10.00 discount prints as invoice
                // 500.00, applied 500.00, discount 10.00 and paid 490.00.
                carried_.invoice = RoundReal(-r.amount, 2);
                description_ = TrimRight(r.comment);
            }
            if (deposit) {
                carried_.invoice = amount;
                description_ = TrimRight(r.comment);
                documentDate_ = r.entryDate;
            }
            // Discount, paid and other are set anew for each gathered line, so amounts of an
            // unprinted line do not reach the next one. The invoice amount is left alone and does
            // carry over.
            carried_.discount = payment ? RoundReal(r.discountAmount, 2) : 0;
            carried_.paid = payment || deposit ? amount : 0;
            if (payment || deposit) carried_.applied = RoundReal(carried_.paid + carried_.discount, 2);
            carried_.other = !invoice && !payment && !deposit ? amount : 0;

            const bool debitApplied = t == "03" && startsWith(r.comment, DebitAppliedMark);
            if (debitApplied) {
                // The key joins the debit note's reference and its date, so one note used on
                // several invoices becomes a single line with the summed amount.
                const std::string key = r.referenceNumber + r.entryDate;
                auto it = std::find_if(debitApplied_.begin(), debitApplied_.end(),
                                       [&](const auto& e) { return e.first == key; });
                if (it == debitApplied_.end())
                    debitApplied_.push_back({key, amount});
                else
                    it->second = RoundReal(it->second + amount, 2);
            }
            // Only entries dated on the cheque date print. Invoices wait for their payment,
            // discount lines are left out because the payment line has its own discount column,
            // and applied debits are printed together at the end.
            const bool prints = !invoice && !startsWith(r.comment, DiscountMark) && r.entryDate == c_.chequeDate &&
                                !debitApplied;
            if (prints) printStubLine(carried_);
            afterStubLine();
        }
    }
    printDebitApplied();
    printOverdueInterest();
    printGeneralMessage();
}

// The debits of this cheque applied against the document (added to its amount paid).
double FormPrinter::debitsAppliedTo(const std::string& reference) const {
    double sum = 0;
    // Searches all the cheque's lines, not just those gathered so far, because the debit may come
    // after the payment it belongs to. The match is on the document paid, whereas debitApplied_ is
    // keyed by the note itself.
    for (const StubLine& line : c_.stubLines)
        if (line.key.typeText == "03" && startsWith(line.record.comment, DebitAppliedMark) &&
            line.record.documentNumber == reference)
            sum = RoundReal(sum + line.record.amount, 2);
    return sum;
}

void FormPrinter::printStubLine(const StubAmounts& values) {
    // Must come before any output, as it may have to turn to a continuation form first.
    startStubLine();
    // The copy is needed because callers pass carried_ itself, which is cleared a few lines below.
    // Reading `values` after that would give zeros.
    const StubAmounts slot = values;
    totals_.invoice = RoundReal(totals_.invoice + slot.invoice, 2);
    totals_.applied = RoundReal(totals_.applied + slot.applied, 2);
    totals_.discount = RoundReal(totals_.discount + slot.discount, 2);
    totals_.other = RoundReal(totals_.other + slot.other, 2);
    totals_.paid = RoundReal(totals_.paid + slot.paid, 2);
    carried_ = {};
    auto amount = [](double v) { return v != 0 ? library::FormatWithMask(v, StubMask) : std::string(); };
    for (int k : l_.detailOrder) {
        const int column = s_.detailColumn[static_cast<size_t>(k)];
        if (column <= 0) continue;
        std::string text;
        switch (k) {
            case 1: text = reference_; break;
            case 2:
                text = purchaseOrder_;
                // Cleared once printed, so that a later line does not repeat the order number of
                // an earlier invoice.
                purchaseOrder_.clear();
                break;
            case 3: text = printedDate(documentDate_); break;
            case 4: text = amount(slot.invoice); break;
            case 5:
                text = description_;
                // Without a description the reference supplies one: "DP0012" gives "Deposit
                // DP0012", any other reference "Invoice #" and the number.
                if (text.empty() && !library::IsBlank(reference_))
                    text = (startsWith(reference_, "DP") ? "Deposit " : "Invoice #") + reference_;
                break;
            case 6: text = amount(slot.applied); break;
            case 7: text = amount(slot.discount); break;
            case 8: text = amount(slot.other); break;
            default: {
                // The debits are added to the printed figure only, not to totals_.paid. With
                // 400.00 paid and a 100.00 debit the line shows 500.00, the credit note line shows
                // -100.00, and the column again adds up to 400.00.
                const double paid = c_.isCash() ? slot.paid : RoundReal(slot.paid + debitsAppliedTo(reference_), 2);
                text = amount(paid);
                break;
            }
        }
        if (!text.empty()) at(column, text);
    }
    endStubLine();
}

// After every gathered line, printed or not: the separation line the layout asks for.
void FormPrinter::afterStubLine() {
    if (s_.detailSeparation == 1 || s_.detailSeparation == 2) {
        // The first gathered line may be an invoice that printed nothing, so the stub may not have
        // been reached yet. Starting it here keeps the separation from landing above it.
        if (stubLine_ == 0) startStub();
        if (s_.detailSeparation == 2) library::PrintText(ws_, std::string(132, '*'));
        lineEnd();
        ++stubLine_;
    }
    startStubLine();
}

void FormPrinter::printDebitApplied() {
    for (const auto& [key, total] : debitApplied_) {
        // A note whose amounts cancel out, such as 50.00 and -50.00, gets no line.
        if (total == 0) continue;
        startStubLine();
        // Relies on the reference number filling the first six characters of the key; the rest is
        // the date.
        const std::string number = key.substr(0, 6);
        for (int k : l_.detailOrder) {
            const int column = s_.detailColumn[static_cast<size_t>(k)];
            if (column <= 0) continue;
            if (k == 1) at(column, number);
            if (k == 5) at(column, "Credit note applied #" + number);
            if (k == 8) at(column, library::FormatWithMask(total, StubMask));
            if (k == 9) at(column, library::FormatWithMask(-total, StubMask));
        }
        endStubLine();
        startStubLine();
    }
}

// A cheque paying more than its stub lines: the difference is overdue interest.
void FormPrinter::printOverdueInterest() {
    // Both sides are rounded to the cent, so that binary remainders do not produce an interest
    // line. With 500.00 on the stub and a cheque of 510.00, the line shows 10.00.
    if (c_.isCash() || RoundReal(totals_.paid, 2) == RoundReal(c_.amount, 2)) return;
    const double difference = RoundReal(c_.amount - totals_.paid, 2);
    startStubLine();
    for (int k : l_.detailOrder) {
        const int column = s_.detailColumn[static_cast<size_t>(k)];
        if (column <= 0) continue;
        if (k == 1) at(column, "OD INT");
        if (k == 4 || k == 6 || k == 9) at(column, library::FormatWithMask(difference, StubMask));
        if (k == 5) at(column, "Overdue interest");
    }
    endStubLine();
    startStubLine();
}

void FormPrinter::printGeneralMessage() {
    const std::string message = TrimRight(s_.generalMessage);
    if (message.empty()) return;
    startStubLine();
    // The message starts in the column of the date field and takes one stub line, so it counts
    // towards the room on the stub.
    at(s_.detailColumn[3], message);
    lineEnd();
    ++stubLine_;
    startStubLine();
}

// Before stub output: the first line of the stub on this form, or, once the stub is full,
// a continuation form whose cheque area carries the VOID banner.
void FormPrinter::startStubLine() {
    if (stubLine_ == 0) {
        startStub();
        return;
    }
    if (stubLine_ < s_.firstDetailLine + s_.maxDetailLines) return;
    const int h = l_.blank() ? 1 : 0;
    if (l_.stubFirst) {
        // The cheque lies below the stub: this form's cheque area is void.
        if (l_.firstHeaderRow != NoHeaderRow) {
            feedTo(l_.firstHeaderRow - 1);
            lineEnd();
            printVoidBanner();
        }
        feedTo(s_.linesPerForm);
        // The paper is now at the top of the next form, so counting restarts. Without the reset
        // the feeds that follow would do nothing.
        formLine_ = 0;
        feedTo(s_.firstDetailLine - h - 1);
        printStubHeadings();
    } else {
        // The cheque lies above: the next form's cheque area is void.
        feedTo(s_.linesPerForm);
        formLine_ = 0;
        lineEnd();
        printVoidBanner();
        feedTo(s_.firstDetailLine - h - 1);
        printStubHeadings();
    }
    stubLine_ = s_.firstDetailLine;
}

void FormPrinter::startStub() {
    const int h = l_.blank() ? 1 : 0;
    feedTo(s_.firstDetailLine - h - 1);
    printStubHeadings();
    stubLine_ = s_.firstDetailLine;
}

void FormPrinter::printStubHeadings() {
    if (!l_.blank()) return;
    for (int k : l_.detailOrder) {
        const int column = s_.detailColumn[static_cast<size_t>(k)];
        if (column == 0) continue;
        switch (k) {
            case 1: at(column, "Ref No"); break;
            case 2: at(column, " PO No"); break;
            case 3: at(column, "  Date"); break;
            case 4: at(column, "Inv Amount"); break;
            case 5: at(column + 11, "Description"); break;
            case 6: at(column, "    Amount"); break;
            // When only one of the discount and debit columns is placed, it is headed "Deduction";
            // with both placed each has its own name.
            case 7: at(column, s_.detailColumn[8] == 0 ? " Deduction" : "  Discount"); break;
            case 8: at(column, s_.detailColumn[7] == 0 ? " Deduction" : "     Debit"); break;
            // This heading is 11 characters against 10 for the figures, so it starts one column to
            // the left to end in line with them.
            default: at(column - 1, "Amount Paid"); break;
        }
    }
    lineEnd();
}

void FormPrinter::printVoidBanner() {
    for (const char* line : VoidBanner) {
        at(VoidColumn, line);
        lineEnd();
    }
}

// ---------------------------------------------------------------------------------------
// The summary stub

void FormPrinter::printSummaryStub() {
    if (s_.summaryDetailLine <= 0) return;   // a layout without a summary row prints none
    if (s_.summaryDescriptionLine > 0) {
        feedTo(s_.summaryDescriptionLine - 1);
        for (int k : l_.summaryOrder) {
            const int column = s_.summaryColumn[static_cast<size_t>(k)];
            if (column <= 0) continue;
            const std::string caption = TrimRight(s_.summaryLabel[static_cast<size_t>(k)]);
            // Captions over amounts are right-justified to the 12 characters of the summary mask.
            // The first column holds the date, and its caption stays at the left.
            at(column, k == 1 ? caption : library::RightJustify(caption, 12));
        }
        lineEnd();
    }
    feedTo(s_.summaryDetailLine - 1);
    for (int k : l_.summaryOrder) {
        const int column = s_.summaryColumn[static_cast<size_t>(k)];
        if (column <= 0) continue;
        std::string text;
        switch (k) {
            case 1: text = printedDate(c_.firstEntry.entryDate); break;
            case 2: text = library::RightJustify(c_.firstEntry.chequeNumber, 6); break;
            case 3: text = library::FormatWithMask(totals_.invoice, SummaryMask); break;
            case 4: text = library::FormatWithMask(totals_.applied, SummaryMask); break;
            case 5: text = library::FormatWithMask(totals_.discount, SummaryMask); break;
            case 6: text = library::FormatWithMask(totals_.other, SummaryMask); break;
            // The last column shows the cheque's own amount, not the sum of the stub lines, so it
            // includes any overdue interest.
            default: text = library::FormatWithMask(c_.amount, SummaryMask); break;
        }
        at(column, text);
    }
    lineEnd();
}

}  // namespace

void PrintChequeForm(library::Workstation& ws, const PrintLayout& layout, const ChequeToPrint& cheque,
                     int& formsPrinted) {
    FormPrinter(ws, layout, cheque, formsPrinted).print();
}

}  // namespace cheques
