// The report frame: a small report program on it (two answer steps, the division and the
// currency step, a three-line report with totals) run with scripted keys.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/program/frame.h"
#include "library/reports/reports.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

using namespace testsupport::keys;
using library::PromptStep;
using library::ReportRun;
using library::StepAnswer;
using library::StepEnd;

namespace {

// What the test program does and records.
struct Script {
    // When set, step 1 returns AskedNothing without reading a key, which is how a report step
    // behaves when it has nothing to ask.
    bool firstAsksNothing = false;
    bool thirdAsksNothing = false;
    // The step number of each runStep call in order, silent steps included, so the tests can
    // compare the whole path through the step loop and not just where it ended.
    std::vector<int> stepsRun;
    std::string first, second;                       // the answers, shown again when a step returns
    std::vector<std::vector<std::string>> screens;   // rows 1..25 each time the confirmation asks
    // Counts calls of the report body: 0 after Esc or "n" followed by Esc, 1 once the confirmation
    // was answered with "y".
    int bodyRuns = 0;
};
// FrameProgram receives just the workstation, so the step and body functions reach the test's
// record through this pointer. SetUp points it at the fixture's record and TearDown clears it;
// running FrameProgram outside that span would dereference null.
Script* script = nullptr;

// stepLabels holds 1-based label numbers: step 3 has label 5, "Please specify second answer". The
// blank labels between them leave every second row free, so label n stands on row n + 2 and the
// four steps are on rows 3, 5, 7 and 9. printColumns is counted from 1 as well: printColumn(2) is
// 30.
const library::ReportTables Tables = {
    .labels = {"Please specify first answer", "", "Please specify division to print", "",
               "Please specify second answer", "", "Please specify currency code to be printed"},
    .stepLabels = {1, 3, 5, 7},
    .printColumns = {1, 30},
};

// Asks for one text answer. The step is copied because its help line is changed, and the current
// answer is handed to the field as its starting text, so Enter on a second visit keeps it.
StepEnd answerStep(ReportRun& run, const PromptStep& at, const std::string& name, std::string& answer) {
    PromptStep step = at;
    step.help = "Enter the " + name + " answer.";
    return library::RunFieldStep(run, step, library::StepField(step, 6, answer), [&](const std::string& text) {
        // A blank entry is refused here, inside the field step. The loop in RunFieldStep then asks
        // again by itself, so a refusal adds no second entry to stepsRun.
        if (library::IsBlank(text)) return StepAnswer::Refuse();
        // answer refers to a string in the Script record, so the value outlives this call and is
        // there when the step is visited again. It is stored trimmed because the field text may
        // carry trailing blanks, which would otherwise show inside the quotes of the message.
        answer = library::TrimRight(text);
        return StepAnswer::Accept("The " + name + " answer is '" + answer + "'.");
    });
}

// The callback of the step loop: records the visit, then lets the step ask. Its StepEnd result
// tells the loop where to go next.
StepEnd runStep(ReportRun& run, int step, const PromptStep& at) {
    // Recorded before the silent-step checks below, since a step that asks nothing must show in
    // the path too.
    script->stepsRun.push_back(step);
    // Silent steps read no key, so a loop bouncing between them would never run out of scripted
    // input. The limit turns such a hang into a failed test; the longest path expected here is 14
    // steps.
    if (script->stepsRun.size() > 200) throw std::runtime_error("the step loop spins");
    switch (step) {
        case 1:
            if (script->firstAsksNothing) return StepEnd::AskedNothing();
            return answerStep(run, at, "first", script->first);
        case 2: return library::AskDivisionFilter(run, at);
        case 3:
            if (script->thirdAsksNothing) return StepEnd::AskedNothing();
            return answerStep(run, at, "second", script->second);
        default: return library::AskCurrencyFilter(run, at);
    }
}

// The report body: up to three lines, with the heading printed when it is due, then the totals
// line, which is printed after a cancel as well.
void printReport(ReportRun& run) {
    ++script->bodyRuns;
    library::BeginReportBody(run, "Printing line [  ]", 30);
    int printed = 0;
    for (int i = 1; i <= 3; ++i) {
        // Polled before the heading and the line are printed, so a cancelled line is neither on
        // paper nor in the total. Esc found by the third poll leaves two lines and "Totals 2".
        if (library::CancelledByEscape(run)) break;
        if (run.headingDue)
            library::PrintReportHeading(run, {.divisionLine = true,
                                              .titles = {{"Frame Report"}, {"(plain subtitle)", false}},
                                              .columns1 = "Line",
                                              .columns2 = "----"});
        library::PrintLine(run.ws, library::PrintedLine().at(1, "line").at(run.tables.printColumn(2),
                                                                            std::to_string(i)).text());
        // The body keeps the frame's line count itself, one for each line it prints, the totals
        // line included.
        ++run.lineCount;
        ++printed;
    }
    library::PrintLine(run.ws, library::PrintedLine().at(1, "Totals").at(30, std::to_string(printed)).text());
    ++run.lineCount;
    library::EndReportBody(run, true);
}

// The program under test, in the order the frame needs: set up, draw the selection screen, run the
// steps, print, leave. The step loop returns true when the answers are confirmed; after Esc the
// body is skipped, but LeaveReportProgram still runs and settles the next program and the farewell
// message.
void FrameProgram(library::Workstation& ws) {
    ReportRun run(ws, library::ReportProgramOf("VOLD"), Tables);
    library::StartReportProgram(run);
    library::DrawSelectionScreen(run);
    if (library::ReportStepLoop(run, [&](int step, const PromptStep& at) { return runStep(run, step, at); }))
        printReport(run);
    library::LeaveReportProgram(run);
}

struct FrameTest : ::testing::Test {
    testsupport::TestStation s;
    Script record;

