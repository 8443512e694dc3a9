// Posting a purchase into the purchase history files of the fiscal years: which files and
// amounts change, the vendor's record allocated on first use, a year that is not set up,
// and a vendor field that does not name the vendor's record.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/files/datafiles.h"
#include "vendors/purchasehistory.h"
#include "vendors_fixture.h"

using namespace vendors;
using namespace vendors_testing;

namespace {

// Posts 12.5 into the yearly purchase history files and compares the resulting files byte for byte
// with files built from the expected records. Entry 0 of a record is the previous year's total and
// 1 to 12 are the periods; a negative entry sets no amount. A posting case writes its starting
// files, opens and locks the vendor file, asks whether there is room, posts, closes the files and
// only then reads them back. The room test runs the check alone, on files at the edge of a 2-byte
// record number.
PurchaseHistoryRecord History(const std::string& code, int entry, double amount) {
    PurchaseHistoryRecord r;
    r.vendorCode = r.vendorCode2 = library::PadToWidth(code, 6);
    if (entry >= 0) r.purchases[static_cast<size_t>(entry)] = amount;
    return r;
}

// The header takes the place of record 1 and does not count itself. Two records therefore give a
// count of 2 and a file of 3 x 116 = 348 bytes, with the first vendor at record 2.
std::string HistoryFile(const std::vector<PurchaseHistoryRecord>& records) {
    std::string bytes = PurchaseHistoryHeader{static_cast<int16_t>(records.size())}.pack();
    for (const PurchaseHistoryRecord& r : records) bytes += r.pack();
    return bytes;
}

}  // namespace

TEST(AddPurchaseHistory, PostsToTheYearAndTheFollowingYear) {
    struct Case {
        const char* name;
        int period;                                  // 1..36
        bool nextYearSetUp;
        std::map<std::string, std::string> before;   // year code -> file bytes
        // A 0 stands for no record in that year's file yet; the first one allocated in a new file
        // becomes 2.
        int16_t fields[3];                           // the vendor's fields before
        std::map<std::string, std::vector<PurchaseHistoryRecord>> after;   // records 2.. of each file
        int16_t fieldsAfter[3];
        std::vector<std::string> absent;             // files never created
    };
    // Placed first in a file, this takes record 2, so a record newly made for ACME behind it must
    // land at 3.
    const PurchaseHistoryRecord other = History("OTHER", 3, 7);
    const Case cases[] = {
        {"period 5: last year's period 5, this year's previous-year total", 5, true, {}, {0, 0, 0},
         {{"94", {History("ACME", 5, 12.5)}}, {"95", {History("ACME", 0, 12.5)}}}, {2, 2, 0}, {"APPURC96.RND"}},
        {"period 17: this year's period 5, next year's previous-year total", 17, true, {}, {0, 0, 0},
         {{"95", {History("ACME", 5, 12.5)}}, {"96", {History("ACME", 0, 12.5)}}}, {0, 2, 2}, {"APPURC94.RND"}},
        {"period 29: next year's period 5 alone", 29, true, {}, {0, 0, 0},
         {{"96", {History("ACME", 5, 12.5)}}}, {0, 0, 2}, {"APPURC94.RND", "APPURC95.RND"}},
        {"next year not set up: its file is never made", 17, false, {}, {0, 0, 0},
         {{"95", {History("ACME", 5, 12.5)}}}, {0, 2, 0}, {"APPURC96.RND", "APPURC.RND"}},
        {"a second posting adds to the vendor's record", 17, true,
         {{"95", HistoryFile({other, History("ACME", 5, 1)})}, {"96", HistoryFile({History("ACME", 0, 1)})}},
         {0, 3, 2},
         {{"95", {other, History("ACME", 5, 13.5)}}, {"96", {History("ACME", 0, 13.5)}}}, {0, 3, 2}, {}},
        {"a field at another vendor's record or past the file: a new record, the other left alone", 17, true,
         {{"95", HistoryFile({other})}}, {0, 2, 9},
         {{"95", {other, History("ACME", 5, 12.5)}}, {"96", {History("ACME", 0, 12.5)}}}, {0, 3, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VendorStation s;
        VendorRecord v = vendor("ACME", "Acme");
        v.purchaseRecordLastYear = c.fields[0];
        v.purchaseRecordThisYear = c.fields[1];
        v.purchaseRecordNextYear = c.fields[2];
        s.write("APVEND.RND", vendorFile({v}));
        for (const auto& [year, bytes] : c.before) s.write("APPURC" + year + ".RND", bytes);
        library::OpenVendorFile(s.ws, 4);
        s.ws.files.lock(4);

        PurchasePosting posting;
        // Period 17 gives slot (17 - 1) / 12 + 1 = 2 and period 17 - 12 = 5. Taking 1 off before
        // dividing keeps period 12 in slot 1.
        posting.fiscalSlot = (c.period - 1) / 12 + 1;
        posting.periodInYear = c.period - 12 * (posting.fiscalSlot - 1);
        const std::string codes[4] = {"", "94", "95", c.nextYearSetUp ? "96" : ""};
        posting.yearCode = codes[posting.fiscalSlot];
        // Slot 3 is the last of the three years, so it has no following year, and the test keeps
        // codes[4], past the array, from being read.
        posting.followingYearCode = posting.fiscalSlot < 3 ? codes[posting.fiscalSlot + 1] : "";
        posting.amount = 12.5;
        ASSERT_TRUE(PurchaseHistoryHasRoom(s.ws, 11, v, posting));
        AddPurchaseHistory(s.ws, 11, 4, 2, v, posting);
        s.ws.files.closeAll();

        for (const auto& [year, records] : c.after) {
            const std::string bytes = s.bytes("APPURC" + year + ".RND");
            EXPECT_EQ(bytes, HistoryFile(records)) << year;
        }
        // Read back from the vendor file, because a new record number has to be stored there and
        // not just in v.
        const VendorRecord written = s.vendorAt(2);
        EXPECT_EQ(written.purchaseRecordLastYear, c.fieldsAfter[0]);
        EXPECT_EQ(written.purchaseRecordThisYear, c.fieldsAfter[1]);
        EXPECT_EQ(written.purchaseRecordNextYear, c.fieldsAfter[2]);
        for (const std::string& name : c.absent) EXPECT_FALSE(std::filesystem::exists(s.path(name))) << name;
    }
}

// A year file whose next record would not fit a 2-byte number has no room; a vendor who
// already has a record there needs none.
TEST(AddPurchaseHistory, RoomForANewRecord) {
    VendorStation s;
    VendorRecord v = vendor("ACME", "Acme");
    // The file holds the records its count claims (sparse), as a full file would.
    s.write("APPURC95.RND", PurchaseHistoryHeader{32766}.pack());
    // The 32766 counted records and the header make 32767, the highest int16_t value; one more
    // record would need number 32768.
    std::filesystem::resize_file(s.path("APPURC95.RND"), uintmax_t{32767} * 116);
    PurchasePosting posting;
    posting.fiscalSlot = 2;
    posting.periodInYear = 1;
    posting.yearCode = "95";
    EXPECT_FALSE(PurchaseHistoryHasRoom(s.ws, 11, v, posting));
    s.write("APPURC95.RND", PurchaseHistoryHeader{32765}.pack());
    // With one fewer counted, the next record is 32767 and still fits. The file keeps its full
    // length, so the answer has to follow the header's count and not the file size.
    std::filesystem::resize_file(s.path("APPURC95.RND"), uintmax_t{32767} * 116);
    EXPECT_TRUE(PurchaseHistoryHasRoom(s.ws, 11, v, posting));
}
