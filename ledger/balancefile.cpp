/*
 * Converts balance and detail records between fixed-width bytes and structs, and adds postings to
 * the cumulative period balances. A posting program unpacks a balance record, rolls the amount
 * forward through its cells and packs it again. The cell layout changes after period 12, so
 * offsets, widths and the budget field all depend on the period. The pack methods join fields in
 * layout order without offsets, so a changed width or order would shift everything behind it.
 */
#include "ledger/balancefile.h"

#include <algorithm>
#include <cstdio>

#include "library/core/bytes.h"
#include "library/core/prelude.h"

namespace ledger {

using library::BytesAt;
using library::PackDouble;
using library::PackInt16;
using library::PackSingle;
using library::PadToWidth;
using library::RightJustify;
using library::UnpackDouble;
using library::UnpackInt16;
using library::UnpackSingle;

// =======================================================================================
// Periods

int FiscalYearOfPeriod(int period) { return period <= 12 ? 1 : period <= 24 ? 2 : 3; }

int LastRollPeriod(int period, bool incomeStatement) {
    if (!incomeStatement) return PeriodCount;
    // Period 15 lies in year 2 and gives 24, so an income-statement posting never reaches the next
    // year's cells.
    return 12 * FiscalYearOfPeriod(period);
}

std::string PeriodSuffix(int period) {
    char text[8];
    // The clamp keeps the suffix at two digits: 7 gives "07", 120 gives "99" and a negative period
    // "00".
    std::snprintf(text, sizeof text, "%02d", std::clamp(period, 0, 99));
    return text;
}

// =======================================================================================
// Balance file

BalanceFileHeader BalanceFileHeader::unpack(std::string_view record) {
    BalanceFileHeader h;
    h.recordCount = UnpackInt16(BytesAt(record, 1, 2));
    h.lastPurgeDate = BytesAt(record, 3, 6);
    h.rest = BytesAt(record, 9, BalanceRecordLength - 8);
    return h;
}

std::string BalanceFileHeader::pack() const {
    return PackInt16(recordCount) + PadToWidth(lastPurgeDate, 6) + PadToWidth(rest, BalanceRecordLength - 8);
}

// Cell 12 starts at 19 + 12 * 11 = 151 and ends at 162, just before cell 13 at 163. Cell 36 starts
// at 163 + 20 * 23 = 623 and ends at 642, the end of the record.
int BalanceRecord::cellOffset(int period) { return period <= 12 ? 19 + 12 * (period - 1) : 163 + 20 * (period - 13); }

BalanceRecord BalanceRecord::create(std::string_view balanceKey) {
    BalanceRecord r;
    r.balanceKey = PadToWidth(std::string(balanceKey), 10);
    return r;
}

BalanceRecord BalanceRecord::unpack(std::string_view record) {
    BalanceRecord r;
    r.balanceKey = BytesAt(record, 1, 10);
    r.carryForward = UnpackDouble(BytesAt(record, 11, 8));
    for (int p = 1; p <= PeriodCount; ++p) {
        const std::string cell = BytesAt(record, cellOffset(p), cellWidth(p));
        PeriodCell& c = r.cells[p];
        // The offset moves past the budget, so the same three reads serve both cell widths.
        // Budgets of periods 1-12 are not stored and stay 0.
        const int at = p <= 12 ? 0 : 8;   // the 20-byte cells carry the budget in front
        if (p > 12) c.budget = UnpackDouble(cell.substr(0, 8));
        c.balance = UnpackDouble(cell.substr(at, 8));
        c.firstDetail = UnpackInt16(cell.substr(at + 8, 2));
        c.lastDetail = UnpackInt16(cell.substr(at + 10, 2));
    }
    return r;
}

std::string BalanceRecord::pack() const {
    std::string out = PadToWidth(balanceKey, 10) + PackDouble(carryForward);
    for (int p = 1; p <= PeriodCount; ++p) {
        const PeriodCell& c = cells[p];
        // A budget set in cells 1-12 is dropped here, because those cells have no bytes for it.
        if (p > 12) out += PackDouble(c.budget);
        out += PackDouble(c.balance) + PackInt16(c.firstDetail) + PackInt16(c.lastDetail);
    }
    return out;
}

// A posting of 100 in period 15 adds 100 to cells 15-24 of an income-statement account and to
// cells 15-36 of a balance-sheet account. The carry-forward is not touched.
void RollForward(BalanceRecord& record, int period, double amount, bool incomeStatement, CellSums sums) {
    const int last = LastRollPeriod(period, incomeStatement);
    const double added = sums == CellSums::Rounded ? library::RoundReal(amount, 2) : amount;
    // Starting at 1 or later keeps the unused cell 0 out of the sums; a period above 36 changes no
    // cell.
    for (int q = std::max(period, 1); q <= last; ++q) {
        double& balance = record.cells[q].balance;
        // In Rounded mode both terms are rounded before adding: 10.004 plus 5.004 becomes 15.00,
        // where the unrounded sum is 15.008.
        balance = (sums == CellSums::Rounded ? library::RoundReal(balance, 2) : balance) + added;
    }
}

// The fixed widths keep the parts apart: account 1000 in pair 01/10 gives "1000  0110".
std::string BalanceKey(std::string_view account, std::string_view division, std::string_view profitCentre) {
    return PadToWidth(std::string(account), 6) + PadToWidth(std::string(division), 2) +
           PadToWidth(std::string(profitCentre), 2);
}

// =======================================================================================
// Detail files

DetailFileHeader DetailFileHeader::unpack(std::string_view record) {
    DetailFileHeader h;
    // A detail file without a header record counts as having no details and all counters at 0.
    if (record.empty()) return h;
    h.recordCount = UnpackInt16(BytesAt(record, 1, 2));
    // The seven counters start at bytes 3, 7 and so on to 27, and end at byte 30, just before the
    // tail.
    for (int i = 1; i <= 7; ++i) h.counter[i] = UnpackSingle(BytesAt(record, 3 + 4 * (i - 1), 4));
    h.tail = BytesAt(record, 31, DetailRecordLength - 30);
    return h;
}

std::string DetailFileHeader::pack() const {
    std::string out = PackInt16(recordCount);
    for (int i = 1; i <= 7; ++i) out += PackSingle(counter[i]);
    return out + PadToWidth(tail, DetailRecordLength - 30);
}

DetailRecord DetailRecord::unpack(std::string_view record) {
    DetailRecord d;
    d.balanceKey = BytesAt(record, 1, 10);
    d.currencyCode = BytesAt(record, 11, 2);
    d.sourceLedger = BytesAt(record, 13, 2);
    d.entryDate = BytesAt(record, 15, 6);
    d.entryNumber = UnpackSingle(BytesAt(record, 21, 4));
    d.amount = UnpackDouble(BytesAt(record, 25, 8));
    d.comment = BytesAt(record, 33, 30);
    d.reference = BytesAt(record, 63, 12);
    d.journalCode = BytesAt(record, 75, 2);
    d.journalSequence = UnpackSingle(BytesAt(record, 77, 4));
    d.invoiceNumber = BytesAt(record, 81, 6);
    d.chequeNumber = BytesAt(record, 87, 6);
    d.transactionType = UnpackInt16(BytesAt(record, 93, 2));
    d.discountAmount = UnpackDouble(BytesAt(record, 95, 8));
    d.invoiceDate = BytesAt(record, 103, 6);
    d.invoiceBalance = UnpackDouble(BytesAt(record, 109, 8));
    d.otherAmount = UnpackDouble(BytesAt(record, 117, 8));
    d.amount4 = UnpackDouble(BytesAt(record, 125, 8));
    d.amount5 = UnpackDouble(BytesAt(record, 133, 8));
    d.reserved20 = BytesAt(record, 141, 7);
    d.reserved21 = BytesAt(record, 148, 3);
    d.nextDetail = UnpackInt16(BytesAt(record, 151, 2));
    return d;
}

// The 22 fields add up to 152 bytes and end with the chain pointer at 151-152. Invoice and cheque
// numbers are padded on the left, unlike the other text fields, so a number set without leading
// blanks reads back with them.
std::string DetailRecord::pack() const {
    return PadToWidth(balanceKey, 10) + PadToWidth(currencyCode, 2) + PadToWidth(sourceLedger, 2) +
           PadToWidth(entryDate, 6) + PackSingle(entryNumber) + PackDouble(amount) + PadToWidth(comment, 30) +
           PadToWidth(reference, 12) + PadToWidth(journalCode, 2) + PackSingle(journalSequence) +
           RightJustify(invoiceNumber, 6) + RightJustify(chequeNumber, 6) + PackInt16(transactionType) +
           PackDouble(discountAmount) + PadToWidth(invoiceDate, 6) + PackDouble(invoiceBalance) +
           PackDouble(otherAmount) + PackDouble(amount4) + PackDouble(amount5) + PadToWidth(reserved20, 7) +
           PadToWidth(reserved21, 3) + PackInt16(nextDetail);
}

}  // namespace ledger
