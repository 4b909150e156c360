// What the POSIX copy and delete promise beyond the shell's contract: permissions, the
// atomic replace, no leftovers, links, drive roots and letter case.
#include "platform/ShellFileOperation.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

using ShellFileOperationPosixTest = WinePrefixTest;

// Copies with no confirmation; destination is a DOS path, a folder here.
ShellOperationResult Copy(const std::string& source, const std::string& destination) {
  return ShellFileOperation(ShellFunction::kCopy, source, destination, kShellNoConfirmation);
}

ShellOperationResult Delete(const std::string& source, ShellFlags flags = kShellNoConfirmation) {
  return ShellFileOperation(ShellFunction::kDelete, source, "", flags);
}

std::string Content(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Sorted, so comparisons do not depend on the order the directory lists its entries.
std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The copy's mode is the source's permission bits with the umask taken away. For example, 0777
// under 077 gives 0700, and 04755 under 022 gives 0755, dropping the set-user-id bit. The
// modification time must match to the nanosecond.
TEST_F(ShellFileOperationPosixTest, CopyTakesPermissionsThroughTheUmaskAndKeepsTheExactTime) {
  MakeFile("drive_c/src/tool.sh", "#!/bin/sh\n");
  const std::string source = prefix_ + "/drive_c/src/tool.sh";
  const struct timespec times[2] = {{1600000000, 123456789}, {1700000000, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  fs::create_directories(prefix_ + "/drive_c/dest");
  const struct {
    mode_t source;
    mode_t umask;
    mode_t copy;
  } rows[] = {
      {0750, 022, 0750}, {0777, 077, 0700}, {0777, 0, 0777}, {0444, 077, 0400}, {04755, 022, 0755},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.source << " under umask " << row.umask);
    ASSERT_EQ(::chmod(source.c_str(), row.source), 0);
    // umask answers the previous mask, which is restored before the assertions, so a failed ASSERT
    // cannot leave the test process with a changed umask.
    const mode_t saved = ::umask(row.umask);
    const bool failed = Copy("C:\\src\\tool.sh", "C:\\dest").Failed();
    ::umask(saved);
    ASSERT_FALSE(failed);
    struct stat copied {};
    ASSERT_EQ(::stat((prefix_ + "/drive_c/dest/tool.sh").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, row.copy);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(copied.st_mtim.tv_nsec, 987654321);
  }
}

// A hard link to the old file tells in-place writing from rename. Writing in place would make the
// link read "new" as well; replacing by rename leaves it "old". The only entry in dest afterwards
// is app.dll, so no temporary file is left.
TEST_F(ShellFileOperationPosixTest, CopyReplacesByRenameSoTheOldFileStaysWhole) {
  MakeFile("drive_c/src/app.dll", "new");
  MakeFile("drive_c/dest/app.dll", "old");
  // A second name for the old file sees whether it was overwritten in place.
  fs::create_hard_link(prefix_ + "/drive_c/dest/app.dll", prefix_ + "/drive_c/old-link");
  ASSERT_FALSE(Copy("C:\\src\\app.dll", "C:\\dest\\").Failed());
  EXPECT_EQ(Content(prefix_ + "/drive_c/dest/app.dll"), "new");
  EXPECT_EQ(Content(prefix_ + "/drive_c/old-link"), "old");
  EXPECT_EQ(Names(prefix_ + "/drive_c/dest"), std::vector<std::string>{"app.dll"});
}

// The existing README.TXT keeps its spelling and gets the new content. No second file in another
// case appears.
TEST_F(ShellFileOperationPosixTest, CopyReplacesATargetSpeltInAnotherCase) {
  MakeFile("drive_c/src/readme.txt", "new");
  MakeFile("drive_c/dest/README.TXT", "old");
  ASSERT_FALSE(Copy("c:\\SRC\\README.txt", "c:\\DEST").Failed());
  EXPECT_EQ(Names(prefix_ + "/drive_c/dest"), std::vector<std::string>{"README.TXT"});
  EXPECT_EQ(Content(prefix_ + "/drive_c/dest/README.TXT"), "new");
}

// The source is named in another case, and the new file takes the spelling the source has on disk,
// not the one in the call.
TEST_F(ShellFileOperationPosixTest, NewCopiesTakeTheSpellingOnDisk) {
  MakeFile("drive_c/src/Setup.Ini", "x");
  fs::create_directories(prefix_ + "/drive_c/dest");
  ASSERT_FALSE(Copy("C:\\src\\SETUP.INI", "C:\\dest").Failed());
  EXPECT_EQ(Names(prefix_ + "/drive_c/dest"), std::vector<std::string>{"Setup.Ini"});
}

TEST_F(ShellFileOperationPosixTest, FailedCopiesLeaveNothingBehind) {
  MakeFile("drive_c/src/app.dll", "new");
  // A non-empty directory has the target's name. The copy must fail and leave that directory and
  // its contents as they were, with no temporary file beside them.
  fs::create_directories(prefix_ + "/drive_c/dest/app.dll/inside");  // a directory in the way
  EXPECT_TRUE(Copy("C:\\src\\app.dll", "C:\\dest").Failed());
  EXPECT_EQ(Names(prefix_ + "/drive_c/dest"), std::vector<std::string>{"app.dll"});
  EXPECT_TRUE(fs::is_directory(prefix_ + "/drive_c/dest/app.dll/inside"));

  if (::geteuid() != 0) {  // permissions do not stop root
    fs::create_directories(prefix_ + "/drive_c/locked");
    // Read and search only, so no file can be created inside. Full rights are restored afterwards
    // so the directory can be removed later.
    fs::permissions(prefix_ + "/drive_c/locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(Copy("C:\\src\\app.dll", "C:\\locked").Failed());
    EXPECT_TRUE(Names(prefix_ + "/drive_c/locked").empty());
    fs::permissions(prefix_ + "/drive_c/locked", fs::perms::owner_all);
  }
}

// Opening a FIFO for reading blocks until a writer appears, so the copy must refuse it rather than
// open it.
TEST_F(ShellFileOperationPosixTest, AFifoIsNoSource) {
  fs::create_directories(prefix_ + "/drive_c/dest");
  ASSERT_EQ(::mkfifo((prefix_ + "/drive_c/pipe").c_str(), 0600), 0);
  EXPECT_TRUE(Copy("C:\\pipe", "C:\\dest").Failed());  // and does not hang
  EXPECT_TRUE(Names(prefix_ + "/drive_c/dest").empty());
}

// Three directory links are deleted by plain name, with a trailing backslash and by wildcard; each
// time only the link goes. Deleting the whole app directory with a link inside must not recurse
// into the link's target.
TEST_F(ShellFileOperationPosixTest, DeletingALinkNeverTouchesItsTarget) {
  MakeFile("drive_c/precious/file.txt", "keep");
  fs::create_directories(prefix_ + "/drive_c/app");
  fs::create_directory_symlink("../precious", prefix_ + "/drive_c/app/link");
  fs::create_directory_symlink("../precious", prefix_ + "/drive_c/app/link2");
  fs::create_directory_symlink("../precious", prefix_ + "/drive_c/app/link3");
  EXPECT_FALSE(Delete("C:\\app\\link").Failed());
  EXPECT_FALSE(Delete("C:\\app\\link2\\").Failed());
  EXPECT_FALSE(Delete("C:\\app\\LINK*").Failed());
  EXPECT_TRUE(Names(prefix_ + "/drive_c/app").empty());
  EXPECT_EQ(Content(prefix_ + "/drive_c/precious/file.txt"), "keep");

  fs::create_directory_symlink("../precious", prefix_ + "/drive_c/app/tree");
  EXPECT_FALSE(Delete("C:\\app").Failed());
  EXPECT_FALSE(fs::exists(prefix_ + "/drive_c/app"));
  EXPECT_EQ(Content(prefix_ + "/drive_c/precious/file.txt"), "keep");
}

TEST_F(ShellFileOperationPosixTest, DriveRootsAreNeverDeleted) {
  MakeFile("dosdevices/q:/file.txt", "f");
  fs::create_directories(prefix_ + "/dosdevices/q:/dir");
  // Every spelling of the drive root is refused, including ".." that climbs back to it and
  // wildcards that would cover everything in it.
  for (const char* root : {"Q:\\", "q:", "Q:\\dir\\..", "Q:\\*", "Q:\\*.*", "q:*"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(Delete(root).Failed());
  }
  EXPECT_TRUE(fs::exists(prefix_ + "/dosdevices/q:/file.txt"));
  EXPECT_TRUE(fs::exists(prefix_ + "/dosdevices/q:/dir"));
  // Files in a root may go by wildcard when only files are asked for.
  EXPECT_FALSE(Delete("Q:\\*.*", kShellNoConfirmation | kShellFilesOnly).Failed());
  EXPECT_EQ(Names(prefix_ + "/dosdevices/q:"), std::vector<std::string>{"dir"});
}

}  // namespace
}  // namespace platform::posix
