// The miscellaneous disbursement program: the start-up that keeps payment entry's screen,
// the invoice number and comment, the distribution grid with its totals, the choice of the
// sides and the bank, and the hand-back. The locked writes are PostMiscEntry's
// (miscposting.cpp).
#include "payments/vmsc.h"

#include "ledger/accountnumberfield.h"
#include "ledger/postingengine.h"
#include "library/windows/windowdraw.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/windows/windows.h"
#include "payments/miscposting.h"
#include "payments/paymentroutines.h"
#include "vendors/banklist.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;
using library::TrimLeft;
using library::TrimRight;

namespace {

// The grid: columns, first row, cells.
const std::vector<GridColumn>& MiscGridColumns() {
    // Counted from screen column 2 with one column for each bar, these widths give the positions
    // the cells use: Account spans 2 to 9, Description 11 to 40, Dv 42 to 45, Pc 47 to 50, Debit
    // 52 to 64 and Credit 66 to 78. Changing a width means moving the cells and the two amount
    // columns with it.
    static const std::vector<GridColumn> columns = {{"Account", 8}, {"Description", 30}, {"Dv", 4},
                                                    {"Pc", 4},      {"Debit", 13},       {"Credit", 13}};
    return columns;
}
const std::vector<CellSpec>& MiscGridCells() {
    // Each entry is column, width, upper-case flag and numeric flag, in the order of the Cell
    // enum. There are six grid columns but five cells, because one amount cell serves both Debit
    // and Credit and is drawn in whichever column the line uses.
    static const std::vector<CellSpec> cells = {{3, 6, 0, 0}, {11, 30, 0, 0}, {43, 2, 1, 0}, {48, 2, 1, 0}, {52, 13, 0, 1}};
    return cells;
}
// Grid line r is drawn on screen row 10 + r - 1, so the twelve lines take rows 10 to 21 and leave
// row 23 for the totals and row 24 for questions and messages.
constexpr int FirstGridRow = 10;
// AmountWidth equals the length of AmountMask: ten digits, a point and two decimals make 13.
constexpr int DebitColumn = 52, CreditColumn = 66, AmountWidth = 13;
constexpr double AmountLimit = 9999999;
const std::string AmountMask = "##########.##";

// Numbering starts at 1 to match the 1-based table from ReadGridCells; the pack and unpack hooks
// index their six-element value lists with the same numbers.
enum Cell { AccountCell = 1, DescriptionCell, DivisionCell, ProfitCentreCell, AmountCell };

// One run of the program. The run checks the hand-over, opens the files, asks for the invoice,
// takes the distribution where one is needed and posts. The grid hooks and the posting step share
// the members below, so their order of calls matters: the account cell fills account_, the later
// cells read it, and TotalDistribution fills written_, which posting sends on.
class MiscProgram {
public:
    // h_ refers to the payment tail inside the workstation, so what is changed there, such as the
    // cheque number, is still in the tail when this program leaves.
    explicit MiscProgram(library::Workstation& ws) : ws_(ws), h_(ws.tail.payment) {}

    [[noreturn]] void run();

private:
    bool tailHoldsUp();
    bool accountsOnFile();
    [[noreturn]] void leave(bool workFiles = true);

    bool EnterMiscInvoice();
    void EnterMiscComment();
    void EnterDistribution();
    void defaultLines();
    std::string EnterDistributionCell(int cell, std::string& value);
    bool CheckDistributionAccount(int cell, const std::string& value);
    void TotalDistribution();
    void showRow(int row);
    void PostMiscDisbursement();
    bool chooseSide(const std::string& account, std::string& division, std::string& profitCentre) {
        return EnterPostingSide(ws_, vpay::AccountIndex, vpay::AccountFile, account, division, profitCentre);
    }
    // A field on row 24 at `column`, drawn `width` wide, offered `text`.
    library::FieldEdit rowField(int column, int width, const std::string& text = "") const {
        library::FieldEdit field;
        field.row = 24;
        field.column = column;
        field.width = width;
        field.clearWidth = width;
        field.text = text;
        return field;
    }

