// LJRN, the journal posting program: start-up, the loop over entries, leaving; the header
// fields, the grid's cells, its drawing and the final questions follow in small named steps.
#include "ledger/ljrn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "ledger/accountfile.h"
#include "library/files/datafiles.h"
#include "library/editors/dates.h"
#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/program/frame.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/printing/printmask.h"
#include "library/sorts/sorts.h"
#include "library/files/sysparam.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "library/core/workstation.h"

namespace ledger {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::TrimLeft;
using library::TrimRight;
using library::Workstation;

// =======================================================================================
// Grid rows

JournalLine UnpackGridRow(const std::string& line) {
    // A blank line is turned into an empty row here instead of being passed to unpack. Its blank
    // column matters later: editAccountCell fills in a side from the account's normal balance when
    // the column is neither 'D' nor 'C'.
    if (IsBlank(line)) {
        JournalLine empty;
        empty.account = std::string(6, ' ');
        empty.description = std::string(30, ' ');
        empty.division = "  ";
        empty.profitCentre = "  ";
        empty.amount = 0;
        empty.column = ' ';
        return empty;
    }
    return JournalLine::unpack(line);
}

// Gives the packed text that the grid stores. outOfBalance and postableLines read it by position:
// account at offset 0, amount in the eight bytes at offset 40, side at offset 48. A change to the
// packing must change them too.
std::string PackGridRow(const JournalLine& row) { return row.pack(); }

// Turns a raw key code into a grid action through the workstation's own key slots. The exit test
// comes first, so a code that counts as an exit key wins even if a slot holds the same code.
std::optional<GridKey> GridKeyOf(const library::Workstation& ws, const std::string& key) {
    if (library::draw::isExitKey(ws, key)) return GridKey::Exit;
    static constexpr std::array<std::pair<library::KeySlot, GridKey>, 8> keys = {{
        {library::keyUp, GridKey::Up},
        {library::keyDown, GridKey::Down},
        {library::keyPageUp, GridKey::PageUp},
        {library::keyPageDown, GridKey::PageDown},
        {library::keyHome, GridKey::Home},
        {library::keyEnd, GridKey::End},
        {library::keyInsertLine, GridKey::InsertLine},
        {library::keyDeleteLine, GridKey::DeleteLine},
    }};
    for (const auto& [slot, gridKey] : keys)
        if (library::draw::isKey(ws, key, slot)) return gridKey;
    // No value means the key has no use in the grid; editAccountCell then keeps the operator in
    // the cell.
    return std::nullopt;
}

// =======================================================================================
// The grid model

int JournalEntryGrid::pageOf(int line) const {
    if (line <= RowsPerPage) return 1;
    return std::min((line - 2) / (RowsPerPage - 1) + 1, pageCount_);
}

int JournalEntryGrid::rowOf(int line) const { return line - (RowsPerPage - 1) * (pageOf(line) - 1); }

// Lines count from 1. A line outside the entry yields a shared empty string, so callers may ask
// for any row of a page. The reference to a stored line does not outlive a change to the grid's
// lines.
const std::string& JournalEntryGrid::text(int line) const {
    static const std::string none;
    if (line < 1 || line > lineCount()) return none;
    return lines_[static_cast<size_t>(line - 1)];
}

int JournalEntryGrid::pagesInUse() const { return pageOf(std::min(lineCount() + 1, lastLine())); }

// Does not check the line against the entry; callers limit it first, as goToLine and pageDown do.
void JournalEntryGrid::place(int line) {
    page_ = pageOf(line);
    row_ = rowOf(line);
}

// The single entry point for keys that leave the account cell. The result tells
// runJournalEntryGrid whether to beep, to finish the entry or simply to draw the page again.
GridMove JournalEntryGrid::press(GridKey key) {
    switch (key) {
        case GridKey::Up: return up();
        case GridKey::Down: return down();
        case GridKey::PageUp: return pageUp();
        case GridKey::PageDown: return pageDown();
        case GridKey::Home: place(1); return GridMove::Moved;
        case GridKey::End: place(std::max(lineCount(), 1)); return GridMove::Moved;
        case GridKey::Exit: return GridMove::Ended;
        case GridKey::InsertLine: return insertLine();
        case GridKey::DeleteLine: return deleteLine();
    }
    return GridMove::Ignored;
}

GridMove JournalEntryGrid::up() {
    const int firstRow = page_ == 1 ? 1 : 2;
    if (row_ > firstRow) {
        --row_;
    } else if (page_ > 1) {
        --page_;
        row_ = RowsPerPage;
    } else {
        return GridMove::Ignored;
    }
    return GridMove::Moved;
}

GridMove JournalEntryGrid::down() {
    // From a line that does not exist yet there is no further step down. This keeps the cursor at
    // most one past the last line, which complete relies on when it appends.
    if (!lineExists() || line() >= lastLine()) return GridMove::Ignored;
    if (row_ < RowsPerPage) {
        ++row_;
    } else if (page_ < pageCount_) {
        ++page_;
        // Row 1 of the new page would show the line just left, so the next line is on row 2.
        row_ = 2;
    } else {
        return GridMove::Ignored;
    }
    return GridMove::Moved;
}

// The same row of the page before; every line there exists.
GridMove JournalEntryGrid::pageUp() {
    if (page_ == 1) return GridMove::Ignored;
    --page_;
    return GridMove::Moved;
}

// The same row of the next page in use, or that page's next empty line when it is nearer.
GridMove JournalEntryGrid::pageDown() {
    if (page_ >= pagesInUse()) return GridMove::Ignored;
    // Row 1 is raised to row 2, since row 1 of the next page is a line already on this page. The
    // second limit stops the cursor from passing the first empty line and leaving a gap.
    const int target = std::min(lineOn(page_ + 1, std::max(row_, 2)), std::min(lineCount() + 1, lastLine()));
    place(target);
    return GridMove::Moved;
}

// Opens an empty line at the cursor and pushes the current line and those after it down one; the
// cursor stays, now on the empty line. Only a full grid is Refused, which makes the caller beep;
// the other cases are ignored silently.
GridMove JournalEntryGrid::insertLine() {
    if (!lineExists()) return GridMove::Ignored;
    // The line pushed onto the last row's successor could never be shown again.
    if (lineCount() >= lastLine()) return GridMove::Refused;
    // A limit of zero or less means there is no separate limit on inserting.
    if (insertLimit_ > 0 && lineCount() >= insertLimit_) return GridMove::Ignored;
    lines_.insert(lines_.begin() + (line() - 1), std::string());
    return GridMove::Changed;
}

// The following lines close up and the cursor keeps its place. Deleting the last line leaves the
// cursor on the first empty line, which is still a valid position.
GridMove JournalEntryGrid::deleteLine() {
    if (!lineExists()) return GridMove::Ignored;
    lines_.erase(lines_.begin() + (line() - 1));
    return GridMove::Changed;
}

// Stores a finished row and steps to the next. An existing line is replaced; otherwise the text is
// appended, which lands on the right line because the cursor is never more than one past the end.
// Filling the last line the grid can hold ends the entry, just as the exit key does.
GridMove JournalEntryGrid::complete(const std::string& text) {
    const int n = line();
    if (n <= lineCount())
        lines_[static_cast<size_t>(n - 1)] = text;
    else
        lines_.push_back(text);
    if (n >= lastLine()) return GridMove::Ended;
    if (row_ < RowsPerPage) {
        ++row_;
    } else if (page_ < pageCount_) {
        ++page_;
        row_ = 2;
    } else {
        return GridMove::Ended;
    }
    return GridMove::Moved;
}

// Limits the target to the lines entered plus the first empty one, so a line number from outside
// can be passed in unchecked.
void JournalEntryGrid::goToLine(int line) { place(std::clamp(line, 1, std::min(lineCount() + 1, lastLine()))); }

// Lines beyond the grid's capacity are cut off. The cursor is then placed again by its old line
// number, because the new list may be shorter than the old one.
void JournalEntryGrid::replaceLines(std::vector<std::string> lines) {
    if (lines.size() > static_cast<size_t>(lastLine())) lines.resize(static_cast<size_t>(lastLine()));
    lines_ = std::move(lines);
    goToLine(line());
}

void JournalEntryGrid::clear() {
    lines_.clear();
    page_ = 1;
    row_ = 1;
}

// Debits add and credits subtract, so a positive result means the debits are ahead: 500.00 debit
// and 300.00 credit give 200.00. Rounding to the cent after each step keeps binary fractions from
// building up over many lines.
double JournalEntryGrid::outOfBalance() const {
    double sum = 0;
    for (const std::string& text : lines_) {
        // Inserted lines that were not filled in are empty text; without this test substr would
        // throw on them.
        if (text.size() < 49) continue;
        const double amount = library::RoundFieldDouble(text.substr(40, 8), 2);
        if (text[48] == 'D') sum = library::RoundReal(sum + amount, 2);
        if (text[48] == 'C') sum = library::RoundReal(sum - amount, 2);
    }
    return sum;
}

bool JournalEntryGrid::balanced() const { return std::fabs(outOfBalance()) < 0.005; }

// Counts the lines with an account and an amount above zero. finishEntry uses it to tell whether
// there is anything to post at all.
int JournalEntryGrid::postableLines() const {
    int count = 0;
    for (const std::string& text : lines_) {
        // Padding to the full 49 characters lets the fixed offsets be read even from an empty
        // inserted line.
        const std::string padded = PadToWidth(text, 49);
        if (padded.substr(0, 6) != "      " && library::RoundFieldDouble(padded.substr(40, 8), 2) > 0) ++count;
    }
    return count;
}

// =======================================================================================
// The program

namespace {

// Screen places.
constexpr int HeaderRow = 5;
constexpr int TypeColumn = 3, TypeWidth = 20;
constexpr int DateColumn = 26, DateWidth = 8;
constexpr int MonthsColumn = 40, MonthsWidth = 2;
constexpr int CommentColumn = 48, CommentWidth = 30;
// Grid row 1 is screen row 11, so grid row 3 is screen row 11 + 3 - 1 = 13.
constexpr int FirstGridRow = 11;   // screen row of grid row 1
constexpr int AccountColumn = 3, DescriptionColumn = 11, DivisionColumn = 43, ProfitCentreColumn = 48;
constexpr int DebitColumn = 52, CreditColumn = 66, AmountWidth = 13;
constexpr int OutOfBalanceRow = 22;
// One column to the left of the amount cells, because showOutOfBalance prints a space in front of
// the figure; the digits then line up with the amounts above.
constexpr int DebitFigureColumn = 51, CreditFigureColumn = 65;
constexpr int MessageRow = 24;
constexpr int BlinkingForeground = 23;

// Thirteen characters, the same as AmountWidth. A change to one needs the other, and the grid's
// cell widths as well.
const std::string AmountMask = "##,###,###.##";
const std::string Terminators = "DdCc";
const std::string MonthEnding = "Month Ending ";
const std::string PastLastPeriod = "Cannot post past the last period.";
// An amount must be below this value before rounding; enterAmount refuses the limit itself.
constexpr double AmountLimit = 9999999;

// The cells of a grid row between its dividers: first column and width.
constexpr std::array<std::pair<int, int>, 6> GridCells = {{{2, 8}, {11, 30}, {42, 4}, {47, 4}, {52, 13}, {66, 13}}};

// Transaction type names by code; 9 to 12 are the posting types.
const std::array<std::string, 13> TransactionTypeNames = {
    "", "", "", "", "", "", "", "", "", "Standard Posting", "Repetitive Posting", "Reverse Posting", "Correction"};

// Pairs the one-letter code that this program tests with the number used for the type's name and
// handed to the posting.
struct PostingType {
    std::string code;         // "S", "R", "V", "C"
    int transactionType = 0;  // 9, 10, 11, 12
};
// The order must follow the option list: choosePostingType takes choice - 1 as the index for the
// first three and index 3 for a correction.
const std::array<PostingType, 4> PostingTypes = {{{"S", 9}, {"R", 10}, {"V", 11}, {"C", 12}}};

// Ready starts the grid, BackToTypes shows the option list again, and Leave ends the program.
enum class HeaderEnd { Ready, BackToTypes, Leave };
// Refused is set by checkDate alone; enterHeader treats it like a step back and returns to the
// option list.
enum class StepEnd { Next, Back, Leave, Refused };

// An account check: refused (with a message, or silently), or the account found.
struct PostingAccountCheck {
    bool accepted = false;
    // The silent case is a number shorter than the configured account number length.
    std::string message;      // "" for a silent refusal
    AccountLookup account;
};

// One row's editing: completed with its line, or left at the account cell by a grid key.
struct RowEdit {
    bool completed = false;
    // Has a meaning only while completed is false.
    GridKey key = GridKey::Exit;
    std::string line;
};

// Holds the screen positions, the calendar and the entry in hand for one run of the program. The
// three start-up steps come first, as drawScreen finds the columns that later drawing needs. After
// that, choosePostingType, enterHeader and runJournalEntryGrid follow each other once for each
// entry, each building on the fields the one before has set.
class JournalProgram {
public:
    explicit JournalProgram(Workstation& ws) : ws_(ws) {}

