/*
 * Posts a payment, deposit or cheque reversal to the vendor, the payables ledger and the general
 * ledger. PostPaymentEntry drives it: it takes the locks, compares the balances with what the user
 * saw, builds and checks the general ledger lines, and only then writes, inside one journaled
 * section. BuildGlWorkLines makes the lines in the vendor's currency and PostingLinesOf converts
 * them, with an exchange line to absorb the difference. The PaymentPosting is working state as
 * well as input: its rates can be set to 1 and a deposit replaces its lines.
 */
#include "payments/paymentposting.h"

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/core/workstation.h"
#include "payments/openitems.h"
#include "payments/paymentroutines.h"
#include "vendors/vendorfile.h"

namespace payments {

using library::IsBlank;
using library::PadToWidth;
using library::RightJustify;
using library::RoundReal;

namespace {

// A blank account matches nothing, not even another blank one, so accounts left unset in the
// posting are not taken for a line's account.
bool sameAccount(const std::string& a, const std::string& b) {
    return !IsBlank(a) && PadToWidth(a, 6) == PadToWidth(b, 6);
}

// Chooses the rate a line is converted at: Vendor amounts stay as they are, Discount uses the
// discount rate and Converted the vendor rate.
enum class Funds { Vendor, Discount, Converted };

// The discount account is tested first, so it keeps the discount rate even if it is also one of
// the other accounts. The bank counts as Vendor only in a miscellaneous disbursement.
Funds fundsOf(const std::string& account, const PaymentPosting& p) {
    if (sameAccount(account, p.discountAccount)) return Funds::Discount;
    if (sameAccount(account, p.payablesAccount) || sameAccount(account, p.exchangeAccount) ||
        sameAccount(account, p.depositsAccount) || (p.miscDisbursement && sameAccount(account, p.bankAccount)))
        return Funds::Vendor;
    return Funds::Converted;
}

// The discountField flag matters only for Converted lines: the discount noted on a bank line goes
// at the discount rate, while the line's own amount goes at the vendor rate.
double rateFor(Funds funds, const PaymentPosting& p, bool discountField) {
    switch (funds) {
        case Funds::Vendor: return 1.0;
        case Funds::Discount: return p.discountRate;
        case Funds::Converted: return discountField ? p.discountRate : p.vendorRate;
    }
    return 1.0;
}

int16_t detailType(const PaymentPosting& p) {
    return static_cast<int16_t>(p.transactionType == "C" ? 5 : p.transactionType == "D" ? 7 : 2);
}

}  // namespace

// Replaces what an earlier commit left. The debit notes are cleared first because they are
// appended one by one.
void PaymentPosting::take(const CommittedLines& c) {
    lines = c.lines;
    paymentAmount = c.paymentAmount;
    discountTotal = c.discountTotal;
    depositsApplied = c.depositsApplied;
    depositsReversed = c.depositsReversed;
    debitNotes.clear();
    for (const auto& [number, debit] : c.debitNotes) debitNotes.push_back({number, debit});
}

// Rounds each line to the cent by itself; CurrencyResidualLine sums these rounded amounts, so
// rounding differences end up in the exchange line too.
double ConvertedAmount(const GlWorkLine& line, const PaymentPosting& p) {
    return RoundReal(line.postedAmount() * rateFor(fundsOf(line.account, p), p, false), 2);
}

// Lines are built to cancel out before conversion. A payment of 490 cash and 10 discount puts 500
// on payables with sign 'C', against 490 on the bank and 10 on the discount account with sign 'D'.
// The amounts are held negative and the sign letter decides which way they post.
std::vector<GlWorkLine> BuildGlWorkLines(const PaymentPosting& p) {
    std::vector<GlWorkLine> out;
    const std::string code = PadToWidth(p.vendorCode, 6);
    // The reference returned points into the vector and holds only until the next add, which may
    // move the lines.
    const auto add = [&](const std::string& account, const std::string& description, bool bankSide, double amount,
                         char sign) -> GlWorkLine& {
        GlWorkLine g;
        g.account = PadToWidth(account, 6);
        g.description = PadToWidth(description, 30);
        g.division = PadToWidth(bankSide ? p.bankDivision : p.apDivision, 2);
        g.profitCentre = PadToWidth(bankSide ? p.bankProfitCentre : p.apProfitCentre, 2);
        g.amount = amount;
        g.sign = sign;
        out.push_back(g);
        return out.back();
    };
    const bool payment = p.transactionType == "P", reversal = p.transactionType == "C", deposit = p.transactionType == "D";
    // A reversal has positive totals like a payment, so swapping the two letters is what turns its
    // bank, discount and interest lines round.
    const char dc = reversal ? 'C' : 'D';
    const char cd = reversal ? 'D' : 'C';
    const double pay = p.paymentAmount, disc = p.discountTotal;

    if (RoundReal(pay + disc, 2) != 0) {
        if (deposit) add(p.depositsAccount, p.vendorName, false, -(pay + disc), 'C');
        if (reversal) {
            // Splits what is reversed between two accounts. With 300 of cash, no discount and 100
            // from deposits, the deposits account gets -100 and payables -200.
            if (RoundReal(p.depositsReversed, 2) != 0)
                add(p.depositsAccount, p.vendorName, false, -p.depositsReversed, 'D');
            if (RoundReal(pay + disc - p.depositsReversed, 2) != 0)
                add(p.payablesAccount, p.vendorName, false, -(disc - p.depositsReversed + pay), 'D');
        }
        if (payment) add(p.payablesAccount, p.vendorName, false, -(pay + disc), 'C');
    }
    // Applied deposits are not part of the cash, so they need this pair of their own. The two
    // amounts are opposite under the same letter and cancel.
    if (payment && RoundReal(p.depositsApplied, 2) != 0 && !IsBlank(p.depositsAccount)) {
        add(p.depositsAccount, p.vendorName, false, p.depositsApplied, 'C');
        add(p.payablesAccount, code + " apply deposit", false, -p.depositsApplied, 'C');
    }
    // Interest is outside the payment amount and brings its own bank line, under the opposite
    // letter, to balance it.
    if (RoundReal(p.interest, 2) != 0) {
        add(p.interestAccount, p.vendorName, false, -p.interest, cd);
        if (!IsBlank(p.bankAccount)) add(p.bankAccount, code + " overdue interest", true, -p.interest, dc);
    }
    if (deposit && !IsBlank(p.bankAccount) && RoundReal(pay, 2) != 0)
        add(p.bankAccount, code + " deposit", true, -pay, 'D');
    // Remembers the spot between the account lines and the invoice lines. The exchange line
    // belongs there but can be worked out only when the other lines exist.
    const size_t exchangeAt = out.size();

    for (const OpenItemLine& line : p.lines) {
        // In a payment, a debit line brings no cash; its use shows as the debit of the invoices it
        // pays. In a reversal it can carry cash and needs a bank line.
        if (line.isDebit() && !reversal) continue;
        const std::string description = code + " inv #" + RightJustify(library::TrimRight(line.document), 6);
        // Tests the amount applied, not the cash, so an invoice settled wholly by debit still gets
        // a work line that records its discount, debit and balance.
        if (RoundReal(line.applied(), 2) != 0 && !IsBlank(p.bankAccount)) {
            GlWorkLine& g = add(p.bankAccount, description, true, -line.cash, dc);
            g.discount = line.discount;
            g.other = line.debit;
            g.invoiceDate = line.dateYymmdd();
            g.invoiceBalance = line.openBalance;
        }
        if (RoundReal(line.discount, 2) != 0) add(p.discountAccount, description, false, -line.discount, dc);
    }

    // The currency holding line takes what the conversion leaves, so the entry sums to 0.
    if (!IsBlank(p.exchangeAccount) && (p.vendorRate != 1.0 || p.discountRate != 1.0)) {
        // The result can be dereferenced unchecked, as CurrencyResidualLine returns a line even
        // when the residual is 0.
        GlWorkLine g = *CurrencyResidualLine(out, p, code + " exchange", dc);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(exchangeAt), g);
    }
    return out;
}

