// The date field: an edit of six digit places shown "yy.mm.dd", a check of the date against
// the calendar and the three fiscal years, the row-25 messages, and the month calendar.
#include <algorithm>
#include <array>
#include <cstdio>

#include "library/editors/dates.h"
#include "library/editors/datenumbers.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/program/screensave.h"
#include "library/core/workstation.h"

namespace library {

namespace {

constexpr std::string_view dateTemplate = "yymmdd";
const std::string enterKey = "\r", escapeKey = "\x1b", tabKey = "\t", backspaceKey = "\b";

const std::string notCorrect = "Date is not correct.";
const std::string outsideYears = "Date is outside the three fiscal periods.";

// The keys that confirm the date and, when it passes, end the field with their text.
constexpr std::array<KeySlot, 13> exitSlots = {
    keyUp,         keyDown,       keyPageUp,        keyPageDown, keyHome,   keyInsertLine, keyDeleteLine,
    keyPrevRecord, keyNextRecord, keyChangePrinter, keySpare1,   keySpare2, keyExit};

std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Weekday of a day of the year FullYear(yy), 0 = Sunday, counted from Tuesday 1 January 1980.
int weekday(int yy, int mm, int dd) {
    int days = DaysBeforeMonth(yy, mm) + dd - 1;
    const int year = FullYear(yy);
    for (int y = 1980; y < year; ++y) days += DaysInYear(y % 100);
    for (int y = year; y < 1980; ++y) days -= DaysInYear(y % 100);
    return ((days + 2) % 7 + 7) % 7;
}

// The calendar pages over the months the two-digit years can name: January 1969 to
// December 2068, December 1999 followed by January 2000.
constexpr int firstCalendarYear = 1969, lastCalendarYear = 2068;

// ---------------------------------------------------------------------------------------
// The month calendar

class Calendar {
public:
    Calendar(Workstation& ws, bool fourArrowLegend) : ws_(ws), screen_(ws.screen), fourArrows_(fourArrowLegend) {
        const bool mono = ws.state.displayType == 0;
        frame_ = mono ? Colours{7, 0} : Colours{4, 7};
        days_ = mono ? Colours{7, 0} : Colours{4, 7};
        chosen_ = mono ? Colours{0, 7} : Colours{9, 7};
        const auto& colours = ws.state.colours;
        title_ = {colours[highlightForeground], colours[highlightBackground]};
        legend_ = {colours[highlightForeground], 7};
        shadow_ = {colours[messageColour], 0};
    }

    // Runs on `date` and puts the chosen day into it; true when closed with Esc or keyExit.
    bool run(std::string& date) {
        yy_ = std::clamp(DatePart(date, 1), 0, 99);
        mm_ = std::clamp(DatePart(date, 3), 1, 12);
        day_ = std::clamp(DatePart(date, 5), 1, DaysInMonth(yy_, mm_));

        ScreenSaveBuffer saved;
        SPGETBKG(ws_, 1, 49, 22, 78, saved);
        drawFrame();
        drawMonth();
        park();

        const auto& keys = ws_.state.keyCodes;
        auto is = [&](const std::string& key, KeySlot slot) { return !keys[slot].empty() && key == keys[slot]; };
        bool closedByExit = false;
        for (;;) {
            const std::string key = ws_.keyboard.readKey();
            const int last = DaysInMonth(yy_, mm_);
            if (is(key, keyRight)) {
                if (day_ < last) ++day_;
            } else if (is(key, keyLeft)) {
                if (day_ > 1) --day_;
            } else if (is(key, keyUp)) {
                if (day_ - 7 >= 1) day_ -= 7;
            } else if (is(key, keyDown)) {
                if (day_ + 7 <= last) day_ += 7;
            } else if (is(key, keyPageDown)) {
                if (FullYear(yy_) == lastCalendarYear && mm_ == 12) continue;
                if (++mm_ > 12) { mm_ = 1; yy_ = (yy_ + 1) % 100; }
                day_ = 1;
            } else if (is(key, keyPageUp)) {
                if (FullYear(yy_) == firstCalendarYear && mm_ == 1) continue;
                if (--mm_ < 1) { mm_ = 12; yy_ = (yy_ + 99) % 100; }
                day_ = DaysInMonth(yy_, mm_);
            } else if (is(key, keyShell)) {
                SPSHELL(ws_);
                park();
                continue;
            } else if (key == enterKey) {
                break;
            } else if (key == escapeKey || is(key, keyExit)) {
                closedByExit = true;
                break;
            } else {
                continue;
            }
            drawMonth();
            park();
        }

        date = twoDigits(yy_) + twoDigits(mm_) + twoDigits(day_);
        SPPUTBKG(ws_, 1, 49, saved);
        return closedByExit;
    }

private:
    struct Colours { int fg, bg; };

