#pragma once
// The posting engine: how every posting program writes the general ledger.
//
// An entry is a list of lines, each an account, a division/profit-centre pair and a signed
// amount. Posting an entry, inside one locked section, advances the entry counter and the
// program's journal counter in the header of the period's detail file once, and then for
// each line appends one DetailRecord at count + 2, chains it behind the last detail of the
// line's balance cell and rolls the cumulative balance forward (balancefile.h).
//
// The posting programs differ only in values: their source ledger, journal and counter,
// how a line whose own pair is not open finds its balance record, whether balances are
// summed rounded, when the detail file is reopened, and the order in which they lock the
// ledger files and their own files. Each is one PostingVariant; PostingSection carries out
// any of them. PostJournalLines is journal posting's entry point on top of it, which also
// repeats an entry over later periods (repetitive) or reverses it in the next (reversing).
//
// Nothing is skipped silently. Under the section's locks, before the program's first
// write, check() looks at every line of the entry (account on file, its pair open or a
// substitute the variant allows, the balance record there) and at room in the detail file;
// a line that fails refuses the whole entry with nothing written, the locks released and
// the line and reason told. Every write of the section (details, counts, links, balance
// records, the header's counters; every repetition and the reversal with the entry) is
// collected in one journaled write section (library::WriteSection) and applied at release,
// so an interrupted posting leaves the ledger as before the entry or after it, never
// between. A line that faults mid-way gives up the whole section: nothing is written.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/accountfile.h"
#include "ledger/balancefile.h"
#include "library/files/datafiles.h"

namespace library {
struct Workstation;
}

namespace ledger {

// ---------------------------------------------------------------------------------------
// Variants

// A file a posting locks: one of the four ledger files, or one of the program's own.
enum class LedgerFile { AccountIndex, AccountFile, BalanceFile, DetailFile, Other };

// What happens to a file once its lock is released at the end of the section.
enum class AfterRelease {
    Keep,     // stays open as it is
    Reopen,   // closed and opened again, so that this and other stations see its new length
    Close,    // closed
};

struct LockStep {
    LedgerFile file = LedgerFile::Other;
    AfterRelease after = AfterRelease::Keep;
    int number = 0;   // LedgerFile::Other: the program's file number, opened by the program
};

// The numbers a program opens the ledger files on.
struct LedgerFileNumbers {
    int accountIndex = 2;
    int accountFile = 3;
    int balanceFile = 4;
    int detailFile = 6;
    int spareFile = 7;   // free number on which another period's detail file is looked at
};

struct PostingVariant {
    std::string program;                       // the posting program's code
    std::string sourceLedger;                  // sourceLedger of its details: "GL", "AP"
    std::string journalCode;                   // journalCode: "GL", "PJ", "CD"
    JournalCounter journalCounter = JournalCounter::GeneralLedger;   // advanced with the entry counter
    PairRule pairRule = PairRule::OwnPairOnly; // a line whose own pair is not open for its account
    CellSums cellSums = CellSums::Rounded;     // job allocation adds balances unrounded
    bool reopenDetailAfterAppend = false;      // unlock, close, reopen and lock the detail file after each record
    bool blankHeaderTail = false;              // the counters' write blanks the header after byte 30
    bool raiseLockWait = false;                // lockWaitSeconds is 30 while the section holds its locks
    bool reopenAccountFileAfter = false;       // the account file is reopened when the section ends
    LedgerFileNumbers files;
    std::vector<LockStep> lockOrder;           // taken in this order, released in the reverse
};

// Journal posting (LJRN): "GL"/"GL"/counter 2, own pair only, locks GLINDEX, GLACCTS,
// GLBUDGET, the detail file, which is reopened with the balance file at the end.
const PostingVariant& JournalPostingVariant();
// Invoice posting (VINV): "AP"/"PJ"/counter 5, own pair only, locks the balance file, the
// detail file, the vendor file and the payables ledger; the detail file reopened after each
// record.
const PostingVariant& InvoicePostingVariant();
// Job allocation (VJOB): "AP"/"GL"/counter 2, the first usable pair without a mark, balances
// summed unrounded, locks the account index and file, its job purchase, phase and budget
// detail files, the balance file and the detail file; nothing reopened. Without
// `ledgerEntry` (a re-allocation, which posts nothing to the ledger) the balance and detail
// files are left out of the lock order: they are neither opened nor locked.
const PostingVariant& JobAllocationVariant(bool ledgerEntry = true);
// Payment entry (VPAY) and miscellaneous disbursement (VMSC): "AP"/"CD"/counter 6, a
// substitute pair marked in the comment, locks the balance file, the detail file, the
// vendor file and the payables ledger; the detail file reopened after each record.
const PostingVariant& PaymentEntryVariant();
const PostingVariant& MiscDisbursementVariant();
// Batch payments (VBAT): as payment entry, with its ledger work lines locked last.
const PostingVariant& BatchPaymentVariant();

// ---------------------------------------------------------------------------------------
// Lines and their problems

struct PostingLine {
    std::string account;        // account number (blank-padded to 6 when compared)
    std::string division;       // the line's own pair
    std::string profitCentre;
    double amount = 0;          // signed amount of the detail, debit positive, as it is stored
    // The program's own fields of the detail: currency, date, comment, reference, invoice and
    // cheque numbers, transaction type and the payment fields. The engine fills in the key,
    // source ledger, journal code, entry number, journal sequence, amount and next detail.
    DetailRecord detail;
    // A substitute pair is noted in the comment ("*" + own pair + "*" in characters 25-30)
    // when the variant marks substitutes; miscellaneous disbursement's sales tax line is not.
    bool markSubstitute = true;
};

struct PostingProblem {
    enum class Reason {
        AccountNotFound,     // not in the sorted index, deleted, or the index points elsewhere
        PairNotOpen,         // no link of the line's pair (or of a substitute the variant allows)
        NoBalanceRecord,     // the link names a balance record that is not the account's in the pair
        DetailFileFull,      // the 2-byte record numbers of the period's detail file would run out
        YearNotSetUp,        // a repeated entry reaches a period of a fiscal year not set up
        PastLastPeriod,      // a repeated entry runs past period 36
    };
    Reason reason = Reason::AccountNotFound;
    int line = 0;               // 1-based line of the entry; 0 for the entry as a whole
    std::string account;
    std::string division;
    std::string profitCentre;
    int period = 0;
    std::string message;        // what the operator is shown
};

// Where one line went.
struct PostedLine {
    int detailRecord = 0;       // record number in the period's detail file
    int balanceRecord = 0;      // record number in GLBUDGET
    LinkChoice link;            // the link posted to (substitute or not)
};

// The counters an entry carries on every line.
struct EntryNumbers {
    float entryNumber = 0;      // counter 1 after it was raised
    float journalSequence = 0;  // the variant's journal counter after it was raised
};

// ---------------------------------------------------------------------------------------
// The locked section

// One program's locked section: lock, check, then for each entry beginEntry and its lines,
// then release. A section that is left by the end of the program (the error handler's fatal
// report or a refused lock wait) does not release its locks itself: closing the files does.
class PostingSection {
public:
    PostingSection(library::Workstation& ws, const PostingVariant& variant);
    PostingSection(const PostingSection&) = delete;
    PostingSection& operator=(const PostingSection&) = delete;

