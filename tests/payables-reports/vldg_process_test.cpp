// Two workstations start the payables ledger report in the same second: the clock gives both
// the same work-file name, yet each ends up with a file of its own, locked for its run, and
// both reports complete.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/processes.h"
#include "vldg_fixture.h"

using namespace vldg_testing;
using testsupport::forkChild;
using testsupport::Signal;
using testsupport::waitChild;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One workstation: the report to its own printer file; at its first key (the work file is
// then open and locked) it names its work file and waits for the other one to get there.
int runStation(AgedStation& s, const std::string& printerFile, const std::string& suffixFile, const Signal& here,
               const Signal& there) {
    platform::FakeClock clock;   // both at noon: the same minutes and seconds
    testsupport::WatchedKeyboard keyboard;
    library::Workstation ws(keyboard, clock, testsupport::pathsFor(s.folder.path()), s.ws.state);
    ws.printer.portTargets["LPT1"] = printerFile;
    bool met = false;
    keyboard.beforeKey = [&](size_t) {
        if (met) return;
        met = true;
        std::ofstream(suffixFile) << ws.state.workFileSuffix;
        here.send();
        there.wait();
    };
    answerSteps(keyboard, DetailDefaults);
    keyboard.typeText("y").typeText(" ");
    const library::ProgramEnd end = library::RunProgram(ws, payables::VLDG0631);
    return end.target == "MENU" && keyboard.remaining() == 0 ? 0 : 1;
}

}  // namespace

TEST(VldgTwoWorkstations, EachUsesItsOwnWorkFileAndBothComplete) {
    AgedStation s;
    for (int i = 0; i < 30; ++i)
        s.add(payee("V" + std::to_string(10 + i), "Vendor " + std::to_string(i)),
              {termsInvoice("100", 100 + i, "920301", 30), payment("100", 10, "920310")});
    s.writeFiles();
    const std::string folder = s.folder.path();
    Signal aHere, bHere;

    const pid_t a = forkChild([&] { return runStation(s, folder + "/PRINT.A", folder + "/SUFFIX.A", aHere, bHere); });
    const pid_t b = forkChild([&] { return runStation(s, folder + "/PRINT.B", folder + "/SUFFIX.B", bHere, aHere); });
    EXPECT_EQ(waitChild(a), 0);
    EXPECT_EQ(waitChild(b), 0);

    const std::string suffixA = readText(folder + "/SUFFIX.A"), suffixB = readText(folder + "/SUFFIX.B");
    EXPECT_EQ(suffixA.size(), 4u);
    EXPECT_EQ(suffixB.size(), 4u);
    EXPECT_NE(suffixA, suffixB);
    EXPECT_TRUE(suffixA == "0000" || suffixB == "0000") << suffixA << " " << suffixB;   // one of them had the clock's own name

    // Both reports whole and alike: every vendor's lines and the closing totals.
    const std::string printedA = readText(folder + "/PRINT.A");
    EXPECT_EQ(printedA, readText(folder + "/PRINT.B"));
    EXPECT_NE(printedA.find("Total Outstanding Balance:"), std::string::npos);
    EXPECT_NE(printedA.find("V39"), std::string::npos);
    EXPECT_TRUE(ledgerWorkFiles(folder).empty()) << ledgerWorkFiles(folder).front();
}
