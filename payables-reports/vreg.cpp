// VREG, the cheque register: start-up (mode, wording, tables, files, the bank list), the
// thirteen selection steps, collecting and sorting the selected entries, the register lines
// with the cheque and date subtotals, the heading, and leaving.
#include "payables-reports/vreg.h"

#include <memory>
#include <string>
#include <vector>

#include "ledger/balancefile.h"
#include "ledger/detailchain.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/editors/dates.h"
#include "library/editors/editors.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/keyed/keyed.h"
#include "library/printing/printing.h"
#include "library/printing/printmask.h"
#include "library/reports/reports.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "payables-reports/reportsteps.h"
#include "platform/files.h"
#include "vendors/banklist.h"
#include "vendors/vendorrange.h"

namespace payables {

using library::PadToWidth;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::TrimLeft;
using library::TrimRight;
using library::Workstation;

namespace {

// Turns the operator's answers into a filter, runs it over the detail records of the chosen
// periods and prints what passes in sorted order. A first pass keeps just a short sort text for a
// selected record, ending in its period and record number; a second pass walks the sorted texts
// and fetches each record again. Printing works by control breaks: the fields remembered from the
// previous entry decide when a cheque or a date is finished, and its total then moves up one
// level. The selection steps share one selection object and one payee range, so later steps depend
// on earlier answers. The period files have to stay open from collecting until printing ends.
constexpr int ParameterFile = 2;
constexpr int VendorIndexFile = 2;
constexpr int VendorFileNumber = 4;
constexpr int AccountIndexFile = 6;
constexpr int AccountFileNumber = 7;
constexpr int EmployeeIndexFile = 9;
constexpr int EmployeeFileNumber = 10;
constexpr int SpecialAccountsFile = 11;
constexpr int DetailFileBase = 40;        // + period: each period's file, opened to collect and kept to print

// Rounding comes before the mask, so the mask gets a value that already has two decimals.
const std::string AmountMask = "#,###,###.##";
const library::OpenerSpec EmployeeIndexSpec{"PREMPINX", 8, {}};
const library::OpenerSpec EmployeeFileSpec{"PREMPMAS", 300, {}};

std::string cents(double value) { return library::FormatWithMask(library::RoundReal(value, 2), AmountMask); }

// The four amounts of a line or a total: applied, discount taken, debit applied, cash.
struct Amounts {
    // Each addition rounds the new sum to two decimals, so binary fractions cannot pile up over a
    // long report: 0.1 + 0.2 is held as 0.3 and not as a value slightly above it.
    double applied = 0, discount = 0, debit = 0, cash = 0;
    void add(const Amounts& a) {
        applied = library::RoundReal(applied + a.applied, 2);
        discount = library::RoundReal(discount + a.discount, 2);
        debit = library::RoundReal(debit + a.debit, 2);
        cash = library::RoundReal(cash + a.cash, 2);
    }
};

bool chequeCountry(const std::string& country) { return country == "B" || country == "C"; }

// The empty labels are spacer rows, and stepLabels ties a step to its row: step 4 is label 6, the
// start date. Adding or removing a label shifts the rows after it, so stepLabels has to change
// with it, as does the switch in runStep when the order of the steps changes.
library::ReportTables buildTables(const std::string& country, bool payroll) {
    const bool us = country == "U";
    const std::string word = chequeCountry(country) ? "cheque" : "check";
    library::ReportTables t;
    t.labels = {"Specify bank number",
                "",
                "Specify division",
                us ? "Specify profit center" : "Specify profit centre",
                "",
                "Specify report start date",
                "Specify report end date",
                "",
                payroll ? "Specify starting employee code" : "Specify starting vendor code",
                payroll ? "Specify ending employee code" : "Specify ending vendor code",
                "",
                us ? "Specify starting check number" : "Specify starting cheque number",
                us ? "Specify ending check number" : "Specify ending cheque number",
                "",
                us ? "Print manually prepared checks" : "Print manually prepared cheques",
                "",
                "Specify report type",
                "Specify sort type",
                "Specify to print all cheques"};
    t.stepLabels = {1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 17, 18, 19};
    // In order: payee code, name, applied, discount, debit, cash, and the comment or status. The
    // heading texts in printHeading are spaced by hand to match, so a column moved here has to be
    // moved there too.
    t.printColumns = {1, 15, 53, 67, 81, 95, 111};
    return t;
}

// Holds one run of the register from start-up to leaving. The public methods are called in the
// order declared; printRegister is left out when the selection steps end without a report.
class ChequeRegister {
public:
    explicit ChequeRegister(Workstation& ws)
        : ws_(ws),
          payroll_(ws.state.callerProgram == library::ProgramName(ws.state, "WGCQ")),
          word_(chequeCountry(ws.state.countryCode) ? "cheque" : "check"),
          Word_(chequeCountry(ws.state.countryCode) ? "Cheque" : "Check"),
          tables_(buildTables(ws.state.countryCode, payroll_)),
          run_(ws, library::ReportProgramOf("VREG"), tables_) {
        sel_.payroll = payroll_;
        sel_.kind = payroll_ ? 'E' : 'V';
    }

