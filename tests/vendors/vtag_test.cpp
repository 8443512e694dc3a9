// The vendor labels VTAG: the printed label rows compared byte for byte with the expected ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "reports_fixture.h"
#include "vendors/vtag.h"

using namespace reports_testing;
using library::ProgramEnd;
using vendors::VTAG0631;

namespace {

using Label = std::vector<std::string>;   // the label's lines, from its line 1

std::string attention(const std::string& contact) { return "Attn: " + pad(contact, 30).substr(0, 29); }

// The labels of the report vendors (DEAD is deleted, CASH never gets one).
Label abc(bool attn) {
    Label l = {pad("Abc Supplies", 30)};
    if (attn) l.push_back(attention("Ann Smith"));
    l.push_back(pad("12 Main St", 30));
    l.push_back(pad("K1A 0B1", 14));
    return l;
}
Label beta() { return {pad("Beta Brothers", 30)}; }
Label delta() { return {pad("Delta Dawn", 30)}; }
Label full(bool attn) {
    Label l = {pad("Full House", 30)};
    if (attn) l.push_back(attention("Bob"));
    for (const char* t : {"1 First Ave", "Suite 200", "Toronto ON"}) l.push_back(pad(t, 30));
    l.push_back(pad("M5V 1A1", 14));
    return l;
}
Label gamma() { return {pad("Gamma Ray", 30), pad("G1G 1G1", 14)}; }
Label hotel(bool attn) {
    Label l = {pad("Hotel Supply", 30)};
    if (attn) l.push_back(attention("Carol Contact-Person-Long-Name"));
    return l;
}

// A printed row: six label lines with each label at its column (the positions of `across`
// after the last label empty), then empty lines to the row's length.
Lines row(const std::vector<Label>& labels, const std::vector<int>& columns, int lines) {
    Lines out;
    for (size_t l = 0; l < 6; ++l) {
        std::vector<std::pair<int, std::string>> pieces;
        for (size_t i = 0; i < columns.size(); ++i)
            pieces.push_back({columns[i], i < labels.size() && l < labels[i].size() ? labels[i][l] : ""});
        out.push_back(line(pieces));
    }
    out.resize(static_cast<size_t>(lines), "");
    return out;
}

struct VtagTest : VendorReportTest {
    // The six steps: width, length (typed over the preset), across, the whole range, attention.
    void steps(const std::string& width, const std::string& length, const std::string& across, bool attn) {
        if (width.empty())
            s.keyboard.enter();
        else
            s.keyboard.key(Tab).typeText(width).enter();
        if (length.empty())
            s.keyboard.enter();
        else
            s.keyboard.key(Tab).typeText(length).enter();
        s.keyboard.typeText(across);
        s.keyboard.enter().enter();
        s.keyboard.typeText(attn ? "Y" : "N");
        s.keyboard.typeText("y");
    }
};

}  // namespace

TEST(VtagLayout, LabelColumnsAndRowLengths) {
    const std::vector<int> at35 = {vendors::LabelColumn(1, 3.5), vendors::LabelColumn(2, 3.5),
                                   vendors::LabelColumn(3, 3.5), vendors::LabelColumn(4, 3.5)};
    EXPECT_EQ(at35, (std::vector<int>{1, 36, 71, 106}));
    const std::vector<int> at4 = {vendors::LabelColumn(1, 4), vendors::LabelColumn(2, 4), vendors::LabelColumn(3, 4),
                                  vendors::LabelColumn(4, 4)};
    EXPECT_EQ(at4, (std::vector<int>{1, 41, 81, 121}));
    EXPECT_EQ(vendors::LabelColumn(2, 3.55f), 36);   // 36.5 to the even number
    EXPECT_EQ(vendors::LinesPerLabelRow(1), 6);
    EXPECT_EQ(vendors::LinesPerLabelRow(1.5), 9);
    EXPECT_EQ(vendors::LinesPerLabelRow(1.25), 8);       // 7.5 to the even number
    EXPECT_EQ(vendors::LinesPerLabelRow(1.75), 10);      // 10.5 to the even number
}

TEST_F(VtagTest, FourAcrossOnTheScreenReport) {
    steps("", "1.25", "4", true);
    toScreen();
    std::string question;
    s.keyboard.beforeKey = [&](size_t) {
        if (s.row(23).find("Are the labels correct") != std::string::npos) question = s.row(23);
    };
    s.keyboard.typeText("y");   // the alignment question after the second row
    const ProgramEnd end = s.run(VTAG0631);

    const std::vector<int> columns = {1, 36, 71, 106};
    const Lines expected = row({abc(true), beta(), delta(), full(true)}, columns, 8) +
                           row({gamma(), hotel(true)}, columns, 8) + ScreenFileEnd;
    EXPECT_EQ(printedLines(screenReport()), expected);
    EXPECT_EQ(screenReport(), joined(expected));
    EXPECT_NE(question.find("Are the labels correct (y/n)?"), std::string::npos) << question;
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    EXPECT_EQ(end.target, "RVUE");
    EXPECT_EQ(s.ws.state.callerProgram, "VTAG");
    EXPECT_GT(s.ws.state.printerNumber, 0);
}

