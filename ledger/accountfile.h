#pragma once
// The chart of accounts: GLACCTS, one 253-byte record per general ledger account.
//
// An account record holds the number, the description and the presentation attributes of
// one account, and 34 link cells. Link i belongs to the i-th division/profit-centre pair
// of the system parameters (division record i); its balance record number names the
// account's BalanceRecord for that pair in GLBUDGET (balancefile.h), 0 while the account
// is not active in the pair. The account number is the key: the sorted index GLINDEX maps
// it to the record number here (index.h), and the posting engine finds accounts there.
//
// Records are never moved or reused while programs work: a deleted account keeps its
// place with "*@*@*@" in its number until the ledger utilities rebuild the file.
//
// Layout (record 1 is the header, records 2 .. accountsCreated + 1 the accounts):
//
//   AccountFileHeader   1-2 accountsCreated, 3-4 activeAccounts, 5-10 lastPurgeDate, 11-253 blank
//   AccountRecord       1-43 nine fields, 44-49 unused link 0, 50-253 links 1..34 of 6 bytes
//   AccountLink         1-2 division, 3-4 profit centre, 5-6 balance record number
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace library {
struct Workstation;
struct DivisionRecord;
}

namespace ledger {

inline constexpr int AccountRecordLength = 253;
inline constexpr int LinkCount = 34;
inline constexpr int AccountKeyWidth = 6;
// The account number of a record deleted while its entry was in the sorted index.
inline constexpr std::string_view DeletedAccountMark = "*@*@*@";

// Record 1. Writers that change the counts rewrite bytes 1-4 and keep the rest.
struct AccountFileHeader {
    int16_t accountsCreated = 0;               // 1-2   records ever appended (deleted ones included)
    int16_t activeAccounts = 0;                // 3-4   live accounts
    std::string lastPurgeDate = "      ";      // 5-10  "yymmdd" of the last removal of deleted accounts; blank = never
    std::string rest = std::string(243, ' ');  // 11-253 blank, kept as read

    static AccountFileHeader unpack(std::string_view record);
    std::string pack() const;
};

// One link cell: the account's balance record in one division/profit-centre pair.
struct AccountLink {
    std::string division = "  ";      // 1-2 division code of the pair
    std::string profitCentre = "  ";  // 3-4 profit-centre code of the pair
    int16_t balanceRecord = 0;        // 5-6 record number in GLBUDGET; 0 = not active in the pair

    // The first four bytes: division + profit centre.
    std::string pair() const { return division + profitCentre; }
    bool active() const { return balanceRecord > 0; }
    // Active, and its pair is not four blanks: a link a posting may fall back on.
    bool usable() const;

    static AccountLink unpack(std::string_view bytes);
    std::string pack() const;   // 6 bytes
};

// How a line's balance record is chosen among the account's links.
enum class PairRule {
    OwnPairOnly,        // the link of the line's own pair, or none
    FirstUsable,        // else the first usable link, without a mark (job allocation)
    SameProfitCentre,   // else the first usable link with the line's profit centre, else the
                        // first usable link; the detail is marked as substituted (payments)
};

// The outcome of choosing a link: 0 = no link to post to.
struct LinkChoice {
    int link = 0;             // 1..34
    bool substitute = false;  // the link is not the line's own pair
};

// Records 2 onward.
struct AccountRecord {
    std::string accountNumber = "      ";   // 1-6   accountNumberLength digits, blank-padded; "*@*@*@" = deleted
    std::string description = std::string(30, ' ');  // 7-36
    char accountType = 'R';      // 37 "H" heading, "R" regular, "T" total; only regular accounts are posted to
    char normalBalance = 'D';    // 38 "D" debit, "C" credit; blank on headings of the standard chart
    char salesFlag = 'N';        // 39 "Y" sales account
    char highlightFlag = 'N';    // 40 "Y" highlighted on the ledger reports
    char statementType = 'B';    // 41 "I" income statement, "B" balance sheet
    char extraLines = 'N';       // 42 "N", "1".."9" blank lines after it, "P" page break
    char totalLevel = '1';       // 43 "1".."8"
    std::string link0 = "      ";          // 44-49 link 0, not used
    std::array<AccountLink, LinkCount + 1> links;   // 50-253 links[1..34] at 50 + 6(i - 1); [0] unused

    bool deleted() const { return accountNumber == DeletedAccountMark; }
    bool incomeStatement() const { return statementType == 'I'; }

    // The first link of this pair with a balance record above 0; 0 when the account is not
    // active in the pair.
    int findLink(std::string_view division, std::string_view profitCentre) const;
    // The pairs in which the account is active, in link order.
    std::vector<int> activeLinks() const;
    // The divisions of those pairs, and the profit centres of one division's, each code
    // once, in link order: what a posting line may choose from.
    std::vector<std::string> activeDivisions() const;
    std::vector<std::string> activeProfitCentres(std::string_view division) const;
    // The link a line of this pair posts to under the rule.
    LinkChoice chooseLink(std::string_view division, std::string_view profitCentre, PairRule rule) const;

    // A new account: links 1..pairs.size() carry the codes of the pairs with balance record
    // 0, the others four blanks and 0.
    static AccountRecord create(const std::string& number, const std::vector<library::DivisionRecord>& pairs);

    static AccountRecord unpack(std::string_view record);
    std::string pack() const;   // 253 bytes
};

// An account number as a key: blank-padded or cut to 6 characters.
std::string AccountKey(std::string_view account);

// ---------------------------------------------------------------------------------------
// Finding an account

struct AccountLookup {
    enum class Outcome {
        Found,
        NotInIndex,      // no live entry of the sorted index has the number
        NotOnFile,       // the entry points at a record that is not this account (deleted, or past the file)
    };
    Outcome outcome = Outcome::NotInIndex;
    int recordNumber = 0;     // in GLACCTS
    AccountRecord record;

    bool found() const { return outcome == Outcome::Found; }
};

// Finds an account through the sorted index alone, as the posting programs do: the
// index's entry count is read again first, the number searched by halving (key length 6),
// the record read and taken only when it carries that very number.
AccountLookup FindAccount(library::Workstation& ws, int indexFile, int accountFile, std::string_view account);

}  // namespace ledger
