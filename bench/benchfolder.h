#pragma once
// A benchmark's data folder: a fresh temporary folder, removed with everything in it, and
// the paths and shared state of a workstation whose data files lie in the folder itself.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "library/core/sharedstate.h"
#include "platform/files.h"

namespace bench {

struct BenchFolder {
    explicit BenchFolder(const std::string& stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder = pattern;
        paths.driveRoots['C'] = folder;
        paths.currentDrive = 'C';
        paths.currentFolder = folder;
        state = library::defaultSharedState();
        state.dataDrive = "";
        state.dataDirectory = "";
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string path(const std::string& name) const { return folder + "/" + name; }
    // The file made or replaced with exactly these bytes.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string folder;
    platform::PathSettings paths;
    library::SharedState state;
};

}  // namespace bench
