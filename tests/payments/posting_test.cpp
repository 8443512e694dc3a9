// A payment, a deposit, a debit note used, a cheque reversal and a ledger-only payment
// posted through the locked section, checked in the files; and what the section refuses
// with nothing written.
#include <cmath>

#include "payments_fixture.h"

namespace payments_testing {
namespace {

using payments::OpenItemLine;
using payments::PaymentOutcome;

// `build` writes record 1 as the header and vendor i of its list at record i + 2, with the cash
// vendor put first; a test that lists its vendors in another order needs other numbers here.
constexpr int Acme = 3;   // vendor records: 2 the cash vendor, 3 ACME, 4 YANK
constexpr int Yank = 4;

// The open item of document `number` with cash, discount and debit applied.
OpenItemLine applied(const payments::OpenItems& items, const std::string& number, double cash, double discount,
                     double debit, int sign = 1) {
    // The line is taken by value, so the caller's open items keep their amounts and can be used
    // for a second posting.
    for (OpenItemLine line : items.lines) {
        // Debit items share the document text " DEBIT", so they are found by their own number.
        // Documents are right-justified, and trimming lets callers write "100" for "   100".
        if (library::TrimLeft(line.isDebit() ? line.debitNumber() : line.document) != number) continue;
        // The sign is turned for a debit item so that the subtraction below works for both kinds:
        // note 55, with 80.00 open and 50.00 used, keeps 30.00.
        if (line.isDebit()) line.openBalance = -line.openBalance;
        line.cash = cash;
        line.discount = discount;
        line.debit = debit;
        // `sign` is 1 for a payment and -1 for a reversal. An invoice with 102.00 open, paid with
        // 100.00 and a 2.00 discount, goes to 0; reversed from 0, the same amounts bring it back
        // to 102.00.
        line.newBalance = library::RoundReal(line.openBalance - sign * (cash + discount + debit), 2);
        return line;
    }
    // This marks the test failed but does not stop it; the caller goes on with a blank line, so
    // later failures in the same test may only follow from this one.
    ADD_FAILURE() << "no open item " << number;
    return {};
}

// Every entry of a detail file sums to 0.
void expectEntriesBalance(const std::vector<ledger::DetailRecord>& details) {
    // Lines of one entry carry the same stored number, so a float works as the key. The tolerance
    // of 0.004 lets binary rounding noise through but still catches a difference of one cent.
    std::map<float, double> sums;
    for (const auto& d : details) sums[d.entryNumber] += d.amount;
    for (const auto& [entry, sum] : sums) EXPECT_NEAR(sum, 0, 0.004) << "entry " << entry;
}

// The basic path that the other tests vary: open items are read, the grid line is applied to a
// posting, the posting goes through the locked section, and the result is read back from the files
// in the folder.
TEST(PaymentPosting, PaymentWithDiscountInEveryFile) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
    s.openFiles();
    const payments::OpenItems items = s.items(Acme);
    payments::PaymentPosting p = s.posting(Acme, "P");
    // 100.00 cash and 2.00 discount together clear the 102.00 invoice, so the new balance of the
    // line is 0.
    PaymentStation::apply(p, {applied(items, "100", 100.00, 2.00, 0)});
    const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
    ASSERT_EQ(out.result, PaymentOutcome::Result::Posted) << out.message;
    // The posting asks for "NEXT #" and bank 1 has no number yet, so the first one taken is 1,
    // right-justified to six characters.
    EXPECT_EQ(out.chequeNumber, "     1");
    s.ws.files.closeAll();

