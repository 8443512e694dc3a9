/*
 * Runs the log-in through ProgramMain, whose result becomes the exit status.
 */
#include "library/program/programmain.h"
#include "suite/login.h"

int main(int argc, char** argv) { return library::ProgramMain("KORVELAN", suite::LogInProgram, argc, argv); }
