/*
 * Maps the job costing files' fixed-length records to structs and links them into chains. A read
 * fetches a record into its file's buffer and unpacks it; a write packs the struct into the same
 * buffer and puts it. Links are record numbers with 0 as the end, and one shared walk follows them
 * from job to phases, from phase to budget lines and purchases, and along an invoice. The files
 * must be open on their numbers before records are read or written. A builder at the end creates a
 * small consistent set of files from a specification.
 */
#include "invoices/jobfiles.h"

#include <algorithm>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/files/datafiles.h"
#include "library/keyed/index.h"

namespace invoices {

using library::BytesAt;
using library::PackInt16;
using library::PackSingle;
using library::PadToWidth;
using library::UnpackInt16;
using library::UnpackSingle;

namespace {

// The record length given here must agree with the positions used by the pack and unpack methods
// below.
const library::OpenerSpec purchaseSpec{"JCPURSER", jobRecordLength::Purchase, {}};
const library::OpenerSpec indexSpec{"JCINDEX", jobRecordLength::Index, {}};
const library::OpenerSpec masterSpec{"JCMASTER", jobRecordLength::Master, {}};
const library::OpenerSpec phaseSpec{"JCPHASES", jobRecordLength::Phase, {}};
const library::OpenerSpec markupSpec{"JCSTDMKP", jobRecordLength::Markup, {}};
const library::OpenerSpec budgetSpec{"JCBUDDET", jobRecordLength::Budget, {}};

// A record as read, padded or cut to its length.
std::string whole(std::string_view bytes, int length) { return PadToWidth(std::string(bytes), length); }

// Writes `bytes` over the record at 1-based `position`.
void setAt(std::string& record, int position, std::string_view bytes) {
    // Replaces as many characters as it is given, so the record keeps its length. The caller must
    // bring the value to the full field width; a shorter one would leave old characters behind it.
    record.replace(static_cast<size_t>(position - 1), bytes.size(), bytes);
}

// These readers take 1-based positions, as setAt does, so the same number appears in a struct's
// unpack and pack.
float single(std::string_view record, int position) { return UnpackSingle(BytesAt(record, position, 4)); }
int16_t integer(std::string_view record, int position) { return UnpackInt16(BytesAt(record, position, 2)); }
char letter(std::string_view record, int position) { return BytesAt(record, position, 1)[0]; }

// Any record of these files (and the index's), read or written whole on its number.
template <class Record>
Record readRecord(library::Workstation& ws, int record, int number) {
    // The record passes through the buffer of its file number, and the next get on that number
    // replaces it. Unpacking at once gives the caller a struct to keep.
    ws.files.get(number, record);
    return Record::unpack(ws.files.buffer(number).whole());
}

template <class Record>
void writeRecord(library::Workstation& ws, int record, const Record& r, int number) {
    // The buffer must be filled before put, which writes what it holds.
    ws.files.buffer(number).setWhole(r.pack());
    ws.files.put(number, record);
}

// The walk every chain of these files shares: from `first` by the link `next` of each
// record, stopping at 0, outside 1..count, or after count records.
template <class Record>
int walkChain(library::Workstation& ws, int number, int first, Record (*read)(library::Workstation&, int, int),
              int16_t Record::*next, const std::function<bool(int, const Record&)>& visit) {
    const int count = RecordsOnFile(ws, number);
    int at = first;
    int visited = 0;
    // The limit on visits ends a damaged chain that runs in a circle: links 3, 5, 3 in a file of
    // ten records stop after ten visits.
    while (at >= 1 && at <= count && visited < count) {
        // The copy is taken before the visitor runs, and its link is followed afterwards. A
        // visitor can therefore rewrite the record, even its link, without changing the rest of
        // the walk.
        const Record record = read(ws, at, number);
        ++visited;
        if (!visit(at, record)) break;
        at = record.*next;
    }
    // The count includes the record at which the visitor stopped.
    return visited;
}

}  // namespace

void OpenJobPurchaseFile(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, purchaseSpec); }
void OpenJobIndex(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, indexSpec); }
void OpenJobMaster(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, masterSpec); }
void OpenJobPhaseFile(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, phaseSpec); }
void OpenStandardMarkupFile(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, markupSpec); }
void OpenJobBudgetFile(library::Workstation& ws, int number) { library::OpenWithSpec(ws, number, budgetSpec); }

