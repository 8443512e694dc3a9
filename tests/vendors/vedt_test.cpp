// The vendor update program VEDT, run with a scripted keyboard on fixture data folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "support/keys.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using namespace testsupport::keys;
using library::IndexEntry;
using library::ProgramEnd;
using testsupport::screenText;
using testsupport::trimmedRow;

namespace {

// The pointer is the record number in the vendor file. A deleted entry carries it negated, as in
// entry("ACME", -3).
IndexEntry entry(const std::string& key, int pointer) { return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)}; }

void downTimes(platform::ScriptedKeyboard& kb, int n) {
    for (int i = 0; i < n; ++i) kb.key(Down);
}

// Equal neighbours count as unsorted, so this also rules out duplicate keys. A list of no entries
// or one is sorted.
bool sorted(const std::vector<IndexEntry>& entries) {
    for (size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i - 1].key < entries[i].key)) return false;
    return true;
}

// An account record of GLACCTS: number, description, type; the rest blank.
std::string accountRecord(const std::string& number, const std::string& description, char type) {
    // The fields take 6 + 30 + 1 = 37 bytes, and the padding brings the record to the 253 bytes
    // that place the next one.
    return library::PadToWidth(library::PadToWidth(number, 6) + library::PadToWidth(description, 30) + type, 253);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// First use

TEST(VedtFirstRun, SetsUpTheCashVendorOnEmptyFiles) {
    VendorStation s;
    std::string row24;
    // The message is read before the first key is taken, since row 24 has been written over by the
    // time the run ends.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 0) row24 = trimmedRow(s.ws.screen, 24);
    };
    s.keyboard.typeText(" ").escape();
    const ProgramEnd end = s.run();

    EXPECT_NE(row24.find("A vendor 'CASH' has been set up. Press <space> to continue."), std::string::npos) << row24;
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENU");
    EXPECT_EQ(s.ws.state.callerProgram, "VEDT");

    // Record 1 of the vendor file is its header, so the first vendor is record 2.
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("CASH", 2)}));
    EXPECT_EQ(s.bytes("APINDEX.RND").substr(8, 6), "CASH  ");
    // Here the overflow is a header with a count of 0, whereas a merge leaves the file with no
    // bytes at all. Both mean that nothing is waiting.
    EXPECT_EQ(s.bytes("APOVER.RND"), library::IndexFileHeader{0}.pack());
    const std::string vendors = s.bytes("APVEND.RND");
    ASSERT_EQ(vendors.size(), 2u * 280);
    // Two counts of two bytes each, vendors created and vendors active, and 276 blanks fill the
    // 280 bytes.
    EXPECT_EQ(recordOf(vendors, 1, 280), library::PackInt16(1) + library::PackInt16(1) + std::string(276, ' '));
    EXPECT_EQ(recordOf(vendors, 2, 280), VendorRecord::cashVendor("C").pack());
}

// An empty index alone must not start the first-use setup: writing the cash vendor to record 2
// would destroy the vendor stored there.
TEST(VedtFirstRun, NeverOverwritesAVendorFileThatHoldsRecords) {
    VendorStation s;
    // The index was lost, but the vendors are still on file.
    const std::string vendors = vendorFile({VendorRecord::cashVendor("C"), vendor("ACME", "Acme Supplies")});
    s.write("APVEND.RND", vendors);
    s.keyboard.escape();
    s.run();
    EXPECT_EQ(s.bytes("APVEND.RND"), vendors);
    // The index is not rebuilt from the vendor file either; it stays without entries.
    EXPECT_EQ(s.count("APINDEX.RND"), 0);
}

// ---------------------------------------------------------------------------------------
// Leaving

