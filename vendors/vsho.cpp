// VSHO, the vendor screen display: start-up, the inquiry loop over vendor codes, leaving;
// the vendor screen, its values and the paged ledger view follow in small named steps.
#include "vendors/vsho.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/files/datafiles.h"
#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/program/frame.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/editors/periods.h"
#include "library/core/prelude.h"
#include "library/printing/printmask.h"
#include "library/files/sysparam.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/ledgerdisplay.h"
#include "vendors/payablesledger.h"
#include "vendors/purchasehistory.h"
#include "vendors/vendorcodefield.h"

namespace vendors {

using library::PadToWidth;
using library::Workstation;
using namespace vsho;

namespace {

// Vendor codes are handled blank-padded to this width. The overflow list is read with the same key
// length, so the two have to agree.
constexpr int CodeWidth = 6;
// The labels start at column 3 and are 22 characters long, so they end at column 24 and one blank
// column stays before the value.
constexpr int ValueColumn = 26;
constexpr int TermsWidth = 30;       // room of the terms text, so a shorter text wipes a longer one

// Transaction type names of the ledger view, by entryType 1..8 (the same for every country).
const std::array<std::string, 9> TypeNames = {"",        "Invoice",      "Payment",        "Dr Adjustment",
                                              "Cr Adjustment", "Check Reversal", "Over Payment", "Deposit",
                                              "N.S.F. Check"};
const std::array<std::string, 13> MonthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                                "July", "August",  "September", "October", "November", "December"};

// The ledger grid: eight columns at text columns 2, 11, 26, 29, 36 (the order number from
// 39), 47, 54 and 67, between single separators; body rows 5 to 20.
constexpr int GridTop = 2;
// Has to equal LastBodyRow - FirstBodyRow + 1, here 20 - 5 + 1 = 16: the frame is drawn from this
// count, while paging and clearing use the two row numbers.
constexpr int GridBodyRows = 16;
constexpr int FirstBodyRow = 5;
constexpr int LastBodyRow = 20;
// Element 0 is unused, so that a column's number is its index. A change of width moves each column
// to its right, and the literal columns in showLedgerLine, DebitColumn and CreditColumn have to
// move with it.
constexpr std::array<int, 9> GridWidths = {0, 8, 14, 2, 6, 10, 6, 12, 12};
// Follows from GridWidths: start column 2, plus the six widths before it (8 + 14 + 2 + 6 + 10 + 6
// = 46), plus six separators, gives 54. The Credit column is 12 + 1 further on, at 67.
constexpr int DebitColumn = 54;
constexpr int CreditColumn = 67;
// Twelve characters, the full width of the Debit and Credit columns; a longer mask would write
// over the separator.
const std::string AmountMask = "#,###,###.##";

// A number in its shortest decimal form, without sign or blanks: 2, 2.5, .5.
std::string shortNumber(double value, int significantDigits) {
    // The sign is dropped here, so a caller that cares about negative values has to test for them
    // before formatting.
    return library::PlainNumberText(std::fabs(value), significantDigits);
}

// The program's state for one run.
class VendorInquiry {
public:
    explicit VendorInquiry(Workstation& ws) : ws_(ws) {}

