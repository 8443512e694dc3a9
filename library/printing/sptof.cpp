// SPTOF: the end of a printed page.
#include "library/printing/printing.h"
#include "library/core/workstation.h"

namespace library {

void SPTOF(Workstation& ws, int& page, int& line) {
    PrintChannel& ch = ws.printer;
    if (ws.state.printerNumber < 0) ch.tofMark = true;
    ++page;
    if (line <= 0) return;
    // The screen report file has no pages to fill.
    if (!PrintingToScreenFile(ws, ch.tofMark)) {
        std::string padding;
        for (int l = line + 1; l <= ws.state.linesPerPage; ++l) padding += "\r\n";
        PrintText(ws, padding);
    }
    line = 0;
}

}  // namespace library
