#pragma once
// A program killed at each of its writes in turn, for the write journal's kill tests: each
// run on a fresh station, the folder opened again after the kill (as the next program's
// first open would), and the files looked at.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/replacejob.h"
#include "support/filebytes.h"
#include "support/processes.h"

namespace testsupport {

using FolderFiles = std::map<std::string, std::string>;

// For n = 1, 2, ... until a run ends before its nth write: a fresh Station made ready by
// `setUp`, run and killed just before its nth write, its folder's dead journal applied or
// dropped, then `check(station, files)`. Returns every state the files were found in;
// `kills` gets the number of kills.
template <class Station, class SetUp, class Check>
std::set<FolderFiles> killAtEveryWrite(SetUp setUp, Check check, int& kills) {
    std::set<FolderFiles> seen;
    kills = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        Station s;
        setUp(s);
        if (!runKilledAtWrite(n, [&] { s.run(); })) break;
        ++kills;
        EXPECT_FALSE(platform::completePendingReplacements(s.folder.path()));
        EXPECT_FALSE(journalLeft(s.folder.path()));
        const FolderFiles now = folderSnapshot(s.folder.path());
        check(s, now);
        seen.insert(now);
    }
    return seen;
}

}  // namespace testsupport