    // Start-up
    void readSystemParameters();
    void openFiles();
    bool setUpPeriodDates();
    bool hasVendors();
    // Main loop
    void inquiryLoop();
    // Leaving
    [[noreturn]] void leave();

private:
    // The slot is used as an index as it stands, so callers pass one of the library's colour
    // slots.
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    bool isKey(const std::string& key, int slot) const {
        return library::draw::isKey(ws_, key, static_cast<library::KeySlot>(slot));
    }
    bool isExit(const std::string& key) const { return library::draw::isExitKey(ws_, key); }
    void highlight() { ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground)); }
    void normal() { library::draw::normalColours(ws_); }
    void message(const std::string& text) { library::SPSPACE(ws_, text, 24, colour(library::messageColour)); }
    // Prints in whatever colours are set at the call and leaves the normal colours behind.
    void centredOnRow24(const std::string& text);

    // The vendor screen
    void drawVendorScreen();
    library::KeyedField vendorCodeField() const;
    void takeVendor(int record);
    // Sets code only when it returns true; on false both code and the vendor in hand are left as
    // they were.
    bool takeFirstVendor(std::string& code);
    void showVendorDetail();
    void purchasesToDate(double& monthToDate, double& yearToDate);
    void showAmount(int row, double value, bool markDebit);

    // The ledger view
    void showLedgerDetail();
    void drawLedgerGrid();
    bool enterLedgerStartDate();
    bool enterLedgerEndDate();
    bool enterLedgerDate(int column, library::DateField& field);
    // This and the next two return false when the operator stops the display at a page prompt; the
    // caller then ends the whole view.
    bool showLedgerLine(const LedgerRecord& line);
    bool showGroupTotal(double balance);
    bool ledgerPageBreak();
    void clearLedgerGridBody();
    void blankGridRow(int row, bool highlighted);
    void showLedgerGrandTotal(double total);
    void printLedgerAmount(int row, double value, int debitColumn, int creditColumn, const std::string& mask);

    Workstation& ws_;
    // Indexed 1 to 3 for last, this and next fiscal year, which hold periods 1-12, 13-24 and
    // 25-36. An entry of years is used only where the matching set flag is true.
    library::FiscalYearSet years_;
    bool showPurchases_ = false;
    // The date range outlives a single vendor: dates accepted in the ledger view stay in force for
    // the next vendors, where endDate_ also decides the "Ending" heading and the date of the
    // balance. The same two dates are handed to the report program.
    std::string startDate_, endDate_;
    std::string purchaseYear_;       // year code of the fiscal year of currentPeriod; "" when not set up
    // The index count and the overflow list are filled at start-up and not refreshed by this class
    // afterwards, unlike the vendor record, which is read again each time a vendor is taken.
    int indexCount_ = 0;
    int overflowCount_ = 0;
    int activeVendors_ = 0;
    library::OverflowList overflow_;

    // The vendor in hand
    VendorRecord vendor_;
    // Padded copy of the code of the vendor last taken, passed to the ledger printing program when
    // a report is asked for.
    std::string handOverCode_;

    // The ledger view
    std::vector<int> headerColumns_;   // [1] the vendor code, [2] the page number
    // The row last written in the grid body. ledgerPageBreak moves it on before a line is printed,
    // so it starts at 4, one above the first body row.
    int row_ = 0;
    int page_ = 0;
    // Set by the answer at the end of the ledger view. It both ends the inquiry loop and chooses
    // where leave() goes.
    bool printReport_ = false;
};

}  // namespace

// =======================================================================================
// The program

void VSHO0631(Workstation& ws) {
    // Runs the display from start to hand-over. The parameters come first because they fill the
    // fiscal years that setUpPeriodDates needs, and the files are opened before hasVendors looks
    // at the count from the vendor file header. When either check fails its message is shown, the
    // inquiry loop is skipped, and control goes straight to leave(), which does not return.
    library::StartProgram(ws, "VSHO");
    ws.screen.setCursorVisible(false);
    VendorInquiry program(ws);

    // Start-up
    program.readSystemParameters();
    program.openFiles();

    // Main loop: vendor after vendor, until the exit key or a ledger the operator wants printed.
    if (program.setUpPeriodDates() && program.hasVendors()) program.inquiryLoop();

    // Leaving
    program.leave();
}

// Builds the terms from up to three parts. With '/' as separator, 2 percent, 10 days and net 30
// give "2/10/30"; without discount days "2/Net 30"; without a discount "Net 30". With no net days
// a due day of 15 gives "Due 15", and with neither the text is "C.O.D.".
std::string TermsText(const TermsFields& t, const TermsStyle& style) {
    // With positiveOnly a negative value counts as absent; otherwise it counts as given and is
    // printed without its sign.
    const auto given = [&](double value) { return style.positiveOnly ? value > 0 : value != 0; };
    const std::string separator(1, style.separator);
    // Net days win over a due day when both are given. The word "Net" is left to the callers,
    // because it is dropped when discount days stand in front.
    const auto netOrDue = [&]() -> std::string {
        if (given(t.netDays)) return std::to_string(std::abs(t.netDays));
        if (given(t.dueDayOfMonth)) return "Due " + std::to_string(std::abs(t.dueDayOfMonth));
        return "C.O.D.";
    };
    if (given(t.discountPercent)) {
        std::string text = shortNumber(t.discountPercent, 7) + separator;
        if (t.discountDays != 0) {
            text += std::to_string(std::abs(t.discountDays)) + separator;
            return text + netOrDue();
        }
        return text + (given(t.netDays) ? "Net " : "") + netOrDue();
    }
    return (given(t.netDays) ? "Net " : "") + netOrDue();
}

