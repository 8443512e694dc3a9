// The print run: collect, sort, group, gather, print, confirm the alignment, mark.
#include "cheques/chequerun.h"

#include <algorithm>
#include <map>

#include "ledger/detailchain.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "library/editors/messages.h"
#include "library/files/datafiles.h"
#include "library/keyed/keyed.h"
#include "library/printing/printing.h"
#include "library/sorts/sorts.h"
#include "library/windows/windowdraw.h"
#include "library/reports/reportframe.h"

namespace cheques {

using library::PadToWidth;
using library::RoundReal;

namespace {

constexpr const char* DebitNoteDocument = "DBNOTE";
// The mark is 22 characters long; gather takes the cheque number from bytes 24-29 of a comment
// that starts with it.
constexpr std::string_view DebitAppliedMark = "DEBIT APPLIED WITH CK#";

// Keeps the last two digits: 7 gives "07" and 123 gives "23". The fixed width keeps the fields
// behind it in place when the text goes into a key.
std::string twoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s.substr(s.size() - 2);
}

}  // namespace

ChequeWording ChequeWording::of(const std::string& countryCode) {
    if (countryCode == "B" || countryCode == "C") return {"cheque", "Cheques"};
    return {"check", "Checks"};
}

bool IsChequeEntry(const ledger::DetailRecord& e) {
    return e.journalCode == "CD" && (e.transactionType == 2 || e.transactionType == 7);
}

// The range ends are inclusive. The reference holds the vendor in bytes 1-6, the manual flag in
// byte 7 and the printed flag in byte 8. MarkChequesPrinted sets that last flag, so a printed
// cheque is left out of later runs unless reprint is "Y".
bool IsChequeSelected(const ChequeSelection& s, const ledger::DetailRecord& e) {
    const std::string vendor = library::BytesAt(e.reference, 1, 6);
    return s.startDate <= e.entryDate && e.entryDate <= s.endDate && s.startVendor <= vendor &&
           vendor <= s.stopVendor && s.startNumber <= e.chequeNumber && e.chequeNumber <= s.endNumber &&
           e.balanceKey.substr(0, 6) == s.bankAccount && (s.manual == "Y" || library::BytesAt(e.reference, 7, 1) != "Y") &&
           (s.reprint == "Y" || library::BytesAt(e.reference, 8, 1) != "Y");
}

// ---------------------------------------------------------------------------------------
// Keys

std::string ChequeSortKey::pack() const {
    // Cheque number, vendor and date lead, so that sorting puts the entries of one cheque side by
    // side; printCheque compares just this prefix. The status is byte 27, and the two record
    // numbers are binary in bytes 28-31.
    return PadToWidth(chequeNumber, 6) + PadToWidth(vendorCode, 6) + PadToWidth(entryDate, 6) +
           PadToWidth(invoiceNumber, 6) + twoDigits(period) + std::string(1, status) +
           library::PackInt16(detailRecord) + library::PackInt16(copyRecord);
}

ChequeSortKey ChequeSortKey::unpack(std::string_view bytes) {
    const std::string r = PadToWidth(std::string(bytes), Length);
    ChequeSortKey k;
    k.chequeNumber = r.substr(0, 6);
    k.vendorCode = r.substr(6, 6);
    k.entryDate = r.substr(12, 6);
    k.invoiceNumber = r.substr(18, 6);
    k.period = std::atoi(r.substr(24, 2).c_str());
    k.status = r[26];
    k.detailRecord = library::UnpackInt16(r.substr(27, 2));
    k.copyRecord = library::UnpackInt16(r.substr(29, 2));
    return k;
}

std::string StubLineKey::pack() const {
    // Orders the stub by document, then type, then reference. Only this text goes through the
    // sort, so the ledger record number at its end is what leads printCheque back to the full
    // record.
    return PadToWidth(documentNumber, 6) + PadToWidth(typeText, 2) + PadToWidth(referenceNumber, 6) +
           library::PackInt16(ledgerRecord);
}

StubLineKey StubLineKey::unpack(std::string_view bytes) {
    const std::string r = PadToWidth(std::string(bytes), Length);
    return {r.substr(0, 6), r.substr(6, 2), r.substr(8, 6), library::UnpackInt16(r.substr(14, 2))};
}

