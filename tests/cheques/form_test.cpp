// Cheque forms byte for byte, printed by the whole program onto the port file.
#include "cheque_fixture.h"

namespace {

using namespace cheque_testing;

struct ChequeForms : ::testing::Test {
    ChequeStation s;
    Lines runOne(const std::vector<Paid>& docs, const std::string& vendor = "ABC", const std::string& cheque = "500") {
        s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {ChequeStation::chainPaying(docs, cheque)});
        s.postCheque(vendor, cheque, docs);
        s.runKeys();
        const library::ProgramEnd end = s.run();
        EXPECT_EQ(end.target, "MENU");
        return s.printed();
    }
};

// The standard 10 cpi pre-printed layout: cheque on rows 1 to 11, stub from row 20, summary
// values on row 34, 42 lines a cheque.
TEST_F(ChequeForms, StandardLayoutPrePrinted) {
    VendorRecord abc = vendors_testing::vendor("ABC", "Abc Supplies");
    abc.addressLine1 = "12 Main St";
    abc.postalCode = "K1A 0B1";
    const std::vector<Paid> docs = {{"1001", 100.00, "950201", "Widgets", "PO1"}, {"1002", 25.50, "950203", "", ""}};
    s.withVendors({abc}, {ChequeStation::chainPaying(docs, "500")});
    s.postCheque("ABC", "500", docs);
    s.runKeys();
    s.run();
    Lines expected(42, "");
    expected[0] = line({{45, "Feb 15/1995"}, {57, "   500"}, {67, "      $125.50"}});
    expected[2] = "*** One Hundred And Twenty-Five ---- 50/100 Dollars ***";
    expected[6] = line({{11, "Abc Supplies"}});
    expected[7] = line({{11, "12 Main St"}});
    expected[10] = line({{11, "K1A 0B1"}});
    expected[19] = line({{1, "Feb 1/1995"}, {14, "Widgets"}, {45, "    100.00"}, {70, "    100.00"}});
    expected[20] = line({{1, "Feb 3/1995"}, {14, "Invoice #  1002"}, {45, "     25.50"}, {70, "     25.50"}});
    expected[33] = line({{3, "Feb 15/1995"}, {23, "   500"}, {44, "      125.50"}, {56, "        0.00"}, {68, "      125.50"}});
    EXPECT_EQ(s.printed(), expected);
    // Both entries are marked printed, the rest of the reference kept.
    EXPECT_EQ(s.marks(14), "YY");
    EXPECT_EQ(s.detail(14, 2).reference, "ABC   NY    ");
}

// 15 stub lines: the real cheque on the first form, the VOID banner on the second, whose stub
// goes on at row 20.
TEST_F(ChequeForms, StubOverflowGoesOnAVoidForm) {
    std::vector<Paid> docs;
    for (int i = 1; i <= 15; ++i) docs.push_back({std::to_string(1000 + i), 10.00, "950201", "Item " + std::to_string(i), ""});
    const std::vector<Lines> f = forms(runOne(docs), 42);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0][0], line({{45, "Feb 15/1995"}, {57, "   500"}, {67, "      $150.00"}}));
    EXPECT_EQ(f[0][19], line({{1, "Feb 1/1995"}, {14, "Item 1"}, {45, "     10.00"}, {70, "     10.00"}}));
    EXPECT_EQ(f[0][30], line({{1, "Feb 1/1995"}, {14, "Item 12"}, {45, "     10.00"}, {70, "     10.00"}}));
    EXPECT_EQ(f[0][33], "");   // the summary is on the last form
    EXPECT_EQ(f[1][0], "");
    EXPECT_EQ(f[1][1], line({{20, "VV       VV    OOOOOOOOO    IIIIIIII    DDDDDDD"}}));
    EXPECT_EQ(f[1][6], line({{20, "    VVV        OOOOOOOOO    IIIIIIII    DDDDDDD"}}));
    for (int r = 7; r < 19; ++r) EXPECT_EQ(f[1][static_cast<size_t>(r)], "") << r;
    EXPECT_EQ(f[1][19], line({{1, "Feb 1/1995"}, {14, "Item 13"}, {45, "     10.00"}, {70, "     10.00"}}));
    EXPECT_EQ(f[1][21], line({{1, "Feb 1/1995"}, {14, "Item 15"}, {45, "     10.00"}, {70, "     10.00"}}));
    EXPECT_EQ(f[1][33], line({{3, "Feb 15/1995"}, {23, "   500"}, {44, "      150.00"}, {56, "        0.00"}, {68, "      150.00"}}));
    EXPECT_EQ(f[1].size(), 42u);
}