    void startUp();
    void openFiles();
    bool askSelections();
    void printRegister();
    [[noreturn]] void leave();

private:
    StepEnd runStep(int step, const PromptStep& at);
    StepEnd askBank(const PromptStep& at);
    StepEnd askProfitCentre(const PromptStep& at);
    StepEnd askStartDate(const PromptStep& at);
    StepEnd askEndDate(const PromptStep& at);
    vendors::VendorStep payeeStep(const char* takenLead) const;
    StepEnd askStartPayee(const PromptStep& at);
    StepEnd askStopPayee(const PromptStep& at);
    StepEnd askNumber(const PromptStep& at, bool start);
    StepEnd askManual(const PromptStep& at);
    StepEnd askType(const PromptStep& at);
    StepEnd askSort(const PromptStep& at);
    StepEnd askKind(const PromptStep& at);
    StepEnd askLetter(const PromptStep& at, const std::string& help, char& answer, const std::string& accepted,
                      const std::function<std::string(char&)>& confirmation);

    bool collect();
    void printEntries();
    void printEntry(const ledger::DetailRecord& e);
    void printChequeTotal();
    void printDateSubtotal();
    void printHeading();
    // Starts a new page when fewer than `extra` lines are left. With 60 lines to a page and 50
    // used, a request for 10 still fits, while one for 11 prints the heading.
    void headingWhen(int extra) {
        if (run_.lineCount + extra > ws_.state.linesPerPage) printHeading();
    }
    std::string payeeName(const ledger::DetailRecord& e);
    // Serves the selection steps alone, where one file answers for the whole run. payeeName
    // chooses its file entry by entry instead, because a report of all payees mixes both kinds.
    const vendors::VendorSources& payees() const { return payroll_ ? employees_ : vendors_; }
    bool detail() const { return sel_.type == 'D'; }
    int column(int k) const { return tables_.printColumn(k); }
    void cancelLine();

    // Members are initialised in the order declared here, whatever the constructor's list says.
    // tables_ is built from payroll_, and run_ is given tables_, so these three must keep their
    // order.
    Workstation& ws_;
    bool payroll_;
    std::string word_, Word_;
    library::ReportTables tables_;
    library::ReportRun run_;
    RegisterSelection sel_;

    bool lastYearSet_ = false, nextYearSet_ = false;
    std::vector<vendors::BankEntry> banks_;
    vendors::VendorSources vendors_, employees_;
    bool employeeFiles_ = false;
    // Filled by both payee steps. Its codes are copied into sel_, while its two blank flags are
    // read later by askKind.
    vendors::VendorRange range_;
    // Slot 0 is an unused blank, as in table_, so the entries count from 1 and the number of
    // entries is the size less one.
    std::vector<std::string> profitCentres_ = std::vector<std::string>(1);

    // The register
    std::vector<std::string> table_ = std::vector<std::string>(1);   // sort texts 1..n
    std::vector<int> detailFiles_;                                    // periods whose file is open
    bool cancelled_ = false, firstLine_ = true;
    // Values of the entry printed last. They have to survive until the next entry has been
    // compared with them, because the total of a finished cheque or date is printed from them.
    std::string lastNumber_, lastPayee_, lastDate_, status_;
    // Amounts climb from cheque to date to grand total, and each level is cleared once it has been
    // added to the next, so nothing is counted twice.
    Amounts chequeTotal_, dateTotal_, grandTotal_;
    library::PrintedLine open_;                                       // the summary's payee line
    std::string chequeTitle_, startWords_, endWords_;
};

}  // namespace

// =======================================================================================
// The program

void VREG0631(Workstation& ws) {
    ChequeRegister program(ws);
    program.startUp();
    program.openFiles();
    // When the steps report false no report is begun, and control goes straight to leaving.
    if (program.askSelections()) program.printRegister();
    program.leave();
}

// Applies all the selection answers to one entry. Dates, payees and cheque numbers are compared as
// text with both ends included. For numbers this relies on right-justified texts of six
// characters: "    45" comes before "   100", while unpadded "45" would come after "100".
bool IsRegisterEntry(const RegisterSelection& s, const std::string& journalCode, const std::string& balanceKey,
                     const std::string& entryDate, const std::string& reference, const std::string& chequeNumber) {
    if (entryDate < s.startDate || entryDate > s.endDate) return false;
    const std::string payee = PadToWidth(reference, 6).substr(0, 6);
    if (payee < s.startPayee || payee > s.stopPayee) return false;
    // An empty limit means that end is open, so it must be tested before the comparison.
    if (!s.startNumber.empty() && chequeNumber < s.startNumber) return false;
    if (!s.stopNumber.empty() && chequeNumber > s.stopNumber) return false;
    const bool payrollEntry = journalCode == "PR";
    // Kind 'A' takes vendor and payroll entries alike. For other kinds the mode of the run decides
    // which journal code counts, not the kind letter.
    if (s.kind == 'A') {
        if (journalCode != "CD" && !payrollEntry) return false;
    } else if (journalCode != (s.payroll ? "PR" : "CD")) {
        return false;
    }
    // The balance key is read as six characters of account, two of division and two of profit
    // centre. Padding to 10 keeps the later substr calls inside the text when a key is short.
    const std::string key = PadToWidth(balanceKey, 10);
    // Without a chosen bank account nothing is selected, so an empty bank list gives an empty
    // register.
    if (s.bankAccount.empty() || key.substr(0, 6) != s.bankAccount) return false;
    // The seventh character of the reference marks a manual cheque with 'Y'. Payroll entries pass
    // whatever that character is.
    if (s.manual == 'N' && reference.size() > 6 && reference[6] == 'Y' && !payrollEntry) return false;
    if (s.divisionFilter != library::AllCodes && key.substr(6, 2) != s.divisionFilter) return false;
    if (s.profitCentreFilter != library::AllCodes && key.substr(8, 2) != s.profitCentreFilter) return false;
    return true;
}

// Must agree with the key built in RegisterSortText: date, number and payee are 6 + 6 + 6 = 18
// characters, and the other two sorts have 6 + 6 = 12. printEntries uses this length both to sort
// and to find the bytes behind the key.
int RegisterKeyLength(char sort) { return sort == 'D' ? 18 : 12; }

// Four bytes follow the key: two for the period and two for the record number, which lead
// printEntries back to the stored entry. With sort 'D', period 3 and record 120, the 3 lies at
// offset 18 and the 120 at offset 20.
std::string RegisterSortText(char sort, const std::string& entryDate, const std::string& chequeNumber,
                             const std::string& payee, int period, int record) {
    std::string key;
    if (sort == 'D') key = entryDate + chequeNumber + payee;
    else if (sort == 'V') key = payee + chequeNumber;
    else key = chequeNumber + payee;
    return key + library::PackInt16(static_cast<int16_t>(period)) + library::PackInt16(static_cast<int16_t>(record));
}

namespace {

// =======================================================================================
// Start-up

void ChequeRegister::startUp() {
    library::StartReportProgram(run_);
    run_.title = (payroll_ ? "Payroll " : "Accounts Payable ") + Word_ + " Register";
}

void ChequeRegister::openFiles() {
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "VREG");
    // Kept for askStartDate, which refuses a date whose period falls in a year that has not been
    // set up.
    lastYearSet_ = parameters.yearSet[1];
    nextYearSet_ = parameters.yearSet[3];
    run_.divisions = library::BuildDivisionList(ws_.state);

