#include "library/authorisation.h"

namespace library {

// Authorisation of the general ledger programs.
void SPGLPASS(Workstation& ws, const std::string& code, std::string& result) {
    CheckAuthorisation(ws, ledgerAuthorisation, code, result);
}

}  // namespace library