    // Start-up
    void readSystemParameters();
    void openLedgerFiles();
    void drawScreen();
    // Main loop
    bool choosePostingType();
    HeaderEnd enterHeader();
    void runJournalEntryGrid();
    // Leaving
    [[noreturn]] void leave();

private:
    // The header fields
    void clearHeader();
    StepEnd enterDate();
    StepEnd checkDate();
    void showMonthEnding();
    StepEnd enterMonths();
    StepEnd enterComment();

    // The grid's rows and cells
    RowEdit editRow();
    bool editAccountCell(JournalLine& work, bool exists, AccountLookup& account, GridKey& key);
    PostingAccountCheck CheckPostingAccount(const std::string& key);
    void chooseDivision(JournalLine& work, bool exists, const AccountRecord& account);
    void chooseProfitCentre(JournalLine& work, bool exists, const AccountRecord& account);
    std::string chooseCode(const std::vector<std::string>& choices, const std::string& start, int column,
                           const std::string& help, bool exists);
    void enterAmount(JournalLine& work, bool exists);

    // The end of an entry
    bool finishEntry();
    bool postEntry();

    // Drawing
    void drawGridPage();
    void drawGridRow(int row);
    void blankGridRows();
    void showOutOfBalance();
    void showCell(int row, int column, const std::string& text);
    void showAmount(int row, const JournalLine& line);
    void showHelp(const std::string& help);
    void clearHelp();
    void tell(const std::string& message);
    std::string ask(const std::string& question);
    void highlight();
    void normal() { library::draw::normalColours(ws_); }
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    // The empty test matters because an empty exit key means no key was pressed; it must not match
    // a slot whose code is empty too.
    bool isKey(const std::string& key, int slot) const {
        return !key.empty() && key == ws_.state.keyCodes[static_cast<size_t>(slot)];
    }
    bool isExit(const std::string& key) const { return library::draw::isExitKey(ws_, key); }
    int screenRow() const { return FirstGridRow + grid_.row() - 1; }
    // The configured length is forced into 1 to AccountKeyWidth, so the filler length computed
    // from it in editAccountCell cannot become negative.
    int keyLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, AccountKeyWidth); }
    bool correction() const { return type_.code == "C"; }

