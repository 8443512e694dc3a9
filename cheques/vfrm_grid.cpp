// The layout grid: a ruler of numbered columns and numbered rows printed on a cheque form
// (or plain paper), from which the operator reads off the line and column of each box of
// a pre-printed form.
#include <cstdlib>
#include <optional>
#include <string>

#include "cheques/vfrm.h"
#include "cheques/vfrm_program.h"
#include "library/core/workstation.h"
#include "library/printing/printing.h"

namespace cheques {

namespace {

// Both limits stay within three digits, because the answer fields are three characters wide and
// GridLine has room for three digits of a column or row number.
constexpr int MostColumns = 250;
constexpr int MostLines = 150;
// Beyond a wide carriage's 132 columns or a long form's 68 lines the operator confirms.
constexpr int UsualColumns = 132;
constexpr int UsualLines = 68;

// The digits of n without a sign or a leading blank.
std::string NumberText(int n) { return std::to_string(std::abs(n)); }

char digit(const std::string& digits, size_t i) { return i < digits.size() ? digits[i] : ' '; }

}  // namespace

// Rows and columns count from 1, and the result holds exactly one character per column with no
// line end. Column numbers at multiples of five read downwards through rows 1 to 3, so column 125
// shows 1, 2 and 5. Row numbers read across from column 1.
std::string GridLine(int r, int columns, int lines) {
    std::string line;
    for (int c = 1; c <= columns; ++c) {
        const std::string digits = NumberText(c);
        const bool fifth = c % 5 == 0;
        char ch = ' ';
        if (r == 1) {
            ch = digits.back();
            // From 10 upwards a multiple of five gives its first digit here and leaves the others
            // to rows 2 and 3. Column 12 shows 2, but column 15 shows 1 with 5 beneath it.
            if (digits.size() >= 2 && fifth) ch = digits[0];
        } else if (r == 2 || r == 3) {
            if (c == 1) {
                ch = static_cast<char>('0' + r);
            } else {
                ch = fifth ? ':' : ' ';
                if (r == 2 && fifth && digits.size() >= 2) ch = digits[1];
                // This covers every column from 100 on, not just multiples of five: column 123
                // shows 3 in rows 1 and 3 with a blank between.
                if (r == 3 && digits.size() == 3) ch = digits[2];
            }
        } else {
            const std::string row = NumberText(r);
            // The order of these tests matters, since later ones overwrite earlier ones: dots,
            // then colons, then digits. The last row is dotted too, so a 66-line form ends with a
            // row starting "6...:".
            if (r % 5 == 0 || r == lines) ch = '.';
            if (fifth) ch = ':';
            if (c == 1) ch = row.back();
            if (r % 5 == 0) {
                if (c == 1) ch = row[0];
                // The tests on r keep the dots beside shorter numbers, which digit() would
                // otherwise blank. Row 5 starts "5...:", row 25 "25..:" and row 125 "125.:".
                if (c == 2 && r > 9) ch = digit(row, 1);
                if (c == 3 && r > 99) ch = digit(row, 2);
            }
        }
        line += ch;
    }
    return line;
}

namespace vfrm {

namespace {

// The sign is ignored, so -5 and 5 are the same model. The answer only selects the preset form
// length, 60 lines instead of 66.
bool isLaserPrinter(int printerNumber) {
    const int model = std::abs(printerNumber);
    return model == 2 || model == 5 || model == 14;
}

}  // namespace

void FormsSetup::PrintLayoutGrid() {
    int columns = 0, lines = 0, pitch = 10;
    // "No" to the last question redraws the screen and asks everything again. Refusing an unusual
    // size only blanks row 14 and returns to the first question on the same screen.
    for (bool settled = false; !settled;) {
        titledScreen(chequeCaption_ + " Layout Grid", 31);
        text(5, 10, "This selection prints a grid so that you may see where the ");
        text(6, 10, "print positions are for vendor " + chequeWord_ + " printing.");
        for (;;) {
            // Leaving here needs no tidying up, because spooling starts only after the answers are
            // settled.
            if (!yes("Would you like to continue", 8, 10)) return;
            text(10, 10, "How many columns to be printed?");
            columns = askNumber(10, 44, 3, 80, [](int v) { return v >= 1 && v <= MostColumns; });
            text(11, 10, "How many printed lines per form?");
            lines = askNumber(11, 44, 3, isLaserPrinter(ws_.state.printerNumber) ? 60 : 66,
                              [](int v) { return v >= 1 && v <= MostLines; });
            text(12, 10, "How many characters per inch?");
            pitch = askPitch(12, 44);
            if (lines <= UsualLines && columns <= UsualColumns) break;
            if (yes("This is very unusual.  Are you sure", 14, 10)) break;
            text(14, 10, std::string(68, ' '));
        }
        settled = yes("Is the above correct", 15, 10);
    }

    const std::string& codes12 = ws_.state.printerCodes[8];
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, -1);
    library::SPREADY(ws_, 2, -1, 0, 23);
    library::OpenReportChannel(ws_);
    NormalColours(ws_);
    text(23, 1, std::string(79, ' '));
    text(23, 23, "Printing grid - one moment please. ");
    text(24, 1, std::string(79, ' '));
    text(24, 25, "Press <esc> to cancel printing.");
    // Only a pitch of 12 sends control codes: slot 8 before the first row and slot 9 after the
    // last. Both tests must stay in step.
    if (pitch == 12) library::PrintControl(ws_, codes12);

    int printed = 0;
    bool cancelled = false;
    for (int r = 1; r <= lines && !cancelled; ++r) {
        if (r <= 3) {
            library::PrintLine(ws_, GridLine(r, columns, lines));
            ++printed;
            continue;
        }
        // From line 4 on Esc is looked for before each character, without waiting.
        const std::string line = GridLine(r, columns, lines);
        for (char ch : line) {
            const std::optional<std::string> key = ws_.keyboard.pollKey();
            if (key && *key == platform::keyEscape) {
                cancelled = true;
                break;
            }
            library::PrintText(ws_, std::string(1, ch));
        }
        if (cancelled) {
            // Past column 29 the message could not start there on the same line, so the partial
            // row is ended first. After Esc at column 40 the message goes on the next line.
            if (ws_.printer.column > 29) library::PrintLine(ws_);
            library::MoveToColumn(ws_, 29);
            library::PrintText(ws_, "- printing cancelled -");
            ++printed;
            break;
        }
        library::PrintLine(ws_);
        ++printed;
    }

    library::PrintLine(ws_);
    ++printed;
    if (pitch == 12) library::PrintControl(ws_, ws_.state.printerCodes[9]);
    int page = 0;
    library::SPTOF(ws_, page, printed);
    // A cancelled grid passes through here as well, so the spool call made with -1 before printing
    // is followed by this one with 0 on both paths.
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, 0);
    NormalColours(ws_);
    text(23, 1, std::string(79, ' '));
    text(24, 1, std::string(79, ' '));
}

}  // namespace vfrm

}  // namespace cheques
