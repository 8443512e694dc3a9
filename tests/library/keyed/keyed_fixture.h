#pragma once
// Index, overflow and master files built by code for the keyed look-up tests, on a
// workstation with a scripted keyboard. The master file is a small stand-in for the vendor
// file: record 1 a header, then the key in bytes 1-6, a 30-character name in 7-36, a 2-byte
// filter field in 37-38, two more bytes and a 2-byte link in 41-42.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/core/bytes.h"
#include "library/keyed/index.h"
#include "library/keyed/keyed.h"
#include "library/core/prelude.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "support/filebytes.h"
#include "support/keys.h"
#include "support/support.h"

namespace keyed_testing {

using namespace testsupport::keys;

constexpr int IndexFile = 2, OverflowFile = 3, MasterFile = 4, LinkedFile = 5;
constexpr int MasterLength = 44;

using testsupport::writeFile;

// An index or overflow file: the header with `count` (the number of entries when -1) and
// the entries, each through its layout struct.
inline std::string indexFileBytes(const std::vector<library::IndexEntry>& entries, int count = -1) {
    std::string bytes = library::IndexFileHeader{static_cast<int16_t>(count < 0 ? entries.size() : count)}.pack();
    for (const auto& e : entries) bytes += e.pack();
    return bytes;
}

struct MasterRecord {
    std::string key;
    std::string name;
    std::string filter = "  ";
    std::string extra = "  ";   // bytes 39-40, the older window's second filter part
    int16_t link = 0;
    std::string pack() const {
        return library::PadToWidth(key, 6) + library::PadToWidth(name, 30) + library::PadToWidth(filter, 2) +
               library::PadToWidth(extra, 2) + library::PackInt16(link) + "  ";
    }
};

// A workstation with the index on file 2, the overflow file on 3 and the master on 4.
class KeyedStation {
public:
    KeyedStation() { ws.errors.install(); }

    // Writes and opens the index file.
    void index(const std::vector<library::IndexEntry>& entries, int count = -1) {
        writeFile(station.folder.file("INDEX.RND"), indexFileBytes(entries, count));
        ws.files.open(IndexFile, station.folder.file("INDEX.RND"), library::IndexRecordLength, {6, 2});
    }
    void overflow(const std::vector<library::IndexEntry>& entries, int count = -1) {
        writeFile(station.folder.file("OVER.RND"), indexFileBytes(entries, count));
        ws.files.open(OverflowFile, station.folder.file("OVER.RND"), library::IndexRecordLength, {6, 2});
    }
    // Master records 2, 3, ... in the order given; returns nothing, record k + 1 is records[k - 1].
    void master(const std::vector<MasterRecord>& records) {
        std::string bytes = library::PackInt16(static_cast<int16_t>(records.size())) + std::string(MasterLength - 2, ' ');
        for (const auto& r : records) bytes += r.pack();
        writeFile(station.folder.file("MASTER.RND"), bytes);
        ws.files.open(MasterFile, station.folder.file("MASTER.RND"), MasterLength);
    }

    // Master records for the index keys and then the list keys; the index gets entries for
    // the first, `list` elements for the second, each pointing at its record. Names are
    // "Name of " + key.
    void vendors(const std::vector<std::string>& indexKeys, const std::vector<std::string>& listKeys = {}) {
        std::vector<MasterRecord> records;
        std::vector<library::IndexEntry> entries;
        int16_t record = 2;
        for (const auto& k : indexKeys) {
            records.push_back({k, "Name of " + k});
            entries.push_back({k, record++});
        }
        list.clear();
        for (const auto& k : listKeys) {
            records.push_back({k, "Name of " + k});
            list.insert(k, record++, 6);
        }
        master(records);
        index(entries);
        indexCount = static_cast<int>(entries.size());
    }

    std::string row(int r) const { return ws.screen.rowText(r); }
    std::string text(int r, int c, int n) const { return testsupport::screenText(ws.screen, r, c, n); }

    void play(const std::vector<std::string>& keys) {
        for (const auto& k : keys) station.keyboard.key(k);
    }
    void type(const std::string& text) { station.keyboard.typeText(text); }

    testsupport::TestStation station;
    library::Workstation& ws = station.ws;
    library::OverflowList list;   // filled by vendors()
    int indexCount = 0;
};

// Keys "V01", "V02", ... "Vnn".
inline std::vector<std::string> numberedKeys(int n, const std::string& stem = "V") {
    std::vector<std::string> keys;
    for (int i = 1; i <= n; ++i) {
        keys.push_back(stem + (i < 10 ? "0" : "") + std::to_string(i));
    }
    return keys;
}

// Counts the reads that reach the operating system while alive.
class ReadCounter {
public:
    ReadCounter() {
        auto& calls = platform::osCalls();
        original_ = calls.pread;
        calls.pread = [this](int fd, void* buf, size_t n, off_t off) {
            ++reads;
            return original_(fd, buf, n, off);
        };
    }
    ~ReadCounter() { platform::osCalls().pread = original_; }
    int reads = 0;

private:
    std::function<ssize_t(int, void*, size_t, off_t)> original_;
};

}  // namespace keyed_testing
