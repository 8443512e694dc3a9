// VBAT, the batch payment program: start-up, the selection screen and its steps, the
// accounts and bank balance, the grid, the action menu with the report and the posting, and
// leaving. The batch itself (list, numbering, posting) is in batchpayment.cpp.
#include "cheques/vbat.h"

#include <cmath>

#include "cheques/batchpayment.h"
#include "ledger/accountfile.h"
#include "ledger/specialaccounts.h"
#include "library/windows/windowdraw.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/dates.h"
#include "library/editors/editors.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/keyed.h"
#include "library/printing/printing.h"
#include "library/program/frame.h"
#include "library/reports/reportframe.h"
#include "library/windows/windows.h"
#include "payments/paymentroutines.h"
#include "vendors/banklist.h"
#include "vendors/vendorcodefield.h"
#include "vendors/vendorfile.h"

namespace cheques {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RightJustify;
using library::RoundReal;
using library::TrimRight;
using library::Workstation;

// The list lives for the whole run, so the returned reference stays valid. It counts from 0 while
// months count from 1, so callers subtract 1 after checking the range.
const std::vector<std::string>& MonthNames() {
    static const std::vector<std::string> months = {"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};
    return months;
}

// Slices a "yymmdd" date by position: "240315" gives month "03", day "15" and year "24", printed
// as 15 March and the full year. The text is padded to 6 first so that no substr starts beyond its
// end.
std::string DueLineText(const std::string& dueDate) {
    const std::string d = PadToWidth(dueDate, 6);
    const int month = std::atoi(d.substr(2, 2).c_str());
    // A month outside 1 to 12 leaves the name empty instead of indexing outside the list; a blank
    // date converts to month 0 and ends here.
    const std::string name = month >= 1 && month <= 12 ? MonthNames()[static_cast<size_t>(month - 1)] : "";
    return "(Payment due up to " + d.substr(4, 2) + " " + name + " " + library::FullYearText(d.substr(0, 2)) + ")";
}

namespace {

// The widths must agree with the columns in BatchGridCells. The first cell starts at column 2 and
// each following one starts at the previous start plus its width plus one separator: 2+6+1 = 9,
// 9+6+1 = 16, and so on to 70.
const std::vector<payments::GridColumn>& BatchGridColumns() {
    static const std::vector<payments::GridColumn> columns = {{"Vendor", 6},   {"Inv", 6},       {"Date", 8},
                                                              {"Terms", 6},    {"Open Bal", 9},  {"Amt Apply", 9},
                                                              {"Discount", 8}, {"Debit", 8},     {"New Bal", 9}};
    return columns;
}

// Column, width, upper-case and numeric flags of the 13 cells.
const std::vector<payments::CellSpec>& BatchGridCells() {
    // showLine and editLine name these cells by a number counted from 1, so cell 7 is {42, 9}, the
    // amount applied, and cell 9 is {52, 8}, the discount. Inserting or removing an entry shifts
    // those numbers. The entries with column 0 (5, 8, 12 and 13) have no place on the screen and
    // are not used by either method.
    static const std::vector<payments::CellSpec> cells = {
        {2, 6, 1, 0},  {9, 6, 1, 0},  {16, 8, 0, 0}, {25, 6, 0, 0}, {0, 9, 0, 1},  {32, 9, 0, 1}, {42, 9, 0, 1},
        {0, 9, 0, 1},  {52, 8, 0, 1}, {61, 8, 0, 1}, {70, 9, 0, 1}, {0, 6, 1, 0},  {0, 2, 0, 1}};
    return cells;
}

// With RowsPerPage the grid takes rows 10 to 21, which leaves rows 23 and 24 free for prompts and
// messages.
constexpr int FirstGridRow = 10;

// A field of the program's own: the exit keys end it; `clear` columns repainted first.
library::FieldEdit Field(int row, int column, int width, int clear, bool upperCase, bool numeric,
                         const std::string& text = "") {
    library::FieldEdit f;
    f.row = row;
    f.column = column;
    f.width = width;
    f.upperCase = upperCase ? 1 : 0;
    f.numeric = numeric ? 1 : 0;
    f.exitMode = 1;
    f.clearWidth = clear;
    f.text = text;
    return f;
}
constexpr int RowsPerPage = 12;

// Holds one operator session of the batch payment. run() repeats a selection: vendors, currency,
// dates and number fill `sel`, chooseAccounts fills `accounts`, BuildBatchList fills `lines`, and
// then the grid and the action menu work on `lines` until the operator posts, cancels or starts
// over. The steps talk to each other through the fields, mainly exitFlag (leave the program) and
// menuLeft_ (back to the vendor prompt). Grid lines are numbered from 1, so line n is lines[n-1].
class BatchProgram {
public:
    explicit BatchProgram(Workstation& ws) : ws_(ws) {}
    void run();

private:
    // Start-up
    void startUp();
    void readAccounts();
    void drawScreen();
    // Selection
    bool askVendor(bool starting);
    bool askCurrency();
    void parameterSteps();
    bool askChequeDate();
    // The batch
    void chooseAccounts();
    bool askPair(const std::string& account, std::string& division, std::string& profitCentre);
    bool grid();
    // How the editing of a line ended. Next means that its cells were accepted and its work record
    // was written; the other values stand for the key that broke the editing off, and grid() turns
    // them into the next line number.
    enum class LineEnd { Next, Up, Down, PageUp, PageDown, Home, End, Exit };
    LineEnd editLine(int line);
    void showLine(int line);
    void showPage(int page);
    void showFigures();
    void actionMenu();
    void printReport();
    // Where to go after a posting attempt: out of the program, back to the action menu with the
    // batch kept, or back to the vendor prompt for a new selection.
    enum class AfterPost { Leave, Menu, VendorPrompt };
    AfterPost postEntries();
    // The noreturn promise rests on LeaveProgram not coming back to its caller.
    [[noreturn]] void leave();

    // Helpers
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    void normal() { library::draw::normalColours(ws_); }
    bool isKey(const std::string& key, int slot) const {
        return library::draw::isKey(ws_, key, static_cast<library::KeySlot>(slot));
    }
    // Messages share row 24 with most prompts, so a prompt there has to be drawn after the
    // message, not before it.
    void tell(const std::string& message) {
        library::SPSPACE(ws_, message, 24, colour(library::messageColour));
        normal();
    }
    void blankRow(int row) { library::draw::blankRow(ws_, row); }
    // A negative fg keeps the colour in force. The row is blanked first because a shorter text
    // would leave the ends of a longer one standing.
    void centre(int row, const std::string& text, int fg = -1) {
        blankRow(row);
        const std::string shown = library::CentreText(ws_, text);
        if (fg >= 0) ws_.screen.setForeground(fg);
        ws_.screen.printAt(row, 1, shown);
        normal();
    }
    // Returns the answer as SPYESNO left it. Callers choose what an answer other than a plain yes
    // means by testing either for "Y" or for "N", so the two tests are not interchangeable.
    std::string yesNo(const std::string& question, const std::string& preset = "") {
        int column = 0;
        std::string answer = preset;
        library::SPYESNO(ws_, question, 24, column, 1, answer, colour(library::messageColour));
        normal();
        return answer;
    }
    // Takes a record number in the vendor file, not a vendor code; callers check that it is above
    // 0. The read replaces the contents of the vendor file's buffer.
    std::string vendorName(int pointer) {
        ws_.files.get(vbat::VendorFile, pointer);
        return vendors::VendorRecord::unpack(ws_.files.buffer(vbat::VendorFile).whole()).vendorName;
    }
    // The first (or last) live vendor of the index at or after (before) `from`.
    bool edgeVendor(bool first, const std::string& bound, std::string& code, std::string& name);

    Workstation& ws_;
    std::string longWord, shortWord, lowWord;
    // Blank switches off the closed period test in askChequeDate.
    std::string closedBefore = Blanks(6);
    // Between one and three banks once start-up is over: readAccounts cuts the list to three and
    // leaves the program when it is empty.
    std::vector<vendors::BankEntry> banks_;
    std::string standardPayables, discountAccount;
    // Taken once at start-up for the vendor code field; edgeVendor and the report read the count
    // again.
    int vendorIndexCount = 0;
    BatchSelection sel;
    std::string startName, endName;
    // Period of the cheque date, 1 to 36 over last, this and next fiscal year; set by
    // askChequeDate.
    int period = 0;
    // Either the marker NextNumberText or a number right-justified to 6. The report compares it
    // with the marker to decide whether to print cheque numbers.
    std::string startingNumber = NextNumberText;
    bool exitFlag = false;
    BatchAccounts accounts;
    // Signed: above 0 is a debit balance, below 0 a credit balance.
    double bankBalance = 0;
    // The batch in memory. editLine writes lines[n-1] to work record n, so whatever reorders or
    // drops lines must rewrite the work list as well.
    std::vector<PaymentWorkRecord> lines;
    payments::GridColumns columns_;
    std::vector<payments::GridCell> cells_;
    int page_ = 1;
    // Set only when a posting sends the operator back to the vendor prompt; parameterSteps then
    // returns to run() instead of opening the grid again.
    bool menuLeft_ = false;   // back to the vendor prompt
};

// Each pass of the loop is one complete selection. Any step that gives up without setting exitFlag
// simply lets the loop start again at the starting vendor.
void BatchProgram::run() {
    startUp();
    while (!exitFlag) {
        if (!askVendor(true)) continue;
        if (exitFlag) break;
        // An ending vendor that is refused goes back to the starting vendor, since the range is
        // asked as a pair. The exit key also returns true, which is why exitFlag is tested
        // separately afterwards.
        if (!askVendor(false)) continue;
        if (exitFlag) break;
        if (!askCurrency() || exitFlag) break;
        // Both dates are offered afresh as the accounting date for each selection, so dates from
        // an abandoned one do not carry over.
        sel.dueDate = sel.chequeDate = ws_.state.accountingDate;
        parameterSteps();
    }
    leave();
}

// =======================================================================================
// Start-up

void BatchProgram::startUp() {
    library::StartProgram(ws_, "VBAT");   // level below "5": a silent restart
    const bool cheque = ws_.state.countryCode == "B" || ws_.state.countryCode == "C";
    // Both words are 6 characters long, " Check" by its leading blank. The screen title and the
    // report heading count on that width.
    longWord = cheque ? "Cheque" : " Check";
    shortWord = cheque ? "Chq" : "Chk";
    lowWord = cheque ? "cheque" : "check";
    // The printer number stays negative while the program runs. leave() and the refusal in
    // readAccounts make it positive again; abs makes it harmless to set either sign twice.
    ws_.state.printerNumber = -std::abs(ws_.state.printerNumber);
    ws_.screen.setColour(colour(library::secondHighlightColour), colour(library::backgroundColour));
    ws_.screen.setBorder(colour(library::borderColour));
    ws_.screen.clear();
    ws_.screen.printAt(1, 1, "Reading data from files. Please wait ...");
    normal();

    // The vendor index's file number is borrowed during start-up: it is used here, for the bank
    // list and for the special accounts. readAccounts closes it, and only then may OpenVendorIndex
    // take it for good.
    closedBefore = payments::ReadClosedBefore(ws_, vbat::VendorIndex);
    // The account files must be open before readAccounts, because the bank list is built from
    // them.
    library::OpenAccountIndex(ws_, vbat::AccountIndex);
    library::OpenAccountFile(ws_, vbat::AccountFile);
    readAccounts();

    library::OpenVendorIndex(ws_, vbat::VendorIndex);
    vendorIndexCount = ws_.files.readCount(vbat::VendorIndex);
    library::OpenVendorFile(ws_, vbat::VendorFile);
    library::OpenLedgerFile(ws_, vbat::LedgerFile);
    library::OpenBalanceFile(ws_, vbat::BalanceFile);
    // Both claimed open and locked; the work list stays locked until the program leaves, the
    // ledger work lines are opened again only while a batch is prepared.
    library::createWorkFiles(ws_, {WorkListCode, LedgerLinesCode}, library::SuffixDigits::Minutes,
                             {{vbat::WorkList, 90, {}}, {vbat::LedgerLines, 85, {}}});
    // The lock goes before the file is closed. printReport opens and locks the file again for its
    // own use.
    ws_.files.unlock(vbat::LedgerLines);
    ws_.files.close(vbat::LedgerLines);
    sel.startVendor = sel.endVendor = Blanks(6);
    drawScreen();
}

void BatchProgram::readAccounts() {
    banks_ = vendors::BuildBankList(ws_, {vbat::VendorIndex, vbat::AccountIndex, vbat::AccountFile});
    // The rest of the program offers at most three banks; further entries are dropped in list
    // order.
    if (banks_.size() > 3) banks_.resize(3);
    library::OpenSpecialAccounts(ws_, vbat::VendorIndex);
    const ledger::SpecialAccounts specials = ledger::ReadSpecialAccounts(ws_, vbat::VendorIndex);
    // Frees the borrowed file number for the vendor index that startUp opens next.
    ws_.files.close(vbat::VendorIndex);
    standardPayables = PadToWidth(specials.account(ledger::special::AccountsPayable), 6);
    discountAccount = PadToWidth(specials.account(ledger::special::DiscountTaken), 6);
    // Later steps depend on this test: chooseAccounts takes banks_[0] without checking, and both
    // account codes go into each batch. On refusal the printer number is restored here because
    // leave() is not passed on this way out.
    if (banks_.empty() || IsBlank(standardPayables) || IsBlank(discountAccount)) {
        ws_.state.printerNumber = std::abs(ws_.state.printerNumber);
        tell("Accounts not set up.");
        library::Leaving leaving;
        leaving.target = library::ProgramName(ws_.state, "LKEY");
        leaving.keepCaller = true;
        library::LeaveProgram(ws_, leaving);
    }
}

void BatchProgram::drawScreen() {
    ws_.screen.clear();
    const auto& box = ws_.state.boxChars;
    const auto hi = [&] { ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground)); };
    const auto frame = [&] { ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour)); };
    hi();
    ws_.screen.printAt(1, 58, Blanks(21));
    // Widths of the six boxes. With a vertical line before each box and one at the end they put
    // the verticals at columns 1, 14, 27, 42, 53, 64 and 79. The input fields in row 4 (columns 5,
    // 18, 28, 44, 55 and 69) are fixed numbers that must stay inside these boxes.
    const std::vector<int> widths = {12, 12, 14, 10, 10, 14};
    // Builds one horizontal line of the frame from positions in boxChars: the left corner, then
    // each box's width of line characters followed by a joint, or by the right corner after the
    // last box.
    const auto rule = [&](int left, int joint, int right) {
        std::string s = box[static_cast<size_t>(left)];
        for (size_t i = 0; i < widths.size(); ++i) {
            for (int k = 0; k < widths[i]; ++k) s += box[20];
            s += box[static_cast<size_t>(i + 1 < widths.size() ? joint : right)];
        }
        return s;
    };
    frame();
    ws_.screen.printAt(2, 1, rule(11, 15, 12));
    // Each title must be exactly as wide as its box, or the next vertical line would not meet it.
    // The last is 1 + 6 + 7 = 14, which holds because longWord has 6 characters in both spellings.
    const std::vector<std::string> titles = {"  Starting  ", "   Ending   ", "   Currency   ", " Due Date ",
                                             " " + shortWord + " Date ", " " + longWord + " Number"};
    int col = 1;
    for (size_t i = 0; i < titles.size(); ++i) {
        frame();
        ws_.screen.printAt(3, col, box[19]);
        ws_.screen.printAt(4, col, box[19]);
        hi();
        ws_.screen.printAt(3, col + 1, titles[i]);
        col += 1 + widths[i];
    }
    frame();
    ws_.screen.printAt(3, col, box[19]);
    ws_.screen.printAt(4, col, box[19]);
    ws_.screen.printAt(5, 1, rule(13, 17, 14));
    ws_.screen.setForeground(15);
    ws_.screen.printAt(6, 2, "Bank Bal:");
    ws_.screen.printAt(6, 28, "Cash required: ");
    ws_.screen.printAt(6, 56, "Unapplied Dr:");
    normal();
    // rowText is kept because printing it at column 2 is how a grid row is emptied, both in
    // showLine and after a refused selection.
    columns_ = payments::ReadGridColumns(ws_, FirstGridRow, BatchGridColumns(), RowsPerPage);
    cells_ = payments::ReadGridCells(BatchGridCells());
    normal();
}

