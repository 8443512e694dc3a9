#pragma once
// Who may run what. The menu puts the user's password level, one digit "1".."9", into
// userLevel; each program code has a fixed set of allowed level digits. Payables programs
// ask SPVNPASS and ledger programs SPGLPASS with their own code at start-up; both walk a
// table of rows ended by ("@@@@", "@@@@"). The tables also name programs of the suite
// outside this system, which link the same procedures.
#include <span>
#include <string>
#include <string_view>

namespace library {

struct Workstation;

struct AuthorisationRow {
    std::string_view programCode;   // four-letter program code (one longer name outside the system)
    std::string_view levels;        // the level digits allowed to run it
};

// Rows in their stored order, the end row included.
using AuthorisationTable = std::span<const AuthorisationRow>;
extern const AuthorisationTable payablesAuthorisation;
extern const AuthorisationTable ledgerAuthorisation;

// The text the refusal screen shows, and the result of a refusal or an unknown code.
inline constexpr std::string_view notAuthorisedMessage = "User is not authorized to use this routine.";
inline constexpr std::string_view refusedResult = "@@@@";

// Looks `code` up in `table`: result becomes the row's levels when userLevel is one of
// them; "@@@@" after the refusal screen when it is not; "@@@@" silently when the code is
// not in the table. The caller restarts KORVELAN on "@@@@".
void CheckAuthorisation(Workstation& ws, AuthorisationTable table, const std::string& code, std::string& result);

void SPVNPASS(Workstation& ws, const std::string& code, std::string& result);
void SPGLPASS(Workstation& ws, const std::string& code, std::string& result);

}  // namespace library