    Workstation& ws_;
    library::PostingControlRecord postingControl_;
    PeriodCalendar calendar_;   // PeriodDateTable
    // Both columns are 0 until drawScreen has run; clearHeader and drawGridPage print at them.
    int monthEndingColumn_ = 0;
    int pageColumn_ = 0;

    // The entry in hand
    int lastChoice_ = 1;
    PostingType type_;
    std::string date_;
    int period_ = 0;
    // 1 for a reverse posting, the operator's number for a repetitive one, and 0 for the other
    // types.
    int months_ = 0;
    std::string comment_ = Blanks(CommentWidth);
    JournalEntryGrid grid_;
};

}  // namespace

// Runs the whole program. A header that goes back to the types falls through to the next turn,
// which shows the option list again. Every way out of the loop reaches leave, which does not
// return.
void LJRN(Workstation& ws) {
    library::StartProgram(ws, "LJRN");
    JournalProgram program(ws);

    // Start-up
    program.readSystemParameters();
    program.openLedgerFiles();
    program.drawScreen();

    // Main loop: one entry a turn, until the operator leaves from the option list, the date
    // or the months.
    while (program.choosePostingType()) {
        const HeaderEnd header = program.enterHeader();
        if (header == HeaderEnd::Leave) break;
        if (header == HeaderEnd::Ready) program.runJournalEntryGrid();
    }

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// Start-up

void JournalProgram::readSystemParameters() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "LJRN");
    // When no posting control is set, the record keeps its default values, and checkDate tests the
    // date against those.
    if (parameters.postingControlSet) postingControl_ = parameters.postingControl;
    calendar_ = PeriodCalendar::fromFiscalYears(ws_.state.fiscalYears);
}