    // Both tests of the vendor code pad to six characters first, so a code with its trailing
    // blanks trimmed still compares equal.
    bool cashVendor() const { return PadToWidth(h_.vendorCode, 6) == vendors::CashVendorCode; }
    // tailHoldsUp admits only "P" and "C", so after it a transaction that is not a reversal is a
    // payment.
    bool reversal() const { return h_.transactionType == "C"; }
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    void normal() { library::draw::normalColours(ws_); }
    bool isKey(const std::string& key, int slot) const {
        return library::draw::isKey(ws_, key, static_cast<library::KeySlot>(slot));
    }
    void blankRow(int row) { library::draw::blankRow(ws_, row); }
    void tell(const std::string& message, int colourSlot = library::messageColour) {
        library::SPSPACE(ws_, message, 24, colour(colourSlot));
        normal();
    }
    std::string askYesNo(const std::string& question) {
        std::string answer;
        int column = 0;
        library::SPYESNO(ws_, question, 24, column, 1, answer, 0);
        blankRow(24);
        return answer;
    }
    // The blank test comes first: without it, a set-up with no sales tax account would match each
    // line whose account is still blank.
    bool salesTaxLine(const std::string& account) const {
        return !IsBlank(h_.salesTaxAccount) && PadToWidth(account, 6) == PadToWidth(h_.salesTaxAccount, 6);
    }
    ledger::AccountLookup findAccount(const std::string& account) {
        return ledger::FindAccount(ws_, vpay::AccountIndex, vpay::AccountFile, account);
    }

    library::Workstation& ws_;
    library::PaymentHandOver& h_;
    library::SystemParameters parameters_;
    vendors::VendorRecord vendor_;
    int accountIndexCount_ = 0;
    library::OverflowList noOverflow_;

    // Held right-justified in six characters, the form in which the ledger is searched and the
    // posting receives it.
    std::string invoiceNumber_ = Blanks(6);
    std::string comment_ = Blanks(30);
    std::string computerCheque_ = "N";

