// LMNT, the general ledger utilities: start-up, the menu loop, leaving; then the steps the
// jobs share (screens, the ledger locks with the overflow merge, the replacement job, block
// reads). The jobs themselves are in lmnt_*.cpp and renumber.cpp.
#include "ledger/lmnt.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ledger/accountfile.h"
#include "ledger/lmnt_program.h"
#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/windows/windows.h"
#include "vendors/indexmerge.h"

namespace ledger {

using library::Workstation;

// =======================================================================================
// The program

void LMNT0631(Workstation& ws) {
    library::StartProgram(ws, "LMNT");
    LedgerUtilities program(ws);
    program.prepare();

    // Main loop: the utility menu window until a choice that leaves.
    for (;;) {
        switch (program.chooseFromMenu()) {
            case LedgerUtilities::Choice::RemoveDeleted: program.RemoveDeletedAccounts(); break;
            case LedgerUtilities::Choice::AccountSize: program.SetAccountSize(); break;
            case LedgerUtilities::Choice::Reset: program.ResetLedgerAmounts(); break;
            case LedgerUtilities::Choice::Consolidate: program.ConsolidateJournals(); break;
            case LedgerUtilities::Choice::ChangeNumber: program.ChangeAccountNumber(); break;
            case LedgerUtilities::Choice::MasterMenu: program.leave(true);
            case LedgerUtilities::Choice::LedgerMenu: program.leave(false);
        }
    }
}

// =======================================================================================
// Start-up

LedgerUtilities::LedgerUtilities(Workstation& ws) : ws_(ws) {}

void LedgerUtilities::prepare() {
    normalColours();
    loadMenu();
    loadSystemParameters();
    openLedgerFiles();
    readCounts();
}

// The account-size item is offered only under accountSizeMode "G"; the items after it move up.
void LedgerUtilities::loadMenu() {
    const std::string ledger = nominal() ? "nominal ledger" : "general ledger";
    menuTitle_ = nominal() ? "Nominal Ledger Utilities" : "General Ledger Utilities";
    menuItems_ = {""};
    menuChoices_ = {Choice::LedgerMenu};
    auto item = [&](const std::string& text, Choice choice) {
        menuItems_.push_back(text);
        menuChoices_.push_back(choice);
    };
    item("Remove deleted " + ledger + " accounts", Choice::RemoveDeleted);
    if (ws_.state.accountSizeMode == "G") item("Set up " + ledger + " account size", Choice::AccountSize);
    item("Reset " + ledger + " amounts to zero", Choice::Reset);
    item("Consolidate " + ledger + " journals", Choice::Consolidate);
    item("Change " + ledger + " account number", Choice::ChangeNumber);
    item("Return to " + ledger + " menu", Choice::LedgerMenu);
}

void LedgerUtilities::loadSystemParameters() {
    const library::SystemParameters found = library::LoadSystemParameters(ws_, "LMNT");
    for (int y = 1; y <= 3; ++y) {
        yearSet_[static_cast<size_t>(y)] = found.yearSet[static_cast<size_t>(y)];
        // A year not set up keeps the code of the record the menu put into its slot.
        yearCodes_[static_cast<size_t>(y)] =
            found.yearSet[static_cast<size_t>(y)]
                ? found.yearCodes[static_cast<size_t>(y)]
                : library::PadToWidth(ws_.state.fiscalYears[static_cast<size_t>(y - 1)], 73).substr(67, 2);
    }
}

void LedgerUtilities::openLedgerFiles() {
    library::OpenAccountIndex(ws_, UtilitiesIndexFile);
    library::OpenAccountFile(ws_, UtilitiesAccountFile);
    library::OpenBalanceFile(ws_, UtilitiesBalanceFile);
    library::OpenAccountOverflow(ws_, UtilitiesOverflowFile);
}

void LedgerUtilities::readCounts() {
    indexCount_ = ws_.files.readCount(UtilitiesIndexFile);
    overflowCount_ = ws_.files.readCount(UtilitiesOverflowFile);
    const std::string accounts = headerOf(UtilitiesAccountFile);
    const AccountFileHeader header = accounts.empty() ? AccountFileHeader{} : AccountFileHeader::unpack(accounts);
    accountsCreated_ = header.accountsCreated;
    activeAccounts_ = header.activeAccounts;
    balanceCount_ = ws_.files.readCount(UtilitiesBalanceFile);
}

// =======================================================================================
// Main loop and leaving

LedgerUtilities::Choice LedgerUtilities::chooseFromMenu() {
    std::string key;
    const int count = static_cast<int>(menuItems_.size()) - 1;
    library::SPMENWIN(ws_, count, menuTitle_, menuItems_, key, menuChoice_);
    if (isExitKey(key)) return Choice::LedgerMenu;
    if (menuChoice_ == "M") return Choice::MasterMenu;
    const int chosen = std::atoi(menuChoice_.c_str());
    if (chosen < 1 || chosen > count) return Choice::LedgerMenu;
    return menuChoices_[static_cast<size_t>(chosen)];
}

void LedgerUtilities::leave(bool masterMenu) {
    const std::string message = nominal() ? "Returning to nominal ledger menu" : "Returning to general ledger menu";
    library::LeaveProgram(ws_, library::MenuLeaving(ws_.state, message, masterMenu));
}

// =======================================================================================
// Screens and questions

// A cleared screen in the full-width frame, the title on row 3 underlined on row 4.
void LedgerUtilities::jobScreen(const std::string& title, int column, int innerRows) {
    normalColours();
    ws_.screen.clear();
    library::SPBORDER(ws_, 1, innerRows);
    normalColours();
    text(3, column, title);
    std::string line;
    for (size_t i = 0; i < title.size(); ++i) line += ws_.state.boxChars[20];
    text(4, column, line);
}

void LedgerUtilities::text(int row, int column, const std::string& line) { ws_.screen.printAt(row, column, line); }

void LedgerUtilities::clearFrom(int row, int column, int width) {
    ws_.screen.printAt(row, column, library::Blanks(width));
}

std::string LedgerUtilities::ask(const std::string& question, int row) {
    int column = 0;   // centred
    std::string answer;
    library::SPYESNO(ws_, question, row, column, -1, answer, colour(library::messageColour));
    normalColours();
    return answer;
}

void LedgerUtilities::tell(const std::string& message, int row) {
    library::SPSPACE(ws_, message, row, colour(library::messageColour));
    normalColours();
}

void LedgerUtilities::normalColours() {
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
}

bool LedgerUtilities::isExitKey(const std::string& key) const {
    return !key.empty() && (key == ws_.state.keyCodes[library::keyExit] || key == platform::keyEscape);
}

int LedgerUtilities::keyLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, AccountKeyWidth); }

