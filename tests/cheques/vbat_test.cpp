// The batch payment program's batch: the list and its automatic application, the cheque
// numbering, the posting to the payables ledger and the "CD" entries, the checks that refuse
// a batch with nothing written, and the report's due line.
#include <gtest/gtest.h>

#include "batch_fixture.h"

namespace cheques {
// Repeats the declaration of a function defined outside this test. If its parameters change there,
// this copy must change too, or the test no longer links.
std::string DueLineText(const std::string& dueDate);
}

namespace {

using namespace payments_testing;
using cheques::BatchAccounts;
using cheques::BatchList;
using cheques::BatchPosting;
using cheques::BatchSelection;
using cheques::PaymentWorkRecord;

// Takes the name of its base inside this unnamed namespace, so the tests below get the slot setter
// as well. The base's constructors are not inherited, so a station here is made without arguments.
struct BatchStation : batch_testing::BatchStation {
    // Sets or, with nullopt, empties the last cheque number of one bank straight in the vendor
    // file. The file must already exist, so the call comes after build().
    void setSlot(int bank, std::optional<float> value) {
        std::string f = bytes("APVEND.RND");
        vendors::VendorFileHeader h = vendorHeader();
        h.lastChequeNumber(bank).lastNumber = value;
        // The header fills the first 280 bytes and the vendor records follow it. The packed header
        // must have exactly that length, or every record behind it would shift.
        f.replace(0, 280, h.pack());
        write("APVEND.RND", f);
    }
};

// Pads the vendor and right-justifies the document to six characters, so tests can pass "ACME" and
// "101" for the stored "ACME  " and "   101". The result points into the list passed in, which
// must outlive it, and is null when no line matches.
const PaymentWorkRecord* find(const BatchList& l, const std::string& vendor, const std::string& doc) {
    for (const PaymentWorkRecord& w : l.lines)
        if (w.vendorCode == library::PadToWidth(vendor, 6) && w.documentNumber == library::RightJustify(doc, 6)) return &w;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The list

TEST(BatchList, CurrencyCashAndDeletedVendorsAreNeverListed) {
    BatchStation s;
    VendorRecord gone = TestVendor("GONE", "C");
    // The code is overwritten after the record is built, so nothing but the code tells this vendor
    // from a live one.
    gone.vendorCode = std::string(vendors::DeletedVendorCode);
    s.build({TestVendor("ACME", "C"), TestVendor("YANK", "U"), gone},
            {Invoice("ACME", "101", "950210", 100), Invoice("YANK", "201", "950210", 50, "U"),
             Invoice("CASH", "301", "950210", 40), Invoice("*@*@*@", "401", "950210", 30)});
    s.openBatchFiles();
    const BatchList home = s.list(s.selection("C"));
    ASSERT_EQ(home.lines.size(), 1u);
    EXPECT_EQ(home.lines[0].vendorCode, "ACME  ");
    // "A" takes both currencies, but the cash invoice and the one under "*@*@*@" still stay out:
    // four invoices give two lines, ACME before YANK.
    const BatchList all = s.list(s.selection("A"));
    ASSERT_EQ(all.lines.size(), 2u);
    EXPECT_EQ(all.lines[1].vendorCode, "YANK  ");
    EXPECT_EQ(s.list(s.selection("U")).lines.size(), 1u);
}

TEST(BatchList, DiscountDateEqualToTheChequeDateGivesNoDiscountOneDayLaterDoes) {
    BatchStation s;
    // 2 % in 10 days, + 15 grace days: 950121 + 25 = 950215, 950122 + 25 = 950216.
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950121", 100), Invoice("ACME", "102", "950122", 100)});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    // Stops the test when a line is missing, since the checks below dereference what find returns.
    ASSERT_TRUE(find(l, "ACME", "101") && find(l, "ACME", "102"));
    // The discount date falls on the cheque date itself, so the comparison has to be strict and
    // the full 100 is paid.
    EXPECT_EQ(find(l, "ACME", "101")->discountTaken, 0);
    EXPECT_EQ(find(l, "ACME", "101")->amountApplied, 100);
    EXPECT_EQ(find(l, "ACME", "102")->discountTaken, 2);
    EXPECT_EQ(find(l, "ACME", "102")->amountApplied, 98);
    // 98 in cash and 2 of discount together clear the 100.
    EXPECT_EQ(find(l, "ACME", "102")->newBalance, 0);
}

TEST(BatchList, PartlyPaidInvoiceGetsNoDiscountAndNoTermsShowNet0) {
    BatchStation s;
    // An entry of type 2 is a payment: 40 already paid on document 101 leaves 60 of its 100 open.
    LedgerRecord part = vendors_testing::ledger("ACME", 2, library::RightJustify("101", 6), 40, 0);
    part.entryDate = "950212";
    LedgerRecord bare = Invoice("ACME", "103", "950212", 80);
    bare.discountPercent = 0;
    bare.discountDays = 0;
    bare.netDays = 0;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100), part, bare});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    const PaymentWorkRecord* partly = find(l, "ACME", "101");
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->openBalance, 60);
    EXPECT_EQ(partly->discountTaken, 0);
    // By date alone the discount would still be open, as 950210 + 25 days is 950307. The earlier
    // payment is what rules it out, so even the available amount is 0.
    EXPECT_EQ(partly->discountAvailable, 0);
    EXPECT_EQ(partly->amountApplied, 60);
    // With the discount gone the terms show the net days only.
    EXPECT_EQ(partly->termsText, "NET 30");
    const PaymentWorkRecord* none = find(l, "ACME", "103");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->termsText, "NET 0 ");
    EXPECT_EQ(none->amountApplied, 80);
}

