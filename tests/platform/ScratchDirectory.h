// A fixture that gives each test a fresh directory of its own, named by a Windows path, and
// small helpers to write and read whole files through the platform layer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ShellFileOperation.h"

namespace platform {

class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unique temporary file stays while the test runs, so that no other test, in this
    // process or another, can be given its name and so the directory named after it.
    reservation_ = CreateTempFile("tst");
    ASSERT_FALSE(reservation_.empty());
    dir_ = reservation_ + ".dir";
    ASSERT_TRUE(CreateDirectories(dir_));
    dir_ += "\\";
  }
  void TearDown() override {
    ShellFileOperation(ShellFunction::kDelete, dir_, "", kShellNoConfirmation);
    RemoveFile(reservation_);
  }

  /// The Windows path of `name` inside the scratch directory.
  std::string Path(const std::string& name) const { return dir_ + name; }

  static void WriteFile(const std::string& path, const std::string& content) {
    std::error_code error;
    File file = File::Open(path, FileAccess::kCreate, error);
    ASSERT_TRUE(file.IsOpen()) << path << ": " << DescribeError(error);
    ASSERT_EQ(file.Write(content.data(), static_cast<int64_t>(content.size())),
              static_cast<int64_t>(content.size()));
  }

  static std::string ReadFile(const std::string& path) {
    std::error_code error;
    File file = File::Open(path, FileAccess::kReadDenyWriters, error);
    std::string content;
    char buffer[4096];
    for (int64_t got; (got = file.Read(buffer, sizeof buffer)) > 0;) {
      content.append(buffer, static_cast<size_t>(got));
    }
    return content;
  }

  std::string reservation_;
  std::string dir_;
};

}  // namespace platform
