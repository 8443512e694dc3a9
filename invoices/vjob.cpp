// VJOB, the job purchase allocation program: start-up, the choice of mode, the vendor and
// invoice selection of adjust mode with the read-back of an earlier allocation, and
// leaving. The grid and its cells follow in vjob_grid.cpp.
#include "invoices/vjob.h"

#include <cmath>

#include "invoices/vjob_program.h"
#include "ledger/accountnumberfield.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorcodefield.h"
#include "vendors/vendorfile.h"

namespace invoices {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::TrimRight;
using library::Workstation;

// Runs the job allocation from start to finish. The calling program decides the mode: called from
// invoice posting, it allocates one amount handed over in ws_.tail.job and goes back; called from
// the job menu, it lets the operator pick vendor and invoice again and again, loads the earlier
// allocation into the grid and hands it to EnterJobAllocation.
void VJOB0631(Workstation& ws) {
    JobAllocationProgram program(ws);
    program.run();
}

namespace {

const std::vector<std::string> ExplanationLines = {
    "     This procedure can not be used to change any of the general ledger",
    "accounts for Work in Process, Inventroy, Accounts Payable or job related ",
    "expenses, but to merely reallocate direct purchases from one open job to ",
    "another open job.",
    "     Should you need to adjust one of the general ledger accounts for a ",
    "purchased item, you must 'Post vendor invoices' to make the appropriate ",
    "journal entry."};

const std::string AmountMask = "##,###,###.##";

}  // namespace

// The code counts on leave() not coming back. If it did, posting mode would run on into
// selectionLoop, whose vendor files startUp opens only in adjust mode.
void JobAllocationProgram::run() {
    startUp();
    if (!adjustMode_) {
        EnterJobAllocation();
        leave();
    }
    selectionLoop();
    leave();
}

// =======================================================================================
// Start-up

void JobAllocationProgram::startUp() {
    library::StartProgram(ws_, "VJOB");
    const std::string caller = ws_.state.callerProgram;
    adjustMode_ = caller == library::ProgramName(ws_.state, "JBMN");
    // Only invoice posting and the job menu start this program; from anywhere else it writes
    // nothing and goes to the job menu, the way adjust mode leaves.
    if (!adjustMode_ && caller != library::ProgramName(ws_.state, "VINV")) {
        // leave() picks its message and target from adjustMode_, so the flag is set here just to
        // send it to JBMN.
        adjustMode_ = true;
        leave();
    }
    // A re-allocation posts nothing to the ledger, whatever the tail holds.
    if (adjustMode_) ws_.tail.job.amountToAllocate = 0;

    normal();
    OpenJobMaster(ws_);
    automaticHandOver_ = ReadAutomaticHandOver(ws_, jobfile::Master);
    // Comes before the screen is drawn, so an operator who answers "N" leaves before the index,
    // account and vendor files are opened.
    if (automaticHandOver_ == "Y" && adjustMode_) explanationScreen();

    // Only adjust mode clears the screen and draws the vendor and invoice box at the top; posting
    // mode has nothing to select and draws just the grid from row 8 down.
    if (adjustMode_) {
        ws_.screen.clear();
        ws_.screen.setColour(colour(library::secondHighlightColour), colour(library::backgroundColour));
        ws_.screen.printAt(1, 1, std::string(library::ReadingMessage));
        normal();
        ws_.screen.clear();
        ws_.screen.locate(1, 1);
        std::vector<int> answers;
        std::vector<std::string> titles = {"", "Vendor", "Invoice Number"};
        library::SPGDBODY(ws_, 2, 1, 1, {"", " Adjust Job Purchases"}, 2, titles, {0, 38, 38}, answers);
    }
    ws_.screen.locate(7, 1);
    std::vector<int> answers;
    std::vector<std::string> titles = {"", "T", "Job", "Phase", "Account", "Dv", "Pc", "Debit", "Credit", "Mark Up",
                                       "Job Charge"};
    library::SPGDBODY(ws_, 8, 10, 1, {"", "Page    "}, 10, titles, {0, 1, 6, 6, 7, 2, 2, 13, 13, 8, 10}, answers);
    normal();

    // Rounded before the tests for zero below, so a residue such as 0.001 counts as nothing to
    // allocate.
    ws_.tail.job.amountToAllocate = library::RoundReal(ws_.tail.job.amountToAllocate, 2);
    // The special accounts are needed only when there is an amount to allocate. Adjust mode has
    // set the amount to zero, so it skips this check and also the amount on row 7.
    if (ws_.tail.job.amountToAllocate != 0) readSpecialAccounts();
    openFiles();

    blankRow(22);
    blankRow(7, 1, 60);
    if (ws_.tail.job.amountToAllocate != 0) {
        ws_.screen.printAt(7, 1, "Work in process amount");
        showAmount(7, ws_.tail.job.amountToAllocate);
    }
    blankRow(24);
    allocatedTotal_ = 0;
    grid_.clear();

    if (adjustMode_) {
        library::OpenVendorIndex(ws_, vjob::VendorIndex);
        vendorIndexCount_ = ws_.files.readCount(vjob::VendorIndex);
        library::OpenVendorFile(ws_, vjob::VendorFile);
        library::OpenLedgerFile(ws_, vjob::LedgerFile);
        vendors::VendorFileHeader header;
        // Record 1 holds the file header. An empty file has no such record to get, so the default
        // header is left in place for the test below.
        if (ws_.files.lengthBytes(vjob::VendorFile) > 0) {
            ws_.files.get(vjob::VendorFile, 1);
            header = vendors::VendorFileHeader::unpack(ws_.files.buffer(vjob::VendorFile).whole());
        }
        // Without an active vendor there is nothing to choose in selectionLoop, so the program
        // says so and leaves.
        if (header.activeVendors == 0) {
            ws_.screen.beep();
            tell("The vendor file is empty.");
            leave();
        }
    }
}

void JobAllocationProgram::explanationScreen() {
    ws_.screen.clear();
    library::SPBORDER(ws_, 1, 20);
    ws_.screen.printAt(2, 30, "Adjust Job Purchases");
    ws_.screen.printAt(3, 30, library::draw::repeat(library::draw::box(ws_, 20), 20));
    for (size_t i = 0; i < ExplanationLines.size(); ++i)
        ws_.screen.printAt(5 + static_cast<int>(i), 4, ExplanationLines[i]);
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, "Do you wish to proceed", 24, column, 0, answer, colour(library::messageColour));
    normal();
    // Only "N" leaves; any other answer carries on with startUp.
    if (answer == "N") leave();
}