    void SetUp() override {
        script = &record;
        s.ws.state.companyName = "ACME LTD";
        s.ws.state.accountingDate = "920315";
        divisions({"01Head Office", "02Branch"});
        // The rows on screen whenever the confirmation is asked.
        s.keyboard.beforeKey = [this](size_t) {
            // The hook runs before every key, so it returns at once unless row 23 shows the
            // question. A page is added for each key read while the question stands there, which
            // is why tests check for at least, not exactly, a number of screens.
            if (s.ws.screen.rowText(23).find("Are the above correct") == std::string::npos) return;
            // 26 elements so that an index equals the screen row; element 0 stays empty.
            std::vector<std::string> rows(26);
            for (int r = 1; r <= 25; ++r) rows[static_cast<size_t>(r)] = testsupport::trimmedRow(s.ws.screen, r);
            record.screens.push_back(rows);
        };
    }
    void TearDown() override { script = nullptr; }

    // Fills the division records from element 1, as the library counts them, each padded to the
    // record width of 73. Element 0 is left alone, and records from an earlier, longer list stay
    // behind but lie above the new count.
    void divisions(const std::vector<std::string>& records) {
        s.ws.state.divisionCount = static_cast<int16_t>(records.size());
        for (size_t i = 0; i < records.size(); ++i) s.ws.state.divisionRecords[i + 1] = library::PadToWidth(records[i], 73);
    }
    library::ProgramEnd run() { return library::RunProgram(s.ws, FrameProgram); }
    std::string row(int r) const { return testsupport::trimmedRow(s.ws.screen, r); }
    std::string screenReport() const { return testsupport::readFile(s.folder.file("SCREEN.REP")); }
    // Keys for the printer question after "y": they send the report to the screen file SCREEN.REP
    // in place of the printer, where screenReport reads it.
    void toScreen() { s.keyboard.key(ChangePrinter).typeText("O"); }
    // A one-character text is typed; Enter, Esc and the other key codes are pressed.
    void typeKeys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) {
            // Enter and Esc are named because their codes are one character long as well and would
            // otherwise be typed as text.
            if (k.size() == 1 && k != Enter && k != Esc) s.keyboard.typeText(k);
            else s.keyboard.key(k);
        }
    }
    // Step 1 "A", division blank, step 3 "B", currency blank.
    void answerAll() { s.keyboard.typeText("A").enter().enter().typeText("B").enter().enter(); }
};

