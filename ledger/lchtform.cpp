// The rules of the chart of accounts form and its pair grid, apart from keys and screen.
#include <algorithm>
#include <array>

#include "ledger/lcht.h"
#include "library/core/prelude.h"

namespace ledger {

namespace {

// Rows are looked up by the number of the AccountField, so their order must match the enum. A
// default of 0 makes ApplyFieldDefaults pass the field by. The total level stops at 8, so
// CheckAccountField refuses a 9 there although the extra lines take it.
constexpr std::array<AccountFieldSpec, AccountFieldCount> Fields = {{
    {"Account Description", 30, 0, "", ""},
    {"Account Type", 1, 'R', "HRT", "Enter 'H' for heading, 'R' for regular, 'T' for total."},
    {"Normal Balance", 1, 'D', "DC", "Enter 'D' if it is a debit account, 'C' if credit account."},
    {"Sales Account", 1, 'N', "YN", "Enter 'Y' if it is a sales account, 'N' if not."},
    {"Highlight on Reports", 1, 'N', "YN", "Enter 'Y' if this account will be high lighted in reports."},
    {"Income Statement Or Balance Sheet", 1, 0, "IB", "Enter 'I'ncome statement or 'B'alance sheet."},
    {"Number Of Extra Lines", 1, 'N', "PN123456789",
     "Enter 'N'o trailing line, '1' to '9' trailing lines, 'P'age break."},
    {"Total Level", 1, '1', "12345678", ""},
}};

constexpr int field(AccountField f) { return static_cast<int>(f); }

bool isHeading(const AccountRecord& form) { return form.accountType == 'H'; }
bool isTotal(const AccountRecord& form) { return form.accountType == 'T'; }
bool isSalesAccount(const AccountRecord& form) { return form.salesFlag == 'Y'; }

// Fields the automatic rules fill in, passed over by the cursor.
bool skipped(const AccountRecord& form, int f) {
    // The range test relies on NormalBalance, Sales and Highlight standing next to each other in
    // the enum.
    if (isHeading(form) && f >= field(AccountField::NormalBalance) && f <= field(AccountField::Highlight)) return true;
    // A total's normal balance stays reachable: it is the operator's choice, and Enter on it is
    // what triggers the rule for totals.
    if (isTotal(form) && (f == field(AccountField::Sales) || f == field(AccountField::Highlight))) return true;
    // The sales field itself is not skipped, so the operator can go back and change the flag.
    if (isSalesAccount(form) && f == field(AccountField::StatementType)) return true;
    return false;
}

}  // namespace

const AccountFieldSpec& AccountFieldOf(int f) {
    // An index outside the table is pulled to its nearest end: PastLastField (8) gives the total
    // level's row, a negative number the description's.
    return Fields[static_cast<size_t>(std::clamp(f, 0, AccountFieldCount - 1))];
}

char FieldLetter(const AccountRecord& form, int f) {
    switch (static_cast<AccountField>(f)) {
        case AccountField::AccountType: return form.accountType;
        case AccountField::NormalBalance: return form.normalBalance;
        case AccountField::Sales: return form.salesFlag;
        case AccountField::Highlight: return form.highlightFlag;
        case AccountField::StatementType: return form.statementType;
        case AccountField::ExtraLines: return form.extraLines;
        case AccountField::TotalLevel: return form.totalLevel;
        case AccountField::Description: break;
    }
    // Reached for the description and for numbers outside the enum, which match no case.
    return ' ';
}

void SetFieldLetter(AccountRecord& form, int f, char letter) {
    switch (static_cast<AccountField>(f)) {
        case AccountField::AccountType: form.accountType = letter; break;
        case AccountField::NormalBalance: form.normalBalance = letter; break;
        case AccountField::Sales: form.salesFlag = letter; break;
        case AccountField::Highlight: form.highlightFlag = letter; break;
        case AccountField::StatementType: form.statementType = letter; break;
        case AccountField::ExtraLines: form.extraLines = letter; break;
        case AccountField::TotalLevel: form.totalLevel = letter; break;
        case AccountField::Description: break;
    }
}

char CheckAccountField(int f, char letter) {
    // Must come before the lookup, because '0' is not among the allowed letters and would be
    // refused there.
    if (f == field(AccountField::ExtraLines) && letter == '0') return 'N';
    const std::string_view allowed = AccountFieldOf(f).allowed;
    // The match is exact, so a lower-case 'h' is refused. The description's empty list contains no
    // letter, so 0 comes back for it whatever is passed.
    if (letter == 0 || letter == ' ' || allowed.find(letter) == std::string_view::npos) return 0;
    return letter;
}

std::string AccountFieldMeaning(int f, char letter) {
    switch (static_cast<AccountField>(f)) {
        case AccountField::AccountType:
            return letter == 'H' ? "Heading" : letter == 'T' ? "Total" : letter == 'R' ? "Regular" : "";
        case AccountField::NormalBalance: return letter == 'D' ? "Debit" : letter == 'C' ? "Credit" : "";
        case AccountField::Sales:
        case AccountField::Highlight: return letter == 'Y' ? "Yes" : letter == 'N' ? "No " : "";
        case AccountField::StatementType:
            return letter == 'I' ? "Income Statement" : letter == 'B' ? "Balance Sheet" : "";
        case AccountField::ExtraLines:
            if (letter == 'N') return "None";
            if (letter == 'P') return "Page";
            if (letter >= '1' && letter <= '9') return std::string(1, letter) + " lines";
            return "";
        case AccountField::TotalLevel: return std::string(1, letter);
        case AccountField::Description: break;
    }
    return "";
}

char DefaultStatementType(std::string_view account, std::string_view lowestIncomeAccount) {
    // Without this test an empty limit would be padded to blanks, every account number would sort
    // at or above it, and the answer would be 'I'.
    if (lowestIncomeAccount.empty()) return 'B';
    // The keys compare as text from the left, not by numeric value: with a lowest income account
    // of 4000, account 45 gives 'I' because '5' sorts after '0'.
    return AccountKey(account) >= AccountKey(lowestIncomeAccount) ? 'I' : 'B';
}

void ApplyFieldDefaults(AccountRecord& form) {
    for (int f = field(AccountField::AccountType); f < AccountFieldCount; ++f) {
        const char fallback = AccountFieldOf(f).defaultValue;
        // Only a blank counts as missing; a letter already entered is kept.
        if (fallback != 0 && FieldLetter(form, f) == ' ') SetFieldLetter(form, f, fallback);
    }
}

// Expects the field's letter to be in the form already. Each rule fires only on leaving the field
// that decides it: Enter on the type goes from 1 to 5 for a heading, but from 1 to 2 for a regular
// account.
int FieldAfterEnter(AccountRecord& form, int f) {
    if (f == field(AccountField::AccountType) && isHeading(form)) {
        form.normalBalance = 'D';
        form.salesFlag = 'N';
        form.highlightFlag = 'Y';
        return field(AccountField::StatementType);
    }
    if (f == field(AccountField::NormalBalance) && isTotal(form)) {
        // Clearing the flag also matters for the cursor: with a 'Y' left from before, skipped()
        // would pass over the statement type this rule goes to.
        form.salesFlag = 'N';
        form.highlightFlag = 'Y';
        return field(AccountField::StatementType);
    }
    if (f == field(AccountField::Sales) && isSalesAccount(form)) {
        form.statementType = 'I';
        // The jump passes the highlight field without setting it; the arrow keys still reach it.
        return field(AccountField::ExtraLines);
    }
    return FieldBelow(form, f);
}

int FieldBelow(const AccountRecord& form, int f) {
    int next = f + 1;
    while (next < AccountFieldCount && skipped(form, next)) ++next;
    // From the total level (7) the next number is 8, which is PastLastField and ends the editing.
    return std::min(next, PastLastField);
}

int FieldAbove(const AccountRecord& form, int f) {
    // For a heading, going up from the statement type (5) passes 4, 3 and 2 and stops at the
    // account type (1).
    int previous = f - 1;
    while (previous > 0 && skipped(form, previous)) --previous;
    return std::max(previous, 0);
}

// ---------------------------------------------------------------------------------------
// The pair grid

int PairGrid::pageOf(int pair) {
    // Page 1 edits seven pairs and each later page six new ones. Pair 7 is on page 1, pair 8 gives
    // 6 / 6 + 1 = page 2, pair 14 gives 12 / 6 + 1 = page 3.
    if (pair <= RowsPerPage) return 1;
    // Rows 2..7 of page p hold pairs 6(p - 1) + 2 .. 6(p - 1) + 7.
    return (pair - 2) / (RowsPerPage - 1) + 1;
}

// Pair 8 on page 2 gives 8 - 6 = row 2; no pair after the first ever lands on row 1 of a later
// page.
int PairGrid::rowOf(int pair) { return pair - (RowsPerPage - 1) * (pageOf(pair) - 1); }

void PairGrid::place(int pair) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not permit. On an empty grid the cursor therefore rests on pair 1, though no such pair
    // exists.
    pair = std::clamp(pair, 1, std::max(pairs_, 1));
    page_ = pageOf(pair);
    row_ = rowOf(pair);
}

