// Remove deleted accounts: the index, the account file and the balance file written anew
// with the live accounts only, in key order at records 2 .. n + 1, each account's balance
// records following it in link order, and swapped over the old files in one replacement
// job. The detail files are not touched: balance records keep their chains.
#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "ledger/lmnt_program.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"

namespace ledger {

using library::IndexEntry;
using library::PadToWidth;

void LedgerUtilities::RemoveDeletedAccounts() {
    readCounts();
    const std::string ledger = ledgerWord();
    jobScreen(nominal() ? "Nominal Ledger files clean up" : "General Ledger files clean up", 25, 20);
    text(6, 8, "This routine goes through the " + ledger + " ledger files and physically");
    text(7, 8, "removes the accounts that have been marked deleted. Backup your ");
    text(8, 8, "data, and make sure no one else is using the system.");
    const std::string accountHeaderRecord = headerOf(UtilitiesAccountFile);
    const AccountFileHeader shownHeader =
        accountHeaderRecord.empty() ? AccountFileHeader{} : AccountFileHeader::unpack(accountHeaderRecord);
    if (shownHeader.lastPurgeDate > "000000" && shownHeader.lastPurgeDate < "991231")
        text(9, 8, "This file was last purged purged at " + library::FormatDateDotted(shownHeader.lastPurgeDate) + ".");
    if (ask("Are you sure you want to continue", 12) != "Y") return;

    text(12, 11, "Working on account [      -                              ]");
    text(14, 23, "Terminal will beep when finished.");

    // Held to the end of the swaps; waiting overflow entries are in the index from here on.
    lockLedger();

    platform::ReplaceJob job(dataFolder(), std::string(UtilitiesJobName));
    job.addSwap(copyHostPath("GLINDEX"), dataHostPath("GLINDEX"), &ws_.files.file(UtilitiesIndexFile));
    job.addSwap(copyHostPath("GLACCTS"), dataHostPath("GLACCTS"), &ws_.files.file(UtilitiesAccountFile));
    job.addSwap(copyHostPath("GLBUDGET"), dataHostPath("GLBUDGET"), &ws_.files.file(UtilitiesBalanceFile));
    beginReplacement(job);
    OpenCopies copies{ws_, {UtilitiesIndexCopy, UtilitiesAccountCopy, UtilitiesBalanceCopy}};
    openCopy(UtilitiesIndexCopy, "GLINDEX", library::IndexRecordLength);
    openCopy(UtilitiesAccountCopy, "GLACCTS", AccountRecordLength);
    openCopy(UtilitiesBalanceCopy, "GLBUDGET", BalanceRecordLength);

    const std::string indexHeader = headerOf(UtilitiesIndexFile);
    const std::string accountHeader = headerOf(UtilitiesAccountFile);
    const std::string balanceHeader = headerOf(UtilitiesBalanceFile);
    // Records 1 .. count + 1 of each master file in one read: record r is element r - 1.
    const std::vector<std::string> accounts = readRecords(UtilitiesAccountFile, 1, accountsCreated_ + 1);
    const std::vector<std::string> balances = readRecords(UtilitiesBalanceFile, 1, balanceCount_ + 1);
    const std::string blankBalance(static_cast<size_t>(BalanceRecordLength), ' ');
    auto balanceBytes = [&](int record) -> const std::string& {
        return record >= 2 && record <= static_cast<int>(balances.size()) ? balances[static_cast<size_t>(record - 1)]
                                                                          : blankBalance;
    };

    int n = 0;   // accounts written
    int m = 0;   // balance records written
    for (const IndexEntry& entry : indexEntries()) {
        // A pointer outside the account records names no account that could be kept.
        if (!entry.live() || entry.recordPointer < 2 || entry.recordPointer > static_cast<int>(accounts.size())) continue;
        AccountRecord account = AccountRecord::unpack(accounts[static_cast<size_t>(entry.recordPointer - 1)]);
        text(12, 31, PadToWidth(account.accountNumber, AccountKeyWidth));
        text(12, 38, PadToWidth(account.description, 30));
        ++n;
        writeRecord(UtilitiesIndexCopy, n + 1, IndexEntry{AccountKey(entry.key), static_cast<int16_t>(n + 1)}.pack());
        for (int i = 1; i <= LinkCount; ++i) {
            AccountLink& link = account.links[static_cast<size_t>(i)];
            if (link.pair() != "    " && link.balanceRecord > 0) {
                ++m;
                writeRecord(UtilitiesBalanceCopy, m + 1, balanceBytes(link.balanceRecord));
                link.balanceRecord = static_cast<int16_t>(m + 1);
            } else {
                link = AccountLink{};   // four blanks and 0
            }
        }
        writeRecord(UtilitiesAccountCopy, n + 1, account.pack());
    }

    // The index header keeps its bytes 3-8, the other two everything after their counts
    // and purge dates.
    std::string newIndexHeader = indexHeader.empty() ? library::IndexFileHeader{}.pack() : indexHeader;
    newIndexHeader.replace(0, 2, library::PackInt16(static_cast<int16_t>(n)));
    writeRecord(UtilitiesIndexCopy, 1, newIndexHeader);
    AccountFileHeader newAccountHeader = accountHeader.empty() ? AccountFileHeader{} : AccountFileHeader::unpack(accountHeader);
    newAccountHeader.accountsCreated = static_cast<int16_t>(n);
    newAccountHeader.activeAccounts = static_cast<int16_t>(n);
    newAccountHeader.lastPurgeDate = PadToWidth(ws_.state.accountingDate, 6);
    writeRecord(UtilitiesAccountCopy, 1, newAccountHeader.pack());
    BalanceFileHeader newBalanceHeader = balanceHeader.empty() ? BalanceFileHeader{} : BalanceFileHeader::unpack(balanceHeader);
    newBalanceHeader.recordCount = static_cast<int16_t>(m);
    newBalanceHeader.lastPurgeDate = PadToWidth(ws_.state.accountingDate, 6);
    writeRecord(UtilitiesBalanceCopy, 1, newBalanceHeader.pack());

    closeCopy(UtilitiesBalanceCopy);
    closeCopy(UtilitiesAccountCopy);
    closeCopy(UtilitiesIndexCopy);
    commitReplacement(job);
    releaseLedger();
    finished(5);
}

}  // namespace ledger
