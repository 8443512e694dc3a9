// LBAL, the trial balance and account detail report: start-up, the nine selection steps,
// the report, leaving. The report body is in lbal_report.cpp.
#include "ledger-reports/lbal.h"

#include <algorithm>
#include <cstdlib>

#include "ledger-reports/divisionlist.h"
#include "ledger-reports/lbal_program.h"
#include "ledger-reports/ledgerreport.h"
#include "ledger/accountnumberfield.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace ledger_reports {

using library::Blanks;
using library::PadToWidth;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::TrimRight;
using library::Workstation;
using namespace lbal;

namespace {

// The empty labels are spacers between groups of questions, but they count as positions. Step 3
// therefore names label 4, the journal question, because label 3 is empty. Adding or removing a
// label shifts the numbers in stepLabels behind it.
const library::ReportTables Tables = {
    .labels = {"What should be the starting date for this report", "What should be the ending date for this report", "",
               "What is the source journal of the transactions", "", "What account should the report start with",
               "What account should the report end with", "", "Which division do you wish to print",
               "Which profit center do you wish to print", "", "Would you like a summary or detail report",
               "Would you like to summarize control accounts"},
    .stepLabels = {1, 2, 4, 6, 7, 9, 10, 12, 13},
    .printColumns = {},   // chosen when the report starts (lbal_report.cpp)
};

constexpr int BracketRow = 23, BracketColumn = 25;   // the name of the account or code being typed
constexpr std::string_view TrialBalanceCaller = "LBA1";
constexpr std::string_view OutsideYearsText = "Date is outside the three fiscal periods.";

// The journal window's options, and what each letter chooses.
const std::vector<std::string> JournalOptions = {"G)eneral", "S)ales", "R)eceipts", "P)urchases", "D)isbursements",
                                                 "W)ages", "A)ll journals"};
// One row per journal option, tied to JournalOptions by the option's first letter. The filter goes
// into the selection and the sentence is what the step shows once the choice is accepted.
struct JournalChoice {
    char letter;
    const char* filter;
    const char* sentence;
};
// The first six rows must keep the order of JournalOptions, because askJournal turns a row's index
// into an option number when it looks for the current choice.
const JournalChoice JournalChoices[] = {
    {'G', "GL", "Print general ledger journal."}, {'S', "SJ", "Print sales journal."},
    {'R', "CJ", "Print cash journal."},           {'P', "PJ", "Print purchase journal."},
    {'D', "CD", "Print cash disbursements."},     {'W', "PR", "Print payroll journal."},
    {'A', "><", "Print all journals."},
};

// The ARCUSTS record as the receivables ledger maps it: 36 fields, 343 of its 350 bytes.
const library::OpenerSpec CustomerIndexSpec{"ARINDEX", library::recordLength::Index, {6, 2}};
const library::OpenerSpec CustomerOverflowSpec{"AROVER", library::recordLength::Index, {6, 2}};
const library::OpenerSpec CustomerSpec{
    "ARCUSTS", 350, {6, 6, 30, 30, 30, 30, 14, 14, 3, 30, 3, 2, 2, 8, 8, 8, 4, 1, 1, 3, 30, 30, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 14, 2, 4, 4}};

std::string dotted(const std::string& date) { return library::FormatDateDotted(date); }

}  // namespace

void lbal::OpenCustomerIndex(Workstation& ws, int number) { library::OpenWithSpec(ws, number, CustomerIndexSpec); }
void lbal::OpenCustomerOverflow(Workstation& ws, int number) { library::OpenWithSpec(ws, number, CustomerOverflowSpec); }
void lbal::OpenCustomerFile(Workstation& ws, int number) { library::OpenWithSpec(ws, number, CustomerSpec); }

// =======================================================================================
// The program

void LBAL0631(Workstation& ws) {
    // The order matters: startUp reads the account count that hasAccounts tests, and the report is
    // printed only when there are accounts and the selections were confirmed. leave follows in
    // either case.
    TrialBalance program(ws);

    // Start-up
    program.startUp();

    // Main loop: the steps until confirmed (or left), then the report.
    if (program.hasAccounts() && program.askSelections()) program.printReport();

    // Leaving
    program.leave();
}

