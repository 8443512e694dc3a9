// The miscellaneous disbursement program run from payment entry's hand-over: the postings
// of a payment, a reversal, a cash payee and a foreign vendor read back from the files, the
// grid's defaults, hints and refusals, the invoice number checks, the refusal of a start
// without payment entry, and two workstations posting one invoice number at once.
#include <filesystem>

#include "library/files/sysparam.h"
#include "payments/miscposting.h"
#include "payments/vmsc.h"
#include "payments_fixture.h"
#include "support/processes.h"
#include "vendors/purchasehistory.h"

namespace payments_testing {
namespace {

namespace keys = testsupport::keys;
// Record numbers in the vendor file, counted from 1. Record 1 is the file header, so the vendors
// passed to build in company() start behind the cash vendor at 3, in the order given there.
constexpr int Cash = 2, Acme = 3, Yank = 4;

// ACME (home funds) and YANK (U.S. funds) both spend on 5900 by default; ACME has invoice
// 100 on file and a voided entry of document 200.
void company(PaymentStation& s) {
    VendorRecord acme = TestVendor("ACME", "C"), yank = TestVendor("YANK", "U");
    acme.expenseAccount = yank.expenseAccount = "5900  ";
    // The voided entry keeps its document number but carries no amount, so ACME's balance comes
    // from invoice 100 alone: -100.00, since the ledger holds what is owed as a negative amount.
    LedgerRecord voided = Invoice("ACME", "200", "950205", 0);
    voided.entryType = vendors::VoidEntryType;
    s.build({acme, yank}, {Invoice("ACME", "100", "950210", 100.00), voided});
}

// Changes account `number`'s record in GLACCTS.
void changeAccount(PaymentStation& s, const std::string& number, const std::function<void(ledger::AccountRecord&)>& change) {
    std::string file = s.bytes("GLACCTS.RND");
    // Record numbers start at 1, so record n begins at (n - 1) times the record length. Only the
    // record is rewritten and the index stays as it was, which lets AccountRefusals leave an index
    // entry pointing at a deleted account.
    const size_t at = static_cast<size_t>(s.built.accountRecord.at(ledger::AccountKey(number)) - 1) *
                      ledger::AccountRecordLength;
    ledger::AccountRecord r = ledger::AccountRecord::unpack(file.substr(at, ledger::AccountRecordLength));
    change(r);
    file.replace(at, ledger::AccountRecordLength, r.pack());
    s.write("GLACCTS.RND", file);
}

// Payment entry up to its hand-over: vendor, type ("1" payment, "2" reversal), the
// miscellaneous method, the cheque number (blank: the next one), the date and the amount.
void toMiscDisbursement(PaymentStation& s, const std::string& vendor, const std::string& type,
                        const std::string& amount, const std::string& cheque = "") {
    // CASH is asked for a payee's name and then only for the type. A real vendor is also asked for
    // the method, where the miscellaneous one is 4 for a payment but 2 for a reversal.
    if (vendor == "CASH") s.enter("CASH").enter("Corner store").type(type);
    else s.enter(vendor).type(type).type(type == "1" ? "4" : "2");
    s.enter(cheque).enter().enter(amount);
    // The run leaves its hand-over in s.ws, where runVmsc picks it up; tests that need a spoiled
    // hand-over change it in between. A failed ASSERT ends only this helper, not the test that
    // called it.
    const ProgramEnd end = s.run();
    ASSERT_EQ(end.target, "VMSC") << s.screenRows();
}

// A script that runs dry is turned into a failure that shows the screen at the unexpected
// question. The empty result then lets the test go on to its own checks instead of ending on the
// exception.
ProgramEnd runVmsc(PaymentStation& s) {
    try {
        return library::RunProgram(s.ws, payments::VMSC0631);
    } catch (const platform::KeyScriptExhausted&) {
        ADD_FAILURE() << "VMSC asked for more keys; screen:\n" << s.screenRows();
        return {};
    }
}

// Invoice number, the comment as offered, the computer-cheque question (payments only).
void invoiceAndComment(PaymentStation& s, const std::string& invoice, bool payment) {
    // The keys are only queued here and are read once runVmsc starts, so a test lines up the whole
    // dialogue first. Empty entries accept what the program offers.
    s.enter(invoice).enter();
    if (payment) s.enter();
}

// Every data file of the folder, by name (the work files left out).
std::map<std::string, std::string> dataFiles(const PaymentStation& s) {
    // Whole contents are kept by name, so comparing two of these maps shows a changed byte as well
    // as a file that appeared or vanished. Tests take the first map after payment entry has ended,
    // to see the work of VMSC alone.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        if (entry.path().extension() == ".RND")
            files[entry.path().filename().string()] = testsupport::readFile(entry.path().string());
    return files;
}

std::vector<ledger::DetailRecord> detailsOf(const PaymentStation& s) {
    // The 14 in the name is the period: February, period 2, of the second of three fiscal years,
    // 12 + 2. A missing file counts as no postings.
    return s.exists("GLBKET14.RND") ? s.details() : std::vector<ledger::DetailRecord>{};
}

double amountOn(const std::vector<ledger::DetailRecord>& details, const std::string& account) {
    double sum = 0;
    for (const auto& d : details)
        if (d.balanceKey.substr(0, 4) == account) sum += d.amount;
    return library::RoundReal(sum, 2);
}

// The purchase history record of a vendor in the year file of fiscal slot 1..3.
std::optional<vendors::PurchaseHistoryRecord> purchases(PaymentStation& s, int vendorRecord, int slot) {
    const auto codes = library::SetYearCodes(library::LoadSystemParameters(s.ws, "VMSC"));
    // The year codes are loaded through the workstation's files, so these are closed again before
    // the history file is read directly from the folder.
    s.ws.files.closeAll();
    const std::string name = "APPURC" + codes[static_cast<size_t>(slot)] + ".RND";
    if (!s.exists(name)) return std::nullopt;
    const int record = vendors::PurchaseRecordField(s.vendorAt(vendorRecord), slot);
    // The vendor record holds one history record number for each fiscal slot. A number below 2 is
    // taken as no history for that year, just like a missing year file.
    if (record < 2) return std::nullopt;
    return vendors::PurchaseHistoryRecord::unpack(
        vendors_testing::recordOf(s.bytes(name), record, vendors::PurchaseHistoryRecordLength));
}

// The vendor's live entries of one document, in chain order.
std::vector<LedgerRecord> entriesOf(const PaymentStation& s, int vendorRecord, const std::string& document) {
    std::vector<LedgerRecord> out;
    for (const LedgerRecord& r : s.chain(vendorRecord))
        if (!r.isVoid() && r.documentNumber == library::RightJustify(document, 6)) out.push_back(r);
    return out;
}

void expectSound(const PaymentStation& s) {
    // Run after a posting, this checks the ledger files of the folder as a whole, beyond the
    // entries the test looks at itself. The report is printed on failure.
    const Audit audit = AuditLedger(s.folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
}

// =======================================================================================
// Postings

TEST(VmscPosting, PaymentToAHomeVendorWithOneExpenseLine) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "250");
    // Counted after payment entry has handed over, so the increase seen later is the work of VMSC.
    const int ledgerBefore = s.ledgerCount();
    invoiceAndComment(s, "A1", true);
    s.enter().enter("250");        // the default line 5900: its amount
    s.key(keys::Esc);              // leave the grid on the next row
    s.type("y");                   // post
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(s.ws.state.callerProgram, "VMSC");

