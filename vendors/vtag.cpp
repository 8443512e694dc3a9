// VTAG, the vendor labels: start-up, the six selection steps, the label run, leaving;
// the steps, the rows of labels and the alignment question follow as small named steps.
#include "vendors/vtag.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/program/frame.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/windows/windowdraw.h"
#include "vendors/vendorfile.h"
#include "vendors/vendorrange.h"

namespace vendors {

using library::PadToWidth;
using library::Workstation;
using namespace vtag;

namespace {

constexpr int MostAcross = 4;
constexpr int LabelLines = 6;

// Rows 3 to 10 of the selection screen; steps 1-3 on prompts 1-3, 4-5 on 5-6, 6 on 8.
const std::vector<std::string> Prompts = {"",
                                          "Please specify label width",
                                          "Please specify label length",
                                          "Please specify number of labels across (1-4)",
                                          "",
                                          "Please specify vendor code to start",
                                          "Please specify vendor code to stop",
                                          "",
                                          "Please specify if attention fields are to be printed"};

// The lines of one row of labels being built: label k (0-based) and its lines 1..6.
struct LabelRow {
    std::array<std::array<std::string, LabelLines>, MostAcross> text{};
    std::array<int, MostAcross> lines{};   // lines filled per label

    void clear() { *this = LabelRow{}; }
    bool anyLines() const {
        for (int n : lines)
            if (n > 0) return true;
        return false;
    }
};

enum class RunEnd { Finished, Restart };

// The program's state for one run.
class VendorLabels {
public:
    explicit VendorLabels(Workstation& ws) : ws_(ws), run_(ws, library::ReportProgramOf("VTAG"), tables()) {}

    // Start-up
    void startUp() { library::StartReportProgram(run_); }
    void openFiles() { sources_.open(ws_); }
    void drawSelectionScreen() { library::DrawSelectionScreen(run_); }
    bool hasVendors() {
        return !library::AbandonWhenEmpty(run_, sources_.activeVendors == 0, std::string(library::VendorFileEmptyText));
    }
    // Main loop
    bool askSelections();
    void printVendorLabels();
    // Leaving
    [[noreturn]] void leave() { library::LeaveReportProgram(run_); }

private:
    static const library::ReportTables& tables();
    library::StepEnd runStep(int step, const library::PromptStep& place);
    std::string askLabelWidth();
    std::string askLabelLength();
    std::string askLabelsAcross();
    std::string askAttentionLines();
    library::StepEnd askStartVendor(const library::PromptStep& place);
    library::StepEnd askStopVendor(const library::PromptStep& place);
    void beginStep(int promptIndex, bool questionMark, const std::string& hint);
    void endStep();
    void showResult(int promptIndex, const std::string& text);
    library::FieldEdit numberField(int promptIndex, int width, const std::string& preset) const;
    bool leftByExitKey(const library::FieldEdit& f);
    bool askInches(int promptIndex, const std::string& preset, double minimum, const std::function<bool(float)>& fits,
                   library::FieldEdit& f, float& inches);
    bool fitsTheLine(int across, double width) const { return LabelColumn(across, width) <= LineWidth; }

    RunEnd runLabels();
    RunEnd buildLabelRow(const VendorRecord& v);
    RunEnd printLabelRow();

    int row(int promptIndex) const { return 2 + promptIndex; }

    Workstation& ws_;
    library::ReportRun run_;
    VendorSources sources_;
    VendorRange range_;

    // The label settings
    float width_ = 3.5f;
    float length_ = 1.0f;
    int across_ = 1;
    bool attention_ = true;

