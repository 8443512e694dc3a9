/*
 * Blocks until a wanted character is typed; matching is case-sensitive, and an empty set would
 * never return.
 */
#include "library/editors/messages.h"

#include "library/core/workstation.h"

namespace library {

char WaitForKeyIn(Workstation& ws, std::string_view characters) {
    for (;;) {
        const std::string key = ws.keyboard.readKey();
        if (key.size() == 1 && characters.find(key[0]) != std::string_view::npos) return key[0];
    }
}

}  // namespace library