    // Takes the variant's locks in order (lockWaitSeconds 30 first when the variant raises
    // it), opening the detail file of `period` at its place and any ledger file not open.
    void lock(int period);
    // Applies the section's writes (all of them, or none after a fault), then releases the
    // locks in the reverse order, each file then kept, reopened or closed as the variant
    // says; lockWaitSeconds back to 0 when it was raised.
    void release();
    bool locked() const { return locked_; }
    int period() const { return period_; }

    // The whole-entry check, under the locks, before anything is written. `lines` are all the
    // lines the section will post to the current period. On a problem the locks are released.
    std::optional<PostingProblem> check(const std::vector<PostingLine>& lines);
    // Room for `lines` more details in another period's detail file (read on the spare
    // number while the balance file is held; journal posting's repeated entries). On a
    // problem the locks are released.
    std::optional<PostingProblem> checkRoom(int period, int lines);

    // Switches the section to another period: the current detail file is unlocked and closed,
    // that of `period` opened and locked. Only for variants that lock the detail file last.
    void moveToPeriod(int period);

    // Raises the entry counter and the journal counter in the detail file header.
    EntryNumbers beginEntry();
    // Posts one line of the entry. A line that cannot be posted here (the chart changed since
    // the check, in a variant that does not lock it) is a fault: nothing of the section is
    // written.
    // `lineNumber` names the line in a fault's message.
    std::optional<PostingProblem> postLine(const PostingLine& line, const EntryNumbers& numbers,
                                           PostedLine* posted = nullptr, int lineNumber = 1);
    // Posts lines in order; stops at the first fault, which it returns.
    std::optional<PostingProblem> postLines(const std::vector<PostingLine>& lines, const EntryNumbers& numbers,
                                            std::vector<PostedLine>* posted = nullptr);

