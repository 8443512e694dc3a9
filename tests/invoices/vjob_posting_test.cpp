// Job allocation's records, mark-up rules and posting: the layouts byte by byte, the
// overhead and job charge, the standard mark-up table, the totals check, the records and
// chains a posting writes, the overhead entry in the ledger, and the re-allocation of an
// invoice (reversals, the invoice tail, lines paired one to one).
#include <gtest/gtest.h>

#include "library/core/bytes.h"
#include "library/core/fieldvalue.h"
#include "support/processes.h"

#include <set>
#include "vjob_fixture.h"

using namespace invoices_testing;
using invoices::DefaultMarkup;
using invoices::JobBudgetLine;
using invoices::StandardMarkup;
using invoices::StandardMarkupRecord;
using invoices::UnpackAllocationLine;

// ---------------------------------------------------------------------------------------
// Layouts

TEST(JobFiles, PurchaseRecordBytes) {
    // The numbers set below all differ, so two fields that changed places in the layout would fail
    // the byte checks.
    JobPurchaseRecord r;
    r.jobCode = "J1";
    r.phaseCode = "P1";
    r.vendorCode = "ACME";
    r.division = "01";
    r.profitCentre = "02";
    r.documentDate = "950215";
    r.purchaseType = 'C';
    r.accountKey = "1400  0102";
    r.amount = -50.25f;
    r.markupRate = 0.15f;
    r.jobCharge = -125;
    r.debitCredit = 'C';
    r.overheadAmount = -10;
    r.markupAmount = -15;
    r.nextInInvoice = 7;
    r.comment = "A comment";
    r.nextInPhase = 3;
    r.invoiceNumber = "   100";
    r.purchaseOrder = "PO1";
    const std::string b = r.pack();
    // The length matters as much as the contents: JobStation::purchases() divides the file size by
    // 150, and purchase(n) reads records of that width.
    ASSERT_EQ(b.size(), 150u);
    EXPECT_EQ(b.substr(0, 39), "J1    P1    ACME  0102950215C1400  0102");
    EXPECT_EQ(b.substr(39, 4), library::PackSingle(-50.25f));
    EXPECT_EQ(b.substr(43, 4), library::PackSingle(0.15f));
    EXPECT_EQ(b.substr(47, 4), library::PackSingle(-125));
    EXPECT_EQ(b[51], 'C');
    EXPECT_EQ(b.substr(52, 4), library::PackSingle(-10));
    EXPECT_EQ(b.substr(56, 4), library::PackSingle(-15));
    // No member was set for these bytes, nor for those at 99 to 104 and from 120 on: pack() must
    // fill them with an N, zeros and blanks by itself.
    EXPECT_EQ(b.substr(60, 7), "N      ");
    EXPECT_EQ(b.substr(67, 2), library::PackInt16(7));
    EXPECT_EQ(b.substr(69, 30), library::PadToWidth("A comment", 30));
    EXPECT_EQ(b.substr(99, 2), library::PackInt16(0));
    EXPECT_EQ(b.substr(101, 4), library::PackSingle(0));
    EXPECT_EQ(b.substr(105, 2), library::PackInt16(3));
    EXPECT_EQ(b.substr(107, 13), "   100PO1    ");
    EXPECT_EQ(b.substr(120, 4), library::PackSingle(0));
    EXPECT_EQ(b.substr(124), std::string(26, ' '));
    // The round trip is compared as bytes, not member by member, because text fields come back
    // padded to their width, such as "ACME  " for "ACME".
    EXPECT_EQ(JobPurchaseRecord::unpack(b).pack(), b);
}