    // The vendor's balance rises by 102.00; one payment and one discount entry behind the invoice.
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 0);
    // The chain is followed from the vendor's first ledger record through `nextRecord`, so this
    // checks the links as well as the entries.
    const std::vector<LedgerRecord> chain = s.chain(Acme);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].entryType, 2);
    EXPECT_DOUBLE_EQ(chain[1].amount, 100.00);
    // The payment only notes the discount here; the amount itself is in the type 3 entry behind
    // it. The balance adds the amounts alone: -102.00 + 100.00 + 2.00 = 0. Counting this field too
    // would take the discount twice.
    EXPECT_DOUBLE_EQ(chain[1].discountAmount, 2.00);
    EXPECT_EQ(chain[1].documentNumber, "   100");
    EXPECT_EQ(chain[1].referenceNumber, "     1");
    EXPECT_EQ(chain[1].entryDate, "950215");
    EXPECT_EQ(chain[1].division, "01");
    EXPECT_EQ(chain[1].currencyCode, "C  ");
    EXPECT_EQ(chain[2].entryType, 3);
    EXPECT_DOUBLE_EQ(chain[2].amount, 2.00);
    EXPECT_EQ(chain[2].comment, library::PadToWidth("DISCOUNT TAKEN $ 2", 30));
    EXPECT_DOUBLE_EQ(chain[2].discountAmount, 0);
    // A next record of 0 ends the chain, so nothing follows the discount entry.
    EXPECT_EQ(chain[2].nextRecord, 0);
    // The payment entry's bytes: the vendor's terms at 106-115.
    const std::string raw = Image(s.path("APBKET.RND"), 128).record(3);
    EXPECT_EQ(raw.substr(0, 12), "ACME  ACME  ");
    // `substr` counts from 0: offset 105 is byte 106, the discount percent as a four-byte single,
    // and offset 111 is byte 112, the net days as a two-byte integer. Both come from the vendor's
    // terms, 2 % and 30 days.
    EXPECT_EQ(raw.substr(105, 4), library::PackSingle(2.0f));
    EXPECT_EQ(raw.substr(111, 2), library::PackInt16(30));

    // One "CD" entry: A/P +102.00, bank -100.00 with the invoice details, discount -2.00.
    const std::vector<ledger::DetailRecord> d = s.details();
    ASSERT_EQ(d.size(), 3u);
    // The key is the account padded to six characters, then division 01 and profit centre 01.
    EXPECT_EQ(d[0].balanceKey, "2100  0101");
    EXPECT_DOUBLE_EQ(d[0].amount, 102.00);
    EXPECT_EQ(d[1].balanceKey, "1010  0101");
    EXPECT_DOUBLE_EQ(d[1].amount, -100.00);
    EXPECT_EQ(d[1].invoiceNumber, "   100");
    EXPECT_EQ(d[1].invoiceDate, "950210");
    // This is the invoice's balance before the payment, not the 0 that is left after it.
    EXPECT_DOUBLE_EQ(d[1].invoiceBalance, 102.00);
    EXPECT_DOUBLE_EQ(d[1].discountAmount, -2.00);
    EXPECT_EQ(d[1].comment, library::PadToWidth("ACME   inv #   100", 30));
    EXPECT_EQ(d[2].balanceKey, "5800  0101");
    EXPECT_DOUBLE_EQ(d[2].amount, -2.00);
    for (const auto& r : d) {
        EXPECT_EQ(r.journalCode, "CD");
        EXPECT_EQ(r.sourceLedger, "AP");
        // The reference is the six-character vendor code and then a flag, which is the reverse of
        // the posting's `computerCheque`: "Y" there gives N here, and the reversal's "N" gives Y.
        EXPECT_EQ(r.reference, "ACME  N     ");
        EXPECT_EQ(r.chequeNumber, "     1");
        EXPECT_EQ(r.transactionType, 2);
        EXPECT_EQ(r.entryNumber, d[0].entryNumber);
        EXPECT_EQ(r.journalSequence, d[0].journalSequence);
        EXPECT_EQ(r.currencyCode, "C ");
        EXPECT_EQ(r.entryDate, "950215");
    }
    // Only the bank line names the invoice. The payables line has blanks for its number but zeros,
    // not blanks, for its date.
    EXPECT_EQ(d[0].invoiceNumber, "      ");
    EXPECT_EQ(d[0].invoiceDate, "000000");
    EXPECT_DOUBLE_EQ(s.balance("1010").cells[14].balance, -100.00);
    EXPECT_DOUBLE_EQ(s.balance("2100").cells[36].balance, 102.00);
    // The bank's slot 1 holds the number taken.
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 1.0f);
    // The G/L work file holds the three lines, flags C, D, D.
    const std::string work = s.bytes("VPAYGL" + s.ws.state.workFileSuffix + ".NEW");
    // Records are 79 bytes with the flag at offset 48, so the three flags are at 48, 127 and 206.
    // The size is asserted first because indexing past the end of the string would be undefined.
    ASSERT_GE(work.size(), 3u * 79);
    EXPECT_EQ(work[48], 'C');
    EXPECT_EQ(work[79 + 48], 'D');
    EXPECT_EQ(work[158 + 48], 'D');
}

