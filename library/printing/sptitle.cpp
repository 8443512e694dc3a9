// SPTITLE: a report title centred over the page, in expanded print where the model has it,
// letter-spaced where it has not.
#include <algorithm>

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

    std::string line;
    if (width > NarrowPage) {
        const std::string& on = condensed != 0 ? codes[4] : codes[2];
        const std::string& off = condensed != 0 ? codes[5] : codes[3];
        if (on.empty())
            line = AtColumn(RoundHalfEven((width - (2 * n - 1)) / 2 + 1), LetterSpaced(title));
        else
            line = AtColumn(RoundHalfEven((width - 2 * n) / 2 + 1), on + title + off);
    } else {
        line = AtColumn(RoundHalfEven((width - n) / 2 + 1), title);
    }
    if (!lead.empty()) {
        const size_t blanks = line.find_first_not_of(' ');
        const size_t covered = std::min(lead.size(), blanks == std::string::npos ? line.size() : blanks);
        line = std::string(lead) + line.substr(covered);
    }
    PrintLine(ws, line);
}

}  // namespace library
