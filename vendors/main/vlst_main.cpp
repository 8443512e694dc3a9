// The vendor listing program's executable.
#include "library/program/programmain.h"
#include "vendors/vlst.h"

int main(int argc, char** argv) { return library::ProgramMain("VLST", vendors::VLST0631, argc, argv); }
