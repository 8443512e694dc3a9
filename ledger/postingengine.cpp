/*
 * Writes entries into the general ledger's period detail files and balance chains under a set of
 * file locks that differs by posting program. A PostingVariant holds those differences as values,
 * and PostingSection reads them at each step. The order of calls is lock, check (with checkRoom
 * for further periods), then beginEntry and postLine per posting, then release, which commits the
 * collected writes before it unlocks. resolve finds a line's account, link and balance record, and
 * both check and postLine go through it. PostEntry runs that sequence for one period;
 * PostJournalLines first plans dates and periods, then runs several postings in one section.
 */
#include "ledger/postingengine.h"

#include <algorithm>
#include <cstdlib>

#include "library/core/bytes.h"
#include "library/files/datafiles.h"
#include "library/editors/dates.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace ledger {

using library::PadToWidth;
using library::RoundReal;
using library::TrimRight;

// =======================================================================================
// Variants

namespace {

constexpr int VendorFile = 4;      // APVEND in the payables posting programs
constexpr int PayablesLedger = 5;  // APBKET

PostingVariant journalPosting() {
    PostingVariant v;
    v.program = "LJRN";
    v.sourceLedger = "GL";
    v.journalCode = "GL";
    v.journalCounter = JournalCounter::GeneralLedger;
    v.pairRule = PairRule::OwnPairOnly;
    v.blankHeaderTail = true;
    v.raiseLockWait = true;
    // In field order: account index, account file, balance file, detail file, spare. The spare
    // number, 7, is what lets checkRoom look at a later period's detail file while 6 stays open
    // and locked.
    v.files = {2, 3, 4, 6, 7};
    // The detail file must stay last here: moveToPeriod unlocks it and locks another period's in
    // its place, which keeps the lock order only if nothing was locked after it.
    v.lockOrder = {{LedgerFile::AccountIndex, AfterRelease::Keep},
                   {LedgerFile::AccountFile, AfterRelease::Keep},
                   {LedgerFile::BalanceFile, AfterRelease::Reopen},
                   {LedgerFile::DetailFile, AfterRelease::Reopen}};
    return v;
}

// What invoice and payment posting share: the payables programs' file numbers, the balance
// and detail files locked before the vendor file and the payables ledger, the detail file
// reopened after each append.
PostingVariant payablesPosting(const char* program) {
    PostingVariant v;
    v.program = program;
    v.sourceLedger = "AP";
    v.reopenDetailAfterAppend = true;
    // The account index and file (6 and 8) are absent from the lock order below, so they are read
    // without a lock. The spare number is 0: these variants post to one period and have no file
    // number for a second detail file.
    v.files = {6, 8, 9, 10, 0};
    v.lockOrder = {{LedgerFile::BalanceFile, AfterRelease::Reopen},
                   {LedgerFile::DetailFile, AfterRelease::Close},
                   {LedgerFile::Other, AfterRelease::Reopen, VendorFile},
                   {LedgerFile::Other, AfterRelease::Reopen, PayablesLedger}};
    return v;
}

PostingVariant invoicePosting() {
    PostingVariant v = payablesPosting("VINV");
    v.journalCode = "PJ";
    v.journalCounter = JournalCounter::Purchases;
    v.pairRule = PairRule::OwnPairOnly;
    v.reopenAccountFileAfter = true;
    return v;
}

PostingVariant jobAllocation(bool ledgerEntry) {
    PostingVariant v;
    v.program = "VJOB";
    v.sourceLedger = "AP";
    v.journalCode = "GL";
    v.journalCounter = JournalCounter::GeneralLedger;
    v.pairRule = PairRule::FirstUsable;
    v.cellSums = CellSums::Unrounded;
    v.files = {2, 3, 17, 18, 0};
    // Its own job purchase (5), phase (9) and budget detail (11) files sit between the
    // account file and the balance file; nothing is reopened after the posting.
    v.lockOrder = {{LedgerFile::AccountIndex, AfterRelease::Keep}, {LedgerFile::AccountFile, AfterRelease::Keep},
                   {LedgerFile::Other, AfterRelease::Keep, 5},      {LedgerFile::Other, AfterRelease::Keep, 9},
                   {LedgerFile::Other, AfterRelease::Keep, 11},     {LedgerFile::BalanceFile, AfterRelease::Keep},
                   {LedgerFile::DetailFile, AfterRelease::Keep}};
    // Cuts the balance and detail steps, leaving five of the seven, so those two have to stay at
    // the end of the list. A section on the shortened variant can lock and release, but cannot
    // check or post, since lock() does not open the files those calls read.
    if (!ledgerEntry) v.lockOrder.resize(v.lockOrder.size() - 2);
    return v;
}

PostingVariant paymentPosting(const char* program) {
    PostingVariant v = payablesPosting(program);
    v.journalCode = "CD";
    v.journalCounter = JournalCounter::CashDisbursements;
    v.pairRule = PairRule::SameProfitCentre;
    v.raiseLockWait = true;
    return v;
}

PostingVariant batchPayments() {
    PostingVariant v = paymentPosting("VBAT");
    // Added behind the shared payables steps, so it is locked last and, as release goes backwards,
    // unlocked and closed first.
    v.lockOrder.push_back({LedgerFile::Other, AfterRelease::Close, 12});   // its ledger work lines
    return v;
}

// The last count a detail file may reach: its last record must keep a 2-byte number.
constexpr int MaxDetailCount = LastRecordNumber - 1;

const char* yearName(int year) { return year == 1 ? "Last" : year == 2 ? "Current" : "Next"; }

}  // namespace