// The two special accounts: "@" in byte 1 of records 30 and 31, the number in bytes 2-7.
void JobAllocationProgram::readSpecialAccounts() {
    // Borrows the AccountIndex file number for the special accounts and closes it again, because
    // openFiles opens the account index under the same number. startUp must therefore call this
    // before openFiles.
    library::OpenSpecialAccounts(ws_, vjob::AccountIndex);
    const ledger::SpecialAccounts specials = ledger::ReadSpecialAccounts(ws_, vjob::AccountIndex);
    ws_.files.close(vjob::AccountIndex);
    workInProcessAccount_ = specials.account(ledger::special::WorkInProcess);
    overheadAppliedAccount_ = specials.account(ledger::special::OverheadApplied);
    // One message at most is shown: when both accounts are blank, only the work in process account
    // is reported.
    const char* missing = nullptr;
    if (IsBlank(workInProcessAccount_))
        missing = "Work in process account has not been set up.";
    else if (IsBlank(overheadAppliedAccount_))
        missing = "Overhead applied account has not been set up.";
    if (!missing) return;
    ws_.screen.beep();
    tell(missing);
    leave();
}

void JobAllocationProgram::openFiles() {
    library::OpenAccountIndex(ws_, vjob::AccountIndex);
    // The count is read only from an index that has some length; an empty one counts as 0. The job
    // index below is treated the same way.
    accountIndexCount_ = ws_.files.lengthBytes(vjob::AccountIndex) > 0 ? ws_.files.readCount(vjob::AccountIndex) : 0;
    library::OpenAccountFile(ws_, vjob::AccountFile);
    OpenJobIndex(ws_);
    jobIndexCount_ = ws_.files.lengthBytes(jobfile::Index) > 0 ? ws_.files.readCount(jobfile::Index) : 0;
    OpenJobPhaseFile(ws_);
    OpenStandardMarkupFile(ws_);
    // Reads the markups into memory, so the file has to be opened on the line before.
    markups_ = ReadStandardMarkups(ws_);
    OpenJobBudgetFile(ws_);
}

// =======================================================================================
// Adjust mode: the vendor, the invoice, the read-back