namespace {

// Key n lives at index n in memory, or at record n of VCH1 once the keys outgrew memory.
class KeyStore {
public:
    KeyStore(library::Workstation& ws, int file, int limit) : ws_(ws), file_(file), limit_(limit) {}

    int count() const { return count_; }
    bool onFile() const { return onFile_; }

    // The key that exceeds the limit first moves the earlier ones out: with a limit of 100, key
    // 101 writes keys 1 to 100 to records 1 to 100, then itself to record 101. The store does not
    // return to memory afterwards, so the dummy element 0 may be cleared too.
    void add(const ChequeSortKey& key) {
        ++count_;
        if (!onFile_ && count_ > limit_) {
            for (int n = 1; n < count_; ++n) write(n, memory_[static_cast<size_t>(n)]);
            memory_.clear();
            onFile_ = true;
        }
        if (onFile_)
            write(count_, key.pack());
        else
            memory_.push_back(key.pack());
    }
    ChequeSortKey at(int n) {
        if (!onFile_) return ChequeSortKey::unpack(memory_[static_cast<size_t>(n)]);
        ws_.files.get(file_, n);
        return ChequeSortKey::unpack(ws_.files.buffer(file_).whole());
    }
    void store(int n, const ChequeSortKey& key) {
        if (onFile_)
            write(n, key.pack());
        else
            memory_[static_cast<size_t>(n)] = key.pack();
    }
    // Both sorts use the same leading bytes, so the order does not depend on where the keys are
    // held. Afterwards n is a place in sorted order, and a key finds its detail only through
    // copyRecord.
    void sort() {
        if (onFile_)
            library::SPEHEAPS(ws_, 1, ChequeSortKey::SortLength, count_, file_, ChequeSortKey::Length);
        else
            library::SPIHEAPS(1, ChequeSortKey::SortLength, count_, memory_);
    }

private:
    void write(int n, const std::string& bytes) {
        ws_.files.buffer(file_).setWhole(bytes);
        ws_.files.put(file_, n);
    }

    library::Workstation& ws_;
    int file_;
    int limit_;
    int count_ = 0;
    bool onFile_ = false;
    std::vector<std::string> memory_ = std::vector<std::string>(1);   // [0] unused
};

// Carries one run from selection to marking. collect stores a key and a raw copy of each chosen
// entry, sortKeys brings the entries of a cheque together, printCheques takes the cheques in turn
// and markPrinted writes the printed flag back. The status in the keys is the shared record of
// progress: KeyWaiting until a cheque claims the entry, then KeyTaken, or KeyNotPrinted when an
// amount was due but no form could be printed. The layout, selection and options are held by
// reference and must outlive the run.
class ChequeRun {
public:
    ChequeRun(library::Workstation& ws, const PrintLayout& layout, const ChequeSelection& selection,
              const ChequeRunOptions& options)
        : ws_(ws), layout_(layout), sel_(selection), opt_(options), f_(options.files),
          keys_(ws, options.files.keyFile, options.maxKeysInMemory) {}

    ChequeRunOutcome run();

private:
    bool collect();
    void sortKeys();
    void printCheques();
    bool printCheque(int i, ChequeSortKey first);
    bool alignmentConfirmed();
    void markPrinted();
    void cancelLine();
    void showStatus(int row, int vendorColumn, const std::string& vendor, const std::string& date,
                    const std::string& number);
    void centred(int row, const std::string& text);

    ledger::DetailRecord copyOf(const ChequeSortKey& key);
    std::optional<int> lookUpVendor(const std::string& code);
    void gather(ChequeToPrint& cheque, const std::string& document);
    void readChain(const vendors::VendorRecord& vendor);

