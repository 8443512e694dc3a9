// VMNT, the payables utilities: start-up, the menu loop, leaving; then the steps the
// utilities share (screens, locks, the overflow merge, the replacement job, block reads).
// The utilities themselves are in vmnt_*.cpp.
#include "vendors/vmnt.h"

#include <algorithm>
#include <filesystem>

#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/windows/windows.h"
#include "vendors/banklist.h"
#include "vendors/indexmerge.h"
#include "vendors/vmnt_program.h"

namespace vendors::vmnt {

using library::Workstation;

// =======================================================================================
// The program

void VMNT0631(Workstation& ws) {
    library::StartProgram(ws, "VMNT");
    PayablesUtilities program(ws);
    program.prepare();

    // The payables menu may ask for the removal of paid invoices at once, without the menu.
    if (ws.state.menuRequest == "1") {
        program.RemovePaidInvoices();
        program.leave(PayablesUtilities::Leave::PayablesMenu);
    }

    // Main loop: the utility menu window until a choice that leaves.
    for (;;) {
        const std::string choice = program.chooseFromMenu();
        if (choice == "1") {
            program.RemoveDeletedVendors();
        } else if (choice == "2") {
            program.ResetNextChequeNumber();
        } else if (choice == "3") {
            program.ZeroKeyVendorAmounts();
        } else if (choice == "4") {
            program.leave(PayablesUtilities::Leave::ChequeForms);
        } else if (choice == "5") {
            program.ZeroOneVendorBalance();
        } else if (choice == "M") {
            program.leave(PayablesUtilities::Leave::MasterMenu);
        } else {
            program.leave(PayablesUtilities::Leave::PayablesMenu);   // "6" or the exit key
        }
    }
}

// =======================================================================================
// Records of the work files

std::string DocumentGroupRecord::pack() const {
    return library::PackDouble(groupAmount) + library::PadToWidth(groupDate, 6) + library::PackInt16(firstRecord) +
           library::PackInt16(lastRecord);
}

DocumentGroupRecord DocumentGroupRecord::unpack(std::string_view record) {
    const std::string r = library::PadToWidth(std::string(record), Length);
    DocumentGroupRecord g;
    g.groupAmount = library::UnpackDouble(r.substr(0, 8));
    g.groupDate = r.substr(8, 6);
    g.firstRecord = library::UnpackInt16(r.substr(14, 2));
    g.lastRecord = library::UnpackInt16(r.substr(16, 2));
    return g;
}

std::string VendorHeadRecord::pack() const {
    return library::PackInt16(vendorRecord) + library::PackInt16(newFirstRecord);
}

VendorHeadRecord VendorHeadRecord::unpack(std::string_view record) {
    const std::string r = library::PadToWidth(std::string(record), Length);
    return {library::UnpackInt16(r.substr(0, 2)), library::UnpackInt16(r.substr(2, 2))};
}

// =======================================================================================
// Start-up

PayablesUtilities::PayablesUtilities(Workstation& ws) : ws_(ws) {}

void PayablesUtilities::prepare() {
    const std::string& country = ws_.state.countryCode;
    const bool chequeCountry = country == "B" || country == "C";
    chequeWord_ = chequeCountry ? "cheque" : "check";
    library::createWorkFiles(ws_, {std::string(GroupWorkCode), std::string(HeadWorkCode)},
                             library::SuffixDigits::LastMinuteSeconds);
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));

    menuTitle_ = "Accounts Payable Utilities Menu";
    menuItems_ = {"",
                  "Remove deleted vendor records",
                  chequeCountry ? "Reset the next cheque number" : "Reset the next check number",
                  "Reset key vendor amounts to zero",
                  chequeCountry ? "Set up cheque form print positions" : "Set up check form print positions",
                  "Reset one vendor's balance to zero",
                  "Return to accounts payable menu"};

    library::OpenAccountIndex(ws_, AccountIndexFile);
    library::OpenAccountFile(ws_, AccountFileNumber);
    buildBankList();
    loadSystemParameters();
    openDataFiles();
    loadOverflowList();
    readCounts();
}

// Banks 1-3 are special accounts 1-3, bank 4 the payroll bank.
void PayablesUtilities::buildBankList() {
    bankList_ = BuildBankList(ws_, {SpecialAccountsFile, AccountIndexFile, AccountFileNumber},
                              {.withPayrollBank = true, .accountCut = true});
}

