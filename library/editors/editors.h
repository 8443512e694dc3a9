#pragma once
// The one-line field editors through which the operator types every value.
//
// SPINPUT shows a field at a place on the screen, lets the operator type over it, move in
// it, insert and delete, and ends on Enter (exit key "") or on one of the navigation keys
// of keyCodes (their text is handed back; Esc always as keyExit's), so that the caller can
// move to another field, page, look up or leave. It accepts only the characters the kind of
// field allows and validates nothing else: meaning and range belong to the caller.
//
// SPSWITCH is the same editor with terminator characters (an amount cell given "DdCc" ends
// as soon as a D or C is in it, the letter kept in the text) and a command shell of its own
// that keeps the screen by itself.
//
// The group holds everything the operator types into, and the dates behind it (this header
// is the one include for it):
//   fieldeditor.h/.cpp    the editing engine; spinput.cpp and spswitch.cpp are its two editors
//   messages.h/.cpp       SPSPACE and SPYESNO (spspace.cpp, spyesno.cpp): messages and yes/no
//   dates.h/.cpp          the calendar rules and the date routines of spdate.cpp (the date
//                         field), spdays.cpp (day counts), sprepdat.cpp and spsrpdat.cpp (the
//                         printed dates); datenumbers.h holds the pieces they share
//   periods.h/.cpp        the fiscal period around a date
#include <string>

#include "library/editors/dates.h"
#include "library/editors/messages.h"
#include "library/editors/periods.h"

namespace library {

struct Workstation;

// The arguments of one edit. exitMode, exitKey and text are in/out; the rest are inputs.
struct FieldEdit {
    int row = 1;          // screen row, 1..25
    int column = 1;       // column of the field's first character
    int width = 1;        // the most characters the text may hold, at least 1
    int upperCase = 0;    // non-zero: typed letters of a text field become upper case
    int numeric = 0;      // non-zero: only ".-1234567890" (a zero value starts blank)
    int yesNo = 0;        // non-zero (numeric 0): "Yy1" stored as "Y", "Nn0" as "N"
    int masked = 0;       // non-zero: each character shown as "."
    int exitMode = 0;     // 0: exit keys ignored; non-zero: they end the edit; -2 (SPINPUT
                          // only): keyRight and keyLeft too, and it is stored back as -1
    int clearWidth = 0;   // 0: the field is not drawn at the start; else the columns
                          // repainted at the start, never below width
    std::string exitKey;  // result: "" for Enter or an edit that ended by itself
    std::string text;     // in: the value to edit; out: the value as edited (untrimmed)
};

void SPINPUT(Workstation& ws, FieldEdit& field);

// terminators: characters that end the edit as soon as one is in the text ("" for none);
// in a numeric field they are accepted as typed characters. exitMode has no arrow mode.
void SPSWITCH(Workstation& ws, FieldEdit& field, const std::string& terminators);

}  // namespace library