TEST(JobFiles, MasterPhaseBudgetAndMarkupFieldsKeepTheOtherBytes) {
    // A record filled with x shows which bytes the members own: whatever pack() does not write
    // from a member must come back as x, so that rewriting a record does not destroy data this
    // program has no field for.
    std::string raw(250, 'x');
    invoices::JobMasterRecord job = invoices::JobMasterRecord::unpack(raw);
    job.jobStatus = 'S';
    job.firstPhase = 9;
    std::string b = job.pack();
    EXPECT_EQ(b[116], 'S');
    EXPECT_EQ(b.substr(210, 2), library::PackInt16(9));
    EXPECT_EQ(b.substr(36, 80), std::string(80, 'x'));
    EXPECT_EQ(invoices::JobMasterHeader::unpack(std::string(4, ' ') + "Y").automaticHandOver, "Y");

    invoices::JobPhaseRecord phase = invoices::JobPhaseRecord::unpack(std::string(200, 'x'));
    phase.nextPhase = 1;
    phase.firstBudgetLine = 2;
    phase.firstPurchase = 3;
    phase.phaseStartDate = "950215";
    phase.actualCost = 4;
    phase.remainingCost = 5;
    phase.phaseStatus = 'U';
    phase.unbilledCost = 6;
    b = phase.pack();
    EXPECT_EQ(b.substr(137, 4), library::PackInt16(1) + library::PackInt16(2));
    // These four bytes lie between firstBudgetLine and firstPurchase and belong to neither, so
    // they must survive the rewrite of both neighbours.
    EXPECT_EQ(b.substr(141, 4), "xxxx");
    EXPECT_EQ(b.substr(145, 8), library::PackInt16(3) + "950215");
    EXPECT_EQ(b.substr(159, 4), library::PackSingle(4));
    EXPECT_EQ(b.substr(167, 5), library::PackSingle(5) + "U");
    EXPECT_EQ(b.substr(180, 4), library::PackSingle(6));
    EXPECT_EQ(b.substr(184), std::string(16, 'x'));

    JobBudgetLine line = JobBudgetLine::unpack(std::string(100, 'x'));
    line.budgetLineType = 'P';
    line.budgetOverheadRate = 0.1f;
    line.budgetMarkupRate = 0.2f;
    line.budgetReference = "ACME";
    line.budgetLineClosed = 'N';
    line.actualUnits = 1;
    line.nextBudgetLine = 4;
    line.actualAmount = 7;
    b = line.pack();
    EXPECT_EQ(b[18], 'P');
    // Byte 67 sits between the two rates and must keep its x; writing the rates as one block of
    // eight bytes would shift the second one.
    EXPECT_EQ(b.substr(63, 4) + b[67] + b.substr(68, 4), library::PackSingle(0.1f) + "x" + library::PackSingle(0.2f));
    EXPECT_EQ(b.substr(76, 13), "ACME        N");
    EXPECT_EQ(b.substr(90, 10), library::PackSingle(1) + library::PackInt16(4) + library::PackSingle(7));

    b = Markup("0?", "01", "P?????", 0.1f, 0.2f).pack();
    EXPECT_EQ(b.substr(0, 11), "P0?01P?????");
    EXPECT_EQ(b.substr(15, 4), library::PackSingle(0.1f));
    EXPECT_EQ(b.substr(20, 4), library::PackSingle(0.2f));
}

TEST(JobAllocationLines, EightyFourCharactersAndTheTotal) {
    // The job charge is worked out from signed parts: the credit turns 100 into -100, the overhead
    // arrives already signed as -10, and the mark-up is .15 of the amount alone, -15, which gives
    // -125. Were the mark-up taken on the overhead as well, the result would be -126.5.
    const std::string text = AllocLine("J1", "P1", 100, 'C', ".15", -10, "Comment");
    ASSERT_EQ(text.size(), 84u);
    EXPECT_EQ(text.substr(0, 23), "PJ1    P1    1400  0101");
    // The amount is stored without a sign even for a credit; the C at the end of the charge column
    // carries it. Code that sums packed lines has to apply the sign itself.
    EXPECT_EQ(text.substr(23, 8), library::PackDouble(100));
    EXPECT_EQ(text.substr(31, 19), ".15     -125      C");
    EXPECT_EQ(text.substr(50, 4), library::PackSingle(-10));
    const JobAllocationLine cells = UnpackAllocationLine(text);
    double total = 5;
    EXPECT_EQ(invoices::PackAllocationLine(cells, total), text);
    // The total is a running one that the call adds to: it starts at 5 and the credit of 100
    // brings it to -95. A caller that wants a fresh sum must set it to zero first.
    EXPECT_DOUBLE_EQ(total, -95);
    // Text shorter than a line, even empty, must unpack to blanks and not fail.
    EXPECT_EQ(UnpackAllocationLine("").debitCredit, ' ');
}

// ---------------------------------------------------------------------------------------
// Mark-up