// With both rates at 1.25, payables of 500 stay 500 while the bank's -490 becomes -612.50 and the
// discount's -10 becomes -12.50. The sum is -125, so the residual is 125. The exchange account
// normally has rate 1, so that amount posts unchanged; under sign 'C' it is stored negated.
std::optional<GlWorkLine> CurrencyResidualLine(const std::vector<GlWorkLine>& lines, const PaymentPosting& p,
                                               const std::string& description, char sign) {
    double sum = 0;
    for (const GlWorkLine& g : lines) sum += ConvertedAmount(g, p);
    const double residual = RoundReal(-sum, 2);
    GlWorkLine g;
    g.account = PadToWidth(p.exchangeAccount, 6);
    g.description = PadToWidth(description, 30);
    g.division = PadToWidth(p.bankDivision, 2);
    g.profitCentre = PadToWidth(p.bankProfitCentre, 2);
    g.sign = sign;
    g.amount = sign == 'D' ? residual : -residual;
    return g;
}

std::vector<ledger::PostingLine> PostingLinesOf(const std::vector<GlWorkLine>& lines, const PaymentPosting& p) {
    std::vector<ledger::PostingLine> out;
    // Six characters of vendor code, a flag and five blanks. The flag is the inverse of
    // computerCheque: "Y" there gives "N" here.
    const std::string reference =
        PadToWidth(p.vendorCode, 6) + (p.computerCheque == "Y" ? "N" : "Y") + std::string(5, ' ');
    for (const GlWorkLine& g : lines) {
        const double amount = ConvertedAmount(g, p);
        // Lines that convert to zero are dropped, so an invoice paid by debit alone stays in the
        // work lines but does not reach the ledger. A miscellaneous disbursement keeps them.
        if (RoundReal(amount, 2) == 0 && !p.miscDisbursement) continue;
        const Funds funds = fundsOf(g.account, p);
        const double discount = RoundReal(RoundReal(g.discount, 2) * rateFor(funds, p, true), 2);
        double other = RoundReal(g.other, 2);
        // The other amount follows the line's sign letter before it is converted, and so changes
        // direction between a payment and a reversal.
        if (g.sign == 'D') other = -other;
        other = RoundReal(other * rateFor(funds, p, false), 2);

        ledger::PostingLine line;
        line.account = g.account;
        line.division = g.division;
        line.profitCentre = g.profitCentre;
        line.amount = amount;
        ledger::DetailRecord& d = line.detail;
        d.currencyCode = PadToWidth(p.vendorCurrency, 2);
        d.entryDate = p.paymentDate;
        d.comment = g.description;
        d.reference = reference;
        d.invoiceNumber = g.namesInvoice() ? RightJustify(library::TrimRight(g.invoiceNumber()), 6) : std::string(6, ' ');
        d.chequeNumber = RightJustify(library::TrimRight(p.chequeNumber), 6);
        d.transactionType = detailType(p);
        d.discountAmount = -discount;
        d.invoiceDate = PadToWidth(g.invoiceDate, 6);
        d.invoiceBalance = g.invoiceBalance;
        d.otherAmount = other;
        // A miscellaneous disbursement has no earlier invoice balance to show, so the line's own
        // amount stands in, negated, and no discount is recorded. Lines are marked unless they are
        // on the sales tax account.
        if (p.miscDisbursement) {
            d.discountAmount = 0;
            d.invoiceBalance = -amount;
            if (g.namesInvoice()) d.invoiceNumber = RightJustify(library::TrimLeft(library::TrimRight(g.invoiceNumber())), 6);
            line.markSubstitute = !sameAccount(g.account, p.salesTaxAccount);
        }
        out.push_back(line);
    }
    return out;
}

