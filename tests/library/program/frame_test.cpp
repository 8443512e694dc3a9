// The program frame: start-up steps, the leaving steps in their order, SPCLOSE, and which
// hand-overs carry a pair's tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "library/files/datafiles.h"
#include "library/program/frame.h"
#include "library/core/prelude.h"
#include "library/program/programmain.h"
#include "support/support.h"

namespace {

using library::Leaving;
using library::ProgramEnd;
using testsupport::TestStation;
using testsupport::trimmedRow;

// Shared by the tests that expect this text and the one that denies it. It is compared with row 1
// after trimmedRow has cut the blanks at the end, so it must carry none itself.
const std::string ReadingText = "Reading data from files. Please wait ...";

// Runs a lambda as the program function and returns how it ended.
template <class Body>
ProgramEnd runBody(library::Workstation& ws, Body body) {
    // A static local can be used inside a lambda without a capture, so the lambda given to
    // RunProgram stays captureless and converts to a plain function pointer. The template gives
    // every Body type its own pointer.
    static Body* current = nullptr;
    // Set again on every call, because a test that loops builds a fresh lambda object each time
    // round. The pointer holds good only while runBody runs, and a nested runBody with the same
    // lambda type would redirect the outer one.
    current = &body;
    return library::RunProgram(ws, [](library::Workstation& w) { (*current)(w); });
}

// Runs just the start-up steps. The hand-over comes straight after StartProgram, so an end of kind
// HandOver proves that start-up let the program through, while a refusal ends the body earlier and
// comes back as Restart.
ProgramEnd startOnly(TestStation& t, const std::string& code) {
    return runBody(t.ws, [&](library::Workstation& ws) {
        library::StartProgram(ws, code);
        library::HandOver(ws, "MENU");
    });
}

// Sets the target and nothing else. The other members keep the values Leaving starts with, which
// the test without a message depends on.
Leaving leavingTo(const std::string& target) {
    Leaving leaving;
    leaving.target = target;
    return leaving;
}

// Packs a screen attribute: background in the high four bits, foreground in the low four. For
// example, foreground 7 on background 1 gives 0x17. The shift works in int, hence the cast back to
// a byte.
uint8_t attr(int fg, int bg) { return static_cast<uint8_t>((bg << 4) | fg); }

// ---------------------------------------------------------------------------------------
// The variant table

TEST(ProgramVariants, EveryProgramOnceWithATitleAndTheMenuOrItsPartnerAsTarget) {
    const auto& variants = library::programVariants();
    // The count is fixed on purpose: a program added to or taken from the table has to be matched
    // here. Together with the check for duplicates below it means 25 different codes.
    ASSERT_EQ(variants.size(), 25u);
    std::set<std::string_view> codes;
    for (const auto& v : variants) {
        // insert reports false in second when the code is already in the set, so a duplicate fails
        // here and its code is printed. The set holds views into the table's own text, not copies.
        EXPECT_TRUE(codes.insert(v.code).second) << v.code;
        EXPECT_FALSE(v.title.empty()) << v.code;
        EXPECT_FALSE(v.handsOverTo.empty()) << v.code;
        // Compares addresses, not contents: the lookup must return the table's own entry. With a
        // duplicated code, one of the two entries would fail here as well.
        EXPECT_EQ(library::findProgramVariant(v.code), &v);
        // A program that authorises names a code of its own table.
        if (v.authorisation == library::Authorisation::Payables || v.authorisation == library::Authorisation::Ledger) {
            EXPECT_EQ(v.authCode.size(), 4u) << v.code;
        }
    }
    // MENU is a hand-over target but has no entry in the table, so looking it up must give null.
    // VDSC has an entry whose authorisation code is that of another program.
    EXPECT_EQ(library::findProgramVariant("MENU"), nullptr);
    EXPECT_EQ(library::findProgramVariant("VDSC")->authCode, "VANL");
}

// A name handed back to must be a program of the suite or one of its menus, with the suffix.
TEST(ProgramVariants, NamesSuiteProgramWantsACodeOfTheSuiteWithTheSuffix) {
    library::SharedState state;
    state.programSuffix = "X";
    struct Case {
        const char* name;
        bool suite;
    };
    // With suffix X, VMNT fails for lack of the suffix, X because nothing is left once the suffix
    // is off, and VMNTXX because taking off one X leaves VMNTX, which is no code. RVUEX shows that
    // a name of the right shape is not enough.
    for (const Case& c : {Case{"VMNTX", true}, Case{"MENUX", true}, Case{"JBMNX", true}, Case{"WGMNX", true},
                          Case{"VMNT", false}, Case{"KORVELAN", false}, Case{"RVUEX", false}, Case{"", false},
                          Case{"X", false}, Case{"/bin/shX", false}, Case{"VMNTXX", false}}) {
        EXPECT_EQ(library::NamesSuiteProgram(state, c.name), c.suite) << c.name;
    }
    // With an empty suffix the bare code is the whole name. The match is exact, so a trailing
    // blank is enough to refuse it.
    state.programSuffix = "";
    EXPECT_TRUE(library::NamesSuiteProgram(state, "VMNT"));
    EXPECT_FALSE(library::NamesSuiteProgram(state, "VMNT "));
}

// ---------------------------------------------------------------------------------------
// Start-up

TEST(StartProgram, ReadingMessageInSecondHighlightThenNormalColour) {
    TestStation t;
    // Text from before the start, placed away from row 1 so that the reading message cannot cover
    // it. It has to be gone afterwards.
    t.ws.screen.printAt(5, 5, "old text");
    const ProgramEnd end = startOnly(t, "VCHQ");
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);

