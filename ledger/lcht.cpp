// LCHT, the chart of accounts program: start-up, the loop over account numbers, leaving;
// the form, the pair grid, adding, saving, deleting and the merge follow in small named
// steps below.
#include "ledger/lcht.h"

#include "ledger/accountnumberfield.h"

#include <algorithm>
#include <optional>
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
#include "library/files/sysparam.h"
#include "library/windows/windows.h"
#include "library/core/workstation.h"
#include "vendors/indexmerge.h"

namespace ledger {

using library::Blanks;
using library::IndexEntry;
using library::IsBlank;
using library::PadToWidth;
using library::TrimLeft;
using library::TrimRight;
using library::Workstation;

namespace {

constexpr int FormTop = 2;            // the form's panel
constexpr int FormDivider = 38;
constexpr int FirstFormRow = 3;       // field f is on row 3 + f
constexpr int ValueColumn = 42;
constexpr int ValueWidth = 36;        // up to the panel's right side
constexpr int GridStripRow = 12;      // "Page" and the page number
constexpr int GridTop = 13;           // the table; its seven body rows are 16 to 22
constexpr int FirstGridRow = 16;
constexpr int DivisionNameColumn = 3;
constexpr int ProfitCentreNameColumn = 38;
constexpr int ActiveColumn = 74;
constexpr int NameWidth = 29;

const std::string AddedElsewhere = "This account was added at another station.";
const std::string NoLongerOnFile = "This account is no longer on file.";
const std::string AccountFileFull = "The account file is full. No account can be added.";
const std::string BalanceFileFull = "The balance file is full. The pair cannot be activated.";
const std::string AccountActive = "This account is active, cannot delete.";
const std::string PostedPair = "There has been posting to this division " "profit center.";

// Where an account's entry was found.
enum class Source { None, Index, Overflow };
struct Found {
    Source source = Source::None;
    int position = 0;   // record number of the entry in GLINDEX or GLOVER
    int record = 0;     // the account's record in GLACCTS
    bool found() const { return source != Source::None; }
};

// The program's state for one run.
class ChartOfAccounts {
public:
    explicit ChartOfAccounts(Workstation& ws) : ws_(ws) {}

    // Start-up
    void loadParameters();
    void openFiles();
    void findLowestIncomeAccount();
    void setUpNewLedger();
    void drawScreen();
    // Main loop
    bool askAccountNumber();
    void workOnAccount();
    // Leaving
    [[noreturn]] void leave();

private:
    int pairCount() const { return static_cast<int>(pairs_.size()); }
    bool hasGrid() const { return pairCount() > 1; }
    int keyLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, AccountKeyWidth); }
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    bool isKey(const std::string& key, int slot) const {
        return !key.empty() && key == ws_.state.keyCodes[static_cast<size_t>(slot)];
    }
    bool isExit(const std::string& key) const { return isKey(key, library::keyExit) || key == platform::keyEscape; }
    void normal() { ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour)); }
    void highlight() {
        ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
    }
    std::string ask(const std::string& question);
    void tell(const std::string& message);

    // Files and counts
    void readCounts();
    void loadOverflowList();
    void lockAll();
    void unlockAll();
    void lockEntryFiles();
    void unlockEntryFiles();
    void lockFiles(bool withBalances);
    void unlockFiles(bool withBalances);
    AccountFileHeader readAccountHeader();
    void writeAccountHeader(const AccountFileHeader& header);
    AccountRecord readAccount(int record);
    void writeAccount(int record, const AccountRecord& account);
    BalanceRecord readBalance(int record);
    void writeEntry(int file, int position, const IndexEntry& entry);
    IndexEntry readEntry(int file, int position);
    Found searchIndex();
    Found searchOverflow();
    Found findUnderLocks();
    void checkAccountPointer(int file, int pointer);
    Found findAccount();
    int appendBalanceRecord(const AccountLink& link);

    // The form and the grid on the screen
    library::KeyedField accountNumberField();
    void showHeadingNumber(const std::string& number);
    void showField(const AccountRecord& form, int field);
    void showForm(const AccountRecord& form);
    void showPairs(const PairGrid& grid, const std::vector<char>& active);
    void clearFormAndGrid();

    // Editing
    bool editAccountForm(AccountRecord& form);
    std::string editField(AccountRecord& form, int field);
    bool editAccountPairs(const AccountRecord& record, std::vector<char>& active);
    std::string editActive(const PairGrid& grid, const AccountRecord& record, std::vector<char>& active);
    std::vector<char> activePairs(const AccountRecord& record) const;

    // The account in hand
    void offerFoundAccount(const Found& found);
    void addAccount();
    int reserveAccount(const AccountRecord& form);
    void abandonReservation(int record);
    bool saveAccount(const AccountRecord& form, const std::vector<char>& active, int record, bool added);
    void updateAccount(const Found& found);
    void deleteAccount(const Found& found);
    void mergeOverflow();

    Workstation& ws_;
    std::vector<library::DivisionRecord> pairs_;
    int indexCount_ = 0;
    int overflowCount_ = 0;
    library::OverflowList overflow_;
    std::string lowestIncomeAccount_;   // "" while there is none
    // The writes made while the files are locked, applied all at once when they are unlocked.
    std::optional<library::WriteSection> writes_;
    std::string account_ = Blanks(AccountKeyWidth);
    int numberColumn_ = 18;             // the heading's account number
    int pageColumn_ = 76;               // the grid's page number
};

}  // namespace

