// The look-up window as a small model: the page of at most 16 lines, the current line and
// the first and last listed entries; the key loop turns each key into a change of the
// model and the screen is drawn from it.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "library/core/bytes.h"
#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "library/printing/printmask.h"
#include "library/program/screensave.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr int DefaultLines = 8;
constexpr int MostLines = 16;          // a page never holds more
constexpr int WindowBackground = 8;    // slot 0 of the colours while the window is open
constexpr char Marker = 16;            // right-pointing triangle before the current line
constexpr char Shade = static_cast<char>(176);

// A filter of 2 with "?" for any character, against the record's 2 bytes.
bool passes(const std::string& filter, const std::string& field) {
    const std::string wanted = PadToWidth(filter, 2);
    for (size_t i = 0; i < 2; ++i)
        if (wanted[i] != '?' && wanted[i] != field[i]) return false;
    return true;
}

// A heading fitted to its column: cut to the width, letter-spaced when it is under half
// of it, centred (half a blank going to the even side) and padded.
std::string fitHeading(const std::string& heading, int width) {
    if (width < 1) return "";
    std::string text = heading.substr(0, static_cast<size_t>(width));
    if (2 * static_cast<int>(text.size()) < width && text.size() > 1) {
        std::string spaced;
        for (size_t i = 0; i < text.size(); ++i) {
            spaced += text[i];
            if (i + 1 < text.size()) spaced += ' ';
        }
        text = spaced;
    }
    const int lead = RoundHalfEven((width - static_cast<int>(text.size())) / 2.0);
    return PadToWidth(std::string(static_cast<size_t>(std::max(lead, 0)), ' ') + text, width);
}

struct PageLine {
    std::string key;
    KeyedFieldState place;   // flags, positions and pointer of the entry
    bool fromIndex = false;
    int number = 0;          // entry or element number in its source
    std::string column2, column3, column4;

    bool sameEntry(const PageLine& other) const { return fromIndex == other.fromIndex && number == other.number; }
};

class LookupWindowModel {
public:
    LookupWindowModel(Workstation& ws, const LookupWindow& window, KeyedFieldState& state)
        : ws_(ws), w_(window), layout_(window.layout), state_(state), keys_(ws.state.keyCodes) {}

    void run() {
        remember();
        setUpSources();
        if (!countListed()) {
            restoreColours();
            state_.fromIndex = state_.fromList = 0;
            return;
        }
        findLastListed();
        placeWindow();
        drawFrame();
        openAtFieldText();
        draw();
        keyLoop();
    }

private:
    // --- opening --------------------------------------------------------------------

    void remember() {
        cursorRow_ = ws_.screen.cursorRow();
        cursorCol_ = ws_.screen.cursorCol();
        oldBackground_ = ws_.state.colours[backgroundColour];
        ws_.state.colours[backgroundColour] = WindowBackground;
        frameColour_ = ws_.state.displayType > 0 ? 4 : 7;
        keyLength_ = w_.sources.keyLength;
        fieldText_ = PadToWidth(state_.key, keyLength_);
    }

    void setUpSources() {
        const int listCount = std::min(w_.listCount, w_.sources.list ? w_.sources.list->count() : 0);
        bounded_ = w_.sources;
        bounded_.indexLow = std::max(bounded_.indexLow, 0);
        bounded_.listLow = std::max(bounded_.listLow, 0);
        if (bounded_.indexHigh < 1 || bounded_.indexHigh > w_.indexCount) bounded_.indexHigh = w_.indexCount;
        if (bounded_.listHigh < 1 || bounded_.listHigh > listCount) bounded_.listHigh = listCount;
        // The window's size and the ends that stop paging come from the whole list.
        whole_ = w_.sources;
        whole_.indexLow = 1;
        whole_.listLow = 1;
        whole_.indexHigh = w_.indexCount;
        whole_.listHigh = listCount;
    }