TEST(JobMarkup, OverheadAndJobChargeOfADebitAndACredit) {
    JobBudgetLine line;
    line.budgetOverheadRate = 0.10f;
    line.budgetMarkupRate = 0.15f;
    line.budgetReference = "J1";
    for (char dc : {'D', 'C'}) {
        // The empty mark-up text leaves the cell blank, which is what makes DefaultMarkup take the
        // rate from the budget line; a filled cell keeps its own rate, as the .3 further down
        // shows.
        JobAllocationLine l = UnpackAllocationLine(AllocLine("J1", "P1", 100, dc, ""));
        const invoices::MarkupChoice choice = DefaultMarkup({line}, "J1", {}, "01", "01", "P1", l);
        const double sign = dc == 'C' ? -1 : 1;
        // The rate is held in single precision, where 0.10 times 100 is about 10.00000015. The
        // comparison as a double passes only if the rate is brought back to its decimal value
        // before it is used.
        EXPECT_DOUBLE_EQ(choice.overheadOfLine, 10 * sign);
        EXPECT_EQ(choice.cellText, ".15     ");
        const std::string charge = invoices::JobChargeText(choice.cellText, 100, l.sign(), choice.overheadOfLine);
        // Amount 100, overhead 10 and mark-up 15 make 125 for the debit; for the credit each part
        // is negative and the charge is -125.
        EXPECT_EQ(library::FieldValue(charge), 125 * sign);
    }
    // A negative rate keeps its minus; a line's own rate wins over the budget's.
    line.budgetMarkupRate = -0.15f;
    EXPECT_EQ(DefaultMarkup({line}, "J1", {}, "01", "01", "P1", UnpackAllocationLine(AllocLine("J1", "P1", 100, 'D', "")))
                  .cellText,
              "-.15    ");
    EXPECT_EQ(DefaultMarkup({line}, "J1", {}, "01", "01", "P1", UnpackAllocationLine(AllocLine("J1", "P1", 100, 'D', ".3")))
                  .cellText,
              ".3      ");
    // A closed line, or one of another job, gives nothing: the standard table is asked.
    line.budgetLineClosed = 'Y';
    const auto none = DefaultMarkup({line}, "J1", {Markup("??", "??", "??????", 0.05f, 0.2f)}, "01", "01", "P1",
                                    UnpackAllocationLine(AllocLine("J1", "P1", 100, 'D', "")));
    EXPECT_DOUBLE_EQ(none.rates.overheadRate, 0.05);
    EXPECT_DOUBLE_EQ(none.overheadOfLine, 5);
}

TEST(JobMarkup, StandardTableChoosesExactThenFewestWildCardsThenNearestTheStart) {
    // An overhead of nullopt means that no record of the table may be chosen, which differs from a
    // record found with a rate of zero.
    struct Case {
        const char* name;
        std::vector<StandardMarkupRecord> table;
        std::optional<double> overhead;
    };
    // All cases look for 01/01/P1. In the third from last the patterns hold 10, 6 and 8 question
    // marks, so the second record wins although the first matches too. In the tie both hold six
    // and the earlier record wins. Among exact records it is the other way round: 0.6 and 0.8 both
    // fit and the later one wins. A search that stops at its first exact hit would break that
    // rule.
    const std::vector<Case> cases = {
        {"empty", {}, std::nullopt},
        {"no match", {Markup("02", "??", "??????", 0.1f, 0)}, std::nullopt},
        {"type other than P", {Markup("??", "??", "??????", 0.1f, 0, 'L')}, std::nullopt},
        {"fewer wild cards win",
         {Markup("??", "??", "??????", 0.1f, 0), Markup("01", "01", "??????", 0.2f, 0), Markup("??", "01", "??????", 0.3f, 0)},
         0.2},
        {"ties go to the record nearest the start",
         {Markup("??", "01", "P1????", 0.4f, 0), Markup("01", "??", "P1????", 0.5f, 0)},
         0.4},
        {"an exact record wins, the last one of the file",
         {Markup("01", "01", "P1    ", 0.6f, 0), Markup("01", "01", "P?    ", 0.7f, 0), Markup("01", "01", "P1    ", 0.8f, 0)},
         0.8},
    };
    for (const Case& c : cases) {
        const auto rates = StandardMarkup(c.table, "01", "01", "P1");
        // The test stops here on a mismatch, so the expected overhead is read below only when it
        // has a value.
        ASSERT_EQ(rates.has_value(), c.overhead.has_value()) << c.name;
        if (rates) {
            EXPECT_DOUBLE_EQ(rates->overheadRate, *c.overhead) << c.name;
        }
    }
}