    // The bank line comes first with -250.00 and the expense line follows with +250.00, so the two
    // cancel. Division and profit centre 01 were filled in without a key in the script.
    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].balanceKey, "1010  0101");
    EXPECT_DOUBLE_EQ(details[0].amount, -250.00);
    EXPECT_EQ(details[0].comment, library::PadToWidth("ACME   inv #    A1", 30));
    EXPECT_EQ(details[0].invoiceNumber, "    A1");
    EXPECT_EQ(details[0].reference, "ACME  N     ");   // printed by computer
    EXPECT_DOUBLE_EQ(details[0].invoiceBalance, 250.00);
    EXPECT_EQ(details[1].balanceKey, "5900  0101");
    EXPECT_DOUBLE_EQ(details[1].amount, 250.00);
    EXPECT_EQ(details[1].comment, library::PadToWidth("ACME   inv #    A1", 30));   // the comment as offered
    for (const auto& d : details) {
        EXPECT_EQ(d.journalCode, "CD");
        EXPECT_EQ(d.sourceLedger, "AP");
        EXPECT_EQ(d.chequeNumber, "     1");
        EXPECT_EQ(d.transactionType, 2);
        EXPECT_EQ(d.currencyCode, "C ");
        EXPECT_EQ(d.entryDate, "950215");
    }
    // Invoice -250.00 and right behind it the payment +250.00, both with the cheque number.
    ASSERT_EQ(s.ledgerCount(), ledgerBefore + 2);
    const auto chain = entriesOf(s, Acme, "A1");
    ASSERT_EQ(chain.size(), 2u);
    const LedgerRecord& invoice = chain[0];
    const LedgerRecord& payment = chain[1];
    EXPECT_EQ(invoice.entryType, 1);
    EXPECT_DOUBLE_EQ(invoice.amount, -250.00);
    EXPECT_EQ(payment.entryType, 2);
    EXPECT_DOUBLE_EQ(payment.amount, 250.00);
    // Both entries carry the cheque number as their reference, which ties them to the bank
    // posting. Their comment stays blank although the G/L lines have one.
    for (const LedgerRecord& r : {invoice, payment}) {
        EXPECT_EQ(r.referenceNumber, "     1");
        EXPECT_EQ(r.vendorCode2, "ACME  ");
        EXPECT_EQ(r.currencyCode.substr(0, 1), "C");
        EXPECT_EQ(r.comment, std::string(30, ' '));
    }
    // The invoice of -250.00 and its payment of +250.00 cancel, which leaves the -100.00 of
    // invoice 100. The second check compares the stored balance with the sum over the vendor's
    // chain, since the two are kept separately and must agree.
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, -100.00);   // unchanged
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 1.0f);
    // The purchase history: February (period 2 of this year) and next year's previous-year total.
    const auto thisYear = purchases(s, Acme, 2), nextYear = purchases(s, Acme, 3);
    ASSERT_TRUE(thisYear && nextYear);
    EXPECT_DOUBLE_EQ(thisYear->purchases[2], 250.00);
    EXPECT_DOUBLE_EQ(nextYear->purchases[0], 250.00);
    expectSound(s);
    // The work files are gone.
    for (const auto& entry : std::filesystem::directory_iterator(s.folder.path()))
        EXPECT_NE(entry.path().extension(), ".NEW") << entry.path();
}

