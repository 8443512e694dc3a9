#pragma once
// The payables ledger APBKET: one 128-byte record per payables document or movement
// (invoice, debit or credit note, payment, discount, debit applied, cheque reversal,
// deposit), each in the chain of one vendor.
//
// A vendor's chain starts at its firstLedgerRecord (vendorfile.h) and runs through
// nextRecord, ordered by document number, so that a document is followed by the records
// that settle it. Posting programs append and link records; the utilities void records
// (type 9) and rebuild the file; displays, reports and the vendor update walk the chains.
// Record 1 is the header holding the record count n; records are 2 .. n + 1.
//
// A walk never trusts the links alone: it stops after as many records as the file holds,
// so a damaged chain that loops or points past the end cannot run on for ever.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
}

namespace vendors {

inline constexpr int LedgerRecordLength = 128;
// The document number of a vendor's bucket of debits not applied to an invoice.
inline constexpr std::string_view DebitBucket = " DEBIT";

// Kinds of document, shared with the general ledger's detail file (which uses 1 to 14;
// the payables ledger 1 to 9, where 9 marks a void record).
enum class TransactionType : int16_t {
    Invoice = 1,
    Payment = 2,
    DebitAdjustment = 3,    // debit note, discount taken, debit applied
    CreditAdjustment = 4,
    ChequeReversal = 5,
    Overpayment = 6,
    Deposit = 7,
    NsfCheque = 8,
    GeneralLedgerPosting = 9,   // in the payables ledger: a void record
    RepeatPosting = 10,
    ReversePosting = 11,
    Correction = 12,
    LedgerDeposit = 13,
    Receiving = 14,
};
inline constexpr int16_t VoidEntryType = 9;

// Names of a type code (1..14; "" outside): the long name of document entry ("NSF Check"
// for country "U"), the short name of detail reports, and the code of the payables ledger
// report ("" where it has none).
std::string transactionLongName(int code, const std::string& countryCode);
std::string transactionShortName(int code);
std::string ledgerReportCode(int code);

// Record 1 of APBKET.
struct LedgerFileHeader {
    int16_t recordCount = 0;   // bytes 1-2: ledger records are 2 .. recordCount + 1; 3-128 carry nothing

    std::string pack() const;  // 128 bytes
    static LedgerFileHeader unpack(std::string_view record);
};

// Records 2 onward of APBKET: 20 fields in bytes 1-115; bytes 116-128 carry nothing.
struct LedgerRecord {
    std::string vendorCode;        //   1-6   text 6: vendor whose chain holds the record
    std::string vendorCode2;       //   7-12  text 6: the code again (written, never read)
    std::string division;          //  13-14  text 2: payables line's division, or the bank's
    std::string profitCentre;      //  15-16  text 2: payables line's profit centre, or blank
    std::string currencyCode;      //  17-19  text 3: vendor's currency, one character + 2 blanks
    std::string entryDate;         //  20-25  text 6: "yymmdd", document or payment date
    int16_t entryType = 0;         //  26-27  TransactionType; 9 = void
    std::string documentNumber;    //  28-33  text 6, right-justified; " DEBIT" = the debit bucket
    std::string purchaseOrder;     //  34-40  text 7: invoices' purchase order, else blank
    std::string referenceNumber;   //  41-46  text 6, right-justified: cheque, debit-note or "DPnnnn" number
    double amount = 0;             //  47-54  double: negative owed to the vendor, positive reduces it
    double amount2 = 0;            //  55-62  double: written 0, not read
    std::string comment;           //  63-92  text 30
    std::string reserved14;        //  93-95  text 3: blank
    double discountAmount = 0;     //  96-103 double: discount taken by a payment (type 2), else 0
    int16_t nextRecord = 0;        // 104-105 next record of the chain; 0 = end
    float discountPercent = 0;     // 106-109 single: terms of the document
    int16_t discountDays = 0;      // 110-111
    int16_t netDays = 0;           // 112-113
    int16_t dueDayOfMonth = 0;     // 114-115

    std::string pack() const;      // 128 bytes; documentNumber and referenceNumber right-justified
    static LedgerRecord unpack(std::string_view record);
    bool operator==(const LedgerRecord&) const = default;

    bool isVoid() const { return entryType == VoidEntryType; }
    // The amount as every balance takes it: rounded to 2 decimals from its stored bytes.
    double roundedAmount() const;
};

// Widths of the 20 fields, in order: the field view of the ledger file's opener.
inline constexpr int LedgerFieldWidths[20] = {6, 6, 2, 2, 3, 6, 2, 6, 7, 6, 8, 8, 30, 3, 8, 2, 4, 2, 2, 2};

// One record of a chain with its record number.
struct ChainRecord {
    int recordNumber = 0;
    LedgerRecord record;
};

// Walks a chain from `firstRecord` through nextRecord on the open ledger file `fileNumber`,
// calling `visit` with each record that is not void (every record with `includeVoid`) until
// it returns false. The walk takes each link before using the record, and ends at link 0,
// at a link outside the file's records 2 .. count + 1, or after `count` records (count read
// from the header), void ones counted. Returns the number of records read.
int WalkLedgerChain(library::Workstation& ws, int fileNumber, int firstRecord,
                    const std::function<bool(const ChainRecord&)>& visit, bool includeVoid = false);
// The chain's records that are not void (every record with `includeVoid`), in chain order.
std::vector<ChainRecord> ReadLedgerChain(library::Workstation& ws, int fileNumber, int firstRecord,
                                         bool includeVoid = false);

// Sum of the rounded amounts of records that are not void, itself taken to the cent;
// 0 means nothing is open.
double OpenBalance(const std::vector<ChainRecord>& chain);
// Opens nothing: walks the chain of an open ledger file and sums it.
double ChainOpenBalance(library::Workstation& ws, int fileNumber, int firstRecord);

// A document and the records that follow it in the chain up to the next document: an
// invoice, a " DEBIT" record with a new debit-note number, or an NSF record with a new
// document number opens one. Records ahead of the chain's first opener form a group of
// their own. The amount is the sum of the members' rounded amounts.
struct DocumentGroup {
    std::vector<ChainRecord> records;
    double amount = 0;
};
std::vector<DocumentGroup> DocumentGroups(const std::vector<ChainRecord>& chain);

}  // namespace vendors
