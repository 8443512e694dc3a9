// LKEY, the special accounts program: start-up, the page loop over the two pages of
// special accounts and the product-line table, the closing warning, the hand-back. The
// pages, the table's cells and the saves follow in small named steps below.
#include "ledger/lkey.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/specialaccounts.h"
#include "library/files/datafiles.h"
#include "library/editors/editors.h"
#include "library/program/frame.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/sorts/sorts.h"
#include "library/files/sysparam.h"
#include "library/windows/windows.h"

namespace ledger {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::Workstation;

namespace {

// Page p holds specials 16(p - 1) + 1 to 16p, so two pages cover numbers 1 to 32. The drawing,
// editing and writing loops all work out their numbers from this constant and must keep agreeing.
constexpr int SpecialsPerPage = 16;
constexpr int TableRowsPerPage = 18;
constexpr int TablePages = 2;
// Page numbers below this one go to EditSpecialAccount, so confirming page 2 (2 + 1 = 3) leads
// straight into the table.
constexpr int ProductLinePage = 3;   // the page loop's number of the product-line table

// Special-account pages: the number, then the description beside it.
constexpr int NameColumn = 3;
// showSpecial prints one blank before the name, so the highlighted block is 27 wide and fills
// columns 3 to 29.
constexpr int NameWidth = 26;
constexpr int NumberColumn = 36;
constexpr int DescriptionColumn = 48;
constexpr int DescriptionWidth = 30;

// The six cells of a product-line row.
enum Cell { ProductLineCell = 1, SalesCell, SalesTextCell, CostCell, CostTextCell, ProfitCentreCell };
// Indexed by Cell, which starts at 1, so element 0 is a filler. Each description column must
// directly follow its account column, because editAccountCell finds it at cell + 1: SalesCell (2)
// is at column 6 and its text, element 3, at column 13.
constexpr std::array<int, 7> CellColumn = {0, 2, 6, 13, 42, 49, 77};
constexpr int TableTextWidth = 27;

// Stands in for the description when the lookup fails. It goes to the screen and into the
// description cells of a row, not into the pair that is saved.
const std::string NotOnFile = "*ERROR* Account not on file.";
const std::string NoCommonProfitCentre = "No profit center set up for both accounts.";
const std::string ProductLinePrompt = "Enter product line, use '?' as wild card indicator.";
const std::string SalesPrompt = "Enter account number for sales.";
const std::string CostPrompt = "Enter account number for cost of goods sold.";
const std::string ProfitCentrePrompt = "Enter profit center.";

const std::array<std::string, 4> ClosingWarning = {
    "If you are going to use the order entry program, you will be required",
    "to return to this table and set up at least one Sales account and one",
    "Cost of Goods Sold account before you will be able to post an Invoice",
    "or Credit Note.",
};

// One line of the product-line table as the screen holds it (71 characters on DOS): the
// pair's four fields and the two account descriptions shown beside them.
struct ProductLineRow {
    // The defaults make a new ProductLineRow an empty line at full cell width, which is what
    // inserting a line, drawing past the end of the table and starting a new line all rely on.
    std::string productLine = Blanks(3);        // cell 1
    std::string salesAccount = Blanks(6);       // cell 2
    std::string salesDescription = Blanks(27);  // cell 3
    std::string costAccount = Blanks(6);        // cell 4
    std::string costDescription = Blanks(27);   // cell 5
    std::string profitCentre = Blanks(2);       // cell 6

    // Builds the part of the row that goes to file. The two descriptions are left out, since
    // buildRows looks them up again, and each field is padded to the width of its cell.
    ProductLinePair pair() const {
        ProductLinePair p;
        p.productLine = PadToWidth(productLine, 3);
        p.salesAccount = PadToWidth(salesAccount, 6);
        p.costAccount = PadToWidth(costAccount, 6);
        p.profitCentre = PadToWidth(profitCentre, 2);
        return p;
    }
};

// How the operator left the product-line table.
enum class TableExit { Leave, BackToSpecials };

// What the profit-centre cell came to.
enum class ProfitCentreOutcome { Chosen, Failed };

// The program's state for one run.
class SpecialAccountsProgram {
public:
    // Keeps a reference to the workstation, which must therefore outlive the program object.
    explicit SpecialAccountsProgram(Workstation& ws) : ws_(ws) {}

