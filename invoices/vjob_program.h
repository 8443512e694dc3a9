/*
 * Keeps one run of the job allocation in a single object. Most steps take few arguments and share
 * the members below instead, so the row being edited, the picked job and phase and the allocated
 * total outlast the call that set them. Apart from the constructor, run() is the one public way
 * in. A change to a shared member therefore has to be checked against the steps in both source
 * files.
 */
#pragma once
// The job allocation program's state and steps, shared by its two source files: vjob.cpp
// (start-up, the vendor and invoice selection, the read-back, leaving) and vjob_grid.cpp
// (the allocation grid, its cells and the posting call).
#include <string>
#include <vector>

#include "invoices/joballocation.h"
#include "ledger/accountfile.h"
#include "ledger/ljrn.h"
#include "library/core/workstation.h"
#include "library/keyed/index.h"

namespace invoices {

class JobAllocationProgram {
public:
    // The workstation is held by reference and must outlive this object. Construction does no work
    // of its own; that is left to run().
    explicit JobAllocationProgram(library::Workstation& ws) : ws_(ws) {}

    void run();

private:
    // vjob.cpp
    void startUp();
    void explanationScreen();
    void readSpecialAccounts();
    void openFiles();
    void selectionLoop();
    bool chooseVendor();
    bool chooseInvoice();
    bool readBack();
    bool FindPostedInvoice();
    void resetForNextInvoice();
    // Being noreturn, it must end by some way other than returning, and statements placed after a
    // call to it are not reached.
    [[noreturn]] void leave();

    // vjob_grid.cpp
    void EnterJobAllocation();
    enum class RowEnd { Completed, Key };
    RowEnd editRow(ledger::GridKey& key);
    bool EnterAllocationCell(int cell, std::string& value, std::string& key, bool& switched);
    // Const, so judging a value cannot alter the kept row; taking the value over is left to
    // storeCell.
    bool CheckAllocationCell(int cell, const std::string& value, bool switched) const;
    void storeCell(int cell, const std::string& value);
    std::string startValue(int cell);
    void ShowAllocationRow(int row, const JobAllocationLine& line);
    void showPage();
    void showPrompt(const std::string& prompt);
    std::string PickJob(int row, std::string& key);
    std::string PickPhase(int row, std::string& key);
    std::string PickDivision(int row);
    std::string PickProfitCentre(int row);
    void startPhase(int record);
    void takePickedPhase();
    std::string editAccount(int row, std::string& key);
    std::string editAmount(int row, bool& switched);
    void editComment();
    bool confirmAndPost(bool& again);

    // Drawing and messages
    void normal();
    void highlight();
    // The slot becomes an index without a range check, so it must be one that colours holds.
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }
    void tell(const std::string& message, int row = 24);
    std::string ask(const std::string& question);
    void centreOnRow(int row, const std::string& text);
    void blankRow(int row, int column = 1, int width = 79);
    void showAmount(int row, double amount);
    void blankGridRow(int screenRow);
    int accountLength() const;

    library::Workstation& ws_;
    bool adjustMode_ = false;
    std::string automaticHandOver_;
    std::string workInProcessAccount_, overheadAppliedAccount_;
    int accountIndexCount_ = 0, jobIndexCount_ = 0, vendorIndexCount_ = 0;
    std::vector<StandardMarkupRecord> markups_;
    library::OverflowList noOverflow_;

    // The invoice
    ledger::JournalEntryGrid grid_{40, MaxAllocationLines, 20};
    std::vector<std::string> readBackLines_;
    double allocatedTotal_ = 0;
    int firstPurchaseRecord_ = 0;
    int vendorRecord_ = 0;

    // The row being edited and the choices kept between cells and rows
    JobAllocationLine cells_;
    // Six blanks, not an empty string, so the code has its full width before a job is picked.
    std::string pickedJobCode_ = std::string(6, ' ');
    int pickedJobFirstPhase_ = 0;
    std::string pickedPhaseCode_ = std::string(6, ' ');
    int pickedPhaseRecord_ = 0;
    std::string pickedDivision_ = "  ", pickedProfitCentre_ = "  ";
    ledger::AccountRecord account_;
    bool accountFound_ = false;
    double overheadOfLine_ = 0;
    int shownPage_ = 0;
};

}  // namespace invoices
