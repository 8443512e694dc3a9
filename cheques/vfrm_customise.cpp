// The customise screens of the forms set-up: the header block, the detail stub and the
// summary stub, each a table of positions edited field by field. Only a confirmed summary
// screen leaves them, and the layout is written then.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cheques/vfrm.h"
#include "cheques/vfrm_program.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/printing/formtables.h"

namespace cheques::vfrm {

using library::Workstation;

namespace {

// One place the operator types into; a field of a screen is one or two of them (a header
// field's line and column, a summary field's caption and column).
struct Cell {
    enum class Kind { Number, Text, YesNo };
    int row = 0, column = 0, width = 0;
    Kind kind = Kind::Number;
    std::function<std::string()> value;             // the text the edit starts from
    std::function<bool(const std::string&)> take;   // stores a good answer; false: asked again
    std::function<void()> show;                     // the cell, and its line, as it stands
    std::function<void()> enter;                    // drawn before the edit (may be empty)
    std::string prompt;                             // row 23 while the cell is edited
    std::string hint;                               // row 24 while the cell is edited ("" keeps it)
};
using Field = std::vector<Cell>;

// Where the keys of a screen lead: to a field, past the last field, or back a screen.
struct Move {
    // Equals last + 1 when pastLast is set, so test back and pastLast before using it as an index.
    int field = 0;
    bool pastLast = false;
    bool back = false;
};

// Fits the three columns that a number cell is given. The message below repeats the limit in words
// and has to change with it.
constexpr int MostPosition = 999;
const std::string WholeNumberMessage = "Enter a whole number from 0 to 999.";

// The values are used in arithmetic: run adds or subtracts 1 to change screens and stops once the
// value is beyond SummaryScreen.
enum Screen { HeaderScreen, DetailScreen, SummaryScreen };

// Rows of the lines under the detail and summary tables.
constexpr int FirstDetailRow = 16, MaxLinesRow = 17, SeparationRow = 18, MessageRow = 19;
// Header fields sit at row k + 6, detail and summary fields at k + 5; these rows lie under the
// summary table. The last three are blanked while the stubs are not blank.
constexpr int DescriptionLineRow = 14, SummaryLineRow = 15, PhysicalLinesRow = 16, BlankStubsRow = 17,
              PitchRow = 18, HeaderLineTextRow = 19, HeaderLineRowRow = 20, HeaderLineColumnRow = 21;

std::string digits(int value) { return std::to_string(value); }

// The keys that end a field, on all three screens.
Move MoveSetupField(const Workstation& ws, const std::string& key, int current, int last) {
    // Enter arrives as an empty key; the first test keeps it from matching a key code that is
    // itself empty.
    const auto is = [&](library::KeySlot slot) { return !key.empty() && key == ws.state.keyCodes[slot]; };
    Move m;
    // A key that matches none of the tests below leaves the move at the current field, which is
    // then edited again.
    m.field = current;
    if (key.empty() || is(library::keyDown)) {
        // On the last field this gives last + 1, which sets pastLast and so leads to the
        // confirming question.
        m.field = current + 1;   // Enter after the field's last cell, or down
    } else if (is(library::keyUp)) {
        m.field = std::max(0, current - 1);
    } else if (is(library::keyHome)) {
        m.field = 0;
    } else if (is(library::keyEnd)) {
        m.field = last;
    } else if (is(library::keyPageUp)) {
        m.field = 0;
        // Only a request: runScreen decides whether there is a screen to go back to, and on the
        // header screen uses field 0 instead.
        m.back = true;
    } else if (is(library::keyPageDown) || is(library::keyExit)) {
        // The exit key is treated as page down here and does not abandon the edits; runScreen
        // tells the two apart afterwards.
        m.field = last + 1;
    }
    m.pastLast = m.field > last;
    return m;
}

// Edits the caller's layout in place and leaves the reading and writing of records to
// CustomiseLayout. fields() describes a screen as cells whose functions read, store and redraw one
// value each; draw shows them all, and runScreen passes them to editField one field at a time. The
// layout has to outlive the object and its cells.
class CustomiseScreens {
public:
    CustomiseScreens(Workstation& ws, const FormsSetup& setup, ChequeFormLayout& layout)
        : ws_(ws), word_(setup.chequeWord()), caption_(setup.chequeCaption()), layout_(layout) {}