TEST(VmscPosting, ReversalToARealVendor) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "2", "80", "501");
    // Taken after the hand-over and before VMSC runs, as the state the vendor file header must
    // still have at the end.
    const auto before = dataFiles(s);
    invoiceAndComment(s, "R1", false);   // no grid: the posting follows at once
    s.type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");

    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].balanceKey.substr(0, 4), "1010");
    EXPECT_DOUBLE_EQ(details[0].amount, 80.00);    // bank -80.00 "C"
    EXPECT_EQ(details[1].balanceKey.substr(0, 4), "2100");
    EXPECT_DOUBLE_EQ(details[1].amount, -80.00);   // payables +80.00 "C"
    EXPECT_EQ(details[0].reference.substr(6, 1), "Y");   // a reversal is never printed
    for (const auto& d : details) {
        EXPECT_EQ(d.transactionType, 5);
        EXPECT_EQ(d.chequeNumber, "   501");
    }
    const auto chain = entriesOf(s, Acme, "R1");
    // The type 1 entry puts the document on file without an amount, so only the type 5 entry moves
    // the balance: -100.00 + 0 - 80.00 = -180.00.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].entryType, 1);
    EXPECT_DOUBLE_EQ(chain[0].amount, 0);
    EXPECT_EQ(chain[1].entryType, 5);
    EXPECT_DOUBLE_EQ(chain[1].amount, -80.00);
    for (const LedgerRecord& r : chain) EXPECT_EQ(r.referenceNumber, "   501");
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, -180.00);   // -100.00 owed, lowered by 80.00
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
    // A reversal has no expense lines and so no purchase to record. The loop below also rules out
    // a history file left behind without a record for this vendor.
    EXPECT_FALSE(purchases(s, Acme, 2));
    for (const auto& [name, bytes] : dataFiles(s))
        if (name.rfind("APPURC", 0) == 0) ADD_FAILURE() << name << " written by a reversal";
    EXPECT_EQ(vendors_testing::recordOf(s.bytes("APVEND.RND"), 1, 280),
              vendors_testing::recordOf(before.at("APVEND.RND"), 1, 280));   // a typed number leaves the slots
    expectSound(s);
}

TEST(VmscPosting, CashPayeeHasNoLedgerEntries) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "CASH", "1", "25");
    // The bytes of the whole ledger file are kept, because a payment to CASH must not touch it at
    // all, neither by an entry nor in its header.
    const std::string ledgerBefore = s.bytes("APBKET.RND");
    invoiceAndComment(s, "R7", true);
    s.enter("5900").enter("25");   // no default line for the cash vendor
    s.key(keys::Esc).type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 2u);
    // The bank line names the payee typed in payment entry, where a real vendor has its code and
    // the invoice number. The invoice number is still kept in its own field.
    EXPECT_EQ(details[0].comment, library::PadToWidth("Corner store", 30));
    EXPECT_EQ(details[0].invoiceNumber, "    R7");
    EXPECT_DOUBLE_EQ(details[0].amount, -25.00);
    EXPECT_DOUBLE_EQ(details[1].amount, 25.00);
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerBefore);
    EXPECT_FALSE(purchases(s, Cash, 2));
    expectSound(s);
}