// A link counts only when its division and profit centre fit the patterns and it also points to a
// balance record. A fitting pair with a balanceRecord of 0 is passed over.
bool MatchCellPattern(const ledger::AccountLink& link, const std::string& divisionPattern,
                      const std::string& profitCentrePattern) {
    return PairMatches(link, divisionPattern, profitCentrePattern) && link.balanceRecord > 0;
}

// Falls back on the last period found when the date has none. After a date in period 14, a date
// for which FiscalPeriodOf gives 0 is answered with 14 as well, so the result depends on the order
// in which dates are passed in.
int PeriodOfDate::operator()(const std::string& date) {
    const int period = library::FiscalPeriodOf(state_, date);
    if (period >= 1) last_ = period;
    return last_;
}

namespace lbal {

TrialBalance::TrialBalance(Workstation& ws)
    : ws_(ws), run_(ws, library::ReportProgramOf("LBAL"), Tables), details_(ws, DetailFile), periodOf_(ws.state) {
    // The mode is decided once, by which program called this one. It sets the title and lets the
    // date, summary and control steps fill in their answers without asking.
    trialBalanceMode_ = ws.state.callerProgram == library::ProgramName(ws.state, TrialBalanceCaller);
}

// =======================================================================================
// Start-up

void TrialBalance::startUp() {
    library::StartReportProgram(run_);
    readSpecialAccounts();
    openFiles();
    // Needs both calls before it: specials_ supplies the account numbers, and the open index with
    // its count and the open account file are used to look them up.
    buildControlAccountList();
    // The title has to be chosen before the selection screen is drawn from run_.
    run_.title = std::string(trialBalanceMode() ? run_.program.title : run_.program.otherTitle);
    library::DrawSelectionScreen(run_);
}

void TrialBalance::readSpecialAccounts() {
    library::OpenSpecialAccounts(ws_, SpecialFile);
    specials_ = ledger::ReadSpecialAccounts(ws_, SpecialFile);
    retainedEarnings_ = specials_.account(ledger::special::RetainedEarnings);
    // The file can be closed at once because later steps work from specials_ and
    // retainedEarnings_.
    ws_.files.close(SpecialFile);
}

void TrialBalance::openFiles() {
    library::OpenAccountIndex(ws_, IndexFile);
    indexCount_ = ws_.files.readCount(IndexFile);
    library::OpenAccountFile(ws_, AccountFile);
    activeAccounts_ = 0;
    // Record 1 is the header holding the number of active accounts. An empty file has no such
    // record, so the read is skipped and the count stays 0, which hasAccounts then reports.
    if (ws_.files.lengthBytes(AccountFile) > 0) {
        ws_.files.get(AccountFile, 1);
        activeAccounts_ = ledger::AccountFileHeader::unpack(ws_.files.buffer(AccountFile).whole()).activeAccounts;
    }
    library::OpenAccountOverflow(ws_, OverflowFile);
    library::OpenBalanceFile(ws_, BalanceFile);

    // The fiscal years and the division records; SYSPARAM stays open for the names.
    parameters_ = library::LoadSystemParameters(ws_, "LBAL");
    years_ = library::FiscalYearSet::of(parameters_);
    library::OpenSystemParameters(ws_, ParameterFile);
    divisions_ = DivisionRecordList(ws_.state);

    OpenCustomerIndex(ws_);
    customerIndexCount_ = ws_.files.readCount(CustomerIndexFile);
    OpenCustomerOverflow(ws_);
    customerOverflowCount_ = ws_.files.readCount(CustomerOverflowFile);
    OpenCustomerFile(ws_);
    library::OpenVendorIndex(ws_, VendorIndexFile);
    vendorIndexCount_ = ws_.files.readCount(VendorIndexFile);
    library::OpenVendorFile(ws_, VendorFile);

    // The overflow entries are loaded into memory once, and account lookups are then given this
    // list together with the index. With no overflow records the list simply stays empty.
    overflow_.clear();
    int overflowCount = ws_.files.readCount(OverflowFile);
    if (overflowCount > 0) library::SPREADOV(ws_, ledger::AccountKeyWidth, 0, OverflowFile, overflowCount, overflow_);
}

// The control accounts in their list order, by special account number; each of the two
// deposit accounts is left out when it is the account of the special named beside it.
void TrialBalance::buildControlAccountList() {
    namespace sp = ledger::special;
    struct Position {
        int special;
        int unlessSameAs;   // 0 none
    };
    // The order here is the order in the selection window. An entry with an unlessSameAs must come
    // after the special it names, as DepositsToVendors comes after DiscountTaken, since the check
    // relies on that account being in the list by then.
    const Position positions[] = {{sp::Bank1, 0},       {sp::Bank2, 0},        {sp::Bank3, 0},
                                  {sp::AccountsPayable, 0}, {sp::DiscountTaken, 0}, {sp::CityTax, 0},
                                  {sp::GstPayable, 0},  {sp::GstCredit, 0},    {sp::DepositsToVendors, sp::DiscountTaken},
                                  {sp::AccountsReceivable, 0}, {sp::DiscountGiven, 0},
                                  {sp::DepositsFromCustomers, sp::GstCredit}, {sp::Inventory, 0}};
    std::vector<std::string> accounts;
    for (const Position& p : positions) {
        const std::string& account = specials_.account(p.special);
        // If deposits to vendors are kept in the discount-taken account, that account was added a
        // few entries earlier, and a second line for it would repeat it in the window.
        if (p.unlessSameAs != 0 && account == specials_.account(p.unlessSameAs)) continue;
        accounts.push_back(account);
    }
    // Exactly one product-line pair: its own two accounts follow.
    const bool onePair = specials_.pairs.size() == 1;
    // With one pair, its sales and cost accounts can be looked up and listed like the others. With
    // none or several, the two ALL lines at the end take their place.
    if (onePair) {
        accounts.push_back(TrimRight(specials_.pairs[0].salesAccount));
        accounts.push_back(TrimRight(specials_.pairs[0].costAccount));
    }
    controls_.clear();
    for (const std::string& account : accounts) {
        // A special account that is not set up comes back blank and gets no line.
        if (library::IsBlank(account)) continue;
        library::KeySearch search;
        search.keyLength = keyLength();
        // Key and filler together must make up AccountKeyWidth, the full width of an index key;
        // the filler is the part the configured key length leaves unused.
        search.fillerLength = ledger::AccountKeyWidth - keyLength();
        search.entryCount = indexCount_;
        search.fileNumber = IndexFile;
        search.key = PadToWidth(account, keyLength());
        const library::KeySearchResult found = library::SPEBINRY(ws_, search);
        // A special account that the index does not hold, or holds without a usable record number,
        // is left out quietly, because there is no description to show for it.
        if (found.found == 0 || found.pointer <= 0) continue;
        const ledger::AccountRecord record = readAccount(found.pointer);
        // The text has fixed columns: 6 for the account, 1 blank, 30 for the description, then two
        // blanks and the box, 42 characters in all. The space inside the brackets is the character
        // at offset 40.
        controls_.push_back({PadToWidth(account, 6) + " " + PadToWidth(record.description, 30) + "  [ ]",
                             ControlEntry::Kind::Account});
    }
    if (!onePair) {
        // "ALL" with its four blanks fills the same seven columns as an account number and its
        // separator, so descriptions and boxes line up with the lines above.
        controls_.push_back({"ALL    " + PadToWidth("Sales accounts", 30) + "  [ ]", ControlEntry::Kind::AllSales});
        controls_.push_back({"ALL    " + PadToWidth("Cost of goods sold accounts", 30) + "  [ ]", ControlEntry::Kind::AllCost});
    }
}

// AbandonWhenEmpty is given both the test and the message, and its answer is turned round here.
// openFiles must have set activeAccounts_ before this is called.
bool TrialBalance::hasAccounts() {
    const std::string text = ws_.state.countryCode == "B" ? "The nominal ledger file is empty." : "The general ledger file is empty.";
    return !library::AbandonWhenEmpty(run_, activeAccounts_ == 0, text);
}

// =======================================================================================
// The selection steps

bool TrialBalance::askSelections() {
    return library::ReportStepLoop(run_, [this](int step, const PromptStep& place) { return runStep(step, place); });
}

// The step numbers follow stepLabels in Tables, so a step added or moved here needs the same
// change there. Step 9, the control accounts, is the default case.
StepEnd TrialBalance::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: return askStartDate(place);
        case 2: return askEndDate(place);
        case 3: return askJournal(place);
        case 4: return askStartAccount(place);
        case 5: return askStopAccount(place);
        case 6: return askDivision(place);
        case 7: return askProfitCentre(place);
        case 8: return askSummary(place);
        default: return askControls(place);
    }
}