    // Start-up
    void prepare();
    void loadFile();
    // The page loop: each returns the page to show next, 0 to end the loop.
    int EditSpecialAccount(int page);
    int EditProductLines();
    // Leaving
    void closingWarning();
    // Control does not come back from here, so nothing placed after the call in LKEY0631 would
    // run.
    [[noreturn]] void leave();

private:
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    // An empty key matches no slot, even one whose key code is itself empty. Empty means the field
    // was completed in the ordinary way, and callers test for that separately.
    bool is(const std::string& key, int slot) const {
        return !key.empty() && key == ws_.state.keyCodes[static_cast<size_t>(slot)];
    }
    void normal() { ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour)); }
    void highlight() {
        ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
    }
    // Holding the length between 1 and AccountKeyWidth keeps the filler length in accountField
    // from going negative and leaves at least one character to type; a setting of 0 counts as 1.
    int keyLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, AccountKeyWidth); }
    void tell(const std::string& message);
    std::string ask(const std::string& question);
    void showPrompt(const std::string& prompt);
    void clearPrompt();

    // Specials pages
    void drawSpecialsPage(int page);
    void showSpecial(int page, int k);
    bool editSpecialRows(int page);
    bool editSpecial(int page, int k, std::string& exitKey);
    void writeSpecialsPage(int page);
    void writeHeader();
    void putHeader();

    // The product-line table
    void buildRows();
    void drawTablePage(int page);
    void showTableRow(int page, int row);
    void showRowCells(int screenRow, const ProductLineRow& line);
    TableExit editTable();
    std::string editTableRow(int page, int row);
    bool editAccountCell(int screenRow, Cell cell, std::string& account, std::string& description, bool existing);
    ProfitCentreOutcome CommonProfitCentres(int screenRow, ProductLineRow& line);
    void SaveProductLines();

    // Accounts
    std::string AccountDescription(const std::string& account);
    library::KeyedField accountField(int row, int column, int textColumn, int textWidth, int blankAccepted) const;

    Workstation& ws_;
    // Read once in prepare, after the index is opened, and used as the upper bound of every
    // account search made through accountField.
    int accountIndexCount_ = 0;
    // Both specials pages edit this one array, so changes stay in memory while the operator moves
    // between pages. They reach the file when writeSpecialsPage writes their page.
    std::array<std::string, SpecialAccountCount + 1> specialAccount_;   // [1..32], six blanks = not set
    // The table is rebuilt from this list on each entry to the product-line page, and
    // SaveProductLines replaces it, so it leaves out table edits that were not confirmed.
    std::vector<ProductLinePair> pairRecord_;                          // pairs 1..pairCount as loaded or saved
    // putHeader writes this count whenever a specials page is saved too, so it must stay at the
    // number of pairs on file while rows_ is being edited. It changes in loadFile and
    // SaveProductLines.
    int pairCount_ = 0;
    // Lines are counted from 1 but the vector from 0: line n is rows_[n - 1].
    std::vector<ProductLineRow> rows_;                                 // the table's lines 1..n while it is edited
    // Filled by SPGDBODY when the table's frame is drawn; element 2 gives drawTablePage the column
    // for the page number.
    std::vector<int> tableAnswerColumns_;
};

}  // namespace

// =======================================================================================
// The program

void LKEY0631(Workstation& ws) {
    library::StartProgram(ws, "LKEY");
    SpecialAccountsProgram program(ws);

    // Start-up
    program.prepare();
    // Needs the special accounts file that prepare opened, and must run before the page loop,
    // which shows what it loads.
    program.loadFile();

    // Page loop: specials 1-16, specials 17-32, the product-line table; confirming a page
    // goes on to the next, keyPageUp goes back one.
    int page = 1;
    while (page > 0) page = page < ProductLinePage ? program.EditSpecialAccount(page) : program.EditProductLines();

    // Leaving
    program.closingWarning();
    program.leave();
}

// Chooses where control goes next and the text shown on the way: back to WGMN when that program
// was the caller, otherwise to the menu. With country code "B" the text reads "Returning to
// nominal ledger menu. Please wait ...".
LkeyHandBack LkeyHandBackFor(const library::SharedState& state) {
    if (state.callerProgram == library::ProgramName(state, "WGMN"))
        return {library::ProgramName(state, "WGMN"), "Returning to payroll menu. Please wait ..."};
    const std::string ledgerName = state.countryCode == "B" ? "nominal ledger" : "general ledger";
    return {library::MenuName(state), "Returning to " + ledgerName + " menu. Please wait ..."};
}

// Intersects the profit centres linked to the two accounts. With sales links 20, 10, 20 and cost
// links 10, 30, 20, the first loop collects 20 and 10, the second finds both on the cost side, and
// the sort puts them in order. The result is empty when nothing is shared.
std::vector<std::string> CommonProfitCentreCodes(const AccountRecord& sales, const AccountRecord& cost) {
    std::vector<std::string> collected;
    for (int i = 1; i <= LinkCount; ++i) {
        const std::string& code = sales.links[static_cast<size_t>(i)].profitCentre;
        // Blank links are skipped because a blank on each side would otherwise count as a shared
        // profit centre. Repeats are skipped so that one code linked twice still counts as a
        // single choice in CommonProfitCentres.
        if (IsBlank(code) || std::find(collected.begin(), collected.end(), code) != collected.end()) continue;
        collected.push_back(code);
    }
    std::vector<std::string> shared(1);   // element 0 is not used by the sort
    for (const std::string& code : collected) {
        for (int i = 1; i <= LinkCount; ++i) {
            if (cost.links[static_cast<size_t>(i)].profitCentre == code) {
                shared.push_back(code);
                // Stops at the first match, so a code that the cost account links more than once
                // is added a single time.
                break;
            }
        }
    }
    // The filler element is not counted; with no shared code the count is 0.
    const int count = static_cast<int>(shared.size()) - 1;
    library::SPIHEAPS(1, 2, count, shared);
    // Drops the filler, so callers get an ordinary list that starts at element 0.
    return {shared.begin() + 1, shared.end()};
}