// =======================================================================================
// The program

void LCHT0631(Workstation& ws) {
    library::StartProgram(ws, "LCHT");
    ChartOfAccounts program(ws);

    // Start-up
    program.loadParameters();
    program.openFiles();
    program.findLowestIncomeAccount();
    program.setUpNewLedger();
    program.drawScreen();

    // Main loop: one account number per turn, until a blank number, "END" or the exit key.
    while (program.askAccountNumber()) program.workOnAccount();

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// Start-up

void ChartOfAccounts::loadParameters() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "LCHT");
    pairs_ = parameters.divisions;
    if (pairs_.size() > static_cast<size_t>(LinkCount)) pairs_.resize(LinkCount);
}

void ChartOfAccounts::openFiles() {
    library::OpenAccountIndex(ws_, ChartIndexFile);
    library::OpenAccountFile(ws_, ChartAccountFile);
    library::OpenBalanceFile(ws_, ChartBalanceFile);
    library::OpenAccountOverflow(ws_, ChartOverflowFile);
    readCounts();
    loadOverflowList();
}

// The first live index entry, in key order, of an income-statement account.
void ChartOfAccounts::findLowestIncomeAccount() {
    lowestIncomeAccount_.clear();
    const int count = std::min(indexCount_, library::entriesOnFile(ws_, ChartIndexFile));
    library::EntryScan scan(ws_, ChartIndexFile, 1, count);
    int entry = 0;
    std::string_view bytes;
    while (scan.next(entry, bytes)) {
        const IndexEntry e = IndexEntry::unpack(bytes);
        if (!e.live()) continue;
        if (readAccount(e.recordPointer).incomeStatement()) {
            lowestIncomeAccount_ = AccountKey(e.key);
            return;
        }
    }
}

void ChartOfAccounts::setUpNewLedger() {
    if (!IsNewLedger(ws_)) return;
    ChartFirstRun(ws_, pairs_);
    readCounts();
    loadOverflowList();
    // A chart just written has its own lowest income-statement account.
    findLowestIncomeAccount();
}

void ChartOfAccounts::drawScreen() {
    normal();
    ws_.screen.clear();
    std::vector<int> answers;
    const std::vector<std::string> headers = {"", "Account number       ", "Update Chart of Accounts"};
    std::vector<std::string> labels = {""};
    for (int f = 0; f < AccountFieldCount; ++f) labels.emplace_back(AccountFieldOf(f).label);
    ws_.screen.locate(1, 1);
    library::SPGDHALF(ws_, FormTop, FormDivider, 2, headers, AccountFieldCount, labels, answers);
    numberColumn_ = answers[1];
    if (hasGrid()) {
        std::vector<int> stripAnswers;
        std::vector<std::string> titles = {"", "Division", "Profit Center", "Active"};
        ws_.screen.locate(GridStripRow, 1);
        library::SPGDBODY(ws_, GridTop, PairGrid::RowsPerPage, 1, {"", "Page   "}, 3, titles, {0, 34, 34, 7},
                          stripAnswers);
        pageColumn_ = stripAnswers[1];
    }
    normal();
}

// =======================================================================================
// Main loop

