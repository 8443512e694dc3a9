/*
 * Checks the message routines: SPSPACE, which shows a message and waits to continue, SPYESNO,
 * which asks a question and stores "Y" or "N", and WaitForKeyIn, which waits for a character from
 * a given set. Keys are queued before the call and the screen is examined afterwards. To look at a
 * prompt that is still waiting, a test queues too few keys: the keyboard throws KeyScriptExhausted
 * and the screen stays as it was at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/editors/messages.h"
#include "platform/keyboard.h"
#include "support/support.h"

using namespace library;
using testsupport::screenText;
using testsupport::TestStation;
using testsupport::trimmedRow;

namespace {

// An extended key arrives as NUL and a second byte. These two have a second byte equal to a space
// and a "0", which would pass for answers if the bytes were read separately.
constexpr unsigned char altD = 32;   // NUL + " "
constexpr unsigned char altB = 48;   // NUL + "0"

class MessagesTest : public ::testing::Test {
protected:
    TestStation station;
    Workstation& ws = station.ws;
    // The base type is enough for queueing keys; the beforeKey hook is reached through
    // station.keyboard.
    platform::ScriptedKeyboard& keys = station.keyboard;
};

// With no key to read, SPSPACE stops while its message is on the screen.
TEST_F(MessagesTest, SpspaceColumns) {
    struct Case { int length; int row; int column; int promptRow; int promptColumn; };
    // In one row, the 28-character prompt counts towards the width: for 20 characters, (80 - 48) /
    // 2 + 1 = 17. In two rows the message is centred alone, within 79 columns: for 51, (79 - 51) /
    // 2 + 1 = 15. Halves go to the even column.
    const Case cases[] = {
        {20, 24, 17, 24, 37},   // message and prompt centred together, ending at column 64
        {21, 24, 16, 24, 37},   // 16.5 goes to the even 16
        {50, 10, 2, 10, 52},    // the longest one-row message
        {51, 10, 15, 11, 15},   // two rows: the prompt starts below the message
        {52, 10, 14, 11, 14},   // 14.5 goes to the even 14
        {79, 5, 1, 6, 1},
    };
    for (const Case& c : cases) {
        ws.screen.clear();
        const std::string message(static_cast<size_t>(c.length), 'm');
        EXPECT_THROW(SPSPACE(ws, message, c.row, 12), platform::KeyScriptExhausted);
        EXPECT_EQ(screenText(ws.screen, c.row, c.column, c.length), message) << c.length;
        // A message starting in column 1 has no column to its left to check.
        if (c.column > 1) {
            EXPECT_EQ(ws.screen.charAt(c.row, c.column - 1), ' ') << c.length;
        }
        EXPECT_EQ(screenText(ws.screen, c.promptRow, c.promptColumn, 28), " Press <space> to continue. ") << c.length;
        EXPECT_EQ(ws.screen.cursorRow(), c.promptRow);
        // The prompt's closing blank is part of its 28 characters, so the cursor waits one column
        // after it.
        EXPECT_EQ(ws.screen.cursorCol(), c.promptColumn + 28);
        EXPECT_TRUE(ws.screen.cursorVisible());
        EXPECT_EQ(ws.screen.at(c.row, c.column).attr & 15, 12);
    }
}

TEST_F(MessagesTest, SpspaceColourZeroMeansNormal) {
    EXPECT_THROW(SPSPACE(ws, "Bad date", 24, 0), platform::KeyScriptExhausted);
    EXPECT_EQ(ws.screen.at(24, 23).attr & 15, ws.state.colours[normalColour]);
    EXPECT_EQ(ws.screen.at(24, 23).ch, 'B');
}

TEST_F(MessagesTest, SpspaceInvoicePostingPromptHasNoLeadingBlank) {
    const std::string message(60, 'm');
    EXPECT_THROW(SPSPACE(ws, message, 20, 12, ContinuePromptForm::InvoicePosting), platform::KeyScriptExhausted);
    EXPECT_EQ(screenText(ws.screen, 20, 10, 60), message);   // (79 - 60) / 2 + 1 = 10.5, to 10
    EXPECT_EQ(screenText(ws.screen, 21, 10, 27), "Press <space> to continue. ");
}

TEST_F(MessagesTest, SpspaceContinuesOnlyOnSpaceOrEnter) {
    for (const std::string& last : {std::string(" "), platform::keyEnter}) {
        // Keys that must not continue, among them yes/no characters, Esc, the exit key and an
        // extended key whose second byte is a space.
        keys.typeText("yN0").escape().key(ws.state.keyCodes[keyExit]).extended(altD).extended(platform::scan::F1);
        const size_t ignored = keys.remaining();
        bool stillShown = true;
        station.keyboard.beforeKey = [&](size_t consumed) {
            // The flag can go from true to false but not back, so a single blank row seen between
            // the ignored keys fails the test.
            if (consumed > 0 && consumed <= ignored) stillShown = stillShown && trimmedRow(ws.screen, 24) != "";
        };
        // Without the space or Enter the routine goes on waiting.
        EXPECT_THROW(SPSPACE(ws, "Record not found.", 24, 12), platform::KeyScriptExhausted);
        EXPECT_TRUE(stillShown);

        // The leading "y" has to be read and ignored, so both keys are gone when the call returns.
        keys.typeText("y").key(last);
        SPSPACE(ws, "Record not found.", 24, 12);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_EQ(trimmedRow(ws.screen, 24), "");
        EXPECT_FALSE(ws.screen.cursorVisible());
        EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);
        // The hook refers to variables local to this pass of the loop, while the keyboard outlives
        // them, so it must be removed here.
        station.keyboard.beforeKey = nullptr;
    }
}

TEST_F(MessagesTest, SpspaceTwoRowFormClearsBothRows) {
    // Row 12 lies just below the two-row form and shows that the clearing stops at row 11.
    ws.screen.printAt(12, 1, std::string(80, '#'));
    keys.typeText(" ");
    SPSPACE(ws, std::string(60, 'm'), 10, 12);
    EXPECT_EQ(trimmedRow(ws.screen, 10), "");
    EXPECT_EQ(trimmedRow(ws.screen, 11), "");
    EXPECT_EQ(ws.screen.rowText(12), std::string(80, '#'));
}

TEST_F(MessagesTest, SpyesnoCentresAndStoresTheColumnBack) {
    const std::string question(40, 'q');
    // Column 0 asks for centring, and the column found is written back. Question, suffix and
    // answer take 40 + 8 + 3 = 51 columns, starting at 15.
    int column = 0;
    std::string answer;
    keys.typeText("y");
    SPYESNO(ws, question, 23, column, 0, answer, 12);
    EXPECT_EQ(column, 15);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(screenText(ws.screen, 23, 15, 51), question + " (y/n)? Yes");
    EXPECT_EQ(ws.screen.charAt(23, 14), ' ');

    // The same variable brings the next question to the same column.
    keys.typeText("n");
    // The column is no longer 0, so it is used as it is and this shorter question isn't centred.
    // "No " is padded to the width of "Yes".
    SPYESNO(ws, "Post it", 22, column, 0, answer, 12);
    EXPECT_EQ(column, 15);
    EXPECT_EQ(screenText(ws.screen, 22, 15, 18), "Post it (y/n)? No ");
}

TEST_F(MessagesTest, SpyesnoAnswers) {
    struct Case { const char* key; const char* answer; const char* shown; };
    for (const Case& c : {Case{"Y", "Y", "Yes"}, {"y", "Y", "Yes"}, {"1", "Y", "Yes"},
                          {"N", "N", "No "}, {"n", "N", "No "}, {"0", "N", "No "}}) {
        int column = 5;
        // A value that is no answer, so the check shows that the old content is replaced.
        std::string answer = "unset";
        keys.typeText(c.key);
        SPYESNO(ws, "Print", 20, column, 0, answer, 0);
        EXPECT_EQ(answer, c.answer) << c.key;
        EXPECT_EQ(column, 5);
        EXPECT_EQ(screenText(ws.screen, 20, 5, 16), std::string("Print (y/n)? ") + c.shown) << c.key;
    }
}

TEST_F(MessagesTest, SpyesnoIgnoresEveryOtherKeyAndExtendedKeysWhole) {
    // Alt+N and Alt+B carry "1" and "0" as their second byte; they are not answers.
    keys.extended(platform::scan::AltN).extended(altB).enter().escape().key(ws.state.keyCodes[keyExit]).typeText("x");
    int column = 0;
    std::string answer;
    EXPECT_THROW(SPYESNO(ws, "Do you wish to post this entry", 24, column, 0, answer, 0), platform::KeyScriptExhausted);
    EXPECT_EQ(answer, "");

    // If the "1" inside Alt+N were taken as an answer, the result would be "Y" with the "0" left
    // unread.
    keys.extended(platform::scan::AltN).typeText("0");
    column = 0;
    SPYESNO(ws, "Do you wish to post this entry", 24, column, 0, answer, 0);
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(MessagesTest, SpyesnoColoursAndEraseFlag) {
    const std::string question = "Are the above correct";
    int column = 0;
    std::string answer;
    keys.typeText("y");
    SPYESNO(ws, question, 23, column, 0, answer, 12);
    // First column after the answer: the question, 8 characters of suffix and 3 of answer.
    const int end = column + static_cast<int>(question.size()) + 11;
    EXPECT_EQ(ws.screen.at(23, column).attr & 15, 12);
    EXPECT_EQ(ws.screen.at(23, end - 3).attr & 15, ws.state.colours[normalColour]);   // the answer
    EXPECT_FALSE(ws.screen.cursorVisible());
    EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);

    // With the erase flag the question, the suffix and the answer are blanked.
    ws.screen.printAt(23, 1, std::string(80, '#'));
    keys.typeText("n");
    // The column still holds the value from the first call, so the question returns to the same
    // place, and the # marks on both sides show how far the erasing reaches.
    SPYESNO(ws, question, 23, column, -1, answer, 12);
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(screenText(ws.screen, 23, column, end - column), std::string(static_cast<size_t>(end - column), ' '));
    EXPECT_EQ(ws.screen.charAt(23, column - 1), '#');
    EXPECT_EQ(ws.screen.charAt(23, end), '#');
    // The blanks are written with the background colour as their foreground, not in the message
    // colour.
    EXPECT_EQ(ws.screen.at(23, column).attr & 15, ws.state.colours[backgroundColour]);
    EXPECT_EQ(ws.screen.foreground(), ws.state.colours[normalColour]);
}

TEST_F(MessagesTest, WaitForKeyInReturnsTheCharacterTyped) {
    // The extended key carries "Y" as its second byte and must be skipped whole, although "Y" is
    // in the set; "a" and "Z" are skipped because they are not.
    keys.extended('Y').typeText("aZq");
    EXPECT_EQ(WaitForKeyIn(ws, "Yq"), 'q');
    EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace
