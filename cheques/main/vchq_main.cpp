// The cheque printing program's executable.
#include "cheques/vchq.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("VCHQ", cheques::VCHQ0631, argc, argv); }
