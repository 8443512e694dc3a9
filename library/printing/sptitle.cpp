// SPTITLE: a report title centred over the page, in expanded print where the model has it,
// letter-spaced where it has not.
#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr int NarrowPage = 80;

}  // namespace

void SPTITLE(Workstation& ws, const std::string& title, int width, int condensed, std::string_view lead) {
    PrintChannel& ch = ws.printer;
    if (ws.state.printerNumber < 0) ch.titleMark = true;
    const auto& codes = ws.state.printerCodes;
    const double n = static_cast<double>(title.size());

    int column = 1;
    std::string text;
    if (width > NarrowPage) {
        const std::string& on = condensed != 0 ? codes[4] : codes[2];
        const std::string& off = condensed != 0 ? codes[5] : codes[3];
        if (on.empty()) {
            column = RoundHalfEven((width - (2 * n - 1)) / 2 + 1);
            text = LetterSpaced(title);
        } else {
            column = RoundHalfEven((width - 2 * n) / 2 + 1);
            text = on + title + off;
        }
    } else {
        column = RoundHalfEven((width - n) / 2 + 1);
        text = title;
    }
    // From the print head's column, as a tab would: a report may print a date first, here as
    // the lead or before the call. A lead reaching past the column is followed at once.
    if (!lead.empty()) PrintText(ws, lead);
    if (lead.empty() || ws.printer.column <= column) MoveToColumn(ws, column);
    PrintLine(ws, text);
}

}  // namespace library
