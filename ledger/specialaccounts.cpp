/*
 * Turns the 17-byte records of the special accounts file into structs and back, and judges whether
 * a ledger account may fill a given special role. ReadSpecialAccounts drives the reading: the
 * header gives the number of product-line pairs, then the specials and the pairs are fetched by
 * record number and cut up by the unpack methods. The pack methods rebuild the same byte
 * positions, so a field's width has to change in both directions together. Names and kind rules
 * come from one constant table indexed by special number.
 */
#include "ledger/specialaccounts.h"

#include <algorithm>

#include "ledger/accountfile.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"

namespace ledger {

using library::BytesAt;
using library::PackInt16;
using library::PadToWidth;
using library::UnpackInt16;

namespace {

constexpr SpecialKind BS = SpecialKind::BalanceSheet;
constexpr SpecialKind IS = SpecialKind::IncomeStatement;
// Neither kind test in SpecialAccountRuleMessage matches Either, so such a special accepts balance
// sheet and income statement accounts alike.
constexpr SpecialKind Either = SpecialKind::Either;

// The names for country "C" (and every code but "B" and "U"), then "B", then "U".
constexpr std::array<SpecialAccountInfo, SpecialAccountCount + 1> specials{{
    {0, "", "", "", Either, 0},
    {1, "Bank - 1 (cash)", "Bank - 1 (cash)", "Bank - 1 (cash)", BS, 0},
    {2, "Bank - 2 (cash)", "Bank - 2 (cash)", "Bank - 2 (cash)", BS, 0},
    {3, "Bank - 3 (cash)", "Bank - 3 (cash)", "Bank - 3 (cash)", BS, 0},
    {4, "Accounts payable", "Accounts payable", "Accounts payable", BS, 0},
    {5, "Discount taken (A/P)", "Discount taken (A/P)", "Discount taken (A/P)", IS, 0},
    {6, "Accounts receivable", "Accounts receivable", "Accounts receivable", BS, 0},
    {7, "Discount given (A/R)", "Discount given (A/R)", "Discount given (A/R)", IS, 0},
    {8, "Prov. sales tax payable", "City tax", "City tax", BS, 0},
    {9, "GST payable", "VAT payable", "State tax payable", BS, 0},
    {10, "GST credit", "VAT refund", "State tax refund", BS, 0},
    {11, "Finance charges received", "Finance charges received", "Finance charges received", IS, 0},
    {12, "Inventory", "Inventory", "Inventory", BS, 0},
    {13, "Net profit balancing", "Net profit balancing", "Net profit balancing", BS, 14},
    {14, "Retained earnings", "Retained earnings", "Retained earnings", BS, 13},
    {15, "Currency holding", "Currency holding", "Currency holding", Either, 0},
    {16, "Finance charges paid", "Finance charges paid", "Finance charges paid", IS, 0},
    {17, "Deposits from customers", "Deposits from customers", "Deposits from customers", BS, 0},
    {18, "Deposits to vendors", "Deposits to vendors", "Deposits to vendors", BS, 0},
    {19, "Accrued accounts payable", "Accrued accounts payable", "Accrued accounts payable", BS, 0},
    {20, "Federal withholding tax", "Federal withholding tax", "Federal withholding tax", BS, 0},
    {21, "Quebec withholding tax", "Quebec withholding tax", "State withholding tax", BS, 0},
    {22, "UIC payable", "UIC payable", "FUTA payable", BS, 0},
    {23, "CPP payable", "CPP payable", "FICA payable", BS, 0},
    {24, "QPP payable", "QPP payable", "City withholding tax", BS, 0},
    {25, "Quebec health insurance", "Quebec health insurance", "State unemployment payable", BS, 0},
    {26, "Accrued vacation pay", "Accrued vacation pay", "Accrued vacation pay", BS, 0},
    {27, "Payroll bank", "Payroll bank", "Payroll bank", BS, 0},
    {28, "Employees' arrears", "Employees' arrears", "Employees' arrears", BS, 0},
    {29, "Work in process", "Work in process", "Work in process", BS, 0},
    {30, "Overhead applied", "Overhead applied", "Overhead applied", Either, 0},
    {31, "EHT payable", "EHT payable", "City unemployment payable", BS, 0},
    {32, "Payroll clearing", "Payroll clearing", "Payroll clearing", BS, 0},
}};

}  // namespace

// =======================================================================================
// Records

SpecialAccountsHeader SpecialAccountsHeader::unpack(std::string_view record) {
    SpecialAccountsHeader h;
    // The count is a little-endian 16-bit integer: bytes 3 and 0 give 3 pairs. It is signed, so a
    // damaged record can yield a negative value here; the range is enforced by the reader, not by
    // unpack.
    h.pairCount = UnpackInt16(BytesAt(record, 1, 2));
    h.rest = BytesAt(record, 3, 15);
    return h;
}

// Two count bytes plus 15 filler bytes make up the 17-byte record.
std::string SpecialAccountsHeader::pack() const { return PackInt16(pairCount) + PadToWidth(rest, 15); }

// Both conditions matter: a number without the mark is ignored, and a marked record with six
// blanks counts as cleared. A number that is returned keeps its padding, such as "1110  ", so pad
// the other side before comparing.
std::string SpecialAccountRecord::account() const {
    if (setMark != '@' || accountNumber == "      ") return {};
    return accountNumber;
}

// Passing an empty account clears a special: the record is still marked "@" but holds six blanks,
// which account() reports as not set.
SpecialAccountRecord SpecialAccountRecord::written(std::string_view account) {
    SpecialAccountRecord r;
    r.setMark = '@';
    r.accountNumber = PadToWidth(std::string(account), 6);
    return r;
}

SpecialAccountRecord SpecialAccountRecord::unpack(std::string_view record) {
    SpecialAccountRecord r;
    // Indexing an empty view is undefined, so an empty record gets a blank mark and therefore
    // reads as not set.
    r.setMark = record.empty() ? ' ' : record[0];
    r.accountNumber = BytesAt(record, 2, 6);
    r.rest = BytesAt(record, 8, 10);
    return r;
}

// Widths 1 + 6 + 10 give 17 bytes, in the order unpack reads them.
std::string SpecialAccountRecord::pack() const {
    return std::string(1, setMark) + PadToWidth(accountNumber, 6) + PadToWidth(rest, 10);
}

// Each start follows from the widths before it: 1, then 1 + 3 = 4, 4 + 6 = 10 and 10 + 6 = 16,
// with the last field ending at byte 17. Widening one field moves those after it, here and in
// pack.
ProductLinePair ProductLinePair::unpack(std::string_view record) {
    ProductLinePair p;
    p.productLine = BytesAt(record, 1, 3);
    p.salesAccount = BytesAt(record, 4, 6);
    p.costAccount = BytesAt(record, 10, 6);
    p.profitCentre = BytesAt(record, 16, 2);
    return p;
}

std::string ProductLinePair::pack() const {
    return PadToWidth(productLine, 3) + PadToWidth(salesAccount, 6) + PadToWidth(costAccount, 6) +
           PadToWidth(profitCentre, 2);
}

// =======================================================================================
// Names and kind rules

const SpecialAccountInfo& SpecialAccountDescription(int k) {
    // The table position equals the special's number, so rows must stay in number order. Clamping
    // keeps a bad k inside the array: 40 yields special 32, and -1 yields entry 0, which has empty
    // names and accepts either kind.
    return specials[static_cast<size_t>(std::clamp(k, 0, SpecialAccountCount))];
}

std::string_view SpecialAccountName(int k, std::string_view countryCode) {
    const SpecialAccountInfo& info = SpecialAccountDescription(k);
    // Only an exact "B" or "U" selects another name; an empty or lower-case code falls through.
    // Special 9 is "VAT payable" for "B", "State tax payable" for "U" and "GST payable" otherwise.
    if (countryCode == "B") return info.nameB;
    if (countryCode == "U") return info.nameU;
    return info.name;
}

std::string SpecialAccountRuleMessage(int k, const AccountRecord& account, std::string_view accountNumber,
                                      const std::array<std::string, SpecialAccountCount + 1>& chosen) {
    if (account.accountType == 'H') return "This is a heading account.";
    if (account.accountType == 'T') return "This is a total account.";
    // Both sides of the comparisons below are padded to six, so "3220" and "3220  " count as the
    // same account.
    const std::string number = PadToWidth(std::string(accountNumber), 6);
    // A special not yet chosen becomes six blanks, which no nonblank account number can equal.
    auto chosenAs = [&](int other) { return PadToWidth(chosen[static_cast<size_t>(other)], 6); };
    // The two specials are checked in both directions, each against the other's current choice, so
    // the clash is caught whichever of them is being entered.
    if (k == special::RetainedEarnings && number == chosenAs(special::NetProfitBalancing)) {
        return "This account must be different from net profit account";
    }
    if (k == special::NetProfitBalancing && number == chosenAs(special::RetainedEarnings)) {
        return "This account must be different from retained earnings";
    }
    const SpecialKind kind = SpecialAccountDescription(k).kind;
    if (kind == SpecialKind::IncomeStatement && account.statementType != 'I') {
        return "This must be an income statement account.";
    }
    if (kind == SpecialKind::BalanceSheet && account.statementType != 'B') {
        return "This must be a balance sheet account.";
    }
    // An empty text means that no rule was broken; callers test for that rather than for a
    // separate flag.
    return {};
}

// =======================================================================================
// Reading

SpecialAccounts ReadSpecialAccounts(library::Workstation& ws, int fileNumber) {
    SpecialAccounts out;
    // Without this return an empty file would be asked for record 1. The result keeps its
    // defaults: no pairs and empty strings for the specials.
    if (ws.files.lengthBytes(fileNumber) == 0) return out;
    ws.files.get(fileNumber, 1);
    // The count has to be taken before the next get, because the same file buffer is used for the
    // records that follow. Two blank bytes would read as 8224, which the clamp turns into 36; a
    // negative count becomes 0.
    const int count = SpecialAccountsHeader::unpack(ws.files.buffer(fileNumber).whole()).pairCount;
    // The table holds at most 36 pairs; a larger count cannot have been written by its editor.
    out.pairCount = std::clamp(count, 0, MaxProductLinePairs);
    for (int k = 1; k <= SpecialAccountCount; ++k) {
        // Record 1 is the header, so special 1 comes from record 2 and special 32 from record 33.
        // Entry 0 of the accounts is left empty.
        ws.files.get(fileNumber, k + 1);
        out.accounts[static_cast<size_t>(k)] = SpecialAccountRecord::unpack(ws.files.buffer(fileNumber).whole()).account();
    }
    for (int i = 1; i <= out.pairCount; ++i) {
        // Pair 1 is at 50 - 1 + 1 = 50 and pair 36 at 85. In the vector, pair i ends up at index i
        // - 1.
        ws.files.get(fileNumber, FirstPairRecord - 1 + i);
        out.pairs.push_back(ProductLinePair::unpack(ws.files.buffer(fileNumber).whole()));
    }
    return out;
}

}  // namespace ledger