// Must run before the grid: the account field and CheckPostingAccount both use the index and the
// account file by these numbers.
void JournalProgram::openLedgerFiles() {
    library::OpenAccountIndex(ws_, JournalIndexFile);
    library::OpenAccountFile(ws_, JournalAccountFile);
    library::OpenBalanceFile(ws_, JournalBalanceFile);
}

void JournalProgram::drawScreen() {
    normal();
    ws_.screen.clear();
    std::vector<int> answers;

    ws_.screen.locate(1, 1);
    // The heading reserves blank room for the month ending text and its date, 13 + 8 = 21
    // characters, which showMonthEnding fills in later.
    std::vector<std::string> heading = {"", "Posting to  " + Blanks(static_cast<int>(MonthEnding.size()) + DateWidth)};
    // The lists carry an unused element 0, because the titles are counted from 1.
    std::vector<std::string> headerTitles = {"", "Transaction Type", "Date", "# months", "Comment"};
    library::SPGDBODY(ws_, 2, 1, 1, heading, 4, headerTitles, {0, 22, 10, 10, 32}, answers);
    // Read before the second call, which uses the same vector for its own answers.
    monthEndingColumn_ = answers[1];

    ws_.screen.locate(7, 1);
    std::vector<std::string> pageLabel = {"", "Page   "};
    std::vector<std::string> gridTitles = {"", "Account", "Description", "Dv", "PC", "Debit", "Credit"};
    library::SPGDBODY(ws_, 8, JournalEntryGrid::RowsPerPage, 1, pageLabel, 6, gridTitles, {0, 8, 30, 4, 4, 13, 13},
                      answers);
    pageColumn_ = answers[1];
}

// =======================================================================================
// Main loop: the option list and the header fields

bool JournalProgram::choosePostingType() {
    clearHeader();
    // The menu request decides the list: this one offers corrections alone, any other the three
    // ordinary types.
    const bool correctionOnly = ws_.state.menuRequest == "QMEK" + ws_.state.programSuffix;
    std::vector<std::string> entries = {""};
    if (correctionOnly) {
        entries.push_back(TransactionTypeNames[12]);
    } else {
        for (int code = 9; code <= 11; ++code) entries.push_back(TransactionTypeNames[static_cast<size_t>(code)]);
    }
    int row = 0, column = 0;
    int count = static_cast<int>(entries.size()) - 1;
    std::string style;
    // The remembered choice is held within the list, whose length depends on the menu request.
    int choice = std::min(lastChoice_, count);
    library::SPOPTWIN(ws_, row, column, "Posting options", count, entries, style, choice);
    if (choice < 1) return false;
    lastChoice_ = choice;

    // In correction mode the list has one entry, so the choice is 1 and cannot serve as the index.
    type_ = PostingTypes[static_cast<size_t>(correctionOnly ? 3 : choice - 1)];
    // A repetitive entry starts at 0, which enterMonths shows as an empty field.
    months_ = type_.code == "V" ? 1 : 0;
    comment_ = Blanks(CommentWidth);
    if (correction())
        ws_.screen.setColour(BlinkingForeground, colour(library::backgroundColour));
    else
        normal();
    ws_.screen.printAt(HeaderRow, TypeColumn, PadToWidth(TransactionTypeNames[static_cast<size_t>(type_.transactionType)], TypeWidth));
    normal();
    return true;
}

// The date, the months of a repetitive entry and the comment; keyUp steps back.
HeaderEnd JournalProgram::enterHeader() {
    // Set once for each entry, before the loop, so stepping back to the date shows what was typed
    // and not the accounting date again.
    date_ = ws_.state.accountingDate;
    enum class Field { Date, Months, Comment } field = Field::Date;
    while (true) {
        switch (field) {
            case Field::Date: {
                StepEnd end = enterDate();
                if (end == StepEnd::Next) end = checkDate();
                if (end == StepEnd::Leave) return HeaderEnd::Leave;
                // Covers both a step back and a refused date.
                if (end != StepEnd::Next) return HeaderEnd::BackToTypes;
                showMonthEnding();
                field = type_.code == "R" ? Field::Months : Field::Comment;
                break;
            }
            case Field::Months: {
                const StepEnd end = enterMonths();
                if (end == StepEnd::Leave) return HeaderEnd::Leave;
                field = end == StepEnd::Back ? Field::Date : Field::Comment;
                break;
            }
            case Field::Comment:
                if (enterComment() == StepEnd::Back) {
                    // The step back from the comment goes to the date, not to the months, so a
                    // repetitive entry passes the date checks and the months again. That is needed
                    // because a new date changes how many months fit.
                    field = Field::Date;
                    break;
                }
                return HeaderEnd::Ready;
        }
    }
}

