/*
 * Hands its arguments to the shared key-order stepping with the direction fixed at Previous.
 */
#include "library/keyed.h"

namespace library {

void SPHIGKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state) {
    StepInKeyOrder(ws, sources, state, KeyDirection::Previous);
}

}  // namespace library