// Trial-balance mode takes the working date and its period; a working date outside the
// three fiscal years has no period to report, and the run ends there.
StepEnd TrialBalance::askStartDate(const PromptStep& place) {
    Selection& s = selection_;
    if (trialBalanceMode()) {
        // currentPeriod must lie in 1..PeriodCount, because it is used below as the report's
        // period for both start and end.
        if (ws_.state.currentPeriod < 1 || ws_.state.currentPeriod > ledger::PeriodCount) {
            library::SPSPACE(ws_, std::string(OutsideYearsText), 24, ws_.state.colours[library::messageColour]);
            run_.abandoned = true;
            return StepEnd::AskedNothing();
        }
        s.fromDate = ws_.state.accountingDate;
        s.fromPeriod = ws_.state.currentPeriod;
        library::ShowOnStepRow(ws_, place.row, "The report starts with entries posted on " + dotted(s.fromDate) + ".");
        return StepEnd::AskedNothing();
    }
    return askDate(place, ws_.tail.report.fromDate, s.fromDate, library::PeriodStartDate(years_, ws_.state.accountingDate),
                   [&](const std::string& date, int period) {
                       // Date and period are stored together: the end-date step compares the date
                       // with its own and uses the period to find the fiscal year.
                       s.fromDate = date;
                       s.fromPeriod = period;
                       return StepAnswer::Accept("The report starts with entries posted on " + dotted(date) + ".");
                   });
}

