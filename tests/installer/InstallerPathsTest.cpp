// Path arithmetic of registry paths and file names.
#include "installer/InstallerPaths.h"

#include <gtest/gtest.h>

namespace inst {
namespace {

// Only "\" counts as a delimiter. AddTrailingDelimiter appends one unless the text already ends in
// "\", even to an empty text, and DropTrailingDelimiter removes just one.
TEST(InstallerPaths, TrailingDelimiter) {
  EXPECT_EQ(AddTrailingDelimiter(""), "\\");
  EXPECT_EQ(AddTrailingDelimiter("C:\\A"), "C:\\A\\");
  EXPECT_EQ(AddTrailingDelimiter("C:\\A\\"), "C:\\A\\");
  EXPECT_EQ(AddTrailingDelimiter("C:/A/"), "C:/A/\\");  // "/" is no delimiter
  EXPECT_EQ(DropTrailingDelimiter("C:\\A\\\\"), "C:\\A\\");
  EXPECT_EQ(DropTrailingDelimiter("C:\\A"), "C:\\A");
  EXPECT_EQ(DropTrailingDelimiter(""), "");
}

// The split falls after the last "\" or ":", so here "/" stays inside the file name, unlike in
// CopiedFileName.
TEST(InstallerPaths, DirectoryAndFileNameParts) {
  const struct {
    const char* path;
    const char* directory;
    const char* fileName;
  } rows[] = {
      {"C:\\App\\main.exe", "C:\\App\\", "main.exe"},
      {"C:main.exe", "C:", "main.exe"},
      {"C:\\App\\", "C:\\App\\", ""},
      {"main.exe", "", "main.exe"},
      {"Z:\\a/b", "Z:\\", "a/b"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(DirectoryPart(row.path), row.directory);
    EXPECT_EQ(FileNamePart(row.path), row.fileName);
  }
}

// One trailing "\" is dropped first, then everything after the last remaining "\" is cut. Without
// such a "\" the result is empty, so "C:\" gives "" while "\\" gives "\".
TEST(InstallerPaths, StripLastDirectory) {
  const struct {
    const char* path;
    const char* stripped;
  } rows[] = {
      {"C:\\A\\B\\", "C:\\A\\"}, {"C:\\A\\B", "C:\\A\\"}, {"C:\\A\\", "C:\\"},
      {"C:\\", ""},              {"A", ""},               {"", ""},
      {"\\", ""},                {"\\\\", "\\"},          {"C:\\\\", "C:\\"},
      {"\\\\server\\share\\", "\\\\server\\"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(StripLastDirectory(row.path), row.stripped);
  }
}

// Zero or negative levels leave the path as it is, and more levels than the path holds give an
// empty text.
TEST(InstallerPaths, BackupPath) {
  const struct {
    const char* path;
    int levels;
    const char* result;
  } rows[] = {
      {"C:\\Prog\\Bin\\", 1, "C:\\Prog\\"},
      {"C:\\A\\B\\C\\", 2, "C:\\A\\"},
      {"C:\\A\\", 0, "C:\\A\\"},
      {"C:\\A\\", -3, "C:\\A\\"},
      {"C:\\A\\", 5, ""},  // past the root
      {"C:\\A\\", 2147483647, ""},
      {"", 1, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path + std::string(" by ") + std::to_string(row.levels));
    EXPECT_EQ(BackupPath(row.path, row.levels), row.result);
  }
}

// The part loses its leading and trailing "\" and gains one trailing "\" after the join, but it is
// never resolved, so ".." and a drive name stay. The base is used as it stands, and an empty base
// gives an empty result.
TEST(InstallerPaths, AppendPath) {
  const struct {
    const char* path;
    const char* part;
    const char* result;
  } rows[] = {
      {"C:\\App\\", "Data", "C:\\App\\Data\\"},
      {"C:\\App\\", "\\Data\\", "C:\\App\\Data\\"},
      {"C:\\App\\", "Data\\Sub", "C:\\App\\Data\\Sub\\"},
      {"C:\\App\\", "..\\Other", "C:\\App\\..\\Other\\"},
      {"C:\\App\\", "D:\\x", "C:\\App\\D:\\x\\"},
      {"C:\\App", "Data", "C:\\AppData\\"},  // joined as it stands
      {"C:\\App\\", "", "C:\\App\\"},
      {"", "Data", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path + std::string(" + ") + row.part);
    EXPECT_EQ(AppendPath(row.path, row.part), row.result);
  }
}

TEST(InstallerPaths, RegistryPathsWithBackupAndAppend) {
  // A stored path gains its trailing "\" before levels are stripped, so both spellings agree.
  for (const char* stored : {"C:\\Prog\\Bin", "C:\\Prog\\Bin\\"}) {
    SCOPED_TRACE(stored);
    // Either spelling becomes "C:\Prog\Bin\", one level up is "C:\Prog\", and the append gives
    // "C:\Prog\Tools\".
    EXPECT_EQ(AppendPath(BackupPath(AddTrailingDelimiter(stored), 1), "Tools"), "C:\\Prog\\Tools\\");
  }
}

}  // namespace
}  // namespace inst
