/*
 * Shows a message with the continue prompt, waits for a blank or Enter, then blanks what it wrote.
 * A message of more than 50 characters puts the prompt on the next row, so row + 1 must be free
 * for it.
 */
#include <algorithm>

#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

void SPSPACE(Workstation& ws, const std::string& message, int row, int colour, ContinuePromptForm form) {
    platform::Screen& screen = ws.screen;
    const auto& colours = ws.state.colours;
    screen.setForeground(colour > 0 ? colour : colours[normalColour]);

    const int length = static_cast<int>(message.size());
    const bool twoRows = length > 50;
    if (twoRows) {
        // A message of 80 characters works out at 0.5, rounded to 0; the max keeps the column at
        // 1.
        const int column = std::max(1, RoundHalfEven((79 - length) / 2.0 + 1));
        screen.printAt(row, column, message);
        const std::string_view prompt =
            form == ContinuePromptForm::InvoicePosting ? continuePrompt.substr(1) : continuePrompt;
        screen.printAt(row + 1, column, prompt);
    } else {
        // Message and prompt are centred together in 80 columns.
        const int column = RoundHalfEven((52 - length) / 2.0 + 1);
        screen.printAt(row, column, message);
        screen.print(continuePrompt);
    }
    screen.setCursorVisible(true);

    WaitForKeyIn(ws, " \r");

    screen.setCursorVisible(false);
    const std::string blanks(79, ' ');
    screen.printAt(row, 1, blanks);
    if (twoRows) screen.printAt(row + 1, 1, blanks);
    // Callers find the normal foreground set and the cursor hidden afterwards, whatever they had
    // before.
    screen.setForeground(colours[normalColour]);
}

}  // namespace library
