// The general ledger worksheet's executable.
#include "ledger-reports/lsht.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LSHT", ledger_reports::LSHT0631, argc, argv); }