// PostingSection keeps a reference to its variant, not a copy, so the variant must outlive the
// section. The function-local static, built at the first call, does; the other accessors below
// work the same way.
const PostingVariant& JournalPostingVariant() {
    static const PostingVariant v = journalPosting();
    return v;
}
const PostingVariant& InvoicePostingVariant() {
    static const PostingVariant v = invoicePosting();
    return v;
}
const PostingVariant& JobAllocationVariant(bool ledgerEntry) {
    static const PostingVariant withEntry = jobAllocation(true);
    static const PostingVariant withoutEntry = jobAllocation(false);
    return ledgerEntry ? withEntry : withoutEntry;
}
const PostingVariant& PaymentEntryVariant() {
    static const PostingVariant v = paymentPosting("VPAY");
    return v;
}
const PostingVariant& MiscDisbursementVariant() {
    static const PostingVariant v = paymentPosting("VMSC");
    return v;
}
const PostingVariant& BatchPaymentVariant() {
    static const PostingVariant v = batchPayments();
    return v;
}

// =======================================================================================
// The locked section

PostingSection::PostingSection(library::Workstation& ws, const PostingVariant& variant) : ws_(ws), variant_(variant) {}

// Step numbers count only for LedgerFile::Other. For the four ledger files the variant's own
// numbers decide, so a step such as {BalanceFile, Reopen} fits programs that open that file on
// different numbers.
int PostingSection::numberOf(const LockStep& step) const {
    switch (step.file) {
        case LedgerFile::AccountIndex: return variant_.files.accountIndex;
        case LedgerFile::AccountFile: return variant_.files.accountFile;
        case LedgerFile::BalanceFile: return variant_.files.balanceFile;
        case LedgerFile::DetailFile: return variant_.files.detailFile;
        case LedgerFile::Other: return step.number;
    }
    return step.number;
}

// The index, account and balance files are left alone when already open, as their contents do not
// depend on the period. The detail file does depend on it, so an open number proves nothing about
// which period it holds.
void PostingSection::openIfNeeded(const LockStep& step) {
    const int n = numberOf(step);
    switch (step.file) {
        case LedgerFile::AccountIndex:
            if (!ws_.files.isOpen(n)) library::OpenAccountIndex(ws_, n);
            break;
        case LedgerFile::AccountFile:
            if (!ws_.files.isOpen(n)) library::OpenAccountFile(ws_, n);
            break;
        case LedgerFile::BalanceFile:
            if (!ws_.files.isOpen(n)) library::OpenBalanceFile(ws_, n);
            break;
        case LedgerFile::DetailFile:
            // Always the file of the section's period, opened afresh at its place in the order.
            library::OpenDetailFile(ws_, n, PeriodSuffix(period_));
            break;
        case LedgerFile::Other:
            break;   // the program's own file, opened by the program
    }
}

