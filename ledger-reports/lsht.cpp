// LSHT, the general ledger worksheet: start-up, the six selection steps, the profit carry,
// the worksheet pages and leaving.
#include "ledger-reports/lsht.h"

#include <cmath>
#include <string>

#include "ledger-reports/divisionlist.h"
#include "ledger-reports/ledgerreport.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/printing/printing.h"
#include "library/windows/windowdraw.h"

namespace ledger_reports {

using library::FormatWithMask;
using library::PadToWidth;
using library::PrintedLine;
using library::PromptStep;
using library::StepAnswer;
using library::StepEnd;
using library::TrimRight;
using library::Workstation;

namespace {

// File numbers.
constexpr int SpecialFile = 2;      // GLSPACCT at start-up, then the account index
// Shares number 2 with the special accounts file, so startUp has to close that file before it
// opens the index.
constexpr int IndexFile = 2;
constexpr int AccountFile = 3;
constexpr int BalanceFile = 4;
constexpr int ParameterFile = 5;    // SYSPARAM: the division and profit-centre names

// The questions sit at the odd positions, counted from 1, with an empty label after each but the
// last. StepLabels points at them: step 4 uses label 7, the profit center question. Adding a label
// means adjusting those positions.
std::vector<std::string> Labels(const std::string& ledgerWord) {
    return {"Please specify " + ledgerWord + " account to start", "",
            "Please specify " + ledgerWord + " account to stop", "",
            "Please specify division to be printed", "",
            "Please specify profit center to be printed", "",
            "Please specify what date should be used for this report", "",
            "Do you want a consolidated or detailed worksheet"};
}
const std::vector<int> StepLabels = {1, 3, 5, 7, 9, 11};
// The last three are where the bar, the colon and the empty boxes start. Boxes is 53 characters
// from column 80 and Ruled 79 from column 54, so both end at 132; the columns and the strings have
// to change together.
const std::vector<int> PrintColumns = {1, 54, 67, 80};
// Copies StepLabels and PrintColumns when it is initialised, so both must stay defined above it:
// such objects in one source file are set up in the order they are written.
const library::ReportTables GeneralTables = {Labels("general ledger"), StepLabels, PrintColumns};
const library::ReportTables NominalTables = {Labels("nominal ledger"), StepLabels, PrintColumns};

// "Printing account [" takes 18 characters from column 28, so the first blank inside the bracket
// is column 46.
constexpr int ProgressColumn = 28, AccountShownColumn = 46;
// Twelve characters, the room between two bars: an amount printed after the "|" at 54 fills
// columns 55 to 66, right up to the ":" at 67.
constexpr const char* Money = "#########.##";
const std::string Boxes = "|            :            |" "            :            |";
const std::string Ruled = "|------------:------------|" "------------:------------|------------:------------|";
// Starts with a blank where the entries have their bar, so the dashes fall under the amounts, at
// 55 to 66, 68 to 79 and so on.
const std::string TotalRule = " ------------ ------------ " "------------ ------------ ------------ ------------";

std::string codeText(const std::string& code) { return code == library::AllCodes ? "ALL" : code; }

class Worksheet {
public:
    // Country code "B" selects the nominal ledger wording. The tables are chosen with nominal_,
    // which therefore has to stay declared before run_, since members are initialised in the order
    // of their declaration.
    explicit Worksheet(Workstation& ws)
        : ws_(ws), nominal_(ws.state.countryCode == "B"),
          run_(ws, library::ReportProgramOf("LSHT"), nominal_ ? NominalTables : GeneralTables) {}

    void startUp();
    // AbandonWhenEmpty answers true when the run is given up, hence the negation. The count is the
    // one startUp read from the account file's header.
    bool hasAccounts() {
        return !library::AbandonWhenEmpty(run_, activeAccounts_ == 0,
                                          "The " + ledgerWord() + " file is empty.");
    }
    bool askSelections() {
        return library::ReportStepLoop(run_, [this](int step, const PromptStep& place) { return runStep(step, place); });
    }
    void printReport();
    // Does not return to the caller, so whatever has to happen before the program ends must come
    // before this call.
    [[noreturn]] void leave() { library::LeaveReportProgram(run_, {}, nominal_); }

private:
    StepEnd runStep(int step, const PromptStep& place);
    StepEnd askAccount(const PromptStep& place, bool first, std::string& account);
    StepEnd askCode(const PromptStep& place, const library::OverflowList& list, int nameOffset, std::string& code,
                    const std::string& plural, const std::string& oneText);
    StepEnd askKind(const PromptStep& place);