TEST(BatchList, DebitNoteOf100SettlesInvoicesOf60And70) {
    BatchStation s;
    LedgerRecord a = Invoice("ACME", "101", "950201", 60), b = Invoice("ACME", "102", "950202", 70);
    // Without a discount, each invoice is settled by cash and debit alone. The loop runs over
    // pointers so that it changes a and b themselves, not copies.
    for (LedgerRecord* r : {&a, &b}) r->discountPercent = 0;
    s.build({TestVendor("ACME", "C")}, {a, b, Debit("ACME", "DN1", "950203", 100)});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    ASSERT_EQ(l.lines.size(), 3u);
    // The note is used up in list order: invoice 101 takes 60 of the 100 and needs no cash, which
    // leaves 40 for invoice 102, whose other 30 is paid in cash.
    EXPECT_EQ(l.lines[0].amountApplied, 0);
    EXPECT_EQ(l.lines[0].debitApplied, 60);
    EXPECT_EQ(l.lines[1].amountApplied, 30);
    EXPECT_EQ(l.lines[1].debitApplied, 40);
    EXPECT_TRUE(l.lines[2].isDebit());
    // On a debit line the terms column holds the note's own document number.
    EXPECT_EQ(l.lines[2].termsText, library::RightJustify("DN1", 6));
    // On the note's own line this is the total used, 60 + 40, so its new balance is 0.
    EXPECT_EQ(l.lines[2].debitApplied, 100);
    EXPECT_EQ(l.lines[2].newBalance, 0);
    EXPECT_EQ(l.cashRequired, 30);
    EXPECT_EQ(l.unappliedDebit, 0);
}

TEST(BatchList, NotDueAndNotDiscountedDropsOutDatedAfterTheDueDateStaysOut) {
    BatchStation s;
    LedgerRecord later = Invoice("ACME", "101", "950301", 100);   // due 950331, no discount at 950215? it has one
    // With no discount, only the due date of 950331 could bring this invoice into the batch.
    later.discountPercent = 0;
    s.build({TestVendor("ACME", "C")}, {later, Invoice("ACME", "102", "950320", 50)});
    s.openBatchFiles();
    EXPECT_TRUE(s.list(s.selection()).lines.empty());
}