TEST(PaymentPosting, DepositsAreNumberedFromDp1001) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
    s.openFiles();
    for (const char* number : {"DP1001", "DP1002"}) {
        payments::PaymentPosting p = s.posting(Acme, "D");
        // A deposit has no grid to apply; its amount is set on the posting directly.
        p.paymentAmount = 500.00;
        const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
        ASSERT_EQ(out.result, PaymentOutcome::Result::Posted) << out.message;
        ASSERT_EQ(out.ledgerRecords.size(), 1u);
        // The posting returns the record it wrote, so the entry is read by that number and not by
        // its place in the chain.
        const LedgerRecord e = LedgerRecord::unpack(Image(s.path("APBKET.RND"), 128).record(out.ledgerRecords[0]));
        EXPECT_EQ(e.referenceNumber, number);
        EXPECT_EQ(e.documentNumber, " DEBIT");
        EXPECT_EQ(e.entryType, 7);
        EXPECT_DOUBLE_EQ(e.amount, 500.00);
    }
    s.ws.files.closeAll();
    // Both deposits behind the invoice (" DEBIT" sorts after a right-justified "   100"), in
    // the order posted.
    const std::vector<LedgerRecord> chain = s.chain(Acme);
    // At the second character a space sorts before "D", which keeps the invoice first. The balance
    // checked below is -102.00 + 500.00 + 500.00 = 898.00.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].documentNumber, "   100");
    EXPECT_EQ(chain[1].referenceNumber, "DP1001");
    EXPECT_EQ(chain[2].referenceNumber, "DP1002");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 898.00);
    // The deposit's open-item line: " DEBIT", the date, the amount, kind 7.
    const OpenItemLine line = OpenItemLine::unpack(s.bytes("VPAYIV" + s.ws.state.workFileSuffix + ".NEW").substr(0, 84));
    EXPECT_EQ(line.document, " DEBIT");
    EXPECT_EQ(line.date, "95.02.15");
    EXPECT_DOUBLE_EQ(line.documentAmount, 500.00);
    EXPECT_DOUBLE_EQ(line.debit, 500.00);
    EXPECT_DOUBLE_EQ(line.newBalance, 0);
    EXPECT_EQ(line.lineKind, std::optional<int16_t>(7));
    // Deposits +500.00, bank -500.00, per entry; no payables line.
    const std::vector<ledger::DetailRecord> d = s.details();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].balanceKey.substr(0, 6), "1250  ");
    EXPECT_DOUBLE_EQ(d[0].amount, 500.00);
    EXPECT_EQ(d[1].balanceKey.substr(0, 6), "1010  ");
    EXPECT_DOUBLE_EQ(d[1].amount, -500.00);
    EXPECT_EQ(d[1].transactionType, 7);
    EXPECT_EQ(d[1].invoiceNumber, "      ");
    EXPECT_EQ(d[1].invoiceDate, "000000");
    EXPECT_DOUBLE_EQ(d[1].invoiceBalance, 0);
    // The two entries must have different numbers: under one shared number the sum would still be
    // 0, and the balance check below would not notice.
    EXPECT_NE(d[0].entryNumber, d[2].entryNumber);
    expectEntriesBalance(d);
}