// Steps 6 to 8: until a number of the right length and above 0, or the end.
bool ChartOfAccounts::askAccountNumber() {
    for (;;) {
        normal();
        ws_.screen.printAt(24, 10, "Enter account number:        -");
        library::KeyedFieldState state;
        state.key = Blanks(keyLength());
        library::SPSCROLL(ws_, accountNumberField(), state);
        ws_.screen.printAt(24, 1, Blanks(79));

        const std::string entry = PadToWidth(state.key, AccountKeyWidth);
        if (IsBlank(entry) || entry == "END   " || isExit(state.exitKey)) return false;
        const std::string number = TrimLeft(TrimRight(entry));
        if (library::FieldValue(number) > 0 && static_cast<int>(number.size()) == ws_.state.accountNumberLength) {
            account_ = AccountKey(number);
            return true;
        }
        ws_.screen.beep();
    }
}

void ChartOfAccounts::workOnAccount() {
    showHeadingNumber(account_);
    const Found found = findAccount();
    if (found.found()) {
        offerFoundAccount(found);
    } else if (ask("Account not on file, do you wish to " "add it") == "Y") {
        addAccount();
    }
    clearFormAndGrid();
}

// Step 9: the index under its lock, then the overflow under its own.
Found ChartOfAccounts::findAccount() {
    readCounts();
    ws_.files.lock(ChartIndexFile);
    Found found = searchIndex();
    ws_.files.unlock(ChartIndexFile);
    if (found.found() || overflowCount_ <= 0) return found;
    ws_.files.lock(ChartOverflowFile);
    found = searchOverflow();
    ws_.files.unlock(ChartOverflowFile);
    return found;
}

void ChartOfAccounts::offerFoundAccount(const Found& found) {
    const AccountRecord record = readAccount(found.record);
    showForm(record);
    if (hasGrid()) showPairs(PairGrid(pairCount()), activePairs(record));

    int row = 0, column = 0, count = 3, choice = 1;
    std::vector<std::string> entries = {"", "Update this account", "Delete this account", "No change"};
    std::string style;
    library::SPOPTWIN(ws_, row, column, "Do you wish to", count, entries, style, choice);
    if (choice == 1) {
        updateAccount(found);
    } else if (choice == 2 && ask("Are you certain you want to " "delete this account") == "Y") {
        deleteAccount(found);
    }
}

// =======================================================================================
// Leaving

