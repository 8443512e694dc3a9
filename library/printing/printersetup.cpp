// The printer set-up behind the printer gate: the model list, the control strings of each
// model, the settings dialog (condensed print, page length, port or spool command, test
// page, save) and "Print to Screen".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "library/editors/editors.h"
#include "library/core/fieldvalue.h"
#include "library/editors/messages.h"
#include "library/core/prelude.h"
#include "library/printing/printing.h"
#include "library/program/screensave.h"
#include "library/windows/windowdraw.h"
#include "library/windows/windows.h"
#include "platform/shell.h"

namespace library {

namespace {

using draw::box;
using draw::put;
using draw::repeat;

// ---------------------------------------------------------------------------------------
// The printer table

const PrinterModel Models[PrinterModelRows + 1] = {
    {"", "", 0},
    {"Okidata Printer", "Okidata Printer", 66},
    {"Hewlett Packard Laser Jet 4 Printer", "HP Laser 4 Printer", 60},
    {"Toshiba Printer", "Toshiba Printer", 66},
    {"Epson compatible Printer", "Epson compatible Printer", 66},
    {"Hewlett Packard Laser Jet II Printer", "HP Laser II Printer", 60},
    {"Word Processing Printer", "Word Processing Printer", 66},
    {"IBM Pro Printer", "IBM Pro Printer", 66},
    {"C. Itoh Printer", "C. Itoh Printer", 66},
    {"Citizen IDP-35XX Printer", "Citizen IDP-35XX Printer", 66},
    {"DH Technologies Printer", "DH Technologies Printer", 66},
    {"Star SP300 Printer", "Star SP300 Printer", 66},
    {"Star SP600 Printer", "Star SP600 Printer", 66},
    {"Star DP8340RC Printer", "Star DP8340RC Printer", 66},
    {"Canon LBP-8III Laser Beam Printer", "Canon Laser Printer", 60},
    {"Print to Screen", "Print to Screen", 0},
    {"User Defined Printer", "User Defined Printer", 66},
    {"Return to previous menu", "", 0},
};

// Control strings, slots 0..9: condensed on/off, expanded on/off, condensed-expanded on/off,
// double strike on/off, 12 characters per inch on/off. "\x1b" is Esc.
using CodeRow = std::array<const char*, 10>;
// Rows are found with model - 1, since this array starts at 0 while Models starts at 1: model 4
// reads CodeTable[3]. Row 15 is all blank and serves printing to the screen file. Literals such as
// "\x1b" "E" are split in two because a hex escape takes in as many hex digits as follow, so
// "\x1bE" would be read as one number and not as Esc and E.
const CodeRow CodeTable[15] = {
    /* 1 */ {"\x1d", "\x1e", "\x1f", "\x1e", "\x1f", "\x1d", "\x1bT", "\x1bI", "\x1c", "\x1e"},
    // Model 2's double width: primary pitch 5 from normal print, 8.33 from condensed print.
    /* 2 */ {"\x1b&k2S", "\x1b&k0S", "\x1b(s5H", "\x1b&k0S", "\x1b(s8.33H", "\x1b&k2S", "", "", "\x1b&k4S", "\x1b&k0S"},
    /* 3 */ {"\x1b[", "\x1b]", "\x1b!", "\x1b\"", "\x1b[\x1b!", "\x1b\"", "\x1bK4", "\x1bM", "\x1b" "E10", "\x1b" "E12"},
    /* 4 */ {"\x0f", "\x12", "\x0e", "\x14", "\x0e", "\x14", "\x1bG", "\x1bH", "\x1bM", "\x1bP"},
    /* 5 */ {"\x1b&k2S\n", "\x1b&k0S", "\x1b(s10h3B", "\x1b(s16h3B", "\x1b(s10h3B", "\x1b(s16h3B", "", "", "\x1b(s12H", "\x1b(s10H"},
    /* 6 */ {"", "", "", "", "", "", "", "", "", ""},
    /* 7 */ {"\x0f", "\x12", "\x0e", "\x14", "\x0e", "\x14", "\x1bG", "\x1bH", "\x1b:", "\x12"},
    /* 8 */ {"\x1bQ", "\x1bN", "\x0e", "\x0f", "\x0e", "\x0f", "\x1b!", "\x1b\"", "\x1b" "E", "\x1bN"},
    /* 9 */ {"\x0f", "\x0e", "\x0e", "\x0f", "\x0e", "\x0f", "", "", "", ""},
    /* 10 */ {"\x0f", "\x12", "\x0e", "\x14", "\x0e", "\x14", "\x1bG", "\x1bH", "\x1b:", "\x12"},
    /* 11 */ {"\x1bM", "\x1bP", "\x0e", "\x14", "\x0e", "\x14", "\x1b" "E", "\x1b" "F", "\x1bP", "\x1bP"},
    /* 12 */ {"\x0f", "\x12", "\x1b\x0e", "\x14", "\x1b\x0e", "\x14", "", "", "", ""},
    /* 13 */ {"\x1bM", "\x1bP", "\x0e", "\x14", "\x0e", "\x14", "\x1b" "E", "\x1b" "F", "\x1bP", "\x1bP"},
    /* 14 */ {"\x1b('$2\x1b[?1666 K", "\x1b(%$2\x1b[0 K", "\x1b[100;200 B", "\x1b[100;100 B", "\x1b[100;200 B",
              "\x1b[100;100 B", "", "", "\x1b[1 K\x1b[2y", "\x1b(%$2\x1b[0 K"},
    /* 15 */ {"", "", "", "", "", "", "", "", "", ""},
};

constexpr int ModelCount = 14;          // models with a code table
constexpr int ScreenFileLines = 32000;  // the page length while printing to the screen file

// ---------------------------------------------------------------------------------------
// Messages

// Centred on the prompt row in the message colour; waits for the space bar only.
void refuse(Workstation& ws, int promptRow, const std::string& reason) {
    // The fixed tail is 29 characters. With "ASCII file transfer not supported" (33) the message
    // is 62 long and starts in column 40 - 31 = 9. The lower limit of 1 matters once a message
    // reaches 80 characters.
    const std::string message = reason + ". Press <space> to continue. ";
    const int column = std::max(1, RoundHalfEven(40 - message.size() / 2.0));
    ws.screen.setColour(draw::colour(ws, messageColour), draw::colour(ws, backgroundColour));
    put(ws, promptRow, column, message);
    ws.screen.setCursorVisible(true);
    WaitForKeyIn(ws, " ");
    draw::normalColours(ws);
    // Blanks exactly the message's own width, so the row is clean when ChoosePrinter shows its
    // list again.
    put(ws, promptRow, column, std::string(message.size(), ' '));
}

// ---------------------------------------------------------------------------------------
// The settings dialog

constexpr int AnswerColumn = 65;
// Columns 13 to 67 of row 22. The span takes in the save answer at column 65, so going back from
// the save question also wipes its "Yes" or "No ".
constexpr int HelpColumn = 13;
constexpr int HelpWidth = 55;

// What ChoosePrinter copies before it changes the printer, for settingsDialog to put back when the
// settings are not saved. Condensed print and page length are not here because the dialog keeps
// them in Answers until save runs.
struct Remembered {
    int16_t model = 0;
    std::string port;
    std::array<std::string, 10> codes;
};

// The dialog's working copy. The defaults make a run straight through the questions keep the port,
// skip the test page and save; the page length given here is replaced by settingsDialog before it
// is shown.
struct Answers {
    std::string condensed;   // "Y" / "N"
    int pageLength = 66;
    std::string port = "N";
    std::string test = "N";
    std::string save = "Y";
};

// Both words are three characters wide, so either one fully overwrites the other. An empty answer
// shows as "No ".
std::string yesNo(const std::string& answer) { return answer == "Y" ? "Yes" : "No "; }

// "IBM" becomes "I B M ". The blank after the last letter stays and counts in the width that
// drawDialog centres.
std::string letterSpacedName(std::string_view name) {
    std::string out;
    for (char c : name) {
        out += c;
        out += ' ';
    }
    return out;
}

void dialogText(Workstation& ws) { ws.screen.setColour(draw::colour(ws, normalColour), 0); }

// Draws the frame in columns 5 to 76 of rows 14 to 23, with a shadow in column 4 and row 24.
// Whatever is drawn here must stay inside the area settingsDialog saves (rows 14 to 24, columns 4
// to 76), or it remains on screen after the dialog closes.
void drawDialog(Workstation& ws, int model, const Answers& answers) {
    const int frame = ws.state.displayType == 0 ? 7 : 4;
    ws.screen.setColour(frame, 0);
    put(ws, 14, 5, box(ws, 11) + repeat(box(ws, 20), 70) + box(ws, 12));
    for (int r = 15; r <= 22; ++r) {
        // The two dividers separate the printer name (row 15), the four questions (17 to 20) and
        // the help line (22).
        if (r == 16 || r == 21)
            put(ws, r, 5, box(ws, 18) + repeat(box(ws, 20), 70) + box(ws, 16));
        else
            put(ws, r, 5, box(ws, 19) + std::string(70, ' ') + box(ws, 19));
    }
    put(ws, 23, 5, box(ws, 13) + repeat(box(ws, 20), 70) + box(ws, 14));
    for (int r = 15; r <= 23; ++r) put(ws, r, 4, draw::Shade);
    put(ws, 24, 4, repeat(draw::Shade, 70));

    const std::string_view listName = PrinterModelOf(model).listName;
    // Spacing doubles the length, so only names of up to 23 characters get it: 23 become 46, which
    // fits the 70 columns inside the frame. "Okidata Printer" (15) becomes 30 and starts in column
    // (80 - 30) / 2 = 25. The subtraction is unsigned, so a name must never be longer than 80.
    const std::string name = listName.size() < 24 ? letterSpacedName(listName) : std::string(listName);
    dialogText(ws);
    put(ws, 15, std::max(1, RoundHalfEven((80 - name.size()) / 2.0)), name);
    // Column 19 plus the 46 characters of padded question gives 65, which is AnswerColumn. The
    // width and that constant must change together, or the edit fields open beside the answers
    // drawn here.
    put(ws, 17, 19, PadToWidth("Should wide reports be printed in condensed?", 46) + yesNo(answers.condensed));
    put(ws, 18, 19, PadToWidth("What is the length (lines) of the forms?", 46) + std::to_string(answers.pageLength));
    put(ws, 19, 19, PadToWidth("Do you wish to switch printer port?", 46) + yesNo(answers.port));
    put(ws, 20, 19, PadToWidth("Would you like to test your printer (y/n)?", 46) + yesNo(answers.test));
}

// Blanks the whole width first, so a shorter text leaves nothing of a longer one behind.
void helpLine(Workstation& ws, const std::string& text) {
    dialogText(ws);
    put(ws, 22, HelpColumn, std::string(HelpWidth, ' '));
    put(ws, 22, HelpColumn, text);
}

// One answer field; returns its exit key (Esc as the exit key's text).
std::string edit(Workstation& ws, int row, int width, bool numeric, std::string& text, int clearWidth) {
    dialogText(ws);
    FieldEdit field;
    field.row = row;
    field.column = AnswerColumn;
    field.width = width;
    // The two flags exclude each other: a field takes either a number or a yes/no letter, with -1
    // as true.
    field.numeric = numeric ? -1 : 0;
    field.yesNo = numeric ? 0 : -1;
    field.exitMode = -1;
    field.clearWidth = clearWidth;
    field.text = text;
    SPINPUT(ws, field);
    text = field.text;
    // Drops trailing blanks. For a field of blanks only, the search gives npos, and npos + 1 wraps
    // to 0, so the whole text is erased and callers can test for a blank answer with empty().
    text.erase(text.find_last_not_of(' ') + 1);
    return field.exitKey;
}

// Edits one letter and then writes the full word over the field. A blank answer becomes
// blankMeans; the save question passes an empty string there, so a blank stays blank and does not
// count as "Y".
std::string yesNoStep(Workstation& ws, int row, std::string& answer, const std::string& blankMeans) {
    std::string text = answer;
    const std::string key = edit(ws, row, 1, false, text, 3);
    answer = text.empty() ? blankMeans : text;
    dialogText(ws);
    put(ws, row, AnswerColumn, yesNo(answer));
    return key;
}

// Asks again until the length is from 3 to 99; a rejected entry is dropped and the field starts
// from the last accepted length. The dialog may open with a stored length of 1 or 2, which this
// step does not let through.
std::string pageLengthStep(Workstation& ws, int defaultLength, int& pageLength) {
    for (;;) {
        std::string text = std::to_string(pageLength);
        const std::string key = edit(ws, 18, 2, true, text, 2);
        // A blank field takes the model's default. The models that reach this dialog have 60 or
        // 66, so a blank is accepted at once.
        double value = text.empty() ? defaultLength : FieldValue(text);
        if (value > 2 && value < 100) {
            pageLength = RoundHalfEven(value);
            dialogText(ws);
            // Padded to two characters so that a one-digit length covers the second digit of the
            // value before it.
            put(ws, 18, AnswerColumn, PadToWidth(std::to_string(pageLength), 2));
            return key;
        }
    }
}

// A spool command file is looked at through a handle of its own, never created: run when it
// holds something, deleted when it is empty, left alone when it is not there.
void runSpoolCommand(Workstation& ws, const std::string& name) {
    const std::string path = ws.hostPath(name + ".BAT");
    if (path.empty()) return;
    // Without O_CREAT a missing file simply fails to open and nothing happens. O_CLOEXEC keeps the
    // handle out of programs started later, and O_NOCTTY keeps a terminal device from becoming the
    // controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    // A directory or device of that name is neither run nor deleted. A failed fstat also counts as
    // not regular, so the size is read only after a successful call.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return;
    if (st.st_size == 0) {
        ::unlink(path.c_str());
        return;
    }
    // The file's path is the shell's one argument: nothing is read as command text.
    if (ws.runShell)
        ws.runShell(path);
    else
        platform::runCommandShell(path);
}

// Choices 1 to 4 set the printer port; 5 to 8 leave it as it is, record a spool command name and
// run that command at once. The port goes straight into the shared state, which is why
// settingsDialog has to restore it when the settings are not saved.
void portStep(Workstation& ws, std::string& answer) {
    if (answer != "Y") return;
    // Element 0 is a filler, as the list counts its rows from 1.
    std::vector<std::string> ports = {"",           "LPT1:",           "LPT2:",           "COM1:",
                                      "COM2:",      "Local Printer 1", "Local Printer 2", "Server Printer 1",
                                      "Server Printer 2"};
    int row = 0, column = 0, count = 8, choice = 0;
    std::string style;
    SPOPTWIN(ws, row, column, "Printer Ports", count, ports, style, choice);
    // Entry 0 makes leaving the list without a choice mean LPT1; choice 3 gives COM1. The names
    // carry no colon, unlike the list, because ReportPort compares them exactly and turns a name
    // it does not know into LPT1.
    static const char* const Ports[] = {"LPT1", "LPT1", "LPT2", "COM1", "COM2"};
    static const char* const SpoolFiles[] = {"LOCAL1", "LOCAL2", "NETWORK1", "NETWORK2"};
    if (choice <= 4) {
        ws.state.printerPort = Ports[std::max(0, choice)];
        return;
    }

    // Choices 5 to 8 map to entries 0 to 3, so choice 7, "Server Printer 1", gives NETWORK1.
    // PrintTestPage later shows the recorded name as the destination.
    const std::string name = SpoolFiles[choice - 5];
    ws.printer.spoolCommandName = name;
    // The text around the name is 43 characters, so LOCAL1 makes 49 and stays on row 25, while
    // NETWORK1 makes 51 and starts on row 24.
    const std::string message = "Will execute network spool command in " + name + ".BAT.";
    draw::normalColours(ws);
    put(ws, 25, 1, std::string(79, ' '));
    // A message too long for one row takes two; they start a row higher so both are on screen.
    SPSPACE(ws, message, message.size() > 50 ? 24 : 25, draw::colour(ws, messageColour));

    ScreenSaveBuffer screen;
    // The command may write anywhere on the screen, so all 25 rows are kept and put back around
    // it.
    SPGETBKG(ws, 1, 1, 25, 80, screen);
    ws.screen.setColour(7, 0);
    runSpoolCommand(ws, name);
    SPPUTBKG(ws, 1, 1, screen);
    ws.screen.setColour(ws.state.displayType == 0 ? 7 : 4, 0);
}

// Gives each saved group the same page length, but only the first takes the condensed answer; the
// others get "N". The settings in force are then read back from group 0, so there must be at least
// one group.
void save(Workstation& ws, const Answers& answers) {
    SharedState& s = ws.state;
    for (size_t g = 0; g < s.savedPrintSettings.size(); ++g) {
        PrintSettingsGroup& group = s.savedPrintSettings[g];
        group.unused = 0;
        group.closeMode = s.closeMode;
        group.flag = "N";
        group.linesPerPage = static_cast<int16_t>(answers.pageLength);
        group.condensed = g == 0 ? answers.condensed : "N";
    }
    s.condensedPrint = s.savedPrintSettings[0].condensed == "Y" ? -1 : 0;
    s.linesPerPage = s.savedPrintSettings[0].linesPerPage;
}

// Expects the new model in printerNumber already. The model, port and control strings change in
// the shared state while the questions run, so that the test page uses them; condensed print and
// page length change only in save. The end of the dialog therefore either calls save or restores
// the three from before.
void settingsDialog(Workstation& ws, const PrinterChoice& call, const Remembered& before) {
    SharedState& s = ws.state;
    const int model = s.printerNumber;
    const int defaultLength = PrinterModelOf(model).defaultPageLength;

    Answers answers;
    answers.condensed = s.condensedPrint != 0 ? "Y" : "N";
    // Print to Screen leaves a page length of 32000 behind; a value like that, outside 1 to 99, is
    // replaced by the model's default.
    answers.pageLength = (s.linesPerPage >= 1 && s.linesPerPage <= 99) ? s.linesPerPage : defaultLength;

    ScreenSaveBuffer under;
    SPGETBKG(ws, 14, 4, 24, 76, under);
    drawDialog(ws, model, answers);
    // Loaded before the questions so that the test page prints with the new model's strings. A
    // user defined printer has no table, and the strings already in the state stay.
    if (HasControlTable(model)) s.printerCodes = PrinterControlStrings(model);
    // A report that may go to the screen file goes to the printer again once a printer is chosen.
    if (call.screenAllowed) CloseReportChannel(ws);

    // The loop ends only when step 5 is left with an empty key or the down key, which makes step
    // 6. A key that matches no case below repeats the same step.
    for (int step = 1; step <= 5;) {
        std::string key;
        switch (step) {
            case 1:
                helpLine(ws, "Condensed print allows 132 characters per line.");
                key = yesNoStep(ws, 17, answers.condensed, "Y");
                break;
            case 2:
                helpLine(ws, "Default length is " + std::to_string(defaultLength) + " lines per page.");
                key = pageLengthStep(ws, defaultLength, answers.pageLength);
                break;
            case 3:
                helpLine(ws, "Change default port to which reports are sent.");
                key = yesNoStep(ws, 19, answers.port, "N");
                // Runs whichever key ended the field. The answer stays "Y", so coming back to this
                // step and leaving it unchanged opens the port list again; the test page in step 4
                // behaves the same way.
                portStep(ws, answers.port);
                break;
            case 4:
                helpLine(ws, "Test printer settings and controls.");
                key = yesNoStep(ws, 20, answers.test, "N");
                // Takes the answers given so far, since they are not yet in the shared state.
                if (answers.test == "Y") PrintTestPage(ws, answers.condensed == "Y", answers.pageLength);
                break;
            case 5:
                helpLine(ws, "Save above settings (y/n)?");
                // This kind of call is not asked: the settings are saved, and the empty key
                // carries the loop past its last step.
                if (call.printKind == -1) {
                    answers.save = "Y";
                    key.clear();
                } else {
                    key = yesNoStep(ws, 22, answers.save, "");
                }
                break;
        }
        if (key.empty() || draw::isKey(ws, key, keyDown))
            ++step;
        else if (draw::isKey(ws, key, keyUp))
            step = std::max(1, step - 1);
        else if (draw::isKey(ws, key, keyHome))
            step = 1;
        else if (draw::isKey(ws, key, keyEnd))
            step = 4;
        else if (draw::isExitKey(ws, key))
            step = 5;
    }

    if (answers.save == "Y") {
        save(ws, answers);
    } else {
        s.printerNumber = before.model;
        s.printerPort = before.port;
        s.printerCodes = before.codes;
    }
    SPPUTBKG(ws, 14, 4, under);
    draw::normalColours(ws);
}

}  // namespace

// ---------------------------------------------------------------------------------------

const PrinterModel& PrinterModelOf(int row) {
    // The user defined printer may be stored under a number of its own, which is turned into its
    // table row before the range check would reject it. Other numbers outside the table get the
    // blank row 0, so the reference returned is valid for every input.
    if (row == UserDefinedNumber) row = UserDefinedModel;
    if (row < 1 || row > PrinterModelRows) return Models[0];
    return Models[row];
}

// Print to Screen does not count, although CodeTable holds a blank row for it.
bool HasControlTable(int model) { return model >= 1 && model <= ModelCount; }

std::array<std::string, 10> PrinterControlStrings(int model) {
    std::array<std::string, 10> codes;
    // PrintToScreenModel is the last row that may be read. Other models get ten empty strings,
    // which are harmless to print because send returns at once on empty output.
    if (model < 1 || model > PrintToScreenModel) return codes;
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = CodeTable[model - 1][i];
    return codes;
}

// The same limits are written out in pageLengthStep; a change to one needs the other.
bool PageLengthAccepted(int lines) { return lines > 2 && lines < 100; }

// Number 2 gives "Ready HP Laser 4 Printer. Press <space> to continue. ". A number outside the
// printers gives an empty string, and so does the list's last row, which is not a printer.
std::string ReadyPrompt(int printerNumber) {
    if (printerNumber == UserDefinedNumber) printerNumber = UserDefinedModel;
    if (printerNumber < 1 || printerNumber > UserDefinedModel) return "";
    return "Ready " + std::string(Models[printerNumber].shortName) + ". Press <space> to continue. ";
}

// Returns true only when output now goes to the screen file. False covers both a printer taken
// through the dialog and leaving without a choice, so it does not tell the caller whether
// something changed.
bool ChoosePrinter(Workstation& ws, const PrinterChoice& call) {
    SharedState& s = ws.state;
    // Copied before the loop, while the state still holds the old printer, since the choice is
    // stored before the dialog opens.
    const Remembered before{s.printerNumber, s.printerPort, s.printerCodes};

    std::vector<std::string> rows(PrinterModelRows + 1);
    for (int i = 1; i <= PrinterModelRows; ++i) rows[static_cast<size_t>(i)] = Models[i].listName;
    if (!call.setUpMode) rows[NoChangeRow] = NoChangeText;

    for (;;) {
        // Turns the stored number into a list row, so that the list opens on the current printer;
        // a number beyond the list opens on the no-change row.
        int highlighted = s.printerNumber == UserDefinedNumber ? UserDefinedModel : s.printerNumber;
        if (highlighted > PrinterModelRows) highlighted = NoChangeRow;
        int row = 0, column = 0, count = PrinterModelRows, choice = highlighted;
        std::string style = "A";
        SPOPTWIN(ws, row, column, "P R I N T E R S", count, rows, style, choice);

        if (choice == PrintToScreenModel && !call.screenAllowed) {
            refuse(ws, call.promptRow, "ASCII file transfer not supported");
            continue;
        }
        if (choice == UserDefinedModel && !call.setUpMode) {
            refuse(ws, call.promptRow, "Set up in initialization");
            continue;
        }
        if (choice <= 0 || choice == NoChangeRow) return false;
        // The printer number and port are left alone here, so the chosen printer is still known
        // after the report. The blank control strings keep printer codes out of the file.
        if (choice == PrintToScreenModel) {
            s.printerCodes = PrinterControlStrings(PrintToScreenModel);
            OpenScreenReport(ws);
            s.linesPerPage = ScreenFileLines;
            s.printToScreen = -1;
            return true;
        }
        // Such a call needs a model with control strings, so the user defined printer only beeps
        // and the list is shown again.
        if (call.printKind == -1 && !HasControlTable(choice)) {
            ws.screen.beep();
            continue;
        }
        // Must come before the dialog, which reads the model from the state.
        s.printerNumber = static_cast<int16_t>(choice);
        settingsDialog(ws, call, before);
        return false;
    }
}

void PrintTestPage(Workstation& ws, bool condensed, int pageLength) {
    const SharedState& s = ws.state;
    // The strings in force, not the table's, so a user defined printer is tested with its own.
    const auto& codes = s.printerCodes;
    int page = 0, line = 0;
    SPSPOOL(ws, 0, s.spoolNumber, -1);
    SPTOF(ws, page, line);
    if (condensed) PrintText(ws, codes[0]);
    // 124 padded characters and the 8 of "Page   1" make 132, the width of the title and of the
    // rule below.
    PrintLine(ws, PadToWidth(s.companyName, 124) + "Page   1");
    PrintLine(ws, FormatDateDotted(s.accountingDate));
    SPTITLE(ws, "Printer Settings", 132, condensed ? -1 : 0);
    PrintLine(ws);
    PrintLine(ws, std::string(132, '-'));
    PrintLine(ws);
    // Ends condensed print before the samples, so that "Normal." really is printed in the normal
    // style.
    if (condensed) PrintText(ws, codes[1]);

    const auto at30 = [&](const std::string& text) { PrintLine(ws, AtColumn(30, text)); };
    // Each sample switches its style on and off again, so the next starts from normal print; the
    // combined one closes in reverse order, expanded before condensed. Where a model has blank
    // strings, the sample comes out in normal print.
    for (const std::string& sample :
         {std::string("Normal."), codes[0] + "Condensed." + codes[1], codes[2] + "Expanded." + codes[3],
          codes[0] + codes[4] + "Condensed-Expanded." + codes[5] + codes[1], codes[6] + "Double Strike." + codes[7],
          codes[8] + "12 Characters Per Inch." + codes[9]}) {
        at30(sample);
        PrintLine(ws);
    }
    at30("Normal again.");
    PrintLine(ws);
    PrintLine(ws);

    at30("You have chosen '" + std::string(PrinterModelOf(s.printerNumber).shortName) + "' printer.");
    at30(std::string("Wide reports will") + (condensed ? " " : " not ") + "be printed in condensed mode.");
    at30("Length of page is " + std::to_string(pageLength) + " lines.");
    const std::string& spool = ws.printer.spoolCommandName;
    at30(spool.empty() ? std::string("All reports will be sent to local port.")
                       : "All reports will be sent to port '" + spool + "'.");

    line = 24;
    SPTOF(ws, page, line);
    SPSPOOL(ws, 0, s.spoolNumber, 0);
}

}  // namespace library
