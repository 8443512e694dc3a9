#pragma once
// The frame every program follows: a fixed start-up (error handler, authorisation,
// colours, the reading message), the program's own work, and a fixed way of leaving
// (message, caller field, closing of all files, removal of work files, hand-over by name).
// The variants of the 25 programs are data (programVariants()), not code.
#include <string>
#include <string_view>
#include <vector>

#include "library/files/errorhandler.h"
#include "library/program/programend.h"
#include "library/core/sharedstate.h"
#include "platform/screen.h"

namespace library {

struct Workstation;

enum class Authorisation {
    Payables,      // SPVNPASS with authCode
    Ledger,        // SPGLPASS with authCode
    OwnLevelFive,  // the program compares userLevel with "5" itself; restart without a message
    None,          // no check
};

enum class StartScreen {
    SecondHighlightMessage,  // second-highlight foreground, clear, "Reading data from files. Please wait ..."
    NormalMessage,           // normal foreground, clear, the reading message
    NormalMessageLater,      // normal foreground, nothing cleared; the program shows the message after its own notice
    NormalNoMessage,         // normal foreground, nothing cleared; the program draws its own screen
    NormalKeepPartnerScreen, // normal foreground; clears unless callerProgram is the partner coming back
    NoColours,               // sets no colours and clears nothing
};

inline constexpr std::string_view ReadingMessage = "Reading data from files. Please wait ...";
inline constexpr std::string_view StartProgramName = "KORVELAN";

struct ProgramVariant {
    std::string_view code;          // program code, e.g. "VEDT"
    std::string_view title;         // what the program does, for the menu
    Authorisation authorisation;
    std::string_view authCode;      // code passed to the authorisation routine
    bool functionKeyLineOff;        // start-up step 2
    StartScreen startScreen;        // start-up step 5
    bool reportProgram;             // prints through the printer set-up (printerNumber made negative)
    std::vector<std::string_view> handsOverTo;   // "MENU", companion codes, "RVUE", "JBMN", "WGMN", CallerTarget
    std::string_view partner = {};  // NormalKeepPartnerScreen: the program whose return keeps the screen
    CommonErrorHandler::Form errorForm = CommonErrorHandler::Form::Common;
};

// The 25 programs, in the order of the variant table.
const std::vector<ProgramVariant>& programVariants();
const ProgramVariant* findProgramVariant(std::string_view code);

// The tail kind two programs share, or None when they are not a pair.
TailKind pairTail(std::string_view codeA, std::string_view codeB);

// Start-up steps 1 to 5 for the program `code`: install the error handler, turn off the
// function-key line where the variant says so, authorise (a refusal restarts KORVELAN
// without the shared state), make printerNumber negative in report programs, and set the
// colours and the reading message. The program's own preparation follows.
void StartProgram(Workstation& ws, std::string_view code);

// Leaving step 1: clear row 24 and show the message centred on it.
void ShowLeavingMessage(Workstation& ws, const std::string& message);

// SPCLOSE: closes the program's files; one by one (1..49, then 99) when closeMode is "N",
// otherwise all at once. Closing a number that is not open is no error.
void SPCLOSE(Workstation& ws);

// Ends the program and starts `name` (already carrying the suffix) with the shared state;
// the tail goes along only when `name` is the running program's partner (its kind is then
// set to the pair's), any other hand-over drops it. Files are not closed here.
[[noreturn]] void HandOver(Workstation& ws, const std::string& name);
// Closes all files, ends the program and starts KORVELAN without the shared state (the
// state and tail are emptied, and a Restart end carries neither).
[[noreturn]] void RestartStartProgram(Workstation& ws);

// A work file to remove when leaving: its stem (work code + suffix) and a free file number.
struct WorkFile {
    std::string stem;
    int number = 0;
};

// The leaving steps in their order: message, printerNumber positive again (report
// programs), callerProgram := own code + suffix (unless keepCaller, or callerOverride),
// SPCLOSE, work files removed, hand-over to target.
struct Leaving {
    std::string message;               // ends in "Please wait ..."; empty = no message
    std::string target;                // full name, e.g. "MENU" + suffix
    bool keepCaller = false;           // a hand-over to LKEY for missing accounts
    std::string callerOverride;        // a code stored (with the suffix) instead of the own one:
                                       // batch payments store VPAY, job allocation JBMN
    std::vector<WorkFile> workFiles;
};
[[noreturn]] void LeaveProgram(Workstation& ws, const Leaving& leaving);
// The leaving of a utility menu: to "MENU" + suffix with `message`, or, for its master-menu
// choice, with "Loading master menu" after menuRequest := "HUBPANEL"; ". Please wait ..."
// follows either. The caller may still aim it elsewhere.
Leaving MenuLeaving(SharedState& state, const std::string& message, bool masterMenu);

// "MENU" + suffix and the other names handed over to (KORVELAN never carries the suffix).
std::string MenuName(const SharedState& state);
std::string ProgramName(const SharedState& state, std::string_view code);
// The program code of a handed-over name: the name without the suffix.
std::string ProgramCodeOf(const SharedState& state, std::string_view name);
// The hand-over target "back to the program named in callerProgram" of the variant table.
inline constexpr std::string_view CallerTarget = "callerProgram";
// True when name is one of the 25 programs or a suite menu ("MENU", "JBMN", "WGMN"),
// carrying programSuffix: a name a program may hand back to.
bool NamesSuiteProgram(const SharedState& state, std::string_view name);

// Runs a program function on a workstation and returns how it ended; a program that
// returns without handing over is treated as leaving to the menu (its files closed, the
// tail dropped). A scripted keyboard running out is not an end: it reaches the test.
using ProgramFunction = void (*)(Workstation&);
ProgramEnd RunProgram(Workstation& ws, ProgramFunction program);

}  // namespace library