    library::Workstation& ws_;
    const PrintLayout& layout_;
    const ChequeSelection& sel_;
    const ChequeRunOptions& opt_;
    const ChequeRunFiles& f_;
    KeyStore keys_;
    ChequeRunOutcome out_;
    bool alignmentConfirmed_ = false;
    std::string rememberedVendor_, rememberedDocument_;
    // The chain of the vendor last paid, read once for its run of cheques, with its records
    // found by document and by record number instead of a pass over the chain each time.
    std::string chainVendor_;
    int chainFirst_ = -1;
    std::vector<vendors::ChainRecord> chain_;
    std::multimap<std::string, size_t> byDocument_;
    std::map<int, size_t> byRecord_;
};

// The closing steps run on both paths, so the pitch code and the spool call are paired even after
// a cancel. Esc while collecting skips printing and marking. Esc while printing still reaches
// markPrinted, because the cheques printed up to then need their flag.
ChequeRunOutcome ChequeRun::run() {
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, -1);
    library::SPREADY(ws_, 2, -1, 0, 23, opt_.workFiles);
    if (layout_.stored.charactersPerInch == 12) library::PrintControl(ws_, ws_.state.printerCodes[8]);
    library::draw::normalColours(ws_);
    ws_.screen.printAt(23, 12, "Collecting Vendor [      ] Date [        ] Ck# [      ]");
    if (collect()) {
        sortKeys();
        printCheques();
        markPrinted();
    } else {
        out_.cancelled = true;
    }
    if (layout_.stored.charactersPerInch == 12) library::PrintControl(ws_, ws_.state.printerCodes[9]);
    library::SPSPOOL(ws_, 1, ws_.state.spoolNumber, 0);
    return out_;
}

void ChequeRun::cancelLine() {
    library::PrintLine(ws_, library::AtColumn(26, "-" + opt_.wording.word + " Printing Cancelled-"));
}

void ChequeRun::showStatus(int row, int vendorColumn, const std::string& vendor, const std::string& date,
                           const std::string& number) {
    ws_.screen.printAt(row, vendorColumn, PadToWidth(vendor, 6));
    ws_.screen.printAt(row, vendorColumn + 14, library::FormatDateDotted(date));
    ws_.screen.printAt(row, vendorColumn + 29, PadToWidth(number, 6));
}

void ChequeRun::centred(int row, const std::string& text) {
    ws_.screen.printAt(row, 1, library::Blanks(79));
    ws_.screen.printAt(row, 1, library::CentreText(ws_, text));
    library::draw::normalColours(ws_);
}

// Every selected cheque entry of the periods of the date range; false when Esc ended it.
bool ChequeRun::collect() {
    for (int p = sel_.startPeriod; p >= 1 && p <= sel_.endPeriod && p <= ledger::PeriodCount; ++p) {
        if (library::EscapePressed(ws_)) {
            cancelLine();
            return false;
        }
        library::OpenDetailFile(ws_, f_.detailFile, twoDigits(p));
        const int count = ws_.files.readCount(f_.detailFile);
        const bool whole = ledger::ReadDetailsInBlocks(ws_, f_.detailFile, count, [&](int record, std::string_view bytes) {
            // Returning false stops the block read and comes back as whole being false. The cancel
            // line is printed here, so the test after the read adds none.
            if (library::EscapePressed(ws_)) {
                cancelLine();
                return false;
            }
            const ledger::DetailRecord e = ledger::DetailRecord::unpack(bytes);
            if (!IsChequeEntry(e) || !IsChequeSelected(sel_, e)) return true;
            showStatus(23, 31, e.reference.substr(0, 6), e.entryDate, e.chequeNumber);
            ChequeSortKey key;
            key.chequeNumber = e.chequeNumber;
            key.vendorCode = e.reference.substr(0, 6);
            key.entryDate = e.entryDate;
            key.invoiceNumber = e.invoiceNumber;
            key.period = p;
            key.status = KeyWaiting;
            key.detailRecord = static_cast<int16_t>(record);
            // Taken before add raises the count, so the third entry gets copy record 3. Sorting
            // moves the keys but not the copies, which is why the key carries the number.
            key.copyRecord = static_cast<int16_t>(keys_.count() + 1);
            keys_.add(key);
            // One file number is opened for each period in turn, so by printing time it no longer
            // reaches all the entries; copyOf reads these copies instead.
            ws_.files.buffer(f_.copyFile).setWhole(bytes);
            ws_.files.put(f_.copyFile, key.copyRecord);
            return true;
        });
        if (!whole) return false;
    }
    out_.keysCollected = keys_.count();
    return true;
}

void ChequeRun::sortKeys() {
    centred(24, "Sorting, please wait.");
    keys_.sort();
}

