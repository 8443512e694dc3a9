#pragma once
// Job allocation: the lines that spread one invoice's purchases over jobs and phases, the
// overhead and mark-up rates that give each line its job charge, the read-back of an
// earlier allocation, and the posting of the lines to the job costing files (jobfiles.h)
// with the overhead entry in the general ledger.
//
// A line is 84 characters (JobAllocationLine); a line never completed is the empty text.
// Posting happens under whole-file locks taken in one order (account index, account file,
// job purchases, phases, budget lines, balance file, detail file: the posting engine's job
// allocation variant) and inside one write section: every record, link, total and the
// ledger entry are applied together or not at all. Under the locks, before anything is
// written, every line to write must still find its job and phase, every line to reverse
// its record, and the overhead entry both accounts with a usable balance cell; otherwise
// nothing is written and the operator is told which line failed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "invoices/jobfiles.h"

namespace library {
struct Workstation;
}

namespace invoices {

// The file numbers of VJOB beside the job costing files.
namespace vjob {
inline constexpr int AccountIndex = 2;    // GLINDEX (GLSPACCT for a moment at start)
inline constexpr int AccountFile = 3;     // GLACCTS
inline constexpr int VendorIndex = 12;    // APINDEX, adjust mode
inline constexpr int VendorFile = 14;     // APVEND, adjust mode
inline constexpr int LedgerFile = 15;     // APBKET, adjust mode
inline constexpr int BalanceFile = 17;    // GLBUDGET, at posting
inline constexpr int DetailFile = 18;     // GLBKET + period, at posting
}  // namespace vjob

// One line of the allocation grid.
struct JobAllocationLine {
    std::string purchaseType = " ";              //  1      "P" purchase, "C" chargeback
    std::string jobCode = std::string(6, ' ');   //  2-7
    std::string phaseCode = std::string(6, ' '); //  8-13
    std::string account = std::string(6, ' ');   // 14-19   left-justified
    std::string division = "  ";                 // 20-21
    std::string profitCentre = "  ";             // 22-23
    double amount = 0;                           // 24-31   8-byte real, never negative
    std::string markupText = std::string(8, ' ');     // 32-39 the rate as typed (".15")
    std::string jobChargeText = std::string(10, ' '); // 40-49
    char debitCredit = ' ';                      // 50      "D" or "C"; blank on a line never completed
    float overhead = 0;                          // 51-54   4-byte real, signed
    std::string comment = std::string(30, ' ');  // 55-84

    static constexpr int Length = 84;
    int sign() const { return debitCredit == 'C' ? -1 : 1; }
    // Debits plus, credits minus; a line without a flag counts 0.
    double signedAmount() const;
    std::string accountKey() const;   // account (6) + division + profit centre
};

// Line text -> its twelve cells; the empty text clears them all.
JobAllocationLine UnpackAllocationLine(const std::string& text);
// The cells -> the line text; the line's amount is added to `allocatedTotal` (plus for a
// debit, minus otherwise).
std::string PackAllocationLine(const JobAllocationLine& cells, double& allocatedTotal);
// The 84 characters of a line, without touching any total.
std::string AllocationLineText(const JobAllocationLine& cells);

// ---------------------------------------------------------------------------------------
// Overhead, mark-up and the job charge

struct MarkupRates {
    double overheadRate = 0;
    double markupRate = 0;
};

// The best record of the standard mark-up table for the invoice's division and profit
// centre and the phase: an exact record wins (the last one of the file); otherwise the
// fewest wild cards, and of equal counts the record nearest the start of the file.
std::optional<MarkupRates> StandardMarkup(const std::vector<StandardMarkupRecord>& table, const std::string& division,
                                          const std::string& profitCentre, const std::string& phaseCode);

struct MarkupChoice {
    MarkupRates rates;
    double overheadOfLine = 0;     // amount x sign x overhead rate
    std::string cellText;          // the mark-up cell's starting text, 8 wide
};
// The rates of the phase's open "P" budget lines whose reference begins with the job code
// (the last such line), else of the standard table; a line's own non-zero mark-up text
// keeps its rate.
MarkupChoice DefaultMarkup(const std::vector<JobBudgetLine>& phaseBudget, const std::string& jobCode,
                           const std::vector<StandardMarkupRecord>& table, const std::string& division,
                           const std::string& profitCentre, const std::string& phaseCode, const JobAllocationLine& line);
// A rate as the mark-up cell shows it: ".15", "-.15" (the minus kept), padded to 8.
std::string MarkupText(double rate);
// The job charge of a line as a 10-character text: mark-up x signed amount + signed amount
// + overhead.
std::string JobChargeText(const std::string& markupText, double amount, int sign, double overheadOfLine);

// ---------------------------------------------------------------------------------------
// Reading back an earlier allocation

inline constexpr int MaxAllocationLines = 360;

struct ReadBack {
    bool found = false;                // a live job purchase record of the invoice exists
    bool tooMany = false;              // more than MaxAllocationLines live records: refused
    int firstPurchaseRecord = 0;
    std::string division, profitCentre, documentDate, purchaseOrder;   // of the first record
    std::vector<std::string> lines;    // in chain order
    double allocatedTotal = 0;         // the stored signed amounts, unrounded
    int recordsRead = 0;
};
// Reads the open job purchase file once, in sequential blocks, for the first record of the
// vendor's invoice and then along its invoice chain (which only ever links forward).
ReadBack ReadBackAllocation(library::Workstation& ws, const std::string& vendorCode, const std::string& invoiceNumber);

// ---------------------------------------------------------------------------------------
// Posting

// What the posting needs besides the job hand-over of the workstation's tail.
struct JobPostingInput {
    bool adjustMode = false;
    std::vector<std::string> lines;          // the grid's lines (compacted by the posting)
    std::vector<std::string> readBackLines;  // adjust mode
    int firstPurchaseRecord = 0;             // adjust mode: start of the invoice's chain
    std::string workInProcessAccount;
    std::string overheadAppliedAccount;
    std::string pickedDivision, pickedProfitCentre;   // the ledger entry's pair
};

struct JobPostingOutcome {
    bool refused = false;        // nothing was written
    bool totalsDiffer = false;   // refused because the lines do not add up to the amount
    std::string message;         // what the operator is told on a refusal
    int written = 0;             // new job purchase records
    int reversed = 0;
    int firstWritten = 0, lastWritten = 0;
    bool ledgerEntry = false;    // the overhead entry was posted
};

inline const std::string TotalsDifferMessage = "Amounts selected do not equal work in process amount.";

// Keeps the non-empty lines in their order at the front; returns the number kept.
int CompactAllocationLines(std::vector<std::string>& lines);

// Posts the lines of one invoice (the hand-over fields of ws.tail.job). The job purchase,
// phase and budget files must be open on their numbers, and the account index and file.
JobPostingOutcome PostJobPurchases(library::Workstation& ws, JobPostingInput& input,
                                   const std::function<void(const std::string&)>& onLedgerLine = {});

// Where a line's job and phase are (0 = not found).
struct JobPhasePlace {
    int jobRecord = 0;
    int phaseRecord = 0;
    int phaseHead = 0;
    bool found() const { return jobRecord > 0 && phaseRecord > 0; }
};
// Searches the job index (locked around the search) and walks the job's phases.
JobPhasePlace FindJobPhase(library::Workstation& ws, const std::string& jobCode, const std::string& phaseCode);

// True when `line` equals, over all 84 characters, one of `readBack` not yet paired; that
// one is then paired.
bool IsUnchangedLine(const std::string& line, const std::vector<std::string>& readBack, std::vector<bool>& paired);

}  // namespace invoices
