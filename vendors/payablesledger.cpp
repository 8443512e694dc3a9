/*
 * Packs and unpacks the ledger's 128-byte records and follows a vendor's chain of them to list,
 * total or group its documents. WalkLedgerChain does the reading: ReadLedgerChain and
 * ChainOpenBalance hand it a callback that collects or sums. OpenBalance and DocumentGroups work
 * on a chain already in memory and touch no file. A walk loads record after record into the file's
 * buffer, so a caller must not expect its own contents there afterwards.
 */
#include "vendors/payablesledger.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace vendors {

using library::BytesAt;
using library::PackDouble;
using library::PackInt16;
using library::PackSingle;
using library::PadToWidth;

namespace {

struct TypeNames {
    const char* longName;
    const char* shortName;
    const char* reportCode;
};

// The index is the type code itself, so an entry cannot move; entry 0 holds the empty names that
// namesOf gives for a code outside the table.
const TypeNames typeNames[15] = {
    {"", "", ""},
    {"Invoice", "Invoice", ""},
    {"Payment", "Payment", "CK"},
    {"Debit Adjustmt", "Dr.Adj", "DN"},
    {"Credit Adjust", "Cr.Adj", "CN"},
    {"Ck Reversal", "ChkRev", "CV"},
    {"Overpayment", "OverPay", "OP"},
    {"Deposit", "DownPay", "DP"},
    {"NSF Cheque", "NSF", "NS"},
    {"G/L Posting", "StdPost", ""},
    {"Repeat Post", "RepPost", ""},
    {"Reverse Post", "RevPost", ""},
    {"Correction", "Correct", ""},
    {"Deposit", "Deposit", ""},
    {"Receiving", "Receive", ""},
};

// A sum of amounts in cents is a whole number of cents; binary fractions leave a residue
// (-100.10 + 50.05 + 50.05 is not exactly 0) that must not read as something still open.
double centsOf(double sum) { return library::RoundReal(sum, 2); }

// Codes such as 0, -1 or 15 take entry 0 and yield empty strings instead of reading past the
// table.
const TypeNames& namesOf(int code) { return typeNames[code >= 1 && code <= 14 ? code : 0]; }

}  // namespace

std::string transactionLongName(int code, const std::string& countryCode) {
    if (code == static_cast<int>(TransactionType::NsfCheque) && countryCode == "U") return "NSF Check";
    return namesOf(code).longName;
}

std::string transactionShortName(int code) { return namesOf(code).shortName; }
std::string ledgerReportCode(int code) { return namesOf(code).reportCode; }

// ---------------------------------------------------------------------------------------
// Layouts

std::string LedgerFileHeader::pack() const { return PadToWidth(PackInt16(recordCount), LedgerRecordLength); }

LedgerFileHeader LedgerFileHeader::unpack(std::string_view record) {
    return {library::UnpackInt16(BytesAt(record, 1, 2))};
}

// The order and width of the appends are the file layout: the first six fields fill 25 bytes,
// which puts entryType in bytes 26-27, where unpack looks for it.
std::string LedgerRecord::pack() const {
    std::string r;
    r.reserve(LedgerRecordLength);
    r += PadToWidth(vendorCode, 6);
    r += PadToWidth(vendorCode2, 6);
    r += PadToWidth(division, 2);
    r += PadToWidth(profitCentre, 2);
    r += PadToWidth(currencyCode, 3);
    r += PadToWidth(entryDate, 6);
    r += PackInt16(entryType);
    // Trailing blanks go first, otherwise "123   " would already be six wide and stay on the left;
    // it becomes "   123". " DEBIT" fills its six places and is unchanged.
    r += library::RightJustify(library::TrimRight(documentNumber), 6);
    r += PadToWidth(purchaseOrder, 7);
    r += library::RightJustify(library::TrimRight(referenceNumber), 6);
    r += PackDouble(amount);
    r += PackDouble(amount2);
    r += PadToWidth(comment, 30);
    r += PadToWidth(reserved14, 3);
    r += PackDouble(discountAmount);
    r += PackInt16(nextRecord);
    r += PackSingle(discountPercent);
    r += PackInt16(discountDays);
    r += PackInt16(netDays);
    r += PackInt16(dueDayOfMonth);
    // The fields end at byte 115; 13 blanks complete the record.
    r.resize(LedgerRecordLength, ' ');
    return r;
}