// =======================================================================================
// Selection

bool BatchProgram::edgeVendor(bool first, const std::string& bound, std::string& code, std::string& name) {
    // Walks the index from one end until it meets a vendor that can be used, and sets code and
    // name only then. The bound counts only for the walk from the end; the walk from the start
    // ignores it.
    const int count = ws_.files.readCount(vbat::VendorIndex);
    for (int i = 0; i < count; ++i) {
        // Index entries count from 1. With 5 entries the walk goes 1, 2, 3, 4, 5 for the first
        // vendor and 5, 4, 3, 2, 1 for the last.
        const int entry = first ? i + 1 : count - i;
        const std::string& record = library::readEntry(ws_, vbat::VendorIndex, entry);
        const std::string key = library::entryKey(record, 6);
        const int pointer = library::entryPointer(record, 6, 0);
        if (pointer <= 0) continue;
        // Keys only get smaller on the way back, so once one lies before the starting vendor no
        // later one can qualify. With vendors A, B, C, start B and C deleted, the result is B;
        // with start C it is none.
        if (!first && key < bound) return false;
        ws_.files.get(vbat::VendorFile, pointer);
        const vendors::VendorRecord v = vendors::VendorRecord::unpack(ws_.files.buffer(vbat::VendorFile).whole());
        // A deleted vendor can still have an index entry; the record itself tells, so it has to be
        // read.
        if (v.vendorCode == vendors::DeletedVendorCode) continue;
        code = key;
        name = v.vendorName;
        return true;
    }
    return false;
}