// Blank stubs: the headings over the stub, the captions over the summary, the header lines.
TEST_F(ChequeForms, BlankStubsWithHeadings) {
    ChequeFormLayout l = StandardPositionSet(10, true, "C");
    l.headerLine[1] = pad("ACME LTD", 30);
    l.headerLine[3] = pad("Toronto", 30);
    l.headerLineRow = 2;
    l.headerLineColumn = 20;
    s.withLayout(l);
    const Lines out = runOne({{"1001", 100.00, "950201", "Widgets", ""}});
    ASSERT_EQ(out.size(), 42u);
    EXPECT_EQ(out[0], line({{45, "Feb 15/1995"}, {57, "   500"}, {67, "      $100.00"}}));
    EXPECT_EQ(out[1], line({{20, pad("ACME LTD", 30)}}));
    EXPECT_EQ(out[2], "*** One Hundred ---- 00/100 Dollars ***");
    EXPECT_EQ(out[3], line({{20, pad("Toronto", 30)}}));
    EXPECT_EQ(out[17], line({{3, "  Date"}, {25, "Description"}, {45, "Inv Amount"}, {57, " Deduction"}, {69, "Amount Paid"}}));
    EXPECT_EQ(out[18], line({{3, "Feb 1/1995"}, {14, "Widgets"}, {45, "    100.00"}, {70, "    100.00"}}));
    EXPECT_EQ(out[32], line({{3, "Cheque Date"}, {23, "  Cheque No."}, {41, "  Total Inv."}, {55, "  Total Dis."}, {68, "Total Cheque"}}));
    EXPECT_EQ(out[33], line({{3, "Feb 15/1995"}, {23, "   500"}, {41, "      100.00"}, {55, "        0.00"}, {68, "      100.00"}}));
}

// The amount in words on two rows at one column; at normal pitch without a condensed-expanded
// code, framed in the codes with one.
TEST_F(ChequeForms, AmountInWordsOnTwoRows) {
    ChequeFormLayout l = StandardPositionSet(10, false, "C");
    l.headerColumn[15] = 5;
    s.withLayout(l);
    Lines out = runOne({{"1001", 1234.50, "950201", "Widgets", ""}});
    EXPECT_EQ(out[2], line({{5, "*** One Thousand Two Hundred And Thirty-Four ---- 50/100 ***"}}));
    EXPECT_EQ(out[3], line({{5, "*** Dollars ***"}}));
    EXPECT_EQ(out[6], line({{11, "Abc Supplies"}}));
}

TEST(ChequeFormCodes, CondensedExpandedWordsKeepTheColumn) {
    ChequeStation s;
    s.ws.state.printerCodes = {"<c>", "</c>", "<e>", "</e>", "<ce>", "", "", "", "<12>", "</12>"};
    const std::vector<Paid> docs = {{"1001", 75.25, "950201", "Widgets", ""}};
    s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {ChequeStation::chainPaying(docs, "500")});
    s.postCheque("ABC", "500", docs);
    s.runKeys();
    s.run();
    const Lines out = s.printed();
    EXPECT_EQ(out[2], "</12><c><e>*** Seventy-Five ---- 25/100 Dollars ***</e></c>");
}

// The cash payee: one stub line from the entry itself, the payee's name from its comment.
TEST_F(ChequeForms, CashPayeeHasOneStubLine) {
    s.postCheque("CASH", "700", {{"55", 40.00, "950210", "Joe Plumber", "PO9"}});
    s.runKeys();
    s.run();
    const Lines out = s.printed();
    ASSERT_EQ(out.size(), 42u);
    EXPECT_EQ(out[6], line({{11, "Joe Plumber"}}));
    EXPECT_EQ(out[19], line({{1, "Feb 15/1995"}, {14, "Joe Plumber"}, {45, "     40.00"}, {70, "     40.00"}}));
    EXPECT_EQ(out[20], "");
    EXPECT_EQ(s.marks(14), "Y");
}