TEST(VedtLeaving, BlankEndOrExitKeyLeaveWithoutAMerge) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"blank code", {"\r"}},
        {"END", {"E", "N", "D", "\r"}},
        {"exit key", {"\x1b"}},
    };
    // Each case gets its own station and folder, so that neither the screen nor the files of one
    // way of leaving carry over to the next.
    for (const Case& c : cases) {
        VendorStation s;
        s.withVendors({vendor("ACME", "Acme Supplies")});
        const std::string index = s.bytes("APINDEX.RND");
        for (const std::string& k : c.keys) s.keyboard.key(k);
        const ProgramEnd end = s.run();
        EXPECT_EQ(end.target, "MENU") << c.name;
        EXPECT_EQ(s.bytes("APINDEX.RND"), index) << c.name;
        // The row keeps its leading blanks, so the text is compared from the first character that
        // is not blank.
        const std::string row = trimmedRow(s.ws.screen, 24);
        EXPECT_EQ(row.substr(row.find_first_not_of(' ')), "Returning to accounts payable menu. Please wait  ...") << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Adding

TEST(VedtAdd, NewVendorGoesToRecordThreeAndOverflowEntryOne) {
    VendorStation s;
    s.keyboard.typeText(" ");   // the cash vendor's message
    addVendorKeys(s.keyboard, "acme", "Acme Supplies");
    bool ranOut = false;
    s.run(&ranOut);   // stops at the next vendor code, before any merge
    ASSERT_TRUE(ranOut);

    // The cash vendor and ACME. The next record is the created count plus 2, one for the header
    // and one to step past the last vendor: 1 + 2 = 3.
    const VendorFileHeader header = s.vendorHeader();
    EXPECT_EQ(header.vendorsCreated, 2);
    EXPECT_EQ(header.activeVendors, 2);
    const VendorRecord added = s.vendorAt(3);
    // The code was typed in lower case; it is stored in capitals and padded to six.
    EXPECT_EQ(added.vendorCode, "ACME  ");
    EXPECT_EQ(added.vendorName, library::PadToWidth("Acme Supplies", 30));
    EXPECT_EQ(added.currencyCode, "C");
    EXPECT_EQ(added.balanceOwing, 0.0);
    EXPECT_EQ(added.firstLedgerRecord, 0);
    // The new entry waits in the overflow while the index still holds CASH alone. Leaving with the
    // exit key would have merged the two and hidden this state.
    EXPECT_EQ(s.bytes("APOVER.RND"), indexFile({entry("ACME", 3)}));
    EXPECT_EQ(s.count("APINDEX.RND"), 1);
    EXPECT_EQ(screenText(s.ws.screen, 1, 15, 6), "ACME  ");
}

TEST(VedtAdd, LeavingMergesTheNewVendorIntoTheIndex) {
    VendorStation s;
    s.withVendors({});
    addVendorKeys(s.keyboard, "ACME", "Acme Supplies");
    s.keyboard.escape();
    s.run();
    // Ordered by code and not by record number: ACME in record 3 comes before CASH in record 2.
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("ACME", 3), entry("CASH", 2)}));
    EXPECT_EQ(s.bytes("APOVER.RND"), "");   // emptied in place
    EXPECT_EQ(s.vendorHeader().activeVendors, 2);
}

// Another workstation adds the same code while this one fills in the form: the save finds
// it under the locks and writes nothing.
TEST(VedtAdd, CodeAddedElsewhereMeanwhileIsRefusedAndNothingWritten) {
    VendorStation s;
    s.withVendors({});
    std::string vendorsBefore, refusal;
    bool added = false;
    // The hook plays the other workstation. It writes when the form is filled in but not yet
    // confirmed, after this station has looked the code up and found it missing.
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        if (!added && row.find("Are the entries correct") != std::string::npos) {
            // Set so that the files are written once. A second write at a later key could cover up
            // something this station had saved.
            added = true;
            s.write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C"), vendor("ACME", "Other station")}));
            s.write("APOVER.RND", indexFile({entry("ACME", 3)}));
            // Taken after the other station's write, so that any difference at the end comes from
            // this station.
            vendorsBefore = s.bytes("APVEND.RND");
        }
        if (row.find("another station") != std::string::npos) refusal = row;
    };
    addVendorKeys(s.keyboard, "ACME", "Acme Supplies");
    s.keyboard.typeText(" ");
    // The script ends without an exit key, so no merge on leaving empties the overflow before it
    // is compared.
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    EXPECT_NE(refusal.find("This vendor code was added at another station."), std::string::npos);
    EXPECT_EQ(s.bytes("APVEND.RND"), vendorsBefore);   // no second record, no raised count
    EXPECT_EQ(s.bytes("APOVER.RND"), indexFile({entry("ACME", 3)}));
}