void PostingSection::lock(int period) {
    // Set before the loop, because openIfNeeded builds the detail file's name from period_.
    period_ = period;
    // Raised ahead of the first lock so that the longer wait covers each lock in the list.
    if (variant_.raiseLockWait) ws_.state.lockWaitSeconds = 30;
    // Variants that do not lock the account index and file still read them.
    openIfNeeded({LedgerFile::AccountIndex});
    openIfNeeded({LedgerFile::AccountFile});
    // Each file is opened just before its own lock, in list order. Programs that share files must
    // take them in the same relative order, balance file before detail file, or two stations could
    // each wait for the other.
    for (const LockStep& step : variant_.lockOrder) {
        openIfNeeded(step);
        ws_.files.lock(numberOf(step));
    }
    locked_ = true;
    faulted_ = false;
    // Begun once all the locks are held. Later puts and counts are collected here until release()
    // commits or drops them.
    writes_.emplace(ws_.files, variant_.program);
}

// Does nothing when no locks are held, so calling it again after check() or checkRoom() has
// already released is harmless.
void PostingSection::release() {
    if (!locked_) return;
    // The commit has to precede the first unlock; otherwise another station could take a file and
    // read or change it before this section's writes are in it. After a fault the commit is
    // skipped and the reset below discards what was collected.
    if (writes_ && !faulted_) writes_->commit();
    writes_.reset();
    for (auto step = variant_.lockOrder.rbegin(); step != variant_.lockOrder.rend(); ++step) {
        const int n = numberOf(*step);
        ws_.files.unlock(n);
        if (step->after == AfterRelease::Reopen) ws_.files.reopen(n);
        if (step->after == AfterRelease::Close) ws_.files.close(n);
    }
    // Done outside the loop because the variant that asks for it, invoice posting, does not have
    // the account file in its lock order.
    if (variant_.reopenAccountFileAfter) ws_.files.reopen(variant_.files.accountFile);
    if (variant_.raiseLockWait) ws_.state.lockWaitSeconds = 0;
    locked_ = false;
}

// The detail file is unlocked, closed, opened and locked again: the appended record is on
// the file before the next one, as the payables programs have it.
void PostingSection::cycleDetailFile() {
    // The detail lock is given up for a moment here. The balance file's lock, held throughout by
    // the variants that come this way, keeps other writers of the detail file out meanwhile.
    const int n = variant_.files.detailFile;
    ws_.files.unlock(n);
    ws_.files.reopen(n);
    ws_.files.lock(n);
}

void PostingSection::moveToPeriod(int period) {
    // Lets a caller move to each planned period without treating the first, already open one as a
    // special case.
    if (period == period_) return;
    const int n = variant_.files.detailFile;
    ws_.files.unlock(n);
    ws_.files.close(n);
    // Changed before the open, which takes its suffix from it. The balance cell used by postLine
    // and the period in problem messages follow this field too.
    period_ = period;
    library::OpenDetailFile(ws_, n, PeriodSuffix(period_));
    ws_.files.lock(n);
}

// Follows a line from account number to account record, to link, to balance record, and stops at
// the first step that fails. It only reads. An empty result means that account, link and balance
// are all filled in; after a problem they may be partly filled and should not be used.
std::optional<PostingProblem> PostingSection::resolve(const PostingLine& line, int lineNumber, AccountLookup& account,
                                                      LinkChoice& link, BalanceRecord& balance) {
    PostingProblem problem;
    problem.line = lineNumber;
    problem.account = AccountKey(line.account);
    problem.division = PadToWidth(line.division, 2);
    problem.profitCentre = PadToWidth(line.profitCentre, 2);
    problem.period = period_;
    const std::string who = "Line " + std::to_string(lineNumber) + ": account " + TrimRight(problem.account);
    const std::string pair = "division " + problem.division + ", profit center " + problem.profitCentre;

    account = FindAccount(ws_, variant_.files.accountIndex, variant_.files.accountFile, line.account);
    if (!account.found()) {
        problem.reason = PostingProblem::Reason::AccountNotFound;
        problem.message = who + " is not on file.";
        return problem;
    }
    link = account.record.chooseLink(problem.division, problem.profitCentre, variant_.pairRule);
    // Link 0 means that no pair was found, so usable links count from 1.
    if (link.link == 0) {
        problem.reason = PostingProblem::Reason::PairNotOpen;
        problem.message = variant_.pairRule == PairRule::OwnPairOnly
                              ? who + " is not open in " + pair + "."
                              : who + " is not open in any division and profit center.";
        return problem;
    }
    // From here on the pair is the link's, not the line's: with a substitute the two differ, and
    // the balance key has to be compared with the pair actually posted to.
    const AccountLink& cell = account.record.links[static_cast<size_t>(link.link)];
    ws_.files.get(variant_.files.balanceFile, cell.balanceRecord);
    balance = BalanceRecord::unpack(ws_.files.buffer(variant_.files.balanceFile).whole());
    // A record past the end of the file reads as blanks, so the key also tells a link that
    // points outside the file.
    if (balance.balanceKey != BalanceKey(problem.account, cell.division, cell.profitCentre)) {
        problem.reason = PostingProblem::Reason::NoBalanceRecord;
        problem.message = who + " has no balance record in division " + cell.division + ", profit center " +
                          cell.profitCentre + ".";
        return problem;
    }
    return std::nullopt;
}