void ChartOfAccounts::leave() {
    readCounts();
    if (overflowCount_ >= 1) mergeOverflow();
    library::Leaving leaving;
    leaving.message = ws_.state.countryCode == "B" ? "Returning to nominal ledger menu. Please wait ..."
                                                   : "Returning to general ledger menu. Please wait ...";
    leaving.target = library::MenuName(ws_.state);
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Adding an account

void ChartOfAccounts::addAccount() {
    AccountRecord form = AccountRecord::create(account_, pairs_);
    const int record = reserveAccount(form);
    if (record == 0) return;

    bool accepted = editAccountForm(form);
    std::vector<char> active(static_cast<size_t>(pairCount()) + 1, 'N');
    if (accepted && hasGrid()) {
        accepted = editAccountPairs(form, active);
    } else if (accepted && pairCount() == 1) {
        active[1] = 'Y';
    }
    if (!accepted) {
        abandonReservation(record);
        return;
    }
    saveAccount(form, active, record, true);
    if (overflowCount_ >= AccountOverflowMergeSize) mergeOverflow();
}

// The record is reserved and entered in the overflow under the locks of the index, the
// account file and the overflow (the merge's order), after the number has been looked up
// again there: a number another workstation added meanwhile is refused before anything is
// written. The record goes first, then the entry that points at it, then the count that
// makes the entry visible. Returns the record, 0 when refused.
int ChartOfAccounts::reserveAccount(const AccountRecord& form) {
    lockEntryFiles();
    readCounts();
    if (searchIndex().found() || searchOverflow().found()) {
        unlockEntryFiles();
        ws_.screen.beep();
        tell(AddedElsewhere);
        return 0;
    }
    AccountFileHeader header = readAccountHeader();
    const int record = header.accountsCreated + 2;
    if (record > library::FileTable::MaxCount || overflowCount_ + 2 > library::FileTable::MaxCount) {
        unlockEntryFiles();
        ws_.screen.beep();
        tell(AccountFileFull);
        return 0;
    }
    writeAccount(record, form);
    ++header.accountsCreated;
    // Live from here on: the overflow entry below makes it so.
    ++header.activeAccounts;
    writeAccountHeader(header);

    const IndexEntry entry{account_, static_cast<int16_t>(record)};
    writeEntry(ChartOverflowFile, overflowCount_ + 2, entry);
    ws_.files.buffer(ChartOverflowFile).setWhole(library::IndexFileHeader{static_cast<int16_t>(overflowCount_ + 1)}.pack());
    ws_.files.put(ChartOverflowFile, 1);
    overflow_.insert(account_.substr(0, static_cast<size_t>(keyLength())), entry.recordPointer, keyLength());
    unlockEntryFiles();
    return record;
}

// An abandoned add takes its entry back. A merge elsewhere may have moved the entry into
// the index meanwhile; it is marked there then, as a deletion from the index is.
void ChartOfAccounts::abandonReservation(int record) {
    lockEntryFiles();
    readCounts();
    bool marked = false;
    const Found inOverflow = searchOverflow();
    if (inOverflow.found() && inOverflow.record == record) {
        IndexEntry entry = readEntry(ChartOverflowFile, inOverflow.position);
        entry.key = std::string(DeletedAccountMark);
        writeEntry(ChartOverflowFile, inOverflow.position, entry);
        marked = true;
    } else {
        const Found inIndex = searchIndex();
        if (inIndex.found() && inIndex.record == record) {
            AccountRecord account = readAccount(record);
            account.accountNumber = std::string(DeletedAccountMark);
            writeAccount(record, account);
            IndexEntry entry = readEntry(ChartIndexFile, inIndex.position);
            entry.markDeleted();
            writeEntry(ChartIndexFile, inIndex.position, entry);
            marked = true;
        }
    }
    if (marked) {
        AccountFileHeader header = readAccountHeader();
        --header.activeAccounts;
        writeAccountHeader(header);
    }
    while (overflow_.markDeleted(account_.substr(0, static_cast<size_t>(keyLength())), keyLength())) {
    }
    unlockEntryFiles();
}

// =======================================================================================
// Saving, updating, deleting

// The edited account is written under the locks of all four files, after it has been found
// again where the operator opened it: an account deleted elsewhere meanwhile is not
// written. Pairs turned on get a new balance record each; a pair turned off is dropped only
// while its balance record holds no money (the record stays in the file, unlinked).
bool ChartOfAccounts::saveAccount(const AccountRecord& form, const std::vector<char>& active, int record,
                                  bool added) {
    lockAll();
    readCounts();
    const Found found = findUnderLocks();
    if (!found.found() || found.record != record) {
        unlockAll();
        tell(NoLongerOnFile);
        return false;
    }
    const AccountRecord onFile = readAccount(record);
    AccountRecord written = form;
    written.accountNumber = onFile.accountNumber;
    written.link0 = Blanks(6);
    written.links = onFile.links;
    bool balanceFileFull = false;
    for (int j = 1; j <= pairCount(); ++j) {
        AccountLink& link = written.links[static_cast<size_t>(j)];
        const library::DivisionRecord& pair = pairs_[static_cast<size_t>(j - 1)];
        if (!link.active() && active[static_cast<size_t>(j)] == 'Y') {
            AccountLink created{PadToWidth(pair.divisionCode, 2), PadToWidth(pair.profitCentreCode, 2), 0};
            const int balanceRecord = appendBalanceRecord(created);
            if (balanceRecord == 0) {
                balanceFileFull = true;
                continue;
            }
            created.balanceRecord = static_cast<int16_t>(balanceRecord);
            link = created;
        } else if (link.active() && active[static_cast<size_t>(j)] == 'N') {
            if (!HoldsBalance(readBalance(link.balanceRecord))) link.balanceRecord = 0;
        }
    }
    writeAccount(record, written);
    if (added && written.incomeStatement() &&
        (lowestIncomeAccount_.empty() || written.accountNumber < lowestIncomeAccount_))
        lowestIncomeAccount_ = written.accountNumber;
    unlockAll();
    if (balanceFileFull) tell(BalanceFileFull);
    return true;
}

void ChartOfAccounts::updateAccount(const Found& found) {
    const AccountRecord record = readAccount(found.record);
    AccountRecord form = record;
    std::vector<char> active = activePairs(record);
    bool accepted = editAccountForm(form);
    if (accepted && hasGrid()) {
        accepted = editAccountPairs(record, active);
    } else if (accepted && pairCount() == 1) {
        active[1] = 'Y';
    }
    if (accepted) saveAccount(form, active, found.record, false);
}

// An account holding money in any pair stays. Otherwise an index entry has its pointer
// negated and the record its number replaced by the mark; an entry only in the overflow has
// its key marked and the record keeps its number.
void ChartOfAccounts::deleteAccount(const Found& opened) {
    lockAll();
    readCounts();
    const Found found = findUnderLocks();
    if (!found.found() || found.record != opened.record) {
        unlockAll();
        tell(NoLongerOnFile);
        return;
    }
    AccountRecord account = readAccount(found.record);
    for (int link : account.activeLinks()) {
        if (HoldsBalance(readBalance(account.links[static_cast<size_t>(link)].balanceRecord))) {
            unlockAll();
            tell(AccountActive);
            return;
        }
    }
    if (found.source == Source::Index) {
        account.accountNumber = std::string(DeletedAccountMark);
        writeAccount(found.record, account);
        IndexEntry entry = readEntry(ChartIndexFile, found.position);
        entry.markDeleted();
        writeEntry(ChartIndexFile, found.position, entry);
    } else {
        IndexEntry entry = readEntry(ChartOverflowFile, found.position);
        entry.key = std::string(DeletedAccountMark);
        writeEntry(ChartOverflowFile, found.position, entry);
    }
    while (overflow_.markDeleted(account_.substr(0, static_cast<size_t>(keyLength())), keyLength())) {
    }
    AccountFileHeader header = readAccountHeader();
    --header.activeAccounts;
    writeAccountHeader(header);
    unlockAll();
}

// The account variant of the index merge; activeAccounts becomes the merged entry count.
void ChartOfAccounts::mergeOverflow() {
    vendors::MergeSettings settings =
        vendors::accountMergeSettings(ChartIndexFile, ChartOverflowFile, ChartAccountFile, keyLength());
    settings.setLiveCount = [](const std::string& header, int liveCount) {
        AccountFileHeader h = header.empty() ? AccountFileHeader{} : AccountFileHeader::unpack(header);
        h.activeAccounts = static_cast<int16_t>(liveCount);
        return h.pack();
    };
    vendors::MergeOverflow(ws_, settings, overflow_);
    readCounts();
}

// =======================================================================================
// The form

bool ChartOfAccounts::editAccountForm(AccountRecord& form) {
    form.statementType = DefaultStatementType(form.accountNumber, lowestIncomeAccount_);
    for (;;) {
        ApplyFieldDefaults(form);
        showForm(form);
        int field = 0;
        while (field < PastLastField) {
            const std::string key = editField(form, field);
            if (key.empty()) {
                field = FieldAfterEnter(form, field);
                showForm(form);
            } else if (isKey(key, library::keyUp)) {
                field = FieldAbove(form, field);
            } else if (isKey(key, library::keyDown)) {
                field = FieldBelow(form, field);
            } else if (isKey(key, library::keyHome)) {
                field = static_cast<int>(AccountField::Description);
            } else if (isKey(key, library::keyEnd)) {
                field = static_cast<int>(AccountField::TotalLevel);
            } else if (isExit(key)) {
                break;
            }
        }
        if (ask("Are the entries correct") != "N") return true;
        if (ask("Do you want work on the same account") != "Y") return false;
    }
}

// One field, with its help on row 24; a letter the field does not take is refused with a
// beep and the field edited again empty.
std::string ChartOfAccounts::editField(AccountRecord& form, int field) {
    const AccountFieldSpec& spec = AccountFieldOf(field);
    const int row = FirstFormRow + field;
    if (!spec.help.empty()) {
        const std::string help = library::CentreText(ws_, std::string(spec.help));
        ws_.screen.printAt(24, 1, help);
        normal();
    }
    library::FieldEdit edit;
    edit.row = row;
    edit.column = ValueColumn;
    edit.width = spec.width;
    edit.exitMode = -1;
    edit.clearWidth = spec.width;
    if (field == static_cast<int>(AccountField::Description)) {
        edit.text = form.description;
        library::SPINPUT(ws_, edit);
        form.description = PadToWidth(edit.text, 30);
    } else {
        edit.upperCase = -1;
        const char current = FieldLetter(form, field);
        edit.text = current == ' ' ? "" : std::string(1, current);
        for (;;) {
            ws_.screen.printAt(row, ValueColumn, Blanks(ValueWidth));
            library::SPINPUT(ws_, edit);
            const char letter = CheckAccountField(field, edit.text.empty() ? ' ' : edit.text[0]);
            if (letter != 0) {
                SetFieldLetter(form, field, letter);
                break;
            }
            ws_.screen.beep();
            edit.text.clear();
            edit.exitKey.clear();
        }
    }
    showField(form, field);
    if (!spec.help.empty()) ws_.screen.printAt(24, 1, Blanks(79));
    return edit.exitKey;
}

void ChartOfAccounts::showField(const AccountRecord& form, int field) {
    const int row = FirstFormRow + field;
    const std::string shown = field == static_cast<int>(AccountField::Description)
                                  ? form.description
                                  : AccountFieldMeaning(field, FieldLetter(form, field));
    ws_.screen.printAt(row, ValueColumn, PadToWidth(shown, ValueWidth));
}

void ChartOfAccounts::showForm(const AccountRecord& form) {
    normal();
    for (int f = 0; f < AccountFieldCount; ++f) showField(form, f);
}

void ChartOfAccounts::showHeadingNumber(const std::string& number) {
    highlight();
    ws_.screen.printAt(1, numberColumn_, PadToWidth(number, AccountKeyWidth));
    normal();
}

void ChartOfAccounts::clearFormAndGrid() {
    normal();
    for (int f = 0; f < AccountFieldCount; ++f) ws_.screen.printAt(FirstFormRow + f, ValueColumn, Blanks(ValueWidth));
    showHeadingNumber(Blanks(AccountKeyWidth));
    if (!hasGrid()) return;
    ws_.screen.printAt(GridStripRow, pageColumn_, Blanks(2));
    for (int r = 0; r < PairGrid::RowsPerPage; ++r) {
        ws_.screen.printAt(FirstGridRow + r, DivisionNameColumn, Blanks(NameWidth));
        ws_.screen.printAt(FirstGridRow + r, ProfitCentreNameColumn, Blanks(NameWidth));
        ws_.screen.printAt(FirstGridRow + r, ActiveColumn, Blanks(3));
    }
}

// =======================================================================================
// The pair grid

std::vector<char> ChartOfAccounts::activePairs(const AccountRecord& record) const {
    std::vector<char> active(static_cast<size_t>(pairCount()) + 1, 'N');
    for (int j = 1; j <= pairCount(); ++j)
        if (record.links[static_cast<size_t>(j)].active()) active[static_cast<size_t>(j)] = 'Y';
    return active;
}

void ChartOfAccounts::showPairs(const PairGrid& grid, const std::vector<char>& active) {
    normal();
    ws_.screen.printAt(GridStripRow, pageColumn_, PadToWidth(std::to_string(grid.page()), 2));
    for (int r = 1; r <= PairGrid::RowsPerPage; ++r) {
        const int row = FirstGridRow + r - 1;
        const int pair = grid.pairOnRow(r);
        if (pair > pairCount()) {
            ws_.screen.printAt(row, DivisionNameColumn, Blanks(NameWidth));
            ws_.screen.printAt(row, ProfitCentreNameColumn, Blanks(NameWidth));
            ws_.screen.printAt(row, ActiveColumn, Blanks(3));
            continue;
        }
        const library::DivisionRecord& d = pairs_[static_cast<size_t>(pair - 1)];
        ws_.screen.printAt(row, DivisionNameColumn, PadToWidth(d.divisionName, NameWidth));
        ws_.screen.printAt(row, ProfitCentreNameColumn, PadToWidth(d.profitCentreName, NameWidth));
        ws_.screen.printAt(row, ActiveColumn, active[static_cast<size_t>(pair)] == 'Y' ? "Yes" : "No ");
    }
}

bool ChartOfAccounts::editAccountPairs(const AccountRecord& record, std::vector<char>& active) {
    PairGrid grid(pairCount());
    for (;;) {
        grid.toFirstPage();
        for (;;) {
            showPairs(grid, active);
            const std::string key = editActive(grid, record, active);
            PairGrid::Key move;
            if (key.empty())
                move = PairGrid::Key::Enter;
            else if (isKey(key, library::keyUp))
                move = PairGrid::Key::Up;
            else if (isKey(key, library::keyDown))
                move = PairGrid::Key::Down;
            else if (isKey(key, library::keyPageUp))
                move = PairGrid::Key::PageUp;
            else if (isKey(key, library::keyPageDown))
                move = PairGrid::Key::PageDown;
            else if (isKey(key, library::keyHome))
                move = PairGrid::Key::Home;
            else if (isKey(key, library::keyEnd))
                move = PairGrid::Key::End;
            else if (isExit(key))
                move = PairGrid::Key::Exit;
            else
                continue;   // the line keys and the rest do nothing here
            if (grid.press(move) == PairGrid::Move::Ended) break;
        }
        if (ask("Are the entries correct") != "N") return true;
        if (ask("Do you want work on the same account") != "Y") return false;
    }
}

// ToggleAccountPair: an active pair whose balance record shows any posting stays active.
std::string ChartOfAccounts::editActive(const PairGrid& grid, const AccountRecord& record, std::vector<char>& active) {
    const int pair = grid.pair();
    char& value = active[static_cast<size_t>(pair)];
    const int row = FirstGridRow + grid.row() - 1;
    library::FieldEdit edit;
    edit.row = row;
    edit.column = ActiveColumn;
    edit.width = 1;
    edit.yesNo = -1;
    edit.upperCase = -1;
    edit.exitMode = -1;
    edit.clearWidth = 1;
    edit.text = std::string(1, value);
    ws_.screen.printAt(row, ActiveColumn, Blanks(3));
    library::SPINPUT(ws_, edit);
    const char typed = edit.text.empty() ? ' ' : edit.text[0];
    if (typed == 'N' && value == 'Y') {
        const AccountLink& link = record.links[static_cast<size_t>(pair)];
        if (link.active() && ShowsPosting(readBalance(link.balanceRecord))) {
            tell(PostedPair);
        } else {
            value = 'N';
        }
    } else if (typed == 'Y') {
        value = 'Y';
    }
    ws_.screen.printAt(row, ActiveColumn, value == 'Y' ? "Yes" : "No ");
    return edit.exitKey;
}

// =======================================================================================
// Small pieces

std::string ChartOfAccounts::ask(const std::string& question) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, question, 24, column, -1, answer, 0);
    return answer;
}

