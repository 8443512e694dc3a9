/*
 * Checks the form-table screens by drawing them into the fixture's screen and reading back text,
 * frame pieces and colours at exact positions. SetUp clears that screen before each test, so what
 * is found comes from the test itself. SPSTHEAD draws a table of four columns and SPSTDET one of
 * three, both 79 columns wide. Their input vectors count from 1: element 0 is a filler, and the
 * count passed in says how many rows follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/printing/formtables.h"
#include "../screen_fixture.h"
#include "support/support.h"

using namespace library;
using testsupport::screenText;

namespace {

class FormTablesTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override { clearScreen(); }
    // Reads 79 columns because that is the full table width: 28 + 14 + 14 + 18 plus five borders
    // for the header table, 33 + 19 + 23 plus four for the detail table.
    std::string row(int r) const { return screenText(ws.screen, r, 1, 79); }
};

TEST_F(FormTablesTest, FormTypeNamesAndPositions) {
    const std::pair<int, const char*> names[] = {
        {1, "Invoice"}, {2, "Picking Slip"}, {3, "Packing Slip"}, {4, "Receipt"}, {5, "Employee Cheque"},
        {6, "Vendor"}, {7, "Purchase Order Form Setup"}, {8, "Employee Deposit Slip"}, {0, "Statement"}, {9, "Statement"},
    };
    // Types 0 and 9 lie on either side of the numbered forms and both fall back to Statement.
    for (const auto& [type, name] : names) EXPECT_EQ(FormTypeName(type), name) << type;
    // Positions are left-justified in three columns, so a shorter number overwrites a longer one
    // completely.
    EXPECT_EQ(FormPosition(0), "0  ");
    EXPECT_EQ(FormPosition(12), "12 ");
    EXPECT_EQ(FormPosition(120), "120");
}

TEST_F(FormTablesTest, HeaderTable) {
    const std::vector<std::string> names = {"", "Vendor name", "Cheque date"};
    const std::vector<int> lines = {0, 0, 120}, columns = {0, 5, 60}, lengths = {0, 30, 8};
    // The last argument, 6, is the form type, and it puts Vendor in front of the title.
    SPSTHEAD(ws, "Cheque Information", 2, names, lines, columns, lengths, 6);
    // Two empty lines, then "Vendor Cheque Information" (25) at 40 - 12.5, to 28.
    EXPECT_EQ(screenText(ws.screen, 3, 28, 25), "Vendor Cheque Information");
    EXPECT_EQ(ws.screen.attrAt(3, 28), attr(15, 1));
    EXPECT_EQ(row(4), piece(0) + pieces(9, 28) + piece(4) + pieces(9, 14) + piece(4) + pieces(9, 14) + piece(4) +
                          pieces(9, 18) + piece(1));
    std::string heading = piece(8) + std::string(28, ' ') + piece(8) + std::string(14, ' ') + piece(8) +
                          std::string(14, ' ') + piece(8) + std::string(18, ' ') + piece(8);
    // Offsets count from 0, so offset 4 is screen column 5. Each replacement is as long as the
    // text it overwrites, which keeps the string at 79 characters.
    heading.replace(4, 10, "Field Name");
    heading.replace(34, 6, "Line #");
    heading.replace(49, 8, "Column #");
    heading.replace(61, 17, "Max. Print Length");
    EXPECT_EQ(row(5), heading);
    // The rule under the headings meets the upright lines with the plain piece 8, not with a tee
    // or a cross.
    EXPECT_EQ(row(6), piece(8) + pieces(9, 28) + piece(8) + pieces(9, 14) + piece(8) + pieces(9, 14) + piece(8) +
                          pieces(9, 18) + piece(8));
    EXPECT_EQ(screenText(ws.screen, 7, 5, 11), "Vendor name");
    EXPECT_EQ(screenText(ws.screen, 7, 36, 3), "0  ");
    EXPECT_EQ(screenText(ws.screen, 7, 52, 3), "5  ");
    EXPECT_EQ(screenText(ws.screen, 7, 68, 3), "30 ");
    EXPECT_EQ(screenText(ws.screen, 8, 36, 3), "120");
    EXPECT_EQ(screenText(ws.screen, 8, 30, 1), piece(8));
    // The bottom edge comes right after the last data row, at 7 + 2 = 9; with no rows it moves up
    // to 7.
    EXPECT_EQ(row(9), piece(2) + pieces(9, 28) + piece(6) + pieces(9, 14) + piece(6) + pieces(9, 14) + piece(6) +
                          pieces(9, 18) + piece(3));
    EXPECT_EQ(ws.screen.attrAt(4, 1), attr(ws.state.colours[frameColour], 1));
    EXPECT_EQ(ws.screen.attrAt(7, 5), attr(ws.state.colours[normalColour], 1));
}

TEST_F(FormTablesTest, AnEmptyHeaderTableHasItsHeadingRuleAndBottom) {
    SPSTHEAD(ws, "Information", 0, {""}, {0}, {0}, {0}, 0);
    EXPECT_EQ(screenText(ws.screen, 3, 30, 21), "Statement Information");   // 40 - 10.5 = 29.5, to 30
    EXPECT_EQ(row(4).substr(0, 1), piece(0));
    EXPECT_EQ(row(5).substr(4, 10), "Field Name");
    EXPECT_EQ(row(6).substr(0, 1), piece(8));
    EXPECT_EQ(row(7).substr(0, 1), piece(2));
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 8), "");
}

TEST_F(FormTablesTest, DetailTableWithoutTheMainTitle) {
    // Row 10 lies below the finished table, so this text can disappear only if the routine clears
    // the screen.
    ws.screen.printAt(10, 1, "left over");
    const std::vector<std::string> names = {"", "Invoice number"};
    SPSTDET(ws, "Detail Stub Information", 1, names, {0, 12}, {0, 8}, 1);
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 1), "");
    // The half column goes to the even number: 28.5 becomes 28 here, while 29.5 became 30 for the
    // header table.
    EXPECT_EQ(screenText(ws.screen, 2, 28, 23), "Detail Stub Information");   // 40 - 11.5, to 28
    EXPECT_EQ(row(3), piece(0) + pieces(9, 33) + piece(4) + pieces(9, 19) + piece(4) + pieces(9, 23) + piece(1));
    EXPECT_EQ(screenText(ws.screen, 4, 5, 10), "Field Name");
    EXPECT_EQ(screenText(ws.screen, 4, 40, 8), "Column #");
    EXPECT_EQ(screenText(ws.screen, 4, 60, 17), "Max. Print Length");
    EXPECT_EQ(screenText(ws.screen, 4, 35, 1), piece(8));
    EXPECT_EQ(screenText(ws.screen, 6, 5, 14), "Invoice number");
    EXPECT_EQ(screenText(ws.screen, 6, 40, 3), "12 ");
    EXPECT_EQ(screenText(ws.screen, 6, 60, 3), "8  ");
    EXPECT_EQ(row(7), piece(2) + pieces(9, 33) + piece(6) + pieces(9, 19) + piece(6) + pieces(9, 23) + piece(3));
    EXPECT_EQ(testsupport::trimmedRow(ws.screen, 10), "");   // the screen was cleared
}

TEST_F(FormTablesTest, DetailTableWithTheMainTitle) {
    // With 0 as the last argument the main title takes row 1 and the table starts one row lower,
    // its top edge on row 4 instead of 3.
    SPSTDET(ws, "Summary Stub Information", 0, {""}, {0}, {0}, 0);
    EXPECT_EQ(screenText(ws.screen, 1, 25, 29), "Statement Form Initialization");
    EXPECT_EQ(ws.screen.attrAt(1, 25), attr(15, 1));
    EXPECT_EQ(screenText(ws.screen, 3, 28, 24), "Summary Stub Information");
    EXPECT_EQ(row(4).substr(0, 1), piece(0));
}

}  // namespace
