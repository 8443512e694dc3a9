// VINV: the distribution grid, its cells and totals, the questions at its end, the
// payables control lines, the terms of an invoice and the posting of the document.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "invoices/vinv_program.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/messages.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/payablesledger.h"

namespace invoices {

using ledger::GridKey;
using ledger::GridMove;
using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;

namespace {

// Entry 0 is unused: titles and widths are both counted from 1, so width k belongs to title k.
const std::vector<int> DistributionWidths = {0, 8, 30, 4, 4, 13, 13};
constexpr int AccountColumn = 3, DescriptionColumn = 11, DivisionColumn = 43, ProfitCentreColumn = 48;
constexpr int DebitColumn = 52, CreditColumn = 66, AmountWidth = 13;
constexpr int TotalsRow = 22;
const std::string AmountMask = "##,###,###.##";
// Exclusive limit: editAmountCell accepts 9,999,998.99 and refuses 9,999,999. What it accepts fits
// AmountMask, which is 13 characters wide like the column.
constexpr double AmountLimit = 9999999;


}  // namespace

// =======================================================================================
// Opening the grid

void InvoiceProgram::drawDistributionFrame() {
    ws_.screen.locate(7, 1);
    std::vector<std::string> label = {"", "Page    "};
    std::vector<std::string> titles = {"", "Account", "Description", "Dv", "Pc", "Debit", "Credit"};
    library::SPGDBODY(ws_, 8, ledger::JournalEntryGrid::RowsPerPage, 1, label, 6, titles, DistributionWidths,
                      pageColumns_);
    // The frame has replaced the vendor's ledger on the screen, so the next entry into the grid
    // need not draw it again.
    ledgerOnScreen_ = false;
}

// Runs the grid for one document. Each pass edits one row, passes the result to the grid object
// and redraws page and totals. The loop ends only when finishDistribution answers Done, which
// covers a posted document as well as one left unposted; either way the lines are then dropped.
void InvoiceProgram::EnterInvoiceDistribution() {
    if (ledgerOnScreen_) drawDistributionFrame();
    showBalances();
    blankRow(TotalsRow);
    // A fresh grid of two pages, so no line of an earlier document can remain.
    t_.grid = ledger::JournalEntryGrid(2);
    addDefaultLines();
    showDistributionPage();
    TotalDistribution();

    for (;;) {
        GridKey key = GridKey::Exit;
        std::string line;
        // Either a whole row comes back in line, or key holds the navigation key that left the
        // account cell. Only one of the two is meaningful, and the next statement picks the grid
        // call to match.
        const bool completed = editDistributionRow(key, line);
        const GridMove move = completed ? t_.grid.complete(line) : t_.grid.press(key);
        if (move == GridMove::Refused) ws_.screen.beep();
        showDistributionPage();
        TotalDistribution();
        if (move != GridMove::Ended) continue;
        if (finishDistribution() == GridEnd::Done) break;
        // The operator chose to correct the distribution. The lines are kept and editing starts
        // again at the first one.
        t_.grid.goToLine(1);
        showDistributionPage();
        TotalDistribution();
    }
    // Clearing is possible only here: fillDocument copies the lines from this grid while
    // finishDistribution is still running.
    t_.grid.clear();
    for (int row = 11; row <= 20; ++row) blankGridRow(row, DistributionWidths);
    blankRow(TotalsRow);
    blankRow(23);
}

// The GST credit line and the vendor's expense account, each when it is on file.
void InvoiceProgram::addDefaultLines() {
    std::vector<std::string> lines;
    const auto add = [&](const std::string& account, const std::string& description) {
        // An account that is not on file is passed over without a message, so the grid may start
        // with two lines, one or none.
        const ledger::AccountLookup found = ledger::FindAccount(ws_, vinv::AccountIndex, vinv::AccountFile, account);
        if (!found.found()) return;
        DistributionLine line;
        line.account = ledger::AccountKey(account);
        line.description = PadToWidth(description.empty() ? found.record.description : description, 30);
        line.division = PadToWidth(ws_.state.currentDivision, 2);
        line.profitCentre = "  ";
        // The amount stays zero for the operator to fill in; ShowDistributionRow prints no figure
        // for it.
        line.amount = 0;
        // The default side is opposite to the payables side: a debit note reduces payables, so its
        // distribution is a credit; the other document types start as debits.
        line.column = t_.typeLetter == 'D' ? 'C' : 'D';
        lines.push_back(ledger::PackGridRow(line));
    };
    if (!IsBlank(session_.gstCreditAccount)) add(session_.gstCreditAccount, "GST credit #" + t_.taxNumber);
    if (!IsBlank(t_.vendor.expenseAccount)) add(t_.vendor.expenseAccount, "");
    t_.grid.replaceLines(lines);
    t_.grid.goToLine(1);
}

// =======================================================================================
// Rows and cells

bool InvoiceProgram::editDistributionRow(GridKey& key, std::string& line) {
    // Tells a line already in the grid from a new one. It only decides whether a refused entry
    // beeps.
    const bool exists = t_.grid.lineExists();
    // The cells change this copy, not the grid. When a navigation key leaves the row, nothing is
    // packed and the stored line stays as it was.
    DistributionLine work = ledger::UnpackGridRow(t_.grid.text(t_.grid.line()));
    // Filled by the account cell and read by the three cells after it, so the cells must run in
    // this order.
    ledger::AccountLookup account;
    for (int cell = 1; cell <= 5; ++cell)
        if (!EditDistributionCell(cell, work, account, key, exists)) return false;
    line = ledger::PackGridRow(work);
    return true;
}

// Chooses where the division and profit centre cells start: from the referenced document for a
// credit note, and for a debit note that has a referenced division. An invoice never uses the
// reference.
bool InvoiceProgram::useReferenced() const {
    return t_.typeLetter == 'C' || (t_.typeLetter == 'D' && !IsBlank(t_.referencedDivision));
}

// One cell, edited until it is valid; false when a navigation key left the account cell.
bool InvoiceProgram::EditDistributionCell(int cell, DistributionLine& work, ledger::AccountLookup& account,
                                          GridKey& key, bool exists) {
    const int row = gridScreenRow();
    // Kept between 1 and 6 because the cell is blanked and reprinted six characters wide.
    const int width = std::clamp<int>(ws_.state.accountNumberLength, 1, 6);
    switch (cell) {
        case 1: {
            std::string typed = IsBlank(work.account) ? std::string() : library::TrimRight(work.account);
            for (;;) {
                // Counted again on each pass, since it is the upper bound of the index search and
                // of the window's list.
                const int indexCount = ws_.files.readCount(vinv::AccountIndex);
                library::KeyedField field;
                field.sources.keyLength = width;
                // Key length and filler together make the full account key; an account length of 4
                // leaves AccountKeyWidth less 4 as filler.
                field.sources.fillerLength = ledger::AccountKeyWidth - width;
                field.sources.indexFile = vinv::AccountIndex;
                field.sources.indexHigh = indexCount;
                field.fieldRow = row;
                field.fieldColumn = AccountColumn;
                field.textRow = row;
                field.textColumn = DescriptionColumn;
                field.clearWidth = width;
                field.numeric = -1;
                field.blankAccepted = -1;
                field.programCode = "VINV";
                field.windowIndexCount = indexCount;
                field.masterFile = vinv::AccountFile;
                field.textOffset = ledger::AccountKeyWidth;
                field.textWidth = 30;
                field.window.headings = {"Code", "Description", "", ""};
                field.window.prompt = "Enter account number";
                field.window.form = library::WindowForm::InvoicePosting;
                library::KeyedFieldState state;
                state.key = PadToWidth(typed, width);
                library::SPSCROLL(ws_, field, state);
                // A key the grid knows leaves the row at once, without checking what was typed.
                // For other exit keys the cell is edited again with the typed text kept.
                if (!state.exitKey.empty()) {
                    if (const auto gridKey = ledger::GridKeyOf(ws_, state.exitKey)) {
                        key = *gridKey;
                        return false;
                    }
                    typed = library::TrimRight(state.key);
                    continue;
                }
                // Must be empty at each check: CheckDistributionCell leaves it alone when the
                // number is good and judges by its emptiness.
                std::string message;
                if (!CheckDistributionCell(state.key, account, message)) {
                    if (exists) ws_.screen.beep();
                    if (!message.empty()) {
                        tell(message);
                        normal();
                        ws_.screen.printAt(row, AccountColumn, Blanks(6));
                    }
                    // After a refusal the cell starts empty again; work.account still holds the
                    // row's former account.
                    typed.clear();
                    continue;
                }
                // The comparison has to come before work.account is overwritten. An unchanged
                // account keeps its description, which matters for the GST line, where the
                // operator can type one.
                const bool changed = ledger::AccountKey(work.account) != ledger::AccountKey(account.record.accountNumber);
                work.account = ledger::AccountKey(account.record.accountNumber);
                if (changed || IsBlank(work.description)) work.description = PadToWidth(account.record.description, 30);
                if (work.column != 'D' && work.column != 'C') work.column = t_.typeLetter == 'D' ? 'C' : 'D';
                normal();
                ws_.screen.printAt(row, AccountColumn, PadToWidth(work.account, 6));
                return true;
            }
        }
        case 2: {
            // The GST line is known by its account, not by its position, so a line entered by hand
            // with that account is treated the same way. With no GST account set, no line
            // qualifies.
            const bool gstLine = !IsBlank(session_.gstCreditAccount) &&
                                 ledger::AccountKey(work.account) == ledger::AccountKey(session_.gstCreditAccount);
            // On ordinary lines the description is not edited: it is taken from the account each
            // time the row is passed.
            if (!gstLine) {
                work.description = PadToWidth(account.record.description, 30);
                normal();
                ws_.screen.printAt(row, DescriptionColumn, work.description);
                return true;
            }
            // A row that has just been given the GST account carries the account's own description
            // from the first cell. That lacks the prefix tested below, so the field starts with
            // the tax number text instead.
            library::FieldEdit field;
            field.row = row;
            field.column = DescriptionColumn;
            field.width = 30;
            field.clearWidth = 30;
            // The GST line keeps what was typed into it; it starts as "GST credit #" and the tax number.
            field.text = work.description.rfind("GST credit #", 0) == 0 ? work.description
                                                                       : PadToWidth("GST credit #" + t_.taxNumber, 30);
            library::SPINPUT(ws_, field);
            work.description = PadToWidth(field.text, 30);
            return true;
        }
        case 3:
            work.division = ChooseLinkDivision(account.record, row, DivisionColumn, useReferenced());
            return true;
        case 4:
            // The choice depends on the division picked in the cell before, because only that
            // division's active profit centres are listed.
            work.profitCentre =
                ChooseLinkProfitCentre(account.record, work.division, row, ProfitCentreColumn, useReferenced());
            return true;
        default:
            editAmountCell(work, exists);
            return true;
    }
}

// The amount in the row's column; "D" or "C" typed into it moves the row to that column,
// drops what was typed and edits the amount again there.
void InvoiceProgram::editAmountCell(DistributionLine& work, bool exists) {
    const int row = gridScreenRow();
    // The last accepted amount as text. It is used again after a switch or a refusal, so with 250
    // stored, typing 300 and then C shows 250 in the credit column.
    const auto stored = [&] { return work.amount > 0 ? library::PlainNumberText(work.amount) : std::string("0"); };
    std::string text = stored();
    for (;;) {
        // Anything other than 'C' counts as debit, the same reading ShowDistributionRow uses.
        const bool debit = work.column != 'C';
        normal();
        // Blanks the opposite column, or an amount that was switched would show on both sides.
        ws_.screen.printAt(row, debit ? CreditColumn : DebitColumn, Blanks(AmountWidth));
        centreOnRow(24, debit ? "Press 'C' to switch to the credit column." : "Press 'D' to switch to the debit column.");
        library::FieldEdit field;
        field.row = row;
        field.column = debit ? DebitColumn : CreditColumn;
        field.width = AmountWidth;
        field.numeric = -1;
        field.clearWidth = AmountWidth;
        field.text = text;
        library::SPSWITCH(ws_, field, "DdCc");
        blankRow(24);
        const size_t letter = field.text.find_first_of("DdCc");
        if (letter != std::string::npos) {
            // The letter names the column to use rather than toggling it: D typed in the debit
            // column stays there, and the amount is edited once more.
            work.column = static_cast<char>(std::toupper(static_cast<unsigned char>(field.text[letter])));
            text = stored();
            continue;   // switched: edited again without a beep
        }
        const double value = library::FieldValue(field.text);
        // The sign is carried by the column, so a negative amount is refused; zero is accepted.
        if (value >= 0 && value < AmountLimit) {
            work.amount = value;
            return;
        }
        if (exists) ws_.screen.beep();
        text = stored();
    }
}

// The account cell: a number of exactly the account length, on file, a posting account,
// and not the payables account, which only the control line posts to.
bool InvoiceProgram::CheckDistributionCell(const std::string& typed, ledger::AccountLookup& account,
                                           std::string& message) {
    const std::string number = library::TrimLeft(library::TrimRight(typed));
    // For an account length of 4 this refuses "12", "12a4" and "0000". These refusals set no
    // message, so the caller shows no text; the refusals further down each give one.
    if (static_cast<int>(number.size()) != ws_.state.accountNumberLength || !(library::FieldValue(number) > 0) ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The index is locked only for the lookup and released before the result is judged, so the
    // lock is not held while a message waits for the operator.
    ws_.files.lock(vinv::AccountIndex);
    account = ledger::FindAccount(ws_, vinv::AccountIndex, vinv::AccountFile, number);
    ws_.files.unlock(vinv::AccountIndex);
    // The record is bound before it is known to be found. The missing account is therefore the
    // first case below, ahead of any test of the record's fields.
    const ledger::AccountRecord& r = account.record;
    if (!account.found())
        message = "Account not on file.";
    else if (r.accountType == 'H')
        message = "Cannot post to a heading account.";
    else if (r.accountType == 'T')
        message = "Cannot post to a total account.";
    else if (ledger::AccountKey(number) == ledger::AccountKey(session_.payablesSpecialAccount))
        message = "Cannot post to special account " "set up for A/P.";
    else if (r.activeLinks().empty())
        message = "Account is not open in any division.";   // the division cell would have no choice
    return message.empty();
}

// Serves both the grid's division cell and the payables control line. The list holds the account's
// active divisions only, and the start is the referenced document's division or the current one.
std::string InvoiceProgram::ChooseLinkDivision(const ledger::AccountRecord& account, int row, int column,
                                               bool referenced) {
    const std::string start = referenced ? t_.referencedDivision : ws_.state.currentDivision;
    return library::PickListedCode(ws_, account.activeDivisions(), start, row, column, "VINV", ws_.state.currentDivision);
}

// As for the division, but limited to the profit centres active in the given division. Without a
// reference the start is empty.
std::string InvoiceProgram::ChooseLinkProfitCentre(const ledger::AccountRecord& account, const std::string& division,
                                                   int row, int column, bool referenced) {
    return library::PickListedCode(ws_, account.activeProfitCentres(division), referenced ? t_.referencedProfitCentre : std::string(), row, column,
                                   "VINV", "");
}

// =======================================================================================
// Drawing and totals

void InvoiceProgram::showDistributionPage() {
    highlight();
    ws_.screen.printAt(7, pageColumns_[1], library::FormatWithMask(t_.grid.page(), "###"));
    normal();
    for (int row = 1; row <= ledger::JournalEntryGrid::RowsPerPage; ++row) ShowDistributionRow(row);
}

void InvoiceProgram::ShowDistributionRow(int row) {
    // Grid row 1 is screen row 11.
    const int screen = 10 + row;
    blankGridRow(screen, DistributionWidths);
    const std::string& text = t_.grid.text(t_.grid.lineOnRow(row));
    if (IsBlank(text)) return;
    const DistributionLine line = ledger::UnpackGridRow(text);
    normal();
    ws_.screen.printAt(screen, AccountColumn, PadToWidth(line.account, 6));
    ws_.screen.printAt(screen, DescriptionColumn, PadToWidth(line.description, 30));
    ws_.screen.printAt(screen, DivisionColumn, PadToWidth(line.division, 2));
    ws_.screen.printAt(screen, ProfitCentreColumn, PadToWidth(line.profitCentre, 2));
    if (line.amount != 0)
        ws_.screen.printAt(screen, line.column == 'C' ? CreditColumn : DebitColumn,
                           library::FormatWithMask(line.amount, AmountMask));
}

// Recomputes netDebit and outstanding, which finishDistribution then tests; it must run after each
// change to the lines.
void InvoiceProgram::TotalDistribution() {
    t_.netDebit = NetDebit(t_.grid.lines());
    blankRow(TotalsRow);
    highlight();
    // The leading space puts the figure itself in column 52 or 66, under the debit or credit
    // column, according to the sign of the net.
    ws_.screen.printAt(TotalsRow, t_.netDebit >= 0 ? 51 : 65,
                       " " + library::FormatWithMask(std::fabs(t_.netDebit), AmountMask) + " ");
    normal();
    const double amount = RoundReal(t_.amount, 2);
    // A debit note nets to a credit, so its net is added. An invoice of 107 with debits of 100 and
    // 7 gives 107 - 107 = 0; a debit note of 50 with a credit of 50 gives 50 + (-50) = 0. Rounding
    // to cents keeps binary remainders from failing the comparison with zero.
    t_.outstanding = RoundReal(t_.typeLetter == 'D' ? amount + t_.netDebit : amount - t_.netDebit, 2);
    if (t_.outstanding != 0)
        ws_.screen.printAt(TotalsRow, 2,
                           library::FormatWithMask(t_.outstanding, "Balance of invoice outstanding $#######.## "));
}

// =======================================================================================
// Leaving the grid

bool InvoiceProgram::endQuestion(const std::string& question) {
    // Only "Y" sends the operator back to the grid. The totals row is blanked here and drawn again
    // by TotalDistribution on return.
    const std::string answer = ask(question);
    blankRow(TotalsRow);
    return answer == "Y";
}

InvoiceProgram::GridEnd InvoiceProgram::finishDistribution() {
    bool anyLine = false;
    // A grid with nothing but blank lines ends without questions and without posting.
    for (const std::string& line : t_.grid.lines()) anyLine = anyLine || !IsBlank(line);
    if (!anyLine) return GridEnd::Done;
    TotalDistribution();
    ShowDocumentBalance();

    const bool ledgerB = ws_.state.countryCode == "B";
    const bool debitBucket = t_.documentNumber == vendors::DebitBucket;
    // Signed like netDebit. For a debit note against a balance of -300, a net of -250 gives -50
    // and passes, while a net of -400 gives 100 and raises the first question.
    const double balance = t_.documentBalance;
    struct Check {
        bool fails;
        std::string question;
    };
    const Check checks[] = {
        {(t_.typeLetter == 'D' && !debitBucket && RoundReal(balance - t_.netDebit, 2) > 0) ||
             (t_.typeLetter == 'C' && debitBucket && RoundReal(t_.netDebit - balance, 2) > 0),
         "Cannot post more than invoice balance, " "do you wish to correct it"},
        {t_.typeLetter == 'C' && t_.netDebit < 0,
         ledgerB ? "Should be credit to N/L, correct it" : "Should be credit to G/L, correct it"},
        {t_.outstanding != 0, "Total distribution not equal to " "invoice total, correct it"},
        {t_.typeLetter == 'D' && t_.netDebit > 0,
         ledgerB ? "Should be debit to N/L, correct it" : "Should be debit to G/L, correct it"},
    };
    // Only the first failing check is asked about. "Y" goes back to the grid; any other answer
    // leaves it without posting, so a document that fails a check is not posted.
    for (const Check& check : checks) {
        if (!check.fails) continue;
        if (endQuestion(check.question)) return GridEnd::BackToGrid;
        fillJobHandOver();
        return GridEnd::Done;
    }
    // With outstanding already zero, a zero net means the document's amount is zero too, and there
    // is nothing to post.
    if (t_.netDebit == 0) return GridEnd::Done;

    normal();
    // The gaps in this text fall at columns 27 and 45, where BuildControlLines lets the division
    // and profit centre be picked. Text and columns must change together.
    ws_.screen.printAt(TotalsRow, 3, "Post to A/P " "in division   , profit center   .");
    // Runs before anything is written, so a missing payable or holding account stops the document
    // with no posting done.
    if (!BuildControlLines()) {
        ws_.screen.beep();
        tell("Error when posting, " "aborted.");
        fillJobHandOver();
        return GridEnd::Done;
    }
    takeTerms();

    bool confirmed = ask("Do you wish to post this entry") == "Y";
    if (confirmed) {
        t_.purchaseHistory = true;
        // An invoice always goes into the purchase history. For the other types only "N" keeps it
        // out.
        if (t_.typeLetter != 'I' && ask("Should the " "vendor's purchase history " "be affected") == "N")
            t_.purchaseHistory = false;
    }
    blankRow(TotalsRow);
    // Order matters: afterPosting blanks the vendor code, so the job tail must be filled first,
    // and it may set the hand-over request, so the flag must be cleared before posting.
    fillJobHandOver();
    session_.jobHandOverRequested = false;
    if (confirmed) PostInvoiceDocument();
    return GridEnd::Done;
}

// The payable account in force, the division and profit centre of the control line, and
// the exchange line of a foreign vendor.
bool InvoiceProgram::BuildControlLines() {
    // Reset for each document, so an account chosen for an earlier one does not carry over.
    session_.payableAccountInForce = session_.payablesSpecialAccount;
    if (PadToWidth(ws_.state.companyName, 14) == "ORVINDALE CORP" && t_.currency == "U") {
        normal();
        ws_.screen.printAt(24, 3, "Select Payable account: (1) " + PadToWidth(session_.payablesSpecialAccount, 6) +
                                      " (2) 202103 ?");
        // Only 1 or 2 ends this loop; there is no way to leave without a choice.
        for (;;) {
            library::FieldEdit field;
            field.row = 24;
            field.column = 51;
            field.width = 1;
            library::SPSWITCH(ws_, field, "12");
            if (field.text == "1") break;
            if (field.text == "2") {
                // The prompt above spells out its account number as text and does not follow a
                // change to this constant.
                session_.payableAccountInForce = CustomerFirmPayable;
                break;
            }
        }
        blankRow(24);
    }
    const ledger::AccountLookup payable =
        ledger::FindAccount(ws_, vinv::AccountIndex, vinv::AccountFile, session_.payableAccountInForce);
    if (!payable.found()) return false;
    t_.apDivision = ChooseLinkDivision(payable.record, TotalsRow, 27, useReferenced());
    t_.apProfitCentre = ChooseLinkProfitCentre(payable.record, t_.apDivision, TotalsRow, 45, useReferenced());
    // Any rate other than exactly 1 adds a second control line. afterPosting relies on this flag
    // to tell control lines from distribution lines.
    t_.exchangeLine = t_.exchangeRate != 1.0;
    if (t_.exchangeLine &&
        !ledger::FindAccount(ws_, vinv::AccountIndex, vinv::AccountFile, session_.currencyHoldingAccount).found())
        return false;   // the conversion would have nowhere to go
    return true;
}

// Describes the document to job allocation. The amount to allocate is not set here but in
// afterPosting, once the document is posted.
void InvoiceProgram::fillJobHandOver() {
    library::JobHandOver& job = ws_.tail.job;
    job.division = PadToWidth(t_.apDivision, 2);
    job.profitCentre = PadToWidth(t_.apProfitCentre, 2);
    job.documentDate = t_.date;
    job.invoiceNumber = t_.documentNumber;
    job.purchaseOrder = PadToWidth(t_.purchaseOrder, 7);
    job.vendorCode = t_.vendorCode;
    job.vendorName = t_.vendorName;
}

// =======================================================================================
// The terms of an invoice

namespace {

// Highest accepted value and field width for one of the terms fields.
struct TermsLimit {
    double highest;
    int width;
};
// Entry 0 is unused, so field k of the terms window, 1 to 4, indexes its own limit.
constexpr TermsLimit TermsLimits[5] = {{0, 0}, {99.99, 4}, {999, 3}, {999, 3}, {31, 3}};

}  // namespace

// The vendor's terms on the document; an invoice's are shown for the operator to change.
void InvoiceProgram::takeTerms() {
    // The terms are copied into the document, so changes made in the window leave t_.vendor as it
    // is. fillDocument does not set them, which is why this must run before posting.
    t_.document.discountPercent = t_.vendor.discountPercent;
    t_.document.discountDays = t_.vendor.discountDays;
    t_.document.netDays = t_.vendor.netDays;
    t_.document.dueDayOfMonth = t_.vendor.dueDayOfMonth;
    if (t_.typeLetter == 'I') EditInvoiceTerms();
}

void InvoiceProgram::EditInvoiceTerms() {
    blankRow(23);
    library::SPPSHALF(ws_, 13, 40, 4,
                      {"", "Discount Percentages", "Discount Period", "Days Before Due", "Date of Following Month"});
    const auto show = [&] {
        normal();
        const InvoiceDocument& d = t_.document;
        const double values[5] = {0, d.discountPercent, static_cast<double>(d.discountDays),
                                  static_cast<double>(d.netDays), static_cast<double>(d.dueDayOfMonth)};
        // Padding to four characters wipes the rest of a longer value shown before.
        for (int k = 1; k <= 4; ++k)
            ws_.screen.printAt(13 + k, 50, PadToWidth(library::PlainNumberText(values[k], 7), 4));
    };
    show();
    for (;;) {
        int k = 1;
        while (k >= 1 && k <= 4) {
            std::string key;
            // With net days given, the day of the month is cleared and its field skipped. The key
            // stays empty, so k moves on to 5 and the inner loop ends.
            if (k == 4 && t_.document.netDays > 0) {
                t_.document.dueDayOfMonth = 0;   // due after a number of days, not on a day of the month
                show();
            } else if (!editTermsField(k, key)) {
                break;
            }
            // Up stops at the first field. Down moves on only from fields 1 and 2; the day of the
            // month is reached from field 3 by completing that field.
            if (isKey(key, library::keyUp))
                k = std::max(1, k - 1);
            else if (isKey(key, library::keyDown))
                k = k <= 2 ? k + 1 : k;
            else
                ++k;
        }
        // The exit key also leads to this question, with the values accepted so far kept. "N"
        // starts again at the first field.
        if (ask("Are the entries correct") != "N") break;
    }
    // The terms window was drawn over the grid's rows, so they are blanked afterwards.
    for (int row = 11; row <= 20; ++row) blankGridRow(row, DistributionWidths);
}

// Field k until its value is in range; false on the exit key.
bool InvoiceProgram::editTermsField(int k, std::string& key) {
    InvoiceDocument& d = t_.document;
    for (;;) {
        const double current = k == 1 ? d.discountPercent : k == 2 ? d.discountDays : k == 3 ? d.netDays : d.dueDayOfMonth;
        library::FieldEdit field;
        field.row = 13 + k;
        field.column = 50;
        field.width = TermsLimits[k].width;
        field.numeric = k == 1 ? -1 : 0;
        field.exitMode = -1;
        field.clearWidth = field.width;
        field.text = library::PlainNumberText(current, 7);
        library::SPINPUT(ws_, field);
        key = field.exitKey;
        // Tested before the value is read, so leaving the field drops whatever was typed in it,
        // even if out of range.
        if (isExit(key)) return false;
        const double value = library::FieldValue(field.text);
        // Both ends are accepted: a day of 31 or 0 passes and 32 is refused.
        if (value < 0 || value > TermsLimits[k].highest) {
            ws_.screen.beep();
            continue;
        }
        if (k == 1) d.discountPercent = static_cast<float>(value);
        // Days are rounded to whole numbers; the limit of 999 keeps them well inside 16 bits.
        if (k == 2) d.discountDays = static_cast<int16_t>(std::lround(value));
        if (k == 3) d.netDays = static_cast<int16_t>(std::lround(value));
        if (k == 4) d.dueDayOfMonth = static_cast<int16_t>(std::lround(value));
        return true;
    }
}

// =======================================================================================
// Posting

void InvoiceProgram::fillDocument() {
    // Gathers what the earlier steps left in t_ and session_, so it may run only after
    // BuildControlLines, takeTerms and the purchase history question.
    InvoiceDocument& d = t_.document;
    d.typeLetter = t_.typeLetter;
    d.vendorCode = t_.vendorCode;
    d.vendorRecord = t_.vendorRecord;
    d.currency = t_.currency;
    d.exchangeRate = t_.exchangeRate;
    d.documentNumber = t_.documentNumber;
    d.debitNoteNumber = t_.debitNoteNumber;
    d.purchaseOrder = t_.purchaseOrder;
    d.postToDebitBucket = t_.postToDebitBucket;
    d.date = t_.date;
    d.periodNumber = t_.periodNumber;
    d.purchase = t_.purchase;
    d.comment = t_.comment;
    d.lines = t_.grid.lines();
    d.purchaseHistory = t_.purchaseHistory;
    // The account in force, which may be the one picked in BuildControlLines rather than the
    // special payables account.
    d.payableAccount = session_.payableAccountInForce;
    d.currencyHoldingAccount = session_.currencyHoldingAccount;
    d.gstCreditAccount = session_.gstCreditAccount;
    d.apDivision = t_.apDivision;
    d.apProfitCentre = t_.apProfitCentre;
    d.exchangeLine = t_.exchangeLine;
    // Rounded as in TotalDistribution, so the amount posted is the one the distribution was
    // balanced against.
    d.amount = RoundReal(t_.amount, 2);
}

void InvoiceProgram::PostInvoiceDocument() {
    fillDocument();
    normal();
    // The brackets open just before columns 36, 55 and 75, where the progress callback prints
    // account, division and profit centre.
    ws_.screen.printAt(23, 5, "Saving general ledger account [      ], division [  ], " "profit center [  ]");
    const auto progress = [&](const ledger::PostingLine& line) {
        normal();
        ws_.screen.printAt(23, 36, PadToWidth(line.account, 6));
        ws_.screen.printAt(23, 55, PadToWidth(line.division, 2));
        ws_.screen.printAt(23, 75, PadToWidth(line.profitCentre, 2));
    };
    const PostingOutcome outcome = PostInvoice(ws_, t_.document, progress);
    if (!outcome.posted) {
        blankRow(23);
        ws_.screen.beep();
        tell(outcome.message);
        // Nothing was posted, so the vendor and its chain head are taken afresh from file and the
        // vendor code is kept.
        readVendor();
        ShowVendorBalance();
        return;
    }
    // A message together with posted set does not stop the flow: afterPosting still takes over the
    // vendor as the posting left it.
    if (!outcome.message.empty()) tell(outcome.message);   // stopped part-way
    afterPosting(outcome);
}

void InvoiceProgram::afterPosting(const PostingOutcome& outcome) {
    t_.vendor = outcome.vendor;
    t_.chainHead = outcome.vendor.firstLedgerRecord;
    ShowVendorBalance();
    t_.vendorCode = Blanks(6);
    blankRow(7, 30, 38);
    blankRow(23);

    if (ws_.state.jobCostingInstalled != "Y" || t_.typeLetter != 'I') return;
    // The control lines are left out of the search by count: six lines with an exchange line leave
    // 6 - 2 = 4 to look through.
    if (session_.automaticHandOver == "Y") {
        // The distribution lines come first, in their order; the control lines follow them.
        const size_t distribution = outcome.lines.size() - (t_.exchangeLine ? 2 : 1);
        for (size_t i = 0; i < distribution; ++i) {
            // The first line on the work-in-process account decides, and its amount alone is
            // handed over. If there is none, no hand-over is requested and the operator is not
            // asked.
            if (ledger::AccountKey(outcome.lines[i].account) != ledger::AccountKey(session_.workInProcessAccount)) continue;
            session_.jobHandOverRequested = true;
            ws_.tail.job.amountToAllocate = RoundReal(outcome.lines[i].amount, 2);
            break;
        }
        return;
    }
    if (ask("Do you wish to assign purchases to jobs") == "Y") {
        session_.jobHandOverRequested = true;
        // The operator asked for the hand-over without a particular line behind it, so no amount
        // is passed on.
        ws_.tail.job.amountToAllocate = 0;
    }
}

// The vendor record of t_.vendorRecord as it is on file now, and its chain head.
void InvoiceProgram::readVendor() {
    // The read has to come first, because the record is unpacked from the file's buffer.
    ws_.files.get(vinv::VendorFile, t_.vendorRecord);
    t_.vendor = vendors::VendorRecord::unpack(ws_.files.buffer(vinv::VendorFile).whole());
    t_.chainHead = t_.vendor.firstLedgerRecord;
}

}  // namespace invoices
