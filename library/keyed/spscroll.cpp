// The keyed field: one pass edits the key, searches it in both sources and then, by the
// key that ended the edit, ends the field, steps to the previous or next record, or
// suggests the nearest key on file and edits again.
#include <algorithm>

#include "library/editors/editors.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr float MostPosition = 999999;

// Update programs take a key not on file as the key of a new record.
bool takesNewKeys(const std::string& programCode) {
    for (const char* code : {"LCHT", "VEDT", "CSED", "BLED", "STKT", "RQTX", "JBED"})
        if (programCode == code) return true;
    return false;
}

enum class LastStep { None, Previous, Next };

class KeyedFieldRun {
public:
    KeyedFieldRun(Workstation& ws, const KeyedField& field, KeyedFieldState& state, KeyedFieldForm form)
        : ws_(ws), f_(field), state_(state), form_(form), keys_(ws.state.keyCodes), keyLength_(field.sources.keyLength) {
        sources_ = field.sources;
        if (sources_.indexLow < 0 || sources_.indexLow > MostPosition) sources_.indexLow = 0;
        if (sources_.listLow < 0 || sources_.listLow > MostPosition) sources_.listLow = 0;
        for (float* p : {&state_.indexPosition, &state_.listPosition})
            if (*p < 0 || *p > MostPosition) *p = 0;
    }

    void run() {
        for (;;) {
            std::string exitKey = edit();
            bool chosen = false;
            if (is(exitKey, keyLookup) && f_.windowIndexCount + f_.windowListCount > 0) {
                chosen = lookUp();
                if (!chosen) exitKey = keys_[keyNextRecord];
                state_.exitKey.clear();
            }
            search();
            if (chosen) {
                // The chosen record is read and its text shown, as for a key found by Enter:
                // the window leaves the master buffer at whichever line it read last.
                if (found()) showFound();
                return;
            }
            if ((!exitKey.empty() && !is(exitKey, keyPrevRecord) && !is(exitKey, keyNextRecord))) return;
            if (is(exitKey, keyPrevRecord)) {
                previous();
            } else if (is(exitKey, keyNextRecord)) {
                next();
            } else if (enterEnds()) {
                return;
            }
        }
    }

private:
    bool is(const std::string& key, KeySlot slot) const { return !key.empty() && key == keys_[slot]; }

    // Step 1: the editor on the key; the key comes back blank-padded to the key length.
    std::string edit() {
        FieldEdit edit;
        edit.row = f_.fieldRow;
        edit.column = f_.fieldColumn;
        edit.width = keyLength_;
        edit.upperCase = f_.upperCase;
        edit.numeric = f_.numeric;
        edit.exitMode = -1;
        edit.clearWidth = f_.clearWidth;
        edit.text = state_.key;
        if (form_ == KeyedFieldForm::Switch)
            SPSWITCH(ws_, edit, "");
        else
            SPINPUT(ws_, edit);
        state_.key = PadToWidth(edit.text, keyLength_);
        state_.exitKey = edit.exitKey;
        return edit.exitKey;
    }

    // Step 2: the look-up window at the key. True when it gave a choice.
    bool lookUp() {
        LookupWindow window;
        window.layout = f_.window;
        window.sources = sources_;
        window.indexCount = f_.windowIndexCount;
        window.listCount = f_.windowListCount;
        window.masterFile = f_.masterFile;
        window.column2Offset = f_.textOffset;
        window.column2Width = f_.textWidth;
        window.upperCase = f_.upperCase;
        window.numeric = f_.numeric;
        window.blankAccepted = f_.blankAccepted;
        SPWINDOW(ws_, window, state_);
        state_.key = PadToWidth(state_.key, keyLength_);
        showKey();
        return state_.fromIndex != 0 || state_.fromList != 0;
    }

    // Step 3: the key in the index (halving) and in the list (a scan that passes over
    // marked elements). The pointer is kept only for a key found.
    void search() {
        state_.fromIndex = state_.fromList = 0;
        state_.pointer = 0;
        state_.indexPosition = state_.listPosition = 0;
        if (sources_.indexFile >= 1 && sources_.indexHigh > 0) {
            const KeySearchResult r = SPEBINRY(
                ws_, {keyLength_, sources_.fillerLength, sources_.indexHigh, sources_.indexFile, state_.key});
            state_.fromIndex = r.found;
            if (r.found != 0) state_.pointer = r.pointer;
            state_.indexPosition = static_cast<float>(r.position) - 0.5f;
        }
        if (const OverflowList* list = sources_.list) {
            const int last = std::min(sources_.listHigh, list->count());
            for (int i = 1; i <= last; ++i) {
                if (list->marked(i, keyLength_)) continue;
                const std::string key = PadToWidth(list->key(i, keyLength_), keyLength_);
                if (key > state_.key) break;
                state_.listPosition = static_cast<float>(i);
                if (key == state_.key) {
                    state_.fromList = -1;
                    state_.pointer = list->pointer(i, keyLength_);
                    break;
                }
            }
        }
    }

