#pragma once
// The invoice posting program's state and steps, shared by its source files: vinv.cpp (the
// frame, the vendor loop and the document header), vinv_grid.cpp (the distribution grid,
// the control lines, the terms and the posting) and vinv_ledger.cpp (the balances, the
// ledger display and the ledger-only posting).
#include <array>
#include <string>
#include <vector>

#include "invoices/invoiceposting.h"
#include "ledger/accountfile.h"
#include "ledger/ljrn.h"
#include "library/core/workstation.h"
#include "library/editors/dates.h"
#include "library/editors/editors.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "vendors/vendorfile.h"

namespace invoices {

// The values kept for the whole run.
struct InvoiceSession {
    bool ledgerOnlyAllowed = false;    // user level above "8": the "A/P ledger only" choice
    bool notesAllowed = false;         // user level above "5": debit and credit notes
    std::array<std::string, 4> typeShortNames = {"Inv.", "Pymt", "Dr.", "Cr."};
    std::array<std::string, 15> typeNames;   // [1..14] by TransactionType
    library::PostingControlRecord postingControl;   // closedBefore: its closing date when closed
    library::SystemParameters parameters;           // the fiscal years and their codes
    std::string payablesSpecialAccount;
    std::string payableAccountInForce;
    std::string gstCreditAccount;
    std::string currencyHoldingAccount;
    std::string workInProcessAccount;
    std::string automaticHandOver;     // "Y": job allocation follows a work-in-process line by itself
    int vendorIndexCount = 0;
    bool jobHandOverRequested = false;
};

// The document being entered.
struct InvoiceTransaction {
    // The vendor
    int vendorRecord = 0;
    std::string vendorCode = std::string(6, ' ');
    std::string vendorName = std::string(30, ' ');
    std::string currency;
    double exchangeRate = 1.0;
    std::string taxNumber;
    int chainHead = 0;
    vendors::VendorRecord vendor;

    // The header
    char typeLetter = ' ';
    bool ledgerOnly = false;
    std::string documentNumber = std::string(6, ' ');
    std::string debitNoteNumber = std::string(6, ' ');
    std::string purchaseOrder = std::string(7, ' ');
    std::string postToDebitBucket = "N";
    std::string referencedDivision, referencedProfitCentre;
    double documentBalance = 0;
    std::string date;
    int periodNumber = 0;
    vendors::PurchasePosting purchase;
    std::string monthEnd;
    std::string comment = std::string(30, ' ');
    double amount = 0;

    // The distribution
    ledger::JournalEntryGrid grid{2};
    double netDebit = 0;
    double outstanding = 0;
    std::string apDivision, apProfitCentre;
    bool purchaseHistory = true;
    bool exchangeLine = false;
    InvoiceDocument document;         // filled for the posting
};

// What ended a step of the document.
enum class Step { Next, Abandon };

class InvoiceProgram {
public:
    explicit InvoiceProgram(library::Workstation& ws) : ws_(ws) {}

    // Start-up (vinv.cpp)
    void startUp();
    // The vendor loop; false when the operator leaves.
    bool vendorLoop();
    [[noreturn]] void leave();

private:
    friend struct InvoiceProgramAccess;

    // vinv.cpp: start-up pieces
    void readSystemParameters();
    void readSpecialAccounts();
    void readJobMaster();
    void openFiles();
    void drawScreen();
    void drawHeaderGrid();
    [[noreturn]] void specialAccountsMissing(int row);
    void takeVendor(int record);

    // vinv.cpp: the document header
    void EnterTransaction();
    Step ChooseDocumentType();
    Step EnterDocumentNumber();
    Step EnterDebitNoteNumber();
    Step EnterPurchaseOrder();
    Step EnterPostingDate();
    Step EnterComment();
    Step EnterDocumentAmount();
    std::string balanceRefusal(double value) const;
    void takePeriod();
    void showMonthEnd();
    void printBlankHeaderRow();
    // An edit of one header field with the navigation keys: the page-down key shows the
    // ledger and edits again. Returns the field as edited, or nothing on the exit key.
    bool editHeaderField(library::FieldEdit& field);
    bool editHeaderDate(library::DateField& field);
    bool editNumberField(int column, std::string& typed, std::string& number);

    // vinv_grid.cpp
    void EnterInvoiceDistribution();
    void drawDistributionFrame();
    void addDefaultLines();
    bool editDistributionRow(ledger::GridKey& key, std::string& line);
    bool EditDistributionCell(int cell, DistributionLine& work, ledger::AccountLookup& account, ledger::GridKey& key,
                              bool exists);
    bool CheckDistributionCell(const std::string& typed, ledger::AccountLookup& account, std::string& message);
    void editAmountCell(DistributionLine& work, bool exists);
    bool useReferenced() const;
    int gridScreenRow() const { return 10 + t_.grid.row(); }
    std::string openProfitCentre() const;
    std::string ChooseLinkDivision(const ledger::AccountRecord& account, int row, int column, bool useReferenced);
    std::string ChooseLinkProfitCentre(const ledger::AccountRecord& account, const std::string& division, int row,
                                       int column, bool useReferenced);
    void ShowDistributionRow(int row);
    void showDistributionPage();
    void TotalDistribution();
    enum class GridEnd { BackToGrid, Done };
    GridEnd finishDistribution();
    bool endQuestion(const std::string& question);
    bool BuildControlLines();
    void takeTerms();
    void EditInvoiceTerms();
    bool editTermsField(int k, std::string& key);
    void fillJobHandOver();
    void PostInvoiceDocument();
    void afterPosting(const PostingOutcome& outcome);
    void readVendor();
    void fillDocument();

    // vinv_ledger.cpp
    void ShowVendorBalance();
    void ShowDocumentBalance();
    void showBalances();
    void ShowVendorLedger();
    void ClearLedgerRows();
    void ShowLedgerLine(const vendors::LedgerRecord& entry);
    void NextLedgerPage();
    void showGroupTotal(double total);
    void drawLedgerFrame();
    Step AskLedgerOnlyAmount();
    void PostLedgerOnly();

    // Drawing and messages
    void blankGridRow(int row, const std::vector<int>& widths);
    void highlight();
    void normal();
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    bool isKey(const std::string& key, int slot) const;
    bool isExit(const std::string& key) const;
    void tell(const std::string& message, int row = 24);
    std::string ask(const std::string& question, int row = 24);
    void centreOnRow(int row, const std::string& text);
    void blankRow(int row, int column = 1, int width = 79);
    void showPageDownHelp();

    library::Workstation& ws_;
    InvoiceSession session_;
    InvoiceTransaction t_;
    library::OverflowList noOverflow_;   // the vendor prompt does not search APOVER
    std::vector<int> headerColumns_;     // [1] after "Vendor:", [2] the month end
    std::vector<int> pageColumns_;       // [1] after "Page"
    bool ledgerOnScreen_ = false;        // the ledger display replaced the distribution grid

    // The ledger display's walk
    int ledgerRow_ = 0;
    int ledgerPage_ = 0;
    bool ledgerQuit_ = false;
    bool ledgerFirst_ = true;
    std::string lastShownDocument_;
    double vendorBalance_ = 0;
};

}  // namespace invoices