void ChartOfAccounts::tell(const std::string& message) { library::SPSPACE(ws_, message, 24, 0); }

void ChartOfAccounts::readCounts() {
    indexCount_ = ws_.files.readCount(ChartIndexFile);
    overflowCount_ = ws_.files.readCount(ChartOverflowFile);
    // The account and balance files' counts are confirmed too, so that damage to either is
    // met before an add writes anything.
    ws_.files.readCount(ChartAccountFile);
    ws_.files.readCount(ChartBalanceFile);
}

void ChartOfAccounts::loadOverflowList() {
    int count = overflowCount_;
    library::SPREADOV(ws_, keyLength(), AccountKeyWidth - keyLength(), ChartOverflowFile, count, overflow_);
}

// The lock order of every ledger writer: index, accounts, balances, overflow. A reservation
// touches all but the balance file.
void ChartOfAccounts::lockFiles(bool withBalances) {
    ws_.files.lock(ChartIndexFile);
    ws_.files.lock(ChartAccountFile);
    if (withBalances) ws_.files.lock(ChartBalanceFile);
    ws_.files.lock(ChartOverflowFile);
    writes_.emplace(ws_.files, "LCHT");
}

// Released in the reverse order, each changed file reopened so that other stations' new
// records are seen.
void ChartOfAccounts::unlockFiles(bool withBalances) {
    if (writes_) writes_->commit();
    writes_.reset();
    ws_.files.unlock(ChartOverflowFile);
    library::OpenAccountOverflow(ws_, ChartOverflowFile);
    if (withBalances) {
        ws_.files.unlock(ChartBalanceFile);
        library::OpenBalanceFile(ws_, ChartBalanceFile);
    }
    ws_.files.unlock(ChartAccountFile);
    library::OpenAccountFile(ws_, ChartAccountFile);
    ws_.files.unlock(ChartIndexFile);
    library::OpenAccountIndex(ws_, ChartIndexFile);
    readCounts();
}