TEST_F(VtagTest, NotAlignedPrintsAgainFromTheFirstVendor) {
    // Five vendors two across: three rows, the third with one label. The question comes
    // after the second row of each run; "N" starts again after the printer gate.
    s.withVendorFiles({reportVendors("C")[0], reportVendors("C")[1], reportVendors("C")[3], reportVendors("C")[4],
                       reportVendors("C")[5]});
    steps("", "", "2", false);
    s.keyboard.typeText(" ");                  // the printer gate
    s.keyboard.typeText("n").typeText(" ");    // not aligned: the gate again
    s.keyboard.typeText("y");
    const ProgramEnd end = s.run(VTAG0631);

    const std::vector<int> columns = {1, 36};
    const Lines first = row({abc(false), beta()}, columns, 6), second = row({delta(), full(false)}, columns, 6);
    const Lines expected = first + second + first + second + row({gamma()}, columns, 6);
    EXPECT_EQ(printedLines(s.bytes("LPT1")), expected);
    EXPECT_EQ(s.bytes("LPT1"), joined(expected));
    EXPECT_EQ(s.keyboard.remaining(), 0u);
    EXPECT_EQ(end.target, "MENU");
}

TEST_F(VtagTest, WiderLabelsAndOneAcross) {
    steps("4", "1.5", "4", false);
    toScreen();
    s.keyboard.typeText("y");
    s.run(VTAG0631);
    const std::vector<int> columns = {1, 41, 81, 121};
    EXPECT_EQ(screenReport(), joined(row({abc(false), beta(), delta(), full(false)}, columns, 9) +
                                     row({gamma(), hotel(false)}, columns, 9) + ScreenFileEnd));

    ReportStation one;
    one.withFiscalYears();
    one.withVendorFiles({reportVendors("C")[5]});
    one.keyboard.enter().enter().typeText("7").enter().enter().typeText("Y").typeText("y");
    one.keyboard.key(ChangePrinter).typeText("O");
    one.run(VTAG0631);   // one row only: no alignment question
    EXPECT_EQ(one.bytes("SCREEN.REP"), joined(row({gamma()}, {1}, 6) + ScreenFileEnd));
}

TEST_F(VtagTest, StepMessages) {
    s.keyboard.key(Tab).typeText("3.75").enter();   // keys 0-5
    s.keyboard.enter();                             // 6: the length as offered
    s.keyboard.typeText("3");                       // 7
    s.keyboard.typeText("BETA").enter().enter();    // 8-13: the stop is preset with the start
    s.keyboard.typeText("N");                       // 14
    std::vector<std::string> rows;
    s.keyboard.beforeKey = [&](size_t consumed) {
        if (consumed != 15) return;                 // at "Are the above correct"
        for (int r = 3; r <= 10; ++r) rows.push_back(s.row(r).substr(4));
        rows.push_back(s.row(23));
    };
    s.keyboard.typeText("n");   // anything but yes starts again at the width
    std::string again;
    s.keyboard.beforeKey = [&, first = s.keyboard.beforeKey](size_t consumed) {
        first(consumed);
        if (consumed == 16) again = s.row(3).substr(4);
    };
    s.keyboard.escape();
    const ProgramEnd end = s.run(VTAG0631);
    ASSERT_EQ(rows.size(), 9u);
    const auto shown = [](const std::string& r) { return r.substr(0, r.find_last_not_of(" \xb3") + 1); };
    EXPECT_EQ(shown(rows[0]), "Use label width of 3.75 inches.");
    EXPECT_EQ(shown(rows[1]), "Use label length of 1 inch.");
    EXPECT_EQ(shown(rows[2]), "Three labels across.");
    EXPECT_EQ(shown(rows[4]), "Start with vendor 'BETA'.");
    EXPECT_EQ(shown(rows[5]), "Stop with vendor 'BETA'.");
    EXPECT_EQ(shown(rows[7]), "Do not print attention fields.");
    EXPECT_NE(rows[8].find("Are the above correct (y/n)?"), std::string::npos) << rows[8];
    EXPECT_EQ(shown(again).substr(0, 27), "Please specify label width?");
    EXPECT_EQ(end.target, "MENU");
}

