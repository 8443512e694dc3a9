/*
 * Makes and removes the folder a test works in and gives the scripted keyboard its hooks. A test
 * station creates the folder first, then maps its drives onto it with pathsFor. The hooks run
 * inside the program's own request for a key, before the script advances.
 */
#include "support.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

platform::PathSettings pathsFor(const std::string& folder) {
    platform::PathSettings paths;
    paths.driveRoots['C'] = folder;
    paths.driveRoots['F'] = folder;
    paths.currentDrive = 'F';
    paths.currentFolder = folder;
    return paths;
}

std::string WatchedKeyboard::readKey() {
    if (beforeKey) beforeKey(consumed());
    return ScriptedKeyboard::readKey();
}

std::optional<std::string> WatchedKeyboard::pollKey() {
    if (beforePoll) beforePoll();
    return ScriptedKeyboard::pollKey();
}

std::string screenText(const platform::Screen& screen, int row, int col, int length) {
    return screen.rowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
}

std::string trimmedRow(const platform::Screen& screen, int row) {
    std::string text = screen.rowText(row);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace testsupport
