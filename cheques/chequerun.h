#pragma once
// The print run of the cheque printing program: the cheque entries are the cash
// disbursement ("CD") details of type 2 (payment) or 7 (deposit) that the payment programs
// wrote into the period detail files. A cheque is all selected entries with the same cheque
// number, vendor and date. The run collects one sort key per selected entry (in memory up to
// a limit, beyond it in the work file VCH1) with a byte copy of the entry in VCH2, sorts the
// keys, groups each cheque's keys (adjacent once sorted), gathers the stub lines of the paid
// documents from the vendor's payables ledger chain, prints one form per cheque, asks once
// whether the forms are aligned, and marks the entries of the printed cheques printed
// (byte 8 of the reference "Y").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cheques/chequelayout.h"
#include "ledger/balancefile.h"
#include "library/program/frame.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace library {
struct Workstation;
}

namespace cheques {

// "cheque"/"Cheques" for countries "B" and "C", "check"/"Checks" otherwise.
struct ChequeWording {
    std::string word;
    std::string caption;
    static ChequeWording of(const std::string& countryCode);
};

// What the operator chose. Texts compare in byte order.
struct ChequeSelection {
    std::string bankAccount = std::string(6, ' ');   // the bank's account, 6 characters
    std::string bankName;
    std::string startDate, endDate;                  // "yymmdd"
    int startPeriod = 0, endPeriod = 0;              // 1..36 of the two dates
    std::string startNumber = "     0";              // right-justified to 6
    std::string endNumber = "~~~~~~";                // "~~~~~~": up to the last number on file
    std::string startVendor = std::string(6, ' ');
    std::string stopVendor = std::string(6, ' ');
    std::string reprint = "N";                       // "Y": already printed cheques too
    std::string manual = "N";                        // "Y": manually prepared cheques too
};

// Whether a detail (already known to be a "CD" payment or deposit) is one of the chosen cheques.
bool IsChequeSelected(const ChequeSelection& selection, const ledger::DetailRecord& entry);
// A "CD" detail of type 2 or 7: a cheque entry.
bool IsChequeEntry(const ledger::DetailRecord& entry);

// Status of a key in the run.
inline constexpr char KeyWaiting = '@';
inline constexpr char KeyTaken = '~';         // taken into a cheque: its entry is marked printed
inline constexpr char KeyNotPrinted = '#';    // taken into a cheque of an amount to pay whose form
                                              // could not be printed: left unmarked and named

// One cheque entry of the run (work file VCH1, 31 bytes).
struct ChequeSortKey {
    std::string chequeNumber = std::string(6, ' ');    //  1-6   right-justified as stored
    std::string vendorCode = std::string(6, ' ');      //  7-12  reference bytes 1-6
    std::string entryDate = std::string(6, ' ');       // 13-18  "yymmdd"
    std::string invoiceNumber = std::string(6, ' ');   // 19-24  the entry's invoice number
    int period = 0;                                    // 25-26  "01".."36": its detail file
    char status = KeyWaiting;                          // 27     "@" waiting, "~" taken, "#" not printed
    int16_t detailRecord = 0;                          // 28-29  record number in the detail file
    int16_t copyRecord = 0;                            // 30-31  record number of its copy in VCH2

    static constexpr int Length = 31;
    static constexpr int SortLength = 24;              // cheque number, vendor, date, invoice
    static constexpr int ChequeLength = 18;            // cheque number, vendor, date: one cheque
    std::string pack() const;
    static ChequeSortKey unpack(std::string_view bytes);
    bool operator==(const ChequeSortKey&) const = default;
};

// One stub line of a cheque: a ledger record of a paid document.
struct StubLineKey {
    std::string documentNumber = std::string(6, ' ');    //  1-6
    std::string typeText = "00";                          //  7-8   entryType as two digits
    std::string referenceNumber = std::string(6, ' ');   //  9-14
    int16_t ledgerRecord = 0;                             // 15-16  record number in APBKET

    static constexpr int Length = 16;
    static constexpr int SortLength = 14;
    std::string pack() const;
    static StubLineKey unpack(std::string_view bytes);
};

struct StubLine {
    StubLineKey key;
    vendors::LedgerRecord record;
};

// One cheque as the form prints it.
struct ChequeToPrint {
    std::string chequeNumber, vendorCode, chequeDate;
    double amount = 0;
    ledger::DetailRecord firstEntry;
    std::optional<vendors::VendorRecord> vendor;   // when the vendor index holds the vendor
    std::vector<StubLine> stubLines;               // sorted by document, type, reference
    bool isCash() const { return vendorCode == vendors::CashVendorCode; }
};

// Prints one cheque: header block, detail and summary stubs in the layout's order, VOID
// continuation forms when the stub overflows, then feeds to the end of the form. Adds 1 to
// formsPrinted.
void PrintChequeForm(library::Workstation& ws, const PrintLayout& layout, const ChequeToPrint& cheque,
                     int& formsPrinted);

struct ChequeRunFiles {
    int vendorIndex = 2;
    int vendorFile = 3;
    int ledgerFile = 4;
    int detailFile = 5;
    int keyFile = 8;     // VCH1 + suffix, open and locked by the program
    int copyFile = 9;    // VCH2 + suffix, the same
};

struct ChequeRunOptions {
    ChequeRunFiles files;
    ChequeWording wording;
    int maxKeysInMemory = 1000;                    // keys held in memory before VCH1 takes them all
    std::vector<library::WorkFile> workFiles;      // removed when the printer gate cancels the program
};

struct UnprintedCheque {
    std::string chequeNumber, vendorCode, chequeDate;
};

struct ChequeRunOutcome {
    bool cancelled = false;           // Esc: "Printing Cancelled" went to the printer
    int keysCollected = 0;
    int formsPrinted = 0;
    int entriesMarked = 0;
    std::vector<UnprintedCheque> unprinted;   // cheques to pay whose form could not be printed
};

ChequeRunOutcome PrintChequeRun(library::Workstation& ws, const PrintLayout& layout,
                                const ChequeSelection& selection, const ChequeRunOptions& options);

// Marks the entries of the taken keys printed, period by period, under a lock of the
// period's detail file: each entry is read again, byte 8 of its reference set to "Y" and
// bytes 9-12 blanked, and written back; nothing else of it changes. Returns the number marked.
int MarkChequesPrinted(library::Workstation& ws, int detailFile, std::vector<ChequeSortKey> taken);

}  // namespace cheques
