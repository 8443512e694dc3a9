/*
 * Runs PayrollChequesProgram through ProgramMain under the program name WGCQ.
 */
#include "library/program/programmain.h"
#include "suite/menu.h"

int main(int argc, char** argv) { return library::ProgramMain("WGCQ", suite::PayrollChequesProgram, argc, argv); }