// The text as a centred message row looks once its trailing blanks are trimmed. The left margin is
// half of what remains of 79 columns, with a half rounded to the even number: 24 characters leave
// 55, half is 27.5, so 28 blanks.
std::string centred(const std::string& text) {
    return std::string(static_cast<size_t>(library::RoundHalfEven((79 - static_cast<double>(text.size())) / 2)), ' ') + text;
}

// A step row from column 5, without the frame's right edge and the blanks before it.
std::string onStepRow(const std::string& row) {
    // trimmedRow may have cut the row short, and substr throws when it starts past the end, so the
    // row is padded to 79 first. Position 4 is column 5; 74 characters reach column 78, just
    // before the right edge.
    return library::TrimRight(library::PadToWidth(row, 79).substr(4, 74));
}

// A row between the selection screen's left and right edges (columns 2 to 78).
std::string insideFrame(const std::string& row) { return library::TrimRight(library::PadToWidth(row, 79).substr(1, 77)); }

// Splits a report file at CR LF. Blank lines are kept as empty strings, and whatever follows the
// last CR LF becomes an element of its own, which is how the closing "\x1a" shows up in the
// expected lists.
std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", start)) {
        out.push_back(bytes.substr(start, at - start));
        start = at + 2;
    }
    if (start < bytes.size()) out.push_back(bytes.substr(start));
    return out;
}

}  // namespace