    // Counts the listed entries from the start, up to 2 x lines + 2; a short list is shown
    // whole. False when fewer than 4 lines would be listed: the window does not open.
    bool countListed() {
        lines_ = layout_.lines < 1 ? DefaultLines : layout_.lines;
        const int enough = 2 * lines_ + 2;
        int listed = 0;
        KeyedFieldState cursor = startOf(whole_);
        if (layout_.form == WindowForm::Standard) {
            while (listed < enough) {
                const std::optional<PageLine> line = step(whole_, cursor, KeyDirection::Next);
                if (!line) break;
                if (listed++ == 0) first_ = line;
            }
        } else {
            // The older window looks at the first 2 x lines + 1 live entries only and counts
            // those that pass the filter among them.
            for (int examined = 0; examined < enough - 1; ++examined) {
                StepInKeyOrder(ws_, whole_, cursor, KeyDirection::Next);
                if (cursor.fromIndex == 0 && cursor.fromList == 0) break;
                masterHeld_ = 0;
                if (!isListed(cursor.pointer)) continue;
                if (listed++ == 0) first_ = lineFrom(cursor);
            }
        }
        if (listed < 2 * lines_ + 1) lines_ = listed;
        lines_ = std::min(lines_, MostLines);
        return lines_ >= 4;
    }

    void findLastListed() {
        KeyedFieldState cursor = endOf(whole_);
        last_ = step(whole_, cursor, KeyDirection::Previous);
    }

    void placeWindow() {
        int columnWidths = w_.column2Width + layout_.column3.width + layout_.column4.width;
        const int separators = (w_.masterFile > 0) + (layout_.column3.fileNumber > 0) + (layout_.column4.fileNumber > 0);
        column2Width_ = w_.column2Width;
        column3Width_ = layout_.column3.width;
        column4Width_ = layout_.column4.width;
        // Columns too wide for the screen are narrowed (column 2 first) so the window fits.
        int excess = keyLength_ + columnWidths + 6 + separators - (platform::Screen::Cols - 2);
        for (int* width : {&column2Width_, &column3Width_, &column4Width_}) {
            const int cut = std::clamp(excess, 0, std::max(*width, 0));
            *width -= cut;
            excess -= cut;
            columnWidths -= cut;
        }
        height_ = lines_;
        width_ = keyLength_ + columnWidths + 6 + separators;

        top_ = layout_.topRow;
        if (top_ < 1 || top_ + height_ + 6 > 24) top_ = 23 - (height_ + 6);
        left_ = layout_.leftColumn == 1 ? 2 : layout_.leftColumn;
        if (left_ < 1 || left_ + width_ > 79) left_ = 76 - width_;
        // The saved rectangle runs from one column left of the frame to the shadow column:
        // a wide window is moved until that fits on the screen.
        left_ = std::max(left_, 2);
        if (left_ + width_ > platform::Screen::Cols) left_ = platform::Screen::Cols - width_;

        ws_.screen.setCursorVisible(false);
        SPGETBKG(ws_, top_, left_ - 1, top_ + height_ + 7, left_ + width_, saved_);
    }

