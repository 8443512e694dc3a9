#pragma once
// VLST, the vendor listing: the master data of a range of vendors in code order, one block
// per vendor (code, name and address, terms, contact, telephone, expense account, fax,
// comment and, in the countries "B" and "C", the tax number), printed on the report
// channel or into the screen report file, which the viewer RVUE then shows.
//
// The operator names the first and the last vendor on the report selection screen,
// confirms and passes the printer gate. The cash vendor is never listed.
//
// Files (numbers of this program, shared and only read): 2 APINDEX, 3 APOVER, 4 APVEND;
// the report channel 99.
#include "library/core/workstation.h"

namespace vendors {

// The program function (main module VLST0631).
void VLST0631(library::Workstation& ws);

}  // namespace vendors