StepEnd TrialBalance::askEndDate(const PromptStep& place) {
    Selection& s = selection_;
    if (trialBalanceMode()) {
        // Start and end are the same working date and period in this mode, so the order and
        // fiscal-year checks made on a typed date are not needed.
        s.toDate = ws_.state.accountingDate;
        s.toPeriod = ws_.state.currentPeriod;
        library::ShowOnStepRow(ws_, place.row, "The report stops with entries posted on " + dotted(s.toDate) + ".");
        return StepEnd::AskedNothing();
    }
    return askDate(place, ws_.tail.report.toDate, s.toDate, library::PeriodEndDate(years_, ws_.state.accountingDate),
                   [&](const std::string& date, int period) {
                       // The dates are compared as text, so they must be in a form whose text
                       // order is also their date order. An equal date passes, which allows a
                       // report of a single day.
                       if (date < s.fromDate) return StepAnswer::RefuseWith("Must be later or same as starting date.");
                       // Both ends must share a fiscal year, which bounds how many period files a
                       // run reads. With twelve periods to the year, 12 and 13 are neighbours but
                       // belong to different years, so that range is refused.
                       if (ledger::FiscalYearOfPeriod(period) != ledger::FiscalYearOfPeriod(s.fromPeriod))
                           return StepAnswer::RefuseWith("Must be the fiscal year as starting " "date.");
                       s.toDate = date;
                       s.toPeriod = period;
                       return StepAnswer::Accept("The report stops with entries posted on " + dotted(date) + ".");
                   });
}

// A date field within the three fiscal years. Its default: the handed-over date (used once,
// then cleared), else the previous answer, else `standard`.
StepEnd TrialBalance::askDate(const PromptStep& place, std::string& handed, const std::string& previous,
                              const std::string& standard,
                              const std::function<StepAnswer(const std::string& date, int period)>& judge) {
    // preset is a copy, so clearing the handed-over date on the next line does not change it. On a
    // return to this step the field is blank and the previous answer is offered instead.
    const std::string preset = !library::IsBlank(handed) ? handed : !previous.empty() ? previous : standard;
    handed.clear();
    // The period is read from shared state inside the callback, at the moment the date is judged.
    // Reading it before RunDateStep would pass on the period of some earlier date.
    return library::RunDateStep(run_, place, preset,
                                [&](const std::string& date) { return judge(date, ws_.state.lastDatePeriod); });
}

