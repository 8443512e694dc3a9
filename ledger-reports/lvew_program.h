#pragma once
// The account screen display's state for one run, shared by its two source files:
// lvew.cpp (start-up, the account prompt, the option window, the division and profit-centre
// choice, leaving) and lvew_displays.cpp (the entry display and the fiscal-year summary).
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger-reports/lvew.h"
#include "library/editors/periods.h"
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"

namespace ledger_reports {

class AccountInquiry {
public:
    explicit AccountInquiry(library::Workstation& ws) : ws_(ws) {}

    // Start-up
    void readSystemParameters();
    void openFiles();
    void drawGrid();
    void chooseAtStartUp();
    // Main loop: account after account; true when the operator asked for the printed account.
    bool accountLoop();
    // Leaving, to LBAL after a print request, else to the menu.
    [[noreturn]] void leave(bool printReport);

private:
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    void normal();
    void highlight();
    void message(const std::string& text);
    void clearRow(int row);
    void helpLine(const std::string& text);
    int keyLength() const;

    // The account and its options
    bool takeAccount();
    bool optionLoop();
    std::vector<std::string> optionEntries(std::vector<int>& yearOfEntry) const;
    void showCaption();
    void showGridTitle();

    // Division and profit centre
    void chooseDivision();
    void chooseProfitCentre();
    bool chooseCode(const library::OverflowList& list, int nameOffset, const std::string& startKey,
                    const std::string& allText, std::string& selection);
    std::string parameterName(int record, int offset);
    bool matches(const ledger::AccountLink& link) const;
    std::vector<ledger::BalanceRecord> matchingBalances();

    // The entry display (lvew_displays.cpp)
    bool detailDisplay();
    bool enterStartDate();
    bool enterEndDate();
    void showEntries();
    bool showLine(const std::string& date, const std::string& reference, const std::string& comment, double amount);
    bool pagePrompt();
    void clearEntryRows();
    void showPageNumber();
    bool printOffer();
    // The fiscal-year summary (lvew_displays.cpp)
    void yearSummary(int year);
    void drawSummaryFrame();

    library::Workstation& ws_;
    library::FiscalYearSet years_;
    std::string chequeAbbreviation_;
    std::string currentYearCode_;
    int preselection_ = 0;
    int indexCount_ = 0;
    library::OverflowList noOverflow_;   // the look-up covers GLINDEX only
    library::OverflowList divisions_;    // DivisionRecordList
    std::vector<int> headerColumns_;     // [2] the page number

    // The selection
    std::string divisionSelection_;       // "><" all; empty matches no link
    std::string profitCentreSelection_;
    std::string fromDate_, toDate_;
    int fromPeriod_ = 0, toPeriod_ = 0;

    // The account in hand and the entry display
    ledger::AccountRecord account_;
    int row_ = 4;
    int page_ = 1;
};

}  // namespace ledger_reports
