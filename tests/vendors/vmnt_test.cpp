// The payables utilities VMNT, run with a scripted keyboard on fixture data folders, and
// the rules of the removal of paid invoices on their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "platform/files.h"
#include "vmnt_fixture.h"

using namespace vmnt_testing;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;
using vendors::vmnt::BuildDocumentGroups;
using vendors::vmnt::DefaultCutoffDate;
using vendors::vmnt::DocumentGroupRecord;
using vendors::vmnt::GroupIsKept;
using vendors::vmnt::LedgerImage;

namespace {

// Looks at the 25 rows one at a time, so the text must lie within a single row. A message that
// wrapped onto the next row would not be found.
bool screenShows(const platform::Screen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (screen.rowText(row).find(text) != std::string::npos) return true;
    return false;
}

// Puts the default system calls back when a test that wrapped one ends.
struct OsCallsGuard {
    // Being a destructor, this also runs when a fatal ASSERT leaves the test early, so a wrapped
    // call does not carry over into the tests that follow.
    ~OsCallsGuard() { platform::resetOsCalls(); }
};

// The vendor comes in by value and the changed copy is returned, so calls can be nested around
// vendor() or cashVendor(). The order of the numbers matters, as the compiler would accept them
// swapped: chain head, balance, then last, this and next year's purchase links, then the order
// link.
VendorRecord withLinks(VendorRecord v, int head, double balance, int last, int current, int next, int order) {
    v.firstLedgerRecord = static_cast<int16_t>(head);
    v.balanceOwing = balance;
    v.purchaseRecordLastYear = static_cast<int16_t>(last);
    v.purchaseRecordThisYear = static_cast<int16_t>(current);
    v.purchaseRecordNextYear = static_cast<int16_t>(next);
    v.purchaseOrderLink = static_cast<int16_t>(order);
    return v;
}

}  // namespace

// =======================================================================================
// The rules of the removal of paid invoices

TEST(VmntCutoffDate, IsTheLastDayOfThePreviousMonth) {
    const struct {
        const char* accountingDate;
        const char* cutoff;
    } cases[] = {
        {"950315", "950228"},   // February of a common year
        {"960315", "960229"},   // ... and of a leap year
        {"950115", "941231"},   // January: December 31 of the year before
        {"000115", "991231"},   // year 00 is preceded by 99
        {"951231", "951130"},
        {"950801", "950731"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultCutoffDate(c.accountingDate), c.cutoff) << c.accountingDate;
}

// The layout is fixed byte by byte: a double in bytes 0 to 7, the six date characters in 8 to 13,
// then two 16-bit record numbers at 14 and 16, which makes 8 + 6 + 2 + 2 = 18.
TEST(VmntDocumentGroups, RecordRoundTripsThroughItsEighteenBytes) {
    // The last record number, 300, needs both bytes of its 16-bit field, so a pack that kept just
    // the low byte would come back as 44 and fail.
    const DocumentGroupRecord g{-12.5, "950228", 7, 300};
    const std::string bytes = g.pack();
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes.substr(0, 8), library::PackDouble(-12.5));
    EXPECT_EQ(bytes.substr(8, 6), "950228");
    EXPECT_EQ(bytes.substr(14, 2), library::PackInt16(7));
    EXPECT_EQ(bytes.substr(16, 2), library::PackInt16(300));
    EXPECT_EQ(DocumentGroupRecord::unpack(bytes), g);
    const vendors::vmnt::VendorHeadRecord h{12, 40};
    EXPECT_EQ(h.pack(), library::PackInt16(12) + library::PackInt16(40));
    EXPECT_EQ(vendors::vmnt::VendorHeadRecord::unpack(h.pack()), h);
}

// One chain laid out in order at records 2.. : what opens a group, what joins it, and
// what comes before the first one.
TEST(VmntDocumentGroups, OpenersJoinersAndRecordsBeforeTheFirstGroup) {
    LedgerImage image;
    // Links each new record to the one that will be added after it. The count is taken before the
    // push: with 0 records in the image the new one becomes record 2, because record 1 is the file
    // header, and its successor is 0 + 3 = 3.
    auto add = [&](LedgerRecord l) {
        l.nextRecord = static_cast<int16_t>(image.count() + 3);
        image.records.push_back(l);
    };
    add(dated(ledger("ACME", 2, "   999", 5, 0), "941201"));              // 2: before any opener: dropped
    add(dated(ledger("ACME", 1, "  1001", -100.004, 0), "950101"));       // 3: invoice opens
    add(dated(ledger("ACME", 2, "  1001", 60.004, 0), "950110"));         // 4: joins
    add(dated(ledger("ACME", 9, "  1001", 999, 0), "950111"));            // 5: void, passed over
    add(dated(ledger("ACME", 2, "  1001", 40, 0), "950120"));             // 6: joins, date moves on
    add(dated(ledger("ACME", 3, " DEBIT", 30, 0), "950105", "DN0001"));   // 7: a debit note opens
    add(dated(ledger("ACME", 4, " DEBIT", -10, 0), "950106", "DN0001"));  // 8: same note: joins
    add(dated(ledger("ACME", 3, " DEBIT", 15, 0), "950107", "DN0002"));   // 9: another note opens
    add(dated(ledger("ACME", 8, "  1001", -40, 0), "950125"));            // 10: NSF of another document opens
    add(dated(ledger("ACME", 8, "  1001", 40, 0), "950126"));             // 11: NSF of the same one joins
    // The helper left record 11 pointing at a record 12 that does not exist; 0 is what ends a
    // chain.
    image.records.back().nextRecord = 0;

    // The walk starts at record 2, the chain head, with February 28, 1995 as the cut-off date.
    const std::vector<DocumentGroupRecord> groups = BuildDocumentGroups(image, 2, "950228");
    // A fatal check, because the lines below index the groups directly and would read past the end
    // of a shorter vector.
    ASSERT_EQ(groups.size(), 4u);
    // -100.004 + 60.004 + 40 is 0, with the void's 999 left out. EXPECT_DOUBLE_EQ allows just a
    // few units in the last place, so near 0 even a tiny remainder of binary fractions would fail
    // here.
    EXPECT_DOUBLE_EQ(groups[0].groupAmount, 0);
    // The date is that of the last record that joined, neither the invoice's 950101 nor the void's
    // 950111. This is the date that is held against the cut-off.
    EXPECT_EQ(groups[0].groupDate, "950120");
    EXPECT_EQ(groups[0].firstRecord, 3);
    // The void at record 5 neither closes the group nor splits it: the group runs from 3 to 6 with
    // the void in between.
    EXPECT_EQ(groups[0].lastRecord, 6);
    // 30 - 10 = 20. The note DN0002 that follows has the same document number, " DEBIT", so it is
    // the reference number that keeps its 15 out of this sum.
    EXPECT_DOUBLE_EQ(groups[1].groupAmount, 20);
    EXPECT_EQ(groups[1].firstRecord, 7);
    EXPECT_EQ(groups[1].lastRecord, 8);
    EXPECT_DOUBLE_EQ(groups[2].groupAmount, 15);
    EXPECT_EQ(groups[2].firstRecord, 9);
    EXPECT_EQ(groups[2].lastRecord, 9);
    // The first NSF record finds the debit note's group open, not one for document 1001, and so
    // starts its own with -40; the second brings it to 0. It does not go back to the first group,
    // although that has the same document number.
    EXPECT_DOUBLE_EQ(groups[3].groupAmount, 0);
    EXPECT_EQ(groups[3].firstRecord, 10);
    EXPECT_EQ(groups[3].lastRecord, 11);

    EXPECT_FALSE(GroupIsKept(groups[0], "950228"));   // paid in full by the cut-off
    // A group is given up when two things hold together: its amount is 0 and its date is not past
    // the cut-off. The next two lines break one condition each.
    EXPECT_TRUE(GroupIsKept(groups[0], "950119"));    // its last payment lies after the cut-off
    EXPECT_TRUE(GroupIsKept(groups[1], "950228"));    // not paid in full
}

