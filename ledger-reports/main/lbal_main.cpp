// The trial balance and account detail report's executable.
#include "ledger-reports/lbal.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LBAL", ledger_reports::LBAL0631, argc, argv); }