    // The run
    LabelRow labels_;
    int position_ = 0;      // label position k of the row being built
    int rowsPrinted_ = 0;
};

}  // namespace

// =======================================================================================
// The program

void VTAG0631(Workstation& ws) {
    VendorLabels program(ws);

    // Start-up
    program.startUp();
    program.openFiles();
    program.drawSelectionScreen();

    // Main loop: the six steps until confirmed (or left), then the labels.
    if (program.hasVendors() && program.askSelections()) program.printVendorLabels();

    // Leaving
    program.leave();
}

int LabelColumn(int i, double width) { return library::RoundHalfEven((i - 1) * width * 10 + 1); }

int LinesPerLabelRow(double length) { return library::RoundHalfEven(length * 6); }

namespace {

// =======================================================================================
// Start-up

const library::ReportTables& VendorLabels::tables() {
    static const library::ReportTables t = {
        .labels = std::vector<std::string>(Prompts.begin() + 1, Prompts.end()),
        .stepLabels = {1, 2, 3, 5, 6, 8},
        .printColumns = {},
    };
    return t;
}

// =======================================================================================
// The selection steps

bool VendorLabels::askSelections() {
    return library::ReportStepLoop(run_, [this](int step, const library::PromptStep& place) {
        return runStep(step, place);
    });
}

library::StepEnd VendorLabels::runStep(int step, const library::PromptStep& place) {
    switch (step) {
        case 1: return askLabelWidth();
        case 2: return askLabelLength();
        case 3: return askLabelsAcross();
        case 4: return askStartVendor(place);
        case 5: return askStopVendor(place);
        default: return askAttentionLines();
    }
}

void VendorLabels::beginStep(int promptIndex, bool questionMark, const std::string& hint) {
    showResult(promptIndex, Prompts[static_cast<size_t>(promptIndex)] + (questionMark ? "?" : ""));
    ws_.screen.printAt(24, 1, library::CentreText(ws_, hint));
    library::draw::normalColours(ws_);
}

void VendorLabels::endStep() { ws_.screen.printAt(24, 1, library::Blanks(79)); }

void VendorLabels::showResult(int promptIndex, const std::string& text) {
    library::draw::normalColours(ws_);
    ws_.screen.printAt(row(promptIndex), 5, library::Blanks(70));
    ws_.screen.printAt(row(promptIndex), 5, text);
}

library::FieldEdit VendorLabels::numberField(int promptIndex, int width, const std::string& preset) const {
    library::FieldEdit f;
    f.row = row(promptIndex);
    f.column = run_.answerColumns[static_cast<size_t>(promptIndex)];
    f.width = width;
    f.clearWidth = width;
    f.upperCase = -1;
    f.numeric = -1;
    f.exitMode = -1;
    f.text = preset;
    return f;
}

// The exit key on any step leaves the whole selection.
bool VendorLabels::leftByExitKey(const library::FieldEdit& f) {
    if (!library::draw::isExitKey(ws_, f.exitKey)) return false;
    run_.abandoned = true;
    endStep();
    return true;
}

// A size in inches on step `promptIndex`: one below `minimum` is asked again at once, one
// that `fits` refuses after a beep. False when the exit key left the step.
bool VendorLabels::askInches(int promptIndex, const std::string& preset, double minimum,
                             const std::function<bool(float)>& fits, library::FieldEdit& f, float& inches) {
    for (;;) {
        f = numberField(promptIndex, 4, preset);
        library::SPINPUT(ws_, f);
        if (leftByExitKey(f)) return false;
        const float value = static_cast<float>(library::FieldValue(f.text));
        if (value < minimum) continue;
        if (fits(value)) {
            inches = value;
            return true;
        }
        ws_.screen.beep();
    }
}

// A width is taken only when every label of the row still starts on the line: the labels
// across already chosen at that width, and one label no wider than the line.
std::string VendorLabels::askLabelWidth() {
    beginStep(1, true, "Enter label width 3.5 (inches)" " or greater.");
    library::FieldEdit f;
    const auto fits = [&](float w) { return w <= MaximumWidth && fitsTheLine(across_, w); };
    if (!askInches(1, "3.5", MinimumWidth, fits, f, width_)) return f.exitKey;
    showResult(1, "Use label width of " + library::TrimRight(f.text) + " inches.");
    endStep();
    return f.exitKey;
}

std::string VendorLabels::askLabelLength() {
    beginStep(2, true, "Enter label length 1 (inch)" " or greater.");
    library::FieldEdit f;
    if (!askInches(2, "1", MinimumLength, [](float h) { return h <= MaximumLength; }, f, length_)) return f.exitKey;
    showResult(2, "Use label length of " + library::TrimRight(f.text) + (length_ == 1 ? " inch." : " inches."));
    endStep();
    return f.exitKey;
}

// "2", "3" or "4" labels across when they all start on the line at the chosen width;
// anything else is one label.
std::string VendorLabels::askLabelsAcross() {
    static const std::array<std::string, MostAcross + 1> Results = {"", "One label across.", "Two labels across.",
                                                                    "Three labels across.", "Four labels across."};
    beginStep(3, true, "Enter 1-4 labels across.");
    library::FieldEdit f;
    int across = 1;
    for (;;) {
        f = numberField(3, 1, "1");
        library::SPINPUT(ws_, f);
        if (leftByExitKey(f)) return f.exitKey;
        const std::string typed = library::TrimRight(f.text);
        across = typed == "2" ? 2 : typed == "3" ? 3 : typed == "4" ? 4 : 1;
        if (fitsTheLine(across, width_)) break;
        ws_.screen.beep();
    }
    across_ = across;
    showResult(3, Results[static_cast<size_t>(across_)]);
    endStep();
    return f.exitKey;
}

library::StepEnd VendorLabels::askStartVendor(const library::PromptStep& place) {
    return AskStartVendor(run_, sources_, place, range_);
}

library::StepEnd VendorLabels::askStopVendor(const library::PromptStep& place) {
    return AskStopVendor(run_, sources_, place, range_);
}

std::string VendorLabels::askAttentionLines() {
    beginStep(8, true, "Enter 'Y' for Yes" ", 'N' for No.");
    library::FieldEdit f = numberField(8, 1, "Y");
    f.numeric = 0;
    library::SPINPUT(ws_, f);
    if (leftByExitKey(f)) return f.exitKey;
    attention_ = library::TrimRight(f.text) == "Y";
    showResult(8, attention_ ? "Print attention fields." : "Do not print attention fields.");
    endStep();
    return f.exitKey;
}

// =======================================================================================
// The labels

void VendorLabels::printVendorLabels() {
    while (runLabels() == RunEnd::Restart) {
    }
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, 0);
}

// One run from the first vendor of the range; Restart when the operator found the labels
// out of line after the second row.
RunEnd VendorLabels::runLabels() {
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, -1);
    library::SPREADY(ws_, 1, -1, -1, 20);
    run_.gatePassed = true;
    ws_.state.printerNumber = static_cast<int16_t>(-std::abs(ws_.state.printerNumber));

