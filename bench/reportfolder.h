#pragma once
// The data folder of the report benchmarks: a benchmark folder (benchfolder.h) with the shared
// state of a station on it (accounting date 92.03.15), and SYSPARAM with the fiscal years 1991
// to 1993 and an exchange rate of 1.25.
#include <string>

#include "benchfolder.h"
#include "library/core/prelude.h"
#include "library/files/sysparam.h"

namespace benchsupport {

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
