// Opening a file finishes a replacement job that died in its folder first, so a program
// never reads a vendor file already replaced beside an index not yet replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "datafiles_fixture.h"
#include "platform/files.h"
#include "platform/replacejob.h"

using datafiles_testing::readFile;
using datafiles_testing::Station;
using datafiles_testing::writeFile;

namespace {

// APVEND (16-byte records) and APINDEX (8-byte records) replaced together; the job died
// after its commit with the vendor file swapped and the index not.
void leaveHalfSwappedJob(Station& s) {
    writeFile(s.file("APVEND.RND"), "old vendor 1    old vendor 2    ");
    writeFile(s.file("APINDEX.RND"), "OLDIX1  ");
    const std::string index = s.file("APINDEX.RND");
    auto real = platform::osCalls().rename;
    platform::osCalls().rename = [real, index](const char* from, const char* to) {
        if (index == to) {
            errno = EIO;
            return -1;
        }
        return real(from, to);
    };
    {
        platform::ReplaceJob job(s.folder.path(), "VMNT");
        job.addSwap(s.file("APVEND.NEW"), s.file("APVEND.RND"));
        job.addSwap(s.file("APINDEX.NEW"), s.file("APINDEX.RND"));
        ASSERT_FALSE(job.begin());
        writeFile(s.file("APVEND.NEW"), "new vendor 1    ");
        writeFile(s.file("APINDEX.NEW"), "NEWIX1  NEWIX2  ");
        ASSERT_TRUE(job.commit());
    }
    platform::resetOsCalls();
    ASSERT_EQ(readFile(s.file("APVEND.RND")), "new vendor 1    ");
    ASSERT_EQ(readFile(s.file("APINDEX.RND")), "OLDIX1  ");
}

}  // namespace

TEST(ReplaceJobHook, OpeningAFileFinishesTheJobThatDiedInItsFolder) {
    Station s;
    leaveHalfSwappedJob(s);
    s.ws.files.open(2, s.file("APINDEX.RND"), 8);
    s.ws.files.get(2, 2);
    EXPECT_EQ(s.ws.files.buffer(2).whole(), "NEWIX2  ");
    EXPECT_FALSE(platform::fileExists(s.file("APINDEX.NEW")));
    EXPECT_FALSE(platform::fileExists(s.file("VMNT.CMT")));
}

TEST(ReplaceJobHook, TheOpenWaitsWhileAnotherStationKeepsTheJobFromFinishing) {
    Station s;
    leaveHalfSwappedJob(s);
    auto other = std::make_shared<platform::RecordFile>();
    ASSERT_FALSE(other->open(s.file("APINDEX.RND"), 8));
    s.clock.onSleep = [&] {
        if (s.clock.sleptTotal() >= 2.0) other->close();
    };
    s.ws.files.open(4, s.file("APVEND.RND"), 16);
    EXPECT_FALSE(other->isOpen());   // the open waited for the other station
    EXPECT_EQ(readFile(s.file("APINDEX.RND")), "NEWIX1  NEWIX2  ");
    EXPECT_FALSE(platform::fileExists(s.file("VMNT.CMT")));
}