StepEnd TrialBalance::askJournal(const PromptStep& place) {
    Selection& s = selection_;
    // Shared by the two callbacks below: the first opens the window on the current choice, the
    // second turns what the window left here into a filter.
    int choice = 0;
    return library::RunPromptStep(
        run_, place,
        [&] {
            // Option 7, all journals, stands unless the current filter is found among the first
            // six rows. With "PJ" the match is at i = 3, so option 4, P)urchases, is preselected.
            choice = 7;
            for (int i = 0; i < 6; ++i)
                if (s.journalFilter == JournalChoices[i].filter) choice = i + 1;
            // Entry 0 is a filler, since options are numbered from 1; this is also why the second
            // callback subtracts 1 before indexing JournalOptions.
            std::vector<std::string> entries(1);
            entries.insert(entries.end(), JournalOptions.begin(), JournalOptions.end());
            int row = 0, column = 0, count = static_cast<int>(JournalOptions.size());
            std::string style = "+/-)";
            library::SPOPTWIN(ws_, row, column, "Source Journal", count, entries, style, choice);
            return style;
        },
        [&] {
            // A number outside the options is taken as all journals, which also keeps the index on
            // the next line in range.
            if (choice < 1 || choice > static_cast<int>(JournalOptions.size())) choice = 7;
            const char letter = JournalOptions[static_cast<size_t>(choice - 1)][0];
            // The filter is found by letter, not by position, so the choice made in the window
            // leads to the row that carries the same first character.
            for (const JournalChoice& j : JournalChoices) {
                if (j.letter != letter) continue;
                s.journalFilter = j.filter;
                return StepAnswer::Accept(j.sentence);
            }
            return StepAnswer::Refuse();
        });
}

// An account field at the step's answer column with the description in the bracket on row
// 23, over the index and the overflow list.
StepEnd TrialBalance::askAccount(const PromptStep& place, const std::string& help, const std::string& preset,
                                 const std::function<StepAnswer(const library::KeyedFieldState&)>& judge) {
    // place is const and belongs to the caller, so the help text is set on a copy.
    PromptStep step = place;
    step.help = help;
    AccountLookup lookup{IndexFile, AccountFile, keyLength(), &overflow_, indexCount_, {BracketRow, BracketColumn, 30}, "LBAL"};
    library::KeyedFieldState start;
    start.key = preset;
    // Both positions are zero when the start account is asked, because askStartAccount clears them
    // first. For the stop account they are where the start account was found, so that field begins
    // from there.
    start.indexPosition = selection_.startIndexPosition;
    start.listPosition = selection_.startListPosition;
    return AskAccountStep(run_, step, lookup, start, judge);
}

StepEnd TrialBalance::askStartAccount(const PromptStep& place) {
    Selection& s = selection_;
    std::string preset;
    std::string& handed = ws_.tail.report.subjectCode;
    // An account handed over by another program is offered once and then cleared, so returning to
    // this step does not bring it back.
    if (!library::IsBlank(handed)) {
        preset = handed;
        handed.clear();
    }
    s.startIndexPosition = s.startListPosition = 0;
    return askAccount(place, "Clear any entry, press <enter> " "for the first account on file.", preset,
                      [&](const library::KeyedFieldState& state) {
                          library::KeyedFieldState at = state;
                          // Remembered for the next step, where it decides whether the stop field
                          // opens blank or on the start account.
                          s.startIsFirst = library::IsBlank(state.key);
                          if (s.startIsFirst) {
                              // A blank answer means the first account on file. The state is reset
                              // to zero so that the search for the lowest key begins in front of
                              // both the index and the overflow list.
                              at = library::KeyedFieldState{};
                              library::SPLOWKEY(ws_, accountSources(), at);
                          }
                          // Without a record number there is no account to read, for instance when
                          // no lowest key was found, so the answer is refused before readAccount
                          // is called.
                          if (at.pointer <= 0) return StepAnswer::Refuse();
                          // Stored at full key width, because the stop account is padded the same
                          // way and the two are compared as text.
                          s.fromAccount = PadToWidth(at.key, ledger::AccountKeyWidth);
                          s.startIndexPosition = at.indexPosition;
                          s.startListPosition = at.listPosition;
                          const ledger::AccountRecord record = readAccount(at.pointer);
                          return StepAnswer::Accept("Start with " + ledgerWord() + " account '" +
                                                    TrimRight(record.description) + "'.");
                      });
}