    void drawFrame() {
        platform::Screen& screen = ws_.screen;
        const auto& colours = ws_.state.colours;
        auto box = [&](int slot) { return ws_.state.boxChars[static_cast<size_t>(slot)]; };
        auto run = [&](int slot, int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += box(slot);
            return s;
        };
        const int inner = width_ - 4;
        const int background = colours[backgroundColour];
        screen.setColour(frameColour_, background);
        screen.printAt(top_, left_, box(11) + box(20) + box(15) + run(20, inner) + box(12));

        // Headings row: frame pieces in the frame colour, headings highlighted.
        screen.printAt(top_ + 1, left_, box(19) + " " + box(19) + " ");
        const std::array<int, 4> widths = {keyLength_, column2Width_, column3Width_, column4Width_};
        for (size_t i = 0; i < 4; ++i) {
            if (i > 0 && layout_.headings[i].empty()) continue;
            if (i > 0) {
                screen.setColour(frameColour_, background);
                screen.print(" ");
            }
            screen.setColour(colours[highlightForeground], colours[highlightBackground]);
            screen.print(fitHeading(layout_.headings[i], widths[i]));
        }
        screen.setColour(frameColour_, background);
        screen.print(" " + box(19));

        screen.printAt(top_ + 2, left_, box(18) + box(20) + box(21) + run(20, inner) + box(16));
        for (int i = 1; i <= height_; ++i)
            screen.printAt(top_ + 2 + i, left_, box(19) + " " + box(19) + std::string(static_cast<size_t>(inner), ' ') + box(19));
        screen.printAt(top_ + height_ + 3, left_, box(18) + box(20) + box(17) + run(20, inner) + box(16));
        screen.printAt(top_ + height_ + 4, left_, box(19) + std::string(static_cast<size_t>(width_ - 2), ' ') + box(19));
        screen.printAt(top_ + height_ + 5, left_, box(13) + run(20, width_ - 2) + box(14));

        screen.setColour(colours[messageColour], 0);
        for (int r = top_ + 1; r <= top_ + height_ + 5; ++r) screen.printAt(r, left_ + width_, std::string(1, Shade));
        screen.printAt(top_ + height_ + 6, left_ + 1, std::string(static_cast<size_t>(width_), Shade));

        // The prompt, cut so that prompt, "?", a blank and the key fit inside the frame.
        std::string prompt = layout_.prompt.substr(0, static_cast<size_t>(std::max(width_ - keyLength_ - 7, 0)));
        prompt = TrimRight(prompt);
        screen.setColour(colours[normalColour], background);
        screen.printAt(top_ + height_ + 4, left_ + 4, prompt + "?");
        inputColumn_ = left_ + static_cast<int>(prompt.size()) + 6;
    }

    void openAtFieldText() {
        if (IsBlank(fieldText_)) {
            firstPage();
            setCurrent(1);
        } else {
            pageAtText(fieldText_);
            jumpTo(fieldText_);
        }
    }

    // --- the two sources ------------------------------------------------------------

    KeyedFieldState startOf(const KeySources& s) const {
        KeyedFieldState c;
        c.indexPosition = static_cast<float>(s.indexLow - 1);
        c.listPosition = static_cast<float>(s.listLow - 1);
        return c;
    }
    KeyedFieldState endOf(const KeySources& s) const {
        KeyedFieldState c;
        c.indexPosition = static_cast<float>(s.indexHigh + 1);
        c.listPosition = static_cast<float>(s.listHigh + 1);
        return c;
    }

    bool isListed(int pointer) {
        if (w_.masterFile < 1 || layout_.filterOffset < 1) return true;
        if (pointer < 1) return false;   // no record to test
        readMaster(pointer);
        const RecordBuffer& master = ws_.files.buffer(w_.masterFile);
        if (!passes(layout_.filter, master.bytesAt(layout_.filterOffset + 1, 2))) return false;
        if (layout_.form == WindowForm::InvoicePosting &&
            !passes(layout_.secondFilter, master.bytesAt(layout_.filterOffset + 3, 2)))
            return false;
        return true;
    }

    // The next listed entry in the direction, or none at the end.
    std::optional<PageLine> step(const KeySources& s, KeyedFieldState& cursor, KeyDirection direction) {
        for (;;) {
            StepInKeyOrder(ws_, s, cursor, direction);
            if (cursor.fromIndex == 0 && cursor.fromList == 0) return std::nullopt;
            masterHeld_ = 0;
            if (isListed(cursor.pointer)) return lineFrom(cursor);
        }
    }

    // The filter test and the line read one record: it is read once for both.
    void readMaster(int pointer) {
        if (masterHeld_ == pointer) return;
        ws_.files.get(w_.masterFile, pointer);
        masterHeld_ = pointer;
    }

