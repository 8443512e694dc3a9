// VEDT, the vendor update program: start-up, the loop over vendor codes, leaving; the
// form, the saves and the deletion follow in small named steps below.
#include "vendors/vedt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/files/datafiles.h"
#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/program/frame.h"
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/windows/windows.h"
#include "vendors/indexmerge.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorcodefield.h"
#include "vendors/vendorfile.h"

namespace vendors {

using library::IndexEntry;
using library::IndexFileHeader;
using library::PadToWidth;
using library::Workstation;

namespace {

// Numbers are printed one column further left than text, so that their sign position falls in
// column 36 and their digits line up with the text values.
constexpr int ValueColumn = 37;        // text values of the form
constexpr int NumberColumn = 36;       // numbers, with their sign position
constexpr int DescriptionColumn = 45;  // the expense account's description on row 16
// The width of a key in the index, the overflow and the vendor record; codes are padded to it
// before they are searched for or compared.
constexpr int CodeWidth = 6;

const std::string TakenElsewhere = "This vendor code was added at another station.";
const std::string VendorFileFull = "The vendor file is full. No vendor can be added.";
const std::string NoLongerOnFile = "This vendor code is no longer on file.";

// The lines of the form, rows 3 to 18; the value of line i lives in form slot i.
enum class LineKind { Text, Number, Currency, Account };
// Describes how one line is shown and edited; editLine chooses the editor by kind.
struct FormLine {
    int row;
    int width;        // 0: the comment, 20 or 30 by country
    LineKind kind;
    bool capitals;
};
constexpr int FormLineCount = 16;
// The entries must stand in the order of FormSlot, because one number serves as line, table index
// and form slot. The tax number comes last so that lastLine can leave it off.
constexpr std::array<FormLine, FormLineCount> FormLines = {{
    {3, 30, LineKind::Text, false},      // vendorName
    {4, 30, LineKind::Text, false},      // addressLine1
    {5, 30, LineKind::Text, false},      // addressLine2
    {6, 30, LineKind::Text, false},      // addressLine3
    {7, 14, LineKind::Text, true},       // postalCode
    {8, 14, LineKind::Text, false},      // telephone
    {9, 14, LineKind::Text, false},      // faxNumber
    {10, 30, LineKind::Text, false},     // contactName
    {11, 4, LineKind::Number, false},    // discountPercent
    {12, 3, LineKind::Number, false},    // discountDays
    {13, 3, LineKind::Number, false},    // netDays
    {14, 2, LineKind::Number, false},    // dueDayOfMonth
    {15, 1, LineKind::Currency, true},   // currencyCode
    {16, 6, LineKind::Account, true},    // expenseAccount
    {17, 0, LineKind::Text, false},      // comment
    {18, 10, LineKind::Text, false},     // tax number (countries "B" and "C")
}};
// showVendorForm loops from NameSlot to ContactSlot and from DiscountPercentSlot to DueDaySlot, so
// each of these runs must stay unbroken.
enum FormSlot {
    NameSlot = 0, Address1Slot, Address2Slot, Address3Slot, PostalSlot, TelephoneSlot, FaxSlot, ContactSlot,
    DiscountPercentSlot, DiscountDaysSlot, NetDaysSlot, DueDaySlot, CurrencySlot, AccountSlot, CommentSlot, TaxSlot
};
using Form = std::array<std::string, FormLineCount>;

// A number as the form holds it: its text with a leading sign position (" 5", "-5", " .25").
std::string numberValue(double value, int significantDigits = 15) {
    // The sign is written separately and the digits come from the absolute value, so the first
    // character is the sign position for every number.
    return (value < 0 ? "-" : " ") + library::PlainNumberText(std::fabs(value), significantDigits);
}

int16_t roundedInteger(double value) {
    // Clamped before the cast, because converting a double outside the 16-bit range is undefined:
    // 40000 becomes 32767. Halves go to the even neighbour in the default rounding mode, 2.5 to 2.
    return static_cast<int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

// The program's state for one run.
class VendorUpdate {
public:
    explicit VendorUpdate(Workstation& ws) : ws_(ws), country_(ws.state.countryCode) {}

    // Start-up
    void drawScreen();
    void openFiles();
    void mergeWaitingOverflow();
    void setUpCashVendorOnFirstUse();
    // Main loop
    void beginMainLoop() { indexUnchanged_ = true; }
    bool askVendorCode();
    void workOnVendor();
    // Leaving
    [[noreturn]] void leave();

private:
    // Tells which file holds the entry that findVendor found, and so which file a deletion must
    // lock and in which way it marks the entry.
    enum class Source { None, Index, Overflow };

    bool hasTaxNumber() const { return VendorRecord::hasTaxNumber(country_); }
    int widthOf(int line) const;
    // A line index, not a count: 15 with the tax number line, 14 without it.
    int lastLine() const { return hasTaxNumber() ? FormLineCount - 1 : FormLineCount - 2; }
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    // An empty key matches no slot, so leaving a field in the ordinary way is not mistaken for a
    // key whose code is empty.
    bool isKey(const std::string& key, int slot) const {
        return !key.empty() && key == ws_.state.keyCodes[static_cast<size_t>(slot)];
    }
    void highlight();
    void normal();
    void clearRow24(int column, int width) { ws_.screen.printAt(24, column, library::Blanks(width)); }
    std::string ask(const std::string& question, int colourSlot = 0);
    void tell(const std::string& message, int colourSlot = 0);

    // Files and counts
    void reopenVendorFiles();
    void readCounts();
    VendorFileHeader readVendorHeader();
    void writeVendorHeader(const VendorFileHeader& header);
    VendorRecord readVendor(int record);
    void writeVendor(int record, const VendorRecord& vendor);
    library::KeySearchResult searchIndex(int count);
    library::KeySearchResult searchOverflow(int count);
    bool vendorFileFull(int vendorsCreated, int overflowCount) const;

    // The vendor in hand
    void findVendor();
    void offerFoundVendor();
    void offerNewVendor();
    void prepareNewVendor();

    // The form
    Form formFromRecord(const VendorRecord& v) const;
    Form newVendorForm() const;
    void applyForm(const Form& form, VendorRecord& v) const;
    void showVendorForm();
    void clearVendorForm();
    void showAccountDescription(const std::string& account, int row, int column);
    bool findAccount(const std::string& account, std::string& description, std::string& type);

    // Editing and saving
    void editAndSaveVendor(int vendorRecord);
    std::string editLine(Form& edit, int line);
    std::string editText(Form& edit, int line);
    std::string editNumber(Form& edit, int line);
    std::string editCurrency(Form& edit);
    std::string editExpenseAccount(Form& edit);
    bool saveNewVendor(const Form& edit);
    void saveExistingVendor(const Form& edit, int vendorRecord);

    // Deletion
    void deleteVendor();
    void checkVendorPointer(int file);
    double vendorOpenBalance(int firstLedgerRecord);
    bool markVendorDeleted();

    library::KeyedField vendorCodeField();
    library::KeyedField accountField();

    Workstation& ws_;
    std::string country_;
    // The counts as last read, good enough to steer the dialogue. Other workstations can change
    // them, so saveNewVendor reads them again under its locks before allocating anything.
    int vendorsCreated_ = 0;
    int indexCount_ = 0;
    int overflowCount_ = 0;
    int accountIndexCount_ = 0;
    // The overflow entries in memory, read at start-up when any are waiting. Additions and
    // deletions must be entered here as well as in the file, because the vendor code field works
    // from this list.
    library::OverflowList overflow_;
    // False during start-up, true from the start of the main loop, and false again once an
    // addition or deletion is begun; leave passes it to the merge.
    bool indexUnchanged_ = false;

    // Kept padded to six characters, the form in which entries hold it.
    std::string code_ = library::Blanks(CodeWidth);
    Source source_ = Source::None;
    int entryRecord_ = 0;    // record number of the vendor's index or overflow entry
    int vendorRecord_ = 0;   // record number of the vendor in APVEND
    // Decides whether a confirmed form allocates a vendor or rewrites one; askVendorCode resets it
    // for each code.
    bool isNew_ = false;
    // The values as shown on the screen. Editing works on a copy, so entries that are given up do
    // not reach it.
    Form form_;
};

}  // namespace

// =======================================================================================
// The program

void VEDT0631(Workstation& ws) {
    library::StartProgram(ws, "VEDT");
    VendorUpdate program(ws);

    // Start-up
    program.drawScreen();
    // The order matters: the merge needs the counts read here, and the first-use test needs the
    // counts as the merge leaves them.
    program.openFiles();
    program.mergeWaitingOverflow();
    program.setUpCashVendorOnFirstUse();

    // Main loop: one vendor code per turn, until a blank code, "END" or the exit key.
    program.beginMainLoop();
    while (program.askVendorCode()) program.workOnVendor();

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// Start-up

void VendorUpdate::drawScreen() {
    normal();
    ws_.screen.setBorder(colour(library::borderColour));
    ws_.screen.clear();
    highlight();
    ws_.screen.printAt(1, 2, " Vendor Code        ");
    ws_.screen.printAt(1, 64, " Update Vendor ");
    normal();
    // The box is one row taller where the tax number line is in use.
    library::SPAPBOX(ws_, 2, 1, 34, 78, hasTaxNumber() ? 17 : 16);

    // In slot order, like FormLines. The last label is drawn only where lastLine includes the tax
    // number, and showVendorForm later redraws the postal label to suit the vendor's currency.
    const std::array<std::string, FormLineCount> labels = {
        "Vendor Name", "Address Line 1", "Address Line 2", "Address Line 3",
        hasTaxNumber() ? "Postal Code" : "Zip Code   ", "Telephone Number", "Fax Number", "Person to Contact",
        "Discount Percentage", "Discount Period (days)", "Days Before Invoice Due", "Day Of Month Invoice Due",
        "Currency", "GL account normally expensed to", "Comment",
        country_ == "B" ? "VAT Number" : "GST Number"};
    for (int line = 0; line <= lastLine(); ++line) ws_.screen.printAt(FormLines[line].row, 3, labels[line]);
}

void VendorUpdate::openFiles() {
    library::OpenVendorFile(ws_, VendorFileNumber);
    library::OpenVendorIndex(ws_, VendorIndexFile);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    library::OpenAccountIndex(ws_, AccountIndexFile);
    library::OpenAccountFile(ws_, AccountFileNumber);
    // Comes after the opens because it asks the vendor, index and overflow files for their counts.
    readCounts();
    accountIndexCount_ = ws_.files.readCount(AccountIndexFile);
}

// Entries that another run left in the overflow go into the index before anything else.
void VendorUpdate::mergeWaitingOverflow() {
    if (overflowCount_ <= 0) return;
    // The call gets a copy, so overflowCount_ changes only when the files are counted again.
    int count = overflowCount_;
    library::SPREADOV(ws_, CodeWidth, 0, VendorOverflowFile, count, overflow_);
    MergeVendorOverflow(ws_, overflow_, indexUnchanged_, VendorIndexFile, VendorOverflowFile, VendorFileNumber);
    // The merge moves entries from the overflow to the index, so both counts held here are out of
    // date.
    readCounts();
}

// First use: empty index and overflow. Checked again under the locks, and only a vendor
// file without vendor records is set up, so that a lost index never costs the vendors.
void VendorUpdate::setUpCashVendorOnFirstUse() {
    // A quick test without locks, which lets an ordinary start pass without holding up other
    // workstations.
    if (indexCount_ != 0 || overflowCount_ != 0) return;
    // Index, overflow, then vendor file: the same order as saveNewVendor, so two workstations
    // cannot each hold a lock the other is waiting for.
    ws_.files.lock(VendorIndexFile);
    ws_.files.lock(VendorOverflowFile);
    ws_.files.lock(VendorFileNumber);
    // At most one record long means that the vendor file is empty or holds just its header.
    const bool firstUse = ws_.files.readCount(VendorIndexFile) == 0 && ws_.files.readCount(VendorOverflowFile) == 0 &&
                          ws_.files.lengthBytes(VendorFileNumber) <= VendorRecordLength;
    library::WriteSection writes(ws_.files, ws_.programCode);
    if (firstUse) {
        // A header already on file keeps its cheque numbers.
        VendorFileHeader header = ws_.files.lengthBytes(VendorFileNumber) >= VendorRecordLength ? readVendorHeader()
                                                                                               : VendorFileHeader{};
        // The record first, then what points at it.
        writeVendor(2, VendorRecord::cashVendor(country_));
        // Counts record 2, so the next vendor added gets record 1 + 2 = 3.
        header.vendorsCreated = 1;
        header.activeVendors = 1;
        writeVendorHeader(header);
        // The 2 inside the entry is the vendor's record. The entry is also written to record 2 of
        // the index, because record 1 there is the header with the count.
        ws_.files.buffer(VendorIndexFile).setWhole(IndexEntry{std::string(CashVendorCode), 2}.pack());
        ws_.files.put(VendorIndexFile, 2);
        ws_.files.buffer(VendorIndexFile).setWhole(IndexFileHeader{1}.pack());
        ws_.files.put(VendorIndexFile, 1);
        ws_.files.buffer(VendorOverflowFile).setWhole(IndexFileHeader{0}.pack());
        ws_.files.put(VendorOverflowFile, 1);
    }
    // Committed while the locks are held, so no other workstation can lock these files with the
    // set-up half done.
    writes.commit();
    ws_.files.unlock(VendorFileNumber);
    library::OpenVendorFile(ws_, VendorFileNumber);
    ws_.files.unlock(VendorOverflowFile);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    ws_.files.unlock(VendorIndexFile);
    library::OpenVendorIndex(ws_, VendorIndexFile);
    readCounts();
    // Shown after the unlocks, so nobody waits for a lock while the message is on the screen.
    if (firstUse) tell("A vendor 'CASH' has been set up.");
}

// =======================================================================================
// Main loop

bool VendorUpdate::askVendorCode() {
    // Cleared for each code; left over from an addition, it would send the next vendor's save down
    // the path that allocates a record.
    isNew_ = false;
    code_ = library::Blanks(CodeWidth);
    ws_.screen.printAt(24, 12, "Enter vendor code:        -");
    library::KeyedFieldState state;
    state.key = code_;
    library::SPSCROLL(ws_, vendorCodeField(), state);
    clearRow24(1, 79);

    // Trimmed for the tests below. A blank code, the exit key and Escape end the loop, and so does
    // "END", which therefore cannot be entered as a vendor code.
    const std::string typed = library::TrimRight(state.key);
    if (typed.empty() || typed == "END" || isKey(state.exitKey, library::keyExit) ||
        state.exitKey == platform::keyEscape)
        return false;
    // The searches compare six characters, so "AB" must become "AB" and four blanks.
    code_ = PadToWidth(state.key, CodeWidth);
    highlight();
    ws_.screen.printAt(1, 15, code_);
    normal();
    return true;
}

void VendorUpdate::workOnVendor() {
    findVendor();
    form_[CurrencySlot] = country_;
    if (source_ != Source::None)
        offerFoundVendor();
    else
        offerNewVendor();
}

// Index first, under its lock; then the overflow file, under its own.
void VendorUpdate::findVendor() {
    // Opened and counted afresh at each lookup, since other workstations may have added or merged
    // entries since the last one.
    library::OpenVendorIndex(ws_, VendorIndexFile);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    indexCount_ = ws_.files.readCount(VendorIndexFile);
    overflowCount_ = ws_.files.readCount(VendorOverflowFile);
    // Reset before the search, so that a failed lookup leaves None; markVendorDeleted ends its
    // attempts on that value.
    source_ = Source::None;
    entryRecord_ = vendorRecord_ = 0;

    ws_.files.lock(VendorIndexFile);
    const library::KeySearchResult inIndex = searchIndex(indexCount_);
    ws_.files.unlock(VendorIndexFile);
    if (inIndex.found) {
        source_ = Source::Index;
        // position is the entry's own record, which a deletion marks; pointer is the vendor's
        // record, which an update rewrites.
        entryRecord_ = inIndex.position;
        vendorRecord_ = inIndex.pointer;
        checkVendorPointer(VendorIndexFile);
        return;
    }
    if (overflowCount_ <= 0) return;
    ws_.files.lock(VendorOverflowFile);
    const library::KeySearchResult inOverflow = searchOverflow(overflowCount_);
    ws_.files.unlock(VendorOverflowFile);
    if (inOverflow.found) {
        source_ = Source::Overflow;
        entryRecord_ = inOverflow.position;
        vendorRecord_ = inOverflow.pointer;
        checkVendorPointer(VendorOverflowFile);
    }
}

// The entry found must point at a vendor record on file: a damaged pointer would have the
// vendor read from blanks and written where no record is.
void VendorUpdate::checkVendorPointer(int file) {
    // A record number that fails the check is reported with the vendor code and the file that held
    // the entry.
    ws_.files.checkRecord(VendorFileNumber, vendorRecord_,
                          library::TrimRight(code_) + " points at record", file);
}

void VendorUpdate::offerFoundVendor() {
    // Read from the file at each visit, so the form starts from what is stored now.
    form_ = formFromRecord(readVendor(vendorRecord_));
    showVendorForm();

    int row = 0, column = 0, count = 3, choice = 1;
    std::vector<std::string> entries = {"", "Update this vendor", "Delete this vendor", "No change"};
    std::string style;
    library::SPOPTWIN(ws_, row, column, "Do you wish to", count, entries, style, choice);
    // Only 1 and 2 act; with any other choice the form is cleared and the vendor stays as it was.
    if (choice == 1)
        editAndSaveVendor(vendorRecord_);
    else if (choice == 2)
        deleteVendor();
    clearVendorForm();
}

void VendorUpdate::offerNewVendor() {
    if (ask("Vendor code not on file, do you wish to add it", library::messageColour) != "Y") return;
    // An early test on the last counts, to spare the user from filling in a form that cannot be
    // stored. saveNewVendor repeats it under the locks, where it decides.
    if (vendorFileFull(vendorsCreated_, overflowCount_)) {
        ws_.screen.beep();
        tell(VendorFileFull);
        return;
    }
    prepareNewVendor();
}

void VendorUpdate::prepareNewVendor() {
    indexUnchanged_ = false;
    form_ = newVendorForm();
    isNew_ = true;
    showVendorForm();
    // There is no record number yet, hence 0; saveNewVendor allocates one if the entries are
    // confirmed.
    editAndSaveVendor(0);
    // An abandoned entry must not stay on the form under the next vendor's values.
    clearVendorForm();
}

// =======================================================================================
// Leaving

void VendorUpdate::leave() {
    // Additions still waiting in the overflow are handed to the merge before the program gives up
    // control.
    MergeVendorOverflow(ws_, overflow_, indexUnchanged_, VendorIndexFile, VendorOverflowFile, VendorFileNumber);
    clearRow24(5, 70);
    const std::string message = library::CentreText(ws_, "Returning to accounts payable menu. " "Please wait  ...");
    ws_.screen.printAt(24, 1, message);
    library::Leaving leaving;
    leaving.target = library::MenuName(ws_.state);
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Small pieces

int VendorUpdate::widthOf(int line) const {
    const int width = FormLines[static_cast<size_t>(line)].width;
    // The comment gets 20 characters where there is a tax number, which with the tax number's 10
    // makes the same 30 it has elsewhere.
    return width != 0 ? width : (hasTaxNumber() ? 20 : 30);
}

void VendorUpdate::highlight() {
    ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
}

void VendorUpdate::normal() { ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour)); }

// Questions and messages are centred on row 24; questions are erased after the answer.
std::string VendorUpdate::ask(const std::string& question, int colourSlot) {
    int column = 0;
    std::string answer;
    // A colour slot of 0 means that the caller asked for no particular colour, and 0 is passed on
    // instead of a looked-up colour.
    library::SPYESNO(ws_, question, 24, column, -1, answer, colourSlot ? colour(colourSlot) : 0);
    return answer;
}

void VendorUpdate::tell(const std::string& message, int colourSlot) {
    library::SPSPACE(ws_, message, 24, colourSlot ? colour(colourSlot) : 0);
}

void VendorUpdate::reopenVendorFiles() {
    library::OpenVendorIndex(ws_, VendorIndexFile);
    library::OpenVendorFile(ws_, VendorFileNumber);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    readCounts();
}

void VendorUpdate::readCounts() {
    vendorsCreated_ = ws_.files.readCount(VendorFileNumber);
    indexCount_ = ws_.files.readCount(VendorIndexFile);
    overflowCount_ = ws_.files.readCount(VendorOverflowFile);
}

// An empty vendor file counts as one vendor created (the cash vendor's place) and none active.
VendorFileHeader VendorUpdate::readVendorHeader() {
    // Record 1 cannot be read from an empty file. Starting at one vendor created sends the first
    // new vendor to record 3 and keeps record 2 for the cash vendor.
    if (ws_.files.lengthBytes(VendorFileNumber) == 0) {
        VendorFileHeader header;
        header.vendorsCreated = 1;
        return header;
    }
    ws_.files.get(VendorFileNumber, 1);
    return VendorFileHeader::unpack(ws_.files.buffer(VendorFileNumber).whole());
}

void VendorUpdate::writeVendorHeader(const VendorFileHeader& header) {
    ws_.files.buffer(VendorFileNumber).setWhole(header.pack());
    ws_.files.put(VendorFileNumber, 1);
}

VendorRecord VendorUpdate::readVendor(int record) {
    ws_.files.get(VendorFileNumber, record);
    return VendorRecord::unpack(ws_.files.buffer(VendorFileNumber).whole());
}

void VendorUpdate::writeVendor(int record, const VendorRecord& vendor) {
    ws_.files.buffer(VendorFileNumber).setWhole(vendor.pack());
    ws_.files.put(VendorFileNumber, record);
}

library::KeySearchResult VendorUpdate::searchIndex(int count) {
    return library::SPEBINRY(ws_, library::KeySearch{CodeWidth, 0, count, VendorIndexFile, code_});
}

library::KeySearchResult VendorUpdate::searchOverflow(int count) {
    // With no entries there is nothing to read, and the default result goes back.
    if (count <= 0) return {};
    return library::SPELNEAR(ws_, library::KeySearch{CodeWidth, 0, count, VendorOverflowFile, code_});
}

// Record numbers are 2-byte integers: the new vendor's record and its overflow entry must
// both still have one.
bool VendorUpdate::vendorFileFull(int vendorsCreated, int overflowCount) const {
    // Record 1 is a header in both files, so n entries fill 2 to n + 1 and the next one takes n +
    // 2: with 10 on file it is 12.
    return vendorsCreated + 2 > HighestRecordNumber || overflowCount + 2 > HighestRecordNumber;
}

library::KeyedField VendorUpdate::vendorCodeField() {
    // Column 31 is the gap in askVendorCode's prompt: the text starts at column 12, takes 18
    // characters and one blank, and has its dash at column 38. The prompt and these positions must
    // change together. Both the index and overflow_ are sources, so a vendor added in this run can
    // be found before it is merged.
    library::KeyedField f =
        VendorCodeField(VendorKeySources(VendorIndexFile, overflow_, indexCount_), VendorFileNumber, 24, 31, 24, 40);
    f.programCode = "VEDT";
    f.window.headings = {"Vend", "Name", "", ""};
    return f;
}

library::KeyedField VendorUpdate::accountField() {
    // Held between 1 and 6, so that the filler below cannot be negative; a four-character account
    // number gets two characters of filler.
    const int keyLength = std::clamp<int>(ws_.state.accountNumberLength, 1, CodeWidth);
    library::KeyedField f;
    f.sources.keyLength = keyLength;
    f.sources.fillerLength = CodeWidth - keyLength;
    f.sources.indexFile = AccountIndexFile;
    // Accounts have no list in memory: the index is the only source, and listHigh of 0 leaves the
    // list range empty.
    f.sources.list = nullptr;
    f.sources.indexLow = 1;
    f.sources.listLow = 1;
    f.sources.indexHigh = accountIndexCount_;
    f.sources.listHigh = 0;
    f.fieldRow = 16;
    f.fieldColumn = ValueColumn;
    f.textRow = 24;
    // The first column inside the brackets that editExpenseAccount prints from column 20; the 30
    // characters of text fill the space between them.
    f.textColumn = 21;
    f.masterFile = AccountFileNumber;
    f.textWidth = 30;
    // Skips the six-byte account code at the front of the account record, so the text shown starts
    // at byte 7, the description.
    f.textOffset = CodeWidth;
    f.clearWidth = keyLength;
    f.upperCase = -1;
    // -1 switches an option on. A blank is let through because a vendor need not have an expense
    // account.
    f.blankAccepted = -1;
    f.windowIndexCount = accountIndexCount_;
    f.windowListCount = 0;
    f.window.headings = {"Code", "Description", "", ""};
    f.window.prompt = "Enter account number";
    return f;
}

// =======================================================================================
// The form

Form VendorUpdate::formFromRecord(const VendorRecord& v) const {
    Form f;
    f[NameSlot] = v.vendorName;
    f[Address1Slot] = v.addressLine1;
    f[Address2Slot] = v.addressLine2;
    f[Address3Slot] = v.addressLine3;
    f[PostalSlot] = v.postalCode;
    f[TelephoneSlot] = v.telephone;
    f[FaxSlot] = v.faxNumber;
    f[ContactSlot] = v.contactName;
    // Seven digits suit a single: a stored 2.1 widens to 2.09999990463257 at 15 digits and reads
    // 2.1 at seven.
    f[DiscountPercentSlot] = numberValue(v.discountPercent, 7);
    f[DiscountDaysSlot] = numberValue(v.discountDays);
    f[NetDaysSlot] = numberValue(v.netDays);
    f[DueDaySlot] = numberValue(v.dueDayOfMonth);
    f[CurrencySlot] = v.currencyCode;
    f[AccountSlot] = v.expenseAccount;
    // Comment and tax number are both taken by country, and applyForm gives both back to
    // setComment in one call.
    f[CommentSlot] = v.commentText(country_);
    f[TaxSlot] = v.taxNumber(country_);
    return f;
}

Form VendorUpdate::newVendorForm() const {
    Form f;
    for (int line = 0; line < FormLineCount; ++line) f[static_cast<size_t>(line)] = library::Blanks(widthOf(line));
    // Written with the sign position in front, as numberValue would give it, because editNumber
    // drops the first character.
    for (int slot : {DiscountPercentSlot, DiscountDaysSlot, NetDaysSlot, DueDaySlot}) f[static_cast<size_t>(slot)] = " 0";
    f[CurrencySlot] = country_;
    return f;
}

// The edited master data onto a vendor record; balances, chain head and links stay.
void VendorUpdate::applyForm(const Form& f, VendorRecord& v) const {
    // The fields not assigned here keep what v held, so the caller decides the rest: zeros for a
    // new vendor, the record just read for an existing one.
    v.vendorCode = code_;
    v.vendorName = f[NameSlot];
    v.addressLine1 = f[Address1Slot];
    v.addressLine2 = f[Address2Slot];
    v.addressLine3 = f[Address3Slot];
    v.postalCode = f[PostalSlot];
    v.telephone = f[TelephoneSlot];
    v.faxNumber = f[FaxSlot];
    v.contactName = f[ContactSlot];
    // The form holds text; FieldValue turns " 2.5" back into the number to be stored.
    v.discountPercent = static_cast<float>(library::FieldValue(f[DiscountPercentSlot]));
    v.discountDays = roundedInteger(library::FieldValue(f[DiscountDaysSlot]));
    v.netDays = roundedInteger(library::FieldValue(f[NetDaysSlot]));
    v.dueDayOfMonth = roundedInteger(library::FieldValue(f[DueDaySlot]));
    // Net days and a due day exclude each other, whichever line was edited last.
    if (v.netDays != 0) v.dueDayOfMonth = 0;
    v.currencyCode = f[CurrencySlot];
    v.expenseAccount = f[AccountSlot];
    // Called once with both texts; each must be current in the form even if only the other was
    // edited.
    v.setComment(country_, f[CommentSlot], f[TaxSlot]);
}

void VendorUpdate::showVendorForm() {
    normal();
    // Follows the vendor's currency, not the country. Both labels are 11 characters long, so
    // either one covers the other completely.
    ws_.screen.printAt(7, 3, form_[CurrencySlot] == "C" ? "Postal Code" : "Zip Code   ");
    for (int slot = NameSlot; slot <= ContactSlot; ++slot)
        ws_.screen.printAt(FormLines[static_cast<size_t>(slot)].row, ValueColumn, form_[static_cast<size_t>(slot)]);
    for (int slot = DiscountPercentSlot; slot <= DueDaySlot; ++slot) {
        const std::string& value = form_[static_cast<size_t>(slot)];
        // A zero is left blank on the screen. Other values start in the sign column, so the digits
        // of " 30" begin in column 37.
        if (library::FieldValue(value) != 0) ws_.screen.printAt(FormLines[static_cast<size_t>(slot)].row, NumberColumn, value);
    }
    // Padded to equal length so that the shorter text wipes out the longer one.
    ws_.screen.printAt(15, ValueColumn, form_[CurrencySlot] == "C" ? "Canadian funds " : "U.S. funds     ");
    ws_.screen.printAt(16, ValueColumn, form_[AccountSlot]);
    ws_.screen.printAt(17, ValueColumn, form_[CommentSlot]);
    if (!library::IsBlank(form_[AccountSlot])) showAccountDescription(form_[AccountSlot], 16, DescriptionColumn);
    if (hasTaxNumber()) ws_.screen.printAt(18, ValueColumn, form_[TaxSlot]);
}

void VendorUpdate::clearVendorForm() {
    for (int row = 3; row <= 17; ++row) ws_.screen.printAt(row, ValueColumn, library::Blanks(30));
    // Blanks from column 37 reach column 66 only, while the account description runs from 45 to
    // 74, so row 16 needs a second wipe.
    ws_.screen.printAt(16, DescriptionColumn, library::Blanks(30));
    if (hasTaxNumber()) ws_.screen.printAt(18, ValueColumn, library::Blanks(30));
}

bool VendorUpdate::findAccount(const std::string& account, std::string& description, std::string& type) {
    // Counted again for each lookup, so that accounts indexed since the last one are included in
    // the search.
    accountIndexCount_ = ws_.files.readCount(AccountIndexFile);
    const library::KeySearchResult r = library::SPEBINRY(
        ws_, library::KeySearch{CodeWidth, 0, accountIndexCount_, AccountIndexFile, PadToWidth(account, CodeWidth)});
    // An entry that points below record 1 names no account record and is treated like an account
    // that is not on file.
    if (!r.found || r.pointer < 1) return false;
    ws_.files.get(AccountFileNumber, r.pointer);
    const library::RecordBuffer& record = ws_.files.buffer(AccountFileNumber);
    description = record.bytesAt(7, 30);   // description, bytes 7-36
    type = record.bytesAt(37, 1);          // account type, byte 37
    return true;
}

void VendorUpdate::showAccountDescription(const std::string& account, int row, int column) {
    std::string description, type;
    // An account that is not found prints nothing, so the caller must already have cleared any
    // older description.
    if (findAccount(account, description, type)) ws_.screen.printAt(row, column, description);
}

// =======================================================================================
// Editing and saving

void VendorUpdate::editAndSaveVendor(int vendorRecord) {
    // All editing happens in this copy, and only a confirmed save writes it; giving up needs no
    // undoing.
    Form edit = form_;
    int line = 0;
    for (;;) {
        // A line past the last one stands for the question whether the entries are correct,
        // reached by moving down from the last line or by the exit key.
        if (line > lastLine()) {
            if (ask("Are the entries correct") == "Y") {
                bool added = false;
                if (isNew_)
                    added = saveNewVendor(edit);
                else
                    saveExistingVendor(edit, vendorRecord);
                clearVendorForm();
                // saveNewVendor has recounted the files, so overflowCount_ includes the new entry.
                // Merging at OverflowMergeSize keeps the overflow from growing through a long
                // session.
                if (added && overflowCount_ >= OverflowMergeSize)
                    MergeVendorOverflow(ws_, overflow_, false, VendorIndexFile, VendorOverflowFile, VendorFileNumber);
                break;
            }
            // After "Y" the editing starts again at the first line with the values already typed;
            // any other answer leaves without writing.
            const std::string again = ask("Do you wish to work on the same vendor code");
            clearRow24(5, 39);
            if (again != "Y") break;
            line = 0;
            continue;
        }
        const std::string key = editLine(edit, line);
        // Up stops at the first line, and an empty key or Down moves on. The exit key and Escape
        // go to the closing question, so typed entries can still be saved. A key that none of the
        // tests knows edits the same line again.
        if (isKey(key, library::keyUp))
            line = std::max(line - 1, 0);
        else if (key.empty() || isKey(key, library::keyDown))
            ++line;
        else if (isKey(key, library::keyHome))
            line = 0;
        else if (isKey(key, library::keyEnd))
            line = lastLine();
        else if (isKey(key, library::keyExit) || key == platform::keyEscape)
            line = lastLine() + 1;
    }
    // The save, a merge or another workstation may have changed the files during the editing, so
    // the counts are renewed before the next code is asked for.
    library::OpenVendorFile(ws_, VendorFileNumber);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    vendorsCreated_ = ws_.files.readCount(VendorFileNumber);
    overflowCount_ = ws_.files.readCount(VendorOverflowFile);
}

std::string VendorUpdate::editLine(Form& edit, int line) {
    switch (FormLines[static_cast<size_t>(line)].kind) {
        case LineKind::Number: return editNumber(edit, line);
        case LineKind::Currency: return editCurrency(edit);
        case LineKind::Account: return editExpenseAccount(edit);
        // Leaves the switch for the text editor below, which also gives the function a result on
        // every path.
        case LineKind::Text: break;
    }
    return editText(edit, line);
}

std::string VendorUpdate::editText(Form& edit, int line) {
    const FormLine& l = FormLines[static_cast<size_t>(line)];
    const int width = widthOf(line);
    library::FieldEdit field;
    field.row = l.row;
    field.column = ValueColumn;
    field.width = width;
    field.upperCase = l.capitals ? -1 : 0;
    field.exitMode = -1;
    field.clearWidth = width;
    // Cut to the line's width before and after editing, so the field gets no more than it can show
    // and the form keeps no more than the line allows.
    field.text = edit[static_cast<size_t>(line)].substr(0, static_cast<size_t>(width));
    library::SPINPUT(ws_, field);
    edit[static_cast<size_t>(line)] = field.text.substr(0, static_cast<size_t>(width));
    return field.exitKey;
}

std::string VendorUpdate::editNumber(Form& edit, int line) {
    const FormLine& l = FormLines[static_cast<size_t>(line)];
    std::string& value = edit[static_cast<size_t>(line)];
    // Goes round again only for a due day above 31; other input returns at the end of the first
    // pass.
    for (;;) {
        library::FieldEdit field;
        field.row = l.row;
        field.column = ValueColumn;
        field.width = l.width;
        field.numeric = -1;
        field.exitMode = -1;
        field.clearWidth = l.width;
        // The first character is the sign position and does not belong in the field: " 30" at
        // width 3 is offered as "30 ".
        field.text = PadToWidth(value.size() > 1 ? value.substr(1) : std::string(), l.width);
        library::SPINPUT(ws_, field);
        double number = library::FieldValue(field.text);
        if (line == DueDaySlot) {
            if (number > 31) {
                // The refused value is replaced, so the user starts again from zero and not from
                // the number just turned down.
                value = " 0";
                ws_.screen.beep();
                continue;
            }
            // With net days given, a due day is dropped at once. applyForm makes the same choice
            // when saving, for the case where net days are entered after the due day.
            if (library::FieldValue(edit[NetDaysSlot]) != 0) number = 0;
        }
        value = numberValue(number, line == DiscountPercentSlot ? 7 : 15);
        // Removes a typed 0, so that the screen agrees with showVendorForm, which leaves zeros
        // blank.
        if (number == 0) ws_.screen.printAt(l.row, ValueColumn, library::Blanks(l.width));
        return field.exitKey;
    }
}

std::string VendorUpdate::editCurrency(Form& edit) {
    std::string& value = edit[CurrencySlot];
    clearRow24(5, 70);
    ws_.screen.printAt(24, 17, "Enter either 'U'S funds or 'C'anadian funds. ");
    library::FieldEdit field;
    field.row = 15;
    field.column = ValueColumn;
    field.width = 1;
    field.upperCase = -1;
    field.exitMode = -1;
    field.clearWidth = 1;
    field.text = value.substr(0, 1);
    library::SPINPUT(ws_, field);
    // Everything except "C" counts as "U", a blank included, so after this line the form holds one
    // of the two codes.
    value = field.text == "C" ? "C" : "U";
    ws_.screen.printAt(15, ValueColumn, value == "C" ? "Canadian funds " : "U.S. funds     ");
    clearRow24(5, 70);
    return field.exitKey;
}

// Until an account is accepted: a posting account on file, or none (blank).
std::string VendorUpdate::editExpenseAccount(Form& edit) {
    std::string& value = edit[AccountSlot];
    const int keyLength = std::clamp<int>(ws_.state.accountNumberLength, 1, CodeWidth);
    // The old description goes first, since the account may be changed to blank or to one with a
    // shorter text.
    ws_.screen.printAt(16, DescriptionColumn, library::Blanks(30));
    for (;;) {
        ws_.screen.printAt(24, 20, "[" + library::Blanks(30) + "]");
        if (!library::IsBlank(value)) showAccountDescription(value, 16, DescriptionColumn);
        accountIndexCount_ = ws_.files.readCount(AccountIndexFile);
        library::KeyedFieldState state;
        // Padded before it is cut, so a short value still yields a full key: with a key length of
        // 4, "12" becomes "12" and two blanks.
        state.key = PadToWidth(value, CodeWidth).substr(0, static_cast<size_t>(keyLength));
        library::SPSCROLL(ws_, accountField(), state);
        // Back to six characters, the width findAccount searches with and the vendor record
        // stores.
        value = PadToWidth(state.key, CodeWidth);

        // Stays false for a code that is neither blank nor taken from the index, so the question
        // is repeated with that code still in the field.
        bool accepted = false;
        if (state.fromIndex && state.pointer >= 1) {
            ws_.files.get(AccountFileNumber, state.pointer);
            const library::RecordBuffer& account = ws_.files.buffer(AccountFileNumber);
            // Type "R" marks an account that can be posted to; the message appears for any other
            // type and the user has to choose again.
            if (account.bytesAt(37, 1) != "R") {
                ws_.screen.beep();
                tell("This is not a posting account");
            } else {
                ws_.screen.printAt(24, 21, account.bytesAt(7, 30));
                ws_.screen.printAt(16, DescriptionColumn, account.bytesAt(7, 30));
                accepted = true;
            }
        } else if (library::IsBlank(value)) {
            accepted = true;
        }
        clearRow24(1, 79);
        if (accepted) return state.exitKey;
    }
}

// A new vendor, under the locks of the index and the overflow (the merge's order): the
// code is looked up again there, so that a code another workstation added meanwhile is
// refused before anything is written. The record is written before the entry that points
// at it, and the entry before the count that makes it visible.
bool VendorUpdate::saveNewVendor(const Form& edit) {
    reopenVendorFiles();
    ws_.files.lock(VendorIndexFile);
    ws_.files.lock(VendorOverflowFile);
    // Read under the locks, so no other workstation that takes them can add or merge an entry
    // before this one is written.
    const int indexCount = ws_.files.readCount(VendorIndexFile);
    const int overflowCount = ws_.files.readCount(VendorOverflowFile);
    // The record, the vendor file's counts and the overflow entry with its count: all or none.
    library::WriteSection writes(ws_.files, ws_.programCode);
    // Undoes the two file locks in reverse order. Each way out of the function must call it, and
    // the refusals do so before their message, so that others do not wait while it is read.
    const auto release = [&] {
        ws_.files.unlock(VendorOverflowFile);
        ws_.files.unlock(VendorIndexFile);
    };

    // Both files must be searched: the code may be in the overflow or already merged into the
    // index. Nothing has been written at this point.
    if (searchIndex(indexCount).found || searchOverflow(overflowCount).found) {
        release();
        ws_.screen.beep();
        tell(TakenElsewhere);
        return false;
    }

    // Holds the header from this read until the new counts are written, so that two programs
    // cannot take the same record number.
    ws_.files.lockRecords(VendorFileNumber, 1, 1);
    ws_.files.readCount(VendorFileNumber);   // vendorsCreated confirmed by the file
    VendorFileHeader header = readVendorHeader();
    // The test that decides: it uses the header and overflow count read under lock, not the
    // members that offerNewVendor looked at.
    if (vendorFileFull(header.vendorsCreated, overflowCount)) {
        ws_.files.unlockRecords(VendorFileNumber, 1, 1);
        release();
        ws_.screen.beep();
        tell(VendorFileFull);
        return false;
    }
    // With 5 vendors created, records 2 to 6 are taken and the new one is 7. markVendorDeleted
    // lowers only the active count, so its deletions do not free a number for use here.
    const int record = header.vendorsCreated + 2;
    VendorRecord vendor;   // every number and link 0
    applyForm(edit, vendor);
    ws_.files.lockRecords(VendorFileNumber, record, record);
    writeVendor(record, vendor);
    ws_.files.unlockRecords(VendorFileNumber, record, record);
    // Raised after the record is written, so the header does not count a vendor whose record is
    // still to come.
    ++header.vendorsCreated;
    ++header.activeVendors;
    writeVendorHeader(header);
    ws_.files.unlockRecords(VendorFileNumber, 1, 1);

    // The cast keeps the value, because vendorFileFull has already refused numbers beyond the
    // highest record number.
    const IndexEntry entry{code_, static_cast<int16_t>(record)};
    ws_.files.buffer(VendorOverflowFile).setWhole(entry.pack());
    // With 3 entries in records 2 to 4 the new one goes to 5, and the count written next takes it
    // in.
    ws_.files.put(VendorOverflowFile, int64_t{overflowCount} + 2);
    ws_.files.writeCount(VendorOverflowFile, overflowCount + 1);
    // Keeps the list in step with the file, so the next vendor prompt knows the new code without
    // reading the overflow again.
    overflow_.insert(code_, entry.recordPointer, CodeWidth);
    // Before release, so that another workstation taking the locks finds the record, the counts
    // and the entry together.
    writes.commit();
    release();

    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    library::OpenVendorFile(ws_, VendorFileNumber);
    library::OpenVendorIndex(ws_, VendorIndexFile);
    readCounts();
    return true;
}

// The record is read again under its lock: balances and links that the posting programs
// changed meanwhile are kept.
void VendorUpdate::saveExistingVendor(const Form& edit, int vendorRecord) {
    // One record lock is enough: the code does not change, so the index, overflow and header are
    // left alone.
    ws_.files.lockRecords(VendorFileNumber, vendorRecord, vendorRecord);
    VendorRecord vendor = readVendor(vendorRecord);
    // Only form fields are laid over the fresh record. Writing the copy read when the form was
    // shown would bring back old balances and links.
    applyForm(edit, vendor);
    writeVendor(vendorRecord, vendor);
    ws_.files.unlockRecords(VendorFileNumber, vendorRecord, vendorRecord);
}

// =======================================================================================
// Deletion

void VendorUpdate::deleteVendor() {
    if (ask("Are you certain you " "want to delete this vendor " "code", library::messageColour) != "Y") return;
    const VendorRecord vendor = readVendor(vendorRecord_);
    // A balance on either side blocks the deletion, whether it is owed to the vendor or by it. The
    // sum is taken to the cent, so binary residue cannot.
    if (vendorOpenBalance(vendor.firstLedgerRecord) != 0) {
        ws_.screen.beep();
        tell("This vendor code is still active. ", library::messageColour);
        return;
    }
    // A number above 0 in one of these fields stands for a purchase record in that year's file, so
    // the user is asked once more.
    if (vendor.purchaseRecordLastYear > 0 || vendor.purchaseRecordThisYear > 0 || vendor.purchaseRecordNextYear > 0) {
        if (ask("Purchase history will be lost. Continue", library::messageColour) != "Y") return;
    }
    // Cleared before the entry is marked, so the merge on leaving is not told that the index is
    // unchanged.
    indexUnchanged_ = false;
    markVendorDeleted();
    // Brings the counts up to date whether the entry was marked or had already gone.
    reopenVendorFiles();
}

double VendorUpdate::vendorOpenBalance(int firstLedgerRecord) {
    // The ledger is open for this sum alone and closed again. A vendor with no chain has first
    // record 0, which gives a balance of 0.
    library::OpenLedgerFile(ws_, LedgerFileNumber);
    const double balance = ChainOpenBalance(ws_, LedgerFileNumber, firstLedgerRecord);
    ws_.files.close(LedgerFileNumber);
    return balance;
}

// The entry is read again under its record lock and must still hold this vendor's code,
// live: a merge on another workstation moves entries, and a deletion there marks them.
// When it no longer does, the vendor is looked up again.
bool VendorUpdate::markVendorDeleted() {
    // A bound on the retries: if the entry keeps moving, the loop ends after eight attempts
    // instead of chasing it for ever.
    constexpr int Attempts = 8;
    for (int attempt = 0; attempt < Attempts && source_ != Source::None; ++attempt) {
        // Chosen on each attempt, because a merge elsewhere can move the entry from the overflow
        // to the index between two attempts.
        const int file = source_ == Source::Index ? VendorIndexFile : VendorOverflowFile;
        ws_.files.lockRecords(file, entryRecord_, entryRecord_);
        ws_.files.get(file, entryRecord_);
        IndexEntry entry = IndexEntry::unpack(ws_.files.buffer(file).whole());
        // The record number dates from the last lookup, and another vendor's entry may stand there
        // now; without this test that vendor would be marked.
        if (entry.key == code_ && entry.live()) {
            // The entry's mark and the active count: both or neither.
            library::WriteSection writes(ws_.files, ws_.programCode);
            // The two files mark differently: an index entry goes through markDeleted, while an
            // overflow entry has its key replaced by the deletion mark.
            if (source_ == Source::Index)
                entry.markDeleted();
            else
                entry.key = std::string(library::DeletionMark);
            ws_.files.buffer(file).setWhole(entry.pack());
            ws_.files.put(file, entryRecord_);
            ws_.files.unlockRecords(file, entryRecord_, entryRecord_);
            // The list may hold the code from an addition in this run, wherever the entry is now.
            overflow_.markDeleted(code_, CodeWidth);

            // The entry's lock has been released by now, so only one record is held at a time in
            // this function.
            ws_.files.lockRecords(VendorFileNumber, 1, 1);
            VendorFileHeader header = readVendorHeader();
            // Only the active count falls. vendorsCreated must stay, because it fixes the next
            // record number, and the vendor's own record is not rewritten.
            --header.activeVendors;
            writeVendorHeader(header);
            ws_.files.unlockRecords(VendorFileNumber, 1, 1);
            writes.commit();
            return true;
        }
        // Released before the lookup, because findVendor takes locks on the index and the overflow
        // itself.
        ws_.files.unlockRecords(file, entryRecord_, entryRecord_);
        // Sets source_ and entryRecord_ for the next attempt, or source_ to None when the code is
        // gone, which ends the loop.
        findVendor();
    }
    // The entry could not be marked here, but the code may still be in this run's list and is
    // marked there before the user is told.
    overflow_.markDeleted(code_, CodeWidth);
    tell(NoLongerOnFile);
    return false;
}

}  // namespace

}  // namespace vendors
