// The invoice posting program VINV run with a scripted keyboard on a company built by code:
// a distributed invoice written to every file byte by byte, foreign vendors, the job
// hand-over, and documents refused under the locks.
#include <gtest/gtest.h>
#include <unistd.h>

#include "vinv_fixture.h"

using namespace invoices_testing;
using testsupport::keys::Esc;

namespace {

// 100.00 of invoice 100 to ACME over 5100 (60.00, its expense account) and 5200 (40.00 in
// profit centre 02); the terms and the confirmation accepted.
void HundredInvoice(InvoiceStation& s) {
    s.document("ACME", "1", "100").enter("PO1").enter().enter().enter("100");
    s.enter().type("60").key("\r");          // the expense account's line: only the amount is asked
    s.line("5200", {"02"}, "40");
    s.key(Esc).acceptTerms().type("y");
}

LedgerRecord Entry(const std::string& vendor, int type, const std::string& document, double amount) {
    LedgerRecord l = vendors_testing::ledger(vendor, type, document, amount, 0);
    l.division = "01";
    l.profitCentre = "01";
    l.currencyCode = "U";
    l.entryDate = "950215";
    l.discountPercent = 2;
    l.discountDays = 10;
    l.netDays = 30;
    return l;
}

}  // namespace

TEST(VinvPosting, HundredInvoiceOverTwoLines) {
    InvoiceStation s;
    s.build();
    std::string savingRow;
    platform::osCalls().pwrite = [&](int fd, const void* data, size_t n, off_t at) -> ssize_t {
        const std::string row = s.row(23);
        if (row.find("Saving general ledger account") != std::string::npos) savingRow = row;
        return ::pwrite(fd, data, n, at);
    };
    HundredInvoice(s);
    s.key(Esc);
    const ProgramEnd end = s.run();
    platform::resetOsCalls();
    EXPECT_EQ(end.target, "MENU");

    // The payables ledger: one entry, the vendor's chain head, its balance.
    ASSERT_EQ(s.ledgerCount(), 1);
    LedgerRecord expected = Entry("ACME", 1, "100", -100);
    expected.purchaseOrder = "PO1";
    EXPECT_EQ(Image(s.path("APBKET.RND"), 128).record(2), expected.pack());
    const VendorRecord vendor = s.vendorAt(3);
    EXPECT_EQ(vendor.firstLedgerRecord, 2);
    EXPECT_DOUBLE_EQ(vendor.balanceOwing, -100);

    // The purchase history: this year's period 2 and next year's previous-year total.
    EXPECT_EQ(vendor.purchaseRecordThisYear, 2);
    EXPECT_EQ(vendor.purchaseRecordNextYear, 2);
    EXPECT_EQ(vendor.purchaseRecordLastYear, 0);
    vendors::PurchaseHistoryRecord thisYear;
    thisYear.vendorCode = thisYear.vendorCode2 = "ACME  ";
    thisYear.purchases[2] = 100;
    EXPECT_EQ(Image(s.path("APPURC95.RND"), 116).record(2), thisYear.pack());
    EXPECT_EQ(s.purchaseCount("95"), 1);
    EXPECT_DOUBLE_EQ(s.purchases("96", 2).purchases[0], 100);
    EXPECT_FALSE(s.exists("APPURC94.RND"));

    // The general ledger: counters 1 and 5 raised once, three details of entry 1.
    const FileImage details = s.detailFile(14);
    ASSERT_EQ(details.count(), 3);
    const ledger::DetailFileHeader header = ledger::DetailFileHeader::unpack(details.record(1));
    EXPECT_EQ(header[ledger::JournalCounter::EntryNumber], 1);
    EXPECT_EQ(header[ledger::JournalCounter::Purchases], 1);
    EXPECT_EQ(header[ledger::JournalCounter::GeneralLedger], 0);
    const struct {
        const char* key;
        double amount;
    } lines[] = {{"5100  0101", 60}, {"5200  0102", 40}, {"2100  0101", -100}};
    for (int i = 0; i < 3; ++i) {
        ledger::DetailRecord d;
        d.balanceKey = lines[i].key;
        d.currencyCode = "U ";
        d.sourceLedger = "AP";
        d.entryDate = "950215";
        d.entryNumber = 1;
        d.amount = lines[i].amount;
        d.comment = library::PadToWidth("ACME   inv #   100", 30);
        d.reference = "ACME  ACME  ";
        d.journalCode = "PJ";
        d.journalSequence = 1;
        d.invoiceNumber = "   100";
        d.transactionType = 1;
        EXPECT_EQ(details.record(i + 2), d.pack()) << "detail " << i + 2;
    }
    EXPECT_DOUBLE_EQ(s.balance("5100", 1).cells[14].balance, 60);
    EXPECT_DOUBLE_EQ(s.balance("5100", 1).cells[24].balance, 60);
    EXPECT_DOUBLE_EQ(s.balance("5100", 1).cells[25].balance, 0);
    EXPECT_DOUBLE_EQ(s.balance("5200", 2).cells[14].balance, 40);
    EXPECT_DOUBLE_EQ(s.balance("2100", 1).cells[36].balance, -100);
    EXPECT_TRUE(AuditLedger(s.path_).sound()) << AuditLedger(s.path_).report();

    // The progress line named the last line's account, division and profit centre.
    EXPECT_EQ(savingRow.substr(4), "Saving general ledger account [2100  ], division [01], profit center [01]");
    EXPECT_EQ(savingRow.substr(35, 4), "2100");
    EXPECT_EQ(savingRow.substr(54, 2), "01");
    EXPECT_EQ(savingRow.substr(74, 2), "01");
}