// Call this before beginEntry. On a problem it goes through release(), which commits whatever the
// section has collected so far; at this point that is nothing. Only the first failing line is
// reported.
std::optional<PostingProblem> PostingSection::check(const std::vector<PostingLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        AccountLookup account;
        LinkChoice link;
        BalanceRecord balance;
        if (auto problem = resolve(lines[i], static_cast<int>(i) + 1, account, link, balance)) {
            release();
            return problem;
        }
    }
    const int count = ws_.files.readCount(variant_.files.detailFile);
    // A count past 32767 reads negative: the numbers are used up as well.
    if (count < 0 || count + static_cast<long>(lines.size()) > MaxDetailCount) {
        PostingProblem problem;
        problem.reason = PostingProblem::Reason::DetailFileFull;
        problem.period = period_;
        problem.message = "The detail file of period " + PeriodSuffix(period_) + " is full; nothing was posted.";
        release();
        return problem;
    }
    return std::nullopt;
}

// Tests room only. Accounts, pairs and balance records do not depend on the period, so check()
// need not be repeated for later ones. Like check(), it must run before beginEntry, because its
// release() commits what has been collected.
std::optional<PostingProblem> PostingSection::checkRoom(int period, int lines) {
    int count = 0;
    // The section's own period is already open on the detail number, so its count is read there
    // rather than opening the same file a second time.
    if (period == period_) {
        count = ws_.files.readCount(variant_.files.detailFile);
    } else {
        // Every writer of a detail file holds the balance file first, and this section holds
        // it: the count cannot move until the section ends.
        const int spare = variant_.files.spareFile;
        library::OpenDetailFile(ws_, spare, PeriodSuffix(period));
        count = ws_.files.readCount(spare);
        ws_.files.close(spare);
    }
    if (count >= 0 && count + lines <= MaxDetailCount) return std::nullopt;
    PostingProblem problem;
    problem.reason = PostingProblem::Reason::DetailFileFull;
    problem.period = period;
    problem.message = "The detail file of period " + PeriodSuffix(period) + " is full; nothing was posted.";
    release();
    return problem;
}

// Call it once per posting, before its lines, with the section on the right period: the counters
// live in that period's detail file. With the entry counter at 118 and the journal counter at 40,
// the file gets 119 and 41, and those are the numbers returned for the lines.
EntryNumbers PostingSection::beginEntry() {
    const int n = variant_.files.detailFile;
    DetailFileHeader header;
    // A file of length 0 has no record 1 to read, so the counters start from a default header and
    // the put below creates it.
    if (ws_.files.lengthBytes(n) > 0) {
        ws_.files.get(n, 1);
        header = DetailFileHeader::unpack(ws_.files.buffer(n).whole());
    }
    header[JournalCounter::EntryNumber] += 1;
    header[variant_.journalCounter] += 1;
    // Blanked at its existing length, so that the packed header keeps its size.
    if (variant_.blankHeaderTail) header.tail = std::string(header.tail.size(), ' ');
    ws_.files.buffer(n).setWhole(header.pack());
    ws_.files.put(n, 1);
    if (variant_.reopenDetailAfterAppend) cycleDetailFile();
    return {header[JournalCounter::EntryNumber], header[variant_.journalCounter]};
}