    // The three screens until the summary screen is confirmed.
    void run() {
        // Next from the summary screen gives 3 and ends the loop. Back from the detail screen
        // gives 0, and the header screen does not return Back, so the value stays at 0 or above.
        int screen = HeaderScreen;
        while (screen <= SummaryScreen) screen += runScreen(screen) == End::Back ? -1 : 1;
    }

private:
    enum class End { Next, Back };

    End runScreen(int screen) {
        draw(screen);
        int current = 0;
        for (;;) {
            // Built anew each time: the summary's header lines come and go with blankStubs.
            std::vector<Field> all = fields(screen);
            const int last = static_cast<int>(all.size()) - 1;
            // Needed when blank stubs go from "Y" to "N" and the edit ends with the End key: the
            // move was worked out from the longer list and points at a header-line question that
            // has gone. It then lands on the new last field, the pitch.
            current = std::min(current, last);
            const std::string key = editField(all[static_cast<size_t>(current)]);
            const Move m = MoveSetupField(ws_, key, current, last);
            if (m.back) {
                if (screen > HeaderScreen) return End::Back;
                current = 0;
                continue;
            }
            if (!m.pastLast) {
                current = m.field;
                continue;
            }
            // Page down skips the question on the first two screens. Enter or down on the last
            // field and the exit key ask it on all three, and on the summary screen page down asks
            // too.
            if (screen < SummaryScreen && !key.empty() && key == ws_.state.keyCodes[library::keyPageDown])
                return End::Next;
            if (confirmed(screen)) return End::Next;
            // A no goes back to the first field with the new values kept; the layout is not read
            // again.
            current = 0;
        }
    }

    bool confirmed(int screen) {
        // Both rows are cleared because the last cell's prompt may still be on row 23 and the
        // question goes on row 24.
        ShowHint(ws_, 23, "");
        ShowHint(ws_, 24, "");
        int column = 0;
        std::string answer;
        library::SPYESNO(ws_, "Are the above correct", 24, column, -1, answer,
                         ws_.state.colours[library::normalColour]);
        // The question overwrote row 24, and after a no the operator stays on this screen, so the
        // hint is put back before the answer is looked at.
        ShowHint(ws_, 24, screenHint(screen));
        return answer == "Y";
    }

    std::string screenHint(int screen) const {
        return screen == HeaderScreen ? "If either line or column equals zero, field will not be printed."
                                      : "If column equals zero, field will not be printed.";
    }

    // --- Editing --------------------------------------------------------------------

    std::string editField(Field& field) {
        // Enter goes on to the next cell of the field; another key ends the field at once. Down in
        // a header field's line cell therefore goes to the next field's line and passes over the
        // column. The value just typed is already stored by then.
        for (Cell& cell : field) {
            const std::string key = editCell(cell);
            if (!key.empty()) return key;
        }
        return {};
    }

    std::string editCell(Cell& cell) {
        // Runs before the edit so that the cell can redraw its row first: the separation wipes its
        // sentence, and a header line puts up its own label.
        if (cell.enter) cell.enter();
        ShowHint(ws_, 23, cell.prompt);
        if (!cell.hint.empty()) ShowHint(ws_, 24, cell.hint);
        library::FieldEdit edit;
        for (;;) {
            // Cleared on each pass, so a refused answer is dropped and the edit starts again from
            // the stored value, unlike askNumber, which offers the typed text again.
            edit = {};
            edit.row = cell.row;
            edit.column = cell.column;
            edit.width = cell.width;
            edit.numeric = cell.kind == Cell::Kind::Number ? -1 : 0;
            edit.yesNo = cell.kind == Cell::Kind::YesNo ? -1 : 0;
            // The screens move by the key that ended the edit, so the exit mode is set here and
            // exitKey is returned below; askNumber does neither.
            edit.exitMode = -1;
            edit.clearWidth = cell.width;
            edit.text = cell.value();
            library::SPINPUT(ws_, edit);
            NormalColours(ws_);
            // The answer is judged before the key: even the exit key leaves a cell only once its
            // content is accepted.
            if (cell.take(edit.text)) break;
        }
        if (!cell.hint.empty()) ShowHint(ws_, 24, screenHint(screen_));
        // Shows the stored value and not the typed text, so "007" turns into "7" and a blank
        // number into "0" in a table cell.
        cell.show();
        return edit.exitKey;
    }