TEST(VedtAdd, FullVendorFileRefusesBeforeTheForm) {
    VendorStation s;
    s.withVendors({});
    VendorFileHeader full = s.vendorHeader();
    // An index entry holds its record number in 16 bits with a sign, which ends at 32767, and
    // 32766 + 2 is one too many.
    full.vendorsCreated = 32766;   // the next record would be 32768
    std::string vendors = s.bytes("APVEND.RND");
    vendors.replace(0, 280, full.pack());
    s.write("APVEND.RND", vendors);
    // The file holds the records its count claims (sparse), as a full file would.
    std::filesystem::resize_file(s.folder.file("APVEND.RND"), uintmax_t{32767} * 280);
    vendors = s.bytes("APVEND.RND");
    std::string row24;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Five keys are N, E, W, Enter and the y that asks for the vendor to be added. The refusal
        // has to be up at that point, with no form opened.
        if (consumed == 5) row24 = trimmedRow(s.ws.screen, 24);
    };
    s.keyboard.typeText("NEW").enter().typeText("y").typeText(" ").escape();
    s.run();
    EXPECT_NE(row24.find("The vendor file is full. No vendor can be added."), std::string::npos) << row24;
    EXPECT_EQ(s.bytes("APVEND.RND"), vendors);
    // Not even an overflow header was written.
    EXPECT_EQ(s.bytes("APOVER.RND"), "");
}

// The lookup and the first check for room have passed by the time the count rises, so the save has
// to check the count again.
TEST(VedtAdd, FileFilledElsewhereDuringTheFormRefusesTheSave) {
    VendorStation s;
    s.withVendors({});
    std::string vendorsBefore;
    bool filled = false;
    s.keyboard.beforeKey = [&](size_t) {
        if (!filled && trimmedRow(s.ws.screen, 24).find("Are the entries correct") != std::string::npos) {
            filled = true;
            VendorFileHeader h = s.vendorHeader();
            h.vendorsCreated = 32766;
            std::string v = s.bytes("APVEND.RND");
            v.replace(0, 280, h.pack());
            s.write("APVEND.RND", v);
            // The file as the other station left it, count included. Comparing with it shows that
            // the save neither raised the count nor added a record.
            vendorsBefore = v;
        }
    };
    addVendorKeys(s.keyboard, "NEW", "New One");
    s.keyboard.typeText(" ").escape();
    s.run();
    EXPECT_EQ(s.bytes("APVEND.RND"), vendorsBefore);
    // The index still holds the cash vendor alone, so leaving had nothing new to merge.
    EXPECT_EQ(s.count("APINDEX.RND"), 1);
}

TEST(VedtAdd, TheLastLineDependsOnTheCountry) {
    struct Case {
        const char* country;
        std::string typed;         // typed on the last line
        std::string comment;       // bytes 196-225 stored
    };
    // With U the last line is a free comment of 30 characters. With C it takes a tax number,
    // stored at the right end of the same 30 bytes: 20 blanks and 10 characters.
    const Case cases[] = {
        {"U", "Thirty characters of a comment", "Thirty characters of a comment"},
        {"C", "123456789R", std::string(20, ' ') + "123456789R"},
    };
    for (const Case& c : cases) {
        library::SharedState state = VendorStation::defaultTestState();
        state.countryCode = c.country;
        VendorStation s(state);
        s.withVendors({});
        // The y accepts adding the vendor, and End goes straight to the last line, so the case
        // does not depend on how many lines the form has for that country.
        s.keyboard.typeText("ACME").enter().typeText("y").key(End).typeText(c.typed).enter();
        s.keyboard.typeText("y").escape();
        s.run();
        const VendorRecord v = s.vendorAt(3);
        EXPECT_EQ(v.comment, c.comment) << c.country;
        EXPECT_EQ(v.currencyCode, c.country) << c.country;
        // Row 18 is a form line only with a tax number.
        EXPECT_EQ(screenText(s.ws.screen, 18, 3, 10), std::string(c.country) == "C" ? "GST Number" : std::string(10, '\xCD'))
            << c.country;
    }
}

// ---------------------------------------------------------------------------------------
// Changing

