/*
 * Hands its arguments to the shared key-order stepping with the direction fixed at Next.
 */
#include "library/keyed.h"

namespace library {

void SPLOWKEY(Workstation& ws, const KeySources& sources, KeyedFieldState& state) {
    StepInKeyOrder(ws, sources, state, KeyDirection::Next);
}

}  // namespace library
