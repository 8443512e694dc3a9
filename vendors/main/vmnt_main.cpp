// The payables utilities' executable.
#include "library/program/programmain.h"
#include "vendors/vmnt.h"

int main(int argc, char** argv) { return library::ProgramMain("VMNT", vendors::vmnt::VMNT0631, argc, argv); }
