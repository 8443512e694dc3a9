#pragma once
// The frame every report program runs in: a selection screen filled by a loop of numbered
// prompt steps, the confirmation "Are the above correct" on row 23, the printer gate, one
// report printed to the report channel, and a hand-over to the screen report viewer or back
// to the menu. A program declares its row of the program table, its tables (labels, steps,
// print columns) and one subroutine per step; the frame does the rest the same way for all.
//
//   ReportRun run(ws, ReportProgramOf("VOLD"), Tables);
//   StartReportProgram(run);                  // error handler, authorisation, colours, divisions
//   ...open the program's files...
//   DrawSelectionScreen(run);                 // report channel, SPSPEC
//   if (!AbandonWhenEmpty(run, activeVendors == 0, VendorFileEmptyText) &&
//       ReportStepLoop(run, [&](int step, const PromptStep& at) { return ...; }))
//       ...the body: BeginReportBody, the walk with CancelledByEscape, the heading, EndReportBody...
//   LeaveReportProgram(run);
//
// A step subroutine returns how it ended (StepEnd): the key that ended its field, or that it
// asked nothing. The shared steps (division, currency) are here; the vendor range steps are
// the vendor files' (vendors/vendorrange.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/core/sharedstate.h"
#include "library/editors/editors.h"
#include "library/program/frame.h"

namespace library {

struct Workstation;

// ---------------------------------------------------------------------------------------
// The program table: what differs between the report programs, as data.

struct ReportProgramRow {
    std::string_view code;              // "VOLD": authorisation, callerProgram, the table's key
    std::string_view title;             // on the selection screen (the program may choose another at run time)
    std::string_view otherTitle;        // the title's other form where it has one ("" none)
    bool labelQuestionMark = false;     // a step reprints its label followed by "?"
    bool actsOnEnd = true;              // keyEnd goes to the last step
    int frameRow = 20;                  // the vendor name frame, the progress text and the printer gate
    std::string_view divisionHelpTail;  // the second piece of the division step's help
    std::string_view screenText;        // leaving to the viewer
    std::string_view menuText;          // leaving to the menu
    std::string_view otherMenuText;     // the menu text's other form ("" none): country "B", or the payroll menu
    std::string_view waitText;          // follows either text on row 24
};

// The rows of the report programs (VOLD, VLDG, VANL, VDSC, VYRS, VREG, LBAL, LSHT) and of the
// vendor listing and labels; an unknown code is a programming error (std::out_of_range).
const std::vector<ReportProgramRow>& ReportProgramTable();
const ReportProgramRow& ReportProgramOf(std::string_view code);

// ---------------------------------------------------------------------------------------
// The tables a program declares.

struct ReportTables {
    std::vector<std::string> labels;    // SelectionLabelTable: label 1..n in order; "" leaves a spacer line
    std::vector<int> stepLabels;        // StepRowTable: the label number of step 1..m (its row is that + 2)
    std::vector<int> printColumns;      // PrintColumnTable: the print columns 1..k of the report lines

    const std::string& label(int number) const;   // label 1..n; "" outside
    int stepLabel(int step) const;                 // 0 outside 1..m
    int printColumn(int k) const;                  // 1..k; 1 outside
};

// The divisions of the shared division records, each element code (2) + name (29), ascending
// by code; element 0 unused, as the code fields take their lists.
struct DivisionList {
    std::vector<std::string> elements = std::vector<std::string>(1);
    int count() const { return static_cast<int>(elements.size()) - 1; }
};
// The first 31 characters of each of the first divisionCount records whose code is not yet
// listed, sorted by code.
DivisionList BuildDivisionList(const SharedState& state);

// The filters several programs share.
inline constexpr std::string_view AllCodes = "><";   // the division or currency filter for all

// ---------------------------------------------------------------------------------------
// One run of a report program.

struct ReportRun {
    ReportRun(Workstation& ws, const ReportProgramRow& program, const ReportTables& tables);

    Workstation& ws;
    const ReportProgramRow& program;
    const ReportTables& tables;
    std::string title;                  // the selection screen's title; program.title unless changed
    std::vector<int> answerColumns;     // filled by SPSPEC, by label number

    // The step loop
    int firstStep = 1;
    int lastStep = 0;                   // the steps of the StepRowTable; a step may change it (VOLD's first answer)
    int currentStep = 0;
    bool abandoned = false;             // exit key in a step, or nothing to report: never the viewer

    // Selections the shared steps fill
    DivisionList divisions;
    std::string divisionFilter = std::string(AllCodes);
    std::string divisionName = "All";
    std::string currencyFilter = std::string(AllCodes);

    // The report pages
    int page = 0;                       // 0 before the first heading
    int lineCount = 0;                  // lines on the current page
    bool headingDue = true;             // until the first heading has been printed
    bool gatePassed = false;            // the body passed the printer gate in this run

    // The program's work files: removed when the run leaves, by the printer gate's cancel too.
    std::vector<WorkFile> workFiles;