namespace {

// =======================================================================================
// Start-up

void SpecialAccountsProgram::prepare() {
    ws_.screen.setCursorVisible(false);
    library::LoadSystemParameters(ws_, "LKEY");   // reloads divisionCount and divisionRecords
    library::OpenAccountIndex(ws_, LkeyAccountIndexFile);
    // The count can be taken only once the index is open under this file number.
    accountIndexCount_ = ws_.files.readCount(LkeyAccountIndexFile);
    library::OpenAccountFile(ws_, LkeyAccountFile);
    library::OpenSpecialAccounts(ws_, LkeySpecialAccountsFile);
}

void SpecialAccountsProgram::loadFile() {
    // The lock covers the whole read, so the header's count and the pairs are taken together, and
    // it is released before the values are copied into the program's state.
    ws_.files.lock(LkeySpecialAccountsFile);
    const SpecialAccounts file = ReadSpecialAccounts(ws_, LkeySpecialAccountsFile);
    ws_.files.unlock(LkeySpecialAccountsFile);
    for (int k = 1; k <= SpecialAccountCount; ++k) {
        const std::string& account = file.account(k);
        // An empty text is turned into six blanks, so the array has one form for "not set".
        specialAccount_[static_cast<size_t>(k)] = account.empty() ? Blanks(6) : account;
    }
    pairCount_ = file.pairCount;
    pairRecord_ = file.pairs;
}

// =======================================================================================
// A page of special accounts

int SpecialAccountsProgram::EditSpecialAccount(int page) {
    // The page is drawn once, outside the loop. After two answers of no, editing resumes on the
    // same screen with the entries still as the operator left them.
    drawSpecialsPage(page);
    for (;;) {
        const bool back = editSpecialRows(page);
        if (ask("Are the entries correct") == "Y") {
            // The page the operator was on is written, also when keyPageUp left it.
            writeSpecialsPage(page);
            // editSpecialRows reports a step back only from page 2, so page - 1 cannot become 0
            // here and end the loop by accident.
            return back ? page - 1 : page + 1;
        }
        if (ask("Do you wish to exit this program") == "Y") {
            // Leaving this way rewrites record 1 alone. This page's unconfirmed changes are
            // dropped, while a page confirmed earlier stays saved.
            writeHeader();
            return 0;
        }
    }
}

void SpecialAccountsProgram::drawSpecialsPage(int page) {
    normal();
    ws_.screen.clear();
    // Element 0 of the headers, titles and widths is a filler: the counts passed to SPGDBODY, one
    // header and three columns, leave it out.
    std::vector<std::string> headers = {"", "Update Special Accounts"};
    std::vector<std::string> titles = {"", "Special Account", "Account Number", "Account Description"};
    const std::vector<int> widths = {0, 29, 14, 32};
    std::vector<int> answerColumns;
    library::SPGDBODY(ws_, 3, SpecialsPerPage, 1, headers, 3, titles, widths, answerColumns);
    for (int k = SpecialsPerPage * (page - 1) + 1; k <= SpecialsPerPage * page; ++k) showSpecial(page, k);
}

void SpecialAccountsProgram::showSpecial(int page, int k) {
    // Turns the special's number into its screen row: on page 2, special 17 gives 5 + (17 - 16) =
    // 6 and special 32 gives row 21. editSpecial uses the same sum and must stay in step.
    const int row = 5 + (k - SpecialsPerPage * (page - 1));
    highlight();
    ws_.screen.printAt(row, NameColumn, " " + PadToWidth(std::string(SpecialAccountName(k, ws_.state.countryCode)), NameWidth));
    normal();
    const std::string& account = specialAccount_[static_cast<size_t>(k)];
    if (IsBlank(account)) {
        // Both areas are overwritten with blanks, so the number and description of a special just
        // cleared do not stay on the screen.
        ws_.screen.printAt(row, NumberColumn, Blanks(AccountKeyWidth));
        ws_.screen.printAt(row, DescriptionColumn, Blanks(DescriptionWidth));
    } else {
        ws_.screen.printAt(row, NumberColumn, account);
        ws_.screen.printAt(row, DescriptionColumn, PadToWidth(AccountDescription(account), DescriptionWidth));
    }
}

// Edits the rows of the page until the cursor goes past the last row. True when keyPageUp
// took it there from page 2 (the page loop then goes back a page).
bool SpecialAccountsProgram::editSpecialRows(int page) {
    int row = 1;
    while (row <= SpecialsPerPage) {
        const int k = SpecialsPerPage * (page - 1) + row;
        std::string key;
        // A refused entry stays on its row, and the key that ended the field is ignored, so a row
        // cannot be left while it holds a number that was not taken.
        if (!editSpecial(page, k, key)) continue;
        if (key.empty() || is(key, library::keyDown)) {
            ++row;
        } else if (is(key, library::keyUp)) {
            row = std::max(1, row - 1);
        } else if (is(key, library::keyHome)) {
            row = 1;
        } else if (is(key, library::keyEnd)) {
            row = SpecialsPerPage;
        } else if (is(key, library::keyPageDown) || is(key, library::keyExit)) {
            // Page down and exit both end the editing as a normal finish; the operator's answers
            // in EditSpecialAccount then decide whether the program goes on or stops.
            return false;
        } else if (is(key, library::keyPageUp)) {
            // From page 1 there is no page to go back to, so the key just returns the cursor to
            // the first row.
            if (page > 1) return true;
            row = 1;
        }
    }
    return false;
}

// One special's keyed account field. True when the entry was taken (an account that passes
// the kind rules, or a blank entry that clears the special); false when the row is to be
// edited again with the number it had before.
bool SpecialAccountsProgram::editSpecial(int page, int k, std::string& exitKey) {
    const int row = 5 + (k - SpecialsPerPage * (page - 1));
    // A reference into the shared array. It is assigned only once an entry is taken, so on a
    // refusal the old number is still there for showSpecial to put back.
    std::string& special = specialAccount_[static_cast<size_t>(k)];
    library::KeyedFieldState state;
    // The field edits only the significant part of the number; the padding to full width is added
    // again when the entry is stored.
    state.key = special.substr(0, static_cast<size_t>(keyLength()));
    library::SPSCROLL(ws_, accountField(row, NumberColumn, DescriptionColumn, DescriptionWidth, -1), state);
    exitKey = state.exitKey;

    // The account must have come from a search, in the index or the list, and have a record number
    // above 0 before its record is read.
    if ((state.fromIndex != 0 || state.fromList != 0) && state.pointer > 0) {
        ws_.files.get(LkeyAccountFile, state.pointer);
        const AccountRecord account = AccountRecord::unpack(ws_.files.buffer(LkeyAccountFile).whole());
        ws_.screen.printAt(row, DescriptionColumn, PadToWidth(account.description, DescriptionWidth));
        // The rules see the array before the change, so the entry for special k still holds its
        // old number at this point. An empty message means the account is accepted.
        const std::string refusal = SpecialAccountRuleMessage(k, account, state.key, specialAccount_);
        if (!refusal.empty()) {
            ws_.screen.beep();
            tell(refusal);
            showSpecial(page, k);
            return false;
        }
        special = PadToWidth(state.key, AccountKeyWidth);
        return true;
    }
    // Reached when no account was found. A blank field is then a valid answer and clears the
    // special.
    if (IsBlank(state.key)) {
        special = Blanks(AccountKeyWidth);
        showSpecial(page, k);
        return true;
    }
    // Whatever was typed matched no account, so the old number and description are drawn over it
    // and the row is edited again.
    showSpecial(page, k);
    return false;
}

// Writes the sixteen specials of one page and the header under a single lock. The file is reopened
// after the lock is released, as in the other two save methods.
void SpecialAccountsProgram::writeSpecialsPage(int page) {
    const int n = LkeySpecialAccountsFile;
    ws_.files.lock(n);
    // The page and the header: all or none.
    library::WriteSection writes(ws_.files, "LKEY");
    for (int k = SpecialsPerPage * (page - 1) + 1; k <= SpecialsPerPage * page; ++k) {
        ws_.files.buffer(n).setWhole(SpecialAccountRecord::written(specialAccount_[static_cast<size_t>(k)]).pack());
        // Record 1 is the header, so special k lives in record k + 1: page 1 writes records 2 to
        // 17 and page 2 writes records 18 to 33.
        ws_.files.put(n, k + 1);
    }
    putHeader();
    writes.commit();
    ws_.files.unlock(n);
    ws_.files.reopen(n);
}

// Takes and releases the lock itself, unlike putHeader, which expects the caller to hold it. A
// single record is written, so there is no write section.
void SpecialAccountsProgram::writeHeader() {
    const int n = LkeySpecialAccountsFile;
    ws_.files.lock(n);
    putHeader();
    ws_.files.unlock(n);
    ws_.files.reopen(n);
}

// Record 1 with the pair count; the file is locked already.
void SpecialAccountsProgram::putHeader() {
    const int n = LkeySpecialAccountsFile;
    SpecialAccountsHeader header;
    // The header holds the count as a 16-bit number. Nothing else in the header is set here, so
    // its other fields go out as a new header has them.
    header.pairCount = static_cast<int16_t>(pairCount_);
    ws_.files.buffer(n).setWhole(header.pack());
    ws_.files.put(n, 1);
}

// =======================================================================================
// The product-line table

int SpecialAccountsProgram::EditProductLines() {
    // Rebuilding from pairRecord_ on each entry means the table starts from what was last loaded
    // or saved.
    buildRows();
    normal();
    ws_.screen.clear();
    std::vector<std::string> headers = {"", "Update Special Accounts", "Page   "};
    std::vector<std::string> titles = {"", "PL ", "Number", "Sales Account", "Number", "Cost of Goods Sold", "PC"};
    const std::vector<int> widths = {0, 3, 6, 28, 6, 27, 2};
    library::SPGDBODY(ws_, 2, TableRowsPerPage, 2, headers, 6, titles, widths, tableAnswerColumns_);
    drawTablePage(1);
    for (;;) {
        const TableExit how = editTable();
        if (ask("Are the entries correct") == "Y") {
            SaveProductLines();
            // The answer comes first: even when page up asked to go back to the specials, the
            // table is saved before page 2 is shown.
            return how == TableExit::BackToSpecials ? 2 : 0;
        }
        // Ends the program without saving the table. Any other answer goes back to editing with
        // rows_ unchanged, so the operator's work is kept.
        if (ask("Do you wish to exit this program") == "Y") return 0;
        // editTable starts again at page 1, row 1, so the screen has to show page 1 as well.
        drawTablePage(1);
    }
}

void SpecialAccountsProgram::buildRows() {
    rows_.clear();
    // Bounded by both the header's count and the pairs actually held, so a count larger than the
    // list cannot read past its end.
    for (int i = 1; i <= pairCount_ && i <= static_cast<int>(pairRecord_.size()); ++i) {
        const ProductLinePair& p = pairRecord_[static_cast<size_t>(i - 1)];
        ProductLineRow line;
        line.productLine = p.productLine;
        line.salesAccount = p.salesAccount;
        // Descriptions are not part of a pair, so each line costs two account lookups here. An
        // account no longer on file shows the NotOnFile text.
        line.salesDescription = PadToWidth(AccountDescription(p.salesAccount), TableTextWidth);
        line.costAccount = p.costAccount;
        line.costDescription = PadToWidth(AccountDescription(p.costAccount), TableTextWidth);
        line.profitCentre = p.profitCentre;
        rows_.push_back(line);
    }
}

void SpecialAccountsProgram::drawTablePage(int page) {
    // Falls back to column 76 when SPGDBODY returned too few answer columns to have an element 2.
    const int column = tableAnswerColumns_.size() > 2 ? tableAnswerColumns_[2] : 76;
    highlight();
    // The page number is shown with two digits, so page 2 appears as "02".
    ws_.screen.printAt(1, column, page < 10 ? "0" + std::to_string(page) : std::to_string(page));
    normal();
    for (int row = 1; row <= TableRowsPerPage; ++row) showTableRow(page, row);
}

void SpecialAccountsProgram::showTableRow(int page, int row) {
    const int line = TableRowsPerPage * (page - 1) + row;
    // Rows past the end of the table are drawn as empty lines, which wipes what an earlier page or
    // a deleted line left there. Table row 1 is on screen row 5 and row 18 on row 22.
    showRowCells(4 + row, line <= static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(line - 1)] : ProductLineRow{});
}

