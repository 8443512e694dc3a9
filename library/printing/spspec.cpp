// SPSPEC: the report selection screen on which a report asks for its selections.
#include "library/printing/printing.h"
#include "library/windows/windowdraw.h"

namespace library {

// Draws the frame from the top down with the prompts inside it and hands back where the answers
// go; reading them is left to the caller. Up to 19 prompts fit, the last on row 21 above the
// bottom line.
void SPSPEC(Workstation& ws, const std::string& title, int count, const std::vector<std::string>& prompts,
            std::vector<int>& answerColumns) {
    using draw::box;
    using draw::put;
    using draw::repeat;
    platform::Screen& screen = ws.screen;
    const int frame = draw::colour(ws, frameColour), normal = draw::colour(ws, normalColour);
    screen.setBackground(draw::colour(ws, backgroundColour));
    screen.setBorder(draw::colour(ws, borderColour));
    screen.clear();
    // One extra element because index 0 is unused. An empty prompt's entry keeps its old value, or
    // 0 if just added.
    if (answerColumns.size() < static_cast<size_t>(count) + 1) answerColumns.resize(static_cast<size_t>(count) + 1);

    const int titleLength = static_cast<int>(title.size());
    screen.setForeground(frame);
    // For a title of 10 characters the line fills columns 2 to 65 and the title with its blanks 66
    // to 77, up to the corner piece.
    put(ws, 1, 1, box(ws, 0) + repeat(box(ws, 9), 74 - titleLength));
    screen.setForeground(normal);
    put(ws, 1, 76 - titleLength, " " + title + " ");
    screen.setForeground(frame);
    put(ws, 1, 78, box(ws, 9) + box(ws, 1));

    const auto sides = [&](int row) {
        screen.setForeground(frame);
        put(ws, row, 1, box(ws, 8));
        put(ws, row, 79, box(ws, 8));
    };
    for (int row = 2; row <= 21; ++row) sides(row);
    for (int i = 1; i <= count; ++i) {
        // A prompts vector shorter than count is allowed: the missing elements count as empty.
        const std::string& prompt = i < static_cast<int>(prompts.size()) ? prompts[static_cast<size_t>(i)] : std::string();
        if (prompt.empty()) continue;
        const int row = 2 + i;
        screen.setForeground(normal);
        put(ws, row, 5, prompt + "?");
        // "Month" fills columns 5 to 9, the "?" 10, a blank 11, so the answer starts at 12.
        answerColumns[static_cast<size_t>(i)] = 5 + static_cast<int>(prompt.size()) + 2;
    }
    screen.setForeground(frame);
    put(ws, 22, 1, box(ws, 2) + repeat(box(ws, 9), 77) + box(ws, 3));
    draw::normalColours(ws);
}

}  // namespace library
