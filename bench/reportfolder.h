#pragma once
// The data folder of the report benchmarks: a benchmark folder (benchfolder.h) with the shared
// state of a station on it (accounting date 92.03.15), and SYSPARAM with the fiscal years 1991
// to 1993 and an exchange rate of 1.25.
#include <cstdio>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"
#include "library/keyed/index.h"
#include "vendors/payablesledger.h"
#include "vendors/vendorfile.h"

namespace benchsupport {

// The code of the benchmarks' vendor i: "V00000", "V00001", ...
inline std::string VendorCode(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "V%05d", i);
    return text;
}

// The vendor file with `vendors` as records 2.., its index in that order (the codes must
// ascend) and an empty overflow file.
inline void WriteVendorFiles(const bench::BenchFolder& folder, const std::vector<vendors::VendorRecord>& vendors) {
    const auto count = static_cast<int16_t>(vendors.size());
    vendors::VendorFileHeader header;
    header.vendorsCreated = header.activeVendors = count;
    std::string vendorFile = header.pack();
    std::string index = library::IndexFileHeader{count}.pack();
    for (size_t v = 0; v < vendors.size(); ++v) {
        vendorFile += vendors[v].pack();
        index += library::IndexEntry{library::PadToWidth(vendors[v].vendorCode, 6), static_cast<int16_t>(v + 2)}.pack();
    }
    folder.write("APVEND.RND", vendorFile);
    folder.write("APINDEX.RND", index);
    folder.write("APOVER.RND", library::IndexFileHeader{0}.pack());
}

// Appends the vendor's chain to the ledger file image as records next, next + 1, ..., each
// linked to the one after it, and points the vendor at the first (0 when there is none).
inline void AppendChain(std::string& ledger, int& next, std::vector<vendors::LedgerRecord>& chain,
                        vendors::VendorRecord& vendor) {
    vendor.firstLedgerRecord = chain.empty() ? 0 : static_cast<int16_t>(next);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].nextRecord = i + 1 < chain.size() ? static_cast<int16_t>(next + 1) : 0;
        ledger += chain[i].pack();
        ++next;
    }
}

class ReportFolder : public bench::BenchFolder {
public:
    explicit ReportFolder(const std::string& stem) : BenchFolder(stem) {
        state.companyName = "BENCH LTD";
        state.accountingDate = "920315";

        library::SystemParameterSet set = library::StandardSystemParameters(92, 12, 'C', {});
        set.postingControl.exchangeRate = 1.25f;
        for (size_t y = 0; y < 3; ++y) state.fiscalYears[y] = set.years[y].pack();
        std::string parameters;
        for (const auto& [number, record] : library::SystemParameterRecords(set)) {
            const size_t at = static_cast<size_t>(number - 1) * 73;
            if (parameters.size() < at + 73) parameters.resize(at + 73, ' ');
            parameters.replace(at, 73, library::PadToWidth(record, 73));
        }
        write("SYSPARAM.RND", parameters);
    }
};

}  // namespace benchsupport
