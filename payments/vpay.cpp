// VPAY, the payment entry program: start-up, the vendor loop and leaving, the payment
// screen, the open-item panel and the transaction header. The apply screen is in
// vpay_apply.cpp, the posting in vpay_post.cpp.
#include "payments/vpay.h"

#include <cmath>

#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "library/windows/windowdraw.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/windows/windows.h"
#include "payments/vpay_program.h"
#include "vendors/vendorcodefield.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;
using library::TrimRight;
using library::Workstation;

// Takes one vendor after another and lets the user pay, reverse or deposit against it. startUp
// must run first, because the later steps rely on its open files, special accounts and saved row
// texts. A vendorLoop round clears the last transaction, takes a vendor, lists its open items and
// steps through the header. From there a deposit goes straight to PostPayment, a miscellaneous
// disbursement leaves for VMSC, and other payments and reversals go to ApplyToInvoices. leave
// follows once vendorLoop returns false, which happens when the user exits at the vendor code.
void VPAY0631(Workstation& ws) {
    PaymentProgram program(ws);
    program.startUp();
    while (program.vendorLoop()) {
    }
    program.leave();
}

// The widths must agree with the start columns in PaymentGridCells, with one separator between
// neighbours: Inv starts at 2 and is 6 wide, so Date starts at 2 + 6 + 1 = 9, and Terms at 9 + 8 +
// 1 = 18. The last column ends at 78, which leaves 79 for the right border.
const std::vector<GridColumn>& PaymentGridColumns() {
    static const std::vector<GridColumn> columns = {{"Inv", 6},       {"Date", 8},      {"Terms", 12},
                                                    {"Open Bal", 9},  {"CashApply", 9}, {"Discount", 8},
                                                    {"Debit", 9},     {"New Bal", 9}};
    return columns;
}

// The apply screen addresses these entries by number from 1, so their order matters: 1 document, 2
// date, 3 terms, 5 open balance, 6 cash, 8 discount, 9 debit, 10 new balance. Entries 4 and 7 have
// column 0 and are not drawn, but they must stay in the list or the later numbers would shift.
const std::vector<CellSpec>& PaymentGridCells() {
    static const std::vector<CellSpec> cells = {{2, 6, 1, 0},  {9, 8, 0, 0},  {18, 12, 0, 0}, {0, 9, 0, 1},
                                                {31, 9, 0, 1}, {41, 9, 0, 1}, {0, 9, 0, 1},   {51, 8, 0, 1},
                                                {60, 9, 0, 1}, {70, 9, 0, 1}};
    return cells;
}

// =======================================================================================
// Drawing and messages

void PaymentProgram::normal() { library::draw::normalColours(ws_); }
void PaymentProgram::highlight() { library::draw::highlightColours(ws_); }
bool PaymentProgram::isKey(const std::string& key, int slot) const {
    return library::draw::isKey(ws_, key, static_cast<library::KeySlot>(slot));
}
// The normal colours are set again after the message, so a caller can go on printing without
// restoring them itself.
void PaymentProgram::tell(const std::string& message, int colourSlot, int row) {
    library::SPSPACE(ws_, message, row, colour(colourSlot));
    normal();
}
void PaymentProgram::blankRow(int row) { library::draw::blankRow(ws_, row); }
// The row is blanked first, so a shorter text leaves nothing behind of a longer one.
void PaymentProgram::centre(int row, const std::string& text) {
    blankRow(row);
    const std::string shown = library::CentreText(ws_, text);
    ws_.screen.printAt(row, 1, shown);
    normal();
}
// The answer comes back trimmed and in upper case, so callers can compare it with "Y" and "N"
// directly. They must still cope with an answer that is neither.
std::string PaymentProgram::askYesNo(int row, int column, const std::string& offered) {
    library::FieldEdit field;
    field.row = row;
    field.column = column;
    field.width = 1;
    field.yesNo = 1;
    field.clearWidth = 1;
    field.text = offered;
    library::SPINPUT(ws_, field);
    return library::UpperCase(TrimRight(field.text));
}

// Tests the vendor code currently in the header, so that code must be set before any step that
// branches on this, such as ShowOpenItems or the header steps. Padding to 6 lets a shorter code
// compare correctly.
bool PaymentProgram::cashVendor() const { return PadToWidth(h_.vendorCode, 6) == vendors::CashVendorCode; }

