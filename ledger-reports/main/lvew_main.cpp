// The account screen display's executable.
#include "ledger-reports/lvew.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LVEW", ledger_reports::LVEW0631, argc, argv); }
