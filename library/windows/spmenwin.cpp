// SPMENWIN: the numbered menu window of the utility programs. Besides the numbered actions
// it offers M (master menu, returned to the caller) and, handled here, D (the accounting
// date) and P (the division and profit centre); the forms set-up takes P back instead, for
// its return to the calling program.
#include <algorithm>
#include <cctype>

#include "library/editors/dates.h"
#include "library/core/fieldvalue.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/program/screensave.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

namespace {

using draw::box;
using draw::put;
using draw::repeat;

// Place and state of the window. Actions count from 1, left is the first column inside the frame,
// and the right edge stays at column 76, so a wider window grows to the left.
struct MenuWindow {
    int count = 0;
    int width = 0;   // W
    int left = 0;    // L
    int current = 1;
};

// The last action is on row 16 whatever the count, so five actions take rows 12 to 16 and more
// actions push the window upwards.
int actionRow(const MenuWindow& menu, int i) { return 16 - menu.count + i; }
// The prompt on row 18 starts at left + 2 and is 32 characters long, so this is the column right
// after it.
int answerColumn(const MenuWindow& menu) { return menu.left + 34; }

std::string actionText(const std::vector<std::string>& actions, int i) {
    // The tenth action is shown with the digit 0, the key digitAction accepts for it.
    const char digit = static_cast<char>('0' + i % 10);
    return std::string(" ") + digit + ".  " + actions[static_cast<size_t>(i)] + "?";
}

// Rewrites the whole text in place, so moving the highlight takes one call to clear the old action
// and one to mark the new.
void drawAction(Workstation& ws, const MenuWindow& menu, const std::vector<std::string>& actions, int i, bool highlighted) {
    if (highlighted)
        draw::highlightColours(ws);
    else
        draw::normalColours(ws);
    put(ws, actionRow(menu, i), menu.left + 5, actionText(actions, i));
}

// A progress message left over from the work just done ("Please wait ...", "Working ...").
void blankLeftoverMessages(Workstation& ws) {
    for (int row : {1, 23, 24}) {
        const std::string text = ws.screen.rowText(row);
        for (const char* word : {"wait", "Printing", "Working", "Relinking"})
            if (text.find(word) != std::string::npos) {
                // One matching word is enough to clear the whole row, so the remaining words need
                // no test.
                draw::blankRow(ws, row);
                break;
            }
    }
}

// Looks at the right end of row 22, where divisionDialog writes the name. A name of 10 characters
// is sought in columns 68 to 78. An empty name counts as not shown, since find would otherwise
// report a match on any row.
bool rowShowsDivisionName(const Workstation& ws) {
    const std::string& name = ws.state.divisionName;
    if (name.empty()) return false;
    const int from = std::max(1, 78 - static_cast<int>(name.size()));
    const std::string text = ws.screen.rowText(22).substr(static_cast<size_t>(from - 1), static_cast<size_t>(78 - from + 1));
    return text.find(name) != std::string::npos;
}

// The bottom edge is fixed at row 20 and the top edge is at 11 - n. Five actions give the top edge
// on row 6, the title on 8, the question on 10 and the actions from 12. Nothing is highlighted
// here; SPMENWIN does that in its key loop.
void drawWindow(Workstation& ws, const MenuWindow& menu, const std::string& title, const std::vector<std::string>& actions) {
    const int n = menu.count, L = menu.left, W = menu.width;
    ws.screen.setColour(draw::colour(ws, frameColour), draw::colour(ws, backgroundColour));
    put(ws, 11 - n, L - 1, box(ws, 0) + repeat(box(ws, 9), W) + box(ws, 1));
    for (int r = 12 - n; r <= 19; ++r) {
        ws.screen.setColour(draw::colour(ws, frameColour), draw::colour(ws, backgroundColour));
        put(ws, r, L - 1, box(ws, 8));
        put(ws, r, 76, box(ws, 8));
        draw::normalColours(ws);
        put(ws, r, L, std::string(static_cast<size_t>(W), ' '));
    }
    ws.screen.setColour(draw::colour(ws, frameColour), draw::colour(ws, backgroundColour));
    put(ws, 20, L - 1, box(ws, 2) + repeat(box(ws, 9), W) + box(ws, 3));

    // The shadow is set off by one row and one column: down column 77 beside the right edge, then
    // along row 21 from L + 1 to that same column 77.
    ws.screen.setColour(draw::colour(ws, messageColour), 0);
    for (int r = 12 - n; r <= 20; ++r) put(ws, r, 77, draw::Shade);
    put(ws, 21, L + 1, repeat(draw::Shade, W + 1));

    draw::normalColours(ws);
    // Centres the title: with L 39, W 37 and 11 characters it starts at column 52.
    put(ws, 13 - n, RoundHalfEven(L + W / 2.0 - static_cast<double>(title.size()) / 2.0), title);
    put(ws, 15 - n, L + 2, "Would you like to");
    for (int i = 1; i <= n; ++i) drawAction(ws, menu, actions, i, false);
    put(ws, 18, L + 2, "Enter number of desired action: ");
}

// Row 24 is also used for the questions of the dialogs, so they call this to put the help line
// back. A text of 25 characters starts at column 28.
void showHelpLine(Workstation& ws, MenuWindowP p) {
    const std::string help = MenuWindowHelpLine(ws, p);
    draw::blankRow(ws, 24);
    ws.screen.setColour(draw::colour(ws, secondHighlightColour), draw::colour(ws, backgroundColour));
    put(ws, 24, RoundHalfEven((79 - static_cast<double>(help.size())) / 2.0 + 1), help);
    draw::normalColours(ws);
}

// --- D: the accounting date -------------------------------------------------------------

// A program heading on row 2: the company name from column 3 and no double-line frame after it.
bool rowTwoIsHeading(const Workstation& ws) {
    const std::string& name = ws.state.companyName;
    const std::string text = ws.screen.rowText(2);
    // Offset 2 is column 3. An empty company name matches as well, and then the frame characters
    // alone decide.
    if (text.compare(2, name.size(), name) != 0) return false;
    for (size_t i = 2 + name.size(); i < 78; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // These are the corner, horizontal and vertical bytes SPAPBOX draws with; one of them
        // means that row 2 belongs to a box and must not be overwritten.
        if (c == 201 || c == 205 || c == 186) return false;
    }
    return true;
}

// Asks for the date on row 24 in place of the help line. The field works on its own copy of the
// date, which is stored back however the field was left. The heading on row 2 is refreshed only if
// one is there.
void dateDialog(Workstation& ws, MenuWindowP p) {
    draw::blankRow(ws, 24);
    put(ws, 24, 23, "What is the accounting date?");
    DateField field;
    field.row = 24;
    field.column = 52;
    field.exitKeys = 0;
    field.mode = DateCalendarOnly;
    field.date = ws.state.accountingDate;
    SPDATE(ws, field);

    draw::blankRow(ws, 24);
    ws.state.accountingDate = field.date;
    ws.state.currentPeriod = ws.state.lastDatePeriod;

    if (rowTwoIsHeading(ws)) {
        std::string longDate;
        SPREPDAT(ws.state.accountingDate, longDate);
        draw::normalColours(ws);
        put(ws, 2, 58, RightJustify(longDate, 20) + " ");
    }
    showHelpLine(ws, p);
}

// --- P: the division and profit centre --------------------------------------------------

// Distinct codes in first-seen order, then sorted; element 0 unused.
std::vector<std::string> sortedCodes(const std::vector<std::string>& seen) {
    // The search starts after the unused element 0, so an empty code is not mistaken for a
    // duplicate of it. Codes 02, 01, 02 come back as 01, 02 in elements 1 and 2.
    std::vector<std::string> list(1);
    for (const std::string& code : seen)
        if (std::find(list.begin() + 1, list.end(), code) == list.end()) list.push_back(code);
    const int count = static_cast<int>(list.size()) - 1;
    SPIHEAPS(1, 2, count, list);
    return list;
}

// The padding lets callers cut fields at fixed offsets from a short record, where substr would
// throw if the start were past the end.
std::string divisionRecord(const Workstation& ws, int i) {
    return PadToWidth(ws.state.divisionRecords[static_cast<size_t>(i)], 73);
}

int divisionRecordCount(const Workstation& ws) {
    return std::clamp<int>(ws.state.divisionCount, 0, static_cast<int>(ws.state.divisionRecords.size()) - 1);
}

// Asks for a code of `list` until one on the list is entered (true) or the field is left
// with the exit key (false). A code that is not on the list is never taken.
bool askCode(Workstation& ws, const std::vector<std::string>& list, int column, const std::string& startCode,
             float startPosition, std::string& code) {
    CodeField field;
    field.list = &list;
    field.count = static_cast<int>(list.size()) - 1;
    field.fieldRow = 24;
    field.fieldColumn = column;
    field.codeWidth = 2;
    field.codeLength = 2;
    field.upperCase = -1;
    CodeFieldState state;
    state.code = startCode;
    state.position = startPosition;
    for (;;) {
        // Set again on each pass, because the state still holds the key from the previous try.
        state.exitKey = ws.programCode;
        SPISCROL(ws, field, state);
        // The exit key is tested before found, so leaving the field wins even if a listed code
        // stands in it. code is then left unchanged.
        if (draw::isExitKey(ws, state.exitKey)) return false;
        if (state.found) {
            code = state.code;
            return true;
        }
    }
}

// Asks for a division, then for one of its profit centres. Leaving the first question changes none
// of the current settings; leaving the second keeps the new division and leaves
// currentProfitCentre as it was.
void divisionDialog(Workstation& ws, bool nameOnRow22) {
    SharedState& s = ws.state;
    const int records = divisionRecordCount(ws);
    std::vector<std::string> seen;
    for (int i = 1; i <= records; ++i) seen.push_back(divisionRecord(ws, i).substr(0, 2));
    const std::vector<std::string> divisions = sortedCodes(seen);

    // The list opens at the last division not above the current one, given as its index plus a
    // half. With 01, 03 and 05 and the current division 03 that is 2.5; a current division below
    // them all gives 0.5.
    float start = 0.5f;
    for (size_t k = 1; k < divisions.size(); ++k)
        if (divisions[k] <= s.currentDivision) start = static_cast<float>(k) + 0.5f;

    draw::blankRow(ws, 24);
    put(ws, 24, 20, "Which division are you working on now?");
    std::string division;
    if (askCode(ws, divisions, 59, s.currentDivision, start, division)) {
        s.currentDivision = division;
        draw::blankRow(ws, 24, 2);
        std::vector<std::string> centres;
        for (int i = 1; i <= records; ++i) {
            const std::string record = divisionRecord(ws, i);
            if (record.compare(0, 2, division) != 0) continue;
            // The name and the two rates come from the division's first record; later records add
            // only their profit centre.
            if (centres.empty()) {
                std::string name = record.substr(2, 29);
                // For a name of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so
                // the whole name is erased.
                name.erase(name.find_last_not_of(' ') + 1);
                s.divisionName = name;
                s.divisionRate1 = RoundFieldSingle(record.substr(31, 4), 4);
                s.divisionRate2 = RoundFieldSingle(record.substr(35, 4), 4);
            }
            centres.push_back(record.substr(39, 2));
        }
        draw::blankRow(ws, 24);

        const std::vector<std::string> list = sortedCodes(centres);
        // Size 2 means one centre, as element 0 is unused, and it is taken without a question.
        if (list.size() == 2) {
            s.currentProfitCentre = list[1];
        } else if (list.size() > 2) {
            put(ws, 24, 17, "Which profit center are you working on now?");
            std::string centre;
            if (askCode(ws, list, 61, list[1], 0.5f, centre)) s.currentProfitCentre = centre;
            draw::blankRow(ws, 24);
        }
    } else {
        draw::blankRow(ws, 24);
    }

    showHelpLine(ws, MenuWindowP::DivisionChange);
    if (nameOnRow22) {
        draw::normalColours(ws);
        // The name ends at column 77, within the part of the row that rowShowsDivisionName
        // searches.
        put(ws, 22, 78 - static_cast<int>(s.divisionName.size()), s.divisionName);
    }
}

// Returns the action number for a digit key, or 0 if the key is no digit or the menu has no such
// action. Key 0 stands for action 10; key 7 in a menu of 4 gives 0.
int digitAction(const MenuWindow& menu, const std::string& key) {
    if (key.size() != 1 || !std::isdigit(static_cast<unsigned char>(key[0]))) return 0;
    const int n = key[0] == '0' ? 10 : key[0] - '0';
    return n <= menu.count ? n : 0;
}

}  // namespace

