#pragma once
// The core of the library: what every program is made of before it does anything.
//
//   sharedstate.h/.cpp   the shared state, the one block of variables that outlives a program,
//                        and its serialized form for a hand-over
//   workstation.h/.cpp   a program's world: shared state, screen, keyboard, clock, files, printers
//   prelude.h/.cpp       the small helpers of every program: file names, rounding, number and
//                        date texts, padding
//   bytes.h/.cpp         numbers inside record texts, packed the way the DOS run time did
//   fieldvalue.h/.cpp    the number a field's text stands for
//
// This header is the one include for the group.
#include "library/core/bytes.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/sharedstate.h"
#include "library/core/workstation.h"
