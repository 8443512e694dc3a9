// The payment routines by table: a date plus days, the discount an invoice offers, the next
// cheque number of a bank, and the division a posting account offers.
#include "payments/paymentroutines.h"

#include "payments_fixture.h"

namespace payments_testing {
namespace {

using payments::AddDaysToDate;

TEST(AddDaysToDate, CarriesIntoLaterMonthsAndYears) {
    struct Case {
        int year, month, day, days;
        const char* expected;
    };
    const Case cases[] = {
        {98, 12, 20, 15, "990104"},   // across the year end
        {96, 2, 25, 10, "960306"},    // February of a leap year has 29 days
        {95, 2, 25, 10, "950307"},    // and 28 otherwise
        {0, 2, 25, 4, "000229"},      // 2000 is a leap year
        {99, 12, 31, 1, "000101"},    // 1999 runs into 2000
        {95, 3, 1, 25, "950326"},
        {95, 1, 31, 400, "960306"},   // several months at once
    };
    // The third argument already has the days added, and the fourth gives the days alone. {98, 12,
    // 20, 15} asks for day 35 of December, which less 31 is 4 January 1999. With zero days the
    // fifth argument itself comes back.
    for (const Case& c : cases)
        EXPECT_EQ(AddDaysToDate(c.year, c.month, c.day + c.days, c.days, "950215"), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " + " << c.days;
    // No days: the payment date itself.
    EXPECT_EQ(AddDaysToDate(95, 3, 1, 0, "950215"), "950215");
}

TEST(ComputeDiscount, OfferedUntilDiscountDaysPlusGraceRunOut) {
    // An invoice of 1 March, 2 % 10 days: 1 March + 25 days = 26 March.
    LedgerRecord invoice = Invoice("ACME", "100", "950301", 500.00);
    struct Case {
        const char* paymentDate;
        double expected;
    };
    // The limit day is outside: 25 March still earns 2 % of 500.00 = 10.00, 26 March earns
    // nothing.
    for (const Case& c : {Case{"950301", 10.00}, Case{"950325", 10.00}, Case{"950326", 0}, Case{"950401", 0}})
        EXPECT_DOUBLE_EQ(payments::ComputeDiscount(invoice, c.paymentDate), c.expected) << c.paymentDate;
    invoice.discountPercent = 0;
    EXPECT_DOUBLE_EQ(payments::ComputeDiscount(invoice, "950301"), 0);
    EXPECT_DOUBLE_EQ(payments::ComputeDiscount(Debit("ACME", "7", "950301", 50), "950301"), 0);
}

TEST(ComputeDiscount, NoDiscountOnAPartlyPaidInvoice) {
    PaymentStation s;
    // A payment of 40.00 under the document number of invoice 100 leaves 460.00 open. Invoice 101
    // has no payment and must keep its discount.
    LedgerRecord paid = vendors_testing::ledger("ACME", 2, "   100", 40.00, 0);
    paid.entryDate = "950305";
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950301", 500.00), paid, Invoice("ACME", "101", "950301", 100.00)});
    s.openFiles();
    const payments::OpenItems items = s.items(3, "950310");
    ASSERT_EQ(items.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(items.lines[0].discountAvailable, 10.00);   // the build offers it on the invoice's own amount
    // The discount passes two steps: the build offers 2 % of 500.00, and loading the grid drops it
    // because a payment exists. The total is then 460.00 + 98.00 = 558.00.
    const payments::ApplyLines grid = payments::LoadOpenItemLines(items.lines, items.terms, "P", "950310");
    EXPECT_DOUBLE_EQ(grid.lines[0].openBalance, 460.00);
    EXPECT_DOUBLE_EQ(grid.lines[0].discount, 0);                 // partly paid: none
    EXPECT_DOUBLE_EQ(grid.lines[0].cash, 460.00);
    EXPECT_DOUBLE_EQ(grid.lines[1].discount, 2.00);
    EXPECT_DOUBLE_EQ(grid.lines[1].cash, 98.00);
    EXPECT_DOUBLE_EQ(grid.paymentAmount, 558.00);
}

TEST(NextChequeNumber, FromTheSlotOfTheBank) {
    struct Case {
        std::optional<float> slot;
        int expected;
    };
    // 999998 is the highest number given out; after it the count starts again at 1, as it does for
    // a missing, zero or negative slot. A single holds whole numbers of this size exactly.
    for (const Case& c : {Case{std::nullopt, 1}, Case{57.0f, 58}, Case{999998.0f, 1}, Case{999997.0f, 999998},
                          Case{-3.0f, 1}, Case{0.0f, 1}})
        EXPECT_EQ(payments::ChequeNumberAfter(c.slot), c.expected) << (c.slot ? *c.slot : -1);
}

TEST(NextChequeNumber, TakesTheNumberInTheBanksOwnSlotAndKeepsATypedOne) {
    PaymentStation s;
    s.build();
    vendors::VendorFileHeader header = s.vendorHeader();
    // Only bank 2 gets a last number, so a mix-up of slots would show: bank 2 must yield 58, bank
    // 1 must start at 1.
    header.lastChequeNumber(2).lastNumber = 57.0f;
    std::string file = s.bytes("APVEND.RND");
    file.replace(0, 280, header.pack());
    s.write("APVEND.RND", file);
    s.openFiles();

    // "NEXT #" in the field asks for a number. The routine replaces it with the number
    // right-aligned in six places, shows it on the screen and stores it in the bank's slot.
    std::string number = "NEXT #";
    payments::NextChequeNumber(s.ws, payments::vpay::VendorFile, 2, number, 3);
    EXPECT_EQ(number, "    58");
    EXPECT_EQ(screenText(s.ws.screen, 4, 41, 6), "    58");
    number = "NEXT #";
    payments::NextChequeNumber(s.ws, payments::vpay::VendorFile, 1, number, 3);
    EXPECT_EQ(number, "     1");   // bank 1's slot was blank
    s.ws.files.closeAll();
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(2).lastNumber, 58.0f);
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 1.0f);
    // Bytes 9-12 hold bank 2's slot.
    EXPECT_EQ(s.bytes("APVEND.RND").substr(8, 4), library::PackSingle(58.0f));

    s.openFiles();
    // A typed number comes back unchanged and the slot stays at 58, so it does not disturb the
    // bank's own count.
    number = "   123";
    payments::NextChequeNumber(s.ws, payments::vpay::VendorFile, 2, number, 3);
    EXPECT_EQ(number, "   123");
    s.ws.files.closeAll();
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(2).lastNumber, 58.0f);
}

TEST(EnterDivision, AnAccountWithoutAUsableLinkIsRefusedNotAsked) {
    PaymentStation s;
    s.build();
    s.openFiles();
    const ledger::AccountLookup none = ledger::FindAccount(s.ws, payments::vpay::AccountIndex,
                                                           payments::vpay::AccountFile, "5950");
    ASSERT_TRUE(none.found());
    // The account itself is found, yet no division comes back. No key is scripted, so a question
    // here would have nothing to read.
    EXPECT_FALSE(payments::EnterDivision(s.ws, none.record, 24, 39).has_value());
    const ledger::AccountLookup bank = ledger::FindAccount(s.ws, payments::vpay::AccountIndex,
                                                           payments::vpay::AccountFile, "1010");
    EXPECT_EQ(payments::EnterDivision(s.ws, bank.record, 24, 39), std::optional<std::string>("01"));
    EXPECT_EQ(payments::EnterProfitCentre(s.ws, bank.record, "01", 24, 57), std::optional<std::string>("01"));
    EXPECT_EQ(screenText(s.ws.screen, 24, 39, 2), "01");
}

// The one-page row editor with two cells whose input is scripted: what each cell returns.
struct ScriptedGrid {
    std::vector<std::pair<std::string, std::string>> inputs;   // value typed, key that ended it
    size_t next = 0;
    int totals = 0;
    std::vector<int> redrawn;
    // The hooks hold a pointer to this object, so it must outlive them and stay where it is.
    payments::GridRowHooks hooks() {
        payments::GridRowHooks h;
        h.input = [this](int, std::string& value) {
            // An empty key means the typed value was entered; with a key the cell's value is left
            // alone. at() throws if the editor asks for more inputs than the script holds.
            const auto& [typed, key] = inputs.at(next++);
            if (key.empty()) value = typed;
            return key;
        };
        h.check = [](int, const std::string& value) { return value != "bad"; };
        h.showRow = [](int) {};
        h.pack = [](const std::vector<std::string>& cells) { return cells[1] + "|" + cells[2]; };
        h.unpack = [](const std::string& line) {
            // A line without a bar, such as an empty one, becomes its own text and an empty second
            // cell.
            const size_t bar = line.find('|');
            return std::vector<std::string>{"", line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 1)};
        };
        h.totals = [this] { ++totals; };
        h.redrawFrom = [this](int row) { redrawn.push_back(row); };
        return h;
    }
};