// The "CREDIT" records up to the cut-off are given up only when the vendor's " DEBIT"
// records up to the cut-off total 0.
TEST(VmntDocumentGroups, CreditsAreVoidedOnlyWhenTheDebitsTotalZero) {
    const struct {
        const char* name;
        double secondDebit;
        const char* secondDebitDate;
        const char* creditDate;
        bool creditVoided;
    } cases[] = {
        {"debits total zero", -30, "950110", "950120", true},
        {"debits total non-zero", -20, "950110", "950120", false},
        {"the balancing debit lies after the cut-off", -30, "950310", "950120", false},
        {"the credit lies after the cut-off", -30, "950110", "950310", false},
    };
    // With the cut-off at 950228 the four cases give debit totals of 30 - 30 = 0, 30 - 20 = 10, 30
    // alone because the second debit is dated March 10, and 0 again with the credit itself dated
    // too late.
    for (const auto& c : cases) {
        LedgerImage image;
        image.records = {dated(ledger("ACME", 1, "  1001", -50, 3), "950101"),
                          dated(ledger("ACME", 3, " DEBIT", 30, 4), "950105", "DN0001"),
                          dated(ledger("ACME", 4, " DEBIT", c.secondDebit, 5), c.secondDebitDate, "DN0001"),
                          dated(ledger("ACME", 4, "CREDIT", 50, 0), c.creditDate)};
        // The groups returned are not needed here. What is tested is the side effect: the call
        // marks the credit records it gives up as void in the image passed to it.
        BuildDocumentGroups(image, 2, "950228");
        // Record 5 is the credit, the fourth entry of the image, since the first entry is record
        // 2.
        EXPECT_EQ(image.at(5).isVoid(), c.creditVoided) << c.name;
        // The invoice at record 2 has to stay as it is in all four cases, whatever happens to the
        // credit.
        EXPECT_FALSE(image.at(2).isVoid()) << c.name;
    }
}

// The walk needs a bound because a damaged chain may never reach 0. With two records in the ledger
// it stops after two steps, 2 and 3; coming round to the invoice at 2 again would open a second
// group, and without a bound the call would not return.
TEST(VmntDocumentGroups, ALoopingChainEndsAfterTheLedgerSRecords) {
    LedgerImage image;
    image.records = {dated(ledger("ACME", 1, "  1001", -5, 3), "950101"),
                     dated(ledger("ACME", 2, "  1001", 5, 2), "950102")};   // 3 points back to 2
    const auto groups = BuildDocumentGroups(image, 2, "950228");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].lastRecord, 3);
}

// =======================================================================================
// Remove deleted vendor records

