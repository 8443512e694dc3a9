// The vendor labels program's executable.
#include "library/program/programmain.h"
#include "vendors/vtag.h"

int main(int argc, char** argv) { return library::ProgramMain("VTAG", vendors::VTAG0631, argc, argv); }
