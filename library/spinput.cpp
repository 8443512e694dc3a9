/*
 * Runs the shared field editor on one field with arrow exit mode on and SPSHELL as its shell
 * routine.
 */
#include "library/editors.h"
#include "library/fieldeditor.h"
#include "library/screensave.h"

namespace library {

void SPINPUT(Workstation& ws, FieldEdit& field) {
    EditorVariant variant;
    variant.arrowExitMode = true;
    variant.shell = SPSHELL;
    EditField(ws, field, variant);
}

}  // namespace library
