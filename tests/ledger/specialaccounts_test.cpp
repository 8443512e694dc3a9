// The special accounts file: its records, the names by country, the kind rules and reading.
#include <gtest/gtest.h>

#include "ledger/accountfile.h"
#include "ledger/specialaccounts.h"
#include "ledger_fixture.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"

using namespace ledger;

// Each record kind fills the same 17 bytes: a mark, six of account and ten blanks; or three of
// product line, two accounts of six and two of profit centre; or a two-byte count and 15 blanks.
// They share one file, so a field that grows must take its room from the blanks.
TEST(SpecialAccounts, RecordBytes) {
    EXPECT_EQ(SpecialAccountRecord::written("1010").pack(), "@1010  " + std::string(10, ' '));
    // A cleared special keeps its "@", so the mark alone does not tell whether an account is set.
    EXPECT_EQ(SpecialAccountRecord::written("").pack(), "@" + std::string(16, ' '));
    ProductLinePair p{"A?C", "4000", "5000", "07"};
    EXPECT_EQ(p.pack(), "A?C4000  5000  07");
    SpecialAccountsHeader h;
    h.pairCount = 3;
    EXPECT_EQ(h.pack(), library::PackInt16(3) + std::string(15, ' '));
}

// Only a marked record with an account is set: a cleared special ("@" and blanks) and a
// record never written both count as not set.
TEST(SpecialAccounts, WhatCountsAsSet) {
    // account() hands back the stored six characters, so "1010" comes out with two trailing blanks
    // and has to be compared in that width.
    EXPECT_EQ(SpecialAccountRecord::unpack("@1010  " + std::string(10, ' ')).account(), "1010  ");
    EXPECT_FALSE(SpecialAccountRecord::unpack("@" + std::string(16, ' ')).isSet());
    EXPECT_FALSE(SpecialAccountRecord::unpack(" 1010  " + std::string(10, ' ')).isSet());
    EXPECT_FALSE(SpecialAccountRecord::unpack(std::string(17, ' ')).isSet());
}

// The three columns are the names for country codes C, B and U. Special 9, for instance, is GST
// payable, VAT payable or State tax payable.
TEST(SpecialAccounts, NamesByCountry) {
    struct Case {
        int k;
        const char* c;
        const char* b;
        const char* u;
    };
    const std::vector<Case> cases = {
        {1, "Bank - 1 (cash)", "Bank - 1 (cash)", "Bank - 1 (cash)"},
        {8, "Prov. sales tax payable", "City tax", "City tax"},
        {9, "GST payable", "VAT payable", "State tax payable"},
        {10, "GST credit", "VAT refund", "State tax refund"},
        {21, "Quebec withholding tax", "Quebec withholding tax", "State withholding tax"},
        {22, "UIC payable", "UIC payable", "FUTA payable"},
        {23, "CPP payable", "CPP payable", "FICA payable"},
        {24, "QPP payable", "QPP payable", "City withholding tax"},
        {25, "Quebec health insurance", "Quebec health insurance", "State unemployment payable"},
        {28, "Employees' arrears", "Employees' arrears", "Employees' arrears"},
        {31, "EHT payable", "EHT payable", "City unemployment payable"},
        {32, "Payroll clearing", "Payroll clearing", "Payroll clearing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(SpecialAccountName(c.k, "C"), c.c);
        EXPECT_EQ(SpecialAccountName(c.k, "X"), c.c);   // every other code takes the first column
        EXPECT_EQ(SpecialAccountName(c.k, "B"), c.b);
        EXPECT_EQ(SpecialAccountName(c.k, "U"), c.u);
    }
    // Only 8, 9, 10, 21-25 and 31 change with the country.
    int differing = 0;
    // The count compares U with C: 8, 9 and 10 make three, 21 to 25 five and 31 one, nine in all.
    // It does not look at B, whose names are held by the table above.
    for (int k = 1; k <= SpecialAccountCount; ++k) {
        if (SpecialAccountName(k, "U") != SpecialAccountName(k, "C")) ++differing;
    }
    EXPECT_EQ(differing, 9);
}

TEST(SpecialAccounts, KindRules) {
    auto account = [](char type, char statement) {
        AccountRecord a;
        a.accountType = type;
        a.statementType = statement;
        return a;
    };
    // Indexed by special number from 1, so slot 0 goes unused. Slots 13 (net profit) and 14
    // (retained earnings) are padded to six as in the file, while the candidate numbers below are
    // not: "3900" must still be found equal to "3900  ".
    std::array<std::string, SpecialAccountCount + 1> chosen;
    chosen[13] = "3900  ";
    chosen[14] = "3800  ";
    struct Case {
        int k;
        AccountRecord account;
        const char* number;
        std::string message;
    };
    // Heading and total accounts are refused by their type. The special's number decides the
    // statement: 1 and 29 need a balance sheet account, 5, 7, 11 and 16 an income statement one,
    // and 15 takes either. 13 and 14 are held against each other, so 3900 is refused for 14
    // because slot 13 has it, while 3850 clashes with neither.
    const std::vector<Case> cases = {
        {1, account('H', 'B'), "1000", "This is a heading account."},
        {1, account('T', 'B'), "1000", "This is a total account."},
        {1, account('R', 'B'), "1000", ""},
        {1, account('R', 'I'), "1000", "This must be a balance sheet account."},
        {5, account('R', 'I'), "6100", ""},
        {5, account('R', 'B'), "6100", "This must be an income statement account."},
        {7, account('R', 'B'), "6100", "This must be an income statement account."},
        {11, account('R', 'B'), "6100", "This must be an income statement account."},
        {16, account('R', 'B'), "6100", "This must be an income statement account."},
        {15, account('R', 'I'), "6100", ""},
        {15, account('R', 'B'), "1100", ""},
        {30, account('R', 'I'), "6100", ""},
        {14, account('R', 'B'), "3900", "This account must be different from net profit account"},
        {13, account('R', 'B'), "3800", "This account must be different from retained earnings"},
        {14, account('R', 'B'), "3850", ""},
        {29, account('R', 'I'), "1400", "This must be a balance sheet account."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " " + c.number);
        EXPECT_EQ(SpecialAccountRuleMessage(c.k, c.account, c.number, chosen), c.message);
    }
}

TEST(SpecialAccounts, ReadingTheFile) {
    testsupport::TestStation station;
    library::Workstation& ws = station.ws;
    ws.errors.install();
    library::OpenSpecialAccounts(ws, 2);
    // An opened file without records must read as empty, not as an error. Two blanks unpacked as a
    // count would be 8224 (0x2020), so a header that was never written has to come out as 0 pairs.
    const SpecialAccounts none = ReadSpecialAccounts(ws, 2);
    EXPECT_EQ(none.pairCount, 0);
    EXPECT_TRUE(none.pairs.empty());
    for (int k = 1; k <= SpecialAccountCount; ++k) EXPECT_EQ(none.account(k), "");

    SpecialAccountsHeader h;
    // Record 1 holds the header and the pairs start at record 50. With a count of 2 the reader
    // takes 50 and 51 and leaves 52, though that one is well formed.
    h.pairCount = 2;
    ledger_testing::put(ws, 2, 1, h.pack());
    ledger_testing::put(ws, 2, 5, SpecialAccountRecord::written("2100").pack());        // accounts payable
    ledger_testing::put(ws, 2, 6, SpecialAccountRecord::written("").pack());            // cleared
    ledger_testing::put(ws, 2, 7, " 1300  " + std::string(10, ' '));                    // never marked
    ledger_testing::put(ws, 2, 50, ProductLinePair{"???", "4000", "5000", "01"}.pack());
    ledger_testing::put(ws, 2, 51, ProductLinePair{"AB?", "4100", "5100", "02"}.pack());
    ledger_testing::put(ws, 2, 52, ProductLinePair{"OLD", "4200", "5200", "03"}.pack());   // past the count
    const SpecialAccounts read = ReadSpecialAccounts(ws, 2);
    EXPECT_EQ(read.account(special::AccountsPayable), "2100  ");
    EXPECT_EQ(read.account(special::DiscountTaken), "");
    EXPECT_EQ(read.account(special::AccountsReceivable), "");
    ASSERT_EQ(read.pairs.size(), 2u);
    EXPECT_EQ(read.pairs[0].productLine, "???");
    EXPECT_EQ(read.pairs[1].costAccount, "5100  ");
    EXPECT_EQ(read.pairs[1].profitCentre, "02");
}
