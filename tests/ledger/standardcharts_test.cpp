// The built-in standard charts, their default special accounts and the catch-all pair.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ledger/standardcharts.h"
#include "library/files/sysparam.h"

using ledger::StandardChart;
using ledger::StandardChartKind;
using ledger::StandardChartRow;

namespace {

// Keys the rows by account number for lookup. Two rows with one number would fold into the later
// one without notice; BothChartsAscendUniqueAndWhole is the test that rules such duplicates out.
std::map<std::string, StandardChartRow> byNumber(StandardChartKind kind) {
    std::map<std::string, StandardChartRow> rows;
    for (const StandardChartRow& r : StandardChart(kind)) rows[r.accountNumber] = r;
    return rows;
}

}  // namespace

// Of the codes tried, C and B lead to chart A, while U, an empty code and an unknown one fall to
// B. SpecialAccountName goes the other way and gives an unknown code the names for C.
TEST(StandardChart, CountryChoosesTheChart) {
    EXPECT_EQ(ledger::StandardChartFor("C"), StandardChartKind::A);
    EXPECT_EQ(ledger::StandardChartFor("B"), StandardChartKind::A);
    EXPECT_EQ(ledger::StandardChartFor("U"), StandardChartKind::B);
    EXPECT_EQ(ledger::StandardChartFor(""), StandardChartKind::B);
    EXPECT_EQ(ledger::StandardChartFor("X"), StandardChartKind::B);
}

TEST(StandardChart, BothChartsAscendUniqueAndWhole) {
    for (StandardChartKind kind : {StandardChartKind::A, StandardChartKind::B}) {
        const auto& chart = StandardChart(kind);
        EXPECT_EQ(chart.size(), kind == StandardChartKind::A ? 99u : 101u);
        for (size_t i = 0; i < chart.size(); ++i) {
            const StandardChartRow& r = chart[i];
            SCOPED_TRACE(r.accountNumber);
            if (i > 0) {
                // Strictly less, so one check proves both the order and that no number occurs
                // twice.
                EXPECT_LT(chart[i - 1].accountNumber, r.accountNumber);
            }
            // Four characters of number, 30 of description and seven fields of one character make
            // 41.
            EXPECT_EQ(r.pack().size(), 41u);
            EXPECT_EQ(r.description.size(), 30u);
            EXPECT_NE(std::string("HRT").find(r.accountType), std::string::npos);
            EXPECT_NE(std::string("IB").find(r.statementType), std::string::npos);
            EXPECT_NE(std::string("12345678").find(r.totalLevel), std::string::npos);
            EXPECT_NE(std::string("N123456789P").find(r.extraLines), std::string::npos);
            // Headings carry no normal balance; every other account one.
            if (r.accountType == 'H') {
                EXPECT_EQ(r.normalBalance, ' ');
            } else {
                EXPECT_NE(std::string("DC").find(r.normalBalance), std::string::npos);
            }
            // The balance sheet ends at 3999; income statement accounts follow.
            EXPECT_EQ(r.statementType, r.accountNumber < "4000" ? 'B' : 'I');
        }
    }
}

TEST(StandardChart, RowsAreTheirExactTexts) {
    const auto a = byNumber(StandardChartKind::A);
    const auto b = byNumber(StandardChartKind::B);
    struct Case {
        StandardChartKind kind;
        const char* number;
        const char* text;
    };
    const Case cases[] = {
        {StandardChartKind::A, "1000", "1000ASSETS                        8H NB1N"},
        {StandardChartKind::A, "1110", "1110BANK - GENERAL                1RDNBNN"},
        {StandardChartKind::A, "1999", "1999TOTAL ASSETS                  8TDNBPN"},
        {StandardChartKind::A, "2150", "2150UNEMPLOYMENT INSURANCE PAYABLE3RCNBNN"},
        {StandardChartKind::A, "2210", "2210DEBENTURE (8 3/4% / SEPT. '93)3RCNBNN"},
        {StandardChartKind::A, "4010", "4010SALES - PRODUCT A             4RCNINY"},
        {StandardChartKind::A, "4090", "4090SALES DISCOUNTS               4RCNI1Y"},
        {StandardChartKind::A, "9999", "9999NET PROFIT/(LOSS)             8TCNIPN"},
        {StandardChartKind::B, "2145", "2145FICA PAYABLE                  3RCNBNN"},
        {StandardChartKind::B, "2175", "2175ACCRUED VACATION PAY PAYABLE  3RCNBNN"},
        {StandardChartKind::B, "2135", "2135STATE TAX WITHHOLDING         3RCNBNN"},
    };
    for (const Case& c : cases) {
        const auto& rows = c.kind == StandardChartKind::A ? a : b;
        ASSERT_TRUE(rows.count(c.number)) << c.number;
        EXPECT_EQ(rows.at(c.number).pack(), c.text);
        EXPECT_EQ(StandardChartRow::unpack(c.text).pack(), c.text);
    }
}