TEST(BatchList, MoreThan500LinesOr400VendorsAskForANarrowerRange) {
    {
        BatchStation s;
        std::vector<LedgerRecord> entries;
        // All 501 invoices belong to one vendor, so only the limit on lines can refuse this list.
        for (int k = 1; k <= 501; ++k) entries.push_back(Invoice("ACME", std::to_string(1000 + k), "950210", 10));
        s.build({TestVendor("ACME", "C")}, entries);
        s.openBatchFiles();
        const BatchList l = s.list(s.selection());
        EXPECT_TRUE(l.lines.empty());
        EXPECT_NE(l.refusal.find("narrower range"), std::string::npos) << l.refusal;
    }
    {
        // One invoice for each of 401 vendors stays below 500 lines, so here only the limit on
        // vendors can refuse.
        BatchStation s;
        std::vector<VendorRecord> vendorRecords;
        std::vector<LedgerRecord> entries;
        for (int v = 1; v <= 401; ++v) {
            const std::string code = "V" + std::to_string(1000 + v);
            vendorRecords.push_back(TestVendor(code, "C"));
            entries.push_back(Invoice(code, "1", "950210", 10));
        }
        s.build(vendorRecords, entries);
        s.openBatchFiles();
        EXPECT_FALSE(s.list(s.selection()).refusal.empty());
        BatchSelection fewer = s.selection();
        // The codes run from V1001 to V1401, so ending at V1400 drops one vendor. Exactly 400 is
        // still accepted.
        fewer.endVendor = "V1400 ";
        const BatchList l = s.list(fewer);
        EXPECT_TRUE(l.refusal.empty());
        EXPECT_EQ(l.lines.size(), 400u);
    }
}

// ---------------------------------------------------------------------------------------
// Numbering

std::vector<PaymentWorkRecord> twoVendors() {
    // Hand-made work lines for the numbering tests, which need no list and no files. Each invoice
    // of 100 is cleared by 98 in cash and 2 of discount, and the two vendors must get two cheques.
    std::vector<PaymentWorkRecord> lines;
    for (const char* v : {"ACME  ", "BETA  "}) {
        PaymentWorkRecord w;
        w.vendorCode = v;
        w.documentNumber = "   101";
        // Work lines hold the date with dots; the ledger lines made from them hold it as 950210.
        w.documentDate = "95.02.10";
        w.originalAmount = w.openBalance = 100;
        w.amountApplied = 98;
        w.discountTaken = 2;
        lines.push_back(w);
    }
    return lines;
}

TEST(BatchNumbering, FromTheSlotFromATypedNumberAndPast999998) {
    BatchStation s;
    const BatchAccounts a = s.accounts();
    struct Case {
        std::string start;
        std::optional<float> slot;
        std::string first, second;
        float after;
    };
    // Numbering goes on from the last number used, whether that is the slot or a typed number:
    // typing 500 gives 501 first. After 999998 it starts again at 1, as it does with an empty
    // slot.
    for (const Case& c : std::vector<Case>{{"NEXT #", 120.0f, "   121", "   122", 122},
                                           {"   500", 120.0f, "   501", "   502", 502},
                                           {"NEXT #", 999998.0f, "     1", "     2", 2},
                                           {"NEXT #", std::nullopt, "     1", "     2", 2}}) {
        const cheques::BatchPreparation p = cheques::PrepareBatch(twoVendors(), c.start, c.slot, a);
        EXPECT_EQ(p.lines[0].chequeNumber, c.first) << c.start;
        EXPECT_EQ(p.lines[1].chequeNumber, c.second) << c.start;
        EXPECT_EQ(p.lastNumber, c.after);
        // Bank, discount, payables for each vendor; the vendor's lines sum to 0.
        ASSERT_EQ(p.ledgerLines.size(), 6u);
        // -98 for the bank, -2 for the discount and 100 for payables sum to 0, so each vendor's
        // entry balances by itself.
        EXPECT_EQ(p.ledgerLines[0].amount + p.ledgerLines[1].amount + p.ledgerLines[2].amount, 0);
        EXPECT_EQ(p.ledgerLines[2].sideMark, 'C');
        EXPECT_EQ(p.ledgerLines[2].description, library::PadToWidth("ACME   batch processing.", 30));
        EXPECT_EQ(p.ledgerLines[0].description, library::PadToWidth("ACME   inv #   101", 30));
        EXPECT_EQ(p.ledgerLines[0].documentDate, "950210");
    }
}

