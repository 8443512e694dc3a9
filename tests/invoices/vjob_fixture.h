#pragma once
// The invoice posting company of vinv_fixture.h with a job costing ledger built by code:
// job J1 of two phases (P1 with a budget line of vendor ACME, P2 not started), J2 of one
// phase, a quotation Q1 and a completed job F1; the special accounts work in process 1400
// and overhead applied 5300 (open only in 01/02, so the entry falls back on it); helpers to
// build allocation lines and to post them straight through PostJobPurchases.
#include "invoices/joballocation.h"
#include "invoices/jobfiles.h"
#include "invoices/vjob.h"
#include "vinv_fixture.h"

namespace invoices_testing {

using invoices::JobAllocationLine;
using invoices::JobPurchaseRecord;

inline invoices::JobCostingSpec TestJobs(const std::string& handOver = "Y") {
    invoices::JobCostingSpec spec;
    spec.automaticHandOver = handOver;
    spec.jobs = {
        {"J1", "Warehouse roof", 'S',
         {{"P1", "Framing", 'S', {{'P', 0.10f, 0.15f, "ACME"}}, 1000}, {"P2", "Roofing", 'U', {}, 500}}},
        {"J2", "Office fit-out", 'S', {{"P1", "Fit-out", 'S', {}, 800}}},
        {"Q1", "Quoted job", 'Q', {{"P1", "Quote", 'S', {}, 0}}},
        {"F1", "Finished job", 'F', {{"P1", "Done", 'F', {}, 0}}},
    };
    return spec;
}

// A standard mark-up record of JCSTDMKP.
inline invoices::StandardMarkupRecord Markup(const std::string& division, const std::string& profitCentre,
                                             const std::string& phase, float overhead, float markup, char type = 'P') {
    invoices::StandardMarkupRecord m;
    m.markupLineType = type;
    m.divisionPattern = division;
    m.profitCentrePattern = profitCentre;
    m.phasePattern = phase;
    m.standardOverheadRate = overhead;
    m.standardMarkupRate = markup;
    return m;
}

// A line as the grid packs it.
inline std::string AllocLine(const std::string& job, const std::string& phase, double amount, char dc = 'D',
                             const std::string& markup = ".15", float overhead = 0, const std::string& comment = "Vendor ACME",
                             const std::string& account = "1400") {
    JobAllocationLine l;
    l.purchaseType = "P";
    l.jobCode = job;
    l.phaseCode = phase;
    l.account = account;
    l.division = "01";
    l.profitCentre = "01";
    l.amount = amount;
    l.markupText = markup;
    l.debitCredit = dc;
    l.overhead = overhead;
    l.jobChargeText = invoices::JobChargeText(markup, amount, l.sign(), overhead);
    l.comment = comment;
    return invoices::AllocationLineText(l);
}

struct JobStation : InvoiceStation {
    explicit JobStation(const std::string& folderPath = "", bool waiting = false) : InvoiceStation("U", folderPath, waiting) {}

    void buildJobs(const invoices::JobCostingSpec& spec = TestJobs(), bool withLedger = true) {
        if (withLedger) {
            build();
            withSpecials({{ledger::special::AccountsPayable, "2100"},
                          {ledger::special::GstCredit, "1350"},
                          {ledger::special::CurrencyHolding, "2150"},
                          {ledger::special::WorkInProcess, "1400"},
                          {ledger::special::OverheadApplied, "5300"}});
        }
        ws.state.jobCostingInstalled = "Y";
        invoices::BuildJobCosting(ws, spec);
        ws.files.closeAll();
    }

    // The tail VINV hands over for ACME's invoice 100 of 95.02.15 in period 14.
    void tailFor(double amount, int period = 14) {
        library::JobHandOver& job = ws.tail.job;
        job.vendorCode = "ACME  ";
        job.vendorName = library::PadToWidth("Vendor ACME", 30);
        job.invoiceNumber = "   100";
        job.division = "01";
        job.profitCentre = "01";
        job.documentDate = "950215";
        job.purchaseOrder = "PO1    ";
        job.amountToAllocate = amount;
        job.periodNumber = static_cast<int16_t>(period);
        job.periodSuffix = ledger::PeriodSuffix(period);
        ws.tail.kind = library::TailKind::Job;
    }

    // Opens the files the program has open at posting and posts.
    invoices::JobPostingOutcome post(std::vector<std::string> lines, bool adjust = false,
                                     std::vector<std::string> readBack = {}, int firstRecord = 0) {
        ws.programCode = "VJOB";
        ws.errors.install();
        library::OpenAccountIndex(ws, invoices::vjob::AccountIndex);
        library::OpenAccountFile(ws, invoices::vjob::AccountFile);
        invoices::OpenJobIndex(ws);
        invoices::OpenJobMaster(ws);
        invoices::OpenJobPhaseFile(ws);
        invoices::OpenJobBudgetFile(ws);
        invoices::JobPostingInput input;
        input.adjustMode = adjust;
        input.lines = std::move(lines);
        input.readBackLines = std::move(readBack);
        input.firstPurchaseRecord = firstRecord;
        input.workInProcessAccount = "1400";
        input.overheadAppliedAccount = "5300";
        input.pickedDivision = "01";
        input.pickedProfitCentre = "01";
        const invoices::JobPostingOutcome outcome = invoices::PostJobPurchases(ws, input);
        ws.files.closeAll();
        return outcome;
    }

    invoices::ReadBack readBack(const std::string& vendor = "ACME", const std::string& invoice = "100") {
        ws.programCode = "VJOB";
        ws.errors.install();
        invoices::OpenJobPurchaseFile(ws);
        invoices::ReadBack back = invoices::ReadBackAllocation(ws, vendor, invoice);
        ws.files.closeAll();
        return back;
    }

    int purchases() const { return static_cast<int>(bytes("JCPURSER.RND").size() / 150); }
    JobPurchaseRecord purchase(int record) const {
        return JobPurchaseRecord::unpack(Image(path("JCPURSER.RND"), 150).record(record));
    }
    invoices::JobPhaseRecord phase(int record) const {
        return invoices::JobPhaseRecord::unpack(Image(path("JCPHASES.RND"), 200).record(record));
    }
    invoices::JobBudgetLine budget(int record) const {
        return invoices::JobBudgetLine::unpack(Image(path("JCBUDDET.RND"), 100).record(record));
    }
    invoices::JobMasterRecord job(int record) const {
        return invoices::JobMasterRecord::unpack(Image(path("JCMASTER.RND"), 250).record(record));
    }
    // Phase chain from a phase record, newest first.
    std::vector<int> phaseChain(int phaseRecord) const {
        std::vector<int> out;
        for (int at = phase(phaseRecord).firstPurchase; at > 0 && out.size() < 1000; at = purchase(at).nextInPhase)
            out.push_back(at);
        return out;
    }

    ProgramEnd runJob() { return testsupport::runProgramToItsEnd(ws, invoices::VJOB0631); }
};

// Phase records of TestJobs: J1/P1 2, J1/P2 3, J2/P1 4.
inline constexpr int J1P1 = 2, J1P2 = 3, J2P1 = 4;

}  // namespace invoices_testing
