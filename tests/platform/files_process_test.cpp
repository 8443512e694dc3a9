// Record files shared between two processes, as between two workstations: the other
// station is a child process with its own RecordFile, driven one command at a time over a
// pipe, so that every step is ordered without sleeping.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "files_fixture.h"
#include "platform/files.h"
#include "support/filebytes.h"
#include "support/processes.h"

using namespace platform;
using files_testing::FolderTest;
using testsupport::readFile;
using testsupport::readLine;
using testsupport::writeFile;

namespace {

void writeLine(int fd, const std::string& line) {
    const std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Commands: "open S|X <length> <path>", "close", "lock", "unlock", "put <n> <bytes>",
// "get <n>". Each answers "<failure code> <record read>".
void serve(int commands, int replies) {
    RecordFile file;
    std::string line;
    while (readLine(commands, line)) {
        std::istringstream in(line);
        std::string verb, data;
        in >> verb;
        Failure f;
        if (verb == "open") {
            std::string mode, path;
            int length = 0;
            in >> mode >> length >> path;
            f = file.open(path, length, mode == "X" ? OpenMode::Exclusive : OpenMode::Shared);
        } else if (verb == "close") {
            file.close();
        } else if (verb == "lock") {
            f = file.lockWhole();
        } else if (verb == "unlock") {
            f = file.unlockWhole();
        } else if (verb == "put") {
            int64_t n = 0;
            std::string bytes;
            in >> n >> bytes;
            f = file.put(n, bytes);
        } else if (verb == "get") {
            int64_t n = 0;
            in >> n;
            f = file.get(n, data);
        }
        writeLine(replies, std::to_string(f.code) + " " + data);
    }
}

class Station {
public:
    Station() {
        const testsupport::PipedChild child = testsupport::startPipedChild(serve);
        pid_ = child.pid;
        commands_ = child.toChild;
        replies_ = child.fromChild;
    }
    ~Station() {
        if (pid_ <= 0) return;
        ::close(commands_);   // the child sees the end of its commands and leaves
        ::close(replies_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool started() const { return pid_ > 0; }

    // Sends one command and returns the failure code it met; `record` gets what "get" read.
    int ask(const std::string& command, std::string* record = nullptr) {
        writeLine(commands_, command);
        std::string reply;
        if (!readLine(replies_, reply)) return -1;
        const size_t space = reply.find(' ');
        if (record) *record = reply.substr(space + 1);
        return std::stoi(reply.substr(0, space));
    }

private:
    pid_t pid_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

class TwoStations : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        file_ = path("SHARED.RND");
        ASSERT_FALSE(mine.open(file_, 6));
        ASSERT_FALSE(mine.put(1, "HEAD01"));
        ASSERT_FALSE(mine.put(2, "DATA02"));
        ASSERT_TRUE(other.started());
    }
    std::string openCommand(const char* mode = "S") const { return std::string("open ") + mode + " 6 " + file_; }

    std::string file_;
    RecordFile mine;
    Station other;
    std::string r;
};

TEST_F(TwoStations, WholeLockOfOtherProcessRefusesGetPutAndLockUntilReleased) {
    ASSERT_EQ(other.ask(openCommand()), 0);
    ASSERT_EQ(other.ask("lock"), 0);

    Failure f = mine.get(1, r);
    EXPECT_EQ(f.code, code::PermissionDenied);
    EXPECT_EQ(f.path, file_);
    EXPECT_EQ(mine.put(2, "MINE02").code, code::PermissionDenied);
    EXPECT_EQ(mine.put(3, "MINE03").code, code::PermissionDenied);   // appending too
    EXPECT_EQ(mine.lockWhole().code, code::PermissionDenied);
    EXPECT_FALSE(mine.holdsWholeLock());

    EXPECT_EQ(other.ask("put 2 CHILD2"), 0);   // its own lock does not stop it
    EXPECT_EQ(other.ask("unlock"), 0);

    ASSERT_FALSE(mine.get(2, r));
    EXPECT_EQ(r, "CHILD2");
    ASSERT_FALSE(mine.lockWhole());
    EXPECT_EQ(other.ask("lock"), code::PermissionDenied);
    EXPECT_EQ(other.ask("get 1", &r), code::PermissionDenied);
    ASSERT_FALSE(mine.put(1, "HEAD02"));
    ASSERT_FALSE(mine.unlockWhole());
    EXPECT_EQ(other.ask("get 1", &r), 0);
    EXPECT_EQ(r, "HEAD02");
}

TEST_F(TwoStations, ClosingAnotherDescriptorOfTheFileKeepsTheLock) {
    ASSERT_FALSE(mine.lockWhole());
    {
        RecordFile second;   // another open of the same file in this process
        ASSERT_FALSE(second.open(file_, 6));
    }
    const int plain = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(plain, 0);
    ::close(plain);
    ASSERT_EQ(other.ask(openCommand()), 0);
    EXPECT_EQ(other.ask("lock"), code::PermissionDenied);
    EXPECT_EQ(other.ask("put 1 LOSTXX"), code::PermissionDenied);

    ASSERT_FALSE(mine.unlockWhole());
    EXPECT_EQ(other.ask("lock"), 0);
}

TEST_F(TwoStations, DeleteRefusedWhileOtherProcessHasTheFileOpen) {
    ASSERT_EQ(other.ask(openCommand()), 0);
    EXPECT_TRUE(isOpenElsewhere(file_, &mine));
    EXPECT_EQ(removeFile(file_, &mine).code, code::PermissionDenied);
    EXPECT_EQ(renameFile(file_, path("MOVED.RND"), &mine).code, code::PermissionDenied);
    EXPECT_TRUE(fileExists(file_));

    // The other station goes on writing into the file, which is still the one at the path.
    ASSERT_EQ(other.ask("put 3 KEPT03"), 0);
    ASSERT_FALSE(mine.get(3, r));
    EXPECT_EQ(r, "KEPT03");

    ASSERT_EQ(other.ask("close"), 0);
    EXPECT_FALSE(isOpenElsewhere(file_, &mine));
    EXPECT_FALSE(removeFile(file_, &mine));
    EXPECT_FALSE(fileExists(file_));
}

TEST_F(TwoStations, ExclusiveOpenRefusedWhileOtherProcessHasTheFile) {
    mine.close();
    ASSERT_EQ(other.ask(openCommand()), 0);
    RecordFile exclusive;
    EXPECT_EQ(exclusive.open(file_, 6, OpenMode::Exclusive).code, code::PathFileAccess);
    ASSERT_EQ(other.ask("close"), 0);
    ASSERT_FALSE(exclusive.open(file_, 6, OpenMode::Exclusive));
    EXPECT_EQ(other.ask(openCommand()), code::PathFileAccess);
    EXPECT_EQ(other.ask(openCommand("X")), code::PathFileAccess);
    exclusive.close();
    EXPECT_EQ(other.ask(openCommand()), 0);
}

TEST_F(TwoStations, ReplaceRefusedWhileOtherProcessReads) {
    writeFile(path("SHARED.NEW"), "NEWREC");
    ASSERT_EQ(other.ask(openCommand()), 0);
    EXPECT_EQ(replaceFile(path("SHARED.NEW"), file_, &mine).code, code::PermissionDenied);
    EXPECT_EQ(readFile(file_), "HEAD01DATA02");
    ASSERT_EQ(other.ask("close"), 0);
    ASSERT_FALSE(replaceFile(path("SHARED.NEW"), file_, &mine));
    EXPECT_EQ(readFile(file_), "NEWREC");
}

TEST_F(TwoStations, LockAfterReplacementTakesTheNewFile) {
    // The other station opened the file just before a rebuild renamed its copy over it.
    ASSERT_EQ(other.ask(openCommand()), 0);
    mine.close();
    writeFile(path("SHARED.NEW"), "REBLT1REBLT2");
    ASSERT_EQ(::rename(path("SHARED.NEW").c_str(), file_.c_str()), 0);

    EXPECT_EQ(other.ask("get 1", &r), 0);
    EXPECT_EQ(r, "HEAD01");   // unlocked reads may still see the old file
    ASSERT_EQ(other.ask("lock"), 0);
    EXPECT_EQ(other.ask("get 1", &r), 0);
    EXPECT_EQ(r, "REBLT1");   // under its lock it reads the file now at the path

    ASSERT_FALSE(mine.open(file_, 6));
    EXPECT_EQ(mine.lockWhole().code, code::PermissionDenied);
    EXPECT_EQ(removeFile(file_, &mine).code, code::PermissionDenied);
    ASSERT_EQ(other.ask("put 3 CHILD3"), 0);
    ASSERT_EQ(other.ask("unlock"), 0);
    ASSERT_FALSE(mine.get(3, r));
    EXPECT_EQ(r, "CHILD3");
}

}  // namespace
