/*
 * Turns "key = value" text into drive roots, folders and printer targets, with defaults for keys
 * that are missing or empty. Loading and lookup put keys through the same normalisation, so a key
 * is found however its case was typed. The map keeps each value as written; relative ones are
 * resolved only when asked for, against the folder of the recorded file path. Saving therefore
 * writes relative folders back unchanged.
 */
#include "platform/settings.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Carriage return counts as blank, so a file with CRLF line ends reads the same as one with LF
// ends.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string text) {
    // The cast matters: std::tolower is undefined for a negative value, which a plain char above
    // 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Keys compare without regard to case: "Drive.f" is "drive.F", "Program-Folder" is
// "program-folder". The drive letter and the port keep upper case, as DOS wrote them.
std::string normaliseKey(const std::string& key) {
    const std::string low = lower(key);
    for (const char* prefix : {"drive.", "printer."}) {
        const std::string p = prefix;
        // rfind at position 0 matches only a prefix, so "my.drive.f" does not get an upper-case
        // tail.
        if (low.rfind(p, 0) == 0) return p + upper(key.substr(p.size()));
    }
    return low;
}

// The folder of the running executable, where its companion programs are.
std::string executableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return self.parent_path().string();
}

// Folder of the settings file; relative values are taken from it. Without a file, the
// folder the program was started in.
std::string baseFolder(const SuiteSettings& settings) {
    std::error_code ec;
    if (!settings.path.empty()) {
        fs::path folder = fs::path(settings.path).parent_path();
        // A bare file name has no parent part; its folder is the current one.
        if (folder.empty()) folder = fs::current_path(ec);
        return fs::absolute(folder, ec).lexically_normal().string();
    }
    return fs::current_path(ec).string();
}

std::string resolveFolder(const SuiteSettings& settings, const std::string& value) {
    if (value.empty()) return baseFolder(settings);
    fs::path p(value);
    if (p.is_relative()) p = fs::path(baseFolder(settings)) / p;
    // With base "/srv/suite", the value "../data/" becomes "/srv/data/" here and "/srv/data" after
    // the loop. A lone "/" keeps its slash, since without it the root would become an empty text.
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

// A key present with an empty value returns that empty text, not the fallback; callers that need a
// default test for empty themselves.
std::string SuiteSettings::get(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(normaliseKey(key));
    return it == values.end() ? fallback : it->second;
}

PathSettings SuiteSettings::paths() const {
    PathSettings paths;
    for (const auto& [key, value] : values) {
        // "drive." is six characters, so size 7 means exactly one after it; "drive.FF" is passed
        // over.
        if (key.rfind("drive.", 0) != 0 || key.size() != 7) continue;
        const char letter = key[6];
        if (!std::isalpha(static_cast<unsigned char>(letter))) continue;
        paths.driveRoots[letter] = resolveFolder(*this, value);
    }

    // Only a single letter is accepted, so "F:" counts as not given. A letter without a drive
    // entry of its own is still taken: with only drive.F set and current-drive = G, the step below
    // adds a root for G.
    const std::string drive = upper(get("current-drive"));
    if (drive.size() == 1 && std::isalpha(static_cast<unsigned char>(drive[0])))
        paths.currentDrive = drive[0];
    else if (!paths.driveRoots.empty())
        paths.currentDrive = paths.driveRoots.begin()->first;

    // With no drive named at all, the current drive is the settings folder itself, so a
    // settings file of one line (or none) still finds its data.
    if (paths.driveRoots.find(paths.currentDrive) == paths.driveRoots.end())
        paths.driveRoots[paths.currentDrive] = resolveFolder(*this, get("current-folder"));

    const std::string folder = get("current-folder");
    paths.currentFolder = folder.empty() ? paths.driveRoots[paths.currentDrive] : resolveFolder(*this, folder);
    return paths;
}

std::string SuiteSettings::programFolder() const {
    const std::string folder = get("program-folder");
    return folder.empty() ? executableFolder() : resolveFolder(*this, folder);
}

std::string SuiteSettings::printerTarget(const std::string& port) const {
    const std::string value = get("printer." + port);
    // The port is upper-cased for the file name, so "lpt1" and "LPT1" reach the same file.
    if (value.empty()) return paths().currentFolder + "/" + upper(port);
    if (value.rfind("lp:", 0) == 0) return value;   // a print queue, not a path
    return resolveFolder(*this, value);
}

std::string SuiteSettings::usersFile() const {
    const std::string value = get("users-file");
    if (value.empty()) return paths().currentFolder + "/USERS.DAT";
    return resolveFolder(*this, value);
}

bool loadSettings(const std::string& path, SuiteSettings& settings, std::string& reason) {
    std::ifstream in(path);
    if (!in) {
        reason = "cannot read the settings file " + path;
        return false;
    }
    // Lines are parsed into a separate object, so a failure halfway leaves the caller's settings
    // as they were.
    SuiteSettings loaded;
    std::error_code ec;
    // Made absolute now, so that a later change of the working directory does not move the base of
    // relative folders.
    loaded.path = fs::absolute(path, ec).lexically_normal().string();
    if (ec) loaded.path = path;

    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos || trim(text.substr(0, equals)).empty()) {
            reason = path + " line " + std::to_string(number) + ": expected \"key = value\"";
            return false;
        }
        // The first "=" divides the line, so a value may contain more of them. A repeated key,
        // also one differing only in case, overwrites the earlier value.
        loaded.values[normaliseKey(trim(text.substr(0, equals)))] = trim(text.substr(equals + 1));
    }
    // getline stops for end of file and for a read error alike; bad() tells the error apart.
    if (in.bad()) {
        reason = "cannot read the settings file " + path;
        return false;
    }
    settings = std::move(loaded);
    return true;
}

bool saveSettings(const SuiteSettings& settings, std::string& reason) {
    if (settings.path.empty()) {
        reason = "the settings have no file name";
        return false;
    }
    std::ostringstream out;
    out << "# Suite settings: \"key = value\"; relative folders are taken from this file's folder.\n";
    // Lines come out in the map's key order, not in the order they were read.
    for (const auto& [key, value] : settings.values) out << key << " = " << value << "\n";

    // Written beside the file and renamed over it, so a reader never sees half a file.
    const std::string temporary = settings.path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << out.str();
        file.flush();
        // One test after the flush covers a failed open, write or flush.
        if (!file) {
            reason = "cannot write " + temporary;
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, settings.path, ec);
    if (ec) {
        // The message is taken before the clean-up, which reuses ec.
        reason = "cannot replace " + settings.path + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace platform