TEST(PaymentPosting, DebitNotePartlyUsedGoesBehindThatNote) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")},
            {Invoice("ACME", "100", "950210", 300.00), Debit("ACME", "55", "950201", 80.00),
             Debit("ACME", "60", "950202", 30.00)});
    s.openFiles();
    const payments::OpenItems items = s.items(Acme);
    payments::PaymentPosting p = s.posting(Acme, "P");
    // The same 50.00 has to be given twice, once as applied to the invoice and once as used from
    // note 55. The invoice keeps 300.00 - 250.00 = 50.00 open and the note 80.00 - 50.00 = 30.00.
    PaymentStation::apply(p, {applied(items, "100", 200.00, 0, 50.00), applied(items, "55", 0, 0, 50.00)});
    // The note's line is kept apart from the invoice's, and note 60, which is not in the grid,
    // stays out of the posting.
    ASSERT_EQ(p.debitNotes.size(), 1u);
    const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
    ASSERT_EQ(out.result, PaymentOutcome::Result::Posted) << out.message;
    s.ws.files.closeAll();

    const std::vector<LedgerRecord> chain = s.chain(Acme);
    ASSERT_EQ(chain.size(), 6u);
    // The invoice, its payment, its debit applied; DN 55, its type 4 entry; DN 60.
    EXPECT_EQ(chain[1].entryType, 2);
    EXPECT_DOUBLE_EQ(chain[1].amount, 200.00);
    // The debit shows as +50.00 behind the invoice and -50.00 behind the note. These cancel, so
    // the vendor's balance moves only by the 200.00 cash, from -190.00 to 10.00.
    EXPECT_EQ(chain[2].entryType, 3);
    EXPECT_DOUBLE_EQ(chain[2].amount, 50.00);
    EXPECT_EQ(chain[2].referenceNumber, "    55");
    EXPECT_EQ(chain[2].comment, library::PadToWidth("DEBIT APPLIED WITH CK#      1", 30));
    EXPECT_EQ(chain[3].referenceNumber, "    55");
    EXPECT_EQ(chain[4].entryType, 4);
    EXPECT_EQ(chain[4].documentNumber, " DEBIT");
    EXPECT_EQ(chain[4].referenceNumber, "    55");
    EXPECT_DOUBLE_EQ(chain[4].amount, -50.00);
    EXPECT_EQ(chain[5].referenceNumber, "    60");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
    EXPECT_DOUBLE_EQ(s.chainSum(Acme), 10.00);   // -300 + 80 + 30 + 200 + 50 - 50
    // The bank line carries the debit applied.
    const std::vector<ledger::DetailRecord> d = s.details();
    ASSERT_EQ(d.size(), 2u);
    // The debit is only noted on the bank line; it has no general ledger line of its own, and
    // `expectEntriesBalance` adds `amount` alone, so this field does not enter the sum.
    EXPECT_DOUBLE_EQ(d[1].otherAmount, -50.00);
    expectEntriesBalance(d);
}