// Appends the detail, links it behind the cell's last one and updates the balance record. On a
// problem it marks the section as faulted but leaves the locks held; the caller still has to call
// release(), which then drops the writes.
std::optional<PostingProblem> PostingSection::postLine(const PostingLine& line, const EntryNumbers& numbers,
                                                       PostedLine* posted, int lineNumber) {
    // Called before the line is looked up, so the display already names a line that then faults.
    if (onLine) onLine(line);
    AccountLookup account;
    LinkChoice link;
    BalanceRecord balance;
    // Looked up again although check() has passed: an earlier line may have posted to the same
    // balance record, changing its lastDetail and sums, and some variants do not lock the account
    // files.
    if (auto problem = resolve(line, lineNumber, account, link, balance)) {
        problem->message = "Posting stopped. " + problem->message;
        faulted_ = true;
        return problem;
    }

    const int detailFile = variant_.files.detailFile;
    // Record 1 is the header, so the existing details fill records 2 to count + 1. With a count of
    // 5 they are 2-6, the new record is 7 and the new count 6.
    const int count = ws_.files.readCount(detailFile);
    if (count < 0 || count >= MaxDetailCount) {
        PostingProblem problem;
        problem.reason = PostingProblem::Reason::DetailFileFull;
        problem.line = lineNumber;
        problem.period = period_;
        problem.message = "Posting stopped. The detail file of period " + PeriodSuffix(period_) + " is full.";
        faulted_ = true;
        return problem;
    }
    const AccountLink& cell = account.record.links[static_cast<size_t>(link.link)];
    const int balanceRecord = cell.balanceRecord;
    const int newCount = count + 1;
    const int16_t n = static_cast<int16_t>(newCount + 1);

    DetailRecord detail = line.detail;
    // Built from the link's pair, so a substituted line is filed under the balance record it
    // really changes. The later test of the chain's ends compares against this same key.
    detail.balanceKey = BalanceKey(account.record.accountNumber, cell.division, cell.profitCentre);
    detail.sourceLedger = variant_.sourceLedger;
    detail.journalCode = variant_.journalCode;
    detail.entryNumber = numbers.entryNumber;
    detail.journalSequence = numbers.journalSequence;
    detail.amount = line.amount;
    // The new record ends its chain, whatever the caller left in this field.
    detail.nextDetail = 0;
    // Only the payment variants mark substitutes; job allocation's are left unmarked. A line
    // entered for division 01, profit center 02 gets "*0102*" in characters 25-30, in place of any
    // comment text there.
    if (link.substitute && line.markSubstitute && variant_.pairRule == PairRule::SameProfitCentre) {
        detail.comment = PadToWidth(detail.comment, 24) + "*" + PadToWidth(line.division, 2) +
                         PadToWidth(line.profitCentre, 2) + "*";
    }

    // The record first, then the count that takes it into the file, then the pointers that
    // take it into its chain: an interruption leaves at worst a record nothing reaches.
    ws_.files.buffer(detailFile).setWhole(detail.pack());
    ws_.files.put(detailFile, n);
    ws_.files.writeCount(detailFile, newCount);
    if (variant_.reopenDetailAfterAppend) cycleDetailFile();

    // A reference into balance: changes made through it reach the file with the pack and put at
    // the end.
    PeriodCell& c = balance.cells[static_cast<size_t>(period_)];
    // Both ends must be 0 for an empty chain. If only one is 0, the range test below reports the
    // cell as damaged instead of starting a second chain over it.
    if (c.firstDetail == 0 && c.lastDetail == 0) {
        c.firstDetail = n;
    } else {
        // The cell's ends must be details of this cell on file: a damaged pointer would link
        // the entry into another account's chain or past the file. Within the section, the
        // damage ends the program before anything of the entry is written.
        const std::string cellName = "cell " + TrimRight(detail.balanceKey) + "/" + PeriodSuffix(period_) + ": detail ";
        for (int end : {int{c.firstDetail}, int{c.lastDetail}}) {
            // Uses the count from before the append, so the new record itself is outside the
            // range. With 5 details before, 2 to 6 are accepted and 7 is not.
            if (end < 2 || end > count + 1)
                ws_.files.damaged(variant_.files.balanceFile, cellName + std::to_string(end) + ", outside 2-" +
                                                                  std::to_string(count + 1) + ".");
            ws_.files.get(detailFile, end);
            if (DetailRecord::unpack(ws_.files.buffer(detailFile).whole()).balanceKey != detail.balanceKey)
                ws_.files.damaged(variant_.files.balanceFile, cellName + std::to_string(end) + " is not its own.");
        }
        // Only the link field of the previous last detail changes.
        ws_.files.get(detailFile, c.lastDetail);
        // Patched in the buffer just read instead of packing a whole record, so the other bytes of
        // the older detail stay exactly as they were. If the last detail was 4 and the new one is
        // 7, record 4 now points to 7.
        ws_.files.buffer(detailFile).setBytesAt(151, library::PackInt16(n));
        ws_.files.put(detailFile, c.lastDetail);
    }
    // Moved only after the old last detail has been linked, since that step still needs the old
    // number. firstDetail changes only when the chain was empty.
    c.lastDetail = n;
    RollForward(balance, period_, line.amount, account.record.incomeStatement(), variant_.cellSums);
    ws_.files.buffer(variant_.files.balanceFile).setWhole(balance.pack());
    ws_.files.put(variant_.files.balanceFile, balanceRecord);

    if (posted) *posted = {n, balanceRecord, link};
    return std::nullopt;
}