ledger::DetailRecord ChequeRun::copyOf(const ChequeSortKey& key) {
    ws_.files.get(f_.copyFile, key.copyRecord);
    return ledger::DetailRecord::unpack(ws_.files.buffer(f_.copyFile).whole());
}

std::optional<int> ChequeRun::lookUpVendor(const std::string& code) {
    const int count = ws_.files.readCount(f_.vendorIndex);
    const library::KeySearchResult r =
        library::SPEBINRY(ws_, library::KeySearch{6, 0, count, f_.vendorIndex, PadToWidth(code, 6)});
    if (!r.found || r.pointer < 1) return std::nullopt;
    return r.pointer;
}

void ChequeRun::printCheques() {
    ws_.screen.printAt(23, 1, library::Blanks(79));
    ws_.screen.printAt(23, 13, "Printing Vendor [      ] Date [        ] Ck# [      ]");
    const std::string cancelHint = "Press <esc> to cancel " + opt_.wording.word + " printing.";
    centred(24, cancelHint);
    for (int i = 1; i <= keys_.count(); ++i) {
        if (library::EscapePressed(ws_)) {
            cancelLine();
            out_.cancelled = true;
            return;
        }
        const ChequeSortKey key = keys_.at(i);
        // printCheque claims the keys of a cheque together, so the rest of them are passed over
        // here.
        if (key.status != KeyWaiting) continue;
        printCheque(i, key);
        // Asked after the cheque that brings formsPrinted to two or more, so a run of a single
        // form never asks.
        if (out_.formsPrinted >= 2 && !alignmentConfirmed_) {
            if (alignmentConfirmed()) {
                centred(24, cancelHint);
                continue;
            }
            centred(24, cancelHint);
            // A refusal starts the run over. The keys all wait again, including those set to
            // KeyNotPrinted, and the count and the unprinted list are emptied so that nothing is
            // reported twice. Setting i to 0 lets the loop's increment begin at key 1.
            // alignmentConfirmed_ is still false, so the question comes back after the next forms.
            for (int n = 1; n <= keys_.count(); ++n) {
                ChequeSortKey k = keys_.at(n);
                k.status = KeyWaiting;
                keys_.store(n, k);
            }
            out_.formsPrinted = 0;
            out_.unprinted.clear();
            library::SPREADY(ws_, 2, -1, 0, 24, opt_.workFiles);
            i = 0;
        }
    }
}

bool ChequeRun::alignmentConfirmed() {
    ws_.screen.printAt(24, 1, library::Blanks(79));
    int column = 0;
    std::string answer;
    std::string caption = opt_.wording.caption;
    std::transform(caption.begin(), caption.end(), caption.begin(), [](unsigned char c) { return std::tolower(c); });
    library::SPYESNO(ws_, "Are the " + caption + " alright", 24, column, -1, answer, 0);
    ws_.screen.printAt(24, 1, library::Blanks(79));
    // Only "N" refuses; another answer confirms, and is remembered for the rest of the run.
    if (answer == "N") return false;
    alignmentConfirmed_ = true;
    return true;
}