TEST(VedtChange, EditedFieldsAreWrittenAndPostedFieldsKept) {
    VendorStation s;
    VendorRecord acme = vendor("ACME", "Acme Supplies");
    // These values are not typed on the form, so they have to come through the rewriting of the
    // record. -99.5 is exact in binary and can be compared with ==.
    acme.balanceOwing = -99.5;
    acme.firstLedgerRecord = 7;
    acme.purchaseRecordThisYear = 4;
    acme.netDays = 30;
    s.withVendors({acme});
    const std::string index = s.bytes("APINDEX.RND");

    std::string shownName, shownNetDays;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Five keys are the four letters of ACME and Enter.
        if (consumed == 5) {   // the option list is waiting
            shownName = screenText(s.ws.screen, 3, 37, 13);
            shownNetDays = screenText(s.ws.screen, 13, 36, 3);
        }
    };
    s.keyboard.typeText("ACME").enter().typeText("1");
    // Tab clears the field first; without it the new name would be typed into the old one. Enter
    // then moves on to the next line, from which the steps down are counted.
    s.keyboard.typeText("\t").typeText("Acme Ltd").enter();   // the name, cleared and retyped
    downTimes(s.keyboard, 4);                                  // to the telephone line
    s.keyboard.typeText("555-1234").enter();
    downTimes(s.keyboard, 6);                                  // to the currency line
    s.keyboard.typeText("b");                                  // anything but C is U.S. funds
    // The first escape closes the form, the y confirms the entries, and the second escape leaves
    // the program.
    s.keyboard.escape().typeText("y").escape();
    s.run();

    EXPECT_EQ(shownName, "Acme Supplies");
    EXPECT_EQ(shownNetDays, " 30");
    const VendorRecord v = s.vendorAt(3);
    EXPECT_EQ(v.vendorName, library::PadToWidth("Acme Ltd", 30));
    // The number is set to the right of a field of 14: six blanks and eight characters.
    EXPECT_EQ(v.telephone, "      555-1234");
    EXPECT_EQ(v.currencyCode, "U");
    EXPECT_EQ(v.balanceOwing, -99.5);
    EXPECT_EQ(v.firstLedgerRecord, 7);
    EXPECT_EQ(v.purchaseRecordThisYear, 4);
    EXPECT_EQ(v.netDays, 30);
    // Nothing added or deleted: no merge on leaving.
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
}

// A vendor has net days or a due day but not both. When both are set the net days stay and the due
// day goes back to 0, whichever was typed last.
TEST(VedtChange, NetDaysAndDueDayExcludeEachOtherWhicheverLineWasLeft) {
    struct Case {
        const char* name;
        int netDays;             // on file
        // Each script starts on the first line of the form, where choosing option 1 leaves the
        // cursor. From there 11 steps down reach the due day.
        std::function<void(platform::ScriptedKeyboard&)> keys;   // from the first line
        int storedNet;
        int storedDue;
        int beeps;
    };
    const Case cases[] = {
        {"due day typed while net days are set", 30,
         [](platform::ScriptedKeyboard& kb) { downTimes(kb, 11); kb.typeText("15").enter(); }, 30, 0, 0},
        {"net days typed after the due day", 0,
         [](platform::ScriptedKeyboard& kb) {
             downTimes(kb, 11);
             // Enter moves from the due day to the line below, so two steps up pass it and reach
             // the net days. The 30 gets no Enter: closing the form from that line has to accept
             // it too.
             kb.typeText("15").enter().key(Up).key(Up).typeText("30");   // leaves from the net days line
         },
         30, 0, 0},
        {"a due day above 31 is refused and edited again", 0,
         [](platform::ScriptedKeyboard& kb) { downTimes(kb, 11); kb.typeText("40").enter().typeText("20").enter(); }, 0,
         20, 1},
    };
    for (const Case& c : cases) {
        VendorStation s;
        VendorRecord acme = vendor("ACME", "Acme Supplies");
        acme.netDays = static_cast<int16_t>(c.netDays);
        s.withVendors({acme});
        s.keyboard.typeText("ACME").enter().typeText("1");
        c.keys(s.keyboard);
        s.keyboard.escape().typeText("y").escape();
        s.run();
        const VendorRecord v = s.vendorAt(3);
        EXPECT_EQ(v.netDays, c.storedNet) << c.name;
        EXPECT_EQ(v.dueDayOfMonth, c.storedDue) << c.name;
        // Only the due day of 40 beeps. Clearing a due day in favour of the net days makes no
        // sound.
        EXPECT_EQ(s.ws.screen.beeps(), c.beeps) << c.name;
    }
}

