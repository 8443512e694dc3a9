#pragma once
// Printing: the printer gate every printing program passes, the printer set-up behind it,
// and the page routines every report shares.
//
// A report goes to one destination at a time: the printer port the operator chose
// (`printerPort`, mapped to a file, a device or a print queue by the suite settings) or the
// screen report file "SCREEN.REP" in the current folder, which the report viewer shows. The
// report channel (file number 99) and "the printer device" of the old programs are one
// stream here: page padding, titles, the test page and ejects go where the report's lines
// go. The stream is cut into one job per report: a job begins with the report's first
// output and ends with SPSPOOL's end (or when the channel is closed), so a spooled job's
// begin and end always pair, whatever way the report ends.
//
// A printer that is not ready goes to the common error handler as code 27 ("Printer is not
// ready. ", then the same output is tried again); after PrintAttemptLimit tries the program
// ends with the failure reported, never as if it had printed.
//
// Files of the group (this header is the one include for it):
//   printchannel.cpp      the report channel and its jobs
//   printersetup.cpp      printer models, control strings and the settings dialog
//   spready.cpp           the printer gate; spspool.cpp, sptitle.cpp, sptof.cpp the page routines
//   spspec.cpp            the report selection screen
//   printmask.h/.cpp      numbers through a print mask
//   formtables.h          the forms set-up tables, drawn by spsthead.cpp and spstdet.cpp
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/printing/formtables.h"
#include "library/printing/printmask.h"
#include "library/program/frame.h"
#include "platform/printer.h"

namespace library {

struct Workstation;

// ---------------------------------------------------------------------------------------
// The channel: what a program run keeps about its printing (one per workstation).

class PrintChannel {
public:
    enum class Destination { Printer, ScreenFile };

    Destination destination = Destination::Printer;
    platform::PrintStream stream;
    bool streamOnScreenFile = false;   // the stream's target is the screen report file
    std::string streamPort;            // port the stream's target was chosen for

    // Screen-file marks of SPSPOOL, SPTOF and SPTITLE: set once the routine was called
    // while printerNumber was negative, kept for the rest of the run.
    bool spoolMark = false, tofMark = false, titleMark = false;
    // SPSPOOL starts not yet ended; while one asked for the spooler, the next job is held
    // and counted as a spool job.
    int spoolStarts = 0;
    bool spoolWanted = false;
    bool spoolJobOpen = false;         // the job in progress began as a spool job
    int spoolJobsBegun = 0, spoolJobsEnded = 0;

    // The print head's column on the current line, 1 at its start: printed characters move it
    // on, a backspace (code 8) back, a line end to 1; control strings leave it (PrintControl).
    int column = 1;

    std::string spoolCommandName;      // "LOCAL1" .. "NETWORK2" once chosen in the dialog
    std::string lastPrompt;            // the Ready prompt last shown

