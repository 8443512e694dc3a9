#pragma once
// The tables of a forms set-up screen: where each field of a printed form is printed.
// SPSTHEAD shows header fields (name, line, column, longest print), SPSTDET detail or stub
// fields (name, column, longest print). They only draw; the caller edits the positions.
// Arrays are 1-based: element 0 is not used.
#include <string>
#include <vector>

namespace library {

struct Workstation;

// The first word of SPSTHEAD's title: 1 "Invoice" .. 8 "Employee Deposit Slip", any other
// type "Statement".
std::string FormTypeName(int formType);

// A position as the tables show it: its digits, blank-padded on the right to 3 characters.
std::string FormPosition(int value);

// From the cursor (the caller has cleared the screen): two empty lines, the title
// FormTypeName + " " + subtitle centred, and the four-column table of fields 1..count.
void SPSTHEAD(Workstation& ws, const std::string& subtitle, int count, const std::vector<std::string>& names,
              const std::vector<int>& lines, const std::vector<int>& columns, const std::vector<int>& lengths,
              int formType);

// Clears the screen; with mainTitle 0 first "Statement Form Initialization"; then an empty
// line, the title centred and the three-column table of fields 1..count.
void SPSTDET(Workstation& ws, const std::string& title, int count, const std::vector<std::string>& names,
             const std::vector<int>& columns, const std::vector<int>& lengths, int mainTitle);

}  // namespace library
