#pragma once
// The ledger's figures: the balance file GLBUDGET and the period detail files GLBKET01..36.
//
// A BalanceRecord belongs to one account in one division/profit-centre pair (the account's
// link names it, accountfile.h). It holds the opening carry-forward and 36 PeriodCells, one
// per period of the three fiscal years (1-12 last year, 13-24 this year, 25-36 next year).
// A cell's balance is cumulative: a posting of A in period p adds A to cells p .. 36 of a
// balance-sheet account, and to cells p .. the end of p's fiscal year of an
// income-statement account. Debits are positive, credits negative.
//
// Every posted journal line is a DetailRecord in the detail file of its period. The details
// of one cell form a chain in posting order: the cell's firstDetail, then each detail's
// nextDetail, ending at the cell's lastDetail whose nextDetail is 0. Details are appended
// at count + 2 and never moved; the detail file's header also carries the entry counter and
// the six journal sequence counters that every posted entry advances. Readers follow a chain
// through the one bounded walk of detailchain.h.
//
// Layouts (byte positions 1-based, numbers little-endian):
//
//   BalanceFileHeader  642 bytes: 1-2 recordCount, 3-8 lastPurgeDate, rest blank
//   BalanceRecord      642 bytes: 1-10 key, 11-18 carryForward, 19-162 cells 1-12 (12 bytes),
//                                 163-642 cells 13-36 (20 bytes)
//   DetailFileHeader   152 bytes: 1-2 recordCount, 3-30 seven 4-byte counters, 31-36 date
//                                 of the last consolidation, rest blank
//   DetailRecord       152 bytes: 22 fields, 151-152 nextDetail
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ledger {

inline constexpr int BalanceRecordLength = 642;
inline constexpr int DetailRecordLength = 152;
inline constexpr int PeriodCount = 36;
// Record numbers are 2-byte integers: the last record a chain can point at.
inline constexpr int LastRecordNumber = 32767;

// ---------------------------------------------------------------------------------------
// Periods

// Fiscal year of a period: 1 last (1-12), 2 current (13-24), 3 next (25-36).
int FiscalYearOfPeriod(int period);
// The last period a posting in `period` rolls forward to: 36, or for an income-statement
// account the last period of the posting's fiscal year (12, 24 or 36).
int LastRollPeriod(int period, bool incomeStatement);
// "01".."36".
std::string PeriodSuffix(int period);

// ---------------------------------------------------------------------------------------
// Balance file

// Record 1 of GLBUDGET. An append rewrites bytes 1-2 and keeps the rest.
struct BalanceFileHeader {
    int16_t recordCount = 0;                   // 1-2  balance records are 2 .. recordCount + 1
    std::string lastPurgeDate = "      ";      // 3-8  "yymmdd" of the last removal of deleted accounts; blank = never
    std::string rest = std::string(634, ' ');  // 9-642 blank, kept as read

    static BalanceFileHeader unpack(std::string_view record);
    std::string pack() const;
};

// One period of a balance record. Cells 1-12 are 12 bytes (balance, first, last); cells
// 13-36 are 20 bytes with the period's budget in front.
struct PeriodCell {
    double budget = 0;        // 13-36 only: bytes 1-8, the period's budget; postings leave it alone
    double balance = 0;       // 1-12: bytes 1-8; 13-36: bytes 9-16; cumulative closing balance
    int16_t firstDetail = 0;  // record number in the period's detail file of the cell's first detail; 0 = none
    int16_t lastDetail = 0;   // record number of the cell's last detail; 0 = none
};

struct BalanceRecord {
    std::string balanceKey = std::string(10, ' ');   // 1-10  account (6) + division (2) + profit centre (2)
    double carryForward = 0;                          // 11-18 balance brought forward before period 1
    std::array<PeriodCell, PeriodCount + 1> cells;    // [1..36]; [0] unused

    // 1-based byte at which cell p starts, and its width.
    static int cellOffset(int period);
    static int cellWidth(int period) { return period <= 12 ? 12 : 20; }

    // A new record: the key, zeros everywhere else.
    static BalanceRecord create(std::string_view balanceKey);

    static BalanceRecord unpack(std::string_view record);
    std::string pack() const;   // 642 bytes
};

// Adds a posting of `amount` in `period` to the cumulative balances: cells period ..
// LastRollPeriod. Rounded (every posting program but job allocation): each cell becomes its
// balance rounded to 2 decimals plus the amount rounded to 2 decimals, the sum stored as it
// is. Budgets and chain ends are left alone.
enum class CellSums { Rounded, Unrounded };
void RollForward(BalanceRecord& record, int period, double amount, bool incomeStatement, CellSums sums);

// The balance key of an account in a pair.
std::string BalanceKey(std::string_view account, std::string_view division, std::string_view profitCentre);

// ---------------------------------------------------------------------------------------
// Detail files

// The counters of a detail file header.
enum class JournalCounter : int {
    EntryNumber = 1,        // every posted entry of any journal
    GeneralLedger = 2,      // "GL": journal posting, job allocation
    Sales = 3,              // "SJ"
    Cash = 4,               // "CJ"
    Purchases = 5,          // "PJ": invoice posting
    CashDisbursements = 6,  // "CD": payments
    Payroll = 7,            // "PR"
};

// Record 1 of a detail file. An empty file reads as all zeros.
struct DetailFileHeader {
    int16_t recordCount = 0;            // 1-2   details are records 2 .. recordCount + 1
    std::array<float, 8> counter{};     // 3-30  counter[1..7] at 3 + 4(i - 1), 4-byte reals; [0] unused
    std::string tail = std::string(122, ' ');   // 31-152: 31-36 "yymmdd" of the last consolidation, rest blank

    float& operator[](JournalCounter c) { return counter[static_cast<int>(c)]; }
    float operator[](JournalCounter c) const { return counter[static_cast<int>(c)]; }
    std::string consolidationDate() const { return tail.substr(0, 6); }

    // "" (an empty file) gives the zero header.
    static DetailFileHeader unpack(std::string_view record);
    std::string pack() const;   // 152 bytes
};

// One posted journal line.
struct DetailRecord {
    std::string balanceKey = std::string(10, ' ');   // 1-10    key of the balance record whose cell chains it
    std::string currencyCode = "  ";     // 11-12   vendor's currency and a blank (payables); blank (journal);
                                         //         the 2-byte integer 4 (job allocation)
    std::string sourceLedger = "  ";     // 13-14   "GL" journal posting, "AP" payables programs, blank consolidated
    std::string entryDate = "      ";    // 15-20   "yymmdd"
    float entryNumber = 0;               // 21-24   counter 1 of the entry
    double amount = 0;                   // 25-32   signed: debit positive, credit negative
    std::string comment = std::string(30, ' ');      // 33-62
    std::string reference = std::string(12, ' ');    // 63-74   vendor code twice (PJ), vendor + cheque flag (CD)
    std::string journalCode = "  ";      // 75-76   "GL", "PJ", "CD" (readers also know "SJ", "CJ", "PR")
    float journalSequence = 0;           // 77-80   the entry's value of its journal's counter
    std::string invoiceNumber = "      ";   // 81-86 right-justified; blank for journal posting
    std::string chequeNumber = "      ";    // 87-92 right-justified
    int16_t transactionType = 0;         // 93-94   9 standard, 10 repetitive, 11 reversing, 12 correction;
                                         //         1, 3, 4 invoices; 2, 5, 7 payments
    double discountAmount = 0;           // 95-102  "CD": minus the discount taken
    std::string invoiceDate = "      ";  // 103-108 "CD": the paid invoice's date or "000000"
    double invoiceBalance = 0;           // 109-116 "CD": the invoice's open balance
    double otherAmount = 0;              // 117-124 "CD": the debit applied
    double amount4 = 0;                  // 125-132 0
    double amount5 = 0;                  // 133-140 0
    std::string reserved20 = std::string(7, ' ');    // 141-147 blank
    std::string reserved21 = "   ";      // 148-150 blank
    int16_t nextDetail = 0;              // 151-152 next detail of the same cell; 0 = last

    static DetailRecord unpack(std::string_view record);
    std::string pack() const;   // 152 bytes
};

}  // namespace ledger
