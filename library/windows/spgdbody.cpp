// SPGDBODY: the header strip and the framed, titled column table of an entry grid.
#include <algorithm>

#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

// From top downwards come the top line, the titles, a rule, bodyRows blank rows and the bottom
// line, bodyRows + 4 rows in all. Columns, titles and widths count from element 1.
void SPGDBODY(Workstation& ws, int top, int bodyRows, int headerCount, const std::vector<std::string>& headers,
              int columnCount, std::vector<std::string>& titles, const std::vector<int>& widths,
              std::vector<int>& answerColumns) {
    using draw::box;
    using draw::put;
    using draw::repeat;
    // The strip goes on the row where the cursor stands, so the caller places the cursor before
    // the call.
    DrawHeaderStrip(ws, headerCount, headers, answerColumns);
    // The caller's vector is lengthened so that each column has a title to index; an added one is
    // empty.
    if (titles.size() < static_cast<size_t>(columnCount) + 1) titles.resize(static_cast<size_t>(columnCount) + 1);
    const auto width = [&](int i) {
        return i < static_cast<int>(widths.size()) ? std::max(0, widths[static_cast<size_t>(i)]) : 0;
    };

    int tableWidth = 0;
    // Each column takes its width and one more for the vertical after it; the left edge is not in
    // the sum.
    for (int i = 1; i <= columnCount; ++i) tableWidth += width(i) + 1;
    tableWidth = std::min(tableWidth, 78);
    // Widths 10 and 20 give a table width of 32, so the left edge is at column 24 and the right
    // edge at 56. The limit of 78 above keeps this at column 1 or more; put clips what runs past
    // the screen.
    const int left = RoundHalfEven((78 - tableWidth) / 2.0 + 1);

    const int frame = draw::colour(ws, frameColour), background = draw::colour(ws, backgroundColour);
    const auto frameText = [&](int row, int col, const std::string& text) {
        ws.screen.setColour(frame, background);
        put(ws, row, col, text);
    };
    // A horizontal line: first piece, then per column its width of `fill` and a joint.
    const auto rule = [&](int row, int first, int fill, int joint, int last) {
        std::string text = box(ws, first);
        for (int i = 1; i <= columnCount; ++i) text += repeat(box(ws, fill), width(i)) + box(ws, i < columnCount ? joint : last);
        frameText(row, left, text);
    };

    rule(top, 0, 9, 22, 1);

    int col = left;
    frameText(top + 1, col, box(ws, 8));
    ++col;
    for (int i = 1; i <= columnCount; ++i) {
        std::string& title = titles[static_cast<size_t>(i)];
        // A title under half its column's width is letter-spaced, such as 4 characters in a width
        // of 10, and the spaced form stays in the caller's vector.
        if (static_cast<double>(title.size()) < width(i) / 2.0) title = LetterSpaced(title);
        const std::string shown = title.substr(0, static_cast<size_t>(width(i)));
        // Halves round to the even number: 7 characters in a width of 10 get 2 blanks before them
        // (1.5), and 5 characters also get 2 (2.5).
        const int p = std::max(0, RoundHalfEven((width(i) - static_cast<int>(shown.size())) / 2.0));
        ws.screen.setColour(draw::colour(ws, highlightForeground), draw::colour(ws, highlightBackground));
        put(ws, top + 1, col, PadToWidth(std::string(static_cast<size_t>(p), ' ') + shown, width(i)));
        col += width(i);
        frameText(top + 1, col, box(ws, i < columnCount ? 19 : 8));
        ++col;
    }

    rule(top + 2, 7, 9, 26, 5);

    for (int r = top + 3; r <= top + 2 + bodyRows; ++r) {
        col = left;
        frameText(r, col, box(ws, 8));
        ++col;
        for (int i = 1; i <= columnCount; ++i) {
            draw::normalColours(ws);
            put(ws, r, col, std::string(static_cast<size_t>(width(i)), ' '));
            col += width(i);
            frameText(r, col, box(ws, i < columnCount ? 19 : 8));
            ++col;
        }
    }

    rule(top + 3 + bodyRows, 2, 9, 24, 3);
    draw::normalColours(ws);
}

}  // namespace library