void JournalProgram::clearHeader() {
    // The strip's colours must be set first and the normal ones restored, or the blanks would show
    // as a gap in the strip.
    highlight();   // the month ending stands in the highlighted heading strip
    ws_.screen.printAt(1, monthEndingColumn_, Blanks(static_cast<int>(MonthEnding.size()) + DateWidth));
    normal();
    ws_.screen.printAt(HeaderRow, TypeColumn, Blanks(TypeWidth));
    ws_.screen.printAt(HeaderRow, DateColumn, Blanks(DateWidth));
    ws_.screen.printAt(HeaderRow, MonthsColumn, Blanks(MonthsWidth));
    ws_.screen.printAt(HeaderRow, CommentColumn, Blanks(CommentWidth));
}

// Asks for the date and notes its period. On leaving or stepping back, date_ and period_ keep
// their earlier values.
StepEnd JournalProgram::enterDate() {
    library::DateField field;
    field.row = HeaderRow;
    field.column = DateColumn;
    field.exitKeys = -1;
    field.mode = library::DateInFiscalYears;
    field.date = date_;
    library::SPDATE(ws_, field);
    if (isExit(field.exitKey)) return StepEnd::Leave;
    if (isKey(field.exitKey, library::keyUp)) return StepEnd::Back;
    date_ = field.date;
    // The period comes from workstation state, not from the field, so it must be read right after
    // the date is entered, before another date can replace it.
    period_ = ws_.state.lastDatePeriod;
    return StepEnd::Next;
}

// The date's refusals, in their order, and the question about another period.
StepEnd JournalProgram::checkDate() {
    // There is no detail file or balance cell of a period 0.
    if (period_ < 1 || period_ > PeriodCount) {
        tell("Date is outside the three fiscal periods.");
        return StepEnd::Refused;
    }
    // Both types also post to a later period, and after the last one there is none.
    if ((type_.code == "R" || type_.code == "V") && period_ == PeriodCount) {
        tell(PastLastPeriod);
        return StepEnd::Refused;
    }
    if (library::IsClosedPeriod(postingControl_, date_)) {
        tell(library::ClosedPeriodMessage(postingControl_.closingDate));
        return StepEnd::Refused;
    }
    // Asked last, so the operator is not questioned about a date that would be refused anyway. Any
    // answer but "Y" refuses the date.
    if (period_ != ws_.state.currentPeriod &&
        ask("Posting date is not in the current " "period, continue") != "Y")
        return StepEnd::Refused;
    return StepEnd::Next;
}

void JournalProgram::showMonthEnding() {
    // Periods run on across the years in twelves: period 12 is year 1 month 12, and period 14
    // gives 13 / 12 + 1 = 2 and 13 % 12 + 1 = 2, the second month of year 2.
    const int year = (period_ - 1) / 12 + 1;
    const int month = (period_ - 1) % 12 + 1;
    const std::string& end = ws_.state.periodEndDates[static_cast<size_t>(year)][static_cast<size_t>(month)];
    highlight();
    ws_.screen.printAt(1, monthEndingColumn_, MonthEnding + library::FormatDateDotted(end));
    normal();
}

// Asks until the number fits or a key leaves the field. After a refusal the field shows the last
// accepted number, since months_ changes only on success.
StepEnd JournalProgram::enterMonths() {
    while (true) {
        showHelp("Please enter number of months to repeat this journal entry.");
        library::FieldEdit field;
        field.row = HeaderRow;
        field.column = MonthsColumn;
        field.width = MonthsWidth;
        field.numeric = -1;
        field.exitMode = -1;
        field.clearWidth = MonthsWidth;
        field.text = months_ > 0 ? std::to_string(months_) : "";
        library::SPINPUT(ws_, field);
        clearHelp();
        if (isExit(field.exitKey)) return StepEnd::Leave;
        if (isKey(field.exitKey, library::keyUp)) return StepEnd::Back;
        const double months = library::FieldValue(field.text);
        // The entry's own period counts as the first month, so the last one used is period_ +
        // months - 1. From the period before the last, 2 is accepted and 3 is refused. An empty
        // field or 0 is refused here too.
        if (months < 1 || period_ + months > PeriodCount + 1) {
            ws_.screen.beep();
            tell(PastLastPeriod);
            continue;
        }
        months_ = static_cast<int>(months);
        return StepEnd::Next;
    }
}

StepEnd JournalProgram::enterComment() {
    library::FieldEdit field;
    field.row = HeaderRow;
    field.column = CommentColumn;
    field.width = CommentWidth;
    field.exitMode = -1;
    field.clearWidth = CommentWidth;
    field.text = comment_;
    library::SPINPUT(ws_, field);
    // Stored before the key is looked at, so a comment survives a step back to the date. Any key
    // other than keyUp accepts it, the exit key included.
    comment_ = PadToWidth(field.text, CommentWidth);
    return isKey(field.exitKey, library::keyUp) ? StepEnd::Back : StepEnd::Next;
}

// =======================================================================================
// The journal entry grid

