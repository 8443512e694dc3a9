// LVEW, the account screen display: start-up, the account prompt, the option window of one
// account, the division and profit-centre choice, leaving. The two displays the options
// open are in lvew_displays.cpp.
#include "ledger-reports/lvew.h"

#include <algorithm>

#include "ledger-reports/divisionlist.h"
#include "ledger-reports/lvew_program.h"
#include "ledger/accountnumberfield.h"
#include "library/editors/dates.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/files/sysparam.h"
#include "library/program/frame.h"
#include "library/reports/reportframe.h"
#include "library/core/prelude.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"

namespace ledger_reports {

using library::Blanks;
using library::PadToWidth;
using library::TrimRight;
using library::Workstation;
using namespace lvew;

using library::AllCodes;

namespace {
constexpr std::string_view GridTitle = " Display account status ";
}  // namespace

// =======================================================================================
// The program

void LVEW0631(Workstation& ws) {
    library::StartProgram(ws, "LVEW");
    AccountInquiry program(ws);

    // Start-up
    program.readSystemParameters();
    program.openFiles();
    program.drawGrid();
    program.chooseAtStartUp();

    // Main loop: account after account, until the exit key or a print request.
    const bool printReport = program.accountLoop();

    // Leaving
    program.leave(printReport);
}

std::string SummaryOption(const std::string& yearCode) {
    return "Summary for fiscal year " + library::FullYearText(yearCode);
}

// =======================================================================================
// Start-up

void AccountInquiry::readSystemParameters() {
    // Reloads divisionCount and divisionRecords; an empty SYSPARAM gives neither divisions
    // nor fiscal years.
    const library::SystemParameters parameters = library::LoadSystemParameters(ws_, "LVEW");
    years_ = library::FiscalYearSet::of(parameters);
    const std::string& country = ws_.state.countryCode;
    chequeAbbreviation_ = country == "B" || country == "C" ? "Chq" : "Chk";
    divisions_ = DivisionRecordList(ws_.state);

    const std::string& date = ws_.state.accountingDate;
    fromDate_ = library::PeriodStartDate(years_, date);
    toDate_ = library::PeriodEndDate(years_, date);
    // The fiscal year that holds the working date, by the year ends of the current and the
    // last year.
    const auto yearEnd = [&](int y) { return years_.years[static_cast<size_t>(y)].periodEnd[12]; };
    const auto code = [&](int y) { return years_.years[static_cast<size_t>(y)].yearCode(); };
    if (yearEnd(2) < date)
        currentYearCode_ = code(3);
    else if (yearEnd(1) < date)
        currentYearCode_ = code(2);
    else
        currentYearCode_ = code(1);
}

void AccountInquiry::openFiles() {
    library::OpenAccountIndex(ws_, IndexFile);
    indexCount_ = ws_.files.readCount(IndexFile);
    library::OpenAccountFile(ws_, AccountFile);
    library::OpenBalanceFile(ws_, BalanceFile);
    library::OpenSystemParameters(ws_, ParameterFile);
    noOverflow_.clear();
}

void AccountInquiry::drawGrid() {
    normal();
    ws_.screen.clear();
    ws_.screen.locate(1, 1);
    const std::vector<std::string> headers = {"", std::string(GridTitle), "Page      "};
    std::vector<std::string> titles = {"", "Date", "Reference", "Comment", "Debit", "Credit"};
    const std::vector<int> widths = {0, 8, 15, 30, 10, 10};
    library::SPGDBODY(ws_, 2, 16, 2, headers, 5, titles, widths, headerColumns_);
    normal();
}

void AccountInquiry::chooseAtStartUp() {
    if (divisions_.empty()) return;
    chooseDivision();
    chooseProfitCentre();
}

// =======================================================================================
// Main loop

bool AccountInquiry::accountLoop() {
    for (;;) {
        if (!takeAccount()) return false;
        if (optionLoop()) return true;
    }
}

// The account prompt on row 24, until a posting account is chosen (true) or the exit key.
bool AccountInquiry::takeAccount() {
    const ledger::AccountFieldPlace place{IndexFile, AccountFile, 24, 32, 41};
    for (;;) {
        normal();
        ws_.screen.printAt(24, 10, "Enter account number:        -");
        library::KeyedFieldState state;
        state.key = Blanks(keyLength());
        const library::KeyedField field =
            ledger::AccountNumberField(place, keyLength(), noOverflow_, indexCount_, true, "LVEW");
        library::SPSCROLL(ws_, field, state);
        if (library::draw::isExitKey(ws_, state.exitKey)) return false;

        int record = state.pointer;
        if (library::IsBlank(state.key)) {
            library::KeyedFieldState first;
            library::SPLOWKEY(ws_, field.sources, first);
            record = first.pointer;
        }
        if (record <= 0) continue;   // a key with "?" or an empty index

        ws_.files.get(AccountFile, record);
        account_ = ledger::AccountRecord::unpack(ws_.files.buffer(AccountFile).whole());
        if (account_.accountType != 'R') {
            clearRow(24);
            message("This is not a posting account.");
            continue;
        }
        return true;
    }
}

// The option window of the account in hand, until another account is wanted (false) or the
// operator asks for the printed account (true).
bool AccountInquiry::optionLoop() {
    std::vector<int> yearOfEntry;
    std::vector<std::string> entries = optionEntries(yearOfEntry);
    const int detailEntry = static_cast<int>(std::find(entries.begin(), entries.end(), "Detail account display") - entries.begin());
    const int changeEntry = static_cast<int>(
        std::find(entries.begin(), entries.end(), "Change division and profit center") - entries.begin());
    for (;;) {
        for (size_t i = 1; i < entries.size(); ++i)
            if (yearOfEntry[i] > 0 && years_.years[static_cast<size_t>(yearOfEntry[i])].yearCode() == currentYearCode_)
                preselection_ = static_cast<int>(i);

        showCaption();
        clearRow(24);
        int row = 0, column = 0;
        int count = static_cast<int>(entries.size()) - 1;
        std::string style;
        int choice = preselection_;
        library::SPOPTWIN(ws_, row, column, "Do you wish to", count, entries, style, choice);

        if (choice >= 1 && choice < static_cast<int>(entries.size()) && yearOfEntry[static_cast<size_t>(choice)] > 0) {
            const int year = yearOfEntry[static_cast<size_t>(choice)];
            currentYearCode_ = years_.years[static_cast<size_t>(year)].yearCode();
            yearSummary(year);
        } else if (choice == detailEntry) {
            if (detailDisplay()) return true;
        } else if (choice == changeEntry) {
            chooseDivision();
            chooseProfitCentre();
        } else {
            showGridTitle();
            return false;
        }
    }
}

// The options, 1-based; yearOfEntry[i] is the fiscal year (1 last, 2 current, 3 next) of a
// summary option, 0 for the others.
std::vector<std::string> AccountInquiry::optionEntries(std::vector<int>& yearOfEntry) const {
    std::vector<std::string> entries(1);
    yearOfEntry.assign(1, 0);
    for (int y = 1; y <= 3; ++y) {
        if (!years_.set[static_cast<size_t>(y)]) continue;
        entries.push_back(SummaryOption(years_.years[static_cast<size_t>(y)].yearCode()));
        yearOfEntry.push_back(y);
    }
    entries.push_back("Detail account display");
    yearOfEntry.push_back(0);
    if (divisions_.count() > 1) {
        entries.push_back("Change division and profit center");
        yearOfEntry.push_back(0);
    }
    entries.push_back("Select another account");
    yearOfEntry.push_back(0);
    return entries;
}

void AccountInquiry::showCaption() {
    const auto shown = [](const std::string& selection) { return selection == AllCodes ? std::string("ALL") : selection; };
    normal();
    ws_.screen.printAt(1, 1, Blanks(50));
    highlight();
    ws_.screen.printAt(1, 2, " " + PadToWidth(account_.accountNumber, 6).substr(0, static_cast<size_t>(keyLength())) + "(" +
                                 shown(divisionSelection_) + "/" + shown(profitCentreSelection_) + ")" + " - " +
                                 TrimRight(account_.description) + " ");
    normal();
}

void AccountInquiry::showGridTitle() {
    normal();
    ws_.screen.printAt(1, 1, Blanks(50));
    highlight();
    ws_.screen.printAt(1, 2, std::string(GridTitle));
    normal();
}

// =======================================================================================
// Division and profit centre

// The division choice on row 23. With one division it is taken without a question.
void AccountInquiry::chooseDivision() {
    normal();
    ws_.screen.printAt(23, 7, "Enter Division :    -" + Blanks(30));
    if (divisions_.count() == 1) {
        divisionSelection_ = divisions_.key(1, CodeWidth);
        const std::string name = TrimRight(parameterName(divisions_.pointer(1, CodeWidth), DivisionNameOffset));
        ws_.screen.printAt(23, 24, PadToWidth(divisionSelection_ + " - " + name, 40));
    } else {
        helpLine("Clear any entry, press <enter> " "for all divisions.");
        ws_.screen.printAt(23, 29, Blanks(29));
        chooseCode(divisions_, DivisionNameOffset, ws_.state.currentDivision, "All divisions", divisionSelection_);
    }
    clearRow(23);
    clearRow(24);
}

// The profit-centre choice on row 23, over the profit centres of the division chosen (of
// every division when all are chosen).
void AccountInquiry::chooseProfitCentre() {
    normal();
    ws_.screen.printAt(23, 2, "Enter Profit Center :    -" + Blanks(30));
    const library::OverflowList centres =
        ProfitCentreRecordList(ws_.state, divisionSelection_, divisionSelection_ == AllCodes);
    if (centres.count() == 1) {
        profitCentreSelection_ = centres.key(1, CodeWidth);
        const std::string name = TrimRight(parameterName(centres.pointer(1, CodeWidth), ProfitCentreNameOffset));
        ws_.screen.printAt(23, 24, PadToWidth(profitCentreSelection_ + " - " + name, 40));
    } else {
        helpLine("Clear any entry, press <enter> " "for all profit centers.");
        chooseCode(centres, ProfitCentreNameOffset, "", "All profit centers", profitCentreSelection_);
    }
    clearRow(23);
    clearRow(24);
}

// A code field over `list` at row 23, column 24, with the name from SYSPARAM at column 29.
// Two blanks ended with Enter choose all; a listed code chooses itself; anything else (a
// code with "?", another ending key) asks again. The exit key keeps the selection that was
// in force, and all when none was made yet: with division records on file a display never
// runs on an empty selection, which would show every balance as 0. True when chosen.
bool AccountInquiry::chooseCode(const library::OverflowList& list, int nameOffset, const std::string& startKey,
                                const std::string& allText, std::string& selection) {
    library::KeyedField field;
    field.sources.keyLength = CodeWidth;
    field.sources.list = &list;
    field.sources.listLow = 1;
    field.sources.listHigh = list.count();
    field.fieldRow = 23;
    field.fieldColumn = 24;
    field.textRow = 23;
    field.textColumn = 29;
    field.masterFile = ParameterFile;
    field.textWidth = NameWidth;
    field.textOffset = nameOffset;
    field.clearWidth = CodeWidth;
    field.upperCase = -1;
    field.blankAccepted = -1;
    field.programCode = "LVEW";

    library::KeyedFieldState state;
    state.key = PadToWidth(startKey, CodeWidth);
    for (;;) {
        library::SPSCROLL(ws_, field, state);
        if (library::draw::isExitKey(ws_, state.exitKey)) {
            if (selection.empty()) selection = std::string(AllCodes);
            return false;
        }
        if (!state.exitKey.empty()) continue;
        if (library::IsBlank(state.key)) {
            selection = std::string(AllCodes);
            normal();
            ws_.screen.printAt(23, 29, PadToWidth(allText, 29));
            return true;
        }
        if (state.fromList != 0 && state.pointer > 0) {
            selection = PadToWidth(state.key, CodeWidth);
            const std::string name = TrimRight(parameterName(state.pointer, nameOffset));
            normal();
            ws_.screen.printAt(23, 24, PadToWidth(selection + " - " + name, 29));
            return true;
        }
    }
}

// The name of a division (offset 2) or profit centre (offset 41) in SYSPARAM record `record`.
std::string AccountInquiry::parameterName(int record, int offset) {
    if (record <= 0) return "";
    ws_.files.get(ParameterFile, record);
    return ws_.files.buffer(ParameterFile).bytesAt(offset + 1, NameWidth);
}

// A link takes part when its pair is the one chosen (or all) and it has a balance record.
bool AccountInquiry::matches(const ledger::AccountLink& link) const {
    if (link.balanceRecord <= 0) return false;
    const bool division = divisionSelection_ == AllCodes || link.division == divisionSelection_;
    const bool centre = profitCentreSelection_ == AllCodes || link.profitCentre == profitCentreSelection_;
    return division && centre;
}

// The balance records of the matching links, in link order.
std::vector<ledger::BalanceRecord> AccountInquiry::matchingBalances() {
    std::vector<ledger::BalanceRecord> balances;
    for (int i = 1; i <= ledger::LinkCount; ++i) {
        const ledger::AccountLink& link = account_.links[static_cast<size_t>(i)];
        if (!matches(link)) continue;
        ws_.files.get(BalanceFile, link.balanceRecord);
        balances.push_back(ledger::BalanceRecord::unpack(ws_.files.buffer(BalanceFile).whole()));
    }
    return balances;
}

// =======================================================================================
// Leaving

void AccountInquiry::leave(bool printReport) {
    ws_.screen.locate(24, 1);
    library::Leaving leaving;
    if (printReport) {
        ws_.tail.report.subjectCode = PadToWidth(account_.accountNumber, 6).substr(0, static_cast<size_t>(keyLength()));
        ws_.tail.report.fromDate = fromDate_;
        ws_.tail.report.toDate = toDate_;
        leaving.message = "Going to trial balance printing program. " "Please wait ...";
        leaving.target = library::ProgramName(ws_.state, "LBAL");
    } else {
        leaving.message = ws_.state.countryCode == "B" ? "Returning to nominal ledger menu. Please wait ..."
                                                      : "Returning to general ledger menu. Please wait ...";
        leaving.target = library::MenuName(ws_.state);
    }
    library::LeaveProgram(ws_, leaving);
}

// =======================================================================================
// Small pieces

void AccountInquiry::normal() { library::draw::normalColours(ws_); }

void AccountInquiry::highlight() {
    ws_.screen.setColour(colour(library::highlightForeground), colour(library::highlightBackground));
}

void AccountInquiry::message(const std::string& text) {
    library::SPSPACE(ws_, text, 24, colour(library::messageColour));
}

void AccountInquiry::clearRow(int row) {
    normal();
    ws_.screen.printAt(row, 1, Blanks(79));
}

void AccountInquiry::helpLine(const std::string& text) {
    clearRow(24);
    ws_.screen.printAt(24, 1, library::CentreText(ws_, text));
    normal();
}

int AccountInquiry::keyLength() const { return std::clamp<int>(ws_.state.accountNumberLength, 1, ledger::AccountKeyWidth); }

}  // namespace ledger_reports
