// The job allocation program VJOB run with a scripted keyboard: who may start it, the
// explanation screen, the missing special account, the invoice selection of adjust mode,
// a whole allocation from invoice posting, the job and phase rules, and the grid's pages.
#include <gtest/gtest.h>

#include "library/program/frame.h"
#include "vjob_fixture.h"

using namespace invoices_testing;
using testsupport::keys::Down;
using testsupport::keys::End;
using testsupport::keys::Esc;
using testsupport::keys::Up;

namespace {

// From VINV with ACME's invoice 100.
void FromInvoicePosting(JobStation& s, double amount) {
    s.ws.state.callerProgram = "VINV";
    s.tailFor(amount);
}

// One grid line on a job of one phase and account 1400 (one pair): type, job, amount,
// the mark-up as offered, the comment as offered.
void OnePhaseLine(JobStation& s, const std::string& job, const std::string& amount) {
    s.enter("P").enter(job).enter("1400").enter(amount).enter().enter();
}

}  // namespace

TEST(VjobProgram, StartedByAnyOtherProgramWritesNothingAndGoesToTheJobMenu) {
    JobStation s;
    s.buildJobs();
    s.ws.state.callerProgram = "MENU";
    s.tailFor(100);
    const auto before = Snapshot(s.folder.path());
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "JBMN");
    EXPECT_EQ(s.ws.state.callerProgram, "VJOB");
    EXPECT_EQ(stripped(s.row(24)), "Returning to job menu. Please wait ...");
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

TEST(VjobProgram, TheExplanationScreenAndNo) {
    JobStation s;
    s.buildJobs();
    s.ws.state.callerProgram = "JBMN";
    const std::vector<std::string> lines = {
        "     This procedure can not be used to change any of the general ledger",
        "accounts for Work in Process, Inventroy, Accounts Payable or job related ",
        "expenses, but to merely reallocate direct purchases from one open job to ",
        "another open job.",
        "     Should you need to adjust one of the general ledger accounts for a ",
        "purchased item, you must 'Post vendor invoices' to make the appropriate ",
        "journal entry."};
    s.then([&] {
        EXPECT_EQ(testsupport::screenText(s.ws.screen, 2, 30, 20), "Adjust Job Purchases");
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(testsupport::screenText(s.ws.screen, 5 + static_cast<int>(i), 4, static_cast<int>(lines[i].size())),
                      lines[i]);
        EXPECT_NE(s.row(24).find("Do you wish to proceed"), std::string::npos);
    });
    s.type("n");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "JBMN");
    EXPECT_EQ(s.ws.state.callerProgram, "VJOB");
    EXPECT_EQ(stripped(s.row(24)), "Returning to job menu. Please wait ...");
}

TEST(VjobProgram, AMissingWorkInProcessAccountLeaves) {
    JobStation s;
    s.buildJobs();
    s.withSpecials({{ledger::special::AccountsPayable, "2100"}});
    FromInvoicePosting(s, 100);
    s.then([&] { EXPECT_NE(s.row(24).find("Work in process account has not been set up."), std::string::npos); });
    s.type(" ");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "VINV");
    EXPECT_EQ(s.purchases(), 0);
}

TEST(VjobProgram, AnAllocationFromInvoicePostingAndBack) {
    for (int16_t fromJobMenu : {0, -1}) {
        JobStation s;
        s.buildJobs();
        FromInvoicePosting(s, 100);
        s.ws.tail.job.fromJobMenu = fromJobMenu;
        OnePhaseLine(s, "J2", "60");
        s.then([&] { EXPECT_NE(s.row(22).find("60.00"), std::string::npos); });
        OnePhaseLine(s, "J2", "40");
        s.key(Esc).type("y").type("y");
        const ProgramEnd end = s.runJob();
        EXPECT_EQ(end.target, "VINV");
        EXPECT_EQ(s.ws.state.callerProgram, fromJobMenu ? "JBMN" : "VJOB");
        EXPECT_EQ(s.ws.tail.job.fromJobMenu, fromJobMenu);
        ASSERT_EQ(s.purchases(), 2);
        EXPECT_FLOAT_EQ(s.purchase(1).amount, 60);
        EXPECT_EQ(s.purchase(1).comment, library::PadToWidth("Vendor ACME", 30));
        // The standard-free, budget-free phase: no overhead, so no ledger entry.
        EXPECT_EQ(s.detailFile(14).count(), 0);
    }
}

TEST(VjobProgram, TotalsThatDoNotAgreeGoBackToPageOne) {
    JobStation s;
    s.buildJobs();
    FromInvoicePosting(s, 100);
    OnePhaseLine(s, "J2", "100.01");
    s.key(Esc).type("y").type("y");
    s.then([&] { EXPECT_NE(s.row(24).find("Amounts selected do not equal work in process amount."), std::string::npos); });
    s.type(" ");
    // Back on page 1 with the line kept; left without posting.
    s.then([&] { EXPECT_NE(s.row(11).find("100.01"), std::string::npos); });
    s.key(Esc).type("n").type("n");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "VINV");
    EXPECT_EQ(s.purchases(), 0);
}

