#pragma once
// The trial balance's program state and the pieces of lbal.cpp (start-up, the nine steps,
// leaving) and lbal_report.cpp (the report body) that share it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ledger-reports/detailfiles.h"
#include "ledger-reports/lbal.h"
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/specialaccounts.h"
#include "library/editors/periods.h"
#include "library/files/sysparam.h"
#include "library/keyed/keyed.h"
#include "library/reports/reports.h"

namespace ledger_reports::lbal {

// File numbers.
constexpr int SpecialFile = 2;      // GLSPACCT at start-up, then the account index
constexpr int IndexFile = 2;
constexpr int AccountFile = 3;
constexpr int OverflowFile = 4;
constexpr int BalanceFile = 5;
constexpr int DetailFile = 6;       // each period's file while it is read
constexpr int ParameterFile = 7;
constexpr int CustomerIndexFile = 8;
constexpr int CustomerOverflowFile = 9;
constexpr int CustomerFile = 10;
constexpr int VendorIndexFile = 11;
constexpr int VendorFile = 12;

// The receivables files, kept by the receivables ledger outside this system.
void OpenCustomerIndex(library::Workstation& ws, int number = CustomerIndexFile);
void OpenCustomerOverflow(library::Workstation& ws, int number = CustomerOverflowFile);
void OpenCustomerFile(library::Workstation& ws, int number = CustomerFile);

// What the steps chose; kept across the steps and a refused confirmation.
struct Selection {
    std::string fromDate, toDate;             // "yymmdd"
    int fromPeriod = 0, toPeriod = 0;         // 1..36
    std::string journalFilter;                // "GL" .. "PR", "><" all; "" before the first choice
    std::string fromAccount, toAccount;       // 6 characters
    bool startIsFirst = false;                // the start account was taken as the first on file
    float startIndexPosition = 0, startListPosition = 0;
    std::string divisionPattern = "??", profitCentrePattern = "??";
    bool summaryReport = false;
    bool summarizeControls = false;
};

// An entry of the control-account selection window, and what it stands for.
struct ControlEntry {
    enum class Kind { Account, AllSales, AllCost };
    std::string text;                         // account (6) + " " + description (30) + "  [ ]"
    Kind kind = Kind::Account;
    bool chosen() const { return text.size() >= 3 && text.compare(text.size() - 3, 3, "[*]") == 0; }
};

// One matching link cell of the account being reported, with its balance record.
struct ReportCell {
    int link = 0;
    ledger::BalanceRecord balance;
    std::vector<ledger::ChainedDetail> fromPeriodChain;   // the chain of fromPeriod, walked once
};

class TrialBalance {
public:
    explicit TrialBalance(library::Workstation& ws);

    // Start-up
    void startUp();
    bool hasAccounts();
    // Main loop
    bool askSelections();
    void printReport();
    // Leaving
    [[noreturn]] void leave();

private:
    // Start-up pieces
    void readSpecialAccounts();
    void openFiles();
    void buildControlAccountList();
    // Steps
    library::StepEnd runStep(int step, const library::PromptStep& place);
    library::StepEnd askStartDate(const library::PromptStep& place);
    library::StepEnd askEndDate(const library::PromptStep& place);
    library::StepEnd askDate(const library::PromptStep& place, std::string& handed, const std::string& previous,
                             const std::string& standard,
                             const std::function<library::StepAnswer(const std::string& date, int period)>& judge);
    library::StepEnd askJournal(const library::PromptStep& place);
    library::StepEnd askStartAccount(const library::PromptStep& place);
    library::StepEnd askStopAccount(const library::PromptStep& place);
    library::StepEnd askDivision(const library::PromptStep& place);
    library::StepEnd askProfitCentre(const library::PromptStep& place);
    library::StepEnd askSummary(const library::PromptStep& place);
    library::StepEnd askControls(const library::PromptStep& place);
    library::StepEnd askCode(const library::PromptStep& place, const library::OverflowList& list, int nameOffset,
                             std::string& pattern, const std::string& allText, const std::string& oneText,
                             const std::string& matchingText);
    library::StepEnd askAccount(const library::PromptStep& place, const std::string& help, const std::string& preset,
                                const std::function<library::StepAnswer(const library::KeyedFieldState&)>& judge);
    void chooseControlAccounts();

    // The report (lbal_report.cpp)
    void accumulateProfitLoss();
    void reportAccounts();
    bool reportAccount(const ledger::AccountRecord& account);
    double computeBalanceForward(const ledger::AccountRecord& account, std::vector<ReportCell>& cells);
    bool isSummarizedControl(const std::string& account) const;
    void takeEntry(const ledger::ChainedDetail& entry, const DetailFileImage& file);
    void printGroupLine();
    void printControlGroupLine();
    void printJournalEntryLine(const ledger::ChainedDetail& entry, const DetailFileImage& file);
    std::string entryDescription(const ledger::DetailRecord& d, int record, const DetailFileImage& file);
    std::string cashVendorComment(int record, const DetailFileImage& file);
    std::string findCustomerName(const std::string& code);
    std::string findVendorName(const std::string& code);
    std::string nameOnFile(std::map<std::string, std::string>& known, const std::string& code,
                           const std::function<std::string()>& find);
    void endAccount();
    void printReportHeading();
    void printReportEnd();
    void printCancelLine();
    bool escapeDuringChain();
    // Lines: pieces at their columns, the line end counted and the page checked.
    void put(int column, const std::string& text) { line_.at(column, text); }
    void endLine();
    int column(int k) const;

    // Helpers
    int keyLength() const;
    library::KeySources accountSources() const;
    ledger::AccountRecord readAccount(int record);
    std::string ledgerWord() const;   // "general ledger" or "nominal ledger"
    bool trialBalanceMode() const { return trialBalanceMode_; }
    std::string periodLabel(int period) const;

    library::Workstation& ws_;
    library::ReportRun run_;
    bool trialBalanceMode_ = false;

    // Start-up tables and files
    ledger::SpecialAccounts specials_;
    std::string retainedEarnings_;
    std::vector<ControlEntry> controls_;
    library::SystemParameters parameters_;
    library::FiscalYearSet years_;
    library::OverflowList divisions_;
    library::OverflowList overflow_;
    int indexCount_ = 0;
    int activeAccounts_ = 0;
    int customerIndexCount_ = 0, customerOverflowCount_ = 0, vendorIndexCount_ = 0;

    Selection selection_;

    // The run
    PeriodDetailFiles details_;
    PeriodOfDate periodOf_;
    double profitLossA_ = 0, profitLossB_ = 0;
    library::FiscalYearRecord yearTable_;
    double grandTotal_ = 0;
    library::PrintedLine line_;        // the line being printed
    bool cancelled_ = false;
    int pollCountdown_ = 0;
    std::map<std::string, std::string> customerNames_, vendorNames_;
    std::vector<int> runStart_;        // cash-vendor runs of the period file in hand: 0 unknown
    const DetailFileImage* runFile_ = nullptr;

    // The account being reported
    ledger::AccountRecord account_;
    bool inAccount_ = false;
    double opening_ = 0, running_ = 0, balanceBeforeEntry_ = 0;
    std::string groupLabel_, periodLabel_, previousEntryDate_;
    bool anyEntry_ = false, closingPrinted_ = false, summarizedControl_ = false, headerEnded_ = false;
};

}  // namespace ledger_reports::lbal
