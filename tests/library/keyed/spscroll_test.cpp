// The keyed fields, driven with the scripted keyboard: SPSCROLL and SPSWSCRO over an index,
// a list and a master file; SPISCROL over a list of codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyed_fixture.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"

using namespace library;
using namespace keyed_testing;

namespace {

constexpr int FieldRow = 5, FieldColumn = 20, TextColumn = 30;

// Call this after vendors(), since the counts are copied here. The list is held by address, so the
// station has to outlive the field.
KeyedField vendorField(KeyedStation& s) {
    KeyedField f;
    f.sources.keyLength = 6;
    f.sources.indexFile = IndexFile;
    f.sources.list = &s.list;
    f.sources.indexHigh = s.indexCount;
    f.sources.listHigh = s.list.count();
    f.fieldRow = FieldRow;
    f.fieldColumn = FieldColumn;
    f.textRow = FieldRow;
    f.textColumn = TextColumn;
    f.masterFile = MasterFile;
    f.textWidth = 30;
    // The name follows the 6 bytes of the key in the master record.
    f.textOffset = 6;
    f.clearWidth = 6;
    f.upperCase = -1;
    // With this code an unknown key brings a suggestion; the tests that set VEDT instead have it
    // accepted as typed.
    f.programCode = "VPAY";
    // These counts are for the look-up window and are separate from the bounds in sources: with
    // both at 0 the look-up key finds nothing to list even though the sources hold keys.
    f.windowIndexCount = s.indexCount;
    f.windowListCount = s.list.count();
    f.window.headings = {"Vend", "Name", "", ""};
    f.window.prompt = "Enter vendor code";
    return f;
}

// What the field showed and how many beeps there had been when each key was asked for.
struct Moment {
    std::string field;
    std::string text;
    // The total since the station was built, not the beeps for one key.
    int beeps;
};

class KeyedFieldTest : public ::testing::Test {
protected:
    KeyedStation s;
    KeyedFieldState state;
    std::vector<Moment> moments;

