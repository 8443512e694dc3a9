#include "suite/menu.h"

#include <cstdlib>
#include <map>

#include "library/editors/dates.h"
#include "library/program/frame.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/core/workstation.h"
#include "platform/files.h"
#include "suite/calendar.h"
#include "suite/company.h"
#include "suite/suitesettings.h"

namespace suite {

using library::SharedState;
using library::Workstation;

namespace {

constexpr int FirstItemRow = 5;
constexpr int RowsPerColumn = 13;
constexpr int LeftColumn = 3;
constexpr int RightColumn = 42;

struct Entry {
    const char* code;
    const char* title;   // nullptr: the title of the program's variant
};

// Payables programs first, in the order of the work (vendors, invoices, payments, cheques,
// reports, utilities), then the ledger; LBAL appears twice, as the trial balance (LBA1) and
// as the account detail it prints otherwise.
const Entry MainEntries[] = {
    {"VEDT", nullptr}, {"VSHO", nullptr}, {"VLST", nullptr}, {"VTAG", nullptr}, {"VINV", nullptr},
    {"VJOB", nullptr}, {"VPAY", nullptr}, {"VMSC", nullptr}, {"VBAT", nullptr}, {"VCHQ", nullptr},
    {"VFRM", nullptr}, {"VOLD", nullptr}, {"VLDG", nullptr}, {"VDSC", nullptr}, {"VANL", nullptr},
    {"VYRS", nullptr}, {"VREG", nullptr}, {"VMNT", nullptr}, {"LCHT", nullptr}, {"LKEY", nullptr},
    {"LJRN", nullptr}, {"LVEW", nullptr}, {TrialBalanceMode, "Trial balance"}, {"LBAL", "Account detail"},
    {"LSHT", nullptr}, {"LMNT", nullptr},
};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The country's words: "check" in the US, "nominal ledger" in Britain.
std::string localWording(const SharedState& state, std::string text) {
    if (state.countryCode == "U") {
        replaceAll(text, "Cheque", "Check");
        replaceAll(text, "cheque", "check");
    }
    if (state.countryCode == "B") {
        replaceAll(text, "General ledger", "Nominal ledger");
        replaceAll(text, "general ledger", "nominal ledger");
    }
    return text;
}

std::string codeOfName(const SharedState& state, const std::string& name) {
    return library::ProgramCodeOf(state, name);
}

// Shows what starts, gives the screen back and hands over; callerProgram names who started it.
[[noreturn]] void start(Workstation& ws, const std::string& title, const std::string& caller, const std::string& code) {
    ws.state.callerProgram = caller;
    ws.screen.setCursorVisible(false);
    ws.screen.setForeground(ws.state.colours[library::normalColour]);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    ws.screen.printAt(24, 1, library::CentreText(ws, "Starting " + title + ". Please wait ..."));
    ReleaseScreen(ws);
    library::HandOver(ws, library::ProgramName(ws.state, code));
}

bool confirmLogOff(Workstation& ws) {
    int column = 0;
    std::string answer;
    library::SPYESNO(ws, "Do you wish to log off", 23, column, -1, answer, ws.state.colours[library::messageColour]);
    return answer == "Y";
}

MenuPanel subMenuPanel(const SharedState& state, const std::string& heading, const std::vector<Entry>& entries) {
    MenuPanel panel;
    panel.heading = heading;
    int row = FirstItemRow + 1;
    for (const Entry& entry : entries) {
        const library::ProgramVariant* variant = library::findProgramVariant(entry.code);
        const std::string title = entry.title ? entry.title : std::string(variant ? variant->title : entry.code);
        panel.items.push_back({entry.code, localWording(state, title), row, LeftColumn});
        row += 2;
    }
    panel.items.push_back({"MENU", "Return to the main menu", row + 1, LeftColumn});
    panel.help = "Type a code or move with the arrow keys, then press Enter.  Esc: main menu.";
    return panel;
}

// A stand-in's start as `code`: the error handler installed, and the start program again
// when nobody is logged in.
void startLoggedIn(Workstation& ws, const std::string& code) {
    ws.programCode = code;
    ws.errors.install();
    if (ws.state.userLevel.empty()) library::RestartStartProgram(ws);
}

// JBMN and WGMN: start the chosen program with this menu as the caller, or go back. A
// program that an entry starts through another (`startedBy`: VREG through WGCQ) highlights
// that entry when it comes back.
void runSubMenu(Workstation& ws, const std::string& menuCode, const std::string& heading,
                const std::vector<Entry>& codes, const std::map<std::string, std::string>& startedBy = {}) {
    startLoggedIn(ws, menuCode);
    MenuPanel panel = subMenuPanel(ws.state, heading, codes);
    // A program coming back finds itself highlighted; from the main menu the first entry is.
    std::string returning = codeOfName(ws.state, ws.state.callerProgram);
    if (const auto through = startedBy.find(returning); through != startedBy.end()) returning = through->second;
    const int back = ItemOfCode(panel, returning);
    if (back >= 0 && panel.items[static_cast<size_t>(back)].code != "MENU") panel.selected = back;

    const std::string self = library::ProgramName(ws.state, menuCode);
    if (!RunMenu(ws, panel) || panel.items[static_cast<size_t>(panel.selected)].code == "MENU")
        start(ws, "the main menu", self, "MENU");
    const MenuItem& item = panel.items[static_cast<size_t>(panel.selected)];
    start(ws, item.title, self, item.code);
}

}  // namespace

std::string FillSharedState(Workstation& ws, const platform::SuiteSettings& settings) {
    const std::string userLevel = ws.state.userLevel;
    SharedState& state = ws.state;
    state = library::defaultSharedState();
    state.userLevel = userLevel;
    state.programSuffix = ProgramSuffix(settings);
    state.dataDrive = DataDrive(settings);
    state.dataDirectory = DataDirectory(settings);
    state.printerPort = PrinterPort(settings);
    state.linesPerPage = static_cast<int16_t>(LinesPerPage(settings));
    for (auto& group : state.savedPrintSettings) group.linesPerPage = state.linesPerPage;
    state.accountingDate = WorkingDateFromClock(ws.clock.dateText());
    state.callerProgram = library::MenuName(state);

    // A data folder without SYSPARAM is a mistake in the settings: say so, create nothing.
    const std::string path = ws.hostPath(library::DataFileName(state, "SYSPARAM"));
    if (path.empty() || !platform::fileExists(path)) {
        state.currentPeriod = 0;
        return "No company is set up in " + (path.empty() ? "drive " + state.dataDrive + ":" : path) + ".";
    }

    library::ParameterLoad load;
    load.header = load.company = load.fiscalYears = load.divisions = true;
    load.postingControl = library::PostingControlUse::Both;
    load.reloadDivisionCount = load.reloadFiscalYears = load.reloadDivisionRecords = true;
    const library::SystemParameters parameters = library::LoadSystemParameters(ws, load);

    const CompanyDetails company = CompanyDetails::from(parameters.company);
    state.companyName = company.companyName;
    state.countryCode = company.countryCode;
    state.jobCostingInstalled = company.jobCostingInstalled;
    const char digit = parameters.company.accountNumberLength();
    if (parameters.companySet && digit >= '3' && digit <= '6') state.accountNumberLength = static_cast<int16_t>(digit - '0');

    for (int year = 1; year <= 3; ++year) {
        if (!parameters.yearSet[static_cast<size_t>(year)]) continue;
        for (int period = 1; period <= 12; ++period)
            state.periodEndDates[static_cast<size_t>(year)][static_cast<size_t>(period)] =
                parameters.years[static_cast<size_t>(year)].periodEnd[static_cast<size_t>(period)];
    }
    if (parameters.postingControlSet) state.exchangeRate = parameters.postingControl.exchangeRate;

    if (!parameters.divisions.empty()) {
        const library::DivisionRecord& first = parameters.divisions.front();
        state.currentDivision = first.divisionCode;
        state.currentProfitCentre = first.profitCentreCode;
        state.divisionName = first.divisionName;
        state.divisionRate1 = first.rate1;
        state.divisionRate2 = first.rate2;
    }

    state.currentPeriod = static_cast<int16_t>(library::FiscalPeriodOf(state, state.accountingDate));
    if (state.currentPeriod == 0)
        return "The working date " + library::FormatDateDotted(state.accountingDate) +
               " lies outside the fiscal calendar.";
    return {};
}

MenuPanel MainMenuPanel(const SharedState& state) {
    MenuPanel panel;
    panel.heading = localWording(state, "Accounts payable and general ledger");
    int index = 0;
    for (const Entry& entry : MainEntries) {
        const library::ProgramVariant* variant = library::findProgramVariant(entry.code);
        std::string title = entry.title ? entry.title : std::string(variant ? variant->title : entry.code);
        const int row = FirstItemRow + index % RowsPerColumn;
        const int column = index < RowsPerColumn ? LeftColumn : RightColumn;
        panel.items.push_back({entry.code, localWording(state, title), row, column});
        ++index;
    }
    const int extraRow = FirstItemRow + RowsPerColumn + 1;   // below the divider
    panel.dividers = {extraRow - 1};
    panel.items.push_back({"JBMN", "Job menu", extraRow, LeftColumn});
    panel.items.push_back({"WGMN", "Payroll menu", extraRow, RightColumn});
    panel.items.push_back({"RVUE", "Screen report viewer", extraRow + 1, LeftColumn});
    panel.items.push_back({"OFF", "Log off", extraRow + 1, RightColumn});
    panel.frameBottom = extraRow + 2;
    panel.help = "Type a code or move with the arrow keys, then press Enter.  Esc logs off.";
    return panel;
}

void MenuProgram(Workstation& ws) {
    ws.programCode = "MENU";
    ws.errors.install();

    std::string warning;
    if (ws.state.callerProgram == LogInCaller) warning = FillSharedState(ws, Settings());
    // Started by hand or by a program that lost the state: nobody is logged in.
    if (ws.state.userLevel.empty()) library::RestartStartProgram(ws);

    MenuPanel panel = MainMenuPanel(ws.state);
    if (ws.state.menuRequest == "HUBPANEL") {
        // The master menu asked for by the utility programs: this menu from the top.
        ws.state.menuRequest.clear();
        panel.selected = 0;
    } else {
        const int back = ItemOfCode(panel, codeOfName(ws.state, ws.state.callerProgram));
        if (back >= 0) panel.selected = back;
    }
    panel.message = warning;

    const std::string self = library::MenuName(ws.state);
    for (;;) {
        if (!RunMenu(ws, panel)) {
            if (confirmLogOff(ws)) break;
            continue;
        }
        const MenuItem& item = panel.items[static_cast<size_t>(panel.selected)];
        if (item.code == "OFF") break;
        if (item.code == TrialBalanceMode)
            start(ws, item.title, library::ProgramName(ws.state, TrialBalanceMode), "LBAL");
        start(ws, item.title, self, item.code);
    }
    ReleaseScreen(ws);
    library::RestartStartProgram(ws);
}

void JobMenuProgram(Workstation& ws) { runSubMenu(ws, "JBMN", "Job menu", {{"VINV", nullptr}, {"VJOB", nullptr}}); }

void PayrollMenuProgram(Workstation& ws) {
    runSubMenu(ws, "WGMN", "Payroll menu", {{"LKEY", nullptr}, {"WGCQ", "Payroll cheque register"}}, {{"VREG", "WGCQ"}});
}

// The payroll cheques program stands in only for what the cheque register relies on: it
// starts VREG with itself as the caller, which puts the register in payroll mode.
void PayrollChequesProgram(Workstation& ws) {
    startLoggedIn(ws, "WGCQ");
    start(ws, localWording(ws.state, "the payroll cheque register"), library::ProgramName(ws.state, "WGCQ"), "VREG");
}

}  // namespace suite