TEST_F(FrameTest, StepKeysMoveBetweenTheSteps) {
    struct Case {
        std::string name;
        std::vector<std::string> keys;   // after the answers typed in each step
        std::vector<int> steps;
    };
    // An unused key such as PageDown ends the step and the loop calls it again, giving 1, 1. A
    // refused answer stays inside the step, so the last case shows step 1 once although Down and
    // Up were both refused. In the second case the second Up is pressed on step 1 and gives 1, 1
    // as well.
    const std::vector<Case> cases = {
        {"Enter and Down move on", {"A", Enter, Down, "B", Down, Enter}, {1, 2, 3, 4}},
        {"Up goes back one, not before the first",
         {"A", Enter, Up, Up, Enter, Enter, "B", Enter, Enter},
         {1, 2, 1, 1, 2, 3, 4}},
        {"Home goes to the first", {"A", Enter, Enter, "B", Home, Enter, Enter, Enter, Enter}, {1, 2, 3, 1, 2, 3, 4}},
        {"End goes to the last", {"A", End, Enter}, {1, 4}},
        {"another key stays on the step", {"A", PageDown, Enter, Enter, "B", Enter, Enter}, {1, 1, 2, 3, 4}},
        {"a refused answer moves nowhere", {Down, Up, "A", Enter, Enter, "B", Enter, Enter}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one workstation, so the record starts empty for each; its address, and
        // with it the script pointer, stays the same.
        record = Script{};
        script = &record;
        s.keyboard.beforeKey = nullptr;
        typeKeys(c.keys);
        s.keyboard.typeText("n").key(Esc);
        const library::ProgramEnd end = run();
        std::vector<int> expected = c.steps;
        expected.push_back(1);   // "N" at the confirmation: step 1 again, left with Esc
        EXPECT_EQ(record.stepsRun, expected);
        EXPECT_EQ(record.bodyRuns, 0);
        EXPECT_EQ(end.target, "MENU");
        // A key left over would be read by the next case and shift its whole path.
        EXPECT_EQ(s.keyboard.remaining(), 0u);
    }
}

TEST_F(FrameTest, ARefusedAnswerBeepsAndIsAskedAgain) {
    // Up and Enter both try to leave step 1 while its field is blank, and each is refused with one
    // beep. "A" is then accepted, and Esc leaves from step 2.
    s.keyboard.key(Up).key(Enter).typeText("A").enter().key(Esc);
    run();
    EXPECT_EQ(s.ws.screen.beeps(), 2);
    EXPECT_EQ(record.stepsRun, (std::vector<int>{1, 2}));
}

TEST_F(FrameTest, TheConfirmationIsOnRow23AndNoStartsAgainWithTheAnswersKept) {
    answerAll();
    // After "n" the four Enters accept the kept answers one step at a time. "y" confirms, and the
    // blank answers the printer question so that the report goes to the printer.
    s.keyboard.typeText("n").enter().enter().enter().enter().typeText("y").typeText(" ");
    run();
    // Element 0 is the page at the first confirmation; a second page shows that the question was
    // asked again after "n".
    ASSERT_GE(record.screens.size(), 2u);
    const std::vector<std::string>& first = record.screens[0];
    EXPECT_EQ(library::TrimLeft(first[23]), "Are the above correct (y/n)?");
    EXPECT_EQ(onStepRow(first[3]), "The first answer is 'A'.");
    EXPECT_EQ(onStepRow(first[5]), "Display report for all divisions.");
    EXPECT_EQ(onStepRow(first[7]), "The second answer is 'B'.");
    EXPECT_EQ(onStepRow(first[9]), "Print report for all currency codes.");
    // Back at step 1 the later rows still show their answers; Enter keeps them.
    EXPECT_EQ(record.stepsRun, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(record.bodyRuns, 1);
}

TEST_F(FrameTest, AnswersStayOnScreenWhenStepOneIsAskedAgain) {
    answerAll();
    s.keyboard.typeText("n");
    std::vector<std::string> rows;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // answerAll uses six keys (A, Enter, Enter, B, Enter, Enter) and "n" is the seventh, so at
        // this count step 1 has been drawn again and waits for the Esc queued below.
        if (consumed == 7) rows = {row(3), row(5), row(7), row(9), row(24)};
    };
    s.keyboard.key(Esc);
    run();
    ASSERT_EQ(rows.size(), 5u);
    // Row 3 holds the label and the open field again, so only the 27 characters of the label are
    // compared; the rows of the other steps still show their confirmations.
    EXPECT_EQ(rows[0].substr(4, 27), "Please specify first answer");
    EXPECT_EQ(onStepRow(rows[1]), "Display report for all divisions.");
    EXPECT_EQ(onStepRow(rows[2]), "The second answer is 'B'.");
    EXPECT_EQ(onStepRow(rows[3]), "Print report for all currency codes.");
    EXPECT_EQ(rows[4], centred("Enter the first answer."));
}

// A silent step is passed in the direction of travel: Up from 4 runs over 3 and 2 to 1. If step 1
// is silent too there is nothing before it, so the loop turns round and runs 2, 3, 4 until step 4
// asks.
TEST_F(FrameTest, StepsThatAskNothingNeverHang) {
    struct Case {
        std::string name;
        bool firstNothing;
        std::vector<std::string> keys;
        std::vector<int> steps;
    };
    // One division: step 2 asks nothing; step 3 too where the case says so.
    const std::vector<Case> cases = {
        {"Up over two silent steps reaches the first", false, {"A", Enter, Up, Enter, Enter}, {1, 2, 3, 4, 3, 2, 1, 2, 3, 4}},
        {"Up to a silent first step moves on", true, {Up, Enter}, {1, 2, 3, 4, 3, 2, 1, 2, 3, 4}},
        {"Home to a silent first step moves on", true, {Home, Enter}, {1, 2, 3, 4, 1, 2, 3, 4}},
        {"End to the last step", false, {"A", End, Enter}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = Script{};
        record.firstAsksNothing = c.firstNothing;
        record.thirdAsksNothing = true;
        script = &record;
        s.keyboard.beforeKey = nullptr;
        // A single division makes AskDivisionFilter return without asking, so step 2 is silent in
        // all the cases.
        divisions({"01Head Office"});
        typeKeys(c.keys);
        s.keyboard.typeText("n").key(Esc);
        const library::ProgramEnd end = run();
        std::vector<int> expected = c.steps;
        expected.insert(expected.end(), {1});
        // After "n" the loop starts at step 1. If that step is silent, it runs on to step 4, the
        // first one that reads a key, and Esc is taken there.
        if (c.firstNothing) expected.insert(expected.end(), {2, 3, 4});
        EXPECT_EQ(record.stepsRun, expected);
        EXPECT_EQ(end.target, "MENU");
    }
}

TEST_F(FrameTest, OneDivisionOnFileAsksNothing) {
    // Two records with the same code count as one division, so the step picks '01' without asking.
    divisions({"01Head Office", "01Head Office again"});
    std::vector<std::string> rows;
    s.keyboard.typeText("A").enter();
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Only "A" and Enter have been read at this point. Row 24 already shows the help of the
        // second answer, so the division step used no key.
        if (consumed == 2) rows = {row(5), row(24)};
    };
    s.keyboard.typeText("B").enter().enter().typeText("y").typeText(" ");
    run();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(onStepRow(rows[0]), "Display report for division '01'.");
    EXPECT_EQ(rows[1], centred("Enter the second answer."));
    const std::vector<std::string> printed = lines(testsupport::readFile(s.folder.file("LPT1")));
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[1].substr(0, 13), "Division : 01");
}