int RecordsOnFile(library::Workstation& ws, int number) {
    const int length = ws.files.buffer(number).recordLength();
    // Guards the division below when the buffer has no record length.
    if (length <= 0) return 0;
    // Divided as reals so that a partial last record is rounded, not simply dropped: with records
    // of 100 bytes, 1060 bytes count as 11 and 1050 as 10, a half going to the even number.
    const double records = static_cast<double>(ws.files.lengthBytes(number)) / length;
    return library::RoundHalfEven(records);
}

// =======================================================================================
// Records

JobMasterHeader JobMasterHeader::unpack(std::string_view bytes) {
    // The whole record is kept beside the one field taken from it, so that pack can return the
    // other bytes as they were read.
    JobMasterHeader h;
    h.record = whole(bytes, jobRecordLength::Master);
    h.automaticHandOver = BytesAt(h.record, 5, 1);
    return h;
}

std::string JobMasterHeader::pack() const {
    std::string r = whole(record, jobRecordLength::Master);
    setAt(r, 5, PadToWidth(automaticHandOver, 1));
    return r;
}

std::string ReadAutomaticHandOver(library::Workstation& ws, int number) {
    // An empty file has no header record to read, so the answer is a blank.
    if (ws.files.lengthBytes(number) <= 0) return " ";
    return readRecord<JobMasterHeader>(ws, 1, number).automaticHandOver;
}

// Only the fields used here are taken out; record keeps the rest of the bytes for pack.
JobMasterRecord JobMasterRecord::unpack(std::string_view bytes) {
    JobMasterRecord j;
    j.record = whole(bytes, jobRecordLength::Master);
    j.jobCode = BytesAt(j.record, 1, 6);
    j.jobDescription = BytesAt(j.record, 7, 30);
    j.jobStatus = letter(j.record, 117);
    j.firstPhase = integer(j.record, 211);
    return j;
}

std::string JobMasterRecord::pack() const {
    // Starts from the record as read and lays the known fields over it. A job read, changed and
    // written back so keeps what the struct does not name.
    std::string r = whole(record, jobRecordLength::Master);
    setAt(r, 1, PadToWidth(jobCode, 6));
    setAt(r, 7, PadToWidth(jobDescription, 30));
    setAt(r, 117, std::string(1, jobStatus));
    setAt(r, 211, PackInt16(firstPhase));
    return r;
}

// Three links leave a phase: to the job's next phase, to its first budget line and to its newest
// purchase. The costs are 4-byte reals, which limits large totals to about seven digits.
JobPhaseRecord JobPhaseRecord::unpack(std::string_view bytes) {
    JobPhaseRecord p;
    p.record = whole(bytes, jobRecordLength::Phase);
    p.phaseCode = BytesAt(p.record, 7, 6);
    p.phaseDescription = BytesAt(p.record, 13, 30);
    p.nextPhase = integer(p.record, 138);
    p.firstBudgetLine = integer(p.record, 140);
    p.firstPurchase = integer(p.record, 146);
    p.phaseStartDate = BytesAt(p.record, 148, 6);
    p.actualCost = single(p.record, 160);
    p.remainingCost = single(p.record, 168);
    p.phaseStatus = letter(p.record, 172);
    p.unbilledCost = single(p.record, 181);
    return p;
}

