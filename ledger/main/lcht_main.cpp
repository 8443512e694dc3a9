// The chart of accounts program's executable.
#include "ledger/lcht.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LCHT", ledger::LCHT0631, argc, argv); }