    // Refuses an answer: a beep and the message on row 24 until space, then the hint again.
    bool refuse(const std::string& message) {
        // Returns false in every case, so that a take or check function can give the message and
        // the refusal in one expression.
        ws_.screen.beep();
        library::SPSPACE(ws_, message, 24, ws_.state.colours[library::messageColour]);
        ShowHint(ws_, 24, screenHint(screen_));
        return false;
    }

    void put(int row, int column, const std::string& text) {
        NormalColours(ws_);
        ws_.screen.printAt(row, column, text);
    }

    // A position 0..999 at row, column, stored into `target`; `check` may refuse it further.
    Cell number(int row, int column, int16_t& target, std::function<void()> show,
                std::function<bool(int)> check = {}) {
        // The functions hold a reference to `target`, a member of the layout, and not to the cell,
        // so cells can be copied and the field list rebuilt between edits without losing what was
        // typed.
        Cell c;
        c.row = row;
        c.column = column;
        c.width = 3;
        c.value = [&target] { return digits(target); };
        c.take = [this, &target, check](const std::string& text) {
            int v = 0;
            // WholeNumber lets values up to 32767 through, so the limit is applied here. A blank
            // entry becomes 0, the value that keeps a field from being printed.
            if (!WholeNumber(text, v) || v > MostPosition) return refuse(WholeNumberMessage);
            // The check sees the new value while `target` still holds the old one. It has to beep
            // or show a message itself, as nothing is reported here.
            if (check && !check(v)) return false;
            target = static_cast<int16_t>(v);
            return true;
        };
        c.show = std::move(show);
        return c;
    }

    // A table cell, redisplayed in 4 columns.
    Cell tableNumber(int row, int column, int16_t& target) {
        // One column wider than the field, so "12" is shown with two blanks after it and covers
        // what was left of a longer number.
        return number(row, column, target,
                      [this, row, column, &target] { put(row, column, library::PadToWidth(digits(target), 4)); });
    }

    Cell text(int row, int column, int width, std::string& target, std::function<void()> show) {
        Cell c;
        c.kind = Cell::Kind::Text;
        c.row = row;
        c.column = column;
        c.width = width;
        // Trailing blanks are taken off for the edit and put back by take, so the stored text has
        // its fixed width: "Total" in a caption of 12 is stored with 7 blanks after it. Blank text
        // is accepted.
        c.value = [&target] { return library::TrimRight(target); };
        c.take = [&target, width](const std::string& typed) {
            target = library::PadToWidth(typed, width);
            return true;
        };
        c.show = std::move(show);
        return c;
    }

    // A line of text followed by its number: "First detail line to be printed at line 19".
    Cell lineNumber(int row, const std::string& label, int16_t& target, std::function<bool(int)> check = {}) {
        // The label starts in column 1 and ends in a blank, so the number belongs right after it:
        // the first detail line's label has 40 characters and its number is typed from column 41.
        const int column = static_cast<int>(label.size()) + 1;
        return number(row, column, target, [this, row, label, &target] {
            put(row, 1, library::PadToWidth(label + digits(target), 78));
        }, std::move(check));
    }

    // --- The screens ----------------------------------------------------------------