    void use(Colours c) { screen_.setColour(c.fg, c.bg); }
    std::string piece(int slot) const {
        const std::string& p = ws_.state.boxChars[slot];
        return p.empty() ? std::string(" ") : p.substr(0, 1);
    }
    std::string pieces(int slot, int count) const {
        std::string line;
        for (int i = 0; i < count; ++i) line += piece(slot);
        return line;
    }
    void park() {
        screen_.setCursorVisible(false);
        screen_.locate(21, 76);
    }

    // A row of seven day columns: the left piece, then per column its three places and a
    // separator (the last one `right`). `cell` draws the three places of a column.
    template <typename CellDrawer>
    void dayColumnsRow(int row, int left, int separator, int right, CellDrawer cell) {
        use(frame_);
        screen_.printAt(row, 49, piece(left));
        for (int c = 0; c < 7; ++c) {
            cell(c);
            use(frame_);
            screen_.printAt(row, 53 + 4 * c, piece(c < 6 ? separator : right));
        }
    }
    void ruleRow(int row, int left, int fill, int separator, int right) {
        dayColumnsRow(row, left, separator, right, [&](int c) { screen_.printAt(row, 50 + 4 * c, pieces(fill, 3)); });
    }

    void drawFrame() {
        use(frame_);
        screen_.printAt(1, 49, piece(0) + pieces(9, 27) + piece(1));
        screen_.printAt(2, 49, piece(8));
        screen_.printAt(2, 77, piece(8));
        ruleRow(3, 7, 9, 22, 5);
        static const std::array<const char*, 7> dayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        dayColumnsRow(4, 8, 19, 8, [&](int c) {
            use(title_);
            screen_.printAt(4, 50 + 4 * c, dayNames[c]);
        });
        ruleRow(5, 7, 9, 26, 5);
        for (int w = 1; w <= 6; ++w) {
            dayColumnsRow(4 + 2 * w, 8, 19, 8, [](int) {});
            if (w < 6) ruleRow(5 + 2 * w, 25, 20, 21, 23);
        }
        ruleRow(17, 7, 9, 24, 5);

        std::string first = "Select date ";
        first += fourArrows_ ? std::string{'\x18', '\x19', '\x1a', '\x1b'} : std::string{'\x18', '\x19', '\x1a', ' '};
        const std::array<std::string, 3> legends = {first, " Different month <PgUp/Dn>", "  Press <Enter> to confirm"};
        for (int i = 0; i < 3; ++i) {
            const int row = 18 + i;
            use(frame_);
            screen_.printAt(row, 49, piece(8) + std::string(27, ' ') + piece(8));
            use(legend_);
            const int length = static_cast<int>(legends[i].size());
            screen_.printAt(row, 49 + RoundHalfEven((28 - length) / 2.0), legends[i]);
        }
        use(frame_);
        screen_.printAt(21, 49, piece(2) + pieces(9, 27) + piece(3));

        use(shadow_);
        const std::string shade(1, '\xb0');
        for (int row = 2; row <= 21; ++row) screen_.printAt(row, 78, shade);
        screen_.printAt(22, 50, std::string(29, '\xb0'));
    }

    void drawMonth() {
        static const std::array<const char*, 12> monthNames = {
            " January ", "February ", "  March  ", "  April  ", "   May   ", "  June   ",
            "  July   ", " August  ", "September", " October ", "November ", "December "};
        use(title_);
        screen_.printAt(2, 50, std::string(6, ' ') + monthNames[mm_ - 1] + " " + std::to_string(FullYear(yy_)) + std::string(7, ' '));

        const int first = weekday(yy_, mm_, 1);
        const int last = DaysInMonth(yy_, mm_);
        for (int index = 0; index < 42; ++index) {
            const int day = index - first + 1;
            const int row = 6 + 2 * (index / 7);
            const int column = 50 + 4 * (index % 7);
            const bool inMonth = day >= 1 && day <= last;
            use(inMonth && day == day_ ? chosen_ : days_);
            screen_.printAt(row, column, inMonth ? RightJustify(std::to_string(day), 3) : std::string(3, ' '));
        }
    }

