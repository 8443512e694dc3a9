#pragma once
// The forms set-up's state for one run and the questions its menu choices share. The menu,
// the standard set-up and the layout records are in vfrm.cpp, the three customise screens
// in vfrm_customise.cpp, the layout grid in vfrm_grid.cpp.
#include <functional>
#include <string>
#include <vector>

#include "cheques/chequelayout.h"
#include "library/core/workstation.h"

namespace cheques::vfrm {

class FormsSetup {
public:
    explicit FormsSetup(library::Workstation& ws);

    // Start-up: the wording and the colours.
    void prepare();
    // The menu window; returns "1".."4", "M" or "P" (the exit key as "4").
    std::string chooseFromMenu();
    enum class Leave { PayablesMenu, MasterMenu, Caller };
    [[noreturn]] void leave(Leave how);

    // The menu choices
    void PrintLayoutGrid();
    void SetStandardPositions();
    void CustomiseLayout();

    // Wording: "cheque"/"Cheque" for "B" and "C", "check"/"Check" otherwise.
    const std::string& chequeWord() const { return chequeWord_; }
    const std::string& chequeCaption() const { return chequeCaption_; }

private:
    // A cleared screen in a frame of 20 inner rows, the title on row 2 underlined twice.
    void titledScreen(const std::string& title, int column);
    void text(int row, int column, const std::string& line);
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    // SPYESNO at row, column; true for "Y".
    bool yes(const std::string& question, int row, int column);
    // A whole number of at most `width` digits in a field preset `preset`, asked until
    // `accepted` takes it (a minus sign or a fraction is asked again too).
    int askNumber(int row, int column, int width, int preset, const std::function<bool(int)>& accepted);
    // "Enter '10' or '12'." on row 24 and the two-character pitch field preset "10", asked
    // until 10 or 12; row 24 blanked after.
    int askPitch(int row, int column);

    library::Workstation& ws_;
    std::string chequeWord_, chequeCaption_;
    std::string menuTitle_;
    std::vector<std::string> menuItems_;
    std::string menuChoice_;
};

// The normal colours on the background.
void NormalColours(library::Workstation& ws);
// `row` blanked, then `text` centred on it in the second highlight colour.
void ShowHint(library::Workstation& ws, int row, const std::string& text);

// A typed position: digits only (an empty answer is 0). False for a sign, a fraction or
// anything else, so that no negative or broken number reaches the layout.
bool WholeNumber(const std::string& text, int& value);

}  // namespace cheques::vfrm