// One cheque from its first waiting key i: its keys are the ones that follow with the same
// cheque number, vendor and date (adjacent once sorted).
bool ChequeRun::printCheque(int i, ChequeSortKey first) {
    ChequeToPrint cheque;
    cheque.chequeNumber = first.chequeNumber;
    cheque.vendorCode = first.vendorCode;
    cheque.chequeDate = first.entryDate;
    // Cleared for each cheque, or a second cheque for the same vendor and document would get no
    // stub lines.
    rememberedVendor_.clear();
    rememberedDocument_.clear();
    const std::string prefix = first.pack().substr(0, ChequeSortKey::ChequeLength);
    showStatus(23, 30, cheque.vendorCode, cheque.chequeDate, cheque.chequeNumber);

    std::optional<int> vendorRecord;
    bool vendorLooked = false;
    std::vector<int> taken;
    for (int j = i; j <= keys_.count(); ++j) {
        ChequeSortKey key = j == i ? first : keys_.at(j);
        if (key.pack().compare(0, ChequeSortKey::ChequeLength, prefix) != 0) break;
        if (key.status != KeyWaiting) continue;
        const ledger::DetailRecord entry = copyOf(key);
        const std::string document = entry.transactionType == 7 ? DebitNoteDocument : key.invoiceNumber;
        // Subtracting turns the sign: entries of -100.00 and -50.25 make a cheque of 150.25.
        // Rounding at each step keeps binary fractions from building up before the tests against
        // zero.
        cheque.amount = RoundReal(cheque.amount - entry.amount, 2);
        // Claimed before it is known whether a form will print; the branch for an unprintable
        // cheque below undoes this through taken.
        key.status = KeyTaken;
        keys_.store(j, key);
        taken.push_back(j);
        if (cheque.isCash()) continue;
        if (!vendorLooked) {
            // The vendor and its chain are read once for the whole cheque.
            vendorLooked = true;
            vendorRecord = lookUpVendor(cheque.vendorCode);
            if (vendorRecord) {
                ws_.files.get(f_.vendorFile, *vendorRecord);
                cheque.vendor = vendors::VendorRecord::unpack(ws_.files.buffer(f_.vendorFile).whole());
                readChain(*cheque.vendor);
            }
        }
        if (cheque.vendor) gather(cheque, document);
    }
    // Only the packed keys are sorted, numbered from 1. Each then finds its ledger record through
    // byRecord_, which still describes this vendor's chain because no other chain is read in
    // between.
    std::vector<std::string> lines(1);
    for (const StubLine& s : cheque.stubLines) lines.push_back(s.key.pack());
    library::SPIHEAPS(1, StubLineKey::SortLength, static_cast<int>(cheque.stubLines.size()), lines);
    std::vector<StubLine> sorted;
    for (size_t n = 1; n < lines.size(); ++n) {
        const StubLineKey k = StubLineKey::unpack(lines[n]);
        sorted.push_back({k, chain_.at(byRecord_.at(k.ledgerRecord)).record});
    }
    cheque.stubLines = std::move(sorted);

    cheque.firstEntry = copyOf(first);
    const bool printable = cheque.isCash() || !cheque.stubLines.empty();
    // A total of zero or less prints nothing, yet its keys stay KeyTaken and are marked with the
    // rest, as when entries of -80.00 and 80.00 cancel out.
    if (printable && cheque.amount > 0) {
        PrintChequeForm(ws_, layout_, cheque, out_.formsPrinted);
        return true;
    }
    if (cheque.amount > 0) {
        // Nothing was printed for a cheque that pays: its entries stay unmarked.
        for (int j : taken) {
            ChequeSortKey k = keys_.at(j);
            k.status = KeyNotPrinted;
            keys_.store(j, k);
        }
        out_.unprinted.push_back({cheque.chequeNumber, cheque.vendorCode, cheque.chequeDate});
    }
    return false;
}

// The vendor's chain, unless it is the one already held: consecutive cheques of one vendor
// (the keys are sorted by vendor) share one read.
void ChequeRun::readChain(const vendors::VendorRecord& vendor) {
    // Keys sort by cheque number before vendor, so the held chain is reused when neighbouring
    // cheques pay the same vendor. Comparing the first ledger record as well forces a new read if
    // the chain starts elsewhere.
    if (chainVendor_ == vendor.vendorCode && chainFirst_ == vendor.firstLedgerRecord) return;
    chainVendor_ = vendor.vendorCode;
    chainFirst_ = vendor.firstLedgerRecord;
    chain_ = vendors::ReadLedgerChain(ws_, f_.ledgerFile, vendor.firstLedgerRecord);
    // Both indexes hold positions in chain_, so they have to be rebuilt whenever it is replaced.
    byDocument_.clear();
    byRecord_.clear();
    for (size_t n = 0; n < chain_.size(); ++n) {
        byDocument_.emplace(chain_[n].record.documentNumber, n);   // equal keys keep chain order
        byRecord_[chain_[n].recordNumber] = n;
    }
}