// ACME is deleted in the index, ZED waits in the overflow with a deleted overflow entry
// beside it, and NEWV is added at another workstation while the question is on the screen
// (after start-up read the overflow): all live vendors end in key order at records 2..,
// the index rebuilt to point at them, the header's cheque slots and spare bytes kept.
TEST(VmntRemoveDeletedVendors, RenumbersTheLiveVendorsAndRebuildsTheIndex) {
    VmntStation s;
    const VendorRecord cash = VendorRecord::cashVendor("C");
    const VendorRecord acme = withLinks(vendor("ACME", "Acme Ltd"), 7, -10, 2, 3, 0, 0);
    const VendorRecord beta = withLinks(vendor("BETA", "Beta Inc"), 9, -20, 0, 4, 5, 6);
    const VendorRecord zed = vendor("ZED", "Zed Corp");
    const VendorRecord newv = vendor("NEWV", "Added meanwhile");
    VendorFileHeader header;
    header.lastChequeNumber(2).lastNumber = 1234.0f;
    header.unused = library::PadToWidth("spare bytes kept", 260);
    // A negative pointer in the index marks a deleted vendor, so ACME's -3 still names its record
    // 3. The overflow marks its deleted entry by the key "*@*@*@" instead and keeps the pointer
    // positive.
    s.writeVendors({cash, acme, beta, zed}, {entry("ACME", -3), entry("BETA", 4), entry("CASH", 2)},
                   {entry("ZED", 5), IndexEntry{"*@*@*@", 3}}, header);
    std::string index = s.bytes("APINDEX.RND");
    index.replace(2, 6, "xyzxyz");   // bytes 3-8 of the index header
    s.write("APINDEX.RND", index);

    bool added = false;
    // The hook is called before keys are read, which lets the test act as a second workstation at
    // a chosen moment. The flag makes it act once, though the question may still be showing at a
    // later key.
    s.keyboard.beforeKey = [&](size_t) {
        if (added || !screenShows(s.ws.screen, "Are you sure you want to continue")) return;
        added = true;
        // The header is read back from the disk rather than built anew, so that the cheque slot
        // and the spare bytes set above are still there for the comparison at the end.
        VendorFileHeader h = VendorFileHeader::unpack(recordOf(s.bytes("APVEND.RND"), 1, 280));
        h.vendorsCreated = 5;
        h.activeVendors = 5;
        std::string vendors = s.bytes("APVEND.RND");
        vendors.replace(0, 280, h.pack());
        // The file held the header and four vendors, records 1 to 5, so the appended vendor is
        // record 6. That is the pointer its overflow entry gets on the next line.
        s.write("APVEND.RND", vendors + newv.pack());
        s.write("APOVER.RND", indexFile({entry("ZED", 5), IndexEntry{"*@*@*@", 3}, entry("NEWV", 6)}));
    };
    // The keys are the menu choice 1, yes to the question, and 6 to leave the menu once the
    // removal is done.
    s.keyboard.typeText("1").typeText("y").typeText("6");
    const ProgramEnd end = s.run();
    // Without this check a change in the wording of the question would keep NEWV from being added,
    // and the failures further down would not show why.
    ASSERT_TRUE(added);
    EXPECT_EQ(end.target, "MENU");

    VendorFileHeader expectedHeader = header;
    expectedHeader.vendorsCreated = expectedHeader.activeVendors = 4;
    // Key order decides the new record numbers: BETA moves from 4 to 2, CASH from 2 to 3, NEWV
    // from 6 to 4, and ZED stays at 5. The vendor records are copied whole, so BETA's ledger and
    // purchase links keep their values.
    EXPECT_EQ(s.bytes("APVEND.RND"), expectedHeader.pack() + beta.pack() + cash.pack() + newv.pack() + zed.pack());
    std::string expectedIndex = indexFile({entry("BETA", 2), entry("CASH", 3), entry("NEWV", 4), entry("ZED", 5)});
    expectedIndex.replace(2, 6, "      ");   // the merge before the rebuild writes its header afresh
    EXPECT_EQ(s.bytes("APINDEX.RND"), expectedIndex);
    // The count is 0 both for an empty overflow file and for one with just a header that says 0,
    // so either form passes.
    EXPECT_EQ(s.count("APOVER.RND"), 0);
    for (const char* left : {"APINDEX.NEW", "APVEND.NEW", "VMNT.JOB", "VMNT.CMT"}) EXPECT_FALSE(s.exists(left)) << left;
    EXPECT_EQ(s.ws.screen.beeps(), 2);
}

// The counterpart of the test above: with no overflow entries there is no merge to write the index
// header afresh, so bytes 3 to 8 come through the rebuild unchanged.
TEST(VmntRemoveDeletedVendors, WithoutWaitingEntriesKeepsTheIndexHeaderBytes) {
    VmntStation s;
    const VendorRecord cash = VendorRecord::cashVendor("C");
    const VendorRecord acme = vendor("ACME", "Acme Ltd");
    s.writeVendors({cash, acme}, {entry("ACME", -3), entry("CASH", 2)});
    std::string index = s.bytes("APINDEX.RND");
    index.replace(2, 6, "xyzxyz");
    s.write("APINDEX.RND", index);
    s.keyboard.typeText("1").typeText("y").typeText("6");
    s.run();

    std::string expectedIndex = indexFile({entry("CASH", 2)});
    expectedIndex.replace(2, 6, "xyzxyz");
    EXPECT_EQ(s.bytes("APINDEX.RND"), expectedIndex);
    VendorFileHeader h;
    // Of the two vendors only CASH is live. It was record 2 already and stays there, while ACME's
    // record 3 is cut from the end of the file.
    h.vendorsCreated = h.activeVendors = 1;
    EXPECT_EQ(s.bytes("APVEND.RND"), h.pack() + cash.pack());
}

// Besides the two data files the job file is checked, since a refused removal must not leave work
// behind for a later start to find.
TEST(VmntRemoveDeletedVendors, AnythingButYesChangesNothing) {
    VmntStation s;
    s.writeVendors({VendorRecord::cashVendor("C"), vendor("ACME", "Acme Ltd")}, {entry("ACME", -3), entry("CASH", 2)});
    const std::string vendors = s.bytes("APVEND.RND"), index = s.bytes("APINDEX.RND");
    s.keyboard.typeText("1").typeText("n").typeText("6");
    s.run();
    EXPECT_EQ(s.bytes("APVEND.RND"), vendors);
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
    EXPECT_FALSE(s.exists("VMNT.JOB"));
}

// =======================================================================================
// Remove paid invoices