    const auto& colours = t.ws.state.colours;
    EXPECT_TRUE(t.ws.errors.installed());
    EXPECT_EQ(t.ws.programCode, "VCHQ");
    EXPECT_EQ(trimmedRow(t.ws.screen, 1), ReadingText);
    // A cell keeps the attribute it was printed with. The message therefore still shows the second
    // highlight here, although the current colour checked below has already moved on to normal.
    EXPECT_EQ(t.ws.screen.attrAt(1, 1), attr(colours[library::secondHighlightColour], colours[library::backgroundColour]));
    EXPECT_EQ(trimmedRow(t.ws.screen, 5), "") << "the screen is cleared first";
    EXPECT_EQ(t.ws.screen.foreground(), colours[library::normalColour]);
    EXPECT_EQ(t.ws.screen.background(), colours[library::backgroundColour]);
    EXPECT_EQ(t.ws.screen.border(), colours[library::borderColour]);
    EXPECT_TRUE(t.ws.screen.functionKeyLine());
    EXPECT_EQ(t.ws.errors.form(), library::CommonErrorHandler::Form::Common);
}

// LKEY differs from VCHQ in two ways: the message is printed after the normal colour is set, not
// in the highlight, and the function key line ends up off.
TEST(StartProgram, SpecialAccountsShowTheMessageInNormalColourWithTheKeyLineOff) {
    TestStation t;
    startOnly(t, "LKEY");
    const auto& colours = t.ws.state.colours;
    EXPECT_EQ(trimmedRow(t.ws.screen, 1), ReadingText);
    EXPECT_EQ(t.ws.screen.attrAt(1, 1), attr(colours[library::normalColour], colours[library::backgroundColour]));
    EXPECT_FALSE(t.ws.screen.functionKeyLine());
}

TEST(StartProgram, InvoicePostingInstallsTheOlderErrorHandler) {
    TestStation t;
    startOnly(t, "VINV");
    EXPECT_EQ(t.ws.errors.form(), library::CommonErrorHandler::Form::InvoicePosting);
}

