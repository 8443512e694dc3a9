// The chain insert of the payables ledger: where a new entry goes in a vendor's chain, the
// records and links it writes, and the room check.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/files/datafiles.h"
#include "vendors/ledgerinsert.h"
#include "vendors_fixture.h"

using namespace vendors;
using namespace vendors_testing;

namespace {

// One entry of a chain to set up. Type 9 is a void entry, which keeps its place in the chain but
// does not make its document number exist.
struct Existing {
    int type;
    std::string document;
    std::string reference = "";
};

// A vendor (record 2 of APVEND) whose chain holds `chain` as records 2.. in that order.
void Prepare(VendorStation& s, const std::vector<Existing>& chain) {
    VendorRecord v = vendor("ACME", "Acme");
    // Record 1 is the file's header, so the first entry is record 2; a head of 0 means an empty
    // chain.
    v.firstLedgerRecord = chain.empty() ? 0 : 2;
    v.balanceOwing = -5;
    s.write("APVEND.RND", vendorFile({v}));
    std::vector<LedgerRecord> records;
    for (size_t i = 0; i < chain.size(); ++i) {
        // Entry i is record i + 2 and links to record i + 3, the last one to 0. Three entries
        // become records 2, 3 and 4 with the links 3, 4 and 0.
        LedgerRecord l = ledger("ACME", chain[i].type, chain[i].document, -1, i + 1 < chain.size() ? static_cast<int>(i) + 3 : 0);
        l.referenceNumber = chain[i].reference;
        records.push_back(l);
    }
    // An empty chain gives a file without even a header, so the insert is also tried on a ledger
    // that has never been written.
    s.write("APBKET.RND", chain.empty() ? std::string() : ledgerFile(records));
}

// The chain read back as "document/reference" labels, the new entry marked with "*".
std::vector<std::string> Labels(VendorStation& s, int newRecord) {
    std::vector<std::string> out;
    // Follows the links from the vendor's head instead of reading the records in file order, since
    // a new record is placed by its links. The limit of 20 ends the walk if a wrong link closes
    // the chain into a loop.
    int at = s.vendorAt(2).firstLedgerRecord;
    const std::string bytes = s.bytes("APBKET.RND");
    while (at > 0 && out.size() < 20) {
        const LedgerRecord r = LedgerRecord::unpack(recordOf(bytes, at, 128));
        out.push_back(library::TrimLeft(r.documentNumber) + "/" + library::TrimLeft(r.referenceNumber) +
                      (at == newRecord ? "*" : "") + (r.isVoid() ? "v" : ""));
        at = r.nextRecord;
    }
    return out;
}

}  // namespace