namespace {

// Three vendors whose chains are spread over the ledger in posting order; the cut-off
// (the default for accounting date 95.03.15) is 95.02.28.
struct PaidInvoiceFixture {
    // The first number is the chain head, a record number in the ledger below: CASH starts at 4,
    // ACME at 2 and BETA at 3. It must be changed together with the order of the records.
    VendorRecord cash = withLinks(VendorRecord::cashVendor("C"), 4, -10, 0, 0, 0, 0);
    VendorRecord acme = withLinks(vendor("ACME", "Acme Ltd"), 2, -125, 0, 0, 0, 0);
    VendorRecord beta = withLinks(vendor("BETA", "Beta Inc"), 3, -25, 0, 0, 0, 0);
    // The entry at position k is ledger record k + 2. ACME's chain runs 2, 5, 6, 9, 11 and BETA's
    // 3, 7, 8, 10, 12, 14, 13, 15, 16. BETA's step from 14 back to 13 shows that the order of the
    // chain counts, not the place in the file.
    std::vector<LedgerRecord> records = {
        dated(ledger("ACME", 1, "  1001", -100, 5), "950110"),               //  2 paid by 5: removed
        dated(ledger("BETA", 1, "  2001", -20, 7), "950101"),                //  3 paid by 7: removed
        dated(ledger("CASH", 1, "  9001", -10, 0), "950101"),                //  4 cash vendor: dropped
        dated(ledger("ACME", 2, "  1001", 100, 6), "950120"),                //  5
        dated(ledger("ACME", 1, "  1002", -50, 9), "950115"),                //  6 paid after the cut-off: kept
        dated(ledger("BETA", 2, "  2001", 20, 8), "950102"),                 //  7
        dated(ledger("BETA", 9, "  2001", 5, 10), "950103"),                 //  8 void after a removed group
        dated(ledger("ACME", 2, "  1002", 50, 11), "950305"),                //  9
        dated(ledger("BETA", 1, "  2002", -40, 12), "950201"),               // 10 part paid: kept
        dated(ledger("ACME", 1, "  1003", -75, 0), "950201"),                // 11 unpaid: kept
        dated(ledger("BETA", 9, "  2002", 0, 14), "950202"),                 // 12 void inside a kept group
        dated(ledger("BETA", 3, " DEBIT", 30, 15), "950105", "DN0001"),      // 13 applied in full: removed
        dated(ledger("BETA", 2, "  2002", 15, 13), "950210"),                // 14
        dated(ledger("BETA", 4, " DEBIT", -30, 16), "950110", "DN0001"),     // 15
        dated(ledger("BETA", 4, "CREDIT", 7, 0), "950111"),                  // 16 debits total 0: voided, dropped
    };

    // The three vendors and their ledger on the station's folder, the removal started at once.
    void writeTo(VmntStation& s) const {
        s.ws.state.menuRequest = "1";
        // The pointers follow from the order of the vendors on the same line: the header is record
        // 1, so CASH is 2, ACME 3 and BETA 4.
        s.writeVendors({cash, acme, beta}, {entry("ACME", 3), entry("BETA", 4), entry("CASH", 2)});
        s.write("APBKET.RND", ledgerFile(records));
    }
};

}  // namespace

// Started with menuRequest "1": the removal runs at once (no menu) and leaves for the
// payables menu. NEWV, added at another workstation after start-up, keeps its records.
TEST(VmntRemovePaidInvoices, AtOnceKeepsUnpaidGroupsTogetherInChainOrder) {
    VmntStation s;
    PaidInvoiceFixture f;
    f.writeTo(s);
    // The fixture's ledger has 15 records, numbers 2 to 16, so the invoice pushed onto it below
    // becomes record 17, the head given here.
    const VendorRecord newv = withLinks(vendor("NEWV", "Added meanwhile"), 17, -60, 0, 0, 0, 0);
    const LedgerRecord newvInvoice = dated(ledger("NEWV", 1, "  3001", -60, 0), "950101");

    bool added = false;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // A count of 0 means that no key has been used yet, so the files change while the program
        // waits for the date and before it starts the removal.
        if (consumed != 0 || added) return;   // the date field, after start-up
        added = true;
        VendorFileHeader h;
        h.vendorsCreated = h.activeVendors = 4;
        s.write("APVEND.RND", h.pack() + f.cash.pack() + f.acme.pack() + f.beta.pack() + newv.pack());
        s.write("APOVER.RND", indexFile({entry("NEWV", 5)}));
        std::vector<LedgerRecord> grown = f.records;
        grown.push_back(newvInvoice);
        s.write("APBKET.RND", ledgerFile(grown));
    };
    // Enter takes the date offered, 95.02.28, and "y" confirms it.
    s.keyboard.enter().typeText("y");
    const ProgramEnd end = s.run();

    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.callerProgram, "VMNT");
    EXPECT_FALSE(screenShows(s.ws.screen, "Would you like to"));
    EXPECT_TRUE(screenShows(s.ws.screen, "Returning to accounts payable menu. Please wait ..."));

    // Kept records change in nothing but their link, which has to follow the new numbering.
    auto relinked = [](LedgerRecord l, int next) {
        l.nextRecord = static_cast<int16_t>(next);
        return l;
    };
    // Entry 4 is old record 6 and becomes record 2, entry 7 is old 9 and becomes 3, and so on. The
    // void at old record 12 lies between the first and last record of a kept group and is copied
    // with it; the void at old record 8 lies between groups and goes.
    const std::vector<LedgerRecord> expected = {
        relinked(f.records[4], 3), relinked(f.records[7], 4), relinked(f.records[9], 0),      // ACME 2..4
        relinked(f.records[8], 6), relinked(f.records[10], 7), relinked(f.records[12], 0),    // BETA 5..7
        relinked(newvInvoice, 0),                                                          // NEWV 8
    };
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerFile(expected));

    VendorFileHeader h;
    h.vendorsCreated = h.activeVendors = 4;
    // Only the chain head is replaced in the expected records, so the comparison also shows that
    // the balances are not worked out again.
    auto head = [](VendorRecord v, int first) {
        v.firstLedgerRecord = static_cast<int16_t>(first);
        return v;
    };
    // The heads are the first new record of each chain: 2 for ACME's three records, 5 for BETA's
    // three and 8 for NEWV. CASH gets 0, as its one invoice was dropped although nothing had been
    // paid on it.
    EXPECT_EQ(s.bytes("APVEND.RND"),
              h.pack() + head(f.cash, 0).pack() + head(f.acme, 2).pack() + head(f.beta, 5).pack() + head(newv, 8).pack());
    EXPECT_EQ(s.entries("APINDEX.RND").size(), 4u);   // NEWV merged in before the rebuild
    for (const char* left : {"APBKET.NEW", "APVEND.NEW", "VMNT.JOB", "VMNT.CMT"}) EXPECT_FALSE(s.exists(left)) << left;
    EXPECT_FALSE(s.exists(s.workStem("VMNT1") + ".NEW"));
    EXPECT_FALSE(s.exists(s.workStem("VMNT2") + ".NEW"));
    EXPECT_EQ(s.ws.screen.beeps(), 1);
}