    Workstation& ws_;
    platform::Screen& screen_;
    bool fourArrows_;
    Colours frame_{}, days_{}, chosen_{}, title_{}, legend_{}, shadow_{};
    int yy_ = 0, mm_ = 1, day_ = 1;
};

// ---------------------------------------------------------------------------------------
// The field

class DateEditor {
public:
    DateEditor(Workstation& ws, DateField& field) : ws_(ws), screen_(ws.screen), field_(field) {}

    void run() {
        const auto& colours = ws_.state.colours;
        screen_.setForeground(colours[inputColour]);
        date_ = TrimRight(field_.date.substr(0, 6));
        date_ += dateTemplate.substr(date_.size());
        given_ = date_;
        field_.exitKey.clear();

        const bool ended = field_.mode == DateCalendarOnly ? calendarOnly() : edit();
        if (!ended) {
            // Left with keyExit while no fiscal year is set up: the given date, no period.
            date_ = given_;
            ws_.state.lastDatePeriod = 0;
            field_.exitKey = ws_.state.keyCodes[keyExit];
        }

        screen_.setColour(colours[normalColour], colours[backgroundColour]);
        if (field_.mode != DateCalendarOnly) screen_.printAt(field_.row, field_.column, FormatDateDotted(date_));
        field_.date = ended ? date_ : field_.date;
    }

private:
    bool rangeMode() const { return field_.mode != DateMustExist && field_.mode != DateOrBlank; }
    bool is(const std::string& key, KeySlot slot) const {
        const std::string& code = ws_.state.keyCodes[slot];
        return !code.empty() && key == code;
    }
    int length() const { return static_cast<int>(date_.size()); }
    int placeColumn(int place) const { return field_.column + place - 1 + (place > 2) + (place > 4); }
    void cursorToPlace() {
        screen_.locate(field_.row, placeColumn(place_));
        screen_.setCursorVisible(true);
    }

    // A range field with no fiscal year at all can never pass its check; keyExit must still
    // let the operator out.
    bool trappedExit(const std::string& key) const {
        if (!rangeMode() || !is(key, keyExit)) return false;
        for (int slot = 1; slot <= 3; ++slot)
            if (FiscalYearSetUp(ws_.state, slot)) return false;
        return true;
    }

    // True when the field ended with a date that passed; false for the trapped exit.
    bool edit() {
        screen_.printAt(field_.row, field_.column, FormatDateDotted(date_));
        place_ = date_ == dateTemplate ? 1 : 6;
        cursorToPlace();

        for (;;) {
            std::string key = ws_.keyboard.readKey();
            if (key.empty()) continue;
            if (key == escapeKey) key = ws_.state.keyCodes[keyExit];
            if (trappedExit(key)) return false;

            bool confirm = false, lookup = false;
            if (isExitKey(key)) {
                if (field_.exitKeys == 0) continue;
                field_.exitKey = key;
                confirm = true;
            } else if (is(key, keyRight)) {
                if (length() > place_) ++place_;
                cursorToPlace();
            } else if (is(key, keyLeft)) {
                if (place_ > 1) --place_;
                cursorToPlace();
            } else if (key == tabKey) {
                date_.clear();
                place_ = 1;
                screen_.printAt(field_.row, field_.column, "yy.mm.dd");
                cursorToPlace();
            } else if (key == backspaceKey) {
                if (place_ > 1) {
                    --place_;
                    date_[static_cast<size_t>(place_ - 1)] = ' ';
                    screen_.printAt(field_.row, placeColumn(place_), std::string(1, dateTemplate[place_ - 1]));
                    cursorToPlace();
                }
            } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
                if (place_ <= 6) {
                    if (length() < place_) date_.resize(static_cast<size_t>(place_), ' ');
                    date_[static_cast<size_t>(place_ - 1)] = key[0];
                    screen_.printAt(field_.row, placeColumn(place_), key);
                    ++place_;
                    cursorToPlace();
                }
                confirm = place_ == 7;
            } else if (is(key, keyShell)) {
                SPSHELL(ws_);
                screen_.setForeground(ws_.state.colours[inputColour]);
                cursorToPlace();
            } else if (key == enterKey) {
                confirm = true;
            } else if (is(key, keyLookup)) {
                confirm = lookup = true;
            }
            if (confirm && confirmed(lookup)) return true;
        }
    }