TEST(VmscPosting, ForeignVendorAtOneTwentyFive) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "YANK", "1", "100");
    invoiceAndComment(s, "U1", true);
    // The amount is typed in vendor funds and must match the 100.00 paid. The conversion comes
    // with the posting: 100.00 * 1.25 = 125.00 for the expense, and the difference of 25.00 goes
    // to the currency holding account, 2150.
    s.enter().enter("100").key(keys::Esc).type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 3u);
    EXPECT_DOUBLE_EQ(amountOn(details, "1010"), -100.00);   // the bank stays in vendor funds
    EXPECT_DOUBLE_EQ(amountOn(details, "5900"), 125.00);
    EXPECT_DOUBLE_EQ(amountOn(details, "2150"), -25.00);    // exchange 25.00 "C"
    EXPECT_EQ(details[2].balanceKey.substr(0, 4), "2150");
    // The three lines mix vendor funds at the bank with home funds at the expense, and balance
    // only through the exchange line: -100.00 + 125.00 - 25.00 = 0. All of them are marked with
    // the vendor's currency.
    double sum = 0;
    for (const auto& d : details) {
        sum += d.amount;
        EXPECT_EQ(d.currencyCode, "U ");
    }
    EXPECT_DOUBLE_EQ(library::RoundReal(sum, 2), 0);
    EXPECT_DOUBLE_EQ(purchases(s, Yank, 2)->purchases[2], 125.00);   // in home funds
    expectSound(s);
}

TEST(VmscPosting, SecondBankUsesItsOwnSlot) {
    PaymentStation s;
    company(s);
    // Bank 1 is left out of the list, so the payment runs on bank 2 and the script needs no answer
    // to a choice of bank.
    s.withSpecials({{ledger::special::Bank2, "1020"},
                    {ledger::special::AccountsPayable, "2100"},
                    {ledger::special::DiscountTaken, "5800"},
                    {ledger::special::FinanceChargesPaid, "5900"},
                    {ledger::special::DepositsToVendors, "1250"},
                    {ledger::special::CurrencyHolding, "2150"}});
    toMiscDisbursement(s, "ACME", "1", "40");
    const std::string headerBefore = vendors_testing::recordOf(s.bytes("APVEND.RND"), 1, 280);
    invoiceAndComment(s, "B2", true);
    s.enter().enter("40").key(keys::Esc).type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    const std::string header = vendors_testing::recordOf(s.bytes("APVEND.RND"), 1, 280);
    // Slot n lies at offset 4 * n of the header, four bytes long: bank 1 at offset 4, bank 2 at
    // offset 8. The rest behind it must match the old header, so the write reached only the one
    // slot.
    EXPECT_EQ(header.substr(4, 4), headerBefore.substr(4, 4));   // slot 1, bytes 5-8, untouched
    EXPECT_EQ(header.substr(8, 4), library::PackSingle(1.0f));    // slot 2, bytes 9-12
    EXPECT_EQ(header.substr(12), headerBefore.substr(12));
    EXPECT_EQ(amountOn(detailsOf(s), "1020"), -40.00);
    expectSound(s);
}

TEST(VmscPosting, NoAtTheConfirmationWritesNothing) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "250");
    const auto before = dataFiles(s);
    invoiceAndComment(s, "A1", true);
    std::string question;
    s.enter().enter("250").key(keys::Esc);
    s.then([&] { question = library::TrimLeft(s.row(24)); }).type("n");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(question.substr(0, 37), "Do you wish to post this entry (y/n)?");
    // APVEND.RND is among the files compared, so a "no" does not use up a cheque number either:
    // the number is taken with the posting and not when the payment is entered.
    EXPECT_EQ(dataFiles(s), before);
}

// =======================================================================================
// The grid

std::string rowAt(PaymentStation& s, int row) { return library::TrimLeft(s.row(row)); }