void ChartOfAccounts::lockAll() { lockFiles(true); }
void ChartOfAccounts::unlockAll() { unlockFiles(true); }
void ChartOfAccounts::lockEntryFiles() { lockFiles(false); }
void ChartOfAccounts::unlockEntryFiles() { unlockFiles(false); }

AccountFileHeader ChartOfAccounts::readAccountHeader() {
    if (ws_.files.lengthBytes(ChartAccountFile) == 0) return AccountFileHeader{};
    ws_.files.readCount(ChartAccountFile);   // accountsCreated confirmed by the file
    ws_.files.get(ChartAccountFile, 1);
    return AccountFileHeader::unpack(ws_.files.buffer(ChartAccountFile).whole());
}

void ChartOfAccounts::writeAccountHeader(const AccountFileHeader& header) {
    ws_.files.buffer(ChartAccountFile).setWhole(header.pack());
    ws_.files.put(ChartAccountFile, 1);
}

AccountRecord ChartOfAccounts::readAccount(int record) {
    ws_.files.get(ChartAccountFile, record);
    return AccountRecord::unpack(ws_.files.buffer(ChartAccountFile).whole());
}

void ChartOfAccounts::writeAccount(int record, const AccountRecord& account) {
    ws_.files.buffer(ChartAccountFile).setWhole(account.pack());
    ws_.files.put(ChartAccountFile, record);
}

