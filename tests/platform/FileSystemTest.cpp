// File system questions and changes through Windows paths.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/platform/ScratchDirectory.h"

namespace platform {
namespace {

using FileSystemTest = ScratchDirectory;

// A trailing backslash still names the directory, and an empty path is neither a file nor a
// directory.
TEST_F(FileSystemTest, FilesAndDirectoriesAreToldApart) {
  WriteFile(Path("file.txt"), "x");
  ASSERT_TRUE(CreateDirectories(Path("sub")));
  EXPECT_TRUE(FileExists(Path("file.txt")));
  EXPECT_FALSE(DirectoryExists(Path("file.txt")));
  EXPECT_TRUE(DirectoryExists(Path("sub")));
  EXPECT_TRUE(DirectoryExists(Path("sub\\")));
  EXPECT_FALSE(FileExists(Path("sub")));
  EXPECT_FALSE(FileExists(Path("missing")));
  EXPECT_FALSE(DirectoryExists(Path("missing")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

// A level that already exists counts as success, but a file in the way, even as a parent, fails.
TEST_F(FileSystemTest, CreateDirectoriesMakesEveryMissingLevel) {
  EXPECT_TRUE(CreateDirectories(Path("a\\b\\c\\")));
  EXPECT_TRUE(DirectoryExists(Path("a\\b\\c")));
  EXPECT_TRUE(CreateDirectories(Path("a\\b")));  // already there
  WriteFile(Path("plain"), "");
  EXPECT_FALSE(CreateDirectories(Path("plain")));
  EXPECT_FALSE(CreateDirectories(Path("plain\\below")));
  EXPECT_FALSE(CreateDirectories(""));
}

// Packs local time the DOS way: years since 1980 in the top seven bits, then four for the month,
// five for the day, five for the hour, six for the minute and five for half the seconds. For
// example, 14:30:46 gives (14 << 11) | (30 << 5) | 23 in the low half.
uint32_t DosDateTimeOf(std::time_t time) {
  const std::tm local = *std::localtime(&time);
  return static_cast<uint32_t>((local.tm_year + 1900 - 1980) << 25 | (local.tm_mon + 1) << 21 |
                               local.tm_mday << 16 | local.tm_hour << 11 | local.tm_min << 5 |
                               local.tm_sec / 2);
}

// The file's stamp must fall between the times taken just before and after writing it. A missing
// path and a directory both yield no value.
TEST_F(FileSystemTest, DosDateTimeOfAFreshFileIsNow) {
  const std::time_t before = std::time(nullptr);
  WriteFile(Path("new.txt"), "data");
  const std::time_t after = std::time(nullptr);
  const auto packed = FileDosDateTime(Path("new.txt"));
  ASSERT_TRUE(packed.has_value());
  EXPECT_GE(*packed, DosDateTimeOf(before));
  EXPECT_LE(*packed, DosDateTimeOf(after));

  EXPECT_FALSE(FileDosDateTime(Path("missing")).has_value());
  ASSERT_TRUE(CreateDirectories(Path("dir")));
  EXPECT_FALSE(FileDosDateTime(Path("dir")).has_value());
}

// The saved directory is restored at the end. CurrentDirectory has no trailing backslash while
// dir_ does, and a failed change leaves the directory as it was.
TEST_F(FileSystemTest, RelativePathsFollowTheCurrentDirectory) {
  const std::string saved = CurrentDirectory();
  ASSERT_FALSE(saved.empty());
  ASSERT_TRUE(SetCurrentDirectory(dir_));
  EXPECT_EQ(CurrentDirectory() + "\\", dir_);
  WriteFile("relative.txt", "r");
  EXPECT_TRUE(FileExists(Path("relative.txt")));
  EXPECT_TRUE(FileExists(".\\relative.txt"));
  EXPECT_FALSE(SetCurrentDirectory(Path("missing")));
  EXPECT_EQ(CurrentDirectory() + "\\", dir_);
  ASSERT_TRUE(SetCurrentDirectory(saved));
}

// Only the prefix's first three characters appear, followed by hex digits and ".tmp". Each call
// makes a new empty file, and a prefix holding a backslash yields "".
TEST_F(FileSystemTest, TempFilesAreNewEmptyAndNamedByThePrefix) {
  const std::string temp = TempDirectory();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(DirectoryExists(temp));

  const std::string first = CreateTempFile("VIVEdiravi");
  const std::string second = CreateTempFile("VIVEdiravi");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.substr(0, temp.size() + 3), temp + "VIV");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // The first non-hex character after "VIV" must be the dot of ".tmp", so everything in between
    // is hex.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFabcdef", temp.size() + 3), name.size() - 4);
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(ReadFile(name), "");
    EXPECT_TRUE(RemoveFile(name));
  }
  EXPECT_EQ(CreateTempFile("a\\b"), "");
}

// Removing a missing file or a directory fails and leaves the directory in place.
TEST_F(FileSystemTest, RemoveFileDeletesFilesOnly) {
  WriteFile(Path("gone.txt"), "x");
  EXPECT_TRUE(RemoveFile(Path("gone.txt")));
  EXPECT_FALSE(FileExists(Path("gone.txt")));
  EXPECT_FALSE(RemoveFile(Path("gone.txt")));
  ASSERT_TRUE(CreateDirectories(Path("dir")));
  EXPECT_FALSE(RemoveFile(Path("dir")));
  EXPECT_TRUE(DirectoryExists(Path("dir")));
}

}  // namespace
}  // namespace platform