std::string JobPhaseRecord::pack() const {
    // The totals and links are laid over the bytes as read, so positions between the named fields
    // survive an update of the costs.
    std::string r = whole(record, jobRecordLength::Phase);
    setAt(r, 7, PadToWidth(phaseCode, 6));
    setAt(r, 13, PadToWidth(phaseDescription, 30));
    setAt(r, 138, PackInt16(nextPhase));
    setAt(r, 140, PackInt16(firstBudgetLine));
    setAt(r, 146, PackInt16(firstPurchase));
    setAt(r, 148, PadToWidth(phaseStartDate, 6));
    setAt(r, 160, PackSingle(actualCost));
    setAt(r, 168, PackSingle(remainingCost));
    setAt(r, 172, std::string(1, phaseStatus));
    setAt(r, 181, PackSingle(unbilledCost));
    return r;
}

bool JobBudgetLine::takes(const std::string& code) const {
    // Any flag but "Y" counts as open. Both sides are padded before the first six characters are
    // compared, so code "AB" matches a reference beginning "AB" and four blanks but not one
    // beginning "ABC".
    return budgetLineClosed != 'Y' && budgetLineType == 'P' && PadToWidth(budgetReference, 12).substr(0, 6) == PadToWidth(code, 6);
}

// Positions 64 and 69 hold the rates for the default mark-up, 91 and 97 the actuals that posting
// updates; the bytes in between stay in record.
JobBudgetLine JobBudgetLine::unpack(std::string_view bytes) {
    JobBudgetLine b;
    b.record = whole(bytes, jobRecordLength::Budget);
    b.budgetLineType = letter(b.record, 19);
    b.budgetOverheadRate = single(b.record, 64);
    b.budgetMarkupRate = single(b.record, 69);
    b.budgetReference = BytesAt(b.record, 77, 12);
    b.budgetLineClosed = letter(b.record, 89);
    b.actualUnits = single(b.record, 91);
    b.nextBudgetLine = integer(b.record, 95);
    b.actualAmount = single(b.record, 97);
    return b;
}

std::string JobBudgetLine::pack() const {
    // Posting rewrites a line to change its actuals; starting from the stored bytes leaves the
    // unnamed parts of the budget line alone.
    std::string r = whole(record, jobRecordLength::Budget);
    setAt(r, 19, std::string(1, budgetLineType));
    setAt(r, 64, PackSingle(budgetOverheadRate));
    setAt(r, 69, PackSingle(budgetMarkupRate));
    setAt(r, 77, PadToWidth(budgetReference, 12));
    setAt(r, 89, std::string(1, budgetLineClosed));
    setAt(r, 91, PackSingle(actualUnits));
    setAt(r, 95, PackInt16(nextBudgetLine));
    setAt(r, 97, PackSingle(actualAmount));
    return r;
}

// The patterns are kept at their full width, including "?" and blanks, because StandardMarkup
// compares them one character at a time.
StandardMarkupRecord StandardMarkupRecord::unpack(std::string_view bytes) {
    StandardMarkupRecord m;
    m.record = whole(bytes, jobRecordLength::Markup);
    m.markupLineType = letter(m.record, 1);
    m.divisionPattern = BytesAt(m.record, 2, 2);
    m.profitCentrePattern = BytesAt(m.record, 4, 2);
    m.phasePattern = BytesAt(m.record, 6, 6);
    m.standardOverheadRate = single(m.record, 16);
    m.standardMarkupRate = single(m.record, 21);
    return m;
}

std::string StandardMarkupRecord::pack() const {
    // For a record built in code the base is whatever record holds, padded to the full length,
    // before the fields are laid over it.
    std::string r = whole(record, jobRecordLength::Markup);
    setAt(r, 1, std::string(1, markupLineType));
    setAt(r, 2, PadToWidth(divisionPattern, 2));
    setAt(r, 4, PadToWidth(profitCentrePattern, 2));
    setAt(r, 6, PadToWidth(phasePattern, 6));
    setAt(r, 16, PackSingle(standardOverheadRate));
    setAt(r, 21, PackSingle(standardMarkupRate));
    return r;
}

