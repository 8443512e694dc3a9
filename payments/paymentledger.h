#pragma once
// What a payment leaves in the vendor's payables ledger: one payment entry per invoice paid,
// one entry per discount taken, one per debit note applied, entries on the " DEBIT" bucket
// for the debit notes and deposits used, or a new " DEBIT" document for a deposit.
//
// Each entry goes into the vendor's chain through the chain insert of the invoice posting
// (vendors/ledgerinsert.h), given this search: it walks the chain, void entries counting
// for the place but never matched as the document, and puts an entry for an existing debit
// note right behind that note's last entry, a new deposit behind the last " DEBIT" entry and
// anything else behind every entry whose document is not greater. The caller holds the
// whole-file locks of the vendor file and then of the payables ledger.
#include <optional>
#include <string>
#include <vector>

#include "payments/workfiles.h"
#include "vendors/ledgerinsert.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace library {
struct Workstation;
}

namespace payments {

// What FindLedgerPosition found.
struct LedgerPosition {
    bool found = false;                  // a live entry of the document
    std::optional<vendors::ChainRecord> lastOfDocument;
    std::optional<vendors::ChainRecord> lastOfDebitNote;   // " DEBIT" with the wanted reference
    std::string matchedReference;
    vendors::ChainPlace place;           // the insertion point and its successor
    std::string currency;                // first character of the document's currencyCode
    int highestDeposit = 0;              // of the " DEBIT" references (characters 3-6)
};

// The chain search of the payment programs. `currency` comes in as the currency to report
// when no entry of the document is found. The cash vendor's chain is not searched.
LedgerPosition FindLedgerPosition(library::Workstation& ws, int ledgerFile, int chainHead, const std::string& key,
                                  const std::string& wantedReference, bool cashVendor, const std::string& currency);

// A debit note (or deposit) used on the apply screen, with what is still to be handed out.
struct DebitNoteShare {
    std::string number;   // 6 characters: the debit number of its " DEBIT" line
    double left = 0;
};

// What the ledger entries of one transaction need.
struct PaymentLedgerContext {
    int vendorFile = 4;
    int ledgerFile = 5;
    int openItemFile = 11;
    int vendorRecord = 0;
    std::string vendorCode;              // 6
    std::string vendorCurrency;          // one letter
    std::string countryCode;
    std::string transactionType;         // "P", "C", "D"
    int sign = 1;                        // -1 for a cheque reversal
    std::string chequeNumber;            // 6, right-justified
    std::string paymentDate;             // "yymmdd"
    std::string division;                // of the A/P side
    double paymentAmount = 0;            // the deposit's amount
    // Batch payments: the discount entry carries its comment even when no cash is paid.
    bool discountCommentWithoutCash = false;
};

// What the entries did: the new records in order, and the currency of the last document
// looked up (the posting's exchange rule reads it).
struct LedgerWrites {
    std::vector<int> records;
    std::string lastCurrency;
};

// The number of entries SavePaymentRecords will write for these lines (room check).
int PlannedLedgerEntries(const std::vector<OpenItemLine>& lines, const std::vector<DebitNoteShare>& debitNotes,
                         const PaymentLedgerContext& context);

// The deposit's open-item line (record 1 of the work file when a deposit is posted).
OpenItemLine DepositLine(const std::string& paymentDate, double amount);

// WriteLedgerRecord: one entry for the line (amount with the sign applied; type 2 or 3
// requested), linked into the chain; `vendor` is written with it.
int WriteLedgerRecord(library::Workstation& ws, const PaymentLedgerContext& context, vendors::VendorRecord& vendor,
                      const OpenItemLine& line, double amount, int requestedType, bool discountEntry,
                      const std::string& debitNoteNumber, LedgerWrites& writes);

// SavePaymentRecords: every entry of the transaction; `lines` are the applied lines (the
// deposit line is made here). `vendor` already carries the new balance.
LedgerWrites SavePaymentRecords(library::Workstation& ws, const PaymentLedgerContext& context,
                                vendors::VendorRecord& vendor, std::vector<OpenItemLine>& lines,
                                std::vector<DebitNoteShare> debitNotes);

}  // namespace payments
