// A scratch Wine prefix for one test: a temporary directory named by WINEPREFIX while the
// test runs, with helpers to write and read its registry files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace testsupport {

class TempWinePrefix : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefix-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    prefix_ = pattern;
    if (const char* old = std::getenv("WINEPREFIX")) oldPrefix_ = old;
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
  }

  void TearDown() override {
    if (oldPrefix_) {
      ::setenv("WINEPREFIX", oldPrefix_->c_str(), 1);
    } else {
      ::unsetenv("WINEPREFIX");
    }
    std::filesystem::remove_all(prefix_);
  }

  std::filesystem::path Hive(const std::string& name) const { return prefix_ / name; }

  void WriteHive(const std::string& name, const std::string& text) const {
    std::ofstream(Hive(name), std::ios::binary) << text;
  }

  std::string ReadHive(const std::string& name) const {
    std::ifstream in(Hive(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path prefix_;

 private:
  std::optional<std::string> oldPrefix_;
};

}  // namespace testsupport