// Unlike the other structs this one keeps no copy of the raw record: the fields cover positions 1
// to 124 without a gap, the last being the 4-byte rate at 121.
JobPurchaseRecord JobPurchaseRecord::unpack(std::string_view bytes) {
    const std::string r = whole(bytes, jobRecordLength::Purchase);
    JobPurchaseRecord p;
    p.jobCode = BytesAt(r, 1, 6);
    p.phaseCode = BytesAt(r, 7, 6);
    p.vendorCode = BytesAt(r, 13, 6);
    p.division = BytesAt(r, 19, 2);
    p.profitCentre = BytesAt(r, 21, 2);
    p.documentDate = BytesAt(r, 23, 6);
    p.purchaseType = letter(r, 29);
    p.accountKey = BytesAt(r, 30, 10);
    p.amount = single(r, 40);
    p.markupRate = single(r, 44);
    p.jobCharge = single(r, 48);
    p.debitCredit = letter(r, 52);
    p.overheadAmount = single(r, 53);
    p.markupAmount = single(r, 57);
    p.billingFlag = letter(r, 61);
    p.billingReference = BytesAt(r, 62, 6);
    p.nextInInvoice = integer(r, 68);
    p.comment = BytesAt(r, 70, 30);
    p.billingLink = integer(r, 100);
    p.billingAmount = single(r, 102);
    p.nextInPhase = integer(r, 106);
    p.invoiceNumber = BytesAt(r, 108, 6);
    p.purchaseOrder = BytesAt(r, 114, 6);
    p.salesTaxCode = letter(r, 120);
    p.salesTaxRate = single(r, 121);
    return p;
}

std::string JobPurchaseRecord::pack() const {
    // Built by joining the fields, so their order and widths fix the positions: the 39 characters
    // before the amount put it at 40, where unpack looks for it. A change of one width shifts
    // everything after it.
    std::string r = PadToWidth(jobCode, 6) + PadToWidth(phaseCode, 6) + PadToWidth(vendorCode, 6) +
                    PadToWidth(division, 2) + PadToWidth(profitCentre, 2) + PadToWidth(documentDate, 6) +
                    std::string(1, purchaseType) + PadToWidth(accountKey, 10) + PackSingle(amount) +
                    PackSingle(markupRate) + PackSingle(jobCharge) + std::string(1, debitCredit) +
                    PackSingle(overheadAmount) + PackSingle(markupAmount) + std::string(1, billingFlag) +
                    PadToWidth(billingReference, 6) + PackInt16(nextInInvoice) + PadToWidth(comment, 30) +
                    PackInt16(billingLink) + PackSingle(billingAmount) + PackInt16(nextInPhase) +
                    PadToWidth(invoiceNumber, 6) + PadToWidth(purchaseOrder, 6) + std::string(1, salesTaxCode) +
                    PackSingle(salesTaxRate);
    // The fields make 124 characters; padding brings them to the record length that the file
    // expects.
    return PadToWidth(r, jobRecordLength::Purchase);
}

// =======================================================================================
// Reading, writing, walking

JobMasterRecord ReadJob(library::Workstation& ws, int record, int number) {
    return readRecord<JobMasterRecord>(ws, record, number);
}
JobPhaseRecord ReadPhase(library::Workstation& ws, int record, int number) {
    return readRecord<JobPhaseRecord>(ws, record, number);
}
JobBudgetLine ReadBudgetLine(library::Workstation& ws, int record, int number) {
    return readRecord<JobBudgetLine>(ws, record, number);
}
JobPurchaseRecord ReadPurchase(library::Workstation& ws, int record, int number) {
    return readRecord<JobPurchaseRecord>(ws, record, number);
}
void WriteJob(library::Workstation& ws, int record, const JobMasterRecord& job, int number) {
    writeRecord(ws, record, job, number);
}
void WritePhase(library::Workstation& ws, int record, const JobPhaseRecord& phase, int number) {
    writeRecord(ws, record, phase, number);
}
void WriteBudgetLine(library::Workstation& ws, int record, const JobBudgetLine& line, int number) {
    writeRecord(ws, record, line, number);
}
void WritePurchase(library::Workstation& ws, int record, const JobPurchaseRecord& purchase, int number) {
    writeRecord(ws, record, purchase, number);
}

