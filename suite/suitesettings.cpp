/*
 * Gives the suite's programs their settings and supplies defaults for missing keys. Settings
 * returns the set put in place by UseSettings if there is one, otherwise the one loaded by the
 * program frame; the readers take whichever set they are given. NewInstallationSettings builds a
 * complete set in memory and writes no file.
 */
#include "suite/suitesettings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "library/program/programmain.h"

namespace suite {

namespace fs = std::filesystem;

namespace {

// Settings a test (or a tool) put in place of those the executable was started with.
std::optional<platform::SuiteSettings>& chosen() {
    // Empty until UseSettings is called; being local to the function, it is built on first use.
    static std::optional<platform::SuiteSettings> settings;
    return settings;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    // A relative path is resolved against the current folder and then tidied: "/a/b/../c/" becomes
    // "/a/c". The root "/" keeps its slash.
    std::string text = fs::absolute(path, ec).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

// The reference follows a later UseSettings only if Settings is called again when the first set
// came from the program frame.
const platform::SuiteSettings& Settings() { return chosen() ? *chosen() : library::ProgramSettings(); }
void UseSettings(const platform::SuiteSettings& settings) { chosen() = settings; }

std::string DataDrive(const platform::SuiteSettings& settings) { return settings.get("data-drive", "F"); }
std::string DataDirectory(const platform::SuiteSettings& settings) { return settings.get("data-directory", "\\"); }
std::string ProgramSuffix(const platform::SuiteSettings& settings) { return settings.get("program-suffix", ""); }
std::string PrinterPort(const platform::SuiteSettings& settings) { return settings.get("printer-port", "LPT1"); }

int LinesPerPage(const platform::SuiteSettings& settings) {
    // atoi gives 0 for text that is no number, which falls outside the accepted 3 to 99 and so
    // yields 66.
    const int lines = std::atoi(settings.get("lines-per-page", "66").c_str());
    return lines > 2 && lines < 100 ? lines : 66;
}

platform::SuiteSettings NewInstallationSettings(const std::string& settingsPath, const std::string& dataFolder,
                                                const std::string& workFolder, const std::string& programFolder) {
    platform::SuiteSettings settings;
    settings.path = absolute(settingsPath);
    const std::string data = absolute(dataFolder);
    const std::string work = absolute(workFolder);
    auto& v = settings.values;
    v["drive.F"] = data;
    v["drive.C"] = work;
    v["current-drive"] = "C";
    v["current-folder"] = work;
    v["data-drive"] = "F";
    v["data-directory"] = "\\";
    v["program-folder"] = absolute(programFolder);
    v["users-file"] = data + "/USERS.DAT";
    for (const char* port : {"LPT1", "LPT2", "COM1", "COM2"}) v[std::string("printer.") + port] = work + "/" + port + ".PRN";
    v["printer-port"] = "LPT1";
    v["lines-per-page"] = "66";
    v["program-suffix"] = "";
    return settings;
}

}  // namespace suite
