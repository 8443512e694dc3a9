#pragma once
// The screen report viewer RVUE: shows the screen report file "SCREEN.REP" of the current
// folder, which a report program wrote instead of printing, page by page with the
// navigation keys, and returns to "MENU". The report ends at its first Ctrl-Z byte.
#include <string>
#include <vector>

#include "library/core/sharedstate.h"

namespace library {
struct Workstation;
}

namespace suite {

inline constexpr char EndOfReport = 26;   // Ctrl-Z
inline constexpr int ViewRows = 23;       // rows 2..24 show the report
inline constexpr int ViewColumns = 80;
inline constexpr int SideStep = 40;       // columns moved by left and right (reports are 132 wide)

// The lines of a report file: its bytes up to the first Ctrl-Z, split at CR LF or LF; a
// last line without an end counts, an empty rest after the last end does not.
std::vector<std::string> ReportLines(const std::string& bytes);

// Where the view stands in the report.
struct ReportView {
    std::vector<std::string> lines;
    int top = 0;    // index of the line on row 2
    int left = 0;   // index of the column in screen column 1

    int lastTop() const;
    int widest() const;
};

// Moves the view for a key of keyCodes (up, down, page up, page down, home, end, left,
// right); false when the key is not a navigation key.
bool MoveView(ReportView& view, const library::SharedState& state, const std::string& key);

void DrawReportView(library::Workstation& ws, const ReportView& view);

void ViewerProgram(library::Workstation& ws);

}  // namespace suite
