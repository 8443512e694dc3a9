#pragma once
// The editing engine behind SPINPUT and SPSWITCH. The two editors differ only in the
// details an EditorVariant names; everything else (the key table, the typed-character step,
// the drawing with "*" fillers) is this one implementation.
#include <string>

#include "library/editors/editors.h"

namespace library {

struct Workstation;

struct EditorVariant {
    bool arrowExitMode = false;   // exit mode -2 turns keyRight/keyLeft into exit keys (SPINPUT)
    bool setsBackground = false;  // edits on backgroundColour and ends on it (SPSWITCH)
    std::string terminators;      // SPSWITCH's terminator characters
    void (*shell)(Workstation&) = nullptr;   // what keyShell runs
};

void EditField(Workstation& ws, FieldEdit& field, const EditorVariant& variant);

}  // namespace library
