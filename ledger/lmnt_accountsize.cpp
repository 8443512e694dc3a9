// Set up the account size: the number of digits of an account number, written into byte
// 22 of the company record of SYSPARAM. It can be chosen only while no account exists: an
// entry in the index (even a deleted one) or in the overflow refuses it.
#include "ledger/lmnt_program.h"
#include "library/editors/editors.h"
#include "library/files/sysparam.h"

namespace ledger {

void LedgerUtilities::SetAccountSize() {
    readCounts();
    jobScreen(nominal() ? "Set up nominal ledger account size" : "Set up general ledger account size", 23, 15);
    if (indexCount_ > 0 || overflowCount_ > 0) {
        ws_.screen.beep();
        tell("Some accounts already set up.");
        return;
    }

    text(6, 7, "How many digits in the " + ledgerWord() + " ledger account code (3-6)?");
    const int current = ws_.state.accountNumberLength;
    std::string digit = current >= 3 && current <= 6 ? std::to_string(current) : "4";
    for (;;) {
        library::FieldEdit field;
        field.row = 6;
        field.column = 65;
        field.width = 1;
        field.numeric = -1;
        field.exitMode = -1;
        field.clearWidth = 1;
        field.text = digit;
        library::SPINPUT(ws_, field);
        if (isExitKey(field.exitKey)) return;
        const char typed = field.text.empty() ? ' ' : field.text[0];
        if (typed >= '3' && typed <= '6') {
            digit = std::string(1, typed);
            break;
        }
        ws_.screen.beep();
    }

    if (ask("Is the above correct", 24) != "Y") return;
    library::SetAccountNumberLength(ws_, digit[0], false, UtilitiesParameterFile);
}

}  // namespace ledger
