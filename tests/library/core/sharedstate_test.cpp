/*
 * Checks the byte form that carries a SharedState, with an optional payment, job or report tail,
 * from serialise to deserialise. Helpers build a state and tails with telling values, so that a
 * skipped or swapped item fails the comparison. Round trips prove that nothing is lost, and pinned
 * bytes fix the form itself, which a round trip cannot do because both sides could change
 * together. Damaged or shortened bytes must be refused with state and tail left as they were. The
 * last tests cover the layout sizes and the default state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/core/sharedstate.h"
#include "platform/keyboard.h"

using namespace library;

namespace {

// A state in which every item differs from its default and from its neighbours, so an
// item left out of the form, or read into the wrong place, shows up as a difference.
SharedState distinctiveState() {
    SharedState s;
    // One counter feeds the texts and many of the numbers below, so neighbours of the same type
    // get different values and a swap shows.
    int n = 0;
    auto text = [&n](const std::string& stem) { return stem + std::to_string(++n); };
    // Kept outside the lambda, so the sequence runs on from one stretch into the next and they do
    // not start alike. It begins 7, 38, 193, 200.
    uint8_t next = 7;
    auto fill = [&next](auto& stretch) {
        for (auto& b : stretch) b = next, next = static_cast<uint8_t>(next * 5 + 3);  // runs through all 256
    };

    // The length of 3 keeps the zero byte inside the text; a form that ended texts at a zero would
    // lose the x.
    s.programSuffix = std::string("S\0x", 3);
    fill(s.reserved1);
    s.countryCode = "B";
    s.closeMode = "N";
    s.accountSizeMode = "G";
    s.displayType = 9;
    for (auto& piece : s.boxChars) piece = std::string(1, static_cast<char>(0xB0 + ++n));
    for (auto& key : s.keyCodes) key = std::string{'\0', static_cast<char>(++n)};
    s.printerNumber = -14;
    s.printerPort = "COM2";
    for (auto& code : s.printerCodes) code = "\x1b" + text("&k");
    for (auto& group : s.savedPrintSettings) {
        group.unused = static_cast<int16_t>(++n);
        group.closeMode = text("c");
        group.flag = text("f");
        group.linesPerPage = static_cast<int16_t>(-(++n));
        group.condensed = text("y");
    }
    s.condensedPrint = -1;
    s.spoolNumber = 3;
    s.printToScreen = -1;
    s.linesPerPage = 32000;
    fill(s.reserved2);
    s.userLevel = "7";
    fill(s.reserved3);
    s.workFileSuffix = "4711";
    s.currentDivision = "D2";
    s.currentProfitCentre = "P3";
    s.callerProgram = "VPAYX";
    s.accountingDate = "991231";
    // Every byte value once. The length of 256 is 00 01 as a two-byte count, so a reader that used
    // just the low byte would see an empty text.
    for (int b = 0; b < 256; ++b) s.companyName.push_back(static_cast<char>(b));
    s.exchangeRate = 1.37f;
    s.divisionName = "North \xE9";
    s.dataDrive = "F";
    s.dataDirectory = "\\ACCTS\\";
    s.accountNumberLength = 6;
    fill(s.reserved4);
    s.jobCostingInstalled = "Y";
    fill(s.reserved5);
    for (auto& year : s.periodEndDates)
        for (auto& date : year) date = text("9");
    s.divisionRate1 = -0.25f;
    s.divisionRate2 = 7.5e-3f;
    s.divisionCount = 34;
    for (auto& record : s.divisionRecords) record = text(std::string(70, 'r'));
    s.lockWaitSeconds = 30;
    s.menuRequest = "HUBPANEL";
    for (auto& year : s.fiscalYears) year = text("fy");
    s.currentPeriod = 36;
    s.lastDatePeriod = -32768;
    for (auto& colour : s.colours) colour = static_cast<int16_t>(++n);
    return s;
}

HandOverTail paymentTail() {
    HandOverTail t;
    // The kind decides which member of the tail travels. Filling payment alone would send nothing,
    // as ATailOfNoKindIsDropped shows.
    t.kind = TailKind::Payment;
    auto& p = t.payment;
    p.vendorCode = "ACME01";
    p.vendorName = std::string("Acme\0Ltd", 8);
    p.vendorRecordNumber = 32767;
    p.bankCount = 3;
    // Slot 0 stays empty and the banks sit in 1 to 3, in step with bankCount.
    p.bankList = {"", "1010 Main", "1020 Second", "1030 Third"};
    p.payablesAccount = "2100";
    p.discountAccount = "5200";
    p.interestAccount = "5300";
    p.salesTaxAccount = "2300";
    p.transactionType = "C";
    p.applyMethod = "M";
    p.chequeNumber = "NEXT #";
    p.paymentAmount = -12345.67;
    p.periodNumber = 14;
    p.periodSuffix = "14";
    p.purchaseYearField = 18;
    p.paymentDate = "990215";
    p.vendorRate = 0.73f;
    p.vendorCurrency = "U";
    p.exchangeAccount = "4900";
    return t;
}

HandOverTail jobTail() {
    HandOverTail t;
    t.kind = TailKind::Job;
    auto& j = t.job;
    j.reserved = {0x00, 0xFF, 0x80, 0x7F};
    j.vendorCode = "V1";
    j.division = "01";
    j.profitCentre = "02";
    j.documentDate = "980101";
    j.vendorName = "Builder";
    j.invoiceNumber = "INV-9";
    j.purchaseOrder = "PO77";
    // Needs a full double: 1000000000.01 has twelve digits, and a single, good for about seven,
    // would lose the cents.
    j.amountToAllocate = 1e9 + 0.01;
    j.fromJobMenu = -1;
    j.periodNumber = 25;
    j.periodSuffix = "25";
    return t;
}

HandOverTail reportTail() {
    HandOverTail t;
    t.kind = TailKind::Report;
    t.report = {"1010", "990101", "991231"};
    return t;
}

// Takes ints so that characters and hex values can stand in one list; each is cut to its low byte.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

}  // namespace

TEST(SharedStateForm, RoundTripsEveryItemWithEachTail) {
    const SharedState state = distinctiveState();
    // If this state equalled the default, the comparisons below would pass even for a reader that
    // stored nothing.
    ASSERT_NE(state, SharedState{});
    const HandOverTail tails[] = {HandOverTail{}, paymentTail(), jobTail(), reportTail()};
    for (const auto& tail : tails) {
        SharedState readState;
        HandOverTail readTail;
        ASSERT_TRUE(deserialise(serialise(state, tail), readState, readTail)) << int(tail.kind);
        EXPECT_EQ(readState, state) << int(tail.kind);
        EXPECT_EQ(readTail, tail) << int(tail.kind);
    }
}

TEST(SharedStateForm, ReservedStretchesTravelByteForByte) {
    // Three passes of 104 reserved bytes each put every byte value through the stretches.
    std::set<int> seen;
    // Each pass starts where the one before ended: 0 to 103, then 104 to 207, then 208 to 255 and
    // on round to 0 to 55. A stretch that grows or shrinks moves these limits.
    for (int start : {0, 104, 208}) {
        SharedState state = distinctiveState();
        HandOverTail job = jobTail();
        int value = start;
        auto fill = [&](auto& stretch) {
            // The stored byte itself goes into the set, after the cut to eight bits, so the final
            // count measures what the stretches really held.
            for (auto& b : stretch) seen.insert(b = static_cast<uint8_t>(value++));
        };
        fill(state.reserved1);
        fill(state.reserved2);
        fill(state.reserved3);
        fill(state.reserved4);
        fill(state.reserved5);
        fill(job.job.reserved);

        SharedState read;
        HandOverTail tail;
        ASSERT_TRUE(deserialise(serialise(state, job), read, tail));
        EXPECT_EQ(read.reserved1, state.reserved1) << start;
        EXPECT_EQ(read.reserved2, state.reserved2) << start;
        EXPECT_EQ(read.reserved3, state.reserved3) << start;
        EXPECT_EQ(read.reserved4, state.reserved4) << start;
        EXPECT_EQ(read.reserved5, state.reserved5) << start;
        EXPECT_EQ(tail.job.reserved, job.job.reserved) << start;
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(SharedStateForm, ATailOfNoKindIsDropped) {
    HandOverTail stale = paymentTail();
    stale.kind = TailKind::None;
    SharedState read;
    // The tail starts out filled, so reading has to reset it to the default and not just leave it
    // alone.
    HandOverTail tail = reportTail();
    ASSERT_TRUE(deserialise(serialise(distinctiveState(), stale), read, tail));
    EXPECT_EQ(tail, HandOverTail{});
    EXPECT_EQ(serialise(distinctiveState(), stale), serialise(distinctiveState()));
}

TEST(SharedStateForm, BytesArePinned) {
    SharedState s;
    s.programSuffix = "X";
    s.reserved1 = {0xDE, 0xAD, 0x00, 0xEF};
    s.countryCode = "C";
    s.closeMode = "";
    s.accountSizeMode = "G";
    s.displayType = -2;
    s.boxChars[0] = "\xDA";
    s.colours[messageColour] = 0x1234;
    const auto bytes = serialise(s, reportTail());

    // A text is a two-byte length, low byte first, and then its bytes without an end mark; an
    // empty one is just 0, 0. Integers are two bytes in the same order, so -2 is FE FF. Reserved
    // bytes carry no length because their number is fixed. A change to any of this changes what
    // version 1 means.
    const auto prefix = bytesOf({'K', 'S', 'S', 'T', 1, 0,       // magic, version 1
                                 1, 0, 'X',                      // programSuffix
                                 0xDE, 0xAD, 0x00, 0xEF,         // reserved1 verbatim
                                 1, 0, 'C',                      // countryCode
                                 0, 0,                           // closeMode empty
                                 1, 0, 'G',                      // accountSizeMode
                                 0xFE, 0xFF,                     // displayType -2
                                 1, 0, 0xDA,                     // boxChars slot 0
                                 0, 0});                         // boxChars slot 1
    ASSERT_GE(bytes.size(), prefix.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + prefix.size()), prefix);

    // messageColour is the last item of the state, so its 34 12 stands right before the kind byte,
    // which the three texts of the report tail follow.
    const auto suffix = bytesOf({0, 0, 0x34, 0x12,               // lastDatePeriod... colours 7 and 8
                                 3,                              // tail kind: report
                                 4, 0, '1', '0', '1', '0',
                                 6, 0, '9', '9', '0', '1', '0', '1',
                                 6, 0, '9', '9', '1', '2', '3', '1'});
    // Asserted first, because stepping back past the start of the vector below would be undefined.
    ASSERT_GE(bytes.size(), suffix.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - suffix.size(), bytes.end()), suffix);
}

TEST(SharedStateForm, RealsAreIeeeLittleEndian) {
    SharedState s;
    s.divisionCount = 0x0102;
    HandOverTail t;
    t.kind = TailKind::Job;
    t.job.amountToAllocate = 1.0;          // 3F F0 00 00 00 00 00 00
    t.job.fromJobMenu = -1;
    const auto bytes = serialise(s, t);
    // The job tail ends: amount, fromJobMenu, periodNumber, periodSuffix (empty).
    const auto suffix = bytesOf({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - suffix.size(), bytes.end()), suffix);

    const auto plain = serialise(s);
    s.exchangeRate = 1.0f;                 // 3F 80 00 00
    const auto withRate = serialise(s);
    // Only the exchange rate's bytes change, and they change into 00 00 80 3F.
    ASSERT_EQ(withRate.size(), plain.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != withRate[i]) changed.push_back(i);
    // The new bytes are 00 00 80 3F and just two differ, so the default rate must be zero in all
    // four. The changed places must be neighbours with 80 before 3F, which fixes the byte order.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(withRate[changed[0]], 0x80);
    EXPECT_EQ(withRate[changed[1]], 0x3F);
    EXPECT_EQ(changed[1], changed[0] + 1);
}

TEST(SharedStateForm, RefusesWhatItDoesNotRecognise) {
    const auto good = serialise(distinctiveState(), paymentTail());
    // Each edit works on a copy of the good bytes, so the damage of one case does not reach the
    // next.
    auto changed = [&good](auto edit) { auto b = good; edit(b); return b; };

    // programSuffix is the first text: its length sits right after magic and version.
    const std::pair<const char*, std::vector<uint8_t>> bad[] = {
        {"empty", {}},
        {"wrong magic", changed([](auto& b) { b[0] = 'X'; })},
        {"unknown version", changed([](auto& b) { b[4] = 2; })},
        {"version high byte", changed([](auto& b) { b[5] = 1; })},
        {"trailing byte", changed([](auto& b) { b.push_back(0); })},
        {"text runs past the end", changed([](auto& b) { b[6] = 0xFF; b[7] = 0xFF; })},
        {"unknown tail kind", [] {
             // Without a tail the kind is the last byte. Setting it to 4, one above report, makes
             // just the kind unknown while everything before it stays right.
             auto b = serialise(distinctiveState());
             b.back() = 4;
             return b;
         }()},
    };
    for (const auto& [what, bytes] : bad) {
        // Both start out filled, so a reader that cleared them before refusing is caught.
        SharedState state = distinctiveState();
        HandOverTail tail = jobTail();
        EXPECT_FALSE(deserialise(bytes, state, tail)) << what;
        EXPECT_EQ(state, distinctiveState()) << what << ": state left unchanged";
        EXPECT_EQ(tail, jobTail()) << what << ": tail left unchanged";
    }
}

TEST(SharedStateForm, RefusesEveryTruncation) {
    const auto good = serialise(distinctiveState(), paymentTail());
    // Differs from the state in the bytes, so a reader that stored items as it went and refused
    // only at the end is caught.
    const SharedState before = defaultSharedState();
    // Every shorter length is tried, the empty one included, so no byte at the end is optional. A
    // reader has to check what is left before taking an item and hand over its results only once
    // all of it has been read.
    for (size_t length = 0; length < good.size(); ++length) {
        SharedState state = before;
        HandOverTail tail;
        const std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        ASSERT_FALSE(deserialise(cut, state, tail)) << "accepted " << length << " of " << good.size();
        ASSERT_EQ(state, before) << length;
        ASSERT_EQ(tail, HandOverTail{}) << length;
    }
}

TEST(SharedStateLayout, SizesOfTheMenuProgramsLayout) {
    // layoutSize is given just the kind, so it is a fixed figure and not the length of what
    // serialise returns, which grows with the texts. The payment, job and report tails add 88, 48
    // and 12 to the 860 of the state alone.
    EXPECT_EQ(layoutSize(TailKind::None), 860);
    EXPECT_EQ(layoutSize(TailKind::None), SharedStateLayoutSize);
    EXPECT_EQ(layoutSize(TailKind::Payment), 948);
    EXPECT_EQ(layoutSize(TailKind::Job), 908);
    EXPECT_EQ(layoutSize(TailKind::Report), 872);
}

TEST(DefaultSharedState, KeysAreDistinctDosKeyTexts) {
    const SharedState s = defaultSharedState();
    std::set<std::string> distinct(s.keyCodes.begin(), s.keyCodes.end());
    EXPECT_EQ(distinct.size(), s.keyCodes.size()) << "two key slots share a key";
    EXPECT_EQ(s.keyCodes[keyExit], platform::keyEscape);
    // Stops before keyExit, because Escape is a plain key and not an extended one. The loop relies
    // on the slots from keyUp up to keyExit being numbered without a gap.
    for (int slot = keyUp; slot < keyExit; ++slot)
        EXPECT_TRUE(platform::isExtendedKey(s.keyCodes[slot])) << slot;
    EXPECT_EQ(s.keyCodes[keyUp], platform::extendedKey(platform::scan::Up));
    EXPECT_EQ(s.keyCodes[keyDelete], platform::extendedKey(platform::scan::Delete));
}

TEST(DefaultSharedState, MenuSettingsAreUsable) {
    const SharedState s = defaultSharedState();
    EXPECT_EQ(s.countryCode, "C");
    EXPECT_EQ(s.userLevel, "9");
    EXPECT_NE(s.displayType, 0);
    for (const auto& piece : s.boxChars) EXPECT_EQ(piece.size(), 1u);
    for (int colour : s.colours) {
        EXPECT_GE(colour, 0);
        EXPECT_LE(colour, 15);
    }
    EXPECT_LE(s.colours[backgroundColour], 7) << "a background is 0..7";
    EXPECT_LE(s.colours[highlightBackground], 7);
    // The & 7 drops the brightness bit, so a bright colour on its own dark shade also counts as
    // vanishing: 9 on a background of 1 fails, since 9 & 7 is 1.
    for (int slot : {frameColour, normalColour, secondHighlightColour, inputColour, messageColour})
        EXPECT_NE(s.colours[slot] & 7, s.colours[backgroundColour]) << "colour " << slot << " vanishes";
    EXPECT_NE(s.colours[highlightForeground] & 7, s.colours[highlightBackground]);
    // The current page length and the first group of saved print settings must start out in step.
    EXPECT_EQ(s.linesPerPage, s.savedPrintSettings[0].linesPerPage);

    SharedState read;
    HandOverTail tail;
    ASSERT_TRUE(deserialise(serialise(s), read, tail));
    EXPECT_EQ(read, s);
}