    void draw(int screen) {
        // Set before anything else, because refuse and editCell take the row 24 hint from screen_
        // and not from a parameter.
        screen_ = screen;
        NormalColours(ws_);
        ws_.screen.setCursorVisible(false);
        if (screen == HeaderScreen) {
            ws_.screen.clear();
            ws_.screen.locate(1, 1);
            // The lists start with one unused entry so that index k is field k, as in the layout's
            // own arrays.
            std::vector<std::string> names(1);
            std::vector<int> rows(1), columns(1), widths(1);
            for (int k = 1; k <= HeaderFields; ++k) {
                names.push_back(headerCaption(k));
                rows.push_back(layout_.headerRow[k]);
                columns.push_back(layout_.headerColumn[k]);
                widths.push_back(HeaderWidths[k]);
            }
            library::SPSTHEAD(ws_, caption_ + " Information", HeaderFields, names, rows, columns, widths, 6);
        } else if (screen == DetailScreen) {
            std::vector<std::string> names(DetailCaptions.begin(), DetailCaptions.end());
            std::vector<int> columns(1), widths(DetailWidths.begin(), DetailWidths.end());
            for (int k = 1; k <= DetailFields; ++k) columns.push_back(layout_.detailColumn[k]);
            library::SPSTDET(ws_, "Detail Stub Information", DetailFields, names, columns, widths, 1);
        } else {
            std::vector<std::string> names(1);
            std::vector<int> columns(1), widths(1);
            for (int k = 1; k <= SummaryFields; ++k) {
                names.push_back(layout_.summaryLabel[k]);
                columns.push_back(layout_.summaryColumn[k]);
                widths.push_back(12);
            }
            library::SPSTDET(ws_, "Summary Stub Information", SummaryFields, names, columns, widths, 1);
        }
        // The values are drawn by the same functions that redraw a cell after its edit, so the
        // first display and later ones agree.
        for (Field& field : fields(screen))
            for (Cell& cell : field) cell.show();
        // The header-line cells all draw on row 19, so after the loop the last of them would be
        // left standing; this puts line one back.
        if (screen == SummaryScreen) showHeaderLineBlock();
        ShowHint(ws_, 24, screenHint(screen));
    }

    // The order of the list is the order in which Enter, up and down travel, and its last entry is
    // where the End key goes.
    std::vector<Field> fields(int screen) {
        std::vector<Field> all;
        if (screen == HeaderScreen) {
            for (int k = 1; k <= HeaderFields; ++k)
                all.push_back({tableNumber(k + 6, 36, layout_.headerRow[k]), tableNumber(k + 6, 52, layout_.headerColumn[k])});
        } else if (screen == DetailScreen) {
            detailFields(all);
        } else {
            summaryFields(all);
        }
        return all;
    }

    void detailFields(std::vector<Field>& all) {
        for (int k = 1; k <= DetailFields; ++k) all.push_back({tableNumber(k + 5, 40, layout_.detailColumn[k])});
        all.push_back({lineNumber(FirstDetailRow, "First detail line to be printed at line ", layout_.firstDetailLine)});

        all.push_back({number(MaxLinesRow, 12, layout_.maxDetailLines, [this] {
            // Zero is shown as three blanks inside the sentence, other values right-justified, so
            // 5 takes the columns of "  5". "Maximum of " has 11 characters, which puts the edit
            // at column 12.
            const std::string n = layout_.maxDetailLines == 0 ? "   " : library::RightJustify(digits(layout_.maxDetailLines), 3);
            put(MaxLinesRow, 1, library::PadToWidth("Maximum of " + n + " detail lines to be printed per form.", 78));
        })});

        const std::string separatedBy = caption_ + " detail to be separated by ";
        Cell separation = number(SeparationRow, static_cast<int>(separatedBy.size()) + 1, layout_.detailSeparation,
                                 [this, separatedBy] {
                                     put(SeparationRow, 1, library::PadToWidth(separatedBy + separationText(), 78));
                                 });
        // Replaces the 3 columns that number() gives, since the choice is a single digit.
        separation.width = 1;
        // The row usually shows words such as "a blank line." where the digit is typed, so they
        // are wiped first; show writes the sentence again from the stored digit.
        separation.enter = [this, separatedBy] { put(SeparationRow, 1, library::PadToWidth(separatedBy, 78)); };
        separation.hint = "Enter '1' for blank line, '2' for printed line or '3' for nothing.";
        all.push_back({separation});

        // "General Message: " has 17 characters, so the text is edited from column 18, exactly
        // where show prints it.
        all.push_back({text(MessageRow, 18, 34, layout_.generalMessage, [this] {
            put(MessageRow, 1, library::PadToWidth("General Message: " + layout_.generalMessage, 78));
        })});
    }

    std::string separationText() const {
        if (layout_.detailSeparation == 1) return "a blank line.";
        if (layout_.detailSeparation == 2) return "a printed line.";
        return "nothing.";
    }

