#pragma once
// Fixture data folders for the payables utilities: SYSPARAM with three fiscal years, the
// special accounts with their bank accounts, and a payables ledger spread over the file in
// posting order, plus a way to run VMNT with a scripted keyboard.
#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/program/frame.h"
#include "library/files/sysparam.h"
#include "vendors/vmnt.h"
#include "vendors_fixture.h"

namespace vmnt_testing {

using namespace vendors_testing;

inline IndexEntry entry(const std::string& key, int pointer) {
    return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)};
}

// Records by number into a file's bytes, records between them blank.
inline std::string recordsFile(const std::vector<std::pair<int, std::string>>& records, int length) {
    std::string bytes;
    for (const auto& [number, record] : records) {
        const size_t at = static_cast<size_t>(number - 1) * static_cast<size_t>(length);
        if (bytes.size() < at + static_cast<size_t>(length)) bytes.resize(at + static_cast<size_t>(length), ' ');
        bytes.replace(at, static_cast<size_t>(length), library::PadToWidth(record, length));
    }
    return bytes;
}

inline LedgerRecord dated(LedgerRecord l, const std::string& date, const std::string& reference = "") {
    l.entryDate = date;
    l.referenceNumber = reference;
    return l;
}

struct VmntStation : VendorStation {
    VmntStation() : VendorStation(stateFor()) { writeSystemParameters(); }

    static library::SharedState stateFor() {
        library::SharedState state = defaultTestState();
        state.accountingDate = "950315";
        return state;
    }

    // Fiscal years 94, 95, 96, each January to December.
    void writeSystemParameters() {
        write("SYSPARAM.RND", recordsFile(library::SystemParameterRecords(library::StandardSystemParameters(95, 12, '4', {})),
                                          library::sysparam::RecordLength));
    }

    // GLSPACCT with specials 1..3 (banks) and 28 (payroll bank) as given ("" = not set),
    // GLINDEX and GLACCTS with the accounts "1000" Bank One and "1010" Bank Two.
    void writeBanks(const std::vector<std::string>& banks, const std::string& payroll) {
        std::vector<std::pair<int, std::string>> specials{{1, library::PackInt16(0)}};
        for (size_t k = 0; k < banks.size(); ++k)
            if (!banks[k].empty()) specials.push_back({static_cast<int>(k) + 2, "@" + library::PadToWidth(banks[k], 6)});
        if (!payroll.empty()) specials.push_back({28, "@" + library::PadToWidth(payroll, 6)});
        write("GLSPACCT.RND", recordsFile(specials, 17));
        write("GLINDEX.RND", indexFile({entry("1000", 2), entry("1010", 3)}));
        write("GLACCTS.RND", recordsFile({{1, library::PackInt16(2) + library::PackInt16(2)},
                                          {2, library::PadToWidth("1000", 6) + library::PadToWidth("Bank One", 30) + "B"},
                                          {3, library::PadToWidth("1010", 6) + library::PadToWidth("Bank Two", 30) + "B"}},
                                         253));
    }

    // Vendors at records 2.. as given, the index holding `indexed` (key order), the overflow
    // `waiting`.
    void writeVendors(const std::vector<VendorRecord>& records, const std::vector<IndexEntry>& indexed,
                      const std::vector<IndexEntry>& waiting = {}, VendorFileHeader header = {}) {
        header.vendorsCreated = static_cast<int16_t>(records.size());
        header.activeVendors = static_cast<int16_t>(indexed.size() + waiting.size());
        std::string bytes = header.pack();
        for (const VendorRecord& v : records) bytes += v.pack();
        write("APVEND.RND", bytes);
        write("APINDEX.RND", indexFile(indexed));
        write("APOVER.RND", waiting.empty() ? std::string() : indexFile(waiting));
    }

    library::ProgramEnd run() { return library::RunProgram(ws, vendors::vmnt::VMNT0631); }

    bool exists(const std::string& name) const { return platform::fileExists(path(name)); }
    std::string workStem(const std::string& code) const { return code + ws.state.workFileSuffix; }
};

}  // namespace vmnt_testing
