/*
 * Runs the keyed field with SPSWITCH as editor; Enter on a non-blank key not on file never ends
 * it.
 */
#include "library/keyed/keyed.h"

namespace library {

void SPSWSCRO(Workstation& ws, const KeyedField& field, KeyedFieldState& state) {
    RunKeyedField(ws, field, state, KeyedFieldForm::Switch);
}

}  // namespace library
