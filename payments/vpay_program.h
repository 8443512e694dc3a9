#pragma once
// The payment entry program's state and steps, shared by its source files: vpay.cpp (the
// frame, the vendor loop, the screen and the transaction header), vpay_apply.cpp (the apply
// screen and its line editor) and vpay_post.cpp (the bank and side choice and the posting).
#include <string>
#include <vector>

#include "library/core/workstation.h"
#include "library/keyed/index.h"
#include "payments/openitems.h"
#include "payments/paymentposting.h"
#include "payments/paymentroutines.h"
#include "vendors/banklist.h"

namespace payments {

// The values kept for the whole run.
struct PaymentSession {
    bool levelNine = false;           // userLevel above "8": "A/P ledger only"
    bool returned = false;            // started again by the miscellaneous disbursement program
    std::string closedBefore = "      ";
    int accountIndexCount = 0;
    int vendorIndexCount = 0;
    std::vector<vendors::BankEntry> banks;   // the banks set up, in bank order
    std::string savedPayablesAccount;
    std::string depositsAccount;
    std::string headerRowText, panelRowText, chequeHeading;
};

// One transaction.
struct PaymentTransaction {
    double discountRate = 1.0;
    double convertedAmount = 0;       // kept for the vendor
    double interest = 0;
    OpenItems items;                  // the build: balance, lines (also in the work file), terms
    bool built = false;               // the lines are in the work file (real vendors)
    int panelPage = 1;
    std::string rememberedDate;
    bool ledgerOnly = false;
    int sign = 1;
    std::string computerCheque = "N";

    // The apply grid
    std::vector<OpenItemLine> grid;   // 0-based: line k is grid[k - 1]
    double pool = 0;

    CommittedLines commit;            // what the apply screen leaves to post

    // The sides of the posting
    std::string apDivision = "  ", apProfitCentre = "  ", bankDivision = "  ", bankProfitCentre = "  ";
    std::string bankAccount;
    int bankNumber = 1;
};

enum class Step { Next, Back, Done };

class PaymentProgram {
public:
    explicit PaymentProgram(library::Workstation& ws) : ws_(ws), h_(ws.tail.payment) {}

    void startUp();
    bool vendorLoop();        // false when the operator leaves
    [[noreturn]] void leave();

private:
    friend struct PaymentProgramAccess;

    // vpay.cpp: start-up
    void readAccounts();
    [[noreturn]] void accountsMissing(const std::string& message, int row);
    void DrawPaymentScreen();
    void showVendorLine();
    void resetTransaction();

    // vpay.cpp: open items and the header
    void buildOpenItems();
    void ShowOpenItems();
    void EnterPaymentHeader();
    Step ChooseTransactionType(bool& done);
    Step ChooseApplyMethod(bool& done);
    Step EnterChequeNumber(bool& done);
    Step EnterPaymentDate(bool& done);
    Step EnterPaymentAmount(bool& done);
    bool cashVendor() const;

    // vpay_apply.cpp
    void ApplyToInvoices();
    enum class RowEnd { Next, Up, Down, PageUp, PageDown, Home, End, Exit, Stay };
    RowEnd editRow(int lineNumber, int screenRow);
    bool documentCell(OpenItemLine& line, int lineNumber, const std::string& typed, bool& autoFill);
    void showGridRow(int screenRow, int lineNumber);
    void showGridPage(int page);
    void ShowPaymentTotals();
    void CommitAppliedLines();
    void EnterOverdueInterest();
    double editAmountCell(int screenRow, int cell, double offered, bool offerBlank);

    // vpay_post.cpp
    void PostPayment();
    bool ChooseBankAndRate();
    bool chooseSide(const std::string& account, std::string& division, std::string& profitCentre);

    // Drawing and messages
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    void normal();
    void highlight();
    bool isKey(const std::string& key, int slot) const;
    bool isExit(const std::string& key) const { return isKey(key, library::keyExit); }
    void tell(const std::string& message, int colourSlot = library::messageColour, int row = 24);
    void blankRow(int row);
    void centre(int row, const std::string& text);
    std::string askYesNo(int row, int column, const std::string& offered = "");

    library::Workstation& ws_;
    library::PaymentHandOver& h_;
    PaymentSession session_;
    PaymentTransaction t_;
    GridColumns gridColumns_;
    std::vector<GridCell> cells_;
    library::OverflowList noOverflow_;
};

// The payment entry grid: its columns and cells.
const std::vector<GridColumn>& PaymentGridColumns();
const std::vector<CellSpec>& PaymentGridCells();

}  // namespace payments