// The starting (first) or ending vendor prompt; false when no vendor is found.
bool BatchProgram::askVendor(bool starting) {
    // References into the selection let one prompt serve both ends of the range. They are assigned
    // only near the end, so a refused entry leaves the earlier code and name in place.
    std::string& code = starting ? sel.startVendor : sel.endVendor;
    std::string& name = starting ? startName : endName;
    const int column = starting ? 4 : 5;
    blankRow(23);
    ws_.screen.printAt(23, column, std::string(starting ? "Enter starting" : "Enter ending") + " vendor code: " + code +
                                       " - " + name);
    centre(24, starting ? "Clear any entry, press <enter> for the first vendor on file."
                        : "Clear any entry, press <enter> for the last vendor on file.");
    library::OverflowList none;
    library::KeyedField field = vendors::VendorCodeField(vendors::VendorKeySources(vbat::VendorIndex, none, vendorIndexCount),
                                                         vbat::VendorFile, 23, column + 28, 23, column + 37);
    library::KeyedFieldState state;
    state.key = code;
    library::SPSCROLL(ws_, field, state);
    blankRow(23);
    blankRow(24);
    // Exit reports true, not false: false would make run() ask again, while true lets it see
    // exitFlag.
    if (isKey(state.exitKey, library::keyExit)) {
        exitFlag = true;
        return true;
    }
    std::string chosen = PadToWidth(state.key, 6), chosenName;
    if (IsBlank(chosen)) {
        if (!edgeVendor(starting, sel.startVendor, chosen, chosenName)) return false;
    } else {
        // A typed code must be on file, shown by a pointer above 0, and an ending code may not
        // sort before the starting one. Equal codes are accepted and select a single vendor.
        if (state.pointer <= 0 || (!starting && chosen < sel.startVendor)) return false;
        chosenName = vendorName(state.pointer);
    }
    code = chosen;
    name = chosenName;
    ws_.screen.printAt(4, starting ? 5 : 18, code);
    // A new starting vendor begins a new batch, so the bank balance, cash and debit figures of the
    // last one are cleared from row 6.
    if (starting) {
        ws_.screen.printAt(6, 11, Blanks(12));
        ws_.screen.printAt(6, 43, Blanks(10));
        ws_.screen.printAt(6, 69, Blanks(10));
    }
    return true;
}