LedgerRecord LedgerRecord::unpack(std::string_view record) {
    using library::UnpackDouble;
    using library::UnpackInt16;
    LedgerRecord l;
    // Positions count from 1. Text fields keep their blanks, so they compare equal only to text of
    // the full field width, as " DEBIT" is.
    l.vendorCode = BytesAt(record, 1, 6);
    l.vendorCode2 = BytesAt(record, 7, 6);
    l.division = BytesAt(record, 13, 2);
    l.profitCentre = BytesAt(record, 15, 2);
    l.currencyCode = BytesAt(record, 17, 3);
    l.entryDate = BytesAt(record, 20, 6);
    l.entryType = UnpackInt16(BytesAt(record, 26, 2));
    l.documentNumber = BytesAt(record, 28, 6);
    l.purchaseOrder = BytesAt(record, 34, 7);
    l.referenceNumber = BytesAt(record, 41, 6);
    l.amount = UnpackDouble(BytesAt(record, 47, 8));
    l.amount2 = UnpackDouble(BytesAt(record, 55, 8));
    l.comment = BytesAt(record, 63, 30);
    l.reserved14 = BytesAt(record, 93, 3);
    l.discountAmount = UnpackDouble(BytesAt(record, 96, 8));
    l.nextRecord = UnpackInt16(BytesAt(record, 104, 2));
    l.discountPercent = library::UnpackSingle(BytesAt(record, 106, 4));
    l.discountDays = UnpackInt16(BytesAt(record, 110, 2));
    l.netDays = UnpackInt16(BytesAt(record, 112, 2));
    l.dueDayOfMonth = UnpackInt16(BytesAt(record, 114, 2));
    return l;
}

// Going through the packed bytes gives a record built in memory the same amount as one read back
// from the file.
double LedgerRecord::roundedAmount() const { return library::RoundFieldDouble(PackDouble(amount), 2); }

// ---------------------------------------------------------------------------------------
// Chains

int WalkLedgerChain(library::Workstation& ws, int fileNumber, int firstRecord,
                    const std::function<bool(const ChainRecord&)>& visit, bool includeVoid) {
    // Read once for the whole walk. With a count of 5 the records are 2 to 6: a link of 7 ends the
    // walk, and a chain running 2, 3, 2, 3 stops after five reads.
    const int count = ws.files.readCount(fileNumber);
    int link = firstRecord;
    int read = 0;
    // At most `count` steps: a chain holds each record once, so more steps mean a loop.
    while (link >= 2 && link <= count + 1 && read < count) {
        // The record is unpacked into its own strings before the visit, so a visitor may read
        // other records of this file without spoiling the entry it was given.
        ws.files.get(fileNumber, link);
        ChainRecord entry{link, LedgerRecord::unpack(ws.files.buffer(fileNumber).whole())};
        ++read;
        link = entry.record.nextRecord;   // taken before the record is used
        // A void record is passed over but its link has been taken, so the rest of the chain is
        // still reached.
        if (entry.record.isVoid() && !includeVoid) continue;
        if (!visit(entry)) break;
    }
    return read;
}

std::vector<ChainRecord> ReadLedgerChain(library::Workstation& ws, int fileNumber, int firstRecord,
                                         bool includeVoid) {
    std::vector<ChainRecord> chain;
    WalkLedgerChain(
        ws, fileNumber, firstRecord,
        [&](const ChainRecord& r) {
            chain.push_back(r);
            return true;
        },
        includeVoid);
    return chain;
}

double OpenBalance(const std::vector<ChainRecord>& chain) {
    double sum = 0;
    // Void records are tested for again because the chain may have been read with includeVoid.
    for (const ChainRecord& r : chain)
        if (!r.record.isVoid()) sum += r.record.roundedAmount();
    return centsOf(sum);
}

double ChainOpenBalance(library::Workstation& ws, int fileNumber, int firstRecord) {
    double sum = 0;
    WalkLedgerChain(ws, fileNumber, firstRecord, [&](const ChainRecord& r) {
        sum += r.record.roundedAmount();
        return true;
    });
    return centsOf(sum);
}

// Invoice 100 of -500.00, its payment of 200.00, two " DEBIT" records of note A and one of note B
// give three groups: the invoice and payment at -300.00, both A records, then B.
std::vector<DocumentGroup> DocumentGroups(const std::vector<ChainRecord>& chain) {
    std::vector<DocumentGroup> groups;
    std::string groupDocument;       // document number of the group's opener
    std::string groupDebitNote;      // debit-note number of a " DEBIT" group; "" otherwise
    for (const ChainRecord& r : chain) {
        if (r.record.isVoid()) continue;
        const LedgerRecord& l = r.record;
        const bool isDebit = l.documentNumber == DebitBucket;
        // The first live record opens a group whatever its type, since groups.back() below needs
        // one to exist.
        bool opens = groups.empty();
        if (l.entryType == static_cast<int16_t>(TransactionType::Invoice)) opens = true;
        // An empty groupDebitNote means that the current group is not a debit group, so a debit
        // following an invoice starts its own.
        if (isDebit && (groupDebitNote.empty() || l.referenceNumber != groupDebitNote)) opens = true;
        if (l.entryType == static_cast<int16_t>(TransactionType::NsfCheque) && l.documentNumber != groupDocument)
            opens = true;
        if (opens) {
            groups.emplace_back();
            // Set by openers alone: later records are compared with the document that began the
            // group, not with the record just before them.
            groupDocument = l.documentNumber;
            groupDebitNote = isDebit ? l.referenceNumber : std::string();
        }
        groups.back().records.push_back(r);
        groups.back().amount += l.roundedAmount();
    }
    for (DocumentGroup& g : groups) g.amount = centsOf(g.amount);
    return groups;
}

}  // namespace vendors
