// File system services on the Wine-prefix machine: drives, letter case, local time.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/File.h"
#include "platform/posix/NativePath.h"
#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

// SetUp saves TZ and TearDown restores it, or removes it when it was unset, then calls tzset so
// later tests convert times in the original zone.
class FileSystemPosixTest : public WinePrefixTest {
 protected:
  void SetUp() override {
    WinePrefixTest::SetUp();
    // hadZone_ tells an empty TZ apart from none, so TearDown unsets rather than setting an empty
    // value.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
  }
  void TearDown() override {
    if (hadZone_) {
      ::setenv("TZ", savedZone_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
    WinePrefixTest::TearDown();
  }

  // tzset is called after setenv because local-time conversions use the zone it loads, not the
  // environment directly.
  void SetZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

  // Sets access and modification time to the whole second given; the path is taken relative to the
  // prefix.
  void SetModified(const std::string& path, std::time_t seconds) const {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (prefix_ + "/" + path).c_str(), times, 0), 0);
  }

  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(FileSystemPosixTest, QuestionsFindDrivesAndIgnoreCase) {
  MakeFile("drive_c/Program Files/App/Main.exe");
  EXPECT_TRUE(FileExists("C:\\Program Files\\App\\Main.exe"));
  EXPECT_TRUE(FileExists("c:\\PROGRAM FILES\\app\\MAIN.EXE"));
  EXPECT_TRUE(DirectoryExists("C:\\program files\\app\\"));
  EXPECT_TRUE(DirectoryExists("C:\\"));
  // Z: is expected present and D: absent in the test prefix.
  EXPECT_TRUE(DirectoryExists("Z:\\"));
  EXPECT_FALSE(DirectoryExists("D:\\"));
  EXPECT_TRUE(FileDosDateTime("c:\\program files\\app\\main.exe").has_value());
  // A file named with a trailing delimiter is not there, in either spelling.
  EXPECT_FALSE(FileExists("C:\\Program Files\\App\\Main.exe\\"));
  EXPECT_FALSE(FileExists("C:\\Program Files\\App\\main.exe\\"));
  EXPECT_FALSE(DirectoryExists("C:\\Program Files\\App\\main.exe\\"));
}

TEST_F(FileSystemPosixTest, CreateDirectoriesUsesExistingSpellingAndNeverMakesADrive) {
  MakeFile("drive_c/Program Files/placeholder");
  // The existing Program Files spelling is reused, so no second PROGRAM FILES directory appears;
  // only New and Sub are made, as written.
  EXPECT_TRUE(CreateDirectories("C:\\PROGRAM FILES\\New\\Sub"));
  EXPECT_TRUE(std::filesystem::is_directory(prefix_ + "/drive_c/Program Files/New/Sub"));
  EXPECT_FALSE(std::filesystem::exists(prefix_ + "/drive_c/PROGRAM FILES"));
  // A missing drive is never made: D: fails and no dosdevices entry appears.
  EXPECT_FALSE(CreateDirectories("D:\\New"));
  EXPECT_FALSE(std::filesystem::exists(prefix_ + "/dosdevices/d:"));
}

TEST_F(FileSystemPosixTest, DosDateTimeIsLocalTimeInTwoSecondSteps) {
  MakeFile("drive_c/f.txt");
  SetModified("drive_c/f.txt", 1710510327);  // 2024-03-15 13:45:27 UTC
  SetZone("UTC");
  // In UTC the date word is (2024-1980)<<9 | 3<<5 | 15 = 0x586F and the time word 13<<11 | 45<<5 |
  // 27/2 = 0x6DAD, the odd second dropped.
  EXPECT_EQ(FileDosDateTime("C:\\f.txt"), 0x586F6DADu);  // 13:45:26
  SetZone("XST-2");                                      // two hours east of UTC
  // In POSIX TZ syntax XST-2 is two hours east; hour 15 gives 15<<11 = 0x7800, so the time word
  // becomes 0x7DAD with the date unchanged.
  EXPECT_EQ(FileDosDateTime("C:\\f.txt"), 0x586F7DADu);  // 15:45:26
}

TEST_F(FileSystemPosixTest, DosDateTimeHoldsTimesOutsideItsRange) {
  SetZone("UTC");
  MakeFile("drive_c/epoch.txt");
  SetModified("drive_c/epoch.txt", 0);  // 1970
  // Times before 1980 clamp to the earliest value: date 0x0021 is year 0, month 1, day 1, with
  // time 0.
  EXPECT_EQ(FileDosDateTime("C:\\epoch.txt"), 0x00210000u);  // 1980-01-01 00:00:00
  MakeFile("drive_c/far.txt");
  SetModified("drive_c/far.txt", 7258118400);  // 2200
  // Times after 2107 clamp to the latest: year 127, month 12, day 31 give 0xFF9F, and 23:59:58
  // gives 23<<11 | 59<<5 | 29 = 0xBF7D.
  EXPECT_EQ(FileDosDateTime("C:\\far.txt"), 0xFF9FBF7Du);  // 2107-12-31 23:59:58
}

TEST_F(FileSystemPosixTest, DosDateTimesOrderAcross2044) {
  SetZone("UTC");
  MakeFile("drive_c/2043.txt");
  SetModified("drive_c/2043.txt", 2335219198);
  MakeFile("drive_c/2050.txt");
  SetModified("drive_c/2050.txt", 2524608000);
  // From 2044 the year field reaches 64 and sets the value's top bit, so the two values must
  // compare as unsigned for the later file to come out greater.
  EXPECT_GT(*FileDosDateTime("C:\\2050.txt"), *FileDosDateTime("C:\\2043.txt"));
}

TEST_F(FileSystemPosixTest, TempDirectoryFollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  const std::string savedTmpdir = saved ? saved : "";
  ::setenv("TMPDIR", (prefix_ + "/drive_c/").c_str(), 1);
  const std::string directory = TempDirectory();
  const std::string temp = CreateTempFile("XY");
  // TMPDIR is restored before any check so a failing assertion cannot leave it changed for later
  // tests.
  saved ? ::setenv("TMPDIR", savedTmpdir.c_str(), 1) : ::unsetenv("TMPDIR");
  // TMPDIR ends in a slash here, yet the Windows form must end in exactly one backslash.
  EXPECT_EQ(directory, WindowsPathOf(prefix_) + "\\drive_c\\");
  // rfind at position 0 checks that the name starts with the directory followed by the XY prefix.
  EXPECT_EQ(temp.rfind(directory + "XY", 0), 0u) << temp;
  EXPECT_TRUE(FileExists(temp));
}

TEST_F(FileSystemPosixTest, ATempFileIsWrittenThroughTheDescriptorThatMadeIt) {
  const char* saved = std::getenv("TMPDIR");
  const std::string savedTmpdir = saved ? saved : "";
  ::setenv("TMPDIR", (prefix_ + "/drive_c").c_str(), 1);
  std::string path;
  std::error_code error;
  File file = File::CreateTemp("VIVEdiravi", path, error);
  saved ? ::setenv("TMPDIR", savedTmpdir.c_str(), 1) : ::unsetenv("TMPDIR");
  ASSERT_TRUE(file.IsOpen()) << error.message();
  const std::string native = NativePath(path);
  EXPECT_EQ(native.rfind(prefix_ + "/drive_c/VIV", 0), 0u) << native;
  // Another user's link put in its place must not take the content somewhere else.
  MakeFile("drive_c/victim", "kept");
  ASSERT_EQ(::unlink(native.c_str()), 0);
  // After creation the name is swapped for a symlink to another file; writing and reading back
  // through the open descriptor must still reach the file that was made, and the link's target
  // must keep its content.
  ASSERT_EQ(::symlink((prefix_ + "/drive_c/victim").c_str(), native.c_str()), 0);
  EXPECT_EQ(file.Write("fetched", 7), 7);
  EXPECT_EQ(file.Seek(0, SeekFrom::kBeginning), 0);
  char back[8] = {};
  EXPECT_EQ(file.Read(back, 7), 7);
  EXPECT_STREQ(back, "fetched");
  std::ifstream victim(prefix_ + "/drive_c/victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "kept");
}

}  // namespace
}  // namespace platform::posix