bool BatchProgram::askCurrency() {
    for (;;) {
        centre(24, "Enter 'U'S funds, 'C'anadian funds,or 'A'll currencies.");
        // One character is typed, but 14 columns are cleared, the full width of the box, because
        // an earlier answer was replaced by its long name.
        library::FieldEdit f = Field(4, 28, 1, 14, true, false, ws_.state.countryCode.substr(0, 1));
        library::SPINPUT(ws_, f);
        blankRow(24);
        if (isKey(f.exitKey, library::keyExit)) {
            exitFlag = true;
            return false;
        }
        const std::string c = library::UpperCase(TrimRight(f.text));
        const std::string shown = c == "C" ? "Canadian funds" : c == "U" ? "US funds" : c == "A" ? "All currencies" : "";
        // Any other letter, or none, gives no text and the question is asked again; only the exit
        // key ends the loop without a currency.
        if (shown.empty()) continue;
        sel.currency = c;
        ws_.screen.printAt(4, 28, PadToWidth(shown, 14));
        return true;
    }
}

bool BatchProgram::askChequeDate() {
    for (;;) {
        library::DateField f;
        f.row = 4;
        f.column = 55;
        f.exitKeys = 1;
        f.mode = library::DateInFiscalYears;
        // Offers the date last accepted. sel.chequeDate changes only after all the tests, so a
        // refused date is not offered again.
        f.date = sel.chequeDate;
        library::SPDATE(ws_, f);
        if (isKey(f.exitKey, library::keyExit)) return false;
        const std::string date = f.date;
        // The date must be later than the closing date, not equal to it: with "240331" closed,
        // "240331" is refused and "240401" passes. Comparing the texts works because "yymmdd" puts
        // the year first.
        if (!IsBlank(closedBefore) && !(date > closedBefore)) {
            tell(library::ClosedPeriodMessage(closedBefore));
            continue;
        }
        // The question is put only when the date's period differs from the current one; any answer
        // but "Y" asks for the date again.
        if (ws_.state.lastDatePeriod != ws_.state.currentPeriod &&
            yesNo("Date not in current period, continue") != "Y")
            continue;
        sel.chequeDate = date;
        period = ws_.state.lastDatePeriod;
        const std::string label = period <= 12 ? "Last year " : period <= 24 ? "This year " : "Next year ";
        // Turns 1 to 36 into a period within its year. 25 gives 1 of next year; 24 leaves
        // remainder 0 and must show as 12 of this year.
        const int within = period % 12 == 0 ? 12 : period % 12;
        ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
        ws_.screen.printAt(1, 59, PadToWidth(label, 9) + " period " + RightJustify(std::to_string(within), 2));
        normal();
        return true;
    }
}

void BatchProgram::parameterSteps() {
    // Each return in this method leads back to the vendor prompt in run(), unless exitFlag was set
    // on the way. The order matters: the accounts need the cheque date and its period for the bank
    // balance, and the list needs the finished selection.
    library::DateField due;
    due.row = 4;
    due.column = 44;
    due.exitKeys = 1;
    due.mode = library::DateMustExist;
    due.date = sel.dueDate;
    library::SPDATE(ws_, due);
    if (isKey(due.exitKey, library::keyExit)) return;
    sel.dueDate = due.date;
    if (!askChequeDate()) return;

    centre(24, "Clear any entry, press <enter> to accept the next number.", 23);
    library::FieldEdit n = Field(4, 69, 6, 6, true, false);
    library::SPINPUT(ws_, n);
    blankRow(24);
    // Right-justifies what was typed, so "123" becomes "   123". The test for END below uses the
    // same form, and the field's upper-case flag lets "end" match too.
    const std::string typed = RightJustify(TrimRight(library::TrimLeft(n.text)), 6);
    if (isKey(n.exitKey, library::keyExit) || typed == "   END") return;
    // An empty entry or one with any other character than digits and blanks, such as "12A", is not
    // refused: it means the next number.
    if (IsBlank(typed) || typed.find_first_not_of(" 0123456789") != std::string::npos) {
        startingNumber = NextNumberText;
        ws_.screen.setForeground(23);
        ws_.screen.printAt(4, 69, "next #");
        normal();
    } else {
        startingNumber = typed;
        ws_.screen.printAt(4, 69, typed);
    }
    if (yesNo("Are the above correct") != "Y") {
        // Empties the grid rows, which may still show the lines of an earlier batch.
        for (int r = FirstGridRow; r < FirstGridRow + RowsPerPage; ++r) ws_.screen.printAt(r, 2, columns_.rowText);
        return;
    }
    chooseAccounts();
    BatchList list = BuildBatchList(ws_, sel);
    if (!list.refusal.empty()) {
        tell(list.refusal);
        return;
    }
    lines = list.lines;
    showFigures();
    if (lines.empty()) {
        tell("No outstanding invoices.");
        return;
    }
    page_ = 1;
    // "Modify entries" returns from the menu with neither flag set and so opens the grid again on
    // the same lines. Only leaving or a return to the vendor prompt ends the loop.
    while (grid()) {
        menuLeft_ = false;
        actionMenu();
        if (exitFlag || menuLeft_) return;
    }
}

// =======================================================================================
// Accounts and the bank balance