    vendors_.indexFile = VendorIndexFile;
    vendors_.overflowFile = 0;
    vendors_.vendorFile = VendorFileNumber;
    vendors_.open(ws_);
    library::OpenAccountIndex(ws_, AccountIndexFile);
    library::OpenAccountFile(ws_, AccountFileNumber);

    // The payroll files belong to the payroll programs: read when they are there, never made.
    employees_.indexFile = EmployeeIndexFile;
    employees_.overflowFile = 0;
    employees_.vendorFile = EmployeeFileNumber;
    const std::string index = ws_.hostPath(library::DataFileName(ws_.state, EmployeeIndexSpec.stem));
    const std::string master = ws_.hostPath(library::DataFileName(ws_.state, EmployeeFileSpec.stem));
    // Both files must exist before either is opened. If one is missing, the flag stays false and
    // payeeName prints its "not on file" text for payroll entries instead of reading.
    employeeFiles_ = platform::fileExists(index) && platform::fileExists(master);
    if (employeeFiles_) {
        library::OpenWithSpec(ws_, EmployeeIndexFile, EmployeeIndexSpec);
        library::OpenWithSpec(ws_, EmployeeFileNumber, EmployeeFileSpec);
        employees_.indexCount = ws_.files.readCount(EmployeeIndexFile);
        employees_.activeVendors = ws_.files.readCount(EmployeeFileNumber);
    }

