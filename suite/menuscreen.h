#pragma once
// The screens of the suite's menus: a framed panel with the company name on top, the
// working date, period and user level under it, and items that are chosen by typing their
// code or by moving the highlight with the arrow keys and pressing Enter.
//
// A panel is a data model (items, selection, what was typed, a message); a key handler
// changes it and says what happened; drawing is separate. The three menus (MENU, JBMN,
// WGMN) share it, and the log-in and the report viewer use its frame and line editor.
#include <string>
#include <vector>

#include "library/core/sharedstate.h"

namespace library {
struct Workstation;
}

namespace suite {

struct MenuItem {
    std::string code;    // typed to choose it: a program code, "MENU", "OFF"
    std::string title;
    int row = 0;         // where it stands
    int column = 0;
};

struct MenuPanel {
    std::string heading;          // left of row 3: which menu this is
    std::vector<MenuItem> items;  // in the order the arrow keys walk them
    std::vector<int> dividers;    // rows drawn as a double divider inside the frame
    int frameBottom = 21;         // last row of the frame
    int selected = 0;
    std::string typed;            // code typed so far (row 24)
    std::string message;          // shown on row 23 until the next key
    std::string help = "Type a code or move with the arrow keys, then press Enter.  Esc leaves.";
};

enum class MenuEvent {
    None,     // the panel changed (or not); draw it again and read the next key
    Chosen,   // an item was chosen: panel.items[panel.selected]
    Leave,    // the exit key or Esc
};

constexpr int ItemWidth = 36;   // the highlight bar of an item
constexpr int CodeWidth = 4;    // codes typed at the prompt

// The item whose code is `code` (any case), or -1.
int ItemOfCode(const MenuPanel& panel, const std::string& code);

// One key: the navigation keys of keyCodes move the highlight (up and down through the
// items, left and right to the item beside it, Home and End to the first and last),
// characters are typed into the code, Backspace takes one back, Enter chooses the typed code
// or, with nothing typed, the highlighted item; a typed code that no item has gives a
// message and a beep.
MenuEvent HandleMenuKey(library::Workstation& ws, MenuPanel& panel, const std::string& key);

// Draws the panel in the colours and box pieces of the shared state.
void DrawMenu(library::Workstation& ws, const MenuPanel& panel);

// Runs the panel until an item is chosen (true, panel.selected names it) or it is left.
bool RunMenu(library::Workstation& ws, MenuPanel& panel);

// The frame of the suite's screens: double lines from row 1 to `bottom`, the company name
// centred on row 2, the heading and the working date, period and level on row 3 and a
// divider on row 4. Without a status (no one logged in yet) row 3 holds the heading only.
void DrawSuiteFrame(library::Workstation& ws, const std::string& heading, int bottom, bool showStatus = true);
// A double divider across the frame on `row`.
void DrawDivider(library::Workstation& ws, int row);
// Row 25 with the help text, and the function-key line given up so that row 25 is ours.
void DrawHelpLine(library::Workstation& ws, const std::string& help);
// Before handing over: row 25 blanked and the function-key line back as programs expect it.
void ReleaseScreen(library::Workstation& ws);

// A line editor: at most width characters of printable ASCII at row, column, shown as "*"
// when masked; Backspace takes one back. True on Enter, false on Esc or the exit key.
bool ReadLine(library::Workstation& ws, int row, int column, int width, bool masked, std::string& text);

}  // namespace suite