// Records 1, 2, 3-5, 6 and the divisions; an empty file also empties the fiscal years.
void PayablesUtilities::loadSystemParameters() {
    library::ParameterLoad load = library::parameterLoadFor("VMNT");
    load.emptyFiscalYearsWhenEmpty = true;
    library::LoadSystemParameters(ws_, load);
}

void PayablesUtilities::openDataFiles() {
    openVendorFiles(true);
    const std::string& suffix = ws_.state.workFileSuffix;
    ws_.files.open(GroupWorkFile, ws_.hostPath(library::WorkFileName(ws_.state, std::string(GroupWorkCode) + suffix)),
                   DocumentGroupRecord::Length);
    ws_.files.open(HeadWorkFile, ws_.hostPath(library::WorkFileName(ws_.state, std::string(HeadWorkCode) + suffix)),
                   VendorHeadRecord::Length);
}

// Opened again after a job that replaced or emptied them, so that the numbers read the
// files as they are now.
void PayablesUtilities::openVendorFiles(bool withLedger) {
    library::OpenVendorIndex(ws_, VendorIndexFile);
    library::OpenVendorOverflow(ws_, VendorOverflowFile);
    library::OpenVendorFile(ws_, VendorFileNumber);
    if (withLedger) library::OpenLedgerFile(ws_, LedgerFileNumber);
}

void PayablesUtilities::loadOverflowList() {
    ws_.files.lock(VendorOverflowFile);
    int count = ws_.files.readCount(VendorOverflowFile);
    overflow_.clear();
    if (count > 0) library::SPREADOV(ws_, 6, 0, VendorOverflowFile, count, overflow_);
    ws_.files.unlock(VendorOverflowFile);
}

void PayablesUtilities::readCounts() {
    indexCount_ = ws_.files.readCount(VendorIndexFile);
    overflowCount_ = ws_.files.readCount(VendorOverflowFile);
    VendorFileHeader header;   // an empty vendor file: counts 0, no cheque issued
    if (ws_.files.lengthBytes(VendorFileNumber) > 0) {
        ws_.files.get(VendorFileNumber, 1);
        header = VendorFileHeader::unpack(ws_.files.buffer(VendorFileNumber).whole());
    }
    vendorsCreated_ = header.vendorsCreated;
    activeVendors_ = header.activeVendors;
    chequeSlots_ = header.chequeSlots;
    ledgerCount_ = ws_.files.readCount(LedgerFileNumber);
}

// =======================================================================================
// Main loop and leaving

std::string PayablesUtilities::chooseFromMenu() {
    std::string key;
    library::SPMENWIN(ws_, static_cast<int>(menuItems_.size()) - 1, menuTitle_, menuItems_, key, menuChoice_);
    if (isExitKey(key)) return {};
    return menuChoice_;
}

