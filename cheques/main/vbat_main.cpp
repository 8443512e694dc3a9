// The batch payment program's executable.
#include "cheques/vbat.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("VBAT", cheques::VBAT0631, argc, argv); }