// The ledger lines of one paid document, from the vendor's chain.
void ChequeRun::gather(ChequeToPrint& cheque, const std::string& document) {
    // A second entry for the document just gathered must not repeat its stub lines. Only the last
    // document is remembered, so this relies on such entries being neighbours.
    if (rememberedVendor_ == cheque.vendorCode && rememberedDocument_ == document) return;
    std::vector<const vendors::ChainRecord*> takenRecords;
    for (auto [at, end] = byDocument_.equal_range(document); at != end; ++at) {
        const vendors::ChainRecord& c = chain_[at->second];
        if (c.record.entryDate <= cheque.chequeDate) takenRecords.push_back(&c);
    }
    // Debit notes are also looked for in the debit bucket, where only entries of type 7 count.
    if (document == DebitNoteDocument)
        for (auto [at, end] = byDocument_.equal_range(std::string(vendors::DebitBucket)); at != end; ++at) {
            const vendors::ChainRecord& c = chain_[at->second];
            if (c.record.entryType == 7 && c.record.entryDate <= cheque.chequeDate) takenRecords.push_back(&c);
        }
    if (!takenRecords.empty()) {
        rememberedVendor_ = cheque.vendorCode;
        rememberedDocument_ = document;
    }
    for (const vendors::ChainRecord* c : takenRecords) {
        const vendors::LedgerRecord& r = c->record;
        const std::string type = twoDigits(r.entryType);
        // One byte separates the 22-character mark from the number. The number found serves only
        // the range test below; the sort key keeps the record's own referenceNumber.
        const std::string reference = r.comment.compare(0, DebitAppliedMark.size(), DebitAppliedMark) == 0
                                          ? library::BytesAt(r.comment, 24, 6)
                                          : PadToWidth(r.referenceNumber, 6);
        // Types 01 and 07 stay whatever their reference. Others stay only if it lies in the cheque
        // number range of the whole run, which can be wider than this one cheque.
        if (type != "01" && type != "07" && !(sel_.startNumber <= reference && reference <= sel_.endNumber)) continue;
        StubLineKey key{PadToWidth(r.documentNumber, 6), type, PadToWidth(r.referenceNumber, 6),
                        static_cast<int16_t>(c->recordNumber)};
        cheque.stubLines.push_back({key, r});
    }
}

void ChequeRun::markPrinted() {
    std::vector<ChequeSortKey> taken;
    // Reads the final status, so after a restart only the last pass counts, and after a cancel the
    // keys still waiting are left out.
    for (int n = 1; n <= keys_.count(); ++n) {
        const ChequeSortKey k = keys_.at(n);
        if (k.status == KeyTaken) taken.push_back(k);
    }
    out_.entriesMarked = MarkChequesPrinted(ws_, f_.detailFile, taken);
}

}  // namespace

ChequeRunOutcome PrintChequeRun(library::Workstation& ws, const PrintLayout& layout, const ChequeSelection& selection,
                                const ChequeRunOptions& options) {
    return ChequeRun(ws, layout, selection, options).run();
}

int MarkChequesPrinted(library::Workstation& ws, int detailFile, std::vector<ChequeSortKey> taken) {
    // One lock and one journaled section of each period's file for all its marks.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const ChequeSortKey& a, const ChequeSortKey& b) { return a.period < b.period; });
    int marked = 0;
    // The inner loop advances i through one period, so each period's file is opened and locked
    // once: periods 3, 5, 3 are sorted to 3, 3, 5 and take two passes.
    for (size_t i = 0; i < taken.size();) {
        const int period = taken[i].period;
        library::OpenDetailFile(ws, detailFile, twoDigits(period));
        ws.files.lock(detailFile);
        {
            library::WriteSection section(ws.files, "VCHQ");
            for (; i < taken.size() && taken[i].period == period; ++i) {
                const ChequeSortKey& key = taken[i];
                // Read again under the lock: a posting may have chained a detail behind this one.
                ws.files.get(detailFile, key.detailRecord);
                ledger::DetailRecord e = ledger::DetailRecord::unpack(ws.files.buffer(detailFile).whole());
                // Keeps the vendor and the manual flag in bytes 1-7, sets byte 8 and blanks bytes
                // 9-12: "ABC123N" becomes "ABC123NY" and four blanks.
                e.reference = PadToWidth(e.reference, 12).substr(0, 7) + "Y" + std::string(4, ' ');
                ws.files.buffer(detailFile).setWhole(e.pack());
                ws.files.put(detailFile, key.detailRecord);
                ++marked;
            }
            // Committed once per period, before the section goes out of scope; the unlock follows
            // that scope, so the lock covers the whole section.
            section.commit();
        }
        ws.files.unlock(detailFile);
    }
    return marked;
}

}  // namespace cheques