    void summaryFields(std::vector<Field>& all) {
        const std::vector<std::string> prompts = {"",
                                                  "Enter " + caption_ + " Date",
                                                  "Enter " + caption_ + " Number",
                                                  "Enter Total Due",
                                                  "Enter Total Gross Amount",
                                                  "Enter Total Discounts",
                                                  "Enter Total Debits",
                                                  "Enter Total " + caption_ + " Amount"};
        for (int k = 1; k <= SummaryFields; ++k) {
            const int row = k + 5;
            // Caption and column form one field with a common prompt: Enter goes from the caption
            // at column 5 to the number at column 40, both on row k + 5.
            Cell label = text(row, 5, 12, layout_.summaryLabel[k], [this, row, k] { put(row, 5, layout_.summaryLabel[k]); });
            Cell column = tableNumber(row, 40, layout_.summaryColumn[k]);
            label.prompt = column.prompt = prompts[static_cast<size_t>(k)];
            all.push_back({label, column});
        }
        all.push_back({lineNumber(DescriptionLineRow, "Summary description line to be printed at line ",
                                  layout_.summaryDescriptionLine)});
        all.push_back({lineNumber(SummaryLineRow, "Summary detail line to be printed at line ", layout_.summaryDetailLine)});
        all.push_back({lineNumber(PhysicalLinesRow, "Number of physical lines on " + word_ + ": ", layout_.linesPerForm,
                                  [this](int lines) {
                                      // The form must reach at least to the summary detail line:
                                      // with that at 40, an entry of 39 is refused and 40
                                      // accepted. refuse supplies the false.
                                      return lines >= layout_.summaryDetailLine || refuse(caption_ + " line in use.");
                                  })});

        const std::string stubsQuestion = "Are blank " + word_ + " stubs being used? ";
        Cell stubs;
        stubs.kind = Cell::Kind::YesNo;
        stubs.row = BlankStubsRow;
        stubs.column = static_cast<int>(stubsQuestion.size()) + 1;
        stubs.width = 1;
        stubs.value = [this] { return layout_.blankStubs; };
        stubs.take = [this](const std::string& typed) {
            // Other text, an empty answer included, is asked again without a beep or message; the
            // prompt on row 23 already names the two letters.
            if (typed != "Y" && typed != "N") return false;
            layout_.blankStubs = typed;
            return true;
        };
        stubs.show = [this, stubsQuestion] {
            put(BlankStubsRow, 1, library::PadToWidth(stubsQuestion + layout_.blankStubs, 78));
            // The answer decides whether rows 19 to 21 are in use, so they are filled or blanked
            // at once; runScreen adds or drops the matching fields on its next pass.
            showHeaderLineBlock();
        };
        stubs.prompt = "Enter 'Y'es or 'N'o.";
        all.push_back({stubs});

        const std::string printedIn = caption_ + " to be printed in ";
        Cell pitch = number(PitchRow, static_cast<int>(printedIn.size()) + 1, layout_.charactersPerInch,
                            [this, printedIn] {
                                put(PitchRow, 1, library::PadToWidth(printedIn + digits(layout_.charactersPerInch) +
                                                                         " characters per inch.", 78));
                            },
                            [this](int v) {
                                // Judged after the general 0 to 999 test, so a blank entry arrives
                                // as 0 and is refused with only a beep; the prompt on row 23 stays
                                // to explain.
                                if (v == 10 || v == 12) return true;
                                ws_.screen.beep();
                                return false;
                            });
        pitch.width = 2;
        pitch.prompt = "Enter '10' or '12'.";
        all.push_back({pitch});

        // The header-line fields come last in the list, so their coming and going leaves the index
        // of every earlier field unchanged.
        if (layout_.blankStubs != "Y") return;
        for (int k = 1; k <= HeaderLines; ++k) {
            Cell line = text(HeaderLineTextRow, 29, 30, layout_.headerLine[k], [this, k] { showHeaderLine(k); });
            // All these lines share row 19, so each one draws its own label and text just before
            // it is edited, over the line before it.
            line.enter = line.show;
            all.push_back({line});
        }
        all.push_back({lineNumber(HeaderLineRowRow, headerRowLabel(), layout_.headerLineRow)});
        all.push_back({lineNumber(HeaderLineColumnRow, headerColumnLabel(), layout_.headerLineColumn)});
    }

