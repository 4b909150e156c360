// A fixture that makes a small Wine prefix in a fresh directory and points WINEPREFIX at
// it for the length of a test: drive C: is <prefix>/drive_c, linked from dosdevices/c:
// as Wine does it, and drive Q: is a plain directory dosdevices/q:.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::posix {

class WinePrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/xp-prefix-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    prefix_ = pattern;
    std::filesystem::create_directories(prefix_ + "/drive_c");
    std::filesystem::create_directories(prefix_ + "/dosdevices/q:");
    std::filesystem::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
    if (const char* saved = std::getenv("WINEPREFIX")) savedPrefix_ = saved, hadPrefix_ = true;
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
  }

  void TearDown() override {
    if (hadPrefix_) {
      ::setenv("WINEPREFIX", savedPrefix_.c_str(), 1);
    } else {
      ::unsetenv("WINEPREFIX");
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefix_, ignored);
  }

  /// Makes the native file `path` (relative to the prefix) with `content`, and its directories.
  void MakeFile(const std::string& path, const std::string& content = "") const {
    const std::filesystem::path full = prefix_ + "/" + path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << content;
  }

  std::string prefix_;
  std::string savedPrefix_;
  bool hadPrefix_ = false;
};

}  // namespace platform::posix