// P is offered on the same condition under which SPMENWIN opens the division dialog, more than one
// division. In CallerChoice mode P works but is not listed here.
std::string MenuWindowHelpLine(const Workstation& ws, MenuWindowP p) {
    std::string help = "(M)aster menu.  (D)ate.  ";
    if (p == MenuWindowP::DivisionChange && ws.state.divisionCount > 1)
        help += std::string("(P)rofit ") + (ws.state.countryCode == "C" ? "centre" : "center") + " and divsion.  ";
    return help;
}

// Shows the window and reads keys until one ends it. On leaving, key holds the exit key and choice
// is untouched; otherwise key is empty and choice holds M, P or the action number. The shell, D
// and the division dialog return to the key loop.
void SPMENWIN(Workstation& ws, int count, const std::string& title, const std::vector<std::string>& actions,
              std::string& key, std::string& choice, MenuWindowP p) {
    MenuWindow menu;
    // Element 0 of actions is unused, so the size less one is the most that can be shown.
    menu.count = std::clamp(count, 0, std::min(MenuWindowMaxActions, static_cast<int>(actions.size()) - 1));

    blankLeftoverMessages(ws);
    // Read once at the start, so a later change of division rewrites row 22 only where the name
    // was already showing.
    const bool nameOnRow22 = rowShowsDivisionName(ws);

    size_t longest = title.size();
    for (int i = 1; i <= menu.count; ++i) longest = std::max(longest, actions[static_cast<size_t>(i)].size());
    // An action starts 5 columns in and its number and question mark add 6, so 13 leaves two blank
    // columns at the right. The minimum of 37 leaves room for the prompt and its answer.
    menu.width = std::max(37, static_cast<int>(longest) + 13);
    menu.left = 76 - menu.width;
    drawWindow(ws, menu, title, actions);

    const int given = static_cast<int>(FieldValue(choice));
    // An earlier choice of 3 opens with action 3 highlighted; a value outside the menu opens with
    // the first.
    menu.current = (given >= 1 && given <= menu.count) ? given : 1;

    for (;;) {
        // The highlight and the cursor are set on each pass, so branches that continue need not
        // restore them.
        if (menu.count > 0) drawAction(ws, menu, actions, menu.current, true);
        draw::normalColours(ws);
        ws.screen.locate(18, answerColumn(menu));
        ws.screen.setCursorVisible(true);

        std::string k = ws.keyboard.readKey();
        // Only single characters are raised to upper case; longer key codes must stay as they are
        // to match the key table.
        if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));

        if (draw::isExitKey(ws, k) || draw::isKey(ws, k, keyPageUp)) {
            // Page Up and Esc are reported as the exit key too, so the caller has one code to
            // test.
            key = ws.state.keyCodes[keyExit];
            break;
        }
        if (draw::isKey(ws, k, keyShell)) {
            SPSHELL(ws);
            continue;
        }
        if (menu.count > 0 && (draw::isKey(ws, k, keyUp) || draw::isKey(ws, k, keyDown) ||
                               draw::isKey(ws, k, keyHome) || draw::isKey(ws, k, keyEnd))) {
            // The old action goes back to normal colours before current changes; otherwise two
            // would stay highlighted.
            drawAction(ws, menu, actions, menu.current, false);
            if (draw::isKey(ws, k, keyUp)) menu.current = menu.current == 1 ? menu.count : menu.current - 1;
            else if (draw::isKey(ws, k, keyDown)) menu.current = menu.current == menu.count ? 1 : menu.current + 1;
            else if (draw::isKey(ws, k, keyHome)) menu.current = 1;
            else menu.current = menu.count;
            continue;
        }
        if (k == "M") {
            choice = "M";
            key.clear();
            break;
        }
        if (k == "D") {
            dateDialog(ws, p);
            continue;
        }
        // This test has to come before the next one, or P would open the dialog here when there
        // are several divisions.
        if (k == "P" && p == MenuWindowP::CallerChoice) {
            choice = "P";
            key.clear();
            break;
        }
        if (k == "P" && ws.state.divisionCount > 1) {
            divisionDialog(ws, nameOnRow22);
            continue;
        }
        const int digit = digitAction(menu, k);
        // A digit takes its action at once without Enter; Enter and Page Down take the highlighted
        // one.
        if (menu.count > 0 && (digit > 0 || k == platform::keyEnter || draw::isKey(ws, k, keyPageDown))) {
            drawAction(ws, menu, actions, menu.current, false);
            if (digit > 0) menu.current = digit;
            choice = std::to_string(menu.current);
            key.clear();
            draw::normalColours(ws);
            // Only the last digit is shown, so action 10 appears as 0 while choice holds 10.
            put(ws, 18, answerColumn(menu), choice.substr(choice.size() - 1));
            break;
        }
        // Reached by keys no branch above took, including P when there is just one division to
        // choose.
        ws.screen.beep();
    }
    draw::normalColours(ws);
}

}  // namespace library