TEST(GridRowEditor, RowsGrowMoveInsertAndDelete) {
    PaymentStation s;
    const std::vector<payments::GridCell> cells = payments::ReadGridCells({{2, 6, 1, 0}, {10, 9, 0, 1}});
    EXPECT_EQ(cells[1].navigation, 1);
    EXPECT_EQ(cells[2].type, 'D');
    EXPECT_EQ(cells[2].displayMask, "######.##");
    // The mask is nine places wide: 12.5 is right-aligned with two decimals, and zero shows as
    // nine blanks.
    EXPECT_EQ(cells[2].shown(12.5), "    12.50");
    EXPECT_EQ(cells[2].shown(0), "         ");
    const std::string& up = s.ws.state.keyCodes[library::keyUp];
    const std::string& insert = s.ws.state.keyCodes[library::keyInsertLine];
    const std::string& remove = s.ws.state.keyCodes[library::keyDeleteLine];
    const std::string& exit = s.ws.state.keyCodes[library::keyExit];

    ScriptedGrid script;
    script.inputs = {{"A", ""}, {"bad", ""}, {"1", ""},   // row 1: the refused value is asked again
                     {"B", ""}, {"2", ""},                // row 2
                     {"", up},                            // row 3: back up to row 2
                     {"", insert},                        // a blank line before row 2
                     {"", remove},                        // and gone again
                     {"", exit}};
    const payments::GridRowHooks hooks = script.hooks();
    payments::GridState grid;
    // The script visits a row six times: two rows filled, then Up, insert, delete and exit. The
    // limit ends the loop even if the grid never sets left.
    for (int turn = 0; turn < 6 && !grid.left; ++turn) payments::GridRowEditor(s.ws, grid, cells, hooks);
    EXPECT_TRUE(grid.left);
    EXPECT_EQ(grid.endKey, exit);
    EXPECT_EQ(grid.count, 2);
    EXPECT_EQ(grid.lines[1], "A|1");
    EXPECT_EQ(grid.lines[2], "B|2");
    EXPECT_EQ(grid.row, 2);
    // Insert and delete both shift the rows from 2 down, hence two redraws from row 2. Going up
    // causes none.
    EXPECT_EQ(script.redrawn, (std::vector<int>{2, 2}));
    EXPECT_GE(script.totals, 2);
}

}  // namespace
}  // namespace payments_testing
