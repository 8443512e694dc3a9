/*
 * Holds two built-in charts of accounts as compact constant rows and expands them into
 * StandardChartRow values on first use. Chart B is not written out in full: it is chart A with one
 * block of liabilities exchanged. A country code selects a chart kind, and that same kind must be
 * used for both the rows and the default specials, because the specials refer to accounts by
 * number and some numbers mean different things in the two charts. A row can then be turned into
 * an account record or packed back to text.
 */
#include "ledger/standardcharts.h"

#include <algorithm>

#include "library/core/prelude.h"
#include "library/files/sysparam.h"

namespace ledger {

using library::PadToWidth;

namespace {

// A row as written down: number, description, then the seven attribute characters in row
// order (total level, type, normal balance, highlight, statement, extra lines, sales).
struct ChartLine {
    std::string_view number;
    std::string_view description;
    // Seven characters, one per attribute, with no separators. The blank in "8H NB1N" is the
    // normal balance of a heading and must stay, or the attributes after it would shift by one.
    std::string_view attributes;
};

constexpr ChartLine ChartA[] = {
    {"1000", "ASSETS", "8H NB1N"},
    {"1100", "CURRENT ASSETS", "6H NB1N"},
    {"1109", "CASH ON HAND", "3H NBNN"},
    {"1110", "BANK - GENERAL", "1RDNBNN"},
    {"1111", "BANK - INTERNATIONAL", "1RDNBNN"},
    {"1113", "BANK - PAYROLL", "1RDNBNN"},
    {"1116", "PETTY CASH", "1RDNBNN"},
    {"1118", "TOTAL CASH ON HAND", "3TDNB1N"},
    {"1119", "ACCOUNTS RECEIVABLE", "3H NBNN"},
    {"1120", "ACCOUNTS RECEIVABLE - TRADE", "1RDNBNN"},
    {"1122", "CURRENCY EXCHANGE", "1RDNBNN"},
    {"1125", "ALLOW. FOR DOUBTFUL ACCOUNTS", "1RDNBNN"},
    {"1128", "NET ACCOUNTS RECEIVABLE", "3TDNB1N"},
    {"1130", "PREPAID ASSETS", "3RDNBNN"},
    {"1140", "INVENTORY (AT COST)", "3RDNBNN"},
    {"1150", "WORK IN PROGRESS INVENTORY", "3RDNBNN"},
    {"1199", "TOTAL CURRENT ASSETS", "6TDNB2N"},
    {"1200", "FIXED ASSETS", "6H NB1N"},
    {"1209", "OFFICE EQUIPMENT", "3H NBNN"},
    {"1210", "OFFICE EQUIPMENT", "1RDNBNN"},
    {"1215", "ACCUM. DEP. - OFFICE EQUIPMENT", "1RDNBNN"},
    {"1218", "NET OFFICE EQUIPMENT", "3TDNB1N"},
    {"1219", "PLANT EQUIPMENT", "3H NBNN"},
    {"1220", "PLANT EQUIPMENT", "1RDNBNN"},
    {"1225", "ACCUM. DEP. - PLANT EQUIPMENT", "1RDNBNN"},
    {"1228", "NET PLANT EQUIPMENT", "3TDNB1N"},
    {"1298", "TOTAL FIXED ASSETS", "6TDNB2N"},
    {"1300", "OTHER ASSETS", "6H NB1N"},
    {"1310", "GOODWILL", "3RDNBNN"},
    {"1320", "PATENTS & LICENCES", "3RDNB1N"},
    {"1399", "TOTAL OTHER ASSETS", "6TDNB2N"},
    {"1999", "TOTAL ASSETS", "8TDNBPN"},
    {"2000", "LIABILITIES & OWNERS' EQUITY", "8H NB1N"},
    {"2100", "CURRENT LIABILITIES", "6H NB1N"},
    {"2105", "ACCOUNTS PAYABLE", "3RCNBNN"},
    {"2110", "ACCRUED ACCOUNTS PAYABLE", "3RCNBNN"},
    {"2115", "WAGE ARREARS & GARNISHMENT", "3RCNBNN"},
    {"2120", "BANK LINE OF CREDIT", "3RCNBNN"},
    {"2125", "PAYROLL CLEARING", "3RCNBNN"},
    {"2130", "FEDERAL TAX WITHHOLDING", "3RCNBNN"},
    {"2135", "HEALTH TAX PAYABLE", "3RCNBNN"},
    {"2140", "CANADA PENSION PLAN PAYABLE", "3RCNBNN"},
    {"2150", "UNEMPLOYMENT INSURANCE PAYABLE", "3RCNBNN"},
    {"2155", "ACCRUED VACATION PAY PAYABLE", "3RCNBNN"},
    {"2160", "GST PAYABLE", "3RCNBNN"},
    {"2165", "GST CREDIT", "3RCNBNN"},
    {"2170", "PROVINCIAL SALES TAX PAYABLE", "3RCNBNN"},
    {"2180", "CORPORATE TAX - FEDERAL", "3RCNBNN"},
    {"2190", "CORPORATE TAX - STATE", "3RCNB1N"},
    {"2199", "TOTAL CURRENT LIABILITIES", "6TCNB2N"},
    {"2200", "LONG-TERM LIABILITIES", "6H NB1N"},
    {"2210", "DEBENTURE (8 3/4% / SEPT. '93)", "3RCNBNN"},
    {"2220", "MORTGAGE (FIXED ASSETS)", "3RCNB1N"},
    {"2299", "TOTAL LONG-TERM LIABILITIES", "6TCNB2N"},
    {"3000", "SHAREHOLDERS' EQUITY", "6H NB1N"},
    {"3110", "COMMON SHARES ISSUED", "3RCNB1N"},
    {"3219", "RETAINED EARNINGS", "3H NBNN"},
    {"3220", "CURRENT YEAR PROFIT/(LOSS)", "1RCNBNN"},
    {"3230", "PRIOR RETAINED EARNINGS", "1RCNBNN"},
    {"3238", "TOTAL RETAINED EARNINGS", "3TCNB1N"},
    {"3299", "TOTAL SHAREHOLDERS' EQUITY", "6TCNB2N"},
    {"3999", "TOTAL LIABILITIES & EQUITY", "8TCNBPN"},
    {"4000", "SALES", "7H NI1N"},
    {"4010", "SALES - PRODUCT A", "4RCNINY"},
    {"4020", "SALES - PRODUCT B", "4RCNINY"},
    {"4030", "SALES - PRODUCT C", "4RCNINY"},
    {"4080", "CURRENCY EXCHANGE", "4RDNINY"},
    {"4090", "SALES DISCOUNTS", "4RCNI1Y"},
    {"4999", "NET SALES", "6TCNI2N"},
    {"6000", "COST OF SALES", "5H NI1N"},
    {"6010", "COST OF MATERIALS SOLD", "4RDNINN"},
    {"6020", "DIRECT LABOUR", "4RDNINN"},
    {"6030", "DIRECT MANUFACTURING EXPENSE", "4RDNINN"},
    {"6040", "OVERHEAD APPLIED", "4RDNI1N"},
    {"6098", "TOTAL COST OF SALES", "5TDNI1N"},
    {"6099", "GROSS PROFIT", "7TCNI2N"},
    {"7100", "SALES & ADMIN. EXPENSE", "5H NI1N"},
    {"7110", "AUTOMOBILE EXPENSES", "4RDNINN"},
    {"7120", "BUSINESS & PROMOTION", "4RDNINN"},
    {"7130", "TRAVEL EXPENSES", "4RDNINN"},
    {"7140", "COMMISSIONS", "4RDNINN"},
    {"7150", "ADVERTISING", "4RDNINN"},
    {"7210", "OFFICE SALARIES", "4RDNINN"},
    {"7220", "OFFICE EXPENSES", "4RDNINN"},
    {"7230", "TELEPHONE", "4RDNINN"},
    {"7240", "UTILITIES", "4RDNINN"},
    {"7250", "FREIGHT", "4RDNINN"},
    {"7260", "DISCOUNTS TAKEN", "4RDNINN"},
    {"7270", "BANK CHARGES & INTEREST", "4RDNINN"},
    {"7280", "LEGAL & ACCOUNTING", "4RDNINN"},
    {"7290", "BUSINESS TAX", "4RDNINN"},
    {"7300", "BAD DEBT EXPENSE", "4RDNINN"},
    {"7310", "DEPRECIATION", "4RDNI1N"},
    {"7399", "TOTAL SALES & ADMIN. EXPENSE", "5TDNI2N"},
    {"9100", "SUNDRY REVENUE", "5H NI1N"},
    {"9110", "INTEREST INCOME", "4RCNINN"},
    {"9120", "OTHER INCOME", "4RCNI1N"},
    {"9199", "TOTAL SUNDRY INCOME", "5TCNI1N"},
    {"9999", "NET PROFIT/(LOSS)", "8TCNIPN"},
};

// Chart B takes these in place of chart A's accounts 2135 to 2170.
constexpr std::string_view FirstReplaced = "2135";
// Both bounds are included. Seven accounts of chart A fall between them: 2135, 2140, 2150, 2155,
// 2160, 2165 and 2170.
constexpr std::string_view LastReplaced = "2170";
// Nine rows take the place of seven, so chart B is two rows longer than chart A. They must be
// ascending and stay above 2130 and below 2180, the neighbours in chart A, for the merged chart to
// remain sorted. Vacation pay moves from 2155 to 2175 here, since 2155 is used for state
// unemployment.
constexpr ChartLine ChartBLiabilities[] = {
    {"2135", "STATE TAX WITHHOLDING", "3RCNBNN"},
    {"2140", "CITY TAX WITHHOLDING", "3RCNBNN"},
    {"2145", "FICA PAYABLE", "3RCNBNN"},
    {"2150", "FUTA PAYABLE", "3RCNBNN"},
    {"2155", "STATE UNEMPLOYMENT PAYABLE", "3RCNBNN"},
    {"2160", "CITY UNEMPLOYMENT PAYABLE", "3RCNBNN"},
    {"2165", "STATE SALES TAX PAYABLE", "3RCNBNN"},
    {"2170", "CITY SALES TAX PAYABLE", "3RCNBNN"},
    {"2175", "ACCRUED VACATION PAY PAYABLE", "3RCNBNN"},
};

// Builds the 41-character text and lets unpack split it, so the column positions are defined in
// one place. "BANK - GENERAL" has 14 characters and gets 16 blanks, which puts its attributes
// "1RDNBNN" at positions 35 to 41. A number must have exactly 4 characters and a description at
// most 30 for this to line up.
StandardChartRow rowOf(const ChartLine& line) {
    return StandardChartRow::unpack(std::string(line.number) + PadToWidth(std::string(line.description), 30) +
                                    std::string(line.attributes));
}

std::vector<StandardChartRow> buildChartA() {
    std::vector<StandardChartRow> rows;
    for (const ChartLine& line : ChartA) rows.push_back(rowOf(line));
    return rows;
}

// Walks chart A in order and puts the whole replacement block where the first account of the
// replaced range stands, which keeps the result ascending without a sort.
std::vector<StandardChartRow> buildChartB() {
    std::vector<StandardChartRow> rows;
    // Set once the block is in, so that the other six accounts in the range do not insert it
    // again.
    bool replaced = false;
    for (const ChartLine& line : ChartA) {
        // This compares text, not numbers. It gives numeric order because the account numbers all
        // have four digits.
        if (line.number >= FirstReplaced && line.number <= LastReplaced) {
            if (!replaced) {
                for (const ChartLine& b : ChartBLiabilities) rows.push_back(rowOf(b));
                replaced = true;
            }
            // Drops the chart A row itself, including the first one in the range, whose place the
            // block has just taken.
            continue;
        }
        rows.push_back(rowOf(line));
    }
    return rows;
}

// Special k's account, k = 1..32.
constexpr std::array<std::string_view, SpecialAccountCount + 1> SpecialsA = {
    "",
    "1110", "1111", "",     "2110", "6010", "1120", "4090", "2170",   //  1- 8
    "2160", "2165", "9110", "1140", "3220", "3230", "1122", "7270",   //  9-16
    "1120", "2105", "2110", "2130", "",     "2150", "2140", "",       // 17-24
    "",     "2155", "1113", "2115", "1150", "6040", "2135", "2125",   // 25-32
};
// The position in the array is the special's number, so a special without an account needs its ""
// to keep later ones in place. The entries must follow the numbering of chart B: special 26,
// accrued vacation pay, is 2175 here but 2155 in chart A, and special 21 is 2135 here but blank
// there. Specials 13 and 14 must name different accounts, as SpecialAccountRuleMessage demands.
constexpr std::array<std::string_view, SpecialAccountCount + 1> SpecialsB = {
    "",
    "1110", "1111", "",     "2110", "6010", "1120", "4090", "2170",   //  1- 8
    "2165", "2165", "9110", "1140", "3220", "3230", "1122", "9110",   //  9-16
    "1120", "2105", "2110", "2130", "2135", "2150", "2145", "2140",   // 17-24
    "2155", "2175", "1113", "2115", "1150", "6040", "2160", "2125",   // 25-32
};

// A position past the end reads as a blank instead of going out of bounds.
char at(std::string_view text, size_t i) { return i < text.size() ? text[i] : ' '; }

}  // namespace

// The record is created first from the number and the division pairs, then the row's own
// description and attributes are laid over it. With the order reversed, create would replace them.
AccountRecord StandardChartRow::account(const std::vector<library::DivisionRecord>& pairs) const {
    AccountRecord r = AccountRecord::create(accountNumber, pairs);
    r.description = PadToWidth(description, 30);
    r.accountType = accountType;
    r.normalBalance = normalBalance;
    r.salesFlag = salesFlag;
    r.highlightFlag = highlightFlag;
    r.statementType = statementType;
    r.extraLines = extraLines;
    r.totalLevel = totalLevel;
    return r;
}

StandardChartRow StandardChartRow::unpack(std::string_view text) {
    // Padding first means a short text still has the columns cut below; missing attributes come
    // out as blanks, not as the defaults declared in the struct.
    const std::string row = PadToWidth(std::string(text), StandardChartRowLength);
    StandardChartRow r;
    r.accountNumber = row.substr(0, 4);
    r.description = row.substr(4, 30);
    // Offsets are 0-based here, so offset 34 is position 35 of the row layout. The attributes run
    // on without gaps to offset 40, the last of the 41 characters.
    r.totalLevel = at(row, 34);
    r.accountType = at(row, 35);
    r.normalBalance = at(row, 36);
    r.highlightFlag = at(row, 37);
    r.statementType = at(row, 38);
    r.extraLines = at(row, 39);
    r.salesFlag = at(row, 40);
    return r;
}

// The braces build a string from the seven characters in the order listed. That order has to match
// the offsets in unpack, and it differs from the order in which account() copies the fields.
std::string StandardChartRow::pack() const {
    return PadToWidth(accountNumber, 4) + PadToWidth(description, 30) +
           std::string{totalLevel, accountType, normalBalance, highlightFlag, statementType, extraLines, salesFlag};
}

// The chart kind is not the country code: country "B" gets chart A, while "U", an empty code and
// other codes get chart B.
StandardChartKind StandardChartFor(std::string_view countryCode) {
    return countryCode == "B" || countryCode == "C" ? StandardChartKind::A : StandardChartKind::B;
}

const std::vector<StandardChartRow>& StandardChart(StandardChartKind kind) {
    // Both charts are built on the first call, whichever kind is asked for, and then kept. The
    // returned reference therefore stays valid for later calls, and callers share the same rows.
    static const std::vector<StandardChartRow> a = buildChartA();
    static const std::vector<StandardChartRow> b = buildChartB();
    return kind == StandardChartKind::A ? a : b;
}

// The kind should come from the same StandardChartFor result as the rows. With the tables mixed
// up, special 23 would point at 2145 in chart A, which has no such account.
const std::array<std::string_view, SpecialAccountCount + 1>& DefaultSpecialAccounts(StandardChartKind kind) {
    return kind == StandardChartKind::A ? SpecialsA : SpecialsB;
}

ProductLinePair DefaultProductLinePair() {
    ProductLinePair pair;
    pair.productLine = "???";
    // Padded by hand to the six bytes of the field, so the value compares equal to one unpacked
    // from a record. Accounts 4010 and 6010 exist in both charts, so one pair serves either kind.
    pair.salesAccount = "4010  ";
    pair.costAccount = "6010  ";
    pair.profitCentre = "HO";
    return pair;
}

}  // namespace ledger
