// Reset the next cheque number: the chosen bank's slot in the vendor file header gets the
// number entered minus 1, so that the number entered is the next one issued.
#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/windows/windows.h"
#include "vendors/vmnt_program.h"

namespace vendors::vmnt {

void PayablesUtilities::ResetNextChequeNumber() {
    utilityScreen("Reset Next " + chequeWord_ + " Number", 25);
    // Without a bank account there is no cheque number to reset, and the header is left alone.
    if (bankList_.empty()) {
        library::SPSPACE(ws_, "No bank account has been set up.", 12, colour(library::messageColour));
        return;
    }

    BankEntry bank = bankList_.front();
    if (bankList_.size() > 1) {
        std::vector<std::string> texts;
        for (const BankEntry& b : bankList_) texts.push_back(b.text);
        bank = bankList_[static_cast<size_t>(ChooseBank(ws_, texts) - 1)];
        ws_.screen.setColour(colour(library::normalColour), colour(library::backgroundColour));
    }

    readCounts();   // cheques may have been printed since start-up
    const ChequeNumberSlot& slot = chequeSlots_[static_cast<size_t>(bank.bank - 1)];
    const std::string next = library::PlainNumberText(static_cast<double>(slot.lastNumber.value_or(0.0f)) + 1, 7);
    text(8, 25, "The next " + chequeWord_ + " number is " + library::RightJustify(next, 6));
    if (ask("Do you wish to reset this number", 10, library::normalColour, true) != "Y") return;

    text(11, 25, "Enter next " + chequeWord_ + " number ");
    library::FieldEdit field;
    field.row = 11;
    field.column = 50;
    field.width = 6;
    field.numeric = -1;
    field.exitMode = -1;
    field.clearWidth = 6;
    field.text = next;
    library::SPINPUT(ws_, field);
    if (isExitKey(field.exitKey)) return;

    ws_.files.lock(VendorFileNumber);
    library::WriteSection writes(ws_.files, "VMNT");
    VendorFileHeader header;   // an empty vendor file gets counts 0, not the blanks of a missing record
    if (ws_.files.lengthBytes(VendorFileNumber) > 0) {
        ws_.files.get(VendorFileNumber, 1);
        header = VendorFileHeader::unpack(ws_.files.buffer(VendorFileNumber).whole());
    }
    header.lastChequeNumber(bank.bank).lastNumber = static_cast<float>(library::FieldValue(field.text) - 1);
    writeRecord(VendorFileNumber, 1, header.pack());
    writes.commit();
    ws_.files.unlock(VendorFileNumber);
    readCounts();
}

}  // namespace vendors::vmnt