    GridState grid_;
    std::vector<GridCell> cells_;
    // 'D' or 'C', or a blank while a new line has no side yet. The unpack hook loads it,
    // CheckDistributionAccount fills in the default, the amount cell may switch it, and the pack
    // hook stores it.
    char column_ = ' ';                  // the current line's column
    // Set only when CheckDistributionAccount accepts an account number. The description, division
    // and profit centre cells read it, so the account cell has to be checked before them.
    ledger::AccountRecord account_;      // the current line's account
    std::string division_ = "  ";        // and its division
    // Rebuilt from nothing by each TotalDistribution. It stays empty when the grid is skipped, and
    // the posting then gets an empty distribution.
    std::vector<GlWorkLine> written_;    // what the totals wrote to the G/L work file
    // Debits less credits, summed without rounding; comparisons with the payment round to the cent
    // first.
    double net_ = 0;
    bool somethingToPost_ = false;
};

// =======================================================================================
// Start-up and leaving

void MiscProgram::run() {
    library::StartProgram(ws_, "VMSC");
    // Checked before the work files are opened, which is why this exit passes false: there is
    // nothing to unlock or hand over yet.
    if (!tailHoldsUp()) leave(false);
    parameters_ = library::LoadSystemParameters(ws_, "VMSC");
    library::OpenVendorFile(ws_, vpay::VendorFile);
    library::OpenLedgerFile(ws_, vpay::LedgerFile);
    library::OpenAccountIndex(ws_, vpay::AccountIndex);
    accountIndexCount_ = ws_.files.readCount(vpay::AccountIndex);
    library::OpenAccountFile(ws_, vpay::AccountFile);
    library::OpenBalanceFile(ws_, vpay::BalanceFile);
    OpenPaymentWorkFiles(ws_, {vpay::OpenItemFile, vpay::GlWorkFile});
    // The check in tailHoldsUp unpacked the record into a local variable and closed the file, so
    // the vendor is read again here for the rest of the run.
    ws_.files.get(vpay::VendorFile, h_.vendorRecordNumber);
    vendor_ = vendors::VendorRecord::unpack(ws_.files.buffer(vpay::VendorFile).whole());

    if (accountsOnFile() && EnterMiscInvoice()) {
        // The grid is taken for every payment and for a cash vendor's reversal. A reversal for any
        // other vendor goes straight to the posting questions with no distribution lines.
        if (cashVendor() || !reversal()) EnterDistribution();
        else PostMiscDisbursement();
    }
    leave();
}

// Payment entry's hand-over, and a payment tail that holds up; otherwise nothing is done
// here and payment entry (whose authorisation applies) takes over.
bool MiscProgram::tailHoldsUp() {
    if (ws_.state.callerProgram != library::ProgramName(ws_.state, "VPAY")) return false;
    if (ws_.tail.kind != library::TailKind::Payment) return false;
    // Written as "not above 0" so that a value that is not a number is refused along with zero and
    // negative amounts.
    if (!(h_.paymentAmount > 0) || (h_.transactionType != "P" && h_.transactionType != "C")) return false;
    if (h_.periodNumber < 1 || h_.periodNumber > 36 || h_.periodSuffix != ledger::PeriodSuffix(h_.periodNumber))
        return false;
    if (h_.bankCount < 1 || h_.bankCount > 3) return false;
    library::OpenVendorFile(ws_, vpay::VendorFile);
    const int count = ws_.files.readCount(vpay::VendorFile);
    // Record 1 is left out and the last usable record is count + 1: with a count of 40, records 2
    // to 41 pass. The range is tested before the read, so a bad number never reaches the file.
    bool holds = h_.vendorRecordNumber >= 2 && h_.vendorRecordNumber <= count + 1;
    if (holds) {
        ws_.files.get(vpay::VendorFile, h_.vendorRecordNumber);
        const vendors::VendorRecord v = vendors::VendorRecord::unpack(ws_.files.buffer(vpay::VendorFile).whole());
        // A record number in range is not enough: the record must still carry the vendor code
        // handed over, or the payment would be booked to another vendor.
        holds = PadToWidth(v.vendorCode, 6) == PadToWidth(h_.vendorCode, 6);
    }
    // Closed on both outcomes, because run opens the file again under the same number when the
    // check succeeds.
    ws_.files.close(vpay::VendorFile);
    return holds;
}

// The payables account and every bank of the list must be in the chart: a stale one is
// named and nothing is asked.
bool MiscProgram::accountsOnFile() {
    std::vector<std::string> accounts{h_.payablesAccount};
    // The bank list is 1-based, so element 0 is skipped; the same holds where the posting step
    // picks a bank from it.
    for (int k = 1; k <= h_.bankCount; ++k) accounts.push_back(PadToWidth(h_.bankList[static_cast<size_t>(k)], 6));
    for (const std::string& account : accounts) {
        if (IsBlank(account) || !findAccount(account).found()) {
            tell("Account " + TrimRight(account) + " is not in the chart of accounts; nothing can be posted.");
            return false;
        }
    }
    return true;
}

// Hands control back to payment entry and does not return. With workFiles set, the work files are
// unlocked before SPCLOSE is called, and their stems go along in the leaving record with the spare
// file number.
void MiscProgram::leave(bool workFiles) {
    library::Leaving leaving;
    leaving.target = library::ProgramName(ws_.state, "VPAY");
    if (workFiles) {
        UnlockPaymentWorkFiles(ws_, {vpay::OpenItemFile, vpay::GlWorkFile});
        library::SPCLOSE(ws_);
        for (const std::string& stem : PaymentWorkStems(ws_)) leaving.workFiles.push_back({stem, vmsc::SpareFile});
    }
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// The invoice and the comment

bool MiscProgram::EnterMiscInvoice() {
    // Repeats until a usable number is typed or the exit key is pressed. A blank number or one
    // already in the vendor's ledger asks again; true means that the invoice number, the comment
    // and the cheque answer are all set.
    for (;;) {
        blankRow(24);
        ws_.screen.printAt(24, 23, "Please enter invoice number:");
        library::FieldEdit field = rowField(52, 6);
        field.upperCase = 1;
        field.exitMode = 1;
        library::SPINPUT(ws_, field);
        blankRow(24);
        // Tested before the blank check; otherwise the exit key in an empty field would just ask
        // the question again.
        if (isKey(field.exitKey, library::keyExit)) return false;
        if (IsBlank(field.text)) continue;
        // Blanks on both sides are dropped before the number is pushed right, so "123" typed
        // anywhere in the field becomes three blanks and "123".
        invoiceNumber_ = library::RightJustify(TrimRight(TrimLeft(field.text)), 6);
        // The search starts at the vendor's own first ledger record and is left out for the cash
        // vendor, whose invoice numbers may therefore repeat.
        if (!cashVendor()) {
            const LedgerPosition found =
                FindLedgerPosition(ws_, vpay::LedgerFile, vendor_.firstLedgerRecord, invoiceNumber_, "", false,
                                   PadToWidth(vendor_.currencyCode, 1));
            if (found.found) {
                tell(InvoiceOnFileMessage, library::normalColour);
                continue;
            }
        }
        // Has to follow the assignment of invoiceNumber_, because the comment is offered with that
        // number in it.
        EnterMiscComment();
        computerCheque_ = AskComputerCheque(ws_, h_.transactionType);
        return true;
    }
}

void MiscProgram::EnterMiscComment() {
    blankRow(24);
    ws_.screen.printAt(24, 17, "Enter comment:");
    // The offered text is 18 characters long: six for the vendor code, six for " inv #" and six
    // for the number. That leaves twelve free in the field.
    library::FieldEdit field = rowField(32, 30, PadToWidth(h_.vendorCode, 6) + " inv #" + invoiceNumber_);
    library::SPINPUT(ws_, field);
    comment_ = PadToWidth(field.text, 30);
    blankRow(24);
}

// =======================================================================================
// The distribution grid

void MiscProgram::defaultLines() {
    // The default lines take the side the entry needs to balance: credit for a reversal, debit for
    // a payment.
    const char column = reversal() ? 'C' : 'D';
    const auto add = [&](const std::string& account, const std::string& description) {
        ledger::JournalLine line;
        line.account = PadToWidth(account, 6);
        line.description = PadToWidth(description, 30);
        line.division = PadToWidth(ws_.state.currentDivision, 2);
        line.profitCentre = "  ";
        line.amount = 0;
        line.column = column;
        // The count is raised before it is used, so the first line lands in element 1.
        // EnterDistribution must have sized the list and zeroed the count beforehand; at most two
        // lines are added here.
        grid_.lines[static_cast<size_t>(++grid_.count)] = line.pack();
    };
    // A sales tax or expense account that is blank or not in the chart simply gives no default
    // line.
    if (!IsBlank(h_.salesTaxAccount) && findAccount(h_.salesTaxAccount).found()) {
        // The tax number is taken from characters 21 to 30 of the vendor's comment. Padding to 30
        // first keeps substr within range when the comment is short.
        const std::string taxNumber = TrimLeft(TrimRight(PadToWidth(vendor_.comment, 30).substr(20, 10)));
        add(h_.salesTaxAccount, "GST credit #" + taxNumber);
    }
    if (!IsBlank(vendor_.expenseAccount)) {
        const ledger::AccountLookup found = findAccount(vendor_.expenseAccount);
        if (found.found()) add(vendor_.expenseAccount, found.record.description);
    }
}

// Blanks every field before drawing, both amount columns included, so a line that has changed
// sides or become empty leaves nothing behind.
void MiscProgram::showRow(int row) {
    normal();
    const int screenRow = FirstGridRow + row - 1;
    const std::string& text = grid_.lines[static_cast<size_t>(row)];
    ws_.screen.printAt(screenRow, 3, Blanks(6));
    ws_.screen.printAt(screenRow, 11, Blanks(30));
    ws_.screen.printAt(screenRow, 43, Blanks(2));
    ws_.screen.printAt(screenRow, 48, Blanks(2));
    ws_.screen.printAt(screenRow, DebitColumn, Blanks(AmountWidth));
    ws_.screen.printAt(screenRow, CreditColumn, Blanks(AmountWidth));
    if (text.empty()) return;
    const ledger::JournalLine line = ledger::JournalLine::unpack(text);
    ws_.screen.printAt(screenRow, 3, PadToWidth(line.account, 6));
    ws_.screen.printAt(screenRow, 11, PadToWidth(line.description, 30));
    ws_.screen.printAt(screenRow, 43, PadToWidth(line.division, 2));
    ws_.screen.printAt(screenRow, 48, PadToWidth(line.profitCentre, 2));
    // A zero amount is left blank, which is how the default lines appear until they are filled in.
    if (line.amount > 0)
        ws_.screen.printAt(screenRow, line.column == 'C' ? CreditColumn : DebitColumn,
                           library::RightJustify(library::FormatWithMask(line.amount, AmountMask), AmountWidth));
}

void MiscProgram::EnterDistribution() {
    for (int row = 8; row <= 24; ++row) blankRow(row);
    ReadGridColumns(ws_, FirstGridRow, MiscGridColumns(), GridRowsPerPage);
    blankRow(23);
    blankRow(24);
    cells_ = ReadGridCells(MiscGridCells());
    // One element more than the page has rows, since the lines are 1-based.
    grid_.lines.assign(GridRowsPerPage + 1, std::string());
    grid_.count = 0;
    defaultLines();
    for (int row = 1; row <= GridRowsPerPage; ++row) showRow(row);

    GridRowHooks hooks;
    hooks.input = [this](int cell, std::string& value) { return EnterDistributionCell(cell, value); };
    hooks.check = [this](int cell, const std::string& value) { return CheckDistributionAccount(cell, value); };
    hooks.showRow = [this](int row) { showRow(row); };
    hooks.unpack = [this](const std::string& text) {
        std::vector<std::string> values(6);
        // Cleared before the empty-line return, so a new line does not inherit the side of the
        // line edited before it.
        column_ = ' ';
        if (text.empty()) return values;
        const ledger::JournalLine line = ledger::JournalLine::unpack(text);
        values[AccountCell] = line.account;
        values[DescriptionCell] = line.description;
        values[DivisionCell] = line.division;
        values[ProfitCentreCell] = line.profitCentre;
        // Zero becomes an empty cell, so the operator is not offered a 0 to type over.
        values[AmountCell] = line.amount > 0 ? library::PlainNumberText(line.amount) : std::string();
        column_ = line.column;
        return values;
    };
    hooks.pack = [this](const std::vector<std::string>& values) {
        ledger::JournalLine line;
        line.account = PadToWidth(values[AccountCell], 6);
        line.description = PadToWidth(values[DescriptionCell], 30);
        line.division = PadToWidth(values[DivisionCell], 2);
        line.profitCentre = PadToWidth(values[ProfitCentreCell], 2);
        line.amount = library::FieldValue(values[AmountCell]);
        // A side that was never chosen is stored as a debit.
        line.column = column_ == 'C' ? 'C' : 'D';
        return line.pack();
    };
    // The editor shows a row before it packs it: the rows are shown again once packed.
    hooks.totals = [this] {
        TotalDistribution();
        for (int row = 1; row <= GridRowsPerPage; ++row) showRow(row);
    };
    hooks.redrawFrom = [this](int from) {
        for (int row = from; row <= GridRowsPerPage; ++row) showRow(row);
    };

    // Run once before any editing, so that net_, the work file and row 23 match the default lines.
    // Their amounts are zero, so row 23 starts with the whole payment outstanding.
    TotalDistribution();
    const std::string ledgerName = ws_.state.countryCode == "B" ? "N/L" : "G/L";
    for (;;) {
        // Each pass, including one begun to correct the entry, starts on the first line. The inner
        // loop ends when the editor reports that the grid was left or moves the row outside 1 to
        // 12.
        grid_.row = 1;
        while (grid_.row >= 1 && grid_.row <= GridRowsPerPage) {
            GridRowEditor(ws_, grid_, cells_, hooks);
            if (grid_.left) break;
        }
        const double net = RoundReal(net_, 2);
        // Zero when the entry balances. A payment of 100.00 with debits of 120.00 and credits of
        // 20.00 has a net of 100.00, and 100 - 100 is 0; a reversal of 100.00 needs a net of
        // -100.00, and 100 + (-100) is 0.
        const double difference = RoundReal(reversal() ? h_.paymentAmount + net_ : h_.paymentAmount - net_, 2);
        std::string question;
        // A net on the wrong side is reported ahead of a wrong total, so the operator gets the
        // more specific question.
        if (!reversal() && net < 0) question = "Should be debit to " + ledgerName + ", correct it";
        else if (reversal() && net > 0) question = "Should be credit to " + ledgerName + ", correct it";
        else if (difference != 0) question = "Must equal to invoice amount, do you wish to correct it";
        if (!question.empty()) {
            ws_.screen.beep();
            // Any answer but "Y" abandons the entry: the method returns without posting.
            if (askYesNo(question) == "Y") continue;
            return;
        }
        if (grid_.count >= 1 && somethingToPost_) PostMiscDisbursement();
        return;
    }
}

// Edits one cell of the current row and returns the key that ended it. Only the account cell
// passes on a key; the others return an empty string, which the editor takes as Enter.
std::string MiscProgram::EnterDistributionCell(int cell, std::string& value) {
    const int row = FirstGridRow + grid_.row - 1;
    normal();
    switch (cell) {
        case AccountCell: {
            // Keeps the field within the six columns the grid gives the account, whatever length
            // is configured.
            const int width = std::clamp<int>(ws_.state.accountNumberLength, 1, 6);
            library::KeyedField field = ledger::AccountNumberField({vpay::AccountIndex, vpay::AccountFile, row, 3, 11},
                                                                   width, noOverflow_, accountIndexCount_, true, "VMSC");
            library::KeyedFieldState state;
            state.key = PadToWidth(TrimRight(value), width);
            library::SPSWSCRO(ws_, field, state);
            value = PadToWidth(TrimRight(state.key), 6);
            return state.exitKey;
        }
        case DescriptionCell:
            // Only the sales tax line has a description that can be edited, since it holds the tax
            // number. Other lines show the chart's description, and TotalDistribution later
            // replaces it with the comment or the invoice text.
            if (salesTaxLine(account_.accountNumber)) {
                library::FieldEdit field;
                field.row = row;
                field.column = 11;
                field.width = 30;
                field.clearWidth = 30;
                field.text = value;
                library::SPINPUT(ws_, field);
                value = PadToWidth(field.text, 30);
            } else {
                value = PadToWidth(account_.description, 30);
                ws_.screen.printAt(row, 11, value);
            }
            return {};
        case DivisionCell:
            // CheckDistributionAccount has already refused accounts with no active division, so
            // the blank fallback covers only an account that yields no choice here.
            division_ = EnterDivision(ws_, account_, row, 43).value_or("  ");
            value = division_;
            return {};
        case ProfitCentreCell:
            value = EnterProfitCentre(ws_, account_, division_, row, 48).value_or("  ");
            return {};
        case AmountCell: {
            std::string text = value;
            for (;;) {
                // A blank side counts as debit, so the field always has a column to be drawn in.
                const bool debit = column_ != 'C';
                normal();
                ws_.screen.printAt(row, debit ? CreditColumn : DebitColumn, Blanks(AmountWidth));
                blankRow(24);
                ws_.screen.printAt(24, 1,
                                   library::CentreText(ws_, debit ? "Press 'C' to switch to the credit column."
                                                                  : "Press 'D' to switch to the debit column."));
                normal();
                library::FieldEdit field;
                field.row = row;
                field.column = debit ? DebitColumn : CreditColumn;
                field.width = AmountWidth;
                field.numeric = -1;
                field.clearWidth = AmountWidth;
                // The old amount is offered only if it is at least a cent after rounding: 0.004
                // gives an empty field, 0.01 is kept.
                field.text = RoundReal(library::FieldValue(text), 2) > 0 ? text : std::string();
                library::SPSWITCH(ws_, field, "DdCc");
                blankRow(24);
                // A letter anywhere in the returned text means a switch; without one the text is
                // the amount and the cell is done.
                const size_t letter = field.text.find_first_of("DdCc");
                if (letter == std::string::npos) {
                    value = TrimLeft(TrimRight(field.text));
                    return {};
                }
                // Switched: the amount is cleared and edited again in the new column.
                column_ = static_cast<char>(std::toupper(static_cast<unsigned char>(field.text[letter])));
                ws_.screen.printAt(row, debit ? DebitColumn : CreditColumn, Blanks(AmountWidth));
                text.clear();
            }
        }
        default:
            return {};
    }
}

// False makes the editor ask for the same cell again. Besides testing the account, an accepted
// number loads account_ and settles the side of a new line.
bool MiscProgram::CheckDistributionAccount(int cell, const std::string& value) {
    if (cell == AmountCell) {
        const double amount = library::FieldValue(value);
        // Both ends are allowed. An amount of 0 passes, and TotalDistribution then leaves the line
        // out.
        return amount >= 0 && amount <= AmountLimit;
    }
    if (cell != AccountCell) return true;
    const std::string number = TrimLeft(TrimRight(value));
    // The number must be above zero and exactly as long as the configured account length: with a
    // length of 4, "123" is refused. No message is shown for this.
    if (!(library::FieldValue(number) > 0) || static_cast<int>(number.size()) != ws_.state.accountNumberLength)
        return false;
    const ledger::AccountLookup found = findAccount(number);
    std::string message;
    // Decides whether the typed number is wiped from the grid. It stays visible when the account
    // is not on file and is blanked for the other refusals.
    bool blank = true;
    if (!found.found()) {
        message = "Account not on file.";
        blank = false;
    } else if (found.record.accountType == 'H') {
        message = "Cannot post to a heading account.";
    } else if (found.record.accountType == 'T') {
        message = "Cannot post to a total account.";
    } else if (PadToWidth(number, 6) == PadToWidth(h_.payablesAccount, 6)) {
        message = "Cannot post to special account set up for A/P.";
    } else if (found.record.activeDivisions().empty()) {
        // Its division field could never be answered.
        message = "Account is not open in any division.";
    }
    if (!message.empty()) {
        tell(message);
        if (blank) ws_.screen.printAt(FirstGridRow + grid_.row - 1, 3, Blanks(6));
        return false;
    }
    // Stored only after every refusal has been passed, so the later cells never work from a
    // rejected account.
    account_ = found.record;
    // A line loaded with a side keeps it; only a new line gets the default and the hint about
    // switching.
    if (column_ != 'D' && column_ != 'C') {
        column_ = reversal() ? 'C' : 'D';
        blankRow(24);
        ws_.screen.printAt(24, 1,
                           library::CentreText(ws_, column_ == 'D' ? "Press 'C' to switch to the credit column."
                                                                   : "Press 'D' to switch to the debit column."));
        normal();
    }
    return true;
}

// The lines with an account and an amount become the G/L work lines from record 1: the
// first takes the comment (unless it is the sales tax line, which keeps its own text), the
// later ones the vendor and invoice number.
void MiscProgram::TotalDistribution() {
    // Everything is reset and summed again from the packed lines, so the method can run after any
    // edit without counting a line twice.
    net_ = 0;
    somethingToPost_ = false;
    written_.clear();
    for (int row = 1; row <= grid_.count; ++row) {
        const std::string& text = grid_.lines[static_cast<size_t>(row)];
        if (text.empty()) continue;
        const ledger::JournalLine line = ledger::JournalLine::unpack(text);
        if (IsBlank(line.account) || !(line.amount > 0)) continue;
        somethingToPost_ = true;
        GlWorkLine g;
        g.account = PadToWidth(line.account, 6);
        g.description = PadToWidth(line.description, 30);
        // The test looks at the lines written so far, not at the grid row. With a sales tax line
        // of 5.00 written first and an expense line of 95.00 second, written_ is no longer empty,
        // so the expense line gets the vendor and invoice text.
        if (!salesTaxLine(line.account))
            g.description = written_.empty() ? comment_ : PadToWidth(PadToWidth(h_.vendorCode, 6) + " inv #" + invoiceNumber_, 30);
        g.division = PadToWidth(line.division, 2);
        g.profitCentre = PadToWidth(line.profitCentre, 2);
        g.amount = line.amount;
        g.sign = line.column == 'C' ? 'C' : 'D';
        written_.push_back(g);
        // The sign follows the same 'C' test as the work line, so net_ agrees with what is
        // written.
        net_ += line.column == 'C' ? -line.amount : line.amount;
    }
    WriteGlWorkLines(ws_, vpay::GlWorkFile, written_);

    ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
    ws_.screen.printAt(23, DebitColumn, Blanks(AmountWidth));
    ws_.screen.printAt(23, CreditColumn, Blanks(AmountWidth));
    // Shown on the side opposite the net, as the figure that balances the lines: net debits of
    // 100.00 appear under Credit. A net of zero also goes there.
    ws_.screen.printAt(23, net_ >= 0 ? CreditColumn : DebitColumn,
                       library::RightJustify(library::FormatWithMask(std::abs(net_), AmountMask), AmountWidth));
    normal();
    ws_.screen.printAt(23, 2, Blanks(44));
    const double difference = RoundReal(reversal() ? h_.paymentAmount + net_ : h_.paymentAmount - net_, 2);
    // Goes negative once the lines exceed the payment, and the text is left blank when they
    // balance.
    if (difference != 0)
        ws_.screen.printAt(23, 2, "Balance of invoice outstanding $" + library::FormatWithMask(difference, "#######.##") + " ");
}

// =======================================================================================
// Posting

void MiscProgram::PostMiscDisbursement() {
    MiscDisbursement m;
    // p refers to a member of m, so filling it fills what PostMiscEntry receives.
    PaymentPosting& p = m.posting;
    blankRow(24);
    // Starting at column 15, the gaps in this text fall under the fields EnterPostingSide draws at
    // columns 39 and 57. The bank text further down is one character longer and so starts at 14.
    ws_.screen.printAt(24, 15, "Post to A/P in division   , profit center   .");
    // Returning from here, from the bank side or from the final question posts nothing and leaves
    // the hand-over as it was.
    if (!chooseSide(h_.payablesAccount, p.apDivision, p.apProfitCentre)) return;
    blankRow(24);

    // Any bank set up may be chosen; its own number (the special account holding it) picks
    // the cheque-number slot.
    const int choice =
        h_.bankCount > 1 ? vendors::ChooseBank(ws_, {h_.bankList.begin() + 1, h_.bankList.begin() + 1 + h_.bankCount}) : 1;
    p.bankAccount = PadToWidth(h_.bankList[static_cast<size_t>(choice)], 6);
    // The place in the list serves only until the bank's own number is found. If banks 1 and 3 are
    // set up, choosing the second entry gives 2 here, and the match on its account changes it to
    // 3.
    p.bank = choice;
    for (const vendors::BankEntry& bank :
         vendors::BuildBankList(ws_, {vmsc::SpareFile, vpay::AccountIndex, vpay::AccountFile}))
        if (bank.account == p.bankAccount) {
            p.bank = bank.bank;
            break;
        }

    double rate = library::effectiveRate(h_.vendorRate);
    const ledger::AccountLookup bank = findAccount(p.bankAccount);
    // Asked only for a vendor other than the cash vendor, with a rate other than 1 and a currency
    // unlike the home one, and when there is more than one bank. In the other cases the vendor's
    // rate stands.
    if (!cashVendor() && rate != 1.0 && TrimRight(h_.vendorCurrency) != TrimRight(ws_.state.countryCode) &&
        h_.bankCount > 1) {
        // Only the rate is used afterwards; the converted amount is dropped. For a payment of
        // 100.00 converted to 135.00 the rate becomes 1.35, and a bank holding the vendor's funds
        // gives 1.0.
        double converted = 0;
        rate = AskBankCurrency(ws_, bank.record.description, h_.paymentAmount, converted, rate);
    }
    blankRow(24);
    ws_.screen.printAt(24, 14, "Post to Bank in division   , profit center   .");
    if (!chooseSide(p.bankAccount, p.bankDivision, p.bankProfitCentre)) return;
    blankRow(24);

    ws_.screen.printAt(24, 20, "Do you wish to post this entry (y/n)?");
    library::FieldEdit field = rowField(58, 1);
    field.yesNo = 1;
    library::SPINPUT(ws_, field);
    blankRow(24);
    if (library::UpperCase(TrimRight(field.text)) != "Y") return;

    m.cashVendor = cashVendor();
    m.invoiceNumber = invoiceNumber_;
    m.comment = comment_;
    // These are the lines of the last totals run, the same ones written to the G/L work file.
    m.distribution = written_;
    m.purchase = vendors::PurchasePostingForPeriod(h_.periodNumber, library::SetYearCodes(parameters_));
    p.vendorRecord = h_.vendorRecordNumber;
    p.vendorCode = PadToWidth(h_.vendorCode, 6);
    p.vendorName = PadToWidth(h_.vendorName, 30);
    p.vendorCurrency = PadToWidth(h_.vendorCurrency, 1);
    p.countryCode = ws_.state.countryCode;
    p.transactionType = h_.transactionType;
    p.sign = reversal() ? -1 : 1;
    p.chequeNumber = h_.chequeNumber;
    p.computerCheque = computerCheque_;
    p.paymentDate = h_.paymentDate;
    p.periodNumber = h_.periodNumber;
    p.paymentAmount = h_.paymentAmount;
    p.payablesAccount = h_.payablesAccount;
    p.exchangeAccount = h_.exchangeAccount;
    p.salesTaxAccount = h_.salesTaxAccount;
    // The rate after the currency question, which may differ from the one in the hand-over.
    p.vendorRate = rate;

    const MiscOutcome outcome = PostMiscEntry(ws_, m);
    if (!outcome.message.empty()) tell(outcome.message);
    // The number returned by the posting replaces the one handed over only if the entry was
    // posted.
    if (outcome.posted) h_.chequeNumber = outcome.chequeNumber;
    // Blanked once the posting has been tried, whatever its outcome; the earlier returns keep the
    // vendor code for payment entry.
    h_.vendorCode = Blanks(6);
}

}  // namespace

// The temporary program object lives for the whole run, since run leaves through LeaveProgram and
// does not come back here.
void VMSC0631(library::Workstation& ws) { MiscProgram(ws).run(); }

}  // namespace payments