// =======================================================================================
// Start-up

void PaymentProgram::startUp() {
    library::StartProgram(ws_, "VPAY");
    // This is a comparison of text, not of numbers: "9" passes and "8" does not. The result
    // decides whether the ledger-only choice is offered.
    session_.levelNine = ws_.state.userLevel > std::string("8");
    // On return from VMSC the screen is left standing: it is not cleared here, and
    // DrawPaymentScreen skips the header frame.
    session_.returned = ws_.state.callerProgram == library::ProgramName(ws_.state, "VMSC");
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
    ws_.screen.setBorder(colour(library::borderColour));
    if (!session_.returned) ws_.screen.clear();
    h_.bankCount = 0;
    // SpareFile is a shared slot: it serves here for the closing date, then in readAccounts for
    // the bank list and the special accounts, and is closed there.
    session_.closedBefore = ReadClosedBefore(ws_, vpay::SpareFile);
    library::OpenAccountIndex(ws_, vpay::AccountIndex);
    session_.accountIndexCount = ws_.files.readCount(vpay::AccountIndex);
    library::OpenAccountFile(ws_, vpay::AccountFile);
    // Needs the account index and account file opened just above, since the bank list is built
    // from them. It also checks the set-up before the vendor, ledger and work files are opened.
    readAccounts();

    library::OpenVendorIndex(ws_, vpay::VendorIndex);
    session_.vendorIndexCount = ws_.files.readCount(vpay::VendorIndex);
    library::OpenVendorFile(ws_, vpay::VendorFile);
    library::OpenLedgerFile(ws_, vpay::LedgerFile);
    library::OpenBalanceFile(ws_, vpay::BalanceFile);
    CreatePaymentWorkFiles(ws_, {vpay::OpenItemFile, vpay::GlWorkFile});

    // Runs before the first vendor is asked for, because it also builds the row texts that
    // showVendorLine and ShowOpenItems print.
    DrawPaymentScreen();
    gridColumns_ = ReadGridColumns(ws_, 9, PaymentGridColumns(), 6);
    cells_ = ReadGridCells(PaymentGridCells());
    // A blank code makes the first vendor prompt start empty. Later rounds offer the vendor last
    // used, as vendorLoop leaves code and name in place.
    h_.vendorCode = Blanks(6);
    h_.vendorName.clear();
}

void PaymentProgram::readAccounts() {
    session_.banks = vendors::BuildBankList(ws_, {vpay::SpareFile, vpay::AccountIndex, vpay::AccountFile});
    // The header's bank list counts from 1 and takes at most three banks, while the session keeps
    // the full list. With five banks, slots 1 to 3 are filled and bankCount is 3.
    for (size_t k = 0; k < session_.banks.size() && k < 3; ++k) h_.bankList[k + 1] = session_.banks[k].text;
    h_.bankCount = static_cast<int16_t>(std::min<size_t>(session_.banks.size(), 3));

    library::OpenSpecialAccounts(ws_, vpay::SpareFile);
    const ledger::SpecialAccounts specials = ledger::ReadSpecialAccounts(ws_, vpay::SpareFile);
    ws_.files.close(vpay::SpareFile);
    // Account numbers are padded to 6, so a missing one is still recognised by IsBlank below.
    const auto account = [&](int k) { return PadToWidth(specials.account(k), 6); };
    const std::string& country = ws_.state.countryCode;
    h_.payablesAccount = account(ledger::special::AccountsPayable);
    h_.discountAccount = account(ledger::special::DiscountTaken);
    // The sales tax account is read for these two country codes alone, and the set-up check below
    // does not ask for it.
    if (country == "B" || country == "C") h_.salesTaxAccount = account(ledger::special::GstCredit);
    h_.exchangeAccount = account(ledger::special::CurrencyHolding);
    h_.interestAccount = account(ledger::special::FinanceChargesPaid);
    session_.depositsAccount = account(ledger::special::DepositsToVendors);
    // Keeps the payables account as it was read, apart from the header field of the same value.
    session_.savedPayablesAccount = h_.payablesAccount;
    // Without a deposits account of its own, a company books deposits to the payables account.
    // Because of this fallback the check below finds the deposits account blank only when the
    // payables account is blank too.
    if (IsBlank(session_.depositsAccount)) session_.depositsAccount = h_.payablesAccount;

    if (h_.bankCount == 0 || IsBlank(h_.payablesAccount) || IsBlank(session_.depositsAccount) ||
        IsBlank(h_.discountAccount) || IsBlank(h_.interestAccount))
        accountsMissing("Accounts not set up.", 24);
}

