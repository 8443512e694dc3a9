#pragma once
// The bank list of the payables programs that pay or number cheques (payment entry, batch
// payments, cheque printing, the payables utilities): the bank accounts of special accounts
// 1 to 3 (GLSPACCT records 2 to 4) that are set up and found in the account index, in bank
// order, and for the utilities also the payroll bank (record 28) as bank 4 unless its
// account is already listed. A bank's place in the list is what the programs call its bank
// number. No list is built from an empty GLSPACCT.
#include <string>
#include <vector>

namespace library {
struct Workstation;
}

namespace vendors {

struct BankEntry {
    int bank = 0;             // 1..3 special-account bank, 4 the payroll bank
    std::string account;      // the account, blank-padded to 6
    std::string name;         // the account's description without trailing blanks
    std::string text;         // what the bank window shows: account + " " + name
};

struct BankListFiles {
    int specialAccounts = 0;  // free number GLSPACCT is opened on and closed again
    int accountIndex = 0;     // GLINDEX, open
    int accountFile = 0;      // GLACCTS, open
};

struct BankListForm {
    bool withPayrollBank = false;   // the utilities: the payroll bank as bank 4
    bool accountCut = false;        // text with the account's trailing blanks removed (the utilities)
};

std::vector<BankEntry> BuildBankList(library::Workstation& ws, const BankListFiles& files, BankListForm form = {});

// The bank chosen in the bank window "Select Bank Number" (entries `texts`), asked again
// until one is chosen: 1..texts.size().
int ChooseBank(library::Workstation& ws, const std::vector<std::string>& texts);

}  // namespace vendors
