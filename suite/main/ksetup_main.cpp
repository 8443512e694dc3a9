// KSETUP: sets up a company in a new data folder.
//
//   KSETUP <settings-file> <data-folder> [--demo] [--work-folder DIR] [--password-fd N]
//
// Writes the settings file when it is missing (drive F: the data folder; drive C, the
// current drive: the work folder, by default the folder KSETUP runs in; the programs: the
// folder of KSETUP itself), creates SYSPARAM and the first user. The company's details are
// asked on standard input, the password on the terminal without echo (or read as one line
// from descriptor N, for scripts and tests; it is never taken from the command line).
// With --demo the demo company is made and its user DEMO gets a random password, printed
// once (unless --password-fd gives one).
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "suite/calendar.h"
#include "suite/companysetup.h"
#include "suite/users.h"

namespace {

namespace fs = std::filesystem;

int usage() {
    std::cerr << "usage: KSETUP <settings-file> <data-folder> [--demo] [--work-folder DIR] [--password-fd N]\n";
    return 2;
}

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path().string() : self.parent_path().string();
}

std::optional<std::string> readLineFromFd(int fd) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (c == '\n') return line;
        line += c;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

// A password from the terminal with echo off; read as a plain line when stdin is no terminal.
std::optional<std::string> askHidden(const std::string& prompt) {
    std::cout << prompt << std::flush;
    termios saved{};
    const bool terminal = ::isatty(0) && ::tcgetattr(0, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(0, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(0, TCSAFLUSH, &saved);
        std::cout << "\n";
    }
    if (!ok) return std::nullopt;
    return line;
}

std::string ask(const std::string& prompt, const std::string& fallback) {
    std::cout << prompt << (fallback.empty() ? "" : " [" + fallback + "]") << ": " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::cerr << "\nKSETUP: input ended\n";
        std::exit(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line.empty() ? fallback : line;
}

bool acceptablePassword(const std::string& password) {
    if (password.empty() || password.size() > 20) return false;
    for (unsigned char c : password)
        if (c < ' ' || c >= 0x7F) return false;
    return true;
}

const char* passwordRule = "a password is 1 to 20 characters of printable ASCII (letters, digits, signs)";

std::optional<std::string> passwordFrom(int fd) {
    auto password = readLineFromFd(fd);
    if (password && !password->empty() && password->back() == '\r') password->pop_back();
    return password;
}

std::optional<std::string> askPassword() {
    for (int tries = 0; tries < 3; ++tries) {
        const auto first = askHidden("Password: ");
        if (!first) return std::nullopt;
        if (!acceptablePassword(*first)) {
            std::cout << "Refused: " << passwordRule << ".\n";
            continue;
        }
        if (!::isatty(0)) return first;
        const auto again = askHidden("Password again: ");
        if (again && *again == *first) return first;
        std::cout << "The two passwords differ.\n";
    }
    return std::nullopt;
}

void askCompany(suite::CompanySetup& setup) {
    setup.companyName = ask("Company name", "");
    setup.countryCode = ask("Country code (U, C or B)", "C");
    for (char& c : setup.countryCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    setup.lastMonth = std::atoi(ask("Month in which the fiscal year ends (1-12)", "12").c_str());
    const std::string digits = ask("Digits of a general ledger account number (3-6)", "4");
    setup.accountNumberLength = digits.size() == 1 ? digits[0] : '?';
    library::DivisionRecord division;
    division.divisionCode = ask("Division code (2 characters)", "01").substr(0, 2);
    division.divisionName = ask("Division name", "Main division").substr(0, 29);
    division.profitCentreCode = ask("Profit centre code (2 characters)", "01").substr(0, 2);
    division.profitCentreName = ask("Profit centre name", "General").substr(0, 29);
    setup.divisions = {division};
    setup.userName = ask("First user's name", "");
    setup.userLevel = "9";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string settingsFile = argv[1];
    const std::string dataFolder = argv[2];
    bool demo = false;
    std::string workFolder = fs::current_path().string();
    int passwordFd = -1;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--work-folder" && i + 1 < argc) {
            workFolder = argv[++i];
        } else if (arg == "--password-fd" && i + 1 < argc) {
            passwordFd = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }

    platform::SystemClock clock;
    const std::string workingDate = suite::WorkingDateFromClock(clock.dateText());
    suite::CompanySetup setup =
        suite::DemoCompany(settingsFile, dataFolder, workFolder, programFolder(), workingDate);

    bool printPassword = false;
    if (!demo) askCompany(setup);

    std::optional<std::string> password;
    if (passwordFd >= 0) {
        password = passwordFrom(passwordFd);
    } else if (demo) {
        password = suite::RandomPassword();
        printPassword = true;
    } else {
        password = askPassword();
    }
    if (!password || !acceptablePassword(*password)) {
        std::cerr << "KSETUP: no password: " << passwordRule << "\n";
        return 1;
    }
    setup.password = *password;

    std::string done, reason;
    if (!suite::CreateCompany(setup, done, reason)) {
        std::cerr << "KSETUP: " << reason << "\n";
        return 1;
    }
    std::cout << done;
    std::cout << "Company \"" << setup.companyName << "\" set up; working date " << workingDate.substr(0, 2) << "."
              << workingDate.substr(2, 2) << "." << workingDate.substr(4, 2) << ".\n";
    if (printPassword) {
        std::cout << "Log in as " << setup.userName << " with the password " << setup.password
                  << "  (shown only this once; keep it)\n";
    }
    return 0;
}
