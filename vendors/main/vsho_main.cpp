// The vendor screen display program's executable.
#include "library/program/programmain.h"
#include "vendors/vsho.h"

int main(int argc, char** argv) { return library::ProgramMain("VSHO", vendors::VSHO0631, argc, argv); }