// A vendor record that no live index entry reaches (a deleted vendor) keeps no chain head
// into the rebuilt ledger, where its old record numbers now belong to other vendors.
TEST(VmntRemovePaidInvoices, ADeletedVendorLosesItsChainHead) {
    VmntStation s;
    s.ws.state.menuRequest = "1";
    const VendorRecord cash = VendorRecord::cashVendor("C");
    // Its head is 2, and in the rebuilt ledger record 2 is ACME's invoice. If the head were left
    // alone, the deleted vendor would lead into ACME's chain.
    const VendorRecord gone = withLinks(vendor("GONE", "Deleted"), 2, 0, 0, 0, 0, 0);
    const VendorRecord acme = withLinks(vendor("ACME", "Acme Ltd"), 3, -5, 0, 0, 0, 0);
    s.writeVendors({cash, gone, acme}, {entry("ACME", 4), entry("CASH", 2), entry("GONE", -3)});
    const std::vector<LedgerRecord> records = {dated(ledger("GONE", 1, "  0001", -1, 0), "950101"),
                                               dated(ledger("ACME", 1, "  0002", -5, 0), "950101")};
    s.write("APBKET.RND", ledgerFile(records));
    s.keyboard.enter().typeText("y");
    s.run();

    VendorRecord acmeAfter = acme;
    acmeAfter.firstLedgerRecord = 2;
    VendorRecord goneAfter = gone;
    goneAfter.firstLedgerRecord = 0;
    // Skipping the first 280 bytes leaves the header out of the comparison. The deleted vendor's
    // record itself stays in place, because this removal changes the chain heads and does not
    // renumber vendors.
    EXPECT_EQ(s.bytes("APVEND.RND").substr(280), cash.pack() + goneAfter.pack() + acmeAfter.pack());
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerFile({records[1]}));
}

TEST(VmntRemovePaidInvoices, TheExitKeyAtTheDateCancels) {
    VmntStation s;
    PaidInvoiceFixture f;
    f.writeTo(s);
    const std::string ledgerBefore = s.bytes("APBKET.RND"), vendorsBefore = s.bytes("APVEND.RND");
    std::string prompt;
    // The prompt has to be caught while the program waits at the date field, as the screen has
    // moved on by the time run() returns.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 0) prompt = trimmedRow(s.ws.screen, 17);
    };
    s.keyboard.escape();
    const ProgramEnd end = s.run();
    // Comparing with 7 checks the position as well as the text; a missing prompt gives npos and
    // fails too. The default date is worked out from the accounting date 950315 and shown with
    // dots.
    EXPECT_EQ(prompt.find("Enter date to remove paid invoices.  Only invoices paid after 95.02.28"), 7u) << prompt;
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerBefore);
    EXPECT_EQ(s.bytes("APVEND.RND"), vendorsBefore);
}

// =======================================================================================
// Reset the next cheque number

TEST(VmntChequeNumber, EnteringANumberMakesItTheNextOne) {
    // The choice typed is the place in the list offered, not the bank's number: with bank 1 and a
    // payroll bank the key 2 picks the second line, yet slot 4 is the one that changes. Where the
    // keys are empty, a single bank is left and no question comes.
    const struct {
        const char* name;
        std::vector<std::string> banks;
        std::string payroll;
        std::string bankKeys;   // the choice in "Select Bank Number", if asked
        int slot;               // the bank whose slot changes
    } cases[] = {
        {"one bank, no question", {"1000"}, "", "", 1},
        {"second of two banks", {"1000", "1010"}, "", "2", 2},
        {"the payroll bank is bank 4", {"1000"}, "1010", "2", 4},
        {"a payroll bank that is bank 1 is offered once", {"1000"}, "1000", "", 1},
        {"a bank not in the account index is not offered", {"1000", "9999"}, "", "", 1},
    };
    for (const auto& c : cases) {
        VmntStation s;
        s.writeBanks(c.banks, c.payroll);
        VendorFileHeader header;
        // The slots start at 41, 42, 43 and 44. Being all different, they show by the number on
        // the screen which slot was read.
        for (int bank = 1; bank <= 4; ++bank) header.lastChequeNumber(bank).lastNumber = 40.0f + static_cast<float>(bank);
        s.writeVendors({VendorRecord::cashVendor("C")}, {entry("CASH", 2)}, {}, header);
        std::string shown;
        s.keyboard.beforeKey = [&](size_t) {
            if (shown.empty() && screenShows(s.ws.screen, "Do you wish to reset this number")) shown = screenText(s.ws.screen, 8, 25, 32);
        };
        s.keyboard.typeText("2").typeText(c.bankKeys).typeText("y").typeText("\t1500").enter().typeText("6");
        s.run();

        // The slot holds the last number used and the screen shows the one after it: slot 2 holds
        // 42, so 43 is shown, which is 41 + 2.
        EXPECT_EQ(shown, "The next cheque number is     " + std::to_string(41 + c.slot)) << c.name;
        VendorFileHeader expected = header;
        expected.vendorsCreated = expected.activeVendors = 1;
        // The same rule the other way round: to make 1500 the next number, 1499 is stored. The
        // other three slots stay as they were, which the comparison of the whole header covers.
        expected.lastChequeNumber(c.slot).lastNumber = 1499.0f;
        const std::string after = s.bytes("APVEND.RND").substr(0, 280);
        EXPECT_EQ(after, expected.pack()) << c.name;
        // Looks at the raw bytes, so that a mistake made alike in packing and in the expected
        // header would still show. Slots are four bytes wide: slot 1 is at offset 4 and slot 4 at
        // offset 16.
        EXPECT_EQ(after.substr(4 * c.slot, 4), library::PackSingle(1499.0f)) << c.name;
    }
}