StepEnd TrialBalance::askStopAccount(const PromptStep& place) {
    Selection& s = selection_;
    // After a blank start the stop field is blank too, so pressing enter at both takes the whole
    // file. Otherwise the start account is offered, which makes a report on one account the
    // default.
    const std::string preset = s.startIsFirst ? std::string() : s.fromAccount;
    return askAccount(place, "Clear any entry, press <enter> " "for the last account on file.", preset,
                      [&](const library::KeyedFieldState& state) {
                          library::KeyedFieldState at = state;
                          if (library::IsBlank(state.key)) {
                              const library::KeySources keys = accountSources();
                              at = library::KeyedFieldState{};
                              // The mirror image of the blank start: both positions are set one
                              // past the last entry, so the search for the highest key works
                              // backwards from the end. With 120 index entries it begins at 121.
                              at.indexPosition = static_cast<float>(keys.indexHigh + 1);
                              at.listPosition = static_cast<float>(keys.listHigh + 1);
                              library::SPHIGKEY(ws_, keys, at);
                          }
                          const std::string account = PadToWidth(at.key, ledger::AccountKeyWidth);
                          // A stop account below the start would give an empty range and is
                          // refused. An equal one passes, giving a report on that single account.
                          if (at.pointer <= 0 || account < s.fromAccount) return StepAnswer::Refuse();
                          s.toAccount = account;
                          const ledger::AccountRecord record = readAccount(at.pointer);
                          return StepAnswer::Accept("Stop with " + ledgerWord() + " account '" +
                                                    TrimRight(record.description) + "'.");
                      });
}

// A division or profit-centre code over its list, the name from SYSPARAM in the bracket.
// Two blanks choose all; a listed code itself; a text with "?" the codes it matches. A list
// of one code takes it without asking.
StepEnd TrialBalance::askCode(const PromptStep& place, const library::OverflowList& list, int nameOffset,
                              std::string& pattern, const std::string& allText, const std::string& oneText,
                              const std::string& matchingText) {
    const CodeLookup lookup{ParameterFile, nameOffset, {BracketRow, BracketColumn, 30}, "LBAL"};
    if (list.count() == 1) {
        pattern = list.key(1, CodeWidth);
        library::ShowOnStepRow(ws_, place.row, oneText + ListedName(ws_, lookup, list.pointer(1, CodeWidth)) + "'.");
        return StepEnd::AskedNothing();
    }
    PromptStep step = place;
    step.help = "Use '?' as wild card, clear and " "press <enter> for all.";
    return AskCodeStep(run_, step, list, lookup, pattern == "??" ? Blanks(CodeWidth) : pattern,
                       [&](const std::string& code, int record) {
                           if (library::IsBlank(code) || code == "??") {
                               pattern = "??";
                               return StepAnswer::Accept(allText);
                           }
                           // Tested before the wild card, so a code found on the list is taken as
                           // itself and its name can be shown.
                           if (record > 0) {
                               pattern = code;
                               return StepAnswer::Accept(oneText + ListedName(ws_, lookup, record) + "'.");
                           }
                           // Reached only by a code without a record. A text such as "1?" is kept
                           // as typed and becomes the pattern; one without a "?" is refused below.
                           if (code.find('?') != std::string::npos) {
                               pattern = code;
                               return StepAnswer::Accept(matchingText + code + "'.");
                           }
                           return StepAnswer::Refuse();
                       });
}

StepEnd TrialBalance::askDivision(const PromptStep& place) {
    Selection& s = selection_;
    return askCode(place, divisions_, DivisionNameOffset, s.divisionPattern, "Print report for all divisions.",
                   "Print report for division '", "Print report for division matching '");
}

StepEnd TrialBalance::askProfitCentre(const PromptStep& place) {
    Selection& s = selection_;
    const library::OverflowList centres = ProfitCentreRecordList(ws_.state, s.divisionPattern, s.divisionPattern == "??");
    return askCode(place, centres, ProfitCentreNameOffset, s.profitCentrePattern, "Print report for all profit centers.",
                   "Print report for profit center '", "Print report for profit centers matching '");
}

StepEnd TrialBalance::askSummary(const PromptStep& place) {
    Selection& s = selection_;
    if (trialBalanceMode()) {
        // The trial balance is a summary by definition, and setting this here also makes the
        // control-account step answer itself.
        s.summaryReport = true;
        library::ShowOnStepRow(ws_, place.row, "Print summary trial balance.");
        return StepEnd::AskedNothing();
    }
    PromptStep step = place;
    step.help = "Enter 'S' for a summary report, " "'D' for a detail report.";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, s.summaryReport ? "S" : "D"),
                                 [&](const std::string& text) {
                                     const std::string typed = TrimRight(text);
                                     // Other text leaves the earlier answer in place, so the
                                     // field's default is unchanged after a refusal.
                                     if (typed == "S" || typed == "D") s.summaryReport = typed == "S";
                                     if (typed == "S") return StepAnswer::Accept("Print summary trial balance.");
                                     if (typed == "D") return StepAnswer::Accept("Print detail trial balance.");
                                     return StepAnswer::Refuse();
                                 });
}

