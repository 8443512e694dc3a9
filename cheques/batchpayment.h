#pragma once
// The batch of the batch payment program VBAT: the work list of open documents with what is
// paid on each (VBATIV + suffix), built over a range of vendors and paid automatically; the
// cheque numbering that gives each vendor one number and turns the list into general ledger
// work lines (VBATGL + suffix); and the posting of the batch to the payables ledger, the
// vendors' balances and one "CD" entry per vendor, all inside one journaled write section.
//
// The list works in the open-item sign of payment entry: an invoice is positive, payments
// and debit notes negative; a vendor's " DEBIT" lines are shown positive once applied.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vendors/payablesledger.h"

namespace library {
struct Workstation;
}

namespace cheques {

// File numbers of the batch payment program.
namespace vbat {
inline constexpr int VendorIndex = 2;     // APINDEX (SYSPARAM and GLSPACCT at start-up)
inline constexpr int VendorFile = 4;      // APVEND
inline constexpr int LedgerFile = 5;      // APBKET
inline constexpr int AccountIndex = 6;    // GLINDEX
inline constexpr int AccountFile = 8;     // GLACCTS
inline constexpr int BalanceFile = 9;     // GLBUDGET
inline constexpr int DetailFile = 10;     // GLBKET + period
inline constexpr int WorkList = 11;       // VBATIV + suffix
inline constexpr int LedgerLines = 12;    // VBATGL + suffix
inline constexpr int SpareFile = 13;      // another period's detail file (bank balance)
}  // namespace vbat

inline constexpr const char* WorkListCode = "VBATIV";
inline constexpr const char* LedgerLinesCode = "VBATGL";
inline constexpr int MaxBatchLines = 500;     // the row table
inline constexpr int MaxBatchVendors = 400;   // the unapplied debit per vendor
inline constexpr const char* NextNumberText = "NEXT #";

// One open document of the batch (90 bytes).
struct PaymentWorkRecord {
    std::string vendorCode = std::string(6, ' ');      //  1-6
    std::string documentNumber = std::string(6, ' ');  //  7-12  right-justified; " DEBIT" for the debit bucket
    std::string documentDate = std::string(8, ' ');    // 13-20  "yy.mm.dd"
    std::string termsText = std::string(6, ' ');       // 21-26  terms; " DEBIT": the debit note's reference
    double originalAmount = 0;                         // 27-34
    double openBalance = 0;                            // 35-42
    double amountApplied = 0;                          // 43-50
    double discountAvailable = 0;                      // 51-58
    double discountTaken = 0;                          // 59-66
    double debitApplied = 0;                           // 67-74
    double newBalance = 0;                             // 75-82
    std::string chequeNumber = "000000";               // 83-88
    int16_t ledgerRecord = 0;                          // 89-90  the document's first ledger record while built

    bool isDebit() const { return documentNumber == vendors::DebitBucket; }
    double total() const;   // applied + discount + debit, to the cent
    std::string pack() const;
    static PaymentWorkRecord unpack(std::string_view record);
};

// One general ledger line of the batch (85 bytes).
struct PaymentLedgerLine {
    std::string account = std::string(6, ' ');        //  1-6
    std::string description = std::string(30, ' ');  //  7-36
    std::string pair = std::string(4, ' ');           // 37-40  division + profit centre
    double amount = 0;                                // 41-48  signed, debit positive
    std::string chequeNumber = std::string(6, ' ');   // 49-54
    char sideMark = 'D';                              // 55     "D" bank and discount, "C" payables
    double discount = 0;                              // 56-63
    double debitApplied = 0;                          // 64-71
    std::string documentDate = "000000";              // 72-77
    double originalAmount = 0;                        // 78-85