    // The account index and account file are passed by number, so they have to be open by now.
    banks_ = vendors::BuildBankList(ws_, {SpecialAccountsFile, AccountIndexFile, AccountFileNumber},
                                    {.withPayrollBank = true});
    // The first bank is taken in advance because askBank does not ask when there is just one; the
    // register then runs on this choice.
    if (!banks_.empty()) {
        sel_.bankAccount = banks_.front().account;
        sel_.bankName = banks_.front().name;
    }
    // What the steps start from, and what a confirmation reached by keyEnd takes: the day of
    // the accounting date, every payee.
    sel_.startDate = sel_.endDate = PadToWidth(ws_.state.accountingDate, 6);
    sel_.startPeriod = sel_.endPeriod = library::FiscalPeriodOf(ws_.state, sel_.startDate);
    // '~' sorts after letters and digits in ASCII, so six of them make an upper limit that takes
    // in ordinary payee codes.
    sel_.stopPayee = range_.stopCode = std::string(6, '~');
    library::DrawSelectionScreen(run_);
}

// =======================================================================================
// The selection steps

bool ChequeRegister::askSelections() {
    return library::ReportStepLoop(run_, [this](int step, const PromptStep& at) { return runStep(step, at); });
}

// The step number is the position in stepLabels, not the label row. A step that has nothing to ask
// returns AskedNothing.
StepEnd ChequeRegister::runStep(int step, const PromptStep& at) {
    switch (step) {
        case 1: return askBank(at);
        case 2: return library::AskDivisionFilter(run_, at, {.verb = "Print", .frameRow = 21});
        case 3: return askProfitCentre(at);
        case 4: return askStartDate(at);
        case 5: return askEndDate(at);
        case 6: return askStartPayee(at);
        case 7: return askStopPayee(at);
        case 8: return askNumber(at, true);
        case 9: return askNumber(at, false);
        case 10: return askManual(at);
        case 11: return askType(at);
        case 12: return askSort(at);
        default: return askKind(at);
    }
}

// With one bank the choice is already made and is merely shown. Otherwise a window lists the banks
// with the current one preselected, and the key that closed the window becomes the end of the
// step.
StepEnd ChequeRegister::askBank(const PromptStep& at) {
    const std::string lead = "Print " + word_ + " register for bank ";
    if (banks_.size() <= 1) {
        if (!banks_.empty()) library::ShowOnStepRow(ws_, at.row, lead + sel_.bankName);
        library::ClearStepHelp(ws_);
        return StepEnd::AskedNothing();
    }
    library::ShowOnStepRow(ws_, at.row, at.label);
    // The window's list counts from 1, so slot 0 is a blank and choice is the bank's index plus
    // one.
    std::vector<std::string> entries(1);
    for (const vendors::BankEntry& b : banks_) entries.push_back(b.text);
    int top = 0, left = 0, count = static_cast<int>(banks_.size()), choice = 0;
    std::string key;
    for (size_t i = 0; i < banks_.size(); ++i)
        if (banks_[i].account == sel_.bankAccount) choice = static_cast<int>(i) + 1;
    library::SPOPTWIN(ws_, top, left, "Select Bank Number", count, entries, key, choice);
    // A choice outside the list leaves the earlier bank in force.
    if (choice >= 1 && choice <= static_cast<int>(banks_.size())) {
        const vendors::BankEntry& bank = banks_[static_cast<size_t>(choice - 1)];
        sel_.bankAccount = bank.account;
        // The name is what follows the first seven characters of the list text; a shorter text
        // gives an empty name.
        sel_.bankName = bank.text.size() > 7 ? bank.text.substr(7) : std::string();
        library::ShowOnStepRow(ws_, at.row, lead + sel_.bankName);
    }
    library::ClearStepHelp(ws_);
    return StepEnd(key);
}

// The profit centres of the chosen division's records, each code once, ascending.
StepEnd ChequeRegister::askProfitCentre(const PromptStep& at) {
    // Rebuilt on each visit, since the operator may have gone back and chosen another division.
    profitCentres_.assign(1, std::string());
    for (int i = 1; i <= ws_.state.divisionCount && i < static_cast<int>(ws_.state.divisionRecords.size()); ++i) {
        // Padding to 70 covers the last field read: the name begins at offset 41 and has 29
        // characters. The division code is at offset 0 and the profit centre code at offset 39.
        const std::string record = PadToWidth(ws_.state.divisionRecords[static_cast<size_t>(i)], 70);
        if (record.substr(0, 2) != run_.divisionFilter) continue;
        const std::string code = record.substr(39, 2);
        bool listed = false;
        // Only the two-character code is compared, so when records share a code the text of the
        // first one is listed.
        for (size_t k = 1; k < profitCentres_.size(); ++k) listed = listed || profitCentres_[k].substr(0, 2) == code;
        if (!listed) profitCentres_.push_back(code + record.substr(41, 29));
    }
    const int count = static_cast<int>(profitCentres_.size()) - 1;
    // The sort is called only when the list is out of order. Codes occur once each, so comparing
    // whole texts gives the same order as comparing codes.
    bool ascending = true;
    for (int k = 2; k <= count; ++k) ascending = ascending && profitCentres_[k - 1] <= profitCentres_[k];
    if (!ascending) library::SPIHEAPS(1, 2, count, profitCentres_);
    // A single profit centre leaves nothing to choose: it becomes the filter and the step just
    // shows it.
    if (count == 1) {
        sel_.profitCentreFilter = profitCentres_[1].substr(0, 2);
        library::ShowOnStepRow(ws_, at.row, "Print report for profit center '" + sel_.profitCentreFilter + "'.");
        return StepEnd::AskedNothing();
    }
    library::ListedCodeStep how{profitCentres_, sel_.profitCentreFilter,
                                "Clear any entry, press <enter> " "for all profit centers.", 21,
                                [&](const std::string& code, const std::string&) {
                                    sel_.profitCentreFilter = code;
                                    if (code == library::AllCodes) return std::string("Print report for all profit centers.");
                                    return "Print report for profit center '" + code + "'.";
                                }};
    return library::AskListedCode(run_, at, how);
}

StepEnd ChequeRegister::askStartDate(const PromptStep& at) {
    return library::RunDateStep(run_, at, sel_.startDate, [&](const std::string& date) {
        // The date check has left the period of the typed date here. It is judged before anything
        // is stored, so a refused date leaves the earlier start date and period as they were. Date
        // and period must change together, because collect opens files by period while
        // IsRegisterEntry tests the date.
        const int period = ws_.state.lastDatePeriod;
        if (auto refused = RefuseUnsetYear(period, lastYearSet_, nextYearSet_)) return *refused;
        sel_.startDate = date;
        sel_.startPeriod = period;
        return StepAnswer::Accept("Start on " + library::FormatDateDotted(date) + ".");
    });
}

StepEnd ChequeRegister::askEndDate(const PromptStep& at) {
    const StepEnd end = AskEndDate(run_, at, sel_.startDate, sel_.endDate);
    // The step ends on an accepted date (or leaves the program): SPDATE left its period.
    sel_.endPeriod = ws_.state.lastDatePeriod;
    return end;
}

// The payee steps: over the vendors, or in payroll mode over the employees.
vendors::VendorStep ChequeRegister::payeeStep(const char* takenLead) const {
    // The default wording is the one for vendors; payroll mode replaces just the texts that name
    // the payee.
    vendors::VendorStep how;
    if (payroll_) {
        how.payeeWord = "employee";
        how.takenText = std::string(takenLead) + " with employee '";
        how.emptyText = "The employee file is empty.";
    }
    return how;
}

StepEnd ChequeRegister::askStartPayee(const PromptStep& at) {
    vendors::VendorStep how = payeeStep("Start");
    how.beepOnRefusal = payroll_;
    const StepEnd end = vendors::AskStartVendor(run_, payees(), at, range_, how);
    // The answer is copied because IsRegisterEntry sees sel_ and not range_. The stop step does
    // the same with its own end.
    sel_.startPayee = range_.startCode;
    return end;
}

// The stop is not compared with the start: one below it selects nothing.
StepEnd ChequeRegister::askStopPayee(const PromptStep& at) {
    vendors::VendorStep how = payeeStep("Stop");
    how.beepOnRefusal = true;
    how.stopNotBelowStart = false;
    const StepEnd end = vendors::AskStopVendor(run_, payees(), at, range_, how);
    sel_.stopPayee = range_.stopCode;
    return end;
}

// A number 0 starts with the first cheque as a blank does; so the stop step, which offers the
// start answer, does not offer a 0 that would select nothing.
StepEnd ChequeRegister::askNumber(const PromptStep& at, bool start) {
    PromptStep step = at;
    step.help = std::string("Clear any entry, press <enter> for ") + (start ? "first " : "last ") + word_ + ".";
    std::string& number = start ? sel_.startNumber : sel_.stopNumber;
    // The start step offers its own earlier answer, or a right-justified 0 when there is none. The
    // stop step offers the start number, so pressing enter there selects that one cheque number.
    const std::string preset = start ? (number.empty() ? library::RightJustify("0", 6) : number) : sel_.startNumber;
    return library::RunFieldStep(run_, step, library::StepField(step, 6, preset), [&](const std::string& text) {
        const std::string typed = library::TrimLeft(TrimRight(text));
        // Typing 45 stores "    45", the form the comparison needs. An empty text stands for an
        // open end, and a 0 counts as empty in the start step only; in the stop step it is stored
        // as a real limit.
        number = typed.empty() || (start && typed == "0") ? std::string() : library::RightJustify(typed, 6);
        if (number.empty())
            return StepAnswer::Accept(std::string(start ? "Start with first " : "Stop with last ") + word_ +
                                      " number on file.");
        return StepAnswer::Accept(std::string(start ? "Start with " : "Stop with ") + word_ + " number '" +
                                  TrimLeft(number) + "'.");
    });
}

// A one-letter step: the letters of `accepted` end it.
StepEnd ChequeRegister::askLetter(const PromptStep& at, const std::string& help, char& answer,
                                  const std::string& accepted, const std::function<std::string(char&)>& confirmation) {
    PromptStep step = at;
    step.help = help;
    return library::RunFieldStep(run_, step, library::StepField(step, 1, std::string(1, answer)),
                                 [&](const std::string& text) {
                                     std::string typed = TrimRight(text);
                                     // Exactly one character must remain after trimming, so a
                                     // blank field is refused and the earlier answer stays.
                                     if (typed.size() != 1 || accepted.find(typed[0]) == std::string::npos)
                                         return StepAnswer::Refuse();
                                     // The confirmation works on a copy and may change it, as
                                     // askManual does when it turns '1' into 'Y'. So it has to run
                                     // before the answer is stored.
                                     char taken = typed[0];
                                     const std::string confirmed = confirmation(taken);
                                     answer = taken;
                                     return StepAnswer::Accept(confirmed);
                                 });
}

// "1" counts as "Y" and "0" as "N".
StepEnd ChequeRegister::askManual(const PromptStep& at) {
    return askLetter(at, "", sel_.manual, "YN10", [&](char& c) {
        // The digits are turned into letters before storing because IsRegisterEntry tests for 'N'
        // alone; a stored '0' would let manual cheques through.
        if (c == '1') c = 'Y';
        if (c == '0') c = 'N';
        return std::string(c == 'Y' ? "Print manual " : "Do not print manual ") + word_ + "s.";
    });
}

StepEnd ChequeRegister::askType(const PromptStep& at) {
    return askLetter(at, "Enter 'D'etail or 'S'ummary.", sel_.type, "DS", [&](char& c) {
        return std::string(c == 'D' ? "Print detail " : "Print summary ") + word_ + " register";
    });
}

StepEnd ChequeRegister::askSort(const PromptStep& at) {
    const std::string help = chequeCountry(ws_.state.countryCode)
                                 ? "Enter 'D'ate and cheque number, " "'C'heque number only or 'V'endor code only."
                                 : "Enter 'D'ate and check number, " "'C'heck number only or 'V'endor code only.";
    // The letter decides more than the order: only 'D' also gives date lines and date subtotals.
    return askLetter(at, help, sel_.sort, "DCV", [&](char& c) {
        if (c == 'D') return "Sort by date and " + word_ + " number.";
        if (c == 'C') return "Sort by " + word_ + " number only.";
        return std::string("Sort by vendor code only.");
    });
}

StepEnd ChequeRegister::askKind(const PromptStep& at) {
    auto confirmation = [](char& c) -> std::string {
        if (c == 'A') return "Print employee and vendor cheques.";
        if (c == 'E') return "Print employee cheques only.";
        return "Print vendor cheques only.";
    };
    // The question makes sense only when both payee ends were left blank. A range of codes belongs
    // to one kind of payee, so with a range the kind follows from the mode of the run and is just
    // shown.
    const bool allPayees = range_.startByBlank && range_.stopByBlank;
    if (!allPayees) {
        sel_.kind = payroll_ ? 'E' : 'V';
        library::ShowOnStepRow(ws_, at.row, confirmation(sel_.kind));
        library::ClearStepHelp(ws_);
        return StepEnd::AskedNothing();
    }
    // 'A' is offered afresh on each visit, so an earlier answer to this step is not the preset.
    sel_.kind = 'A';
    const std::string help = payroll_ ? "Enter 'A'll cheques or 'E'mployee cheques only."
                                      : "Enter 'A'll cheques or 'V'endor cheques only.";
    return askLetter(at, help, sel_.kind, payroll_ ? "AE" : "AV", confirmation);
}

// =======================================================================================
// The register

void ChequeRegister::cancelLine() {
    library::PrintLine(ws_, library::PrintedLine().at(52, "-Report Printing Cancelled-").text());
    ++run_.lineCount;
    cancelled_ = true;
}

void ChequeRegister::printRegister() {
    // The division step keeps its answer in the report frame; IsRegisterEntry and the heading read
    // it from sel_, so it must be copied before collecting.
    sel_.divisionFilter = run_.divisionFilter;
    // The summary has a cheque number column and needs its title. Detail puts six blanks there, so
    // the titles to the right stay in place.
    chequeTitle_ = detail() ? std::string(6, ' ') : PadToWidth(Word_, 6);
    library::SPREPDAT(sel_.startDate, startWords_);
    library::SPREPDAT(sel_.endDate, endWords_);
    run_.page = run_.lineCount = 0;
    library::BeginReportBody(run_, "Reading [      ]", 32);
    // Slot 0 of table_ is a blank, so a size above 1 means at least one entry was selected. After
    // a cancel collect returns false and nothing more is printed, even if entries had been found.
    const bool collected = collect() && table_.size() > 1;
    if (collected && !cancelled_) printEntries();
    library::EndReportBody(run_, table_.size() > 1 || cancelled_);
    // The files are closed only here, since printEntries still reads from them, and this is
    // reached after a cancel as well.
    for (const int period : detailFiles_) ws_.files.close(DetailFileBase + period);
}

// Every period's file once, in blocks; the selected entries' sort texts kept, and the file
// left open for printing them.
bool ChequeRegister::collect() {
    const int row = run_.frameRow();
    // Periods 3 to 5 open files 43, 44 and 45. A start period below 1, or one after the end
    // period, opens nothing, and the bound on PeriodCount keeps the file suffix in range.
    for (int p = sel_.startPeriod; p >= 1 && p <= sel_.endPeriod && p <= ledger::PeriodCount; ++p) {
        ws_.screen.printAt(row, 1, library::Blanks(79));
        ws_.screen.printAt(row, 32, "Reading [      ]");
        if (library::EscapePressed(ws_)) {
            cancelLine();
            return false;
        }
        const int file = DetailFileBase + p;
        library::OpenDetailFile(ws_, file, ledger::PeriodSuffix(p));
        detailFiles_.push_back(p);
        const int count = ledger::ChainableDetails(ws_, file);
        // Returning false from the callback stops the reading, which is how Escape ends the pass;
        // returning true goes on to the next record, selected or not.
        const bool whole = ledger::ReadDetailsInBlocks(ws_, file, count, [&](int record, std::string_view bytes) {
            if (library::EscapePressed(ws_)) {
                cancelLine();
                return false;
            }
            // The selection reads the stored texts where they lie.
            const std::string reference(bytes.substr(62, 12));
            if (!IsRegisterEntry(sel_, std::string(bytes.substr(74, 2)), std::string(bytes.substr(0, 10)),
                                 std::string(bytes.substr(14, 6)), reference, std::string(bytes.substr(86, 6))))
                return true;
            // Only the key and the place of the record are kept, which holds the table small;
            // printEntries fetches the amounts later.
            table_.push_back(RegisterSortText(sel_.sort, std::string(bytes.substr(14, 6)),
                                              std::string(bytes.substr(86, 6)), reference.substr(0, 6), p, record));
            ws_.screen.printAt(row, 41, reference.substr(0, 6));
            return true;
        });
        if (!whole) return false;
    }
    return true;
}

void ChequeRegister::printEntries() {
    const int row = run_.frameRow();
    const int count = static_cast<int>(table_.size()) - 1;
    const int keyLength = RegisterKeyLength(sel_.sort);
    ws_.screen.printAt(row, 1, library::Blanks(79));
    ws_.screen.printAt(row, 34, "[ Sorting ]");
    library::SPIHEAPS(1, keyLength, count, table_);
    ws_.screen.printAt(row, 1, library::Blanks(79));
    ws_.screen.printAt(row, 28, "Printing [      -      ]");
    printHeading();
    for (int i = 1; i <= count; ++i) {
        if (library::EscapePressed(ws_)) {
            cancelLine();
            return;
        }
        const std::string& text = table_[static_cast<size_t>(i)];
        // The period and record number lie straight behind the key. For a cheque number sort they
        // are at offsets 12 and 14.
        const int period = library::UnpackInt16(std::string_view(text).substr(keyLength, 2));
        const int record = library::UnpackInt16(std::string_view(text).substr(keyLength + 2, 2));
        const int file = DetailFileBase + period;
        ws_.files.get(file, record);
        printEntry(ledger::DetailRecord::unpack(ws_.files.buffer(file).whole()));
    }
    // A total is printed when the next entry differs, so the last cheque and the last date are
    // still open when the loop ends and must be finished here. In the other sorts no date subtotal
    // was printed, so dateTotal_ holds the whole report and goes into the grand total at once.
    printChequeTotal();
    if (sel_.sort == 'D') printDateSubtotal();
    else grandTotal_.add(dateTotal_);
    ++run_.lineCount;
    library::PrintedLine total;
    total.at(41, "Grand Total")
        .at(column(3), cents(grandTotal_.applied))
        .at(column(4), cents(grandTotal_.discount))
        .at(column(5), cents(grandTotal_.debit))
        .at(column(6), cents(grandTotal_.cash));
    library::PrintLine(ws_, total.text());
}

void ChequeRegister::printEntry(const ledger::DetailRecord& e) {
    const std::string payee = PadToWidth(e.reference, 6).substr(0, 6);
    ws_.screen.printAt(run_.frameRow(), 38, payee + "-" + PadToWidth(e.chequeNumber, 6));
    // The same number under another payee or date is another cheque, so a change in any of the
    // three closes the one before.
    const bool newCheque = firstLine_ || e.chequeNumber != lastNumber_ || payee != lastPayee_ || e.entryDate != lastDate_;
    // The finished cheque's total goes out before the date subtotal, as it feeds that subtotal,
    // and before the remembered number and status are replaced further down.
    if (newCheque && !firstLine_) printChequeTotal();
    if (sel_.sort == 'D' && (firstLine_ || e.entryDate != lastDate_)) {
        if (!firstLine_) printDateSubtotal();
        std::string words;
        library::SPREPDAT(e.entryDate, words);
        library::PrintLine(ws_, words);
        library::PrintLine(ws_);
        run_.lineCount += 2;
        headingWhen(10);
    }
    std::string name;
    if (newCheque) {
        // The page is checked before the line is begun, so that a cheque does not start at the
        // very foot of a page.
        headingWhen(11);
        name = payeeName(e);
        // In the summary this line waits for printChequeTotal to add the number and amounts. In
        // detail it goes out with the first entry, and as it is cleared afterwards, further
        // entries of the same cheque show no code or name.
        open_ = library::PrintedLine();
        open_.at(column(1), payee).at(column(2), name);
    }
    Amounts a;
    // The stored amounts have the opposite sign to the printed ones, and applied is worked out
    // from the others. Stored -95.00 and -5.00 with no debit give cash 95.00, discount 5.00 and
    // applied 100.00.
    a.cash = library::RoundReal(-e.amount, 2);
    a.discount = library::RoundReal(-e.discountAmount, 2);
    a.debit = library::RoundReal(-e.otherAmount, 2);
    a.applied = library::RoundReal(a.cash + a.discount + a.debit, 2);
    if (detail()) {
        open_.at(column(3), cents(a.applied)).at(column(4), cents(a.discount)).at(column(5), cents(a.debit)).at(column(6), cents(a.cash));
        const std::string comment = PadToWidth(e.comment, 30);
        // A comment that merely repeats the name just printed is left out, as happens on the first
        // line of a cash vendor's cheque. On later lines of a cheque the name is empty, so any
        // comment that is not blank is printed.
        if (TrimRight(comment) != TrimRight(name)) open_.at(column(7), comment.substr(7, 22));
        library::PrintLine(ws_, open_.text());
        open_ = library::PrintedLine();
        ++run_.lineCount;
        headingWhen(10);
    }
    chequeTotal_.add(a);
    lastDate_ = e.entryDate;
    lastPayee_ = payee;
    lastNumber_ = e.chequeNumber;
    firstLine_ = false;
    // Padding to 12 makes the two mark positions readable when the reference is short. The manual
    // mark is looked at first and so wins over the printed mark. The text is replaced with each
    // entry, so the total shows the status of the cheque's last one.
    const std::string mark = PadToWidth(e.reference, 12);
    status_ = mark[6] == 'Y' ? "* MANUAL" : mark[7] == 'Y' ? "* PRINTED" : "* NOT PRINTED";
    if (!detail()) status_ += " " + library::FormatDateDotted(e.entryDate);
    status_ += " *";
}

// In detail the total is a line of its own with a blank line after it, two lines in all. In the
// summary it completes the waiting payee line and counts as one.
void ChequeRegister::printChequeTotal() {
    if (detail()) {
        open_ = library::PrintedLine();
        open_.at(30, Word_ + " " + lastNumber_ + " Subtotal");
        run_.lineCount += 2;
    } else {
        open_.at(46, lastNumber_);
        run_.lineCount += 1;
    }
    open_.at(column(3), cents(chequeTotal_.applied))
        .at(column(4), cents(chequeTotal_.discount))
        .at(column(5), cents(chequeTotal_.debit))
        .at(column(6), cents(chequeTotal_.cash))
        .at(column(7), status_);
    library::PrintLine(ws_, open_.text());
    open_ = library::PrintedLine();
    if (detail()) library::PrintLine(ws_);
    // The cheque total moves up and is then cleared, so the next cheque starts from zero.
    dateTotal_.add(chequeTotal_);
    chequeTotal_ = {};
    headingWhen(10);
}

void ChequeRegister::printDateSubtotal() {
    std::string words;
    library::SPREPDAT(lastDate_, words);
    library::PrintedLine line;
    // Sets the words so that they end just before the amount. " Subtotal" has 9 characters and one
    // blank follows: words of 16 characters start at 53 - 16 - 10 = 27 and the text ends in column
    // 51.
    line.at(column(3) - static_cast<int>(words.size()) - 10, words + " Subtotal")
        .at(column(3), cents(dateTotal_.applied))
        .at(column(4), cents(dateTotal_.discount))
        .at(column(5), cents(dateTotal_.debit))
        .at(column(6), cents(dateTotal_.cash));
    library::PrintLine(ws_, line.text());
    library::PrintLine(ws_);
    run_.lineCount += 2;
    if (detail()) {
        library::PrintLine(ws_);
        ++run_.lineCount;
    }
    // Asks for more room than a cheque total does, so that a date line and its first cheque can
    // follow on the same page.
    headingWhen(13);
    grandTotal_.add(dateTotal_);
    dateTotal_ = {};
}

// The payee's name: the cash vendor's is the entry's comment; the others from the vendor or
// employee file, through its index locked whole for the look-up.
std::string ChequeRegister::payeeName(const ledger::DetailRecord& e) {
    const std::string payee = PadToWidth(e.reference, 6).substr(0, 6);
    // The entry's own journal code picks the file, so a report of all payees finds employees and
    // vendors side by side.
    const bool employee = e.journalCode == "PR";
    if (payee == vendors::CashVendorCode) return TrimRight(e.comment);
    const char* missing = employee ? "* Not on employee file. *" : "* Not on vendor file. *";
    if (employee && !employeeFiles_) return missing;
    const vendors::VendorSources& files = employee ? employees_ : vendors_;
    // The count is read under the same lock as the search, so both see the same state of the
    // index. The lock is released before any return, and the payee's record is read without it.
    ws_.files.lock(files.indexFile);
    const int count = ws_.files.readCount(files.indexFile);
    const library::KeySearchResult r =
        library::SPEBINRY(ws_, library::KeySearch{6, 0, count, files.indexFile, payee});
    ws_.files.unlock(files.indexFile);
    // A code that is missing, or that has no usable record number, gives the text and not a read
    // of the file.
    if (!r.found || r.pointer < 1) return missing;
    ws_.files.get(files.vendorFile, r.pointer);
    return TrimRight(ws_.files.buffer(files.vendorFile).bytesAt(7, 30));
}

void ChequeRegister::printHeading() {
    library::SPTOF(ws_, run_.page, run_.lineCount);
    library::PrintCompanyLine(run_);
    library::PrintLine(ws_, library::PrintedLine().at(1, sel_.bankName).at(125, library::FormatDateDotted(ws_.state.accountingDate)).text());
    const std::string all = std::string(library::AllCodes);
    const std::string typeWord = detail() ? "Detail " : "Summary ";
    library::SPTITLE(ws_, typeWord + Word_ + " Register", library::ReportWidth, ws_.state.condensedPrint,
                     "Division : " + (sel_.divisionFilter == all ? std::string("All") : sel_.divisionFilter));
    // A report for a single day shows the date once instead of "to" between two equal dates.
    library::SPTITLE(ws_, sel_.startDate == sel_.endDate ? startWords_ : startWords_ + " to " + endWords_,
                     library::ReportWidth, ws_.state.condensedPrint,
                     std::string(chequeCountry(ws_.state.countryCode) ? "Profit Centre : " : "Profit Center : ") +
                         (sel_.profitCentreFilter == all ? std::string("All") : sel_.profitCentreFilter));
    library::PrintLine(ws_);
    // The employee title is used only when the run is limited to employees; a payroll run over all
    // payees gets the vendor title.
    library::PrintLine(ws_, std::string(payroll_ && sel_.kind != 'A' ? "E m p l o y e e                              "
                                                                      : "V e n d o r                                  ") +
                                chequeTitle_ + "      " + " Amount     Discounts        Debits          Cash");
    library::PrintLine(ws_, "Code          Name                                       "
                            "Applied         Taken       Applied     Withdrawn    C o m m e n t");
    library::PrintLine(ws_, std::string(library::ReportWidth, '-'));
    library::PrintLine(ws_);
    // The lines printed above, from the company line to the last blank one. headingWhen counts on
    // from here, so a line added to the heading has to be added to this number.
    run_.lineCount = 9;
}

// =======================================================================================
// Leaving: the viewer after a report to the screen file, else the payroll menu or the
// payables reports menu.

void ChequeRegister::leave() {
    // These two are closed here by name, whichever mode the run was in.
    for (const int file : {EmployeeIndexFile, EmployeeFileNumber}) ws_.files.close(file);
    // Leaving does not come back, so the call below is reached only outside payroll mode.
    if (payroll_) library::LeaveReportProgram(run_, {"Returning to processing menu. ", "WGMN"});
    library::LeaveReportProgram(run_);
}

}  // namespace

}  // namespace payables
