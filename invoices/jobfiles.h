#pragma once
// The six files of the job costing ledger that job allocation (VJOB) reads and writes, and
// the one byte of the job master that invoice posting (VINV) reads. The job costing
// programs that create and keep these files live outside this system: each record here
// names only the bytes we use, keeps every other byte of the record as it was read, and
// writes them back unchanged.
//
//   JCPURSER  job purchases, 150 bytes, no header, records 1..n; records are never deleted,
//             a reversal blanks the vendor code and invoice number
//   JCINDEX   job index, IndexFileHeader + IndexEntry (library/keyed/index.h) into JCMASTER
//   JCMASTER  job master, 250 bytes: record 1 JobMasterHeader, then one JobMasterRecord a job
//   JCPHASES  phases, 200 bytes, reached from a job's firstPhase by nextPhase
//   JCBUDDET  budget lines, 100 bytes, reached from a phase's firstBudgetLine by nextBudgetLine
//   JCSTDMKP  standard mark-up table, 34 bytes, no header, records 1..n
//
// Chains: phases of a job (firstPhase -> nextPhase), budget lines of a phase, purchases of a
// phase newest first (firstPurchase -> nextInPhase), purchases of an invoice in the order
// written (nextInInvoice; no head: the first is found by scanning for vendor and invoice).
// A record number 0 means none. Every walk here stops at 0, at a link outside the file's
// records, or after as many steps as the file has records, so a damaged link can neither
// loop nor read past the file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
}

namespace invoices {

// File numbers of the job costing files in VJOB; the openers default to them.
namespace jobfile {
inline constexpr int Purchases = 5;    // JCPURSER
inline constexpr int Index = 7;        // JCINDEX
inline constexpr int Master = 8;       // JCMASTER
inline constexpr int Phases = 9;       // JCPHASES
inline constexpr int Markups = 10;     // JCSTDMKP
inline constexpr int Budget = 11;      // JCBUDDET
}  // namespace jobfile

namespace jobRecordLength {
inline constexpr int Purchase = 150;
inline constexpr int Index = 8;
inline constexpr int Master = 250;
inline constexpr int Phase = 200;
inline constexpr int Markup = 34;
inline constexpr int Budget = 100;
}  // namespace jobRecordLength

// The openers: each closes its number and opens the file shared with its record length.
void OpenJobPurchaseFile(library::Workstation& ws, int number = jobfile::Purchases);
void OpenJobIndex(library::Workstation& ws, int number = jobfile::Index);
void OpenJobMaster(library::Workstation& ws, int number = jobfile::Master);
void OpenJobPhaseFile(library::Workstation& ws, int number = jobfile::Phases);
void OpenStandardMarkupFile(library::Workstation& ws, int number = jobfile::Markups);
void OpenJobBudgetFile(library::Workstation& ws, int number = jobfile::Budget);

// Records of a file without a header: its length over the record length, rounded to the
// nearest whole record.
int RecordsOnFile(library::Workstation& ws, int number);

// The job purchase file's records are linked by 2-byte numbers: it never grows past this.
inline constexpr int MaxJobPurchases = 32767;

// ---------------------------------------------------------------------------------------
// Records

// JCMASTER record 1.
struct JobMasterHeader {
    std::string record = std::string(250, ' ');
    std::string automaticHandOver = " ";   // 5  "Y": invoice posting hands a work-in-process amount to VJOB unasked

    static JobMasterHeader unpack(std::string_view bytes);
    std::string pack() const;
};

// The automatic hand-over flag of the job master open on `number` (record 1, byte 5); blank
// when the file is empty. The one reader of it, for VINV and VJOB.
std::string ReadAutomaticHandOver(library::Workstation& ws, int number);

// JCMASTER records named by JCINDEX.
struct JobMasterRecord {
    std::string record = std::string(250, ' ');
    std::string jobCode = std::string(6, ' ');          //   1-6   key of the job
    std::string jobDescription = std::string(30, ' ');  //   7-36  shown by the job look-up
    char jobStatus = 'S';                               // 117     "Q" quotation, "U" not started, "S" started, "F" completed
    int16_t firstPhase = 0;                             // 211-212 first phase in JCPHASES