void SpecialAccountsProgram::showRowCells(int screenRow, const ProductLineRow& line) {
    normal();
    ws_.screen.printAt(screenRow, CellColumn[ProductLineCell], PadToWidth(line.productLine, 3));
    ws_.screen.printAt(screenRow, CellColumn[SalesCell], PadToWidth(line.salesAccount, 6));
    ws_.screen.printAt(screenRow, CellColumn[SalesTextCell], PadToWidth(line.salesDescription, TableTextWidth));
    ws_.screen.printAt(screenRow, CellColumn[CostCell], PadToWidth(line.costAccount, 6));
    ws_.screen.printAt(screenRow, CellColumn[CostTextCell], PadToWidth(line.costDescription, TableTextWidth));
    ws_.screen.printAt(screenRow, CellColumn[ProfitCentreCell], PadToWidth(line.profitCentre, 2));
}

// The cursor's walk over the table's rows and pages until the table is left.
TableExit SpecialAccountsProgram::editTable() {
    int page = 1, row = 1;
    // Draws only when the page really changes and exists. Moving to page 0 or 3 just sets the
    // number, and the range test at the top of the loop then leaves the table without drawing a
    // page that is not there.
    auto toPage = [&](int newPage, int newRow) {
        if (newPage != page && newPage >= 1 && newPage <= TablePages) drawTablePage(newPage);
        page = newPage;
        row = newRow;
    };
    for (;;) {
        if (row > TableRowsPerPage) toPage(page + 1, 1);   // row 19 is row 1 of the next page
        if (page < 1 || page > TablePages) return TableExit::Leave;

        // Counted afresh on each pass, because completing, inserting and deleting rows all change
        // it.
        const int n = static_cast<int>(rows_.size());
        const int line = TableRowsPerPage * (page - 1) + row;
        const bool exists = line <= n;
        const std::string key = editTableRow(page, row);
        if (key.empty()) {
            ++row;   // the row was completed
        } else if (is(key, library::keyUp)) {
            if (row > 1)
                --row;
            else if (page > 1)
                toPage(page - 1, 1);
        } else if (is(key, library::keyDown)) {
            // Down moves off an existing line only, so the cursor can reach the next empty line
            // but not go beyond it.
            if (exists) ++row;
        } else if (is(key, library::keyPageUp)) {
            // Returns at once; EditProductLines still asks its questions before the specials are
            // shown.
            if (page == 1) return TableExit::BackToSpecials;
            toPage(page - 1, 1);
        } else if (is(key, library::keyPageDown)) {
            // The limit is the page that holds the next empty line: with 17 lines that is page 1,
            // with 18 it is 17 + 1 over on page 2.
            if (page < n / TableRowsPerPage + 1) toPage(page + 1, 1);
        } else if (is(key, library::keyHome)) {
            toPage(1, 1);
        } else if (is(key, library::keyEnd)) {
            // With 20 lines this goes to page 2, row 2, the last line. With 18 the page is full,
            // the remainder is 0, and the cursor goes to page 2, row 1, the next empty line.
            toPage(n / TableRowsPerPage + 1, n % TableRowsPerPage == 0 ? 1 : n % TableRowsPerPage);
        } else if (is(key, library::keyExit)) {
            return TableExit::Leave;
        } else if (is(key, library::keyInsertLine)) {
            // Insertion needs room under the pair limit and an existing line under the cursor;
            // otherwise the key does nothing.
            if (n < MaxProductLinePairs && exists) {
                rows_.insert(rows_.begin() + (line - 1), ProductLineRow{});
                // Lines above the cursor have not moved, so redrawing starts at the cursor's row.
                // Lines pushed onto the next page appear when that page is drawn.
                for (int r = row; r <= TableRowsPerPage; ++r) showTableRow(page, r);
            }
        } else if (is(key, library::keyDeleteLine)) {
            if (exists) {
                rows_.erase(rows_.begin() + (line - 1));
                for (int r = row; r <= TableRowsPerPage; ++r) showTableRow(page, r);
            }
        }
    }
}