    std::string headerRowLabel() const { return "Enter Row for " + caption_ + " Header Line One: "; }
    std::string headerColumnLabel() const { return "Enter Column for " + caption_ + " Header Line One: "; }

    // Header line k's question on its row, with the line as it stands.
    void showHeaderLine(int k) {
        const std::string label = "Enter " + caption_ + " Header Line " + digits(k) + ": ";
        put(HeaderLineTextRow, 1, library::PadToWidth(library::PadToWidth(label, 28) + layout_.headerLine[k], 78));
    }

    // The header-line questions are there only while the stubs are blank.
    void showHeaderLineBlock() {
        if (layout_.blankStubs == "Y") {
            showHeaderLine(1);
            put(HeaderLineRowRow, 1, library::PadToWidth(headerRowLabel() + digits(layout_.headerLineRow), 78));
            put(HeaderLineColumnRow, 1, library::PadToWidth(headerColumnLabel() + digits(layout_.headerLineColumn), 78));
        } else {
            // Only the display is cleared. The header lines stay in the layout in memory, so going
            // back to "Y" before leaving the screens shows them again.
            for (int row : {HeaderLineTextRow, HeaderLineRowRow, HeaderLineColumnRow}) put(row, 1, std::string(78, ' '));
        }
    }

    // The numbering is shared with headerRow, headerColumn and HeaderWidths, so a case cannot be
    // moved without moving the entries there. Numbers not listed fall to the amount in letters.
    std::string headerCaption(int k) const {
        const bool zip = ws_.state.countryCode == "U";
        switch (k) {
            case 1: return "Vendor Code";
            case 2: return "Vendor Name";
            case 3: return "Vendor Address 1";
            case 4: return "Vendor Address 2";
            case 5: return "Vendor Address 3";
            case 6: return zip ? "Vendor Zip Code" : "Vendor Postal Code";
            case 7: return "Company Name";
            case 8: return "Company Address 1";
            case 9: return "Company Address 2";
            case 10: return "Company Address 3";
            case 11: return zip ? "Company Zip Code" : "Company Postal Code";
            case 12: return caption_ + " Number";
            case 13: return caption_ + " Date";
            case 14: return caption_ + " Amount (numeric)";
            default: return caption_ + " Amount (letters)";
        }
    }

    // Entry 0 is unused and entry k belongs to caption k of headerCaption: 6 columns for the
    // vendor code, 30 for the amount in letters.
    static constexpr std::array<int, HeaderFields + 1> HeaderWidths = {0, 6, 30, 30, 30, 30, 14, 30, 30, 30, 30, 14, 6, 9, 13, 30};
    // In step with DetailWidths and the layout's detailColumn; a change of order in one has to be
    // made in all three.
    static inline const std::array<std::string, DetailFields + 1> DetailCaptions = {
        "", "Invoice Number", "Purchase Order Number", "Invoice Date", "Invoice Amount", "Comment",
        "Amount Applied", "Discount", "Debit Applied", "Amount Paid"};
    static constexpr std::array<int, DetailFields + 1> DetailWidths = {0, 6, 7, 9, 10, 30, 10, 9, 9, 10};

    Workstation& ws_;
    const std::string word_, caption_;
    // A reference, so each accepted answer changes CustomiseLayout's own layout at once; run has
    // nothing to hand back.
    ChequeFormLayout& layout_;
    int screen_ = HeaderScreen;
};

}  // namespace

void FormsSetup::CustomiseLayout() {
    NormalColours(ws_);
    ws_.screen.clear();
    ws_.screen.setCursorVisible(false);
    // The parameter file is open only during this read and the write below, not while the operator
    // types. The edits live in this local copy, so if the program stops before run returns, the
    // stored layout is unchanged.
    ChequeFormLayout layout = ReadChequeLayout(ws_, ws_.state.countryCode);
    CustomiseScreens(ws_, *this, layout).run();
    WriteChequeLayout(ws_, layout);
    // The menu window opens over the summary screen: its hints go.
    ShowHint(ws_, 23, "");
    ShowHint(ws_, 24, "");
}

}  // namespace cheques::vfrm