// The vendor record's terms in the default style.
std::string TermsText(const VendorRecord& v) {
    return TermsText(TermsFields{v.discountPercent, v.discountDays, v.netDays, v.dueDayOfMonth});
}

namespace {

// =======================================================================================
// Start-up

void VendorInquiry::readSystemParameters() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "VSHO");
    years_ = library::FiscalYearSet::of(parameters);
    // The purchase figures are for user levels above 5. For others neither labels nor amounts are
    // printed, and the balance moves up from row 20 to row 18.
    showPurchases_ = library::FieldValue(ws_.state.userLevel) > 5;
}

void VendorInquiry::openFiles() {
    library::OpenVendorIndex(ws_, IndexFile);
    library::OpenVendorOverflow(ws_, OverflowFile);
    indexCount_ = ws_.files.readCount(IndexFile);
    overflowCount_ = ws_.files.readCount(OverflowFile);
    library::OpenVendorFile(ws_, VendorFile);
    // Zero stands unless a header can be read, so a vendor file without any bytes ends in the
    // "vendor file is empty" message instead of a read of record 1.
    activeVendors_ = 0;
    if (ws_.files.lengthBytes(VendorFile) > 0) {
        ws_.files.get(VendorFile, 1);
        activeVendors_ = VendorFileHeader::unpack(ws_.files.buffer(VendorFile).whole()).activeVendors;
    }
    library::OpenLedgerFile(ws_, LedgerFile);
    overflow_.clear();
    if (overflowCount_ > 0) {
        // A local copy is passed, so overflowCount_ keeps the count read from the file header
        // whatever the reader does with its argument.
        int count = overflowCount_;
        library::SPREADOV(ws_, CodeWidth, 0, OverflowFile, count, overflow_);
    }
}

// The default range is the fiscal period of the accounting date. Before the first period
// end of the oldest year, or after the newest year end, no period holds the date: the range
// then starts (and, past the newest year, also ends) at the accounting date itself, so
// that it never starts after it ends.
bool VendorInquiry::setUpPeriodDates() {
    ws_.screen.clear();
    if (!years_.any()) {
        message("The fiscal years have not been set up.");
        return false;
    }
    // Dates are compared as text, which works because they are held as year, month, day.
    const std::string& date = ws_.state.accountingDate;
    startDate_ = library::PeriodStartDate(years_, date);
    endDate_ = library::PeriodEndDate(years_, date);
    // Example: a period start of 240101 with a period end of 231231 and an accounting date of
    // 240315. The start becomes 240315, the end still lies before it, and so the end becomes
    // 240315 too. An end after the accounting date would have been kept.
    if (endDate_ < startDate_) {
        startDate_ = date;
        if (endDate_ < startDate_) endDate_ = date;
    }

    // Periods count through three years of twelve: (12 - 1) / 12 + 1 = 1, (13 - 1) / 12 + 1 = 2
    // and (36 - 1) / 12 + 1 = 3. Outside 1 to 36 the year code stays empty and the purchase
    // figures show as 0.
    const int period = ws_.state.currentPeriod;
    purchaseYear_.clear();
    if (period >= 1 && period <= 36) {
        const size_t year = static_cast<size_t>((period - 1) / 12 + 1);
        // A year that is not set up has no code and so no purchase history file.
        if (years_.set[year]) purchaseYear_ = years_.years[year].yearCode();
    }
    return true;
}

bool VendorInquiry::hasVendors() {
    if (activeVendors_ != 0) return true;
    message("The vendor file is empty.");
    return false;
}

// =======================================================================================
// Main loop