// Programs that draw their own screen keep what was there; vendor update and the utilities
// set the normal colours, miscellaneous disbursement sets none.
TEST(StartProgram, ProgramsWithoutTheMessageLeaveTheScreenAlone) {
    struct Case {
        const char* code;
        bool setsColours;
        bool keyLineOff;
    };
    // The flags are tested independently: LMNT and VFRM set the colours but keep the key line,
    // while VMSC touches neither. A new program without the reading message belongs in this list
    // with its own pair of flags.
    for (const Case c : {Case{"VEDT", true, true}, Case{"VMNT", true, true}, Case{"LMNT", true, false},
                         Case{"VFRM", true, false}, Case{"VJOB", true, true}, Case{"VMSC", false, false}}) {
        TestStation t;
        // Colours 4 on 2 stand for whatever the previous program left behind. VMSC must still find
        // them after its start, and the others must have replaced them.
        t.ws.screen.setColour(4, 2);
        t.ws.screen.printAt(7, 3, "payment screen");
        startOnly(t, c.code);
        // Printing began in column 3, and trimmedRow keeps leading blanks, hence the two in front.
        // The comparison thus also proves that the text did not move.
        EXPECT_EQ(trimmedRow(t.ws.screen, 7), "  payment screen") << c.code;
        EXPECT_NE(trimmedRow(t.ws.screen, 1), ReadingText) << c.code;
        EXPECT_EQ(t.ws.screen.functionKeyLine(), !c.keyLineOff) << c.code;
        const auto& colours = t.ws.state.colours;
        if (c.setsColours) {
            EXPECT_EQ(t.ws.screen.foreground(), colours[library::normalColour]) << c.code;
            EXPECT_EQ(t.ws.screen.background(), colours[library::backgroundColour]) << c.code;
        } else {
            EXPECT_EQ(t.ws.screen.foreground(), 4) << c.code;
            EXPECT_EQ(t.ws.screen.background(), 2) << c.code;
        }
    }
}

TEST(StartProgram, PaymentEntryKeepsItsScreenOnlyWhenComingBackFromDisbursement) {
    // With suffix X the caller has to read VMSCX in full. Plain VMSC has the right code but lacks
    // the suffix, so it counts as a stranger and the screen is cleared, just as for MENUX.
    for (const std::string caller : {"VMSCX", "MENUX", "VMSC"}) {
        TestStation t;
        t.ws.state.programSuffix = "X";
        t.ws.state.callerProgram = caller;
        t.ws.screen.printAt(3, 1, "vendor 000123");
        startOnly(t, "VPAY");
        const bool kept = caller == "VMSCX";
        EXPECT_EQ(trimmedRow(t.ws.screen, 3), kept ? "vendor 000123" : "") << caller;
        // The normal colour is set in both cases; the caller decides only whether the screen
        // contents survive.
        EXPECT_EQ(t.ws.screen.foreground(), t.ws.state.colours[library::normalColour]);
    }
}

// ---------------------------------------------------------------------------------------
// Authorisation at start-up

TEST(StartProgram, RefusalRestartsTheStartProgramWithFilesClosedAndStateLost) {
    TestStation t;
    t.ws.state.userLevel = "7";   // VMNT allows "98"
    t.ws.state.programSuffix = "X";
    t.keyboard.typeText(" ");     // the refusal message waits for space
    // Both files are opened before the program starts, so nothing in the program's own leaving
    // steps would close them. One has a low number and the other is the report channel, 99.
    t.ws.files.open(1, t.folder.file("STRAY.RND"), 10);
    t.ws.files.open(99, t.folder.file("STRAY.REP"), 10);

    // Stays false only if StartProgram does not return after a refusal. Code after the call in a
    // real program may therefore rely on the operator being allowed.
    bool ranOn = false;
    const ProgramEnd end = runBody(t.ws, [&](library::Workstation& ws) {
        library::StartProgram(ws, "VMNT");
        ranOn = true;
    });

    EXPECT_FALSE(ranOn);
    EXPECT_EQ(end.kind, ProgramEnd::Kind::Restart);
    EXPECT_EQ(end.target, "KORVELAN") << "never with the suffix";
    // Exactly one key was taken, the space that answered the refusal. More would mean that the
    // program went on reading.
    EXPECT_EQ(t.keyboard.consumed(), 1u);
    EXPECT_TRUE(t.ws.files.openNumbers().empty());
    // Equal to a freshly built state, so the level, the suffix and anything else set before the
    // refusal are lost. The start program must not inherit them.
    EXPECT_EQ(t.ws.state, library::SharedState{});
    EXPECT_FALSE(library::PacketFor(t.ws, end, "").hasState) << "the restart carries no state";
}