// ---------------------------------------------------------------------------------------
// Posting

TEST(BatchPosting, InvoiceOf100PaidWith98And2DiscountAndTheSlot) {
    BatchStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    // The slot is written into the file before the station opens its batch files.
    s.setSlot(1, 120.0f);
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    // Record 3 is ACME, the first vendor built; chain(3) below follows the same vendor's ledger
    // entries.
    const double before = s.vendorAt(3).balanceOwing;
    // Report mode leaves the slot.
    const cheques::BatchPreparation report = cheques::PrepareForReport(s.ws, s.posting(l.lines));
    EXPECT_EQ(report.lines[0].chequeNumber, "   121");
    // The report shows number 121 without using it up, so the posting below starts from 120 again
    // and arrives at the same number.
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 120.0f);

    const cheques::BatchOutcome out = cheques::PostBatch(s.ws, s.posting(l.lines));
    ASSERT_EQ(out.result, cheques::BatchOutcome::Result::Posted) << out.message;
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 121.0f);
    const auto chain = s.chain(3);
    // The invoice is followed by its payment and then by a separate entry for the discount.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].entryType, 2);
    EXPECT_EQ(chain[1].amount, 98);
    // The payment carries the discount beside its 98, although the discount also has its own entry
    // of type 3.
    EXPECT_EQ(chain[1].discountAmount, 2);
    EXPECT_EQ(chain[1].referenceNumber, "   121");
    EXPECT_EQ(chain[2].entryType, 3);
    EXPECT_EQ(chain[2].amount, 2);
    EXPECT_EQ(chain[2].comment, library::PadToWidth("DISCOUNT TAKEN $ 2", 30));
    // Payment and discount both count towards the vendor's balance, and they raise this field: 98
    // + 2 = 100.
    EXPECT_EQ(s.vendorAt(3).balanceOwing, before + 100);
    const auto d = s.details();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].amount, -98);
    // The key starts with the account, padded to six characters; the division and profit centre
    // follow.
    EXPECT_EQ(d[0].balanceKey.substr(0, 6), "1010  ");
    EXPECT_EQ(d[1].amount, -2);
    EXPECT_EQ(d[2].amount, 100);
    EXPECT_EQ(d[0].journalCode, "CD");
    EXPECT_EQ(d[0].reference.substr(0, 7), "ACME  N");
    EXPECT_EQ(d[0].chequeNumber, "   121");
    // The next list shows it settled.
    EXPECT_TRUE(s.list(s.selection()).lines.empty());
}