void VendorInquiry::inquiryLoop() {
    // One round reads a code and acts on the key that ended the field. The code is carried into
    // the next round, so after a vendor is shown its code is still in the field and page down
    // opens that vendor's ledger. A code without a record pointer changes nothing on the screen
    // and is simply offered again.
    drawVendorScreen();
    std::string code = library::Blanks(CodeWidth);
    for (;;) {
        library::KeyedFieldState state;
        state.key = code;
        library::SPSCROLL(ws_, vendorCodeField(), state);
        code = PadToWidth(state.key, CodeWidth);

        // Tested before anything else, so the exit key leaves whatever code stands in the field.
        if (isExit(state.exitKey)) return;
        if (isKey(state.exitKey, library::keyPageDown)) {
            // Page down needs a vendor on file; with a blank or unknown code the field is just
            // asked again.
            if (library::IsBlank(code) || state.pointer <= 0) continue;
            takeVendor(state.pointer);
            // Record 0 means the vendor has no ledger chain. The test comes before the grid is
            // drawn, so the vendor screen stays up under the message.
            if (vendor_.firstLedgerRecord == 0) {
                message("Vendor has no ledger detail.");
                continue;
            }
            showLedgerDetail();
            // Leaves vendor_ and the date range as they are, for leave() to hand over.
            if (printReport_) return;
            // The ledger grid has replaced the whole screen, so the vendor screen is drawn afresh,
            // with the end date as it now stands, and the code starts blank.
            drawVendorScreen();
            code = library::Blanks(CodeWidth);
            continue;
        }
        // Accepting a blank code shows the vendor with the lowest key. Its code goes into the
        // field, so the next round continues from there.
        if (library::IsBlank(code)) {
            if (takeFirstVendor(code)) showVendorDetail();
            continue;
        }
        if (state.pointer > 0) {
            takeVendor(state.pointer);
            showVendorDetail();
        }
    }
}

// =======================================================================================
// Leaving

