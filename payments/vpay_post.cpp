// The posting steps of VPAY that talk to the operator: the A/P and bank sides, the bank,
// the currency question and the confirmation. The locked writes are PostPaymentEntry's
// (paymentposting.cpp).
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/editors/editors.h"
#include "library/windows/windows.h"
#include "payments/vpay_program.h"

namespace payments {

using library::Blanks;
using library::IsBlank;
using library::PadToWidth;
using library::RoundReal;
using library::TrimLeft;
using library::TrimRight;

// The division and profit centre of an account at row 24, columns 39 and 57; false (with
// the reason told) when the account is not on file or has no cell open for posting.
bool PaymentProgram::chooseSide(const std::string& account, std::string& division, std::string& profitCentre) {
    const ledger::AccountLookup found = ledger::FindAccount(ws_, vpay::AccountIndex, vpay::AccountFile, account);
    if (!found.found()) {
        tell("Account " + TrimRight(account) + " is not in the chart of accounts; nothing can be posted.");
        return false;
    }
    const auto d = EnterDivision(ws_, found.record, 24, 39);
    const auto p = d ? EnterProfitCentre(ws_, found.record, *d, 24, 57) : std::nullopt;
    if (!d || !p) {
        tell("Account " + TrimRight(account) + " has no division open for posting; nothing can be posted.");
        return false;
    }
    division = *d;
    profitCentre = *p;
    return true;
}

bool PaymentProgram::ChooseBankAndRate() {
    blankRow(24);
    ws_.screen.printAt(24, 15, "Post to A/P in division   , profit center   .");
    bool ok = chooseSide(h_.payablesAccount, t_.apDivision, t_.apProfitCentre);
    blankRow(24);
    if (!ok) return false;

    size_t chosen = 0;
    if (h_.bankCount > 1 && !t_.ledgerOnly) {
        std::vector<std::string> entries{""};
        for (int k = 1; k <= h_.bankCount; ++k) entries.push_back(h_.bankList[static_cast<size_t>(k)]);
        int choice = 0;
        while (choice < 1 || choice > h_.bankCount) {
            int count = h_.bankCount, row = 0, column = 0;
            std::string style;
            choice = 1;
            library::SPOPTWIN(ws_, row, column, "Select Bank Number", count, entries, style, choice);
        }
        chosen = static_cast<size_t>(choice - 1);
    }
    const vendors::BankEntry& bank = session_.banks[chosen];
    t_.bankAccount = PadToWidth(h_.bankList[chosen + 1], 6);
    t_.bankNumber = bank.bank;

    ws_.screen.printAt(24, 14, "Post to Bank in division   , profit center   .");
    const ledger::AccountLookup found = ledger::FindAccount(ws_, vpay::AccountIndex, vpay::AccountFile, t_.bankAccount);
    if (found.found()) {
        ok = chooseSide(t_.bankAccount, t_.bankDivision, t_.bankProfitCentre);
        if (!ok) return false;
        const std::string& country = ws_.state.countryCode;
        if (h_.vendorRate != 1.0f && TrimRight(h_.vendorCurrency) != TrimRight(country) && h_.bankCount > 1) {
            const std::string name = TrimLeft(TrimRight(found.record.description));
            const bool canadian = country == "C";
            std::string answer;
            int column = 0;
            blankRow(24);   // the question is centred: nothing of the side's line may show around it
            library::SPYESNO(ws_, "Is '" + name + (canadian ? "' a US bank" : "' a Canadian bank"), 24, column, 1,
                             answer, 0);
            blankRow(24);
            if (answer == "N") {
                if (canadian) ws_.screen.printAt(24, 8, "Enter cheque amount converted in Canadian funds:");
                else ws_.screen.printAt(24, 11, "Enter check amount converted in US funds:");
                library::FieldEdit field;
                field.row = 24;
                field.column = canadian ? 58 : 56;
                field.width = 10;
                field.numeric = 1;
                field.clearWidth = 10;
                field.text = RoundReal(t_.convertedAmount, 2) == 0 ? std::string() : library::PlainNumberText(t_.convertedAmount);
                library::SPINPUT(ws_, field);
                t_.convertedAmount = RoundReal(library::FieldValue(field.text), 2);
                // The rate as typed, to the full precision; nothing to divide by without cash.
                if (RoundReal(h_.paymentAmount, 2) != 0)
                    h_.vendorRate = static_cast<float>(t_.convertedAmount / h_.paymentAmount);
            } else {
                h_.vendorRate = 1.0f;
            }
        }
    }
    blankRow(24);
    h_.payablesAccount = session_.savedPayablesAccount;
    if (ws_.state.companyName.substr(0, 14) == "ORVINDALE CORP" && PadToWidth(h_.vendorCurrency, 1) == "U" &&
        t_.bankNumber == 2)
        h_.payablesAccount = "202103";
    return ok;
}

void PaymentProgram::PostPayment() {
    blankRow(24);
    if (!ChooseBankAndRate()) return;
    std::string answer;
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
    h_.chequeNumber = p.chequeNumber;
    switch (outcome.result) {
        case PaymentOutcome::Result::BalancesChanged:
            tell(outcome.message);
            buildOpenItems();
            return;
        case PaymentOutcome::Result::Refused:
            tell(outcome.message);
            return;
        case PaymentOutcome::Result::Posted:
            if (!outcome.message.empty()) tell(outcome.message);
            break;
    }
    if (!t_.ledgerOnly) {
        h_.vendorCode = Blanks(6);
        h_.vendorName.clear();
    }
}

}  // namespace payments
