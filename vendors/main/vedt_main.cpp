// The vendor update program's executable.
#include "library/program/programmain.h"
#include "vendors/vedt.h"

int main(int argc, char** argv) { return library::ProgramMain("VEDT", vendors::VEDT0631, argc, argv); }