// After a fault, `posted` still lists the lines handled before it, but their writes are dropped at
// release. The returned problem, not the list, tells whether the lines reached the ledger.
std::optional<PostingProblem> PostingSection::postLines(const std::vector<PostingLine>& lines,
                                                        const EntryNumbers& numbers, std::vector<PostedLine>* posted) {
    for (size_t i = 0; i < lines.size(); ++i) {
        PostedLine one;
        if (auto problem = postLine(lines[i], numbers, &one, static_cast<int>(i) + 1)) return problem;
        if (posted) posted->push_back(one);
    }
    return std::nullopt;
}

EntryOutcome PostEntry(library::Workstation& ws, const PostingVariant& variant, int period,
                       const std::vector<PostingLine>& lines) {
    EntryOutcome outcome;
    // An entry without lines gives neither a problem nor a refusal, takes no lock and raises no
    // counter.
    if (lines.empty()) return outcome;
    PostingSection section(ws, variant);
    section.lock(period);
    // No release is needed on this path, as check() has already given up the locks.
    if ((outcome.problem = section.check(lines))) {
        outcome.refused = true;
        return outcome;
    }
    outcome.numbers = section.beginEntry();
    outcome.problem = section.postLines(lines, outcome.numbers, &outcome.lines);
    // Reached after a fault as well: the same call then discards the writes and frees the files.
    section.release();
    return outcome;
}

// =======================================================================================
// Journal posting: dates

PeriodCalendar PeriodCalendar::fromFiscalYears(const std::array<std::string, 3>& fiscalYears) {
    PeriodCalendar calendar;
    // The default table is 216 blanks; appending to it would push the real dates past period 36.
    calendar.table.clear();
    for (int y = 1; y <= 3; ++y) {
        const std::string& record = fiscalYears[static_cast<size_t>(y - 1)];
        std::string dates = record.size() > 1 ? record.substr(1, 72) : std::string();
        // Each year must fill exactly 72 characters, even from a short or empty record, because
        // endDate finds a period by its position alone.
        dates.resize(72, ' ');
        calendar.table += dates;
        bool set = !record.empty() && record[0] == '@';
        for (int p = 0; p < 12 && set; ++p) {
            const std::string date = dates.substr(static_cast<size_t>(6 * p), 6);
            // Tests for digits only, not for a real calendar date. One blank or partly filled date
            // is enough to make the whole year count as not set up.
            set = std::all_of(date.begin(), date.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        }
        calendar.yearSetUp[static_cast<size_t>(y)] = set;
    }
    return calendar;
}

std::string PeriodCalendar::endDate(int period) const {
    if (period < 1 || period > PeriodCount) return {};
    // Period 14, for example, starts at offset 78, the second date of the second year. The padding
    // keeps the offset within the string when the table is shorter.
    return PadToWidth(table, 216).substr(static_cast<size_t>(6 * (period - 1)), 6);
}

bool PeriodCalendar::setUp(int period) const {
    if (period < 1 || period > PeriodCount) return false;
    return yearSetUp[static_cast<size_t>(FiscalYearOfPeriod(period))];
}

namespace {

// Text too short to hold the two characters gives 0, which as a month leads DaysInMonth to its
// 31-day default.
int twoDigits(const std::string& text, size_t at) {
    if (text.size() < at + 2) return 0;
    return std::atoi(text.substr(at, 2).c_str());
}

std::string asTwoDigits(int value) { return PeriodSuffix(value); }

}  // namespace

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 31;
    return library::DaysInMonth(year, month);
}

// For a period ending 230228, an entered day of 15 gives 230215 and an entered day of 31 gives
// 230228.
std::string RepetitionDate(const std::string& periodEnd, int enteredDay) {
    const int length = DaysInMonth(twoDigits(periodEnd, 0), twoDigits(periodEnd, 2));
    return periodEnd.substr(0, 4) + asTwoDigits(std::min(enteredDay, length));
}

