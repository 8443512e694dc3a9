#pragma once
// A program's life: its frame, its start from a hand-over, its leaving, who may run it, and the
// screen it saves around pop-ups and the command shell.
//
//   frame.h/.cpp         start-up and leaving, the same for every program
//   programend.h         how a hand-over, a restart or a fatal error ends the running program
//   programmain.h/.cpp   the executable's side: main() around the program function
//   authorisation.h/.cpp who may run what (SPVNPASS, SPGLPASS)
//   screensave.h/.cpp    saving and restoring rectangles of the screen (SPGETBKG, SPPUTBKG);
//                        spshell.cpp the command shell behind the shell key
//
// This header is the one include for the group.
#include "library/program/authorisation.h"
#include "library/program/frame.h"
#include "library/program/programend.h"
#include "library/program/programmain.h"
#include "library/program/screensave.h"
