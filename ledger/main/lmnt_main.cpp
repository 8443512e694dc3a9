// The general ledger utilities' executable.
#include "ledger/lmnt.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LMNT", ledger::LMNT0631, argc, argv); }