TEST(VmscGrid, DefaultLinesSalesTaxThenExpense) {
    PaymentStation s;
    company(s);
    s.withSpecials({{ledger::special::Bank1, "1010"},
                    {ledger::special::AccountsPayable, "2100"},
                    {ledger::special::DiscountTaken, "5800"},
                    {ledger::special::FinanceChargesPaid, "5900"},
                    {ledger::special::DepositsToVendors, "1250"},
                    {ledger::special::CurrencyHolding, "2150"},
                    {ledger::special::GstCredit, "5800"}});
    {   // ACME's comment ends in its tax number
        std::string file = s.bytes("APVEND.RND");
        VendorRecord acme = s.vendorAt(Acme);
        // The tax number sits in the last ten of the comment's thirty characters. The first grid
        // line takes it from there into its description, "GST credit #R12345".
        acme.comment = library::PadToWidth("Net 30", 20) + library::PadToWidth(" R12345", 10);
        file.replace(static_cast<size_t>(Acme - 1) * 280, 280, acme.pack());
        s.write("APVEND.RND", file);
    }
    toMiscDisbursement(s, "ACME", "1", "100");
    invoiceAndComment(s, "T1", true);
    std::vector<std::string> seen;
    // The callback runs when the program asks for the next key, here the first one in the grid, so
    // it sees the lines as offered, before anything is typed into them. Rows 10 and 11 are the
    // first two grid rows, with account, description and division read from each.
    s.then([&] {
        for (int row : {10, 11}) {
            seen.push_back(screenText(s.ws.screen, row, 3, 6));
            seen.push_back(screenText(s.ws.screen, row, 11, 30));
            seen.push_back(screenText(s.ws.screen, row, 43, 2));
        }
    });
    // Row 1, the tax line: its description is asked (kept), 7.00; row 2 the expense, 93.00.
    s.enter().enter().enter("7").enter().enter("93").key(keys::Esc).type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    const std::vector<std::string> expected = {"5800  ", library::PadToWidth("GST credit #R12345", 30), "01",
                                               "5900  ", library::PadToWidth("Account 5900", 30), "01"};
    EXPECT_EQ(seen, expected);
    // The tax line keeps its text; written first it leaves the comment to no line.
    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 3u);
    // The lines must add up to the payment, 7.00 + 93.00 = 100.00. The comment accepted before the
    // grid goes to the expense line, whose own text was only the account's name.
    EXPECT_EQ(details[1].comment, library::PadToWidth("GST credit #R12345", 30));
    EXPECT_EQ(details[2].comment, library::PadToWidth("ACME   inv #    T1", 30));
    EXPECT_DOUBLE_EQ(amountOn(details, "5800"), 7.00);
    expectSound(s);
}

TEST(VmscGrid, ColumnHintsAndANetCreditInAPayment) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "250");
    invoiceAndComment(s, "C1", true);
    std::vector<std::string> seen;
    const auto note = [&] { seen.push_back(rowAt(s, 24)); };
    // Each note reads row 24 at the moment the program waits for its next key: first in the debit
    // column, then in the credit column after C, then once the amount is in.
    s.enter().then(note).type("c").then(note).enter("250");   // the line moves to the credit column
    s.then(note).key(keys::Esc);                                // left: net -250.00
    // A payment has to be a debit on balance, and 250.00 in the credit column gives -250.00.
    // Answering y goes back to row 1 with the line still there, so the next keys pass the account,
    // switch the column with D and retype the amount.
    s.then(note).type("y");                                     // correct it: row 1 again
    s.enter().type("d").enter("250").key(keys::Esc).type("y");  // back to debit; post
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "Press 'C' to switch to the credit column.");
    EXPECT_EQ(seen[1], "Press 'D' to switch to the debit column.");
    EXPECT_EQ(seen[3].substr(0, 34), "Should be debit to G/L, correct it");
    EXPECT_DOUBLE_EQ(amountOn(detailsOf(s), "5900"), 250.00);
}

TEST(VmscGrid, NetCreditAsksForTheNominalLedgerInBritain) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "50");
    // Set after the hand-over, so payment entry still ran with the usual country and only VMSC
    // sees B. The wording changes from G/L to N/L, while the refusal of a net credit stays the
    // same.
    s.ws.state.countryCode = "B";
    invoiceAndComment(s, "C2", true);
    std::string question;
    s.enter().type("c").enter("50").key(keys::Esc).then([&] { question = rowAt(s, 24); }).type("n");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(question.substr(0, 34), "Should be debit to N/L, correct it");
    // Either no detail file or an empty one is accepted, since opening the files may create it
    // without a posting.
    EXPECT_FALSE(s.exists("GLBKET14.RND") && !s.details().empty());
}