void JobAllocationProgram::selectionLoop() {
    // Each pass handles one invoice, found or not, and the exit key in either field ends the loop
    // and so the program.
    for (;;) {
        centreOnRow(24, "Press <f3> and <f4> to scroll vendor file.");
        if (!chooseVendor()) return;
        if (!chooseInvoice()) return;
        // The job purchase records are tried first because they bring back the lines of the
        // earlier allocation. The payables ledger is the second choice: it supplies only the
        // division, profit centre, date and purchase order, and the grid starts empty.
        if (readBack() || FindPostedInvoice()) {
            blankRow(22);
            showAmount(22, allocatedTotal_);
            EnterJobAllocation();
        } else {
            ws_.screen.beep();
            tell("Vendor invoice number not found.");
        }
        // Runs after a failed search as well, so no lines, total or record number carry over to
        // the next invoice.
        resetForNextInvoice();
    }
}

bool JobAllocationProgram::chooseVendor() {
    for (;;) {
        library::KeyedField field = vendors::VendorCodeField(
            vendors::VendorKeySources(vjob::VendorIndex, noOverflow_, vendorIndexCount_), vjob::VendorFile, 5, 2, 5, 9);
        field.window.prompt = "Enter vendor code";
        field.window.headings = {"Code", "Description", "", ""};
        library::KeyedFieldState state;
        // The field starts with the vendor code still in the tail, so several invoices of one
        // vendor can be adjusted without typing it again.
        state.key = PadToWidth(ws_.tail.job.vendorCode, 6);
        library::SPSCROLL(ws_, field, state);
        if (library::draw::isExitKey(ws_, state.exitKey)) return false;
        const std::string code = PadToWidth(state.key, 6);
        // A blank code is not accepted; the field is simply offered again.
        if (IsBlank(code)) continue;
        ws_.tail.job.vendorCode = code;
        blankRow(24);
        // Zero means that no vendor record goes with the code. FindPostedInvoice then gives up at
        // once, as it has no chain to walk.
        vendorRecord_ = state.pointer > 0 ? state.pointer : 0;
        if (vendorRecord_ > 0) {
            ws_.files.get(vjob::VendorFile, vendorRecord_);
            ws_.tail.job.vendorName =
                PadToWidth(vendors::VendorRecord::unpack(ws_.files.buffer(vjob::VendorFile).whole()).vendorName, 30);
        }
        return true;
    }
}

bool JobAllocationProgram::chooseInvoice() {
    for (;;) {
        library::FieldEdit field;
        field.row = 5;
        field.column = 58;
        field.width = 6;
        field.upperCase = -1;
        field.exitMode = -1;
        field.clearWidth = 6;
        library::SPINPUT(ws_, field);
        if (library::draw::isExitKey(ws_, field.exitKey)) return false;
        if (IsBlank(field.text)) continue;
        // Trailing blanks are trimmed first, or "123" followed by three blanks would already fill
        // the six places and stay on the left. Trimmed, it becomes three blanks and "123", the
        // form FindPostedInvoice gives the ledger's numbers before comparing.
        ws_.tail.job.invoiceNumber = library::RightJustify(TrimRight(field.text), 6);
        normal();
        // Shows the number again in its right-justified form, over what was typed.
        ws_.screen.printAt(5, 58, ws_.tail.job.invoiceNumber);
        return true;
    }
}

bool JobAllocationProgram::readBack() {
    OpenJobPurchaseFile(ws_);
    ReadBack back = ReadBackAllocation(ws_, ws_.tail.job.vendorCode, ws_.tail.job.invoiceNumber);
    // Nothing has been copied into the tail or the grid yet, so FindPostedInvoice starts from the
    // state resetForNextInvoice left.
    if (!back.found) return false;
    if (back.tooMany) {
        // The grid holds 360 lines: a longer invoice cannot be re-allocated whole.
        ws_.screen.beep();
        tell("This invoice has more than 360 job purchase lines; it cannot be adjusted here.");
        return false;
    }
    // The details of the earlier allocation replace those in the tail, so the new one carries the
    // same division, profit centre, date and purchase order.
    library::JobHandOver& job = ws_.tail.job;
    job.division = back.division;
    job.profitCentre = back.profitCentre;
    job.documentDate = back.documentDate;
    job.purchaseOrder = back.purchaseOrder;
    firstPurchaseRecord_ = back.firstPurchaseRecord;
    // The lines are kept twice: readBackLines_ as they were read, and grid_ as the set the
    // operator works on.
    readBackLines_ = back.lines;
    grid_.replaceLines(back.lines);
    // selectionLoop prints this total on row 22 before the grid is entered.
    allocatedTotal_ = back.allocatedTotal;
    return true;
}

