// The apply screen of VPAY: the grid of open documents (six rows, one row of overlap per
// page), the line editor with its defaults and checks, the totals, the commit of the applied
// lines to the open-item work file and the overdue interest.
#include <algorithm>

#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/printing/printmask.h"
#include "payments/vpay_program.h"

namespace payments {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;
using library::TrimRight;

namespace {

// Applies a payment or reversal to open documents, line by line. ApplyToInvoices loads the grid
// and calls editRow for the current line; editRow works on a copy, stores it when it balances, and
// returns a RowEnd that tells the loop where to go next. The grid is the shared state:
// ShowPaymentTotals derives the payment and the unapplied debit pool from it, and the pool in turn
// limits what editRow accepts. Only when the pool is back to zero are the lines committed,
// interest asked for and the payment posted.
constexpr int FirstGridRow = 10;
constexpr int RowsPerPage = 6;
constexpr int LastPage = 36;

// Line (1-based) shown on row r (1..6) of page p: one row of overlap between pages.
int lineOf(int page, int row) { return (page - 1) * 5 + row; }

}  // namespace

// Draws an empty row first and fills it only if the line exists and is not empty. Line number 0
// therefore wipes a row, which ApplyToInvoices uses at its end.
void PaymentProgram::showGridRow(int screenRow, int lineNumber) {
    const int row = FirstGridRow + screenRow - 1;
    ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
    ws_.screen.printAt(row, 1, ws_.state.boxChars[8] + gridColumns_.rowText + ws_.state.boxChars[8]);
    normal();
    if (lineNumber < 1 || lineNumber > static_cast<int>(t_.grid.size())) return;
    const OpenItemLine& l = t_.grid[static_cast<size_t>(lineNumber - 1)];
    if (l.empty()) return;
    const auto cell = [&](int c) -> const GridCell& { return cells_[static_cast<size_t>(c)]; };
    ws_.screen.printAt(row, cell(1).column, l.document);
    ws_.screen.printAt(row, cell(2).column, l.date);
    ws_.screen.printAt(row, cell(3).column, l.terms);
    ws_.screen.printAt(row, cell(5).column, cell(5).shown(l.openBalance));
    ws_.screen.printAt(row, cell(6).column, cell(6).shown(l.cash));
    ws_.screen.printAt(row, cell(8).column, cell(8).shown(l.discount));
    ws_.screen.printAt(row, cell(9).column, cell(9).shown(l.debit));
    ws_.screen.printAt(row, cell(10).column, cell(10).shown(l.newBalance));
}

void PaymentProgram::showGridPage(int page) {
    for (int r = 1; r <= RowsPerPage; ++r) showGridRow(r, lineOf(page, r));
}

// Debit lines fill the pool and debits used on invoices draw from it. A debit note of 50 and an
// invoice with 100 cash and 30 debit give a payment of 100 and a pool of 20. Both figures are
// recomputed from the whole grid, so this must run after a line is stored or deleted.
void PaymentProgram::ShowPaymentTotals() {
    double payment = 0, pool = 0;
    const bool reversal = h_.transactionType == "C";
    for (const OpenItemLine& l : t_.grid) {
        if (l.empty()) continue;
        if (!l.isDebit()) {
            payment += l.cash;
            pool -= l.debit;
        } else {
            pool += l.debit;
            const std::string kind = l.terms.substr(0, 4);
            // Cash on a debit line counts towards the amount in a reversal alone, and just for
            // lines whose terms start this way.
            if (reversal && (kind == "DP #" || kind == "OP #")) payment += l.cash;
        }
    }
    h_.paymentAmount = RoundReal(payment, 2);
    t_.pool = RoundReal(pool, 2);
    normal();
    ws_.screen.printAt(4, 66, library::FormatWithMask(h_.paymentAmount, "#######.##"));
    ws_.screen.setColour(15, colour(library::backgroundColour));
    ws_.screen.printAt(6, 69, library::FormatWithMask(t_.pool, "#######.##"));
    normal();
}

// A numeric cell: offered value (blank when 0 or asked so), edited, rounded to cents.
double PaymentProgram::editAmountCell(int screenRow, int cell, double offered, bool offerBlank) {
    const GridCell& c = cells_[static_cast<size_t>(cell)];
    library::FieldEdit field;
    field.row = FirstGridRow + screenRow - 1;
    field.column = c.column;
    field.width = c.width;
    field.numeric = 1;
    field.clearWidth = c.width;
    field.text = offerBlank || RoundReal(offered, 2) == 0 ? std::string() : library::TrimLeft(c.shown(offered));
    library::SPINPUT(ws_, field);
    return RoundReal(library::FieldValue(field.text), 2);
}

// The document cell's check: the document (or debit note) typed must be an open item not
// yet in another line; it is then brought into the line.
bool PaymentProgram::documentCell(OpenItemLine& line, int lineNumber, const std::string& typed, bool& autoFill) {
    const std::vector<OpenItemLine>& work = t_.items.lines;
    // The line being edited is left out of the search, so entering its own document again is not
    // refused as applied.
    const auto inOtherLine = [&](const auto& same) {
        for (size_t k = 0; k < t_.grid.size(); ++k)
            if (static_cast<int>(k) + 1 != lineNumber && !t_.grid[k].empty() && same(t_.grid[k])) return true;
        return false;
    };
    // Replaces the whole line, so amounts entered for another document are dropped. autoFill tells
    // editRow to propose fresh amounts. The work list keeps its own sign, as only the copy is
    // turned positive.
    const auto load = [&](const OpenItemLine& record) {
        line = record;
        line.lineKind.reset();
        // A debit is held negative in the work file; the grid shows it positive.
        if (line.isDebit()) {
            line.openBalance = -line.openBalance;
            line.newBalance = -line.newBalance;
        }
        autoFill = true;
    };
    if (typed == vendors::DebitBucket) {
        ws_.screen.printAt(24, 28, "Debit note number?");
        library::FieldEdit field;
        field.row = 24;
        field.column = 47;
        field.width = 6;
        field.upperCase = 1;
        field.clearWidth = 6;
        field.text = line.isDebit() ? library::TrimLeft(line.debitNumber()) : std::string();
        library::SPINPUT(ws_, field);
        const std::string number = library::RightJustify(TrimRight(field.text), 6);
        blankRow(24);
        const auto found = std::find_if(work.begin(), work.end(), [&](const OpenItemLine& r) {
            return r.isDebit() && r.debitNumber() == number;
        });
        if (IsBlank(number) || found == work.end()) {
            tell("Not found.", library::normalColour);
            return false;
        }
        // The same debit note again keeps the amounts already entered, since autoFill stays false.
        if (line.isDebit() && line.debitNumber() == number) return true;
        if (inOtherLine([&](const OpenItemLine& g) { return g.isDebit() && g.debitNumber() == number; })) {
            tell("Applied.", library::normalColour);
            return false;
        }
        load(*found);
        return true;
    }
    const auto found = std::find_if(work.begin(), work.end(), [&](const OpenItemLine& r) {
        return !r.isDebit() && r.document == typed;
    });
    if (found == work.end()) {
        tell("Not found.", library::normalColour);
        return false;
    }
    // As with debit notes, the unchanged document keeps its amounts instead of getting new
    // proposals.
    if (found->document == line.document && !line.empty()) return true;
    if (inOtherLine([&](const OpenItemLine& g) { return !g.isDebit() && g.document == typed; })) {
        tell("Applied.", library::normalColour);
        return false;
    }
    load(*found);
    return true;
}

// Edits one line from the document cell to the new balance. Movement and line keys are taken at
// the document cell alone; once a document is accepted, the amounts follow in order, because later
// cells depend on earlier ones. The grid changes only through store, an insert or a delete.
PaymentProgram::RowEnd PaymentProgram::editRow(int lineNumber, int screenRow) {
    const bool reversal = h_.transactionType == "C";
    const int sign = t_.sign;
    const bool exists = lineNumber <= static_cast<int>(t_.grid.size());
    OpenItemLine line = exists ? t_.grid[static_cast<size_t>(lineNumber - 1)] : OpenItemLine{};
    const int row = FirstGridRow + screenRow - 1;
    const auto store = [&] {
        // Storing past the end grows the grid to the line. Lines in between stay empty and are
        // skipped by the totals.
        if (lineNumber > static_cast<int>(t_.grid.size())) t_.grid.resize(static_cast<size_t>(lineNumber));
        t_.grid[static_cast<size_t>(lineNumber - 1)] = line;
    };

    for (;;) {   // from the document cell
        bool autoFill = false;
        // The pool already has this line's own debit taken out, so it is added back when the limit
        // is checked: with 20 left and 30 used here, up to 50 may be entered. It is read before
        // documentCell, which may overwrite the line.
        const double previousDebit = line.isDebit() ? 0 : line.debit;

        // Cell 1: the document.
        if (t_.items.lines.size() > PanelLinesPerPage) centre(24, "Enter 'DEBIT' for debit note. Press <f3> <f4> to view.");
        else centre(24, "Enter 'DEBIT' for debit note.");
        library::FieldEdit field;
        field.row = row;
        field.column = cells_[1].column;
        field.width = 6;
        field.upperCase = 1;
        field.exitMode = -1;
        field.clearWidth = 6;
        field.text = library::TrimLeft(line.document);
        library::SPINPUT(ws_, field);
        blankRow(24);
        const std::string key = field.exitKey;
        if (!key.empty()) {
            showGridRow(screenRow, lineNumber);
            if (isExit(key)) return RowEnd::Exit;
            if (isKey(key, library::keyUp)) return RowEnd::Up;
            // Moving down from a line that is not stored yet is not allowed, so no gaps arise by
            // passing over blank lines.
            if (isKey(key, library::keyDown)) return exists ? RowEnd::Down : RowEnd::Stay;
            if (isKey(key, library::keyPageUp)) return RowEnd::PageUp;
            if (isKey(key, library::keyPageDown)) return RowEnd::PageDown;
            if (isKey(key, library::keyHome)) return RowEnd::Home;
            if (isKey(key, library::keyEnd)) return RowEnd::End;
            if (isKey(key, library::keyPrevRecord) || isKey(key, library::keyNextRecord)) {
                const int pages = static_cast<int>(t_.items.lines.size()) / PanelLinesPerPage + 1;
                if (isKey(key, library::keyPrevRecord) && t_.panelPage > 1) --t_.panelPage;
                if (isKey(key, library::keyNextRecord) && t_.panelPage < pages) ++t_.panelPage;
                ShowOpenItems();
                return RowEnd::Stay;
            }
            if (isKey(key, library::keyInsertLine)) {
                // Inserting stops at the grid's limit. Stay makes ApplyToInvoices draw the page
                // again, which shows the shifted lines.
                if (t_.grid.size() < static_cast<size_t>(MaxGridLines) && exists)
                    t_.grid.insert(t_.grid.begin() + (lineNumber - 1), OpenItemLine{});
                return RowEnd::Stay;
            }
            if (isKey(key, library::keyDeleteLine)) {
                if (exists) t_.grid.erase(t_.grid.begin() + (lineNumber - 1));
                // A deleted line may have held cash or debit, so the payment and the pool must be
                // worked out again.
                ShowPaymentTotals();
                return RowEnd::Stay;
            }
            return RowEnd::Stay;
        }
        // Typed numbers are right-justified to match the documents in the work list, so "123"
        // finds the one stored with three leading blanks.
        const std::string typed = library::RightJustify(TrimRight(field.text), 6);
        if (!documentCell(line, lineNumber, typed, autoFill)) continue;
        showGridRow(screenRow, lineNumber);
        normal();
        ws_.screen.printAt(row, cells_[1].column, line.document);
        ws_.screen.printAt(row, cells_[2].column, line.date);
        ws_.screen.printAt(row, cells_[3].column, line.terms);
        ws_.screen.printAt(row, cells_[5].column, cells_[5].shown(line.openBalance));

        // Returns false so that a check can be written as a condition or a refusal in one
        // expression, as notNegative does.
        const auto refuse = [&](const std::string& message) {
            tell(message);
            return false;
        };
        const auto notNegative = [&](double v) { return v >= 0 || refuse("Amounts may not be below 0."); };

        // Cell 6: cash applied.
        const bool invoice = !line.isDebit();
        // Cash applies to invoices, and in a reversal to deposit lines too. Other debit lines get
        // 0.
        if (invoice || (reversal && line.depositLine())) {
            double offered = line.cash;
            bool blank = false;
            if (invoice && autoFill) {
                // Proposes the balance less the discount, and less any debit waiting in the pool.
                // With a balance of 100, a discount of 2 and a pool of 30 the offer is 98 - 30 =
                // 68. If the pool exceeds 98 the cell starts blank, which leaves the invoice to
                // the debit cell.
                offered = RoundReal(line.openBalance - line.discountAvailable, 2);
                if (t_.pool > 0) {
                    if (offered >= t_.pool) offered = RoundReal(offered - t_.pool, 2);
                    else blank = true;
                }
                // A paid invoice being reversed would be offered minus its discount: never
                // offer what the cell refuses.
                if (offered < 0) blank = true;
            }
            for (;;) {
                const double v = editAmountCell(screenRow, 6, offered, blank);
                blank = false;
                // After a refusal the amount just typed is offered again for correction.
                offered = v;
                if (!notNegative(v)) continue;
                if (invoice && !reversal && v != 0 && v > line.openBalance) {
                    refuse("Exceed balance.");
                    continue;
                }
                // A reversal raises the open balance, which may not pass the original amount: for
                // a document of 100 with 40 open, at most 60 can be put back.
                if (invoice && reversal && RoundReal(line.openBalance + v, 2) > RoundReal(line.documentAmount, 2)) {
                    refuse("Exceed balance.");
                    continue;
                }
                line.cash = v;
                break;
            }
        } else {
            line.cash = 0;
        }
        ws_.screen.printAt(row, cells_[6].column, cells_[6].shown(line.cash));

        // Cell 8: discount.
        if (line.isDebit() || RoundReal(line.cash, 2) == RoundReal(line.openBalance, 2)) {
            line.discount = 0;
        } else {
            double offered = line.discount;
            // The discount is offered only if the cash equals the balance less that discount:
            // balance 100, discount 2 and cash 98 offer 2, while cash 90 offers nothing.
            if (autoFill) offered = RoundReal(line.openBalance - line.discountAvailable, 2) == RoundReal(line.cash, 2)
                                        ? line.discountAvailable
                                        : 0;
            for (;;) {
                const double v = editAmountCell(screenRow, 8, offered, false);
                offered = v;
                if (!notNegative(v)) continue;
                // A payment is limited by what is still open, a reversal by the document's full
                // amount.
                const double limit = reversal ? line.documentAmount : line.openBalance;
                if (v != 0 && RoundReal(v + line.cash, 2) > RoundReal(limit, 2)) {
                    refuse("Exceed balance.");
                    continue;
                }
                line.discount = v;
                break;
            }
        }
        ws_.screen.printAt(row, cells_[8].column, cells_[8].shown(line.discount));

        // Cell 9: debit.
        if (RoundReal(line.cash + line.discount, 2) == RoundReal(line.openBalance, 2) || reversal ||
            (invoice && !(RoundReal(t_.pool + previousDebit, 2) > 0))) {
            // No debit is asked for when cash and discount settle the line, in a reversal, or on
            // an invoice with nothing in the pool.
            line.debit = 0;
        } else {
            double offered = line.debit;
            // An invoice is offered the smaller of the pool and what it still owes: with 100 open,
            // 68 cash, no discount and a pool of 30, that is 30 of the remaining 32. A debit note
            // is offered its whole balance, which goes into the pool.
            if (autoFill)
                offered = invoice ? library::SmallerOf(t_.pool, RoundReal(line.openBalance - line.cash - line.discount, 2))
                                  : line.openBalance;
            for (;;) {
                const double v = editAmountCell(screenRow, 9, offered, false);
                offered = v;
                if (!notNegative(v)) continue;
                if (invoice && v > RoundReal(t_.pool + previousDebit, 2)) {
                    refuse("Not enough debit.");
                    continue;
                }
                line.debit = v;
                break;
            }
        }
        ws_.screen.printAt(row, cells_[9].column, cells_[9].shown(line.debit));

        // Cell 10: the new balance.
        line.newBalance = line.isDebit() && reversal
                              ? RoundReal(line.openBalance + sign * line.cash, 2)
                              : RoundReal(line.openBalance - sign * line.cash - sign * line.discount - sign * line.debit, 2);
        // This also catches a debit note used, or a deposit reversed, beyond its balance, which
        // the cells above do not check. Nothing is stored, and editing starts again at the
        // document cell.
        if (line.newBalance < 0) {
            tell("Negative balance.");
            continue;
        }
        // Must come before the two calls below, as both read the line from the grid.
        store();
        showGridRow(screenRow, lineNumber);
        ShowPaymentTotals();
        return RowEnd::Next;
    }
}

void PaymentProgram::ApplyToInvoices() {
    t_.grid.clear();
    // Checked before loading, because these two methods fill the grid by themselves. Returning
    // here posts nothing and leads back to the vendor prompt.
    if ((h_.applyMethod == "P" || h_.applyMethod == "D") && t_.items.lines.size() > static_cast<size_t>(MaxGridLines)) {
        tell("More than 180 open items: choose Select manually.");
        return;
    }
    const ApplyLines loaded = LoadOpenItemLines(t_.items.lines, t_.items.terms, h_.applyMethod, h_.paymentDate);
    t_.grid = loaded.lines;
    ShowPaymentTotals();
    // With -1, cash and discount add to an invoice's balance instead of lowering it. It must be
    // set before editRow, which reads it at the start of a line.
    t_.sign = h_.transactionType == "C" ? -1 : 1;

    int page = 1, row = 1;
    for (;;) {
        showGridPage(page);
        bool left = false;
        while (!left) {
            const int line = lineOf(page, row);
            const auto turnTo = [&](int p, int r) {
                if (p != page) {
                    page = p;
                    showGridPage(page);
                }
                row = r;
            };
            const int count = static_cast<int>(t_.grid.size());
            switch (editRow(line, row)) {
                case RowEnd::Next:
                case RowEnd::Down:
                    if (line >= MaxGridLines) break;
                    if (row < RowsPerPage) turnTo(page, row + 1);
                    else if (page < LastPage) turnTo(page + 1, 2);
                    break;
                case RowEnd::Up:
                    if (row > (page > 1 ? 2 : 1)) turnTo(page, row - 1);
                    else if (page > 1) turnTo(page - 1, RowsPerPage);
                    break;
                case RowEnd::PageUp:
                    if (page > 1) turnTo(page - 1, page - 1 > 1 ? 2 : 1);
                    break;
                case RowEnd::PageDown:
                    if (page < count / RowsPerPage + 1) turnTo(page + 1, 2);
                    break;
                case RowEnd::Home: turnTo(1, 1); break;
                case RowEnd::End: {
                    // Goes to the first line after the last one used. With 12 lines the target is
                    // 13: page (13 - 2) / 5 + 1 = 3, row 13 - 10 = 3.
                    const int target = std::min(count + 1, MaxGridLines);
                    const int p = target <= RowsPerPage ? 1 : (target - 2) / 5 + 1;
                    turnTo(p, target - (p - 1) * 5);
                    break;
                }
                case RowEnd::Stay: showGridPage(page); break;
                case RowEnd::Exit: left = true; break;
            }
        }
        ShowPaymentTotals();
        t_.interest = 0;
        // The pool must come out at exactly zero before anything is committed. It can also be
        // below zero, when a debit line was deleted after invoices had used it. The user is sent
        // back to the top with the grid kept.
        if (RoundReal(t_.pool, 2) != 0) {
            tell("There is still unapplied debit.", library::normalColour);
            page = 1;
            row = 1;
            continue;
        }
        CommitAppliedLines();
        // With nothing to post, the questions and the posting are both skipped, and the screen is
        // just cleared.
        if (t_.commit.somethingToPost) {
            EnterOverdueInterest();
            t_.computerCheque = AskComputerCheque(ws_, h_.transactionType);
        }
        break;
    }
    if (t_.commit.somethingToPost) PostPayment();

    for (int r = 1; r <= RowsPerPage; ++r) showGridRow(r, 0);
    normal();
    ws_.screen.printAt(6, 10, Blanks(14));
    ws_.screen.printAt(6, 43, Blanks(10));
    ws_.screen.printAt(6, 69, Blanks(10));
    ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
    for (int r = 19; r <= 22; ++r) ws_.screen.printAt(r, 1, session_.panelRowText);
    normal();
}

// The amount comes from the committed lines, replacing the running total shown on the screen. The
// lines are written to the work file as records 1, 2, 3 and so on, in commit order.
void PaymentProgram::CommitAppliedLines() {
    t_.commit = CommitLines(t_.grid, h_.transactionType);
    h_.paymentAmount = t_.commit.paymentAmount;
    int record = 0;
    for (const OpenItemLine& line : t_.commit.lines) WriteOpenItem(ws_, vpay::OpenItemFile, ++record, line);
}

void PaymentProgram::EnterOverdueInterest() {
    blankRow(24);
    ws_.screen.printAt(24, 24, "Enter overdue interest?");
    for (;;) {
        library::FieldEdit field;
        field.row = 24;
        field.column = 48;
        field.width = 10;
        field.numeric = 1;
        field.clearWidth = 10;
        library::SPINPUT(ws_, field);
        const double value = library::FieldValue(field.text);
        // An amount below 0 or above 999999 is not accepted, and the question is asked again with
        // an empty field. The range is checked before rounding to cents.
        if (value >= 0 && value <= 999999) {
            t_.interest = RoundReal(value, 2);
            break;
        }
    }
    blankRow(24);
}

}  // namespace payments