    void watch() {
        // The hook runs before each key is taken, so moments[0] is the field as first shown and
        // moments[n] is the result of the first n keys. Typed characters count as keys too.
        s.station.keyboard.beforeKey = [this](size_t) {
            moments.push_back({s.text(FieldRow, FieldColumn, 6), s.text(FieldRow, TextColumn, 30), s.ws.screen.beeps()});
        };
    }
    // moments is not cleared here, so a test that runs the field twice clears it in between.
    void run(const KeyedField& f) {
        watch();
        SPSCROLL(s.ws, f, state);
    }
    std::string textShown() const { return s.text(FieldRow, TextColumn, 30); }
};

TEST_F(KeyedFieldTest, NearestKeyIsSuggestedWithABeep) {
    s.vendors({"ABC", "ABD", "XYZ"});
    s.type("ABE");
    s.play({Enter, Enter});
    run(vendorField(s));
    // After the first Enter: ABD (agreeing in 2) rather than XYZ (0), with its name and a beep.
    ASSERT_EQ(moments.size(), 5u);
    // Three letters and one Enter make four keys, so moments[4] is the screen after the
    // suggestion. While the field is being edited its blanks show as asterisks.
    EXPECT_EQ(moments[4].field, "ABD***");
    EXPECT_EQ(moments[4].text, PadToWidth("Name of ABD", 30));
    EXPECT_EQ(moments[4].beeps, 1);
    // The second Enter finds it.
    EXPECT_EQ(state.key, "ABD   ");
    EXPECT_EQ(state.fromIndex, -1);
    EXPECT_EQ(state.fromList, 0);
    // ABC is record 2, after the header, so ABD is record 3.
    EXPECT_EQ(state.pointer, 3);
    EXPECT_EQ(state.exitKey, "");
    EXPECT_EQ(state.indexPosition, 2.5f) << "record 3 less a half: found at entry 2";
    EXPECT_EQ(s.ws.screen.beeps(), 1);
    EXPECT_EQ(textShown(), PadToWidth("Name of ABD", 30));
    EXPECT_EQ(s.ws.files.buffer(MasterFile).bytesAt(1, 6), "ABD   ") << "the record is left in the buffer";
}

struct SuggestionCase {
    const char* typed;
    // The key left in the field after Enter, at full width; blank when neither neighbour is
    // suggested.
    const char* suggested;
};

TEST(KeyedFieldSuggestion, TheNearerNeighbourWins) {
    const SuggestionCase cases[] = {
        {"AAA", "ABC   "},   // no key below; ABC agrees in 1
        {"QQQ", "ABD   "},   // ABD and XYZ agree in nothing: the key below wins the tie
        {"000", "      "},   // no key below, no agreement above: blank
        {"ZZZ", "XYZ   "},   // no key above
        {"XYA", "XYZ   "},   // XYZ agrees in 2, ABD in 0
        {"ABCA", "ABC   "},  // ABC (4 ... 3) against ABD (2)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        KeyedStation s;
        s.vendors({"ABC", "ABD", "XYZ"});
        std::string shown;
        int beeps = 0;
        s.type(c.typed);
        // Enter brings the suggestion and Esc then leaves the field, so the suggested key comes
        // back as the state's key without having been confirmed.
        s.play({Enter, Esc});
        // Each call overwrites the last, so what remains is the screen just before Esc.
        s.station.keyboard.beforeKey = [&](size_t) {
            shown = s.text(FieldRow, FieldColumn, 6);
            beeps = s.ws.screen.beeps();
        };
        KeyedFieldState state;
        SPSCROLL(s.ws, vendorField(s), state);
        EXPECT_EQ(state.key, c.suggested);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(state.exitKey, Esc);
    }
}

TEST_F(KeyedFieldTest, UpdateProgramsTakeANewKeyWithoutSuggestion) {
    s.vendors({"ABC", "ABD", "XYZ"});
    KeyedField f = vendorField(s);
    // With this code a key found in neither source ends the field at once. Flags and pointer at 0
    // tell the caller that there is no record for it.
    f.programCode = "VEDT";
    s.type("NEW");
    s.play({Enter});
    run(f);
    EXPECT_EQ(state.key, "NEW   ");
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(state.fromList, 0);
    EXPECT_EQ(state.pointer, 0);
    EXPECT_EQ(state.exitKey, "");
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(KeyedFieldTest, TheDeletionMarkTypedAsAKeyFindsNothing) {
    // A vendor deleted from the overflow list keeps its place under the mark.
    s.vendors({"ABC", "XYZ"}, {"MMM"});
    // The element now holds the mark as its key and still has the pointer to record 4. Typing the
    // same characters must not match it and bring that record back.
    ASSERT_TRUE(s.list.markDeleted("MMM", 6));
    KeyedField f = vendorField(s);
    f.programCode = "VEDT";
    s.type("*@*@*@");
    s.play({Enter});
    run(f);
    EXPECT_EQ(state.fromList, 0);
    EXPECT_EQ(state.pointer, 0);
}

TEST_F(KeyedFieldTest, QuestionMarkAndCash) {
    s.vendors({"ABC", "ABD", "XYZ"});
    s.type("A?");
    s.play({Enter});
    run(vendorField(s));
    // A key with a question mark is returned as typed, with no search result, suggestion or beep,
    // although ABC and ABD would be near it.
    EXPECT_EQ(state.key, "A?    ");
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(s.ws.screen.beeps(), 0);

    // CASH is neither found nor replaced: the field is edited again, silently.
    moments.clear();
    // The state carries the key into the field, so the A? of the first run has to go before the
    // second.
    state = {};
    s.type("CASH");
    s.play({Enter, Esc});
    run(vendorField(s));
    // The last moment is after Enter and before Esc: the field is still open with CASH in it,
    // where another unknown key would have been replaced by a suggestion.
    EXPECT_EQ(moments.back().field, "CASH**");
    EXPECT_EQ(state.key, "CASH  ");
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(KeyedFieldTest, ExitKeyWithAKeyNotOnFileReturnsNoPointer) {
    s.vendors({"ABC", "ABD", "XYZ"});
    s.type("ABE");
    s.play({Up});
    run(vendorField(s));
    EXPECT_EQ(state.exitKey, Up);
    EXPECT_EQ(state.fromIndex, 0);
    EXPECT_EQ(state.pointer, 0) << "not the pointer of ABD, the entry below";
    // The position is kept even without a match: 2.5 lies between ABD at entry 2 and XYZ at entry
    // 3.
    EXPECT_EQ(state.indexPosition, 2.5f);
}

TEST_F(KeyedFieldTest, ExitKeyWithAKeyFoundReturnsItsRecord) {
    s.vendors({"ABC", "ABD", "XYZ"}, {"MMM"});
    s.type("MMM");
    s.play({Down});
    run(vendorField(s));
    EXPECT_EQ(state.exitKey, Down);
    EXPECT_EQ(state.fromList, -1);
    // The three index keys take records 2 to 4, so the list key MMM is record 5. Leaving with an
    // exit key still looks the key up.
    EXPECT_EQ(state.pointer, 5);
    EXPECT_EQ(state.listPosition, 1.0f);
}

TEST_F(KeyedFieldTest, BlankFieldStepsToTheFirstOrLastRecord) {
    s.vendors({"ABC", "ABD", "XYZ"}, {"MMM"});
    // Next on the blank field gives the first record. A plain Previous from ABC would run off the
    // front into a blank field, but after Tab the field is empty and Previous starts from the
    // other end, at XYZ.
    s.play({Next, Tab, Previous, Esc});
    run(vendorField(s));
    EXPECT_EQ(moments[1].field, "ABC***");
    EXPECT_EQ(moments[1].text, PadToWidth("Name of ABC", 30));
    EXPECT_EQ(moments[3].field, "XYZ***");
    EXPECT_EQ(state.key, "XYZ   ");
    EXPECT_EQ(state.fromIndex, -1);
}

TEST_F(KeyedFieldTest, StepsPastTheFirstRecordThenBeep) {
    s.vendors({"ABC", "ABD", "XYZ"});
    // A key set beforehand is what the field opens with, and the steps start from it; it needn't
    // be padded.
    state.key = "ABD";
    // The blank field reached here differs from one emptied by Tab: the place before the first
    // record is remembered, so Previous beeps instead of going round to the last one.
    s.play({Previous, Previous, Previous, Next, Esc});
    run(vendorField(s));
    ASSERT_EQ(moments.size(), 5u);
    EXPECT_EQ(moments[1].field, "ABC***");
    EXPECT_EQ(moments[2].field, "******") << "past the first record: a blank field";
    EXPECT_EQ(moments[2].beeps, 0);
    EXPECT_EQ(moments[3].field, "******");
    EXPECT_EQ(moments[3].beeps, 1) << "once more: only a beep";
    EXPECT_EQ(moments[4].field, "ABC***") << "a next step from there starts at the first record";
}

TEST_F(KeyedFieldTest, PreviousFromAnIndexKeyPassesThroughTheList) {
    s.vendors({"ABC", "XYZ"}, {"MMM"});
    state.key = "XYZ";
    s.play({Previous, Previous, Next, Next, Next, Esc});
    run(vendorField(s));
    std::vector<std::string> fields;
    for (const auto& m : moments) fields.push_back(m.field.substr(0, 3));
    // MMM from the list comes between the two index keys in both directions. The third Next runs
    // past XYZ, which blanks the field; a beep would come with one more step.
    EXPECT_EQ(fields, (std::vector<std::string>{"XYZ", "MMM", "ABC", "MMM", "XYZ", "***"}));
    EXPECT_EQ(moments[1].text, PadToWidth("Name of MMM", 30));
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(KeyedFieldTest, LookupWithThreeRecordsStepsInstead) {
    s.vendors({"ABC", "ABD", "XYZ"});
    state.key = "ABC";
    s.play({Lookup, Esc});
    run(vendorField(s));
    // With so few records no window opens and the look-up key acts as Next, going from ABC to ABD.
    EXPECT_EQ(moments[1].field, "ABD***");
    EXPECT_EQ(state.key, "ABD   ");
    EXPECT_EQ(state.exitKey, Esc);
}

TEST_F(KeyedFieldTest, LookupChoiceEndsTheFieldWithTheRecord) {
    s.vendors(numberedKeys(20));
    // The window opens on the first key, and two Downs reach the third. This Esc closes the window
    // with the choice, so the field ends with an empty exit key, as it does after a key found with
    // Enter.
    s.play({Lookup, Down, Down, Esc});
    run(vendorField(s));
    EXPECT_EQ(state.key, "V03   ");
    EXPECT_EQ(state.fromIndex, -1);
    EXPECT_EQ(state.pointer, 4);
    EXPECT_EQ(state.exitKey, "");
    // Once the field has ended, the asterisks are gone and its blanks show as blanks.
    EXPECT_EQ(s.text(FieldRow, FieldColumn, 6), "V03   ");
    EXPECT_EQ(textShown(), PadToWidth("Name of V03", 30));
    EXPECT_EQ(s.ws.files.buffer(MasterFile).bytesAt(1, 6), "V03   ");
}

TEST_F(KeyedFieldTest, LookupWithoutAChoiceStepsToTheNextRecord) {
    s.vendors(numberedKeys(20));
    KeyedField f = vendorField(s);
    f.blankAccepted = -1;
    state.key = "V05";
    s.play({Lookup, Tab, Enter, Esc});
    run(f);
    // No entry is picked in the window, so the look-up counts as a step and the field goes from
    // V05 to V06.
    EXPECT_EQ(moments.back().field, "V06***");
    EXPECT_EQ(state.key, "V06   ");
}

TEST_F(KeyedFieldTest, LookupKeyEndsTheFieldWhenThereIsNothingToList) {
    s.vendors({"ABC"});
    KeyedField f = vendorField(s);
    // The sources still hold ABC, so it is the window counts that decide: with nothing to list,
    // the key is handed back to the caller as an exit key.
    f.windowIndexCount = f.windowListCount = 0;
    s.play({Lookup});
    run(f);
    EXPECT_EQ(state.exitKey, Lookup);
}

TEST_F(KeyedFieldTest, ListAloneWithShortKeys) {
    // Division codes of 2 from a list of code + pointer elements over the system parameters.
    std::vector<MasterRecord> records = {{"01", "North"}, {"02", "South"}, {"05", "West"}};
    s.master(records);
    // The pointers are the master records, which start at 2, so 01, 02 and 05 point at 2, 3 and 4.
    for (int i = 0; i < 3; ++i) s.list.insert(records[static_cast<size_t>(i)].key, static_cast<int16_t>(i + 2), 2);
    KeyedField f;
    f.sources.keyLength = 2;
    // Key and filler together make up the 6 bytes that the key takes in these master records.
    f.sources.fillerLength = 4;
    f.sources.list = &s.list;
    f.sources.listHigh = s.list.count();
    f.fieldRow = FieldRow;
    f.fieldColumn = FieldColumn;
    f.textRow = FieldRow;
    f.textColumn = TextColumn;
    f.masterFile = MasterFile;
    f.textWidth = 29;
    f.textOffset = 2;
    f.clearWidth = 2;
    s.type("03");
    // The first Enter replaces 03 with 02, Next steps on to 05, and the second Enter finds it.
    s.play({Enter, Next, Enter});
    run(f);
    EXPECT_EQ(moments[3].field.substr(0, 2), "02") << "03 is not on file: 02 agrees as much as 05 and is below";
    EXPECT_EQ(state.key, "05");
    EXPECT_EQ(state.fromList, -1);
    EXPECT_EQ(state.pointer, 4);
}

TEST_F(KeyedFieldTest, SwitchFieldHasNoQuestionMarkOrNewKeyRule) {
    s.vendors({"ABC", "ABD", "XYZ"});
    KeyedField f = vendorField(s);
    f.programCode = "VEDT";
    // Here the question mark is an ordinary character. It sorts before the letters, so AB? has no
    // key below it and the suggestion is ABC, which agrees in 2.
    s.type("AB?");
    s.play({Enter, Enter});
    // Called directly because run() would start SPSCROLL, not the field under test.
    watch();
    SPSWSCRO(s.ws, f, state);
    EXPECT_EQ(moments.back().beeps, 1);
    EXPECT_EQ(state.key, "ABC   ");
    EXPECT_EQ(state.fromIndex, -1);
}

// ---------------------------------------------------------------------------------------
// SPISCROL

const std::vector<std::string> codes = {"", "01First", "02Second", "05Fifth"};

class CodeFieldTest : public ::testing::Test {
protected:
    KeyedStation s;
    CodeFieldState state;
    std::vector<Moment> moments;
    CodeField field(const std::vector<std::string>* list = &codes) {
        CodeField f;
        // The list is held by address, so one passed by a test has to last until the field has
        // run.
        f.list = list;
        // Element 0 is a filler that puts the first code at position 1, so it is not counted.
        f.count = static_cast<int>(list->size()) - 1;
        f.descriptionRow = 7;
        f.descriptionColumn = 30;
        f.fieldRow = FieldRow;
        f.fieldColumn = FieldColumn;
        return f;
    }
    void run(const CodeField& f) {
        s.station.keyboard.beforeKey = [this](size_t) {
            moments.push_back({s.text(FieldRow, FieldColumn, 2), s.text(7, 30, 6), s.ws.screen.beeps()});
        };
        SPISCROL(s.ws, f, state);
    }
};

TEST_F(CodeFieldTest, NearestCodeAndItsDescription) {
    s.type("03");
    s.play({Enter, Enter});
    run(field());
    // 02 and 05 both agree with 03 in one character, and the tie goes to the lower code.
    EXPECT_EQ(moments[3].field, "02");
    EXPECT_EQ(moments[3].text, "Second");
    EXPECT_EQ(moments[3].beeps, 1);
    EXPECT_EQ(state.found, -1);
    EXPECT_EQ(state.code, "02");
    // A found code stands at its whole position in the list, unlike the index position of the
    // keyed field, which comes back with a half.
    EXPECT_EQ(state.position, 2.0f);
    EXPECT_EQ(state.description, "Second");
    EXPECT_EQ(state.exitKey, "");
}

TEST_F(CodeFieldTest, TypedCodeShowsItsDescription) {
    s.type("05");
    s.play({Enter});
    run(field());
    EXPECT_EQ(state.found, -1);
    EXPECT_EQ(s.text(7, 30, 5), "Fifth");
}

struct StepCase {
    const char* what;
    // Put in the state as the code the field opens with; it may be blank or a code that is not in
    // the list.
    std::string start;
    std::vector<std::string> keys;   // steps, then Esc
    std::string code;
};

// Where the keyed field goes blank past its last key and then beeps, the code field keeps its code
// and stays silent. In the long case 01 goes to 02 and 05, stays on 05 at the third Next and comes
// back to 02.
TEST(CodeFieldSteps, StepsStopAtTheEndsWithoutBeeping) {
    const StepCase cases[] = {
        {"next on the last code stays", "05", {Next}, "05"},
        {"previous on the first code stays", "01", {Previous}, "01"},
        {"previous from a blank code: the last", "", {Previous}, "05"},
        {"next from a blank code: the first", "", {Next}, "01"},
        {"next from between two codes", "03", {Next}, "05"},
        {"previous from between two codes", "03", {Previous}, "02"},
        {"walk through", "01", {Next, Next, Next, Previous}, "02"},
        {"next from above the last code does not step back", "09", {Next}, "09"},
        {"previous from below the first code does not step on", "00", {Previous}, "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedStation s;
        CodeField f;
        f.list = &codes;
        f.count = 3;
        f.fieldRow = FieldRow;
        f.fieldColumn = FieldColumn;
        CodeFieldState state;
        state.code = c.start;
        s.play(c.keys);
        // Esc ends the field without changing the code, so the result is what the steps left
        // there.
        s.play({Esc});
        SPISCROL(s.ws, f, state);
        EXPECT_EQ(state.code, c.code);
        EXPECT_EQ(state.exitKey, Esc);
        EXPECT_EQ(s.ws.screen.beeps(), 0);
    }
}

TEST_F(CodeFieldTest, EmptyListNeverStepsOrReadsPastIt) {
    // Just the filler at element 0, so there is no code to step to.
    const std::vector<std::string> none = {""};
    CodeField f = field(&none);
    f.count = 5;   // a count beyond the list is bounded by it
    state.code = "07";
    // Steps are tried both from the code 07 and, after Tab, from a blank field, as the two take
    // their starting place differently.
    s.play({Next, Previous, Tab, Previous, Next, Esc});
    run(f);
    EXPECT_EQ(state.code, "  ");
    EXPECT_EQ(state.found, 0);
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(CodeFieldTest, OneCodeBelowTheTypedOne) {
    const std::vector<std::string> one = {"", "01First"};
    state.code = "05";
    s.play({Next, Esc});
    run(field(&one));
    // There is no code above 05, and Next must not fall back to 01, the nearest code there is.
    EXPECT_EQ(moments[1].field, "05");
    EXPECT_EQ(state.code, "05");
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(CodeFieldTest, ReceivablesProgramTakesANewCode) {
    // The exit key carries a value in as well as out. With this one on entry the unlisted 09 is
    // taken as typed instead of being replaced, and the field is returned empty when Enter ends
    // it.
    state.exitKey = "CSTX";
    s.type("09");
    s.play({Enter});
    run(field());
    EXPECT_EQ(state.found, 0);
    EXPECT_EQ(state.code, "09");
    EXPECT_EQ(state.exitKey, "");
    EXPECT_EQ(s.ws.screen.beeps(), 0);
}

TEST_F(CodeFieldTest, BlankAcceptedAndExitKeys) {
    CodeField f = field();
    f.blankAccepted = -1;
    s.play({Enter});
    run(f);
    // Enter on an empty field ends it with a code of two blanks and nothing found, where a listed
    // code would give -1.
    EXPECT_EQ(state.code, "  ");
    EXPECT_EQ(state.found, 0);
    EXPECT_EQ(state.exitKey, "");

    // The same state is used again; its code is blank, so the typing starts in an empty field.
    s.type("02");
    s.play({Up});
    run(f);
    EXPECT_EQ(state.exitKey, Up);
    // Leaving with Up still looks the code up, so position and found are set just as they are
    // after Enter.
    EXPECT_EQ(state.found, -1);
    EXPECT_EQ(state.position, 2.0f);
}

}  // namespace