TEST(JobFiles, StandardMarkupCountRoundsToTheNearestRecord) {
    JobStation s;
    // The ledger is left out because only the mark-up table is read here.
    s.buildJobs({"Y", {}, {Markup("??", "??", "??????", 0.1f, 0), Markup("01", "??", "??????", 0.2f, 0)}}, false);
    // Two records take 68 bytes, 34 each. With 20 bytes more the quotient is 2.59 and rounds up,
    // so the incomplete third record is counted and has to be readable although the file ends
    // inside it.
    std::string file = s.bytes("JCSTDMKP.RND");
    s.write("JCSTDMKP.RND", file + std::string(20, ' '));   // 88 bytes: 2.59 records
    s.ws.programCode = "VJOB";
    s.ws.errors.install();
    invoices::OpenStandardMarkupFile(s.ws);
    EXPECT_EQ(invoices::ReadStandardMarkups(s.ws).size(), 3u);
    s.ws.files.closeAll();
    // The file is rewritten after closeAll and then opened again, so the second count comes from
    // the new length. The 10 extra bytes are less than half a record and are passed over.
    s.write("JCSTDMKP.RND", file + std::string(10, ' '));   // 78 bytes: 2.29
    invoices::OpenStandardMarkupFile(s.ws);
    EXPECT_EQ(invoices::ReadStandardMarkups(s.ws).size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Posting: the totals

TEST(JobPosting, LinesMustAddUpToTheWorkInProcessAmount) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool posted;
    };
    // The tail asks for 100. Credits are subtracted, so 150 less 50 fits, while a difference of
    // one cent is enough to refuse.
    const std::vector<Case> cases = {
        {"60 + 40", {AllocLine("J1", "P1", 60), AllocLine("J2", "P1", 40)}, true},
        {"150 - 50", {AllocLine("J1", "P1", 150), AllocLine("J2", "P1", 50, 'C')}, true},
        {"100.01", {AllocLine("J1", "P1", 100.01)}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a station of its own; otherwise the record count below would include what
        // the case before it posted.
        JobStation s;
        s.buildJobs();
        s.tailFor(100);
        // Taken after the set-up and before posting, so the comparison shows that a refusal leaves
        // the files as they were, with nothing half written.
        const auto before = Snapshot(s.folder.path());
        const invoices::JobPostingOutcome outcome = s.post(c.lines);
        EXPECT_EQ(!outcome.refused, c.posted) << c.name;
        if (!c.posted) {
            EXPECT_TRUE(outcome.totalsDiffer) << c.name;
            EXPECT_EQ(outcome.message, "Amounts selected do not equal work in process amount.");
            EXPECT_EQ(Snapshot(s.folder.path()), before) << c.name;
        } else {
            EXPECT_EQ(s.purchases(), 2) << c.name;
        }
    }
}

TEST(JobPosting, AmountZeroChecksNothingAndPostsNoLedgerEntry) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    // The line of 70 does not equal the tail's 0 and carries an overhead of 7. With a nonzero tail
    // the first would refuse the posting and the second would call for a ledger entry; here just
    // the job records are written.
    const invoices::JobPostingOutcome outcome = s.post({AllocLine("J1", "P1", 70, 'D', ".15", 7)});
    EXPECT_FALSE(outcome.refused) << outcome.message;
    EXPECT_FALSE(outcome.ledgerEntry);
    EXPECT_EQ(s.purchases(), 1);
    EXPECT_EQ(s.detailFile(14).count(), 0);
}

TEST(JobPosting, APeriodOutsideTheYearsRefusesAnAssignment) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    // With an amount of 0 the totals check cannot be the cause, so the refusal comes from the
    // empty suffix alone. The same empty suffix is accepted in adjust mode, as the re-allocation
    // test below relies on.
    s.ws.tail.job.periodSuffix = "";
    const auto before = Snapshot(s.folder.path());
    const invoices::JobPostingOutcome outcome = s.post({AllocLine("J1", "P1", 70)});
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

