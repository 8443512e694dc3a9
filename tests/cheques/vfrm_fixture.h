#pragma once
// A data folder for the forms set-up: SYSPARAM with the company records and, where a test
// asks, a stored cheque form layout; a way to run VFRM with a scripted keyboard, to read the
// layout records back byte for byte and to see what the screen showed at each key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cheques/chequelayout.h"
#include "cheques/vfrm.h"
#include "library/core/bytes.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/program/frame.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/printout.h"
#include "support/support.h"

namespace vfrm_testing {

using namespace testsupport::keys;
using cheques::ChequeFormLayout;
using library::ProgramEnd;

inline std::string ints(std::initializer_list<int> values) {
    std::string r;
    for (int v : values) r += library::PackInt16(static_cast<int16_t>(v));
    return r;
}
inline std::string pad73(const std::string& s) { return library::PadToWidth(s, 73); }

struct VfrmStation : testsupport::TestStation {
    explicit VfrmStation(const std::string& country = "C") {
        ws.state.countryCode = country;
        ws.state.callerProgram = "VMNT";
        // Records 1-6 of a company, record 93 and the spare records marked so that a write
        // of anything but the layout records shows.
        std::string bytes;
        for (const auto& [number, record] :
             library::SystemParameterRecords(library::StandardSystemParameters(95, 12, '4', {}))) {
            put(bytes, number, record);
        }
        for (int record = 90; record <= 97; ++record) put(bytes, record, std::string(73, record == 93 ? '#' : ' '));
        testsupport::writeFile(path(), bytes);
        keyboard.beforeKey = [this](size_t) {
            for (int row = 1; row <= 25; ++row) seen[static_cast<size_t>(row)].push_back(testsupport::trimmedRow(ws.screen, row));
        };
    }

    static void put(std::string& bytes, int number, const std::string& record) {
        const size_t at = static_cast<size_t>(number - 1) * 73;
        if (bytes.size() < at + 73) bytes.resize(at + 73, ' ');
        bytes.replace(at, 73, library::PadToWidth(record, 73));
    }

    std::string path() const { return folder.file("SYSPARAM.RND"); }
    std::string file() const { return testsupport::readFile(path()); }
    std::string record(int n) const { return file().substr(static_cast<size_t>(n - 1) * 73, 73); }

    // The layout's records as stored, record 96 carrying `mark`.
    void store(const ChequeFormLayout& l, char mark = '@') {
        std::string bytes = file();
        for (int r : cheques::LayoutRecords) {
            std::string rec = l.pack(r);
            if (r == 96) rec[60] = mark;
            put(bytes, r, rec);
        }
        testsupport::writeFile(path(), bytes);
    }

    // Runs VFRM with the keys given; `ranOut` tells whether the script ended first (the
    // screen then shows where the program waited).
    ProgramEnd run(const std::vector<std::string>& script, bool* ranOut = nullptr) {
        for (const std::string& k : script) keyboard.key(k);
        return testsupport::runProgram(ws, cheques::VFRM0631, ranOut);
    }

    // True when some screen shown while a key was awaited had `text` on `row`.
    bool shown(int row, const std::string& text) const {
        for (const std::string& r : seen[static_cast<size_t>(row)])
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    std::string row(int r) const { return testsupport::trimmedRow(ws.screen, r); }

    std::vector<std::string> seen[26];
};

// Keys with each text of several characters typed one character at a time.
inline std::vector<std::string> typed(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const std::string& k : keys) {
        if (k.size() > 1 && k[0] != '\0')
            for (char c : k) out.push_back(std::string(1, c));
        else
            out.push_back(k);
    }
    return out;
}

// Menu choices and answers
inline const std::string StandardSetUp = "2", Customise = "3", Grid = "1";

}  // namespace vfrm_testing