// Walks the union of both sets of numbers, so an account found in just one chart is noticed
// whichever chart that is. From 2135 to 2175, both ends included, the charts may differ; outside
// that range each row must be in both and pack to the same bytes. With 99 and 101 rows, the two
// extra ones of chart B therefore lie inside the range.
TEST(StandardChart, ChartsDifferOnlyInTheTaxAndPayrollLiabilities) {
    const auto a = byNumber(StandardChartKind::A);
    const auto b = byNumber(StandardChartKind::B);
    std::set<std::string> numbers;
    for (const auto& [n, row] : a) numbers.insert(n);
    for (const auto& [n, row] : b) numbers.insert(n);
    for (const std::string& n : numbers) {
        const bool replaced = n >= "2135" && n <= "2175";
        if (replaced) continue;
        ASSERT_TRUE(a.count(n) && b.count(n)) << n;
        EXPECT_EQ(a.at(n).pack(), b.at(n).pack()) << n;
    }
    EXPECT_EQ(a.at("2135").description.substr(0, 18), "HEALTH TAX PAYABLE");
    EXPECT_EQ(b.at("2135").description.substr(0, 21), "STATE TAX WITHHOLDING");
    EXPECT_FALSE(a.count("2145"));
    EXPECT_FALSE(a.count("2175"));
    EXPECT_TRUE(b.count("2145"));
    EXPECT_TRUE(b.count("2175"));
}

// Every default special names a regular account of its own chart (or none).
TEST(StandardChart, DefaultSpecialsAreRegularAccountsOfTheirChart) {
    for (StandardChartKind kind : {StandardChartKind::A, StandardChartKind::B}) {
        const auto rows = byNumber(kind);
        const auto& specials = ledger::DefaultSpecialAccounts(kind);
        // Specials are numbered from 1, so slot 0 of the array is not looked at.
        for (int k = 1; k <= ledger::SpecialAccountCount; ++k) {
            const std::string account(specials[static_cast<size_t>(k)]);
            if (account.empty()) continue;
            SCOPED_TRACE("special " + std::to_string(k) + " " + account);
            ASSERT_TRUE(rows.count(account));
            // SpecialAccountRuleMessage turns down heading and total accounts, so a default of
            // either type would break the rule that a chosen account has to meet.
            EXPECT_EQ(rows.at(account).accountType, 'R');
        }
    }
}

TEST(StandardChart, DefaultSpecialsWhereTheChartsDiffer) {
    const auto& a = ledger::DefaultSpecialAccounts(StandardChartKind::A);
    const auto& b = ledger::DefaultSpecialAccounts(StandardChartKind::B);
    struct Case {
        int k;
        const char* a;
        const char* b;
    };
    // Special 16 differs although 7270 and 9110 lie outside the range where the charts part: both
    // charts hold both accounts, and the defaults pick different ones.
    const Case cases[] = {{1, "1110", "1110"}, {3, "", ""},        {9, "2160", "2165"},  {16, "7270", "9110"},
                          {21, "", "2135"},    {23, "2140", "2145"}, {24, "", "2140"},    {25, "", "2155"},
                          {26, "2155", "2175"}, {31, "2135", "2160"}, {32, "2125", "2125"}};
    for (const Case& c : cases) {
        EXPECT_EQ(a[static_cast<size_t>(c.k)], c.a) << c.k;
        EXPECT_EQ(b[static_cast<size_t>(c.k)], c.b) << c.k;
    }
    int blankA = 0, blankB = 0;
    for (int k = 1; k <= ledger::SpecialAccountCount; ++k) {
        // empty() adds 1 for a blank slot. The table above already pins 3, 21, 24 and 25 as blank
        // in chart A, so a total of 4 leaves no room for another.
        blankA += a[static_cast<size_t>(k)].empty();
        blankB += b[static_cast<size_t>(k)].empty();
    }
    EXPECT_EQ(blankA, 4);   // 3, 21, 24, 25
    EXPECT_EQ(blankB, 1);   // 3
}

TEST(StandardChart, CatchAllPairAndAccountRecordOfARow) {
    EXPECT_EQ(ledger::DefaultProductLinePair().pack(), "???4010  6010  HO");

    library::DivisionRecord d1, d2;
    d1.divisionCode = "01";
    d1.profitCentreCode = "HO";
    d2.divisionCode = "02";
    d2.profitCentreCode = "BR";
    // account() widens the chart row into a full account record. The number grows from four to six
    // characters, the flags change order, so that 4RCNI1Y becomes RCYNI14 with the level last, and
    // each division given is turned into a link.
    const ledger::AccountRecord r = StandardChartRow::unpack("4090SALES DISCOUNTS               4RCNI1Y").account({d1, d2});
    const std::string bytes = r.pack();
    ASSERT_EQ(bytes.size(), 253u);
    // number, description, type, normal balance, sales, highlight, statement, extra lines, level
    EXPECT_EQ(bytes.substr(0, 43), "4090  SALES DISCOUNTS               RCYNI14");
    EXPECT_EQ(bytes.substr(43, 6), "      ");
    EXPECT_EQ(bytes.substr(49, 4), "01HO");
    // The first link's codes start at 49 and the second's at 55, so a link takes six bytes: two of
    // division, two of profit centre and two more.
    EXPECT_EQ(bytes.substr(51 + 4, 4), "02BR");
    EXPECT_EQ(r.links[1].balanceRecord, 0);
    // Links beyond the divisions given keep four blanks as their pair.
    EXPECT_EQ(r.links[3].pair(), "    ");
}