    int frameRow() const { return program.frameRow; }
};

// ---------------------------------------------------------------------------------------
// Start-up

// Steps 1 to 6: error handler, authorisation (a refusal restarts KORVELAN), printerNumber
// negative, colours with the reading message, the cursor hidden, the division list.
void StartReportProgram(ReportRun& run);
// Steps 9 and 11: the report channel on the printer port, and the selection screen.
void DrawSelectionScreen(ReportRun& run);
// Step 12: when `empty`, the message on row 24 through SPSPACE, and the run is abandoned.
// True when it was.
bool AbandonWhenEmpty(ReportRun& run, bool empty, const std::string& message);
inline constexpr std::string_view VendorFileEmptyText = "The vendor file is empty.";

// ---------------------------------------------------------------------------------------
// The steps

// Where a step asks: its row (label number + 2), the answer column of its label, its label
// text and its help line.
struct PromptStep {
    int row = 0;
    int answerColumn = 0;
    std::string label;
    std::string help;                   // centred on row 24; "" none
};

// How a step ended: the key that ended its field ("" Enter, or a key code text), or that it
// asked nothing (the loop then moves on the way it came: see ReportStepLoop).
struct StepEnd {
    StepEnd() = default;
    StepEnd(std::string k) : key(std::move(k)) {}   // NOLINT: a step returns its field's key
    static StepEnd AskedNothing() {
        StepEnd e;
        e.askedNothing = true;
        return e;
    }
    std::string key;
    bool askedNothing = false;
};

// Steps 1..lastStep, each run by `runStep(step, place)`; keyUp one step back (not before the
// first), keyDown or Enter one on, keyHome the first, keyEnd the last (where the program acts
// on it), the exit key (or an abandoned run) leaves, any other key repeats the step. A step
// that asked nothing counts as keyUp when it was reached by keyUp and is not the first,
// otherwise as Enter, so the loop never stands on it. Past the last step "Are the above
// correct" on row 23: yes returns true; anything else starts again at step 1 with the
// answers kept on screen. False when the run was abandoned. `atConfirmation`, when given,
// is asked after a yes: 0 lets the report run, a step number sends the loop back to that step
// (the program has told the operator why).
bool ReportStepLoop(ReportRun& run, const std::function<StepEnd(int step, const PromptStep& place)>& runStep,
                    const std::function<int()>& atConfirmation = {});

// The place of step `step`: row and answer column of its label, the label, no help.
PromptStep StepPlace(const ReportRun& run, int step);

// A step's verdict on the answer just given.
struct StepAnswer {
    enum class Kind { Accepted, Refused, RefusedWithMessage, AskAgain, Abandon };
    Kind kind = Kind::Refused;
    std::string text;                   // the confirmation sentence, or the message