// A cheque paying more than its stub lines shows the difference as overdue interest; with
// the reference column in the layout the line carries "OD INT" there, and a paid document
// its number.
TEST(ChequeFormLines, OverdueInterestLine) {
    for (const int referenceColumn : {0, 36}) {
        SCOPED_TRACE(referenceColumn);
        ChequeStation s;
        ChequeFormLayout l = StandardPositionSet(10, false, "C");
        l.detailColumn[1] = static_cast<int16_t>(referenceColumn);
        s.withLayout(l);
        const std::vector<Paid> onLedger = {{"1001", 100.00, "950201", "Widgets", ""}};
        s.withVendors({vendors_testing::vendor("ABC", "Abc Supplies")}, {ChequeStation::chainPaying(onLedger, "500")});
        s.postCheque("ABC", "500", {{"1001", 103.00, "950201", "Widgets", ""}});
        s.runKeys();
        s.run();
        const Lines out = s.printed();
        const bool withReference = referenceColumn > 0;
        std::vector<std::pair<int, std::string>> paid = {{1, "Feb 1/1995"}, {14, "Widgets"}};
        std::vector<std::pair<int, std::string>> interest = {{14, "Overdue interest"}};
        if (withReference) {
            paid.push_back({36, "  1001"});
            interest.push_back({36, "OD INT"});
        }
        paid.insert(paid.end(), {{45, "    100.00"}, {70, "    100.00"}});
        interest.insert(interest.end(), {{45, "      3.00"}, {70, "      3.00"}});
        EXPECT_EQ(out[19], line(paid));
        EXPECT_EQ(out[20], line(interest));
        EXPECT_EQ(out[33].substr(67), "      103.00");
    }
}

// A cheque of 210 documents: every stub line printed, in document order, twelve a form over
// eighteen forms, the real cheque on the first and the summary on the last.
TEST_F(ChequeForms, MoreStubLinesThanATableOfTwoHundred) {
    std::vector<Paid> docs;
    for (int i = 1; i <= 210; ++i) docs.push_back({std::to_string(1000 + i), 1.00, "950201", "Item " + std::to_string(i), ""});
    const std::vector<Lines> f = forms(runOne(docs), 42);
    ASSERT_EQ(f.size(), 18u);
    EXPECT_EQ(f[0][0], line({{45, "Feb 15/1995"}, {57, "   500"}, {67, "      $210.00"}}));
    int item = 0;
    for (size_t form = 0; form < f.size(); ++form) {
        ASSERT_EQ(f[form].size(), 42u) << form;
        if (form > 0) {
            EXPECT_EQ(f[form][1], line({{20, "VV       VV    OOOOOOOOO    IIIIIIII    DDDDDDD"}})) << form;
        }
        for (size_t r = 19; r < 31 && item < 210; ++r) {
            ++item;
            EXPECT_EQ(f[form][r], line({{1, "Feb 1/1995"}, {14, "Item " + std::to_string(item)}, {45, "      1.00"}, {70, "      1.00"}}))
                << "form " << form << " row " << r;
        }
    }
    EXPECT_EQ(item, 210);
    EXPECT_EQ(f.back()[33], line({{3, "Feb 15/1995"}, {23, "   500"}, {44, "      210.00"}, {56, "        0.00"}, {68, "      210.00"}}));
    EXPECT_EQ(s.marks(14), std::string(210, 'Y'));
}

// Every header field at 0: no cheque is printed at a position, and a cheque still takes 42 lines.
TEST_F(ChequeForms, NoHeaderFieldsStillFortyTwoLines) {
    ChequeFormLayout l = StandardPositionSet(10, false, "C");
    for (auto& r : l.headerRow) r = 0;
    for (auto& c : l.headerColumn) c = 0;
    s.withLayout(l);
    const Lines out = runOne({{"1001", 100.00, "950201", "Widgets", ""}});
    ASSERT_EQ(out.size(), 42u);
    for (int r = 0; r < 19; ++r) EXPECT_EQ(out[static_cast<size_t>(r)], "") << r;
    EXPECT_EQ(out[19], line({{1, "Feb 1/1995"}, {14, "Widgets"}, {45, "    100.00"}, {70, "    100.00"}}));
    EXPECT_EQ(out[33].substr(67), "      100.00");
}

}  // namespace