    PageLine lineFrom(const KeyedFieldState& cursor) {
        PageLine line;
        line.key = PadToWidth(cursor.key, keyLength_);
        line.place = cursor;
        line.fromIndex = cursor.fromIndex != 0;
        line.number = static_cast<int>(line.fromIndex ? cursor.indexPosition : cursor.listPosition);
        std::string master;
        if (w_.masterFile > 0 && cursor.pointer >= 1) {
            readMaster(cursor.pointer);
            master = ws_.files.buffer(w_.masterFile).whole();
            line.column2 = PadToWidth(ws_.files.buffer(w_.masterFile).bytesAt(w_.column2Offset + 1, column2Width_),
                                      column2Width_);
        }
        line.column3 = columnText(layout_.column3, column3Width_, master);
        line.column4 = columnText(layout_.column4, column4Width_, master);
        return line;
    }

    std::string columnText(const WindowColumn& column, int width, const std::string& master) {
        if (column.fileNumber < 1) return "";
        if (column.linkOffset > 0 && !master.empty() && column.fileNumber != w_.masterFile) {
            const int link = UnpackInt16(std::string_view(master).substr(std::min<size_t>(column.linkOffset, master.size())));
            if (link >= 1) ws_.files.get(column.fileNumber, link);
        }
        // Without a link the file's buffer is shown as it stands.
        const std::string bytes = ws_.files.buffer(column.fileNumber).bytesAt(column.offset + 1, column.size);
        std::string text;
        if (column.type == "V")
            text = FormatWithMask(FieldValue(bytes), column.format);
        else if (column.type == "I")
            text = FormatWithMask(UnpackInt16(bytes), column.format);
        else if (column.type == "S")
            text = FormatWithMask(UnpackSingle(bytes), column.format);
        else if (column.type == "D")
            text = FormatWithMask(UnpackDouble(bytes), column.format);
        else
            text = bytes;
        return PadToWidth(text, width);
    }

    // --- pages ----------------------------------------------------------------------

    void fill(KeyedFieldState cursor, KeyDirection direction, std::vector<PageLine>& into) {
        into.clear();
        while (static_cast<int>(into.size()) < height_) {
            std::optional<PageLine> line = step(bounded_, cursor, direction);
            if (!line) break;
            into.push_back(std::move(*line));
        }
        if (direction == KeyDirection::Previous) std::reverse(into.begin(), into.end());
    }

    void firstPage() { fill(startOf(bounded_), KeyDirection::Next, page_); }
    void lastPage() { fill(endOf(bounded_), KeyDirection::Previous, page_); }

    // A whole page beyond the line in the direction; short of one, the page at that end.
    void pageFrom(const PageLine& from, KeyDirection direction) {
        std::vector<PageLine> lines;
        fill(from.place, direction, lines);
        if (static_cast<int>(lines.size()) >= height_)
            page_ = std::move(lines);
        else if (direction == KeyDirection::Next)
            lastPage();
        else
            firstPage();
    }

    // The page from the first listed entry not below the text, in both sources: the index
    // place from its halving search, the list place from a scan, so a page costs what it shows.
    void pageAtText(const std::string& text) {
        const std::string key = PadToWidth(text, keyLength_);
        KeyedFieldState cursor;
        if (w_.sources.indexFile >= 1 && w_.indexCount > 0) {
            const KeySearchResult r =
                SPEBINRY(ws_, {keyLength_, w_.sources.fillerLength, w_.indexCount, w_.sources.indexFile, key});
            cursor.indexPosition = static_cast<float>(r.found != 0 ? r.position - 1.5 : r.position - 0.5);
        }
        if (const OverflowList* list = w_.sources.list) {
            for (int i = 1; i <= whole_.listHigh; ++i) {
                if (list->marked(i, keyLength_)) continue;
                if (PadToWidth(list->key(i, keyLength_), keyLength_) >= key) break;
                cursor.listPosition = static_cast<float>(i);
            }
        }
        std::vector<PageLine> lines;
        fill(cursor, KeyDirection::Next, lines);
        if (static_cast<int>(lines.size()) < height_)
            lastPage();
        else
            page_ = std::move(lines);
    }

