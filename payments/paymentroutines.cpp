/*
 * Asks for payment details on the lower screen rows, works out due dates and cheque numbers, and
 * edits a page of grid lines one row per call. Division and profit centre prompts share one
 * chooser, and the profit centres on offer depend on the division picked first. The cheque number
 * routine reads and rewrites the vendor file's header record, then brings the vendor's own record
 * back into the buffer. Grid tables are 1-based, and the row editor keeps its place, line count
 * and lines in GridState, so the caller repeats it until the grid is left or the row runs past the
 * page.
 */
#include "payments/paymentroutines.h"

#include <algorithm>
#include <cmath>

#include "library/windows/windowdraw.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/printing/printmask.h"
#include "library/windows/windows.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::PadToWidth;
using library::TrimRight;

namespace {

int colour(library::Workstation& ws, int slot) { return ws.state.colours[static_cast<size_t>(slot)]; }

void blankRow(library::Workstation& ws, int row) { library::draw::blankRow(ws, row); }

bool isKey(library::Workstation& ws, const std::string& key, int slot) {
    return library::draw::isKey(ws, key, static_cast<library::KeySlot>(slot));
}

// Asks a 2-character code at row, column until one of `choices` is typed.
// With `exitPressed` the exit key is noted there (the field still ends only with a code).
std::string askCode(library::Workstation& ws, const std::vector<std::string>& choices, const std::string& offered,
                    int row, int column, bool* exitPressed) {
    // What was last typed is offered again after a refusal, so the user corrects it instead of
    // starting over.
    std::string start = offered;
    for (;;) {
        library::FieldEdit field;
        field.row = row;
        field.column = column;
        field.width = 2;
        field.upperCase = 1;
        field.clearWidth = 2;
        field.text = start;
        if (exitPressed) field.exitMode = 1;
        library::SPINPUT(ws, field);
        // The flag is only ever set, never cleared, so the caller must start it as false.
        if (exitPressed && isKey(ws, field.exitKey, library::keyExit)) *exitPressed = true;
        // Padding lets a one-character answer match, because the choices are held as 2-character
        // codes.
        const std::string answer = PadToWidth(field.text, 2);
        if (!library::IsBlank(answer) && std::find(choices.begin(), choices.end(), answer) != choices.end())
            return answer;
        start = answer;
    }
}

// Returns nothing when the account has no open code, which callers must treat as "cannot post". A
// single choice is printed and taken without a keystroke, so exitPressed stays untouched in both
// of those cases.
std::optional<std::string> chooseCode(library::Workstation& ws, const std::vector<std::string>& choices,
                                      const std::string& offered, int row, int column, bool* exitPressed) {
    if (choices.empty()) return std::nullopt;
    if (choices.size() == 1) {
        ws.screen.printAt(row, column, choices.front());
        return choices.front();
    }
    return askCode(ws, choices, offered, row, column, exitPressed);
}

}  // namespace

// Type "C" is answered "N" without touching the screen. For other types row 24 is used for the
// question and blanked again, and only "Y" or "N" can come back.
std::string AskComputerCheque(library::Workstation& ws, const std::string& transactionType) {
    if (transactionType == "C") return "N";
    const bool cheque = ws.state.countryCode == "B" || ws.state.countryCode == "C";
    blankRow(ws, 24);
    ws.screen.printAt(24, 20, cheque ? "Will cheque be printed by computer (Y/N)?" : "Will check be printed by computer (Y/N)?");
    library::FieldEdit field;
    field.row = 24;
    field.column = 62;
    field.width = 1;
    field.yesNo = 1;
    field.clearWidth = 1;
    field.text = "Y";
    std::string answer;
    while (answer != "Y" && answer != "N") {
        library::SPINPUT(ws, field);
        answer = library::UpperCase(PadToWidth(field.text, 1));
        // A field cleared to blank counts as "Y" too; any other character repeats the question.
        if (answer.empty() || answer == " ") answer = "Y";   // Enter on the offered answer
    }
    blankRow(ws, 24);
    return answer;
}

std::optional<std::string> EnterDivision(library::Workstation& ws, const ledger::AccountRecord& account, int row,
                                         int column, bool* exitPressed) {
    return chooseCode(ws, account.activeDivisions(), PadToWidth(ws.state.currentDivision, 2), row, column, exitPressed);
}

