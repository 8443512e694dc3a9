#pragma once
// LJRN, the journal posting program: general journal entries typed and posted from the
// general ledger menu.
//
// The operator picks a posting type (standard, repetitive, reversing; correction alone when
// the menu asks for correction entries), a date in an open period, for a repetitive entry
// the number of months, and a comment, and then fills the journal grid: pages of ten rows,
// each line an account, its division and profit centre, and a debit or credit amount. An
// entry that balances to the cent (a correction entry need not) is posted through the
// posting engine (postingengine.h) once the operator confirms it. An entry the engine
// refuses stays on the screen at the line that failed, with nothing written.
//
// The grid's lines and cursor are a model, JournalEntryGrid, that knows nothing of the
// screen: the program turns the keys that end an account cell into its moves, draws what
// the model holds, and beeps when a move is refused.
//
// Files (numbers of this program): 2 SYSPARAM at start-up, then 2 GLINDEX, 3 GLACCTS and
// 4 GLBUDGET for the whole run; the engine opens the period's detail file on 6 (7 spare).
#include <optional>
#include <string>
#include <vector>

#include "ledger/postingengine.h"

namespace library {
struct Workstation;
}

namespace ledger {

inline constexpr int JournalIndexFile = 2;     // GLINDEX
inline constexpr int JournalAccountFile = 3;   // GLACCTS
inline constexpr int JournalBalanceFile = 4;   // GLBUDGET

// The program function.
void LJRN(library::Workstation& ws);

// ---------------------------------------------------------------------------------------
// The journal entry grid

// The six cells of a journalLine; an empty line gives empty cells, amount 0 and no column
// (a blank). PackGridRow gives the 49 characters back.
JournalLine UnpackGridRow(const std::string& line);
std::string PackGridRow(const JournalLine& row);

// The keys that act in the grid; they act only when they end an account cell.
enum class GridKey { Up, Down, PageUp, PageDown, Home, End, Exit, InsertLine, DeleteLine };
// The grid key that a key ending an account cell stands for (Esc is the exit key), if any.
std::optional<GridKey> GridKeyOf(const library::Workstation& ws, const std::string& key);

// What a key or a completed row did, for the loop that draws and beeps.
enum class GridMove {
    Moved,     // the cursor moved
    Changed,   // lines were inserted or removed
    Ignored,   // nothing happened
    Refused,   // nothing happened, and the operator is told by a beep
    Ended,     // the entry is at its end: the final questions follow
};

// The lines of one entry and the cursor over its pages. Row r of page p shows line
// 9(p - 1) + r, so row 1 of every page after the first repeats the last line of the page
// before and editing there starts on row 2. Lines are journalLine texts; the cursor stands
// on an existing line or on the next empty one.
class JournalEntryGrid {
public:
    static constexpr int RowsPerPage = 10;
    // The journal's grid has 20 pages; invoice posting's distribution grid 2.
    static constexpr int DefaultPageCount = 20;
    // `lineLimit`: the most lines (0: up to the last row of the last page); `insertLimit`:
    // a line is inserted only while there are fewer lines than this (0: no limit but the
    // line limit). Job allocation's grid: 40 pages, 360 lines, inserts below 20 lines.
    explicit JournalEntryGrid(int pageCount = DefaultPageCount, int lineLimit = 0, int insertLimit = 0)
        : pageCount_(pageCount), lineLimit_(lineLimit), insertLimit_(insertLimit) {}

    int pageCount() const { return pageCount_; }
    // The line on the last row of the last page (181 of 20 pages, 19 of 2), or the line
    // limit. No line past it is ever created, so every line of an entry can be reached and
    // corrected.
    int lastLine() const { return lineLimit_ > 0 ? lineLimit_ : (RowsPerPage - 1) * (pageCount_ - 1) + RowsPerPage; }

    // Page and row on which line n is edited (row 1 only on page 1).
    int pageOf(int line) const;
    int rowOf(int line) const;

    int page() const { return page_; }
    int row() const { return row_; }
    int line() const { return lineOn(page_, row_); }                 // the cursor's line, 1-based
    int lineOnRow(int row) const { return lineOn(page_, row); }      // line shown on a row of this page
    int lineCount() const { return static_cast<int>(lines_.size()); }
    bool lineExists() const { return line() <= lineCount(); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Line n's text; "" beyond the list.
    const std::string& text(int line) const;
    // Pages that hold lines or the next empty line.
    int pagesInUse() const;

    // One key of the grid.
    GridMove press(GridKey key);
    // The cursor's row was completed: its line is stored (as the last line when it is the
    // next empty one) and the cursor goes to the next row; Ended past the last line.
    GridMove complete(const std::string& line);

    void goToLine(int line);                       // clamped to the existing lines and the next empty one
    void replaceLines(std::vector<std::string> lines);   // cut to lastLine(); the cursor kept where it can be
    void clear();

    // Debits minus credits, each amount and every step of the running sum rounded to cents.
    double outOfBalance() const;
    bool balanced() const;                          // to the cent
    // Lines the engine would post: an account and an amount of a cent or more.
    int postableLines() const;

private:
    static int lineOn(int page, int row) { return (RowsPerPage - 1) * (page - 1) + row; }
    void place(int line);

    GridMove up();
    GridMove down();
    GridMove pageUp();
    GridMove pageDown();
    GridMove insertLine();
    GridMove deleteLine();

    int pageCount_ = DefaultPageCount;
    int lineLimit_ = 0;
    int insertLimit_ = 0;
    std::vector<std::string> lines_;
    int page_ = 1;
    int row_ = 1;
};

}  // namespace ledger
