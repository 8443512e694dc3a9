// VINV: the vendor's balance and the document's balance on row 7, the paged display of the
// vendor's ledger in place of the distribution grid, and the ledger-only posting.
#include <cmath>

#include "invoices/vinv_program.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/messages.h"
#include "library/printing/printmask.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/ledgerdisplay.h"
#include "vendors/payablesledger.h"

namespace invoices {

using library::Blanks;
using library::PadToWidth;
using library::RoundReal;

namespace {

// Slot 0 is unused, so the columns count from 1. The first starts at screen column 2 and each next
// one a width and a separator later: 2 + 8 + 1 = 11 for the type, 11 + 14 + 1 = 26 for the
// division, and so on to 54 and 67. The fixed columns in ShowLedgerLine and DebitColumn and
// CreditColumn follow from this, so a changed width means changing them too.
const std::vector<int> LedgerWidths = {0, 8, 14, 2, 2, 6, 7, 6, 12, 12};
constexpr int DebitColumn = 54, CreditColumn = 67;
constexpr int FirstRow = 11, LastRow = 20;
const std::string AmountMask = "#,###,###.##";

// All three results are three characters wide, so a balance that becomes zero overwrites the " Dr"
// or " Cr" shown before it.
std::string drCr(double value) { return value > 0 ? " Dr" : value < 0 ? " Cr" : "   "; }

// Row 7: the vendor's balance at column 2, the document's at column 30.
std::string vendorBalanceText(double balance) {
    return library::FormatWithMask(std::fabs(balance), "Vend Bal $$######.##") + drCr(balance);
}
std::string documentBalanceText(double balance) {
    return library::FormatWithMask(std::fabs(balance), "Inv Bal $$#####.##") + drCr(balance);
}

}  // namespace

// =======================================================================================
// Balances

void InvoiceProgram::ShowVendorBalance() {
    // The sum is kept in vendorBalance_ so that showBalances can print it again without walking
    // the chain.
    vendorBalance_ = vendors::ChainOpenBalance(ws_, vinv::LedgerFile, t_.chainHead);
    normal();
    ws_.screen.printAt(7, 2, vendorBalanceText(vendorBalance_));
}

// The entries of the document number, up to the first entry of a higher number.
void InvoiceProgram::ShowDocumentBalance() {
    double balance = 0;
    const std::string& number = t_.documentNumber;
    vendors::WalkLedgerChain(ws_, vinv::LedgerFile, t_.chainHead, [&](const vendors::ChainRecord& entry) {
        // Stopping here relies on the chain being in ascending order of document number. The
        // comparison is between strings, so numbers must be padded alike to compare in numeric
        // order.
        if (number < entry.record.documentNumber) return false;
        // Rounding after each addition keeps binary residue out of the sum; otherwise a settled
        // document could end a hair away from zero and be marked Dr or Cr.
        if (entry.record.documentNumber == number) balance = RoundReal(balance + entry.record.roundedAmount(), 2);
        return true;
    });
    t_.documentBalance = balance;
    normal();
    ws_.screen.printAt(7, 30, documentBalanceText(balance));
}

// Prints the figures last worked out and reads no ledger, so after a posting ShowVendorBalance or
// ShowDocumentBalance has to run first.
void InvoiceProgram::showBalances() {
    normal();
    ws_.screen.printAt(7, 2, vendorBalanceText(vendorBalance_));
    ws_.screen.printAt(7, 30, documentBalanceText(t_.documentBalance));
}

// =======================================================================================
// The ledger display

void InvoiceProgram::drawLedgerFrame() {
    ws_.screen.setCursorVisible(false);
    ws_.screen.locate(7, 1);
    std::vector<std::string> label = {"", "Page    "};
    std::vector<std::string> titles = {"", "Date", "Trans. Type", "Dv", "Pc", "Inv#", " PO ", "DN/CK#", " Debit ", "Credit"};
    // SPGDBODY fills pageColumns_, whose entry 1 is where the page number is printed. The frame
    // must therefore be drawn before ShowVendorLedger or NextLedgerPage uses it.
    library::SPGDBODY(ws_, 8, 10, 1, label, 9, titles, LedgerWidths, pageColumns_);
    ledgerOnScreen_ = true;
}

// Walks the vendor's chain once, printing a line for each entry and a total row whenever the
// display key changes. The page turns happen inside the walk, in NextLedgerPage, which reports the
// exit key through ledgerQuit_.
void InvoiceProgram::ShowVendorLedger() {
    if (!ledgerOnScreen_) drawLedgerFrame();
    highlight();
    ws_.screen.printAt(7, pageColumns_[1], "  1");
    normal();
    lastShownDocument_.clear();
    ledgerQuit_ = false;
    // ledgerRow_ is the last row used, and each writer adds one before printing. Starting at 10
    // puts the first line on row 11.
    ledgerRow_ = FirstRow - 1;
    ledgerPage_ = 1;
    ledgerFirst_ = true;
    double groupTotal = 0;
    std::string previousKey = Blanks(6);
    blankRow(23);
    ClearLedgerRows();

    vendors::WalkLedgerChain(ws_, vinv::LedgerFile, t_.chainHead, [&](const vendors::ChainRecord& entry) {
        const std::string key = vendors::DisplayKey(entry.record);
        // ledgerFirst_ stops a total row from appearing above the first entry, whose key normally
        // differs from the blank starting key.
        if (key != previousKey && !ledgerFirst_) {
            ++ledgerRow_;
            // The total takes a row of its own and can itself turn the page. If the operator exits
            // there, the total is not printed, ShowLedgerLine returns without printing and the
            // walk stops.
            NextLedgerPage();
            if (!ledgerQuit_) showGroupTotal(groupTotal);
            groupTotal = 0;
        }
        groupTotal += entry.record.roundedAmount();
        ShowLedgerLine(entry.record);
        if (ledgerQuit_) return false;
        previousKey = key;
        return true;
    });
    // The last group has no following key to trigger its total, so it is printed here. An empty
    // chain also comes this way and shows a zero total on row 11.
    if (!ledgerQuit_) {
        ++ledgerRow_;
        NextLedgerPage();
        if (!ledgerQuit_) {
            showGroupTotal(groupTotal);
            library::SPSPACE(ws_, "End of transaction detail display.", 24, 0,
                             library::ContinuePromptForm::InvoicePosting);
        }
    }
    showPageDownHelp();
}

void InvoiceProgram::ClearLedgerRows() {
    for (int row = FirstRow; row <= LastRow; ++row) blankGridRow(row, LedgerWidths);
}

void InvoiceProgram::showGroupTotal(double total) {
    blankGridRow(ledgerRow_, LedgerWidths);
    const double rounded = RoundReal(total, 2);
    highlight();
    // The column carries the sign: a total of -25.50 prints as 25.50 under Credit, and zero goes
    // under Debit.
    ws_.screen.printAt(ledgerRow_, rounded >= 0 ? DebitColumn : CreditColumn,
                       library::FormatWithMask(std::fabs(rounded), AmountMask));
    normal();
}

void InvoiceProgram::ShowLedgerLine(const vendors::LedgerRecord& entry) {
    ++ledgerRow_;
    NextLedgerPage();
    ledgerFirst_ = false;
    if (ledgerQuit_) return;
    const int row = ledgerRow_;
    blankGridRow(row, LedgerWidths);
    normal();
    ws_.screen.printAt(row, 2, library::FormatDateDotted(entry.entryDate));
    // A type outside 1 to 14 falls back to slot 0, so a bad record cannot index past the 15 names.
    const size_t type = entry.entryType >= 1 && entry.entryType <= 14 ? static_cast<size_t>(entry.entryType) : 0;
    ws_.screen.printAt(row, 11, PadToWidth(session_.typeNames[type], 14));
    ws_.screen.printAt(row, 26, PadToWidth(entry.division, 2));
    ws_.screen.printAt(row, 29, PadToWidth(entry.profitCentre, 2));
    // The document number and purchase order appear only on the first line of a run with the same
    // number. A page turn does not reset this, so a run carried over to a new page continues
    // without them.
    if (entry.documentNumber != lastShownDocument_) {
        ws_.screen.printAt(row, 32, PadToWidth(entry.documentNumber, 6));
        ws_.screen.printAt(row, 39, PadToWidth(entry.purchaseOrder, 7));
        lastShownDocument_ = entry.documentNumber;
    }
    ws_.screen.printAt(row, 47, PadToWidth(entry.referenceNumber, 6));
    const double amount = entry.roundedAmount();
    ws_.screen.printAt(row, amount >= 0 ? DebitColumn : CreditColumn, library::FormatWithMask(std::fabs(amount), AmountMask));
}

void InvoiceProgram::NextLedgerPage() {
    // Callers have already added their row, so the prompt comes up only when that row would be 21.
    if (ledgerRow_ <= LastRow || ledgerQuit_) return;
    normal();
    ws_.screen.printAt(24, 15, "Press <space> for the next page or <f10> to exit.");
    for (;;) {
        library::FieldEdit field;
        field.row = 24;
        field.column = 65;
        field.width = 1;
        field.exitMode = -1;
        library::SPSWITCH(ws_, field, "");
        if (isExit(field.exitKey)) {
            ledgerQuit_ = true;
            break;
        }
        if (field.exitKey.empty() && field.text == " ") {
            // Set to FirstRow and not to the row above it, because the caller prints on this row
            // without adding one again.
            ledgerRow_ = FirstRow;
            ++ledgerPage_;
            ClearLedgerRows();
            highlight();
            ws_.screen.printAt(7, pageColumns_[1], library::FormatWithMask(ledgerPage_, "###"));
            normal();
            break;
        }
        ws_.screen.beep();
    }
    blankRow(24);
}

// =======================================================================================
// Ledger-only posting

Step InvoiceProgram::AskLedgerOnlyAmount() {
    blankRow(23);
    ws_.screen.printAt(23, 16, "What is the amount to post to Ledger?");
    for (;;) {
        library::FieldEdit field;
        field.row = 23;
        field.column = 55;
        field.width = 10;
        field.numeric = -1;
        field.exitMode = -1;
        field.clearWidth = 10;
        library::SPINPUT(ws_, field);
        if (isExit(field.exitKey)) return Step::Abandon;
        if (!field.exitKey.empty()) continue;
        const double value = library::FieldValue(field.text);
        // Both limits are themselves refused: 0 and 9999999 beep, 9999998.99 passes.
        if (!(value > 0 && value < 9999999)) {
            ws_.screen.beep();
            continue;
        }
        // Brings t_.documentBalance and row 7 up to date before balanceRefusal judges the amount.
        // A refusal only beeps; its text is not shown.
        ShowDocumentBalance();
        if (!balanceRefusal(value).empty()) {
            ws_.screen.beep();
            continue;
        }
        t_.amount = RoundReal(value, 2);
        return Step::Next;
    }
}

// The profit centre of a ledger-only entry: that of the first division record of the
// current division, blank when there is none.
std::string InvoiceProgram::openProfitCentre() const {
    // The division records count from 1, and the limit keeps the index inside the table whatever
    // count is stored.
    const int count = std::min<int>(ws_.state.divisionCount, library::sysparam::MaxDivisions);
    for (int i = 1; i <= count; ++i) {
        const library::DivisionRecord d = library::DivisionRecord::unpack(ws_.state.divisionRecords[static_cast<size_t>(i)]);
        if (PadToWidth(d.divisionCode, 2) == PadToWidth(ws_.state.currentDivision, 2)) return PadToWidth(d.profitCentreCode, 2);
    }
    return "  ";
}

void InvoiceProgram::PostLedgerOnly() {
    takeTerms();

    blankRow(24, 1, 70);
    const std::string answer = ask("Do you wish to post this entry");
    blankRow(23);
    // Any answer but "Y" leaves with nothing posted.
    if (answer != "Y") return;

    fillDocument();
    // Set after fillDocument, so these two values stand whatever it put there.
    t_.document.ledgerDivision = PadToWidth(ws_.state.currentDivision, 2);
    t_.document.ledgerProfitCentre = openProfitCentre();
    // Used only for the message: 150.00 shows as positive for type 'D' and as negative for any
    // other letter.
    const double signedAmount = t_.typeLetter == 'D' ? t_.amount : -t_.amount;
    normal();
    ws_.screen.printAt(23, 23, library::FormatWithMask(signedAmount, "Posting $#######.## to ledger."));
    // The namespace is needed because the member function of the same name would otherwise hide
    // the free one.
    const PostingOutcome outcome = invoices::PostLedgerOnly(ws_, t_.document);
    if (!outcome.posted) {
        ws_.screen.beep();
        tell(outcome.message);
    }
    blankRow(23);
    // readVendor runs before ShowVendorBalance, which walks from t_.chainHead. Both run after a
    // refused posting too.
    readVendor();
    ShowVendorBalance();
    blankRow(7, 30, 38);
}

}  // namespace invoices
