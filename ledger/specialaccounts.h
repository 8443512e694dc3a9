#pragma once
// The special accounts: GLSPACCT, 17-byte records.
//
// Thirty-two general ledger accounts play a fixed role for the other programs: the banks,
// the payables control account, discounts, taxes, retained earnings and the rest of the
// list below. Special account k lives in record k + 1, marked "@" once written; a record
// without the mark, or with six blank account bytes, is not set. Beside them the file holds
// the product-line table: pairs of a sales and a cost-of-goods-sold account per product
// line with the profit centre both share, in records 50 .. 49 + pairCount.
//
// Layout:
//
//   record 1         SpecialAccountsHeader  1-2 pairCount, 3-17 blank
//   records 2-33     SpecialAccountRecord   1 "@", 2-7 account number, 8-17 blank
//   records 34-49    not used
//   records 50-85    ProductLinePair        1-3 product line, 4-9 sales, 10-15 cost, 16-17 profit centre
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
}

namespace ledger {

struct AccountRecord;

inline constexpr int SpecialAccountsRecordLength = 17;
inline constexpr int SpecialAccountCount = 32;
inline constexpr int FirstPairRecord = 50;
inline constexpr int MaxProductLinePairs = 36;   // two table pages of 18 lines

// Record 1.
struct SpecialAccountsHeader {
    int16_t pairCount = 0;                    // 1-2  ProductLinePair records 50 .. 49 + pairCount
    std::string rest = std::string(15, ' ');  // 3-17 blank

    static SpecialAccountsHeader unpack(std::string_view record);
    std::string pack() const;
};

// Records 2-33: special account k in record k + 1.
struct SpecialAccountRecord {
    char setMark = ' ';                          // 1    "@" once the record has been written
    std::string accountNumber = "      ";        // 2-7  blank-padded; six blanks = not set
    std::string rest = std::string(10, ' ');     // 8-17 blank

    // The account when the record is marked and the number not blank; "" otherwise.
    std::string account() const;
    bool isSet() const { return !account().empty(); }

    // What the special-accounts program writes: "@", the number (blank for a cleared one), blanks.
    static SpecialAccountRecord written(std::string_view account);

    static SpecialAccountRecord unpack(std::string_view record);
    std::string pack() const;
};

// Records 50 onward.
struct ProductLinePair {
    std::string productLine = "   ";     // 1-3   product line code; "?" is a wild card; "???" the catch-all pair
    std::string salesAccount = "      "; // 4-9   sales account number
    std::string costAccount = "      ";  // 10-15 cost of goods sold account number
    std::string profitCentre = "  ";     // 16-17 profit centre shared by both accounts

    static ProductLinePair unpack(std::string_view record);
    std::string pack() const;
};

// ---------------------------------------------------------------------------------------
// The list of specials

// The kind of account a special must be.
enum class SpecialKind {
    BalanceSheet,
    IncomeStatement,
    Either,
};

struct SpecialAccountInfo {
    int number;                  // k = 1..32 (record k + 1)
    std::string_view name;       // the name on the screen for country "C" and every code but "B" and "U"
    std::string_view nameB;      // country "B"
    std::string_view nameU;      // country "U"
    SpecialKind kind;
    int mustDifferFrom;          // another special this one may not share its account with; 0 = none
};

// Specials by number.
namespace special {
constexpr int Bank1 = 1, Bank2 = 2, Bank3 = 3, AccountsPayable = 4, DiscountTaken = 5, AccountsReceivable = 6,
              DiscountGiven = 7, CityTax = 8, GstPayable = 9, GstCredit = 10, FinanceChargesReceived = 11,
              Inventory = 12, NetProfitBalancing = 13, RetainedEarnings = 14, CurrencyHolding = 15,
              FinanceChargesPaid = 16, DepositsFromCustomers = 17, DepositsToVendors = 18,
              AccruedPayables = 19, PayrollBank = 27, WorkInProcess = 29, OverheadApplied = 30;
}

// Special k (1..32).
const SpecialAccountInfo& SpecialAccountDescription(int k);
// The name of special k as the screen shows it for the country code.
std::string_view SpecialAccountName(int k, std::string_view countryCode);

// The kind rules the special-accounts program applies to the account chosen for special k,
// in their order: no heading, no total, retained earnings and net profit balancing apart,
// the income-statement specials, the balance-sheet specials. `specials` holds the accounts
// currently chosen ([1..32], blank-padded to 6). The message of the first rule broken, or
// "" when the account may be used.
std::string SpecialAccountRuleMessage(int k, const AccountRecord& account, std::string_view accountNumber,
                                      const std::array<std::string, SpecialAccountCount + 1>& specials);

// ---------------------------------------------------------------------------------------
// Reading the file

struct SpecialAccounts {
    int pairCount = 0;
    std::array<std::string, SpecialAccountCount + 1> accounts;   // [1..32]: the account, or "" when not set
    std::vector<ProductLinePair> pairs;                           // pairs 1..pairCount in table order

    const std::string& account(int k) const { return accounts[static_cast<size_t>(k)]; }
};

// Reads the open special accounts file on `fileNumber`: an empty file has no pairs and no
// special set; otherwise the pair count from record 1 (taken into 0..36), each special from
// its record when marked, and the pairs.
SpecialAccounts ReadSpecialAccounts(library::Workstation& ws, int fileNumber);

}  // namespace ledger
