// VCHQ: start-up, the nine selection steps, the print run, leaving.
#include "cheques/vchq.h"

#include <string>
#include <vector>

#include "cheques/chequelayout.h"
#include "cheques/chequerun.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/editors/dates.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/printing/printing.h"
#include "library/program/frame.h"
#include "library/reports/reportframe.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "vendors/banklist.h"
#include "vendors/vendorrange.h"

namespace cheques {

using library::Workstation;

namespace {

// Number 2 serves three files in turn: the bank list is built with it, then the system parameters
// are open on it, and last the vendor index takes it. prepare keeps that order, so a step that
// needs the parameters has to come before the vendor files are opened.
constexpr int ParameterFile = 2;       // GLSPACCT, then SYSPARAM, before the vendor index
constexpr int VendorIndexFile = 2;
constexpr int VendorFileNumber = 3;
constexpr int LedgerFileNumber = 4;
constexpr int AccountIndexFile = 6;
constexpr int AccountFileNumber = 7;
constexpr int KeyWorkFile = 8;
constexpr int CopyWorkFile = 9;
constexpr int VendorOverflowFile = 10;
constexpr const char* KeyWorkCode = "VCH1";
constexpr const char* CopyWorkCode = "VCH2";
constexpr int StepCount = 9;

// One prompt in two wordings; prepare takes forU when the country code is "U", unless it holds
// "@", and otherwise text.
struct Prompt {
    const char* text;
    const char* forU;   // "@": no alternative
};
// The index of an entry also fixes its screen row (index + 2), so the empty entries 4 and 9 leave
// rows 6 and 11 blank between the groups of questions. Inserting or removing an entry means
// renumbering StepPrompt as well.
const Prompt ChequePromptTable[12] = {
    {"", "@"},
    {"Please specify bank number", "@"},
    {"Please specify cheque start date", "Please specify check start date"},
    {"Please specify cheque end date", "Please specify check end date"},
    {"", "@"},
    {"Please specify starting cheque number", "Please specify starting check number"},
    {"Please specify ending cheque number", "Please specify ending check number"},
    {"Please specify starting vendor code", "@"},
    {"Please specify ending vendor code", "@"},
    {"", "@"},
    {"Print previously printed cheques", "Print previously printed checks"},
    {"Print manually prepared cheques", "Print manually prepared checks"},
};
// Prompt of each step (steps 1..9).
constexpr int StepPrompt[10] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11};

// Holds the state of one program run. prepare has to come first, because it fills the prompts,
// answer columns, bank list and layout that the later methods read; askSelections then fills
// selection_, which printCheques passes on to the run.
class ChequePrinting {
public:
    explicit ChequePrinting(Workstation& ws) : ws_(ws), wording_(ChequeWording::of(ws.state.countryCode)) {}

    void prepare();
    bool askSelections();
    void printCheques();
    // Marked as not returning, so the program function ends here whether the cheques were printed
    // or the selections were abandoned.
    [[noreturn]] void leave();

private:
    std::string runStep(int step);
    std::string askBank();
    std::string askStartDate();
    std::string askEndDate();
    std::string askNumber(bool starting);
    std::string askVendor(bool starting);
    std::string askYesNo(int step);

    // Step numbers are not row numbers, since the blank prompts are skipped: step 4 has prompt 5
    // and so row 7, step 9 has prompt 11 and so row 13.
    int row(int step) const { return StepPrompt[step] + 2; }
    // Usable only after prepare, as answerColumns_ is empty until SPSPEC has been given it. It is
    // indexed by prompt number, not by step.
    int answerColumn(int step) const { return answerColumns_[static_cast<size_t>(StepPrompt[step])]; }
    void showOnRow(int step, const std::string& text);
    // The question mark is added from step 2 on; step 1 is shown without one because its answer is
    // picked from a list.
    void showPrompt(int step) { showOnRow(step, prompts_[static_cast<size_t>(StepPrompt[step])] + (step > 1 ? "?" : "")); }
    void hint(const std::string& text);
    void clearRow24() { ws_.screen.printAt(24, 1, library::Blanks(79)); }
    bool isExit(const std::string& key) const { return library::draw::isExitKey(ws_, key); }
    std::vector<library::WorkFile> workFiles() const;

    Workstation& ws_;
    ChequeWording wording_;
    std::vector<std::string> prompts_;
    std::vector<int> answerColumns_;
    std::vector<vendors::BankEntry> banks_;
    PrintLayout layout_;
    vendors::VendorSources vendors_;
    // Shared by steps 6 and 7, so the stop vendor is asked with the start vendor already in the
    // range.
    vendors::VendorRange range_;
    ChequeSelection selection_;
    // Set by askVendor and not reset afterwards: once a vendor step has abandoned the run,
    // askSelections returns false even if the step loop reports a confirmation.
    bool cancelled_ = false;
    library::ReportRun* run_ = nullptr;   // the step loop's run while the steps are asked
};

}  // namespace