TEST(VjobProgram, AQuotationIsRefusedAndANotStartedPhaseIsStarted) {
    JobStation s;
    s.buildJobs();
    FromInvoicePosting(s, 0);
    s.enter("P").enter("Q1");
    s.then([&] { EXPECT_NE(s.row(24).find("This is a quotation."), std::string::npos); });
    s.type(" ");
    // J1 has two phases: P2 (not started) is chosen from the list.
    s.key("\b").key("\b").enter("J1").enter("P2").enter("1400").enter("25").enter().enter();
    s.key(Esc).type("y").type("y");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "VINV");
    EXPECT_EQ(s.phase(J1P2).phaseStatus, 'S');
    EXPECT_EQ(s.phase(J1P2).phaseStartDate, "950215");
    ASSERT_EQ(s.purchases(), 1);
    EXPECT_EQ(s.purchase(1).phaseCode, "P2    ");
}

TEST(VjobProgram, AdjustModeInvoiceNotFoundAndOnlyInTheLedger) {
    JobStation s;
    s.buildJobs(TestJobs("N"));
    LedgerRecord invoice = Entry(1, "200", -50);
    invoice.division = "02";
    invoice.profitCentre = "01";
    invoice.entryDate = "950120";
    invoice.purchaseOrder = "PO9";
    s.withLedger(3, {invoice});
    s.ws.state.callerProgram = "JBMN";
    s.ws.tail.job.amountToAllocate = 75;   // whatever the job menu left: adjust mode posts no ledger entry
    s.enter("ACME").enter("999");
    s.then([&] { EXPECT_NE(s.row(24).find("Vendor invoice number not found."), std::string::npos); });
    s.type(" ");
    s.enter().enter("200");   // the vendor field keeps ACME
    // The grid opens empty on the ledger's invoice: one line, posted.
    OnePhaseLine(s, "J2", "50");
    s.key(Esc).type("y").type("y");
    s.key(Esc);
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "JBMN");
    ASSERT_EQ(s.purchases(), 1);
    const JobPurchaseRecord r = s.purchase(1);
    EXPECT_EQ(r.invoiceNumber, "   200");
    EXPECT_EQ(r.division + r.profitCentre, "0201");
    EXPECT_EQ(r.documentDate, "950120");
    EXPECT_EQ(r.purchaseOrder, "PO9   ");
    EXPECT_EQ(r.nextInInvoice, 0);
    EXPECT_FALSE(s.exists("GLBKET14.RND") && s.detailFile(14).count() > 0);
}

// The grid's pages, on the model VJOB drives: 40 pages, 360 lines, inserts below 20 lines.
TEST(VjobGrid, PagesRepeatTheLastRowAndStopAtLine360) {
    ledger::JournalEntryGrid grid(40, invoices::MaxAllocationLines, 20);
    std::vector<std::string> lines(10, "x");
    grid.replaceLines(lines);
    grid.goToLine(11);
    EXPECT_EQ(grid.page(), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.lineOnRow(1), 10);
    grid.press(ledger::GridKey::Up);   // row 2 of page 2: page 1, row 10, the same line 10
    EXPECT_EQ(grid.page(), 1);
    EXPECT_EQ(grid.row(), 10);

    grid.replaceLines(std::vector<std::string>(19, "x"));
    grid.press(ledger::GridKey::End);
    EXPECT_EQ(grid.page(), 2);
    EXPECT_EQ(grid.row(), 10);

    grid.replaceLines(std::vector<std::string>(20, "x"));
    grid.goToLine(5);
    EXPECT_EQ(grid.press(ledger::GridKey::InsertLine), ledger::GridMove::Ignored);
    EXPECT_EQ(grid.lineCount(), 20);

    grid.replaceLines(std::vector<std::string>(359, "x"));
    grid.goToLine(360);
    EXPECT_EQ(grid.page(), 40);
    EXPECT_EQ(grid.row(), 9);
    EXPECT_EQ(grid.complete("y"), ledger::GridMove::Ended);
    EXPECT_EQ(grid.lineCount(), 360);
    EXPECT_EQ(grid.press(ledger::GridKey::Down), ledger::GridMove::Ignored);
}