// A payment covered wholly by deposits has no cash or discount but still moves money from the
// deposits account to payables. If the two are the same account, nothing would change and nothing
// is posted.
bool PostsToLedger(const PaymentPosting& p, const std::vector<GlWorkLine>& lines) {
    if (lines.empty()) return false;
    return RoundReal(p.paymentAmount + p.discountTotal, 2) != 0 ||
           (RoundReal(p.depositsApplied, 2) != 0 && !sameAccount(p.depositsAccount, p.payablesAccount));
}

// An empty list sums to 0 and passes, so PostPaymentEntry tests for that separately.
bool EntryBalances(const std::vector<ledger::PostingLine>& lines) {
    double sum = 0;
    for (const ledger::PostingLine& l : lines) sum += l.amount;
    return RoundReal(sum, 2) == 0;
}

// Gives back the problem's message, or an empty text when the lines went in. The cheque number is
// stamped again because the lines were built before NextChequeNumber ran. The lines are changed in
// place, so the caller's copy has the final number.
std::string PostPaymentEntryLines(library::Workstation& ws, ledger::PostingSection& section,
                                  std::vector<ledger::PostingLine>& lines, const std::string& chequeNumber) {
    const std::string cheque = RightJustify(library::TrimRight(chequeNumber), 6);
    for (ledger::PostingLine& l : lines) l.detail.chequeNumber = cheque;
    ws.screen.printAt(24, 26, "Saving G/L [      ]");
    section.onLine = [&ws](const ledger::PostingLine& l) { ws.screen.printAt(24, 38, PadToWidth(l.account, 6)); };
    const ledger::EntryNumbers numbers = section.beginEntry();
    const auto problem = section.postLines(lines, numbers);
    ws.screen.printAt(24, 1, std::string(79, ' '));
    return problem ? problem->message : std::string();
}