TEST(StartProgram, AllowedLevelGoesOn) {
    TestStation t;
    // VMNT allows "98", and 9 is one of those characters. No key is consumed, so no refusal
    // message was waiting for an answer.
    t.ws.state.userLevel = "9";
    const ProgramEnd end = startOnly(t, "VMNT");
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(t.keyboard.consumed(), 0u);
}

TEST(StartProgram, BatchPaymentsCompareTheLevelAsTextWithoutAMessage) {
    struct Case {
        const char* level;
        bool allowed;
    };
    // The level is compared as text, character by character. "10" is refused because '1' sorts
    // before '5', though ten is the larger number, while "50" passes. An empty level sorts before
    // everything and is refused too.
    for (const Case c : {Case{"4", false}, Case{"1", false}, Case{"", false}, Case{"10", false}, Case{"5", true},
                         Case{"9", true}, Case{"50", true}}) {
        TestStation t;
        t.ws.state.userLevel = c.level;
        const ProgramEnd end = startOnly(t, "VBAT");
        // Refusal ends in the same Restart as for VMNT, but silently: no key is awaited and no
        // beep sounds. The script holds no keys, so a refusal screen that waited for one could not
        // pass unnoticed.
        EXPECT_EQ(end.kind, c.allowed ? ProgramEnd::Kind::HandOver : ProgramEnd::Kind::Restart) << c.level;
        EXPECT_EQ(t.keyboard.consumed(), 0u) << "no refusal screen for " << c.level;
        EXPECT_EQ(t.ws.screen.beeps(), 0) << c.level;
    }
}

TEST(StartProgram, JobAllocationAndDisbursementMakeNoCheck) {
    for (const char* code : {"VJOB", "VMSC"}) {
        TestStation t;
        // Nobody is logged in here, a level that VBAT refuses. That both programs still reach the
        // hand-over shows that they do not look at it.
        t.ws.state.userLevel = "";
        EXPECT_EQ(startOnly(t, code).kind, ProgramEnd::Kind::HandOver) << code;
    }
}

TEST(StartProgram, DiscountReportAuthorisesAsPurchaseAnalysis) {
    // VDSC is not in the payables table itself; it passes VANL, which allows "98765".
    TestStation t;
    // Level 5 is in "98765" but not in the "98" of VMNT, so the result depends on VANL's entry
    // being the one consulted.
    t.ws.state.userLevel = "5";
    EXPECT_EQ(startOnly(t, "VDSC").kind, ProgramEnd::Kind::HandOver);
}

// ---------------------------------------------------------------------------------------
// printerNumber in report programs

TEST(ReportPrograms, PrinterNumberNegativeWhileRunningAndPositiveWhenLeaving) {
    // Both signs are tried because start-up must make the number negative, not flip it: -3 stays
    // -3 while running and becomes 3 on leaving. A plain negation would pass for 3 and fail for
    // -3.
    for (const int start : {3, -3, 99}) {
        TestStation t;
        t.ws.state.printerNumber = static_cast<int16_t>(start);
        int16_t whileRunning = 0;
        const ProgramEnd end = runBody(t.ws, [&](library::Workstation& ws) {
            library::StartProgram(ws, "VOLD");
            // Has to be read before LeaveProgram, which turns the number positive again and ends
            // the body.
            whileRunning = ws.state.printerNumber;
            Leaving leaving;
            leaving.message = "Returning to accounts payable report menu. Please wait ...";
            leaving.target = library::ProgramName(ws.state, "RVUE");
            library::LeaveProgram(ws, leaving);
        });
        EXPECT_EQ(whileRunning, -std::abs(start));
        EXPECT_EQ(t.ws.state.printerNumber, std::abs(start));
        EXPECT_EQ(end.target, "RVUE");
    }
}