// Row 24 carries each cell's prompt centred in the second highlight colour; row 23 the
// bracket of the job and account look-ups and, from the job charge on, the line's overhead.
// The standard table gives J2 overhead .10 and mark-up .15: on 100.00 overhead 10.00, job
// charge 125.00, mark-up amount 15.00.
TEST(VjobProgram, TheCellPromptsOnRows23And24AndTheMarkupOfALine) {
    JobStation s;
    invoices::JobCostingSpec spec = TestJobs();
    spec.markups = {Markup("??", "??", "??????", 0.10f, 0.15f)};
    s.buildJobs(spec);
    FromInvoicePosting(s, 100);
    const uint8_t promptColour = static_cast<uint8_t>(
        ((s.ws.state.colours[library::backgroundColour] & 7) << 4) | (s.ws.state.colours[library::secondHighlightColour] & 15));
    const auto prompt = [&](const std::string& text) {
        const int column = library::RoundHalfEven((79.0 - static_cast<double>(text.size())) / 2 + 1);
        EXPECT_EQ(screenText(s.ws.screen, 24, column, static_cast<int>(text.size())), text);
        EXPECT_EQ(s.ws.screen.attrAt(24, column), promptColour) << text;
    };
    const std::string bracket = "[" + std::string(30, ' ') + "]";
    s.then([&] {
        prompt("Enter 'P'urchase or 'C'hargeback");
        EXPECT_EQ(s.row(23), "");
    });
    s.enter("P");
    s.then([&] {
        EXPECT_EQ(screenText(s.ws.screen, 23, 23, 32), bracket);
        EXPECT_EQ(s.row(24), "");
    });
    s.enter("J2");   // its one phase taken unasked
    s.then([&] { EXPECT_EQ(screenText(s.ws.screen, 23, 24, 32), bracket); });
    s.enter("1400");
    s.then([&] {
        prompt("Press 'C' to switch to the credit column.");
        EXPECT_EQ(s.row(23), "");
    });
    s.enter("100");
    s.then([&] {
        prompt("Enter markup rate for job.");
        EXPECT_EQ(trimmedRow(s.ws.screen, 11).substr(59, 3), ".15");
    });
    s.enter();
    s.then([&] {
        EXPECT_EQ(s.row(23), "   Overhead       10.00");
        EXPECT_EQ(screenText(s.ws.screen, 24, 20, 9), "Comment: ");
        EXPECT_EQ(screenText(s.ws.screen, 24, 29, 11), "Vendor ACME");
    });
    s.enter();
    s.then([&] {
        EXPECT_EQ(s.row(23), "");
        prompt("Enter 'P'urchase or 'C'hargeback");   // row 2's first cell
        EXPECT_NE(screenText(s.ws.screen, 11, 69, 10).find("125.00"), std::string::npos);
    });
    s.key(Esc).type("y").type("y");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "VINV");
    ASSERT_EQ(s.purchases(), 1);
    const JobPurchaseRecord r = s.purchase(1);
    EXPECT_FLOAT_EQ(r.overheadAmount, 10);
    EXPECT_FLOAT_EQ(r.jobCharge, 125);
    EXPECT_FLOAT_EQ(r.markupAmount, 15);
}

// The grid as the operator sees it: page 2's first row repeats line 10, the up key on its
// second row goes back to row 10 of page 1, and the end key with 19 lines lands on row 10
// of page 2.
TEST(VjobProgram, TheGridPagesOnScreen) {
    JobStation s;
    s.buildJobs();
    FromInvoicePosting(s, 0);
    const auto page = [&] { return library::TrimLeft(screenText(s.ws.screen, 7, 76, 3)); };
    const auto amountOnRow = [&](int screenRow) { return library::TrimLeft(library::TrimRight(screenText(s.ws.screen, screenRow, 32, 13))); };
    for (int n = 1; n <= 10; ++n) OnePhaseLine(s, "J2", std::to_string(n));
    s.then([&] {
        EXPECT_EQ(page(), "2");
        EXPECT_EQ(amountOnRow(11), "10.00");
        EXPECT_EQ(s.ws.screen.cursorRow(), 12);
    });
    s.key(Up);
    s.then([&] {
        EXPECT_EQ(page(), "1");
        EXPECT_EQ(s.ws.screen.cursorRow(), 20);
        EXPECT_EQ(amountOnRow(20), "10.00");
    });
    s.key(Down);
    s.then([&] {
        EXPECT_EQ(page(), "2");
        EXPECT_EQ(s.ws.screen.cursorRow(), 12);
    });
    for (int n = 11; n <= 19; ++n) OnePhaseLine(s, "J2", std::to_string(n));
    // Out of the grid and back to it on page 1, then the end key.
    s.key(Esc).type("n").type("y");
    s.then([&] { EXPECT_EQ(page(), "1"); });
    s.key(End);
    s.then([&] {
        EXPECT_EQ(page(), "2");
        EXPECT_EQ(s.ws.screen.cursorRow(), 20);
        EXPECT_EQ(amountOnRow(20), "19.00");
    });
    s.key(Esc).type("n").type("n");
    const ProgramEnd end = s.runJob();
    EXPECT_EQ(end.target, "VINV");
    EXPECT_EQ(s.purchases(), 0);
}