void VendorInquiry::leave() {
    // Undoes the hidden cursor of start-up before another program takes over the screen.
    ws_.screen.locate(24, 1);
    ws_.screen.setCursorVisible(true);
    library::Leaving leaving;
    if (printReport_) {
        // The report's vendor and range travel in the workstation's tail, so they have to be set
        // before LeaveProgram is called.
        ws_.tail.report.subjectCode = handOverCode_;
        ws_.tail.report.fromDate = startDate_;
        ws_.tail.report.toDate = endDate_;
        leaving.message = "Going to vendor ledger printing program. " "Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "VLDG");
    } else {
        leaving.message = "Returning to accounts payable menu. " "Please wait ...";
        leaving.target = library::MenuName(ws_.state);
    }
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// The vendor screen

void VendorInquiry::centredOnRow24(const std::string& text) {
    // The row is wiped first, so that a shorter text leaves nothing of a longer one.
    ws_.screen.printAt(24, 1, library::Blanks(79));
    ws_.screen.printAt(24, 1, library::CentreText(ws_, text));
    normal();
}

// Draws the fixed parts only; values are added by showVendorDetail. The rows of the labels here
// and of the values there have to be changed together, above all rows 18 to 20, which depend on
// showPurchases_.
void VendorInquiry::drawVendorScreen() {
    const std::string& country = ws_.state.countryCode;
    const bool taxCountry = VendorRecord::hasTaxNumber(country);
    normal();
    ws_.screen.clear();
    highlight();
    ws_.screen.printAt(1, 2, " Vendor            ");
    ws_.screen.printAt(1, 57, library::FormatWithMask(activeVendors_, " No of Vendors  ##### "));
    normal();
    library::SPBORDER(ws_, 2, 19);
    normal();

    const std::vector<std::pair<int, std::string>> labels = {
        {3, "Name                 :"},
        {4, "Address              :"},
        {5, "                     :"},
        {6, "                     :"},
        {7, taxCountry ? "Postal Code          :" : "Zip Code             :"},
        {8, "Phone                :"},
        {9, "Fax Number           :"},
        {10, "Person to Contact    :"},
        {11, "Terms                :"},
        {12, "Currency             :"},
        {13, "Comment              :"},
    };
    for (const auto& [row, text] : labels) ws_.screen.printAt(row, 3, text);
    if (country == "B") ws_.screen.printAt(14, 3, "VAT Number           :");
    if (country == "C") ws_.screen.printAt(14, 3, "GST Number           :");

    ws_.screen.setColour(15, colour(library::backgroundColour));
    // Padded to six so that the cuts below cannot run past the end: year at 0, day at 4. A month
    // outside 1 to 12 picks the empty name at index 0.
    const std::string end = PadToWidth(endDate_, 6);
    const int month = library::DatePart(end, 3);
    ws_.screen.printAt(16, 3, "Ending " + MonthNames[static_cast<size_t>(month >= 1 && month <= 12 ? month : 0)] + " " +
                                  end.substr(4, 2) + ", " + library::FullYearText(end.substr(0, 2)));
    normal();
    ws_.screen.printAt(17, 3, library::draw::repeat(library::draw::box(ws_, 20), 25));
    if (showPurchases_) {
        ws_.screen.printAt(18, 3, "MTD Purchases        :");
        ws_.screen.printAt(19, 3, "YTD Purchases        :");
    }
    ws_.screen.printAt(showPurchases_ ? 20 : 18, 3, "Balance owing        :");
    // The row is printed with blanks for the code and the name; the vendor code field puts them at
    // columns 31 and 40 of this row.
    ws_.screen.printAt(23, 12, "Enter vendor code:        -                                ");
}

// Built anew for each use from the index count and overflow list in memory, so the look-up and
// takeFirstVendor work over the same keys.
library::KeyedField VendorInquiry::vendorCodeField() const {
    library::KeyedField f = VendorCodeField(VendorKeySources(IndexFile, overflow_, indexCount_), VendorFile, 23, 31, 23, 40);
    f.programCode = "VSHO";
    return f;
}

// Whenever a vendor becomes the vendor in hand its record is read again, so that what is
// shown is what is on file now.
void VendorInquiry::takeVendor(int record) {
    // The one place where vendor_ is filled. It has to run before showVendorDetail or
    // showLedgerDetail, which take the vendor from there.
    ws_.files.get(VendorFile, record);
    vendor_ = VendorRecord::unpack(ws_.files.buffer(VendorFile).whole());
    handOverCode_ = PadToWidth(vendor_.vendorCode, CodeWidth);
}

bool VendorInquiry::takeFirstVendor(std::string& code) {
    library::KeySources sources = vendorCodeField().sources;
    // A fresh state stands before the first entry of both sources, so a single step yields the
    // lowest key of index and overflow list together. No pointer means that neither source had an
    // entry.
    library::KeyedFieldState walk;
    library::SPLOWKEY(ws_, sources, walk);
    if (walk.pointer <= 0) return false;
    takeVendor(walk.pointer);
    code = PadToWidth(walk.key, CodeWidth);
    return true;
}

void VendorInquiry::showVendorDetail() {
    double monthToDate = 0, yearToDate = 0;
    if (showPurchases_) purchasesToDate(monthToDate, yearToDate);
    // The balance is worked out from the ledger chain as of endDate_, not taken from the balance
    // stored in the vendor record. The purchases follow currentPeriod instead, so a changed end
    // date moves the balance but not them.
    const double balance = BalanceAtDate(ReadLedgerChain(ws_, LedgerFile, vendor_.firstLedgerRecord, true), endDate_);

    const std::string& country = ws_.state.countryCode;
    highlight();
    ws_.screen.printAt(1, 14, PadToWidth(vendor_.vendorCode, CodeWidth));
    normal();
    // Each value is padded to its full width, because the screen is not cleared between vendors
    // and the padding wipes the previous vendor's text.
    const auto show = [&](int row, const std::string& text, int width) {
        ws_.screen.printAt(row, ValueColumn, PadToWidth(text, width));
    };
    show(3, vendor_.vendorName, 30);
    show(4, vendor_.addressLine1, 30);
    show(5, vendor_.addressLine2, 30);
    show(6, vendor_.addressLine3, 30);
    show(7, vendor_.postalCode, 14);
    show(8, vendor_.telephone, 14);
    show(9, vendor_.faxNumber, 14);
    show(10, vendor_.contactName, 30);
    show(11, TermsText(vendor_), TermsWidth);
    // Any code other than "B" or "C" shows as U.S. funds. The three texts have the same length, so
    // each covers the others.
    show(12, vendor_.currencyCode == "B"   ? "British funds  "
             : vendor_.currencyCode == "C" ? "Canadian funds "
                                           : "U.S. funds     ",
         15);
    // The comment field does two jobs: characters 1-20 are the comment, and characters 21-30 are
    // the tax number where the country has one. Elsewhere the last ten are not shown. The padding
    // to 30 comes first because a cut starting at 20 would throw on a shorter text.
    show(13, PadToWidth(vendor_.comment, 30).substr(0, 20), 20);
    if (VendorRecord::hasTaxNumber(country)) show(14, PadToWidth(vendor_.comment, 30).substr(20, 10), 10);

    if (showPurchases_) {
        showAmount(18, monthToDate, false);
        showAmount(19, yearToDate, false);
        showAmount(20, balance, true);
    } else {
        showAmount(18, balance, true);
    }
    centredOnRow24("Press <page down> to display " "ledger details.");
}

// The purchases of the period of currentPeriod and of its fiscal year to date, from the
// vendor's record in that year's purchase history; 0 without one.
void VendorInquiry::purchasesToDate(double& monthToDate, double& yearToDate) {
    monthToDate = yearToDate = 0;
    const int period = ws_.state.currentPeriod;
    if (purchaseYear_.empty() || period < 1 || period > 36) return;
    // Opened for each vendor shown; an empty history file leaves both figures at 0.
    library::OpenPurchaseHistory(ws_, PurchaseFile, purchaseYear_);
    if (ws_.files.lengthBytes(PurchaseFile) == 0) return;
    const int year = (period - 1) / 12 + 1;
    // The vendor holds one record number for each of the three years. The choice has to match
    // purchaseYear_, which was worked out with the same formula, or the record would be read from
    // another year's file.
    const int record = year == 1   ? vendor_.purchaseRecordLastYear
                       : year == 2 ? vendor_.purchaseRecordThisYear
                                   : vendor_.purchaseRecordNextYear;
    if (record == 0) return;
    ws_.files.get(PurchaseFile, record);
    const PurchaseHistoryRecord history = PurchaseHistoryRecord::unpack(ws_.files.buffer(PurchaseFile).whole());
    // Back to a period within its year: period 14 lies in year 2 and becomes 14 - 12 = 2.
    const int p = period - 12 * (year - 1);
    monthToDate = history.periodToDate(p);
    yearToDate = history.yearToDate(p);
}

// An amount of the vendor screen; the balance shows its size and gets " dr" when the vendor
// owes it (invoices are negative in the ledger), blanks otherwise so that no earlier vendor's
// mark stays. Purchases keep their sign: a month of returns shows "-".
void VendorInquiry::showAmount(int row, double value, bool markDebit) {
    std::string text = library::FormatWithMask(markDebit ? std::fabs(value) : value, "$$,###,###.##");
    // The mark is three characters wide in both cases, and a zero balance gets blanks.
    if (markDebit) text += value > 0 ? " dr" : "   ";
    ws_.screen.printAt(row, ValueColumn, text);
}

// =======================================================================================
// The ledger view

void VendorInquiry::showLedgerDetail() {
    // Cleared at entry, so that a display stopped at a page prompt returns without a report being
    // asked for.
    printReport_ = false;
    drawLedgerGrid();
    row_ = 4;
    page_ = 1;
    double grandTotal = 0;

    normal();
    ws_.screen.printAt(23, 2, "All transactions outstanding between " + library::FormatDateDotted(startDate_) + " and " +
                                  library::FormatDateDotted(endDate_) + " will be displayed.");
    // The dates have to be taken before the chain is grouped, because both decide what is listed.
    // If either is left with the exit key no ledger is read, and the view closes with a total of
    // 0.
    const bool startGiven = enterLedgerStartDate();
    const bool endGiven = enterLedgerEndDate();

    if (startGiven && endGiven) {
        const std::vector<ChainRecord> chain = ReadLedgerChain(ws_, LedgerFile, vendor_.firstLedgerRecord, true);
        for (const std::vector<ChainRecord>& group : DisplayGroups(chain)) {
            const GroupInRange g = SummariseGroup(group, startDate_, endDate_);
            // Added before the test of listed, so a group's balance counts in the grand total
            // whether or not its lines are shown.
            grandTotal += g.balance;
            if (!g.listed) continue;
            for (const LedgerRecord& line : g.lines)
                if (!showLedgerLine(line)) return;
            // A stop at a page prompt skips the grand total and the print question as well.
            if (!showGroupTotal(g.balance)) return;
        }
    }
    showLedgerGrandTotal(grandTotal);
    library::SPSPACE(ws_, "End of transaction detail display.", 24, 0);
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, "Print report", 24, column, -1, answer, 0);
    printReport_ = answer == "Y";
}