bool BatchProgram::askPair(const std::string& account, std::string& division, std::string& profitCentre) {
    // Asks for a division and then for a profit centre within it. The two results are written only
    // when both were given; after any earlier return the caller's values are untouched.
    const ledger::AccountLookup found = ledger::FindAccount(ws_, vbat::AccountIndex, vbat::AccountFile, account);
    if (!found.found()) return false;
    bool exited = false;
    const auto d = payments::EnterDivision(ws_, found.record, 24, 39, &exited);
    if (!d) {
        tell("Account " + TrimRight(account) + " has no division open; it cannot be posted to.");
        return false;
    }
    const auto p = payments::EnterProfitCentre(ws_, found.record, *d, 24, 57, &exited);
    if (!p) return false;
    division = *d;
    profitCentre = *p;
    return !exited;
}

void BatchProgram::chooseAccounts() {
    // Starts from the defaults, so that a posting refusal or a bank from the previous selection
    // does not carry over.
    accounts = {};
    accounts.discountAccount = discountAccount;
    accounts.payablesAccount = standardPayables;
    blankRow(24);
    // The blanks left in the text fall on columns 39 and 57, where askPair puts its two fields.
    // The bank text below starts one column further left because "Bank" is one letter longer than
    // "A/P".
    ws_.screen.printAt(24, 15, "Post to A/P in division   , profit center   .");
    // Without a payables division and profit centre the batch is marked as not to be posted, but
    // the list is still built and can be reported.
    if (!askPair(standardPayables, accounts.payablesDivision, accounts.payablesProfitCentre))
        accounts.postingAllowed = false;
    blankRow(24);
    size_t chosen = 0;
    // The operator is asked only when there is a choice and posting is possible; otherwise the
    // first bank is used.
    if (banks_.size() > 1 && accounts.postingAllowed) {
        std::vector<std::string> texts;
        for (const auto& b : banks_) texts.push_back(b.text);
        // ChooseBank counts from 1, the list from 0.
        chosen = static_cast<size_t>(vendors::ChooseBank(ws_, texts) - 1);
    }
    accounts.bank = banks_[chosen].bank;
    accounts.bankAccount = banks_[chosen].account;
    blankRow(24);
    ws_.screen.printAt(24, 14, "Post to Bank in division   , profit center   .");
    askPair(accounts.bankAccount, accounts.bankDivision, accounts.bankProfitCentre);
    // Needs the division and profit centre just asked for, so it must come after them. The result
    // stays in bankBalance for the foot of the report.
    bankBalance = BankBalance(ws_, accounts.bankAccount, accounts.bankDivision + accounts.bankProfitCentre,
                              sel.chequeDate, period);
    ws_.screen.setForeground(15);
    // The amount is shown without sign and the side as "dr" or "cr". A zero balance prints three
    // blanks, which wipe out an earlier suffix.
    ws_.screen.printAt(6, 11, library::FormatWithMask(std::fabs(bankBalance), "#,###,###.##") +
                                  (bankBalance > 0 ? " dr" : bankBalance < 0 ? " cr" : "   "));
    normal();
    blankRow(24);
    // An exception for one company's bank 2: only the payables account is replaced. The division
    // and profit centre stay those that were asked for the standard account.
    if (PadToWidth(ws_.state.companyName, 14).substr(0, 14) == "ORVINDALE CORP" && accounts.bank == 2)
        accounts.payablesAccount = "202103";
}

// =======================================================================================
// The grid

void BatchProgram::showFigures() {
    // Both totals are worked out anew from all lines rather than adjusted, so they cannot drift
    // from the grid after repeated edits.
    double cash = 0, debit = 0;
    BatchFigures(lines, cash, debit);
    ws_.screen.setForeground(15);
    ws_.screen.printAt(6, 43, library::FormatWithMask(cash, "#######.##"));
    ws_.screen.printAt(6, 69, library::FormatWithMask(debit, "#######.##"));
    normal();
}

void BatchProgram::showLine(int line) {
    const int row = FirstGridRow + (line - 1) % RowsPerPage;
    ws_.screen.printAt(row, 2, columns_.rowText);
    // The row has already been emptied, so rows past the last line stay blank.
    if (line > static_cast<int>(lines.size())) return;
    const PaymentWorkRecord& w = lines[static_cast<size_t>(line - 1)];
    const std::vector<std::pair<int, std::string>> texts = {
        {1, w.vendorCode}, {2, w.documentNumber}, {3, w.documentDate}, {4, w.termsText}};
    for (const auto& [cell, text] : texts)
        ws_.screen.printAt(row, cells_[static_cast<size_t>(cell)].column, PadToWidth(text, cells_[static_cast<size_t>(cell)].width));
    const std::vector<std::pair<int, double>> amounts = {
        {6, w.openBalance}, {7, w.amountApplied}, {9, w.discountTaken}, {10, w.debitApplied}, {11, w.newBalance}};
    for (const auto& [cell, value] : amounts)
        ws_.screen.printAt(row, cells_[static_cast<size_t>(cell)].column, cells_[static_cast<size_t>(cell)].shown(value));
}

void BatchProgram::showPage(int page) {
    page_ = page;
    for (int k = 1; k <= RowsPerPage; ++k) showLine((page - 1) * RowsPerPage + k);
}