// The message is shown before control passes to the LKEY program, and keepCaller is set for that
// hand-over. It serves both the start-up check and the check for a foreign currency vendor.
void PaymentProgram::accountsMissing(const std::string& message, int row) {
    tell(message, library::messageColour, row);
    library::Leaving leaving;
    leaving.target = library::ProgramName(ws_.state, "LKEY");
    leaving.keepCaller = true;
    library::LeaveProgram(ws_, leaving);
}

// Builds the row texts in every case, but draws the header frame only when the program was not
// entered from VMSC. The open-item panel at the bottom is drawn both times.
void PaymentProgram::DrawPaymentScreen() {
    const auto& box = ws_.state.boxChars;
    const std::string bar = box[19];
    // The five widths must match the runs and the headings below: 20 + 15 + 10 + 12 + 16 = 73,
    // plus 6 bars, fills columns 1 to 79. The header steps print at fixed columns inside these
    // boxes.
    session_.headerRowText = bar + Blanks(20) + bar + Blanks(15) + bar + Blanks(10) + bar + Blanks(12) + bar + Blanks(16) + bar;
    const bool cheque = ws_.state.countryCode == "B" || ws_.state.countryCode == "C";
    // Both spellings are padded to ten characters, so the box keeps its width.
    session_.chequeHeading = cheque ? "  Cheque  " : "  Check   ";
    const auto repeat = [](const std::string& piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += piece;
        return s;
    };
    const std::vector<int> runs = {20, 15, 10, 12, 16};
    // Joins the runs with the joint character and closes the last one with the right corner, so
    // the same code draws the top and bottom of the frame.
    const auto frameRow = [&](int left, int joint, int right) {
        std::string s = box[static_cast<size_t>(left)];
        for (size_t i = 0; i < runs.size(); ++i)
            s += repeat(box[20], runs[i]) + box[static_cast<size_t>(i + 1 < runs.size() ? joint : right)];
        return s;
    };
    if (!session_.returned) {
        ws_.screen.clear();
        highlight();
        ws_.screen.printAt(1, 2, Blanks(41));
        ws_.screen.printAt(1, 44, Blanks(11));
        ws_.screen.printAt(1, 56, Blanks(23));
        ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
        ws_.screen.printAt(2, 1, frameRow(11, 15, 12));
        const std::vector<std::string> headings = {"  Transaction Type  ", " Apply Method  ", session_.chequeHeading,
                                                   "    Date    ", "  Cash Payment  "};
        int col = 1;
        for (const std::string& h : headings) {
            ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
            ws_.screen.printAt(3, col, bar);
            highlight();
            ws_.screen.printAt(3, col + 1, h);
            // Moves past the bar and the heading, which puts the bars at columns 1, 22, 38, 49 and
            // 62, with the closing one at 79.
            col += 1 + static_cast<int>(h.size());
        }
        ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
        ws_.screen.printAt(3, col, bar);
        ws_.screen.printAt(4, 1, session_.headerRowText);
        ws_.screen.printAt(5, 1, frameRow(13, 17, 14));
        ws_.screen.setColour(15, colour(library::backgroundColour));
        ws_.screen.printAt(6, 2, "Balance:");
        ws_.screen.printAt(6, 56, "Unapplied Dr:");
    }
    // The open-item panel: three groups of document, date and balance.
    const std::string v = box[8], h = box[9];
    std::string top = box[0], heads = v, mid = v, bottom = box[2];
    // A group takes 6 + 8 + 9 characters and three lines, 26 in all, which is the step
    // ShowOpenItems uses to find the column of a group. Three groups and the left edge make 79.
    for (int g = 0; g < 3; ++g) {
        const bool last = g == 2;
        top += repeat(h, 6) + box[4] + repeat(h, 8) + box[4] + repeat(h, 9) + (last ? box[1] : box[4]);
        heads += " Inv  " + v + "  Date  " + v + " Balance " + v;
        mid += Blanks(6) + v + Blanks(8) + v + Blanks(9) + v;
        bottom += repeat(h, 6) + box[6] + repeat(h, 8) + box[6] + repeat(h, 9) + (last ? box[3] : box[6]);
    }
    // The empty panel row is kept because ShowOpenItems and the end of ApplyToInvoices print it to
    // wipe old items.
    session_.panelRowText = mid;
    ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
    ws_.screen.printAt(17, 1, top);
    ws_.screen.printAt(18, 1, heads);
    for (int r = 19; r <= 22; ++r) ws_.screen.printAt(r, 1, mid);
    ws_.screen.printAt(23, 1, bottom);
    normal();
}