    static JobMasterRecord unpack(std::string_view bytes);
    std::string pack() const;
};

// JCPHASES records.
struct JobPhaseRecord {
    std::string record = std::string(200, ' ');
    std::string phaseCode = std::string(6, ' ');            //   7-12  unique within the job
    std::string phaseDescription = std::string(30, ' ');    //  13-42  shown in the phase list
    int16_t nextPhase = 0;                                  // 138-139 next phase of the job
    int16_t firstBudgetLine = 0;                            // 140-141 first budget line in JCBUDDET
    int16_t firstPurchase = 0;                              // 146-147 newest purchase of the phase in JCPURSER
    std::string phaseStartDate = std::string(6, ' ');       // 148-153 "yymmdd", set when VJOB starts the phase
    float actualCost = 0;                                   // 160-163 up by each purchase (amount + overhead)
    float remainingCost = 0;                                // 168-171 down by each purchase
    char phaseStatus = 'S';                                 // 172     "U" not started, "S" started, "F" completed
    float unbilledCost = 0;                                 // 181-184 up by each purchase

    static JobPhaseRecord unpack(std::string_view bytes);
    std::string pack() const;
};

// JCBUDDET records.
struct JobBudgetLine {
    std::string record = std::string(100, ' ');
    char budgetLineType = 'P';                              //  19     only "P" lines are used
    float budgetOverheadRate = 0;                           //  64-67  fraction of the amount
    float budgetMarkupRate = 0;                             //  69-72  fraction of the amount
    std::string budgetReference = std::string(12, ' ');     //  77-88  first 6: a job code or a vendor code
    char budgetLineClosed = 'N';                            //  89     "Y": passed over
    float actualUnits = 0;                                  //  91-94  1 once a purchase is booked on it
    int16_t nextBudgetLine = 0;                             //  95-96  next line of the phase
    float actualAmount = 0;                                 //  97-100 purchases booked (amount + overhead)

    // Open, of type "P", and its reference starts with `code` (6 characters).
    bool takes(const std::string& code) const;

    static JobBudgetLine unpack(std::string_view bytes);
    std::string pack() const;
};

// JCSTDMKP records.
struct StandardMarkupRecord {
    std::string record = std::string(34, ' ');
    char markupLineType = 'P';                              //  1     only "P" records are used
    std::string divisionPattern = "??";                     //  2-3   "?" matches any character
    std::string profitCentrePattern = "??";                 //  4-5
    std::string phasePattern = "??????";                    //  6-11
    float standardOverheadRate = 0;                         // 16-19
    float standardMarkupRate = 0;                           // 21-24

    static StandardMarkupRecord unpack(std::string_view bytes);
    std::string pack() const;
};

// JCPURSER records: every byte is written by VJOB.
struct JobPurchaseRecord {
    std::string jobCode = std::string(6, ' ');          //   1-6
    std::string phaseCode = std::string(6, ' ');        //   7-12
    std::string vendorCode = std::string(6, ' ');       //  13-18  blanked by a reversal
    std::string division = "  ";                        //  19-20  the invoice's division
    std::string profitCentre = "  ";                    //  21-22  the invoice's profit centre
    std::string documentDate = std::string(6, ' ');     //  23-28  "yymmdd"
    char purchaseType = 'P';                            //  29     "P" purchase, "C" chargeback
    std::string accountKey = std::string(10, ' ');      //  30-39  account (6) + division (2) + profit centre (2) of the line
    float amount = 0;                                   //  40-43  signed: negative for a credit line
    float markupRate = 0;                               //  44-47
    float jobCharge = 0;                                //  48-51
    char debitCredit = 'D';                             //  52     "D" or "C"
    float overheadAmount = 0;                           //  53-56
    float markupAmount = 0;                             //  57-60  job charge - overhead - signed amount
    char billingFlag = 'N';                             //  61
    std::string billingReference = std::string(6, ' '); // 62-67
    int16_t nextInInvoice = 0;                          //  68-69  next record of the invoice; 0 = last
    std::string comment = std::string(30, ' ');         //  70-99
    int16_t billingLink = 0;                            // 100-101
    float billingAmount = 0;                            // 102-105
    int16_t nextInPhase = 0;                            // 106-107 next older purchase of the phase
    std::string invoiceNumber = std::string(6, ' ');    // 108-113 right-justified; blanked by a reversal
    std::string purchaseOrder = std::string(6, ' ');    // 114-119 first 6 of the purchase order
    char salesTaxCode = ' ';                            // 120
    float salesTaxRate = 0;                             // 121-124
                                                        // 125-150 blank

