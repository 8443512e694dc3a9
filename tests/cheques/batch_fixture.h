#pragma once
// A station of the batch payment tests on the payment entry company (payments_fixture.h):
// the files open on the batch program's numbers, its work list created, and a batch over a
// vendor range posted from bank 1 in the pair 01/01.
#include "cheques/batchpayment.h"
#include "payments/payments_fixture.h"

namespace batch_testing {

using namespace payments_testing;

struct BatchStation : PaymentStation {
    using PaymentStation::PaymentStation;

    void openBatchFiles() {
        using namespace cheques::vbat;
        library::OpenVendorIndex(ws, VendorIndex);
        library::OpenVendorFile(ws, VendorFile);
        library::OpenLedgerFile(ws, LedgerFile);
        library::OpenAccountIndex(ws, AccountIndex);
        library::OpenAccountFile(ws, AccountFile);
        library::OpenBalanceFile(ws, BalanceFile);
        // Claimed open and locked, as the program does, so that two stations of one test
        // never share a name.
        library::createWorkFiles(ws, {cheques::WorkListCode, cheques::LedgerLinesCode}, library::SuffixDigits::Minutes,
                                 {{WorkList, 90, {}}, {LedgerLines, 85, {}}});
    }
    cheques::BatchSelection selection(const std::string& currency = "A", const std::string& from = "      ",
                                      const std::string& to = "ZZZZZZ", const std::string& due = "950315") const {
        cheques::BatchSelection s;
        s.startVendor = library::PadToWidth(from, 6);
        s.endVendor = library::PadToWidth(to, 6);
        s.currency = currency;
        s.dueDate = due;
        s.chequeDate = "950215";
        return s;
    }
    cheques::BatchList list(const cheques::BatchSelection& s) { return cheques::BuildBatchList(ws, s); }
    cheques::BatchAccounts accounts() const {
        cheques::BatchAccounts a;
        a.bank = 1;
        a.bankAccount = "1010  ";
        a.bankDivision = a.bankProfitCentre = a.payablesDivision = a.payablesProfitCentre = "01";
        a.payablesAccount = "2100  ";
        a.discountAccount = "5800  ";
        return a;
    }
    cheques::BatchPosting posting(const std::vector<cheques::PaymentWorkRecord>& lines,
                                  const std::string& start = "NEXT #") const {
        cheques::BatchPosting b;
        b.lines = cheques::CompactBatch(lines, false);
        b.startingNumber = start;
        b.accounts = accounts();
        b.chequeDate = "950215";
        b.period = 14;
        b.countryCode = "C";
        return b;
    }
};

}  // namespace batch_testing
