// The payables ledger report's executable.
#include "library/program/programmain.h"
#include "payables-reports/vldg.h"

int main(int argc, char** argv) { return library::ProgramMain("VLDG", payables::VLDG0631, argc, argv); }
