// The forms set-up's executable.
#include "cheques/vfrm.h"
#include "library/program/programmain.h"

int main(int argc, char** argv) { return library::ProgramMain("VFRM", cheques::VFRM0631, argc, argv); }