TEST(VmscGrid, AccountRefusals) {
    PaymentStation s;
    company(s);
    // The index still points at 1250's record, which was deleted.
    changeAccount(s, "1250", [](ledger::AccountRecord& r) { r.accountNumber = std::string(ledger::DeletedAccountMark); });
    changeAccount(s, "5800", [](ledger::AccountRecord& r) { r.accountType = 'H'; });
    changeAccount(s, "1020", [](ledger::AccountRecord& r) { r.accountType = 'T'; });
    toMiscDisbursement(s, "CASH", "1", "25");   // no default lines: row 1 is empty
    invoiceAndComment(s, "K1", true);
    std::vector<std::string> seen;
    const auto note = [&] { seen.push_back(rowAt(s, 24)); };
    // One account for each refusal, in the order of the messages below. A message waits for a key,
    // which Space supplies, and then the same cell is asked again, so five refusals leave the grid
    // on row 1 with nothing entered.
    for (const char* account : {"1250", "5800", "1020", "2100", "5950"})
        s.enter(account).then(note).key(keys::Space);
    s.key(keys::Esc).type("n");   // leave: the invoice is not distributed
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    const std::vector<std::string> expected = {"Account not on file.", "Cannot post to a heading account.",
                                               "Cannot post to a total account.",
                                               "Cannot post to special account set up for A/P.",
                                               "Account is not open in any division."};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(seen[k].substr(0, expected[k].size()), expected[k]);
}

TEST(VmscGrid, BalanceOutstandingAndMustEqual) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "100");
    const auto before = dataFiles(s);
    invoiceAndComment(s, "E1", true);
    std::string outstanding, question;
    std::string shown;
    // Read on the row after the 90.00 went in, when the running difference is up: 100.00 - 90.00 =
    // 10.00. The first row is by then shown in its packed form.
    s.enter().enter("90").then([&] {
        outstanding = screenText(s.ws.screen, 23, 2, 43);
        shown = screenText(s.ws.screen, 10, 48, 18);   // the packed row: profit centre and debit
    });
    // Leaving with 10.00 still open brings the question instead of the confirmation. Answering n
    // gives up the whole entry, and the files must be as payment entry left them.
    s.key(keys::Esc).then([&] { question = rowAt(s, 24); }).type("n");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(outstanding, "Balance of invoice outstanding $     10.00 ");
    EXPECT_EQ(shown.substr(0, 2), "01");
    EXPECT_EQ(shown.substr(4, 13), "        90.00");
    EXPECT_EQ(question.substr(0, 55), "Must equal to invoice amount, do you wish to correct it");
    EXPECT_EQ(dataFiles(s), before);
}

TEST(VmscGrid, InsertAndDeleteLinesInTheAccountCell) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "70");
    invoiceAndComment(s, "L1", true);
    const std::string insertLine = platform::extendedKey(platform::scan::F3);
    const std::string deleteLine = platform::extendedKey(platform::scan::F4);
    std::vector<std::string> accounts;
    const auto look = [&] { accounts.push_back(screenText(s.ws.screen, 10, 3, 4) + "/" + screenText(s.ws.screen, 11, 3, 4)); };
    // Inserting pushes the default line from row 10 to row 11. Once the new line is filled the
    // editor moves on to 5900, so Up is needed before the delete key can remove 5800 and bring
    // 5900 back to the top.
    s.key(insertLine).then(look);             // an empty line above the default one
    s.enter("5800").enter("30");              // filled: 5800 30.00, then 5900 below it
    s.key(keys::Up).key(deleteLine).then(look);   // back on row 1, removed again
    s.enter().enter("70").key(keys::Esc).type("y");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    // The empty line's account field is being edited ("****"), the default line below it.
    EXPECT_EQ(accounts, (std::vector<std::string>{"****/5900", "5900/    "}));
    const auto details = detailsOf(s);
    // One bank line and one expense line: the 30.00 typed on the deleted row must neither be
    // posted nor count against the 70.00.
    ASSERT_EQ(details.size(), 2u);
    EXPECT_DOUBLE_EQ(amountOn(details, "5900"), 70.00);
    EXPECT_DOUBLE_EQ(amountOn(details, "5800"), 0);
}

// =======================================================================================
// The invoice number

TEST(VmscInvoice, NumberOnFileIsRefusedAVoidedOneIsNot) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "10");
    std::string prompt, refusal, next;
    s.then([&] { prompt = screenText(s.ws.screen, 24, 23, 28); });
    // Invoice 100 is live in ACME's ledger, so the number is refused, and after Space it is asked
    // again. Document 200 exists only as a voided entry, which leaves the number free, and the
    // program goes on to the comment.
    s.enter("100").then([&] { refusal = rowAt(s, 24); }).key(keys::Space);
    s.enter("200").then([&] { next = rowAt(s, 24); }).enter().enter();
    s.key(keys::Esc).type("n");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(prompt, "Please enter invoice number:");
    EXPECT_EQ(refusal.substr(0, 27), "Invoice is already on file.");
    EXPECT_EQ(next.substr(0, 14), "Enter comment:");
    EXPECT_EQ(screenText(s.ws.screen, 24, 17, 1), " ");
}

