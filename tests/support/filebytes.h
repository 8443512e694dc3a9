#pragma once
// A file's bytes read whole and written whole, for tests that set up or look at data files
// on disk. Needs nothing but the standard library, so every test folder can use it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testsupport {

// Every byte of the file; "" when it is not there.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file made or replaced with exactly these bytes.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// All files of a folder by name, for byte-identical comparisons. Empty files are left out:
// opening a missing data file creates it empty, which reads exactly as no file.
inline std::map<std::string, std::string> folderSnapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes = readFile(entry.path().string());
        if (!bytes.empty()) files[entry.path().filename().string()] = std::move(bytes);
    }
    return files;
}

// True when a write journal (a section that has not ended) lies in the folder.
inline bool journalLeft(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".WJN") return true;
    return false;
}

}  // namespace testsupport