// An own period ending 230131, followed by one ending 230228, gives 230201. One ending 230125
// gives 230126. In a leap year 240228 is not a month end, so it gives 240229.
std::string ReversalDate(const std::string& ownPeriodEnd, const std::string& nextPeriodEnd) {
    const int day = twoDigits(ownPeriodEnd, 4);
    if (day == DaysInMonth(twoDigits(ownPeriodEnd, 0), twoDigits(ownPeriodEnd, 2))) {
        return nextPeriodEnd.substr(0, 4) + "01";
    }
    return ownPeriodEnd.substr(0, 4) + asTwoDigits(day + 1);
}

// =======================================================================================
// Journal posting: lines

JournalLine JournalLine::unpack(std::string_view text) {
    std::string t(text);
    // Short text is filled out so that the fixed offsets below exist. The column is then a blank,
    // which signedAmount takes as a credit.
    t.resize(49, ' ');
    JournalLine line;
    line.account = t.substr(0, 6);
    line.description = t.substr(6, 30);
    line.division = t.substr(36, 2);
    line.profitCentre = t.substr(38, 2);
    line.amount = library::UnpackDouble(t.substr(40, 8));
    line.column = t[48];
    return line;
}

std::string JournalLine::pack() const {
    return PadToWidth(account, 6) + PadToWidth(description, 30) + PadToWidth(division, 2) +
           PadToWidth(profitCentre, 2) + library::PackDouble(amount) + std::string(1, column);
}

namespace {

// The gaps in the brackets belong to the positions used by onLine in PostJournalLines. Printed
// from column 2, they start at columns 18, 37, 57 and 68; a change in the wording moves them.
const std::string SavingLine = "Saving account [      ], division [  ], profit center [  ], date [        ].";
const std::string RowBlanks(79, ' ');

// Keeps, in order, the lines with an account and an amount that rounds above 0.
void compactLines(JournalEntry& entry) {
    std::vector<std::string> kept;
    // Guards the index against a lineCount that is negative or larger than the list.
    const int count = std::clamp(entry.lineCount, 0, static_cast<int>(entry.lines.size()));
    for (int i = 0; i < count; ++i) {
        const std::string text = PadToWidth(entry.lines[static_cast<size_t>(i)], 49);
        const bool hasAccount = text.substr(0, 6) != "      ";
        // The test is on the rounded amount, so 0.004 drops the line, and a negative amount drops
        // it too.
        if (hasAccount && library::RoundFieldDouble(text.substr(40, 8), 2) > 0) kept.push_back(text);
    }
    entry.lineCount = static_cast<int>(kept.size());
    // Positions behind the kept lines are emptied, so no old text remains there, while the list
    // keeps its length.
    for (size_t i = 0; i < entry.lines.size(); ++i) entry.lines[i] = i < kept.size() ? kept[i] : std::string();
    if (entry.lines.size() < kept.size()) entry.lines = kept;
}

// The signed amount of a line: a debit's stored bytes as they are, a credit's amount rounded
// and negated.
double signedAmount(const std::string& text) {
    const std::string bytes = text.substr(40, 8);
    // Whatever is not "D" counts as a credit: 12.50 with "C" becomes -12.50.
    if (text[48] == 'D') return library::UnpackDouble(bytes);
    return -library::RoundFieldDouble(bytes, 2);
}

struct PlannedPosting {
    int period = 0;
    std::string date;
    bool reversal = false;
};

std::optional<PostingProblem> yearProblem(int period) {
    PostingProblem problem;
    problem.period = period;
    // Tested first because a period past the last one belongs to none of the three years and has
    // no year name to show.
    if (period > PeriodCount) {
        problem.reason = PostingProblem::Reason::PastLastPeriod;
        problem.message = "The entry runs past the next fiscal year; nothing was posted.";
    } else {
        problem.reason = PostingProblem::Reason::YearNotSetUp;
        problem.message = std::string(yearName(FiscalYearOfPeriod(period))) +
                          " fiscal year has not been set up; nothing was posted.";
    }
    return problem;
}

}  // namespace