void VendorInquiry::drawLedgerGrid() {
    normal();
    ws_.screen.clear();
    std::vector<std::string> headers = {"", PadToWidth("Vendor", 18), PadToWidth("Page", 8)};
    std::vector<std::string> titles = {"", "Date", "Trans. Type", "Dv", "Inv", " PO ", "Ck", " Debit ", "Credit"};
    const std::vector<int> widths(GridWidths.begin(), GridWidths.end());
    library::SPGDBODY(ws_, GridTop, GridBodyRows, 2, headers, 8, titles, widths, headerColumns_);
    highlight();
    ws_.screen.printAt(1, headerColumns_[1], PadToWidth(vendor_.vendorCode, CodeWidth));
    ws_.screen.printAt(1, headerColumns_[2], "  1");
    normal();
}

// One date of the range on row 23, starting from field.date; false on the exit key.
bool VendorInquiry::enterLedgerDate(int column, library::DateField& field) {
    // The callers' columns lie on the dates of the sentence printed in row 23: it starts at column
    // 2 and has 37 characters before the first date, giving 39; eight for that date and five for "
    // and " give 52.
    field.row = 23;
    field.column = column;
    field.exitKeys = -1;
    field.mode = library::DateMustExist;
    library::SPDATE(ws_, field);
    return !isExit(field.exitKey);
}