TEST(PaymentPosting, ChequeReversalTurnsEveryFlag) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, PaidInvoice("ACME", "100", 100.00, 2.00, "501"));
    s.openFiles();
    const payments::OpenItems items = s.items(Acme, "950215", "C");
    ASSERT_EQ(items.lines.size(), 1u);   // the paid invoice stays for a reversal
    payments::PaymentPosting p = s.posting(Acme, "C");
    p.chequeNumber = "   501";
    // The -1 makes the helper add the amounts back, so the paid invoice is open again for 102.00.
    PaymentStation::apply(p, {applied(items, "100", 100.00, 2.00, 0, -1)});
    const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
    ASSERT_EQ(out.result, PaymentOutcome::Result::Posted) << out.message;
    s.ws.files.closeAll();

    const std::vector<LedgerRecord> chain = s.chain(Acme);
    ASSERT_EQ(chain.size(), 5u);
    // Both reversal entries are type 5, so the discount is told from the cash by its amount and
    // comment. The cash entry's `discountAmount` stays positive although its amount is negative.
    EXPECT_EQ(chain[3].entryType, 5);
    EXPECT_DOUBLE_EQ(chain[3].amount, -100.00);
    EXPECT_DOUBLE_EQ(chain[3].discountAmount, 2.00);
    EXPECT_EQ(chain[3].referenceNumber, "   501");
    EXPECT_EQ(chain[4].entryType, 5);
    EXPECT_DOUBLE_EQ(chain[4].amount, -2.00);
    EXPECT_EQ(chain[4].comment, library::PadToWidth("DISCOUNT TAKEN $ 2", 30));
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, -102.00);
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, std::nullopt);   // a typed number

    const std::vector<ledger::DetailRecord> d = s.details();
    ASSERT_EQ(d.size(), 3u);
    // These are the payment's three lines with their signs turned, in the same order, and the work
    // file flags below turn with them.
    EXPECT_DOUBLE_EQ(d[0].amount, -102.00);   // payables
    EXPECT_DOUBLE_EQ(d[1].amount, 100.00);    // bank
    EXPECT_DOUBLE_EQ(d[2].amount, 2.00);      // discount
    for (const auto& r : d) {
        EXPECT_EQ(r.reference.substr(6, 1), "Y");   // never printed by computer
        EXPECT_EQ(r.transactionType, 5);
    }
    const std::string work = s.bytes("VPAYGL" + s.ws.state.workFileSuffix + ".NEW");
    EXPECT_EQ(work[48], 'D');
    EXPECT_EQ(work[79 + 48], 'C');
    EXPECT_EQ(work[158 + 48], 'C');
}

TEST(PaymentPosting, LedgerOnlyTouchesNoGeneralLedgerFile) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
    s.openFiles();
    // Taken after the files are opened, so that the comparison at the end covers the posting
    // alone.
    const std::string budget = s.bytes("GLBUDGET.RND");
    const payments::OpenItems items = s.items(Acme);
    payments::PaymentPosting p = s.posting(Acme, "P");
    p.ledgerOnly = true;
    // A ledger-only posting has to go through without a fiscal period.
    p.periodNumber = 0;
    PaymentStation::apply(p, {applied(items, "100", 102.00, 0, 0)});
    const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
    ASSERT_EQ(out.result, PaymentOutcome::Result::Posted) << out.message;
    EXPECT_TRUE(out.glLines.empty());
    s.ws.files.closeAll();
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, 0);
    EXPECT_EQ(s.chain(Acme).size(), 2u);
    // No detail file may exist at all, not even an empty one. `rfind` with position 0 tests for
    // the prefix only.
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("GLBKET", 0), std::string::npos) << entry.path();
    EXPECT_EQ(s.bytes("GLBUDGET.RND"), budget);
    EXPECT_EQ(s.ws.state.lockWaitSeconds, 0);
}

// What a refused posting leaves: every file as it was.
struct FilesBefore {
    // The cheque number slots are in the header of the vendor file, so comparing that file also
    // shows that no number was taken.
    std::string vendor, ledger, budget;
    explicit FilesBefore(const PaymentStation& s)
        : vendor(s.bytes("APVEND.RND")), ledger(s.bytes("APBKET.RND")), budget(s.bytes("GLBUDGET.RND")) {}
    void expectUnchanged(const PaymentStation& s) const {
        EXPECT_EQ(s.bytes("APVEND.RND"), vendor);
        EXPECT_EQ(s.bytes("APBKET.RND"), ledger);
        EXPECT_EQ(s.bytes("GLBUDGET.RND"), budget);
        // The count leaves out the header record, so a file with only a header passes. This
        // expects no earlier posting in period 14; a test that has made one must compare the
        // file's bytes instead.
        EXPECT_EQ(Image(s.path("GLBKET14.RND"), 152).count(), 0);
    }
};

