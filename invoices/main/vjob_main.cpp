// The job purchase allocation program's executable.
#include "invoices/vjob.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("VJOB", invoices::VJOB0631, argc, argv); }