TEST(ReportPrograms, OtherProgramsLeaveTheSignAlone) {
    TestStation t;
    // A negative number on entry would show a change in either step: start-up or leaving taking
    // the absolute value would turn -4 into 4.
    t.ws.state.printerNumber = -4;
    runBody(t.ws, [&](library::Workstation& ws) {
        library::StartProgram(ws, "VEDT");
        library::LeaveProgram(ws, leavingTo("MENU"));
    });
    EXPECT_EQ(t.ws.state.printerNumber, -4);
}

// ---------------------------------------------------------------------------------------
// Leaving

TEST(LeaveProgram, MessageCentredOnRow24CallerSetWorkFilesRemovedThenHandOver) {
    TestStation t;
    t.ws.state.programSuffix = "X";
    t.ws.state.workFileSuffix = "37";
    // Fills columns 1 to 79 so that any part of the row which the message does not blank would
    // show up as # beside the centred text.
    t.ws.screen.printAt(24, 1, std::string(79, '#'));
    const std::string message = "Returning to accounts payable menu. Please wait ...";
    const std::string openWork = t.folder.file("VPAYIV37.NEW");
    const std::string neverCreated = t.folder.file("VPAYGL37.NEW");

    const ProgramEnd end = runBody(t.ws, [&](library::Workstation& ws) {
        library::StartProgram(ws, "VPAY");
        // One work file open and locked whole, the other never created.
        ws.files.open(11, openWork, library::recordLength::OpenItem);
        // The lock is still held when the program leaves. LeaveProgram has to close the file and
        // remove it from disk all the same.
        ws.files.lock(11);
        Leaving leaving;
        leaving.message = message;
        leaving.target = library::MenuName(ws.state);
        // Each entry pairs a work file's name, without its extension, with its file number. Number
        // 12 was never opened and its file never existed, so both the closing and the removal must
        // put up with a file that is not there.
        leaving.workFiles = {{"VPAYIV37", 11}, {"VPAYGL37", 12}};
        library::LeaveProgram(ws, leaving);
    });

    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENUX");
    // LeaveProgram records the running program's code with the suffix, the form in which VPAY's
    // start-up compares its caller.
    EXPECT_EQ(t.ws.state.callerProgram, "VPAYX");
    // The message has 51 characters, so 28 of the 79 columns are free and half of them go in
    // front. An odd remainder would be rounded down, leaving the extra blank on the right.
    const size_t lead = (79 - message.size()) / 2;   // 14 blanks: CentreText in 79 columns
    EXPECT_EQ(trimmedRow(t.ws.screen, 24), std::string(lead, ' ') + message);
    // Screen columns count from 1, so the message starts at lead + 1. The mask keeps the low four
    // bits, the foreground; the background is not compared here.
    EXPECT_EQ(t.ws.screen.attrAt(24, static_cast<int>(lead) + 1) & 0x0F,
              t.ws.state.colours[library::secondHighlightColour]);
    EXPECT_FALSE(std::filesystem::exists(openWork));
    EXPECT_FALSE(std::filesystem::exists(neverCreated));
    EXPECT_TRUE(t.ws.files.openNumbers().empty());
}

TEST(LeaveProgram, CallerKeptOrOverridden) {
    {
        TestStation t;
        // The caller from before the start. With keepCaller set, LeaveProgram must not write VBAT
        // over it.
        t.ws.state.callerProgram = "MENU";
        runBody(t.ws, [&](library::Workstation& ws) {
            library::StartProgram(ws, "VBAT");
            Leaving leaving;
            leaving.target = library::ProgramName(ws.state, "LKEY");
            leaving.keepCaller = true;   // special accounts missing
            library::LeaveProgram(ws, leaving);
        });
        EXPECT_EQ(t.ws.state.callerProgram, "MENU");
    }
    {
        TestStation t;
        t.ws.state.programSuffix = "Q";
        runBody(t.ws, [&](library::Workstation& ws) {
            library::StartProgram(ws, "VBAT");
            Leaving leaving;
            leaving.target = library::MenuName(ws.state);
            // Given as a bare code: the suffix is added on leaving, so VPAY becomes VPAYQ. A
            // caller already carrying the suffix does not belong in this field.
            leaving.callerOverride = "VPAY";
            library::LeaveProgram(ws, leaving);
        });
        EXPECT_EQ(t.ws.state.callerProgram, "VPAYQ");
    }
}

TEST(LeaveProgram, WithoutAMessageRow24IsLeftAlone) {
    TestStation t;
    runBody(t.ws, [&](library::Workstation& ws) {
        library::StartProgram(ws, "VMSC");
        // Printed after start-up, so that only the leaving steps could disturb it.
        ws.screen.printAt(24, 1, "grid total");
        library::LeaveProgram(ws, leavingTo(library::ProgramName(ws.state, "VPAY")));
    });
    EXPECT_EQ(trimmedRow(t.ws.screen, 24), "grid total");
}

// ---------------------------------------------------------------------------------------
// SPCLOSE

class CloseOrder : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened out of order, so that the closing order is SPCLOSE's own.
        for (int number : {99, 12, 1, 49, 7, 30}) {
            t.ws.files.open(number, t.folder.file("F" + std::to_string(number) + ".RND"), 16);
            // Notes which descriptor belongs to which file number, since the close call sees
            // nothing but descriptors. This must be done while the files are open.
            numberOf[t.ws.files.file(number).descriptor()] = number;
        }
        auto& calls = platform::osCalls();
        const auto realClose = calls.close;
        // Wraps the real call: it notes the file number and then truly closes. Descriptors that
        // are not in the map pass through unrecorded, so other closes do not disturb the order.
        calls.close = [this, realClose](int fd) {
            if (auto it = numberOf.find(fd); it != numberOf.end()) closed.push_back(it->second);
            return realClose(fd);
        };
    }
    // The hook holds this fixture's address, so it must go before the members do. They are
    // destroyed in reverse order, closed and numberOf before t, and a close made while t is going
    // down would otherwise reach a map that no longer exists.
    void TearDown() override { platform::resetOsCalls(); }

    TestStation t;
    std::map<int, int> numberOf;   // descriptor -> file number
    std::vector<int> closed;
};

TEST_F(CloseOrder, ModeNClosesOneByOneAscendingAndTheReportChannelLast) {
    t.ws.state.closeMode = "N";
    library::SPCLOSE(t.ws);
    // A vector comparison, so order and count both matter: ascending by number, not in the order
    // of opening, which began with 99.
    EXPECT_EQ(closed, (std::vector<int>{1, 7, 12, 30, 49, 99}));
    EXPECT_TRUE(t.ws.files.openNumbers().empty());
}

TEST_F(CloseOrder, OtherModesCloseEverythingAtOnce) {
    t.ws.state.closeMode = "Y";
    library::SPCLOSE(t.ws);
    // Compared as sets because the order is left open in this mode; what counts is that none of
    // the six stays open.
    EXPECT_EQ(std::set<int>(closed.begin(), closed.end()), (std::set<int>{1, 7, 12, 30, 49, 99}));
    EXPECT_TRUE(t.ws.files.openNumbers().empty());
}

