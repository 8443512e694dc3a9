#pragma once
// The data folder of the report benchmarks: a temporary folder that is drive C and the current
// folder, the shared state of a station on it (accounting date 92.03.15), and SYSPARAM with
// the fiscal years 1991 to 1993 and an exchange rate of 1.25. Removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "library/core/prelude.h"
#include "library/core/sharedstate.h"
#include "library/files/sysparam.h"
#include "platform/files.h"

namespace benchsupport {

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ReportFolder {
public:
    explicit ReportFolder(const std::string& stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        paths.driveRoots['C'] = folder_;
        paths.currentDrive = 'C';
        paths.currentFolder = folder_;
        state = library::defaultSharedState();
        state.dataDrive = "";
        state.dataDirectory = "";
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
    ~ReportFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    void write(const std::string& name, const std::string& bytes) const { writeFile(folder_ + "/" + name, bytes); }

    platform::PathSettings paths;
    library::SharedState state;

private:
    std::string folder_;
};

}  // namespace benchsupport
