#pragma once
// Posting one payment, cheque reversal or deposit: under whole-file locks taken in the
// order balance file, the period's detail file, vendor file, payables ledger (the posting
// engine's payment variant; an "A/P ledger only" posting locks the last two alone), the
// next cheque number, the vendor's balance, the payables ledger entries and one "CD"
// detail per general ledger line.
//
// Under the locks, before the first write, the posting looks again: the open balance of
// every document it applies to must be what the apply screen showed (another workstation
// may have paid it meanwhile), the ledger must have room, and every general ledger line
// must be postable (its account on file and a cell for it, the substitute the variant
// allows included). Any refusal releases the locks with nothing written and says why.
//
// The general ledger lines of one posting always sum to 0: the payables and deposits
// accounts carry vendor funds unconverted, the other lines are converted at the rates, and
// the currency holding line takes what the conversion leaves. All locked writes are in
// PostPaymentEntry, in one write section of the journal: applied whole or not at all.
#include <optional>
#include <string>
#include <vector>

#include "ledger/postingengine.h"
#include "payments/openitems.h"
#include "payments/paymentledger.h"
#include "payments/workfiles.h"

namespace library {
struct Workstation;
}

namespace payments {

// File numbers of the payment entry program.
namespace vpay {
inline constexpr int VendorIndex = 2;     // APINDEX
inline constexpr int SpareFile = 3;       // SYSPARAM and GLSPACCT at start-up
inline constexpr int VendorFile = 4;      // APVEND
inline constexpr int LedgerFile = 5;      // APBKET
inline constexpr int AccountIndex = 6;    // GLINDEX
inline constexpr int AccountFile = 8;     // GLACCTS
inline constexpr int BalanceFile = 9;     // GLBUDGET
inline constexpr int DetailFile = 10;     // GLBKET + period, opened by the posting
inline constexpr int OpenItemFile = 11;   // VPAYIV + suffix
inline constexpr int GlWorkFile = 12;     // VPAYGL + suffix
}  // namespace vpay

// Everything one posting needs.
struct PaymentPosting {
    // The vendor and the transaction
    int vendorRecord = 0;
    std::string vendorCode;               // 6
    std::string vendorName;               // 30
    std::string vendorCurrency;           // one letter
    std::string countryCode;
    std::string transactionType;          // "P", "C", "D"
    bool ledgerOnly = false;
    int sign = 1;
    std::string chequeNumber;             // 6 right-justified, or "NEXT #"
    std::string computerCheque = "N";     // "Y": printed by computer (reference character 7 "N")
    std::string paymentDate;
    int periodNumber = 0;

    // Amounts
    double paymentAmount = 0;             // cash applied, or the deposit
    double discountTotal = 0;
    double interest = 0;
    double depositsApplied = 0;
    double depositsReversed = 0;
    std::vector<OpenItemLine> lines;      // the committed lines (work file records 1..n)
    std::vector<DebitNoteShare> debitNotes;

    // Where it goes
    int bank = 1;                         // the bank's own number 1..3: its cheque-number slot
    std::string bankAccount;
    std::string apDivision = "  ", apProfitCentre = "  ";
    std::string bankDivision = "  ", bankProfitCentre = "  ";
    std::string payablesAccount, discountAccount, interestAccount, depositsAccount, exchangeAccount;
    double vendorRate = 1.0;
    double discountRate = 1.0;
    // The miscellaneous disbursement posts with its own differences: the bank account stays
    // in vendor funds, zero lines are posted too, no discount, the invoice balance is minus
    // the converted amount, and the sales tax line never carries the substitute mark.
    bool miscDisbursement = false;
    std::string salesTaxAccount;

    // The apply screen's committed lines and what they add up to.
    void take(const CommittedLines& committed);
};

// The general ledger lines of the posting, in their order (account, description, pair,
// amount and flag, tail), the currency holding line the residual of the others.
std::vector<GlWorkLine> BuildGlWorkLines(const PaymentPosting& p);
// The currency holding line that makes `lines` sum to 0 once converted, on the bank side,
// with `description` and flag `sign`; nothing when they already do.
std::optional<GlWorkLine> CurrencyResidualLine(const std::vector<GlWorkLine>& lines, const PaymentPosting& p,
                                               const std::string& description, char sign);
// The amount as posted, converted: the payables, deposits and currency holding accounts
// stay in vendor funds, the discount account goes at the discount rate, the rest at the
// vendor's rate.
double ConvertedAmount(const GlWorkLine& line, const PaymentPosting& p);
// The detail lines of the work lines: those whose converted amount is not 0.
std::vector<ledger::PostingLine> PostingLinesOf(const std::vector<GlWorkLine>& lines, const PaymentPosting& p);
// Whether the work lines reach the general ledger (step 8 of the posting).
bool PostsToLedger(const PaymentPosting& p, const std::vector<GlWorkLine>& lines);

inline constexpr const char* UnbalancedEntryMessage =
    "The entry does not balance (no currency holding account); nothing was posted.";
// Whether the detail lines sum to 0 (to the cent).
bool EntryBalances(const std::vector<ledger::PostingLine>& lines);
// The general ledger entry of a payment inside the locked section: every line carries the
// cheque number as taken, and row 24 shows the account being saved. The problem, or "".
std::string PostPaymentEntryLines(library::Workstation& ws, ledger::PostingSection& section,
                                  std::vector<ledger::PostingLine>& lines, const std::string& chequeNumber);

struct PaymentOutcome {
    enum class Result { Posted, BalancesChanged, Refused };
    Result result = Result::Refused;
    std::string message;                  // why nothing was posted
    std::string chequeNumber;             // as posted
    std::vector<int> ledgerRecords;
    std::vector<GlWorkLine> glLines;
    std::vector<ledger::PostingLine> posted;
};

inline constexpr const char* BalancesChangedMessage =
    "Open items changed at another workstation. Nothing posted; please apply again.";

// The locked section: see the top of this header. `p.lines` and `p.chequeNumber` are
// updated (the deposit line; the number taken).
PaymentOutcome PostPaymentEntry(library::Workstation& ws, PaymentPosting& p);

}  // namespace payments
