// The walk, the profit carry and the look-up steps the ledger reports share.
#include "ledger-reports/ledgerreport.h"

#include "ledger/accountnumberfield.h"
#include "ledger/balancefile.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/editors.h"
#include "library/windows/windowdraw.h"

namespace ledger_reports {

using library::Blanks;
using library::PadToWidth;
using library::StepAnswer;
using library::StepEnd;

namespace {

// The progress text starts at column 14 and its "[" falls on column 60, so 61 is the first of the
// six blanks the account number is written into. Rewording the text moves this column too.
constexpr int CarryRow = 20, CarryTextColumn = 14, CarryAccountColumn = 61;

// Rounding comes before summing, so the totals are built from whole cents: two stored values of
// 0.004 add up to 0.00, not to the 0.01 their raw sum would round to.
double cents(double stored) { return library::RoundReal(stored, 2); }

void drawBracket(library::Workstation& ws, const LookupBracket& b) {
    library::draw::normalColours(ws);
    ws.screen.printAt(b.row, b.column, "[" + Blanks(b.blanks) + "]");
}
void clearBracket(library::Workstation& ws, const LookupBracket& b) {
    library::draw::normalColours(ws);
    // Two more than the blanks, so that both bracket signs are wiped as well: 30 blanks clear 32
    // columns.
    ws.screen.printAt(b.row, b.column, Blanks(b.blanks + 2));
}

}  // namespace

// A length of 4 is kept, while 0 or 9 falls back to the full width. This also keeps the filler
// length worked out in AccountKeySources from going negative.
int AccountKeyLength(const library::SharedState& state) {
    const int n = state.accountNumberLength;
    return n >= 3 && n <= ledger::AccountKeyWidth ? n : ledger::AccountKeyWidth;
}

library::KeySources AccountKeySources(int keyLength, int indexFile, const library::OverflowList& list, int indexCount) {
    library::KeySources keys;
    keys.keyLength = keyLength;
    keys.fillerLength = ledger::AccountKeyWidth - keyLength;
    keys.indexFile = indexFile;
    // Just the address is stored, so the caller's list must outlive the returned sources.
    keys.list = &list;
    keys.indexHigh = indexCount;
    keys.listHigh = list.count();
    return keys;
}

void WalkAccounts(library::Workstation& ws, const library::KeySources& keys, int accountFile,
                  const std::function<bool(const ledger::AccountRecord& account)>& visit) {
    // SPLOWKEY moves on from the position held here, so the state has to live outside the loop; a
    // fresh one on each pass would find the first account again and the walk would not end.
    library::KeyedFieldState walk;
    for (;;) {
        library::SPLOWKEY(ws, keys, walk);
        if (walk.pointer <= 0) return;
        ws.files.get(accountFile, walk.pointer);
        if (!visit(ledger::AccountRecord::unpack(ws.files.buffer(accountFile).whole()))) return;
    }
}

bool PairMatches(const ledger::AccountLink& link, const std::string& divisionPattern,
                 const std::string& profitCentrePattern) {
    // Both sides are padded to two characters, so the indexing below stays in range and a
    // one-character code matches its blank-filled form.
    std::string division = PadToWidth(divisionPattern, 2), centre = PadToWidth(profitCentrePattern, 2);
    const std::string pair = PadToWidth(link.division, 2) + PadToWidth(link.profitCentre, 2);
    for (size_t i = 0; i < 2; ++i) {
        // A "?" is overwritten with the link's own character, so that place compares equal.
        // Pattern "1?" becomes "12" against division "12" and matches; against "22" it also
        // becomes "12" and fails.
        if (division[i] == '?') division[i] = pair[i];
        if (centre[i] == '?') centre[i] = pair[i + 2];
    }
    return pair.compare(0, 2, division) == 0 && pair.compare(2, 2, centre) == 0;
}

double ProfitCarryTable::totalA() const {
    double sum = 0;
    // Slots count from 1, as in the account's links, so the sum leaves out element 0.
    for (int i = 1; i <= ledger::LinkCount; ++i) sum += a[static_cast<size_t>(i)];
    return sum;
}
double ProfitCarryTable::totalB() const {
    double sum = 0;
    for (int i = 1; i <= ledger::LinkCount; ++i) sum += b[static_cast<size_t>(i)];
    return sum;
}

ProfitCarryTable AccumulateProfitCarry(library::Workstation& ws, const library::KeySources& keys, int accountFile,
                                       int balanceFile, int period,
                                       const std::function<bool(const ledger::AccountLink& link)>& takes) {
    const int year = ledger::FiscalYearOfPeriod(period);
    // Cell 0 means nothing to add. For a period in year 3, A reads cell 24 and B cell 12; in year
    // 2, A reads cell 12 and B stays zero; in year 1 just the carry-forward of period 1 counts.
    const int cellA = year == 2 ? 12 : year == 3 ? 24 : 0;
    const int cellB = year == 3 ? 12 : 0;
    ProfitCarryTable table;
    library::draw::normalColours(ws);
    ws.screen.printAt(CarryRow, CarryTextColumn, "Accumulating total for profit/(loss), account [      ]");
    WalkAccounts(ws, keys, accountFile, [&](const ledger::AccountRecord& a) {
        // Returning true skips this account and keeps the walk going; false would end it and leave
        // later accounts out of the carry.
        if (a.accountType != 'R' || a.statementType != 'I') return true;
        for (size_t i = 1; i <= ledger::LinkCount; ++i) {
            const ledger::AccountLink& link = a.links[i];
            // The record number is tested first, so `takes` is not asked about slots without a
            // balance record.
            if (link.balanceRecord <= 0 || !takes(link)) continue;
            ws.files.get(balanceFile, link.balanceRecord);
            const ledger::BalanceRecord b = ledger::BalanceRecord::unpack(ws.files.buffer(balanceFile).whole());
            ws.screen.printAt(CarryRow, CarryAccountColumn, PadToWidth(a.accountNumber, 6));
            // Amounts are collected by slot number, not by division and profit centre, so the
            // caller has to apply them to the same slot.
            if (period == 1) table.a[i] += cents(b.carryForward);
            if (cellA > 0) table.a[i] += cents(b.cells[static_cast<size_t>(cellA)].balance);
            if (cellB > 0) table.b[i] += cents(b.cells[static_cast<size_t>(cellB)].balance);
        }
        return true;
    });
    // Columns 8 to 77 are blanked, which covers the progress text at 14 to 67.
    ws.screen.printAt(CarryRow, 8, Blanks(70));
    return table;
}

StepEnd AskAccountStep(library::ReportRun& run, const library::PromptStep& step, const AccountLookup& lookup,
                       const library::KeyedFieldState& start,
                       const std::function<StepAnswer(const library::KeyedFieldState&)>& judge) {
    library::Workstation& ws = run.ws;
    // Takes the place of a null overflow pointer. It is declared at this level because the field
    // works on the list until the step has ended.
    library::OverflowList none;
    library::OverflowList& list = lookup.overflow != nullptr ? *lookup.overflow : none;
    drawBracket(ws, lookup.bracket);
    library::KeyedField field = ledger::AccountNumberField(
        {lookup.indexFile, lookup.accountFile, step.row, step.answerColumn, 0}, lookup.keyLength, list,
        lookup.indexCount, true, lookup.programCode);
    field.textRow = lookup.bracket.row;
    field.textColumn = lookup.bracket.column + 1;
    // Shared by both callbacks: the first fills it and `judge` then reads what the look-up left in
    // it.
    library::KeyedFieldState state;
    const StepEnd end = library::RunPromptStep(
        run, step,
        [&] {
            // Set again whenever the step asks, so a refused entry is dropped and the field
            // reopens with the starting key.
            state = start;
            state.key = PadToWidth(start.key, lookup.keyLength);
            library::SPSCROLL(ws, field, state);
            return state.exitKey;
        },
        [&] { return judge(state); });
    clearBracket(ws, lookup.bracket);
    return end;
}

std::string ListedName(library::Workstation& ws, const CodeLookup& lookup, int record) {
    ws.files.get(lookup.parameterFile, record);
    // The 29 bytes equal the text width AskCodeStep gives its field, so a confirmed name is cut at
    // the same length as the one in the bracket.
    return library::TrimRight(ws.files.buffer(lookup.parameterFile).bytesAt(lookup.nameOffset + 1, 29));
}

StepEnd AskCodeStep(library::ReportRun& run, const library::PromptStep& step, const library::OverflowList& list,
                    const CodeLookup& lookup, const std::string& preset,
                    const std::function<StepAnswer(const std::string& code, int record)>& judge) {
    library::Workstation& ws = run.ws;
    library::KeyedField field;
    field.sources.keyLength = 2;
    // The codes come from this list, entries 1 to count; no index file is set. An empty list gives
    // the range 1 to 0, which holds nothing.
    field.sources.list = &list;
    field.sources.listLow = 1;
    field.sources.listHigh = list.count();
    field.fieldRow = step.row;
    field.fieldColumn = step.answerColumn;
    field.textRow = lookup.bracket.row;
    field.textColumn = lookup.bracket.column + 1;
    field.masterFile = lookup.parameterFile;
    field.textWidth = 29;
    field.textOffset = lookup.nameOffset;
    field.clearWidth = 2;
    field.upperCase = -1;
    // Lets a blank entry through to `judge`, which decides what it means; the worksheet takes it
    // as all codes.
    field.blankAccepted = -1;
    field.programCode = lookup.programCode;
    field.windowListCount = list.count();
    field.window.headings = {"Code", "Name", "", ""};
    field.window.prompt = "Enter code";
    drawBracket(ws, lookup.bracket);
    library::KeyedFieldState state;
    const StepEnd end = library::RunPromptStep(
        run, step,
        [&] {
            state = library::KeyedFieldState{};
            state.key = PadToWidth(preset, 2);
            library::SPSCROLL(ws, field, state);
            return state.exitKey;
        },
        [&] { return judge(PadToWidth(state.key, 2), state.pointer); });
    clearBracket(ws, lookup.bracket);
    return end;
}

}  // namespace ledger_reports
