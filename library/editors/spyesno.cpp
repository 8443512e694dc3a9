/*
 * Asks a yes/no question on one row and returns "Y" or "N" in answer. A column of 0 asks for
 * centring, and the column worked out is handed back to the caller through the reference.
 */
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

void SPYESNO(Workstation& ws, const std::string& question, int row, int& column, int erase,
             std::string& answer, int colour) {
    platform::Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;
    answer.clear();
    screen.setForeground(colour > 0 ? colour : colours[normalColour]);

    const int length = static_cast<int>(question.size());
    // Centres the question with the 11 characters of " (y/n)? " and the answer.
    if (column == 0) column = RoundHalfEven((68 - length) / 2.0 + 1);

    screen.locate(row, column);
    screen.setCursorVisible(true);
    screen.print(question);
    screen.print(" (y/n)");
    screen.print("? ");

    const char key = WaitForKeyIn(ws, "Yy1Nn0");

    screen.setForeground(colours[normalColour]);
    screen.setCursorVisible(false);
    // Y, y and 1 mean yes; the other keys let through, N, n and 0, mean no.
    const bool yes = std::string_view("Yy1").find(key) != std::string_view::npos;
    answer.assign(1, yes ? 'Y' : 'N');
    // "No " is padded to three places, so question, 8 places of prompt and answer take length +
    // 11.
    screen.print(yes ? "Yes" : "No ");

    if (erase != 0) {
        screen.setForeground(colours[backgroundColour]);
        screen.locate(row, column);
        screen.print(std::string(static_cast<size_t>(length + 11), ' '));
    }
    screen.setForeground(colours[normalColour]);
}

}  // namespace library