TEST(VedtChange, ExpenseAccountMustBeAPostingAccount) {
    VendorStation s;
    s.withVendors({vendor("ACME", "Acme Supplies")});
    // Record 1 of the account file is its header, so the two accounts are records 2 and 3.
    s.write("GLINDEX.RND", indexFile({entry("5000", 2), entry("5100", 3)}));
    s.write("GLACCTS.RND", library::PadToWidth(library::PackInt16(2) + library::PackInt16(2), 253) +
                               accountRecord("5000", "Expenses", 'H') + accountRecord("5100", "Office supplies", 'R'));
    std::string refusal, description;
    // Both texts are caught while they stand on the screen: the refusal when it appears, the
    // description when the form is complete and waits for confirmation.
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        if (row.find("posting account") != std::string::npos) refusal = row;
        if (trimmedRow(s.ws.screen, 24).find("Are the entries correct") != std::string::npos)
            description = screenText(s.ws.screen, 16, 45, 15);
    };
    s.keyboard.typeText("ACME").enter().typeText("1");
    downTimes(s.keyboard, 13);
    // The space answers the refusal. The cursor is then still on the account line, where the Tab
    // below clears 5000 before 5100 is typed.
    s.keyboard.typeText("5000").enter().typeText(" ");       // a heading account: refused
    s.keyboard.typeText("\t").typeText("5100").enter();      // a posting account
    s.keyboard.escape().typeText("y").escape();
    s.run();
    EXPECT_NE(refusal.find("This is not a posting account"), std::string::npos);
    EXPECT_EQ(description, "Office supplies");
    // The stored account is the second one typed, padded to six; nothing of the refused 5000
    // remains.
    EXPECT_EQ(s.vendorAt(3).expenseAccount, "5100  ");
    EXPECT_GE(s.ws.screen.beeps(), 1);
}

// ---------------------------------------------------------------------------------------
// Deleting

TEST(VedtDelete, RefusedWhileTheLedgerChainHasABalance) {
    VendorStation s;
    VendorRecord acme = vendor("ACME", "Acme Supplies");
    acme.balanceOwing = 0;        // the chain decides, not the running balance
    acme.firstLedgerRecord = 2;
    s.withVendors({acme});
    // The chain runs through records 2, 3 and 4 and ends at the link 0. It leaves -100 + 60 = -40
    // open. Counting the void 40 would bring it to 0 and let the deletion through.
    s.write("APBKET.RND", ledgerFile({ledger("ACME", 1, "100", -100.0, 3), ledger("ACME", 2, "100", 60.0, 4),
                                      ledger("ACME", 9, "100", 40.0, 0)}));   // the void record does not count
    const std::string index = s.bytes("APINDEX.RND");
    std::string row24;
    int beepsAtMessage = -1;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // Seven keys are ACME, Enter, the 2 for delete and the y that confirms it, so this is the
        // screen just before the space.
        if (consumed == 7) {
            row24 = trimmedRow(s.ws.screen, 24);
            beepsAtMessage = s.ws.screen.beeps();
        }
    };
    s.keyboard.typeText("ACME").enter().typeText("2").typeText("y").typeText(" ").escape();
    s.run();
    EXPECT_NE(row24.find("This vendor code is still active.  Press <space> to continue."), std::string::npos) << row24;
    EXPECT_EQ(beepsAtMessage, 1);
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
    // CASH and ACME both still count as active.
    EXPECT_EQ(s.vendorHeader().activeVendors, 2);
}