// The widest label is a whole 132-column line, every label of a row starts on it, and the
// longest label is one 66-line page; sizes outside are asked again.
TEST_F(VtagTest, SizeBounds) {
    struct Case {
        std::string name;
        std::vector<std::string> keys;   // steps 1 to 3
        std::vector<std::string> rows;   // rows 3 to 5 afterwards
        int beeps;
    };
    const auto typed = [](const std::vector<std::string>& fields) {
        std::vector<std::string> keys;
        for (const std::string& f : fields) {
            keys.push_back(Tab);
            for (char c : f) keys.push_back(std::string(1, c));
            keys.push_back(Enter);
        }
        return keys;
    };
    const std::vector<Case> cases = {
        {"below the least width and length",
         typed({"3.4", "3.5", ".9", "1"}) + std::vector<std::string>{"1"},
         {"Use label width of 3.5 inches.", "Use label length of 1 inch.", "One label across."},
         0},
        {"one label as wide as the line",
         typed({"13.3", "13.2", "11.5", "11"}) + std::vector<std::string>{"2", "1"},
         {"Use label width of 13.2 inches.", "Use label length of 11 inches.", "One label across."},
         3},
        {"four across, the last at column 132",
         typed({"4.36", "2"}) + std::vector<std::string>{"4"},
         {"Use label width of 4.36 inches.", "Use label length of 2 inches.", "Four labels across."},
         0},
        {"four across would start past the line",
         typed({"4.4", "1"}) + std::vector<std::string>{"4", "3"},
         {"Use label width of 4.4 inches.", "Use label length of 1 inch.", "Three labels across."},
         1},
    };
    for (const Case& c : cases) {
        ReportStation t;
        t.withFiscalYears();
        t.withVendorFiles(reportVendors("C"));
        for (const std::string& k : c.keys) t.keyboard.key(k);
        std::vector<std::string> rows;
        int beeps = -1;
        t.keyboard.beforeKey = [&](size_t consumed) {
            if (consumed != c.keys.size()) return;   // waiting in the start vendor step
            rows = {t.row(3).substr(4), t.row(4).substr(4), t.row(5).substr(4)};
            beeps = t.ws.screen.beeps();
        };
        t.keyboard.escape();
        const ProgramEnd end = t.run(VTAG0631);
        ASSERT_EQ(rows.size(), 3u) << c.name;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(rows[i].substr(0, c.rows[i].size() + 1), c.rows[i] + " ") << c.name;
        EXPECT_EQ(beeps, c.beeps) << c.name;
        EXPECT_EQ(end.target, "MENU") << c.name;
    }
}

TEST_F(VtagTest, GoingBackKeepsTheLabelsOnTheLine) {
    // Four across at 3.5 inches; back at the width, 4.5 inches would put the fourth label
    // past column 132 and is asked again.
    s.keyboard.enter().enter().typeText("4");
    s.keyboard.key(Home);                                // from the start vendor step to the first
    s.keyboard.key(Tab).typeText("4.5").enter();         // refused
    s.keyboard.key(Tab).typeText("4").enter();
    std::string width;
    int beeps = -1;
    s.keyboard.beforeKey = [&](size_t) {
        width = s.row(3).substr(4, 28);
        beeps = s.ws.screen.beeps();
    };
    s.keyboard.escape();
    const ProgramEnd end = s.run(VTAG0631);
    EXPECT_EQ(width, "Use label width of 4 inches.");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(end.target, "MENU");
}

TEST_F(VtagTest, EscapeDuringTheRun) {
    struct Case {
        size_t quietPolls;   // polls that find no key before Esc
        std::string mark;
    };
    // Each vendor used is looked at twice (before its step of the walk and before its
    // label), the cash vendor once as it is passed over.
    const Case cases[] = {
        {2, line({{52, "- Label Printing Cancelled -"}})},
        {3, line({{57, "- A b o r t e d -"}})},
    };
    for (const Case& c : cases) {
        ReportStation t;
        t.withFiscalYears();
        t.withVendorFiles(reportVendors("C"));
        t.keyboard.pressWhileBusy(Esc, c.quietPolls);
        t.keyboard.enter().enter().typeText("2").enter().enter().typeText("N").typeText("y");
        t.keyboard.key(ChangePrinter).typeText("O");
        const ProgramEnd end = t.run(VTAG0631);
        // The label already in the pending row is still printed.
        EXPECT_EQ(t.bytes("SCREEN.REP"), joined(Lines{c.mark} + row({abc(false)}, {1, 36}, 6) + ScreenFileEnd))
            << c.mark;
        EXPECT_EQ(end.target, "RVUE");
    }
}

TEST(VtagLeaving, WithoutLabelsBackToTheMenu) {
    struct Case {
        std::string name;
        bool emptyFile;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"empty vendor file", true, {Space}},
        {"exit key at the width", false, {Esc}},
        {"exit key at the across", false, {Enter, Enter, Esc}},
        {"exit key at the attention", false, {Enter, Enter, "1", Enter, Enter, Esc}},
    };
    for (const Case& c : cases) {
        ReportStation s;
        s.withFiscalYears();
        if (c.emptyFile)
            s.write("APVEND.RND", "");
        else
            s.withVendorFiles(reportVendors("C"));
        s.ws.state.printToScreen = -1;   // left over from an earlier report
        for (const std::string& k : c.keys) s.keyboard.key(k);
        std::string row24;
        s.keyboard.beforeKey = [&](size_t) { row24 = s.row(24); };
        const ProgramEnd end = s.run(VTAG0631);
        EXPECT_EQ(s.keyboard.remaining(), 0u) << c.name;
        EXPECT_EQ(end.target, "MENU") << c.name;
        if (c.emptyFile) {
            EXPECT_NE(row24.find("The vendor file is empty."), std::string::npos) << row24;
        }
        EXPECT_FALSE(std::filesystem::exists(s.path("SCREEN.REP"))) << c.name;
    }
}