    // The jump rules: a line with the text; else the smaller of two neighbouring lines the
    // text lies strictly between (over its typed length); else a new page at the text and
    // its last line not above the text.
    void jumpTo(const std::string& text) {
        const std::string typed = TrimRight(text);
        const size_t n = typed.size();
        const std::string padded = PadToWidth(text, keyLength_);
        const int filled = static_cast<int>(page_.size());
        for (int i = 1; i <= filled; ++i)
            if (line(i).key == padded) return setCurrent(i);
        for (int i = 1; i < filled; ++i)
            if (line(i).key.substr(0, n) < typed && typed < line(i + 1).key.substr(0, n)) return setCurrent(i);
        pageAtText(text);
        int current = 1;
        for (int i = 1; i <= static_cast<int>(page_.size()); ++i)
            if (line(i).key.substr(0, n) <= typed) current = i;
        setCurrent(current);
    }

    const PageLine& line(int i) const { return page_[static_cast<size_t>(i - 1)]; }

    void setCurrent(int i) {
        current_ = std::clamp(i, 1, std::max(static_cast<int>(page_.size()), 1));
        if (page_.empty()) return;
        const PageLine& l = line(current_);
        fieldText_ = l.key;
        state_.indexPosition = l.place.indexPosition;
        state_.listPosition = l.place.listPosition;
        state_.pointer = l.place.pointer;
    }

    bool startsWithFirst() const { return page_.empty() || (first_ && page_.front().sameEntry(*first_)); }
    bool endsWithLast() const { return page_.empty() || (last_ && page_.back().sameEntry(*last_)); }

    // --- the key loop ---------------------------------------------------------------

    bool is(const std::string& key, KeySlot slot) const { return !key.empty() && key == keys_[slot]; }

    void keyLoop() {
        for (;;) {
            FieldEdit edit;
            edit.row = top_ + height_ + 4;
            edit.column = inputColumn_;
            edit.width = keyLength_;
            edit.upperCase = w_.upperCase;
            edit.numeric = w_.numeric;
            edit.exitMode = -1;
            edit.clearWidth = keyLength_;
            edit.text = fieldText_;
            SPINPUT(ws_, edit);
            fieldText_ = PadToWidth(edit.text, keyLength_);
            state_.exitKey = edit.exitKey;
            const std::string& key = edit.exitKey;
            const int filled = static_cast<int>(page_.size());

            if (is(key, keyExit) || is(key, keyLookup)) return close(!page_.empty());
            if (is(key, keyUp)) {
                if (current_ > 1) {
                    setCurrent(current_ - 1);
                } else if (!startsWithFirst()) {
                    pageFrom(line(1), KeyDirection::Previous);
                    setCurrent(height_);
                }
            } else if (is(key, keyDown)) {
                if (current_ < filled) {
                    setCurrent(current_ + 1);
                } else if (!endsWithLast()) {
                    pageFrom(line(filled), KeyDirection::Next);
                    setCurrent(1);
                }
            } else if (is(key, keyPageUp)) {
                if (!startsWithFirst()) {
                    pageFrom(line(1), KeyDirection::Previous);
                    setCurrent(height_);
                }
            } else if (is(key, keyPageDown)) {
                if (!endsWithLast()) {
                    pageFrom(line(filled), KeyDirection::Next);
                    setCurrent(1);
                }
            } else if (is(key, keyHome)) {
                firstPage();
                setCurrent(1);
            } else if (is(key, keyEnd)) {
                lastPage();
                setCurrent(height_);
            } else {
                // Enter or any other key.
                if (IsBlank(fieldText_) && w_.blankAccepted != 0) return close(false);
                if (!page_.empty() && TrimRight(fieldText_) == TrimRight(line(current_).key)) return close(true);
                if (!IsBlank(fieldText_)) jumpTo(fieldText_);
            }
            draw();
        }
    }

