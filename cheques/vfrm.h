#pragma once
// VFRM, the forms set-up: keeps the cheque form layout that cheque printing uses. From its
// menu the operator prints a numbered grid to measure a form, writes one of the four
// standard layouts, or edits every position of the layout on three screens (header, detail
// stub, summary stub). It hands back to the payables menu, the master menu or the program
// that started it.
#include <string>

#include "cheques/chequelayout.h"
#include "library/core/workstation.h"

namespace cheques {

void VFRM0631(library::Workstation& ws);

// The layout as the set-up edits it: records 90-97 of SYSPARAM (96 and 97 only for blank
// stubs with the mark), normalised: a separation other than 1 or 2 becomes 3, stubs other
// than "Y" become "N", a pitch other than 12 becomes 10, a blank caption its default.
ChequeFormLayout ReadChequeLayout(library::Workstation& ws, const std::string& countryCode);
// Writes records 90, 91, 92, 94 and 95 in this order, then 96 and 97 for blank stubs; the
// header lines of an earlier blank-stub layout stay in 96 and 97 otherwise.
void WriteChequeLayout(library::Workstation& ws, const ChequeFormLayout& layout);
// The normalisations of ReadChequeLayout on a layout as stored.
void NormaliseForSetUp(ChequeFormLayout& layout, const std::string& countryCode);

// The layout grid, line r (1..lines) of a grid `columns` wide: the column ruler on lines 1
// to 3, then numbered rows with a dot line every fifth row and on the last, ":" every fifth
// column.
std::string GridLine(int r, int columns, int lines);

}  // namespace cheques
