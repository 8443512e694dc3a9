#include <vector>

#include "library/editors/editors.h"
#include "library/editors/fieldeditor.h"
#include "library/core/workstation.h"

namespace library {

namespace {

bool multiPageDisplay(int displayType) { return displayType >= 7 && displayType <= 10; }

// The editor's own shell: the interactive command processor only, with the screen kept by
// the editor. A multi-page display keeps it on the second page; any other keeps each cell's
// character and foreground and paints it back in the scheme's colours.
void switchShell(Workstation& ws) {
    using platform::Screen;
    Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;
    const int row = screen.cursorRow();
    const int col = screen.cursorCol();
    const bool paged = multiPageDisplay(ws.state.displayType);

    struct SavedCell { uint8_t ch; int foreground; };
    std::vector<SavedCell> saved;
    if (paged) {
        screen.copyPage(0, 1);
    } else {
        saved.reserve(Screen::Rows * Screen::Cols);
        for (int r = 1; r <= Screen::Rows; ++r)
            for (int c = 1; c <= Screen::Cols; ++c)
                saved.push_back({screen.charAt(r, c), screen.attrAt(r, c) % 16});
    }

    screen.setColour(7, 0);
    screen.clear();
    screen.locate(1, 1);
    screen.setCursorVisible(true);
    screen.print("Enter 'EXIT' when you are ready to return to the KORVELAN accounting system.");

    if (ws.runShell) ws.runShell("");

    if (paged) {
        screen.copyPage(1, 0);
    } else {
        // A cell keeps only its foreground: the highlight colour comes back on the highlight
        // background, the normal, frame and every other colour on the screen background.
        auto backgroundFor = [&](int foreground) -> int {
            if (foreground == colours[normalColour]) return colours[backgroundColour];
            if (foreground == colours[highlightForeground]) return colours[highlightBackground];
            return colours[backgroundColour];
        };
        auto cell = saved.begin();
        for (int r = 1; r <= Screen::Rows; ++r)
            for (int c = 1; c <= Screen::Cols; ++c, ++cell) {
                screen.setColour(cell->foreground, backgroundFor(cell->foreground));
                screen.at(r, c) = platform::Cell{cell->ch, screen.attribute()};
            }
    }
    screen.locate(row, col);
}

}  // namespace

void SPSWITCH(Workstation& ws, FieldEdit& field, const std::string& terminators) {
    EditorVariant variant;
    variant.setsBackground = true;
    variant.terminators = terminators;
    variant.shell = switchShell;
    EditField(ws, field, variant);
}

}  // namespace library
