// The field editor as a small model (text, position) with one handler per key: each
// handler says whether the edit goes on or ends, and the loop in EditField asks for keys
// until one ends it.
#include "library/editors/fieldeditor.h"

#include <algorithm>
#include <array>

#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr std::string_view numericCharacters = ".-1234567890";
constexpr std::string_view yesCharacters = "Yy1";
constexpr std::string_view noCharacters = "Nn0";
const std::string enterKey = "\r", escapeKey = "\x1b", tabKey = "\t", backspaceKey = "\b";

// The keys that end an edit when the exit mode allows it (keyRight and keyLeft only in the
// arrow-exit mode).
constexpr std::array<KeySlot, 14> exitSlots = {
    keyUp,         keyDown,       keyPageUp, keyPageDown, keyHome,   keyEnd,    keyInsertLine,
    keyDeleteLine, keyPrevRecord, keyNextRecord, keyLookup, keySpare1, keySpare2, keyExit};

enum class Outcome { GoOn, End };

class FieldEditor {
public:
    FieldEditor(Workstation& ws, FieldEdit& field, const EditorVariant& variant)
        : ws_(ws), screen_(ws.screen), keys_(ws.state.keyCodes), field_(field), variant_(variant) {}

    void run() {
        start();
        for (;;) {
            const std::string key = ws_.keyboard.readKey();
            if (key.empty()) continue;   // an empty poll changes nothing
            if (handle(key) == Outcome::End) break;
        }
        finish();
    }

private:
    int length() const { return static_cast<int>(text_.size()); }
    bool is(const std::string& key, KeySlot slot) const { return !keys_[slot].empty() && key == keys_[slot]; }
    std::string shown(const std::string& part) const {
        return field_.masked != 0 ? std::string(part.size(), '.') : part;
    }
    void cursorToPosition() { screen_.locate(field_.row, field_.column + position_ - 1); }
    void editingColours() { fieldColours(inputColour); }
    // The variants that set the background set it with the foreground; the others leave it.
    void fieldColours(int foregroundSlot) {
        const auto& colours = ws_.state.colours;
        if (variant_.setsBackground)
            screen_.setColour(colours[foregroundSlot], colours[backgroundColour]);
        else
            screen_.setForeground(colours[foregroundSlot]);
    }

    void start() {
        text_ = TrimRight(field_.text.substr(0, static_cast<size_t>(std::max(field_.width, 0))));
        field_.exitKey.clear();
        if (field_.numeric != 0 && FieldValue(text_) == 0) text_.clear();
        arrowExits_ = variant_.arrowExitMode && field_.exitMode == -2;
        if (arrowExits_) field_.exitMode = -1;

        editingColours();
        screen_.locate(field_.row, field_.column);
        const int fill = std::max(field_.clearWidth - field_.width, 0);
        if (field_.clearWidth == 0) {
            position_ = 1;
        } else if (field_.width == 1 && length() == 1) {
            position_ = 1;
            screen_.print(shown(text_) + std::string(static_cast<size_t>(field_.clearWidth - 1), ' '));
        } else {
            position_ = length() + 1;
            screen_.print(shown(text_) + std::string(static_cast<size_t>(field_.width - length()), '*') +
                          std::string(static_cast<size_t>(fill), ' '));
        }
        cursorToPosition();
        screen_.setCursorVisible(true);
    }

    Outcome handle(std::string key) {
        if (key == escapeKey) key = keys_[keyExit];
        if (key == enterKey) return Outcome::End;
        if (is(key, keyShell)) {
            shell();
            return Outcome::GoOn;
        }
        if (isExitKey(key)) {
            if (field_.exitMode == 0) return Outcome::GoOn;
            field_.exitKey = key;
            return Outcome::End;
        }
        if (is(key, keyChangePrinter)) return Outcome::GoOn;
        if (is(key, keyRight)) {
            if (position_ <= length()) ++position_;
            cursorToPosition();
            return Outcome::GoOn;
        }
        if (is(key, keyLeft)) {
            if (position_ > 1) --position_;
            cursorToPosition();
            return Outcome::GoOn;
        }
        if (key == tabKey) return clearField();
        if (key == backspaceKey) return backspace();
        if (is(key, keyInsert)) return insertBlank();
        if (is(key, keyDelete)) return deleteCharacter();
        if (position_ > field_.width) return Outcome::GoOn;
        return typed(key);
    }

