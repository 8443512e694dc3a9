// Vendor files with damaged headers and pointers: VEDT names the damaged file on row 24 and
// ends as on a fatal error before its first write, and every file is byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "library/core/bytes.h"
#include "vendors_fixture.h"

using namespace vendors_testing;
using library::IndexEntry;

namespace {

IndexEntry entry(const std::string& key, int pointer) { return IndexEntry{library::PadToWidth(key, 6), static_cast<int16_t>(pointer)}; }

struct Damage {
    const char* name;
    std::function<void(VendorStation&)> damage;   // on a sound folder of CASH, ACME01, NEXT01
    std::string message;                          // what row 24 starts with
};

void setCount(VendorStation& s, const std::string& file, int count) {
    std::string bytes = s.bytes(file);
    if (bytes.empty()) bytes = std::string(8, ' ');
    bytes.replace(0, 2, library::PackInt16(static_cast<int16_t>(count)));
    s.write(file, bytes);
}

}  // namespace

TEST(VendorFilesDamaged, NamedOnRowTwentyFourAndNothingWritten) {
    const Damage damages[] = {
        {"an overflow count of 30000 over an empty overflow",
         [](VendorStation& s) { setCount(s, "APOVER.RND", 30000); },
         "The file APOVER.RND is damaged: count 30000 but 0 records on file."},
        {"an index count at 32767",
         [](VendorStation& s) { setCount(s, "APINDEX.RND", 32767); },
         "The file APINDEX.RND is damaged: count 32767 but 3 records on file."},
        {"a negative index count",
         [](VendorStation& s) { setCount(s, "APINDEX.RND", -2); },
         "The file APINDEX.RND is damaged: count -2 is negative."},
        {"a vendor count past the file",
         [](VendorStation& s) { setCount(s, "APVEND.RND", 3000); },
         "The file APVEND.RND is damaged: count 3000 but 3 records on file."},
        {"a truncated last vendor record",
         [](VendorStation& s) {
             const std::string bytes = s.bytes("APVEND.RND");
             s.write("APVEND.RND", bytes.substr(0, bytes.size() - 100));
         },
         "The file APVEND.RND is damaged: count 3 but 2 records on file."},
        {"an index pointer past the end of the vendor file",
         [](VendorStation& s) {
             s.write("APINDEX.RND", indexFile({entry("ACME01", 999), entry("CASH", 2), entry("NEXT01", 4)}));
         },
         "The file APINDEX.RND is damaged: ACME01 points at record 999, outside 2-4."},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        VendorStation s;
        s.withVendors({vendor("ACME01", "Acme"), vendor("NEXT01", "Next")});
        d.damage(s);
        const auto before = testsupport::folderSnapshot(s.folder.path());
        // Update ACME01's name, then add a vendor and leave (the merge).
        s.keyboard.typeText("ACME01").enter().typeText("1").typeText("Acme Two").enter().escape().typeText("y");
        addVendorKeys(s.keyboard, "BKIL01", "Bkil");
        s.keyboard.escape();
        bool ranOut = false;
        const library::ProgramEnd end = s.run(&ranOut);
        EXPECT_FALSE(ranOut);
        EXPECT_EQ(end.kind, library::ProgramEnd::Kind::Fatal);
        EXPECT_EQ(testsupport::trimmedRow(s.ws.screen, 24).substr(0, d.message.size()), d.message);
        EXPECT_EQ(testsupport::folderSnapshot(s.folder.path()), before);
    }
}
