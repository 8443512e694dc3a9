// The vendor purchase analysis report's executable.
#include "library/program/programmain.h"
#include "payables-reports/vanl.h"

int main(int argc, char** argv) { return library::ProgramMain("VANL", payables::VANL0631, argc, argv); }