// Printing the empty header row wipes the type, method, cheque number, date and amount of the
// previous transaction. The balance figures in row 6 are blanked for the same reason.
void PaymentProgram::showVendorLine() {
    highlight();
    ws_.screen.printAt(1, 3, PadToWidth(h_.vendorCode, 6) + " - " + PadToWidth(h_.vendorName, 30));
    ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
    ws_.screen.printAt(4, 1, session_.headerRowText);
    normal();
    ws_.screen.printAt(6, 10, Blanks(14));
    ws_.screen.printAt(6, 43, Blanks(10));
    ws_.screen.printAt(6, 69, Blanks(10));
}

// =======================================================================================
// The vendor loop

void PaymentProgram::resetTransaction() {
    t_.interest = 0;
    t_.grid.clear();
    t_.items = {};
    t_.built = false;
    t_.pool = 0;
    t_.commit = {};
    // paymentDate and rememberedDate start out equal. EnterPaymentDate compares them later to see
    // whether the open items were built for another date.
    h_.paymentDate = ws_.state.accountingDate;
    t_.rememberedDate = ws_.state.accountingDate;
    h_.paymentAmount = 0;
}

// Returns true to ask for another vendor and false to end the program. A key other than exit, or a
// code without a record, also returns true, so the prompt simply comes up again.
bool PaymentProgram::vendorLoop() {
    blankRow(24);
    ws_.screen.printAt(24, 9, "Enter vendor code: " + PadToWidth(h_.vendorCode, 6) + " - " + h_.vendorName);
    // Starts from the home currency with rate 1, so a foreign vendor's rate does not carry over to
    // the next vendor. The cash vendor keeps these values, as its branch returns before the
    // currency test.
    h_.vendorRate = 1.0f;
    t_.discountRate = 1.0;
    h_.vendorCurrency = ws_.state.countryCode.substr(0, 1);
    t_.convertedAmount = 0;

    library::KeyedField field = vendors::VendorCodeField(
        vendors::VendorKeySources(vpay::VendorIndex, noOverflow_, session_.vendorIndexCount), vpay::VendorFile, 24, 28,
        24, 37);
    field.sources.list = nullptr;
    field.sources.listHigh = 0;
    field.windowListCount = 0;
    library::KeyedFieldState state;
    state.key = PadToWidth(h_.vendorCode, 6);
    library::SPSWSCRO(ws_, field, state);
    const std::string code = PadToWidth(state.key, 6);
    blankRow(24);
    // Must come before the open items are built and the header is entered, because both start from
    // the dates set here.
    resetTransaction();
    if (isExit(state.exitKey)) return false;

    // The cash vendor stands for one-time payees, so the name is typed instead of taken from the
    // record. No open items are built for it here, and ChooseApplyMethod gives it a miscellaneous
    // disbursement without asking.
    if (code == vendors::CashVendorCode) {
        ws_.screen.printAt(24, 18, "Vendor name?");
        library::FieldEdit name;
        name.row = 24;
        name.column = 31;
        name.width = 30;
        name.clearWidth = 30;
        library::SPSWITCH(ws_, name, "");
        blankRow(24);
        h_.vendorName = PadToWidth(name.text, 30);
        h_.vendorCode = code;
        h_.vendorRecordNumber = static_cast<int16_t>(state.pointer);
        showVendorLine();
        EnterPaymentHeader();
        return true;
    }
    // Without a positive record pointer there is no vendor to read, so the file access below must
    // not be reached.
    if (!state.exitKey.empty() || state.pointer <= 0) return true;

    ws_.files.get(vpay::VendorFile, state.pointer);
    const vendors::VendorRecord vendor = vendors::VendorRecord::unpack(ws_.files.buffer(vpay::VendorFile).whole());
    h_.vendorRecordNumber = static_cast<int16_t>(state.pointer);
    h_.vendorCode = PadToWidth(vendor.vendorCode, 6);
    h_.vendorName = PadToWidth(vendor.vendorName, 30);
    h_.vendorCurrency = PadToWidth(vendor.currencyCode, 1);
    // A vendor in another currency needs the currency holding account, which start-up does not
    // insist on. The rate is stored as float in vendorRate and unshortened in discountRate.
    if (TrimRight(vendor.currencyCode) != TrimRight(ws_.state.countryCode)) {
        if (IsBlank(h_.exchangeAccount)) accountsMissing("Special accounts not set up.", 25);
        h_.vendorRate = static_cast<float>(library::effectiveRate(ws_.state.exchangeRate));
        t_.discountRate = library::effectiveRate(ws_.state.exchangeRate);
    }
    showVendorLine();
    // The type has not been chosen yet, but building the open items needs one, so payment is
    // assumed. EnterPaymentDate rebuilds the list if a reversal is chosen.
    h_.transactionType = "P";
    // Comes before the header because ChooseApplyMethod picks its preselected entry from the
    // vendor balance and the number of open invoices.
    buildOpenItems();
    EnterPaymentHeader();
    return true;
}