// ---------------------------------------------------------------------------------------
// Posting: records, chains, totals and the ledger entry

TEST(JobPosting, RecordsChainsTotalsAndTheOverheadEntry) {
    JobStation s;
    s.buildJobs();
    s.tailFor(100);
    // Two lines on J1/P1 and one on J2/P1; overheads 6 + 3 + 1.
    const invoices::JobPostingOutcome outcome =
        s.post({AllocLine("J1", "P1", 60, 'D', ".15", 6), AllocLine("J1", "P1", 30, 'D', ".15", 3),
                AllocLine("J2", "P1", 10, 'D', "0", 1)});
    ASSERT_FALSE(outcome.refused) << outcome.message;
    ASSERT_EQ(s.purchases(), 3);
    // The invoice chain: consecutive, the last 0.
    EXPECT_EQ(s.purchase(1).nextInInvoice, 2);
    EXPECT_EQ(s.purchase(2).nextInInvoice, 3);
    EXPECT_EQ(s.purchase(3).nextInInvoice, 0);
    // The phase chain, newest first.
    EXPECT_EQ(s.phaseChain(J1P1), (std::vector<int>{2, 1}));
    // The chains are independent: record 3 follows record 2 in the invoice but starts a chain of
    // its own in the other phase.
    EXPECT_EQ(s.phaseChain(J2P1), (std::vector<int>{3}));
    // The record as written.
    const JobPurchaseRecord r = s.purchase(1);
    EXPECT_EQ(r.vendorCode, "ACME  ");
    EXPECT_EQ(r.invoiceNumber, "   100");
    // The hand-over holds the order number seven characters wide and the record gives back six, so
    // the last blank is lost.
    EXPECT_EQ(r.purchaseOrder, "PO1   ");
    EXPECT_EQ(r.documentDate, "950215");
    EXPECT_EQ(r.accountKey, "1400  0101");
    EXPECT_FLOAT_EQ(r.amount, 60);
    EXPECT_FLOAT_EQ(r.jobCharge, 75);
    EXPECT_FLOAT_EQ(r.markupAmount, 9);
    // Totals: amount plus overhead.
    const invoices::JobPhaseRecord p = s.phase(J1P1);
    // The two lines cost 60 + 6 and 30 + 3, together 99. The mark-up is part of the job charge but
    // not of the cost, so it must not turn up in these totals.
    EXPECT_FLOAT_EQ(p.actualCost, 99);
    EXPECT_FLOAT_EQ(p.unbilledCost, 99);
    EXPECT_FLOAT_EQ(p.remainingCost, 1000 - 99);
    // Record 2 is the ACME budget line of J1/P1. Its amount adds up over both lines, but
    // actualUnits is 1 after two of them, so it cannot be read as a count of lines.
    EXPECT_FLOAT_EQ(s.budget(2).actualUnits, 1);
    EXPECT_FLOAT_EQ(s.budget(2).actualAmount, 99);

    // The overhead entry: work in process debit, overhead applied credit (its only pair).
    ASSERT_TRUE(outcome.ledgerEntry);
    ASSERT_EQ(s.detailFile(14).count(), 2);
    const ledger::DetailRecord wip = s.detail(14, 2), applied = s.detail(14, 3);
    const std::string raw = s.detailFile(14).record(2);
    EXPECT_EQ(raw.substr(10, 2), library::PackInt16(4));
    EXPECT_EQ(wip.balanceKey, "1400  0101");
    EXPECT_EQ(applied.balanceKey, "5300  0102");
    EXPECT_EQ(wip.sourceLedger, "AP");
    EXPECT_EQ(wip.journalCode, "GL");
    EXPECT_EQ(wip.comment, library::PadToWidth("ACME   invoice    100.", 30));
    EXPECT_EQ(wip.reference, "ACME  ACME  ");
    EXPECT_EQ(wip.transactionType, 9);
    // One entry covers the whole posting, with the overheads of all three lines in one sum. The
    // 100 of the purchases themselves is not booked here.
    EXPECT_DOUBLE_EQ(wip.amount, 10);
    EXPECT_DOUBLE_EQ(applied.amount, -10);
    EXPECT_EQ(wip.entryNumber, applied.entryNumber);
    // An income-statement account in period 14 (period 2 of its year) rolls to 24 only.
    const ledger::BalanceRecord income = s.balance("5300", 2);
    EXPECT_DOUBLE_EQ(income.cells[24].balance, -10);
    EXPECT_DOUBLE_EQ(income.cells[25].balance, 0);
    // Work in process is carried past the end of the year, so the 10 posted in period 14 is still
    // in cell 36, unlike the income-statement account above.
    EXPECT_DOUBLE_EQ(s.balance("1400", 1).cells[36].balance, 10);
    const Audit audit = AuditLedger(s.folder.path());
    EXPECT_TRUE(audit.sound()) << audit.report();
}