TEST(BatchPosting, DebitNoteUsedClosesTheNoteAndTwoVendorsGetConsecutiveEntries) {
    BatchStation s;
    s.build({TestVendor("ACME", "C"), TestVendor("BETA", "C")},
            {Invoice("ACME", "101", "950210", 100), Debit("ACME", "DN7", "950203", 30),
             Invoice("BETA", "201", "950210", 50)});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].debitApplied, 30);
    const cheques::BatchOutcome out = cheques::PostBatch(s.ws, s.posting(l.lines, "   500"));
    ASSERT_EQ(out.result, cheques::BatchOutcome::Result::Posted) << out.message;
    // Flags are used so that the test does not depend on where in the chain the two debit entries
    // stand.
    bool debitRecord = false, bucketRecord = false;
    for (const LedgerRecord& r : s.chain(3)) {
        // This entry takes the 30 off the invoice and names the cheque it went with. The typed 500
        // makes ACME's cheque 501.
        if (r.entryType == 3 && r.comment == library::PadToWidth("DEBIT APPLIED WITH CK#    501", 30)) {
            debitRecord = true;
            EXPECT_EQ(r.amount, 30);
        }
        // The counterpart on the note's side: -30 under the document " DEBIT", with the note's
        // number as reference.
        if (r.entryType == 4 && r.documentNumber == " DEBIT") {
            bucketRecord = true;
            EXPECT_EQ(r.amount, -30);
            EXPECT_EQ(r.referenceNumber, library::RightJustify("DN7", 6));
        }
    }
    EXPECT_TRUE(debitRecord);
    EXPECT_TRUE(bucketRecord);
    // The note is settled: nothing of ACME or BETA is listed again.
    EXPECT_TRUE(s.list(s.selection()).lines.empty());
    const auto d = s.details();
    ASSERT_FALSE(d.empty());
    // Each vendor gets one ledger entry, so the first and last details are one entry number apart.
    EXPECT_EQ(d.front().entryNumber + 1, d.back().entryNumber);
    EXPECT_EQ(d.back().chequeNumber, "   502");
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 502.0f);   // the slot holds the last used
}

TEST(BatchPosting, BankAccountNotInTheIndexIsRefusedWithNothingWritten) {
    BatchStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    BatchPosting b = s.posting(l.lines);
    b.accounts.bankAccount = "1999  ";
    // The vendor file also holds the cheque number slot in its header, so comparing its bytes
    // shows that no number was used up either.
    const std::string ledger = s.bytes("APBKET.RND"), vendorsBefore = s.bytes("APVEND.RND");
    EXPECT_FALSE(cheques::CheckBatch(s.ws, b).empty());
    // Posting has to refuse by itself, even when the caller ignores what CheckBatch said.
    const cheques::BatchOutcome out = cheques::PostBatch(s.ws, b);
    EXPECT_EQ(out.result, cheques::BatchOutcome::Result::Refused);
    EXPECT_NE(out.message.find("1999"), std::string::npos);
    EXPECT_EQ(s.bytes("APBKET.RND"), ledger);
    EXPECT_EQ(s.bytes("APVEND.RND"), vendorsBefore);
    EXPECT_TRUE(s.details().empty());
    // Puts the good accounts back, so that the posting permission is the only thing left to
    // refuse.
    b.accounts = s.accounts();
    b.accounts.postingAllowed = false;
    EXPECT_FALSE(cheques::CheckBatch(s.ws, b).empty());
}

TEST(BatchPosting, ADocumentPaidMeanwhileRefusesTheBatch) {
    BatchStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    s.openBatchFiles();
    const BatchList l = s.list(s.selection());
    ASSERT_EQ(cheques::PostBatch(s.ws, s.posting(l.lines)).result, cheques::BatchOutcome::Result::Posted);
    // The same list again: the invoice is settled now.
    const cheques::BatchOutcome again = cheques::PostBatch(s.ws, s.posting(l.lines));
    // The posting still carries the balances from when the list was made. The ledger now shows the
    // invoice settled, so the batch is turned down, and the message names the vendor and document.
    EXPECT_EQ(again.result, cheques::BatchOutcome::Result::BalancesChanged);
    EXPECT_NE(again.message.find("ACME"), std::string::npos);
    EXPECT_NE(again.message.find("101"), std::string::npos);
    // Still the invoice, payment and discount of the first batch, with nothing added by the
    // second.
    EXPECT_EQ(s.chain(3).size(), 3u);
}

// ---------------------------------------------------------------------------------------
// The bank balance

