#pragma once
// What the report and print tests share: a printed file read back as lines, an expected
// line built from its pieces, and a program run that may end where its key script ends.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/program/frame.h"
#include "platform/keyboard.h"
#include "support/support.h"

namespace testsupport {

inline const std::string CRLF = "\r\n";
using Lines = std::vector<std::string>;

// The lines of a printed file: split at CR LF (the last, unended piece too when not empty).
inline Lines printedLines(const std::string& bytes) {
    Lines lines;
    size_t start = 0;
    for (size_t at = bytes.find(CRLF); at != std::string::npos; at = bytes.find(CRLF, start)) {
        lines.push_back(bytes.substr(start, at - start));
        start = at + 2;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// A printed line from (column, text) pieces, each led by blanks to its column.
inline std::string line(const std::vector<std::pair<int, std::string>>& pieces) {
    std::string out;
    for (const auto& [column, text] : pieces) {
        if (static_cast<int>(out.size()) < column - 1) out.resize(static_cast<size_t>(column - 1), ' ');
        out += text;
    }
    return out;
}

// Runs a program. With `ranOut` given, a key script that ends before the program does is no
// failure: ranOut is set and the files show the state at the key the program waited for.
inline library::ProgramEnd runProgram(library::Workstation& ws, library::ProgramFunction program,
                                      bool* ranOut = nullptr) {
    try {
        library::ProgramEnd end = library::RunProgram(ws, program);
        if (ranOut) *ranOut = false;
        return end;
    } catch (const platform::KeyScriptExhausted&) {
        if (!ranOut) throw;
        *ranOut = true;
        return {};
    }
}

// Every row of the screen, trimmed, one a line: what a failing program test shows.
inline std::string screenRows(const platform::Screen& screen) {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += trimmedRow(screen, r) + "\n";
    return all;
}

// Runs a program whose key script must last: a script that runs out is a test failure, with
// the screen the program waited on.
inline library::ProgramEnd runProgramToItsEnd(library::Workstation& ws, library::ProgramFunction program) {
    try {
        return library::RunProgram(ws, program);
    } catch (const platform::KeyScriptExhausted&) {
        ADD_FAILURE() << "the program asked for more keys; screen:\n" << screenRows(ws.screen);
        return {};
    }
}

}  // namespace testsupport
