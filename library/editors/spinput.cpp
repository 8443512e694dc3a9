/*
 * Runs the shared field editor with arrowExitMode set and SPSHELL as its shell.
 */
#include "library/editors/editors.h"
#include "library/editors/fieldeditor.h"
#include "library/program/screensave.h"

namespace library {

void SPINPUT(Workstation& ws, FieldEdit& field) {
    EditorVariant variant;
    variant.arrowExitMode = true;
    variant.shell = SPSHELL;
    EditField(ws, field, variant);
}

}  // namespace library
