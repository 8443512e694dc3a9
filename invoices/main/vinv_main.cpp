// The invoice posting program's executable.
#include "invoices/vinv.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("VINV", invoices::VINV0631, argc, argv); }
