// The posting steps of VPAY that talk to the operator: the A/P and bank sides, the bank,
// the currency question and the confirmation. The locked writes are PostPaymentEntry's
// (paymentposting.cpp).
#include "library/core/prelude.h"
#include "payments/vpay_program.h"

namespace payments {

using library::Blanks;
using library::PadToWidth;
using library::TrimRight;

// The division and profit centre of an account at row 24, columns 39 and 57.
bool PaymentProgram::chooseSide(const std::string& account, std::string& division, std::string& profitCentre) {
    return EnterPostingSide(ws_, vpay::AccountIndex, vpay::AccountFile, account, division, profitCentre);
}

// Settles the A/P side, the bank, the bank's side and the vendor rate, in that order, and leaves
// them in t_ and h_ for PostPayment to copy. It returns false as soon as one of the two sides is
// not given, and PostPayment then stops before its question.
bool PaymentProgram::ChooseBankAndRate() {
    blankRow(24);
    ws_.screen.printAt(24, 15, "Post to A/P in division   , profit center   .");
    bool ok = chooseSide(h_.payablesAccount, t_.apDivision, t_.apProfitCentre);
    blankRow(24);
    if (!ok) return false;

    // With a single bank, or for a ledger-only entry, nothing is asked and the first bank stands.
    // The bank names are used from element 1 of bankList but the entries from element 0 of banks,
    // so an answer of 2 gives chosen 1, banks[1] and bankList[2].
    size_t chosen = 0;
    if (h_.bankCount > 1 && !t_.ledgerOnly) {
        const std::vector<std::string> texts(h_.bankList.begin() + 1, h_.bankList.begin() + 1 + h_.bankCount);
        chosen = static_cast<size_t>(vendors::ChooseBank(ws_, texts) - 1);
    }
    const vendors::BankEntry& bank = session_.banks[chosen];
    t_.bankAccount = PadToWidth(h_.bankList[chosen + 1], 6);
    t_.bankNumber = bank.bank;

    ws_.screen.printAt(24, 14, "Post to Bank in division   , profit center   .");
    const ledger::AccountLookup found = ledger::FindAccount(ws_, vpay::AccountIndex, vpay::AccountFile, t_.bankAccount);
    // An account that is not found skips both the side and the currency question; ok then still
    // holds the true left by the A/P side.
    if (found.found()) {
        ok = chooseSide(t_.bankAccount, t_.bankDivision, t_.bankProfitCentre);
        if (!ok) return false;
        const std::string& country = ws_.state.countryCode;
        // Asked only when the rate is not exactly 1, the vendor's currency differs from the
        // country code by more than trailing blanks, and there is more than one bank. The answer
        // replaces the header's rate, which PostPayment later hands to the posting.
        if (h_.vendorRate != 1.0f && TrimRight(h_.vendorCurrency) != TrimRight(country) && h_.bankCount > 1) {
            blankRow(24);   // the question is centred: nothing of the side's line may show around it
            h_.vendorRate = static_cast<float>(AskBankCurrency(ws_, found.record.description, h_.paymentAmount,
                                                               t_.convertedAmount, h_.vendorRate));
        }
    }
    blankRow(24);
    h_.payablesAccount = session_.savedPayablesAccount;
    // This must follow the restore above, which would otherwise overwrite 202103 with the saved
    // account.
    if (ws_.state.companyName.substr(0, 14) == "ORVINDALE CORP" && PadToWidth(h_.vendorCurrency, 1) == "U" &&
        t_.bankNumber == 2)
        h_.payablesAccount = "202103";
    return ok;
}

void PaymentProgram::PostPayment() {
    blankRow(24);
    if (!ChooseBankAndRate()) return;
    std::string answer;
    // The answer starts empty, so the question is put at least once and repeated until it is Y or
    // N.
    while (answer != "Y" && answer != "N") {
        blankRow(24);
        ws_.screen.printAt(24, 20, "Do you wish to post this entry (y/n)?");
        answer = askYesNo(24, 58);
    }
    blankRow(24);
    if (answer != "Y") return;

    PaymentPosting p;
    p.vendorRecord = h_.vendorRecordNumber;
    p.vendorCode = PadToWidth(h_.vendorCode, 6);
    p.vendorName = PadToWidth(h_.vendorName, 30);
    p.vendorCurrency = h_.vendorCurrency;
    p.countryCode = ws_.state.countryCode;
    p.transactionType = h_.transactionType;
    p.ledgerOnly = t_.ledgerOnly;
    p.sign = h_.transactionType == "C" ? -1 : 1;
    p.chequeNumber = h_.chequeNumber;
    p.computerCheque = t_.computerCheque;
    p.paymentDate = h_.paymentDate;
    p.periodNumber = h_.periodNumber;
    p.take(t_.commit);
    p.paymentAmount = h_.paymentAmount;   // the deposit's, or the cash the commit added up
    p.interest = t_.interest;
    p.bank = t_.bankNumber;
    p.bankAccount = t_.bankAccount;
    p.apDivision = t_.apDivision;
    p.apProfitCentre = t_.apProfitCentre;
    p.bankDivision = t_.bankDivision;
    p.bankProfitCentre = t_.bankProfitCentre;
    p.payablesAccount = h_.payablesAccount;
    p.discountAccount = h_.discountAccount;
    p.interestAccount = h_.interestAccount;
    p.depositsAccount = session_.depositsAccount;
    p.exchangeAccount = h_.exchangeAccount;
    p.vendorRate = library::effectiveRate(h_.vendorRate);
    p.discountRate = t_.discountRate;

    const PaymentOutcome outcome = PostPaymentEntry(ws_, p);
    // Copied back before the outcome is examined, so the header holds the entry's cheque number
    // after a refusal as well as after a posting.
    h_.chequeNumber = p.chequeNumber;
    switch (outcome.result) {
        case PaymentOutcome::Result::BalancesChanged:
            tell(outcome.message);
            // The lines are built again from the changed balances, and the early return keeps the
            // vendor in the header.
            buildOpenItems();
            return;
        case PaymentOutcome::Result::Refused:
            tell(outcome.message);
            return;
        case PaymentOutcome::Result::Posted:
            if (!outcome.message.empty()) tell(outcome.message);
            break;
    }
    // Reached only after a posting. The vendor is cleared from the header, except in a ledger-only
    // entry, which keeps its vendor code and name.
    if (!t_.ledgerOnly) {
        h_.vendorCode = Blanks(6);
        h_.vendorName.clear();
    }
}

}  // namespace payments
