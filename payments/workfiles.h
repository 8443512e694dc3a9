#pragma once
// The two work files of a payment run, shared by payment entry and the miscellaneous
// disbursement program: the open-item file VPAYIV + suffix (one OpenItemLine per open
// document of the vendor, later per applied document) and the G/L work file VPAYGL + suffix
// (one GlWorkLine per general ledger line of the posting). Both are created at payment
// entry's start, locked whole for the run and deleted when either program leaves; the
// programs keep the number of valid records in memory and never read past it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
}

namespace payments {

inline constexpr const char* OpenItemWorkCode = "VPAYIV";
inline constexpr const char* GlWorkCode = "VPAYGL";

// One open document (and the grid line of the apply screen, which has the same layout).
struct OpenItemLine {
    std::string document = std::string(6, ' ');   //  1-6   document, right-justified; " DEBIT" for debits
    std::string date = std::string(8, ' ');       //  7-14  document date "yy.mm.dd"
    std::string terms = std::string(12, ' ');     // 15-26  "2/10 NET30"; "DN #" / "DP #" + debit number (19-24) + 2 blanks
    double documentAmount = 0;                    // 27-34  the document's first entry, negated
    double openBalance = 0;                       // 35-42  sum of the document's negated amounts
    double cash = 0;                              // 43-50  cash applied
    double discountAvailable = 0;                 // 51-58
    double discount = 0;                          // 59-66  discount taken
    double debit = 0;                             // 67-74  debit applied to an invoice, or taken from a debit
    double newBalance = 0;                        // 75-82
    std::optional<int16_t> lineKind;              // 83-84  0 existing document, 7 new deposit, 1/2/5 (misc.);
                                                  //        two blanks while built, before a commit

    bool isDebit() const { return document == " DEBIT"; }
    bool empty() const;                           // no document
    // Characters 19-24: the debit-note or deposit number of a " DEBIT" line.
    std::string debitNumber() const { return terms.substr(4, 6); }
    bool depositLine() const { return terms.substr(0, 4) == "DP #"; }
    // The date "yymmdd" from "yy.mm.dd".
    std::string dateYymmdd() const;
    double applied() const { return cash + discount + debit; }

    std::string pack() const;   // 84 bytes
    static OpenItemLine unpack(std::string_view record);
};

// One general ledger line of a payment.
struct GlWorkLine {
    std::string account = std::string(6, ' ');        //  1-6
    std::string description = std::string(30, ' ');  //  7-36  becomes the detail's comment
    std::string division = "  ";                      // 37-38
    std::string profitCentre = "  ";                  // 39-40
    double amount = 0;                                // 41-48
    char sign = 'D';                                  // 49    "D" posted as it is; any other negated
    double discount = 0;                              // 50-57
    double other = 0;                                 // 58-65  debit applied; negated at posting with "D"
    std::string invoiceDate = "000000";               // 66-71
    double invoiceBalance = 0;                        // 72-79  the document's open balance before the payment

    // The amount as posted: unchanged with "D", negated otherwise, to the cent.
    double postedAmount() const;
    // Characters 14-18 of the line "inv #": it names a document in characters 19-24.
    bool namesInvoice() const { return description.substr(7, 5) == "inv #"; }
    std::string invoiceNumber() const { return description.substr(12, 6); }

    std::string pack() const;   // 79 bytes
    static GlWorkLine unpack(std::string_view record);
};

// The number of each work file in the programs that share them.
struct WorkFileNumbers {
    int openItems = 11;
    int glWork = 12;
};

// Reading and writing records 1..n of the open work files.
void WriteOpenItem(library::Workstation& ws, int fileNumber, int record, const OpenItemLine& line);
OpenItemLine ReadOpenItem(library::Workstation& ws, int fileNumber, int record);
std::vector<OpenItemLine> ReadOpenItems(library::Workstation& ws, int fileNumber, int count);
void WriteGlWorkLines(library::Workstation& ws, int fileNumber, const std::vector<GlWorkLine>& lines);
std::vector<GlWorkLine> ReadGlWorkLines(library::Workstation& ws, int fileNumber, int count);

// Start-up: the suffix from the clock's minute digits (passing over one in use at another
// workstation), both files created empty, opened and locked whole.
void CreatePaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers = {});
// Opens and locks the files of the suffix in the shared state (the companion program).
void OpenPaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers = {});
// Unlocks the G/L work file, then the open-item file (before leaving or handing over).
void UnlockPaymentWorkFiles(library::Workstation& ws, const WorkFileNumbers& numbers = {});
// The work files of the current suffix, for the leaving steps that delete them.
std::vector<std::string> PaymentWorkStems(library::Workstation& ws);

}  // namespace payments