TEST(PaymentPosting, ABalanceChangedElsewhereWritesNothing) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
    s.openFiles();
    const payments::OpenItems items = s.items(Acme);
    payments::PaymentPosting p = s.posting(Acme, "P");
    // The posting is filled while 102.00 is still open, and has to be ready before the other
    // workstation posts, or there would be no stale balance to detect.
    PaymentStation::apply(p, {applied(items, "100", 100.00, 2.00, 0)});

    // Another workstation pays 50.00 of the invoice meanwhile.
    PaymentStation other(s.folder.path());
    other.openFiles();
    payments::PaymentPosting q = other.posting(Acme, "P");
    PaymentStation::apply(q, {applied(other.items(Acme), "100", 50.00, 0, 0)});
    ASSERT_EQ(payments::PostPaymentEntry(other.ws, q).result, PaymentOutcome::Result::Posted);
    other.ws.files.closeAll();

    // Taken after the other payment, so only what the refused posting writes would show as a
    // difference.
    const FilesBefore before(s);
    const std::string details = s.bytes("GLBKET14.RND");
    const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
    EXPECT_EQ(out.result, PaymentOutcome::Result::BalancesChanged);
    EXPECT_EQ(out.message, payments::BalancesChangedMessage);
    EXPECT_EQ(s.bytes("APVEND.RND"), before.vendor);
    EXPECT_EQ(s.bytes("APBKET.RND"), before.ledger);
    EXPECT_EQ(s.bytes("GLBKET14.RND"), details);
    EXPECT_EQ(s.ws.state.lockWaitSeconds, 0);
}

TEST(PaymentPosting, ALineThatCannotBePostedRefusesTheWhole) {
    PaymentStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "100", "950210", 102.00)});
    s.openFiles();
    const payments::OpenItems items = s.items(Acme);
    const FilesBefore before(s);
    // The 2.00 discount is what brings this account into the posting. The same open items serve
    // both passes because the first refusal leaves the files as they were.
    for (const char* account : {"5950", "5999"}) {   // no open pair; not in the chart
        payments::PaymentPosting p = s.posting(Acme, "P");
        p.discountAccount = account;
        PaymentStation::apply(p, {applied(items, "100", 100.00, 2.00, 0)});
        const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
        EXPECT_EQ(out.result, PaymentOutcome::Result::Refused) << account;
        EXPECT_NE(out.message.find(account), std::string::npos) << out.message;
        EXPECT_EQ(p.chequeNumber, "NEXT #");   // the slot was not touched
    }
    s.ws.files.closeAll();
    before.expectUnchanged(s);
}