// One loop: a row is edited, what ended it moves the model, the page is drawn again.
void JournalProgram::runJournalEntryGrid() {
    // The page is drawn from the model, so the old lines must be gone before the first drawing.
    grid_.clear();
    drawGridPage();
    while (true) {
        const RowEdit edit = editRow();
        const GridMove move = edit.completed ? grid_.complete(edit.line) : grid_.press(edit.key);
        if (move == GridMove::Refused) ws_.screen.beep();
        // Ended alone does not close the grid: finishEntry can send the operator back, and the
        // page is then drawn again at the line it chose.
        if (move == GridMove::Ended && finishEntry()) break;
        drawGridPage();
    }
    grid_.clear();
    blankGridRows();
    normal();
    ws_.screen.printAt(OutOfBalanceRow, 1, Blanks(79));
}

// The cells in their order; only the account cell can be left by a key.
RowEdit JournalProgram::editRow() {
    const bool exists = grid_.lineExists();
    JournalLine work = UnpackGridRow(grid_.text(grid_.line()));
    AccountLookup account;
    RowEdit edit;
    if (!editAccountCell(work, exists, account, edit.key)) return edit;
    chooseDivision(work, exists, account.record);
    chooseProfitCentre(work, exists, account.record);
    enterAmount(work, exists);
    edit.completed = true;
    edit.line = PackGridRow(work);
    return edit;
}


// True with the account accepted into the line; false when a grid key left the cell.
bool JournalProgram::editAccountCell(JournalLine& work, bool exists, AccountLookup& account, GridKey& key) {
    std::string typed = work.account;
    while (true) {
        // Accounts merged into the index by the chart program since the last line count too.
        const int indexCount = ws_.files.readCount(JournalIndexFile);
        library::KeyedField field;
        field.sources.keyLength = keyLength();
        // Key and filler together always make up AccountKeyWidth, however short the configured
        // account numbers are.
        field.sources.fillerLength = AccountKeyWidth - keyLength();
        field.sources.indexFile = JournalIndexFile;
        field.sources.indexHigh = indexCount;
        field.fieldRow = screenRow();
        field.fieldColumn = AccountColumn;
        field.textRow = screenRow();
        field.textColumn = DescriptionColumn;
        field.masterFile = JournalAccountFile;
        field.textWidth = 30;
        field.textOffset = AccountKeyWidth;
        field.clearWidth = keyLength();
        field.upperCase = -1;
        field.blankAccepted = -1;
        field.programCode = "LJRN";
        field.windowIndexCount = indexCount;
        field.window.headings = {"Acct", "Description", "", ""};
        field.window.prompt = "Enter account number";

        library::KeyedFieldState state;
        state.key = PadToWidth(typed, keyLength());
        showHelp("Enter account number");
        library::SPSCROLL(ws_, field, state);
        clearHelp();

        if (!state.exitKey.empty()) {
            if (const std::optional<GridKey> gridKey = GridKeyOf(ws_, state.exitKey)) {
                key = *gridKey;
                return false;
            }
            // Keeps what the operator has typed so far, unlike a refused account, which empties
            // the cell.
            typed = state.key;
            continue;   // a key that does nothing in the grid: the cell is edited on
        }

        PostingAccountCheck check = CheckPostingAccount(state.key);
        if (!check.accepted) {
            // Here and in the later cells, the beep for a refused value sounds only on a line that
            // already exists; on a new line the cell is just emptied.
            if (exists) ws_.screen.beep();
            if (!check.message.empty()) tell(check.message);
            typed.clear();
            showCell(screenRow(), AccountColumn, Blanks(AccountKeyWidth));
            showCell(screenRow(), DescriptionColumn, Blanks(30));
            continue;
        }
        account = check.account;
        work.account = AccountKey(account.record.accountNumber);
        work.description = PadToWidth(account.record.description, 30);
        // A side already on the line is kept, so changing the account of a credit line leaves it a
        // credit. A new line takes the account's normal side, with debit for anything but 'C'.
        if (work.column != 'D' && work.column != 'C') work.column = account.record.normalBalance == 'C' ? 'C' : 'D';
        showCell(screenRow(), AccountColumn, work.account);
        showCell(screenRow(), DescriptionColumn, work.description);
        return true;
    }
}

// The account must be in the index (searched under its lock), a regular account, and open
// in at least one division, or the division cell would have nothing to offer.
PostingAccountCheck JournalProgram::CheckPostingAccount(const std::string& key) {
    PostingAccountCheck check;
    // An incomplete number is turned away without a message and before the index is locked. With a
    // length of 6, "12" padded with blanks counts as 2 characters.
    if (static_cast<int>(TrimLeft(TrimRight(key)).size()) < ws_.state.accountNumberLength) return check;
    ws_.files.lock(JournalIndexFile);
    check.account = FindAccount(ws_, JournalIndexFile, JournalAccountFile, key);
    ws_.files.unlock(JournalIndexFile);
    // Taken before the account is known to be found, but its fields are read only in the branches
    // after the found test, so that test must stay first.
    const AccountRecord& record = check.account.record;
    if (!check.account.found())
        check.message = "Account not on file.";
    else if (record.accountType == 'H')
        check.message = "Cannot post to a heading account.";
    else if (record.accountType == 'T')
        check.message = "Cannot post to a total account.";
    else if (record.activeLinks().empty())
        check.message = "Account is not open in any division.";
    else
        check.accepted = true;
    return check;
}

