#include "library/authorisation.h"

namespace library {

// Authorisation of the payables programs.
void SPVNPASS(Workstation& ws, const std::string& code, std::string& result) {
    CheckAuthorisation(ws, payablesAuthorisation, code, result);
}

}  // namespace library