    bool found() const { return state_.fromIndex != 0 || state_.fromList != 0; }

    // Step 5: the record before the key (the last record from a blank field).
    void previous() {
        if (IsBlank(state_.key)) {
            if (lastStep_ == LastStep::Previous) {
                ws_.screen.beep();   // the start was passed
                return;
            }
            state_.indexPosition = static_cast<float>(sources_.indexHigh + 1);
            state_.listPosition = static_cast<float>(sources_.listHigh + 1);
        } else {
            if (state_.fromIndex != 0) state_.indexPosition -= 1;
            if (state_.fromList == 0) state_.listPosition += 0.5f;
        }
        SPHIGKEY(ws_, sources_, state_);
        showStep();
        lastStep_ = LastStep::Previous;
    }

    // Step 6: the record after the key (the first record from a blank field).
    void next() {
        if (IsBlank(state_.key)) {
            if (lastStep_ == LastStep::Next) {
                ws_.screen.beep();   // the end was passed
                return;
            }
            state_.indexPosition = static_cast<float>(sources_.indexLow - 1);
            state_.listPosition = static_cast<float>(sources_.listLow - 1);
        }
        SPLOWKEY(ws_, sources_, state_);
        showStep();
        lastStep_ = LastStep::Next;
    }

    void showStep() {
        if (state_.pointer > 0 && f_.masterFile > 0) {
            ws_.files.get(f_.masterFile, state_.pointer);
            showKey();
            showText();
        }
    }

    void showKey() { ws_.screen.printAt(f_.fieldRow, f_.fieldColumn, PadToWidth(state_.key, keyLength_)); }

    void showText() {
        if (f_.masterFile < 1) return;
        ws_.screen.printAt(f_.textRow, f_.textColumn,
                           PadToWidth(ws_.files.buffer(f_.masterFile).bytesAt(f_.textOffset + 1, f_.textWidth), f_.textWidth));
    }

    // Step 7: Enter. True when the field ends.
    void showFound() {
        showKey();
        if (f_.masterFile > 0 && state_.pointer > 0) {
            ws_.files.get(f_.masterFile, state_.pointer);
            showText();
        }
    }

    bool enterEnds() {
        if (found()) {
            showFound();
            return true;
        }
        if (IsBlank(state_.key) && f_.blankAccepted != 0) return true;
        if (form_ == KeyedFieldForm::Scroll) {
            if (state_.key.find('?') != std::string::npos) return true;
            if (takesNewKeys(f_.programCode)) {
                state_.fromIndex = state_.fromList = 0;
                return true;
            }
        }
        if (state_.key == "CASH  ") return false;
        suggestNearest();
        return false;
    }

    // A key not on file: the next key above and the one below it; the one that agrees with
    // the typed key in more leading characters is put into the field (the key below on a
    // tie), with a beep, for the operator to accept or change.
    void suggestNearest() {
        const std::string typed = state_.key;
        SPLOWKEY(ws_, sources_, state_);
        const std::string above = state_.key;
        const int abovePointer = state_.pointer;
        SPHIGKEY(ws_, sources_, state_);
        const std::string below = state_.key;
        const int belowPointer = state_.pointer;

        const bool takeAbove = KeyAgreement(above, typed, keyLength_) > KeyAgreement(below, typed, keyLength_);
        const std::string taken = takeAbove ? above : below;
        state_.key = PadToWidth(taken, keyLength_);
        state_.pointer = takeAbove ? abovePointer : belowPointer;
        if (state_.pointer > 0 && f_.masterFile > 0) {
            ws_.files.get(f_.masterFile, state_.pointer);
            showKey();
            showText();
        }
        state_.fromIndex = state_.fromList = 0;
        state_.pointer = 0;
        ws_.screen.beep();
    }

    Workstation& ws_;
    const KeyedField& f_;
    KeyedFieldState& state_;
    KeyedFieldForm form_;
    const std::array<std::string, 20>& keys_;
    const int keyLength_;
    KeySources sources_;
    LastStep lastStep_ = LastStep::None;
};

}  // namespace

void RunKeyedField(Workstation& ws, const KeyedField& field, KeyedFieldState& state, KeyedFieldForm form) {
    KeyedFieldRun(ws, field, state, form).run();
}

int KeyAgreement(const std::string& candidate, const std::string& typed, int width) {
    int n = 0;
    while (n < width && n < static_cast<int>(candidate.size()) && n < static_cast<int>(typed.size()) &&
           candidate[static_cast<size_t>(n)] == typed[static_cast<size_t>(n)])
        ++n;
    return n;
}

void SPSCROLL(Workstation& ws, const KeyedField& field, KeyedFieldState& state) {
    RunKeyedField(ws, field, state, KeyedFieldForm::Scroll);
}

}  // namespace library