TEST(JobPosting, PeriodFiveRollsAnIncomeStatementAccountToTwelveAndPeriodThirteenPosts) {
    for (int period : {5, 13}) {
        JobStation s;
        s.buildJobs();
        s.tailFor(100, period);
        ASSERT_FALSE(s.post({AllocLine("J1", "P1", 100, 'D', ".15", 10)}).refused);
        const ledger::BalanceRecord income = s.balance("5300", 2);
        EXPECT_DOUBLE_EQ(income.cells[static_cast<size_t>(period)].balance, -10);
        // The roll ends with the year of the period: 5 lies in 1 to 12, and 13 is the first of 13
        // to 24. The cell after the last one must stay zero, which a roll one step too long would
        // break.
        const int last = period == 5 ? 12 : 24;
        EXPECT_DOUBLE_EQ(income.cells[static_cast<size_t>(last)].balance, -10);
        EXPECT_DOUBLE_EQ(income.cells[static_cast<size_t>(last + 1)].balance, 0);
        const Audit audit = AuditLedger(s.folder.path());
        EXPECT_TRUE(audit.sound()) << period << audit.report();
    }
}

TEST(JobPosting, ANegativeOverheadTotalStillBalances) {
    JobStation s;
    s.buildJobs();
    // The tail is negative as well, because the single credit line adds up to -100 and the totals
    // have to agree.
    s.tailFor(-100);
    ASSERT_FALSE(s.post({AllocLine("J1", "P1", 100, 'C', ".15", -10)}).refused);
    // The accounts keep their places and the signs turn: work in process is still the first
    // detail, now with -10, and the two still sum to zero.
    EXPECT_DOUBLE_EQ(s.detail(14, 2).amount, -10);
    EXPECT_DOUBLE_EQ(s.detail(14, 3).amount, 10);
    EXPECT_TRUE(AuditLedger(s.folder.path()).sound());
}