TEST_F(CloseOrder, ClosingTwiceIsNoError) {
    t.ws.state.closeMode = "N";
    library::SPCLOSE(t.ws);
    library::SPCLOSE(t.ws);
    // Six entries after two runs: the second SPCLOSE found nothing open and closed no descriptor
    // again.
    EXPECT_EQ(closed.size(), 6u);
}

// ---------------------------------------------------------------------------------------
// Hand-over and tails

TEST(HandOver, TailTravelsOnlyBetweenTheProgramsOfAPair) {
    struct Case {
        const char* from;
        const char* to;
        library::TailKind kind;
    };
    // The kind depends on both ends together. VSHO and LBAL each occur in a Report pair, yet from
    // one to the other nothing travels; the same goes for LVEW and VLDG.
    const Case cases[] = {
        {"VPAY", "VMSC", library::TailKind::Payment}, {"VMSC", "VPAY", library::TailKind::Payment},
        {"VINV", "VJOB", library::TailKind::Job},     {"VJOB", "VINV", library::TailKind::Job},
        {"LVEW", "LBAL", library::TailKind::Report},  {"VSHO", "VLDG", library::TailKind::Report},
        {"VLDG", "VSHO", library::TailKind::Report},  {"VPAY", "LKEY", library::TailKind::None},
        {"VPAY", "MENU", library::TailKind::None},    {"VSHO", "LBAL", library::TailKind::None},
        {"LVEW", "VLDG", library::TailKind::None},    {"VINV", "JBMN", library::TailKind::None},
    };
    for (const Case& c : cases) {
        TestStation t;
        t.ws.state.programSuffix = "Z";
        // Set directly because StartProgram is not run here; HandOver takes the sending side of
        // the pair from it.
        t.ws.programCode = c.from;
        // Fills a field in each of the three parts, whatever the pair. A None hand-over then has
        // something to wipe, and the others show that the tail is kept.
        t.ws.tail.payment.vendorCode = "000042";
        t.ws.tail.job.invoiceNumber = "INV-7";
        t.ws.tail.report.subjectCode = "1200";
        const ProgramEnd end = runBody(t.ws, [&](library::Workstation& ws) {
            library::HandOver(ws, library::ProgramName(ws.state, c.to));
        });
        EXPECT_EQ(end.target, std::string(c.to) + "Z");
        EXPECT_EQ(t.ws.tail.kind, c.kind) << c.from << " -> " << c.to;
        if (c.kind == library::TailKind::None) {
            EXPECT_EQ(t.ws.tail, library::HandOverTail{}) << c.from << " -> " << c.to;
        } else {
            // Within the workstation the tail is kept whole: even a Job hand-over leaves the
            // payment and report fields in place.
            EXPECT_EQ(t.ws.tail.payment.vendorCode, "000042");
            EXPECT_EQ(t.ws.tail.report.subjectCode, "1200");
        }

        // What goes into the packet is the same state and tail.
        const auto packet = library::PacketFor(t.ws, end, "/etc/suite.conf");
        ASSERT_TRUE(packet.hasState);
        library::SharedState state;
        library::HandOverTail tail;
        // Reads the packet back into a fresh state and tail, so what is compared below went
        // through the byte form and is not the original.
        ASSERT_TRUE(library::deserialise(packet.state, state, tail));
        EXPECT_EQ(state, t.ws.state);
        EXPECT_EQ(tail.kind, c.kind);
        // Compares just the part that belongs to the kind. The packet is not expected to bring
        // back the other two.
        switch (c.kind) {
            case library::TailKind::Payment: EXPECT_EQ(tail.payment, t.ws.tail.payment); break;
            case library::TailKind::Job: EXPECT_EQ(tail.job, t.ws.tail.job); break;
            case library::TailKind::Report: EXPECT_EQ(tail.report, t.ws.tail.report); break;
            case library::TailKind::None: break;
        }
        EXPECT_EQ(packet.settingsPath, "/etc/suite.conf");
    }
}