TEST(BatchBankBalance, PeriodThirteenOpensWithLastYearsTwelfthForBalanceSheetAccountsOnly) {
    BatchStation s;
    s.build({TestVendor("ACME", "C")}, {});
    s.openBatchFiles();
    // Posts one line to cell 01/01 of an account. A failed ASSERT inside a lambda leaves only the
    // lambda, so the test itself would carry on.
    const auto post = [&](const std::string& account, int period, const std::string& date, double amount) {
        ledger::PostingLine line;
        line.account = account;
        line.division = line.profitCentre = "01";
        line.amount = amount;
        line.detail.entryDate = date;
        const ledger::EntryOutcome out = ledger::PostEntry(s.ws, ledger::PaymentEntryVariant(), period, {line});
        ASSERT_FALSE(out.problem) << out.problem->message;
    };
    // 1010 is the balance sheet account and 5800 the income statement account. Both get the same
    // amounts, so any difference comes from the kind of account.
    for (const char* account : {"1010", "5800"}) {
        post(account, 12, "941215", 500);
        post(account, 13, "950110", -700);
        post(account, 13, "950125", -100);   // after the cheque date
    }
    // Balance sheet: 500 of period 12 - 700 up to 95.01.20; income statement: this year only.
    EXPECT_EQ(cheques::BankBalance(s.ws, "1010  ", "0101", "950120", 13), -200);
    EXPECT_EQ(cheques::BankBalance(s.ws, "5800  ", "0101", "950120", 13), -700);
    // A later cheque date lets in the posting of 950125: 500 - 700 - 100 = -300.
    EXPECT_EQ(cheques::BankBalance(s.ws, "1010  ", "0101", "950131", 13), -300);
    // An account that is not in the index has a balance of 0 and causes no error.
    EXPECT_EQ(cheques::BankBalance(s.ws, "1999  ", "0101", "950131", 13), 0);
}

TEST(BatchPosting, ALineWithoutItsOwnPairPostsToTheFallbackCellWithTheMark) {
    BatchStation s;
    s.build({TestVendor("ACME", "C")}, {Invoice("ACME", "101", "950210", 100)});
    s.openBatchFiles();
    BatchPosting b = s.posting(s.list(s.selection()).lines);
    b.accounts.bankDivision = "02";   // 1010 is open in 01/01 only
    const cheques::BatchOutcome out = cheques::PostBatch(s.ws, b);
    ASSERT_EQ(out.result, cheques::BatchOutcome::Result::Posted) << out.message;
    const auto d = s.details();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].balanceKey, "1010  0101");
    // The mark keeps the pair that was asked for, division 02 and profit centre 01, while the
    // amount went to 01/01.
    EXPECT_EQ(d[0].comment.substr(24, 6), "*0201*");
    // The discount line found its own pair, so the place of the mark stays blank.
    EXPECT_EQ(d[1].comment.substr(24, 6), "      ");
}

// Two-digit years have to land in the right century: 98 is 1998 and 26 is 2026.
TEST(BatchReport, DueLineCarriesTheFullYear) {
    EXPECT_EQ(cheques::DueLineText("980305"), "(Payment due up to 05 March 1998)");
    EXPECT_EQ(cheques::DueLineText("260131"), "(Payment due up to 31 January 2026)");
}

TEST(BatchRecords, WorkRecordAndLedgerLineKeepTheirWidths) {
    PaymentWorkRecord w = twoVendors()[0];
    w.ledgerRecord = 7;
    EXPECT_EQ(w.pack().size(), 90u);
    // Comparing packed bytes covers every stored field without naming each one.
    EXPECT_EQ(PaymentWorkRecord::unpack(w.pack()).pack(), w.pack());
    const auto p = cheques::PrepareBatch(twoVendors(), "NEXT #", 5.0f, BatchStation().accounts());
    EXPECT_EQ(p.ledgerLines[0].pack().size(), 85u);
    EXPECT_EQ(cheques::PaymentLedgerLine::unpack(p.ledgerLines[0].pack()).pack(), p.ledgerLines[0].pack());
}

}  // namespace