    static JobPurchaseRecord unpack(std::string_view bytes);
    std::string pack() const;
    bool operator==(const JobPurchaseRecord&) const = default;
};

// ---------------------------------------------------------------------------------------
// Reading records and walking chains on the open files

JobMasterRecord ReadJob(library::Workstation& ws, int record, int number = jobfile::Master);
JobPhaseRecord ReadPhase(library::Workstation& ws, int record, int number = jobfile::Phases);
JobBudgetLine ReadBudgetLine(library::Workstation& ws, int record, int number = jobfile::Budget);
JobPurchaseRecord ReadPurchase(library::Workstation& ws, int record, int number = jobfile::Purchases);
void WriteJob(library::Workstation& ws, int record, const JobMasterRecord& job, int number = jobfile::Master);
void WritePhase(library::Workstation& ws, int record, const JobPhaseRecord& phase, int number = jobfile::Phases);
void WriteBudgetLine(library::Workstation& ws, int record, const JobBudgetLine& line, int number = jobfile::Budget);
void WritePurchase(library::Workstation& ws, int record, const JobPurchaseRecord& purchase,
                   int number = jobfile::Purchases);

// Calls visit(record number, record) along a chain until it returns false; returns the
// number of records visited. The bound is the file's record count (see above).
int WalkPhases(library::Workstation& ws, int firstPhase, const std::function<bool(int, const JobPhaseRecord&)>& visit);
int WalkBudgetLines(library::Workstation& ws, int firstLine, const std::function<bool(int, const JobBudgetLine&)>& visit);
int WalkPhasePurchases(library::Workstation& ws, int firstPurchase,
                       const std::function<bool(int, const JobPurchaseRecord&)>& visit);
int WalkInvoicePurchases(library::Workstation& ws, int firstPurchase,
                         const std::function<bool(int, const JobPurchaseRecord&)>& visit);

// The standard mark-up table open on its number, records 1..n.
std::vector<StandardMarkupRecord> ReadStandardMarkups(library::Workstation& ws, int number = jobfile::Markups);

// ---------------------------------------------------------------------------------------
// A job costing ledger built by code: for the tests, the benchmark and the demo company.

struct BudgetLineSpec {
    char type = 'P';
    float overheadRate = 0;
    float markupRate = 0;
    std::string reference;      // a job code or a vendor code
    bool closed = false;
};
struct PhaseSpec {
    std::string code;
    std::string description;
    char status = 'S';
    std::vector<BudgetLineSpec> budget;
    float remainingCost = 0;
};
struct JobSpec {
    std::string code;
    std::string description;
    char status = 'S';
    std::vector<PhaseSpec> phases;
};
struct JobCostingSpec {
    std::string automaticHandOver = "Y";
    std::vector<JobSpec> jobs;
    std::vector<StandardMarkupRecord> markups;
};

// Writes JCMASTER (header first, jobs in the order given), JCINDEX (sorted by code),
// JCPHASES and JCBUDDET (each with a header record of its own count, records from 2), an
// empty JCPURSER and JCSTDMKP, on the default numbers, and closes them.
void BuildJobCosting(library::Workstation& ws, const JobCostingSpec& spec);

}  // namespace invoices
