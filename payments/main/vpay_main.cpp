// The payment entry program's executable.
#include "library/program/programmain.h"
#include "payments/vpay.h"

int main(int argc, char** argv) { return library::ProgramMain("VPAY", payments::VPAY0631, argc, argv); }