BalanceRecord ChartOfAccounts::readBalance(int record) {
    ws_.files.checkRecord(ChartBalanceFile, record, "link of " + TrimRight(account_) + " at record",
                          ChartAccountFile);
    ws_.files.get(ChartBalanceFile, record);
    return BalanceRecord::unpack(ws_.files.buffer(ChartBalanceFile).whole());
}

IndexEntry ChartOfAccounts::readEntry(int file, int position) {
    ws_.files.get(file, position);
    return IndexEntry::unpack(ws_.files.buffer(file).whole());
}

void ChartOfAccounts::writeEntry(int file, int position, const IndexEntry& entry) {
    ws_.files.buffer(file).setWhole(entry.pack());
    ws_.files.put(file, position);
}

// A new balance record for the account in the link's pair, appended under the balance
// file's lock that the caller holds; 0 when the file has no record number left.
int ChartOfAccounts::appendBalanceRecord(const AccountLink& link) {
    // The header is taken whole (a new file gets a blank one), so that its rest stays text.
    BalanceFileHeader header;
    if (ws_.files.lengthBytes(ChartBalanceFile) > 0) {
        ws_.files.readCount(ChartBalanceFile);   // the record count confirmed by the file
        ws_.files.get(ChartBalanceFile, 1);
        header = BalanceFileHeader::unpack(ws_.files.buffer(ChartBalanceFile).whole());
    }
    const int record = header.recordCount + 2;
    if (record > library::FileTable::MaxCount) return 0;
    ws_.files.buffer(ChartBalanceFile).setWhole(BalanceRecord::create(BalanceKey(account_, link.division, link.profitCentre)).pack());
    ws_.files.put(ChartBalanceFile, record);
    ++header.recordCount;
    ws_.files.buffer(ChartBalanceFile).setWhole(header.pack());
    ws_.files.put(ChartBalanceFile, 1);
    return record;
}