// =======================================================================================
// The program

void VCHQ0631(Workstation& ws) {
    library::StartProgram(ws, "VCHQ");
    ChequePrinting program(ws);

    // Start-up
    program.prepare();

    // Main loop: the nine steps until confirmed (or left), then the cheques.
    if (program.askSelections()) program.printCheques();

    // Leaving
    program.leave();
}

namespace {

// =======================================================================================
// Start-up

void ChequePrinting::prepare() {
    ws_.screen.setCursorVisible(false);
    prompts_.clear();
    for (const Prompt& p : ChequePromptTable)
        prompts_.push_back(ws_.state.countryCode == "U" && std::string(p.forU) != "@" ? p.forU : p.text);

    // The account index and file are opened ahead of the bank list because BuildBankList is handed
    // their numbers.
    library::OpenAccountIndex(ws_, AccountIndexFile);
    library::OpenAccountFile(ws_, AccountFileNumber);
    banks_ = vendors::BuildBankList(ws_, {ParameterFile, AccountIndexFile, AccountFileNumber});

    library::OpenSystemParameters(ws_, ParameterFile);
    layout_ = ArrangeForPrinting(ReadLayoutForPrinting(ws_, ParameterFile));
    // Must be closed before vendors_.open below, which uses the same file number for the vendor
    // index.
    ws_.files.close(ParameterFile);

    vendors_.indexFile = VendorIndexFile;
    vendors_.vendorFile = VendorFileNumber;
    vendors_.overflowFile = VendorOverflowFile;
    vendors_.open(ws_);
    library::OpenLedgerFile(ws_, LedgerFileNumber);

    // Claimed open and locked whole: two workstations starting in one second never share a name.
    library::createWorkFiles(ws_, {KeyWorkCode, CopyWorkCode}, library::SuffixDigits::MinutesSeconds,
                             {{KeyWorkFile, ChequeSortKey::Length, {}}, {CopyWorkFile, ledger::DetailRecordLength, {}}});

    library::SPSPEC(ws_, "Accounts Payable " + wording_.caption, 11, prompts_, answerColumns_);
}

// Builds the names afresh from the suffix in the workstation state, so the printing run and leave
// name the same files as long as that suffix stays unchanged after prepare. Calling this before
// the work files are created would give names that don't match them.
std::vector<library::WorkFile> ChequePrinting::workFiles() const {
    const std::string& suffix = ws_.state.workFileSuffix;
    return {{KeyWorkCode + suffix, KeyWorkFile}, {CopyWorkCode + suffix, CopyWorkFile}};
}

// =======================================================================================
// The selection steps

// The step loop of the report programs, on this program's own row: nine steps, the vendor
// name frame on row 23.
bool ChequePrinting::askSelections() {
    static const library::ReportProgramRow row{"VCHQ", "", "", true, true, 23, "", "", "", "", ""};
    library::ReportTables tables;
    // Prompt 0 is dropped, so prompt n sits at labels[n - 1], while stepLabels keeps the prompt
    // numbers themselves: 1, 2, 3, 5, 6, 7, 8, 10, 11.
    tables.labels.assign(prompts_.begin() + 1, prompts_.end());
    tables.stepLabels.assign(StepPrompt + 1, StepPrompt + StepCount + 1);
    library::ReportRun run(ws_, row, tables);
    run.answerColumns = answerColumns_;
    run.lastStep = StepCount;
    // askVendor reaches the run through this pointer. The run is a local of this method, so the
    // pointer is cleared again once the loop is over and the vendor steps can't be called outside
    // it.
    run_ = &run;
    // The loop's own PromptStep is ignored; each step works out its place from row and
    // answerColumn. What goes back to the loop is the key that ended the step.
    const bool confirmed = library::ReportStepLoop(run, [this](int step, const library::PromptStep&) {
        return library::StepEnd(runStep(step));
    });
    run_ = nullptr;
    return confirmed && !cancelled_;
}

// Steps 8 and 9 share the default branch, and askYesNo tells them apart by the step number.
std::string ChequePrinting::runStep(int step) {
    switch (step) {
        case 1: return askBank();
        case 2: return askStartDate();
        case 3: return askEndDate();
        case 4: return askNumber(true);
        case 5: return askNumber(false);
        case 6: return askVendor(true);
        case 7: return askVendor(false);
        default: return askYesNo(step);
    }
}

// Question and answer share one row: the 70 blanks wipe the prompt first, so a shorter answer
// sentence leaves no tail of it behind.
void ChequePrinting::showOnRow(int step, const std::string& text) {
    library::draw::normalColours(ws_);
    ws_.screen.printAt(row(step), 5, library::Blanks(70));
    ws_.screen.printAt(row(step), 5, text);
}

void ChequePrinting::hint(const std::string& text) {
    clearRow24();
    ws_.screen.printAt(24, 1, library::CentreText(ws_, text));
    library::draw::normalColours(ws_);
}

// With exactly one bank there is nothing to choose, so it is taken without a window and the
// returned key stays empty.
std::string ChequePrinting::askBank() {
    showPrompt(1);
    std::string key;
    int choice = 0;
    if (banks_.size() == 1) {
        choice = 1;
    } else {
        // Entry 0 is a blank filler that makes the list count from 1, in line with choice: a
        // choice of 3 is entries[3] and banks_[2].
        std::vector<std::string> entries(1);
        for (const vendors::BankEntry& b : banks_) entries.push_back(b.text);
        int top = 0, left = 0, count = static_cast<int>(banks_.size());
        library::SPOPTWIN(ws_, top, left, "Select Bank Number", count, entries, key, choice);
    }
    // A choice of 0, as when the window is left without a pick, keeps the earlier bank selection
    // untouched.
    if (choice >= 1 && choice <= static_cast<int>(banks_.size())) {
        const vendors::BankEntry& bank = banks_[static_cast<size_t>(choice - 1)];
        // The entry text is a six-character account, one separator, then the name: "123456 Main"
        // gives "123456" and "Main". A text of seven characters or fewer gives an empty name.
        selection_.bankAccount = bank.text.substr(0, 6);
        selection_.bankName = bank.text.size() > 7 ? bank.text.substr(7) : std::string();
        showOnRow(1, "Print " + wording_.word + "s for bank '" + library::TrimRight(selection_.bankName) + "'.");
    }
    clearRow24();
    return key;
}

std::string ChequePrinting::askStartDate() {
    showPrompt(2);
    library::DateField f;
    f.row = row(2);
    f.column = answerColumn(2);
    f.exitKeys = -1;
    f.mode = library::DateInFiscalYears;
    f.date = ws_.state.accountingDate;
    library::SPDATE(ws_, f);
    // Leaving by an exit key comes before the assignments, so an earlier start date survives.
    if (isExit(f.exitKey)) return f.exitKey;
    selection_.startDate = f.date;
    // The period is a by-product of the date edit kept in shared state. It is copied at once
    // because step 3 reads the same field for the end period after its own edit.
    selection_.startPeriod = ws_.state.lastDatePeriod;
    showOnRow(2, "Start on " + library::FormatDateDotted(f.date) + ".");
    return f.exitKey;
}

std::string ChequePrinting::askEndDate() {
    showPrompt(3);
    library::DateField f;
    for (;;) {
        // Starts each round from a clean field, so after a refusal the start date is offered again
        // and not the refused date.
        f = {};
        f.row = row(3);
        f.column = answerColumn(3);
        f.exitKeys = -1;
        f.mode = library::DateInFiscalYears;
        f.date = selection_.startDate;
        library::SPDATE(ws_, f);
        if (isExit(f.exitKey)) return f.exitKey;
        // An end date equal to the start date is accepted, which selects a single day.
        if (f.date >= selection_.startDate) break;
        library::SPSPACE(ws_, "Must be later or same as starting date.", 24, ws_.state.colours[library::messageColour]);
    }
    selection_.endDate = f.date;
    selection_.endPeriod = ws_.state.lastDatePeriod;
    showOnRow(3, "Stop on " + library::FormatDateDotted(f.date) + ".");
    return f.exitKey;
}

// Asks for either end of the number range. Numbers are kept right-justified in six characters, so
// "99" becomes "    99" and "100" becomes "   100", and comparing them as text gives the numeric
// order. Zero or a blank field means no limit on that side.
std::string ChequePrinting::askNumber(bool starting) {
    const int step = starting ? 4 : 5;
    showPrompt(step);
    hint("Clear any entry, press <enter> for " + std::string(starting ? "first " : "last ") + wording_.word + ".");
    library::FieldEdit f;
    f.row = row(step);
    f.column = answerColumn(step);
    f.width = 6;
    f.clearWidth = 6;
    f.upperCase = -1;
    f.exitMode = -1;
    // The ending number offers the starting one, so pressing enter on it selects just that one
    // cheque; clearing it selects up to the last.
    f.text = starting ? library::RightJustify("0", 6) : selection_.startNumber;
    library::SPINPUT(ws_, f);
    if (isExit(f.exitKey)) return f.exitKey;
    const std::string number = library::RightJustify(library::TrimRight(f.text), 6);
    const bool given = library::FieldValue(number) > 0;
    if (starting) {
        selection_.startNumber = number;
        showOnRow(step, given ? "Start with " + wording_.word + " number '" + number + "'."
                              : "Start with first " + wording_.word + " number on file.");
    } else {
        // "~" sorts after the digits in ASCII, so six of them stand above any numeric cheque
        // number in a text comparison.
        selection_.endNumber = given ? number : std::string("~~~~~~");
        showOnRow(step, given ? "Stop with " + wording_.word + " number '" + number + "'."
                              : "Stop with last " + wording_.word + " number on file.");
    }
    return f.exitKey;
}

// Leaves the prompt, the editing and the checks to the shared vendor steps and only supplies the
// place on the screen. Both codes are copied from range_ after either step, even when it ended
// with an exit key, so selection_ keeps in line with the range.
std::string ChequePrinting::askVendor(bool starting) {
    const int step = starting ? 6 : 7;
    vendors::VendorStep how;
    how.beepOnRefusal = true;
    library::PromptStep place;
    place.row = row(step);
    place.answerColumn = answerColumn(step);
    place.label = prompts_[static_cast<size_t>(StepPrompt[step])];
    const library::StepEnd end = starting ? vendors::AskStartVendor(*run_, vendors_, place, range_, how)
                                          : vendors::AskStopVendor(*run_, vendors_, place, range_, how);
    if (run_->abandoned) cancelled_ = true;
    selection_.startVendor = range_.startCode;
    selection_.stopVendor = range_.stopCode;
    clearRow24();
    return end.key;
}

std::string ChequePrinting::askYesNo(int step) {
    showPrompt(step);
    library::FieldEdit f;
    // Repeats until the answer is Y or N, with 0 taken as N and 1 as Y; any other letter brings
    // the field back with N in it.
    for (;;) {
        f = {};
        f.row = row(step);
        f.column = answerColumn(step);
        f.width = 1;
        f.clearWidth = 1;
        f.upperCase = -1;
        f.exitMode = -1;
        f.text = "N";
        library::SPINPUT(ws_, f);
        if (isExit(f.exitKey)) return f.exitKey;
        if (f.text == "0") f.text = "N";
        if (f.text == "1") f.text = "Y";
        if (f.text == "Y" || f.text == "N") break;
    }
    const bool yes = f.text == "Y";
    if (step == 8) {
        selection_.reprint = f.text;
        showOnRow(step, yes ? "Will reprint those " + wording_.word + "s which have been printed."
                            : "Will not reprint " + wording_.word + "s.");
    } else {
        // Reached for step 9 only, as step 8 is handled above and the other steps don't come here.
        selection_.manual = f.text;
        showOnRow(step, yes ? "Print manual " + wording_.word + "s." : "Do not print manual " + wording_.word + ".");
    }
    clearRow24();
    return f.exitKey;
}

// =======================================================================================
// The run

void ChequePrinting::printCheques() {
    ChequeRunOptions options;
    options.wording = wording_;
    // The 5 is a file number that none of the constants at the top claims; a new constant there
    // has to avoid it.
    options.files = {VendorIndexFile, VendorFileNumber, LedgerFileNumber, 5, KeyWorkFile, CopyWorkFile};
    options.workFiles = workFiles();
    const ChequeRunOutcome outcome = PrintChequeRun(ws_, layout_, selection_, options);
    // A cheque that pays but could not be printed is left unmarked; the operator is told.
    std::string word = wording_.word;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // The word is capitalised here since it opens the message.
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    for (const UnprintedCheque& c : outcome.unprinted)
        library::SPSPACE(ws_, word + " " + library::TrimLeft(c.chequeNumber) + " of vendor " +
                                  library::TrimRight(c.vendorCode) + " was not printed.",
                         24, ws_.state.colours[library::messageColour]);
}

// =======================================================================================
// Leaving

void ChequePrinting::leave() {
    // Undoes the hiding of the cursor in prepare.
    ws_.screen.setCursorVisible(true);
    library::Leaving leaving;
    leaving.message = "Returning to accounts payable menu. " "Please wait ...";
    leaving.target = library::MenuName(ws_.state);
    // The work files are named here on both ways out, also when no cheque was printed, because
    // prepare has created them by then.
    leaving.workFiles = workFiles();
    library::LeaveProgram(ws_, leaving);
}

}  // namespace
}  // namespace cheques
