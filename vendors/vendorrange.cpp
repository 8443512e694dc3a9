/*
 * Loads the vendor files for a report, asks for the start and stop codes and then steps through
 * the vendors between them. open() must come first, since the steps and the walk use the counts
 * and the overflow list it loads. AskStartVendor and AskStopVendor both run through runVendorStep,
 * each with its own judgement of the entry, and put their answers into one VendorRange; the stop
 * step reads the start code, so it comes second. VendorWalk then sets out from the positions that
 * the start step stored.
 */
#include "vendors/vendorrange.h"

#include <algorithm>
#include <cmath>

#include "library/core/prelude.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/windows/windowdraw.h"
#include "vendors/vendorcodefield.h"

namespace vendors {

using library::ReportRun;
using library::StepAnswer;
using library::Workstation;

namespace {

constexpr int CodeWidth = 6;
constexpr int BracketColumn = 25;    // the vendor's name, in its bracket, while a code is asked

bool isLive(const VendorRecord& v) { return v.vendorCode != DeletedVendorCode; }

// A walk position lowered by one and taken down to a whole number: a walk from there
// reaches the entry again (a later start would skip it; an earlier one only reads entries
// that the range passes over).
float startPosition(float position) { return std::max(0.0f, std::floor(position - 1.0f)); }

// Neither answer ends the step; the choice only decides whether a beep comes before the field is
// asked again.
StepAnswer refused(const VendorStep& how) { return how.beepOnRefusal ? StepAnswer::Refuse() : StepAnswer::AskAgain(); }

StepAnswer vendorFileEmpty(Workstation& ws, const VendorStep& how) {
    // The step's help is still on row 24; the message is centred on a cleared row.
    ws.screen.printAt(24, 1, library::Blanks(79));
    library::SPSPACE(ws, how.emptyText, 24, ws.state.colours[library::messageColour]);
    return StepAnswer::Abandon();
}

// One vendor step: the bracket for the name on the frame row, the code field until `judge`
// takes what it returned; the bracket is cleared as the step ends.
template <class Judge>
library::StepEnd runVendorStep(ReportRun& run, const VendorSources& sources, library::PromptStep step,
                               const std::string& help, const std::string& preset, const VendorStep& how,
                               Judge judge) {
    Workstation& ws = run.ws;
    // The step is a copy, so setting its help leaves the caller's step unchanged.
    step.help = help;
    library::draw::normalColours(ws);
    // The bracket takes 32 columns, 25 to 56, with the name in the 30 from column 26. The clearing
    // at the end must cover the same 32.
    ws.screen.printAt(run.frameRow(), BracketColumn, "[" + library::Blanks(30) + "]");
    library::KeyedField field = VendorCodeField(sources.walkSources(), sources.vendorFile, step.row,
                                                step.answerColumn, run.frameRow(), BracketColumn + 1);
    field.programCode = ws.programCode;
    field.window.prompt = "Enter " + how.payeeWord + " code";
    library::KeyedFieldState state;
    const library::StepEnd end = library::RunPromptStep(
        run, step,
        [&] {
            // Each asking starts from a fresh state and the preset, so nothing of a refused entry
            // carries over. The judge reads this same state.
            state = library::KeyedFieldState{};
            state.key = library::PadToWidth(preset, CodeWidth);
            library::SPSCROLL(ws, field, state);
            return state.exitKey;
        },
        [&] { return judge(state); });
    library::draw::normalColours(ws);
    ws.screen.printAt(run.frameRow(), BracketColumn, library::Blanks(32));
    return end;
}

std::string takenText(const VendorStep& how, const char* standard) {
    return how.takenText.empty() ? standard : how.takenText;
}

}  // namespace

// =======================================================================================
// The files

void VendorSources::open(Workstation& ws) {
    library::OpenVendorIndex(ws, indexFile);
    if (overflowFile > 0) library::OpenVendorOverflow(ws, overflowFile);
    library::OpenVendorFile(ws, vendorFile);
    indexCount = ws.files.readCount(indexFile);
    // Cleared even when the overflow is empty or not used, so that no entries of an earlier open()
    // remain.
    overflow.clear();
    int overflowCount = overflowFile > 0 ? ws.files.readCount(overflowFile) : 0;
    if (overflowCount > 0) library::SPREADOV(ws, CodeWidth, 0, overflowFile, overflowCount, overflow);
    vendorsCreated = activeVendors = 0;
    // An empty file has no header to read, and both counts then stay 0.
    if (ws.files.lengthBytes(vendorFile) > 0) {
        ws.files.get(vendorFile, 1);
        const VendorFileHeader header = VendorFileHeader::unpack(ws.files.buffer(vendorFile).whole());
        vendorsCreated = header.vendorsCreated;
        activeVendors = header.activeVendors;
    }
}

library::KeySources VendorSources::walkSources() const { return VendorKeySources(indexFile, overflow, indexCount); }

VendorRecord VendorSources::read(Workstation& ws, int record) const {
    // The record passes through the file's buffer, so each read replaces what an earlier one left
    // there; the returned struct holds its own copy.
    ws.files.get(vendorFile, record);
    return VendorRecord::unpack(ws.files.buffer(vendorFile).whole());
}

// =======================================================================================
// The vendor steps

library::StepEnd AskStartVendor(ReportRun& run, const VendorSources& sources, const library::PromptStep& step,
                                VendorRange& range, const VendorStep& how) {
    Workstation& ws = run.ws;
    const std::string taken = takenText(how, "Start with vendor '");
    return runVendorStep(
        run, sources, step, "Clear any entry, press <enter> for the first " + how.payeeWord + " on file.", how.preset, how,
        [&](const library::KeyedFieldState& state) {
            if (library::IsBlank(state.key)) {
                // The first live vendor in key order.
                library::KeyedFieldState walk;
                const library::KeySources keys = sources.walkSources();
                // The loop is left only by a return: each SPLOWKEY call moves the walk on to the
                // next key, and a pointer of 0 or less means that none is left.
                for (;;) {
                    library::SPLOWKEY(ws, keys, walk);
                    if (walk.pointer <= 0) return vendorFileEmpty(ws, how);
                    const VendorRecord v = sources.read(ws, walk.pointer);
                    // Only deletion counts here, so a blank start can settle on the cash vendor,
                    // which VendorWalk passes over later.
                    if (!isLive(v)) continue;
                    if (how.keyMustMatch && library::PadToWidth(v.vendorCode, CodeWidth) !=
                                                library::PadToWidth(walk.key, CodeWidth))
                        continue;
                    range.startCode = library::PadToWidth(walk.key, CodeWidth);
                    range.startByBlank = true;
                    // Index position 5 is stored as 4, and 0.5 as 0; the result is never negative.
                    range.indexStart = startPosition(walk.indexPosition);
                    range.listStart = startPosition(walk.listPosition);
                    return StepAnswer::Accept(taken + library::TrimRight(range.startCode) + "'.");
                }
            }
            // The pointer is tested first, so a code not on file does not lead to reading a record
            // number below 1.
            if (state.pointer <= 0 || !isLive(sources.read(ws, state.pointer))) return refused(how);
            range.startCode = library::PadToWidth(state.key, CodeWidth);
            range.startByBlank = false;
            range.indexStart = startPosition(state.indexPosition);
            range.listStart = startPosition(state.listPosition);
            return StepAnswer::Accept(taken + library::TrimRight(range.startCode) + "'.");
        });
}

library::StepEnd AskStopVendor(ReportRun& run, const VendorSources& sources, const library::PromptStep& step,
                               VendorRange& range, const VendorStep& how) {
    Workstation& ws = run.ws;
    const std::string taken = takenText(how, "Stop with vendor '");
    // A typed start code is offered as the stop as well, so pressing enter selects that one
    // vendor. After a blank start the field is empty, and enter runs the range to the last vendor.
    const std::string preset = range.startByBlank ? std::string() : range.startCode;
    return runVendorStep(
        run, sources, step, "Clear any entry, press <enter> for the last " + how.payeeWord + " on file.", preset, how,
        [&](const library::KeyedFieldState& state) {
            if (library::IsBlank(state.key)) {
                // The last live vendor not below the start, walking back from the end. Once
                // the keys are below the start nothing further back can qualify (where the
                // start counts).
                const std::string lowest = how.stopNotBelowStart ? range.startCode : std::string();
                // An empty lowest code switches the limit off, because no string sorts below the
                // empty one.
                const library::KeySources keys = sources.walkSources();
                library::KeyedFieldState walk;
                // The backward walk starts one past the end of both sources, so that the last
                // entry of each can still be found: 120 index entries and 3 overflow entries give
                // 121 and 4.
                walk.indexPosition = static_cast<float>(keys.indexHigh + 1);
                walk.listPosition = static_cast<float>(keys.listHigh + 1);
                for (;;) {
                    library::SPHIGKEY(ws, keys, walk);
                    // Running out of keys and falling below the start get the same answer, since
                    // neither leaves a vendor to stop with.
                    if (walk.pointer <= 0 || library::PadToWidth(walk.key, CodeWidth) < lowest)
                        return vendorFileEmpty(ws, how);
                    const VendorRecord v = sources.read(ws, walk.pointer);
                    // The record's code is tested as well as the key. A record that fails is only
                    // skipped, as the entries before it may still qualify.
                    if (!isLive(v) || library::PadToWidth(v.vendorCode, CodeWidth) < lowest) continue;
                    range.stopCode = library::PadToWidth(walk.key, CodeWidth);
                    range.stopByBlank = true;
                    return StepAnswer::Accept(taken + library::TrimRight(range.stopCode) + "'.");
                }
            }
            if (state.pointer <= 0) return refused(how);
            const VendorRecord v = sources.read(ws, state.pointer);
            // A stop equal to the start is accepted: after start M00010, M00009 is refused and
            // M00010 is taken.
            if (!isLive(v) || (how.stopNotBelowStart && library::PadToWidth(state.key, CodeWidth) < range.startCode))
                return refused(how);
            range.stopCode = library::PadToWidth(state.key, CodeWidth);
            range.stopByBlank = false;
            return StepAnswer::Accept(taken + library::TrimRight(range.stopCode) + "'.");
        });
}

// =======================================================================================
// The walk

VendorWalk::VendorWalk(Workstation& ws, const VendorSources& sources, const VendorRange& range)
    : ws_(ws), sources_(sources), range_(range), keys_(sources.walkSources()) {
    // The sources and the range are held by reference and must outlive the walk. The two positions
    // are copied, so a later change to them in the range has no effect here.
    state_.indexPosition = range.indexStart;
    state_.listPosition = range.listStart;
}

VendorWalk::Step VendorWalk::step() {
    // Once ended, the walk stays ended; otherwise another call would read on past the stop code.
    if (ended_) return Step::End;
    library::SPLOWKEY(ws_, keys_, state_);
    if (state_.pointer <= 0) {
        ended_ = true;
        return Step::End;
    }
    vendor_ = sources_.read(ws_, state_.pointer);
    const std::string code = library::PadToWidth(vendor_.vendorCode, CodeWidth);
    // The code in the record is compared, not the index key. Ending here relies on key order,
    // which puts the entries still to come past the stop too.
    if (code > range_.stopCode) {
        ended_ = true;
        return Step::End;
    }
    // The vendor's record is already loaded when an entry is passed over, so vendor() is meant for
    // use only after Step::Vendor. The deletion mark starts with an asterisk, which sorts below
    // digits and letters, so with a stop code starting with one of those it is passed over here
    // and does not end the walk above.
    if (code == DeletedVendorCode || code < range_.startCode || code == CashVendorCode) return Step::Passed;
    return Step::Vendor;
}

}  // namespace vendors
