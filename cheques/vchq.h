#pragma once
// VCHQ, cheque printing: prints the cheques of the payment programs (their "CD" entries in
// the period detail files) on pre-printed continuous forms laid out by the forms set-up,
// and marks them printed.
//
// The operator chooses the bank, a date range, a cheque number range, a vendor range and
// whether already printed and manually prepared cheques are included; after "Are the above
// correct" the run of chequerun.h prints them and the program goes back to the menu. The
// exit key at any step leaves without printing.
//
// Files (this program's numbers, all shared): 2 APINDEX (first GLSPACCT and SYSPARAM, read
// at start-up and closed), 3 APVEND, 4 APBKET, 5 the detail file of one period, 6 GLINDEX,
// 7 GLACCTS, 8 and 9 the work files VCH1 and VCH2 + workFileSuffix (locked whole while the
// program runs), 10 APOVER for the vendor steps' look-up.
#include "library/core/workstation.h"

namespace cheques {

// The program function (main module VCHQ0631).
void VCHQ0631(library::Workstation& ws);

}  // namespace cheques