// The special accounts file is not written here, so there is no bank to offer. The space answers
// the message and the 6 then leaves the menu.
TEST(VmntChequeNumber, WithoutABankNothingIsTouched) {
    VmntStation s;
    s.writeVendors({VendorRecord::cashVendor("C")}, {entry("CASH", 2)});
    const std::string before = s.bytes("APVEND.RND");
    std::string message;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // One key used means the menu choice 2 has been taken and the message is up, waiting for
        // its key.
        if (consumed == 1) message = trimmedRow(s.ws.screen, 12);
    };
    s.keyboard.typeText("2").typeText(" ").typeText("6");
    s.run();
    EXPECT_NE(message.find("No bank account has been set up."), std::string::npos) << message;
    EXPECT_EQ(s.bytes("APVEND.RND"), before);
}

// An empty vendor file gets a header whose counts are 0, not the blanks of a missing record
// (which would read as 8224 vendors).
TEST(VmntChequeNumber, AnEmptyVendorFileGetsAHeaderWithCountsZero) {
    VmntStation s;
    s.writeBanks({"1000"}, "");
    s.keyboard.typeText("2").typeText("y").typeText("\t1500").enter().typeText("6");
    s.run();
    // A header built by default has counts of 0, whereas two blanks read as a 16-bit number are 32
    // * 256 + 32 = 8224.
    VendorFileHeader expected;
    expected.lastChequeNumber(1).lastNumber = 1499.0f;
    EXPECT_EQ(s.bytes("APVEND.RND"), expected.pack());
}

// Two ways out: "n" at the question, or yes and then the exit key (byte 27) in the number field.
// The second shows that opening the field does not yet write anything.
TEST(VmntChequeNumber, NoOrTheExitKeyLeavesTheSlot) {
    for (const std::string& keys : {std::string("n"), std::string("y\x1b")}) {
        VmntStation s;
        s.writeBanks({"1000"}, "");
        s.writeVendors({VendorRecord::cashVendor("C")}, {entry("CASH", 2)});
        const std::string before = s.bytes("APVEND.RND");
        s.keyboard.typeText("2");
        for (char k : keys) s.keyboard.key(std::string(1, k));
        s.keyboard.typeText("6");
        s.run();
        EXPECT_EQ(s.bytes("APVEND.RND"), before);
    }
}

// =======================================================================================
// Reset key vendor amounts to zero

// Last year's and next year's purchases, the ledger and the purchase orders, not this
// year's purchases. NEWV, added since start-up, is reset as well. The ledger is emptied in
// place while the vendor file is still locked.
TEST(VmntZeroKeyAmounts, ResetsTheChosenAmountsAndEmptiesTheLedgerUnderTheVendorLock) {
    VmntStation s;
    const VendorRecord cash = VendorRecord::cashVendor("C");
    VendorRecord acme = withLinks(vendor("ACME", "Acme Ltd"), 2, -125.5, 2, 3, 4, 7);
    // Resetting all vendors leaves this field alone, unlike the reset of a single vendor, so it
    // needs a value other than 0 for the comparison to mean something.
    acme.reserved23 = 5;
    const VendorRecord beta = withLinks(vendor("BETA", "Beta Inc"), 3, -1, 3, 4, 5, 8);
    const VendorRecord newv = withLinks(vendor("NEWV", "Added meanwhile"), 4, -2, 4, 5, 6, 9);
    s.writeVendors({cash, acme, beta}, {entry("ACME", 3), entry("BETA", 4), entry("CASH", 2)});
    s.write("APBKET.RND", ledgerFile({ledger("ACME", 1, "  1001", -125.5, 0), ledger("BETA", 1, "  2001", -1, 0)}));
    // With the accounting date in 1995 these are last year's, this year's and next year's
    // purchases and the two purchase order files. Their content does not matter, just whether they
    // are still there afterwards.
    for (const char* name : {"APPURC94.RND", "APPURC95.RND", "APPURC96.RND", "POTOP.RND", "POBODY.RND"})
        s.write(name, "data");

    // The wrapper below refers to this test's local variables, so it must be taken out again
    // before they are gone.
    OsCallsGuard guard;
    bool vendorLockedAtTruncate = false, ledgerTruncated = false;
    // The real call is saved before it is replaced. Calling through osCalls() inside the wrapper
    // would reach the wrapper itself and never end.
    auto realTruncate = platform::osCalls().ftruncate;
    platform::osCalls().ftruncate = [&](int fd, off_t length) {
        struct stat mine {}, ledgerFile {};
        // The call gets a descriptor and no name, so the file is recognised by its inode number.
        // Asking for length 0 as well picks out the emptying of the ledger from other changes of
        // length.
        if (::fstat(fd, &mine) == 0 && ::stat(s.path("APBKET.RND").c_str(), &ledgerFile) == 0 &&
            mine.st_ino == ledgerFile.st_ino && length == 0) {
            ledgerTruncated = true;
            platform::RecordFile other;   // another workstation trying to post
            if (!other.open(s.path("APVEND.RND"), 280))
                vendorLockedAtTruncate = other.lockWhole().code == platform::code::PermissionDenied;
        }
        // The cut is still carried out, since the ledger is expected to be empty at the end.
        return realTruncate(fd, length);
    };

    bool added = false;
    s.keyboard.beforeKey = [&](size_t) {
        if (added || !screenShows(s.ws.screen, "Reset last year's vendor purchase amounts")) return;
        added = true;
        VendorFileHeader h;
        h.vendorsCreated = h.activeVendors = 4;
        s.write("APVEND.RND", h.pack() + cash.pack() + acme.pack() + beta.pack() + newv.pack());
        s.write("APOVER.RND", indexFile({entry("NEWV", 5)}));
    };
    // The five answers are last year yes, this year no, then yes to next year, the ledger and the
    // purchase orders. The further "y" confirms them all and 6 leaves the menu.
    s.keyboard.typeText("3").typeText("ynyyy").typeText("y").typeText("6");
    s.run();

    EXPECT_TRUE(ledgerTruncated);
    EXPECT_TRUE(vendorLockedAtTruncate);
    EXPECT_EQ(s.bytes("APBKET.RND"), "");
    auto zeroed = [](VendorRecord v) {
        v.purchaseRecordLastYear = v.purchaseRecordNextYear = 0;
        v.balanceOwing = 0;
        v.firstLedgerRecord = 0;
        v.purchaseOrderLink = 0;
        return v;
    };
    VendorFileHeader h;
    h.vendorsCreated = h.activeVendors = 4;
    EXPECT_EQ(s.bytes("APVEND.RND"),
              h.pack() + zeroed(cash).pack() + zeroed(acme).pack() + zeroed(beta).pack() + zeroed(newv).pack());
    // These two lines check the expected record rather than the file: they make sure it still
    // holds values other than 0 in the fields that must survive, so that the comparison above
    // really covers them.
    EXPECT_EQ(zeroed(acme).purchaseRecordThisYear, 3);
    EXPECT_EQ(zeroed(acme).reserved23, 5);
    EXPECT_FALSE(s.exists("APPURC94.RND"));
    EXPECT_TRUE(s.exists("APPURC95.RND"));
    EXPECT_FALSE(s.exists("APPURC96.RND"));
    EXPECT_FALSE(s.exists("POTOP.RND"));
    EXPECT_FALSE(s.exists("POBODY.RND"));
    EXPECT_EQ(s.ws.screen.beeps(), 5);
}

