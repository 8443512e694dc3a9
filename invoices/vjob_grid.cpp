// VJOB's allocation grid: pages of ten rows over the invoice's lines, the nine cells of a
// row with their choices and the mark-up rules, the comment, the running total on row 22,
// and the questions that lead to the posting.
#include <algorithm>
#include <cmath>

#include "invoices/vjob_program.h"
#include "ledger/accountnumberfield.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"

namespace invoices {

using ledger::GridKey;
using ledger::GridMove;
using library::Blanks;
using library::FieldValue;
using library::IsBlank;
using library::PadToWidth;
using library::TrimRight;

namespace {

// Grid rows 1 to 10 fall on screen rows 11 to 20: row 10 is 11 + 10 - 1 = 20.
constexpr int FirstScreenRow = 11;   // screen row of grid row 1
// Each mask is exactly as wide as the cell it fills, 13 characters for an amount and 10 for the
// charge. Change a mask and its width together, or the text is cut or padded in the row.
const std::string AmountMask = "##,###,###.##";
const std::string ChargeMask = "###,###.##";
constexpr int DebitColumn = 32, CreditColumn = 46, AmountWidth = 13;
// Cells 1..9: column (cell 4 is worked out from the account length) and width.
constexpr int CellColumn[10] = {0, 2, 4, 11, 0, 26, 29, DebitColumn, 60, 69};
constexpr int CellWidth[10] = {0, 1, 6, 6, 0, 2, 2, AmountWidth, 8, 10};
// One entry more than the cells, because the single amount cell has two columns on screen, debit
// and credit. Entry 0 is a filler that keeps the numbering from 1.
const std::vector<int> GridWidths = {0, 1, 6, 6, 7, 2, 2, 13, 13, 8, 10};

// Whether a key that ends the cell moves in the grid (cells 1 to 4, 8 and 9).
bool navigates(int cell) { return cell <= 4 || cell >= 8; }

}  // namespace

// =======================================================================================
// The grid

void JobAllocationProgram::EnterJobAllocation() {
    // Two loops: the inner one edits row after row until the grid reports its end, the outer one
    // repeats that while the questions or a refused posting send the operator back. The lines stay
    // in grid_ between rounds, so going back loses nothing.
    library::JobHandOver& job = ws_.tail.job;
    bool again = true;
    while (again) {
        grid_.goToLine(1);
        // No page counts as shown, so the test at the head of the inner loop draws the page before
        // the first row is edited.
        shownPage_ = 0;
        if (job.amountToAllocate == 0) {
            normal();
            ws_.screen.printAt(7, 2, "Invoice Date: " + library::FormatDateDotted(job.documentDate));
        }
        bool ended = false;
        while (!ended) {
            if (grid_.page() != shownPage_) showPage();
            GridKey key{};
            if (editRow(key) == RowEnd::Completed) {
                // editRow has already brought the running total up to date with this row; here the
                // finished cells are only turned into the stored text and handed to the grid,
                // which chooses the next row or ends.
                ended = grid_.complete(AllocationLineText(cells_)) == GridMove::Ended;
                continue;
            }
            const GridMove move = grid_.press(key);
            if (move == GridMove::Ended) ended = true;
            // A changed grid can still be on the same page number, which the test at the head of
            // the loop would not notice, so the page is redrawn here.
            if (move == GridMove::Changed) showPage();
        }
        // Cleared first, because confirmAndPost sets it only when the operator answers that
        // question or the posting is refused; after a successful posting it stays false and the
        // loop ends.
        again = false;
        confirmAndPost(again);
    }
    // Reached after a posting and also when the operator gives the entries up, so no lines are
    // left over for the next invoice.
    grid_.clear();
    cells_ = {};
}

// The questions at the end of the grid; `again` when the operator goes back to it.
bool JobAllocationProgram::confirmAndPost(bool& again) {
    // Gives false in either case, as nothing has been posted; only a "Y" sends the operator back
    // into the grid, and another answer abandons the entries.
    const auto stillWork = [&] {
        again = ask("Still work on these entries") == "Y";
        return false;
    };
    if (ask("Are the above correct") == "N") return stillWork();
    if (ask("Do you wish to post this entry") == "N") return stillWork();

    JobPostingInput input;
    input.adjustMode = adjustMode_;
    input.lines = grid_.lines();
    // The lines as they were read back travel with the edited ones, so that the posting can tell
    // which were removed or changed.
    input.readBackLines = readBackLines_;
    input.firstPurchaseRecord = firstPurchaseRecord_;
    input.workInProcessAccount = workInProcessAccount_;
    input.overheadAppliedAccount = overheadAppliedAccount_;
    input.pickedDivision = pickedDivision_;
    input.pickedProfitCentre = pickedProfitCentre_;
    centreOnRow(24, "Saving data to files. Please wait ...");
    // The posting calls this back with an account number to show its progress; the number is
    // printed between the brackets on row 23.
    const JobPostingOutcome outcome = PostJobPurchases(ws_, input, [&](const std::string& account) {
        blankRow(23);
        ws_.screen.printAt(23, 25, "Updating general ledger [      ]");
        ws_.screen.printAt(23, 50, PadToWidth(account, 6));
    });
    blankRow(23);
    blankRow(24);
    if (outcome.refused) {
        // Nothing was written: back to page 1 with every line kept.
        ws_.screen.beep();
        tell(outcome.message);
        again = true;
        return false;
    }
    return true;
}

// Notes the page as shown before drawing it, so that the editing loop does not draw it a second
// time. Rows past the last line, or past the limit on lines, are blanked, which wipes what an
// earlier page left there.
void JobAllocationProgram::showPage() {
    shownPage_ = grid_.page();
    highlight();
    ws_.screen.printAt(7, 76, library::FormatWithMask(grid_.page(), "###"));
    normal();
    for (int row = 1; row <= ledger::JournalEntryGrid::RowsPerPage; ++row) {
        const int line = grid_.lineOnRow(row);
        if (line > grid_.lineCount() || line > MaxAllocationLines)
            blankGridRow(FirstScreenRow + row - 1);
        else
            ShowAllocationRow(row, UnpackAllocationLine(grid_.text(line)));
    }
}

// One row: its cells in order, then the comment. A key that moves in the grid ends it; on a
// line that exists the cells edited so far are kept, except with the exit, insert and
// delete keys, which drop the row's edits.
JobAllocationProgram::RowEnd JobAllocationProgram::editRow(GridKey& key) {
    const int row = grid_.row();
    const bool exists = grid_.lineExists();
    // The stored line is kept untouched beside the working copy in cells_, so that a key that
    // drops the edits can put back both the row and its amount.
    const JobAllocationLine original = UnpackAllocationLine(grid_.text(grid_.line()));
    cells_ = original;
    ShowAllocationRow(row, cells_);
    // The line's amount leaves the running total while it is edited, or it would count twice. With
    // a total of 500 and a line of 200, the total drops to 300; typing 250 then shows 550. Each
    // way out of this method must settle the total again. A blank side marks a line not entered
    // yet, which has nothing to take out.
    if (original.debitCredit != ' ') allocatedTotal_ -= original.signedAmount();

    int cell = 1;
    bool switched = false;
    while (cell >= 1 && cell <= 9) {
        blankRow(23);
        std::string value = startValue(cell);
        std::string ended;
        EnterAllocationCell(cell, value, ended, switched);
        blankRow(24);
        if (!ended.empty() && navigates(cell)) {
            if (const auto gridKey = ledger::GridKeyOf(ws_, ended)) {
                const bool dropped = *gridKey == GridKey::Exit || *gridKey == GridKey::InsertLine ||
                                     *gridKey == GridKey::DeleteLine;
                if (exists && !dropped) {
                    // The line keeps what was typed so far, with its amount back in the total.
                    std::vector<std::string> lines = grid_.lines();
                    // Packing also adds the line's signed amount to the total passed in, which
                    // undoes the subtraction made at the start with the new amount in place of the
                    // old.
                    lines[static_cast<size_t>(grid_.line() - 1)] = PackAllocationLine(cells_, allocatedTotal_);
                    grid_.replaceLines(lines);
                } else if (original.debitCredit != ' ' && *gridKey != GridKey::DeleteLine) {
                    // After exit or insert the old line stands, so its old amount returns to the
                    // total. A deleted line is gone, so its amount stays out.
                    allocatedTotal_ += original.signedAmount();
                }
                ShowAllocationRow(row, exists && !dropped ? cells_ : original);
                key = *gridKey;
                return RowEnd::Key;
            }
            // The cell number is unchanged and the typed text was not stored, so the cell opens
            // again with its earlier value.
            continue;   // a key with no meaning in the grid: the cell again
        }
        // A rejected value leaves the cell number as it is, so the same cell is asked again. The
        // beep sounds only on a line that already exists, and not after a debit or credit switch,
        // which is rejected on purpose to reopen the amount.
        if (CheckAllocationCell(cell, value, switched)) {
            storeCell(cell, value);
            if (ended.empty()) ++cell;
        } else if (exists && !switched) {
            ws_.screen.beep();
        }
    }
    editComment();
    ShowAllocationRow(row, cells_);
    double total = allocatedTotal_;
    // Called only for its effect on the total; the packed text is not used, since the caller packs
    // the cells itself when it completes the row.
    PackAllocationLine(cells_, total);
    allocatedTotal_ = total;
    return RowEnd::Completed;
}

// Most cells start from the working copy, but the markup is worked out anew each time cell 8
// opens, from the budget lines of the picked phase. That also sets the overhead which cell 9 uses,
// so cell 8 has to come before cell 9.
std::string JobAllocationProgram::startValue(int cell) {
    std::string value;
    switch (cell) {
        case 1: value = cells_.purchaseType; break;
        case 2: value = cells_.jobCode; break;
        case 3: value = cells_.phaseCode; break;
        case 4: value = cells_.account; break;
        case 5: value = cells_.division; break;
        case 6: value = cells_.profitCentre; break;
        case 7: value = library::FormatReal(cells_.amount, 13); break;
        case 8: {
            std::vector<JobBudgetLine> budget;
            // Record 0 means no phase is picked; the budget list then stays empty and the default
            // comes from the remaining rules.
            if (pickedPhaseRecord_ != 0) {
                const JobPhaseRecord phase = ReadPhase(ws_, pickedPhaseRecord_);
                WalkBudgetLines(ws_, phase.firstBudgetLine, [&](int, const JobBudgetLine& b) {
                    budget.push_back(b);
                    return true;
                });
            }
            const MarkupChoice choice = DefaultMarkup(budget, pickedJobCode_, markups_, ws_.tail.job.division,
                                                      ws_.tail.job.profitCentre, pickedPhaseCode_, cells_);
            overheadOfLine_ = choice.overheadOfLine;
            value = choice.cellText;
            break;
        }
        case 9: value = cells_.jobChargeText; break;
    }
    if (IsBlank(value) && cell == 7) value = "0";
    return IsBlank(value) ? std::string() : value;
}

void JobAllocationProgram::showPrompt(const std::string& prompt) {
    if (prompt.empty()) return;
    ws_.screen.setColour(colour(library::secondHighlightColour), colour(library::backgroundColour));
    // Centres the text on the row. A prompt of 20 characters gives (79 - 20) / 2 + 1 = 30.5, which
    // rounds half to even, so it starts in column 30.
    ws_.screen.printAt(24, library::RoundHalfEven((79.0 - static_cast<double>(prompt.size())) / 2 + 1), prompt);
    normal();
}

// =======================================================================================
// The cells

bool JobAllocationProgram::EnterAllocationCell(int cell, std::string& value, std::string& key, bool& switched) {
    const int row = FirstScreenRow + grid_.row() - 1;
    // Cells 5, 6, 7 and 9 report no key, and the empty text tells editRow that the cell ended
    // normally. A key left from an earlier cell would be taken for a move in the grid.
    key.clear();
    switch (cell) {
        case 1:
        case 8: {
            showPrompt(cell == 1 ? "Enter 'P'urchase or 'C'hargeback" : "Enter markup rate for job.");
            library::FieldEdit field;
            field.row = row;
            field.column = CellColumn[cell];
            field.width = CellWidth[cell];
            field.upperCase = cell == 1 ? -1 : 0;
            field.numeric = cell == 8 ? -1 : 0;
            field.exitMode = -1;
            field.clearWidth = CellWidth[cell];
            field.text = value;
            library::SPINPUT(ws_, field);
            value = field.text;
            key = field.exitKey;
            return true;
        }
        case 2: value = PickJob(row, key); return true;
        case 3: value = PickPhase(row, key); return true;
        case 4: value = editAccount(row, key); return true;
        case 5: value = PickDivision(row); return true;
        case 6: value = PickProfitCentre(row); return true;
        case 7: value = editAmount(row, switched); return true;
        case 9: {
            showPrompt("Enter charge to job.");   // not edited: cleared as the cell ends
            ws_.screen.printAt(23, 1, "   Overhead " + library::FormatWithMask(overheadOfLine_, "########.##"));
            cells_.overhead = static_cast<float>(overheadOfLine_);
            // The charge follows from the stored markup, amount and side and from the overhead
            // found when cell 8 opened, so cells 7 and 8 must be stored first.
            value = JobChargeText(cells_.markupText, cells_.amount, cells_.sign(), overheadOfLine_);
            return true;
        }
    }
    return false;
}

// Cells 2, 3, 5, 6, 8 and 9 pass unchecked here; for the job and the phase, the pick methods do
// the refusing themselves.
bool JobAllocationProgram::CheckAllocationCell(int cell, const std::string& value, bool switched) const {
    switch (cell) {
        case 1: return value == "P" || value == "C";
        case 4: {
            const std::string trimmed = library::TrimLeft(TrimRight(value));
            // The value arrives padded to six characters, so it is trimmed before its length is
            // compared. With account numbers of four digits, "1234" and two blanks passes, while
            // "123" and a number of zero do not.
            return FieldValue(value) > 0 && static_cast<int>(trimmed.size()) == accountLength();
        }
        case 7: {
            // A switch hands back "0" only as a placeholder; failing it here keeps it out of the
            // line and brings the cell up again in the other column.
            if (switched) return false;
            const double v = FieldValue(value);
            // Zero and negative amounts are refused, because the debit or credit column carries
            // the sign.
            return v > 0 && v < 9999999;
        }
        default: return true;
    }
}

// Texts are padded to the fixed widths of the line's fields, and the amount is kept as a number.
// Only values that passed CheckAllocationCell arrive here.
void JobAllocationProgram::storeCell(int cell, const std::string& value) {
    switch (cell) {
        case 1: cells_.purchaseType = PadToWidth(value, 1); break;
        case 2: cells_.jobCode = PadToWidth(value, 6); break;
        case 3: cells_.phaseCode = PadToWidth(value, 6); break;
        case 4: cells_.account = PadToWidth(value, 6); break;
        case 5: cells_.division = PadToWidth(value, 2); break;
        case 6: cells_.profitCentre = PadToWidth(value, 2); break;
        case 7: cells_.amount = FieldValue(value); break;
        case 8: cells_.markupText = PadToWidth(value, 8); break;
        case 9: cells_.jobChargeText = PadToWidth(value, 10); break;
    }
}

// Asks until there is a code to return. It also leaves the job's first phase behind for PickPhase,
// which is why the job cell must come before the phase cell.
std::string JobAllocationProgram::PickJob(int row, std::string& key) {
    for (;;) {
        blankRow(23);
        ws_.screen.printAt(23, 23, "[" + Blanks(30) + "]");
        library::KeyedField field;
        field.sources.keyLength = 6;
        field.sources.indexFile = jobfile::Index;
        field.sources.indexHigh = jobIndexCount_;
        field.fieldRow = row;
        field.fieldColumn = CellColumn[2];
        field.textRow = 23;
        field.textColumn = 24;
        field.masterFile = jobfile::Master;
        field.textOffset = 6;
        field.textWidth = 30;
        field.clearWidth = 6;
        field.upperCase = -1;
        field.windowIndexCount = jobIndexCount_;
        field.window.headings = {"Code", "Description", "", ""};
        field.window.prompt = "Enter job code";
        library::KeyedFieldState state;
        state.key = PadToWidth(cells_.jobCode, 6);
        library::SPSCROLL(ws_, field, state);
        const std::string code = PadToWidth(state.key, 6);
        pickedJobCode_ = code;
        // Reset before the job is looked up, so that a code left with an exit key or not found
        // does not offer the phases of the job picked before.
        pickedJobFirstPhase_ = 0;
        key = state.exitKey;
        if (IsBlank(code)) continue;
        if (!library::draw::isExitKey(ws_, key) && state.pointer > 0) {
            const JobMasterRecord job = ReadJob(ws_, state.pointer);
            pickedJobFirstPhase_ = job.firstPhase;
            // Refused jobs go round the loop again, and the field reopens with the code stored in
            // the line, not the one just refused.
            if (job.jobStatus == 'Q' || job.jobStatus == 'F') {
                ws_.screen.beep();
                tell(job.jobStatus == 'Q' ? "This is a quotation." : "This job is completed.");
                continue;
            }
            if (job.jobStatus == 'U') {
                // Started the moment it is picked, under the job master's lock.
                ws_.files.lock(jobfile::Master);
                // Read again now that the lock is held: the copy above was read without it, and
                // writing that one back could undo a change made by another workstation in
                // between.
                JobMasterRecord again = ReadJob(ws_, state.pointer);
                again.jobStatus = 'S';
                WriteJob(ws_, state.pointer, again);
                ws_.files.unlock(jobfile::Master);
            }
        }
        blankRow(23);
        return code;
    }
}

// The phase just picked: an unstarted one is started; a completed one is refused with a
// beep and the message, and nothing stays picked.
void JobAllocationProgram::takePickedPhase() {
    const JobPhaseRecord phase = ReadPhase(ws_, pickedPhaseRecord_);
    if (phase.phaseStatus == 'U') startPhase(pickedPhaseRecord_);
    if (phase.phaseStatus == 'F') {
        ws_.screen.beep();
        tell("This phase is completed.");
        // Zero is the signal PickPhase tests: with a single phase it turns it into the exit key,
        // with several it asks again.
        pickedPhaseRecord_ = 0;
    }
}

// The phase starts on the invoice's date, not on the day of entry. The record is read after the
// lock is taken, so that the update works on its current contents.
void JobAllocationProgram::startPhase(int record) {
    ws_.files.lock(jobfile::Phases);
    JobPhaseRecord phase = ReadPhase(ws_, record);
    phase.phaseStartDate = PadToWidth(ws_.tail.job.documentDate, 6);
    phase.phaseStatus = 'S';
    WritePhase(ws_, record, phase);
    ws_.files.unlock(jobfile::Phases);
}

// Leaves the phase record and code behind for the markup in cell 8. A job with one phase takes it
// without asking; otherwise the operator picks from a sorted list.
std::string JobAllocationProgram::PickPhase(int row, std::string& key) {
    // The empty first entry makes the list count from 1, as the sort and the code field below
    // expect.
    std::vector<std::string> list = {""};
    std::vector<int> records;
    WalkPhases(ws_, pickedJobFirstPhase_, [&](int record, const JobPhaseRecord& p) {
        list.push_back(p.phaseCode + "[" + p.phaseDescription + "]");
        records.push_back(record);
        return true;
    });
    const int count = static_cast<int>(records.size());
    if (count == 1) {
        pickedPhaseRecord_ = records[0];
        pickedPhaseCode_ = list[1].substr(0, 6);
        normal();
        ws_.screen.printAt(row, CellColumn[3], pickedPhaseCode_);
        blankRow(24);
        takePickedPhase();
        // There is no other phase to offer, so the cell ends as if the operator had pressed the
        // exit key, and editRow drops the row's edits.
        if (pickedPhaseRecord_ == 0) key = ws_.state.keyCodes[library::keyExit];
        blankRow(24);
        return pickedPhaseCode_;
    }
    library::SPIHEAPS(1, 6, count, list);
    std::string value = cells_.phaseCode;
    for (;;) {
        library::CodeField field;
        field.list = &list;
        field.count = count;
        field.descriptionRow = 24;
        field.descriptionColumn = 24;
        field.fieldRow = row;
        field.fieldColumn = CellColumn[3];
        field.codeWidth = 6;
        field.codeLength = 6;
        field.upperCase = -1;
        library::CodeFieldState state;
        state.exitKey = "VJOB";
        state.code = value;
        library::SPISCROL(ws_, field, state);
        key = state.exitKey;
        value = PadToWidth(state.code, 6);
        pickedPhaseRecord_ = 0;
        // The sort reorders the list but not the record numbers collected beside it, so the record
        // is found by walking the phases again for the code. Returning false stops the walk at the
        // match.
        WalkPhases(ws_, pickedJobFirstPhase_, [&](int record, const JobPhaseRecord& p) {
            if (p.phaseCode != value) return true;
            pickedPhaseRecord_ = record;
            return false;
        });
        if (pickedPhaseRecord_ != 0) {
            blankRow(24);
            takePickedPhase();
        }
        // An unknown or completed phase leaves the record at zero and the field opens again,
        // empty. With no phases at all, only an exit key ends the loop.
        if (pickedPhaseRecord_ != 0 || library::draw::isExitKey(ws_, key)) break;
        value.clear();
    }
    blankRow(24);
    pickedPhaseCode_ = value;
    return value;
}

// Loads the account record that the division and profit centre cells choose from, so it has to run
// before them. The field is set flush right: a length of 4 starts it in column 18 + 6 - 4 = 20 and
// ends it in column 23, whatever the length.
std::string JobAllocationProgram::editAccount(int row, std::string& key) {
    normal();
    ws_.screen.printAt(23, 24, "[" + Blanks(30) + "]");
    const int length = accountLength();
    const int indexCount = ws_.files.readCount(vjob::AccountIndex);
    library::KeyedField field = ledger::AccountNumberField(
        {vjob::AccountIndex, vjob::AccountFile, row, 18 + 6 - length, 25}, length, noOverflow_, indexCount, false, "VJOB");
    field.textRow = 23;
    field.numeric = -1;
    field.window.headings = {"Code", "Description", "", ""};
    library::KeyedFieldState state;
    state.key = IsBlank(cells_.account) ? std::string() : PadToWidth(cells_.account, length);
    library::SPSCROLL(ws_, field, state);
    key = state.exitKey;
    // When nothing is found, account_ still holds the account read before; this flag is what keeps
    // the next two cells from using it.
    accountFound_ = state.pointer > 0;
    if (accountFound_) {
        ws_.files.get(vjob::AccountFile, state.pointer);
        account_ = ledger::AccountRecord::unpack(ws_.files.buffer(vjob::AccountFile).whole());
    }
    blankRow(23);
    // A new line becomes a debit here, before the amount cell needs a side for its column and
    // sign. A line already on the credit side keeps it.
    if (cells_.debitCredit != 'C') cells_.debitCredit = 'D';
    return PadToWidth(state.key, 6);
}

std::string JobAllocationProgram::PickDivision(int row) {
    const std::vector<std::string> codes = accountFound_ ? account_.activeDivisions() : std::vector<std::string>();
    // An account without a usable link gives nothing to choose from: the current division.
    pickedDivision_ = library::PickListedCode(ws_, codes, ws_.state.currentDivision, row, CellColumn[5], "VJOB",
                                              ws_.state.currentDivision);
    return pickedDivision_;
}

// Only the centres of the division just picked are offered, so the division cell must have run
// first on this row.
std::string JobAllocationProgram::PickProfitCentre(int row) {
    const std::vector<std::string> codes =
        accountFound_ ? account_.activeProfitCentres(pickedDivision_) : std::vector<std::string>();
    // None listed: a blank profit centre, unasked.
    pickedProfitCentre_ = library::PickListedCode(ws_, codes, "", row, CellColumn[6], "VJOB", "");
    return pickedProfitCentre_;
}

// Edits the amount in the column of the line's side. A D or C in the text is no amount but an
// order to change sides: the side is stored, the other column is blanked, and the switched flag
// makes editRow ask again.
std::string JobAllocationProgram::editAmount(int row, bool& switched) {
    const bool credit = cells_.debitCredit == 'C';
    showPrompt(credit ? "Press 'D' to switch to the debit column." : "Press 'C' to switch to the credit column.");
    library::FieldEdit field;
    field.row = row;
    field.column = credit ? CreditColumn : DebitColumn;
    field.width = AmountWidth;
    field.numeric = -1;
    field.clearWidth = AmountWidth;
    field.text = library::FormatReal(cells_.amount, 13);
    if (cells_.amount == 0) field.text = "0";
    library::SPSWITCH(ws_, field, "DdCc");
    switched = false;
    const std::string& text = field.text;
    if (text.find_first_of("Dd") != std::string::npos) {
        cells_.debitCredit = 'D';
        normal();
        ws_.screen.printAt(row, CreditColumn, Blanks(AmountWidth));
        switched = true;
        return "0";
    }
    if (text.find_first_of("Cc") != std::string::npos) {
        cells_.debitCredit = 'C';
        normal();
        ws_.screen.printAt(row, DebitColumn, Blanks(AmountWidth));
        switched = true;
        return "0";
    }
    blankRow(22);
    // The line's own amount was taken out when the row was opened, so adding the typed one gives
    // the total as it will stand with this line. It is only displayed; allocatedTotal_ changes
    // when the line is packed.
    showAmount(22, allocatedTotal_ + FieldValue(text) * cells_.sign());
    return text;
}

void JobAllocationProgram::editComment() {
    // The vendor's name is offered for a blank comment. One that was cleared and saved blank gets
    // the name again the next time the row is completed.
    if (IsBlank(cells_.comment)) cells_.comment = PadToWidth(ws_.tail.job.vendorName, 30);
    normal();
    ws_.screen.printAt(24, 20, "Comment: ");
    library::FieldEdit field;
    field.row = 24;
    field.column = 29;
    field.width = 30;
    field.clearWidth = 30;
    field.text = cells_.comment;
    library::SPINPUT(ws_, field);
    cells_.comment = PadToWidth(field.text, 30);
    blankRow(24);
}

// =======================================================================================
// Showing a row

void JobAllocationProgram::ShowAllocationRow(int row, const JobAllocationLine& line) {
    const int screenRow = FirstScreenRow + row - 1;
    normal();
    // A line without side, job and account is shown as blanks, whatever its other fields hold.
    const bool empty = line.debitCredit == ' ' && IsBlank(line.jobCode) && IsBlank(line.account);
    const auto cell = [&](int column, int width, const std::string& text) {
        ws_.screen.printAt(screenRow, column, empty ? Blanks(width) : PadToWidth(text, width));
    };
    const int length = accountLength();
    cell(CellColumn[1], 1, line.purchaseType);
    cell(CellColumn[2], 6, line.jobCode);
    cell(CellColumn[3], 6, line.phaseCode);
    // An account of zero shows as blank. The column is worked out as in editAccount, so the number
    // stays in place when the cell opens for editing.
    cell(18 + 6 - length, length, FieldValue(line.account) == 0 ? std::string() : line.account.substr(0, static_cast<size_t>(length)));
    cell(CellColumn[5], 2, line.division);
    cell(CellColumn[6], 2, line.profitCentre);
    // Both amount columns are wiped first, because only one is written below and a line that
    // changed sides would otherwise leave its old amount standing.
    ws_.screen.printAt(screenRow, DebitColumn, Blanks(AmountWidth));
    ws_.screen.printAt(screenRow, CreditColumn, Blanks(AmountWidth));
    cell(line.debitCredit == 'C' ? CreditColumn : DebitColumn, AmountWidth,
         line.amount == 0 ? std::string() : library::FormatWithMask(line.amount, AmountMask));
    cell(60, 8, IsBlank(line.markupText) ? std::string() : library::RightJustify(TrimRight(line.markupText), 8));
    cell(69, 10, IsBlank(line.jobChargeText) ? std::string() : library::FormatWithMask(FieldValue(line.jobChargeText), ChargeMask));
}

void JobAllocationProgram::blankGridRow(int screenRow) { library::draw::blankGridCells(ws_, screenRow, GridWidths); }

}  // namespace invoices