TEST(VedtDelete, SettledVendorIsMarkedAndMergedAway) {
    VendorStation s;
    VendorRecord acme = vendor("ACME", "Acme Supplies");
    acme.firstLedgerRecord = 2;
    s.withVendors({acme});
    // Cents that do not add up to exactly 0 in binary still leave nothing open.
    s.write("APBKET.RND", ledgerFile({ledger("ACME", 1, "100", -100.10, 3), ledger("ACME", 2, "100", 50.05, 4),
                                      ledger("ACME", 2, "100", 50.05, 5), ledger("ACME", 9, "100", -30.0, 0)}));
    std::vector<IndexEntry> marked;
    VendorFileHeader header;
    // The mark has to be read here, because the merge on leaving drops the entry from the index.
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed == 7) {   // back at the vendor code, before the merge on leaving
            marked = s.entries("APINDEX.RND");
            header = s.vendorHeader();
        }
    };
    s.keyboard.typeText("ACME").enter().typeText("2").typeText("y").escape();
    s.run();
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].key, "ACME  ");
    // Deleting negates the record number and leaves the key, so the entry keeps its place in the
    // order until a merge removes it.
    EXPECT_EQ(marked[0].recordPointer, -3);
    EXPECT_EQ(header.activeVendors, 1);
    // The created count does not fall with the active one. The next vendor's record number comes
    // from it, so lowering it would give out a record already in use.
    EXPECT_EQ(header.vendorsCreated, 2);
    EXPECT_EQ(s.vendorAt(3).vendorCode, "ACME  ");   // the record itself stays

    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("CASH", 2)}));
    EXPECT_EQ(s.vendorHeader().activeVendors, 1);
}

TEST(VedtDelete, PurchaseHistoryQuestionCanStopTheDeletion) {
    VendorStation s;
    VendorRecord acme = vendor("ACME", "Acme Supplies");
    // A figure for last year is enough to bring up a second question after the first y, even with
    // no ledger records.
    acme.purchaseRecordLastYear = 5;
    s.withVendors({acme});
    const std::string index = s.bytes("APINDEX.RND");
    std::string question;
    s.keyboard.beforeKey = [&](size_t consumed) {
        // The y confirming the deletion was the seventh key, so the question about the history is
        // waiting for the n.
        if (consumed == 7) question = trimmedRow(s.ws.screen, 24);
    };
    s.keyboard.typeText("ACME").enter().typeText("2").typeText("y").typeText("n").escape();
    s.run();
    EXPECT_NE(question.find("Purchase history will be lost. Continue (y/n)?"), std::string::npos) << question;
    EXPECT_EQ(s.bytes("APINDEX.RND"), index);
}

// A vendor added in this run lives in the overflow and the program's list until the merge:
// deleting it marks both, so that stepping through the codes no longer offers it.
TEST(VedtDelete, VendorFoundInTheOverflowIsMarkedThereAndInTheList) {
    VendorStation s;
    s.withVendors({vendor("ACME", "Acme Supplies")});
    std::string lastOffered;
    s.keyboard.beforeKey = [&](size_t) {
        // One key remaining means that Previous has been handled and the exit key is next, so row
        // 24 shows the code that was offered.
        if (s.keyboard.remaining() == 1) lastOffered = screenText(s.ws.screen, 24, 31, 4);
    };
    addVendorKeys(s.keyboard, "ZED", "Zed Trading");
    s.keyboard.typeText("ZED").enter().typeText("2").typeText("y");
    // From an empty code, Previous goes to the last code in order. That would be ZED if its entry
    // in the list were not marked; CASH is the next one back.
    s.keyboard.key(Previous).escape();   // the last code in key order, then leave
    s.run();
    EXPECT_EQ(lastOffered, "CASH");
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("ACME", 3), entry("CASH", 2)}));
    EXPECT_EQ(s.bytes("APOVER.RND"), "");
    EXPECT_EQ(s.vendorHeader().activeVendors, 2);
    // ZED's record stays in the vendor file, so three vendors were created although two are
    // active.
    EXPECT_EQ(s.vendorHeader().vendorsCreated, 3);
}