TEST(VmntZeroKeyAmounts, FiveNoesOrANoToTheLastQuestionChangeNothing) {
    for (const char* answers : {"nnnnn", "yyyyyn"}) {
        VmntStation s;
        // The links and the balance all start away from 0, so a reset of any one of them would
        // show.
        s.writeVendors({withLinks(VendorRecord::cashVendor("C"), 2, -5, 1, 2, 3, 4)}, {entry("CASH", 2)});
        s.write("APBKET.RND", ledgerFile({ledger("CASH", 1, "  1001", -5, 0)}));
        const std::string vendorsBefore = s.bytes("APVEND.RND"), ledgerBefore = s.bytes("APBKET.RND");
        s.keyboard.typeText("3").typeText(answers).typeText("6");
        s.run();
        EXPECT_EQ(s.bytes("APVEND.RND"), vendorsBefore) << answers;
        EXPECT_EQ(s.bytes("APBKET.RND"), ledgerBefore) << answers;
    }
}

// =======================================================================================
// Reset one vendor's balance to zero

TEST(VmntZeroOneVendor, ResetsTheVendorAndVoidsItsLedgerRecords) {
    VmntStation s;
    const VendorRecord cash = VendorRecord::cashVendor("C");
    VendorRecord acme = withLinks(vendor("ACME", "Acme Ltd"), 2, -70, 2, 3, 4, 7);
    acme.reserved23 = 1;
    acme.reserved24 = 2;
    acme.reserved25 = 3;
    const VendorRecord beta = withLinks(vendor("BETA", "Beta Inc"), 3, -1, 3, 4, 5, 8);
    s.writeVendors({cash, acme, beta}, {entry("ACME", 3), entry("BETA", 4), entry("CASH", 2)});
    // ACME's chain goes from record 2 to record 4, with BETA's record 3 between them. Voiding has
    // to follow the links; going through neighbouring records would hit BETA.
    const std::vector<LedgerRecord> records = {ledger("ACME", 1, "  1001", -100, 4), ledger("BETA", 1, "  2001", -1, 0),
                                               ledger("ACME", 2, "  1001", 30, 0)};
    s.write("APBKET.RND", ledgerFile(records));
    s.keyboard.typeText("5").typeText("ACME").enter().typeText("y").typeText("6");
    s.run();

    VendorRecord zeroed = acme;
    zeroed.balanceOwing = 0;
    zeroed.firstLedgerRecord = 0;
    // All three years go here, this year's included, and so do the three reserved fields, because
    // nothing is asked about single amounts.
    zeroed.purchaseRecordLastYear = zeroed.purchaseRecordThisYear = zeroed.purchaseRecordNextYear = 0;
    zeroed.purchaseOrderLink = zeroed.reserved23 = 0;
    zeroed.reserved24 = zeroed.reserved25 = 0;
    // Record n starts at (n - 1) * 280, so ACME's record 3 is at 2 * 280 and BETA's record 4 at 3
    // * 280.
    EXPECT_EQ(s.bytes("APVEND.RND").substr(2 * 280, 280), zeroed.pack());
    EXPECT_EQ(s.bytes("APVEND.RND").substr(3 * 280, 280), beta.pack());
    // A voided record keeps its place, amount and link and changes just its type to 9, so the
    // ledger keeps its length and the numbers of other vendors' records stay right.
    auto voided = [](LedgerRecord l) {
        l.entryType = 9;
        return l;
    };
    EXPECT_EQ(s.bytes("APBKET.RND"), ledgerFile({voided(records[0]), records[1], voided(records[2])}));
    EXPECT_EQ(s.ws.screen.beeps(), 5);
}

