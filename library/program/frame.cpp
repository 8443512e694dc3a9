/*
 * Carries a program from start-up to its end. StartProgram records the running code and applies
 * that program's row of the variant table; LeaveProgram later reads the same code to undo the
 * printer setting, name the caller and choose the hand-over tail. Endings are thrown as a
 * ProgramEnd, which RunProgram catches and returns, so code after a hand-over or restart does not
 * run. The shared state in the workstation links one program to the next and is emptied by a
 * restart.
 */
#include "library/program/frame.h"

#include "library/printing/printing.h"

#include <cstdlib>

#include "library/program/authorisation.h"
#include "library/files/datafiles.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

namespace {

using A = Authorisation;
using S = StartScreen;
using F = CommonErrorHandler::Form;

// Start-up and hand-over variants of the 25 programs, in the order of their table.
const std::vector<ProgramVariant> Variants = {
    {"VPAY", "Payment entry", A::Payables, "VPAY", false, S::NormalKeepPartnerScreen, false, {"MENU", "VMSC", "LKEY"}, "VMSC"},
    {"VBAT", "Batch payments", A::OwnLevelFive, "", false, S::SecondHighlightMessage, true, {"MENU", "LKEY"}},
    {"VINV", "Invoice posting", A::Payables, "VINV", false, S::SecondHighlightMessage, false, {"MENU", "VJOB", "JBMN", "LKEY"}, {}, F::InvoicePosting},
    {"VCHQ", "Cheque printing", A::Payables, "VCHQ", false, S::SecondHighlightMessage, false, {"MENU"}},
    {"VANL", "Purchase analysis", A::Payables, "VANL", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"LBAL", "Trial balance", A::Ledger, "LBAL", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VREG", "Cheque register", A::Payables, "VREG", false, S::SecondHighlightMessage, true, {"MENU", "RVUE", "WGMN"}},
    {"VOLD", "Aged payables", A::Payables, "VOLD", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VLDG", "Payables ledger", A::Payables, "VLDG", false, S::SecondHighlightMessage, true, {"MENU", "RVUE", "VSHO"}},
    {"LMNT", "General ledger utilities", A::Ledger, "LMNT", false, S::NormalNoMessage, false, {"MENU"}},
    {"VJOB", "Job allocation", A::None, "", true, S::NormalMessageLater, false, {"VINV", "JBMN"}},
    {"LJRN", "Journal posting", A::Ledger, "LJRN", false, S::SecondHighlightMessage, false, {"MENU"}},
    {"LCHT", "Chart of accounts", A::Ledger, "LCHT", false, S::SecondHighlightMessage, false, {"MENU"}},
    {"LSHT", "Worksheet", A::Ledger, "LSHT", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VMSC", "Miscellaneous disbursement", A::None, "", false, S::NoColours, false, {"VPAY"}},
    {"VDSC", "Discount availability", A::Payables, "VANL", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VMNT", "Payables utilities", A::Payables, "VMNT", true, S::NormalNoMessage, false, {"MENU", "VFRM"}},
    {"VFRM", "Payables forms set-up", A::Payables, "VFRM", false, S::NormalNoMessage, false, {"MENU", CallerTarget}},
    {"LVEW", "Account screen display", A::Ledger, "LVEW", false, S::SecondHighlightMessage, false, {"MENU", "LBAL"}},
    {"VYRS", "Annual purchase figures", A::Payables, "VYRS", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VTAG", "Vendor labels", A::Payables, "VTAG", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VLST", "Vendor listing", A::Payables, "VLST", false, S::SecondHighlightMessage, true, {"MENU", "RVUE"}},
    {"VSHO", "Vendor screen display", A::Payables, "VSHO", true, S::SecondHighlightMessage, false, {"MENU", "VLDG"}},
    {"VEDT", "Vendor update", A::Payables, "VEDT", true, S::NormalNoMessage, false, {"MENU"}},
    {"LKEY", "Special accounts", A::Ledger, "LKEY", true, S::NormalMessage, false, {"MENU", "WGMN"}},
};

// Two programs that pass each other a tail. The codes are held without suffix, and each pair is
// listed once because pairTail tries both orders.
struct Pair {
    std::string_view a, b;
    TailKind tail;
};
const Pair Pairs[] = {
    {"VPAY", "VMSC", TailKind::Payment},
    {"VINV", "VJOB", TailKind::Job},
    {"LVEW", "LBAL", TailKind::Report},
    {"VSHO", "VLDG", TailKind::Report},
};

// Leaves errorCode and message at their defaults, since those belong to a fatal end.
ProgramEnd endOf(ProgramEnd::Kind kind, std::string target) {
    ProgramEnd end;
    end.kind = kind;
    end.target = std::move(target);
    return end;
}

// foregroundSlot is an index into the state's colour table, not a colour itself; background and
// border come from their own slots.
void setStartColours(Workstation& ws, int foregroundSlot) {
    const auto& colours = ws.state.colours;
    ws.screen.setColour(colours[foregroundSlot], colours[backgroundColour]);
    ws.screen.setBorder(colours[borderColour]);
}

// The highlight applies to the message alone: the foreground goes back to normal afterwards, so
// what the program prints next is not highlighted. The cursor stays hidden on return.
void showReadingMessage(Workstation& ws, int foregroundSlot) {
    setStartColours(ws, foregroundSlot);
    ws.screen.clear();
    ws.screen.setCursorVisible(false);
    ws.screen.printAt(1, 1, ReadingMessage);
    ws.screen.setForeground(ws.state.colours[normalColour]);
}

// Returns when the user may go on; otherwise the restart throws and the later start-up steps are
// skipped. The code asked about is the row's authCode, which can differ from the program's own:
// VDSC asks with "VANL".
void authorise(Workstation& ws, const ProgramVariant& variant) {
    std::string result;
    switch (variant.authorisation) {
        case Authorisation::Payables:
            SPVNPASS(ws, std::string(variant.authCode), result);
            break;
        case Authorisation::Ledger:
            SPGLPASS(ws, std::string(variant.authCode), result);
            break;
        case Authorisation::OwnLevelFive:
            // Compared as text, as the level always was: "" and "10" are below "5" too.
            if (ws.state.userLevel < "5") RestartStartProgram(ws);
            return;
        case Authorisation::None:
            return;
    }
    if (result == refusedResult) RestartStartProgram(ws);
}

}  // namespace

const std::vector<ProgramVariant>& programVariants() { return Variants; }

// Expects the bare code, so a name with a non-empty suffix has to go through ProgramCodeOf first.
// The pointer refers to the constant table and stays valid; menus and the start program have no
// row and give null.
const ProgramVariant* findProgramVariant(std::string_view code) {
    for (const auto& variant : Variants)
        if (variant.code == code) return &variant;
    return nullptr;
}

// VPAY to VMSC and VMSC to VPAY both give Payment, so the tail survives the trip out and back.
TailKind pairTail(std::string_view codeA, std::string_view codeB) {
    for (const auto& pair : Pairs)
        if ((pair.a == codeA && pair.b == codeB) || (pair.a == codeB && pair.b == codeA)) return pair.tail;
    return TailKind::None;
}

std::string MenuName(const SharedState& state) { return "MENU" + state.programSuffix; }

std::string ProgramName(const SharedState& state, std::string_view code) {
    if (code == StartProgramName) return std::string(code);
    return std::string(code) + state.programSuffix;
}

// With the suffix "X1", "MENUX1" gives "MENU". A name without the suffix comes back unchanged, and
// so does one that consists of nothing but the suffix, which keeps the code from becoming empty.
std::string ProgramCodeOf(const SharedState& state, std::string_view name) {
    const std::string_view suffix = state.programSuffix;
    if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix))
        name.remove_suffix(suffix.size());
    return std::string(name);
}

// Rebuilding the name from its code catches a missing suffix: with "X1" in force, "VPAY" yields
// the code "VPAY" but rebuilds as "VPAYX1" and is rejected. The start program passes this test yet
// is in neither list, so it gives false.
bool NamesSuiteProgram(const SharedState& state, std::string_view name) {
    const std::string code = ProgramCodeOf(state, name);
    if (name != ProgramName(state, code)) return false;
    for (std::string_view menu : {"MENU", "JBMN", "WGMN"})
        if (code == menu) return true;
    return findProgramVariant(code) != nullptr;
}

// Must run before LeaveProgram or HandOver, which both rely on the programCode stored here. code
// is the bare code without suffix.
void StartProgram(Workstation& ws, std::string_view code) {
    ws.programCode = std::string(code);
    const ProgramVariant* variant = findProgramVariant(code);

    // 1. The error handler, for the whole run.
    ws.errors.install(variant ? variant->errorForm : CommonErrorHandler::Form::Common);
    // A code without a row gets the common error handler and nothing else: no authorisation, no
    // colours, no printer change.
    if (!variant) return;

    // 2. The function-key label line.
    if (variant->functionKeyLineOff) ws.screen.setFunctionKeyLine(false);

    // 3. Authorisation; a refusal restarts the start program.
    authorise(ws, *variant);

    // 4. Report programs allow the screen report file while they run.
    if (variant->reportProgram) ws.state.printerNumber = static_cast<int16_t>(-std::abs(ws.state.printerNumber));

    // 5. Colours and the reading message.
    switch (variant->startScreen) {
        case StartScreen::SecondHighlightMessage:
            showReadingMessage(ws, secondHighlightColour);
            break;
        case StartScreen::NormalMessage:
            showReadingMessage(ws, normalColour);
            break;
        case StartScreen::NormalMessageLater:
        case StartScreen::NormalNoMessage:
            setStartColours(ws, normalColour);
            break;
        case StartScreen::NormalKeepPartnerScreen:
            setStartColours(ws, normalColour);
            // callerProgram holds a full name, so the partner's code needs its suffix before
            // comparing. Payment entry coming back from VMSC keeps what is on the screen; a start
            // from the menu clears it.
            if (ws.state.callerProgram != ProgramName(ws.state, variant->partner)) ws.screen.clear();
            break;
        case StartScreen::NoColours:
            break;
    }
}

// Row 24 is blanked first so that no remains of a longer text show beside the message. The 79
// spaces leave column 80 as it was.
void ShowLeavingMessage(Workstation& ws, const std::string& message) {
    ws.screen.printAt(24, 1, std::string(79, ' '));
    const std::string centred = CentreText(ws, message);
    ws.screen.printAt(24, 1, centred);
}

// In mode "N", numbers from 50 up other than the report channel are left alone, so a file meant to
// be closed here needs a number within the loop.
void SPCLOSE(Workstation& ws) {
    if (ws.state.closeMode == "N") {
        for (int number = 1; number <= 49; ++number) ws.files.close(number);
        ws.files.close(FileTable::ReportChannel);
    } else {
        ws.files.closeAll();
    }
    // The report channel's print job ends with it, so a spooled job is never left unsent.
    CloseReportChannel(ws);
}

// Throws to reach RunProgram, so it must be the last act: callerProgram and any other state for
// the next program have to be set before the call.
void HandOver(Workstation& ws, const std::string& name) {
    // The suffix comes off because the pairs hold bare codes. For a partner just the kind is set,
    // and the data the program put in the tail stays; for anyone else the whole tail is emptied,
    // so no stale data reaches an unrelated program.
    const TailKind tail = pairTail(ws.programCode, ProgramCodeOf(ws.state, name));
    if (tail == TailKind::None)
        ws.tail = HandOverTail{};
    else
        ws.tail.kind = tail;
    throw endOf(ProgramEnd::Kind::HandOver, name);
}

// Unlike SPCLOSE this closes everything whatever closeMode says. Everything in the shared state is
// lost, including the user level and the suffix, which is why the target is the plain start name.
void RestartStartProgram(Workstation& ws) {
    ws.files.closeAll();
    CloseReportChannel(ws);
    ws.state = SharedState{};
    ws.tail = HandOverTail{};
    throw endOf(ProgramEnd::Kind::Restart, std::string(StartProgramName));
}

// The order matters: the state is brought up to date first, then files are closed and work files
// removed, and the hand-over comes last because it throws.
void LeaveProgram(Workstation& ws, const Leaving& leaving) {
    const ProgramVariant* variant = findProgramVariant(ws.programCode);

    if (!leaving.message.empty()) ShowLeavingMessage(ws, leaving.message);

    // Undoes the negative sign set at start-up. The number is part of the shared state, so without
    // this the next program would start with the report setting still on.
    if (variant && variant->reportProgram)
        ws.state.printerNumber = static_cast<int16_t>(std::abs(ws.state.printerNumber));

    // Batch payments with the override "VPAY" store "VPAY" plus the suffix, so the next program
    // takes payment entry for its caller. With keepCaller the earlier caller stays in place.
    if (!leaving.keepCaller)
        ws.state.callerProgram =
            ProgramName(ws.state, leaving.callerOverride.empty() ? ws.programCode : leaving.callerOverride);

    SPCLOSE(ws);

    // After the close, so that a work file this program had open and locked goes too.
    for (const WorkFile& work : leaving.workFiles) removeWorkFile(ws, work.stem, work.number);

    HandOver(ws, leaving.target);
}

// Just prepares the leaving; nothing ends until the result is passed to LeaveProgram. With
// masterMenu the message argument is ignored and state changes at once; otherwise menuRequest
// keeps its value. "Closing" becomes "Closing. Please wait ...".
Leaving MenuLeaving(SharedState& state, const std::string& message, bool masterMenu) {
    Leaving leaving;
    leaving.target = MenuName(state);
    if (masterMenu) state.menuRequest = "HUBPANEL";
    leaving.message = (masterMenu ? std::string("Loading master menu") : message) + ". Please wait ...";
    return leaving;
}

// Catches ProgramEnd alone; any other exception passes through to the caller. A program must
// therefore let a ProgramEnd through, or its hand-over is lost.
ProgramEnd RunProgram(Workstation& ws, ProgramFunction program) {
    try {
        program(ws);
    } catch (const ProgramEnd& end) {
        return end;
    }
    // Reached when the program function simply returns. This path does not go through
    // LeaveProgram, so callerProgram and printerNumber keep the values the program left.
    ws.files.closeAll();
    ws.tail = HandOverTail{};
    return endOf(ProgramEnd::Kind::HandOver, MenuName(ws.state));
}

}  // namespace library