TEST(InsertLedgerRecord, PlacesTheEntryInDocumentOrder) {
    struct Case {
        const char* name;
        std::vector<Existing> chain;
        std::string document, reference;
        bool exists;
        std::vector<std::string> after;
    };
    // Debit note 7 against 100 becomes record 5 behind records 2, 3 and 4, and the links then run
    // 2, 3, 5, 4. It goes behind reference 55 because entries of a numbered document keep their
    // order of posting; within DEBIT the reference decides, so 7 lands between 5 and 9.
    const Case cases[] = {
        {"empty chain: the new entry is the head", {}, "100", "", false, {"100/*"}},
        {"smaller than every number: the head, the old head after it",
         {{1, "200"}, {1, "300"}}, "100", "", false, {"100/*", "200/", "300/"}},
        {"a debit note against 100 goes behind every entry of 100",
         {{1, "100"}, {2, "100", "55"}, {1, "200"}}, "100", "7", true, {"100/", "100/55", "100/7*", "200/"}},
        {"a larger number goes to the end", {{1, "100"}, {1, "200"}}, "300", "", false, {"100/", "200/", "300/*"}},
        // Byte order: " DEBIT" sorts after "   100" (blank before "D") and before "100000".
        {"DEBIT among the documents by byte order, within it by debit-note number",
         {{1, "100"}, {3, " DEBIT", "5"}, {3, " DEBIT", "9"}, {1, "100000"}}, " DEBIT", "7", true,
         {"100/", "DEBIT/5", "DEBIT/7*", "DEBIT/9", "100000/"}},
        {"equal debit-note numbers keep the order of posting",
         {{3, " DEBIT", "7"}, {1, "100000"}}, " DEBIT", "7", true, {"DEBIT/7", "DEBIT/7*", "100000/"}},
        {"a first DEBIT entry goes before a six-digit number", {{1, "100000"}}, " DEBIT", "3", false,
         {"DEBIT/3*", "100000/"}},
        {"a short number goes before the DEBIT bucket", {{3, " DEBIT", "3"}}, "100", "", false,
         {"100/*", "DEBIT/3"}},
        {"a void entry between two live ones changes nothing and stays",
         {{1, "100"}, {9, "150"}, {1, "200"}}, "150", "", false, {"100/", "150/*", "150/v", "200/"}},
        {"an invoice number that exists only as a void entry does not exist",
         {{9, "100"}}, "100", "", false, {"100/*", "100/v"}},
        {"a credit note's number exists only as an invoice",
         {{3, "100", "4"}}, "100", "", false, {"100/4", "100/*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VendorStation s;
        Prepare(s, c.chain);
        library::OpenVendorFile(s.ws, 4);
        library::OpenLedgerFile(s.ws, 5);
        // Both files are locked before the vendor is read, so the chain head in v is still current
        // when the entry is linked in.
        s.ws.files.lock(4);
        s.ws.files.lock(5);
        s.ws.files.get(4, 2);
        VendorRecord v = VendorRecord::unpack(s.ws.files.buffer(4).whole());
        // Checked just for whether the document exists; the insert below gets its own search for
        // the place.
        const ChainPlace found = FindLedgerPlace(s.ws, 5, v.firstLedgerRecord, c.document, c.reference);
        EXPECT_EQ(found.exists, c.exists);
        ASSERT_TRUE(LedgerHasRoom(s.ws, 5));
        LedgerRecord entry = ledger("ACME", 3, c.document, 2, 0);
        entry.referenceNumber = c.reference;
        // Changed in memory alone. Finding -3 on file at the end, where Prepare wrote -5, shows
        // that the insert writes the vendor record itself.
        v.balanceOwing = -3;
        const InsertedEntry inserted =
            InsertLedgerRecord(s.ws, {4, 5}, 2, v, entry, DocumentSearch(c.document, c.reference));
        // Closed before the checks, which read the files' bytes from the folder.
        s.ws.files.closeAll();

        // The new entry is appended after the header and the existing entries, wherever it belongs
        // in the chain. The header's count leaves out the header record, so it is one less than
        // this number.
        EXPECT_EQ(inserted.recordNumber, static_cast<int>(c.chain.size()) + 2);
        EXPECT_EQ(LedgerFileHeader::unpack(s.bytes("APBKET.RND")).recordCount, static_cast<int>(c.chain.size()) + 1);
        EXPECT_EQ(Labels(s, inserted.recordNumber), c.after);
        EXPECT_DOUBLE_EQ(s.vendorAt(2).balanceOwing, -3);
    }
}

TEST(InsertLedgerRecord, RefusesAtTheLastRecordNumber) {
    VendorStation s;
    Prepare(s, {});
    // The file holds the records its count claims (sparse), as a full file would.
    s.write("APBKET.RND", LedgerFileHeader{32765}.pack());
    // Extends the file to 32767 records without writing them out, so the count in the header does
    // not exceed what is on file.
    std::filesystem::resize_file(s.path("APBKET.RND"), uintmax_t{32767} * 128);
    library::OpenLedgerFile(s.ws, 5);
    EXPECT_TRUE(LedgerHasRoom(s.ws, 5));   // the next entry is record 32767
    s.ws.files.close(5);
    // With 32766 entries after the header, record 32767 is taken and the next would be 32768, one
    // more than a signed 16-bit number can hold.
    s.write("APBKET.RND", LedgerFileHeader{32766}.pack());
    std::filesystem::resize_file(s.path("APBKET.RND"), uintmax_t{32767} * 128);
    library::OpenLedgerFile(s.ws, 5);
    EXPECT_FALSE(LedgerHasRoom(s.ws, 5));
}