// Nothing is offered as a default here, unlike the division, so with several centres the user has
// to type one.
std::optional<std::string> EnterProfitCentre(library::Workstation& ws, const ledger::AccountRecord& account,
                                             const std::string& division, int row, int column, bool* exitPressed) {
    return chooseCode(ws, account.activeProfitCentres(division), "", row, column, exitPressed);
}

// The day passed in already includes the days to add; the separate count only decides whether
// there is a date at all. Whole months are then taken off until the day fits. For year 99, month
// 12, day 20 plus 30, the day is 50; less 31 it is 19, the month wraps to 1 and the year to 100,
// giving "000119".
std::string AddDaysToDate(int year, int month, int dayPlusDays, int days, const std::string& whenNone) {
    if (days <= 0) return whenNone;
    int day = dayPlusDays;
    // A month outside 1 to 12 is taken as January, so the month length lookup always gets a real
    // month.
    if (month < 1 || month > 12) month = 1;
    for (;;) {
        const int length = library::DaysInMonth(((year % 100) + 100) % 100, month);
        if (day <= length) break;
        day -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", ((year % 100) + 100) % 100, month, day);
    return text;
}

std::string DatePlusDays(const std::string& date, int days, const std::string& whenNone) {
    // The date is read as yymmdd. Padding to 6 keeps the substr calls in range for a short or
    // empty date. "230115" plus 30 days passes day 45, which becomes "230214".
    const std::string d = PadToWidth(date, 6);
    const int yy = std::atoi(d.substr(0, 2).c_str()), mm = std::atoi(d.substr(2, 2).c_str()),
              dd = std::atoi(d.substr(4, 2).c_str());
    return AddDaysToDate(yy, mm, dd + days, days, whenNone);
}

// Returns six blanks when the parameter file is empty or its closing flag is not "Y"; blanks sort
// before any date in digits, so as text no date falls before them. The file number is borrowed and
// closed again, so it must not be in use by the caller.
std::string ReadClosedBefore(library::Workstation& ws, int file) {
    std::string closedBefore(6, ' ');
    library::OpenSystemParameters(ws, file);
    if (ws.files.lengthBytes(file) > 0) {
        ws.files.get(file, 6);
        const library::PostingControlRecord control = library::PostingControlRecord::unpack(ws.files.buffer(file).whole());
        if (control.closingFlag == "Y") closedBefore = control.closingDate;
    }
    ws.files.close(file);
    return closedBefore;
}

// Rounds the stored float to the nearest whole number and adds 1: 1041 gives 1042. No stored
// number starts at 1, and 999998 also goes back to 1, so the result always fits six digits.
int ChequeNumberAfter(const std::optional<float>& lastNumber) {
    if (!lastNumber) return 1;
    const double n = std::floor(static_cast<double>(*lastNumber) + 0.5) + 1;
    // Written as a negated comparison so that a NaN from a damaged field also restarts at 1.
    if (!(n >= 1) || n >= 999999) return 1;
    return static_cast<int>(n);
}

void NextChequeNumber(library::Workstation& ws, int vendorFile, int bank, std::string& chequeNumber,
                      int vendorRecord) {
    // A number typed by the user leaves the header alone. Once the placeholder has been replaced,
    // a second call does nothing, so one payment cannot use up two numbers.
    if (chequeNumber != "NEXT #") return;
    ws.files.get(vendorFile, 1);
    vendors::VendorFileHeader header = vendors::VendorFileHeader::unpack(ws.files.buffer(vendorFile).whole());
    const int n = ChequeNumberAfter(header.lastChequeNumber(bank).lastNumber);
    chequeNumber = library::RightJustify(std::to_string(n), 6);
    ws.screen.setForeground(23);
    ws.screen.printAt(4, 41, chequeNumber);
    ws.screen.setColour(colour(ws, library::normalColour), colour(ws, library::backgroundColour));
    // A float holds whole numbers of six digits exactly, so nothing is lost in storing it.
    header.lastChequeNumber(bank).lastNumber = static_cast<float>(n);
    ws.files.buffer(vendorFile).setWhole(header.pack());
    ws.files.put(vendorFile, 1);
    // The header has overwritten the file's buffer; without this read, later code would take
    // header bytes for the vendor's record.
    ws.files.get(vendorFile, vendorRecord);
}

bool EnterPostingSide(library::Workstation& ws, int indexFile, int accountFile, const std::string& account,
                      std::string& division, std::string& profitCentre) {
    const auto tell = [&](const std::string& message) {
        library::SPSPACE(ws, message, 24, colour(ws, library::messageColour));
        ws.screen.setColour(colour(ws, library::normalColour), colour(ws, library::backgroundColour));
    };
    const ledger::AccountLookup found = ledger::FindAccount(ws, indexFile, accountFile, account);
    if (!found.found()) {
        tell("Account " + library::TrimRight(account) + " is not in the chart of accounts; nothing can be posted.");
        return false;
    }
    const auto d = EnterDivision(ws, found.record, 24, 39);
    // The profit centre is asked only once a division is known, and a missing value for either
    // leads to the same refusal.
    const auto p = d ? EnterProfitCentre(ws, found.record, *d, 24, 57) : std::nullopt;
    if (!d || !p) {
        tell("Account " + library::TrimRight(account) + " has no division open for posting; nothing can be posted.");
        return false;
    }
    // Both results are stored only after both are known, so a refusal leaves the caller's values
    // as they were.
    division = *d;
    profitCentre = *p;
    return true;
}

double AskBankCurrency(library::Workstation& ws, const std::string& bankDescription, double amount,
                       double& convertedAmount, double rate) {
    const bool canadian = ws.state.countryCode == "C";
    const std::string name = library::TrimLeft(library::TrimRight(bankDescription));
    std::string answer;
    int column = 0;
    ws.screen.printAt(24, 1, std::string(79, ' '));
    library::SPYESNO(ws, "Is '" + name + (canadian ? "' a US bank" : "' a Canadian bank"), 24, column, 1, answer, 0);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    // Any answer but "N" means no conversion: the rate is 1 and convertedAmount is left unchanged.
    if (answer != "N") return 1.0;
    if (canadian) ws.screen.printAt(24, 8, "Enter cheque amount converted in Canadian funds:");
    else ws.screen.printAt(24, 11, "Enter check amount converted in US funds:");
    library::FieldEdit field;
    field.row = 24;
    field.column = canadian ? 58 : 56;
    field.width = 10;
    field.numeric = 1;
    field.clearWidth = 10;
    field.text = library::RoundReal(convertedAmount, 2) == 0 ? std::string() : library::PlainNumberText(convertedAmount);
    library::SPINPUT(ws, field);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    convertedAmount = library::RoundReal(library::FieldValue(field.text), 2);
    // The rate follows from the two amounts: 135.00 entered for 100.00 gives 1.35. An amount that
    // rounds to zero would make the division meaningless, so the caller's rate is returned.
    return library::RoundReal(amount, 2) != 0 ? convertedAmount / amount : rate;
}

// ---------------------------------------------------------------------------------------
// Grid tables

std::string GridCell::shown(double value) const {
    if (type != 'D') return {};
    // Zero is shown as a full width of blanks, which also wipes an older number from the cell;
    // 0.004 rounds to zero and is blank too.
    if (library::RoundReal(value, 2) == 0) return std::string(static_cast<size_t>(displayWidth), ' ');
    const std::string text = library::FormatWithMask(value, displayMask);
    return library::RightJustify(text, displayWidth);
}

GridColumns ReadGridColumns(library::Workstation& ws, int firstRow, const std::vector<GridColumn>& columns,
                            int bodyRows) {
    GridColumns table;
    table.firstRow = firstRow;
    table.columns = columns;
    const std::string bar = ws.state.boxChars[19];
    // The empty first entries make titles and widths count from 1, like the grid's columns.
    std::vector<std::string> titles{""};
    std::vector<int> widths{0};
    for (const GridColumn& c : columns) {
        table.rowText += std::string(static_cast<size_t>(c.width), ' ') + bar;
        titles.push_back(c.title);
        widths.push_back(c.width);
    }
    // Bars stand between columns only, so the last one is dropped: widths 6 and 10 with a one-byte
    // bar give a row of 17.
    if (!table.rowText.empty()) table.rowText.pop_back();
    std::vector<int> answerColumns;
    library::SPGDBODY(ws, 7, bodyRows, 0, {}, static_cast<int>(columns.size()), titles, widths, answerColumns);
    return table;
}

std::vector<GridCell> ReadGridCells(const std::vector<CellSpec>& specs) {
    std::vector<GridCell> cells(1);
    for (size_t i = 0; i < specs.size(); ++i) {
        GridCell c;
        c.column = specs[i].column;
        c.width = specs[i].width;
        c.upperCase = specs[i].upperCase;
        c.numeric = specs[i].numeric;
        // Only the first cell accepts navigation keys, so a row can be left only before its later
        // cells are entered.
        c.navigation = i == 0 ? 1 : 0;
        c.displayWidth = c.width;
        if (c.numeric) {
            c.type = 'D';
            const std::string full = "##########.##";
            // The mask is cut from the right to keep the decimals: width 8 gives "#####.##". The
            // limit of 13 is the full mask's length and keeps substr in range for wider cells.
            c.displayMask = full.substr(full.size() - static_cast<size_t>(std::min<int>(c.width, 13)));
        }
        cells.push_back(c);
    }
    return cells;
}

// ---------------------------------------------------------------------------------------
// The row editor

void GridRowEditor(library::Workstation& ws, GridState& grid, const std::vector<GridCell>& cells,
                   const GridRowHooks& hooks) {
    grid.left = false;
    grid.endKey.clear();
    // Slot 0 is unused, so a full page needs one slot more than its rows.
    if (grid.lines.size() < static_cast<size_t>(GridRowsPerPage) + 1) grid.lines.resize(GridRowsPerPage + 1);
    const int cellCount = static_cast<int>(cells.size()) - 1;
    std::vector<std::string> values = hooks.unpack(grid.lines[static_cast<size_t>(grid.row)]);
    values.resize(static_cast<size_t>(cellCount) + 1);
    std::string key;
    bool navigated = false;
    for (int c = 1; c <= cellCount && !navigated; ++c) {
        for (;;) {
            std::string value = values[static_cast<size_t>(c)];
            key = hooks.input(c, value);
            // A navigation key ends the row before the typed value is checked or stored, so the
            // cell keeps its earlier value.
            if (!key.empty() && cells[static_cast<size_t>(c)].navigation) {
                navigated = true;
                break;
            }
            // A refused value is dropped and the cell is asked again from its last accepted one.
            if (!hooks.check(c, value)) continue;
            values[static_cast<size_t>(c)] = value;
            break;
        }
    }
    hooks.showRow(grid.row);
    const bool lineExists = grid.row <= grid.count;
    // The arrow keys change grid.row before the values are written back, so the row they belong to
    // is remembered here.
    const int editedRow = grid.row;
    if (navigated) {
        if (isKey(ws, key, library::keyUp)) {
            if (grid.row > 1) --grid.row;
        } else if (isKey(ws, key, library::keyDown)) {
            // Down can reach the first free row after the list but no further: with 3 lines, row 4
            // is the last stop.
            if (lineExists && grid.row < GridRowsPerPage) ++grid.row;
        } else if (isKey(ws, key, library::keyHome) || isKey(ws, key, library::keyEnd) ||
                   isKey(ws, key, library::keyExit)) {
            grid.left = true;
            grid.endKey = key;
        } else if (isKey(ws, key, library::keyInsertLine)) {
            if (grid.count < GridRowsPerPage && lineExists) {
                // Lines move from the bottom up so none is overwritten: inserting at 2 of 4 moves
                // 4 to 5, 3 to 4, 2 to 3, then clears 2. A full page ignores the key.
                for (int r = grid.count; r >= grid.row; --r)
                    grid.lines[static_cast<size_t>(r + 1)] = grid.lines[static_cast<size_t>(r)];
                grid.lines[static_cast<size_t>(grid.row)].clear();
                ++grid.count;
                hooks.redrawFrom(grid.row);
            }
            // Returning here skips the write-back below, which would put the old line's values
            // into the new blank row.
            return;
        } else if (isKey(ws, key, library::keyDeleteLine)) {
            if (lineExists) {
                for (int r = grid.row; r < grid.count; ++r)
                    grid.lines[static_cast<size_t>(r)] = grid.lines[static_cast<size_t>(r + 1)];
                grid.lines[static_cast<size_t>(grid.count)].clear();
                --grid.count;
                hooks.redrawFrom(grid.row);
            }
            return;
        }
        // Moving off the free row after the list stores nothing, so looking at it does not add a
        // line.
        if (lineExists) {
            grid.lines[static_cast<size_t>(editedRow)] = hooks.pack(values);
            hooks.totals();
        }
        return;
    }
    // Finished with Enter: a row past the list joins it.
    if (!lineExists) grid.count = grid.row;
    grid.lines[static_cast<size_t>(grid.row)] = hooks.pack(values);
    hooks.totals();
    ++grid.row;   // past the last row: the grid is left
}

}  // namespace payments
