// The special accounts program's executable.
#include "ledger/lkey.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("LKEY", ledger::LKEY0631, argc, argv); }
