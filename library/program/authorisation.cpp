/*
 * Decides whether the current user level may run a program, from two fixed tables, one for
 * payables and one for the ledger. SPVNPASS and SPGLPASS differ just in the table they hand to
 * CheckAuthorisation, which walks the rows until the code or the end row turns up. The answer
 * travels back in the result string, and a refusal for a known code also takes over the screen.
 */
#include "library/program/authorisation.h"

#include <array>

#include "library/editors/messages.h"
#include "library/core/workstation.h"

namespace library {

namespace {

// Each levels text is a set of single digits searched by character, so their order has no effect.
// New rows go before the end row, because the search stops there.
constexpr std::array payablesRows{
    AuthorisationRow{"VOLD", "98765"},     AuthorisationRow{"VBAT", "9876"},
    AuthorisationRow{"VFRM", "98"},        AuthorisationRow{"VCHQ", "9876"},
    AuthorisationRow{"VREG", "98765"},     AuthorisationRow{"VDSC", "98765"},
    AuthorisationRow{"VLDG", "98765"},     AuthorisationRow{"VFORMSET", "9876"},
    AuthorisationRow{"VLST", "987654321"}, AuthorisationRow{"VANL", "98765"},
    AuthorisationRow{"VYRS", "98765"},     AuthorisationRow{"VINV", "98765"},
    AuthorisationRow{"VPAY", "9876"},      AuthorisationRow{"VSHO", "98765432"},
    AuthorisationRow{"VEDT", "98765"},     AuthorisationRow{"VMNT", "98"},
    AuthorisationRow{"VTAG", "987654321"}, AuthorisationRow{"@@@@", "@@@@"},
};

constexpr std::array ledgerRows{
    AuthorisationRow{"LXKA", "98"},    AuthorisationRow{"LXKB", "98"}, AuthorisationRow{"LXKC", "98"},
    AuthorisationRow{"LXKD", "98"},    AuthorisationRow{"LXKE", "98"}, AuthorisationRow{"LXKF", "98"},
    AuthorisationRow{"LXKG", "98"},    AuthorisationRow{"LXKH", "98765"}, AuthorisationRow{"LJRN", "98"},
    AuthorisationRow{"LKEY", "98"},    AuthorisationRow{"LVEW", "98"}, AuthorisationRow{"LBAL", "98"},
    AuthorisationRow{"LCHT", "98"},    AuthorisationRow{"LMNT", "98"}, AuthorisationRow{"LSHT", "98"},
    AuthorisationRow{"@@@@", "@@@@"},
};

}  // namespace

// The spans refer to the arrays above without copying them; those have static storage, so the
// views stay valid for the whole run.
const AuthorisationTable payablesAuthorisation{payablesRows};
const AuthorisationTable ledgerAuthorisation{ledgerRows};

// code and result must be separate strings, since result is overwritten before code is compared.
void CheckAuthorisation(Workstation& ws, AuthorisationTable table, const std::string& code, std::string& result) {
    for (const AuthorisationRow& row : table) {
        // Set ahead of both tests: on a match it already holds the levels, and on the end row it
        // already holds "@@@@".
        result = row.levels;
        if (row.programCode == refusedResult) return;
        if (row.programCode != code) continue;

        const std::string& level = ws.state.userLevel;
        // The length test keeps "" and "98" out; without it "98" would be judged by its first
        // digit. Level "4" against "9876" falls through to the refusal.
        if (level.size() == 1 && row.levels.find(level[0]) != std::string_view::npos) return;

        ws.screen.clear();
        ws.screen.beep();
        SPSPACE(ws, std::string(notAuthorisedMessage), 12, ws.state.colours[messageColour]);
        result = refusedResult;
        return;
    }
    // A table always ends with its end row; one without is treated like an unknown code.
    result = refusedResult;
}

// Authorisation of the general ledger programs.
void SPGLPASS(Workstation& ws, const std::string& code, std::string& result) {
    CheckAuthorisation(ws, ledgerAuthorisation, code, result);
}

// Authorisation of the payables programs.
void SPVNPASS(Workstation& ws, const std::string& code, std::string& result) {
    CheckAuthorisation(ws, payablesAuthorisation, code, result);
}

}  // namespace library