BatchProgram::LineEnd BatchProgram::editLine(int line) {
    // Going one past the last line adds an empty one. grid() never asks for more than size + 1, so
    // a single push is enough to make the index valid.
    if (line > static_cast<int>(lines.size())) {
        // The next free work record: a line after the last one.
        PaymentWorkRecord empty;
        lines.push_back(empty);
    }
    // Must be taken after the push above, which may move the vector's contents; nothing below may
    // add a line while this reference is in use.
    PaymentWorkRecord& w = lines[static_cast<size_t>(line - 1)];
    const int row = FirstGridRow + (line - 1) % RowsPerPage;
    // Gives the LineEnd for a navigation or exit key, or nothing when the field was ended normally
    // and its value should be used.
    const auto keyEnd = [&](const std::string& key) -> std::optional<LineEnd> {
        if (isKey(key, library::keyUp)) return LineEnd::Up;
        if (isKey(key, library::keyDown)) return LineEnd::Down;
        if (isKey(key, library::keyPageUp)) return LineEnd::PageUp;
        if (isKey(key, library::keyPageDown)) return LineEnd::PageDown;
        if (isKey(key, library::keyHome)) return LineEnd::Home;
        if (isKey(key, library::keyEnd)) return LineEnd::End;
        if (isKey(key, library::keyExit)) return LineEnd::Exit;
        return std::nullopt;
    };
    // One amount cell; refuses values below 0.
    const auto amountCell = [&](int cell, double& value, double preset) -> std::optional<LineEnd> {
        // `preset` is what the field offers, `value` what the cell holds now. They differ when a
        // suggested amount is offered, and only an accepted entry reaches `value`.
        const payments::GridCell& c = cells_[static_cast<size_t>(cell)];
        for (;;) {
            library::FieldEdit f = Field(row, c.column, c.width, c.width, false, true,
                                         RoundReal(preset, 2) == 0
                                             ? ""
                                             : TrimRight(library::TrimLeft(library::FormatReal(preset, c.width))));
            library::SPINPUT(ws_, f);
            if (const auto end = keyEnd(f.exitKey)) {
                // Repaints the value still held, so a suggestion or half-typed amount that was not
                // accepted does not stay on the screen.
                ws_.screen.printAt(row, c.column, c.shown(value));
                return end;
            }
            // Rounded to cents at once, so that an entry like 0.004 counts as 0 in the tests that
            // follow.
            const double typed = RoundReal(library::FieldValue(f.text), 2);
            if (typed < 0) {
                tell("Amounts below 0 are not accepted.");
                continue;
            }
            value = typed;
            ws_.screen.printAt(row, c.column, c.shown(value));
            return std::nullopt;
        }
    };
    // Takes the cells in the order amount, discount, debit, because each one's suggestion and
    // limit depend on those before it. A negative new balance starts the whole line again.
    for (;;) {
        if (!w.isDebit()) {
            // With an open balance of 100.00 and 2.00 available, the hint reads a discount of 2.00
            // when 98.00 is applied.
            if (w.discountAvailable > 0)
                ws_.screen.printAt(24, 19, "Discount is " + library::FormatWithMask(w.discountAvailable, "$$###.##") +
                                               " when apply " +
                                               library::FormatWithMask(w.openBalance - w.discountAvailable, "$$####.##"));
            for (;;) {
                double v = w.amountApplied;
                if (const auto end = amountCell(7, v, w.amountApplied)) {
                    blankRow(24);
                    return *end;
                }
                if (v > w.openBalance) {
                    tell("Exceed balance.");
                    continue;
                }
                w.amountApplied = v;
                break;
            }
            blankRow(24);
        }
        // A debit takes no discount, and an invoice paid in full leaves no room for one, so the
        // cell is skipped and any earlier discount is removed.
        if (w.isDebit() || RoundReal(w.amountApplied, 2) == RoundReal(w.openBalance, 2)) {
            w.discountTaken = 0;
        } else {
            // Suggests the available discount only when the payment is exactly the balance less
            // that discount: 98.00 on 100.00 with 2.00 available offers 2.00. For any other
            // payment, such as 50.00, the discount already on the line is offered.
            const double preset =
                RoundReal(w.amountApplied, 2) == RoundReal(w.openBalance - w.discountAvailable, 2) ? w.discountAvailable
                                                                                                   : w.discountTaken;
            for (;;) {
                double v = w.discountTaken;
                if (const auto end = amountCell(9, v, preset)) return *end;
                // Payment and discount together may not exceed the open balance: 60.00 and 41.00
                // on 100.00 are refused. Rounding both sides keeps binary fractions from refusing
                // an exact match.
                if (RoundReal(v + w.amountApplied, 2) > RoundReal(w.openBalance, 2)) {
                    tell("Exceed balance.");
                    continue;
                }
                w.discountTaken = v;
                break;
            }
        }
        double cash = 0, debitLeft = 0;
        // Must follow the two assignments above, since the totals are taken from `lines` including
        // this one.
        BatchFigures(lines, cash, debitLeft);
        // Payment and discount already settle the invoice, so no debit can be applied to it and an
        // earlier one is taken off.
        if (RoundReal(w.amountApplied + w.discountTaken, 2) == RoundReal(w.openBalance, 2) && !w.isDebit()) {
            // The line's own debit is added back so that it can still be changed when nothing else
            // is left: 0 left and 30.00 already on this line still opens the cell.
            w.debitApplied = 0;
        } else if (w.isDebit() || debitLeft + w.debitApplied > 0) {
            // An invoice is offered all that remains: 100.00 less 60.00 paid and 2.00 discount
            // suggests 38.00. A debit is offered the amount it already has.
            const double preset = w.isDebit() ? w.debitApplied : RoundReal(w.openBalance - w.amountApplied - w.discountTaken, 2);
            double v = w.debitApplied;
            if (const auto end = amountCell(10, v, preset)) return *end;
            w.debitApplied = v;
        }
        // 100.00 less 60.00, 2.00 and 30.00 leaves 8.00. A debit of 45.00 would give -7.00, and
        // the line is asked again from its first cell.
        w.newBalance = RoundReal(w.openBalance - w.amountApplied - w.discountTaken - w.debitApplied, 2);
        if (w.newBalance < 0) {
            tell("Negative balance.");
            continue;
        }
        break;
    }
    showLine(line);
    ws_.files.buffer(vbat::WorkList).setWhole(w.pack());
    // The record number is the line number; this keeps the work list in step with `lines`.
    ws_.files.put(vbat::WorkList, line);
    showFigures();
    return LineEnd::Next;
}

// False when the operator is sent back to the vendor prompt; true to go to the action menu.
bool BatchProgram::grid() {
    int line = (page_ - 1) * RowsPerPage + 1;
    showPage(page_);
    for (;;) {
        // Taken before editLine, which may add a line; the comparison with `count` below is how an
        // added line is recognised.
        const int count = static_cast<int>(lines.size());
        // Rounds up, so 13 lines make 2 pages, and an empty batch still has one.
        const int pages = std::max(1, (count + RowsPerPage - 1) / RowsPerPage);
        // Repaints only when the line has moved to another page, and must run before editLine,
        // which writes into the rows of the page on show.
        if ((line - 1) / RowsPerPage + 1 != page_) showPage((line - 1) / RowsPerPage + 1);
        const LineEnd end = editLine(line);
        bool leave = false;
        switch (end) {
            case LineEnd::Next:
                // Accepting the last existing line moves on to count + 1, where editLine opens a
                // new one; accepting that new line ends the entry.
                if (line > count) leave = true;   // the added line was the last
                else ++line;
                if (line > count + 1) leave = true;
                break;
            case LineEnd::Up: line = std::max(1, line - 1); break;
            case LineEnd::Down: if (line < count) ++line; break;
            case LineEnd::PageUp: line = std::max(1, line - RowsPerPage); break;
            case LineEnd::PageDown: if (page_ < pages) line = page_ * RowsPerPage + 1; break;
            case LineEnd::Home: line = 1; break;
            case LineEnd::End: line = (pages - 1) * RowsPerPage + 1; break;
            case LineEnd::Exit: leave = true; break;
        }
        // Keeps the line within reach of editLine, which can add only one line beyond the end.
        if (line > static_cast<int>(lines.size()) + 1) line = static_cast<int>(lines.size()) + 1;
        if (!leave) continue;
        double cash = 0, debit = 0;
        BatchFigures(lines, cash, debit);
        showFigures();
        // The exit key passes through here too, so the grid cannot be left while part of a debit
        // is not applied to invoices; the operator is sent back to the first line.
        if (debit != 0) {
            tell("Unapplied debit.");
            line = 1;
            continue;
        }
        // Only "N" goes back to the first line; any other answer goes on to the menu.
        if (yesNo("Are all the entries correct") == "N") {
            line = 1;
            continue;
        }
        return true;
    }
}