// While the deletion is being confirmed, another workstation merges (ZED moves into the
// index) and then adds YAK, whose entry takes ZED's old place in the overflow. The entry
// is checked under its lock, so YAK is left alone and ZED is looked up again.
TEST(VedtDelete, OverflowEntryThatMovedMeanwhileIsLookedUpAgain) {
    VendorStation s;
    s.withVendors({vendor("ACME", "Acme Supplies")});
    bool merged = false;
    std::vector<IndexEntry> index, overflow;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        // At this question the program has already found ZED as entry 1 of the overflow, pointing
        // to record 4. From here on that place belongs to YAK and record 5.
        if (!merged && row.find("Are you certain") != std::string::npos) {
            merged = true;
            s.write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C"), vendor("ACME", "Acme Supplies"),
                                              vendor("ZED", "Zed Trading"), vendor("YAK", "Yak Imports")}));
            s.write("APINDEX.RND", indexFile({entry("ACME", 3), entry("CASH", 2), entry("ZED", 4)}));
            s.write("APOVER.RND", indexFile({entry("YAK", 5)}));
        }
        // The files are read again at each vendor code prompt after the switch, so the last
        // reading shows them once the deletion is done.
        if (merged && row.find("Enter vendor code") != std::string::npos) {
            index = s.entries("APINDEX.RND");
            overflow = s.entries("APOVER.RND");
        }
    };
    addVendorKeys(s.keyboard, "ZED", "Zed Trading");
    s.keyboard.typeText("ZED").enter().typeText("2").typeText("y");
    // No exit key is typed: a merge on leaving would drop the marked ZED and move YAK out of the
    // overflow.
    bool ranOut = false;
    s.run(&ranOut);
    ASSERT_TRUE(ranOut);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[2].key, "ZED   ");
    EXPECT_EQ(index[2].recordPointer, -4);
    ASSERT_EQ(overflow.size(), 1u);
    EXPECT_EQ(overflow[0].key, "YAK   ");
    EXPECT_EQ(overflow[0].recordPointer, 5);
    // The other station left four active vendors, and deleting ZED takes one away.
    EXPECT_EQ(s.vendorHeader().activeVendors, 3);
}

// Another workstation deletes the vendor while this one asks for the confirmation: the
// entry is already marked, so the live count is not lowered a second time.
TEST(VedtDelete, VendorDeletedElsewhereMeanwhileIsNotCountedTwice) {
    VendorStation s;
    s.withVendors({vendor("ACME", "Acme Supplies")});
    bool deleted = false;
    std::string message;
    s.keyboard.beforeKey = [&](size_t) {
        const std::string row = trimmedRow(s.ws.screen, 24);
        if (!deleted && row.find("Are you certain") != std::string::npos) {
            deleted = true;
            // The last argument is the active count, already lowered to 1 for the cash vendor
            // alone.
            s.write("APVEND.RND", vendorFile({VendorRecord::cashVendor("C"), vendor("ACME", "Acme Supplies")}, 1));
            s.write("APINDEX.RND", indexFile({entry("ACME", -3), entry("CASH", 2)}));
        }
        if (row.find("no longer on file") != std::string::npos) message = row;
    };
    // The deletion is confirmed after the other station's has taken effect, so the extra space
    // answers the message that the vendor is gone.
    s.keyboard.typeText("ACME").enter().typeText("2").typeText("y").typeText(" ").escape();
    s.run();
    EXPECT_NE(message.find("This vendor code is no longer on file."), std::string::npos);
    EXPECT_EQ(s.vendorHeader().activeVendors, 1);
    // The entry marked by the other station is dropped by this station's merge on leaving.
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("CASH", 2)}));
}

// ---------------------------------------------------------------------------------------
// The merge

TEST(VedtMerge, OnLeavingTheIndexIsSortedAndDeletedEntriesAreGone) {
    VendorStation s;
    std::vector<VendorRecord> records = {VendorRecord::cashVendor("C"), vendor("DELTA", "Deleted before"),
                                         vendor("MIKE", "Mike's")};
    s.write("APVEND.RND", vendorFile(records, 9));   // a wrong live count: the merge sets it
    // DELTA starts out deleted, so the merge has to drop an entry marked before this run as well
    // as those marked during it.
    s.write("APINDEX.RND", indexFile({entry("CASH", 2), entry("DELTA", -3), entry("MIKE", 4)}));
    // Added out of order on purpose, as records 5 to 8: BRAVO, ZULU, ECHO, ALPHA. The merge has to
    // sort the overflow and not merely append it.
    addVendorKeys(s.keyboard, "BRAVO", "Bravo");
    addVendorKeys(s.keyboard, "ZULU", "Zulu");
    addVendorKeys(s.keyboard, "ECHO", "Echo");
    addVendorKeys(s.keyboard, "ALPHA", "Alpha");
    // MIKE's entry is marked in the index and ECHO's in the overflow, so the merge meets deleted
    // entries in both files.
    s.keyboard.typeText("MIKE").enter().typeText("2").typeText("y");   // from the index
    s.keyboard.typeText("ECHO").enter().typeText("2").typeText("y");   // from the overflow
    s.keyboard.escape();
    const ProgramEnd end = s.run();
    EXPECT_EQ(end.target, "MENU");

    const std::vector<IndexEntry> index = s.entries("APINDEX.RND");
    EXPECT_EQ(s.bytes("APINDEX.RND"),
              indexFile({entry("ALPHA", 8), entry("BRAVO", 5), entry("CASH", 2), entry("ZULU", 6)}));
    EXPECT_TRUE(sorted(index));
    EXPECT_EQ(s.bytes("APOVER.RND"), "");
    EXPECT_EQ(s.vendorHeader().activeVendors, static_cast<int>(index.size()));
    // Three vendors on file and four added make 7, deleted ones included.
    EXPECT_EQ(s.vendorHeader().vendorsCreated, 7);
}