// One row, cell by cell from cell 1. Returns "" when the row was completed (cell 6), or
// the row key that ended cell 1. An existing line keeps what was changed in it; a new line
// joins the table only when its last cell is completed.
std::string SpecialAccountsProgram::editTableRow(int page, int row) {
    const int line = TableRowsPerPage * (page - 1) + row;
    const int screenRow = 4 + row;
    const bool existing = line <= static_cast<int>(rows_.size());
    // Editing works on a copy, so the table is untouched until the row is completed or left from
    // cell 1.
    ProductLineRow work = existing ? rows_[static_cast<size_t>(line - 1)] : ProductLineRow{};
    int cell = ProductLineCell;
    for (;;) {
        if (cell == ProductLineCell) {
            showPrompt(ProductLinePrompt);
            library::FieldEdit edit;
            edit.row = screenRow;
            edit.column = CellColumn[ProductLineCell];
            edit.width = 3;
            edit.upperCase = -1;
            edit.exitMode = -1;
            edit.clearWidth = 3;
            edit.text = work.productLine;
            library::SPINPUT(ws_, edit);
            clearPrompt();
            work.productLine = PadToWidth(edit.text, 3);
            if (!edit.exitKey.empty()) {
                // Leaving an existing line stores the copy, including account cells changed before
                // the cursor came back to cell 1. On a new line the typed text is wiped from the
                // screen and not kept.
                if (existing)
                    rows_[static_cast<size_t>(line - 1)] = work;
                else
                    showRowCells(screenRow, ProductLineRow{});
                return edit.exitKey;
            }
            // A product line is required to go on to the accounts. The beep is given on existing
            // lines only; on a new line the cursor simply stays.
            if (IsBlank(work.productLine)) {
                if (existing) ws_.screen.beep();
                continue;
            }
            cell = SalesCell;
        } else if (cell == SalesCell) {
            // False keeps the loop in the same cell, so the account cells can be left only by
            // taking a valid account.
            if (editAccountCell(screenRow, SalesCell, work.salesAccount, work.salesDescription, existing))
                cell = CostCell;
        } else if (cell == CostCell) {
            if (editAccountCell(screenRow, CostCell, work.costAccount, work.costDescription, existing))
                cell = ProfitCentreCell;
        } else {
            if (CommonProfitCentres(screenRow, work) == ProfitCentreOutcome::Failed) {
                // The accounts have no profit centre in common, so the row starts again at cell 1.
                // What was entered stays in the copy, and from cell 1 the operator can also leave
                // the row.
                cell = ProductLineCell;
                continue;
            }
            if (existing)
                rows_[static_cast<size_t>(line - 1)] = work;
            else {
                if (static_cast<int>(rows_.size()) < line - 1) rows_.resize(static_cast<size_t>(line - 1));
                rows_.push_back(work);
            }
            showRowCells(screenRow, work);
            return {};
        }
    }
}

