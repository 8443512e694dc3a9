// SPSPOOL: the start and the end of a printed report's job.
#include <cstdlib>

#include "library/printing/printing.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr int EjectingModel = 5;             // its page stays in the printer until ejected
constexpr const char* EjectPage = "\x1b&l0H";
constexpr const char* EndOfScreenFile = "\x1a";
constexpr int NoSpooler = 9;

}  // namespace

void SPSPOOL(Workstation& ws, int /*unused*/, int spoolNumber, int starting) {
    PrintChannel& ch = ws.printer;
    const SharedState& s = ws.state;
    if (s.printerNumber < 0) ch.spoolMark = true;
    const bool toScreen = PrintingToScreenFile(ws, ch.spoolMark);
    const bool spooling = spoolNumber > 0 && spoolNumber != NoSpooler && !toScreen;

    if (starting != 0) {
        // The spooler's job begins with the report's first output, so a report that
        // prints nothing leaves no empty job behind.
        ++ch.spoolStarts;
        if (spooling) ch.spoolWanted = true;
        return;
    }

    if (std::abs(s.printerNumber) == EjectingModel && s.printToScreen == 0) PrintText(ws, EjectPage);
    if (toScreen) PrintLine(ws, EndOfScreenFile);
    EndPrintJob(ws);
    if (ch.spoolStarts > 0) --ch.spoolStarts;
    if (ch.spoolStarts == 0) ch.spoolWanted = false;
    // The screen report is complete; what is printed next goes to the printer again.
    if (toScreen) ch.destination = PrintChannel::Destination::Printer;
}

}  // namespace library
