// A short code chosen from an in-memory list of code + description elements: typing a code
// finds it, the previous and next keys step through the list and stop at its ends, and a
// code not in the list is replaced by the nearer of its two neighbours.
#include <algorithm>
#include <cmath>

#include "library/editors/editors.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/windows/windowdraw.h"

namespace library {

namespace {

class CodeFieldRun {
public:
    CodeFieldRun(Workstation& ws, const CodeField& field, CodeFieldState& state)
        : ws_(ws), f_(field), state_(state), keys_(ws.state.keyCodes) {
        static const std::vector<std::string> none(1);
        list_ = field.list ? field.list : &none;
        // Never past the list, whatever count the caller passes.
        count_ = std::clamp(field.count, 0, static_cast<int>(list_->size()) - 1);
    }

    void run() {
        // The exit key comes in holding the calling program's code.
        programCode_ = state_.exitKey;
        state_.exitKey.clear();
        state_.description.clear();
        for (;;) {
            const std::string exitKey = edit();
            scan();
            bool ends = false;
            if (!exitKey.empty() && !is(exitKey, keyPrevRecord) && !is(exitKey, keyNextRecord)) {
                state_.exitKey = exitKey;
                ends = true;
            } else if (is(exitKey, keyPrevRecord)) {
                previous();
            } else if (is(exitKey, keyNextRecord)) {
                next();
            } else {
                ends = enterEnds();
            }
            if (f_.descriptionRow > 0)
                ws_.screen.printAt(f_.descriptionRow, f_.descriptionColumn, state_.description);
            if (ends) return;
        }
    }

private:
    bool is(const std::string& key, KeySlot slot) const { return !key.empty() && key == keys_[slot]; }
    const std::string& element(int i) const { return (*list_)[static_cast<size_t>(i)]; }
    std::string codeOf(int i) const {
        return PadToWidth(element(i).substr(0, static_cast<size_t>(std::max(f_.codeLength, 0))), f_.codeLength);
    }
    std::string restOf(int i) const {
        const std::string& e = element(i);
        return static_cast<int>(e.size()) > f_.codeLength ? e.substr(static_cast<size_t>(f_.codeLength)) : "";
    }
    std::string typed() const { return PadToWidth(state_.code.substr(0, static_cast<size_t>(std::max(f_.codeLength, 0))), f_.codeLength); }

    std::string edit() {
        FieldEdit edit;
        edit.row = f_.fieldRow;
        edit.column = f_.fieldColumn;
        edit.width = f_.codeLength;
        edit.upperCase = f_.upperCase;
        edit.numeric = f_.numeric;
        edit.exitMode = -1;
        edit.clearWidth = f_.codeLength;
        edit.text = state_.code;
        SPINPUT(ws_, edit);
        state_.code = PadToWidth(edit.text, f_.codeWidth);
        return edit.exitKey;
    }

    // Step 2: k when the code is element k, else k + 0.5 after the last element below it.
    void scan() {
        state_.found = 0;
        state_.position = 0.5f;
        const std::string code = typed();
        for (int i = 1; i <= count_; ++i) {
            const std::string c = codeOf(i);
            if (c < code) {
                state_.position = static_cast<float>(i) + 0.5f;
            } else if (c == code) {
                state_.position = static_cast<float>(i);
                state_.found = -1;
                state_.description = restOf(i);
                break;
            }
        }
    }

    void take(int i) {
        state_.position = static_cast<float>(i);
        state_.code = PadToWidth(codeOf(i), f_.codeWidth);
        state_.description = restOf(i);
    }

    int whole() const { return static_cast<int>(std::floor(state_.position)); }

    // A step stays on the first or last code at the ends of the list; it never moves the
    // other way (from a code beyond an end) and never beeps.
    void previous() {
        if (count_ < 1) return;
        if (state_.found != 0) return take(std::max(whole() - 1, 1));
        if (IsBlank(state_.code)) return take(count_);
        if (whole() < 1) return;   // below the first code: nothing before it
        take(whole());
    }

    void next() {
        if (count_ < 1) return;
        if (IsBlank(state_.code)) return take(1);
        if (state_.found == 0 && whole() >= count_) return;   // above the last code: nothing after it
        take(std::min(whole() + 1, count_));
    }

    bool enterEnds() {
        if (state_.found != 0) return true;
        if (IsBlank(state_.code) && f_.blankAccepted != 0) return true;
        if (state_.code.find('?') != std::string::npos) return true;
        if (programCode_ == "CSTX") {
            state_.found = 0;
            return true;
        }
        suggest();
        return false;
    }

    // The last code below the typed one and the first above it (the first two codes below
    // the list, the last code alone above it); the one agreeing in more leading characters
    // wins, the code below on a tie.
    void suggest() {
        ws_.screen.beep();
        if (count_ < 1) return;
        int below = whole(), above = below + 1;
        if (below < 1) {
            below = 1;
            above = 2;
        }
        if (above > count_) return take(below);
        const std::string code = PadToWidth(state_.code, f_.codeWidth);
        const bool takeAbove = KeyAgreement(PadToWidth(codeOf(above), f_.codeWidth), code, f_.codeWidth) >
                               KeyAgreement(PadToWidth(codeOf(below), f_.codeWidth), code, f_.codeWidth);
        take(takeAbove ? above : below);
    }

    Workstation& ws_;
    const CodeField& f_;
    CodeFieldState& state_;
    const std::array<std::string, 20>& keys_;
    const std::vector<std::string>* list_ = nullptr;
    int count_ = 0;
    std::string programCode_;
};

}  // namespace

void SPISCROL(Workstation& ws, const CodeField& field, CodeFieldState& state) { CodeFieldRun(ws, field, state).run(); }

std::string PickListedCode(Workstation& ws, std::vector<std::string> codes, const std::string& start, int row,
                           int column, const std::string& programCode, const std::string& blankCode) {
    for (std::string& code : codes) code = PadToWidth(code, 2);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.empty()) codes.push_back(PadToWidth(blankCode, 2));
    draw::normalColours(ws);
    if (codes.size() == 1) {
        ws.screen.printAt(row, column, codes[0]);
        return codes[0];
    }
    std::vector<std::string> list = {""};
    list.insert(list.end(), codes.begin(), codes.end());
    CodeField field;
    field.list = &list;
    field.count = static_cast<int>(codes.size());
    field.fieldRow = row;
    field.fieldColumn = column;
    field.codeWidth = 2;
    field.codeLength = 2;
    field.upperCase = -1;
    field.blankAccepted = -1;
    std::string code = PadToWidth(start, 2);
    for (;;) {
        CodeFieldState state;
        state.exitKey = programCode;
        state.code = code;
        SPISCROL(ws, field, state);
        std::string chosen = PadToWidth(state.code, 2);
        if (IsBlank(chosen)) chosen = PadToWidth(blankCode, 2);
        if (state.exitKey.empty() && std::find(codes.begin(), codes.end(), chosen) != codes.end()) {
            draw::normalColours(ws);
            ws.screen.printAt(row, column, chosen);
            return chosen;
        }
        ws.screen.beep();
        code = "  ";
    }
}

}  // namespace library