    bool isExitKey(const std::string& key) const {
        for (KeySlot slot : exitSlots)
            if (is(key, slot)) return true;
        return arrowExits_ && (is(key, keyRight) || is(key, keyLeft));
    }

    Outcome clearField() {
        text_.clear();
        position_ = 1;
        screen_.printAt(field_.row, field_.column, std::string(static_cast<size_t>(field_.width), '*'));
        cursorToPosition();
        return Outcome::GoOn;
    }

    // The character before the cursor becomes a blank; the length stays.
    Outcome backspace() {
        if (position_ > 1) {
            --position_;
            text_[static_cast<size_t>(position_ - 1)] = ' ';
            cursorToPosition();
            screen_.print("*");
            cursorToPosition();
        }
        return Outcome::GoOn;
    }

    Outcome insertBlank() {
        if (length() < field_.width && length() > position_) {
            text_.insert(static_cast<size_t>(position_ - 1), 1, ' ');
            screen_.print(shown(text_.substr(static_cast<size_t>(position_ - 1))));
            cursorToPosition();
        }
        return Outcome::GoOn;
    }

    Outcome deleteCharacter() {
        if (position_ <= length()) {
            text_.erase(static_cast<size_t>(position_ - 1), 1);
            screen_.print(shown(text_.substr(static_cast<size_t>(position_ - 1))) + "*");
            cursorToPosition();
        }
        return Outcome::GoOn;
    }

    // The character the key stands for in this kind of field, or 0 when it is dropped.
    char accepted(const std::string& key) const {
        if (key.size() != 1) return 0;   // a two-character key not in the table
        const char c = key[0];
        if (field_.numeric != 0) {
            const bool terminator = variant_.terminators.find(c) != std::string::npos;
            return numericCharacters.find(c) != std::string_view::npos || terminator ? c : 0;
        }
        if (field_.yesNo != 0) {
            if (yesCharacters.find(c) != std::string_view::npos) return 'Y';
            if (noCharacters.find(c) != std::string_view::npos) return 'N';
            return 0;
        }
        if (c < ' ' || c > '~') return 0;
        return field_.upperCase != 0 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }

    Outcome typed(const std::string& key) {
        if (const char c = accepted(key)) {
            if (position_ > length())
                text_ += c;
            else
                text_[static_cast<size_t>(position_ - 1)] = c;
            ++position_;
            screen_.print(shown(std::string(1, c)));
        }
        // A one-character field is complete once it holds its character.
        if (field_.width == 1 && length() == 1) return Outcome::End;
        if (!variant_.terminators.empty() && text_.find_first_of(variant_.terminators) != std::string::npos)
            return Outcome::End;
        return Outcome::GoOn;
    }

    void shell() {
        if (variant_.shell) variant_.shell(ws_);
        // The shell leaves its own colours set; the edit goes on in the field's.
        editingColours();
        cursorToPosition();
        screen_.setCursorVisible(true);
    }

    void finish() {
        fieldColours(normalColour);
        screen_.locate(field_.row, field_.column);
        screen_.setCursorVisible(false);
        screen_.print(shown(text_) + std::string(static_cast<size_t>(std::max(field_.width - length(), 0)), ' '));
        field_.text = text_;
    }

    Workstation& ws_;
    platform::Screen& screen_;
    const std::array<std::string, 20>& keys_;
    FieldEdit& field_;
    const EditorVariant& variant_;
    std::string text_;
    int position_ = 1;         // where the next typed character lands, 1..width + 1
    bool arrowExits_ = false;  // keyRight and keyLeft end the edit
};

}  // namespace

void EditField(Workstation& ws, FieldEdit& field, const EditorVariant& variant) {
    FieldEditor(ws, field, variant).run();
}

}  // namespace library
