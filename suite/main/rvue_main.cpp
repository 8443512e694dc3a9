/*
 * Runs ViewerProgram through ProgramMain under the program name RVUE.
 */
#include "library/program/programmain.h"
#include "suite/viewer.h"

int main(int argc, char** argv) { return library::ProgramMain("RVUE", suite::ViewerProgram, argc, argv); }