namespace {

vendors::VendorRecord readVendor(library::Workstation& ws, int record) {
    ws.files.get(vpay::VendorFile, record);
    return vendors::VendorRecord::unpack(ws.files.buffer(vpay::VendorFile).whole());
}

// The open balance of every applied document as the chain holds it now against what the
// apply screen showed.
bool balancesUnchanged(library::Workstation& ws, const PaymentPosting& p, const vendors::VendorRecord& vendor) {
    // A deposit opens a new document, so there is no earlier balance that could have changed.
    if (p.transactionType == "D") return true;
    const auto chain = vendors::ReadLedgerChain(ws, vpay::LedgerFile, vendor.firstLedgerRecord);
    // Type "C" keeps settled documents in the list. A reversal names such documents, and under "P"
    // they would be missing and count as changed.
    const auto now = CurrentOpenBalances(BuildOpenItemLines(chain, p.paymentDate, "C"));
    for (const OpenItemLine& line : p.lines) {
        // Kinds other than 0 are new documents that the chain does not hold yet.
        if (line.lineKind.value_or(0) != 0) continue;
        const auto it = now.find(KeyOf(line));
        if (it == now.end() || RoundReal(it->second, 2) != RoundReal(line.openBalance, 2)) return false;
    }
    return true;
}

// The currency of the document the last ledger entry will be written for.
std::string lastDocumentCurrency(library::Workstation& ws, const PaymentPosting& p, const vendors::VendorRecord& vendor) {
    const bool cash = PadToWidth(p.vendorCode, 6) == vendors::CashVendorCode;
    // A deposit, or a posting without lines, is looked up under the debit bucket with no
    // reference.
    std::string key(vendors::DebitBucket), reference;
    if (p.transactionType != "D" && !p.lines.empty()) {
        const OpenItemLine& last = p.lines.back();
        key = RightJustify(library::TrimRight(last.document), 6);
        if (last.isDebit()) reference = last.debitNumber();
    }
    return FindLedgerPosition(ws, vpay::LedgerFile, vendor.firstLedgerRecord, key, reference, cash,
                              cash ? PadToWidth(p.countryCode, 1) : PadToWidth(p.vendorCurrency, 1))
        .currency;
}

// The discount comment flag keeps its default, so a discount entry gets its comment here only when
// cash was paid as well.
PaymentLedgerContext ledgerContext(const PaymentPosting& p) {
    PaymentLedgerContext c;
    c.vendorFile = vpay::VendorFile;
    c.ledgerFile = vpay::LedgerFile;
    c.openItemFile = vpay::OpenItemFile;
    c.vendorRecord = p.vendorRecord;
    c.vendorCode = p.vendorCode;
    c.vendorCurrency = p.vendorCurrency;
    c.countryCode = p.countryCode;
    c.transactionType = p.transactionType;
    c.sign = p.sign;
    c.chequeNumber = p.chequeNumber;
    c.paymentDate = p.paymentDate;
    c.division = p.apDivision;
    c.paymentAmount = p.paymentAmount;
    return c;
}

}  // namespace