void LedgerUtilities::finished(int beeps) {
    for (int i = 0; i < beeps; ++i) ws_.screen.beep();
}

// =======================================================================================
// Files shared by the jobs

std::string LedgerUtilities::dataHostPath(const std::string& stem) const {
    return ws_.hostPath(library::DataFileName(ws_.state, stem));
}

std::string LedgerUtilities::copyHostPath(const std::string& stem) const {
    return ws_.hostPath(library::WorkFileName(ws_.state, stem));
}

// The job's lock file and commit record lie beside the files it replaces.
std::string LedgerUtilities::dataFolder() const {
    return std::filesystem::path(dataHostPath("GLINDEX")).parent_path().string();
}

void LedgerUtilities::lockLedger() {
    ws_.files.lock(UtilitiesIndexFile);
    ws_.files.lock(UtilitiesAccountFile);
    ws_.files.lock(UtilitiesBalanceFile);
    ws_.files.lock(UtilitiesOverflowFile);
    // Accounts added at the chart and not yet merged would be dropped by a rebuild from the
    // index, or keep chains into replaced detail files: they go into the index first.
    if (ws_.files.readCount(UtilitiesOverflowFile) > 0) {
        vendors::MergeSettings settings = vendors::accountMergeSettings(
            UtilitiesIndexFile, UtilitiesOverflowFile, UtilitiesAccountFile, keyLength());
        settings.locksHeld = true;
        vendors::MergeOverflow(ws_, settings, overflow_);
    }
    overflow_.clear();
    readCounts();
}

void LedgerUtilities::releaseLedger() {
    ws_.files.unlock(UtilitiesOverflowFile);
    ws_.files.unlock(UtilitiesBalanceFile);
    ws_.files.unlock(UtilitiesAccountFile);
    ws_.files.unlock(UtilitiesIndexFile);
    openLedgerFiles();
    readCounts();
}

// The live overflow entries, for a keyed field that must offer accounts not yet merged.
void LedgerUtilities::loadOverflowList() {
    ws_.files.lock(UtilitiesOverflowFile);
    int count = ws_.files.readCount(UtilitiesOverflowFile);
    overflow_.clear();
    const int length = keyLength();
    if (count > 0) library::SPREADOV(ws_, length, AccountKeyWidth - length, UtilitiesOverflowFile, count, overflow_);
    ws_.files.unlock(UtilitiesOverflowFile);
}

// A copy starts empty (the replacement job removed any left-over one) and is held locked
// while it is written.
void LedgerUtilities::openCopy(int number, const std::string& stem, int recordLength) {
    ws_.files.open(number, copyHostPath(stem), recordLength);
    ws_.files.lock(number);
}

void LedgerUtilities::closeCopy(int number) {
    ws_.files.unlock(number);
    ws_.files.close(number);
}

OpenCopies::~OpenCopies() {
    for (int n : numbers) ws.files.close(n);
}

void LedgerUtilities::beginReplacement(platform::ReplaceJob& job) {
    ws_.errors.retry([&] { return job.begin(); });
}

// Waits (through the error handler) while another workstation has one of the files open.
void LedgerUtilities::commitReplacement(platform::ReplaceJob& job) {
    ws_.errors.retry([&] { return job.commit(); });
}

std::vector<std::string> LedgerUtilities::readRecords(int fileNumber, int first, int count) {
    std::vector<std::string> records;
    if (count <= 0) return records;
    const size_t length = static_cast<size_t>(ws_.files.file(fileNumber).recordLength());
    std::string bytes(static_cast<size_t>(count) * length, ' ');
    ws_.files.getBlock(fileNumber, first, count, bytes.data());
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(bytes.substr(static_cast<size_t>(i) * length, length));
    return records;
}

std::string LedgerUtilities::headerOf(int fileNumber) {
    if (ws_.files.lengthBytes(fileNumber) == 0) return {};
    ws_.files.get(fileNumber, 1);
    return ws_.files.buffer(fileNumber).whole();
}

void LedgerUtilities::writeRecord(int fileNumber, int record, const std::string& bytes) {
    ws_.files.buffer(fileNumber).setWhole(bytes);
    ws_.files.put(fileNumber, record);
}

std::vector<library::IndexEntry> LedgerUtilities::indexEntries() {
    const int count = std::min(ws_.files.readCount(UtilitiesIndexFile), library::entriesOnFile(ws_, UtilitiesIndexFile));
    std::vector<library::IndexEntry> entries;
    entries.reserve(static_cast<size_t>(std::max(count, 0)));
    library::EntryScan scan(ws_, UtilitiesIndexFile, 1, count);
    int entry = 0;
    std::string_view record;
    while (scan.next(entry, record)) entries.push_back(library::IndexEntry::unpack(record));
    return entries;
}

}  // namespace ledger