// Cell 2 or 4: an account on file that is neither a heading nor a total. True when Enter
// took one; any other key keeps the cursor in the cell with what was typed.
bool SpecialAccountsProgram::editAccountCell(int screenRow, Cell cell, std::string& account, std::string& description,
                                             bool existing) {
    const int textColumn = CellColumn[cell + 1];
    showPrompt(cell == SalesCell ? SalesPrompt : CostPrompt);
    library::KeyedFieldState state;
    // Padded first so that the cut to the key length has enough characters, even for a short
    // account text.
    state.key = PadToWidth(account, AccountKeyWidth).substr(0, static_cast<size_t>(keyLength()));
    library::SPSCROLL(ws_, accountField(screenRow, CellColumn[cell], textColumn, TableTextWidth, 0), state);
    clearPrompt();
    // The typed number is stored before it is checked, so the cell reopens with it after a
    // refusal. The caller passes its working copy, so the table itself does not change here.
    account = PadToWidth(state.key, AccountKeyWidth);
    if (!state.exitKey.empty()) return false;

    if ((state.fromIndex == 0 && state.fromList == 0) || state.pointer < 1) {
        if (existing) ws_.screen.beep();
        return false;
    }
    ws_.files.get(LkeyAccountFile, state.pointer);
    const AccountRecord record = AccountRecord::unpack(ws_.files.buffer(LkeyAccountFile).whole());
    // Types 'H' and 'T' are turned down after the record is read, with a message that tells the
    // operator which of the two it was.
    if (record.accountType == 'H' || record.accountType == 'T') {
        ws_.screen.beep();
        tell(record.accountType == 'H' ? "This is a heading account." : "This is a total account.");
        return false;
    }
    description = PadToWidth(record.description, TableTextWidth);
    ws_.screen.printAt(screenRow, textColumn, description);
    return true;
}