void JournalProgram::chooseDivision(JournalLine& work, bool exists, const AccountRecord& account) {
    // A line edited again starts from its own division; a new one starts from the workstation's
    // current division.
    const std::string start = IsBlank(work.division) ? ws_.state.currentDivision : work.division;
    work.division =
        chooseCode(account.activeDivisions(), start, DivisionColumn, "Enter the division to post to.", exists);
}

void JournalProgram::chooseProfitCentre(JournalLine& work, bool exists, const AccountRecord& account) {
    // Reads work.division, so it must run after chooseDivision has set it.
    work.profitCentre = chooseCode(account.activeProfitCentres(work.division), work.profitCentre, ProfitCentreColumn,
                                   "Enter the profit center to post to.", exists);
}

// A division or profit-centre code from the choices, sorted; one choice is taken at once.
// The cell is left only with a choice: any key but Enter empties it and edits it again.
std::string JournalProgram::chooseCode(const std::vector<std::string>& choices, const std::string& start,
                                       int column, const std::string& help, bool exists) {
    // Element 0 stays empty because the sort and the code field count the choices from 1.
    std::vector<std::string> list = {""};
    list.insert(list.end(), choices.begin(), choices.end());
    const int count = static_cast<int>(choices.size());
    library::SPIHEAPS(1, 2, count, list);
    // With a single choice the start value is ignored, so a stored code that no longer applies is
    // replaced without a question.
    if (count == 1) {
        showCell(screenRow(), column, list[1]);
        return list[1];
    }
    std::string code = PadToWidth(start, 2);
    while (true) {
        library::CodeField field;
        field.list = &list;
        field.count = count;
        field.fieldRow = screenRow();
        field.fieldColumn = column;
        field.codeWidth = 2;
        field.codeLength = 2;
        field.upperCase = -1;
        // Made afresh on each pass, as its exit key goes in as the program's name and comes back
        // as the key that ended the field.
        library::CodeFieldState state;
        state.exitKey = "LJRN";
        state.code = code;
        showHelp(help);
        library::SPISCROL(ws_, field, state);
        clearHelp();
        // Accepted only when no key left the field and the code was found in the list.
        if (state.exitKey.empty() && state.found == -1) {
            showCell(screenRow(), column, state.code);
            return PadToWidth(state.code, 2);
        }
        if (state.exitKey.empty() && exists) ws_.screen.beep();
        code = "  ";
        showCell(screenRow(), column, code);
    }
}

// The amount, in the column of the line; "D" or "C" typed into it moves it to that column.
void JournalProgram::enterAmount(JournalLine& work, bool exists) {
    std::string text = work.amount > 0 ? library::PlainNumberText(work.amount) : "";
    while (true) {
        const bool debit = work.column != 'C';
        showCell(screenRow(), debit ? CreditColumn : DebitColumn, Blanks(AmountWidth));
        showHelp(debit ? "Press 'C' to switch to the credit column." : "Press 'D' to switch to the debit column.");
        library::FieldEdit field;
        field.row = screenRow();
        field.column = debit ? DebitColumn : CreditColumn;
        field.width = AmountWidth;
        field.numeric = -1;
        field.clearWidth = AmountWidth;
        field.text = text;
        library::SPSWITCH(ws_, field, Terminators);
        clearHelp();

        // The last letter typed decides the side, in either case: 'c' becomes 'C'.
        const size_t letter = field.text.find_last_of(Terminators);
        if (letter != std::string::npos) {
            work.column = static_cast<char>(std::toupper(static_cast<unsigned char>(field.text[letter])));
            // The digits typed before the letter are dropped and the field starts again at 0,
            // which is refused if entered as it is.
            text = "0";
            continue;
        }
        // Kept to the cent as shown, so that what balances on the screen balances on file;
        // an amount that rounds to nothing would be dropped by the posting.
        const double value = library::FieldValue(field.text);
        const double amount = library::RoundReal(value, 2);
        // 0.004 rounds to 0.00 and is refused, while 0.005 and above can pass. The upper limit is
        // tested on the value before rounding.
        if (amount > 0 && value < AmountLimit) {
            work.amount = amount;
            showAmount(screenRow(), work);
            return;
        }
        if (exists) ws_.screen.beep();
        text.clear();
    }
}

// =======================================================================================
// The end of an entry

// True when the entry is over (posted or given up); false to go on in the grid.
bool JournalProgram::finishEntry() {
    // An entry with nothing to post is dropped without a question.
    if (grid_.postableLines() == 0) return true;
    // Corrections skip the balance test, so they may be posted one-sided. For the other types, any
    // answer but "Y" here gives the entry up.
    if (!correction() && !grid_.balanced()) {
        if (ask("Posting is out of balance, " "do you wish to correct it") == "Y") {
            grid_.goToLine(1);
            return false;
        }
        return true;
    }
    // Only "N" gives the entry up; any other answer goes on to post it.
    if (ask(correction() ? "Do you wish to post this correction entry" : "Do you wish to post this entry") == "N")
        return true;
    return postEntry();
}

// A refusal leaves the entry on the screen at the line that failed, nothing written.
bool JournalProgram::postEntry() {
    JournalEntry entry;
    entry.lines = grid_.lines();
    entry.lineCount = grid_.lineCount();
    entry.postingType = type_.code;
    entry.transactionType = type_.transactionType;
    entry.period = period_;
    entry.date = date_;
    entry.months = months_;
    entry.comment = comment_;
    entry.calendar = calendar_;
    const JournalOutcome outcome = PostJournalLines(ws_, entry);
    if (!outcome.problem) return true;

    ws_.screen.beep();
    if (outcome.refused) {
        // The engine dropped empty lines; its line numbers count the lines it kept.
        grid_.replaceLines(std::vector<std::string>(entry.lines.begin(), entry.lines.begin() + entry.lineCount));
        grid_.goToLine(std::max(outcome.problem->line, 1));
        tell(outcome.problem->message);
        return false;
    }
    // Stopped part-way: what was written stays, so the entry must not be posted again.
    tell(outcome.problem->message);
    return true;
}

