// SPEBINRY on sorted index files of 1,000, 10,000 and 30,000 entries, built in a temporary
// folder. Half the probes are keys on file, half fall between two keys; every tenth entry
// is deleted, so some searches also step back. A search should cost about log2(n) + 1
// record reads: the "reads" counter shows them per search.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/core/workstation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

constexpr int IndexFile = 2;

std::string keyOf(int value) {
    std::string digits = std::to_string(value);
    return std::string(6 - digits.size(), '0') + digits;
}

class IndexFixture {
public:
    explicit IndexFixture(int entries) : entries_(entries) {
        std::string pattern = (std::filesystem::temp_directory_path() / "spebinry-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        platform::PathSettings paths;
        paths.driveRoots['C'] = folder_;
        paths.currentDrive = 'C';
        paths.currentFolder = folder_;
        ws_ = std::make_unique<library::Workstation>(keyboard_, clock_, paths);
        ws_->errors.install();

        // Keys 000000, 000002, ...: the odd numbers lie between two entries.
        std::string bytes = library::IndexFileHeader{static_cast<int16_t>(entries)}.pack();
        for (int i = 0; i < entries; ++i) {
            const int16_t record = static_cast<int16_t>(i + 2);
            bytes += library::IndexEntry{keyOf(2 * i), static_cast<int16_t>(i % 10 == 9 ? -record : record)}.pack();
        }
        const std::string path = folder_ + "/APINDEX.RND";
        std::ofstream(path, std::ios::binary) << bytes;
        ws_->files.open(IndexFile, path, library::IndexRecordLength, {6, 2});
    }
    ~IndexFixture() {
        ws_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    library::KeySearchResult search(const std::string& key) {
        return library::SPEBINRY(*ws_, {6, 0, entries_, IndexFile, key});
    }

private:
    int entries_;
    std::string folder_;
    platform::ScriptedKeyboard keyboard_;
    platform::FakeClock clock_;
    std::unique_ptr<library::Workstation> ws_;
};

void BM_SPEBINRY(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    IndexFixture index(entries);
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> value(0, 2 * entries - 1);
    std::vector<std::string> probes(4096);
    for (auto& p : probes) p = keyOf(value(rng));

    // Reads per search, counted outside the timed loop.
    int reads = 0;
    auto& calls = platform::osCalls();
    const auto pread = calls.pread;
    calls.pread = [&](int fd, void* buf, size_t n, off_t off) {
        ++reads;
        return pread(fd, buf, n, off);
    };
    for (const auto& p : probes) benchmark::DoNotOptimize(index.search(p));
    calls.pread = pread;

    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(index.search(probes[i++ % probes.size()]));
    state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(probes.size());
    state.SetComplexityN(entries);
}

BENCHMARK(BM_SPEBINRY)->Arg(1000)->Arg(10000)->Arg(30000)->Complexity(benchmark::oLogN);

}  // namespace
