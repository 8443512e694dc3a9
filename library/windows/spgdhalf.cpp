// SPGDHALF: the header strip of highlighted labels and the full-width two-part panel of an
// entry screen. The strip is shared with SPGDBODY.
#include <algorithm>

#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace library {

namespace {

// A label made up of plus signs keeps its room in the strip but shows as blanks, unless it is the
// last one.
bool isPlaceholder(const std::string& label) {
    return !label.empty() && label.find_first_not_of('+') == std::string::npos;
}

// Characters of the caption: the label up to its first pair of blanks.
int captionLength(const std::string& label) {
    // A single blank does not end the caption: "Due date  " gives 8.
    const size_t pair = label.find("  ");
    return static_cast<int>(pair == std::string::npos ? label.size() : pair);
}

// The blank on each side makes a label two columns wider than its text, which the width sums below
// rely on.
void highlighted(Workstation& ws, const std::string& label) {
    ws.screen.setColour(draw::colour(ws, highlightForeground), draw::colour(ws, highlightBackground));
    ws.screen.print(" " + label + " ");
}

}  // namespace

// Writes the labels on the cursor's row: all but the last from the cursor onwards with equal gaps,
// the last set from the right. answerColumns receives, for each label, the column one blank after
// its caption. labels must hold elements 1 to count.
void DrawHeaderStrip(Workstation& ws, int count, const std::vector<std::string>& labels, std::vector<int>& answerColumns) {
    if (count <= 0) return;
    if (answerColumns.size() < static_cast<size_t>(count) + 1) answerColumns.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) answerColumns[static_cast<size_t>(i)] = 0;
    const auto label = [&](int i) -> const std::string& { return labels[static_cast<size_t>(i)]; };
    platform::Screen& screen = ws.screen;
    const int row = screen.cursorRow();

    // The last (or only) label ends at column 78.
    const auto writeLast = [&](int i) {
        // A label of 10 characters starts at 67 and with its two blanks fills columns 67 to 78. If
        // its caption is 4 long, the answer column is 67 + 4 + 2 = 73.
        const int start = 77 - static_cast<int>(label(i).size());
        screen.locate(row, std::max(1, start));
        highlighted(ws, label(i));
        answerColumns[static_cast<size_t>(i)] = start + captionLength(label(i)) + 2;
    };

    if (count > 1) {
        int widths = 0;
        for (int i = 1; i <= count; ++i) widths += static_cast<int>(label(i).size()) + 2;
        // The division drops any remainder. Three labels taking 46 columns leave 31, so each gap
        // is 15 and the odd column falls before the last label, which is placed on its own.
        const int gap = std::max(0, (77 - widths) / (count - 1));
        draw::normalColours(ws);
        screen.print(" ");
        for (int i = 1; i < count; ++i) {
            // The column is read before printing, as printing moves the cursor on.
            const int start = screen.cursorCol();
            if (isPlaceholder(label(i))) {
                draw::normalColours(ws);
                screen.print(std::string(label(i).size() + 2, ' '));
            } else {
                highlighted(ws, label(i));
            }
            answerColumns[static_cast<size_t>(i)] = start + captionLength(label(i)) + 2;
            draw::normalColours(ws);
            screen.print(std::string(static_cast<size_t>(gap), ' '));
        }
    }
    writeLast(count);
    draw::normalColours(ws);
}

// Draws the strip on the cursor's row, then a frame over columns 1 to 79 with rowCount rows
// inside. The left part is divider columns wide, which puts the vertical at column divider + 2.
void SPGDHALF(Workstation& ws, int top, int divider, int headerCount, const std::vector<std::string>& headers,
              int rowCount, const std::vector<std::string>& labels, std::vector<int>& answerColumns) {
    using draw::box;
    using draw::put;
    using draw::repeat;
    DrawHeaderStrip(ws, headerCount, headers, answerColumns);

    const int D = divider;
    const int frame = draw::colour(ws, frameColour), background = draw::colour(ws, backgroundColour);
    ws.screen.setColour(frame, background);
    put(ws, top, 1, box(ws, 0) + repeat(box(ws, 9), D) + box(ws, 22) + repeat(box(ws, 9), 76 - D) + box(ws, 1));
    for (int i = 1; i <= rowCount; ++i) {
        const int r = top + i;
        // Rows beyond the supplied labels are drawn with an empty left part.
        const std::string text = i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)] : "";
        ws.screen.setColour(frame, background);
        put(ws, r, 1, box(ws, 8));
        draw::normalColours(ws);
        // With D at 30, a label of 12 gets a blank before it and 17 after, filling columns 2 to
        // 31. A longer label runs on to the right, but the vertical and the blanks drawn next
        // cover the excess, so this order matters.
        put(ws, r, 2, " " + text + std::string(static_cast<size_t>(std::max(0, D - 1 - static_cast<int>(text.size()))), ' '));
        ws.screen.setColour(frame, background);
        put(ws, r, D + 2, box(ws, 19));
        draw::normalColours(ws);
        // Clears the right part up to column 78; with D at 30 that is 46 columns from 33.
        put(ws, r, D + 3, std::string(static_cast<size_t>(std::max(0, 78 - (D + 3) + 1)), ' '));
        ws.screen.setColour(frame, background);
        put(ws, r, 79, box(ws, 8));
    }
    ws.screen.setColour(frame, background);
    put(ws, top + rowCount + 1, 1, box(ws, 2) + repeat(box(ws, 9), D) + box(ws, 24) + repeat(box(ws, 9), 76 - D) + box(ws, 3));
    draw::normalColours(ws);
}

}  // namespace library
