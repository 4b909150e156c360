// Lookups ignoring case stay true to the directory while its listing is kept between them:
// changes by other processes and by this one, directories replaced under the same path.
#include "platform/posix/EntryIgnoringCase.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/ShellFileOperation.h"
#include "platform/posix/NativePath.h"
#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

class EntryIgnoringCaseTest : public WinePrefixTest {
 protected:
  void SetUp() override {
    WinePrefixTest::SetUp();
    box_ = prefix_ + "/dosdevices/c:/Box";  // as NativePath spells it
    fs::create_directories(box_);
  }

  // The exit code of `work` run in a child process: 0 when it returned true.
  static int InChild(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  static void Touch(const std::string& path) { std::ofstream{path}; }

  std::string box_;
};

TEST_F(EntryIgnoringCaseTest, VariantsMadeAndRemovedByAnotherProcessAreSeen) {
  EXPECT_EQ(FindEntryIgnoringCase(box_, "readme.txt"), "");  // the listing is kept from here
  ASSERT_EQ(InChild([&] { return std::ofstream(box_ + "/README.TXT").good(); }), 0);
  EXPECT_EQ(FindEntryIgnoringCase(box_, "readme.txt"), "README.TXT");
  ASSERT_EQ(InChild([&] { return fs::rename(box_ + "/README.TXT", box_ + "/ReadMe.txt"), true; }), 0);
  EXPECT_EQ(FindEntryIgnoringCase(box_, "readme.txt"), "ReadMe.txt");
  ASSERT_EQ(InChild([&] { return fs::remove(box_ + "/ReadMe.txt"); }), 0);
  EXPECT_EQ(FindEntryIgnoringCase(box_, "readme.txt"), "");
  EXPECT_EQ(NativePath("C:\\Box\\README.txt"), box_ + "/README.txt");  // as written again
}

TEST_F(EntryIgnoringCaseTest, AForkedChildKeepsItsOwnListingsAndLeavesTheParentsAlone) {
  EXPECT_EQ(FindEntryIgnoringCase(box_, "a.txt"), "");
  // The child looks up while making files; the parent must still see what it made.
  ASSERT_EQ(InChild([&] {
              Touch(box_ + "/A.TXT");
              const bool found = FindEntryIgnoringCase(box_, "a.txt") == "A.TXT";
              Touch(box_ + "/B.TXT");
              return found && FindEntryIgnoringCase(box_, "b.txt") == "B.TXT";
            }),
            0);
  EXPECT_EQ(FindEntryIgnoringCase(box_, "a.txt"), "A.TXT");
  EXPECT_EQ(FindEntryIgnoringCase(box_, "b.txt"), "B.TXT");
}

TEST_F(EntryIgnoringCaseTest, FilesThisProcessCopiesAreFoundInAnotherSpelling) {
  Touch(prefix_ + "/drive_c/Source.dat");
  Touch(prefix_ + "/drive_c/Other.dat");
  EXPECT_FALSE(FileExists("C:\\box\\source.dat"));
  const auto copy = [](const char* source) {
    return ShellFileOperation(ShellFunction::kCopy, source, "C:\\BOX", kShellNoConfirmation).error;
  };
  ASSERT_EQ(copy("C:\\Source.dat"), std::error_code());
  ASSERT_EQ(copy("C:\\Other.dat"), std::error_code());
  EXPECT_EQ(NativePath("C:\\box\\SOURCE.DAT"), box_ + "/Source.dat");
  EXPECT_EQ(NativePath("C:\\BOX\\other.DAT"), box_ + "/Other.dat");
  ASSERT_FALSE(ShellFileOperation(ShellFunction::kDelete, "C:\\box\\SOURCE.dat", "", kShellNoConfirmation).Failed());
  EXPECT_EQ(FindEntryIgnoringCase(box_, "source.dat"), "");
}

TEST_F(EntryIgnoringCaseTest, ADirectoryReplacedUnderTheSamePathIsListedAfresh) {
  Touch(box_ + "/Old.txt");
  const std::string inner = box_ + "/Inner";
  fs::create_directory(inner);
  Touch(inner + "/Kept.txt");
  ASSERT_EQ(FindEntryIgnoringCase(box_, "old.txt"), "Old.txt");
  ASSERT_EQ(FindEntryIgnoringCase(inner, "kept.txt"), "Kept.txt");

  const std::function<void()> replacements[] = {
      [&] { fs::rename(box_, box_ + ".gone"); },  // renamed away
      [&] { fs::remove_all(box_); },               // removed; a new one may get its inode
      [&] {  // a directory above
        fs::rename(prefix_ + "/drive_c", prefix_ + "/drive_c.gone");
        fs::create_directory(prefix_ + "/drive_c");
      },
  };
  int round = 0;
  for (const auto& replace : replacements) {
    SCOPED_TRACE(round);
    replace();
    fs::create_directories(inner);
    const std::string fresh = "Fresh" + std::to_string(round++) + ".txt";
    Touch(inner + "/" + fresh);
    EXPECT_EQ(FindEntryIgnoringCase(box_, "old.txt"), "");
    EXPECT_EQ(FindEntryIgnoringCase(box_, "INNER"), "Inner");
    EXPECT_EQ(FindEntryIgnoringCase(inner, "kept.txt"), "");
    EXPECT_EQ(FindEntryIgnoringCase(inner, fresh.substr(0, 1) + "RESH" + fresh.substr(5)), fresh);
    Touch(box_ + "/Old.txt");
    Touch(inner + "/Kept.txt");
    ASSERT_EQ(FindEntryIgnoringCase(box_, "old.txt"), "Old.txt");
    ASSERT_EQ(FindEntryIgnoringCase(inner, "kept.txt"), "Kept.txt");
  }
}

TEST_F(EntryIgnoringCaseTest, ManyDirectoriesStayTrueWhileOnlySomeAreKept) {
  std::vector<std::string> directories;
  for (int i = 0; i < 100; ++i) {
    directories.push_back(box_ + "/d" + std::to_string(i));
    fs::create_directory(directories.back());
    EXPECT_EQ(FindEntryIgnoringCase(directories.back(), "x"), "");
  }
  for (const std::string& directory : directories) Touch(directory + "/X");
  for (const std::string& directory : directories) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(FindEntryIgnoringCase(directory, "x"), "X");
    Touch(directory + "/x");  // the exact spelling is not this function's business: both fit
    EXPECT_EQ(FindEntryIgnoringCase(directory, "x"), "X");  // first in byte order
  }
}

}  // namespace
}  // namespace platform::posix
