// End to end: the real executables in a terminal of 80 x 25 (a tmux session on a private
// server), driven by keys and read back from the terminal's screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fstream>

#include "library/files/sysparam.h"
#include "platform/files.h"
#include "suite/company.h"
#include "suite/users.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens the string again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Returns what the command printed, or an empty string when it could not be started. The exit
// status from pclose is dropped, which is why callers that need it end their command with "echo
// status=$?".
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The programs are built into the same folder as this test.
std::string programFolder() {
    std::error_code ec;
    // The error_code form gives an empty path on failure instead of throwing.
    return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// One tmux session of 80 x 25 on a server of its own. The process id in the socket name keeps test
// runs going on at the same time apart, and the destructor kills the server together with whatever
// still runs in it. Keys go in through tmux commands that report nothing back, so a test learns
// their effect only by waiting for the screen.
class Terminal {
public:
    Terminal() : socket_("suite-e2e-" + std::to_string(::getpid())) {}
    ~Terminal() { std::system(("tmux -L " + socket_ + " kill-server >/dev/null 2>&1").c_str()); }

    bool start(const std::string& command) {
        // True means that tmux made the session, not that the command in it works; the first
        // waitFor shows that. The command is quoted as one word because tmux hands it to a shell
        // itself.
        return std::system(("tmux -L " + socket_ + " new-session -d -s main -x 80 -y 25 " + quoted(command)).c_str()) == 0;
    }
    // With -l tmux types the characters as they are. Without it, as in key(), a word such as Enter
    // or Escape is the name of a key.
    void keys(const std::string& literal) { tmux("send-keys -t main -l " + quoted(literal)); }
    void key(const std::string& name) { tmux("send-keys -t main " + name); }
    std::string screen(bool colours = false) {
        // The -e option keeps the colour sequences in the captured text. They can split words, so
        // the plain form is the one to search for text.
        return commandOutput("tmux -L " + socket_ + " capture-pane -p " + (colours ? "-e " : "") + "-t main 2>/dev/null");
    }
    // Waits until every text is on the screen; false after the time-out.
    bool waitFor(std::initializer_list<std::string> texts, int seconds = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::string shown = screen();
            bool all = true;
            // All the texts must be found in the same capture, so a screen caught halfway through
            // a repaint does not count and is simply read again 100 ms later.
            for (const auto& text : texts) all = all && shown.find(text) != std::string::npos;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    void tmux(const std::string& args) { std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str()); }
    std::string socket_;
};

// Gives the whole line around the first place where the text occurs, without its line break, or an
// empty string if it is not there. On a last line without a break, end is npos and the length
// comes out far too large, which substr cuts to the end of the text.
std::string lineWith(const std::string& screen, const std::string& text) {
    const size_t at = screen.find(text);
    if (at == std::string::npos) return {};
    const size_t start = screen.rfind('\n', at);
    const size_t end = screen.find('\n', at);
    return screen.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(EndToEnd, LogInPickAProgramAndComeBackToTheMenu) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string bin = programFolder();
    // Only a missing tmux skips the test; missing programs fail it, since they belong to the same
    // build.
    ASSERT_TRUE(fs::exists(bin + "/KORVELAN") && fs::exists(bin + "/KSETUP")) << "programs not built in " << bin;

    testsupport::TempFolder folder;
    const std::string settings = folder.file("suite.settings");
    const std::string work = folder.file("work");
    const std::string password = "e2e pass word";

    // The demo company with a known password, given on a descriptor (never the command line).
    const std::string setup = "printf '%s\\n' " + quoted(password) + " | " + quoted(bin + "/KSETUP") + " " +
                              quoted(settings) + " " + quoted(folder.file("data")) + " --demo --work-folder " +
                              quoted(work) + " --password-fd 0";
    // The status of a pipeline is that of its last command, so this is KSETUP's own and not
    // printf's. Error output is captured too, which lets the password check below cover both
    // streams.
    const std::string setupOutput = commandOutput(setup + " 2>&1; echo status=$?");
    ASSERT_NE(setupOutput.find("status=0"), std::string::npos) << setupOutput;
    EXPECT_EQ(setupOutput.find(password), std::string::npos) << "a given password is not printed";

    Terminal terminal;
    // The sleep keeps the session open if the program ends early, so its last screen can still be
    // read for the failure message.
    ASSERT_TRUE(terminal.start("cd " + quoted(work) + " && " + quoted(bin + "/KORVELAN") + " " + quoted(settings) +
                               "; sleep 60"));
    ASSERT_TRUE(terminal.waitFor({"User name :", "Password  :"})) << terminal.screen();

    // A wrong password first: refused, and the log-in asks again.
    terminal.keys("DEMO");
    terminal.key("Enter");
    terminal.keys("not it");
    terminal.key("Enter");
    ASSERT_TRUE(terminal.waitFor({"User name or password not recognised.", "Try 2 of 3."})) << terminal.screen();

    // The name was set up as DEMO; lower case shows that the log-in accepts it in either case.
    terminal.keys("demo");
    terminal.key("Enter");
    terminal.keys(password);
    terminal.key("Enter");
    ASSERT_TRUE(terminal.waitFor({"Maple Leaf Demo Company Ltd.", "Level 9", "VLST  Vendor listing"}))
        << terminal.screen();
    const std::string menu = terminal.screen();
    EXPECT_EQ(menu.find(password), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a starts-with test. The
    // bytes are the UTF-8 form of the two frame characters.
    EXPECT_EQ(menu.rfind("\xe2\x95\x94\xe2\x95\x90", 0), 0u) << "the frame starts with the double corner:\n" << menu;

    // A program of the 25: its first report step, then back by the exit key.
    terminal.keys("VLST");
    terminal.key("Enter");
    ASSERT_TRUE(terminal.waitFor({"Clear any entry, press <enter> for the first vendor on file."}))
        << terminal.screen();
    terminal.key("Escape");
    // The company name and level must appear again without a new log-in, so they were carried
    // through VLST and back.
    ASSERT_TRUE(terminal.waitFor({"Maple Leaf Demo Company Ltd.", "Level 9", "Enter code:"})) << terminal.screen();

    // The shared state came back intact: company, level, period, and the menu highlights
    // the program that handed back (drawn in the highlight colours).
    const std::string back = terminal.screen();
    EXPECT_NE(lineWith(back, "Level 9").find("Period"), std::string::npos) << back;
    const std::string coloured = terminal.screen(true);
    const std::string highlighted = lineWith(coloured, "VLST  Vendor listing");
    const std::string plain = lineWith(coloured, "VTAG  Vendor labels");
    // Compared is what stands before the code on each line, colour sequences included. VTAG serves
    // as the entry that was not run.
    EXPECT_NE(highlighted.substr(0, highlighted.find("VLST")), plain.substr(0, plain.find("VTAG")))
        << "the returning program's entry is highlighted";

    // The job menu and back by Esc.
    terminal.keys("JBMN");
    terminal.key("Enter");
    ASSERT_TRUE(terminal.waitFor({"Job menu", "VINV  Invoice posting", "Return to the main menu"})) << terminal.screen();
    terminal.key("Escape");
    ASSERT_TRUE(terminal.waitFor({"Maple Leaf Demo Company Ltd.", "VLST  Vendor listing"})) << terminal.screen();

    // Log off: the log-in comes again, with nothing of the state.
    terminal.keys("OFF");
    terminal.key("Enter");
    ASSERT_TRUE(terminal.waitFor({"User name :"})) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("Maple Leaf"), std::string::npos);
}

// The set-up command asked question by question, as an operator answers it.
TEST(SetUpCommand, AsksForTheCompanyAndTakesThePasswordFromADescriptor) {
    const std::string bin = programFolder();
    ASSERT_TRUE(fs::exists(bin + "/KSETUP")) << "KSETUP not built in " << bin;
    testsupport::TempFolder folder;
    std::ofstream(folder.file("password")) << "Open Sesame\n";

    // Company, country, year-end month, account digits, division and profit centre (two
    // answered by their defaults), first user.
    const std::string answers = "Northern Parts Ltd.\nb\n3\n5\n07\nWorkshop\n\n\nANNE\n";
    // The answers use standard input, so the password comes on descriptor 3, opened by the shell
    // from its file. Mixing the two would make the password one more answer.
    const std::string command = "printf " + quoted(answers) + " | " + quoted(bin + "/KSETUP") + " " +
                                quoted(folder.file("own.settings")) + " " + quoted(folder.file("data")) +
                                " --work-folder " + quoted(folder.file("work")) + " --password-fd 3 3<" +
                                quoted(folder.file("password")) + " 2>&1; echo status=$?";
    const std::string output = commandOutput(command);
    ASSERT_NE(output.find("status=0"), std::string::npos) << output;
    EXPECT_EQ(output.find("Open Sesame"), std::string::npos) << output;

    platform::RecordFile sysparam;
    // open and get return something that is true on an error, hence ASSERT_FALSE for success.
    ASSERT_FALSE(sysparam.open(folder.file("data/SYSPARAM.RND"), library::sysparam::RecordLength));
    std::string record(library::sysparam::RecordLength, ' ');
    // Record 2 holds the company, record 4 a fiscal year and record 7 the first division. The one
    // buffer is used for each of them in turn, so a record is unpacked before the next get.
    ASSERT_FALSE(sysparam.get(2, record));
    library::CompanyRecord company = library::CompanyRecord::unpack(record);
    const auto details = suite::CompanyDetails::from(company);
    EXPECT_EQ(details.companyName, "Northern Parts Ltd.");
    // The answer was a small "b"; the stored code is the capital.
    EXPECT_EQ(details.countryCode, "B");
    EXPECT_EQ(company.accountNumberLength(), '5');
    ASSERT_FALSE(sysparam.get(4, record));
    // Year-end month 3 makes the twelfth period end on 31 March. The first two characters are the
    // year, which is skipped because no date is among the answers.
    EXPECT_EQ(library::FiscalYearRecord::unpack(record).periodEnd[12].substr(2), "0331");
    ASSERT_FALSE(sysparam.get(7, record));
    const auto division = library::DivisionRecord::unpack(record);
    EXPECT_EQ(division.divisionCode, "07");
    EXPECT_EQ(division.divisionName.substr(0, 8), "Workshop");
    // The two empty answers after "Workshop" take the defaults, and "01" is the default code.
    EXPECT_EQ(division.profitCentreCode, "01");

    std::vector<suite::UserEntry> users;
    std::string reason;
    ASSERT_TRUE(suite::ReadUsers(folder.file("data/USERS.DAT"), users, reason)) << reason;
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "ANNE");
    EXPECT_TRUE(suite::VerifyPassword(users[0], "Open Sesame"));

    // Without a password nothing is made.
    const std::string none = "printf " + quoted(answers) + " | " + quoted(bin + "/KSETUP") + " " +
                             quoted(folder.file("other.settings")) + " " + quoted(folder.file("other")) +
                             " --password-fd 3 3</dev/null 2>&1; echo status=$?";
    // The answers are the same complete ones as before and only the password is missing: /dev/null
    // ends at once. Status 1 and the absent SYSPARAM.RND show that the refusal comes before any
    // parameters are written.
    const std::string refused = commandOutput(none);
    EXPECT_NE(refused.find("status=1"), std::string::npos) << refused;
    EXPECT_FALSE(fs::exists(folder.file("other/SYSPARAM.RND")));
}

}  // namespace