// The control line and the exchange line of a vendor in another currency: the lines at the
// rate, the control line at the document's amount, the exchange line what is left.
TEST(VinvPosting, ForeignLinesAndExchangeResidual) {
    struct Case {
        char type;
        double rate;
        std::vector<std::pair<char, double>> lines;   // column, amount
        std::vector<double> posted;                   // converted lines, control, exchange
    };
    const Case cases[] = {
        {'I', 1.30, {{'D', 100}}, {130, -100, -30}},
        {'I', 0.80, {{'D', 100}}, {80, -100, 20}},
        {'D', 1.30, {{'C', 100}}, {-130, 100, 30}},
        {'D', 0.80, {{'C', 100}}, {-80, 100, -20}},
        {'I', 1.50, {{'D', 0.01}, {'D', 0.01}, {'D', 0.01}}, {0.02, 0.02, 0.02, -0.03, -0.03}},
    };
    for (const Case& c : cases) {
        invoices::InvoiceDocument d;
        d.typeLetter = c.type;
        d.vendorCode = "EURO";
        d.currency = "C";
        d.exchangeRate = c.rate;
        d.documentNumber = "   100";
        d.payableAccount = "2100";
        d.currencyHoldingAccount = "2150";
        d.exchangeLine = true;
        d.apDivision = d.apProfitCentre = "01";
        for (const auto& [column, amount] : c.lines) {
            ledger::JournalLine line;
            line.account = "5100";
            line.division = line.profitCentre = "01";
            line.amount = amount;
            line.column = column;
            d.lines.push_back(line.pack());
        }
        const invoices::PreparedLines prepared = invoices::PrepareDistributionLines(d);
        ASSERT_EQ(prepared.lines.size(), c.posted.size()) << c.rate;
        double sum = 0;
        for (size_t i = 0; i < c.posted.size(); ++i) {
            EXPECT_NEAR(prepared.lines[i].amount, c.posted[i], 1e-9) << c.type << " at " << c.rate << " line " << i;
            sum += prepared.lines[i].amount;
        }
        EXPECT_NEAR(sum, 0, 1e-9);
        EXPECT_EQ(prepared.lines[c.posted.size() - 2].account, "2100  ");
        EXPECT_EQ(prepared.lines.back().account, "2150  ");
    }
}

// A line to the currency holding account is not converted; a home vendor has no exchange line.
TEST(VinvPosting, HoldingAccountLineAndHomeVendor) {
    invoices::InvoiceDocument d;
    d.exchangeRate = 1.30;
    d.payableAccount = "2100";
    d.currencyHoldingAccount = "2150";
    d.exchangeLine = true;
    ledger::JournalLine a;
    a.account = "2150";
    a.amount = 10;
    a.column = 'D';
    ledger::JournalLine b = a;
    b.account = "5100";
    d.lines = {a.pack(), b.pack()};
    invoices::PreparedLines p = invoices::PrepareDistributionLines(d);
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_DOUBLE_EQ(p.lines[0].amount, 10);
    EXPECT_DOUBLE_EQ(p.lines[1].amount, 13);
    EXPECT_DOUBLE_EQ(p.lines[2].amount, -20);
    EXPECT_NEAR(p.lines[3].amount, -3, 1e-9);
    EXPECT_NEAR(p.purchases, 26, 1e-9);

    d.exchangeRate = 1.0;
    d.exchangeLine = false;
    p = invoices::PrepareDistributionLines(d);
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(p.lines[1].amount, 10);
}