// The variant passed in must lock the detail file last and have a spare file number, as a repeated
// entry uses moveToPeriod and checkRoom. Dates and periods are planned before any lock is taken,
// so a year that is not set up is refused without holding up other stations.
JournalOutcome PostJournalLines(library::Workstation& ws, JournalEntry& entry, const PostingVariant& variant) {
    JournalOutcome outcome;
    platform::Screen& screen = ws.screen;
    screen.printAt(24, 2, SavingLine);
    // The exits go through here, so the progress row is cleared on refusals too.
    auto finish = [&]() -> JournalOutcome {
        screen.printAt(24, 1, RowBlanks);
        return outcome;
    };

    compactLines(entry);
    // Nothing left to post is not a problem: the outcome is empty and no file is locked.
    if (entry.lineCount == 0) return finish();

    // The postings of the call: the entry, then its repetitions or its reversal.
    const bool repeated = entry.postingType == "R" || entry.postingType == "V";
    int postings = 1;
    if (entry.postingType == "V") postings = 2;
    // The months include the entry itself: 3 months from period 5 post to 5, 6 and 7. A value of 0
    // still posts the entry once.
    if (entry.postingType == "R") postings = std::max(entry.months, 1);
    const int enteredDay = twoDigits(entry.date, 4);
    std::vector<PlannedPosting> plan;
    for (int k = 0; k < postings; ++k) {
        PlannedPosting p;
        p.period = entry.period + k;
        // A repeated entry's own period is tested as well as the later ones; a standard entry is
        // not tested here. Three months from period 35 reach 37 and are refused.
        if (repeated && (p.period > PeriodCount || !entry.calendar.setUp(p.period))) {
            outcome.problem = yearProblem(p.period);
            outcome.refused = true;
            return finish();
        }
        if (k == 0) {
            p.date = entry.date;
        } else if (entry.postingType == "R") {
            p.date = RepetitionDate(entry.calendar.endDate(p.period), enteredDay);
        } else {
            p.date = ReversalDate(entry.calendar.endDate(entry.period), entry.calendar.endDate(p.period));
            p.reversal = true;
        }
        plan.push_back(p);
    }

    std::vector<PostingLine> base;
    for (int i = 0; i < entry.lineCount; ++i) {
        const std::string& text = entry.lines[static_cast<size_t>(i)];
        const JournalLine journal = JournalLine::unpack(text);
        PostingLine line;
        line.account = journal.account;
        line.division = journal.division;
        line.profitCentre = journal.profitCentre;
        // Taken from the raw line text, because the unpacked amount has no sign; the debit or
        // credit column supplies it.
        line.amount = signedAmount(text);
        line.detail.comment = PadToWidth(entry.comment, 30);
        line.detail.transactionType = static_cast<int16_t>(entry.transactionType);
        base.push_back(line);
    }

    PostingSection section(ws, variant);
    // Captured by reference in onLine and set anew before each posting, so the row shows the date
    // of the posting in progress.
    std::string shownDate;
    section.onLine = [&](const PostingLine& line) {
        screen.printAt(24, 18, PadToWidth(line.account, 6));
        screen.printAt(24, 37, PadToWidth(line.division, 2));
        screen.printAt(24, 57, PadToWidth(line.profitCentre, 2));
        screen.printAt(24, 68, library::FormatDateDotted(shownDate));
    };

    // One locked section for the whole call: every line and every period's room is checked
    // before the first write, and nothing can change between the postings.
    section.lock(plan.front().period);
    if ((outcome.problem = section.check(base))) {
        outcome.refused = true;
        return finish();
    }
    // Starts at 1 because check() has already tested room in the first period.
    for (size_t k = 1; k < plan.size(); ++k) {
        if ((outcome.problem = section.checkRoom(plan[k].period, entry.lineCount))) {
            outcome.refused = true;
            return finish();
        }
    }

    for (const PlannedPosting& p : plan) {
        section.moveToPeriod(p.period);
        shownDate = p.date;
        // A fresh copy for each posting, so neither the date nor a reversal's changed signs carry
        // over into base.
        std::vector<PostingLine> lines = base;
        for (PostingLine& line : lines) {
            // Turns debits into credits and the reverse: 12.50 becomes -12.50, and -12.50 becomes
            // 12.50.
            if (p.reversal) line.amount = -RoundReal(line.amount, 2);
            line.detail.entryDate = p.date;
        }
        JournalPosting posted;
        posted.period = p.period;
        posted.date = p.date;
        posted.numbers = section.beginEntry();
        outcome.problem = section.postLines(lines, posted.numbers, &posted.lines);
        // Stored before the fault is looked at, so after a fault the list also holds the
        // interrupted posting, and none of the listed postings is written.
        outcome.postings.push_back(posted);
        if (outcome.problem) break;
    }
    // A single commit covers all the periods, so a fault in the third repetition also drops the
    // first two.
    section.release();
    return finish();
}

}  // namespace ledger
