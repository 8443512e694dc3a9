/*
 * Loads a report file into memory once and lets the user page over it in a window of 23 rows by 80
 * columns until an exit key is read. ViewerProgram fills a ReportView through ReportLines, then
 * alternates between reading a key, moving the view with MoveView and redrawing with
 * DrawReportView. The view's top and left are the only state that changes in that loop. Whether or
 * not the file opens, control ends in LeaveProgram.
 */
#include "suite/viewer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "library/program/frame.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "suite/menuscreen.h"

namespace suite {

using library::SharedState;
using library::Workstation;

std::vector<std::string> ReportLines(const std::string& bytes) {
    // Without a Ctrl-Z, find gives npos and substr keeps all the bytes.
    const std::string text = bytes.substr(0, bytes.find(EndOfReport));
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\n" start becomes 2, the text size, so no empty line follows; "a\n\nb" still gives
    // three lines, the middle one empty.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// With 30 lines this is 7, which puts the last line on the bottom row; a report of 23 lines or
// fewer gives 0 and cannot scroll.
int ReportView::lastTop() const { return std::max(0, static_cast<int>(lines.size()) - ViewRows); }

int ReportView::widest() const {
    size_t widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

bool MoveView(ReportView& view, const SharedState& state, const std::string& key) {
    // A slot without a code matches nothing, even if the key is empty too.
    auto is = [&](library::KeySlot slot) { return !state.keyCodes[slot].empty() && key == state.keyCodes[slot]; };
    const int lastLeft = std::max(0, view.widest() - ViewColumns);
    if (is(library::keyUp)) view.top -= 1;
    else if (is(library::keyDown)) view.top += 1;
    else if (is(library::keyPageUp)) view.top -= ViewRows;
    else if (is(library::keyPageDown)) view.top += ViewRows;
    else if (is(library::keyHome)) view.top = 0, view.left = 0;
    else if (is(library::keyEnd)) view.top = view.lastTop();
    else if (is(library::keyLeft)) view.left -= SideStep;
    else if (is(library::keyRight)) view.left += SideStep;
    else return false;
    // The steps above may overshoot either end; they are cut back here, and a key pressed at an
    // edge still counts as handled.
    view.top = std::clamp(view.top, 0, view.lastTop());
    // The limit is rounded up to a whole SideStep so that left stays a multiple of 40. A width of
    // 132 gives lastLeft 52 and a limit of 80, so the stops are columns 1, 41 and 81.
    view.left = std::clamp(view.left, 0, ((lastLeft + SideStep - 1) / SideStep) * SideStep);
    return true;
}

void DrawReportView(Workstation& ws, const ReportView& view) {
    platform::Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;
    screen.setFunctionKeyLine(false);
    screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);
    screen.setBorder(colours[library::borderColour]);
    screen.clear();
    screen.setCursorVisible(false);

    const int count = static_cast<int>(view.lines.size());
    const int last = std::min(count, view.top + ViewRows);
    std::string status = " Screen report SCREEN.REP";
    std::string place = count == 0 ? std::string("no lines ")
                                   : "lines " + std::to_string(view.top + 1) + "-" + std::to_string(last) + " of " +
                                         std::to_string(count) + "  columns " + std::to_string(view.left + 1) + "-" +
                                         std::to_string(std::min(view.left + ViewColumns,
                                                                 std::max(ViewColumns, view.widest()))) + " ";
    screen.setColour(colours[library::highlightForeground], colours[library::highlightBackground]);
    screen.printAt(1, 1, library::PadToWidth(status, ViewColumns - static_cast<int>(place.size())) + place);
    screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);

    for (int row = 0; row < ViewRows && view.top + row < count; ++row) {
        const std::string& line = view.lines[static_cast<size_t>(view.top + row)];
        // substr throws when its start is past the end, so a line that ends left of the view is
        // shown empty.
        std::string shown = static_cast<int>(line.size()) > view.left ? line.substr(static_cast<size_t>(view.left), ViewColumns) : "";
        // Each byte is replaced one for one in the copy, which keeps the columns aligned and the
        // loaded line unchanged. The unsigned cast keeps bytes above 127 from comparing as
        // negative and being blanked.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';   // control bytes are not part of the text
        screen.printAt(2 + row, 1, shown);
    }
    // Code page 437 arrows: up, down, left, right.
    DrawHelpLine(ws, "PgUp PgDn \x18 \x19 \x1b \x1a Home End move through the report.  Esc returns to the menu.");
}

void ViewerProgram(Workstation& ws) {
    ws.programCode = "RVUE";
    ws.errors.install();
    const auto& colours = ws.state.colours;

    ReportView view;
    // An empty file still opens and is shown as "no lines"; the message below is for a file that
    // cannot be opened.
    std::ifstream in(ws.hostPath("SCREEN.REP"), std::ios::binary);
    if (in) {
        view.lines = ReportLines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        DrawReportView(ws, view);
        for (;;) {
            const std::string key = ws.keyboard.readKey();
            if (key == platform::keyEscape || key == ws.state.keyCodes[library::keyExit]) break;
            if (MoveView(view, ws.state, key)) DrawReportView(ws, view);
        }
    } else {
        ws.screen.setColour(colours[library::normalColour], colours[library::backgroundColour]);
        ws.screen.clear();
        ws.screen.beep();
        library::SPSPACE(ws, "There is no screen report to show.", 24, colours[library::messageColour]);
    }

    ReleaseScreen(ws);
    library::Leaving leaving;
    leaving.message = "Returning to menu. Please wait ...";
    leaving.target = library::MenuName(ws.state);
    library::LeaveProgram(ws, leaving);
}

}  // namespace suite