// A foreign invoice through the program: lines at the vendor's rate, control and exchange
// lines in the detail file, the purchase history in home currency.
TEST(VinvPosting, ForeignInvoiceThroughTheProgram) {
    InvoiceStation s;
    s.build();
    s.document("EURO", "1", "7").enter().enter().enter().enter("100");
    s.enter().type("100").key("\r").key(Esc).acceptTerms().type("y").key(Esc);
    s.run();
    const FileImage details = s.detailFile(14);
    ASSERT_EQ(details.count(), 3);
    EXPECT_NEAR(s.detail(14, 2).amount, 130, 1e-9);
    EXPECT_EQ(s.detail(14, 3).balanceKey, "2100  0101");
    EXPECT_NEAR(s.detail(14, 3).amount, -100, 1e-9);
    EXPECT_EQ(s.detail(14, 4).balanceKey, "2150  0101");
    EXPECT_NEAR(s.detail(14, 4).amount, -30, 1e-9);
    EXPECT_NEAR(s.ledgerAt(2).amount, -100, 1e-9);
    EXPECT_NEAR(s.purchases("95", 2).purchases[2], 130, 1e-9);
}

// With job costing and the automatic flag, an invoice with a work-in-process line goes on to
// job allocation with that line's amount; a refused invoice does not.
TEST(VinvPosting, AutomaticJobHandOver) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "posted");
        InvoiceStation s;
        s.build();
        s.ws.state.jobCostingInstalled = "Y";
        s.write("JCMASTER.RND", library::PadToWidth("    Y", 250));
        std::string message;
        s.document("ACME", "1", "200").enter().enter().enter().enter("100");
        s.enter().type("20").key("\r").line("1400", {}, "80").key(Esc).acceptTerms();
        if (refused) {
            // Another workstation posts invoice 200 while this one is at the confirmation.
            s.then([&] {
                InvoiceStation other("U", s.path_);
                other.document("ACME", "1", "200").enter().enter().enter().enter("5");
                other.enter().type("5").key("\r").key(Esc).acceptTerms().type("y").key(Esc);
                other.run();
            });
        }
        s.type("y");
        if (refused) s.then([&] { message = stripped(s.row(24)); }).key("\r").key(Esc);
        const ProgramEnd end = s.run();
        if (refused) {
            EXPECT_EQ(message.find("Invoice '200' exist for 'ACME'."), 0u) << message;
            EXPECT_EQ(end.target, "MENU");
            EXPECT_EQ(s.ledgerCount(), 1);
        } else {
            EXPECT_EQ(end.target, "VJOB");
            EXPECT_EQ(stripped(s.row(24)), "Going to job update program. Please wait ...");
            EXPECT_EQ(end.message, "");
            EXPECT_EQ(s.ws.tail.job.amountToAllocate, 80);
            EXPECT_EQ(s.ws.tail.job.invoiceNumber, "   200");
            EXPECT_EQ(s.ws.tail.job.vendorCode, "ACME  ");
            EXPECT_EQ(s.ws.tail.job.periodNumber, 14);
            EXPECT_EQ(s.ws.tail.job.periodSuffix, "14");
            EXPECT_EQ(s.ws.state.callerProgram, "VINV");
        }
    }
}

// A foreign vendor whose currency holding account is not on file: the control lines cannot
// be built, and the document ends with nothing written.
TEST(VinvPosting, MissingCurrencyHoldingAccount) {
    InvoiceStation s;
    s.build();
    s.withSpecials({{ledger::special::AccountsPayable, "2100"}, {ledger::special::CurrencyHolding, "2199"}});
    std::string message;
    s.document("EURO", "1", "7").enter().enter().enter().enter("100");
    s.enter().type("100").key("\r").key(Esc).then([&] { message = stripped(s.row(24)); }).key("\r").key(Esc);
    s.run();
    EXPECT_EQ(message.find("Error when posting, aborted."), 0u) << message;
    EXPECT_EQ(s.ledgerCount(), 0);
    EXPECT_EQ(s.detailFile(14).count(), 0);
}

// A line that can no longer be posted when the locks are taken (its pair closed meanwhile
// on another workstation) refuses the document under the locks, naming the line; nothing
// is written, not even the purchase history.
TEST(VinvPosting, LineCheckedUnderTheLocks) {
    InvoiceStation s;
    s.build();
    std::string message;
    s.document("ACME", "1", "100").enter().enter().enter().enter("100");
    s.enter().type("100").key("\r").key(Esc).acceptTerms();
    s.then([&] {
        s.patch("5100", [](ledger::AccountRecord& a) { a.links[1].balanceRecord = 0; });
    });
    s.type("y").then([&] { message = stripped(s.row(24)); }).key("\r").key(Esc);
    s.run();
    EXPECT_EQ(message.find("Line 1: account 5100 is not open in division 01, profit center 01."), 0u) << message;
    EXPECT_EQ(s.ledgerCount(), 0);
    EXPECT_EQ(s.vendorAt(3).purchaseRecordThisYear, 0);
    EXPECT_FALSE(s.exists("APPURC95.RND") && s.purchaseCount("95") > 0);
    EXPECT_EQ(s.detailFile(14).count(), 0);
}
