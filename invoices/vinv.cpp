// VINV, the invoice posting program: start-up, the vendor loop and leaving; then the
// document header, field by field. The grid, the posting and the ledger display follow in
// vinv_grid.cpp and vinv_ledger.cpp.
#include "invoices/vinv.h"

#include <algorithm>
#include <cmath>

#include "invoices/jobfiles.h"
#include "invoices/vinv_program.h"
#include "ledger/specialaccounts.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/ledgerinsert.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorcodefield.h"

namespace invoices {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::TrimLeft;
using library::TrimRight;
using library::Workstation;

// Runs the program from start to finish as one InvoiceProgram whose members carry the state
// between steps. Start-up loads the accounts, parameters and files that every vendor needs; each
// pass of the vendor loop then picks a vendor and takes one document through its header steps to
// the distribution or the ledger-only posting. The loop ends when a pass returns false, either
// because the operator leaves or because a hand-over to job allocation was requested. leave()
// tells the two apart by the session's hand-over flag, so it must run after the loop and on the
// same object.
void VINV0631(Workstation& ws) {
    InvoiceProgram program(ws);
    program.startUp();
    // One vendor after another, until the operator leaves or a posted invoice goes on to
    // job allocation.
    while (program.vendorLoop()) {
    }
    program.leave();
}

namespace {

// The header grid's row and its seven fields: column, width.
constexpr int HeaderRow = 5;
constexpr std::array<std::pair<int, int>, 8> HeaderFields = {
    {{0, 0}, {2, 4}, {7, 6}, {14, 6}, {21, 7}, {29, 8}, {38, 30}, {69, 10}}};
// Entry 0 is a placeholder, as the columns count from 1. The fields start at column 2 with one
// divider after each, so the widths give 2, 7 (2+4+1), 14, 21, 29, 38 and 69. The steps below
// write these columns as literals, so a changed width means changing them too.
const std::vector<int> HeaderWidths = {0, 4, 6, 6, 7, 8, 30, 10};
const std::string MonthEnding = "Month Ending ";
// The label takes 13 characters and the date 8, 21 in all, so blanking 23 clears the whole text.
constexpr int MonthEndWidth = 23;

// Trailing blanks go first, otherwise they would count as part of the number: "123   " becomes "
// 123". Document numbers are compared in this form, so "DEBIT" typed by the operator becomes "
// DEBIT".
std::string rightJustified6(const std::string& typed) { return library::RightJustify(TrimRight(typed), 6); }

}  // namespace

// =======================================================================================
// Start-up

void InvoiceProgram::startUp() {
    library::StartProgram(ws_, "VINV");
    const std::string& level = ws_.state.userLevel;
    // The level is compared as text, not as a number: "9" passes here and "8" does not.
    session_.ledgerOnlyAllowed = level > std::string("8");
    session_.notesAllowed = level > std::string("5");
    // Transaction codes count from 1 and index the table directly, so element 0 is not filled
    // here.
    for (int code = 1; code <= 14; ++code)
        session_.typeNames[static_cast<size_t>(code)] = vendors::transactionLongName(code, ws_.state.countryCode);

    readSystemParameters();
    readSpecialAccounts();
    // Must not overlap the step before it: both open their file on the same spare number and close
    // it again when done.
    readJobMaster();
    openFiles();
    drawScreen();
    // -1 stands for true here; leave() tests only for non-zero when it chooses the menu to return
    // to.
    ws_.tail.job.fromJobMenu = ws_.state.callerProgram == library::ProgramName(ws_.state, "JBMN") ? -1 : 0;
    t_.vendorCode = Blanks(6);
    t_.vendorName = Blanks(30);
    session_.payableAccountInForce = session_.payablesSpecialAccount;
}

void InvoiceProgram::readSystemParameters() {
    session_.parameters = library::LoadSystemParameters(ws_, "VINV");
    // Without a posting control in the parameters the session keeps the one it already has. The
    // date step tests each date against it.
    if (session_.parameters.postingControlSet) session_.postingControl = session_.parameters.postingControl;
}

void InvoiceProgram::readSpecialAccounts() {
    library::OpenSpecialAccounts(ws_, vinv::SpareFile);
    const ledger::SpecialAccounts specials = ledger::ReadSpecialAccounts(ws_, vinv::SpareFile);
    ws_.files.close(vinv::SpareFile);
    const std::string& country = ws_.state.countryCode;
    // Only these two country codes load a GST credit account, and only for them does a blank one
    // stop the program.
    const bool taxCountry = country == "B" || country == "C";
    session_.payablesSpecialAccount = specials.account(ledger::special::AccountsPayable);
    if (taxCountry) session_.gstCreditAccount = specials.account(ledger::special::GstCredit);
    session_.currencyHoldingAccount = specials.account(ledger::special::CurrencyHolding);
    session_.workInProcessAccount = specials.account(ledger::special::WorkInProcess);
    // The currency holding account is not tested here, because only a vendor in another currency
    // needs it; takeVendor tests it then. The work-in-process account is loaded without a test.
    if (IsBlank(session_.payablesSpecialAccount) || (taxCountry && IsBlank(session_.gstCreditAccount)))
        specialAccountsMissing(24);
}

void InvoiceProgram::specialAccountsMissing(int row) {
    tell("Special accounts not set up.", row);
    library::Leaving leaving;
    leaving.target = library::ProgramName(ws_.state, "LKEY");
    // The program leaves for LKEY rather than for the menu that leave() would choose.
    leaving.keepCaller = true;
    library::LeaveProgram(ws_, leaving);
}

// Byte 5 of the job master header: "Y" makes job allocation follow by itself.
void InvoiceProgram::readJobMaster() {
    // Without job costing the job master is never opened, and the hand-over flag keeps its initial
    // value.
    if (ws_.state.jobCostingInstalled != "Y") return;
    OpenJobMaster(ws_, vinv::SpareFile);
    session_.automaticHandOver = ReadAutomaticHandOver(ws_, vinv::SpareFile);
    ws_.files.close(vinv::SpareFile);
}

void InvoiceProgram::openFiles() {
    library::OpenVendorIndex(ws_, vinv::VendorIndex);
    // The count is taken once, at start-up, and handed to the vendor look-up on every pass of the
    // vendor loop.
    session_.vendorIndexCount = ws_.files.readCount(vinv::VendorIndex);
    library::OpenVendorFile(ws_, vinv::VendorFile);
    library::OpenLedgerFile(ws_, vinv::LedgerFile);
    library::OpenAccountIndex(ws_, vinv::AccountIndex);
    library::OpenAccountFile(ws_, vinv::AccountFile);
    library::OpenBalanceFile(ws_, vinv::BalanceFile);
}

void InvoiceProgram::drawScreen() {
    normal();
    ws_.screen.clear();
    drawHeaderGrid();
    drawDistributionFrame();
}

void InvoiceProgram::drawHeaderGrid() {
    ws_.screen.locate(1, 1);
    std::vector<std::string> headers = {"", PadToWidth("Vendor:", 38), Blanks(MonthEndWidth)};
    std::vector<std::string> titles = {"", "Type", "Inv # ", "DN #", "PO #", "Date", "Comment", "Amount"};
    // Fills headerColumns_ with the column where each label's value goes; takeVendor prints the
    // vendor's name at entry 1. The next statement replaces entry 2, so it has to come after this
    // call.
    library::SPGDBODY(ws_, 2, 1, 2, headers, 7, titles, HeaderWidths, headerColumns_);
    // The month end follows the second label, which is all blanks.
    headerColumns_[2] = 77 - MonthEndWidth;
}

// =======================================================================================
// The vendor loop

bool InvoiceProgram::vendorLoop() {
    normal();
    blankRow(24);
    // The prompt is 19 characters long, so from column 12 the code lands on column 31 and, after 6
    // characters and " - ", the name on column 40. The vendor field below is given these same
    // positions; changing the wording moves them.
    ws_.screen.printAt(24, 12, "Enter vendor code: " + t_.vendorCode + " - " + PadToWidth(t_.vendorName, 30));
    // Currency and rate go back to the home values before each vendor, because takeVendor sets a
    // rate only for a vendor in another currency. Without this the rate of the previous vendor
    // would carry over.
    t_.currency = ws_.state.countryCode.substr(0, 1);
    t_.exchangeRate = 1.0;

    library::KeyedField field = vendors::VendorCodeField(
        vendors::VendorKeySources(vinv::VendorIndex, noOverflow_, session_.vendorIndexCount), vinv::VendorFile, 24, 31,
        24, 40);
    field.sources.list = nullptr;
    field.sources.listHigh = 0;
    field.windowListCount = 0;
    field.window.form = library::WindowForm::InvoicePosting;
    library::KeyedFieldState state;
    // The field starts with the last vendor taken, so several documents for one vendor need no
    // retyping.
    state.key = t_.vendorCode;
    library::SPSCROLL(ws_, field, state);
    const std::string code = PadToWidth(state.key, 6);
    // The cash vendor counts as not found even when the index holds it, so no invoice can be
    // entered for it here.
    const bool found = state.pointer > 0 && code != vendors::CashVendorCode;

    blankRow(24);
    // Leaving is tested before the look-up result, so "END" works although no vendor was found for
    // it.
    if (code == "END   " || isExit(state.exitKey)) return false;
    // Any other key that ends the field also refuses the entry, even with a valid code in it.
    // Returning true keeps the loop going, and the prompt comes back.
    if (!found || !state.exitKey.empty()) {
        ws_.screen.beep();
        return true;
    }
    takeVendor(state.pointer);
    EnterTransaction();
    // False after a hand-over request ends the loop, so leave() can start job allocation.
    return !session_.jobHandOverRequested;
}

void InvoiceProgram::takeVendor(int record) {
    // Set before readVendor(), which takes no argument and so has to find the record number in the
    // transaction.
    t_.vendorRecord = record;
    readVendor();
    t_.vendorCode = PadToWidth(t_.vendor.vendorCode, 6);
    t_.vendorName = PadToWidth(t_.vendor.vendorName, 30);
    // Rows still showing belong to the vendor before this one.
    if (ledgerOnScreen_) ClearLedgerRows();
    highlight();
    ws_.screen.printAt(1, headerColumns_[1], t_.vendorName);
    normal();
    ShowVendorBalance();
    // The tax number is kept in the last 10 characters (21-30) of the vendor's 30-character
    // comment. Padding first keeps substr within range when the comment is short.
    t_.taxNumber = TrimLeft(TrimRight(PadToWidth(t_.vendor.comment, 30).substr(20, 10)));
    t_.currency = PadToWidth(t_.vendor.currencyCode, 1);
    // Both codes are trimmed, so a difference in trailing blanks alone does not make a vendor
    // foreign. For a home-currency vendor the rate stays at the 1.0 set by vendorLoop.
    if (TrimRight(t_.vendor.currencyCode) != TrimRight(ws_.state.countryCode)) {
        if (IsBlank(session_.currencyHoldingAccount)) specialAccountsMissing(25);
        t_.exchangeRate = library::effectiveRate(ws_.state.exchangeRate);
    }
    highlight();
    // Clears the month end left by the previous document; the date step prints the new one.
    ws_.screen.printAt(1, headerColumns_[2], Blanks(MonthEndWidth));
    normal();
    printBlankHeaderRow();
}

// =======================================================================================
// Leaving

void InvoiceProgram::leave() {
    blankRow(24);
    library::Leaving leaving;
    // The hand-over is tested first, so it wins even when the program was called from the job
    // menu.
    if (session_.jobHandOverRequested) {
        leaving.message = "Going to job update program. Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "VJOB");
    } else if (ws_.tail.job.fromJobMenu) {
        leaving.message = "Returning to job menu. Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "JBMN");
    } else {
        leaving.message = "Returning to accounts payable menu. " "Please wait ...";
        leaving.target = library::MenuName(ws_.state);
    }
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// The document header

void InvoiceProgram::EnterTransaction() {
    // Every document starts from default values, and only what belongs to the vendor is copied
    // back. A new vendor-level field must be added to this list or it is lost here, while a
    // document-level one must stay off it or it leaks into the next document.
    const InvoiceTransaction kept = t_;
    t_ = InvoiceTransaction{};
    t_.vendorRecord = kept.vendorRecord;
    t_.vendorCode = kept.vendorCode;
    t_.vendorName = kept.vendorName;
    t_.currency = kept.currency;
    t_.exchangeRate = kept.exchangeRate;
    t_.taxNumber = kept.taxNumber;
    t_.chainHead = kept.chainHead;
    t_.vendor = kept.vendor;
    showPageDownHelp();
    printBlankHeaderRow();

    using StepFn = Step (InvoiceProgram::*)();
    bool go = true;
    // The order matters. The type decides which later fields are asked, the document number comes
    // before the debit note number that depends on it, and the amount is checked against the
    // balance of the document chosen. The first step to return Abandon ends the header, and
    // neither posting branch is reached.
    for (StepFn step : {&InvoiceProgram::ChooseDocumentType, &InvoiceProgram::EnterDocumentNumber,
                        &InvoiceProgram::EnterDebitNoteNumber, &InvoiceProgram::EnterPurchaseOrder,
                        &InvoiceProgram::EnterPostingDate, &InvoiceProgram::EnterComment,
                        &InvoiceProgram::EnterDocumentAmount}) {
        if ((this->*step)() == Step::Abandon) {
            go = false;
            break;
        }
    }
    if (go) {
        blankRow(23);
        if (t_.ledgerOnly) {
            if (AskLedgerOnlyAmount() == Step::Next) PostLedgerOnly();
        } else {
            EnterInvoiceDistribution();
        }
    }
    blankRow(23);
    normal();
    // Wipes the " Ledger " mark that ChooseDocumentType may have left; the flag itself is reset
    // with the next transaction.
    ws_.screen.printAt(7, 55, Blanks(11));
}

void InvoiceProgram::printBlankHeaderRow() {
    blankGridRow(HeaderRow, HeaderWidths);
}

bool InvoiceProgram::editHeaderField(library::FieldEdit& field) {
    for (;;) {
        // Set again on every pass, since the same field object goes back to the editor after page
        // down or another navigation key. False means the operator abandoned the field, true that
        // it ended without an exit key.
        field.exitMode = -1;
        field.clearWidth = field.width;
        library::SPINPUT(ws_, field);
        blankRow(24);
        if (isExit(field.exitKey)) return false;
        if (isKey(field.exitKey, library::keyPageDown)) {
            ShowVendorLedger();
            continue;
        }
        if (!field.exitKey.empty()) continue;   // another navigation key: the field again
        return true;
    }
}

bool InvoiceProgram::editHeaderDate(library::DateField& field) {
    for (;;) {
        // Same loop as editHeaderField, for the date editor.
        field.exitKeys = -1;
        field.fourArrowLegend = true;
        library::SPDATE(ws_, field);
        blankRow(24);
        if (isExit(field.exitKey)) return false;
        if (isKey(field.exitKey, library::keyPageDown)) {
            ShowVendorLedger();
            continue;
        }
        if (!field.exitKey.empty()) continue;
        return true;
    }
}

Step InvoiceProgram::ChooseDocumentType() {
    for (;;) {
        std::vector<std::string> entries = {"", "Invoice", "Debit and reduce payables", "Credit and increase payables"};
        // The fourth entry disappears once ledger-only is chosen. The window then comes back with
        // three entries, because a ledger-only posting still needs one of the types I, D or C.
        if (session_.ledgerOnlyAllowed && !t_.ledgerOnly) entries.push_back("A/P ledger only");
        int count = static_cast<int>(entries.size()) - 1;
        int row = 0, column = 0, choice = 1;
        std::string style;
        library::SPOPTWIN(ws_, row, column, "Transaction Type", count, entries, style, choice);
        if (isKey(style, library::keyPageDown)) {
            ShowVendorLedger();
            continue;
        }
        if (isExit(style)) return Step::Abandon;
        if (choice < 1 || choice > count) {
            ws_.screen.beep();
            continue;
        }
        // Choices 1 to 4 map to I, D, C and S. The range test above keeps the index inside the
        // string, and S can only come up while its entry is listed.
        const char letter = "IDCS"[choice - 1];
        if (letter == 'S') {
            t_.ledgerOnly = true;
            highlight();
            ws_.screen.printAt(7, 55, " Ledger ");
            normal();
            continue;
        }
        if (!session_.ledgerOnlyAllowed || !t_.ledgerOnly) {
            normal();
            ws_.screen.printAt(7, 55, Blanks(8));
        }
        // Invoices need no special level; debit and credit notes need one above "5".
        if ((letter == 'D' || letter == 'C') && !session_.notesAllowed) {
            ws_.screen.beep();
            tell(letter == 'D' ? "Password level not allow debit posting." : "Password level not allow credit posting.",
                 25);
            continue;
        }
        t_.typeLetter = letter;
        normal();
        const int shown = letter == 'I' ? 0 : letter == 'D' ? 2 : 3;
        ws_.screen.printAt(HeaderRow, 2, PadToWidth(session_.typeShortNames[static_cast<size_t>(shown)], 4));
        return Step::Next;
    }
}

// A six-character number of the header, typed in capitals and right-justified; false when
// the exit key or "END" abandons the document. `typed` keeps what was typed for the next try.
bool InvoiceProgram::editNumberField(int column, std::string& typed, std::string& number) {
    library::FieldEdit field;
    field.row = HeaderRow;
    field.column = column;
    field.width = 6;
    field.upperCase = -1;
    field.text = typed;
    if (!editHeaderField(field)) return false;
    typed = TrimRight(field.text);
    number = rightJustified6(typed);
    // "END" is recognised after justification, hence the leading blanks. `typed` has already been
    // updated by then, but on the exit key above it is left alone.
    return number != "   END";
}

Step InvoiceProgram::EnterDocumentNumber() {
    std::string typed;
    for (;;) {
        std::string number;
        if (!editNumberField(7, typed, number)) return Step::Abandon;
        // `typed` has lost its trailing blanks, so a blank found here is leading or inside the
        // number, as in "12 4".
        if (typed.empty() || typed.find(' ') != std::string::npos) {
            ws_.screen.beep();
            continue;
        }
        // The document in the chain, found as the posting will look for it again.
        bool match = false;
        const bool note = t_.typeLetter == 'D' || t_.typeLetter == 'C';
        // Cleared on every try, so a refused number leaves nothing behind for the next one.
        t_.referencedDivision.clear();
        t_.referencedProfitCentre.clear();
        vendors::WalkLedgerChain(
            ws_, vinv::LedgerFile, t_.chainHead,
            [&](const vendors::ChainRecord& entry) {
                const vendors::LedgerRecord& r = entry.record;
                // Each entry visited overwrites the pair, and the walk stops at the match, so a
                // note ends up with the division and profit centre of the document it refers to.
                // Without a match they are those of the last entry visited.
                if (note) {
                    t_.referencedDivision = r.division;
                    t_.referencedProfitCentre = r.profitCentre;
                }
                if (vendors::IsDocumentEntry(r, number)) match = true;
                return !match;
            },
            true);

        t_.documentNumber = number;
        if (t_.typeLetter == 'I') {
            // The bucket's name is reserved for debit notes, so an invoice may not carry it.
            if (number == vendors::DebitBucket) {
                ws_.screen.beep();
                tell("Cannot invoice to 'DEBIT'.");
                continue;
            }
            if (match) {
                ws_.screen.beep();
                tell("Invoice " "already exists for '" + TrimRight(t_.vendorCode) + "'.");
                continue;
            }
            return Step::Next;
        }
        // A credit note needs an existing document, which may be the " DEBIT" bucket itself; in
        // that case the next step asks which debit note is meant.
        if (t_.typeLetter == 'C') {
            if (!match) {
                ws_.screen.beep();
                tell("Invoice does not exist for '" + TrimRight(t_.vendorCode) + "'.");
                continue;
            }
            ShowDocumentBalance();
            return Step::Next;
        }
        // A debit note: against an invoice, or into the vendor's " DEBIT" bucket.
        if (match) {
            // This is "N" even when the match is the bucket itself; EnterDebitNoteNumber then
            // turns it to "Y".
            t_.postToDebitBucket = "N";
            ShowDocumentBalance();
            return Step::Next;
        }
        // An operator who typed DEBIT has already chosen the bucket and is not asked. For any
        // other unknown number, an answer other than "Y" goes back to the number field.
        std::string answer = "Y";
        if (number != vendors::DebitBucket)
            answer = ask("Invoice does not exist for '" + TrimRight(t_.vendorCode) + "', post to 'DEBIT'");
        if (answer != "Y") continue;
        t_.postToDebitBucket = "Y";
        // The number typed is replaced by the bucket's, and later steps recognise a bucket posting
        // by this value.
        t_.documentNumber = std::string(vendors::DebitBucket);
        normal();
        ws_.screen.printAt(HeaderRow, 7, "DEBIT ");
        ShowDocumentBalance();
        return Step::Next;
    }
}

Step InvoiceProgram::EnterDebitNoteNumber() {
    const bool debitBucket = t_.documentNumber == vendors::DebitBucket;
    // A debit note always has its own number. A credit note names one only when it goes against
    // the bucket; other documents get blanks.
    if (!(t_.typeLetter == 'D' || (t_.typeLetter == 'C' && debitBucket))) {
        t_.debitNoteNumber = Blanks(6);
        return Step::Next;
    }
    std::string typed;
    for (;;) {
        std::string number;
        if (!editNumberField(14, typed, number)) return Step::Abandon;
        if (IsBlank(typed)) {
            ws_.screen.beep();
            continue;
        }
        if (t_.typeLetter == 'C') {
            bool found = false;
            vendors::WalkLedgerChain(ws_, vinv::LedgerFile, t_.chainHead, [&](const vendors::ChainRecord& entry) {
                // In the bucket all entries share one document number, so a debit note is told
                // apart by its reference number.
                found = entry.record.documentNumber == vendors::DebitBucket && entry.record.referenceNumber == number;
                return !found;
            });
            if (!found) {
                ws_.screen.beep();
                tell("Cannot " "credit to non existing debit note.");
                continue;
            }
        }
        if (t_.typeLetter == 'D' && debitBucket) t_.postToDebitBucket = "Y";
        t_.debitNoteNumber = number;
        return Step::Next;
    }
}

Step InvoiceProgram::EnterPurchaseOrder() {
    // Only invoices carry a purchase order. It may be left blank, as nothing here refuses an empty
    // field.
    if (t_.typeLetter != 'I') {
        t_.purchaseOrder = Blanks(7);
        return Step::Next;
    }
    library::FieldEdit field;
    field.row = HeaderRow;
    field.column = 21;
    field.width = 7;
    field.upperCase = -1;
    if (!editHeaderField(field)) return Step::Abandon;
    t_.purchaseOrder = PadToWidth(field.text, 7);
    if (t_.purchaseOrder == "END    ") return Step::Abandon;
    return Step::Next;
}

Step InvoiceProgram::EnterPostingDate() {
    // Kept outside the loop, so after a refusal the field shows the date just typed instead of the
    // accounting date.
    std::string date = ws_.state.accountingDate;
    for (;;) {
        library::DateField field;
        field.row = HeaderRow;
        field.column = 29;
        // A ledger-only document may be dated outside the fiscal years, so its date need only
        // exist.
        field.mode = t_.ledgerOnly ? library::DateMustExist : library::DateInFiscalYears;
        field.date = date;
        if (!editHeaderDate(field)) return Step::Abandon;
        date = field.date;
        if (library::IsClosedPeriod(session_.postingControl, date)) {
            tell(library::ClosedPeriodMessage(session_.postingControl.closingDate));
            continue;
        }
        // A posted document needs a period; only a ledger-only one may lie outside the years.
        const int period = ws_.state.lastDatePeriod;
        // Periods 1 to 36 are three years of twelve. A ledger-only document passes with any
        // period, and takePeriod copes with one out of range.
        if (!t_.ledgerOnly && (period < 1 || period > 36)) {
            ws_.screen.beep();
            tell("Date is outside the three fiscal periods.");
            continue;
        }
        // Anything but "Y" returns to the date field, and nothing has been stored yet.
        if (ws_.state.currentPeriod != period && ask("Not in current period, continue") != "Y") continue;
        t_.date = date;
        t_.periodNumber = period;
        // Must come before showMonthEnd(), which prints the month end that this call looks up.
        takePeriod();
        showMonthEnd();
        return Step::Next;
    }
}

// The period's place in the fiscal years: which year file and vendor field, which month.
void InvoiceProgram::takePeriod() {
    const int p = t_.periodNumber;
    // The period goes into the job area of the tail before the range test, so it is set for a
    // ledger-only date outside the years as well.
    ws_.tail.job.periodNumber = static_cast<int16_t>(p);
    ws_.tail.job.periodSuffix = ledger::PeriodSuffix(p);
    // Reset before the range test, so a period outside 1-36 leaves a default posting and an empty
    // month end, not values from an earlier date.
    t_.purchase = vendors::PurchasePosting{};
    t_.monthEnd.clear();
    if (p < 1 || p > 36) return;
    t_.purchase = vendors::PurchasePostingForPeriod(p, library::SetYearCodes(session_.parameters));
    const int slot = t_.purchase.fiscalSlot;
    t_.monthEnd = ws_.state.periodEndDates[static_cast<size_t>(slot)][static_cast<size_t>(t_.purchase.periodInYear)];
}

void InvoiceProgram::showMonthEnd() {
    highlight();
    // An empty month end prints as 8 blanks after the label.
    const std::string date = t_.monthEnd.empty() ? Blanks(8) : library::FormatDateDotted(t_.monthEnd);
    ws_.screen.printAt(1, headerColumns_[2], MonthEnding + PadToWidth(date, 8));
    normal();
}

Step InvoiceProgram::EnterComment() {
    if (t_.ledgerOnly) {
        t_.comment = Blanks(30);
        return Step::Next;
    }
    library::FieldEdit field;
    field.row = HeaderRow;
    field.column = 38;
    field.width = 30;
    if (!editHeaderField(field)) return Step::Abandon;
    t_.comment = PadToWidth(field.text, 30);
    // The whole field must be END; a comment that merely begins with it is accepted.
    if (t_.comment == PadToWidth("END", 30)) return Step::Abandon;
    return Step::Next;
}

Step InvoiceProgram::EnterDocumentAmount() {
    // The amount of a ledger-only document is asked after the header, by AskLedgerOnlyAmount.
    if (t_.ledgerOnly) return Step::Next;
    std::string typed;
    for (;;) {
        library::FieldEdit field;
        field.row = HeaderRow;
        field.column = 69;
        field.width = 10;
        field.numeric = -1;
        field.text = typed;
        if (!editHeaderField(field)) return Step::Abandon;
        typed = field.text;
        const double value = library::FieldValue(field.text);
        // Zero and negative amounts are refused, since the type and not the sign gives the
        // direction. The field is emptied here, while an amount over the balance stays in it to be
        // corrected.
        if (!(value > 0)) {
            ws_.screen.beep();
            typed.clear();
            continue;
        }
        if (const std::string refusal = balanceRefusal(value); !refusal.empty()) {
            ws_.screen.beep();
            tell(refusal);
            continue;
        }
        t_.amount = value;
        normal();
        ws_.screen.printAt(HeaderRow, 69, library::FormatWithMask(value, "#######.##"));
        return Step::Next;
    }
}

// A debit note takes no more than the invoice's balance, a credit note to the " DEBIT"
// bucket no more than the debit note's; "" when `value` may be posted.
std::string InvoiceProgram::balanceRefusal(double value) const {
    // Rounded to cents first, so that binary residue in the balance cannot refuse an amount equal
    // to it.
    const double balance = library::RoundReal(t_.documentBalance, 2);
    const bool debitBucket = t_.documentNumber == vendors::DebitBucket;
    // An invoice still owed has a negative balance here and an open debit note a positive one.
    // With an invoice balance of -150.00, a debit note of 150.00 passes and 150.01 is refused.
    // Debit notes into the bucket and credit notes on ordinary invoices have no limit.
    if (t_.typeLetter == 'D' && !debitBucket && value > -balance) return "Cannot post more than invoice balance.";
    if (t_.typeLetter == 'C' && debitBucket && value > balance) return "Cannot post more than debit note balance.";
    return {};
}

// =======================================================================================
// Drawing and messages

// The cells of a grid row blanked from column 2, the frame's dividers between them.
void InvoiceProgram::blankGridRow(int row, const std::vector<int>& widths) {
    library::draw::blankGridCells(ws_, row, widths);
}

// Callers here follow each highlighted print with normal(), so that later text is not drawn in the
// highlight colours.
void InvoiceProgram::highlight() { library::draw::highlightColours(ws_); }

void InvoiceProgram::normal() { library::draw::normalColours(ws_); }

bool InvoiceProgram::isKey(const std::string& key, int slot) const {
    return library::draw::isKey(ws_, key, static_cast<library::KeySlot>(slot));
}

bool InvoiceProgram::isExit(const std::string& key) const { return library::draw::isExitKey(ws_, key); }

void InvoiceProgram::tell(const std::string& message, int row) {
    library::SPSPACE(ws_, message, row, colour(library::messageColour), library::ContinuePromptForm::InvoicePosting);
}

std::string InvoiceProgram::ask(const std::string& question, int row) {
    int column = 0;
    // Starts empty rather than as "Y", and callers go ahead only on exactly "Y", so any other
    // result counts as a refusal.
    std::string answer;
    library::SPYESNO(ws_, question, row, column, -1, answer, 0);
    return answer;
}

void InvoiceProgram::centreOnRow(int row, const std::string& text) { library::draw::centreOnRow(ws_, row, text); }

void InvoiceProgram::blankRow(int row, int column, int width) { library::draw::blankRow(ws_, row, column, width); }

void InvoiceProgram::showPageDownHelp() { centreOnRow(23, "Press <page down> to display " "vendor's transactions."); }

}  // namespace invoices