// An invoice with no job purchase records: its entry in the vendor's payables ledger.
bool JobAllocationProgram::FindPostedInvoice() {
    if (vendorRecord_ <= 0) return false;
    ws_.files.get(vjob::VendorFile, vendorRecord_);
    const vendors::VendorRecord vendor = vendors::VendorRecord::unpack(ws_.files.buffer(vjob::VendorFile).whole());
    bool found = false;
    library::JobHandOver& job = ws_.tail.job;
    // The callback returns true to go on along the chain and false to stop, so the first matching
    // entry wins and later ones are not looked at.
    vendors::WalkLedgerChain(ws_, vjob::LedgerFile, vendor.firstLedgerRecord, [&](const vendors::ChainRecord& c) {
        const vendors::LedgerRecord& l = c.record;
        // Only entries of type 1 count; another type with the same document number is passed over.
        // The ledger's number is justified here because the operator's was justified in
        // chooseInvoice.
        if (l.entryType != 1 || library::RightJustify(l.documentNumber, 6) != job.invoiceNumber) return true;
        job.division = l.division;
        job.profitCentre = l.profitCentre;
        job.documentDate = l.entryDate;
        job.purchaseOrder = l.purchaseOrder;
        found = true;
        return false;
    });
    // Zero records that there are no earlier job purchase records for this invoice, where readBack
    // would have stored the first one.
    if (found) firstPurchaseRecord_ = 0;
    return found;
}

// Puts the grid, the totals and the screen back to the state before an invoice was chosen. The
// vendor code in the tail is left alone, which is what lets chooseVendor offer it again.
void JobAllocationProgram::resetForNextInvoice() {
    grid_.clear();
    readBackLines_.clear();
    allocatedTotal_ = 0;
    firstPurchaseRecord_ = 0;
    blankRow(5, 2, 38);
    blankRow(5, 58, 6);
    blankRow(7, 1, 23);
    highlight();
    ws_.screen.printAt(7, 76, Blanks(3));
    // Rows 11 to 20 are the ten grid lines, blanked inside the frame so that it need not be drawn
    // again.
    for (int row = 11; row <= 20; ++row) blankGridRow(row);
    blankRow(22);
}

// =======================================================================================
// Leaving

void JobAllocationProgram::leave() {
    blankRow(24);
    ws_.screen.locate(24, 1);
    library::Leaving leaving;
    if (adjustMode_) {
        leaving.message = "Returning to job menu. Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "JBMN");
    } else {
        leaving.message = "Returning to accounts payable posting program. " "Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "VINV");
        // The override is set only on the way back to VINV, when the tail says the work began at
        // the job menu. It names JBMN as the caller in place of this program.
        if (ws_.tail.job.fromJobMenu) leaving.callerOverride = "JBMN";
    }
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Drawing and messages

void JobAllocationProgram::normal() { library::draw::normalColours(ws_); }

void JobAllocationProgram::highlight() { library::draw::highlightColours(ws_); }

void JobAllocationProgram::tell(const std::string& message, int row) {
    library::SPSPACE(ws_, message, row, colour(library::messageColour));
}

std::string JobAllocationProgram::ask(const std::string& question) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, question, 24, column, -1, answer, colour(library::normalColour));
    // Restores the normal colours after the question, so callers can go on printing without
    // setting them.
    normal();
    return answer;
}

void JobAllocationProgram::centreOnRow(int row, const std::string& text) { library::draw::centreOnRow(ws_, row, text); }

void JobAllocationProgram::blankRow(int row, int column, int width) { library::draw::blankRow(ws_, row, column, width); }

// An amount in the debit column (31) when zero or more, the credit column (45) otherwise.
void JobAllocationProgram::showAmount(int row, double amount) {
    highlight();
    // The sign is dropped because the column shows it: -1250.50 prints as 1,250.50 at column 45.
    ws_.screen.printAt(row, amount >= 0 ? 31 : 45, " " + library::FormatWithMask(std::fabs(amount), AmountMask) + " ");
    normal();
}

// Keeps the account length within 1 to 6 whatever the state holds: a stored 0 gives 1 and a stored
// 9 gives 6.
int JobAllocationProgram::accountLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, 6); }

}  // namespace invoices