bool VendorInquiry::enterLedgerStartDate() {
    // A refused date is not kept: each round starts again from the last accepted one, and
    // startDate_ changes only after both checks have passed.
    for (;;) {
        library::DateField field;
        field.date = startDate_;
        if (!enterLedgerDate(39, field)) return false;
        // Read straight after the entry, before another date field can replace it. Periods below
        // 13 need last year to be set up and periods above 24 need next year.
        const int period = ws_.state.lastDatePeriod;
        if (period < 13 && !years_.set[1]) {
            ws_.screen.beep();
            message("Last fiscal year has not been set up.");
            continue;
        }
        if (period > 24 && !years_.set[3]) {
            ws_.screen.beep();
            message("Next fiscal year has not been set up.");
            continue;
        }
        startDate_ = field.date;
        normal();
        ws_.screen.printAt(23, 39, library::FormatDateDotted(startDate_));
        return true;
    }
}

bool VendorInquiry::enterLedgerEndDate() {
    for (;;) {
        library::DateField field;
        field.date = endDate_;
        if (!enterLedgerDate(52, field)) return false;
        // The same day is allowed, giving a range of one day. The start date has to be settled
        // first for this test to mean anything.
        if (field.date < startDate_) {
            ws_.screen.beep();
            message("Must be later or same as starting date.");
            continue;
        }
        endDate_ = field.date;
        normal();
        ws_.screen.printAt(23, 52, library::FormatDateDotted(endDate_));
        return true;
    }
}

bool VendorInquiry::showLedgerLine(const LedgerRecord& line) {
    // The page break comes first, since it is what sets row_ to the row printed below.
    if (!ledgerPageBreak()) return false;
    normal();
    // An entry type outside 1 to 8 falls back to the empty name at index 0, so the line is still
    // shown with its amount.
    const size_t type = line.entryType >= 1 && line.entryType <= 8 ? static_cast<size_t>(line.entryType) : 0;
    ws_.screen.printAt(row_, 2, library::FormatDateDotted(line.entryDate));
    ws_.screen.printAt(row_, 11, TypeNames[type]);
    ws_.screen.printAt(row_, 26, PadToWidth(line.division, 2));
    ws_.screen.printAt(row_, 29, PadToWidth(line.documentNumber, 6));
    ws_.screen.printAt(row_, 39, PadToWidth(line.purchaseOrder, 7));
    ws_.screen.printAt(row_, 47, PadToWidth(line.referenceNumber, 6));
    printLedgerAmount(row_, line.roundedAmount(), DebitColumn, CreditColumn, AmountMask);
    return true;
}

