// The two zeroing utilities: key vendor amounts of every vendor (with the ledger, the
// purchase histories and the purchase orders), and one vendor's balance and ledger detail.
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "vendors/vendorcodefield.h"
#include "vendors/vmnt_program.h"

namespace vendors::vmnt {

// =======================================================================================
// Reset key vendor amounts to zero

void PayablesUtilities::ZeroKeyVendorAmounts() {
    utilityScreen("Zero Key Vendor Amounts", 24);
    text(5, 9, "This routine resets vendor purchase amounts to zero and");
    text(6, 9, "deletes all vendor accounts payable ledger detail.");

    enum { LastYear, ThisYear, NextYear, LedgerDetail, PurchaseOrders, Questions };
    static const char* const questions[Questions] = {
        "Reset last year's vendor purchase amounts", "Reset this year's vendor purchase amounts",
        "Reset next year's vendor purchase amounts", "Delete all accounts payable ledger detail",
        "Delete all purchase order information    "};
    bool yes[Questions] = {};
    bool any = false;
    for (int q = 0; q < Questions; ++q) {
        yes[q] = ask(questions[q], 8 + q, library::normalColour, false) == "Y";
        any = any || yes[q];
    }
    if (!any) return;
    if (ask("Are you sure you want to continue", 24, library::messageColour, true) == "N") return;

    clearFrom(24, 1, 79);
    // Index and overflow first, so that every vendor is in the walk; the ledger is locked
    // with the vendor file, so that it is emptied before any posting can reach it again.
    lockVendorKeys();
    ws_.files.lock(VendorFileNumber);
    if (yes[LedgerDetail]) ws_.files.lock(LedgerFileNumber);
    mergeWaitingOverflow();
    text(23, 23, "Working on vendor   [      ]");
    text(24, 23, "Terminal will beep when finished.");

    // Every vendor zeroed and the ledger emptied: all or none.
    library::WriteSection writes(ws_.files, "VMNT");
    forEachVendor([&](int vendorRecord, const std::string&) {
        ws_.files.get(VendorFileNumber, vendorRecord);
        VendorRecord v = VendorRecord::unpack(ws_.files.buffer(VendorFileNumber).whole());
        text(23, 44, library::PadToWidth(v.vendorCode, 6));
        if (yes[LastYear]) v.purchaseRecordLastYear = 0;
        if (yes[ThisYear]) v.purchaseRecordThisYear = 0;
        if (yes[NextYear]) v.purchaseRecordNextYear = 0;
        if (yes[LedgerDetail]) {
            v.balanceOwing = 0;
            v.firstLedgerRecord = 0;
        }
        if (yes[PurchaseOrders]) v.purchaseOrderLink = 0;
        writeRecord(VendorFileNumber, vendorRecord, v.pack());
    });

    clearFrom(23, 5, 70);
    text(23, 29, "[ One moment please. ]");

    // Emptied in place under its lock while the vendor file is still locked: no posting can
    // fall between the last vendor written and the empty ledger.
    if (yes[LedgerDetail]) ws_.files.truncate(LedgerFileNumber, 0);
    writes.commit();
    // The files the links pointed into go before the vendor file is let go as well.
    if (yes[PurchaseOrders]) {
        library::removeFile(ws_, dataHostPath("POTOP"));
        library::removeFile(ws_, dataHostPath("POBODY"));
    }
    for (int year = LastYear; year <= NextYear; ++year) {
        if (!yes[year]) continue;
        const library::FiscalYearRecord fiscal =
            library::FiscalYearRecord::unpack(ws_.state.fiscalYears[static_cast<size_t>(year)]);
        library::removeFile(ws_, dataHostPath("APPURC" + fiscal.yearCode()));
    }

    if (yes[LedgerDetail]) ws_.files.unlock(LedgerFileNumber);
    ws_.files.unlock(VendorFileNumber);
    unlockVendorKeys();
    openVendorFiles(true);
    readCounts();
    for (int beep = 0; beep < 5; ++beep) ws_.screen.beep();
}

// =======================================================================================
// Reset one vendor's balance to zero

void PayablesUtilities::ZeroOneVendorBalance() {
    utilityScreen("Zero One Vendor's Balance", 27);
    text(6, 5, "This routine resets one vendor's purchase amounts to zero and deletes");
    text(7, 5, "all its accounts payable ledger detail.");
    text(12, 13, "Enter vendor code:        -");
    // The look-up sees vendors added since start-up too.
    loadOverflowList();
    readCounts();

    auto finish = [&] {
        for (int beep = 0; beep < 5; ++beep) ws_.screen.beep();
    };

    const library::KeyedField field =
        VendorCodeField(VendorKeySources(VendorIndexFile, overflow_, indexCount_), VendorFileNumber, 12, 32, 12, 41);

    std::string code;
    int vendorRecord = 0;
    for (;;) {
        library::KeyedFieldState state;
        state.key = std::string(6, ' ');
        library::SPSCROLL(ws_, field, state);
        code = library::PadToWidth(library::TrimLeft(state.key), 6);
        if (isExitKey(state.exitKey) || library::TrimRight(code) == "END") return finish();
        if (state.exitKey.empty() && (state.fromIndex || state.fromList) && state.pointer > 0) {
            vendorRecord = state.pointer;
            break;
        }
    }
    if (ask("Are you sure you want to continue", 14, library::messageColour, true) != "Y") return finish();

    text(18, 24, "Working on vendor [" + code + "]");
    text(19, 24, "Terminal will beep when finished.");

    ws_.files.lock(VendorFileNumber);
    ws_.files.get(VendorFileNumber, vendorRecord);
    VendorRecord v = VendorRecord::unpack(ws_.files.buffer(VendorFileNumber).whole());
    // Read again under the lock: a rebuild elsewhere may have given the record to another vendor.
    if (v.vendorCode != code) {
        ws_.files.unlock(VendorFileNumber);
        library::SPSPACE(ws_, "This vendor code is no longer on file.", 21, colour(library::messageColour));
        return finish();
    }
    // The vendor and its ledger entries voided: all or none.
    library::WriteSection writes(ws_.files, "VMNT");
    v.balanceOwing = 0;
    v.firstLedgerRecord = 0;
    v.purchaseRecordLastYear = v.purchaseRecordThisYear = v.purchaseRecordNextYear = 0;
    v.purchaseOrderLink = 0;
    v.reserved23 = 0;
    v.reserved24 = 0;
    v.reserved25 = 0;
    writeRecord(VendorFileNumber, vendorRecord, v.pack());

    ws_.files.lock(LedgerFileNumber);
    const LedgerImage ledger = readLedger();
    for (int r = 2; r <= ledger.count() + 1; ++r) {
        LedgerRecord l = ledger.at(r);
        if (l.vendorCode != code || l.isVoid()) continue;
        l.entryType = VoidEntryType;
        writeRecord(LedgerFileNumber, r, l.pack());
    }
    writes.commit();
    ws_.files.unlock(LedgerFileNumber);
    ws_.files.unlock(VendorFileNumber);
    readCounts();
    finish();
}

}  // namespace vendors::vmnt