TEST(HandOver, NamesCarryTheSuffixButTheStartProgram) {
    library::SharedState state;
    state.programSuffix = "01";
    EXPECT_EQ(library::MenuName(state), "MENU01");
    EXPECT_EQ(library::ProgramName(state, "VEDT"), "VEDT01");
    // The start program is the exception: its name is the same under every suffix, which is also
    // why the restart target above carries none.
    EXPECT_EQ(library::ProgramName(state, "KORVELAN"), "KORVELAN");
    EXPECT_EQ(library::ProgramCodeOf(state, "VMSC01"), "VMSC");
    EXPECT_EQ(library::ProgramCodeOf(state, "VMSC"), "VMSC") << "no suffix to take off";
    EXPECT_EQ(library::ProgramCodeOf(state, "01"), "01") << "a name that is all suffix stays";
}

TEST(HandOver, WithASuffixAPairIsStillRecognised) {
    TestStation t;
    t.ws.state.programSuffix = "VMSC";   // a suffix that looks like a code does not confuse it
    t.ws.programCode = "VPAY";
    // The target is the code VMSC followed by the suffix VMSC. Taking the suffix off once, from
    // the end, leaves VMSC, the partner of VPAY; taking off every occurrence would leave nothing.
    runBody(t.ws, [&](library::Workstation& ws) { library::HandOver(ws, "VMSCVMSC"); });
    EXPECT_EQ(t.ws.tail.kind, library::TailKind::Payment);
}

// ---------------------------------------------------------------------------------------
// RunProgram

TEST(RunProgram, AProgramThatJustReturnsLeavesToTheMenu) {
    TestStation t;
    t.ws.state.programSuffix = "S";
    // A tail kind and an open file are left over on purpose. A body that simply returns must still
    // end with the files closed and the tail emptied.
    t.ws.tail.kind = library::TailKind::Payment;
    t.ws.files.open(3, t.folder.file("OPEN.RND"), 8);
    const ProgramEnd end = runBody(t.ws, [](library::Workstation&) {});
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HandOver);
    EXPECT_EQ(end.target, "MENUS");
    EXPECT_TRUE(t.ws.files.openNumbers().empty());
    EXPECT_EQ(t.ws.tail.kind, library::TailKind::None);
}

TEST(RunProgram, AnExhaustedKeyScriptReachesTheTest) {
    TestStation t;
    // RunProgram must let this exception through and not turn it into a ProgramEnd. Otherwise a
    // test whose script is too short would look like a program that left normally.
    EXPECT_THROW(runBody(t.ws, [](library::Workstation& ws) { ws.keyboard.readKey(); }),
                 platform::KeyScriptExhausted);
}

TEST(MissingProgram, TheOperatorIsToldOnRow24) {
    TestStation t;
    std::string shown;
    // The message is visible only while the key is awaited, so row 24 is captured just before the
    // key is handed over. Once the call returns the row is blank again, as the last check shows.
    t.keyboard.beforeKey = [&](size_t) { shown = trimmedRow(t.ws.screen, 24); };
    t.keyboard.typeText(" ");
    library::AnnounceMissingProgram(t.ws, "VXYZX");
    EXPECT_NE(shown.find("Program VXYZX is not available."), std::string::npos);
    EXPECT_NE(shown.find("Press <space> to continue."), std::string::npos);
    EXPECT_EQ(trimmedRow(t.ws.screen, 24), "");
}

TEST(StateWithoutHandOver, NobodyIsLoggedIn) {
    const library::SharedState state = library::StateWithoutHandOver();
    // An empty level is the one VBAT refuses at start-up. The key codes still have their defaults,
    // so the keyboard can be used without a hand-over.
    EXPECT_EQ(state.userLevel, "");
    EXPECT_EQ(state.keyCodes, library::defaultSharedState().keyCodes);
}

}  // namespace