TEST_F(FrameTest, TheDivisionStep) {
    // Three records but two distinct codes, enough for the step to ask.
    divisions({"02Branch", "01Head Office", "02Branch again"});
    struct Case {
        std::string typed;
        std::string confirmation;
        std::string headingLine;
    };
    for (const Case& c : std::vector<Case>{{"", "Display report for all divisions.", "Division : All Divisions"},
                                           {"02", "Display report for division '02'.", "Division : 02"}}) {
        SCOPED_TRACE(c.typed);
        record = Script{};
        script = &record;
        std::vector<std::string> asked, answered;
        s.keyboard.typeText("A").enter();
        // The keys are queued but not yet read, so consumed() is still the total of the earlier
        // cases. "A" and Enter bring it to the moment the division field waits.
        const size_t at = s.keyboard.consumed() + 2;
        s.keyboard.beforeKey = [&, at](size_t consumed) {
            if (consumed == at) asked = {row(5), row(20), row(24)};
            // The typed code and its Enter have now been read: for "02" that is 3 keys after the
            // first picture, for a blank entry 1.
            if (consumed == at + 1 + c.typed.size()) answered = {row(5), row(20), row(24)};
        };
        s.keyboard.typeText(c.typed).enter().typeText("B").enter().enter().typeText("y").key(ChangePrinter).typeText("O");
        run();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(onStepRow(asked[0]).substr(0, 32), "Please specify division to print");
        EXPECT_EQ(asked[2], centred("Clear any entry, press <enter> for all divisions."));
        ASSERT_EQ(answered.size(), 3u);
        EXPECT_EQ(onStepRow(answered[0]), c.confirmation);
        EXPECT_EQ(insideFrame(answered[1]), "");   // the name frame is cleared
        const std::vector<std::string> printed = lines(screenReport());
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(printed[1], library::PadToWidth(c.headingLine, 124) + "92.03.15");
    }
}

TEST_F(FrameTest, TheDivisionNameShowsInItsFrameWhileAsked) {
    std::vector<std::string> rows;
    s.keyboard.typeText("A").enter().typeText("02").key(Next);
    s.keyboard.beforeKey = [&](size_t consumed) {
        // The fifth key, after A, Enter, 0 and 2, is Next; the name of the typed code must be in
        // its frame while the step is still open.
        if (consumed == 5) rows = {row(5), row(20)};
    };
    s.keyboard.key(Esc);
    run();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(insideFrame(rows[1]), library::Blanks(23) + "[" + library::PadToWidth("Branch", 29) + "]");
}