    static StepAnswer Accept(std::string confirmation) { return {Kind::Accepted, std::move(confirmation)}; }
    static StepAnswer Refuse() { return {Kind::Refused, {}}; }              // a beep, then asked again
    static StepAnswer RefuseWith(std::string message) {                     // a beep, the message on row 24
        return {Kind::RefusedWithMessage, std::move(message)};
    }
    static StepAnswer AskAgain() { return {Kind::AskAgain, {}}; }            // asked again without a word
    static StepAnswer Abandon() { return {Kind::Abandon, {}}; }              // nothing to report: the run ends
};

// The prompt-step subroutine: the label reprinted (with "?" where the program's row says so)
// on its row cleared from column 5, the help centred on row 24, then `ask` (which asks once
// and returns the key that ended the field) until `judge` accepts the answer or the exit key
// is pressed. A valid answer ends the step whatever key ended the field: its confirmation
// replaces the row from column 5 and row 24 is cleared. The exit key abandons the run.
StepEnd RunPromptStep(ReportRun& run, const PromptStep& step, const std::function<std::string()>& ask,
                      const std::function<StepAnswer()>& judge);
// The same with a one-line field (SPINPUT, navigation keys on): `judge` gets the text typed.
// The field keeps what was typed when it is asked again.
StepEnd RunFieldStep(ReportRun& run, const PromptStep& step, FieldEdit field,
                     const std::function<StepAnswer(const std::string& text)>& judge);
// The same with the date field (SPDATE: a real date within the three fiscal years, which
// sets lastDatePeriod) at the step's answer column, starting from `preset`.
StepEnd RunDateStep(ReportRun& run, const PromptStep& step, const std::string& preset,
                    const std::function<StepAnswer(const std::string& date)>& judge);
// A field at the step's answer column: width characters, upper case, navigation keys on.
FieldEdit StepField(const PromptStep& step, int width, const std::string& preset);

// The step row from column 5: cleared (70 blanks) and `text` written (normal colours).
void ShowOnStepRow(Workstation& ws, int row, const std::string& text);
// Row 24: the help centred, or cleared (79 blanks).
void ShowStepHelp(Workstation& ws, const std::string& help);
void ClearStepHelp(Workstation& ws);

// The shared steps. The division: with one division on file it asks nothing and takes it;
// otherwise a code over the division list (two blanks for all). The currency: "U", "C" or
// blank for all.
// The division step's wording ("Display report for division 'xx'.") and the row of its name
// bracket (0: the program's frame row).
struct DivisionStepForm {
    std::string_view verb = "Display";
    int frameRow = 0;
};
StepEnd AskDivisionFilter(ReportRun& run, const PromptStep& step, const DivisionStepForm& form = {});
// A two-character code over a list of code (2) + name (29) elements (element 0 unused), its
// name in a bracket at column 25 of frameRow; two blanks take all ("><", name "All"). `taken`
// gets the code and name chosen and returns the step's confirmation.
struct ListedCodeStep {
    const std::vector<std::string>& list;
    std::string current;                // the filter in force ("><" all)
    std::string help;
    int frameRow = 0;                   // 0: the program's frame row
    std::function<std::string(const std::string& code, const std::string& name)> taken;
};
StepEnd AskListedCode(ReportRun& run, const PromptStep& step, const ListedCodeStep& how);
StepEnd AskCurrencyFilter(ReportRun& run, const PromptStep& step);
// A vendor passes the currency filter when it is for all or equals its currency code.
bool CurrencyMatches(const std::string& filter, const std::string& currencyCode);
// The report date: SPDATE inside the three fiscal years (it leaves the typed date's period in
// lastDatePeriod), starting from `date`; the accepted date, moved by `taken` where given (to
// its month's end, say), becomes `date` and the row shows "The report date is yy.mm.dd.".
StepEnd AskReportDate(ReportRun& run, const PromptStep& step, std::string& date,
                      const std::function<std::string(const std::string&)>& taken = {});

// ---------------------------------------------------------------------------------------
// The report body

// Body steps 2 to 6: the print job, the printer gate on the program's frame row (cancelling
// there leaves the program), printerNumber negative again, condensed print on, the progress
// text at (frame row, progressColumn) and the Esc help centred on row 24. The gate's cancel
// removes the run's work files.
void BeginReportBody(ReportRun& run, const std::string& progressText, int progressColumn,
                     const std::string& escapeHelp = "Press <esc> to cancel report printing.");
// Before each vendor (or account): the keyboard polled once without waiting; Esc prints
// "- Report Printing Cancelled -" from column 52, counts the line and returns true.
bool CancelledByEscape(ReportRun& run);
// Body steps 10 to 13: when something was printed, SPTOF ends the last page; condensed print
// off, the end of the print job, the start of row 24 cleared.
void EndReportBody(ReportRun& run, bool printedAnything);
// Polls the keyboard once without waiting: true when the Esc character was typed (any other
// key typed is dropped).
bool EscapePressed(Workstation& ws);

// The page heading's common shape: SPTOF, the company name with "Page ###" at column 125,
// the division line with the accounting date at column 125 (where the program has one),
// the title lines, a blank line, the two column-heading lines, 132 "-" and a blank line;
// the line count becomes the number of lines printed.
inline constexpr int ReportWidth = 132;
struct HeadingLine {
    std::string text;
    bool centred = true;                // SPTITLE over 132 columns; false: printed as it stands
    std::string lead = {};              // a centred title's line starts with this (the trial balance's date)
};
struct ReportHeading {
    bool divisionLine = true;
    std::vector<HeadingLine> titles;
    std::string columns1, columns2;
    std::string rule = std::string(ReportWidth, '-');   // under the column headings
    bool blankAfterRule = true;
};
void PrintReportHeading(ReportRun& run, const ReportHeading& heading);
// The heading's first line alone, for a heading of another shape: the company name with
// "Page ###" at column 125.
void PrintCompanyLine(ReportRun& run);

// The page length of the saved print settings' group 1: the reports that break their pages
// there do so in the screen file too, where the printer gate sets linesPerPage to 32000.
int SavedPageLength(const Workstation& ws);

// A printed line built the way the reports place their text: each piece at its column, led
// by blanks up to it (a piece for a column the line already reached follows at once).
class PrintedLine {
public:
    PrintedLine& at(int column, std::string_view text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// ---------------------------------------------------------------------------------------
// Leaving

// Another target than the viewer and the menu (VLDG's vendor screen display, VREG's payroll
// menu), taken when `code` is not empty.
struct OtherReportTarget {
    std::string text;                   // "Going to vendor screen display program"
    std::string code;                   // "VSHO"
};
// The viewer RVUE when the run was not abandoned and this run's printer gate sent the report
// to the screen file; else `other` when given; else the menu (with menuText, or otherMenuText
// when `otherMenu`). Row 24 shows the text and waitText centred; printerNumber positive,
// callerProgram := the program's code + suffix, SPCLOSE, the run's work files removed,
// hand-over with the shared state.
[[noreturn]] void LeaveReportProgram(ReportRun& run, const OtherReportTarget& other = {}, bool otherMenu = false);

}  // namespace library