// Transactions one after another on one company; after each, every "CD" entry sums to 0
// and each vendor's balance is its ledger's sum.
TEST(PaymentPosting, EveryEntrySumsToZeroAndBalancesFollowTheLedger) {
    PaymentStation s;
    // The two vendors' invoices are mixed on purpose: ACME's chain runs through records 2, 3 and 6
    // and YANK's through 4 and 5, so a chain cannot be followed by simply reading the next record.
    s.build({TestVendor("ACME", "C"), TestVendor("YANK", "U")},
            {Invoice("ACME", "100", "950210", 102.00), Invoice("ACME", "101", "950211", 250.00),
             Invoice("YANK", "700", "950201", 1000.00, "U"), Invoice("YANK", "701", "950205", 333.33, "U"),
             Invoice("ACME", "102", "950212", 75.50)});
    s.openFiles();
    // The detail file is read whole, so each call also checks the entries of the earlier
    // transactions again. Reopening creates the work files anew for the next one.
    const auto check = [&](const std::string& what) {
        s.ws.files.closeAll();
        expectEntriesBalance(s.details());
        for (int v : {Acme, Yank}) EXPECT_DOUBLE_EQ(s.vendorAt(v).balanceOwing, s.chainSum(v)) << what;
        s.ws.files.closeAll();
        s.openFiles();
    };
    const auto post = [&](payments::PaymentPosting& p, const std::string& what) {
        // A result other than Posted is reported under the transaction's name and the run goes on.
        // Open items must be read again for each posting, since balances changed in between make
        // it end with BalancesChanged.
        const PaymentOutcome out = payments::PostPaymentEntry(s.ws, p);
        EXPECT_EQ(out.result, PaymentOutcome::Result::Posted) << what << ": " << out.message;
        check(what);
    };
    const auto foreign = [&](payments::PaymentPosting& p) {
        // The two rates differ, and amounts such as 326.66 x 1.3719 = 448.144854 are not whole
        // cents, so this tries the zero sum where rounding could leave a cent over.
        p.vendorRate = 1.3719;   // a typed rate, unrounded
        p.discountRate = 1.25;
    };
    {   // foreign vendor, typed rate, with discount
        payments::PaymentPosting p = s.posting(Yank, "P");
        foreign(p);
        PaymentStation::apply(p, {applied(s.items(Yank, "950215"), "701", 326.66, 6.67, 0)});
        post(p, "foreign payment");
    }
    {   // foreign deposit
        payments::PaymentPosting p = s.posting(Yank, "D");
        foreign(p);
        p.paymentAmount = 123.45;
        post(p, "foreign deposit");
    }
    {   // the deposit applied to an invoice, some cash, overdue interest
        const payments::OpenItems items = s.items(Yank);
        payments::PaymentPosting p = s.posting(Yank, "P");
        foreign(p);
        p.interest = 12.34;
        // 876.55 cash and 123.45 from the deposit clear the 1000.00 invoice. The interest is set
        // on the posting and is in neither line.
        PaymentStation::apply(p, {applied(items, "700", 876.55, 0, 123.45), applied(items, "DP1001", 0, 0, 123.45)});
        post(p, "deposit applied");
    }
    {   // a discount-only reversal
        payments::PaymentPosting p = s.posting(Acme, "P");
        PaymentStation::apply(p, {applied(s.items(Acme), "101", 245.00, 5.00, 0)});
        post(p, "payment to reverse");
        payments::PaymentPosting r = s.posting(Acme, "C");
        r.chequeNumber = "     1";
        // Only the 5.00 discount is taken back and the 245.00 cash stays paid, so the entry has to
        // balance with no cash in it.
        PaymentStation::apply(r, {applied(s.items(Acme, "950215", "C"), "101", 0, 5.00, 0, -1)});
        post(r, "discount-only reversal");
    }
    {   // home deposit, then reversed
        payments::PaymentPosting d = s.posting(Acme, "D");
        d.paymentAmount = 40.00;
        post(d, "home deposit");
        payments::PaymentPosting r = s.posting(Acme, "C");
        r.chequeNumber = "     3";
        // YANK already has a DP1001, and ACME's first deposit gets the same number: deposits are
        // numbered for each vendor separately.
        OpenItemLine line = applied(s.items(Acme, "950215", "C"), "DP1001", 40.00, 0, 0, -1);
        // With -1 the helper adds the 40.00 to the open balance, but a reversed deposit has
        // nothing left open, so its result is replaced.
        line.newBalance = 0;
        PaymentStation::apply(r, {line});
        post(r, "deposit reversed");
    }
    {   // a negative debit typed: nothing to post
        payments::PaymentPosting p = s.posting(Acme, "P");
        // The line is dropped when the grid is applied, before the locked section is reached, so
        // nothing is posted here.
        PaymentStation::apply(p, {applied(s.items(Acme), "102", 0, 0, -10.00)});
        EXPECT_TRUE(p.lines.empty());
    }
}

}  // namespace
}  // namespace payments_testing
