/*
 * Turns an invoice's allocation lines into job purchase records and back. A line travels as
 * fixed-width text and is unpacked where its values are needed; its rates come from the phase's
 * budget lines or the standard table. The read-back rebuilds such texts from the invoice's chain
 * of records, so that posting can tell kept lines from changed ones by comparing text. Posting
 * plans its reversals and additions under locks, then unlinks the old records, appends the new
 * ones, joins them to the phase and invoice chains and books the totals. Overhead, if any, follows
 * as a balanced ledger entry.
 */
#include "invoices/joballocation.h"

#include <algorithm>
#include <cmath>

#include "ledger/balancefile.h"
#include "ledger/postingengine.h"
#include "library/core/bytes.h"
#include "library/core/fieldvalue.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"

namespace invoices {

using library::FieldValue;
using library::PadToWidth;
using library::RoundReal;

// =======================================================================================
// Lines

double JobAllocationLine::signedAmount() const {
    // A debit of 100 and a credit of 30 add up to 70 over the lines. The flag is tested both ways,
    // unlike in sign(), so a line never completed cannot disturb the total that posting checks.
    if (debitCredit == 'D') return amount;
    if (debitCredit == 'C') return -amount;
    return 0;
}

// Each part is padded by itself, so a short account such as "410" cannot pull the division out of
// its place. lineOfRecord cuts the stored key apart at the same offsets 0, 6 and 8.
std::string JobAllocationLine::accountKey() const {
    return PadToWidth(account, 6) + PadToWidth(division, 2) + PadToWidth(profitCentre, 2);
}

JobAllocationLine UnpackAllocationLine(const std::string& text) {
    JobAllocationLine c;
    if (text.empty()) return c;
    // The padding comes before the cutting: substr throws when it starts beyond the end, and t[49]
    // needs a character there. A short text therefore reads as a line with blank last cells.
    const std::string t = PadToWidth(text, JobAllocationLine::Length);
    c.purchaseType = t.substr(0, 1);
    c.jobCode = t.substr(1, 6);
    c.phaseCode = t.substr(7, 6);
    c.account = t.substr(13, 6);
    c.division = t.substr(19, 2);
    c.profitCentre = t.substr(21, 2);
    c.amount = library::UnpackDouble(t.substr(23, 8));
    c.markupText = t.substr(31, 8);
    c.jobChargeText = t.substr(39, 10);
    c.debitCredit = t[49];
    c.overhead = library::UnpackSingle(t.substr(50, 4));
    c.comment = t.substr(54, 30);
    return c;
}

// The widths add up to 84 and must follow the order of the offsets in UnpackAllocationLine. Amount
// and overhead go in as packed binary numbers, so two texts are equal only when these bytes agree
// too; IsUnchangedLine depends on that.
std::string AllocationLineText(const JobAllocationLine& c) {
    return PadToWidth(c.purchaseType, 1) + PadToWidth(c.jobCode, 6) + PadToWidth(c.phaseCode, 6) +
           PadToWidth(c.account, 6) + PadToWidth(c.division, 2) + PadToWidth(c.profitCentre, 2) +
           library::PackDouble(c.amount) + PadToWidth(c.markupText, 8) + PadToWidth(c.jobChargeText, 10) +
           std::string(1, c.debitCredit) + library::PackSingle(c.overhead) + PadToWidth(c.comment, 30);
}

std::string PackAllocationLine(const JobAllocationLine& cells, double& allocatedTotal) {
    // The total is carried on, not reset: with 100 already in it, a credit line of 30 leaves 70.
    allocatedTotal += cells.debitCredit == 'D' ? cells.amount : -cells.amount;
    return AllocationLineText(cells);
}

// =======================================================================================
// Mark-up

std::optional<MarkupRates> StandardMarkup(const std::vector<StandardMarkupRecord>& table, const std::string& division,
                                          const std::string& profitCentre, const std::string& phaseCode) {
    // The wanted values get the widths of the patterns, which lets the loops below compare and
    // substitute character by character under one index.
    const std::string wanted[3] = {PadToWidth(division, 2), PadToWidth(profitCentre, 2), PadToWidth(phaseCode, 6)};
    // Any start above the ten characters of the three patterns will do, since the first record
    // that matches must be accepted.
    int best = 999;
    const StandardMarkupRecord* chosen = nullptr;
    // The walk runs from the end of the table to its start. That direction decides ties: the first
    // exact match met is the last one of the file, while among equal wild-card counts the record
    // met later stands nearer the start.
    for (auto r = table.rbegin(); r != table.rend(); ++r) {
        if (r->markupLineType != 'P') continue;
        std::string patterns[3] = {PadToWidth(r->divisionPattern, 2), PadToWidth(r->profitCentrePattern, 2),
                                   PadToWidth(r->phasePattern, 6)};
        int wild = 0;
        bool all = true;
        for (int k = 0; k < 3; ++k) {
            for (size_t i = 0; i < patterns[k].size(); ++i) {
                if (patterns[k][i] == '?') {
                    patterns[k][i] = wanted[k][i];
                    ++wild;
                }
            }
            all = all && patterns[k] == wanted[k];
        }
        if (!all) continue;
        // The test comes before best is lowered and includes equality, so a later-met record with
        // the same count replaces the chosen one. With counts 2, 6, 2 met in that order, the third
        // is chosen and the second passed over.
        if (best >= wild) chosen = &*r;
        if (wild == 0) break;
        if (best > wild) best = wild;
    }
    if (!chosen) return std::nullopt;
    // The rates are held as 4-byte reals, and .15 widened to a double is slightly off; rounding to
    // three places restores the rate as entered.
    return MarkupRates{RoundReal(chosen->standardOverheadRate, 3), RoundReal(chosen->standardMarkupRate, 3)};
}

std::string MarkupText(double rate) { return PadToWidth(library::PlainNumberText(rate), 8); }

MarkupChoice DefaultMarkup(const std::vector<JobBudgetLine>& phaseBudget, const std::string& jobCode,
                           const std::vector<StandardMarkupRecord>& table, const std::string& division,
                           const std::string& profitCentre, const std::string& phaseCode, const JobAllocationLine& line) {
    // Three sources are tried in rising priority for the mark-up: budget line, standard table when
    // the budget gives nothing, and the line's own text. The overhead rate never comes from the
    // line.
    MarkupChoice choice;
    for (const JobBudgetLine& b : phaseBudget) {
        if (!b.takes(jobCode)) continue;
        // Each matching budget line overwrites the rates of the one before, so the order of
        // phaseBudget matters.
        choice.rates = {RoundReal(b.budgetOverheadRate, 3), RoundReal(b.budgetMarkupRate, 3)};
    }
    // Both rates must be 0 before the table is asked. A budget line with overhead .1 and mark-up 0
    // keeps that pair, and the mark-up stays 0 unless the line has its own.
    if (choice.rates.overheadRate == 0 && choice.rates.markupRate == 0) {
        if (auto standard = StandardMarkup(table, division, profitCentre, phaseCode)) choice.rates = *standard;
    }
    // A typed 0 counts the same as a blank cell: neither replaces the rate found above.
    const double own = FieldValue(line.markupText);
    if (own != 0) choice.rates.markupRate = own;
    // The overhead carries the line's sign: a credit of 200 at a rate of .1 gives -20.
    choice.overheadOfLine = line.amount * line.sign() * choice.rates.overheadRate;
    choice.cellText = MarkupText(choice.rates.markupRate);
    return choice;
}

// The amount comes in without its sign, the overhead with it. For a debit of 100 at .15 with
// overhead 10 the charge is 15 + 100 + 10 = 125; the same credit, with overhead -10, gives -125.
std::string JobChargeText(const std::string& markupText, double amount, int sign, double overheadOfLine) {
    const double signedAmount = amount * sign;
    return PadToWidth(library::FormatReal(FieldValue(markupText) * signedAmount + signedAmount + overheadOfLine, 10), 10);
}

// =======================================================================================
// Read-back

namespace {

// The inverse of the record filling in PostJobPurchases. The texts it leads to are compared with
// the grid's lines later, so number formats and widths matter here.
JobAllocationLine lineOfRecord(const JobPurchaseRecord& r) {
    JobAllocationLine c;
    const int sign = r.debitCredit == 'C' ? -1 : 1;
    c.purchaseType = std::string(1, r.purchaseType);
    c.jobCode = r.jobCode;
    c.phaseCode = r.phaseCode;
    c.account = r.accountKey.substr(0, 6);
    c.division = r.accountKey.substr(6, 2);
    c.profitCentre = r.accountKey.substr(8, 2);
    // Records store the signed amount and lines the unsigned one, so multiplying by the sign again
    // turns a stored -50 with flag "C" into 50. Rounding to cents removes the tail of the 4-byte
    // real: 19.99 would otherwise widen to about 19.98999977.
    c.amount = RoundReal(static_cast<double>(r.amount) * sign, 2);
    c.markupText = PadToWidth(library::FormatShortReal(r.markupRate, 8), 8);
    c.jobChargeText = PadToWidth(library::FormatReal(RoundReal(r.jobCharge, 2), 10), 10);
    c.debitCredit = r.debitCredit;
    c.overhead = r.overheadAmount;
    c.comment = r.comment;
    return c;
}

// Records fetched by one getBlock call in the read-back; a larger value means fewer calls and a
// larger buffer.
constexpr int ReadBlockRecords = 512;

}  // namespace

ReadBack ReadBackAllocation(library::Workstation& ws, const std::string& vendorCode, const std::string& invoiceNumber) {
    ReadBack back;
    const int count = RecordsOnFile(ws, jobfile::Purchases);
    const std::string vendor = PadToWidth(vendorCode, 6);
    // Posting stores invoice numbers right-justified in six places, so the search value must have
    // the same form to match the raw bytes.
    const std::string invoice = library::RightJustify(invoiceNumber, 6);
    int next = 0;   // the chain's next record; records come in file order and links only go forward
    for (int first = 1; first <= count; first += ReadBlockRecords) {
        // The last block is cut to what is left: 1000 records are read as 512 and then 488.
        const int n = std::min(ReadBlockRecords, count - first + 1);
        const std::string block = ws.files.getBlock(jobfile::Purchases, first, n);
        for (int i = 0; i < n; ++i) {
            const int at = first + i;
            ++back.recordsRead;
            const std::string_view bytes =
                std::string_view(block).substr(static_cast<size_t>(i) * jobRecordLength::Purchase, jobRecordLength::Purchase);
            if (!back.found) {
                // Comparing raw bytes spares unpacking each record until the invoice is found.
                // Offsets 12 and 107 are the vendor and invoice fields, which
                // JobPurchaseRecord::unpack reads at 1-based positions 13 and 108.
                if (bytes.substr(12, 6) != vendor || bytes.substr(107, 6) != invoice) continue;
                const JobPurchaseRecord r = JobPurchaseRecord::unpack(bytes);
                back.found = true;
                back.firstPurchaseRecord = at;
                back.division = r.division;
                back.profitCentre = r.profitCentre;
                back.documentDate = r.documentDate;
                back.purchaseOrder = r.purchaseOrder;
                // Makes the record just found the first link of the chain, so the code below
                // handles it like the later ones in the same turn of the loop.
                next = at;
            }
            // Records between two links belong to other chains or invoices and are passed over; a
            // link from 40 to 700 is met in the second block without a further read.
            if (at != next) continue;
            const JobPurchaseRecord r = JobPurchaseRecord::unpack(bytes);
            // A reversed record has a blank invoice number but stays on the chain. It gives no
            // line, yet its link must still be followed.
            if (r.invoiceNumber == invoice) {
                // Tested before adding, so exactly MaxAllocationLines lines are accepted and the
                // next live record raises the flag. The lines gathered so far stay in the result.
                if (static_cast<int>(back.lines.size()) >= MaxAllocationLines) {
                    back.tooMany = true;
                    return back;
                }
                back.lines.push_back(AllocationLineText(lineOfRecord(r)));
                back.allocatedTotal += r.amount;
            }
            // A link back to a record already passed could only come from a damaged file.
            if (r.nextInInvoice <= at) return back;
            next = r.nextInInvoice;
        }
    }
    return back;
}

// =======================================================================================
// Posting: the pieces

int CompactAllocationLines(std::vector<std::string>& lines) {
    // The relative order is kept, because posting numbers its messages and its new records by
    // position in the compacted list.
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (!line.empty()) kept.push_back(line);
    lines = kept;
    return static_cast<int>(kept.size());
}

JobPhasePlace FindJobPhase(library::Workstation& ws, const std::string& jobCode, const std::string& phaseCode) {
    JobPhasePlace place;
    // The lock is taken before the entry count is read, so that count and search see the same
    // state of the index.
    ws.files.lock(jobfile::Index);
    library::KeySearch search;
    search.keyLength = 6;
    search.fileNumber = jobfile::Index;
    search.entryCount = ws.files.readCount(jobfile::Index);
    search.key = PadToWidth(jobCode, 6);
    const library::KeySearchResult result = library::SPEBINRY(ws, search);
    ws.files.unlock(jobfile::Index);
    // A job that is not indexed leaves the place with zeros, which found() reports as missing.
    if (!result.found) return place;
    // A pointer outside the job master (a damaged index) finds no job.
    if (result.pointer < 2 || result.pointer > RecordsOnFile(ws, jobfile::Master)) return place;
    // Set before the phase is known: a job without the wanted phase returns with jobRecord filled
    // and phaseRecord 0, and found() is still false.
    place.jobRecord = result.pointer;
    const JobMasterRecord job = ReadJob(ws, place.jobRecord);
    const std::string phase = PadToWidth(phaseCode, 6);
    // The visitor returns true to go on and false to stop at the first phase with the code.
    // phaseHead is a snapshot and goes stale as soon as purchases are linked in or out.
    WalkPhases(ws, job.firstPhase, [&](int record, const JobPhaseRecord& p) {
        if (p.phaseCode != phase) return true;
        place.phaseRecord = record;
        place.phaseHead = p.firstPurchase;
        return false;
    });
    return place;
}

// Each earlier line can be used up once, so duplicates are counted: two equal grid lines against
// one earlier line leave the second to be written as new.
bool IsUnchangedLine(const std::string& line, const std::vector<std::string>& readBack, std::vector<bool>& paired) {
    // Extends the marks on the first call and leaves those of earlier calls alone; the caller must
    // pass the same vector for the whole grid.
    paired.resize(readBack.size(), false);
    for (size_t k = 0; k < readBack.size(); ++k) {
        if (paired[k] || readBack[k] != line) continue;
        paired[k] = true;
        return true;
    }
    return false;
}

namespace {

// Books a purchase record on its phase's first open budget line of the record's vendor and
// on the phase's totals; a reversal books it negated.
void UpdateJobTotals(library::Workstation& ws, const JobPurchaseRecord& purchase, int phaseRecord, bool reversal) {
    // Amount and overhead both carry their sign. A debit of 100 with overhead 10 books 110, and
    // its reversal -110; a credit of the same size books -110.
    double booked = RoundReal(static_cast<double>(purchase.amount) + purchase.overheadAmount, 2);
    if (reversal) booked = -booked;
    const JobPhaseRecord phase = ReadPhase(ws, phaseRecord);
    WalkBudgetLines(ws, phase.firstBudgetLine, [&](int record, const JobBudgetLine& b) {
        if (!b.takes(purchase.vendorCode)) return true;
        JobBudgetLine line = b;
        line.actualUnits = 1;
        line.actualAmount = static_cast<float>(line.actualAmount + booked);
        WriteBudgetLine(ws, record, line);
        // Stopping here keeps the cost from being booked on further budget lines of the same
        // vendor. If none matches, the phase's totals below still change.
        return false;
    });
    // The phase is read afresh, so a caller that has changed the chain head must write it before
    // calling. A copy the caller still holds is out of date afterwards and must not be written
    // back.
    JobPhaseRecord totals = ReadPhase(ws, phaseRecord);
    totals.actualCost = static_cast<float>(totals.actualCost + booked);
    // Remaining cost falls by what actual cost gains: booking 110 against 500 remaining leaves
    // 390.
    totals.remainingCost = static_cast<float>(totals.remainingCost - booked);
    totals.unbilledCost = static_cast<float>(totals.unbilledCost + booked);
    WritePhase(ws, phaseRecord, totals);
}

// A record of the invoice being allocated: its vendor and invoice number are the hand-over's.
bool ofInvoice(const JobPurchaseRecord& r, const library::JobHandOver& job) {
    return r.vendorCode == PadToWidth(job.vendorCode, 6) && r.invoiceNumber == library::RightJustify(job.invoiceNumber, 6);
}

// The record of the phase's chain that a read-back line stands for, not yet taken by
// another line; 0 when there is none.
int findReversed(library::Workstation& ws, const JobAllocationLine& line, int phaseHead,
                 const library::JobHandOver& job, const std::vector<int>& taken) {
    // A line text carries no record number, so the record is recognised by its content: comment,
    // account key, amount, job charge and invoice.
    int found = 0;
    WalkPhasePurchases(ws, phaseHead, [&](int record, const JobPurchaseRecord& r) {
        const int sign = r.debitCredit == 'C' ? -1 : 1;
        const bool same = r.comment == PadToWidth(line.comment, 30) && r.accountKey == line.accountKey() &&
                          RoundReal(line.amount * sign, 2) == RoundReal(r.amount, 2) &&
                          RoundReal(FieldValue(line.jobChargeText), 2) == RoundReal(r.jobCharge, 2) &&
                          ofInvoice(r, job);
        // Skipping the records already taken lets two identical earlier lines claim two different
        // records instead of the same one twice.
        if (!same || std::find(taken.begin(), taken.end(), record) != taken.end()) return true;
        found = record;
        return false;
    });
    return found;
}

// Takes a record out of its phase's chain, books it back and blanks its vendor and invoice;
// it stays on its invoice chain.
void ReverseJobLine(library::Workstation& ws, int record, int phaseRecord) {
    // Unlinking has two cases, since the head of the chain lives in the phase record and each
    // later link in the purchase before it. Taking 7 out of 9, 7, 4 makes record 9 point to 4.
    JobPhaseRecord phase = ReadPhase(ws, phaseRecord);
    const JobPurchaseRecord reversed = ReadPurchase(ws, record);
    if (phase.firstPurchase == record) {
        phase.firstPurchase = reversed.nextInPhase;
        WritePhase(ws, phaseRecord, phase);
    } else {
        WalkPhasePurchases(ws, phase.firstPurchase, [&](int at, const JobPurchaseRecord& r) {
            if (r.nextInPhase != record) return true;
            JobPurchaseRecord previous = r;
            previous.nextInPhase = reversed.nextInPhase;
            WritePurchase(ws, at, previous);
            return false;
        });
    }
    // Runs after the new head has been written, because it reads and rewrites the phase record. It
    // is given the copy with the vendor code still filled in, which the budget line match needs.
    UpdateJobTotals(ws, reversed, phaseRecord, true);
    JobPurchaseRecord blanked = ReadPurchase(ws, record);
    // With these two fields blank, the read-back gives no line for the record. Its nextInInvoice
    // is left as it was, so the invoice's later records can still be reached through it.
    blanked.vendorCode = std::string(6, ' ');
    blanked.invoiceNumber = std::string(6, ' ');
    WritePurchase(ws, record, blanked);
}

bool validPeriod(const std::string& suffix, int& period) {
    // The digits are checked before stoi, which would throw on letters. The casts matter because
    // isdigit is undefined for negative char values. "07" gives 7, while "7" and "00" are turned
    // down.
    if (suffix.size() != 2 || !std::isdigit(static_cast<unsigned char>(suffix[0])) ||
        !std::isdigit(static_cast<unsigned char>(suffix[1])))
        return false;
    period = std::stoi(suffix);
    return period >= 1 && period <= ledger::PeriodCount;
}

ledger::PostingLine overheadLine(const JobPostingInput& input, const library::JobHandOver& job,
                                 const std::string& account, double amount) {
    // Both sides of the overhead entry are built here and differ in account and sign of the
    // amount; the rest comes from the hand-over and the picked division and profit centre.
    ledger::PostingLine line;
    line.account = account;
    line.division = PadToWidth(input.pickedDivision, 2);
    line.profitCentre = PadToWidth(input.pickedProfitCentre, 2);
    line.amount = amount;
    ledger::DetailRecord& d = line.detail;
    d.currencyCode = library::PackInt16(4);
    d.entryDate = PadToWidth(job.documentDate, 6);
    d.comment = PadToWidth(job.vendorCode + " invoice " + job.invoiceNumber + ".", 30);
    d.reference = PadToWidth(job.vendorCode, 6) + PadToWidth(job.vendorCode, 6);
    d.invoiceNumber = library::RightJustify(job.invoiceNumber, 6);
    d.transactionType = 9;
    return line;
}

}  // namespace

// =======================================================================================
// Posting

JobPostingOutcome PostJobPurchases(library::Workstation& ws, JobPostingInput& input,
                                   const std::function<void(const std::string&)>& onLedgerLine) {
    // Runs in a fixed order: check the totals, lock, plan, check the plan, then write. The
    // refusals up to the first write leave the files as they were.
    JobPostingOutcome outcome;
    library::JobHandOver& job = ws.tail.job;
    const auto refuse = [&](const std::string& message) {
        outcome.refused = true;
        outcome.message = message;
        return outcome;
    };

    // Adjust mode posts no ledger entry: the amount to allocate is 0 whatever the tail holds.
    const double amountToAllocate = input.adjustMode ? 0 : job.amountToAllocate;
    double overheadTotal = 0;
    // With nothing to allocate the loop is skipped and overheadTotal stays 0, so no ledger entry
    // is made even if lines carry overhead.
    if (amountToAllocate != 0) {
        double lineTotal = 0;
        for (const std::string& text : input.lines) {
            const JobAllocationLine line = UnpackAllocationLine(text);
            lineTotal += line.signedAmount();
            overheadTotal += line.overhead;
        }
        // Compared in cents, since sums of binary reals drift: .1 + .2 does not equal .3 exactly.
        if (RoundReal(lineTotal, 2) != RoundReal(amountToAllocate, 2)) {
            outcome.totalsDiffer = true;
            return refuse(TotalsDifferMessage);
        }
    }
    int period = 0;
    if (!input.adjustMode && !validPeriod(job.periodSuffix, period))
        return refuse("The posting period \"" + job.periodSuffix + "\" is not valid; nothing was posted.");
    // From here on line numbers, also those in the messages, count the non-empty lines. Compacting
    // after the total check changes nothing there, as an empty line adds 0.
    CompactAllocationLines(input.lines);
    const bool ledgerEntry = amountToAllocate != 0 && overheadTotal != 0;

    // One write section for the whole invoice; the posting section's own joins it.
    library::WriteSection writes(ws.files, "VJOB");
    OpenJobPurchaseFile(ws);
    ledger::PostingSection section(ws, ledger::JobAllocationVariant(!input.adjustMode));
    section.lock(period);
    // For refusals after locking: the section is released first, and the return leaves the write
    // section uncommitted.
    const auto refuseLocked = [&](const std::string& message) {
        section.release();
        return refuse(message);
    };
    // Read under the locks because the next record number is this count plus one; another station
    // appending in between would get the same number.
    int purchaseCount = RecordsOnFile(ws, jobfile::Purchases);

    // What will be written and reversed, found under the locks before anything is written.
    std::vector<bool> paired;
    struct NewLine {
        size_t line;
        int phaseRecord;   // the phase's head is read when the record is written: earlier ones move it
    };
    std::vector<NewLine> toWrite;
    for (size_t i = 0; i < input.lines.size(); ++i) {
        // A line found unchanged is neither written nor, since its earlier twin is now paired,
        // reversed. A changed line shows up twice: its new text in toWrite and its old text among
        // the reversals.
        if (input.adjustMode && IsUnchangedLine(input.lines[i], input.readBackLines, paired)) continue;
        const JobAllocationLine line = UnpackAllocationLine(input.lines[i]);
        const JobPhasePlace place = FindJobPhase(ws, line.jobCode, line.phaseCode);
        if (!place.found())
            return refuseLocked("Line " + std::to_string(i + 1) + ": job " + library::TrimRight(line.jobCode) +
                                ", phase " + library::TrimRight(line.phaseCode) +
                                " is not on file; nothing was posted.");
        toWrite.push_back({i, place.phaseRecord});
    }
    // Needed when no grid line went through IsUnchangedLine, for example when all lines were
    // removed: the loop below indexes paired for each earlier line.
    paired.resize(input.readBackLines.size(), false);
    struct Reversal {
        int record, phaseRecord;
    };
    std::vector<Reversal> reversals;
    std::vector<int> taken;
    for (size_t k = 0; k < input.readBackLines.size(); ++k) {
        if (paired[k]) continue;
        const JobAllocationLine line = UnpackAllocationLine(input.readBackLines[k]);
        const JobPhasePlace place = FindJobPhase(ws, line.jobCode, line.phaseCode);
        const int record = place.found() ? findReversed(ws, line, place.phaseHead, job, taken) : 0;
        if (record == 0)
            return refuseLocked("Earlier line " + std::to_string(k + 1) + " (job " + library::TrimRight(line.jobCode) +
                                ", phase " + library::TrimRight(line.phaseCode) +
                                "): its job purchase record is not on file; nothing was posted.");
        taken.push_back(record);
        reversals.push_back({record, place.phaseRecord});
    }
    // Reversed records are not reused, so they free no room: each line to write needs a new
    // record. The sum is formed in long.
    if (purchaseCount < 0 || purchaseCount + static_cast<long>(toWrite.size()) > MaxJobPurchases)
        return refuseLocked("The job purchase file is full; nothing was posted.");
    std::vector<ledger::PostingLine> ledgerLines;
    if (ledgerEntry) {
        // The two lines cancel out: an overhead of 25 is posted as 25 to one account and -25 to
        // the other.
        ledgerLines.push_back(overheadLine(input, job, input.workInProcessAccount, overheadTotal));
        ledgerLines.push_back(overheadLine(input, job, input.overheadAppliedAccount, -overheadTotal));
        if (const auto problem = section.check(ledgerLines)) return refuse(problem->message);   // released
    }

    // The reversals, then the invoice's chain as it stands, then the new records.
    for (const Reversal& r : reversals) ReverseJobLine(ws, r.record, r.phaseRecord);
    outcome.reversed = static_cast<int>(reversals.size());
    int invoiceTail = 0;
    if (input.adjustMode && input.firstPurchaseRecord != 0) {
        // Runs after the reversals, so a record blanked by them no longer counts as the invoice's
        // and the last live one becomes the tail. The visitor may rewrite records during the walk
        // because the link is followed from the copy already read.
        WalkInvoicePurchases(ws, input.firstPurchaseRecord, [&](int record, const JobPurchaseRecord& r) {
            if (ofInvoice(r, job)) invoiceTail = record;
            JobPurchaseRecord cleared = r;
            cleared.salesTaxCode = ' ';
            cleared.salesTaxRate = 0;
            WritePurchase(ws, record, cleared);
            return true;
        });
    }
    for (const NewLine& w : toWrite) {
        const JobAllocationLine line = UnpackAllocationLine(input.lines[w.line]);
        JobPhaseRecord phase = ReadPhase(ws, w.phaseRecord);
        // The raised count is the number of the new record, which is appended after the last one.
        ++purchaseCount;
        JobPurchaseRecord r;
        r.jobCode = line.jobCode;
        r.phaseCode = line.phaseCode;
        r.vendorCode = PadToWidth(job.vendorCode, 6);
        r.division = PadToWidth(job.division, 2);
        r.profitCentre = PadToWidth(job.profitCentre, 2);
        r.documentDate = PadToWidth(job.documentDate, 6);
        r.purchaseType = line.purchaseType[0];
        r.accountKey = line.accountKey();
        r.amount = static_cast<float>(line.amount * line.sign());
        r.markupRate = static_cast<float>(FieldValue(line.markupText));
        r.jobCharge = static_cast<float>(FieldValue(line.jobChargeText));
        r.debitCredit = line.debitCredit;
        r.overheadAmount = line.overhead;
        // What remains of the charge after overhead and signed amount: 125 - 10 - 100 = 15.
        r.markupAmount = static_cast<float>(FieldValue(line.jobChargeText) - line.overhead - line.amount * line.sign());
        // Points to the record the next line will get. The last one written has no successor, and
        // its link is set to 0 after the loop.
        r.nextInInvoice = static_cast<int16_t>(purchaseCount + 1);
        r.comment = line.comment;
        // New purchases go in at the head of the phase's chain: the record takes over the old
        // head, then the phase points to the record.
        r.nextInPhase = phase.firstPurchase;
        r.invoiceNumber = library::RightJustify(job.invoiceNumber, 6);
        r.purchaseOrder = PadToWidth(job.purchaseOrder, 6);
        WritePurchase(ws, purchaseCount, r);
        if (outcome.firstWritten == 0) outcome.firstWritten = purchaseCount;
        outcome.lastWritten = purchaseCount;
        phase.firstPurchase = static_cast<int16_t>(purchaseCount);
        // Must come before UpdateJobTotals, which reads the phase again and saves the new totals;
        // writing this copy later would undo them.
        WritePhase(ws, w.phaseRecord, phase);
        UpdateJobTotals(ws, r, w.phaseRecord, false);
        ++outcome.written;
    }
    if (outcome.lastWritten != 0) {
        JobPurchaseRecord last = ReadPurchase(ws, outcome.lastWritten);
        last.nextInInvoice = 0;
        WritePurchase(ws, outcome.lastWritten, last);
    }
    // Joins the new records behind the last live old one. If 3, 5, 8 was the chain, 8 was reversed
    // and 20 is new, then 5 links to 20. With nothing written, firstWritten is 0 and the chain
    // ends at the tail.
    if (invoiceTail != 0) {
        JobPurchaseRecord tail = ReadPurchase(ws, invoiceTail);
        tail.nextInInvoice = static_cast<int16_t>(outcome.firstWritten);
        WritePurchase(ws, invoiceTail, tail);
    }

    if (ledgerEntry) {
        section.onLine = [&](const ledger::PostingLine& line) {
            if (onLedgerLine) onLedgerLine(line.account);
        };
        const ledger::EntryNumbers numbers = section.beginEntry();
        // Job records have been written by now, but the write section is not committed on this
        // path. Clearing the outcome takes back the counts and record numbers before the refusal
        // is filled in.
        if (const auto problem = section.postLines(ledgerLines, numbers)) {
            section.release();   // faulted: nothing of the section is applied
            outcome = {};
            return refuse(problem->message);
        }
        outcome.ledgerEntry = true;
    }
    section.release();
    // The reversals, new records, links and totals take effect together here; a return before this
    // line commits none of them.
    writes.commit();
    return outcome;
}

}  // namespace invoices
