// The journaled write section: writes collected and seen by the section's own reads, applied
// at the outermost commit and never before, nested sections joining the outer one, and
// locks and reopens of a file with waiting writes held until the section ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles_fixture.h"
#include "library/core/bytes.h"
#include "library/files/datafiles.h"

using namespace library;
using datafiles_testing::readFile;
using datafiles_testing::Station;
using datafiles_testing::writeFile;

namespace {

std::string record(const std::string& text, int length = 8) {
    std::string r = text;
    r.resize(static_cast<size_t>(length), ' ');
    return r;
}

// A keyed file of three records: count 2 and two entries.
std::string keyedFile() { return PackInt16(2) + std::string(6, ' ') + record("AAAAAA") + record("BBBBBB"); }

}  // namespace

TEST(WriteSection, CollectsUntilCommitAndReadsItsOwnWrites) {
    Station s;
    const std::string path = s.file("APOVER.RND");
    writeFile(path, keyedFile());
    s.ws.files.open(3, path, 8, {6, 2});
    {
        WriteSection section(s.ws.files, "VEDT");
        EXPECT_TRUE(s.ws.files.inWriteSection());
        s.ws.files.buffer(3).setWhole("CCCCCC");
        EXPECT_EQ(s.ws.files.appendRecord(3), 4);
        s.ws.files.buffer(3).setWhole("ZZZZZZ");
        s.ws.files.put(3, 2);
        // Nothing on file yet, the lock of the append still held, the section sees it all.
        EXPECT_EQ(readFile(path), keyedFile());
        EXPECT_TRUE(s.ws.files.anyLockHeld());
        EXPECT_EQ(s.ws.files.readCount(3), 3);
        EXPECT_EQ(s.ws.files.lengthBytes(3), 4 * 8);
        s.ws.files.get(3, 2);
        EXPECT_EQ(s.ws.files.buffer(3).whole(), record("ZZZZZZ"));
        s.ws.files.get(3, 4);
        EXPECT_EQ(s.ws.files.buffer(3).whole(), record("CCCCCC"));
        section.commit();
        EXPECT_FALSE(s.ws.files.anyLockHeld());
    }
    EXPECT_EQ(readFile(path), PackInt16(3) + std::string(6, ' ') + record("ZZZZZZ") + record("BBBBBB") + record("CCCCCC"));
    EXPECT_FALSE(testsupport::journalLeft(s.folder.path()));
}

TEST(WriteSection, WithoutCommitNothingIsWrittenAndTheLocksGo) {
    Station s;
    const std::string path = s.file("APOVER.RND");
    writeFile(path, keyedFile());
    s.ws.files.open(3, path, 8, {6, 2});
    {
        WriteSection section(s.ws.files, "VEDT");
        s.ws.files.lock(3);
        s.ws.files.writeCount(3, 1);
        s.ws.files.unlock(3);
        EXPECT_TRUE(s.ws.files.file(3).holdsWholeLock());   // held while the write waits
    }
    EXPECT_FALSE(s.ws.files.inWriteSection());
    EXPECT_FALSE(s.ws.files.anyLockHeld());
    EXPECT_EQ(readFile(path), keyedFile());
    EXPECT_EQ(s.ws.files.readCount(3), 2);
    EXPECT_FALSE(testsupport::journalLeft(s.folder.path()));
}

TEST(WriteSection, NestedSectionsApplyAtTheOutermostCommit) {
    Station s;
    const std::string path = s.file("APOVER.RND");
    writeFile(path, keyedFile());
    s.ws.files.open(3, path, 8, {6, 2});
    WriteSection outer(s.ws.files, "VINV");
    s.ws.files.buffer(3).setWhole("OUTER1");
    s.ws.files.put(3, 2);
    {
        WriteSection inner(s.ws.files, "LJRN");
        EXPECT_FALSE(inner.outermost());
        s.ws.files.buffer(3).setWhole("INNER1");
        s.ws.files.put(3, 3);
        inner.commit();
    }
    {
        // An inner section given up takes back its own writes only.
        WriteSection inner(s.ws.files, "LJRN");
        s.ws.files.buffer(3).setWhole("GONE");
        s.ws.files.put(3, 2);
        s.ws.files.put(3, 9);
    }
    EXPECT_EQ(readFile(path), keyedFile());
    EXPECT_EQ(s.ws.files.lengthBytes(3), 3 * 8);
    s.ws.files.get(3, 2);
    EXPECT_EQ(s.ws.files.buffer(3).whole(), record("OUTER1"));
    outer.commit();
    EXPECT_EQ(readFile(path), PackInt16(2) + std::string(6, ' ') + record("OUTER1") + record("INNER1"));
}

// A file closed inside the section (the posting moving to another period) keeps its handle
// and lock until its writes are applied; opening the same file again takes that handle back.
TEST(WriteSection, AFileClosedInTheSectionIsWrittenAtTheCommit) {
    Station s;
    const std::string first = s.file("GLBKET13.RND");
    const std::string second = s.file("GLBKET14.RND");
    writeFile(first, keyedFile());
    writeFile(second, keyedFile());
    WriteSection section(s.ws.files, "LJRN");
    s.ws.files.open(6, first, 8);
    s.ws.files.lock(6);
    s.ws.files.writeCount(6, 1);
    s.ws.files.unlock(6);
    s.ws.files.close(6);
    s.ws.files.open(6, second, 8);
    s.ws.files.lock(6);
    s.ws.files.writeCount(6, 0);
    s.ws.files.open(7, first, 8);   // the first file again, on another number
    EXPECT_EQ(s.ws.files.readCount(7), 1);
    s.ws.files.unlock(6);
    s.ws.files.close(6);
    s.ws.files.close(7);
    EXPECT_TRUE(s.ws.files.anyLockHeld());
    section.commit();
    EXPECT_FALSE(s.ws.files.anyLockHeld());
    EXPECT_EQ(UnpackInt16(readFile(first)), 1);
    EXPECT_EQ(UnpackInt16(readFile(second)), 0);
}

// A block read inside the section sees the collected writes, and a cut, like single reads.
TEST(WriteSection, BlockReadsSeeTheCollectedWritesAndCuts) {
    Station s;
    const std::string path = s.file("APINDEX.RND");
    writeFile(path, keyedFile() + record("CCCCCC"));
    s.ws.files.open(2, path, 8, {6, 2});
    WriteSection section(s.ws.files, "VEDT");
    s.ws.files.buffer(2).setWhole("XXXXXX");
    s.ws.files.put(2, 2);
    s.ws.files.truncate(2, 3);
    std::string block(3 * 8, '?');
    s.ws.files.getBlock(2, 2, 3, block.data());
    EXPECT_EQ(block, record("XXXXXX") + record("BBBBBB") + record(""));
    EXPECT_EQ(s.ws.files.lengthBytes(2), 3 * 8);
    section.commit();
    EXPECT_EQ(readFile(path), PackInt16(2) + std::string(6, ' ') + record("XXXXXX") + record("BBBBBB"));
}