TEST(VmntZeroOneVendor, EndOrTheExitKeyLeavesEverything) {
    // The empty string stands for pressing the exit key in place of a code.
    for (const std::string& code : {std::string("END"), std::string()}) {
        VmntStation s;
        s.writeVendors({withLinks(VendorRecord::cashVendor("C"), 2, -5, 1, 2, 3, 4)}, {entry("CASH", 2)});
        const std::string before = s.bytes("APVEND.RND");
        s.keyboard.typeText("5");
        if (code.empty())
            s.keyboard.escape();
        else
            s.keyboard.typeText(code).key(platform::extendedKey(platform::scan::Down));   // Enter would suggest a code on file
        s.keyboard.typeText("6");
        s.run();
        EXPECT_EQ(s.bytes("APVEND.RND"), before) << code;
        EXPECT_EQ(s.ws.screen.beeps(), 5) << code;
    }
}

// =======================================================================================
// Leaving

TEST(VmntLeaving, HandsOverByTheChoice) {
    // The programs' names carry the suffix "X" set below, in the target as well as in the caller's
    // name. Of these choices only M changes the menu request, which otherwise has to come through
    // as it was.
    const struct {
        std::string keys;
        std::string target;
        std::string message;
        std::string menuRequest;
    } cases[] = {
        {"4", "VFRMX", "Going to A/P cheque initialization menu. Please wait ...", "kept"},
        {"M", "MENUX", "Loading master menu. Please wait ...", "HUBPANEL"},
        {"6", "MENUX", "Returning to accounts payable menu. Please wait ...", "kept"},
        {"\x1b", "MENUX", "Returning to accounts payable menu. Please wait ...", "kept"},
    };
    for (const auto& c : cases) {
        VmntStation s;
        s.ws.state.programSuffix = "X";
        s.ws.state.menuRequest = "kept";
        s.writeVendors({VendorRecord::cashVendor("C")}, {entry("CASH", 2)});
        // Another workstation's work files, one clock digit apart: they stay.
        s.write("VMNT1999.NEW", "theirs");
        s.write("VMNT2999.NEW", "theirs");
        // Passes the string as one key, which suits the single characters of the table, the exit
        // key among them.
        s.keyboard.key(c.keys);
        const ProgramEnd end = s.run();
        EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver) << c.keys;
        EXPECT_EQ(end.target, c.target) << c.keys;
        EXPECT_EQ(s.ws.state.callerProgram, "VMNTX") << c.keys;
        EXPECT_EQ(s.ws.state.menuRequest, c.menuRequest) << c.keys;
        EXPECT_NE(trimmedRow(s.ws.screen, 24).find(c.message), std::string::npos) << trimmedRow(s.ws.screen, 24);
        // Three characters added to "VMNT1" or "VMNT2" give an eight-character name, the same form
        // as the other workstation's files above. Cleaning up must therefore go by the full name
        // and not by the first five characters.
        EXPECT_EQ(s.ws.state.workFileSuffix.size(), 3u);
        EXPECT_FALSE(s.exists(s.workStem("VMNT1") + ".NEW")) << c.keys;
        EXPECT_FALSE(s.exists(s.workStem("VMNT2") + ".NEW")) << c.keys;
        EXPECT_EQ(s.bytes("VMNT1999.NEW"), "theirs");
        EXPECT_EQ(s.bytes("VMNT2999.NEW"), "theirs");
    }
}

TEST(VmntLeaving, TheMenuUsesTheCountrySWording) {
    for (const std::string& country : {std::string("U"), std::string("C")}) {
        VmntStation s;
        s.ws.state.countryCode = country;
        std::string window;
        // The menu is read before the first key is used; afterwards the 6 replaces it with the
        // leaving message.
        s.keyboard.beforeKey = [&](size_t consumed) {
            if (consumed == 0)
                for (int row = 1; row <= 20; ++row) window += s.ws.screen.rowText(row);
        };
        s.keyboard.typeText("6");
        s.run();
        const std::string word = country == "U" ? "check" : "cheque";
        EXPECT_NE(window.find("Accounts Payable Utilities Menu"), std::string::npos);
        EXPECT_NE(window.find("2.  Reset the next " + word + " number?"), std::string::npos) << country;
        EXPECT_NE(window.find("4.  Set up " + word + " form print positions?"), std::string::npos) << country;
    }
}

// "P" in the utilities is still the division change (only the forms set-up takes it back).
TEST(VmntLeaving, PChangesTheDivisionWithoutLeaving) {
    VmntStation s;
    const auto division = [](const std::string& code, const std::string& name) {
        library::DivisionRecord d;
        d.divisionCode = code;
        d.divisionName = library::PadToWidth(name, 29);
        d.profitCentreCode = "01";
        d.profitCentreName = library::PadToWidth("General", 29);
        return d;
    };
    // Replaces the parameter file that the station's constructor wrote, which has no divisions, so
    // there would be nothing to change to.
    s.write("SYSPARAM.RND",
            recordsFile(library::SystemParameterRecords(library::StandardSystemParameters(
                            95, 12, '4', {division("01", "Head office"), division("02", "Branch")})),
                        library::sysparam::RecordLength));
    s.ws.state.currentDivision = "01";
    bool asked = false;
    s.keyboard.beforeKey = [&](size_t) {
        if (trimmedRow(s.ws.screen, 24).find("Which division are you working on now?") != std::string::npos) asked = true;
    };
    // The 6 at the end works only if the program is back at its menu after the change of division,
    // so ending at "MENU" shows that "P" did not leave.
    s.keyboard.typeText("P").key("\t").typeText("02").enter().typeText("6");
    const ProgramEnd end = s.run();
    EXPECT_TRUE(asked);
    EXPECT_EQ(s.ws.state.currentDivision, "02");
    // The name is stored padded to 29 characters and must arrive in the shared state without the
    // blanks.
    EXPECT_EQ(s.ws.state.divisionName, "Branch");
    EXPECT_EQ(end.target, "MENU");
}
