#pragma once
// A fresh temporary folder per test for the record-file tests, with the real system calls
// put back before and after each test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace files_testing {

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetOsCalls();
        std::string pattern = (std::filesystem::temp_directory_path() / "files_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        platform::resetOsCalls();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

}  // namespace files_testing