// The walkers differ in the file and the link they follow. The visitor gets the record number and
// the struct and returns false to stop; a first record of 0 means an empty chain and no visit.
int WalkPhases(library::Workstation& ws, int firstPhase, const std::function<bool(int, const JobPhaseRecord&)>& visit) {
    return walkChain<JobPhaseRecord>(ws, jobfile::Phases, firstPhase, &ReadPhase, &JobPhaseRecord::nextPhase, visit);
}

int WalkBudgetLines(library::Workstation& ws, int firstLine,
                    const std::function<bool(int, const JobBudgetLine&)>& visit) {
    return walkChain<JobBudgetLine>(ws, jobfile::Budget, firstLine, &ReadBudgetLine, &JobBudgetLine::nextBudgetLine,
                                    visit);
}

// A purchase record lies on two chains at once: this one, through nextInPhase, joins the purchases
// of one phase. Posting puts new records at its head, so it runs from the newest back.
int WalkPhasePurchases(library::Workstation& ws, int firstPurchase,
                       const std::function<bool(int, const JobPurchaseRecord&)>& visit) {
    return walkChain<JobPurchaseRecord>(ws, jobfile::Purchases, firstPurchase, &ReadPurchase,
                                        &JobPurchaseRecord::nextInPhase, visit);
}

// The second chain of the same file, through nextInInvoice. It may also pass over records whose
// vendor and invoice have been blanked, so a visitor must test for those itself.
int WalkInvoicePurchases(library::Workstation& ws, int firstPurchase,
                         const std::function<bool(int, const JobPurchaseRecord&)>& visit) {
    return walkChain<JobPurchaseRecord>(ws, jobfile::Purchases, firstPurchase, &ReadPurchase,
                                        &JobPurchaseRecord::nextInInvoice, visit);
}

std::vector<StandardMarkupRecord> ReadStandardMarkups(library::Workstation& ws, int number) {
    std::vector<StandardMarkupRecord> table;
    const int count = RecordsOnFile(ws, number);
    // Returns before asking for a block of no records.
    if (count <= 0) return table;
    // The file is read in one piece from record 1, as it has no header. The table keeps the file's
    // order, which StandardMarkup needs to settle ties.
    const std::string block = ws.files.getBlock(number, 1, count);
    for (int r = 0; r < count; ++r)
        table.push_back(StandardMarkupRecord::unpack(
            std::string_view(block).substr(static_cast<size_t>(r) * jobRecordLength::Markup, jobRecordLength::Markup)));
    return table;
}

// =======================================================================================
// A ledger built by code

