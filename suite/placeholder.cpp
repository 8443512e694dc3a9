// A program of the 25 that is not built yet: it starts, authorises and leaves as that
// program would, so that every hand-over path can be tried from the menu.
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain(PROGRAM_CODE, library::PlaceholderProgram, argc, argv); }
