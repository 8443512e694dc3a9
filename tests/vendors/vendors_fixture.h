#pragma once
// Fixture data folders for the vendor tests, built by code: index and overflow files from
// entries, the vendor file from a header and records, the ledger from its records; and a
// way to read any record back as it is on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/program/frame.h"
#include "library/keyed/index.h"
#include "library/core/prelude.h"
#include "library/program/programend.h"
#include "support/filebytes.h"
#include "support/printout.h"
#include "support/support.h"
#include "vendors/payablesledger.h"
#include "vendors/vedt.h"
#include "vendors/vendorfile.h"

namespace vendors_testing {

using library::IndexEntry;
using vendors::LedgerRecord;
using vendors::VendorFileHeader;
using vendors::VendorRecord;

using testsupport::readFile;
using testsupport::writeFile;

// Record n (1-based) of a file's bytes; blanks past the end, as the file layer reads it.
inline std::string recordOf(const std::string& bytes, int n, int length) {
    const size_t start = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
    std::string out(static_cast<size_t>(length), ' ');
    for (size_t i = 0; i < out.size() && start + i < bytes.size(); ++i) out[i] = bytes[start + i];
    return out;
}

// An index or overflow file holding `entries` (count = their number).
inline std::string indexFile(const std::vector<IndexEntry>& entries) {
    std::string bytes = library::IndexFileHeader{static_cast<int16_t>(entries.size())}.pack();
    for (const IndexEntry& e : entries) bytes += e.pack();
    return bytes;
}

inline VendorRecord vendor(const std::string& code, const std::string& name) {
    VendorRecord v;
    v.vendorCode = code;
    v.vendorName = name;
    v.currencyCode = "C";
    return v;
}

inline std::string vendorFile(const std::vector<VendorRecord>& records, int active = -1) {
    VendorFileHeader h;
    h.vendorsCreated = static_cast<int16_t>(records.size());
    h.activeVendors = static_cast<int16_t>(active < 0 ? static_cast<int>(records.size()) : active);
    std::string bytes = h.pack();
    for (const VendorRecord& v : records) bytes += v.pack();
    return bytes;
}

inline std::string ledgerFile(const std::vector<LedgerRecord>& records) {
    std::string bytes = vendors::LedgerFileHeader{static_cast<int16_t>(records.size())}.pack();
    for (const LedgerRecord& l : records) bytes += l.pack();
    return bytes;
}

inline LedgerRecord ledger(const std::string& code, int type, const std::string& document, double amount, int next) {
    LedgerRecord l;
    l.vendorCode = l.vendorCode2 = code;
    l.entryType = static_cast<int16_t>(type);
    l.documentNumber = document;
    l.amount = amount;
    l.nextRecord = static_cast<int16_t>(next);
    return l;
}

// A vendor data folder and a workstation on it.
struct VendorStation : testsupport::TestStation {
    explicit VendorStation(library::SharedState state = defaultTestState()) : TestStation(std::move(state)) {}

    std::string path(const std::string& name) const { return folder.file(name); }
    std::string bytes(const std::string& name) const { return readFile(path(name)); }
    void write(const std::string& name, const std::string& data) const { writeFile(path(name), data); }

    std::vector<IndexEntry> entries(const std::string& name) const {
        const std::string b = bytes(name);
        std::vector<IndexEntry> out;
        if (b.empty()) return out;
        const int count = library::IndexFileHeader::unpack(b).entryCount;
        for (int k = 1; k <= count; ++k) out.push_back(IndexEntry::unpack(recordOf(b, k + 1, 8)));
        return out;
    }
    int count(const std::string& name) const {
        const std::string b = bytes(name);
        return b.empty() ? 0 : library::IndexFileHeader::unpack(b).entryCount;
    }
    VendorFileHeader vendorHeader() const { return VendorFileHeader::unpack(recordOf(bytes("APVEND.RND"), 1, 280)); }
    VendorRecord vendorAt(int record) const { return VendorRecord::unpack(recordOf(bytes("APVEND.RND"), record, 280)); }

    // A vendor file with the cash vendor and the given vendors at records 3.., the index
    // holding all of them in key order.
    void withVendors(const std::vector<VendorRecord>& others) {
        std::vector<VendorRecord> all{VendorRecord::cashVendor("C")};
        all.insert(all.end(), others.begin(), others.end());
        write("APVEND.RND", vendorFile(all));
        std::vector<IndexEntry> index;
        for (size_t i = 0; i < all.size(); ++i)
            index.push_back(IndexEntry{library::PadToWidth(all[i].vendorCode, 6), static_cast<int16_t>(i + 2)});
        std::sort(index.begin(), index.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
        write("APINDEX.RND", indexFile(index));
    }

    // Runs VEDT. `ranOut` is set when the script ended before the program did: the files
    // then show the state at the key the program was waiting for.
    library::ProgramEnd run(bool* ranOut = nullptr) { return testsupport::runProgram(ws, vendors::VEDT0631, ranOut); }
};

// The keys of adding a vendor with a name from the code prompt: code, add it, the name,
// leave the form, confirm.
inline void addVendorKeys(platform::ScriptedKeyboard& kb, const std::string& code, const std::string& name) {
    kb.typeText(code).enter().typeText("y").typeText(name).enter().escape().typeText("y");
}

}  // namespace vendors_testing
