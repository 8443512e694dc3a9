// The vendor file and payables ledger layouts against their exact bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

using namespace vendors;

namespace {

// Little-endian bytes of an IEEE value or integer, built independently of the code under test.
template <class T>
std::string le(T value) {
    // The bytes are copied as the machine holds them, so they are little-endian on a little-endian
    // host. The type fixes the width: le<int16_t>(10) gives two bytes, where a plain le(10) would
    // give the four of an int.
    std::string out(sizeof(T), '\0');
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

// Positions count from 1, as in the layout comments, so at(r, 7, 30) takes offsets 6 to 35. A
// length running past the end is cut short by substr, which then shows up as a mismatch.
std::string at(const std::string& record, int position, int length) {
    return record.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

// Neighbouring fields mostly hold different values, so two swapped fields change the bytes. Text
// is left shorter than its field to bring out the padding, and 517 (0x0205) has two unlike bytes,
// so a wrong byte order shows as well.
VendorRecord sampleVendor() {
    VendorRecord v;
    v.vendorCode = "ACME";
    v.vendorName = "Acme Supplies";
    v.addressLine1 = "12 Main Street";
    v.addressLine2 = "Suite 4";
    v.addressLine3 = "Springfield";
    v.postalCode = "K1A 0B1";
    v.telephone = "555-1234   ";
    v.contactName = "Pat";
    v.discountPercent = 2.5f;
    v.discountDays = 10;
    v.netDays = 30;
    v.dueDayOfMonth = 0;
    v.currencyCode = "C";
    v.comment = "Pays late";
    v.balanceOwing = -1234.56;
    v.firstLedgerRecord = 517;
    v.purchaseRecordLastYear = 3;
    v.purchaseRecordThisYear = -2;
    v.purchaseRecordNextYear = 300;
    v.expenseAccount = "5100";
    v.faxNumber = "555-9999";
    v.purchaseOrderLink = 0;
    v.reserved23 = 7;
    // 65536 does not fit 16 bits: a field narrowed to two bytes would store 0 here.
    v.reserved24 = 65536;
    v.reserved25 = -1;
    return v;
}

}  // namespace

// The checked ranges follow one another without a gap from byte 1 to byte 280. A field that
// changes width moves those behind it, so the first failing line points to the place where the
// layout broke.
TEST(VendorRecordLayout, EveryFieldAtItsBytes) {
    const std::string r = sampleVendor().pack();
    ASSERT_EQ(r.size(), 280u);
    EXPECT_EQ(at(r, 1, 6), "ACME  ");
    EXPECT_EQ(at(r, 7, 30), "Acme Supplies                 ");
    EXPECT_EQ(at(r, 37, 30), "12 Main Street                ");
    EXPECT_EQ(at(r, 67, 30), "Suite 4                       ");
    EXPECT_EQ(at(r, 97, 30), "Springfield                   ");
    EXPECT_EQ(at(r, 127, 14), "K1A 0B1       ");
    EXPECT_EQ(at(r, 141, 14), "      555-1234");   // trailing blanks dropped, right-justified
    EXPECT_EQ(at(r, 155, 30), "Pat" + std::string(27, ' '));
    EXPECT_EQ(at(r, 185, 4), le(2.5f));
    EXPECT_EQ(at(r, 189, 2), le<int16_t>(10));
    EXPECT_EQ(at(r, 191, 2), le<int16_t>(30));
    EXPECT_EQ(at(r, 193, 2), le<int16_t>(0));
    EXPECT_EQ(at(r, 195, 1), "C");
    EXPECT_EQ(at(r, 196, 30), "Pays late" + std::string(21, ' '));
    EXPECT_EQ(at(r, 226, 8), le(-1234.56));
    EXPECT_EQ(at(r, 234, 2), le<int16_t>(517));
    EXPECT_EQ(at(r, 236, 2), le<int16_t>(3));
    EXPECT_EQ(at(r, 238, 2), le<int16_t>(-2));
    EXPECT_EQ(at(r, 240, 2), le<int16_t>(300));
    EXPECT_EQ(at(r, 242, 6), "5100  ");
    EXPECT_EQ(at(r, 248, 14), "555-9999      ");
    EXPECT_EQ(at(r, 262, 2), le<int16_t>(0));
    EXPECT_EQ(at(r, 264, 2), le<int16_t>(7));
    EXPECT_EQ(at(r, 266, 4), le<int32_t>(65536));
    EXPECT_EQ(at(r, 270, 4), le<int32_t>(-1));
    // Filler that brings the fields, which end at byte 273, up to the record length of 280.
    EXPECT_EQ(at(r, 274, 7), std::string(7, ' '));
}

// Unpacked text keeps its full field width, so "ACME" comes back as "ACME  " and the telephone
// stays right-justified. That is why the final check compares packed bytes and not the two
// structs, whose text differs.
TEST(VendorRecordLayout, UnpackReadsWhatPackWroteAndKeepsWidths) {
    VendorRecord v = sampleVendor();
    const VendorRecord back = VendorRecord::unpack(v.pack());
    EXPECT_EQ(back.vendorCode, "ACME  ");
    EXPECT_EQ(back.telephone, "      555-1234");
    EXPECT_EQ(back.discountPercent, 2.5f);
    EXPECT_EQ(back.balanceOwing, -1234.56);
    EXPECT_EQ(back.reserved25, -1);
    // A record read back packs to the same bytes.
    EXPECT_EQ(back.pack(), v.pack());
}

// Builds the expected record in field order and compares it whole, so a wrong length fails too.
// Blank applies to text alone: numeric fields hold binary zeros, not spaces.
TEST(VendorRecordLayout, CashVendorIsBlankButForCodeNameAndCurrency) {
    const std::string r = VendorRecord::cashVendor("U").pack();
    std::string expected = "CASH  " + std::string("This is a cash vendor.") + std::string(8, ' ');
    // Three address lines, the postal code, the telephone and the contact name, in that order.
    expected += std::string(30 * 3 + 14 + 14 + 30, ' ');
    expected += le(0.0f) + le<int16_t>(0) + le<int16_t>(0) + le<int16_t>(0);
    expected += "U" + std::string(30, ' ') + le(0.0);
    expected += le<int16_t>(0) + le<int16_t>(0) + le<int16_t>(0) + le<int16_t>(0);
    expected += std::string(6 + 14, ' ') + le<int16_t>(0) + le<int16_t>(0) + le<int32_t>(0) + le<int32_t>(0);
    expected += std::string(7, ' ');
    EXPECT_EQ(r, expected);
}

// For C and B the 30 bytes are split into 20 of comment and 10 of tax number, each cut or padded
// to fit: "123456789RT" is stored as "123456789R". For U the comment takes the full 30, the tax
// number passed in is not stored and reads back as empty. Leading blanks of the comment go before
// it is cut, which leaves more of its text.
TEST(VendorRecordLayout, CommentAndTaxNumberByCountry) {
    struct Case {
        const char* country;
        const char* comment;
        const char* tax;
        const char* stored;     // bytes 196-225
        const char* shownComment;
        const char* shownTax;
    };
    const Case cases[] = {
        {"C", "   Leading blanks go", "123456789RT", "Leading blanks go   123456789R", "Leading blanks go   ", "123456789R"},
        {"B", "A comment longer than twenty", "GB123", "A comment longer thaGB123     ", "A comment longer tha", "GB123     "},
        {"U", "  A U.S. comment may use all thirty", "ignored", "A U.S. comment may use all thi", "A U.S. comment may use all thi", ""},
    };
    for (const Case& c : cases) {
        VendorRecord v;
        v.setComment(c.country, c.comment, c.tax);
        EXPECT_EQ(at(v.pack(), 196, 30), c.stored) << c.country;
        EXPECT_EQ(v.commentText(c.country), c.shownComment) << c.country;
        EXPECT_EQ(v.taxNumber(c.country), c.shownTax) << c.country;
    }
}

// The slot of bank n starts at byte 5 + 4(n - 1), so bank 4 is at 17 and the slots end at byte 20.
// Banks 1 and 3 are left unset to show that a missing number is written as four blanks.
TEST(VendorFileHeaderLayout, CountsAndChequeSlotOfEachBank) {
    VendorFileHeader h;
    h.vendorsCreated = 300;
    h.activeVendors = 297;
    h.lastChequeNumber(2).lastNumber = 10457.0f;
    h.lastChequeNumber(4).lastNumber = 88.0f;
    const std::string r = h.pack();
    ASSERT_EQ(r.size(), 280u);
    EXPECT_EQ(at(r, 1, 2), le<int16_t>(300));
    EXPECT_EQ(at(r, 3, 2), le<int16_t>(297));
    EXPECT_EQ(at(r, 5, 4), "    ");          // bank 1: none issued yet
    EXPECT_EQ(at(r, 9, 4), le(10457.0f));    // bank 2
    EXPECT_EQ(at(r, 13, 4), "    ");         // bank 3
    EXPECT_EQ(at(r, 17, 4), le(88.0f));      // bank 4, the payroll bank
    EXPECT_EQ(at(r, 21, 260), std::string(260, ' '));

    const VendorFileHeader back = VendorFileHeader::unpack(r);
    EXPECT_EQ(back, h);
    // Four blanks must come back as no value; read as a float they would give a number that was
    // never issued.
    EXPECT_FALSE(back.lastChequeNumber(1).lastNumber.has_value());
    EXPECT_EQ(back.lastChequeNumber(2).lastNumber, 10457.0f);
}

// A header that is read, changed and written again must keep bytes it has no field for. The 'x'
// filler differs from the blanks a new header gets, so dropping it would show.
TEST(VendorFileHeaderLayout, BytesPastTheSlotsSurviveARewrite) {
    std::string record = le<int16_t>(5) + le<int16_t>(4) + le(1.0f) + "    " + le(0.0f) + "    ";
    record += std::string(260, 'x');
    VendorFileHeader h = VendorFileHeader::unpack(record);
    EXPECT_EQ(h.lastChequeNumber(3).lastNumber, 0.0f);   // a zero is an issued number, not blanks
    h.activeVendors = 3;
    const std::string again = h.pack();
    EXPECT_EQ(at(again, 3, 2), le<int16_t>(3));
    // Everything from byte 5 on is compared, so the slots must also survive: blank ones stay
    // blank, and the zero in bank 3 stays four zero bytes.
    EXPECT_EQ(again.substr(4), record.substr(4));
}

// Checks the 128 bytes without a gap, as for the vendor record. Document and reference numbers are
// right-justified in six bytes while the other text is left-justified, so "4711" is stored as "
// 4711".
TEST(LedgerRecordLayout, EveryFieldAtItsBytes) {
    LedgerRecord l;
    l.vendorCode = "ACME";
    l.vendorCode2 = "ACME";
    l.division = "01";
    l.profitCentre = "02";
    l.currencyCode = "C";
    l.entryDate = "950315";
    l.entryType = 2;
    l.documentNumber = "4711";
    l.purchaseOrder = "PO77";
    // Trailing blanks are dropped before justifying; otherwise the field would hold " 123  " and
    // not "   123".
    l.referenceNumber = "123  ";
    l.amount = 250.75;
    l.amount2 = 0;
    l.comment = "DISCOUNT TAKEN $5";
    l.reserved14 = "";
    l.discountAmount = 5.0;
    l.nextRecord = 1234;
    l.discountPercent = 2.0f;
    l.discountDays = 10;
    l.netDays = 30;
    l.dueDayOfMonth = 15;
    const std::string r = l.pack();
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(at(r, 1, 6), "ACME  ");
    EXPECT_EQ(at(r, 7, 6), "ACME  ");
    EXPECT_EQ(at(r, 13, 2), "01");
    EXPECT_EQ(at(r, 15, 2), "02");
    EXPECT_EQ(at(r, 17, 3), "C  ");
    EXPECT_EQ(at(r, 20, 6), "950315");
    EXPECT_EQ(at(r, 26, 2), le<int16_t>(2));
    EXPECT_EQ(at(r, 28, 6), "  4711");
    EXPECT_EQ(at(r, 34, 7), "PO77   ");
    EXPECT_EQ(at(r, 41, 6), "   123");
    EXPECT_EQ(at(r, 47, 8), le(250.75));
    EXPECT_EQ(at(r, 55, 8), le(0.0));
    EXPECT_EQ(at(r, 63, 30), "DISCOUNT TAKEN $5" + std::string(13, ' '));
    EXPECT_EQ(at(r, 93, 3), "   ");
    EXPECT_EQ(at(r, 96, 8), le(5.0));
    EXPECT_EQ(at(r, 104, 2), le<int16_t>(1234));
    EXPECT_EQ(at(r, 106, 4), le(2.0f));
    EXPECT_EQ(at(r, 110, 2), le<int16_t>(10));
    EXPECT_EQ(at(r, 112, 2), le<int16_t>(30));
    EXPECT_EQ(at(r, 114, 2), le<int16_t>(15));
    EXPECT_EQ(at(r, 116, 13), std::string(13, ' '));

    const LedgerRecord back = LedgerRecord::unpack(r);
    EXPECT_EQ(back.documentNumber, "  4711");
    EXPECT_EQ(back.amount, 250.75);
    EXPECT_EQ(back.nextRecord, 1234);
    EXPECT_EQ(back.pack(), r);
}

// The stored document number is a blank and five letters, filling the six bytes. Code that
// compares it with text read from a record has to count the blank.
TEST(LedgerRecordLayout, DebitBucketKeepsItsLeadingBlank) {
    LedgerRecord l;
    l.documentNumber = std::string(DebitBucket);
    EXPECT_EQ(at(l.pack(), 28, 6), " DEBIT");
}

// The 2-byte count and 126 blanks make 128 bytes, the length of a ledger record, so the header
// fills record 1 and entries start at record 2.
TEST(LedgerFileHeaderLayout, CountThenBlanks) {
    const std::string r = LedgerFileHeader{4242}.pack();
    EXPECT_EQ(r, le<int16_t>(4242) + std::string(126, ' '));
    EXPECT_EQ(LedgerFileHeader::unpack(r).recordCount, 4242);
}

// Codes outside 1 to 14 give empty names, tried just below and just above the range. Some valid
// codes have no report code either, so an empty one does not mean an unknown type. Codes 7 and 13
// share the long name "Deposit", so a long name cannot be turned back into its code.
TEST(TransactionTypes, NamesAndReportCodes) {
    struct Case {
        int code;
        const char* longName;
        const char* shortName;
        const char* reportCode;
    };
    const Case cases[] = {
        {1, "Invoice", "Invoice", ""},        {2, "Payment", "Payment", "CK"},
        {3, "Debit Adjustmt", "Dr.Adj", "DN"}, {4, "Credit Adjust", "Cr.Adj", "CN"},
        {5, "Ck Reversal", "ChkRev", "CV"},    {6, "Overpayment", "OverPay", "OP"},
        {7, "Deposit", "DownPay", "DP"},       {8, "NSF Cheque", "NSF", "NS"},
        {9, "G/L Posting", "StdPost", ""},     {10, "Repeat Post", "RepPost", ""},
        {11, "Reverse Post", "RevPost", ""},   {12, "Correction", "Correct", ""},
        {13, "Deposit", "Deposit", ""},        {14, "Receiving", "Receive", ""},
        {0, "", "", ""},                       {15, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transactionLongName(c.code, "C"), c.longName) << c.code;
        EXPECT_EQ(transactionShortName(c.code), c.shortName) << c.code;
        EXPECT_EQ(ledgerReportCode(c.code), c.reportCode) << c.code;
    }
    // The country alters the spelling here: "Check" for U, while B keeps the "Cheque" that the
    // table expects for C.
    EXPECT_EQ(transactionLongName(8, "U"), "NSF Check");
    EXPECT_EQ(transactionLongName(8, "B"), "NSF Cheque");
}
