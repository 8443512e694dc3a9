// The cheque form layout records against their exact bytes, the printing program's reading
// of them, and the amount in words.
#include <gtest/gtest.h>

#include "cheques/amountinwords.h"
#include "cheques/chequelayout.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "support/support.h"

namespace {

using namespace cheques;
using library::PackInt16;

// Each value takes two bytes and they are joined in order with nothing between them, so thirty
// numbers fill 60 bytes of a record.
std::string ints(std::initializer_list<int> values) {
    std::string r;
    for (int v : values) r += PackInt16(static_cast<int16_t>(v));
    return r;
}
// 73 is the record length SYSPARAM.RND is opened with below; padding the expected text makes the
// comparison cover a record's unused tail too.
std::string pad73(const std::string& s) { return library::PadToWidth(s, 73); }

// A layout with a value in every field, so that a field packed into the wrong place shows.
ChequeFormLayout fullLayout() {
    ChequeFormLayout l;
    for (int k = 1; k <= 15; ++k) {
        l.headerRow[k] = static_cast<int16_t>(k);
        // Columns run from 101 to 115 while rows run from 1 to 15, so a swap of the two arrays
        // changes the bytes. Slot 0 is left alone, since fields are numbered from 1.
        l.headerColumn[k] = static_cast<int16_t>(100 + k);
    }
    for (int k = 1; k <= 9; ++k) l.detailColumn[k] = static_cast<int16_t>(10 * k);
    l.firstDetailLine = 20;
    l.maxDetailLines = 12;
    l.detailSeparation = 2;
    l.generalMessage = library::PadToWidth("Thank you", 34);
    // Six captions of 12 bytes take 72 of the 73 bytes of record 94, which is why the seventh is
    // expected at the end of record 95.
    for (int k = 1; k <= 7; ++k) l.summaryLabel[k] = library::PadToWidth("Cap " + std::to_string(k), 12);
    l.summaryDescriptionLine = 33;
    l.summaryDetailLine = 34;
    for (int k = 1; k <= 7; ++k) l.summaryColumn[k] = static_cast<int16_t>(k + 1);
    l.linesPerForm = 42;
    l.blankStubs = "Y";
    l.charactersPerInch = 12;
    for (int k = 1; k <= 4; ++k) l.headerLine[k] = library::PadToWidth("Header line " + std::to_string(k), 30);
    l.headerLinesMark = "@";
    l.headerLineRow = 2;
    l.headerLineColumn = 40;
    return l;
}

TEST(ChequeLayoutRecords, PackAndUnpackAgainstExactBytes) {
    const ChequeFormLayout l = fullLayout();
    const std::map<int, std::string> expected = {
        {90, pad73(ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) +
                   ints({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}))},
        {91, pad73(ints({10, 20, 30, 40, 50, 60, 70, 80, 90, 20, 12, 2}))},
        {92, pad73("Thank you")},
        {94, pad73("Cap 1       Cap 2       Cap 3       Cap 4       Cap 5       Cap 6       ")},
        {95, pad73(ints({33, 34, 2, 3, 4, 5, 6, 7, 8, 42}) + "Y" + ints({12}) + "Cap 7       ")},
        {96, pad73(library::PadToWidth("Header line 1", 30) + library::PadToWidth("Header line 2", 30) + "@")},
        {97, pad73(library::PadToWidth("Header line 3", 30) + library::PadToWidth("Header line 4", 30) + ints({2, 40}))},
    };
    // Starts empty and is filled one record at a time from the handwritten bytes, not from pack's
    // output, so a mistake made alike in pack and unpack can't cancel out.
    ChequeFormLayout back;
    for (int record : LayoutRecords) {
        SCOPED_TRACE(record);
        EXPECT_EQ(l.pack(record), expected.at(record));
        back.unpack(record, expected.at(record));
    }
    // A separate loop, because only after the last unpack can it show that no record overwrote
    // fields set by an earlier one.
    for (int record : LayoutRecords) EXPECT_EQ(back.pack(record), l.pack(record)) << record;
    EXPECT_EQ(back.headerLinesMark, "@");
    EXPECT_EQ(back.blankStubs, "Y");
}

// The 10 cpi pre-printed standard layout, byte for byte.
TEST(ChequeLayoutRecords, StandardPositionSetBytes) {
    const ChequeFormLayout l = StandardPositionSet(10, false, "C");
    EXPECT_EQ(l.pack(90), pad73(ints({0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 1, 1, 1, 3}) +
                                ints({0, 11, 11, 11, 11, 11, 0, 0, 0, 0, 0, 57, 45, 67, 1})));
    EXPECT_EQ(l.pack(91), pad73(ints({0, 0, 1, 45, 14, 0, 57, 0, 70, 20, 12, 3})));
    EXPECT_EQ(l.pack(95), pad73(ints({0, 34, 3, 23, 44, 0, 56, 0, 68, 42}) + "N" + ints({10}) + "Total Cheque"));
    EXPECT_EQ(l.pack(94), pad73("Cheque Date Cheque No.  Total Inv.  Total App.  Total Dis.  Total Debit "));
    // Blank stubs need their captions printed, so the description line is 33 here, where the
    // pre-printed set above has 0. "U" changes the wording to "Check", padded to the same 12
    // bytes.
    EXPECT_EQ(StandardPositionSet(12, true, "U").pack(95),
              pad73(ints({33, 34, 4, 28, 49, 0, 66, 0, 82, 42}) + "Y" + ints({12}) + "Total Check "));
}

struct ReadCase {
    std::string blankStubs;
    char mark;
    bool headerLinesRead;
};