    // Called before each line is posted (the program's progress line).
    std::function<void(const PostingLine&)> onLine;

private:
    int numberOf(const LockStep& step) const;
    void openIfNeeded(const LockStep& step);
    void cycleDetailFile();
    std::optional<PostingProblem> resolve(const PostingLine& line, int lineNumber, AccountLookup& account,
                                          LinkChoice& link, BalanceRecord& balance);

    library::Workstation& ws_;
    const PostingVariant& variant_;
    int period_ = 0;
    bool locked_ = false;
    bool faulted_ = false;                            // a line faulted: the section's writes are given up
    std::optional<library::WriteSection> writes_;     // the section's writes, from lock() to release()
};

// The whole of one entry in one period through a variant: lock, check, counters, lines,
// release. The problem of a refused entry (nothing written) or of a fault mid-way.
struct EntryOutcome {
    std::optional<PostingProblem> problem;
    bool refused = false;               // the check refused it: nothing was written
    EntryNumbers numbers;
    std::vector<PostedLine> lines;
};
EntryOutcome PostEntry(library::Workstation& ws, const PostingVariant& variant, int period,
                       const std::vector<PostingLine>& lines);

// ---------------------------------------------------------------------------------------
// Journal posting

// The period end dates of the three fiscal years, periods 1..36, with whether each year is
// set up (its record carries the "@" mark and twelve dates).
struct PeriodCalendar {
    std::string table = std::string(216, ' ');   // PeriodDateTable: 36 "yymmdd" end dates in period order
    std::array<bool, 4> yearSetUp{};              // [1..3]

    // From the whole fiscal-year records (last, current, next): bytes 2-73 of each.
    static PeriodCalendar fromFiscalYears(const std::array<std::string, 3>& fiscalYears);
    std::string endDate(int period) const;   // "" outside 1..36
    bool setUp(int period) const;            // its year is set up
};

// Days of a month of a two-digit year (library::DaysInMonth); 31 for a month outside 1..12.
int DaysInMonth(int year, int month);
// The date of a repetition posted in the period ending `periodEnd`: that end's year and
// month with the entered day, or the month's last day when the entered day is larger; the
// month's length follows the year of the period end.
std::string RepetitionDate(const std::string& periodEnd, int enteredDay);
// The date of the reversal of an entry whose period ends `ownPeriodEnd`, posted in the
// period ending `nextPeriodEnd`: the 1st of the next period's month when the own period
// ends on a month end, else the day after the own period's end.
std::string ReversalDate(const std::string& ownPeriodEnd, const std::string& nextPeriodEnd);

// The journalLine of the journal grid, 49 characters.
struct JournalLine {
    std::string account;        // 1-6
    std::string description;    // 7-36
    std::string division;       // 37-38
    std::string profitCentre;   // 39-40
    double amount = 0;          // 41-48 8-byte real, always positive
    char column = 'D';          // 49 "D" debit, "C" credit

    static JournalLine unpack(std::string_view text);
    std::string pack() const;
};

struct JournalEntry {
    std::vector<std::string> lines;   // journalLine texts; compacted by the posting
    int lineCount = 0;                // lines in use
    std::string postingType = "S";    // "S" standard, "R" repetitive, "V" reversing, "C" correction
    int transactionType = 9;          // 9, 10, 11 or 12
    int period = 0;                   // 1..36 of the entered date
    std::string date;                 // "yymmdd"
    int months = 0;                   // repetitive: N months; reversing 1; otherwise 0
    std::string comment;              // 30 characters
    PeriodCalendar calendar;
};

// One posting of the entry (the entry itself, a repetition or the reversal).
struct JournalPosting {
    int period = 0;
    std::string date;
    EntryNumbers numbers;
    std::vector<PostedLine> lines;
};

struct JournalOutcome {
    std::optional<PostingProblem> problem;   // refused (nothing written) or a fault
    bool refused = false;
    std::vector<JournalPosting> postings;    // what was posted, in order
};

// Posts a confirmed entry and its repetitions or reversal, showing progress on row 24 and
// clearing it at the end. Compacts `entry.lines` (lines without an account or with an
// amount that rounds to 0 are dropped). A repeated entry is checked whole, every period
// included, before its first write, and posted inside one locked section.
JournalOutcome PostJournalLines(library::Workstation& ws, JournalEntry& entry,
                                const PostingVariant& variant = JournalPostingVariant());

}  // namespace ledger