    bool slotSelected(const ledger::AccountLink& link) const;
    double slotBalance(const ledger::AccountRecord& a, size_t slot, bool retained);
    void printAccount(const ledger::AccountRecord& a);
    void printEntry(const std::string& lead, double balance);
    void printHeading();
    void printTotals();

    std::string ledgerWord() const { return nominal_ ? "nominal ledger" : "general ledger"; }
    int keyLength() const { return AccountKeyLength(ws_.state); }
    // The index only: the overflow file is not read, so an account added since the last
    // merge is not on the worksheet.
    library::KeySources accountSources() const { return AccountKeySources(keyLength(), IndexFile, noOverflow_, indexCount_); }
    // Hands over the same empty list and index count as accountSources, so the start and stop
    // steps look up accounts in the same set the report walks.
    AccountLookup accountLookup() {
        return {IndexFile, AccountFile, keyLength(), &noOverflow_, indexCount_, {20, 25, 30}, "LSHT"};
    }
    std::string description(int record) {
        ws_.files.get(AccountFile, record);
        return TrimRight(ledger::AccountRecord::unpack(ws_.files.buffer(AccountFile).whole()).description);
    }

    Workstation& ws_;
    bool nominal_;
    library::ReportRun run_;

    std::string retainedEarnings_;        // 6 characters, "" when the special account is not set
    int indexCount_ = 0, activeAccounts_ = 0;
    // Nothing in this class adds to it. It is a member because the key sources and the account
    // look-up hold its address.
    library::OverflowList noOverflow_;
    library::OverflowList divisions_;

    // The selection
    std::string fromAccount_, toAccount_;               // 6 characters
    // Both codes start as "all", which askCode shows as a blank field.
    std::string division_ = std::string(library::AllCodes), centre_ = std::string(library::AllCodes);
    std::string date_;
    // Set when the report date is accepted. It picks the balance cell in slotBalance and the year
    // logic of the profit carry, so neither may run before step 5.
    int period_ = 0;
    bool consolidated_ = false;

