// The Wine-prefix machine: drives, full paths and case-insensitive components.
#include "platform/posix/NativePath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

using NativePathTest = WinePrefixTest;

struct PathRow {
  const char* windows;
  std::string native;
};

// Each row is traced by its Windows spelling so a failing row names itself.
void ExpectNativePaths(const std::vector<PathRow>& rows) {
  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.windows);
    EXPECT_EQ(NativePath(row.windows), row.native);
  }
}

TEST_F(NativePathTest, DrivesMapIntoThePrefixAndZIsTheRoot) {
  MakeFile("drive_c/Program Files/App/Main.exe");
  const std::string c = prefix_ + "/dosdevices/c:";
  // C: maps under dosdevices whether or not that drive exists, D: included; "C:" and "C:\" both
  // give it with no trailing slash; Z: and a rooted path without a drive map to /; "." is dropped,
  // ".." stops at the drive root, and doubled separators collapse.
  ExpectNativePaths({
      {"C:\\Program Files\\App\\Main.exe", c + "/Program Files/App/Main.exe"},
      {"c:/Program Files/App/", c + "/Program Files/App/"},
      {"C:\\", c},
      {"C:", c},
      {"C:Program Files", c + "/Program Files"},
      {"D:\\data\\x.txt", prefix_ + "/dosdevices/d:/data/x.txt"},
      {"Z:\\", "/"},
      {"z:", "/"},
      {"Z:\\usr\\bin", "/usr/bin"},
      {"\\usr\\.\\bin\\", "/usr/bin/"},
      {"C:\\Program Files\\..\\..\\..\\x", c + "/x"},
      {"Z:\\usr\\..\\..", "/"},
      {"C:\\\\Program Files\\\\App", c + "/Program Files/App"},
  });
}

TEST_F(NativePathTest, ComponentsMatchIgnoringCaseWhereTheSpellingIsMissing) {
  MakeFile("drive_c/Program Files/App/Main.exe");
  MakeFile("drive_c/Data/one");
  MakeFile("drive_c/DATA/two");
  const std::string c = prefix_ + "/dosdevices/c:";
  // Only components missing in their exact spelling are matched ignoring case; with Data and DATA
  // both present the exact one wins, else the first in byte order, DATA, since upper-case letters
  // have lower bytes; once a component is missing altogether, it and the rest are kept as written.
  ExpectNativePaths({
      {"C:\\PROGRAM FILES\\app\\main.EXE", c + "/Program Files/App/Main.exe"},
      {"C:\\program files\\APP\\new\\Sub", c + "/Program Files/App/new/Sub"},  // the rest as written
      {"C:\\Data\\one", c + "/Data/one"},  // the exact spelling wins
      {"C:\\data\\two", c + "/DATA/two"},  // several fit: the first in byte order
      {"c:\\program files\\app\\", c + "/Program Files/App/"},
      {"C:\\Program Files\\App\\MAIN.EXE", c + "/Program Files/App/Main.exe"},  // only the last
      {"C:\\Program Files\\App\\main.exe\\below", c + "/Program Files/App/Main.exe/below"},
      {"C:\\Program Files\\App\\Main.exe\\below", c + "/Program Files/App/Main.exe/below"},
  });
}

TEST_F(NativePathTest, ComponentsMatchIgnoringTheCaseOfEveryScript) {
  MakeFile("drive_c/caf\xC3\xA9/\xC3\xA9t\xC3\xA9.txt");                // café/été.txt
  MakeFile("drive_c/\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/x");  // Данные/x
  MakeFile("drive_c/cas/x");
  const std::string c = prefix_ + "/dosdevices/c:";
  // Case is ignored for accented Latin and Cyrillic too, but ſ is not folded to s, so CAſ does not
  // match cas and is kept as written.
  ExpectNativePaths({
      {"C:\\CAF\xC3\x89\\\xC3\x89T\xC3\x89.TXT", c + "/caf\xC3\xA9/\xC3\xA9t\xC3\xA9.txt"},
      {"C:\\\xD0\xB4\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95\\X",
       c + "/\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/x"},
      {"C:\\CA\xC5\xBF\\x", c + "/CA\xC5\xBF/x"},  // CAſ is not cas: kept as written
  });
}

TEST_F(NativePathTest, APathOfManyMissingComponentsIsResolvedAtOnce) {
  std::string windows = "C:";
  std::string native = prefix_ + "/dosdevices/c:";
  for (int i = 0; i < 200000; ++i) windows += "\\a", native += "/a";
  // A path of 200000 components, none of them existing, must come back whole, each kept as
  // written.
  EXPECT_EQ(NativePath(windows), native);
}

TEST_F(NativePathTest, RelativePathsStartAtTheWorkingDirectory) {
  MakeFile("drive_c/Work/Notes.txt");
  char* saved = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir((prefix_ + "/drive_c/Work").c_str()), 0);
  char* here = ::getcwd(nullptr, 0);
  EXPECT_EQ(NativePath("notes.TXT"), std::string(here) + "/Notes.txt");
  EXPECT_EQ(NativePath("..\\work\\.\\notes.txt"), std::string(here) + "/Notes.txt");
  // Ten ".." from the working directory still name a drive root, because ".." stops at the root.
  EXPECT_TRUE(IsDriveRoot("..\\..\\..\\..\\..\\..\\..\\..\\..\\.."));
  ASSERT_EQ(::chdir(saved), 0);
  std::free(here);
  // getcwd with a null buffer allocates, so both results are freed, after the original directory
  // is restored.
  std::free(saved);
}

TEST_F(NativePathTest, PathsThatNameNothing) {
  EXPECT_EQ(NativePath(""), "");
  // An embedded NUL makes the path name nothing, so the result is empty rather than a path cut at
  // the NUL.
  EXPECT_EQ(NativePath(std::string("C:\\a\0b", 7)), "");
  EXPECT_FALSE(IsDriveRoot(""));
}

TEST_F(NativePathTest, ZNeedsNoPrefix) {
  ::setenv("WINEPREFIX", (prefix_ + "/absent").c_str(), 1);
  // With WINEPREFIX naming a missing folder, Z: still maps to /, and C: still maps inside the
  // named prefix without that prefix being checked.
  EXPECT_EQ(NativePath("Z:\\tmp"), "/tmp");
  EXPECT_EQ(NativePath("C:\\x"), prefix_ + "/absent/dosdevices/c:/x");
}

TEST_F(NativePathTest, WindowsPathOfPresentsZ) {
  // WindowsPathOf is the reverse for native paths: under Z:, with backslashes.
  EXPECT_EQ(WindowsPathOf("/"), "Z:\\");
  EXPECT_EQ(WindowsPathOf("/home/user/bin"), "Z:\\home\\user\\bin");
}

TEST_F(NativePathTest, DriveRootsInEverySpelling) {
  // "Q:\tmp\.." folds back to the root of Q even though no Q drive is made; "\" alone counts as a
  // drive root too, while "C:\*.*" has a wildcard and does not.
  for (const char* root : {"c:", "C:\\", "Z:\\", "z:/", "\\", "Q:\\tmp\\..", "C:\\.\\"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(IsDriveRoot(root));
  }
  for (const char* path : {"C:\\Windows", "Z:\\tmp", "\\tmp", "C:\\*.*"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(IsDriveRoot(path));
  }
}

}  // namespace
}  // namespace platform::posix