StepEnd TrialBalance::askControls(const PromptStep& place) {
    Selection& s = selection_;
    // In a summary report every account is summarized, so there is nothing to ask, and the window
    // for choosing control accounts is not opened.
    if (s.summaryReport) {
        s.summarizeControls = true;
        library::ShowOnStepRow(ws_, place.row, "Print trial balance with all accounts summarized.");
        return StepEnd::AskedNothing();
    }
    const StepEnd end = library::RunFieldStep(
        run_, place, library::StepField(place, 1, s.summarizeControls ? "Y" : "N"), [&](const std::string& text) {
            const std::string typed = TrimRight(text);
            if (typed == "Y" || typed == "1") {
                s.summarizeControls = true;
                return StepAnswer::Accept("Print trial balance with summarized control accounts.");
            }
            if (typed == "N" || typed == "0") {
                s.summarizeControls = false;
                return StepAnswer::Accept("Print trial balance without summarized control accounts.");
            }
            return StepAnswer::AskAgain();
        });
    // The window belongs to a yes in a detail report. When the run was abandoned or the answer is
    // no, the field's own result is passed on unchanged.
    if (run_.abandoned || !s.summarizeControls) return end;
    chooseControlAccounts();
    return StepEnd(std::string());
}

// The control accounts to print as period lines, marked in the selection window; it closes
// on its closing item.
void TrialBalance::chooseControlAccounts() {
    if (controls_.empty()) return;
    // Entry 0 is a filler again, so control i of controls_ is entry i + 1 in the window.
    std::vector<std::string> entries(1);
    for (const ControlEntry& c : controls_) entries.push_back(c.text);
    const int count = static_cast<int>(controls_.size());
    // Starting at -1 makes the window open at least once. It is opened again with the same entries
    // after each choice until it gives 999 or 0.
    for (int choice = -1; choice != 999 && choice != 0;) {
        int row = 0, column = 0;
        std::string style = "A";
        library::SPSELWIN(ws_, row, column, "Select control accounts to summarize", count, entries,
                          "Continue with the trial balance report", style, choice);
    }
    // The texts are copied back with their boxes, so the marks outlive the window and are shown
    // again if the step is repeated.
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i].text = entries[i + 1];
}

// =======================================================================================
// The report and leaving

void TrialBalance::printReport() {
    std::string from, to;
    library::SPREPDAT(selection_.fromDate, from);
    library::SPREPDAT(selection_.toDate, to);
    // These are the fields from which askDate takes its handed-over dates, so the dates of this
    // report are left there in the form SPREPDAT gives them.
    ws_.tail.report.fromDate = from;
    ws_.tail.report.toDate = to;
    // The profit and loss accumulation has to stay ahead of the account pass; both work from the
    // finished selection.
    accumulateProfitLoss();
    reportAccounts();
}

void TrialBalance::leave() { library::LeaveReportProgram(run_, {}, ws_.state.countryCode == "B"); }

// =======================================================================================
// Helpers

int TrialBalance::keyLength() const { return AccountKeyLength(ws_.state); }

// Combines the index on file with the overflow list in memory, so the searches for the lowest and
// highest key cover accounts held in either place.
library::KeySources TrialBalance::accountSources() const {
    return AccountKeySources(keyLength(), IndexFile, overflow_, indexCount_);
}

// The record number must be positive; the callers above test the pointer first. The read replaces
// what the account file's buffer held before.
ledger::AccountRecord TrialBalance::readAccount(int record) {
    ws_.files.get(AccountFile, record);
    return ledger::AccountRecord::unpack(ws_.files.buffer(AccountFile).whole());
}

// Country code "B" says nominal ledger where others say general ledger, the same distinction
// hasAccounts makes in its message.
std::string TrialBalance::ledgerWord() const {
    return ws_.state.countryCode == "B" ? "nominal ledger" : "general ledger";
}

}  // namespace lbal
}  // namespace ledger_reports