Found ChartOfAccounts::searchIndex() {
    const library::KeySearchResult r =
        library::SPEBINRY(ws_, library::KeySearch{AccountKeyWidth, 0, indexCount_, ChartIndexFile, account_});
    if (!r.found || r.pointer < 1) return {};
    checkAccountPointer(ChartIndexFile, r.pointer);
    return {Source::Index, r.position, r.pointer};
}

Found ChartOfAccounts::searchOverflow() {
    if (overflowCount_ <= 0) return {};
    const library::KeySearchResult r =
        library::SPELNEAR(ws_, library::KeySearch{AccountKeyWidth, 0, overflowCount_, ChartOverflowFile, account_});
    if (!r.found) return {};
    checkAccountPointer(ChartOverflowFile, r.pointer);
    return {Source::Overflow, r.position, r.pointer};
}

// An entry found must point at an account record on file, never past it.
void ChartOfAccounts::checkAccountPointer(int file, int pointer) {
    ws_.files.checkRecord(ChartAccountFile, pointer, TrimRight(account_) + " points at record", file);
}

Found ChartOfAccounts::findUnderLocks() {
    const Found inIndex = searchIndex();
    return inIndex.found() ? inIndex : searchOverflow();
}

library::KeyedField ChartOfAccounts::accountNumberField() {
    return AccountNumberField({ChartIndexFile, ChartAccountFile, 24, 32, 41}, keyLength(), overflow_, indexCount_,
                              true, "LCHT");
}

}  // namespace

}  // namespace ledger