TEST(VedtMerge, AtTwoHundredOverflowEntriesTheMergeRunsAtOnce) {
    VendorStation s;
    s.withVendors({});
    // Another workstation has added 199 vendors since this one started.
    std::vector<VendorRecord> records{VendorRecord::cashVendor("C")};
    std::vector<IndexEntry> overflow;
    // Counting down puts the overflow in reverse order of code, so the merge has to sort it.
    for (int i = 199; i >= 1; --i) {
        char code[8];
        std::snprintf(code, sizeof code, "V%03d", i);
        records.push_back(vendor(code, code));
        // The vendor has just been appended, and the header takes record 1, so its record is the
        // size plus 1: V199 is record 3 and V001 record 201.
        overflow.push_back(entry(code, static_cast<int>(records.size()) + 1));
    }
    bool written = false;
    s.keyboard.beforeKey = [&](size_t) {
        // The 199 vendors are written at the first key, after start-up. Had they been there
        // earlier, the merge at start-up would have taken them and NEW would be the first entry
        // instead of the two hundredth.
        if (written) return;
        written = true;
        s.write("APVEND.RND", vendorFile(records));
        s.write("APOVER.RND", indexFile(overflow));
    };
    addVendorKeys(s.keyboard, "NEW", "The two hundredth");
    bool ranOut = false;
    s.run(&ranOut);   // stops at the next vendor code: the merge has already run
    ASSERT_TRUE(ranOut);

    EXPECT_EQ(s.bytes("APOVER.RND"), "");
    const std::vector<IndexEntry> index = s.entries("APINDEX.RND");
    // CASH, the 199 vendors of the other station and NEW.
    ASSERT_EQ(index.size(), 201u);
    EXPECT_TRUE(sorted(index));
    EXPECT_EQ(index[0].key, "CASH  ");
    EXPECT_EQ(index[1].key, "NEW   ");
    // 200 vendors had been created, so the new one went to record 200 + 2 = 202.
    EXPECT_EQ(index[1].recordPointer, 202);
    EXPECT_EQ(index[2].key, "V001  ");
    EXPECT_EQ(index[2].recordPointer, 201);
    EXPECT_EQ(s.vendorHeader().activeVendors, 201);
}

TEST(VedtMerge, StartUpMergesWhatAnotherRunLeftInTheOverflow) {
    VendorStation s;
    s.withVendors({vendor("ACME", "Acme Supplies"), vendor("BETA", "Beta")});
    // The fixture indexes all its vendors, so the index is cut back to CASH to leave ACME and BETA
    // known to the overflow alone.
    s.write("APINDEX.RND", indexFile({entry("CASH", 2)}));
    // The entry with the deletion mark as its key is dropped although its pointer is positive, so
    // a merge that looked only at the sign would keep it.
    s.write("APOVER.RND", indexFile({entry("BETA", 4), entry("*@*@*@", 5), entry("ACME", 3)}));
    // The exit key is the only one typed. This run adds and deletes nothing itself, so the merge
    // is owed to what it found in the overflow.
    s.keyboard.escape();
    s.run();
    EXPECT_EQ(s.bytes("APINDEX.RND"), indexFile({entry("ACME", 3), entry("BETA", 4), entry("CASH", 2)}));
    EXPECT_EQ(s.bytes("APOVER.RND"), "");
    EXPECT_EQ(s.vendorHeader().activeVendors, 3);
}