// Cell 6: the profit centre both accounts share; with one it fills itself, with several
// the operator chooses one of them (or none).
ProfitCentreOutcome SpecialAccountsProgram::CommonProfitCentres(int screenRow, ProductLineRow& line) {
    // The row keeps only account numbers, so both records are read again here to get at their
    // profit-centre links.
    const AccountLookup sales = FindAccount(ws_, LkeyAccountIndexFile, LkeyAccountFile, line.salesAccount);
    const AccountLookup cost = FindAccount(ws_, LkeyAccountIndexFile, LkeyAccountFile, line.costAccount);
    std::vector<std::string> codes;
    // If either account cannot be found the list stays empty, and the row fails in the same way as
    // when no profit centre is shared.
    if (sales.found() && cost.found()) codes = CommonProfitCentreCodes(sales.record, cost.record);

    const int column = CellColumn[ProfitCentreCell];
    if (codes.empty()) {
        ws_.screen.beep();
        tell(NoCommonProfitCentre);
        return ProfitCentreOutcome::Failed;
    }
    if (codes.size() == 1) {
        line.profitCentre = codes.front();
        ws_.screen.printAt(screenRow, column, line.profitCentre);
        return ProfitCentreOutcome::Chosen;
    }

    // The code field counts its list from 1, so the codes are copied behind a filler and the count
    // passed on excludes it.
    std::vector<std::string> list(1);   // element 0 is not used
    list.insert(list.end(), codes.begin(), codes.end());
    library::CodeField field;
    field.list = &list;
    field.count = static_cast<int>(codes.size());
    field.fieldRow = screenRow;
    field.fieldColumn = column;
    field.codeWidth = 2;
    field.codeLength = 2;
    field.upperCase = -1;
    field.blankAccepted = -1;
    // The field opens with the line's present code, and after a refused entry with what was last
    // typed.
    std::string code = PadToWidth(line.profitCentre, 2);
    for (;;) {
        showPrompt(ProfitCentrePrompt);
        library::CodeFieldState state;
        state.exitKey = "LKEY";
        state.code = code;
        library::SPISCROL(ws_, field, state);
        clearPrompt();
        code = PadToWidth(state.code, 2);
        // Ends on a code from the list or on a blank, which leaves the line without a profit
        // centre. Anything else beeps and asks again.
        if (state.found != 0 || IsBlank(code)) break;
        ws_.screen.beep();
    }
    line.profitCentre = code;
    ws_.screen.printAt(screenRow, column, code);
    return ProfitCentreOutcome::Chosen;
}

