#include "vendors/vendorrange.h"

#include <algorithm>
#include <cmath>

#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"
#include "vendors/vendorcodefield.h"

namespace vendors {

using library::Workstation;

namespace {

constexpr int CodeWidth = 6;
constexpr int BracketColumn = 25;

bool isLive(const VendorRecord& v) { return v.vendorCode != DeletedVendorCode; }

void showHint(Workstation& ws, const std::string& hint) {
    ws.screen.printAt(24, 1, library::CentreText(ws, hint));
    library::draw::normalColours(ws);
}

void showOnStepRow(Workstation& ws, int row, const std::string& text) {
    library::draw::normalColours(ws);
    ws.screen.printAt(row, 5, library::Blanks(70));
    ws.screen.printAt(row, 5, text);
}

library::KeyedField codeField(const Workstation& ws, const VendorSources& sources, const VendorStep& step) {
    library::KeyedField f = VendorCodeField(sources.walkSources(), sources.vendorFile, step.row, step.answerColumn,
                                            step.nameRow, BracketColumn + 1);
    f.programCode = ws.programCode;
    return f;
}

// A walk position lowered by one and taken down to a whole number: a walk from there
// reaches the entry again (a later start would skip it; an earlier one only reads entries
// that the range passes over).
float startPosition(float position) { return std::max(0.0f, std::floor(position - 1.0f)); }

// One vendor step: the prompt, the hint, the code field until it gives a vendor (or is
// left); `choose` turns what the field returned into a vendor code, or "" to ask again.
struct FieldOutcome {
    std::string exitKey;
    bool exited = false;
};

template <class Choose>
FieldOutcome runVendorField(Workstation& ws, const VendorSources& sources, const VendorStep& step,
                            const std::string& hint, const std::string& preset, Choose choose) {
    showOnStepRow(ws, step.row, step.prompt + (step.questionMark ? "?" : ""));
    showHint(ws, hint);
    ws.screen.printAt(step.nameRow, BracketColumn, "[" + library::Blanks(30) + "]");
    const library::KeyedField field = codeField(ws, sources, step);
    FieldOutcome outcome;
    for (;;) {
        library::KeyedFieldState state;
        state.key = library::PadToWidth(preset, CodeWidth);
        library::SPSCROLL(ws, field, state);
        outcome.exitKey = state.exitKey;
        if (library::draw::isExitKey(ws, state.exitKey)) {
            outcome.exited = true;
            break;
        }
        if (choose(state)) break;
    }
    library::draw::normalColours(ws);
    ws.screen.printAt(step.nameRow, BracketColumn, library::Blanks(32));
    return outcome;
}

void endStep(Workstation& ws) { ws.screen.printAt(24, 1, library::Blanks(79)); }

void tellEmptyVendorFile(Workstation& ws) {
    library::SPSPACE(ws, "The vendor file is empty.", 24, ws.state.colours[library::messageColour]);
}

}  // namespace

// =======================================================================================
// The files

void VendorSources::open(Workstation& ws) {
    library::OpenVendorIndex(ws, indexFile);
    library::OpenVendorOverflow(ws, overflowFile);
    library::OpenVendorFile(ws, vendorFile);
    indexCount = ws.files.readCount(indexFile);
    int overflowCount = ws.files.readCount(overflowFile);
    overflow.clear();
    if (overflowCount > 0) library::SPREADOV(ws, CodeWidth, 0, overflowFile, overflowCount, overflow);
}

library::KeySources VendorSources::walkSources() const { return VendorKeySources(indexFile, overflow, indexCount); }

VendorRecord VendorSources::read(Workstation& ws, int record) const {
    ws.files.get(vendorFile, record);
    return VendorRecord::unpack(ws.files.buffer(vendorFile).whole());
}

// =======================================================================================
// The vendor steps

std::string AskStartVendor(Workstation& ws, const VendorSources& sources, const VendorStep& step, VendorRange& range,
                           bool& cancelled) {
    bool taken = false;
    const FieldOutcome outcome = runVendorField(
        ws, sources, step, "Clear any entry, press <enter> " "for the first vendor on file.", "",
        [&](const library::KeyedFieldState& state) {
            if (library::IsBlank(state.key)) {
                // The first live vendor in key order.
                library::KeyedFieldState walk;
                const library::KeySources keys = sources.walkSources();
                for (;;) {
                    library::SPLOWKEY(ws, keys, walk);
                    if (walk.pointer <= 0) {
                        tellEmptyVendorFile(ws);
                        cancelled = true;
                        return true;
                    }
                    const VendorRecord v = sources.read(ws, walk.pointer);
                    if (!isLive(v)) continue;
                    if (step.keyMustMatch && library::PadToWidth(v.vendorCode, CodeWidth) !=
                                                 library::PadToWidth(walk.key, CodeWidth))
                        continue;
                    range.startCode = library::PadToWidth(walk.key, CodeWidth);
                    range.startByBlank = true;
                    range.indexStart = startPosition(walk.indexPosition);
                    range.listStart = startPosition(walk.listPosition);
                    taken = true;
                    return true;
                }
            }
            if (state.pointer <= 0 || !isLive(sources.read(ws, state.pointer))) return false;
            range.startCode = library::PadToWidth(state.key, CodeWidth);
            range.startByBlank = false;
            range.indexStart = startPosition(state.indexPosition);
            range.listStart = startPosition(state.listPosition);
            taken = true;
            return true;
        });
    if (outcome.exited) cancelled = true;
    if (taken) showOnStepRow(ws, step.row, step.takenText + library::TrimRight(range.startCode) + "'.");
    endStep(ws);
    return outcome.exitKey;
}

std::string AskStopVendor(Workstation& ws, const VendorSources& sources, const VendorStep& step, VendorRange& range,
                          bool& cancelled) {
    bool taken = false;
    const std::string preset = range.startByBlank ? std::string() : range.startCode;
    const FieldOutcome outcome = runVendorField(
        ws, sources, step, "Clear any entry, press <enter> " "for the last vendor on file.", preset,
        [&](const library::KeyedFieldState& state) {
            if (library::IsBlank(state.key)) {
                // The last live vendor not below the start, walking back from the end. Once
                // the keys are below the start nothing further back can qualify.
                const library::KeySources keys = sources.walkSources();
                library::KeyedFieldState walk;
                walk.indexPosition = static_cast<float>(keys.indexHigh + 1);
                walk.listPosition = static_cast<float>(keys.listHigh + 1);
                for (;;) {
                    library::SPHIGKEY(ws, keys, walk);
                    if (walk.pointer <= 0 || library::PadToWidth(walk.key, CodeWidth) < range.startCode) {
                        tellEmptyVendorFile(ws);
                        cancelled = true;
                        return true;
                    }
                    const VendorRecord v = sources.read(ws, walk.pointer);
                    if (!isLive(v) || library::PadToWidth(v.vendorCode, CodeWidth) < range.startCode) continue;
                    range.stopCode = library::PadToWidth(walk.key, CodeWidth);
                    taken = true;
                    return true;
                }
            }
            if (state.pointer <= 0) return false;
            const VendorRecord v = sources.read(ws, state.pointer);
            if (!isLive(v) || library::PadToWidth(state.key, CodeWidth) < range.startCode) return false;
            range.stopCode = library::PadToWidth(state.key, CodeWidth);
            taken = true;
            return true;
        });
    if (outcome.exited) cancelled = true;
    if (taken) showOnStepRow(ws, step.row, step.takenText + library::TrimRight(range.stopCode) + "'.");
    endStep(ws);
    return outcome.exitKey;
}

// =======================================================================================
// The steps of a report

bool RunReportSteps(Workstation& ws, int count, const std::function<std::string(int)>& runStep, bool& cancelled) {
    using library::draw::isKey;
    int step = 1;
    for (;;) {
        while (step >= 1 && step <= count) {
            const std::string key = runStep(step);
            if (cancelled || library::draw::isExitKey(ws, key)) {
                cancelled = true;
                return false;
            }
            if (isKey(ws, key, library::keyUp))
                step = std::max(1, step - 1);
            else if (key.empty() || isKey(ws, key, library::keyDown))
                ++step;
            else if (isKey(ws, key, library::keyHome))
                step = 1;
            else if (isKey(ws, key, library::keyEnd))
                step = count;
        }
        int column = 0;
        std::string answer;
        library::SPYESNO(ws, "Are the above correct", 23, column, -1, answer, 0);
        if (answer == "Y") return true;
        step = 1;
    }
}

// =======================================================================================
// The walk

VendorWalk::VendorWalk(Workstation& ws, const VendorSources& sources, const VendorRange& range)
    : ws_(ws), sources_(sources), range_(range), keys_(sources.walkSources()) {
    state_.indexPosition = range.indexStart;
    state_.listPosition = range.listStart;
}

VendorWalk::Step VendorWalk::step() {
    if (ended_) return Step::End;
    library::SPLOWKEY(ws_, keys_, state_);
    if (state_.pointer <= 0) {
        ended_ = true;
        return Step::End;
    }
    vendor_ = sources_.read(ws_, state_.pointer);
    const std::string code = library::PadToWidth(vendor_.vendorCode, CodeWidth);
    if (code > range_.stopCode) {
        ended_ = true;
        return Step::End;
    }
    if (code == DeletedVendorCode || code < range_.startCode || code == CashVendorCode) return Step::Passed;
    return Step::Vendor;
}

bool EscapePressed(Workstation& ws) {
    const std::optional<std::string> key = ws.keyboard.pollKey();
    return key && *key == platform::keyEscape;
}

PrintedLine& PrintedLine::at(int column, std::string_view text) {
    if (static_cast<int>(text_.size()) < column - 1) text_.resize(static_cast<size_t>(column - 1), ' ');
    text_ += text;
    return *this;
}

// =======================================================================================
// Leaving

void LeaveReportProgram(Workstation& ws, bool reportOnScreenFile) {
    ws.screen.locate(24, 1);
    ws.screen.setCursorVisible(true);
    library::Leaving leaving;
    if (reportOnScreenFile) {
        leaving.message = "Loading screen report program. " " Please wait ...";
        leaving.target = library::ProgramName(ws.state, "RVUE");
    } else {
        leaving.message = "Returning to accounts payable report menu. " " Please wait ...";
        leaving.target = library::MenuName(ws.state);
    }
    library::LeaveProgram(ws, leaving);
}

}  // namespace vendors