// =======================================================================================
// The action menu

void BatchProgram::actionMenu() {
    for (;;) {
        // The first element is a filler because choices count from 1: choice 1 is "Print report"
        // and `count` is 4, not 5.
        std::vector<std::string> entries = {"", "Print report", "Modify entries", "Post entries", "Cancel"};
        int row = 0, column = 0, count = 4, choice = 1;
        std::string style;
        library::SPOPTWIN(ws_, row, column, "Do you wish to", count, entries, style, choice);
        switch (choice) {
            case 1: printReport(); break;
            // Returning with neither exitFlag nor menuLeft_ set makes parameterSteps open the grid
            // again, at its first page.
            case 2: page_ = 1; return;
            case 3:
                switch (postEntries()) {
                    case AfterPost::Leave: exitFlag = true; return;
                    case AfterPost::VendorPrompt: menuLeft_ = true; return;
                    case AfterPost::Menu: break;
                }
                break;
            case 4:
                if (yesNo("Are you sure you want to exit") == "Y") {
                    exitFlag = true;
                    return;
                }
                break;
            default: break;
        }
    }
}

// Both the report and the posting build their batch here, so they work from the same numbers,
// accounts and dates. It copies the lines; whether the computer prints the cheques is left for
// postEntries to fill in.
BatchPosting postingOf(const std::vector<PaymentWorkRecord>& lines, const std::string& startingNumber,
                       const BatchAccounts& accounts, const std::string& chequeDate, int period,
                       const std::string& countryCode) {
    BatchPosting b;
    b.lines = lines;
    b.startingNumber = startingNumber;
    b.accounts = accounts;
    b.chequeDate = chequeDate;
    b.period = period;
    b.countryCode = countryCode;
    return b;
}

// A refused batch returns to the menu, one whose documents changed meanwhile to the vendor
// prompt; a posted or declined one leaves.
BatchProgram::AfterPost BatchProgram::postEntries() {
    const std::string computer = yesNo("Will these " + lowWord + "s be printed by the computer", "Y");
    lines = CompactBatch(lines, false);
    // Compacting can change which line has which number, so the work list is written again to
    // match.
    WriteWorkList(ws_, lines);
    BatchPosting b = postingOf(lines, startingNumber, accounts, sel.chequeDate, period, ws_.state.countryCode);
    b.computerCheques = computer == "Y";
    // The batch is checked before the final question, so the operator is not asked to confirm one
    // that would be refused.
    const std::string problem = CheckBatch(ws_, b);
    if (!problem.empty()) {
        tell(problem);
        return AfterPost::Menu;
    }
    // Any answer but "Y" leaves the program, not just the menu, and nothing is posted.
    if (yesNo("Post this entry") != "Y") return AfterPost::Leave;
    const BatchOutcome out = PostBatch(ws_, b);
    // Closes the ledger work lines if the posting left them open, so that the next report or
    // attempt can open them again.
    if (ws_.files.isOpen(vbat::LedgerLines)) ws_.files.close(vbat::LedgerLines);
    if (out.result == BatchOutcome::Result::Posted) return AfterPost::Leave;
    tell(out.message);
    // When balances changed the lines in memory no longer fit the files, so the list has to be
    // built again from the vendor prompt. Other failures keep the batch for another try.
    return out.result == BatchOutcome::Result::BalancesChanged ? AfterPost::VendorPrompt : AfterPost::Menu;
}

// =======================================================================================
// The report

