// The miscellaneous disbursement program's executable.
#include "library/program/programmain.h"
#include "payments/vmsc.h"

int main(int argc, char** argv) { return library::ProgramMain("VMSC", payments::VMSC0631, argc, argv); }