TEST(VmscInvoice, NoCheckForACashPayee) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "CASH", "1", "10");
    std::string next;
    // The same number 100 that ACME is refused goes through here. Payments to CASH make no ledger
    // entries, so there is nothing to check it against.
    s.enter("100").then([&] { next = rowAt(s, 24); }).enter().enter();
    s.key(keys::Esc).type("n");
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(next.substr(0, 14), "Enter comment:");
}

TEST(VmscInvoice, ExitAtTheNumberPostsNothing) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "10");
    const auto before = dataFiles(s);
    // The first key ends the program before the grid, and control still returns to payment entry,
    // not to the menu.
    s.key(keys::Esc);
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(dataFiles(s), before);
}

// =======================================================================================
// Only as payment entry's companion

TEST(VmscStart, FromTheMenuOrWithATailThatDoesNotHoldUp) {
    struct Case {
        const char* what;
        std::function<void(library::Workstation&)> spoil;
    };
    // Each case starts from a valid hand-over and spoils one value, so the refusal can come only
    // from that value. Periods run from 1 to 36, three fiscal years of twelve, which puts 37 just
    // past the end. Suffix 15 does not belong to period 14, and record 4 exists but is YANK's, not
    // ACME's.
    const std::vector<Case> cases = {
        {"started from the menu", [](library::Workstation& ws) { ws.state.callerProgram = "MENU"; }},
        {"no payment tail", [](library::Workstation& ws) { ws.tail.kind = library::TailKind::None; }},
        {"record of another vendor", [](library::Workstation& ws) { ws.tail.payment.vendorRecordNumber = Yank; }},
        {"record past the file", [](library::Workstation& ws) { ws.tail.payment.vendorRecordNumber = 40; }},
        {"no amount", [](library::Workstation& ws) { ws.tail.payment.paymentAmount = 0; }},
        {"period 37", [](library::Workstation& ws) { ws.tail.payment.periodNumber = 37; }},
        {"suffix of another period", [](library::Workstation& ws) { ws.tail.payment.periodSuffix = "15"; }},
        {"a deposit", [](library::Workstation& ws) { ws.tail.payment.transactionType = "D"; }},
        {"no bank", [](library::Workstation& ws) { ws.tail.payment.bankCount = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentStation s;
        company(s);
        toMiscDisbursement(s, "ACME", "1", "10");
        const auto before = dataFiles(s);
        c.spoil(s.ws);
        // No keys are queued for this run, so a program that asked something would run the script
        // dry and runVmsc would report it with the screen.
        const ProgramEnd end = runVmsc(s);
        EXPECT_EQ(end.target, "VPAY");
        EXPECT_EQ(dataFiles(s), before);
        EXPECT_EQ(s.keyboard.remaining(), 0u);   // nothing was asked
    }
}

TEST(VmscStart, StalePayablesAccountIsNamedBeforeAnyQuestion) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "10");
    // Unlike the spoiled hand-overs above, which return silently, a payables account missing from
    // the chart is reported. The callback reads the message when the program waits for its first
    // key, which shows that it comes ahead of the invoice number.
    s.ws.tail.payment.payablesAccount = "2999  ";
    const auto before = dataFiles(s);
    std::string message;
    s.then([&] { message = rowAt(s, 24); }).key(keys::Space);
    EXPECT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_NE(message.find("Account 2999 is not in the chart of accounts"), std::string::npos) << message;
    EXPECT_EQ(dataFiles(s), before);
}

// =======================================================================================
// The round trip and two workstations

