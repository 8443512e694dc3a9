#pragma once
// LKEY, the special accounts program: the one screen where the operator says which ledger
// accounts play the fixed roles of specialaccounts.h, and sets up the product-line table of
// sales and cost of goods sold accounts.
//
// Three pages, each entered by confirming the one before: the special accounts 1 to 16,
// 17 to 32, then the product-line table (two screens of 18 lines, 36 at most). Confirming
// a page of specials writes that page's 16 records at once, whichever key left the page;
// the table is written as a whole when it is confirmed. The program is started from the
// general ledger menu, from the payroll menu, and by the payables programs that found a
// special account missing; it hands back to the payroll menu when that menu started it and
// to the general ledger menu otherwise, never to the program that sent it.
//
// Files (numbers of this program): 3 GLINDEX (searched only), 4 GLACCTS (read), 5 GLSPACCT
// (read and written under a whole-file lock). SYSPARAM is read at start-up and closed.
#include <string>
#include <vector>

#include "library/core/workstation.h"

namespace ledger {

struct AccountRecord;

inline constexpr int LkeyAccountIndexFile = 3;
inline constexpr int LkeyAccountFile = 4;
inline constexpr int LkeySpecialAccountsFile = 5;

// The program function (main module LKEY0631).
void LKEY0631(library::Workstation& ws);

// The profit-centre codes that a sales and a cost account share: the codes of the sales
// account's links 1..34 that are not blank, each once, that also occur in a link of the
// cost account, in ascending order.
std::vector<std::string> CommonProfitCentreCodes(const AccountRecord& sales, const AccountRecord& cost);

// The hand-back of LKEY for the caller it was started by: the payroll menu when
// callerProgram is WGMN + suffix, else the menu; with the leaving message for the country.
struct LkeyHandBack {
    std::string target;    // with the suffix
    std::string message;   // ends in "Please wait ..."
};
LkeyHandBack LkeyHandBackFor(const library::SharedState& state);

}  // namespace ledger
