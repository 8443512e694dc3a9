#pragma once
// The small routines of the payment programs (payment entry, miscellaneous disbursement,
// batch payments): the computer-cheque question, the division and profit centre of a
// posting account, a date plus days, the next cheque number of a bank, the grid column and
// cell tables, and the one-page row editor of the miscellaneous disbursement grid.
//
// Cheque numbers: slot k of the vendor file header (bytes 4k + 1 .. 4k + 4) is bank k's,
// bank k being special account k (GLSPACCT record k + 1). A bank's place in the list of
// banks that are set up only chooses it from the list; its own number picks the slot.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/accountfile.h"

namespace library {
struct Workstation;
}

namespace payments {

// "Y" when the cheque will be printed by computer; a cheque reversal is "N" without asking.
std::string AskComputerCheque(library::Workstation& ws, const std::string& transactionType);

// The division and profit centre of a posting line, from the account's active pairs
// (`AccountRecord::activeDivisions`, `activeProfitCentres`). A single choice is taken and shown at row, column; several are asked for (the division
// offered with currentDivision, the profit centre empty) until one of them is typed.
// Nothing when the account has no usable link: such an account cannot be posted to and
// the caller refuses it (the field would otherwise never end). With `exitPressed` the exit
// key is taken and noted there (batch payments then post nothing); the field still ends
// only with a valid code.
std::optional<std::string> EnterDivision(library::Workstation& ws, const ledger::AccountRecord& account, int row,
                                         int column, bool* exitPressed = nullptr);
std::optional<std::string> EnterProfitCentre(library::Workstation& ws, const ledger::AccountRecord& account,
                                             const std::string& division, int row, int column,
                                             bool* exitPressed = nullptr);

// The currency question of a foreign vendor's cheque, on row 24: whether the bank (its
// description given) holds the vendor's funds. "Y" gives the rate 1.0; "N" asks the cheque
// amount converted into home funds (offered with `convertedAmount`, kept there rounded to
// the cent) and gives the rate converted / amount, unrounded; with no amount to divide by
// the rate stays `rate`.
double AskBankCurrency(library::Workstation& ws, const std::string& bankDescription, double amount,
                       double& convertedAmount, double rate);

// The division and profit centre of a posting side (the payables or the bank account) at
// row 24, columns 39 and 57; false, with the reason told on row 24, when the account is not
// in the chart or has no cell open for posting.
bool EnterPostingSide(library::Workstation& ws, int indexFile, int accountFile, const std::string& account,
                      std::string& division, std::string& profitCentre);

// The date `days` after year/month/day ("yymmdd"), the day already raised by `days`;
// `whenNone` (the payment date) when days is not above 0.
std::string AddDaysToDate(int year, int month, int dayPlusDays, int days, const std::string& whenNone);
// The same from a "yymmdd" date.
std::string DatePlusDays(const std::string& date, int days, const std::string& whenNone);

// The closing date of the posting control (SYSPARAM record 6, opened on `file` and closed
// again) when its flag closes the periods up to it; six blanks otherwise.
std::string ReadClosedBefore(library::Workstation& ws, int file);

// The cheque number after the last one of `bank` (1..4) in the header slot: 1 for a blank
// slot, else the slot's number + 1; 1 again past 999998. Pure.
int ChequeNumberAfter(const std::optional<float>& lastNumber);
// When `chequeNumber` is "NEXT #": takes the next number of bank `bank` from the header of
// the open vendor file `vendorFile` (whose lock the caller holds), stores it in the slot,
// shows it at row 4, column 41 and reads record `vendorRecord` again. A typed number is
// kept as it is and leaves the slot alone.
void NextChequeNumber(library::Workstation& ws, int vendorFile, int bank, std::string& chequeNumber,
                      int vendorRecord);

// ---------------------------------------------------------------------------------------
// Grid tables

struct GridColumn {
    std::string title;
    int width = 0;
};

struct GridColumns {
    int firstRow = 0;                 // 9 in payment entry, 10 in miscellaneous disbursement
    std::vector<GridColumn> columns;
    std::string rowText;              // each column's width in blanks, a double bar between them
};

struct GridCell {
    int row = 0;                      // set by the editor for the line being edited
    int column = 0;                   // 0 = not shown
    int width = 0;
    int upperCase = 0;
    int numeric = 0;
    int yesNo = 0;
    int mask = 0;
    int navigation = 0;               // the navigation and exit keys end the cell's field
    int displayWidth = 0;
    char type = ' ';                  // "D" numeric
    std::string displayMask;          // the last width characters of "##########.##"

    // The value as the cell shows it: numbers through the mask, blank when 0.
    std::string shown(double value) const;
};

// The cell table as loaded: column, width, upper-case flag, numeric flag per cell.
struct CellSpec {
    int column, width, upperCase, numeric;
};

// Draws the grid frame (titles on row 7, lines from row 10) and returns the table.
GridColumns ReadGridColumns(library::Workstation& ws, int firstRow, const std::vector<GridColumn>& columns,
                            int bodyRows);
// The cells with their derived values; 1-based (element 0 unused).
std::vector<GridCell> ReadGridCells(const std::vector<CellSpec>& specs);

// ---------------------------------------------------------------------------------------
// The one-page row editor of the miscellaneous disbursement grid

struct GridState {
    std::vector<std::string> lines;   // 1-based; element 0 unused
    int count = 0;                    // lines in use
    int row = 1;                      // current row = current line (one page of 12)
    bool left = false;                // a key ended the grid
    std::string endKey;               // the key that ended it
};

// The program's own pieces of the editor.
struct GridRowHooks {
    // Edits cell `cell` of the current row, offered `value`; returns the ending key ("" Enter).
    std::function<std::string(int cell, std::string& value)> input;
    // Checks a cell's value; false edits it again.
    std::function<bool(int cell, const std::string& value)> check;
    // Shows the row again; packs the cells into the line; runs the totals.
    std::function<void(int row)> showRow;
    std::function<std::string(const std::vector<std::string>& cells)> pack;
    std::function<std::vector<std::string>(const std::string& line)> unpack;
    std::function<void()> totals;
    std::function<void(int fromRow)> redrawFrom;
};

inline constexpr int GridRowsPerPage = 12;

// Edits the current line; returns when the row is done (the state says where to go next,
// or that the grid was left).
void GridRowEditor(library::Workstation& ws, GridState& grid, const std::vector<GridCell>& cells,
                   const GridRowHooks& hooks);

}  // namespace payments