// =======================================================================================
// Leaving

void JournalProgram::leave() {
    library::Leaving leaving;
    leaving.message = ws_.state.countryCode == "B" ? "Returning to nominal ledger menu. Please wait ..."
                                                   : "Returning to general ledger menu. Please wait ...";
    leaving.target = library::MenuName(ws_.state);
    // This call must not come back, because leave is declared noreturn and has nothing after it.
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Drawing

void JournalProgram::drawGridPage() {
    highlight();
    ws_.screen.printAt(7, pageColumn_, library::FormatWithMask(grid_.page(), "##"));
    normal();
    for (int row = 1; row <= JournalEntryGrid::RowsPerPage; ++row) drawGridRow(row);
    showOutOfBalance();
}

void JournalProgram::drawGridRow(int row) {
    const int screen = FirstGridRow + row - 1;
    normal();
    // The cells are blanked one by one so the dividers between them stay. This happens before the
    // empty test, so a deleted line disappears from the screen.
    for (const auto& [column, width] : GridCells) ws_.screen.printAt(screen, column, Blanks(width));
    // On pages after the first, row 1 shows the last line of the page before, as the pages overlap
    // by one.
    const std::string& text = grid_.text(grid_.lineOnRow(row));
    if (IsBlank(text)) return;
    const JournalLine line = UnpackGridRow(text);
    ws_.screen.printAt(screen, AccountColumn, line.account);
    ws_.screen.printAt(screen, DescriptionColumn, line.description);
    ws_.screen.printAt(screen, DivisionColumn, line.division);
    ws_.screen.printAt(screen, ProfitCentreColumn, line.profitCentre);
    showAmount(screen, line);
}

// Empties the cells without asking the model, leaving the frame ready for the next entry.
void JournalProgram::blankGridRows() {
    normal();
    for (int row = 0; row < JournalEntryGrid::RowsPerPage; ++row)
        for (const auto& [column, width] : GridCells) ws_.screen.printAt(FirstGridRow + row, column, Blanks(width));
}

// The figure that would balance the entry: under Credit when the debits are ahead.
void JournalProgram::showOutOfBalance() {
    const double figure = grid_.outOfBalance();
    normal();
    // The whole row is cleared first because the figure can change sides from one drawing to the
    // next.
    ws_.screen.printAt(OutOfBalanceRow, 1, Blanks(79));
    highlight();
    // A balance of zero is shown under Credit as well. The figure is printed without a sign; its
    // column tells which side is short.
    ws_.screen.printAt(OutOfBalanceRow, figure >= 0 ? CreditFigureColumn : DebitFigureColumn,
                       " " + library::FormatWithMask(std::fabs(figure), AmountMask) + " ");
    normal();
}

void JournalProgram::showCell(int row, int column, const std::string& text) {
    normal();
    ws_.screen.printAt(row, column, text);
}

// Writes the amount on its side and blanks the other, so a line that has switched sides shows one
// figure.
void JournalProgram::showAmount(int row, const JournalLine& line) {
    const bool debit = line.column != 'C';
    normal();
    ws_.screen.printAt(row, debit ? DebitColumn : CreditColumn, library::FormatWithMask(line.amount, AmountMask));
    ws_.screen.printAt(row, debit ? CreditColumn : DebitColumn, Blanks(AmountWidth));
}

// A help text on row 24, or split at "|" over rows 23 and 24, both parts from one column.
void JournalProgram::showHelp(const std::string& help) {
    const size_t bar = help.find('|');
    const std::string first = bar == std::string::npos ? std::string() : help.substr(0, bar);
    const std::string second = bar == std::string::npos ? help : help.substr(bar + 1);
    const int longer = static_cast<int>(std::max(first.size(), second.size()));
    // Centres the longer part in 79 columns. A length of 20 gives 59 / 2 + 1 = 30.5, which rounds
    // to the even 30; a length of 22 gives 29.5, which also becomes 30.
    const int column = library::RoundHalfEven((79 - longer) / 2.0 + 1);
    normal();
    if (bar != std::string::npos) ws_.screen.printAt(MessageRow - 1, column, first);
    ws_.screen.printAt(MessageRow, column, second);
}

// Clears both rows, since it does not know whether the last help text was split.
void JournalProgram::clearHelp() {
    normal();
    ws_.screen.printAt(MessageRow - 1, 1, Blanks(79));
    ws_.screen.printAt(MessageRow, 1, Blanks(79));
}

void JournalProgram::tell(const std::string& message) {
    library::SPSPACE(ws_, message, MessageRow, colour(library::messageColour));
}

// Returns the answer as given. Callers differ in what they compare it with, "Y" or "N", and that
// decides what any other answer does.
std::string JournalProgram::ask(const std::string& question) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, question, MessageRow, column, -1, answer, 0);
    return answer;
}

// The colours stay set until normal is called, so each use is followed by it once the text is
// printed.
void JournalProgram::highlight() {
    ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
}

}  // namespace

}  // namespace ledger
