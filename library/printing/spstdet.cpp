// SPSTDET: the table of a form's detail or stub fields with their column and longest print.
#include "library/printing/formtables.h"
#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"

namespace library {

namespace {

// Screen columns that bound the table's cells. The texts below start at 5, 40 and 60, one inside
// each cell, so moving a bound means checking those as well.
const std::vector<int> DetailBounds = {1, 35, 55, 79};
constexpr int TitleColour = 15;

// A list that ends early reads as 0 from there on, so its cells are still filled. Just the upper
// end is tested: i must not be negative.
int valueAt(const std::vector<int>& values, int i) {
    return i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0;
}

}  // namespace

// The lists count from 1 and entry 0 is skipped, so five fields need six entries in each. A
// missing name prints as blank.
void SPSTDET(Workstation& ws, const std::string& title, int count, const std::vector<std::string>& names,
             const std::vector<int>& columns, const std::vector<int>& lengths, int mainTitle) {
    platform::Screen& screen = ws.screen;
    screen.clear();
    if (mainTitle == 0) {
        screen.setForeground(TitleColour);
        screen.locate(screen.cursorRow(), 25);
        screen.print("Statement Form Initialization");
        screen.setForeground(7);
        screen.newLine();
    }
    screen.newLine();
    screen.setForeground(TitleColour);
    // A 10-character title starts at 40 - 5 = 35; from 80 characters on the difference is 0 or
    // less and column 1 is used.
    screen.locate(screen.cursorRow(), std::max(1, RoundHalfEven(40 - title.size() / 2.0)));
    screen.print(title);
    screen.newLine();

    draw::ruleLine(ws, draw::tableRule(ws, DetailBounds, 0, 9, 4, 1));
    draw::tableRow(ws, DetailBounds, {{5, "Field Name"}, {40, "Column #"}, {60, "Max. Print Length"}});
    draw::ruleLine(ws, draw::tableRule(ws, DetailBounds, 8, 9, 8, 8));
    for (int i = 1; i <= count; ++i) {
        const std::string name = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : "";
        draw::tableRow(ws, DetailBounds,
                       {{5, name}, {40, FormPosition(valueAt(columns, i))}, {60, FormPosition(valueAt(lengths, i))}});
    }
    draw::ruleLine(ws, draw::tableRule(ws, DetailBounds, 2, 9, 6, 3));
    draw::normalColours(ws);
}

}  // namespace library
