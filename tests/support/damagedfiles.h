#pragma once
// A run on a folder with a damaged file: it must end as on a fatal error before its first
// write, row 24 naming the damage, and every file byte for byte as it was.
#include <gtest/gtest.h>

#include <string>

#include "library/program/frame.h"
#include "support/filebytes.h"
#include "support/support.h"

namespace testsupport {

// Runs the station's program (its keys already scripted) through s.run(&ranOut); `message`
// is what row 24 starts with.
template <class Station>
void ExpectFatalAndFilesUnchanged(Station& s, const std::string& message) {
    const auto before = folderSnapshot(s.folder.path());
    bool ranOut = false;
    const library::ProgramEnd end = s.run(&ranOut);
    EXPECT_FALSE(ranOut);
    EXPECT_EQ(end.kind, library::ProgramEnd::Kind::Fatal);
    EXPECT_EQ(trimmedRow(s.ws.screen, 24).substr(0, message.size()), message);
    EXPECT_EQ(folderSnapshot(s.folder.path()), before);
}

}  // namespace testsupport
