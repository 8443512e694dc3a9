// Two workstations: the aged payables report runs while the other one posts invoices. The
// report waits out each lock the poster holds and completes; every line it prints is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "library/core/prelude.h"
#include "library/files/datafiles.h"
#include "platform/clock.h"
#include "support/processes.h"
#include "vold_fixture.h"

using namespace vold_testing;
using testsupport::forkChild;
using testsupport::Signal;
using testsupport::waitChild;

namespace {

constexpr int VendorCount = 40;
constexpr int Postings = 25;

std::string codeOf(int i) { return "P" + std::to_string(10 + i); }

// Posts one invoice at the end of a vendor's chain, the vendor file and the ledger locked in
// that order for the whole posting (held a while, as a slow workstation would).
void postInvoice(library::Workstation& ws, int vendorRecord, int document) {
    ws.files.lock(4);
    ws.files.lock(5);
    ws.files.get(4, vendorRecord);
    VendorRecord v = VendorRecord::unpack(ws.files.buffer(4).whole());
    LedgerRecord r = invoice(std::to_string(document), 10, "920301");
    r.vendorCode = r.vendorCode2 = v.vendorCode;
    ws.files.buffer(5).setWhole(r.pack());
    const int added = static_cast<int>(ws.files.appendLocked(5));
    int tail = 0;
    vendors::WalkLedgerChain(ws, 5, v.firstLedgerRecord, [&](const vendors::ChainRecord& c) {
        if (c.recordNumber != added) tail = c.recordNumber;
        return true;
    });
    if (tail == 0) {
        v.firstLedgerRecord = static_cast<int16_t>(added);
    } else {
        ws.files.get(5, tail);
        LedgerRecord last = LedgerRecord::unpack(ws.files.buffer(5).whole());
        last.nextRecord = static_cast<int16_t>(added);
        ws.files.buffer(5).setWhole(last.pack());
        ws.files.put(5, tail);
    }
    v.balanceOwing -= 10;
    ws.files.buffer(4).setWhole(v.pack());
    ws.files.put(4, vendorRecord);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ws.files.unlock(5);
    ws.files.unlock(4);
    ws.files.reopen(5);
}

}  // namespace

TEST(VoldTwoWorkstations, TheReportWaitsOutThePostingLocksAndCompletes) {
    AgedStation s;
    for (int i = 0; i < VendorCount; ++i) s.add(payee(codeOf(i), "Vendor " + std::to_string(i)), {invoice("100", 100, "920201")});
    s.writeFiles();
    Signal posting;

    const pid_t poster = forkChild([&] {
        platform::ScriptedKeyboard keyboard;
        platform::SystemClock clock;
        library::Workstation ws(keyboard, clock, testsupport::pathsFor(s.folder.path()),
                                testsupport::TestStation::defaultTestState());
        ws.programCode = "VINV";
        ws.errors.install();
        library::OpenVendorFile(ws, 4);
        library::OpenLedgerFile(ws, 5);
        for (int n = 0; n < Postings; ++n) {
            postInvoice(ws, 3 + n % VendorCount, 200 + n);   // record 2 is the cash vendor
            if (n == 0) posting.send();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    });
    ASSERT_TRUE(posting.wait());

    platform::SystemClock clock;
    testsupport::WatchedKeyboard keyboard;
    library::Workstation ws(keyboard, clock, testsupport::pathsFor(s.folder.path()), s.ws.state);
    answerSteps(keyboard, {"", "", "", "", "", "", "", "", "", ""});
    keyboard.typeText("y").key(ChangePrinter).typeText("O");
    const library::ProgramEnd end = library::RunProgram(ws, payables::VOLD0631);
    EXPECT_EQ(waitChild(poster), 0);

    EXPECT_EQ(end.target, "RVUE");
    const Lines printed = printedLines(s.bytes("SCREEN.REP"));
    ASSERT_EQ(printed.size(), 10u + VendorCount + 3 + 1);
    EXPECT_EQ(printed.back(), "\x1a");
    // Each vendor owes its first invoice and whatever was posted to it before the report read
    // its chain: a whole number of postings, never a torn one.
    double total = 0;
    for (int i = 0; i < VendorCount; ++i) {
        const std::string& l = printed[static_cast<size_t>(10 + i)];
        EXPECT_EQ(l.substr(0, 6), pad(codeOf(i), 6));
        std::string figure = l.substr(117, 12);
        figure.erase(std::remove(figure.begin(), figure.end(), ','), figure.end());
        const double owed = std::stod(figure);
        const int postedHere = Postings / VendorCount + (i < Postings % VendorCount ? 1 : 0);
        EXPECT_GE(owed, 100.0);
        EXPECT_LE(owed, 100.0 + 10 * postedHere);
        EXPECT_EQ(std::fmod(owed - 100.0, 10.0), 0.0);
        total += owed;
    }
    EXPECT_GT(total, 100.0 * VendorCount);   // some postings landed before the report read them
    // The poster's records are all on file afterwards.
    EXPECT_EQ(s.count("APBKET.RND"), VendorCount + Postings);
}