// =======================================================================================
// Leaving

void PaymentProgram::leave() {
    // The work files are unlocked before the files are closed, and their names are handed to
    // LeaveProgram along with the target menu.
    UnlockPaymentWorkFiles(ws_, {vpay::OpenItemFile, vpay::GlWorkFile});
    library::SPCLOSE(ws_);
    library::Leaving leaving;
    leaving.message = "Returning to a/p menu. Please wait ...";
    leaving.target = library::MenuName(ws_.state);
    for (const std::string& stem : PaymentWorkStems(ws_)) leaving.workFiles.push_back({stem, vpay::SpareFile});
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Open items

void PaymentProgram::buildOpenItems() {
    t_.items = BuildOpenItems(ws_, vpay::VendorFile, vpay::LedgerFile, vpay::OpenItemFile, h_.vendorRecordNumber,
                              h_.vendorCode, h_.paymentDate, h_.transactionType);
    // Stays false for the cash vendor, which can still get here through a reversal; ShowOpenItems
    // then leaves the panel empty.
    t_.built = !cashVendor();
    // A rebuilt list can be shorter than the old one, so the panel goes back to its first page.
    t_.panelPage = 1;
    ShowOpenItems();
}

// The sign of the balance is shown in words: 125.50 appears as a credit with "cr", -125.50 as
// 125.50 with "dr". The panel rows are wiped before anything is printed, so a page that is not
// full shows no items of the page before.
void PaymentProgram::ShowOpenItems() {
    const double balance = t_.items.vendorBalance;
    ws_.screen.setColour(15, colour(library::backgroundColour));
    std::string text = library::FormatWithMask(std::abs(balance), "########.##");
    text += balance > 0 ? " cr" : balance < 0 ? " dr" : "   ";
    if (!cashVendor()) ws_.screen.printAt(6, 10, text);
    ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
    for (int r = 19; r <= 22; ++r) ws_.screen.printAt(r, 1, session_.panelRowText);
    if (cashVendor() || !t_.built) {
        normal();
        return;
    }
    const int first = (t_.panelPage - 1) * PanelLinesPerPage;
    for (int k = 0; k < PanelLinesPerPage; ++k) {
        const size_t index = static_cast<size_t>(first + k);
        if (index >= t_.items.lines.size()) break;
        const OpenItemLine& line = t_.items.lines[index];
        // Items run down four rows and then on to the next group: item k = 5 lands on row 19 + 1 =
        // 20 and column 2 + 26 = 28.
        const int row = 19 + k % 4, col = 2 + 26 * (k / 4);
        // A debit is listed under its debit note number and in its own colour, because that number
        // is what the user types after entering 'DEBIT' in the grid.
        if (line.isDebit()) {
            ws_.screen.setColour(15, colour(library::backgroundColour));
            ws_.screen.printAt(row, col, line.debitNumber());
        } else {
            normal();
            ws_.screen.printAt(row, col, line.document);
        }
        normal();
        ws_.screen.printAt(row, col + 7, line.date);
        ws_.screen.printAt(row, col + 16, library::FormatWithMask(line.openBalance, "######.##"));
    }
    normal();
}

// =======================================================================================
// The transaction header

void PaymentProgram::EnterPaymentHeader() {
    bool done = false;
    // A new header starts without a cheque number but with the date last accepted.
    h_.chequeNumber.clear();
    h_.paymentDate = t_.rememberedDate;
    auto runStep = [&](int step) {
        switch (step) {
        case 0: return ChooseTransactionType(done);
        case 1: return ChooseApplyMethod(done);
        case 2: return EnterChequeNumber(done);
        case 3: return EnterPaymentDate(done);
        default: return EnterPaymentAmount(done);
        }
    };
    int step = 0;
    // Walks steps 0 to 4 in order: Next goes one further, Back one back, and Back at step 0 gives
    // up the header. A step that sets done ends the walk before its result is looked at, so an
    // exit at any step posts nothing.
    while (!done && step < 5) {
        const Step s = runStep(step);
        if (done) break;
        if (s == Step::Back) {
            if (step == 0) done = true;
            else --step;
        } else {
            ++step;
        }
    }
    blankRow(24);
    if (done) return;
    // Tested after all five steps, so that type, cheque number, date and amount are complete when
    // control passes to VMSC. The work files are unlocked first.
    if (h_.applyMethod == "M") {
        UnlockPaymentWorkFiles(ws_, {vpay::OpenItemFile, vpay::GlWorkFile});
        library::Leaving leaving;
        leaving.target = library::ProgramName(ws_.state, "VMSC");
        library::LeaveProgram(ws_, leaving);
    }
    // A sign of 1 lowers the open balances. ApplyToInvoices sets -1 for a reversal.
    t_.sign = 1;
    if (h_.transactionType == "D") {
        t_.computerCheque = AskComputerCheque(ws_, h_.transactionType);
        // A deposit is not applied to documents, so it goes to posting with an empty commit. The
        // amount comes from EnterPaymentAmount instead of the grid.
        t_.commit = {};
        PostPayment();
    } else {
        ApplyToInvoices();
    }
}

// Choosing the ledger-only entry is not an answer: it sets a flag, shows the mark in row 1 and
// brings the menu up again without that entry. Exit sets done, while the up key returns Back
// unless the flag is set.
Step PaymentProgram::ChooseTransactionType(bool& done) {
    const bool cheque = ws_.state.countryCode == "B" || ws_.state.countryCode == "C";
    const std::string reversal = cheque ? "Cheque reversal" : "Check reversal";
    h_.transactionType.clear();
    t_.ledgerOnly = false;
    if (session_.levelNine) {
        highlight();
        ws_.screen.printAt(1, 45, Blanks(9));
        normal();
    }
    const bool fourItems = !cashVendor() && session_.levelNine;
    for (;;) {
        // Entry 0 is a blank because choices count from 1. The order must follow the letters
        // "PCDS" below; the entries a user may not have are at the end, so leaving them out does
        // not shift the others.
        std::vector<std::string> entries = {"", "Payment", reversal};
        if (!cashVendor()) entries.push_back("Deposit");
        if (fourItems && !t_.ledgerOnly) entries.push_back("A/P ledger only");
        int count = static_cast<int>(entries.size()) - 1, row = 0, column = 0, choice = 1;
        std::string style;
        library::SPOPTWIN(ws_, row, column, "Transaction Type", count, entries, style, choice);
        if (isKey(style, library::keyUp)) {
            // The first up key takes back the ledger-only choice, and the next one leaves the
            // step.
            if (t_.ledgerOnly) {
                t_.ledgerOnly = false;
                highlight();
                ws_.screen.printAt(1, 45, Blanks(9));
                normal();
                continue;
            }
            return Step::Back;
        }
        if (isExit(style)) {
            done = true;
            return Step::Done;
        }
        // Also guards the lookup in the letters below, since a choice of 0 would index before the
        // first one.
        if (choice < 1 || choice > count) continue;
        const char letter = "PCDS"[choice - 1];
        if (letter == 'S') {
            t_.ledgerOnly = true;
            highlight();
            ws_.screen.printAt(1, 45, " Ledger ");
            normal();
            continue;
        }
        h_.transactionType = std::string(1, letter);
        const char* shown = letter == 'P' ? "Payment        " : letter == 'C' ? "Check Reversal" : "Deposit       ";
        normal();
        ws_.screen.printAt(4, 5, shown);
        return Step::Next;
    }
}

// Cash vendor and deposit have one possible method, which is set without a menu. Otherwise the
// entries and the string of letters are built side by side, and the choice picks the letter at the
// same position; a new entry needs its letter in the same place.
Step PaymentProgram::ChooseApplyMethod(bool& done) {
    normal();
    if (cashVendor()) {
        h_.applyMethod = "M";
        ws_.screen.printAt(4, 23, "Misc. disburse.");
        return Step::Next;
    }
    if (h_.transactionType == "D") {
        h_.applyMethod = "C";
        ws_.screen.printAt(4, 23, "To 'DEBIT '    ");
        return Step::Next;
    }
    std::vector<std::string> entries{""};
    std::string letters;
    int preselected = 1;
    // Rounding to cents keeps a remainder such as 0.004 from counting as a balance.
    const bool zeroBalance = RoundReal(t_.items.vendorBalance, 2) == 0;
    const bool reversal = h_.transactionType == "C";
    if (t_.ledgerOnly && reversal) {
        entries.push_back("Select manually");
        letters = "S";
    } else if (t_.ledgerOnly) {
        entries.insert(entries.end(), {"Pay all invoices", "Due invoices", "Select manually"});
        letters = "PDS";
        preselected = t_.items.openInvoiceCount == 1 ? 1 : 3;
    } else if (reversal) {
        entries.insert(entries.end(), {"Select manually", "Misc. disbursements"});
        letters = "SM";
        preselected = zeroBalance ? 2 : 1;
    } else {
        entries.insert(entries.end(), {"Pay all invoices", "Due invoices", "Select manually", "Misc. disbursements"});
        letters = "PDSM";
        // With nothing owed, entry 4 (miscellaneous) is preselected; with a balance and one open
        // invoice, entry 1 (pay all); otherwise entry 3 (select manually).
        preselected = zeroBalance ? 4 : t_.items.openInvoiceCount == 1 ? 1 : 3;
    }
    for (;;) {
        int count = static_cast<int>(entries.size()) - 1, row = 0, column = 0, choice = preselected;
        std::string style;
        library::SPOPTWIN(ws_, row, column, "Apply Method", count, entries, style, choice);
        if (isKey(style, library::keyUp)) return Step::Back;
        if (isExit(style)) {
            done = true;
            return Step::Done;
        }
        if (choice < 1 || choice > count) continue;
        const char letter = letters[static_cast<size_t>(choice - 1)];
        h_.applyMethod = std::string(1, letter);
        const char* shown = letter == 'P'   ? "All invoices "
                            : letter == 'D' ? "Pay due invoice"
                            : letter == 'S' ? "Select manually"
                                            : "Misc. disburse.";
        normal();
        ws_.screen.printAt(4, 23, shown);
        return Step::Next;
    }
}

// A blank entry means the next number for a payment or deposit, but a reversal must name its
// cheque. The number is kept right-justified in 6 characters, so "123" is stored with three
// leading blanks.
Step PaymentProgram::EnterChequeNumber(bool& done) {
    const auto hint = [&] {
        blankRow(24);
        const std::string text = library::CentreText(ws_, "Clear any entry, press <enter> for next number.");
        ws_.screen.setForeground(23);
        ws_.screen.printAt(24, 1, text);
        normal();
    };
    hint();
    // When the user steps back to this field, the number entered before is offered again without
    // its leading blanks. The "NEXT #" marker is turned into an empty field, so it is not taken
    // for a typed number.
    std::string current = h_.chequeNumber == "NEXT #" ? std::string() : library::TrimLeft(h_.chequeNumber);
    h_.chequeNumber = Blanks(6);
    for (;;) {
        library::FieldEdit field;
        field.row = 4;
        field.column = 41;
        field.width = 6;
        field.upperCase = 1;
        field.exitMode = -1;
        field.clearWidth = 6;
        field.text = current;
        library::SPSWITCH(ws_, field, "");
        const std::string answer = TrimRight(field.text);
        if (isExit(field.exitKey)) {
            done = true;
            return Step::Done;
        }
        if (isKey(field.exitKey, library::keyUp)) {
            blankRow(24);
            return Step::Back;
        }
        if (IsBlank(answer)) {
            if (h_.transactionType == "C") {
                ws_.screen.beep();
                tell("You must put in a number.");
                hint();
                current.clear();
                continue;
            }
            h_.chequeNumber = "NEXT #";
            ws_.screen.setForeground(23);
            ws_.screen.printAt(4, 41, "next #");
            normal();
        } else {
            h_.chequeNumber = library::RightJustify(answer, 6);
            normal();
            ws_.screen.printAt(4, 41, h_.chequeNumber);
        }
        blankRow(24);
        return Step::Next;
    }
}

Step PaymentProgram::EnterPaymentDate(bool& done) {
    std::string answer;
    for (;;) {
        library::DateField field;
        field.row = 4;
        field.column = 52;
        field.exitKeys = -1;
        // Ledger-only entries may carry a date outside the fiscal years, other entries may not.
        field.mode = t_.ledgerOnly ? library::DateMustExist : library::DateInFiscalYears;
        field.date = h_.paymentDate;
        library::SPDATE(ws_, field);
        h_.paymentDate = field.date;
        if (isExit(field.exitKey)) {
            done = true;
            return Step::Done;
        }
        if (isKey(field.exitKey, library::keyUp)) return Step::Back;
        // A date equal to closedBefore is refused as well; the first one accepted is the day
        // after. A blank closedBefore sets no limit.
        if (!IsBlank(session_.closedBefore) && !(session_.closedBefore < h_.paymentDate)) {
            tell(library::ClosedPeriodMessage(session_.closedBefore));
            continue;
        }
        if (ws_.state.currentPeriod == ws_.state.lastDatePeriod) {
            answer = "Y";
            break;
        }
        blankRow(24);
        ws_.screen.printAt(24, 3, "Not in current period, continue?");
        answer = askYesNo(24, 56);
        blankRow(24);
        // "N" gives up the whole transaction, not just the date. An answer that is neither "Y" nor
        // "N" leads back to the date field.
        if (answer == "N") {
            done = true;
            return Step::Done;
        }
        if (answer == "Y") break;
    }
    const int period = ws_.state.lastDatePeriod;
    h_.periodNumber = static_cast<int16_t>(period);
    h_.periodSuffix = ledger::PeriodSuffix(period);
    std::string monthEnd;
    // Periods 1 to 36 cover three years of twelve. Period 14 gives year 13 / 12 + 1 = 2 and month
    // 13 % 12 + 1 = 2, and purchaseYearField becomes 18. Outside this range the table of period
    // ends must not be read.
    if (period >= 1 && period <= 36) {
        const int year = (period - 1) / 12 + 1;
        h_.purchaseYearField = static_cast<int16_t>(16 + year);
        monthEnd = ws_.state.periodEndDates[static_cast<size_t>(year)][static_cast<size_t>((period - 1) % 12 + 1)];
    }
    highlight();
    // A ledger-only date outside the three fiscal years has no month end to show.
    ws_.screen.printAt(1, 57, monthEnd.empty() ? Blanks(21) : "Month Ending " + library::FormatDateDotted(monthEnd));
    normal();
    if (h_.transactionType == "C" ||
        (h_.transactionType != "D" && h_.applyMethod != "M" && h_.paymentDate != t_.rememberedDate))
        buildOpenItems();
    // Set after the comparison above; set earlier, a changed date would go unnoticed and the open
    // items would stay as built for the old one.
    t_.rememberedDate = h_.paymentDate;
    return Step::Next;
}

// The amount is typed for a deposit or a miscellaneous disbursement. For other payments and
// reversals it stays 0 here, and ShowPaymentTotals adds it up from the grid.
Step PaymentProgram::EnterPaymentAmount(bool& done) {
    h_.paymentAmount = 0;
    if (h_.transactionType != "D" && h_.applyMethod != "M") return Step::Next;
    for (;;) {
        library::FieldEdit field;
        field.row = 4;
        field.column = 66;
        field.width = 10;
        field.numeric = 1;
        field.exitMode = -1;
        field.clearWidth = 10;
        library::SPINPUT(ws_, field);
        if (isExit(field.exitKey)) {
            done = true;
            return Step::Done;
        }
        if (isKey(field.exitKey, library::keyUp)) return Step::Back;
        const double value = RoundReal(library::FieldValue(field.text), 2);
        // Tested after rounding, so an entry of 0.004 counts as zero and is asked for again.
        if (value > 0) {
            h_.paymentAmount = value;
            normal();
            ws_.screen.printAt(4, 66, library::FormatWithMask(value, "#######.##"));
            return Step::Next;
        }
        ws_.screen.beep();
    }
}

}  // namespace payments
