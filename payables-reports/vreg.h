#pragma once
// VREG, the cheque register: the cheques drawn on one bank over a range of dates, with
// their payees, the invoices they paid (amount applied, discount, debit, cash) and whether
// each was printed, still waits for printing or was written by hand. It reads the cash
// disbursement ("CD") entries of the period detail files and, in payroll mode, the payroll
// cheques ("PR").
//
// Payables mode from the payables reports menu; payroll mode when the payroll program WGCQ
// started it (callerProgram WGCQ + suffix): the payees are then employees, and the program
// returns to the payroll menu WGMN. It runs on the report frame (library/reports).
//
// Files (numbers of this program): 2 SYSPARAM at start-up, then 2 APINDEX, 4 APVEND, 5 the
// detail file of the period being collected, 6 GLINDEX, 7 GLACCTS, 9 PREMPINX, 10 PREMPMAS
// (only when they exist), 11 GLSPACCT at start-up, 40 + period the detail files while the
// register is printed, the report channel 99. Everything is only read.
#include <string>
#include <vector>

#include "library/core/workstation.h"

namespace payables {

// The program function (main module VREG0631).
void VREG0631(library::Workstation& ws);

// The selection a register is printed for (filled by the steps).
struct RegisterSelection {
    bool payroll = false;
    std::string bankAccount;                     // 6 characters; "" no bank: nothing selected
    std::string bankName;
    std::string divisionFilter = "><", profitCentreFilter = "><";
    std::string startDate, endDate;              // "yymmdd"
    int startPeriod = 0, endPeriod = 0;
    std::string startPayee = std::string(6, ' '), stopPayee = std::string(6, ' ');
    std::string startNumber, stopNumber;         // right-justified to 6; "" no limit
    char manual = 'Y';                           // 'N': manual cheques left out (not "PR" ones)
    char type = 'D';                             // 'D'etail or 'S'ummary
    char sort = 'C';                             // 'D'ate and number, 'C'heque number, 'V'endor
    char kind = 'V';                             // 'A'll, 'E'mployee, 'V'endor cheques
};

// Whether a detail entry (its 152 bytes unpacked) is one of the selection's cheques.
bool IsRegisterEntry(const RegisterSelection& s, const std::string& journalCode, const std::string& balanceKey,
                     const std::string& entryDate, const std::string& reference, const std::string& chequeNumber);

// The sort text of a selected entry: the key of the sort, then the period and the record
// number as 2-byte integers.
std::string RegisterSortText(char sort, const std::string& entryDate, const std::string& chequeNumber,
                             const std::string& payee, int period, int record);
int RegisterKeyLength(char sort);

}  // namespace payables