    // The report
    ProfitCarryTable carry_;
    std::string dateText_;
    double debitTotal_ = 0, creditTotal_ = 0;
};

void Worksheet::startUp() {
    library::StartReportProgram(run_);

    library::OpenSpecialAccounts(ws_, SpecialFile);
    const std::string retained = ledger::ReadSpecialAccounts(ws_, SpecialFile).account(ledger::special::RetainedEarnings);
    // Padded to the full key width because printAccount compares it with account numbers padded
    // the same way. An empty string marks the account as not set and must not be padded, or the
    // test for it there would fail.
    retainedEarnings_ = retained.empty() ? std::string() : PadToWidth(retained, ledger::AccountKeyWidth);
    ws_.files.close(SpecialFile);

    library::OpenAccountIndex(ws_, IndexFile);
    indexCount_ = ws_.files.readCount(IndexFile);
    library::OpenAccountFile(ws_, AccountFile);
    // Record 1 is the file's header, not an account. With an empty file the read is skipped,
    // activeAccounts_ stays 0 and hasAccounts ends the run.
    if (ws_.files.lengthBytes(AccountFile) > 0) {
        ws_.files.get(AccountFile, 1);
        activeAccounts_ = ledger::AccountFileHeader::unpack(ws_.files.buffer(AccountFile).whole()).activeAccounts;
    }
    library::LoadSystemParameters(ws_, "LSHT");
    library::OpenSystemParameters(ws_, ParameterFile);
    divisions_ = DivisionRecordList(ws_.state);
    library::OpenBalanceFile(ws_, BalanceFile);
    // Offered as the report date in step 5 until the user enters another.
    date_ = ws_.state.accountingDate;
    library::DrawSelectionScreen(run_);
}

// =======================================================================================
// The steps

StepEnd Worksheet::runStep(int step, const PromptStep& place) {
    switch (step) {
        case 1: return askAccount(place, true, fromAccount_);
        case 2: return askAccount(place, false, toAccount_);
        case 3: return askCode(place, divisions_, DivisionNameOffset, division_, "divisions", "Print report for division '");
        case 4: {
            // Built anew each time the step runs, since it depends on the division chosen in step
            // 3; going back and changing the division gives a different list.
            const library::OverflowList centres = ProfitCentreRecordList(ws_.state, division_, division_ == library::AllCodes);
            return askCode(place, centres, ProfitCentreNameOffset, centre_, "profit centers",
                           "Print report for profit center '");
        }
        case 5:
            return library::AskReportDate(run_, place, date_, [&](const std::string& date) {
                // The period belonging to the date is left in the shared state, so it is copied
                // here before something else can replace it.
                period_ = ws_.state.lastDatePeriod;
                return date;
            });
        default: return askKind(place);
    }
}

// The start (first) or stop account; blank takes the first or the last entry of the index.
// The stop account is taken as given, even before the start account.
StepEnd Worksheet::askAccount(const PromptStep& place, bool first, std::string& account) {
    // The start or stop account is first looked up, then stored padded to six characters. A blank
    // entry is turned into a real key here, so the range test in printReport needs no special case
    // for it.
    PromptStep step = place;
    step.help = std::string("Clear any entry, press <enter> ") + (first ? "for the first account on file." : "for the last account on file.");
    library::KeyedFieldState start;
    // The earlier choice is offered again when the user comes back to this step.
    start.key = account;
    return AskAccountStep(run_, step, accountLookup(), start, [&](const library::KeyedFieldState& state) {
        library::KeyedFieldState at = state;
        if (library::IsBlank(state.key)) {
            const library::KeySources keys = accountSources();
            at = library::KeyedFieldState{};
            if (first) {
                // From a fresh state the search for the next higher key finds the lowest one, the
                // first account.
                library::SPLOWKEY(ws_, keys, at);
            } else {
                // The search for the next lower key starts one place past the end: with 250 index
                // entries it starts at 251 and finds entry 250. List position 1 is likewise one
                // past the end of the empty list.
                at.indexPosition = static_cast<float>(keys.indexHigh + 1);
                at.listPosition = 1;
                library::SPHIGKEY(ws_, keys, at);
            }
        }
        // Covers both a typed number that was not found and a blank entry when the index holds
        // nothing. The stored account is left as it was.
        if (at.pointer <= 0) return StepAnswer::Refuse();
        account = PadToWidth(at.key, ledger::AccountKeyWidth);
        return StepAnswer::Accept(std::string(first ? "Start" : "Stop") + " with " + ledgerWord() + " account '" +
                                  description(at.pointer) + "'.");
    });
}

// A division or profit-centre code over its list; blank for all. A list of one code takes
// it without asking.
StepEnd Worksheet::askCode(const PromptStep& place, const library::OverflowList& list, int nameOffset,
                           std::string& code, const std::string& plural, const std::string& oneText) {
    const CodeLookup lookup{ParameterFile, nameOffset, {20, 25, 29}, "LSHT"};
    // Taken without a question, so `code` holds the code itself and not "all". The heading then
    // names it, and askKind can treat the choice as a single one.
    if (list.count() == 1) {
        code = list.key(1, CodeWidth);
        library::ShowOnStepRow(ws_, place.row, oneText + ListedName(ws_, lookup, list.pointer(1, CodeWidth)) + "'.");
        return StepEnd::AskedNothing();
    }
    PromptStep step = place;
    step.help = "Clear any entry, press <enter> " "for all " + plural + ".";
    // "All" is shown as an empty field, so pressing enter again keeps it.
    const std::string preset = code == library::AllCodes ? std::string() : code;
    return AskCodeStep(run_, step, list, lookup, preset, [&](const std::string& typed, int record) {
        if (library::IsBlank(typed)) {
            code = std::string(library::AllCodes);
            return StepAnswer::Accept("Print report for all " + plural + ".");
        }
        // A typed code that is not in the list has no record and is refused; `code` changes just
        // on an accepted answer.
        if (record <= 0) return StepAnswer::Refuse();
        code = typed;
        return StepAnswer::Accept(oneText + ListedName(ws_, lookup, record) + "'.");
    });
}

StepEnd Worksheet::askKind(const PromptStep& place) {
    // One division with one profit center leaves a single pair to print, so there is nothing to
    // detail. Setting the flag here also replaces an answer given before the user went back.
    if (division_ != library::AllCodes && centre_ != library::AllCodes) {
        consolidated_ = true;
        library::ShowOnStepRow(ws_, place.row, "Print listing for one division and one profit center.");
        return StepEnd::AskedNothing();
    }
    PromptStep step = place;
    step.help = "Enter 'C'onsolidated, or " "'D'etailed worksheet.";
    return library::RunFieldStep(run_, step, library::StepField(step, 1, "D"), [&](const std::string& text) {
        const std::string typed = TrimRight(text);
        // The flag is touched just by a valid letter; another entry is refused and leaves the
        // former choice standing.
        if (typed == "C" || typed == "D") consolidated_ = typed == "C";
        if (typed == "C") return StepAnswer::Accept("Print consolidated worksheet.");
        if (typed == "D") return StepAnswer::Accept("Print detailed worksheet.");
        return StepAnswer::Refuse();
    });
}

// =======================================================================================
// The report

bool Worksheet::slotSelected(const ledger::AccountLink& link) const {
    const auto all = [](const std::string& code) { return code == library::AllCodes ? std::string("??") : code; };
    return PairMatches(link, all(division_), all(centre_));
}

// The slot's balance at the report date's period, in cents; the retained-earnings account
// adds the closed years' profit of the slot.
double Worksheet::slotBalance(const ledger::AccountRecord& a, size_t slot, bool retained) {
    double balance = 0;
    const int record = a.links[slot].balanceRecord;
    if (record > 0) {
        ws_.files.get(BalanceFile, record);
        const ledger::BalanceRecord b = ledger::BalanceRecord::unpack(ws_.files.buffer(BalanceFile).whole());
        balance = library::RoundReal(b.cells[static_cast<size_t>(period_)].balance, 2);
    }
    // The carry is added by slot number and also when the slot has no balance record. With a
    // balance of 500.00, 200.00 in A and 50.00 in B, the slot shows 750.00.
    if (retained) balance += carry_.a[slot] + carry_.b[slot];
    return balance;
}

void Worksheet::printReport() {
    // Done before printing starts, because the retained-earnings account may turn up in the walk
    // before the income accounts that feed it. This pass ignores the start and stop accounts.
    carry_ = AccumulateProfitCarry(ws_, accountSources(), AccountFile, BalanceFile, period_,
                                   [this](const ledger::AccountLink& link) { return slotSelected(link); });
    library::SPREPDAT(date_, dateText_);
    library::BeginReportBody(run_, "Printing account [      ]", ProgressColumn);
    printHeading();
    debitTotal_ = creditTotal_ = 0;
    WalkAccounts(ws_, accountSources(), AccountFile, [&](const ledger::AccountRecord& a) {
        // Returning false ends the walk at once; the totals and the closing of the report below
        // still run, with what was added up so far.
        if (library::CancelledByEscape(run_)) return false;
        const std::string number = PadToWidth(a.accountNumber, ledger::AccountKeyWidth);
        // The numbers are compared as text, which works because all three are padded to six
        // characters. A stop account before the start account lets nothing through, and only the
        // totals are printed.
        if (a.accountType != 'R' || number < fromAccount_ || number > toAccount_) return true;
        library::draw::normalColours(ws_);
        ws_.screen.printAt(run_.frameRow(), AccountShownColumn, number);
        printAccount(a);
        return true;
    });
    printTotals();
    library::EndReportBody(run_, true);
}

// A detailed worksheet prints one entry per selected slot, a consolidated one a single entry with
// their sum. Retained earnings differs by taking in the carried profit as well.
void Worksheet::printAccount(const ledger::AccountRecord& a) {
    const bool retained = !retainedEarnings_.empty() && PadToWidth(a.accountNumber, ledger::AccountKeyWidth) == retainedEarnings_;
    const std::string title = PadToWidth(a.accountNumber, ledger::AccountKeyWidth).substr(0, static_cast<size_t>(keyLength())) +
                              " - " + a.description;
    double sum = 0;
    bool first = true;
    for (size_t i = 1; i <= ledger::LinkCount; ++i) {
        const ledger::AccountLink& link = a.links[i];
        if (!slotSelected(link)) continue;
        const bool holdsPair = !library::IsBlank(link.pair());
        // A slot without a balance record is skipped, except for retained earnings, where it may
        // still hold carried profit. The consolidated sum takes it regardless; a detailed entry
        // also needs a pair that is not blank, as the pair is its label.
        if (link.balanceRecord <= 0 && !(retained && (consolidated_ || holdsPair))) continue;
        const double balance = slotBalance(a, i, retained);
        if (consolidated_) {
            sum += balance;
            continue;
        }
        // The title goes on the account's first entry, and later ones show just the pair. At
        // column 44 a pair such as "(01/02)" ends at 50, clear of the bar at 54.
        printEntry(PrintedLine().at(1, first ? title : "").at(44, "(" + link.division + "/" + link.profitCentre + ")").text(),
                   balance);
        first = false;
    }
    // Printed even when no slot was taken, so such an account appears with 0.00 in the debit
    // column.
    if (consolidated_) printEntry(title, sum);
}

// One two-line entry: the balance in the debit (0 or more) or the credit column, the boxes,
// the ruled line; a page heading follows when the page is full.
void Worksheet::printEntry(const std::string& lead, double balance) {
    std::string debit, credit;
    if (balance >= 0) {
        debitTotal_ += balance;
        debit = FormatWithMask(balance, Money);
    } else {
        // Credits are summed as negative amounts and lose their sign only in print: balances of
        // 100.00, -40.00 and -10.00 give totals of 100.00 and 50.00.
        creditTotal_ += balance;
        credit = FormatWithMask(std::fabs(balance), Money);
    }
    const int bar = run_.tables.printColumn(2), colon = run_.tables.printColumn(3), boxes = run_.tables.printColumn(4);
    library::PrintLine(ws_, PrintedLine().at(1, lead).at(bar, "|" + debit).at(colon, ":" + credit).at(boxes, Boxes).text());
    library::PrintLine(ws_, PrintedLine().at(bar, Ruled).text());
    run_.lineCount += 2;
    // Tested after both lines are out, so an entry is not split over two pages. With 66 lines per
    // page, a count of 58 brings a new heading, as 58 is more than 57.
    if (run_.lineCount > ws_.state.linesPerPage - 9) printHeading();
}

void Worksheet::printTotals() {
    const int bar = run_.tables.printColumn(2), colon = run_.tables.printColumn(3), boxes = run_.tables.printColumn(4);
    // Prints the debit and credit sums under their columns and leaves the adjustment and adjusted
    // balance boxes empty, as the entries do.
    library::PrintLine(ws_, PrintedLine()
                                .at(bar, "|" + FormatWithMask(std::fabs(debitTotal_), Money))
                                .at(colon, "|" + FormatWithMask(std::fabs(creditTotal_), Money))
                                .at(boxes, Boxes)
                                .text());
    library::PrintLine(ws_, PrintedLine().at(bar, TotalRule).text());
    run_.lineCount += 2;
}

void Worksheet::printHeading() {
    library::ReportHeading heading;
    heading.divisionLine = false;
    heading.titles = {
        {nominal_ ? "Nominal Ledger Worksheet" : "General Ledger Worksheet", true,
         library::FormatDateDotted(ws_.state.accountingDate)},
        {dateText_, true, "Division: " + codeText(division_) + " / Profit Center: " + codeText(centre_)},
    };
    heading.columns1 = std::string(59, ' ') + "Balance as of Date           Adjustments             " "Adjusted Balance";
    heading.columns2 = std::string(59, ' ') + "Debit       Credit        Debit       Credit        Debit       " "Credit";
    // The same rule as under the totals, starting at the bar column, so the headings line up with
    // the amounts.
    heading.rule = PrintedLine().at(run_.tables.printColumn(2), TotalRule).text();
    heading.blankAfterRule = false;
    library::PrintReportHeading(run_, heading);
}

}  // namespace

void LSHT0631(Workstation& ws) {
    Worksheet program(ws);
    program.startUp();
    // The order matters: an empty ledger skips the questions, and a run given up during the
    // questions prints nothing. All of these paths end in leave().
    if (program.hasAccounts() && program.askSelections()) program.printReport();
    program.leave();
}

}  // namespace ledger_reports