TEST_F(FrameTest, TheCurrencyStep) {
    struct Case {
        std::string typed;
        std::string confirmation;
        std::string filter;
    };
    const std::vector<Case> cases = {{"", "Print report for all currency codes.", "><"},
                                     {"c", "Print report with Canadian funds.", "C"},
                                     {"U", "Print report with US funds.", "U"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        record = Script{};
        script = &record;
        s.keyboard.beforeKey = nullptr;
        s.keyboard.typeText("A").enter().enter().typeText("B").enter();
        s.keyboard.typeText("X");   // a one-character field ends as it is typed: refused with a beep
        // Tab and Enter hand in a blank answer after the refused "X", and blank means all
        // currencies. "c" and "U" end the field by themselves, so they need no Enter.
        if (c.typed.empty()) s.keyboard.key(Tab).enter();
        else s.keyboard.typeText(c.typed);
        std::vector<std::string> rows;
        // What was read plus what is still queued is the number of keys so far. The hook therefore
        // fires when all of them are used up and the confirmation waits for "n", which is added
        // below.
        const size_t at = s.keyboard.consumed() + s.keyboard.remaining();
        s.keyboard.beforeKey = [&, at](size_t consumed) {
            if (consumed == at) rows = {row(9), row(23)};
        };
        // The screen counts beeps over all the cases, so the refused "X" is measured as a
        // difference.
        const int beeps = s.ws.screen.beeps();
        s.keyboard.typeText("n").key(Esc);
        run();
        EXPECT_EQ(s.ws.screen.beeps() - beeps, 1);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(onStepRow(rows[0]), c.confirmation);
    }
    // "><" is the filter for all currencies and lets "U" through; a letter matches just its own
    // currency.
    EXPECT_TRUE(library::CurrencyMatches("><", "U"));
    EXPECT_TRUE(library::CurrencyMatches("U", "U"));
    EXPECT_FALSE(library::CurrencyMatches("C", "U"));
}

TEST_F(FrameTest, EscapeWhilePrintingCancelsThenTheTotals) {
    s.keyboard.pressWhileBusy(Esc, 2);   // found by the third poll: before line 3
    answerAll();
    s.keyboard.typeText("y");
    toScreen();
    const library::ProgramEnd end = run();
    const std::vector<std::string> printed = lines(screenReport());
    ASSERT_GE(printed.size(), 4u);
    const size_t n = printed.size();
    // Counted from the end, because the number of heading lines above does not matter here: last
    // line printed, cancel note, totals, end mark.
    EXPECT_EQ(printed[n - 4], "line                         2");
    EXPECT_EQ(printed[n - 3], std::string(51, ' ') + "- Report Printing Cancelled -");
    EXPECT_EQ(printed[n - 2], "Totals                       2");
    EXPECT_EQ(printed[n - 1], "\x1a");
    EXPECT_EQ(end.target, "RVUE");
}

TEST_F(FrameTest, TheHeadingShape) {
    answerAll();
    s.keyboard.typeText("y");
    toScreen();
    run();
    const std::vector<std::string> printed = lines(screenReport());
    // The text on the right, "Page   1" or the date, is 8 characters wide after a pad to 124, so
    // it ends at column 132 like the dashed rule. The first title is letter-spaced and centred;
    // the one passed with false is printed as it stands from column 1.
    const std::vector<std::string> expected = {
        library::PadToWidth("ACME LTD", 124) + "Page   1",
        library::PadToWidth("Division : All Divisions", 124) + "92.03.15",
        std::string(55, ' ') + "F r a m e   R e p o r t",
        "(plain subtitle)",
        "",
        "Line",
        "----",
        std::string(132, '-'),
        "",
        "line                         1",
        "line                         2",
        "line                         3",
        "Totals                       3",
        "\x1a",
    };
    EXPECT_EQ(printed, expected);
}

TEST_F(FrameTest, Leaving) {
    struct Case {
        std::string name;
        bool stale;           // printToScreen left set by an earlier report
        std::string keys;     // "screen", "printer", "exit"
        std::string target;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a report on the screen file", false, "screen", "RVUE", "Loading screen report program. Please wait ..."},
        {"a report on the printer", false, "printer", "MENU", "Returning to accounts payable reports menu. Please wait ..."},
        {"Esc in a step", false, "exit", "MENU", "Returning to accounts payable reports menu. Please wait ..."},
        {"Esc in a step after an earlier screen report", true, "exit", "MENU",
         "Returning to accounts payable reports menu. Please wait ..."},
        {"a printed report after an earlier screen report", true, "printer", "MENU",
         "Returning to accounts payable reports menu. Please wait ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh station for each case: the message on row 24, the printer number and the flag
        // must come from this run and not from the case before.
        testsupport::TestStation station;
        station.ws.state.companyName = "ACME LTD";
        // Stands for a report that went to the screen earlier. The flag must not send a later
        // printed report, or an exit with Esc, to RVUE.
        station.ws.state.printToScreen = c.stale ? -1 : 0;
        record = Script{};
        script = &record;
        if (c.keys == "exit") {
            station.keyboard.typeText("A").enter().key(Esc);
        } else {
            station.keyboard.typeText("A").enter().enter().typeText("B").enter().enter().typeText("y");
            if (c.keys == "screen") station.keyboard.key(ChangePrinter).typeText("O");
            else station.keyboard.typeText(" ");
        }
        const library::ProgramEnd end = library::RunProgram(station.ws, FrameProgram);
        EXPECT_EQ(end.target, c.target);
        EXPECT_EQ(testsupport::trimmedRow(station.ws.screen, 24), centred(c.message));
        EXPECT_EQ(station.ws.state.callerProgram, "VOLD");
        EXPECT_GT(station.ws.state.printerNumber, 0);
        EXPECT_EQ(record.bodyRuns, c.keys == "exit" ? 0 : 1);
    }
}

TEST(ReportProgramTable, EveryReportProgramHasItsRow) {
    for (const char* code : {"VOLD", "VLDG", "VANL", "VDSC", "VYRS", "VREG", "LBAL", "LSHT", "VLST", "VTAG"}) {
        const library::ReportProgramRow& row = library::ReportProgramOf(code);
        // The row must carry the code it was asked for, so a shifted or mistyped table entry is
        // noticed.
        EXPECT_EQ(row.code, code);
        EXPECT_NE(library::findProgramVariant(code), nullptr) << code;
    }
    EXPECT_FALSE(library::ReportProgramOf("LBAL").actsOnEnd);
    EXPECT_FALSE(library::ReportProgramOf("LSHT").actsOnEnd);
    EXPECT_EQ(library::ReportProgramOf("VLDG").divisionHelpTail, "for all disivions.");
    // A code without a row throws rather than falling back to some other program's settings.
    EXPECT_THROW(library::ReportProgramOf("VEDT"), std::out_of_range);
}

TEST(DivisionListTest, DistinctCodesSortedWithTheirNames) {
    // Record 3 repeats code 03, and the first record with a code supplies the name, so "Third"
    // stays. Record 5 lies above the count of 4 and is ignored. List elements are 31 wide, 2 for
    // the code and 29 for the name.
    library::SharedState state = library::defaultSharedState();
    state.divisionCount = 4;
    state.divisionRecords[1] = library::PadToWidth("03Third", 73);
    state.divisionRecords[2] = library::PadToWidth("01First", 73);
    state.divisionRecords[3] = library::PadToWidth("03Third again", 73);
    state.divisionRecords[4] = library::PadToWidth("02Second", 73);
    state.divisionRecords[5] = library::PadToWidth("00Beyond the count", 73);
    const library::DivisionList list = library::BuildDivisionList(state);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.elements[1], library::PadToWidth("01First", 31));
    EXPECT_EQ(list.elements[2], library::PadToWidth("02Second", 31));
    EXPECT_EQ(list.elements[3], library::PadToWidth("03Third", 31));
}