void BuildJobCosting(library::Workstation& ws, const JobCostingSpec& spec) {
    // Everything is written through the usual numbers, so these must be free on entry; they are
    // closed again at the end.
    OpenJobPurchaseFile(ws);
    OpenJobIndex(ws);
    OpenJobMaster(ws);
    OpenJobPhaseFile(ws);
    OpenStandardMarkupFile(ws);
    OpenJobBudgetFile(ws);

    // Record 1 of the master file is the header, so jobs start at record 2. FindJobPhase relies on
    // this when it turns down pointers below 2.
    JobMasterHeader header;
    header.automaticHandOver = spec.automaticHandOver;
    writeRecord(ws, 1, header, jobfile::Master);

    // Phases and budget lines are numbered across the whole specification, not per job. Record 1
    // holds the count, so the next one to be written is always at count + 2.
    int phaseCount = 0, budgetCount = 0;
    std::vector<library::IndexEntry> index;
    for (size_t j = 0; j < spec.jobs.size(); ++j) {
        const JobSpec& js = spec.jobs[j];
        JobMasterRecord job;
        job.jobCode = PadToWidth(js.code, 6);
        job.jobDescription = PadToWidth(js.description, 30);
        job.jobStatus = js.status;
        // The link is set before the phases are written, from the number the first will get: with
        // three phases on file in records 2 to 4, this job's first phase is record 5. A job
        // without phases gets 0.
        job.firstPhase = js.phases.empty() ? 0 : static_cast<int16_t>(phaseCount + 2);
        for (size_t p = 0; p < js.phases.size(); ++p) {
            const PhaseSpec& ps = js.phases[p];
            JobPhaseRecord phase;
            phase.phaseCode = PadToWidth(ps.code, 6);
            phase.phaseDescription = PadToWidth(ps.description, 30);
            phase.phaseStatus = ps.status;
            phase.remainingCost = ps.remainingCost;
            // phaseCount is raised only after this, so the present phase goes to phaseCount + 2
            // and its successor to phaseCount + 3. The last phase of a job ends the chain with 0.
            phase.nextPhase = p + 1 < js.phases.size() ? static_cast<int16_t>(phaseCount + 3) : 0;
            phase.firstBudgetLine = ps.budget.empty() ? 0 : static_cast<int16_t>(budgetCount + 2);
            for (size_t b = 0; b < ps.budget.size(); ++b) {
                const BudgetLineSpec& bs = ps.budget[b];
                JobBudgetLine line;
                line.budgetLineType = bs.type;
                line.budgetOverheadRate = bs.overheadRate;
                line.budgetMarkupRate = bs.markupRate;
                line.budgetReference = PadToWidth(bs.reference, 12);
                line.budgetLineClosed = bs.closed ? 'Y' : 'N';
                // Same arithmetic as for the phases: with budgetCount at 4, this line goes to
                // record 6 and links to 7.
                line.nextBudgetLine = b + 1 < ps.budget.size() ? static_cast<int16_t>(budgetCount + 3) : 0;
                // Raised before the write, so the record number is now budgetCount + 1, the same
                // record that the links above were computed for.
                ++budgetCount;
                WriteBudgetLine(ws, budgetCount + 1, line);
            }
            ++phaseCount;
            // The phase is written after its budget lines; firstBudgetLine was worked out before
            // they raised budgetCount.
            WritePhase(ws, phaseCount + 1, phase);
        }
        // Jobs keep the order of the specification in the master file; the index below is what
        // puts them in order of code.
        const int record = static_cast<int>(j) + 2;
        WriteJob(ws, record, job);
        index.push_back({job.jobCode, static_cast<int16_t>(record)});
    }
    // The headers of the phase and budget files belong to the job costing programs; here
    // they hold their count, like the other counted files.
    ws.files.writeCount(jobfile::Phases, phaseCount);
    ws.files.writeCount(jobfile::Budget, budgetCount);

    // The keys are padded to six characters, so they sort as they are stored. The specification
    // may list its jobs in any order.
    std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    // Entries start at record 2, behind the header that carries their count. The pointer in each
    // entry is the job's master record, not its place in the index.
    for (size_t i = 0; i < index.size(); ++i) writeRecord(ws, static_cast<int>(i) + 2, index[i], jobfile::Index);
    library::IndexFileHeader indexHeader;
    // FindJobPhase reads this count and passes it to the search, so it must match the number of
    // entries written.
    indexHeader.entryCount = static_cast<int16_t>(index.size());
    writeRecord(ws, 1, indexHeader, jobfile::Index);

    // Mark-up records start at record 1, matching ReadStandardMarkups, and keep the order of the
    // specification.
    for (size_t m = 0; m < spec.markups.size(); ++m)
        writeRecord(ws, static_cast<int>(m) + 1, spec.markups[m], jobfile::Markups);
    // Closes the six numbers opened at the start, so a program can open the files again on the
    // same numbers.
    for (int n : {jobfile::Purchases, jobfile::Index, jobfile::Master, jobfile::Phases, jobfile::Markups, jobfile::Budget})
        ws.files.close(n);
}

}  // namespace invoices
