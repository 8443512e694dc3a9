// The journal posting program's executable.
#include "ledger/ljrn.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LJRN", ledger::LJRN, argc, argv); }