    bool isExitKey(const std::string& key) const {
        return std::any_of(exitSlots.begin(), exitSlots.end(), [&](KeySlot slot) { return is(key, slot); });
    }

    // Enter, an exit key, the sixth digit or keyLookup: the field ends when the date passes.
    bool confirmed(bool lookup) {
        const bool complete = length() == 6 && date_.find(' ') == std::string::npos;
        if (!complete && field_.mode != DateOrBlank) return false;
        if (!passes()) return false;
        if (!lookup) return true;
        if (field_.mode == DateOrBlank && date_ == dateTemplate) date_ = ws_.state.accountingDate;
        runCalendar();
        place_ = 6;
        return passes();
    }

    void runCalendar() {
        const bool closedByExit = Calendar(ws_, field_.fourArrowLegend).run(date_);
        const auto& colours = ws_.state.colours;
        screen_.setColour(colours[inputColour], colours[backgroundColour]);
        if (field_.mode != DateCalendarOnly) {
            screen_.printAt(field_.row, field_.column, FormatDateDotted(date_));
            place_ = 6;
            cursorToPlace();
        }
        if (field_.exitKeys != 0) field_.exitKey = closedByExit ? ws_.state.keyCodes[keyExit] : "";
        calendarClosedByExit_ = closedByExit;
    }

    // Mode -3: the calendar until it gives a date in the three fiscal years.
    bool calendarOnly() {
        for (;;) {
            runCalendar();
            if (calendarClosedByExit_ && trappedExit(ws_.state.keyCodes[keyExit])) return false;
            if (passes()) return true;
        }
    }

    // The check of the date; a refusal beeps and shows its message on row 25.
    bool passes() {
        const std::string message = check();
        if (message.empty()) return true;
        screen_.beep();
        showMessage(message);
        return false;
    }

    // "" when the date passes, else the message that refuses it. Sets lastDatePeriod.
    std::string check() {
        if (field_.mode == DateOrBlank && date_.empty()) date_ = dateTemplate;
        const int period = FiscalPeriodOf(ws_.state, date_);
        ws_.state.lastDatePeriod = static_cast<int16_t>(period);
        if (field_.mode == DateOrBlank && (date_ == dateTemplate || date_ == "000000")) return {};
        if (!DateExists(date_)) return notCorrect;
        if (rangeMode() && (period == 0 || beforeFirstPeriod(period))) return outsideYears;
        return {};
    }

    // A date that falls into the first period of the first year set up but lies in an
    // earlier month than that period's end is before the three years, not in them.
    bool beforeFirstPeriod(int period) const {
        for (int slot = 1; slot <= 3; ++slot) {
            if (!FiscalYearSetUp(ws_.state, slot)) continue;
            return period == 12 * (slot - 1) + 1 && date_.substr(0, 4) != PeriodEndDate(ws_.state, slot, 1).substr(0, 4);
        }
        return false;
    }

    void showMessage(const std::string& message) {
        const int row = screen_.cursorRow(), column = screen_.cursorCol();
        ScreenSaveBuffer saved;
        SPGETBKG(ws_, 25, 1, 25, 80, saved);
        screen_.printAt(25, 1, std::string(79, ' '));
        SPSPACE(ws_, message, 25, ws_.state.colours[messageColour]);
        SPPUTBKG(ws_, 25, 1, saved);
        screen_.setForeground(ws_.state.colours[inputColour]);
        screen_.locate(row, column);
        screen_.setCursorVisible(true);
    }

    Workstation& ws_;
    platform::Screen& screen_;
    DateField& field_;
    std::string date_;    // up to six places; a place without a digit holds its template letter or a blank
    std::string given_;   // the date as the field started
    int place_ = 1;       // place 1..7 of the cursor; 7 is just after the last digit
    bool calendarClosedByExit_ = false;
};

}  // namespace

void SPDATE(Workstation& ws, DateField& field) { DateEditor(ws, field).run(); }

}  // namespace library