void PayablesUtilities::leave(Leave how) {
    library::Leaving leaving =
        library::MenuLeaving(ws_.state, "Returning to accounts payable menu", how == Leave::MasterMenu);
    if (how == Leave::ChequeForms) {
        leaving.message = "Going to A/P " + chequeWord_ + " initialization menu. Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "VFRM");
    }
    // Both work files by their exact names: a pattern could take another workstation's.
    const std::string& suffix = ws_.state.workFileSuffix;
    leaving.workFiles = {{std::string(GroupWorkCode) + suffix, GroupWorkFile},
                         {std::string(HeadWorkCode) + suffix, HeadWorkFile}};
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Screens and questions

// A cleared screen in a frame of 20 inner rows, the title on row 3 underlined twice.
void PayablesUtilities::utilityScreen(const std::string& title, int column) {
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
    ws_.screen.clear();
    library::SPBORDER(ws_, 1, 20);
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
    text(3, column, title);
    std::string line;
    for (size_t i = 0; i < title.size(); ++i) line += ws_.state.boxChars[20];
    text(4, column, line);
}

void PayablesUtilities::text(int row, int column, const std::string& line) { ws_.screen.printAt(row, column, line); }

std::string PayablesUtilities::ask(const std::string& question, int row, int colourSlot, bool erase) {
    int column = 0;   // centred
    std::string answer;
    library::SPYESNO(ws_, question, row, column, erase ? -1 : 0, answer, colour(colourSlot));
    ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
    return answer;
}

void PayablesUtilities::clearFrom(int row, int column, int width) {
    ws_.screen.printAt(row, column, std::string(static_cast<size_t>(width), ' '));
}

bool PayablesUtilities::isExitKey(const std::string& key) const {
    return !key.empty() && (key == ws_.state.keyCodes[library::keyExit] || key == platform::keyEscape);
}

// =======================================================================================
// Files shared by the utilities

std::string PayablesUtilities::dataHostPath(const std::string& stem) const {
    return ws_.hostPath(library::DataFileName(ws_.state, stem));
}

std::string PayablesUtilities::copyHostPath(const std::string& stem) const {
    return ws_.hostPath(library::WorkFileName(ws_.state, stem));
}

// The job's lock file and commit record lie beside the files it replaces.
std::string PayablesUtilities::dataFolder() const {
    return std::filesystem::path(dataHostPath("APVEND")).parent_path().string();
}

// The merge's lock order: the index, then the overflow. Every job that walks all vendors
// takes these first and keeps them to its end, so that no vendor is added meanwhile.
void PayablesUtilities::lockVendorKeys() {
    ws_.files.lock(VendorIndexFile);
    ws_.files.lock(VendorOverflowFile);
}

void PayablesUtilities::unlockVendorKeys() {
    ws_.files.unlock(VendorOverflowFile);
    ws_.files.unlock(VendorIndexFile);
}

// Under the locks of the index, overflow and vendor file: vendors still waiting in the
// overflow (added since start-up, perhaps at another workstation) go into the index, so
// that the job that follows sees every vendor in the index alone.
void PayablesUtilities::mergeWaitingOverflow() {
    overflowCount_ = ws_.files.readCount(VendorOverflowFile);
    if (overflowCount_ > 0) {
        MergeSettings settings = vendorMergeSettings(VendorIndexFile, VendorOverflowFile, VendorFileNumber);
        settings.locksHeld = true;
        settings.messageRow = 22;   // a row none of the utilities' screens uses
        settings.clearRowAfter = true;
        indexCount_ = MergeOverflow(ws_, settings, overflow_);
        overflowCount_ = 0;
    } else {
        // Emptied by a merge elsewhere since start-up: its entries are in the index now.
        overflow_.clear();
        indexCount_ = ws_.files.readCount(VendorIndexFile);
    }
}

void PayablesUtilities::beginReplacement(platform::ReplaceJob& job) {
    ws_.errors.retry([&] { return job.begin(); });
}

// Waits (through the error handler) while another workstation has one of the files open.
void PayablesUtilities::commitReplacement(platform::ReplaceJob& job) {
    ws_.errors.retry([&] { return job.commit(); });
}

// Records first .. first + count - 1 in one sequential read.
std::string PayablesUtilities::readRecords(int fileNumber, int first, int count) {
    return ws_.files.getBlock(fileNumber, first, count);
}

LedgerImage PayablesUtilities::readLedger() {
    const int count = ws_.files.readCount(LedgerFileNumber);
    const std::string bytes = readRecords(LedgerFileNumber, 2, count);
    LedgerImage image;
    image.records.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        image.records.push_back(LedgerRecord::unpack(
            std::string_view(bytes).substr(static_cast<size_t>(i) * LedgerRecordLength, LedgerRecordLength)));
    return image;
}

// Every record of the vendor file as it lies, the header first.
std::vector<std::string> PayablesUtilities::readVendorRecords() {
    const int64_t length = ws_.files.lengthBytes(VendorFileNumber);
    const int count = static_cast<int>((length + VendorRecordLength - 1) / VendorRecordLength);
    const std::string bytes = readRecords(VendorFileNumber, 1, count);
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        records.push_back(bytes.substr(static_cast<size_t>(i) * VendorRecordLength, VendorRecordLength));
    return records;
}

void PayablesUtilities::writeRecord(int fileNumber, int record, const std::string& bytes) {
    ws_.files.buffer(fileNumber).setWhole(bytes);
    ws_.files.put(fileNumber, record);
}

}  // namespace vendors::vmnt
