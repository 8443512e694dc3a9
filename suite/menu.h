#pragma once
// The suite's menus, outside the ledgers: "MENU" lists the 25 programs and starts the chosen
// one by hand-over; it also fills the shared state after a log-in the way the suite's menu
// does. The job menu JBMN and the payroll menu WGMN offer the programs that hand back to
// them; WGCQ stands in for the payroll cheques program that starts the cheque register.
#include <string>

#include "platform/settings.h"
#include "suite/menuscreen.h"

namespace library {
struct Workstation;
}

namespace suite {

// callerProgram of the start program's hand-over: the menu then builds the shared state.
inline constexpr const char* LogInCaller = "KORVELAN";
// The menu code that starts the trial balance in trial-balance mode (LBAL + caller LBA1).
inline constexpr const char* TrialBalanceMode = "LBA1";

// Fills the shared state as the suite's menu does after a log-in: defaults (key codes, box
// pieces, colours, printer settings), the data drive and directory and program suffix from
// the settings, the working date from the clock, the fiscal calendar, company, country and
// divisions from SYSPARAM, and the user level the start program handed over. Returns a
// warning for the operator when SYSPARAM is missing or the date is outside the calendar.
std::string FillSharedState(library::Workstation& ws, const platform::SuiteSettings& settings);

// The panel of the main menu for this state (wording by country code).
MenuPanel MainMenuPanel(const library::SharedState& state);

// The programs, each ends by a hand-over.
void MenuProgram(library::Workstation& ws);
void JobMenuProgram(library::Workstation& ws);
void PayrollMenuProgram(library::Workstation& ws);
// WGCQ, the payroll cheques stand-in: starts the cheque register in payroll mode.
void PayrollChequesProgram(library::Workstation& ws);

}  // namespace suite
