// The report channel: where a program's printed output goes, cut into one job per report.
#include <cstdlib>

#include "library/printing/printing.h"
#include "library/program/programmain.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr const char* ScreenReportFile = "SCREEN.REP";
const char* const OtherPorts[] = {"LPT2", "COM1", "COM2"};

// Runs a print operation until it succeeds. A printer that is not ready is shown to the
// operator by the error handler and the operation tried again (`again`, which neither
// loses nor repeats output); after PrintAttemptLimit tries the program ends with the
// failure reported.
template <class First, class Again>
void deliver(Workstation& ws, First first, Again again) {
    platform::Failure failure = first();
    if (!failure) return;
    for (int attempt = 1; failure; ++attempt) {
        if (attempt >= PrintAttemptLimit) {
            platform::Failure gaveUp = failure;
            gaveUp.code = platform::code::OtherIo;
            gaveUp.reason += (gaveUp.reason.empty() ? "" : "; ") + std::string("the printer did not become ready");
            ws.errors.handle(gaveUp, PrintLocation);
            return;
        }
        ws.errors.handle(failure, PrintLocation);
        failure = again();
    }
    ws.errors.succeeded();
}

template <class Op>
void deliver(Workstation& ws, Op op) {
    deliver(ws, op, op);
}

// Ends the job in progress, and with it a spool job that began with it.
void endJob(Workstation& ws) {
    PrintChannel& ch = ws.printer;
    if (!ch.stream.inJob()) return;
    deliver(ws, [&] { return ch.stream.end(); });
    if (ch.spoolJobOpen) {
        ch.spoolJobOpen = false;
        ++ch.spoolJobsEnded;
    }
}

// Points the stream at the destination in force, ending a job that was going elsewhere.
void aimStream(Workstation& ws) {
    PrintChannel& ch = ws.printer;
    if (ch.destination == PrintChannel::Destination::ScreenFile) return;   // aimed when it was opened
    const std::string port = ReportPort(ws.state.printerPort);
    if (!ch.streamOnScreenFile && ch.streamPort == port && !ch.stream.target().path.empty()) return;
    endJob(ws);
    ch.stream.setTarget(platform::printTargetOf(PortTarget(ws, port)));
    ch.stream.setQueueProgram(ch.queueProgram);
    ch.streamOnScreenFile = false;
    ch.streamPort = port;
}

// The first output of a report begins its job; a job asked for by SPSPOOL's start is held
// for the spooler and counted as a spool job.
void beginJobIfNeeded(Workstation& ws) {
    PrintChannel& ch = ws.printer;
    if (ch.stream.inJob()) return;
    const bool spooled = ch.spoolWanted && ch.destination == PrintChannel::Destination::Printer;
    deliver(ws, [&] { return ch.stream.begin(spooled); });
    if (spooled) {
        ch.spoolJobOpen = true;
        ++ch.spoolJobsBegun;
    }
}

}  // namespace

std::string ReportPort(const std::string& printerPort) {
    for (const char* port : OtherPorts)
        if (printerPort == port) return port;
    return "LPT1";
}

std::string PortTarget(Workstation& ws, const std::string& port) {
    const auto own = ws.printer.portTargets.find(port);
    if (own != ws.printer.portTargets.end()) return own->second;
    const platform::SuiteSettings& settings = ProgramSettings();
    if (!settings.get("printer." + port).empty()) return settings.printerTarget(port);
    return ws.hostPath(port);
}

void OpenReportChannel(Workstation& ws) {
    PrintChannel& ch = ws.printer;
    if (ch.streamOnScreenFile) endJob(ws);
    ch.destination = PrintChannel::Destination::Printer;
    aimStream(ws);
}

void OpenScreenReport(Workstation& ws) {
    PrintChannel& ch = ws.printer;
    endJob(ws);
    ch.destination = PrintChannel::Destination::ScreenFile;
    platform::PrintTarget target;
    target.kind = platform::PrintTarget::Kind::File;
    target.path = ws.hostPath(ScreenReportFile);
    target.replace = true;
    ch.stream.setTarget(target);
    ch.streamOnScreenFile = true;
    ch.streamPort.clear();
    // Created anew at once, so an earlier report is gone even if nothing is printed.
    deliver(ws, [&] { return ch.stream.begin(false); });
}

void CloseReportChannel(Workstation& ws) {
    endJob(ws);
    ws.printer.destination = PrintChannel::Destination::Printer;
}

namespace {

void send(Workstation& ws, std::string_view bytes) {
    if (bytes.empty()) return;
    PrintChannel& ch = ws.printer;
    aimStream(ws);
    beginJobIfNeeded(ws);
    deliver(ws, [&] { return ch.stream.write(bytes); }, [&] { return ch.stream.retry(); });
}

constexpr char Backspace = 8;

}  // namespace

void PrintText(Workstation& ws, std::string_view bytes) {
    int& column = ws.printer.column;
    for (char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\f')
            column = 1;
        else if (c == Backspace)
            column = column > 1 ? column - 1 : 1;
        else
            ++column;
    }
    send(ws, bytes);
}

void PrintControl(Workstation& ws, std::string_view code) { send(ws, code); }

void MoveToColumn(Workstation& ws, int column) {
    if (column < 1) return;
    const int now = ws.printer.column;
    if (now > column) PrintText(ws, std::string(static_cast<size_t>(now - column), Backspace));
    if (ws.printer.column < column) PrintText(ws, std::string(static_cast<size_t>(column - ws.printer.column), ' '));
}

void PrintLine(Workstation& ws, std::string_view bytes) {
    std::string line(bytes);
    line += "\r\n";
    PrintText(ws, line);
}

std::string AtColumn(int column, std::string_view text) {
    std::string line(static_cast<size_t>(column > 1 ? column - 1 : 0), ' ');
    line += text;
    return line;
}

bool PrintingToScreenFile(const Workstation& ws, bool mark) { return mark && ws.state.printToScreen != 0; }

void EndPrintJob(Workstation& ws) { endJob(ws); }

}  // namespace library