PairGrid::Move PairGrid::press(Key key) {
    switch (key) {
        case Key::Enter:
            // Enter on the last pair ends the editing, where Down merely stays put. With no pairs
            // the first Enter ends it at once.
            if (pair() >= pairs_) return Move::Ended;
            place(pair() + 1);
            return Move::Moved;
        case Key::Down:
            if (pair() >= pairs_) return Move::Ignored;
            place(pair() + 1);
            return Move::Moved;
        case Key::Up:
            if (pair() <= 1) return Move::Ignored;
            place(pair() - 1);
            return Move::Moved;
        case Key::PageUp:
            if (page_ <= 1) return Move::Ignored;
            --page_;
            // Row 1 is open to editing only on page 1. No check against the pair count is needed,
            // since a page before the last has all its rows filled.
            if (page_ > 1) row_ = std::max(row_, 2);
            return Move::Moved;
        case Key::PageDown:
            if (page_ >= lastPage()) return Move::Ignored;
            ++page_;
            row_ = std::max(row_, 2);
            // The last page may be short. With 10 pairs, PageDown from page 1, row 6 would point
            // at pair 12, so the cursor goes to pair 10 on page 2, row 4.
            if (pair() > pairs_) place(pairs_);
            return Move::Moved;
        case Key::Home:
            toFirstPage();
            return Move::Moved;
        case Key::End:
            place(pairs_);
            return Move::Moved;
        case Key::Exit: return Move::Ended;
    }
    return Move::Ignored;
}

// ---------------------------------------------------------------------------------------
// Balance records

bool HoldsBalance(const BalanceRecord& record) {
    // Cells count from 1. Each is tested by itself, not the sum, so 100 in one period and -100 in
    // another still hold a balance, while a remainder of 0.004 does not.
    for (int p = 1; p <= PeriodCount; ++p)
        if (library::RoundReal(record.cells[static_cast<size_t>(p)].balance, 2) != 0) return true;
    return false;
}

bool ShowsPosting(const BalanceRecord& record) {
    if (HoldsBalance(record)) return true;
    for (int p = 1; p <= PeriodCount; ++p) {
        const PeriodCell& cell = record.cells[static_cast<size_t>(p)];
        // Postings that cancel out leave a zero balance but still have their details, so either
        // detail number above 0 is enough.
        if (cell.firstDetail > 0 || cell.lastDetail > 0) return true;
    }
    return false;
}

}  // namespace ledger
