// The aged payables report's executable.
#include "library/program/programmain.h"
#include "payables-reports/vold.h"

int main(int argc, char** argv) { return library::ProgramMain("VOLD", payables::VOLD0631, argc, argv); }
