// The discount availability report's executable.
#include "library/program/programmain.h"
#include "payables-reports/vdsc.h"

int main(int argc, char** argv) { return library::ProgramMain("VDSC", payables::VDSC0631, argc, argv); }
