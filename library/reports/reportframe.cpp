/*
 * Carries a report program from start-up to hand-over. The caller's ReportRun holds the state
 * shared by the stages: StartReportProgram fills its division list, DrawSelectionScreen lays out
 * the prompts, and ReportStepLoop moves between the steps until the answers are confirmed. Steps
 * are built on RunPromptStep, which repeats an ask and a judge callback until the answer is
 * accepted or the run is abandoned. BeginReportBody and EndReportBody enclose the printing, with
 * PrintReportHeading starting each page. LeaveReportProgram comes last and picks the next program
 * from the abandoned and gatePassed flags set on the way.
 */
#include "library/reports/reportframe.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/keyed/keyed.h"
#include "library/printing/printing.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"

namespace library {

// =======================================================================================
// The program table

namespace {

constexpr std::string_view Loading = "Loading screen report program";
constexpr std::string_view PayablesReportsMenu = "Returning to accounts payable reports menu";
// Goes only with texts that have no full stop of their own: Loading plus Wait gives "Loading
// screen report program. Please wait ...". Pairing it with a spaced text would double the stop, so
// a table row must take its texts and its wait text from the same style.
constexpr std::string_view Wait = ". Please wait ...";
// The later programs end their texts with ". " and lead the wait text with a blank.
constexpr std::string_view LoadingSpaced = "Loading screen report program. ";
constexpr std::string_view PayablesReportMenuSpaced = "Returning to accounts payable report menu. ";
constexpr std::string_view WaitSpaced = " Please wait ...";
constexpr std::string_view AllDivisionsTail = "for all divisions.";

}  // namespace

const std::vector<ReportProgramRow>& ReportProgramTable() {
    // Built once, on the first call, and kept until the process ends, so references to its rows
    // handed out by ReportProgramOf stay valid.
    static const std::vector<ReportProgramRow> table = {
        // code    title                           other title     "?"   End   row
        {"VOLD", "Aged Accounts Payable Report", "", false, true, 20, AllDivisionsTail, Loading,
         PayablesReportsMenu, "", Wait},
        {"VLDG", "Accounts Payable Ledger", "", true, true, 20, "for all disivions.", Loading, PayablesReportsMenu,
         "", Wait},
        {"VANL", "Vendor Purchase Analysis", "", false, true, 23, AllDivisionsTail, LoadingSpaced,
         PayablesReportMenuSpaced, "", WaitSpaced},
        {"VDSC", "Discount Availability Report", "", false, true, 23, AllDivisionsTail, LoadingSpaced,
         PayablesReportMenuSpaced, "", WaitSpaced},
        {"VYRS", "Annual Purchase Figures", "", false, true, 20, AllDivisionsTail, LoadingSpaced,
         PayablesReportMenuSpaced, "", WaitSpaced},
        // The register's title is built from the ledger ("Accounts Payable " or "Payroll ") and
        // the country's word ("Cheque" or "Check"); from payroll it returns to the processing menu.
        {"VREG", "Accounts Payable Cheque Register", "Payroll Cheque Register", false, true, 23,
         AllDivisionsTail, LoadingSpaced, PayablesReportMenuSpaced, "Returning to processing menu. ", WaitSpaced},
        {"LBAL", "Trial Balance", "Account Detail", true, false, 20, AllDivisionsTail, LoadingSpaced,
         "Returning to general ledger menu. ", "Returning to nominal ledger menu. ", WaitSpaced},
        {"LSHT", "Worksheet", "", true, false, 20, AllDivisionsTail, Loading,
         "Returning to general ledger reports menu", "Returning to nominal ledger reports menu", Wait},
        // The vendor listing and labels run on the same frame.
        {"VLST", "Vendor Listing", "", true, true, 20, AllDivisionsTail, LoadingSpaced, PayablesReportMenuSpaced,
         "", WaitSpaced},
        {"VTAG", "Vendor Labels", "", false, true, 20, AllDivisionsTail, LoadingSpaced, PayablesReportMenuSpaced,
         "", WaitSpaced},
    };
    return table;
}

const ReportProgramRow& ReportProgramOf(std::string_view code) {
    for (const ReportProgramRow& row : ReportProgramTable())
        if (row.code == code) return row;
    // An unknown code is a programming error, not operator input, so it throws instead of
    // returning an empty row.
    throw std::out_of_range("no report program " + std::string(code));
}

// =======================================================================================
// The tables

const std::string& ReportTables::label(int number) const {
    // Out-of-range numbers get a reference to this empty string; it is static because the
    // reference outlives the call.
    static const std::string none;
    if (number < 1 || number > static_cast<int>(labels.size())) return none;
    return labels[static_cast<size_t>(number - 1)];
}

int ReportTables::stepLabel(int step) const {
    // Steps and labels are numbered apart: step n asks under label stepLabels[n - 1]. With
    // stepLabels {1, 3}, step 2 belongs to label 3. A step outside the table gives 0, for which
    // label() returns an empty text.
    if (step < 1 || step > static_cast<int>(stepLabels.size())) return 0;
    return stepLabels[static_cast<size_t>(step - 1)];
}

int ReportTables::printColumn(int k) const {
    // An unknown column falls back to 1, the left margin, so the result can always be used as a
    // print position.
    if (k < 1 || k > static_cast<int>(printColumns.size())) return 1;
    return printColumns[static_cast<size_t>(k - 1)];
}

// Collects the divisions from the shared state, each code once, as 31-character elements: the code
// in the first 2, the name in the other 29. Element 0 is a placeholder, so entries count from 1.
DivisionList BuildDivisionList(const SharedState& state) {
    DivisionList list;
    // Keeps the loop inside the record table whatever the count says: a negative count lists
    // nothing, and one past the end stops at the last record.
    const int records = std::clamp<int>(state.divisionCount, 0, static_cast<int>(state.divisionRecords.size()) - 1);
    for (int i = 1; i <= records; ++i) {
        const std::string element = PadToWidth(state.divisionRecords[static_cast<size_t>(i)], 31);
        // Only the 2-character codes are compared, so the first record with a code wins and later
        // ones are dropped, even under another name. The search starts after the placeholder in
        // element 0.
        const bool listed = std::any_of(list.elements.begin() + 1, list.elements.end(),
                                        [&](const std::string& e) { return e.compare(0, 2, element, 0, 2) == 0; });
        if (!listed) list.elements.push_back(element);
    }
    SPIHEAPS(1, 2, list.count(), list.elements);
    return list;
}

ReportRun::ReportRun(Workstation& w, const ReportProgramRow& p, const ReportTables& t)
    : ws(w), program(p), tables(t), title(p.title), lastStep(static_cast<int>(t.stepLabels.size())) {}

// =======================================================================================
// Start-up

void StartReportProgram(ReportRun& run) {
    // The division list is read from the shared state only after StartProgram has returned.
    StartProgram(run.ws, run.program.code);
    run.ws.screen.setCursorVisible(false);
    run.divisions = BuildDivisionList(run.ws.state);
}

void DrawSelectionScreen(ReportRun& run) {
    OpenReportChannel(run.ws);
    SPSPEC(run.ws, run.title, static_cast<int>(run.tables.labels.size()),
           [&] {
               // SPSPEC gets the labels behind an empty element 0, so that label n sits at index
               // n. StepPlace reads run.answerColumns by the same numbering.
               std::vector<std::string> prompts(1);
               prompts.insert(prompts.end(), run.tables.labels.begin(), run.tables.labels.end());
               return prompts;
           }(),
           run.answerColumns);
}

// Lets a program stop before asking anything when it has nothing to report on. On true the caller
// should go straight to leaving; the abandoned flag keeps LeaveReportProgram from loading the
// screen report.
bool AbandonWhenEmpty(ReportRun& run, bool empty, const std::string& message) {
    if (!empty) return false;
    SPSPACE(run.ws, message, 24, run.ws.state.colours[messageColour]);
    run.abandoned = true;
    return true;
}

// =======================================================================================
// The step loop

PromptStep StepPlace(const ReportRun& run, int step) {
    PromptStep place;
    const int label = run.tables.stepLabel(step);
    // Label 1 stands on screen row 3, so label 4 gives row 6. The answer column is taken over only
    // when the label has one; otherwise the PromptStep default remains.
    place.row = label + 2;
    if (label >= 0 && label < static_cast<int>(run.answerColumns.size()))
        place.answerColumn = run.answerColumns[static_cast<size_t>(label)];
    place.label = run.tables.label(label);
    return place;
}

// Returns true once the operator has confirmed the answers, false when the run was abandoned.
// runStep performs one step and returns the key that ended it; atConfirmation may be empty, or may
// send the operator back to a step by returning its number, with 0 meaning go ahead.
bool ReportStepLoop(ReportRun& run, const std::function<StepEnd(int step, const PromptStep& place)>& runStep,
                    const std::function<int()>& atConfirmation) {
    using draw::isKey;
    Workstation& ws = run.ws;
    run.firstStep = 1;
    run.lastStep = static_cast<int>(run.tables.stepLabels.size());
    run.currentStep = 1;
    bool cameByUp = false;
    for (;;) {
        // Moving past lastStep is what ends the asking and leads to the confirmation. The limits
        // are read from run on every round, so a callback that changes them is obeyed at once.
        while (run.currentStep >= run.firstStep && run.currentStep <= run.lastStep) {
            const StepEnd end = runStep(run.currentStep, StepPlace(run, run.currentStep));
            std::string key = end.key;
            // A step that asked nothing passes the loop on the way it came, so it never spins.
            if (end.askedNothing)
                key = cameByUp && run.currentStep != run.firstStep ? ws.state.keyCodes[keyUp] : std::string();
            // The flag is tested as well as the key, because a judge can abandon a run with a key
            // that is not an exit key.
            if (run.abandoned || draw::isExitKey(ws, key)) {
                run.abandoned = true;
                run.currentStep = 0;
                return false;
            }
            cameByUp = false;
            // Up on the first step changes nothing, so that step is asked again. The same happens
            // with a key that no branch here knows, and with End where the program does not act on
            // it.
            if (isKey(ws, key, keyUp)) {
                if (run.currentStep > run.firstStep) {
                    --run.currentStep;
                    cameByUp = true;
                }
            } else if (key.empty() || isKey(ws, key, keyDown)) {
                // An empty key counts as moving on, like Down; from the last step this leads to
                // the confirmation.
                ++run.currentStep;
            } else if (isKey(ws, key, keyHome)) {
                run.currentStep = run.firstStep;
            } else if (isKey(ws, key, keyEnd) && run.program.actsOnEnd) {
                run.currentStep = run.lastStep;
            }
        }
        int column = 0;
        std::string answer;
        SPYESNO(ws, "Are the above correct", 23, column, -1, answer, 0);
        cameByUp = false;
        if (answer == "Y") {
            // A returned step number re-enters the loop there, and the confirmation is asked again
            // afterwards. A number outside firstStep to lastStep runs no step and only repeats the
            // question.
            const int back = atConfirmation ? atConfirmation() : 0;
            if (back == 0) return true;
            run.currentStep = back;
            continue;
        }
        // Any answer but "Y" starts over at the first step. Whether earlier answers come back as
        // presets depends on what the steps pass to their fields.
        run.currentStep = run.firstStep;
        cameByUp = false;
    }
}

// =======================================================================================
// The prompt-step subroutine

void ShowOnStepRow(Workstation& ws, int row, const std::string& text) {
    draw::normalColours(ws);
    // Blanks columns 5 to 74 first, so that a short text leaves no tail of a longer one behind.
    ws.screen.printAt(row, 5, Blanks(70));
    ws.screen.printAt(row, 5, text);
}

void ShowStepHelp(Workstation& ws, const std::string& help) {
    ws.screen.printAt(24, 1, CentreText(ws, help));
    draw::normalColours(ws);
}

void ClearStepHelp(Workstation& ws) {
    draw::normalColours(ws);
    ws.screen.printAt(24, 1, Blanks(79));
}

// Shows the label, then asks and judges until the answer is accepted or the run abandoned. The key
// that ended the entry is returned, so the step loop can move by it; since judging comes first,
// leaving a step with Up also needs an acceptable answer.
StepEnd RunPromptStep(ReportRun& run, const PromptStep& step, const std::function<std::string()>& ask,
                      const std::function<StepAnswer()>& judge) {
    Workstation& ws = run.ws;
    ShowOnStepRow(ws, step.row, step.label + (run.program.labelQuestionMark ? "?" : ""));
    if (!step.help.empty()) ShowStepHelp(ws, step.help);
    for (;;) {
        const std::string key = ask();
        // Exit keys are looked at before judge is called, so a half-typed entry neither blocks
        // leaving nor gets stored.
        if (draw::isExitKey(ws, key)) {
            run.abandoned = true;
            ClearStepHelp(ws);
            return key;
        }
        const StepAnswer answer = judge();
        switch (answer.kind) {
            case StepAnswer::Kind::Accepted:
                // The accepted sentence replaces the label on the step's row, so the screen reads
                // as a summary by the time the confirmation is asked.
                ShowOnStepRow(ws, step.row, answer.text);
                ClearStepHelp(ws);
                return key;
            case StepAnswer::Kind::Refused:
                ws.screen.beep();
                break;
            case StepAnswer::Kind::RefusedWithMessage:
                ws.screen.beep();
                // The message uses the same row 24 as the help, so the row is emptied before it
                // and again after it.
                ClearStepHelp(ws);
                SPSPACE(ws, answer.text, 24, ws.state.colours[messageColour]);
                ClearStepHelp(ws);
                break;
            case StepAnswer::Kind::AskAgain:
                break;
            // Judge itself can end the run, whatever key was pressed; the flag tells the step
            // loop, as the key may be an ordinary one.
            case StepAnswer::Kind::Abandon:
                run.abandoned = true;
                ClearStepHelp(ws);
                return key;
        }
    }
}

FieldEdit StepField(const PromptStep& step, int width, const std::string& preset) {
    FieldEdit f;
    f.row = step.row;
    f.column = step.answerColumn;
    f.width = width;
    f.clearWidth = width;
    f.upperCase = -1;
    f.exitMode = -1;
    f.text = preset;
    return f;
}

// The field is taken by value and lives through all tries of the step, so a refused entry is still
// in field.text when SPINPUT is called again.
StepEnd RunFieldStep(ReportRun& run, const PromptStep& step, FieldEdit field,
                     const std::function<StepAnswer(const std::string& text)>& judge) {
    return RunPromptStep(
        run, step,
        [&] {
            // Cleared before each try so that the key of a refused entry cannot be mistaken for
            // the key of this one.
            field.exitKey.clear();
            SPINPUT(run.ws, field);
            return field.exitKey;
        },
        [&] { return judge(field.text); });
}

StepEnd RunDateStep(ReportRun& run, const PromptStep& step, const std::string& preset,
                    const std::function<StepAnswer(const std::string& date)>& judge) {
    DateField field;
    field.row = step.row;
    field.column = step.answerColumn;
    field.exitKeys = -1;
    field.mode = DateInFiscalYears;
    field.date = preset;
    return RunPromptStep(
        run, step,
        [&] {
            SPDATE(run.ws, field);
            return field.exitKey;
        },
        [&] { return judge(field.date); });
}

// =======================================================================================
// The shared steps

namespace {
constexpr int NameColumn = 25;   // the bracket of a name shown while a code is asked
}

// Asks for a 2-character code from a list whose element 0 is unused, with the matching name shown
// in a bracket on the frame row. A blank entry means all codes. how.taken stores the choice and
// returns the sentence for the step's row; it is called only for an accepted entry.
StepEnd AskListedCode(ReportRun& run, const PromptStep& step, const ListedCodeStep& how) {
    Workstation& ws = run.ws;
    PromptStep asked = step;
    asked.help = how.help;
    const int frameRow = how.frameRow > 0 ? how.frameRow : run.frameRow();
    draw::normalColours(ws);
    // The bracket is 31 columns wide, 25 to 55: 29 for the name and one for each bracket
    // character. The clearing after the step uses the same 31, so the widths must change together.
    ws.screen.printAt(frameRow, NameColumn, "[" + Blanks(29) + "]");

    CodeField field;
    field.list = &how.list;
    field.count = static_cast<int>(how.list.size()) - 1;
    field.descriptionRow = frameRow;
    field.descriptionColumn = NameColumn + 1;
    field.fieldRow = step.row;
    field.fieldColumn = step.answerColumn;
    field.codeWidth = 2;
    field.codeLength = 2;
    field.upperCase = -1;
    field.blankAccepted = -1;
    CodeFieldState state;
    // AllCodes is a marker and not a code to be typed, so it is shown as the blank entry that
    // stands for it.
    state.code = how.current == AllCodes ? "  " : how.current;

    const StepEnd end = RunPromptStep(
        run, asked,
        [&] {
            // This member works both ways: it takes the program's code into SPISCROL and brings
            // the ending key back, so it has to be set again before each try.
            state.exitKey = std::string(run.program.code);
            SPISCROL(ws, field, state);
            return state.exitKey;
        },
        [&] {
            // Blank is tested before found, because a cleared field is a valid answer that names
            // no list entry.
            if (IsBlank(state.code)) return StepAnswer::Accept(how.taken(std::string(AllCodes), "All"));
            if (state.found == 0) return StepAnswer::Refuse();
            return StepAnswer::Accept(how.taken(PadToWidth(state.code, 2), TrimRight(PadToWidth(state.description, 29))));
        });
    // Reached after an abandoned step too, so the bracket never stays on the screen.
    draw::normalColours(ws);
    ws.screen.printAt(frameRow, NameColumn, Blanks(31));
    return end;
}

StepEnd AskDivisionFilter(ReportRun& run, const PromptStep& step, const DivisionStepForm& form) {
    Workstation& ws = run.ws;
    const std::string verb(form.verb);
    // With a single division there is no choice to make: filter and name are set from it and the
    // step reports that it asked nothing, which lets the step loop pass over it in the direction
    // of travel.
    if (run.divisions.count() == 1) {
        const std::string& only = run.divisions.elements[1];
        run.divisionFilter = only.substr(0, 2);
        run.divisionName = TrimRight(only.substr(2, 29));
        ShowOnStepRow(ws, step.row, verb + " report for division '" + run.divisionFilter + "'.");
        return StepEnd::AskedNothing();
    }
    ListedCodeStep how{run.divisions.elements, run.divisionFilter,
                       "Clear any entry, press <enter> " + std::string(run.program.divisionHelpTail), form.frameRow,
                       [&](const std::string& code, const std::string& name) {
                           run.divisionFilter = code;
                           run.divisionName = name;
                           if (code == AllCodes) return verb + " report for all divisions.";
                           return verb + " report for division '" + code + "'.";
                       }};
    return AskListedCode(run, step, how);
}

bool CurrencyMatches(const std::string& filter, const std::string& currencyCode) {
    // Only the first letter of the code counts, so filter "U" accepts "USD". An empty currency
    // code gives an empty string here and does not throw.
    return filter == AllCodes || filter == currencyCode.substr(0, 1);
}

StepEnd AskCurrencyFilter(ReportRun& run, const PromptStep& step) {
    PromptStep asked = step;
    asked.help = "Enter 'U'S funds, 'C'anadian funds, " "clear entry and press <enter> for all.";
    // The field is one character wide, so the all-codes filter is preset as an empty entry, which
    // is also how the operator chooses it.
    const std::string preset = run.currencyFilter == AllCodes ? "" : run.currencyFilter;
    return RunFieldStep(run, asked, StepField(step, 1, preset), [&](const std::string& text) {
        const std::string typed = TrimRight(text);
        if (typed.empty()) {
            run.currencyFilter = std::string(AllCodes);
            return StepAnswer::Accept("Print report for all currency codes.");
        }
        if (typed == "C") {
            run.currencyFilter = "C";
            return StepAnswer::Accept("Print report with Canadian funds.");
        }
        if (typed == "U") {
            run.currencyFilter = "U";
            return StepAnswer::Accept("Print report with US funds.");
        }
        // Any other letter is refused before the filter is touched, so the earlier choice stays.
        return StepAnswer::Refuse();
    });
}

StepEnd AskReportDate(ReportRun& run, const PromptStep& step, std::string& date,
                      const std::function<std::string(const std::string&)>& taken) {
    return RunDateStep(run, step, date, [&](const std::string& typed) {
        // The caller's date changes only on acceptance. A taken callback may replace the typed
        // date, and the sentence shows the replaced one.
        date = taken ? taken(typed) : typed;
        return StepAnswer::Accept("The report date is " + FormatDateDotted(date) + ".");
    });
}

// =======================================================================================
// The report body

void BeginReportBody(ReportRun& run, const std::string& progressText, int progressColumn,
                     const std::string& escapeHelp) {
    Workstation& ws = run.ws;
    SPSPOOL(ws, 1, ws.state.spoolNumber, -1);
    SPREADY(ws, 1, -1, -1, run.frameRow(), run.workFiles);
    // Set only once SPREADY has returned. LeaveReportProgram loads the screen report only when
    // this is set, so a run that never got here goes elsewhere.
    run.gatePassed = true;
    // Taking the absolute value first makes this repeatable: 2 and -2 both become -2, where a
    // plain negation would flip the sign back.
    ws.state.printerNumber = static_cast<int16_t>(-std::abs(ws.state.printerNumber));
    if (ws.state.condensedPrint != 0) PrintText(ws, ws.state.printerCodes[0]);
    draw::normalColours(ws);
    ws.screen.printAt(run.frameRow(), progressColumn, progressText);
    ws.screen.printAt(24, 1, CentreText(ws, escapeHelp));
    draw::normalColours(ws);
}

bool EscapePressed(Workstation& ws) {
    const std::optional<std::string> key = ws.keyboard.pollKey();
    return key && *key == platform::keyEscape;
}

// Meant to be called between printed lines; on true the caller has to stop printing. The cancel
// line is counted like any other, since EndReportBody passes lineCount to SPTOF.
bool CancelledByEscape(ReportRun& run) {
    if (!EscapePressed(run.ws)) return false;
    PrintLine(run.ws, AtColumn(52, "- Report Printing Cancelled -"));
    ++run.lineCount;
    return true;
}

void EndReportBody(ReportRun& run, bool printedAnything) {
    Workstation& ws = run.ws;
    if (printedAnything) {
        // The closing call to SPTOF gets a page counter of its own, so run.page keeps the number
        // of the last page printed.
        int scratchPage = 0;
        SPTOF(ws, scratchPage, run.lineCount);
    }
    // The printer code that ends condensed print is sent before the closing SPSPOOL call, as the
    // last output of the report.
    if (ws.state.condensedPrint != 0) PrintText(ws, ws.state.printerCodes[1]);
    SPSPOOL(ws, 1, ws.state.spoolNumber, 0);
    draw::normalColours(ws);
    ws.screen.printAt(24, 1, Blanks(24));
}

void PrintReportHeading(ReportRun& run, const ReportHeading& heading) {
    Workstation& ws = run.ws;
    // Must come first: it works with the line count of the page being left and with run.page,
    // which PrintCompanyLine prints next.
    SPTOF(ws, run.page, run.lineCount);
    int lines = 0;
    const auto print = [&](const std::string& text) {
        PrintLine(ws, text);
        ++lines;
    };
    PrintCompanyLine(run);
    ++lines;
    if (heading.divisionLine) {
        const std::string division =
            run.divisionFilter == AllCodes ? "Division : All Divisions" : "Division : " + run.divisionFilter;
        print(PrintedLine().at(1, division).at(125, FormatDateDotted(ws.state.accountingDate)).text());
    }
    // Centred titles are printed by SPTITLE and not by the print helper, so they are counted by
    // hand.
    for (const HeadingLine& title : heading.titles) {
        if (title.centred) {
            SPTITLE(ws, title.text, ReportWidth, ws.state.condensedPrint, title.lead);
            ++lines;
        } else {
            print(title.text);
        }
    }
    print("");
    print(heading.columns1);
    print(heading.columns2);
    print(heading.rule);
    if (heading.blankAfterRule) print("");
    // Replaces the old page's count with the heading's own lines. With no division line, one title
    // and a blank after the rule that is 1 + 1 + 1 + 2 + 1 + 1 = 7.
    run.lineCount = lines;
    run.headingDue = false;
}

void PrintCompanyLine(ReportRun& run) {
    PrintLine(run.ws,
              PrintedLine().at(1, TrimRight(run.ws.state.companyName)).at(125, FormatWithMask(run.page, "Page ###")).text());
}

int SavedPageLength(const Workstation& ws) { return ws.state.savedPrintSettings[0].linesPerPage; }

PrintedLine& PrintedLine::at(int column, std::string_view text) {
    // Pads up to the column but never cuts: after 3 characters, at(10, "X") adds 6 blanks and puts
    // X in column 10. If the text already reaches past the column, the new piece follows directly
    // and lands further right.
    if (static_cast<int>(text_.size()) < column - 1) text_.resize(static_cast<size_t>(column - 1), ' ');
    text_ += text;
    return *this;
}

// =======================================================================================
// Leaving

void LeaveReportProgram(ReportRun& run, const OtherReportTarget& other, bool otherMenu) {
    Workstation& ws = run.ws;
    const ReportProgramRow& p = run.program;
    ws.screen.locate(24, 1);
    ws.screen.setCursorVisible(true);
    Leaving leaving;
    leaving.workFiles = run.workFiles;
    if (!run.abandoned && run.gatePassed && ws.state.printToScreen != 0) {
        leaving.message = std::string(p.screenText) + std::string(p.waitText);
        leaving.target = ProgramName(ws.state, "RVUE");
    } else if (!other.code.empty()) {
        leaving.message = other.text + std::string(p.waitText);
        leaving.target = ProgramName(ws.state, other.code);
    } else {
        // Programs without a second menu text fall back to the usual one, even when otherMenu is
        // set. Only the wording differs; the target is MenuName either way.
        const std::string_view text = otherMenu && !p.otherMenuText.empty() ? p.otherMenuText : p.menuText;
        leaving.message = std::string(text) + std::string(p.waitText);
        leaving.target = MenuName(ws.state);
    }
    LeaveProgram(ws, leaving);
}

}  // namespace library