void BatchProgram::printReport() {
    lines = CompactBatch(lines, true);
    WriteWorkList(ws_, lines);
    const BatchPosting b = postingOf(lines, startingNumber, accounts, sel.chequeDate, period, ws_.state.countryCode);
    const BatchPreparation prep = PrepareForReport(ws_, b);
    // The prepared lines replace the batch, so later editing or posting goes on from what the
    // report shows; the work list follows at once.
    lines = prep.lines;
    WriteWorkList(ws_, lines);
    OpenLedgerLines(ws_);
    // The lock is held through the whole printing and given up just before the file is closed at
    // the end.
    ws_.files.lock(vbat::LedgerLines);
    WriteLedgerLines(ws_, prep.ledgerLines);

    const bool typed = startingNumber != NextNumberText;
    int page = 0, lineCount = 0;
    library::SPSPOOL(ws_, 0, ws_.state.spoolNumber, 1);
    library::SPREADY(ws_, 0, 0, 0, 24);
    ws_.state.printerNumber = -std::abs(ws_.state.printerNumber);
    const bool condensed = ws_.state.condensedPrint != 0;
    if (condensed) library::PrintControl(ws_, ws_.state.printerCodes[0]);
    const std::string dueLine = DueLineText(sel.dueDate);
    // Starts a page. SPTOF works on the page and line counters, and lineCount is then set for the
    // body that follows, so no heading may be printed without passing through here.
    const auto heading = [&] {
        const std::string t1 = typed ? longWord : Blanks(6), t2 = typed ? std::string("Number") : Blanks(6);
        library::SPTOF(ws_, page, lineCount);
        // 124 columns, "Page " and 3 digits fill the 132 columns of the report.
        library::PrintLine(ws_, PadToWidth(ws_.state.companyName, 124) + "Page " + RightJustify(std::to_string(page), 3));
        library::PrintLine(ws_, library::FormatDateDotted(ws_.state.accountingDate));
        library::SPTITLE(ws_, "Cash Disbursement Preparation Report", 132, ws_.state.condensedPrint);
        // "All Vendors" is printed when the chosen range runs from the first to the last index
        // entry; the empty index is tested first because entry 1 would not exist.
        const int n = library::entriesOnFile(ws_, vbat::VendorIndex);
        const bool all = n > 0 && sel.startVendor == library::entryKey(library::readEntry(ws_, vbat::VendorIndex, 1), 6) &&
                         sel.endVendor == library::entryKey(library::readEntry(ws_, vbat::VendorIndex, n), 6);
        library::PrintLine(ws_, all ? "All Vendors" : "Vendors " + sel.startVendor + " - " + sel.endVendor);
        // Centres the line in 132 columns: a text of 33 characters leaves 99, half is 49.5, and
        // lround makes that 50 blanks before it.
        const int at = static_cast<int>(std::lround((132 - static_cast<int>(dueLine.size())) / 2.0)) + 1;
        library::PrintLine(ws_, Blanks(at - 1) + dueLine);
        library::PrintLine(ws_);
        library::PrintLine(ws_, "Vendor  V e n d o r   N a m e            Invoice  Invoice    " + t1 +
                                    "     Original         Cash     Discount        Debit      Closing");
        library::PrintLine(ws_, "Code                                      Number     Date    " + t2 +
                                    "      Balance      Payment        Taken        Apply      Balance");
        library::PrintLine(ws_, std::string(132, '-'));
        lineCount = 7;
    };
    const auto count = [&](int n) {
        lineCount += n;
        if (lineCount > ws_.state.linesPerPage - 6) heading();
    };
    heading();
    ws_.screen.printAt(24, 29, "Printing vendor [      ]");
    const auto money = [](double v) { return library::FormatWithMask(v, "########.##"); };
    double totals[5] = {0, 0, 0, 0, 0};
    std::string lastVendor, name;
    bool vendorKnown = false;
    for (const PaymentWorkRecord& w : lines) {
        // Tested once per line. Esc only ends the loop: the totals so far are still printed, and
        // the files and the spool are closed as usual.
        if (library::EscapePressed(ws_)) {
            library::PrintLine(ws_, library::AtColumn(52, "- Report Printing Cancelled -"));
            break;
        }
        ws_.screen.printAt(24, 46, w.vendorCode);
        // The name is looked up only when the vendor changes, which also sets the vendors apart by
        // a blank line. It counts on a vendor's lines standing together; otherwise the lookup is
        // merely repeated.
        if (w.vendorCode != lastVendor) {
            lastVendor = w.vendorCode;
            library::PrintLine(ws_);
            count(1);
            library::KeySearch search;
            search.keyLength = 6;
            search.entryCount = ws_.files.readCount(vbat::VendorIndex);
            search.fileNumber = vbat::VendorIndex;
            search.key = PadToWidth(w.vendorCode, 6);
            const library::KeySearchResult r = library::SPEBINRY(ws_, search);
            // A result of -1 is an exact match; anything else, or a pointer not above 0, leaves
            // the vendor unknown and the old name must not be used.
            vendorKnown = r.found == -1 && r.pointer > 0;
            if (vendorKnown) name = vendorName(r.pointer);
        }
        // Lines of a vendor that is not in the index are neither printed nor added to the totals.
        if (!vendorKnown) continue;
        // A debit bucket prints negative (never "-0.00").
        const double debit = (w.isDebit() ? -w.debitApplied : w.debitApplied) + 0.0;
        const double closing = (w.isDebit() ? -w.newBalance : w.newBalance) + 0.0;
        std::string text = PadToWidth(w.vendorCode, 6) + "  " + PadToWidth(name, 30) + "   " +
                           PadToWidth(w.documentNumber, 6) + "   " + PadToWidth(w.documentDate, 8);
        // Both forms are 11 characters wide (3 + 6 + 2), so the amounts start in the same column
        // with or without cheque numbers.
        text += typed ? "   " + PadToWidth(w.chequeNumber, 6) + "  " : Blanks(11);
        text += money(w.openBalance) + "  " + money(w.amountApplied) + "  " + money(w.discountTaken) + "  " +
                money(debit) + "  " + money(closing);
        library::PrintLine(ws_, text);
        // The signed debit and closing amounts are added up, so debits lower the totals of the
        // last two columns.
        const double values[5] = {w.openBalance, w.amountApplied, w.discountTaken, debit, closing};
        for (int k = 0; k < 5; ++k) totals[k] += values[k];
        count(1);
    }
    library::PrintLine(ws_);
    library::PrintLine(ws_, std::string(132, '-'));
    library::PrintLine(ws_, "Bank " + accounts.bankAccount + " balance for div " + accounts.bankDivision + " pc " +
                                accounts.bankProfitCentre + " is $" + money(bankBalance));
    // 69 is the width of the text before the first amount: 6+2+30+3+6+3+8 and the 11 of the cheque
    // number. A change to the detail line must be repeated here.
    library::PrintLine(ws_, Blanks(69) + money(totals[0]) + "  " + money(totals[1]) + "  " + money(totals[2]) + "  " +
                                money(totals[3]) + "  " + money(totals[4]));
    library::PrintLine(ws_, Blanks(70) + "==========   ==========   ==========   ==========   ==========");
    count(4);
    ws_.files.unlock(vbat::LedgerLines);
    ws_.files.close(vbat::LedgerLines);
    library::SPTOF(ws_, page, lineCount);
    // Must be sent while the spool is still open, so that it follows the report to the printer.
    if (condensed) library::PrintControl(ws_, ws_.state.printerCodes[1]);
    library::SPSPOOL(ws_, 0, ws_.state.spoolNumber, 0);
    blankRow(24);
}

// =======================================================================================
// Leaving

void BatchProgram::leave() {
    // Undoes the negative printer number of startUp before another program takes over.
    ws_.state.printerNumber = std::abs(ws_.state.printerNumber);
    // The work list has been locked since start-up; the lock is released before LeaveProgram is
    // handed the file.
    if (ws_.files.isOpen(vbat::WorkList)) ws_.files.unlock(vbat::WorkList);
    library::Leaving leaving;
    leaving.message = "Returning to a/p menu. Please wait ...";
    leaving.target = library::MenuName(ws_.state);
    leaving.callerOverride = "VPAY";
    // The names are built from the code and the suffix held in the state, and each is paired with
    // the file number it was opened under.
    leaving.workFiles = {{WorkListCode + ws_.state.workFileSuffix, vbat::WorkList},
                         {LedgerLinesCode + ws_.state.workFileSuffix, vbat::LedgerLines}};
    library::LeaveProgram(ws_, leaving);
}

}  // namespace

// The program object lives only for this call, so each start begins with an empty batch. run()
// ends in leave(), which does not return, so control does not normally come back here.
void VBAT0631(Workstation& ws) {
    BatchProgram program(ws);
    program.run();
}

}  // namespace cheques