bool VendorInquiry::showGroupTotal(double balance) {
    if (!ledgerPageBreak()) return false;
    blankGridRow(row_, true);
    highlight();
    // Rounding comes before the choice of column: a sum such as 0.1 + 0.2 - 0.3 leaves a tiny
    // positive rest, which would otherwise put a zero total under Debit.
    printLedgerAmount(row_, library::RoundReal(balance, 2), DebitColumn, CreditColumn, AmountMask);
    normal();
    return true;
}

// Before every line: the next row, or the page prompt when the page is full. False when the
// operator stops the display there.
bool VendorInquiry::ledgerPageBreak() {
    // Has to be called once for each printed row, group totals included. Rows 5 to 20 pass
    // straight through, 16 to a page; the step to 21 brings the prompt. Since that happens only
    // when another line is waiting, a last page that is exactly full stays on the screen.
    ++row_;
    if (row_ <= LastBodyRow) return true;
    centredOnRow24("Press <space> for the next page or <f10> to exit.");
    bool stopped = false;
    for (;;) {
        library::FieldEdit field;
        field.row = 24;
        field.column = 76;
        field.width = 1;
        field.exitMode = -1;
        field.clearWidth = 0;
        field.text.clear();
        library::SPINPUT(ws_, field);
        if (isExit(field.exitKey)) {
            stopped = true;
            break;
        }
        // Only a space turns the page; other input beeps and is asked for again with an empty
        // field.
        if (field.text == " ") break;
        ws_.screen.beep();
    }
    if (!stopped) {
        // The waiting line goes on the first body row, so the caller prints at row_ without
        // stepping again.
        row_ = FirstBodyRow;
        ++page_;
        clearLedgerGridBody();
        highlight();
        ws_.screen.printAt(1, headerColumns_[2], library::FormatWithMask(page_, "###"));
    }
    normal();
    // Removes the prompt from row 24 whether the display goes on or stops.
    ws_.screen.printAt(24, 5, library::Blanks(74));
    return !stopped;
}

void VendorInquiry::clearLedgerGridBody() {
    for (int row = FirstBodyRow; row <= LastBodyRow; ++row) blankGridRow(row, false);
    normal();
}

// The eight cells of a grid row blanked in the highlight or the normal colours, the frame's
// dividers between them kept.
void VendorInquiry::blankGridRow(int row, bool highlighted) {
    // The columns come from the widths: 2 + 8 = 10 is the first divider and 11 the next cell.
    // Colours are set again for each cell because drawing a divider changes them. No divider
    // follows the eighth cell, where the frame's own edge stands.
    int column = 2;
    for (int i = 1; i <= 8; ++i) {
        if (highlighted)
            highlight();
        else
            normal();
        ws_.screen.printAt(row, column, library::Blanks(GridWidths[static_cast<size_t>(i)]));
        column += GridWidths[static_cast<size_t>(i)];
        if (i < 8) {
            ws_.screen.setColour(colour(library::frameColour), colour(library::backgroundColour));
            ws_.screen.printAt(row, column, library::draw::box(ws_, 19));
        }
        ++column;
    }
}

void VendorInquiry::showLedgerGrandTotal(double total) {
    highlight();
    // The mask has a blank on each side, so it starts one column earlier and the digits still line
    // up under the columns above. Row 22 lies below the grid body, so page breaks do not clear it.
    printLedgerAmount(22, library::RoundReal(total, 2), DebitColumn - 1, CreditColumn - 1, " " + AmountMask + " ");
    normal();
}

// The magnitude of an amount in the Debit column when it is above 0, else in the Credit column.
void VendorInquiry::printLedgerAmount(int row, double value, int debitColumn, int creditColumn, const std::string& mask) {
    // The sign shows only in the choice of column: -125.5 prints as 125.50 under Credit. An amount
    // of exactly 0 goes to Credit too.
    ws_.screen.printAt(row, value > 0 ? debitColumn : creditColumn, library::FormatWithMask(std::fabs(value), mask));
}

}  // namespace

}  // namespace vendors