    library::draw::normalColours(ws_);
    ws_.screen.printAt(20, 30, "Printing vendor [      ]");
    ws_.screen.printAt(24, 1, library::CentreText(ws_, "Press <esc> to cancel label printing."));
    library::draw::normalColours(ws_);

    position_ = 0;
    rowsPrinted_ = 0;
    labels_.clear();

    VendorWalk walk(ws_, sources_, range_);
    for (;;) {
        if (library::EscapePressed(ws_)) {
            library::PrintLine(ws_, library::AtColumn(52, "- Label Printing Cancelled -"));
            break;
        }
        const VendorWalk::Step step = walk.step();
        if (step == VendorWalk::Step::End) break;
        if (step == VendorWalk::Step::Passed) continue;
        if (library::EscapePressed(ws_)) {
            library::PrintLine(ws_, library::AtColumn(57, "- A b o r t e d -"));
            break;
        }
        if (buildLabelRow(walk.vendor()) == RunEnd::Restart) return RunEnd::Restart;
    }
    // The pending row, also when it holds fewer labels than across.
    if (labels_.anyLines()) return printLabelRow();
    return RunEnd::Finished;
}

RunEnd VendorLabels::buildLabelRow(const VendorRecord& v) {
    if (++position_ > across_) {
        if (printLabelRow() == RunEnd::Restart) return RunEnd::Restart;
        labels_.clear();
        position_ = 1;
    }
    library::draw::normalColours(ws_);
    ws_.screen.printAt(20, 47, PadToWidth(v.vendorCode, 6));

    std::vector<std::string> lines;
    const auto add = [&](const std::string& field, const std::string& text) {
        if (!library::IsBlank(field)) lines.push_back(text);
    };
    add(v.vendorName, PadToWidth(v.vendorName, 30));
    if (attention_) add(v.contactName, "Attn: " + PadToWidth(v.contactName, 30).substr(0, 29));
    add(v.addressLine1, PadToWidth(v.addressLine1, 30));
    add(v.addressLine2, PadToWidth(v.addressLine2, 30));
    add(v.addressLine3, PadToWidth(v.addressLine3, 30));
    add(v.postalCode, PadToWidth(v.postalCode, 14));

    const size_t k = static_cast<size_t>(position_ - 1);
    for (size_t i = 0; i < lines.size() && i < LabelLines; ++i) labels_.text[k][i] = lines[i];
    labels_.lines[k] = static_cast<int>(lines.size());
    return RunEnd::Finished;
}

// Six label lines across the row, then empty lines to the row's length. After the second
// row of a run the operator says whether the labels are in line.
RunEnd VendorLabels::printLabelRow() {
    for (size_t line = 0; line < LabelLines; ++line) {
        library::PrintedLine printed;
        for (int i = 1; i <= across_; ++i) printed.at(LabelColumn(i, width_), labels_.text[static_cast<size_t>(i - 1)][line]);
        library::PrintLine(ws_, printed.text());
    }
    for (int line = LabelLines; line < LinesPerLabelRow(length_); ++line) library::PrintLine(ws_);

    if (++rowsPrinted_ != 2) return RunEnd::Finished;
    int column = 0;
    std::string answer;
    library::SPYESNO(ws_, "Are the labels correct", 23, column, -1, answer, 0);
    library::draw::normalColours(ws_);
    ws_.screen.printAt(23, 1, library::Blanks(79));
    return answer == "N" ? RunEnd::Restart : RunEnd::Finished;
}

}  // namespace

}  // namespace vendors
