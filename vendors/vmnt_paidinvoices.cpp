// Remove paid invoices: the payables ledger written anew without the document groups that
// were paid in full up to a cut-off date (and without the cash vendor's detail), each
// vendor's records together in chain order; the vendor file is written anew with the new
// chain heads, and both are swapped over the old files in one replacement job.
#include <cstdlib>

#include "library/files/datafiles.h"
#include "library/editors/dates.h"
#include "library/core/prelude.h"
#include "vendors/vmnt_program.h"

namespace vendors::vmnt {

namespace {

inline constexpr std::string_view CreditDocument = "CREDIT";

// Text too short gives 0, and atoi also gives 0 for blanks or letters, so an empty accounting date
// runs through DefaultCutoffDate as year 0, month 0 and comes out as "991231".
int twoDigits(const std::string& text, size_t at) {
    if (text.size() < at + 2) return 0;
    return std::atoi(text.substr(at, 2).c_str());
}

// Keeps the last two decimal digits with a leading zero: 7 gives "07", so the date built from
// three of these is always six characters wide.
std::string twoDigitText(int value) {
    const char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
    return text;
}

// The chain from firstRecord as record numbers, void records included; it ends at link 0,
// at a link outside the ledger, or after as many records as the ledger holds.
std::vector<int> chainOf(const LedgerImage& ledger, int firstRecord) {
    std::vector<int> chain;
    int link = firstRecord;
    // The count limit ends the walk even when a damaged link leads back into the chain. Record 1,
    // the ledger header, fails holds() just as link 0 does.
    while (ledger.holds(link) && static_cast<int>(chain.size()) < ledger.count()) {
        chain.push_back(link);
        link = ledger.at(link).nextRecord;
    }
    return chain;
}

}  // namespace

// =======================================================================================
// The rules

std::string DefaultCutoffDate(const std::string& accountingDate) {
    // Two digits per month, January first: April (month 4) is read at offset 6 and gives "30".
    static const std::string monthLengths = "312831303130313130313031";
    int year = twoDigits(accountingDate, 0);
    int month = twoDigits(accountingDate, 2) - 1;
    // January minus one is month 0: "000115" becomes December of year 99 and gives "991231".
    if (month <= 0) {
        month = 12;
        year = year == 0 ? 99 : year - 1;
    }
    // Keeps the table lookup inside the string; a month of 13 would read past its end and give day
    // 00.
    if (month > 12) month = 12;
    int day = twoDigits(monthLengths, static_cast<size_t>(month - 1) * 2);
    if (month == 2 && library::IsLeapYear(year)) day = 29;
    return twoDigitText(year) + twoDigitText(month) + twoDigitText(day);
}

std::vector<DocumentGroupRecord> BuildDocumentGroups(LedgerImage& ledger, int firstRecord,
                                                     const std::string& cutoffDate) {
    const std::vector<int> chain = chainOf(ledger, firstRecord);

    // Credits are given up only when the debits up to the cut-off have all been applied.
    double debitTotal = 0;
    // The total is rounded to cents after every addition, so that the exact comparison with 0
    // below is not upset by binary fractions. The yymmdd dates sort correctly as plain text.
    for (int r : chain) {
        const LedgerRecord& l = ledger.at(r);
        if (!l.isVoid() && l.documentNumber == DebitBucket && l.entryDate <= cutoffDate)
            debitTotal = library::RoundReal(debitTotal + l.amount, 2);
    }
    // Also true when the vendor has no debits up to the cut-off at all. Voiding must come before
    // the grouping below, which skips void records, so that these credits no longer count in a
    // group's amount.
    if (debitTotal == 0) {
        for (int r : chain) {
            LedgerRecord& l = ledger.at(r);
            if (!l.isVoid() && l.documentNumber == CreditDocument && l.entryDate <= cutoffDate)
                l.entryType = VoidEntryType;
        }
    }

    std::vector<DocumentGroupRecord> groups;
    std::string document;    // document number of the group's opener ("" after a " DEBIT" opener)
    std::string debitNote;   // debit-note number of a " DEBIT" opener ("" after any other)
    for (int r : chain) {
        const LedgerRecord& l = ledger.at(r);
        if (l.isVoid()) continue;
        const bool isDebit = l.documentNumber == DebitBucket;
        // An invoice always opens a group. A debit opens one unless it carries the same reference
        // as the debit that opened the current group, and an NSF cheque opens one unless its
        // document is the current one. Any other record joins the latest group, whatever its
        // document number, so membership depends on chain order.
        const bool opens = l.entryType == static_cast<int16_t>(TransactionType::Invoice) ||
                           (isDebit && l.referenceNumber != debitNote) ||
                           (l.entryType == static_cast<int16_t>(TransactionType::NsfCheque) && l.documentNumber != document);
        if (opens) {
            groups.push_back({l.amount, l.entryDate, static_cast<int16_t>(r), static_cast<int16_t>(r)});
            document = isDebit ? std::string() : l.documentNumber;
            debitNote = isDebit ? l.referenceNumber : std::string();
        } else if (!groups.empty()) {
            DocumentGroupRecord& g = groups.back();
            // The stored sum is rounded first because the opener's amount went in unrounded. An
            // opener of 250.00 followed by a record of -250.00 brings the group to exactly 0.
            g.groupAmount = library::RoundReal(library::RoundReal(g.groupAmount, 2) + l.roundedAmount(), 2);
            // The last record added sets the date, even if an earlier one in the chain carries a
            // later date.
            g.groupDate = l.entryDate;
            g.lastRecord = static_cast<int16_t>(r);
        }
    }
    return groups;
}

bool GroupIsKept(const DocumentGroupRecord& group, const std::string& cutoffDate) {
    // Rounded here again, since a group of a single record still holds its raw amount. With
    // cut-off "240229", a zero group dated "240229" goes and one dated "240301" stays; a group of
    // 0.01 stays whatever its date.
    return library::RoundReal(group.groupAmount, 2) != 0 || group.groupDate > cutoffDate;
}

// =======================================================================================
// The utility

void PayablesUtilities::RemovePaidInvoices() {
    utilityScreen("Remove Paid Invoices", 28);
    text(6, 8, "This routine goes through the accounts payable ledger and");
    text(7, 8, "physically removes invoices with zero balances.");
    text(9, 8, "Be sure that you have printed the ledger so that you have a");
    text(10, 8, "permanent record before removing paid invoices.");
    text(11, 8, "Also it is good practice to backup your data before proceeding.");
    text(13, 8, "Other users could be locked out for a considerable amount of time.");
    text(14, 8, "It is recommended that no one use the system while the removal");
    text(15, 8, "program is running.");

    std::string cutoffDate;
    // Up to the confirmation nothing is locked or written, so leaving at either question changes
    // no file.
    if (!askCutoffDate(cutoffDate)) return;
    if (ask("Are you sure you want to continue", 20, library::messageColour, true) != "Y") return;

    // rebuildLedger writes into these brackets at fixed columns: vendor code at 32 and name at 41,
    // document number at 32 and date at 46. Moving the frame means moving those too.
    text(20, 11, "Working on vendor   [       -                               ]");
    text(21, 11, "           invoice  [      ] date [        ]");
    rebuildLedger(cutoffDate);
    clearFrom(20, 5, 70);
    clearFrom(21, 5, 70);
    ws_.screen.beep();
}

bool PayablesUtilities::askCutoffDate(std::string& cutoffDate) {
    const std::string suggested = DefaultCutoffDate(ws_.state.accountingDate);
    text(17, 8, "Enter date to remove paid invoices.  Only invoices paid after " + library::FormatDateDotted(suggested));
    text(18, 8, "will be available for recall.");
    library::DateField field;
    field.row = 17;
    // The prompt above is 62 characters long from column 8, so the suggested date is printed at
    // column 70 and the entry field lies right over it. Rewording the prompt shifts one against
    // the other.
    field.column = 70;
    field.exitKeys = -1;
    field.mode = library::DateInFiscalYears;
    field.date = suggested;
    library::SPDATE(ws_, field);
    // On the exit key the caller's cutoffDate is left as it was.
    if (isExitKey(field.exitKey)) return false;
    cutoffDate = field.date;
    return true;
}

void PayablesUtilities::rebuildLedger(const std::string& cutoffDate) {
    // Index, overflow (the merge's order), vendor file, ledger: held to the end.
    lockVendorKeys();
    ws_.files.lock(VendorFileNumber);
    ws_.files.lock(LedgerFileNumber);
    // Must precede the walk over the vendors: a vendor the walk misses would get chain head 0 and
    // lose its ledger records.
    mergeWaitingOverflow();

    // Both files belong to one job because the chain heads in APVEND are record numbers of the new
    // APBKET; either file beside the old version of the other would point at wrong records.
    platform::ReplaceJob job(dataFolder(), std::string(ReplacementJobName));
    job.addSwap(copyHostPath("APBKET"), dataHostPath("APBKET"), &ws_.files.file(LedgerFileNumber));
    job.addSwap(copyHostPath("APVEND"), dataHostPath("APVEND"), &ws_.files.file(VendorFileNumber));
    beginReplacement(job);
    CopyFiles copies{ws_, {LedgerCopyFile, VendorCopyFile}};
    ws_.files.open(LedgerCopyFile, copyHostPath("APBKET"), LedgerRecordLength,
                   std::vector<int>(std::begin(LedgerFieldWidths), std::end(LedgerFieldWidths)));
    ws_.files.open(VendorCopyFile, copyHostPath("APVEND"), VendorRecordLength,
                   std::vector<int>(VendorFieldWidths.begin(), VendorFieldWidths.end()));
    ws_.files.lock(LedgerCopyFile);
    ws_.files.lock(VendorCopyFile);
    ws_.files.lock(GroupWorkFile);
    ws_.files.lock(HeadWorkFile);

    // Read only now, with the locks held and the overflow merged. Credits voided by
    // BuildDocumentGroups change this image alone.
    LedgerImage ledger = readLedger();
    std::vector<std::string> vendorsOnFile = readVendorRecords();
    const std::string blankVendor(VendorRecordLength, ' ');
    // A record number outside the file yields a blank vendor instead of an invalid access. The
    // result is a reference, so vendorsOnFile must not be resized while one is in use.
    auto vendorBytes = [&](int record) -> const std::string& {
        return record >= 1 && record <= static_cast<int>(vendorsOnFile.size())
                   ? vendorsOnFile[static_cast<size_t>(record - 1)]
                   : blankVendor;
    };
    auto showVendor = [&](const std::string& bytes) {
        text(20, 32, bytes.substr(0, 6));
        text(20, 41, bytes.substr(6, 30));
    };

    std::vector<LedgerRecord> rebuilt;   // new record r at rebuilt[r - 2]
    int heads = 0;
    forEachVendor([&](int vendorRecord, const std::string& key) {
        const std::string& bytes = vendorBytes(vendorRecord);
        showVendor(bytes);
        ++heads;
        VendorHeadRecord head{static_cast<int16_t>(vendorRecord), 0};
        writeRecord(HeadWorkFile, heads, head.pack());
        // The head record with chain start 0 is already written, so the cash vendor's chain is
        // cleared in the new vendor file as well.
        if (key == CashVendorCode) return;   // the cash vendor keeps no detail

        const std::vector<DocumentGroupRecord> groups =
            BuildDocumentGroups(ledger, VendorRecord::unpack(bytes).firstLedgerRecord, cutoffDate);
        // Each vendor's groups overwrite the work file from record 1. Records left by a vendor
        // with more groups are never read, because the loop below stops at this vendor's count.
        for (size_t i = 0; i < groups.size(); ++i) writeRecord(GroupWorkFile, static_cast<int>(i) + 1, groups[i].pack());

        for (size_t i = 0; i < groups.size(); ++i) {
            ws_.files.get(GroupWorkFile, static_cast<int>(i) + 1);
            const DocumentGroupRecord group = DocumentGroupRecord::unpack(ws_.files.buffer(GroupWorkFile).whole());
            if (!GroupIsKept(group, cutoffDate) || !ledger.holds(group.firstRecord)) continue;
            text(21, 32, ledger.at(group.firstRecord).documentNumber);
            text(21, 46, library::FormatDateDotted(group.groupDate));
            // From the opener along the chain through the group's last record, void ones too.
            int link = group.firstRecord;
            // If old records 5, 9 and 12 are the first ones kept, they become 2, 3 and 4: the head
            // gets 2, and the copies link 2 to 3 and 3 to 4. The step limit ends a chain that runs
            // in a circle.
            for (int steps = 0; ledger.holds(link) && steps < ledger.count(); ++steps) {
                LedgerRecord copy = ledger.at(link);
                const int next = copy.nextRecord;
                // Cleared so that the vendor's last copy ends the chain; the old link is saved
                // first, as it still leads the walk.
                copy.nextRecord = 0;
                rebuilt.push_back(copy);
                // Record 1 of the ledger is the header, so the first copy gets number 2.
                const int16_t number = static_cast<int16_t>(rebuilt.size() + 1);
                if (head.newFirstRecord == 0) {
                    head.newFirstRecord = number;
                    writeRecord(HeadWorkFile, heads, head.pack());
                } else {
                    // The previous copy is always this vendor's, since vendors are handled one at
                    // a time; this also joins the last record of one kept group to the opener of
                    // the next.
                    rebuilt[rebuilt.size() - 2].nextRecord = number;
                }
                if (link == group.lastRecord) break;
                link = next;
            }
        }
    });

    // The new chain heads go into the vendor file's copy; a vendor the walk did not reach
    // (deleted) keeps no chain, since its records are not in the new ledger.
    std::vector<int> newHeads(vendorsOnFile.size() + 1, 0);
    for (int h = 1; h <= heads; ++h) {
        ws_.files.get(HeadWorkFile, h);
        const VendorHeadRecord head = VendorHeadRecord::unpack(ws_.files.buffer(HeadWorkFile).whole());
        showVendor(vendorBytes(head.vendorRecord));
        // Record 1 is the vendor file header and must not receive a chain head.
        if (head.vendorRecord >= 2 && head.vendorRecord <= static_cast<int>(vendorsOnFile.size()))
            newHeads[static_cast<size_t>(head.vendorRecord)] = head.newFirstRecord;
    }
    // Starts at 2 so that the header is copied byte for byte; newHeads is indexed by record
    // number, vendorsOnFile by record number less 1.
    for (size_t r = 2; r <= vendorsOnFile.size(); ++r) {
        VendorRecord v = VendorRecord::unpack(vendorsOnFile[r - 1]);
        v.firstLedgerRecord = static_cast<int16_t>(newHeads[r]);
        vendorsOnFile[r - 1] = v.pack();
    }
    for (size_t r = 1; r <= vendorsOnFile.size(); ++r) writeRecord(VendorCopyFile, static_cast<int>(r), vendorsOnFile[r - 1]);

    // The header takes the number of ledger records, not the last record number: 3 records lie at
    // 2 to 4 and the header says 3. readLedger relies on this count.
    writeRecord(LedgerCopyFile, 1, LedgerFileHeader{static_cast<int16_t>(rebuilt.size())}.pack());
    for (size_t i = 0; i < rebuilt.size(); ++i) writeRecord(LedgerCopyFile, static_cast<int>(i) + 2, rebuilt[i].pack());

    ws_.files.unlock(HeadWorkFile);
    ws_.files.unlock(GroupWorkFile);
    ws_.files.unlock(VendorCopyFile);
    ws_.files.unlock(LedgerCopyFile);
    // Both copies are closed before the commit puts them in place of the old files.
    ws_.files.close(VendorCopyFile);
    ws_.files.close(LedgerCopyFile);
    commitReplacement(job);

    // The data locks are given up only after the commit, in the reverse of the order they were
    // taken, so no other workstation changes the old files between the reading and the swap.
    ws_.files.unlock(LedgerFileNumber);
    ws_.files.unlock(VendorFileNumber);
    unlockVendorKeys();
    openVendorFiles(true);
    // Until this call the counts in memory still describe the replaced files.
    readCounts();
}

}  // namespace vendors::vmnt
