// Facts about the running program.
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/FileSystem.h"

namespace platform {
namespace {

TEST(Process, ProgramPathIsTheFullPathOfAnExistingFile) {
  const std::string path = ProgramPath();
  ASSERT_GT(path.size(), 3u);
  // A drive letter, a colon and the root's delimiter: "Z:\..." on POSIX, "C:\..." on Windows.
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(path[0]))) << path;
  EXPECT_EQ(path.substr(1, 2), ":\\") << path;
  EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_TRUE(DirectoryExists(path.substr(0, path.rfind('\\') + 1))) << path;
  EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
}

}  // namespace
}  // namespace platform