TEST(JobPosting, ALineWithoutItsJobOrAnAccountWithoutAPairWritesNothing) {
    JobStation s;
    s.buildJobs();
    s.tailFor(100);
    auto before = Snapshot(s.folder.path());
    // The lines add up to 100, so the totals check passes, and the first line is good. That
    // nothing is written for it shows that all lines are checked before the first write.
    invoices::JobPostingOutcome outcome = s.post({AllocLine("J1", "P1", 60, 'D', "0", 1), AllocLine("J9", "P1", 40)});
    EXPECT_TRUE(outcome.refused);
    EXPECT_NE(outcome.message.find("Line 2"), std::string::npos) << outcome.message;
    EXPECT_EQ(Snapshot(s.folder.path()), before);

    // The overhead applied account open in no pair: the entry cannot go anywhere.
    s.patch("5300", [](ledger::AccountRecord& a) { a.links[2].balanceRecord = 0; });
    // The snapshot is taken again because the patch itself changed the account file.
    before = Snapshot(s.folder.path());
    outcome = s.post({AllocLine("J1", "P1", 100, 'D', "0", 1)});
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

TEST(JobPosting, AFullJobPurchaseFileRefusesBeforeWriting) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    // Blank records are enough, since the number of records follows from the length of the file.
    // The file stands exactly at its limit, so even one line no longer fits.
    s.write("JCPURSER.RND", std::string(static_cast<size_t>(invoices::MaxJobPurchases) * 150, ' '));
    const auto before = Snapshot(s.folder.path());
    const invoices::JobPostingOutcome outcome = s.post({AllocLine("J1", "P1", 10)});
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(outcome.message, "The job purchase file is full; nothing was posted.");
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

// ---------------------------------------------------------------------------------------
// Re-allocation

TEST(JobAdjust, AChangedLineIsReversedAndTheNewOneFollowsTheInvoiceTail) {
    JobStation s;
    s.buildJobs();
    s.tailFor(100);
    const std::string kept = AllocLine("J1", "P1", 60, 'D', ".15", 6);
    const std::string changed = AllocLine("J2", "P1", 40, 'D', "0", 4);
    ASSERT_FALSE(s.post({kept, changed}).refused);

    invoices::ReadBack back = s.readBack();
    ASSERT_TRUE(back.found);
    EXPECT_EQ(back.firstPurchaseRecord, 1);
    // The lines must come back character for character as the grid packed them. Re-allocation
    // compares old and new text, so a difference in padding or rounding would make an untouched
    // line look changed.
    EXPECT_EQ(back.lines, (std::vector<std::string>{kept, changed}));
    // The total leaves out the overheads of 6 and 4; it is the figure to compare with the amount
    // to allocate.
    EXPECT_DOUBLE_EQ(back.allocatedTotal, 100);
    EXPECT_EQ(back.purchaseOrder, "PO1   ");

    // The second line moves to J1/P2.
    s.tailFor(0);
    s.ws.tail.job.periodSuffix.clear();   // the job menu hands over no period: nothing of the ledger is touched
    const std::string moved = AllocLine("J1", "P2", 40, 'D', "0", 4);
    const auto ledgerBefore = s.bytes("GLBUDGET.RND");
    // The kept line is in both lists and is left alone. The old J2 line has no partner among the
    // new ones and is reversed; the J1/P2 line has none among the old ones and is written.
    const invoices::JobPostingOutcome outcome = s.post({kept, moved}, true, back.lines, back.firstPurchaseRecord);
    ASSERT_FALSE(outcome.refused) << outcome.message;
    EXPECT_EQ(outcome.reversed, 1);
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(s.bytes("GLBUDGET.RND"), ledgerBefore);
    EXPECT_FALSE(s.exists("GLBKET.RND"));

    // A reversal does not remove its record. Record 2 stays in the file, cut out of both chains,
    // and the new line is appended as record 3, so record numbers held elsewhere stay valid.
    ASSERT_EQ(s.purchases(), 3);
    const JobPurchaseRecord reversed = s.purchase(2);
    EXPECT_EQ(reversed.vendorCode, "      ");
    EXPECT_EQ(reversed.invoiceNumber, "      ");
    EXPECT_EQ(reversed.nextInInvoice, 0);   // passed over: the new record follows the last live one
    // Taking the record out of the phase also takes back its cost of 40 + 4, so the remaining cost
    // is again the full 800.
    EXPECT_TRUE(s.phaseChain(J2P1).empty());
    EXPECT_FLOAT_EQ(s.phase(J2P1).actualCost, 0);
    EXPECT_FLOAT_EQ(s.phase(J2P1).remainingCost, 800);
    EXPECT_EQ(s.phaseChain(J1P2), (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(s.phase(J1P2).actualCost, 44);
    // Record 1 now points past the reversed record 2 straight to 3; a link left at 2 would end the
    // invoice there and lose the new line.
    EXPECT_EQ(s.purchase(1).nextInInvoice, 3);
    EXPECT_EQ(s.purchase(3).nextInInvoice, 0);

    back = s.readBack();
    EXPECT_EQ(back.lines, (std::vector<std::string>{kept, moved}));
}

TEST(JobAdjust, EqualLinesArePairedOneToOne) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    const std::string line = AllocLine("J1", "P1", 25, 'D', "0", 0);
    ASSERT_FALSE(s.post({line, line}).refused);
    invoices::ReadBack back = s.readBack();
    ASSERT_EQ(back.lines.size(), 2u);
    // One of the two deleted: exactly one record is reversed, nothing new is written.
    const invoices::JobPostingOutcome outcome = s.post({line}, true, back.lines, back.firstPurchaseRecord);
    ASSERT_FALSE(outcome.refused) << outcome.message;
    EXPECT_EQ(outcome.reversed, 1);
    EXPECT_EQ(outcome.written, 0);
    // The two records are alike, so it does not matter which one goes; the test checks how many
    // remain and what they cost.
    EXPECT_EQ(s.phaseChain(J1P1).size(), 1u);
    EXPECT_FLOAT_EQ(s.phase(J1P1).actualCost, 25);
    EXPECT_EQ(s.readBack().lines, (std::vector<std::string>{line}));
}

TEST(JobAdjust, AReadBackLineWhoseRecordIsGoneRefusesEverything) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    const std::string line = AllocLine("J1", "P1", 25);
    ASSERT_FALSE(s.post({line}).refused);
    // Read before the phase is changed, so the posting below works from a stale picture of the
    // files.
    const invoices::ReadBack back = s.readBack();
    // Another workstation took the record out of the phase meanwhile.
    std::string phases = s.bytes("JCPHASES.RND");
    invoices::JobPhaseRecord p = s.phase(J1P1);
    p.firstPurchase = 0;
    // Records are numbered from 1, so record 2 starts at byte 200. The purchase record itself is
    // still in its file; just the phase no longer leads to it.
    phases.replace(static_cast<size_t>(J1P1 - 1) * 200, 200, p.pack());
    s.write("JCPHASES.RND", phases);
    const auto before = Snapshot(s.folder.path());
    const invoices::JobPostingOutcome outcome =
        s.post({AllocLine("J2", "P1", 25)}, true, back.lines, back.firstPurchaseRecord);
    EXPECT_TRUE(outcome.refused);
    EXPECT_NE(outcome.message.find("Earlier line 1"), std::string::npos) << outcome.message;
    EXPECT_EQ(Snapshot(s.folder.path()), before);
}

TEST(JobAdjust, ReadBackStopsAtADamagedLink) {
    JobStation s;
    s.buildJobs();
    s.tailFor(0);
    ASSERT_FALSE(s.post({AllocLine("J1", "P1", 25), AllocLine("J1", "P1", 30)}).refused);
    std::string file = s.bytes("JCPURSER.RND");
    JobPurchaseRecord second = s.purchase(2);
    second.nextInInvoice = 1;   // a loop back to the first record
    // Record 2 occupies bytes 150 to 299. Following its link without a check would go 1, 2, 1, 2
    // without end, whereas the read-back must give each line once.
    file.replace(150, 150, second.pack());
    s.write("JCPURSER.RND", file);
    EXPECT_EQ(s.readBack().lines.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Two workstations

TEST(JobConcurrency, TwoWorkstationsPostToOnePhaseAtOnce) {
    JobStation s;
    s.buildJobs();
    constexpr int Rounds = 5;
    testsupport::Signal go;
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        children.push_back(testsupport::forkChild([&, c] {
            // The child works on the parent's folder and must not call buildJobs, which would set
            // up the files anew under the other workstation.
            JobStation other(s.folder.path(), true);
            other.tailFor(0);
            other.ws.tail.job.vendorCode = c == 0 ? "ACME  " : "EURO  ";
            // The exit codes tell the failures apart: 2 when the start signal did not come, 3 when
            // a posting was refused.
            if (!go.wait()) return 2;
            for (int k = 0; k < Rounds; ++k) {
                // 10 + overhead 1 from the first, 20 + overhead 2 from the second.
                const double amount = c == 0 ? 10 : 20;
                if (other.post({AllocLine("J1", "P1", amount, 'D', "0", static_cast<float>(amount / 10))}).refused)
                    return 3;
            }
            return 0;
        }));
    }
    // One signal for each child, sent after both are forked, so that their postings overlap.
    go.send();
    go.send();
    for (pid_t child : children) EXPECT_EQ(testsupport::waitChild(child), 0);

    ASSERT_EQ(s.purchases(), 2 * Rounds);
    const std::vector<int> chain = s.phaseChain(J1P1);
    // Equal sizes mean no record is linked twice, and the length of 10 means none is missing. Had
    // one workstation overwritten the other's change to the phase's first purchase, a record would
    // have dropped out of the chain.
    EXPECT_EQ(std::set<int>(chain.begin(), chain.end()).size(), chain.size());
    EXPECT_EQ(chain.size(), static_cast<size_t>(2 * Rounds));
    for (int r = 1; r <= 2 * Rounds; ++r) EXPECT_EQ(s.purchase(r).nextInInvoice, 0) << r;   // one record a posting
    // Each round adds 10 + 1 and 20 + 2, so five rounds make 165; a lost update of the phase
    // record would leave less.
    EXPECT_FLOAT_EQ(s.phase(J1P1).actualCost, Rounds * (11 + 22));
}