    std::string vendorCode() const { return description.substr(0, 6); }
    std::string pack() const;
    static PaymentLedgerLine unpack(std::string_view record);
};

// The parameters of one batch.
struct BatchSelection {
    std::string startVendor, endVendor;   // 6 each
    std::string currency = "A";           // "C", "U" or "A"
    std::string dueDate, chequeDate;      // "yymmdd"
};

// The terms text of a document's opening entry: "2% 10" for 2 percent in 10 days.
std::string BatchTermsText(float discountPercent, int discountDays);

struct BatchList {
    std::vector<PaymentWorkRecord> lines;
    double cashRequired = 0;
    double unappliedDebit = 0;
    std::string refusal;                  // a selection too large: nothing listed
};

// Cash required (amounts applied off the debit lines) and the unapplied debit.
void BatchFigures(const std::vector<PaymentWorkRecord>& lines, double& cashRequired, double& unappliedDebit);
// Compaction: every line for the report, the lines with something applied for the posting.
std::vector<PaymentWorkRecord> CompactBatch(const std::vector<PaymentWorkRecord>& lines, bool keepEvery);

// The list over the vendor index (vendor index, file and ledger on the program's numbers,
// read-locked whole while it is read): each chosen vendor's open documents dated up to the
// due date, discount at the cheque date, documents by number then the debit notes; then
// paid automatically (what is due or discounted, the vendor's debit notes used first) and
// only the paid lines kept, written to the work list from record 1.
BatchList BuildBatchList(library::Workstation& ws, const BatchSelection& selection);

// Where the batch goes.
struct BatchAccounts {
    bool postingAllowed = true;
    int bank = 1;                          // the bank's own number: its cheque-number slot
    std::string bankAccount = std::string(6, ' ');
    std::string bankDivision = "  ", bankProfitCentre = "  ";
    std::string payablesAccount = std::string(6, ' ');
    std::string payablesDivision = "  ", payablesProfitCentre = "  ";
    std::string discountAccount = std::string(6, ' ');
};

// The numbering and the ledger work lines of a compacted list (pure).
struct BatchPreparation {
    std::vector<PaymentWorkRecord> lines;        // with their cheque numbers
    std::vector<PaymentLedgerLine> ledgerLines;
    std::optional<float> lastNumber;             // the slot after the batch (the last number used)
    bool numbered = false;                       // a number was taken
};
// The cheque number after `previous`: below 1 or from 999999 up it is 1.
int ChequeNumberFollowing(double previous);
BatchPreparation PrepareBatch(const std::vector<PaymentWorkRecord>& lines, const std::string& startingNumber,
                              const std::optional<float>& slot, const BatchAccounts& accounts);

// The bank account's balance at the cheque date (period p of the cheque date) in the bank pair.
double BankBalance(library::Workstation& ws, const std::string& bankAccount, const std::string& pair,
                   const std::string& chequeDate, int period);

// The batch to post.
struct BatchPosting {
    std::vector<PaymentWorkRecord> lines;   // compacted for the posting
    std::string startingNumber;             // "NEXT #" or 6 right-justified
    BatchAccounts accounts;
    std::string chequeDate;
    int period = 0;
    bool computerCheques = true;
    std::string countryCode;
};

struct BatchOutcome {
    enum class Result { Posted, Refused, BalancesChanged };
    Result result = Result::Refused;
    std::string message;
    BatchPreparation preparation;
    std::vector<int> ledgerRecords;
};

// The whole check of a batch under the posting locks, the locks released again: what
// "Post entries" looks at before it asks. Empty when the batch can be posted.
std::string CheckBatch(library::Workstation& ws, const BatchPosting& batch);
// Posts the batch under the posting locks: checked again, the documents' open balances read
// again, then the cheque numbers, the ledger records, the balances and the "CD" entries in
// one write section. The ledger work lines file must be open on vbat::LedgerLines.
BatchOutcome PostBatch(library::Workstation& ws, const BatchPosting& batch);

// Report mode: the numbers worked out under the same locks without taking them.
BatchPreparation PrepareForReport(library::Workstation& ws, const BatchPosting& batch);

// Work files of the run.
void OpenWorkList(library::Workstation& ws);
void OpenLedgerLines(library::Workstation& ws);
void WriteWorkList(library::Workstation& ws, const std::vector<PaymentWorkRecord>& lines);
void WriteLedgerLines(library::Workstation& ws, const std::vector<PaymentLedgerLine>& lines);

}  // namespace cheques
