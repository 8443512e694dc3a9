// The cheque register's executable.
#include "library/program/programmain.h"
#include "payables-reports/vreg.h"

int main(int argc, char** argv) { return library::ProgramMain("VREG", payables::VREG0631, argc, argv); }
