#pragma once
// The payables utilities' state for one run and the steps its utilities share. Each
// utility lives in its own file (vmnt_*.cpp); the program itself is in vmnt.cpp.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"
#include "platform/replacejob.h"
#include "vendors/banklist.h"
#include "vendors/vendorfile.h"
#include "vendors/vmnt.h"

namespace vendors::vmnt {

class PayablesUtilities {
public:
    explicit PayablesUtilities(library::Workstation& ws);

    // Start-up
    void prepare();
    // Main loop: the menu window; returns the choice ("1".."6", "M") or "" for the exit key.
    std::string chooseFromMenu();
    // Leaving, by the choice that leaves ("M", "4", "6" / exit key, or the immediate removal).
    enum class Leave { PayablesMenu, MasterMenu, ChequeForms };
    [[noreturn]] void leave(Leave how);

    // The utilities
    void RemoveDeletedVendors();
    void RemovePaidInvoices();
    void ResetNextChequeNumber();
    void ZeroKeyVendorAmounts();
    void ZeroOneVendorBalance();

private:
    // Start-up steps
    void buildBankList();
    void loadSystemParameters();
    void openDataFiles();
    void openVendorFiles(bool withLedger);
    void loadOverflowList();
    void readCounts();

    // Screens and questions
    void utilityScreen(const std::string& title, int column);
    void text(int row, int column, const std::string& line);
    std::string ask(const std::string& question, int row, int colourSlot, bool erase);
    void clearFrom(int row, int column, int width);
    bool isExitKey(const std::string& key) const;
    int colour(int slot) const { return ws_.state.colours[static_cast<size_t>(slot)]; }

    // Files shared by the utilities
    std::string dataHostPath(const std::string& stem) const;
    std::string copyHostPath(const std::string& stem) const;
    std::string dataFolder() const;
    void lockVendorKeys();
    void unlockVendorKeys();
    void mergeWaitingOverflow();
    void beginReplacement(platform::ReplaceJob& job);
    void commitReplacement(platform::ReplaceJob& job);
    std::string readRecords(int fileNumber, int first, int count);
    LedgerImage readLedger();
    std::vector<std::string> readVendorRecords();
    void writeRecord(int fileNumber, int record, const std::string& bytes);
    // Every vendor in key order over the index and the overflow list: its record number and key.
    template <class Visit>
    void forEachVendor(Visit visit);

    // Removal of paid invoices, in its steps
    bool askCutoffDate(std::string& cutoffDate);
    void rebuildLedger(const std::string& cutoffDate);

    library::Workstation& ws_;
    std::string chequeWord_;
    std::string menuTitle_;
    std::vector<std::string> menuItems_;   // [1..6]; [0] unused
    std::string menuChoice_;
    std::vector<BankEntry> bankList_;

    // Counts as last read from the headers.
    int indexCount_ = 0;
    int overflowCount_ = 0;
    int vendorsCreated_ = 0;
    int activeVendors_ = 0;
    std::array<ChequeNumberSlot, 4> chequeSlots_{};
    int ledgerCount_ = 0;
    library::OverflowList overflow_;
};

template <class Visit>
void PayablesUtilities::forEachVendor(Visit visit) {
    library::KeySources sources;
    sources.keyLength = 6;
    sources.fillerLength = 0;
    sources.indexFile = VendorIndexFile;
    sources.list = &overflow_;
    sources.indexLow = 1;
    sources.listLow = 1;
    sources.indexHigh = std::min(indexCount_, library::entriesOnFile(ws_, VendorIndexFile));
    sources.listHigh = overflow_.count();
    library::KeyedFieldState place;   // positions 0: before the first entry of each source
    for (;;) {
        library::SPLOWKEY(ws_, sources, place);
        if (!place.fromIndex && !place.fromList) break;
        visit(place.pointer, place.key);
    }
}

// Closes the copies of a replacement when a job is left early, before the job itself is
// abandoned: an abandoned job removes its copies, which it cannot while they are open.
struct CopyFiles {
    library::Workstation& ws;
    std::vector<int> numbers;
    ~CopyFiles() {
        for (int n : numbers) ws.files.close(n);
    }
};

}  // namespace vendors::vmnt
