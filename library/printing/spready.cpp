// SPREADY: the gate every printing program passes just before it prints. It names the
// printer and waits: space or Enter prints, the exit key cancels the program, the
// change-printer key opens the printer set-up.
#include <cstdlib>

#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/windows/windowdraw.h"

namespace library {

namespace {

constexpr int SetUpMode = -2;
constexpr const char* CancelMessage = "Printing cancelled. Please wait ...";
constexpr int CancelColumn = 22;
constexpr const char* ReturningCaller = "TLRG";   // the one caller that gets control back on cancel

int promptColumn(const std::string& prompt) { return RoundHalfEven(40 - prompt.size() / 2.0); }

void showPrompt(Workstation& ws, int promptRow) {
    PrintChannel& ch = ws.printer;
    ch.lastPrompt = ReadyPrompt(ws.state.printerNumber);
    draw::normalColours(ws);
    draw::put(ws, promptRow, promptColumn(ch.lastPrompt), ch.lastPrompt);
    ws.screen.setCursorVisible(true);
}

void blankPrompt(Workstation& ws, int promptRow) {
    const std::string& prompt = ws.printer.lastPrompt;
    draw::normalColours(ws);
    draw::put(ws, promptRow, promptColumn(prompt), std::string(prompt.size(), ' '));
}

void storeUserDefined(SharedState& s) {
    if (s.printerNumber == UserDefinedModel) s.printerNumber = UserDefinedNumber;
}

// The way back of a gate that lets the printing start: the value of entry after "Print to
// Screen", otherwise the model now in force with the sign it came with.
void restoreSign(SharedState& s, int16_t entryValue, bool printToScreenChosen) {
    if (printToScreenChosen) {
        s.printerNumber = entryValue;
        return;
    }
    storeUserDefined(s);
    if (entryValue < 0) s.printerNumber = static_cast<int16_t>(-std::abs(s.printerNumber));
}

// Cancel: the program leaves for the menu as every leaving does, its print job ended, its
// files closed and its work files removed; the calling program's own exit code does not run.
[[noreturn]] void cancelProgram(Workstation& ws, const std::vector<WorkFile>& workFiles) {
    SharedState& s = ws.state;
    s.printerNumber = static_cast<int16_t>(std::abs(s.printerNumber));
    storeUserDefined(s);
    CloseReportChannel(ws);
    SPCLOSE(ws);
    for (const WorkFile& work : workFiles) removeWorkFile(ws, work.stem, work.number);
    HandOver(ws, MenuName(s));
}

}  // namespace

void SPREADY(Workstation& ws, int printKind, int changeMode, int /*unused*/, int promptRow,
             const std::vector<WorkFile>& workFiles) {
    SharedState& s = ws.state;
    PrintChannel& ch = ws.printer;

    // Entry: the sign says whether the running program may print to the screen file.
    const int16_t entryValue = s.printerNumber;
    const bool screenAllowed = entryValue < 0;
    s.printerNumber = static_cast<int16_t>(std::abs(s.printerNumber));
    if (s.printerNumber == UserDefinedNumber) s.printerNumber = UserDefinedModel;

    // "Print to Screen" held for one report only: the model's strings and the saved page
    // length come back, and the channel goes back to the printer port.
    if (s.printToScreen != 0) {
        s.printToScreen = 0;
        if (HasControlTable(s.printerNumber)) s.printerCodes = PrinterControlStrings(s.printerNumber);
        s.linesPerPage = s.savedPrintSettings[0].linesPerPage;
    }
    if (ch.destination == PrintChannel::Destination::ScreenFile || ch.streamOnScreenFile) OpenReportChannel(ws);

    PrinterChoice call;
    call.printKind = printKind;
    call.setUpMode = changeMode == SetUpMode;
    call.screenAllowed = screenAllowed;
    call.promptRow = promptRow;

    if (call.setUpMode) {
        ChoosePrinter(ws, call);
        storeUserDefined(s);
        return;
    }

    bool printToScreenChosen = false;
    showPrompt(ws, promptRow);
    const std::string& exitText = s.keyCodes[keyExit];
    std::string key;
    for (;;) {
        key = ws.keyboard.readKey();
        if (draw::isExitKey(ws, key)) {
            key = exitText;
            break;
        }
        if (key == " " || key == platform::keyEnter) break;
        if (draw::isKey(ws, key, keyChangePrinter) && changeMode != 0) {
            blankPrompt(ws, promptRow);
            printToScreenChosen = ChoosePrinter(ws, call);
            storeUserDefined(s);
            if (printToScreenChosen) break;
            showPrompt(ws, promptRow);
        }
    }
    blankPrompt(ws, promptRow);
    ws.screen.setCursorVisible(false);

    if (key == exitText) {
        ws.screen.setColour(draw::colour(ws, messageColour), draw::colour(ws, backgroundColour));
        draw::put(ws, promptRow, CancelColumn, CancelMessage);
        draw::normalColours(ws);
        if (s.callerProgram != ProgramName(s, ReturningCaller)) cancelProgram(ws, workFiles);
    }
    restoreSign(s, entryValue, printToScreenChosen);
}

}  // namespace library