TEST(VmscRoundTrip, PaymentEntryComesBackWithItsRowsAndTheCheque) {
    PaymentStation s;
    company(s);
    toMiscDisbursement(s, "ACME", "1", "60");
    std::vector<std::string> rowsAtStart, rowsBack;
    // Read at VMSC's first question, while the screen still shows the payment as it was entered.
    s.then([&] {
        for (int r = 1; r <= 6; ++r) rowsAtStart.push_back(s.row(r));
    });
    invoiceAndComment(s, "W1", true);
    // Two expense lines share the payment, 20.00 + 40.00 = 60.00. With the bank line that makes
    // the three details counted at the end.
    s.enter().enter("20").enter("5800").enter("40").key(keys::Esc).type("y");
    ASSERT_EQ(runVmsc(s).target, "VPAY");
    EXPECT_EQ(s.ws.state.callerProgram, "VMSC");
    EXPECT_EQ(s.ws.tail.kind, library::TailKind::Payment);
    std::string prompt;
    // Payment entry is started again on the same workstation, with the hand-over still in place,
    // and the rows are read when it first waits for a key. Esc then leaves it for the menu.
    s.then([&] {
        for (int r = 1; r <= 6; ++r) rowsBack.push_back(s.row(r));
        prompt = rowAt(s, 24);
    });
    s.key(keys::Esc);
    EXPECT_EQ(s.run().target, "MENU");
    // Rows 1 to 6 as payment entry left them, the cheque now showing the number taken.
    ASSERT_EQ(rowsBack.size(), 6u);
    // Index 3, screen row 4, is left out because it holds the cheque field. That changed from the
    // request for the next number to the number taken and is checked on its own.
    for (int r : {0, 1, 2, 4, 5}) EXPECT_EQ(rowsBack[static_cast<size_t>(r)], rowsAtStart[static_cast<size_t>(r)]);
    EXPECT_EQ(screenText(s.ws.screen, 4, 41, 6), "     1");
    EXPECT_EQ(prompt.substr(0, 19), "Enter vendor code: ");
    const auto details = detailsOf(s);
    ASSERT_EQ(details.size(), 3u);
    EXPECT_DOUBLE_EQ(amountOn(details, "5900"), 20.00);
    EXPECT_DOUBLE_EQ(amountOn(details, "5800"), 40.00);
    EXPECT_EQ(entriesOf(s, Acme, "W1").size(), 2u);
    expectSound(s);
}

TEST(VmscTwoWorkstations, OneInvoiceNumberPostedAtOncePostsOnce) {
    PaymentStation s;
    company(s);
    // Created before the forks, so that the parent and both children share them.
    testsupport::Signal ready1, ready2, go;
    const auto poster = [&](testsupport::Signal& ready) {
        return [&] {
            // Each child builds its own station on the common folder and opens the files after the
            // fork. The two then compete like separate workstations and not through handles
            // inherited from the parent.
            PaymentStation st(s.folder.path(), true);
            st.openFiles();
            payments::MiscDisbursement m;
            m.posting = st.posting(Acme, "P");
            m.posting.paymentAmount = 50.00;
            m.invoiceNumber = "    X9";
            m.comment = library::PadToWidth("Supplies", 30);
            payments::GlWorkLine line;
            line.account = "5900  ";
            line.description = m.comment;
            line.division = line.profitCentre = "01";
            line.amount = 50.00;
            m.distribution = {line};
            // Period 14 is February of the current fiscal year, the same month the postings of the
            // other tests fall in.
            m.purchase = vendors::PurchasePostingForPeriod(14, library::SetYearCodes(library::LoadSystemParameters(st.ws, "VMSC")));
            // Everything is prepared before the child reports ready, so that after the start
            // signal only the posting itself is left and the two overlap as closely as possible.
            // The code 9 marks a start signal that never came.
            ready.send();
            if (!go.wait()) return 9;
            // The posting is called directly, without the dialogue and its check of the invoice
            // number. The refusal must therefore come from a check made within the posting itself.
            const payments::MiscOutcome out = payments::PostMiscEntry(st.ws, m);
            return out.posted ? 0 : out.message == payments::InvoiceOnFileMessage ? 1 : 2;
        };
    };
    const auto before = dataFiles(s);
    const pid_t a = testsupport::forkChild(poster(ready1));
    const pid_t b = testsupport::forkChild(poster(ready2));
    ASSERT_TRUE(ready1.wait());
    ASSERT_TRUE(ready2.wait());
    // Sent twice, once for each waiting child.
    go.send();
    go.send();
    const int ra = testsupport::waitChild(a), rb = testsupport::waitChild(b);
    // Either child may win, so the codes are compared by size: the smaller must be 0, posted, and
    // the larger 1, number on file. A 2 or a 9 from either child would show up as the larger one.
    EXPECT_EQ(std::min(ra, rb), 0);
    EXPECT_EQ(std::max(ra, rb), 1);   // the second found the number posted and wrote nothing
    EXPECT_EQ(entriesOf(s, Acme, "X9").size(), 2u);
    EXPECT_EQ(s.details().size(), 2u);
    // The refused child must not have taken a cheque number or added to the purchase history: one
    // number is used, and the history shows 50.00, not 100.00.
    EXPECT_EQ(s.vendorHeader().lastChequeNumber(1).lastNumber, 1.0f);
    EXPECT_DOUBLE_EQ(purchases(s, Acme, 2)->purchases[2], 50.00);
    EXPECT_DOUBLE_EQ(s.vendorAt(Acme).balanceOwing, s.chainSum(Acme));
    expectSound(s);
}

}  // namespace
}  // namespace payments_testing