void SpecialAccountsProgram::SaveProductLines() {
    const int n = LkeySpecialAccountsFile;
    normal();
    ws_.screen.printAt(24, 8, "Saving sale account [      ], cost of goods sold account [      ]");
    ws_.files.lock(n);
    // Every pair and the header's pair count: all or none.
    library::WriteSection writes(ws_.files, "LKEY");
    // The list is rebuilt pair by pair as the records are written, so it ends up matching the
    // saved table.
    pairRecord_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ProductLinePair pair = rows_[i].pair();
        pairRecord_.push_back(pair);
        ws_.files.buffer(n).setWhole(pair.pack());
        // Pairs take consecutive records in table order, so inserting or deleting one line shifts
        // the record of every line after it. This is why the whole table is written again.
        ws_.files.put(n, FirstPairRecord + static_cast<int>(i));
        // Columns 29 and 66 fall just inside the two pairs of brackets of the message above: it
        // starts at column 8, and its first bracket is the 21st character.
        ws_.screen.printAt(24, 29, pair.salesAccount);
        ws_.screen.printAt(24, 66, pair.costAccount);
    }
    // Must be set before putHeader, which writes it. After deletions the records past the new
    // count are not rewritten, so the header has to carry the lower number.
    pairCount_ = static_cast<int>(rows_.size());
    putHeader();
    writes.commit();
    ws_.files.unlock(n);
    ws_.files.reopen(n);
    ws_.screen.printAt(24, 1, Blanks(79));
}

// =======================================================================================
// Leaving

void SpecialAccountsProgram::closingWarning() {
    // Reads the file again instead of using the table in memory, so pairs the operator chose not
    // to save do not count.
    const SpecialAccounts file = ReadSpecialAccounts(ws_, LkeySpecialAccountsFile);
    for (const ProductLinePair& pair : file.pairs)
        if (pair.productLine == "???") return;
    normal();
    ws_.screen.clear();
    // The four lines go on rows 4, 6, 8 and 10, with a blank row between them.
    for (size_t i = 0; i < ClosingWarning.size(); ++i)
        ws_.screen.printAt(4 + 2 * static_cast<int>(i), 6, ClosingWarning[i]);
    library::SPSPACE(ws_, "", 24, 0);
}

void SpecialAccountsProgram::leave() {
    const LkeyHandBack back = LkeyHandBackFor(ws_.state);
    library::Leaving leaving;
    leaving.message = back.message;
    leaving.target = back.target;
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Small pieces

void SpecialAccountsProgram::tell(const std::string& message) {
    library::SPSPACE(ws_, message, 24, colour(library::messageColour));
}

// Callers compare the answer with "Y", so anything else counts as no.
std::string SpecialAccountsProgram::ask(const std::string& question) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, question, 24, column, -1, answer, 0);
    return answer;
}

// A prompt centred on row 24; a "|" splits it over rows 23 and 24.
void SpecialAccountsProgram::showPrompt(const std::string& prompt) {
    // Both rows are cleared first, so a one-line prompt does not leave the upper half of an
    // earlier two-line prompt on row 23.
    clearPrompt();
    const size_t bar = prompt.find('|');
    if (bar != std::string::npos) {
        ws_.screen.printAt(23, 1, library::CentreText(ws_, prompt.substr(0, bar)));
        ws_.screen.printAt(24, 1, library::CentreText(ws_, prompt.substr(bar + 1)));
    } else {
        ws_.screen.printAt(24, 1, library::CentreText(ws_, prompt));
    }
    normal();
}

void SpecialAccountsProgram::clearPrompt() {
    normal();
    ws_.screen.printAt(23, 1, Blanks(79));
    ws_.screen.printAt(24, 1, Blanks(79));
}

// Reads the account from file on each call and keeps nothing. The text comes back at its own
// length, and callers fit it to their column.
std::string SpecialAccountsProgram::AccountDescription(const std::string& account) {
    const AccountLookup found = FindAccount(ws_, LkeyAccountIndexFile, LkeyAccountFile, account);
    return found.found() ? found.record.description : NotOnFile;
}

// Sets up the account field shared by the specials pages and the table. The callers differ in
// position, in description width and in blankAccepted: -1 for specials, where a blank clears the
// entry, and 0 for the table, where an account is required.
library::KeyedField SpecialAccountsProgram::accountField(int row, int column, int textColumn, int textWidth,
                                                         int blankAccepted) const {
    const int length = keyLength();
    library::KeyedField f;
    f.sources.keyLength = length;
    // Key and filler together make up the full account width, whatever length the system setting
    // gives.
    f.sources.fillerLength = AccountKeyWidth - length;
    f.sources.indexFile = LkeyAccountIndexFile;
    f.sources.list = nullptr;   // the account overflow is not read: the index answers every search
    f.sources.indexLow = 1;
    f.sources.listLow = 1;
    f.sources.indexHigh = accountIndexCount_;
    // An upper bound of 0 under a lower bound of 1 makes the list range empty, in keeping with the
    // null list above.
    f.sources.listHigh = 0;
    f.fieldRow = row;
    f.fieldColumn = column;
    f.textRow = row;
    f.textColumn = textColumn;
    f.masterFile = LkeyAccountFile;
    f.textWidth = textWidth;
    f.textOffset = AccountKeyWidth;
    f.clearWidth = length;
    f.upperCase = -1;
    f.blankAccepted = blankAccepted;
    f.programCode = "LKEY";
    f.windowIndexCount = accountIndexCount_;
    f.windowListCount = 0;
    f.window.headings = {"Acct", "Description", "", ""};
    f.window.prompt = "Enter account number";
    return f;
}

}  // namespace

}  // namespace ledger