    void draw() {
        platform::Screen& screen = ws_.screen;
        const auto& colours = ws_.state.colours;
        const int background = colours[backgroundColour];
        for (int i = 1; i <= height_; ++i) {
            const int row = top_ + i + 2;
            if (i == current_ && i <= static_cast<int>(page_.size())) {
                screen.setColour(colours[highlightForeground], colours[highlightBackground]);
                screen.printAt(row, left_ + 1, std::string(1, Marker));
            } else {
                screen.setColour(colours[normalColour], background);
                screen.printAt(row, left_ + 1, " ");
            }
            screen.setColour(colours[normalColour], background);
            screen.printAt(row, left_ + 4, lineText(i));
        }
    }

    // The W − 5 columns of line i from column L + 4: key, then columns 2, 3 and 4.
    std::string lineText(int i) const {
        std::string text(static_cast<size_t>(std::max(width_ - 5, 0)), ' ');
        if (i > static_cast<int>(page_.size())) return text;
        const PageLine& l = line(i);
        auto put = [&](int at, const std::string& part) {
            if (at < static_cast<int>(text.size()))
                text.replace(static_cast<size_t>(at), std::min(part.size(), text.size() - static_cast<size_t>(at)), part);
        };
        put(0, l.key);
        if (w_.masterFile > 0) put(keyLength_ + 1, l.column2);
        if (layout_.column3.fileNumber > 0) put(keyLength_ + column2Width_ + 2, l.column3);
        if (layout_.column4.fileNumber > 0) put(keyLength_ + column2Width_ + column3Width_ + 3, l.column4);
        return text;
    }

    // --- closing --------------------------------------------------------------------

    void restoreColours() {
        ws_.state.colours[backgroundColour] = oldBackground_;
        ws_.screen.setColour(ws_.state.colours[normalColour], oldBackground_);
    }

    void close(bool choice) {
        ws_.state.colours[backgroundColour] = oldBackground_;
        SPPUTBKG(ws_, top_, left_ - 1, saved_);
        ws_.screen.setColour(ws_.state.colours[normalColour], oldBackground_);
        ws_.screen.locate(cursorRow_, cursorCol_);
        ws_.screen.setCursorVisible(false);
        if (choice) {
            const PageLine& l = line(current_);
            state_.key = l.key;
            state_.pointer = l.place.pointer;
            state_.indexPosition = l.place.indexPosition;
            state_.listPosition = l.place.listPosition;
            state_.fromIndex = l.fromIndex ? -1 : 0;
            state_.fromList = l.fromIndex ? 0 : -1;
        } else {
            state_.fromIndex = state_.fromList = 0;
            state_.indexPosition = state_.listPosition = 0;
        }
    }

    Workstation& ws_;
    const LookupWindow& w_;
    const WindowLayout& layout_;
    KeyedFieldState& state_;
    const std::array<std::string, 20>& keys_;

    KeySources bounded_;    // the entries taking part
    KeySources whole_;      // every entry, for the size and the two ends
    int keyLength_ = IndexKeyWidth;
    int lines_ = DefaultLines;
    std::optional<PageLine> first_, last_;   // first and last listed entries of the whole list

    int cursorRow_ = 1, cursorCol_ = 1;
    int oldBackground_ = 0;
    int frameColour_ = 7;
    int top_ = 1, left_ = 2, height_ = 0, width_ = 0, inputColumn_ = 1;
    int column2Width_ = 0, column3Width_ = 0, column4Width_ = 0;
    ScreenSaveBuffer saved_;
    int masterHeld_ = 0;    // record number the master buffer holds within one step

    std::vector<PageLine> page_;
    int current_ = 1;
    std::string fieldText_;
};

}  // namespace

void SPWINDOW(Workstation& ws, const LookupWindow& window, KeyedFieldState& state) {
    LookupWindowModel(ws, window, state).run();
}

}  // namespace library
