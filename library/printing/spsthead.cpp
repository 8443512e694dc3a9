// SPSTHEAD: the table of a form's header fields with their line, column and longest print.
#include "library/printing/formtables.h"
#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"

namespace library {

namespace {

// Cell bounds as screen columns, one cell more than the detail table has, for the line number.
const std::vector<int> HeaderBounds = {1, 30, 45, 60, 79};
constexpr int TitleColour = 15;

// Returns 0 past the end of the list, so lists of unequal length can share one loop; i must not be
// negative.
int valueAt(const std::vector<int>& values, int i) {
    return i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0;
}

}  // namespace

// Any number outside 1 to 8, such as 0 or 9, counts as a statement. The name for 7 already
// contains "Form Setup", and the caller's subtitle follows it.
std::string FormTypeName(int formType) {
    switch (formType) {
        case 1: return "Invoice";
        case 2: return "Picking Slip";
        case 3: return "Packing Slip";
        case 4: return "Receipt";
        case 5: return "Employee Cheque";
        case 6: return "Vendor";
        case 7: return "Purchase Order Form Setup";
        case 8: return "Employee Deposit Slip";
        default: return "Statement";
    }
}

// Shared with the detail table, so a change of width here shifts the numbers in both.
std::string FormPosition(int value) { return PadToWidth(std::to_string(value), 3); }

// Unlike SPSTDET this does not clear the screen: it moves two lines on from the cursor and draws
// there. The four lists count from 1, with entry 0 unused.
void SPSTHEAD(Workstation& ws, const std::string& subtitle, int count, const std::vector<std::string>& names,
              const std::vector<int>& lines, const std::vector<int>& columns, const std::vector<int>& lengths,
              int formType) {
    platform::Screen& screen = ws.screen;
    screen.newLine();
    screen.newLine();
    const std::string title = FormTypeName(formType) + " " + subtitle;
    screen.setForeground(TitleColour);
    // Type 1 with the subtitle "Header" gives "Invoice Header", 14 characters, which starts at 40
    // - 7 = 33.
    screen.locate(screen.cursorRow(), std::max(1, RoundHalfEven(40 - title.size() / 2.0)));
    screen.print(title);
    screen.newLine();

    draw::ruleLine(ws, draw::tableRule(ws, HeaderBounds, 0, 9, 4, 1));
    draw::tableRow(ws, HeaderBounds, {{5, "Field Name"}, {35, "Line #"}, {50, "Column #"}, {62, "Max. Print Length"}});
    draw::ruleLine(ws, draw::tableRule(ws, HeaderBounds, 8, 9, 8, 8));
    for (int i = 1; i <= count; ++i) {
        const std::string name = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : "";
        // The numbers start at 36, 52 and 68, further right than their headings at 35, 50 and 62,
        // but within the same cells.
        draw::tableRow(ws, HeaderBounds,
                       {{5, name},
                        {36, FormPosition(valueAt(lines, i))},
                        {52, FormPosition(valueAt(columns, i))},
                        {68, FormPosition(valueAt(lengths, i))}});
    }
    draw::ruleLine(ws, draw::tableRule(ws, HeaderBounds, 2, 9, 6, 3));
    draw::normalColours(ws);
}

}  // namespace library
