// VFRM, the forms set-up: start-up, the menu loop, leaving; the standard set-up; the
// reading and writing of the layout records. The customise screens are in
// vfrm_customise.cpp, the layout grid in vfrm_grid.cpp.
#include "cheques/vfrm.h"

#include <cctype>
#include <functional>

#include "cheques/vfrm_program.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/windows/windows.h"

namespace cheques {

using library::Workstation;

// =======================================================================================
// The program

void VFRM0631(Workstation& ws) {
    library::StartProgram(ws, "VFRM");
    vfrm::FormsSetup program(ws);
    program.prepare();

    // FormsSetupMain: the menu window until a choice that leaves.
    using Leave = vfrm::FormsSetup::Leave;
    // The loop has no break: choices "1" to "3" come back round to the menu, and the other
    // branches rely on leave not returning here.
    for (;;) {
        const std::string choice = program.chooseFromMenu();
        if (choice == "1") {
            program.PrintLayoutGrid();
        } else if (choice == "2") {
            program.SetStandardPositions();
        } else if (choice == "3") {
            program.CustomiseLayout();
        } else if (choice == "M") {
            program.leave(Leave::MasterMenu);
        } else if (choice == "P") {
            program.leave(Leave::Caller);
        } else {
            program.leave(Leave::PayablesMenu);   // "4" or the exit key
        }
    }
}

// =======================================================================================
// The layout records

namespace {

// Held only for the length of one read or one write: both functions below open this number and
// close it themselves, so their caller should not have it in use.
constexpr int ParameterFile = 7;

}  // namespace

void NormaliseForSetUp(ChequeFormLayout& layout, const std::string& countryCode) {
    // A stored 0 or 7 becomes 3, the same reading that separationText gives to values other than 1
    // and 2.
    if (layout.detailSeparation != 1 && layout.detailSeparation != 2) layout.detailSeparation = 3;
    if (layout.blankStubs != "Y") layout.blankStubs = "N";
    if (layout.charactersPerInch != 12) layout.charactersPerInch = 10;
    // Captions are counted from 1. Only blank ones are filled in, so a caption the operator clears
    // and saves comes back as its default at the next read.
    for (int k = 1; k <= SummaryFields; ++k)
        if (library::IsBlank(layout.summaryLabel[k])) layout.summaryLabel[k] = DefaultSummaryCaption(k, countryCode);
}

ChequeFormLayout ReadChequeLayout(Workstation& ws, const std::string& countryCode) {
    library::OpenSystemParameters(ws, ParameterFile);
    ChequeFormLayout layout = ReadLayoutForPrinting(ws, ParameterFile);
    ws.files.close(ParameterFile);
    // Done after the file is closed and in memory only; the records keep their stored values until
    // a layout is written.
    NormaliseForSetUp(layout, countryCode);
    return layout;
}

// Without locks, as cheque printing reads them; through the write journal, so that a
// failure or a crash half-way leaves the old layout or the new one, never a mixture.
void WriteChequeLayout(Workstation& ws, const ChequeFormLayout& layout) {
    library::OpenSystemParameters(ws, ParameterFile);
    // The section opens after the file and is committed before the file is closed. An exception on
    // the way skips the commit, so the puts must stay between the two.
    library::WriteSection section(ws.files, "VFRM");
    for (int record : LayoutRecords) {
        if ((record == 96 || record == 97) && layout.blankStubs != "Y") continue;
        // One buffer serves all the records, so it is filled whole again before each put and
        // nothing of the record before it is carried along.
        ws.files.buffer(ParameterFile).setWhole(layout.pack(record));
        ws.files.put(ParameterFile, record);
    }
    section.commit();
    ws.files.close(ParameterFile);
}

namespace vfrm {

// =======================================================================================
// Helpers the screens share

void NormalColours(Workstation& ws) {
    const auto& c = ws.state.colours;
    ws.screen.setColour(c[library::normalColour], c[library::backgroundColour]);
}

// The row is blanked first because a shorter text would leave the ends of a longer one standing.
// An empty text therefore just clears the row, which the customise screens use.
void ShowHint(Workstation& ws, int row, const std::string& text) {
    NormalColours(ws);
    ws.screen.printAt(row, 1, std::string(79, ' '));
    ws.screen.printAt(row, 1, library::CentreText(ws, text));
    NormalColours(ws);
}

// Blanks at both ends are dropped, and a blank text passes as 0; a sign, a point or an inner blank
// fails. value is set only on success, so a caller's preset survives a bad entry.
bool WholeNumber(const std::string& text, int& value) {
    const std::string t = library::TrimLeft(library::TrimRight(text));
    int v = 0;
    for (char c : t) {
        // isdigit is undefined for negative values, which a plain char above 127 may have, hence
        // the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
        // Tested after each digit, so v cannot overflow however long the text is: "32768" fails
        // when 3276 * 10 + 8 passes the limit, while "32767" is accepted and still fits an
        // int16_t.
        if (v > 32767) return false;
    }
    value = v;
    return true;
}

// =======================================================================================
// Start-up

FormsSetup::FormsSetup(Workstation& ws) : ws_(ws) {}

// Must run before the menu or a screen is shown: the titles, questions and captions are built from
// the two words set here.
void FormsSetup::prepare() {
    const std::string& country = ws_.state.countryCode;
    const bool chequeCountry = country == "B" || country == "C";
    chequeWord_ = chequeCountry ? "cheque" : "check";
    chequeCaption_ = chequeCountry ? "Cheque" : "Check";
    ws_.screen.setBorder(colour(library::borderColour));
    NormalColours(ws_);

    menuTitle_ = "Accounts Payable " + chequeCaption_ + " Forms Setup Menu";
    // Slot 0 is a filler so that an item's index equals the choice the main loop tests: the grid
    // is 1, the return is 4.
    menuItems_ = {"",
                  "Print a form layout grid",
                  "Set up Korvelan " + chequeWord_ + " form print positions",
                  "Customize " + chequeWord_ + " form print positions",
                  "Return to accounts payable menu"};
}

// =======================================================================================
// Main loop and leaving

std::string FormsSetup::chooseFromMenu() {
    std::string key;
    // The filler is not counted, so five entries give 4 items. menuChoice_ is a member and keeps
    // its value from one call to the next.
    library::SPMENWIN(ws_, static_cast<int>(menuItems_.size()) - 1, menuTitle_, menuItems_, key, menuChoice_,
                      library::MenuWindowP::CallerChoice);
    // Whatever key ended the menu takes precedence over menuChoice_ and counts as the return to
    // the payables menu.
    if (!key.empty()) return "4";
    return menuChoice_;
}

void FormsSetup::leave(Leave how) {
    // Prepared for a menu in every case; the Caller branch below only replaces the message and the
    // target. If its test fails, the payables menu remains the destination.
    library::Leaving leaving =
        library::MenuLeaving(ws_.state, "Returning to accounts payable menu", how == Leave::MasterMenu);
    if (how == Leave::Caller && library::NamesSuiteProgram(ws_.state, ws_.state.callerProgram)) {
        // Only a program of the suite: any other text in callerProgram goes to the menu.
        leaving.message = "Returning to the calling program. Please wait ...";
        leaving.target = ws_.state.callerProgram;
    }
    NormalColours(ws_);
    // The customise screens hide the cursor, so it is turned on again before the next program
    // takes over.
    ws_.screen.setCursorVisible(true);
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Screens and questions

void FormsSetup::titledScreen(const std::string& title, int column) {
    NormalColours(ws_);
    ws_.screen.clear();
    library::SPBORDER(ws_, 1, 20);
    NormalColours(ws_);
    text(2, column, title);
    // The rule under the title is built one box character per title character, so it follows the
    // length of "Cheque" or "Check".
    std::string line;
    for (size_t i = 0; i < title.size(); ++i) line += ws_.state.boxChars[20];
    text(3, column, line);
}

void FormsSetup::text(int row, int column, const std::string& line) { ws_.screen.printAt(row, column, line); }

bool FormsSetup::yes(const std::string& question, int row, int column) {
    std::string answer;
    library::SPYESNO(ws_, question, row, column, 0, answer, colour(library::normalColour));
    NormalColours(ws_);
    // Anything but "Y" is a no, including an answer left empty.
    return answer == "Y";
}

// Asks until the text is a whole number that `accepted` approves; there is no way out by key. A
// blank entry reaches `accepted` as 0, so the pitch question refuses it.
int FormsSetup::askNumber(int row, int column, int width, int preset, const std::function<bool(int)>& accepted) {
    std::string typed = std::to_string(preset);
    for (;;) {
        // A fresh FieldEdit on each pass, so nothing the editor left in the last one affects the
        // next.
        library::FieldEdit field;
        field.row = row;
        field.column = column;
        field.width = width;
        field.numeric = -1;
        field.clearWidth = width;
        field.text = typed;
        library::SPINPUT(ws_, field);
        NormalColours(ws_);
        int value = 0;
        if (WholeNumber(field.text, value) && accepted(value)) {
            text(row, column, library::PadToWidth(std::to_string(value), width));
            return value;
        }
        ws_.screen.beep();
        // The refused text is offered again for correction, not the preset.
        typed = field.text;
    }
}

int FormsSetup::askPitch(int row, int column) {
    ShowHint(ws_, 24, "Enter '10' or '12'.");
    // The preset is 10 whatever pitch the stored layout has, since the standard set-up does not
    // read that layout.
    const int pitch = askNumber(row, column, 2, 10, [](int v) { return v == 10 || v == 12; });
    text(24, 1, std::string(79, ' '));
    return pitch;
}

// =======================================================================================
// The standard set-up

void FormsSetup::SetStandardPositions() {
    // Nothing is written until the last question is answered, so a no at the first or the last one
    // leaves the stored layout as it was. The answer on blank stubs only selects the set.
    titledScreen("Set up standard Korvelan " + chequeCaption_ + "s", 22);
    if (!yes("Do you wish to set up vendor " + chequeWord_ + "s to Korvelan standards", 5, 5)) return;
    const bool blankStubs = yes("Are you using blank " + chequeWord_ + " stubs", 6, 5);
    text(7, 5, "How many characters per inch?");
    const int pitch = askPitch(7, 35);
    if (!yes("Are you sure", 9, 5)) return;
    // Two pitches times two kinds of stub give the four standard layouts. The chosen one replaces
    // customised positions without merging them.
    WriteChequeLayout(ws_, StandardPositionSet(pitch, blankStubs, ws_.state.countryCode));
}

}  // namespace vfrm

}  // namespace cheques