// The printing program reads records 96 and 97 only for blank stubs whose record 96 carries
// the mark; pre-printed stubs get no caption line; a blank caption stays blank.
TEST(ChequeLayoutRecords, StartUpReading) {
    // The second and third cases each change one condition of the first, showing that the mark and
    // the blank stubs are both required.
    for (const ReadCase& c : {ReadCase{"Y", '@', true}, ReadCase{"Y", ' ', false}, ReadCase{"N", '@', false}}) {
        SCOPED_TRACE(c.blankStubs + std::string(1, c.mark));
        testsupport::TestStation t;
        ChequeFormLayout l = fullLayout();
        l.blankStubs = c.blankStubs;
        l.summaryLabel[3] = std::string(12, ' ');
        t.ws.files.open(2, t.folder.file("SYSPARAM.RND"), 73);
        for (int record : LayoutRecords) {
            std::string bytes = l.pack(record);
            // Two 30-byte header lines come first, so the mark is at offset 60. It is overwritten
            // after packing because the full layout always supplies "@".
            if (record == 96) bytes[60] = c.mark;
            t.ws.files.buffer(2).setWhole(bytes);
            t.ws.files.put(2, record);
        }
        const PrintLayout p = ArrangeForPrinting(ReadLayoutForPrinting(t.ws, 2));
        EXPECT_EQ(p.stored.headerLine[2], c.headerLinesRead ? l.headerLine[2] : std::string(30, ' '));
        // The layout starts the header lines at row 2 and column 40. Entry 17 is one row further
        // down, 2 + 1 = 3, while entry 19 keeps the shared column; both stay 0 when the lines are
        // not read.
        EXPECT_EQ(p.row[17], c.headerLinesRead ? 3 : 0);
        EXPECT_EQ(p.column[19], c.headerLinesRead ? 40 : 0);
        // The stored record holds 33 in every case; for pre-printed stubs the reading itself turns
        // it into 0.
        EXPECT_EQ(p.stored.summaryDescriptionLine, c.blankStubs == "Y" ? 33 : 0);
        EXPECT_EQ(p.stored.summaryLabel[3], std::string(12, ' '));
        EXPECT_EQ(p.stored.detailSeparation, 2);
    }
}

TEST(ChequeLayoutRecords, PrintOrder) {
    ChequeFormLayout l = StandardPositionSet(10, false, "C");
    const PrintLayout p = ArrangeForPrinting(l);
    EXPECT_EQ(p.firstHeaderRow, 1);
    EXPECT_FALSE(p.stubFirst);
    // Fields without a row come first (row 0), then row 1 left to right: date, number, figures.
    std::vector<int> placed;
    for (int k : p.headerOrder)
        if (p.row[k] > 0) placed.push_back(k);
    // Within row 1 the column decides: field 13 at 45, field 12 at 57, field 14 at 67. Field 15 on
    // row 3 follows, then fields 2 to 6 on rows 7 to 11.
    EXPECT_EQ(placed, (std::vector<int>{13, 12, 14, 15, 2, 3, 4, 5, 6}));
    std::vector<int> detail;
    for (int k : p.detailOrder)
        if (l.detailColumn[k] > 0) detail.push_back(k);
    // Ordered by column, not by field number: field 5 at column 14 comes before field 4 at column
    // 45.
    EXPECT_EQ(detail, (std::vector<int>{3, 5, 4, 7, 9}));

    // Taken by reference so the layout itself changes. With no header row left, firstHeaderRow
    // becomes 999, beyond the first detail line, and the stub counts as first.
    for (auto& r : l.headerRow) r = 0;
    const PrintLayout none = ArrangeForPrinting(l);
    EXPECT_EQ(none.firstHeaderRow, 999);
    EXPECT_TRUE(none.stubFirst);
}

TEST(AmountInWords, Table) {
    struct Case {
        double amount;
        const char* line1;
        const char* line2;
    };
    // The longest first line here is 60 characters. With "Dollars" 1234.50 would need 68, so that
    // word moves to the second line. Tens and units are hyphenated only in the last group:
    // "Twenty-One" but "Twenty One Thousand".
    const Case cases[] = {
        {0.00, "*** V O I D ***", ""},
        {0.07, "*** ---- 07/100 Dollars ***", ""},
        {21.00, "*** Twenty-One ---- 00/100 Dollars ***", ""},
        {30.00, "*** Thirty----- 00/100 Dollars ***", ""},
        {75.25, "*** Seventy-Five ---- 25/100 Dollars ***", ""},
        {105.00, "*** One Hundred And Five ---- 00/100 Dollars ***", ""},
        {1234.50, "*** One Thousand Two Hundred And Thirty-Four ---- 50/100 ***", "*** Dollars ***"},
        {21000.00, "*** Twenty One Thousand ---- 00/100 Dollars ***", ""},
        {200000.00, "*** Two Hundred Thousand ---- 00/100 Dollars ***", ""},
        {987654.32, "*** Nine Hundred Eighty Seven Thousand Six Hundred And ***",
         "*** Fifty-Four ---- 32/100 Dollars ***"},
        {1000000.00, "*** One Million ---- 00/100 Dollars ***", ""},
        {21000000.00, "*** Twenty One Million ---- 00/100 Dollars ***", ""},
        {345000000.00, "*** Three Hundred Forty Five Million ---- 00/100 Dollars ***", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const AmountWords w = AmountInWords(c.amount);
        EXPECT_EQ(w.line1, c.line1);
        EXPECT_EQ(w.line2, c.line2);
    }
}

}  // namespace
