// Consolidate journals: within a range of periods of one fiscal year, the chain of every
// balance cell of a live account is replaced by one "Consolidated entry" carrying the
// chain's sum (none when it sums to zero). Each period's detail file is read once, its new
// copy written whole; the new chain ends are kept in a new copy of the balance file; and
// the balance file and the detail files are swapped together at the end, in one
// replacement job, so that no cell ever points into a detail file it does not belong to.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/detailchain.h"
#include "ledger/lmnt_program.h"
#include "library/files/datafiles.h"
#include "library/editors/dates.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"

namespace ledger {

using library::PadToWidth;

// =======================================================================================
// The entry and the header

DetailRecord ConsolidatedEntry(const std::string& balanceKey, double amount, const std::string& accountingDate) {
    DetailRecord d;
    d.balanceKey = PadToWidth(balanceKey, 10);
    d.entryDate = PadToWidth(accountingDate, 6);
    d.entryNumber = 1;
    d.amount = amount;
    d.comment = PadToWidth("Consolidated entry", 30);
    d.journalCode = "GL";
    d.journalSequence = 1;
    d.transactionType = 9;
    return d;
}

DetailFileHeader ConsolidatedHeader(const DetailFileHeader& old, int count, const std::string& accountingDate) {
    DetailFileHeader h;
    h.recordCount = static_cast<int16_t>(count);
    h[JournalCounter::EntryNumber] = 1;
    h[JournalCounter::GeneralLedger] = 1;
    h.tail = PadToWidth(accountingDate, 6) + PadToWidth(old.tail, DetailRecordLength - 30).substr(6);
    return h;
}

double ChainSum(const std::vector<double>& amounts) {
    double sum = 0;
    for (double amount : amounts) sum = library::RoundReal(sum + library::RoundReal(amount, 2), 2);
    return sum;
}

std::string FirstDayOfMonth(const std::string& date) { return PadToWidth(date, 6).substr(0, 4) + "01"; }

std::string LastDayOfMonth(const std::string& date) {
    const std::string d = PadToWidth(date, 6);
    const int yy = std::atoi(d.substr(0, 2).c_str());
    const int mm = std::atoi(d.substr(2, 2).c_str());
    const int days = library::DaysInMonth(yy, mm);
    return d.substr(0, 4) + (days < 10 ? "0" : "") + std::to_string(days);
}

// =======================================================================================
// The job

void LedgerUtilities::ConsolidateJournals() {
    readCounts();
    const std::string ledger = ledgerWord();
    jobScreen(nominal() ? "Consolidate Nominal Ledger Journals" : "Consolidate General Ledger Journals", 22, 20);
    text(6, 7, "This routine goes through the " + ledger + " ledger files and consolidates");
    text(7, 7, "journals. The journals and trial balance should be printed. Please");
    text(8, 7, "back up data, and make sure no one else is using the system.");
    if (ask("Have they been printed", 11) != "Y") return;

    int startPeriod = 0;
    int endPeriod = 0;
    if (!askConsolidationRange(startPeriod, endPeriod)) return;
    if (ask("Are you sure you want to continue", 12) != "Y") return;

    text(12, 16, "Working on account [      -  /  ] period [  ]");
    text(14, 23, "Terminal will beep when finished.");
    lockLedger();

    // The walk: the balance records of the live accounts in key order and link order.
    const std::vector<std::string> accounts = readRecords(UtilitiesAccountFile, 1, accountsCreated_ + 1);
    const int64_t balanceBytes = ws_.files.lengthBytes(UtilitiesBalanceFile);
    const int onFile = static_cast<int>((balanceBytes + BalanceRecordLength - 1) / BalanceRecordLength);
    std::vector<std::string> balances = readRecords(UtilitiesBalanceFile, 1, onFile);
    const int lastBalance = std::min(balanceCount_ + 1, onFile);
    std::vector<int> visits;
    std::vector<char> visited(static_cast<size_t>(onFile) + 1, 0);
    for (const library::IndexEntry& entry : indexEntries()) {
        if (!entry.live() || entry.recordPointer < 2 || entry.recordPointer > static_cast<int>(accounts.size())) continue;
        const AccountRecord account = AccountRecord::unpack(accounts[static_cast<size_t>(entry.recordPointer - 1)]);
        for (int i = 1; i <= LinkCount; ++i) {
            const int record = account.links[static_cast<size_t>(i)].balanceRecord;
            if (record < 2 || record > lastBalance) continue;
            visits.push_back(record);
            visited[static_cast<size_t>(record)] = 1;
        }
    }
    std::map<int, BalanceRecord> original;   // as on file, for the chains
    for (int record : visits) original.emplace(record, BalanceRecord::unpack(balances[static_cast<size_t>(record - 1)]));

    // Only periods in which a visited cell has a chain get a new detail file.
    std::vector<int> replaced;
    for (int p = startPeriod; p <= endPeriod; ++p) {
        for (int record : visits) {
            if (original.at(record).cells[static_cast<size_t>(p)].firstDetail > 0) {
                replaced.push_back(p);
                break;
            }
        }
    }
    if (replaced.empty()) {
        releaseLedger();
        finished(5);
        return;
    }

    platform::ReplaceJob job(dataFolder(), std::string(UtilitiesJobName));
    job.addSwap(copyHostPath("GLBUDGET"), dataHostPath("GLBUDGET"), &ws_.files.file(UtilitiesBalanceFile));
    for (int p : replaced) job.addSwap(copyHostPath("GLBKET" + PeriodSuffix(p)), dataHostPath("GLBKET" + PeriodSuffix(p)));
    beginReplacement(job);
    OpenCopies copies{ws_, {UtilitiesBalanceCopy, UtilitiesDetailCopy}};

    std::map<int, BalanceRecord> changed = original;
    const std::string& date = ws_.state.accountingDate;
    for (int p : replaced) {
        const std::string suffix = PeriodSuffix(p);
        text(12, 58, suffix);
        library::OpenDetailFile(ws_, UtilitiesDetailFile, suffix);
        ws_.files.lock(UtilitiesDetailFile);
        openCopy(UtilitiesDetailCopy, "GLBKET" + suffix, DetailRecordLength);

        // The period's details in one read; record r is element r - 2.
        const std::string headerRecord = headerOf(UtilitiesDetailFile);
        const DetailFileHeader header = DetailFileHeader::unpack(headerRecord);
        // The count confirmed by the file (a damaged one ends the job before its swaps).
        const int count = ws_.files.readCount(UtilitiesDetailFile);
        const std::vector<std::string> details = readRecords(UtilitiesDetailFile, 2, count);
        // The cell whose chain passed each record: a chain that comes back to a record, its
        // own or another cell's, is damage, and so is a link outside the details.
        std::vector<int> seenBy(static_cast<size_t>(count) + 2, -1);

        int written = 0;
        for (size_t v = 0; v < visits.size(); ++v) {
            const int record = visits[v];
            const BalanceRecord& before = original.at(record);
            const PeriodCell& cell = before.cells[static_cast<size_t>(p)];
            if (cell.firstDetail <= 0) continue;
            text(12, 36, before.balanceKey.substr(0, 6));
            text(12, 43, before.balanceKey.substr(6, 2));
            text(12, 46, before.balanceKey.substr(8, 2));

            std::vector<double> amounts;
            // Damage ends the job before its swaps: a link outside the details, a chain that
            // comes back to a detail (its own or another cell's), a detail of another account.
            const std::string chain = "chain of " + library::TrimRight(before.balanceKey) + ": ";
            auto checkLink = [&](int at) {
                if (at != 0 && (at < 2 || at > count + 1))
                    ws_.files.damaged(UtilitiesDetailFile, chain + "detail " + std::to_string(at) + " outside 2-" +
                                                               std::to_string(count + 1) + ".");
            };
            checkLink(cell.firstDetail);
            WalkDetailChain(
                cell.firstDetail, count, [&](int at) { return details[static_cast<size_t>(at - 2)]; },
                [&](const ChainedDetail& d) {
                    int& seen = seenBy[static_cast<size_t>(d.record)];
                    if (seen >= 0)
                        ws_.files.damaged(UtilitiesDetailFile, chain + "comes back to detail " + std::to_string(d.record) + ".");
                    if (d.detail.balanceKey != before.balanceKey)
                        ws_.files.damaged(UtilitiesDetailFile, chain + "detail " + std::to_string(d.record) + " is not its own.");
                    seen = static_cast<int>(v);
                    amounts.push_back(d.detail.amount);
                    checkLink(d.detail.nextDetail);
                    return true;
                });
            const double sum = ChainSum(amounts);
            PeriodCell& after = changed.at(record).cells[static_cast<size_t>(p)];
            if (sum != 0) {
                ++written;
                writeRecord(UtilitiesDetailCopy, written + 1, ConsolidatedEntry(before.balanceKey, sum, date).pack());
                after.firstDetail = after.lastDetail = static_cast<int16_t>(written + 1);
            } else {
                after.firstDetail = after.lastDetail = 0;
            }
        }
        writeRecord(UtilitiesDetailCopy, 1, ConsolidatedHeader(header, written, date).pack());
        closeCopy(UtilitiesDetailCopy);
        ws_.files.unlock(UtilitiesDetailFile);
        ws_.files.close(UtilitiesDetailFile);
    }

    // The balance copy: every record on file, the visited ones with their new chain ends.
    // A balance record no live account links to (a deleted account's) would keep record
    // numbers of the replaced files, naming other cells' entries: its chains there go.
    openCopy(UtilitiesBalanceCopy, "GLBUDGET", BalanceRecordLength);
    for (int r = 1; r <= onFile; ++r) {
        std::string& bytes = balances[static_cast<size_t>(r - 1)];
        if (auto it = changed.find(r); it != changed.end()) {
            bytes = it->second.pack();
        } else if (r >= 2 && r <= lastBalance && !visited[static_cast<size_t>(r)]) {
            BalanceRecord record = BalanceRecord::unpack(bytes);
            bool cleared = false;
            for (int p : replaced) {
                PeriodCell& cell = record.cells[static_cast<size_t>(p)];
                if (cell.firstDetail != 0 || cell.lastDetail != 0) {
                    cell.firstDetail = cell.lastDetail = 0;
                    cleared = true;
                }
            }
            if (cleared) bytes = record.pack();
        }
        writeRecord(UtilitiesBalanceCopy, r, bytes);
    }
    closeCopy(UtilitiesBalanceCopy);
    commitReplacement(job);
    releaseLedger();
    finished(5);
}

// The range screen (SPSPEC), asked until the operator confirms it. False when
// the ledger is empty or the exit key left a date.
bool LedgerUtilities::askConsolidationRange(int& startPeriod, int& endPeriod) {
    const std::vector<std::string> prompts{"", "What date should the consolidation starts", "",
                                           "What date should the consolidation ends"};
    for (;;) {
        std::vector<int> answers;
        library::SPSPEC(ws_, nominal() ? "Consolidate nominal ledger details" : "Consolidate general ledger details", 3,
                        prompts, answers);
        if (activeAccounts_ == 0) {
            tell(nominal() ? "The nominal ledger file is empty." : "The general ledger file is empty.");
            return false;
        }
        std::string startDate, endDate;
        int start = 0, end = 0;
        if (!askStartDate(3, answers[1], startDate, start)) return false;
        if (!askEndDate(5, answers[3], start, startDate, endDate, end)) return false;
        if (ask("Are the above correct", 20) == "Y") {
            startPeriod = start;
            endPeriod = end;
            return true;
        }
    }
}

namespace {

// A date of the range screen: the exit keys leave it, and it must fall in a fiscal year.
library::DateField rangeDateField(int row, int column, const std::string& date) {
    library::DateField field;
    field.row = row;
    field.column = column;
    field.exitKeys = -1;
    field.mode = library::DateInFiscalYears;
    field.date = date;
    return field;
}

}  // namespace

// The first day of a month in a fiscal year that is set up.
bool LedgerUtilities::askStartDate(int row, int column, std::string& date, int& period) {
    std::string shown = FirstDayOfMonth(ws_.state.accountingDate);
    for (;;) {
        library::DateField field = rangeDateField(row, column, shown);
        library::SPDATE(ws_, field);
        if (isExitKey(field.exitKey)) return false;
        period = ws_.state.lastDatePeriod;
        shown = FirstDayOfMonth(field.date);
        const int year = period >= 1 ? FiscalYearOfPeriod(period) : 0;
        if (year == 0) {
            ws_.screen.beep();
            continue;
        }
        if (year == 1 && !yearSet_[1]) {
            ws_.screen.beep();
            tell("Last fiscal year has not been set up.");
            continue;
        }
        if (year == 3 && !yearSet_[3]) {
            ws_.screen.beep();
            tell("Next fiscal year has not been set up.");
            continue;
        }
        date = shown;
        clearFrom(row, 5, 70);
        text(row, 5, "Consolidation starts at " + library::FormatDateDotted(date) + ".");
        return true;
    }
}

// The last day of a month, not before the start, in the start's fiscal year.
bool LedgerUtilities::askEndDate(int row, int column, int startPeriod, const std::string& startDate, std::string& date,
                                 int& period) {
    std::string shown = LastDayOfMonth(ws_.state.accountingDate);
    for (;;) {
        library::DateField field = rangeDateField(row, column, shown);
        library::SPDATE(ws_, field);
        if (isExitKey(field.exitKey)) return false;
        period = ws_.state.lastDatePeriod;
        shown = LastDayOfMonth(field.date);
        if (shown < startDate || period < startPeriod) {
            ws_.screen.beep();
            continue;
        }
        if (FiscalYearOfPeriod(period) != FiscalYearOfPeriod(startPeriod)) {
            ws_.screen.beep();
            tell("Must be the fiscal year as starting date.");
            continue;
        }
        date = shown;
        clearFrom(row, 5, 70);
        text(row, 5, "Consolidation ends at " + library::FormatDateDotted(date) + ".");
        return true;
    }
}

}  // namespace ledger
