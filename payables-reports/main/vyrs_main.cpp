// The annual purchase figures report's executable.
#include "library/program/programmain.h"
#include "payables-reports/vyrs.h"

int main(int argc, char** argv) { return library::ProgramMain("VYRS", payables::VYRS0631, argc, argv); }