// What can be refused is tested before the first write, so a refusal only has to give the locks
// back. The caller's posting is changed on the way: rates, cheque number and, for a deposit, the
// lines.
PaymentOutcome PostPaymentEntry(library::Workstation& ws, PaymentPosting& p) {
    PaymentOutcome out;
    std::optional<ledger::PostingSection> section;
    if (p.ledgerOnly) {
        ws.state.lockWaitSeconds = 30;
        // Vendor file first, then the payables ledger. Taking them in another order than other
        // programs could leave two stations waiting for each other.
        ws.files.lock(vpay::VendorFile);
        ws.files.lock(vpay::LedgerFile);
    } else {
        section.emplace(ws, ledger::PaymentEntryVariant());
        section->lock(p.periodNumber);
    }
    const auto release = [&] {
        // Two ways of locking need two ways of releasing: the posting section frees its own locks,
        // while the ledger-only path undoes its two in reverse order and resets the wait time.
        if (section) {
            if (section->locked()) section->release();
        } else {
            ws.files.unlock(vpay::LedgerFile);
            ws.files.reopen(vpay::LedgerFile);
            ws.files.unlock(vpay::VendorFile);
            ws.files.reopen(vpay::VendorFile);
            ws.state.lockWaitSeconds = 0;
        }
    };
    const auto refuse = [&](PaymentOutcome::Result result, const std::string& message) {
        release();
        out.result = result;
        out.message = message;
        return out;
    };

    // Read under the locks, so the chain head used by the checks is the current one.
    vendors::VendorRecord vendor = readVendor(ws, p.vendorRecord);
    if (!balancesUnchanged(ws, p, vendor)) return refuse(PaymentOutcome::Result::BalancesChanged, BalancesChangedMessage);
    const int ledgerCount = ws.files.readCount(vpay::LedgerFile);
    // A negative count is refused like a full file. The room is reckoned from the upper bound of
    // PlannedLedgerEntries, so a nearly full file can be refused although the entries would just
    // fit.
    if (ledgerCount < 0 ||
        ledgerCount + PlannedLedgerEntries(p.lines, p.debitNotes, {}) + 1 > vendors::HighestRecordNumber)
        return refuse(PaymentOutcome::Result::Refused, "The payables ledger is full; nothing was posted.");

    // Every general ledger line is looked at before anything is written.
    std::vector<ledger::PostingLine> lines;
    bool toLedger = false;
    if (!p.ledgerOnly) {
        // A document in the home currency needs no conversion. This must come before the lines are
        // built, because rates of 1 also suppress the exchange line.
        if (PadToWidth(p.countryCode, 1) == lastDocumentCurrency(ws, p, vendor)) p.vendorRate = p.discountRate = 1.0;
        out.glLines = BuildGlWorkLines(p);
        lines = PostingLinesOf(out.glLines, p);
        toLedger = PostsToLedger(p, out.glLines) && !lines.empty();
        if (toLedger && !EntryBalances(lines)) return refuse(PaymentOutcome::Result::Refused, UnbalancedEntryMessage);
        if (toLedger) {
            if (const auto problem = section->check(lines)) {   // releases the locks
                // The locks are gone already, so this returns directly instead of going through
                // refuse, which would release them again.
                out.result = PaymentOutcome::Result::Refused;
                out.message = problem->message;
                return out;
            }
        }
    }

    // Cheque number, vendor balance, ledger entries, general ledger: in this order, all in one
    // journaled section, applied whole at its commit.
    library::WriteSection journal(ws.files, "VPAY");
    NextChequeNumber(ws, vpay::VendorFile, p.bank, p.chequeNumber, p.vendorRecord);
    out.chequeNumber = p.chequeNumber;
    // Read again because NextChequeNumber was given the same file and record; writing back the
    // earlier copy could undo a change made there.
    vendor = readVendor(ws, p.vendorRecord);
    // Cash and discount are added, as payment entries are positive in the ledger, and a sign of -1
    // takes them back. Applied debit is left out: it raises the invoice and lowers the debit note
    // by the same amount.
    vendor.balanceOwing = RoundReal(library::RoundFieldDouble(library::PackDouble(vendor.balanceOwing), 2) +
                                        p.sign * (p.paymentAmount + p.discountTotal),
                                    2);
    ws.files.buffer(vpay::VendorFile).setWhole(vendor.pack());
    ws.files.put(vpay::VendorFile, p.vendorRecord);

    // The context is made only now, so the entries carry the cheque number as NextChequeNumber
    // left it.
    const LedgerWrites writes = SavePaymentRecords(ws, ledgerContext(p), vendor, p.lines, p.debitNotes);
    out.ledgerRecords = writes.records;

    if (!p.ledgerOnly) {
        // The work lines are written even when nothing goes to the general ledger.
        WriteGlWorkLines(ws, vpay::GlWorkFile, out.glLines);
        if (toLedger) {
            out.message = PostPaymentEntryLines(ws, *section, lines, p.chequeNumber);
            out.posted = lines;
        }
    }
    // Committed before the locks are released, so another station cannot read the files between
    // the two and find them half changed.
    journal.commit();
    release();
    out.result = PaymentOutcome::Result::Posted;
    return out;
}

}  // namespace payments