    // Port targets that override the suite settings (a test, or a program that knows
    // better); a port found in neither is a file of its name in the current folder.
    std::map<std::string, std::string> portTargets;
    std::string queueProgram = platform::DefaultQueueProgram;   // takes the jobs of a print queue
};

inline constexpr int PrintAttemptLimit = 5;
inline constexpr int PrintLocation = 9900;   // the place named when printing fails

// The port the channel opens for printerPort: "LPT2", "COM1" or "COM2", anything else "LPT1".
std::string ReportPort(const std::string& printerPort);
// The settings value of a port: the channel's override, the suite settings' printer.<port>,
// or the file of the port's name in the current folder.
std::string PortTarget(Workstation& ws, const std::string& port);

// Report programs at start-up: the report channel on the port of printerPort. Nothing is
// written (and no file touched) until the first output.
void OpenReportChannel(Workstation& ws);
// "Print to Screen": SCREEN.REP in the current folder is created anew and becomes the channel.
void OpenScreenReport(Workstation& ws);
// Ends the job in progress (delivering it) and leaves the channel on the printer port.
void CloseReportChannel(Workstation& ws);
// Ends the job in progress (delivering it); the channel stays where it is.
void EndPrintJob(Workstation& ws);

// Output on the channel: bytes as they are, or a line ended by carriage return and line feed.
void PrintText(Workstation& ws, std::string_view bytes);
void PrintLine(Workstation& ws, std::string_view bytes = {});
// A control string of printerCodes: sent as it is, the print column left where it stands.
void PrintControl(Workstation& ws, std::string_view code);
// Moves the print head to `column` of the current line: back by backspaces when it stands
// past it, on by blanks when before it. A column below 1 leaves it where it is.
void MoveToColumn(Workstation& ws, int column);
// text led by the blanks that put it at `column` of a printed line (TAB).
std::string AtColumn(int column, std::string_view text);

// True once SPSPOOL, SPTOF or SPTITLE (whichever asks) ran while the screen file was allowed
// and printToScreen is set.
bool PrintingToScreenFile(const Workstation& ws, bool mark);

// ---------------------------------------------------------------------------------------
// Printer models

struct PrinterModel {
    std::string_view listName;     // name in the model list
    std::string_view shortName;    // name in the Ready prompt and on the test page
    int defaultPageLength;         // 60 or 66; 0 for the rows that are no printer
};

constexpr int PrinterModelRows = 17;     // 1..14 models, 15 Print to Screen, 16 User Defined, 17 no change
constexpr int PrintToScreenModel = 15;
constexpr int UserDefinedModel = 16;     // kept in printerNumber as 99
constexpr int UserDefinedNumber = 99;
constexpr int NoChangeRow = 17;
inline constexpr std::string_view NoChangeSetUpText = "Return to previous menu";
inline constexpr std::string_view NoChangeText = "No change";

// Row 1..17 of the model list.
const PrinterModel& PrinterModelOf(int row);
// The ten control strings of models 1..14; model 15 (and any other) all empty.
std::array<std::string, 10> PrinterControlStrings(int model);
bool HasControlTable(int model);
// A page length the dialog accepts: above 2 and below 100.
bool PageLengthAccepted(int lines);
// "Ready " + short name + ". Press <space> to continue. " for models 1..16 (99 as 16), else "".
std::string ReadyPrompt(int printerNumber);

// ---------------------------------------------------------------------------------------
// The printer gate and the set-up behind it

// printKind: 1 reports, 2 cheque printing, -1 no save question (and no model without a code
// table). changeMode: non-zero lets keyChangePrinter open the model list, -2 is set-up mode
// (the model list at once, no prompt). promptRow: row of the Ready prompt and the messages.
// Returns when printing may start. Cancelling with the exit key leaves the program: the
// message, printerNumber positive again, SPCLOSE, the work files removed, "MENU" + suffix;
// under TLRG + suffix it returns instead. workFiles are the caller's work files.
void SPREADY(Workstation& ws, int printKind, int changeMode, int unused, int promptRow,
             const std::vector<WorkFile>& workFiles = {});

// The model list and, for a printer model, the settings dialog. screenAllowed: the running
// program may send its report to the screen file. Returns true when "Print to Screen" was
// chosen. The printer items of the shared state change as the operator chooses.
struct PrinterChoice {
    int printKind = 1;
    bool setUpMode = false;
    bool screenAllowed = false;
    int promptRow = 24;
};
bool ChoosePrinter(Workstation& ws, const PrinterChoice& call);

// The printer test page, on the channel, for the dialog's answers.
void PrintTestPage(Workstation& ws, bool condensed, int pageLength);

// ---------------------------------------------------------------------------------------
// Report pages

// The report selection screen: a frame to row 22 with the title at the right of its top
// line and prompts i = 1..count (elements 1..count of prompts) from row 3, column 5, each
// non-empty one followed by "?"; answerColumns[i] becomes the column its answer starts at.
void SPSPEC(Workstation& ws, const std::string& title, int count, const std::vector<std::string>& prompts,
            std::vector<int>& answerColumns);

// starting non-zero: a report begins; 0: it ends (eject for model 5, the Ctrl-Z line of the
// screen file, the end of the job). spoolNumber above 0 and not 9 hands the job to the
// spooler as one held job.
void SPSPOOL(Workstation& ws, int unused, int spoolNumber, int starting);
// Counts the page and, when the line counter is above 0, fills the page with empty lines to
// linesPerPage (not on the screen file) and sets the counter to 0.
void SPTOF(Workstation& ws, int& page, int& line);
// One title line centred over `width` columns: expanded (condensed-expanded when condensed)
// or letter-spaced where the model has no such print. `lead` is printed first on the same
// line (a date before the title); the title still stands at its centred column, or right
// after the lead when the lead reaches past it.
void SPTITLE(Workstation& ws, const std::string& title, int width, int condensed, std::string_view lead = {});

}  // namespace library
