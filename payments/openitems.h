#pragma once
// A vendor's open items: the chain of payables ledger entries turned into one line per open
// document (invoices with the discount still available on the payment date, and the
// vendor's unapplied debit notes and deposits, all filed under " DEBIT"), listed in the
// open-item panel and loaded into the apply grid, where "Pay all invoices" and "Due
// invoices" fill in the amounts.
//
// Every amount is negated as it is read, so an invoice counts as owed (positive) and
// payments, discounts, debit notes and deposits as negative. A document group is the run of
// entries that makes one line: an invoice opens one, so does a " DEBIT" entry with another
// debit number than the last debit group, and an NSF entry with another document.
#include <map>
#include <string>
#include <vector>

#include "payments/workfiles.h"
#include "vendors/payablesledger.h"

namespace library {
struct Workstation;
}

namespace payments {

inline constexpr int GraceDays = 15;        // added to every document's discount days
inline constexpr int MaxGridLines = 180;    // lines the apply grid holds
inline constexpr int PanelLinesPerPage = 12;

// The terms of a document's opening entry, for the due-date rule.
struct DocumentTerms {
    int netDays = 0;
    int dueDayOfMonth = 0;
    float discountPercent = 0;    // the batch payments' terms text reads these three
    int discountDays = 0;
    int firstRecord = 0;          // the opening entry's record in the payables ledger
};

struct OpenItems {
    double vendorBalance = 0;                      // every live entry, to the cent
    std::vector<OpenItemLine> lines;               // final layout, invoices by number, then debits
    int openInvoiceCount = 0;                      // invoice lines with a new balance
    std::map<std::string, DocumentTerms> terms;    // by document number
};

// The discount an invoice's opening entry offers on the payment date: its percentage of the
// invoice's own amount while the payment date is before the entry date + discount days + 15.
double ComputeDiscount(const vendors::LedgerRecord& entry, const std::string& paymentDate);

// The 12-character terms text of a group's opening entry ("2/10 NET30", "DN #   123  ").
std::string TermsText(const vendors::LedgerRecord& entry);

// The build over a chain (void entries included or not: they are passed over). With
// `buildLines` false only the balance is worked out. A cheque reversal ("C") keeps paid
// documents; a payment or deposit keeps only those with an open balance. `discountDate`,
// when given, is the date the discount is worked out at (batch payments take documents up
// to a due-up-to date and pay them on the cheque date); otherwise the payment date.
OpenItems BuildOpenItemLines(const std::vector<vendors::ChainRecord>& chain, const std::string& paymentDate,
                             const std::string& transactionType, bool buildLines = true,
                             const std::string& discountDate = "");

// BuildOpenItems: the vendor's chain read from the open ledger file, the lines written to
// the open-item work file from record 1. Nothing for the cash vendor.
OpenItems BuildOpenItems(library::Workstation& ws, int vendorFile, int ledgerFile, int openItemFile, int vendorRecord,
                         const std::string& vendorCode, const std::string& paymentDate,
                         const std::string& transactionType, bool buildLines = true);

// The open balance of every document of the chain now (as the lines carry it: invoices
// positive, " DEBIT" lines by debit number, positive), for the check under the posting locks.
struct OpenBalanceKey {
    std::string document;
    std::string debitNumber;   // " DEBIT" lines only
    bool operator<(const OpenBalanceKey& o) const {
        return document != o.document ? document < o.document : debitNumber < o.debitNumber;
    }
};
std::map<OpenBalanceKey, double> CurrentOpenBalances(const OpenItems& items);
OpenBalanceKey KeyOf(const OpenItemLine& line);

// The apply grid as "Pay all invoices", "Due invoices" or "Select manually" starts it.
struct ApplyLines {
    std::vector<OpenItemLine> lines;
    double paymentAmount = 0;
    double pool = 0;   // unapplied debit
};

// Due date of an invoice line: date + net days, else the due day of the next month, else ""
// (which counts as due).
std::string DueDate(const OpenItemLine& line, const DocumentTerms& terms, const std::string& paymentDate);

// LoadOpenItemLines: for "P" and "D" every line comes in, " DEBIT" lines turned positive,
// partly paid invoices without discount, and the selected invoices filled: discount, debit
// from the pool, cash; the pool's use marked on the debit lines in order. "S" starts empty.
ApplyLines LoadOpenItemLines(const std::vector<OpenItemLine>& workLines, const std::map<std::string, DocumentTerms>& terms,
                             const std::string& applyMethod, const std::string& paymentDate);

}  // namespace payments

namespace payments {

// The commit of the apply grid: the lines with something applied (line kind 0), in grid
// order, and what the posting reads of them.
struct CommittedLines {
    std::vector<OpenItemLine> lines;
    bool somethingToPost = false;
    double paymentAmount = 0;
    double discountTotal = 0;
    double depositsApplied = 0;     // debit taken from deposit lines
    double depositsReversed = 0;    // cash of deposit lines in a cheque reversal
    std::vector<std::pair<std::string, double>> debitNotes;   // debit number, debit taken
};
CommittedLines CommitLines(const std::vector<OpenItemLine>& grid, const std::string& transactionType);

}  // namespace payments
