#pragma once
// The general ledger utilities' state for one run and the steps its jobs share. Each job
// lives in its own file (lmnt_*.cpp, renumber.cpp); the program itself is in lmnt.cpp.
#include <array>
#include <string>
#include <vector>

#include "ledger/lmnt.h"
#include "library/keyed/index.h"
#include "library/core/workstation.h"
#include "platform/replacejob.h"

namespace ledger {

struct ResetOptions;
struct RenumberedFile;

class LedgerUtilities {
public:
    explicit LedgerUtilities(library::Workstation& ws);

    // Start-up
    void prepare();

    // Main loop: the menu window and what the choice asks for.
    enum class Choice { RemoveDeleted, AccountSize, Reset, Consolidate, ChangeNumber, LedgerMenu, MasterMenu };
    Choice chooseFromMenu();

    // Leaving, to the ledger menu or the master menu.
    [[noreturn]] void leave(bool masterMenu);

    // The jobs
    void RemoveDeletedAccounts();
    void SetAccountSize();
    void ResetLedgerAmounts();
    void ConsolidateJournals();
    void ChangeAccountNumber();   // renumber.cpp

private:
    // Start-up steps
    void loadMenu();
    void loadSystemParameters();
    void openLedgerFiles();
    void readCounts();

    // The jobs' questions
    bool ChooseResetOptions(ResetOptions& options);
    bool askConsolidationRange(int& startPeriod, int& endPeriod);
    bool askStartDate(int row, int column, std::string& date, int& period);
    bool askEndDate(int row, int column, int startPeriod, const std::string& startDate, std::string& date,
                    int& period);
    bool chooseOldNumber(std::string& oldNumber);
    bool chooseNewNumber(std::string& newNumber);
    bool accountOnFile(const std::string& key, bool withOverflowList);
    // The renumbering's pass over one file: every record read, its account fields renumbered
    // in memory and, when copyNumber is not 0, written to the copy. True when a field changed.
    bool renumberFile(int number, const RenumberedFile& file, const std::string& oldKey,
                      const std::string& newKey, int copyNumber);
    int openRenumbered(const RenumberedFile& file);   // the file's number: GLACCTS and GLBUDGET stay open
    void closeRenumbered(int number);

    // Screens and questions
    bool nominal() const { return ws_.state.countryCode == "B"; }
    std::string ledgerWord() const { return nominal() ? "nominal" : "general"; }
    void jobScreen(const std::string& title, int column, int innerRows);
    void text(int row, int column, const std::string& line);
    void clearFrom(int row, int column, int width);
    std::string ask(const std::string& question, int row);
    void tell(const std::string& message, int row = 24);
    void normalColours();
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    bool isExitKey(const std::string& key) const;
    // Characters of an account number (accountNumberLength, taken into 1..6).
    int keyLength() const;
    void finished(int beeps);

    // Files shared by the jobs
    std::string dataHostPath(const std::string& stem) const;
    std::string copyHostPath(const std::string& stem) const;
    std::string dataFolder() const;
    // The chart of accounts' lock order: GLINDEX, GLACCTS, GLBUDGET, GLOVER; accounts still
    // in the overflow are merged into the index under these locks, and the counts read again.
    void lockLedger();
    // The locks released in the reverse order, each file opened again, the counts read.
    void releaseLedger();
    void loadOverflowList();
    void openCopy(int number, const std::string& stem, int recordLength);
    void closeCopy(int number);
    void beginReplacement(platform::ReplaceJob& job);
    void commitReplacement(platform::ReplaceJob& job);
    // Records first .. first + count - 1 of an open file in one sequential read, each
    // record a text of the file's length; records past the end read as blanks.
    std::vector<std::string> readRecords(int fileNumber, int first, int count);
    std::string headerOf(int fileNumber);   // record 1, or "" for an empty file
    void writeRecord(int fileNumber, int record, const std::string& bytes);
    // Entries 1 .. entryCount of the open index.
    std::vector<library::IndexEntry> indexEntries();

    library::Workstation& ws_;
    std::string menuTitle_;
    std::vector<std::string> menuItems_;   // [1..count]; [0] unused
    std::vector<Choice> menuChoices_;      // the same numbering
    std::string menuChoice_;

    // Fiscal years set up in SYSPARAM and their two-digit year codes; [1..3].
    std::array<bool, 4> yearSet_{};
    std::array<std::string, 4> yearCodes_;

    // Counts as last read from the headers.
    int indexCount_ = 0;
    int overflowCount_ = 0;
    int accountsCreated_ = 0;
    int activeAccounts_ = 0;
    int balanceCount_ = 0;
    library::OverflowList overflow_;
};

// Closes the copies of a replacement when a job is left early, before the job itself is
// abandoned: an abandoned job removes its copies, which it cannot while they are open.
struct OpenCopies {
    library::Workstation& ws;
    std::vector<int> numbers;
    ~OpenCopies();
};

}  // namespace ledger
