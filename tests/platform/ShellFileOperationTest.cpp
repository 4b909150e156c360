// Copying into a directory and deleting files, wildcards and trees through the shell call.
#include "platform/ShellFileOperation.h"

#include <gtest/gtest.h>

#include "tests/platform/ScratchDirectory.h"

namespace platform {
namespace {

using ShellFileOperationTest = ScratchDirectory;

// Passes only kShellNoConfirmation, so no copy in these tests stops at a prompt; the destination
// is always a directory, and the file is expected to appear there under its own name.
ShellOperationResult Copy(const std::string& source, const std::string& destination) {
  return ShellFileOperation(ShellFunction::kCopy, source, destination, kShellNoConfirmation);
}

// Delete takes an empty destination; callers add kShellFilesOnly where a path or wildcard must
// leave directories alone.
ShellOperationResult Delete(const std::string& source, ShellFlags flags = kShellNoConfirmation) {
  return ShellFileOperation(ShellFunction::kDelete, source, "", flags);
}

TEST_F(ShellFileOperationTest, CopyPlacesTheFileUnderItsOwnNameAndKeepsItsTime) {
  WriteFile(Path("app.dll"), "version two");
  ASSERT_TRUE(CreateDirectories(Path("dest")));
  // Both spellings, with and without a trailing backslash, must name the same directory; the
  // second round also copies over the file the first round left.
  for (const std::string& destination : {Path("dest"), Path("dest\\")}) {
    SCOPED_TRACE(destination);
    const ShellOperationResult result = Copy(Path("app.dll"), destination);
    EXPECT_FALSE(result.Failed());
    EXPECT_EQ(ReadFile(Path("dest\\app.dll")), "version two");
    // The copy's DOS date-time must equal the source's, so the copy keeps the modification time
    // instead of taking the time of copying.
    EXPECT_EQ(FileDosDateTime(Path("dest\\app.dll")), FileDosDateTime(Path("app.dll")));
  }
}

TEST_F(ShellFileOperationTest, CopyReplacesAnExistingFile) {
  WriteFile(Path("app.dll"), "new");
  ASSERT_TRUE(CreateDirectories(Path("dest")));
  // The old content is longer than the new, so a copy written in place without truncating would
  // leave trailing bytes and fail the comparison below.
  WriteFile(Path("dest\\app.dll"), "the old, longer content");
  EXPECT_FALSE(Copy(Path("app.dll"), Path("dest")).Failed());
  EXPECT_EQ(ReadFile(Path("dest\\app.dll")), "new");
}

TEST_F(ShellFileOperationTest, CopyFailuresSayWhy) {
  WriteFile(Path("app.dll"), "x");
  ASSERT_TRUE(CreateDirectories(Path("dest")));
  ASSERT_TRUE(CreateDirectories(Path("folder")));
  // The "onto itself" row copies into dir_, which already holds app.dll, and expects file_exists;
  // the NUL row builds a 9-byte name with an embedded NUL that must be refused as invalid_argument
  // rather than cut short.
  const struct {
    const char* what;
    std::string source, destination;
    std::errc reason;
  } rows[] = {
      {"missing source", Path("none.dll"), Path("dest"), std::errc::no_such_file_or_directory},
      {"directory as source", Path("folder"), Path("dest"), std::errc::is_a_directory},
      {"missing destination", Path("app.dll"), Path("nowhere"), std::errc::no_such_file_or_directory},
      {"file as destination", Path("app.dll"), Path("app.dll"), std::errc::not_a_directory},
      {"empty destination", Path("app.dll"), "", std::errc::no_such_file_or_directory},
      {"onto itself", Path("app.dll"), dir_, std::errc::file_exists},
      {"NUL in the source", Path(std::string("app.dll\0x", 9)), Path("dest"), std::errc::invalid_argument},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ShellOperationResult result = Copy(row.source, row.destination);
    EXPECT_TRUE(result.Failed());
    // The message streamed on failure shows which error came back instead of the row's reason.
    EXPECT_EQ(result.error, row.reason) << result.error.message();
    // With an error set, Reason() is that error; the cancellation test below covers the case
    // without one.
    EXPECT_EQ(result.Reason(), result.error);
    EXPECT_FALSE(result.error.message().empty());
    // These failures are reported through error alone, never by setting the aborted flag.
    EXPECT_FALSE(result.fAnyOperationsAborted);
  }
  // Every row fails before anything is written: the source keeps its content and no copy appears
  // in dest.
  EXPECT_EQ(ReadFile(Path("app.dll")), "x");
  EXPECT_FALSE(FileExists(Path("dest\\app.dll")));
}

TEST(ShellOperationResult, ACancellationWithoutAnErrorSaysSo) {
  ShellOperationResult cancelled;
  cancelled.fAnyOperationsAborted = true;
  // Failed() is true on the aborted flag alone, and Reason() then gives operation_canceled; a
  // default result has an empty Reason().
  EXPECT_TRUE(cancelled.Failed());
  EXPECT_EQ(cancelled.Reason(), std::errc::operation_canceled);
  EXPECT_FALSE(ShellOperationResult().Reason());
}

TEST_F(ShellFileOperationTest, DeleteRemovesAFileOrAWholeTree) {
  WriteFile(Path("one.txt"), "1");
  ASSERT_TRUE(CreateDirectories(Path("old\\deep\\deeper")));
  WriteFile(Path("old\\deep\\deeper\\f.txt"), "f");
  WriteFile(Path("old\\g.txt"), "g");
  // kShellFilesOnly on a plain file path still deletes that file.
  EXPECT_FALSE(Delete(Path("one.txt"), kShellNoConfirmation | kShellFilesOnly).Failed());
  EXPECT_FALSE(FileExists(Path("one.txt")));
  // A trailing backslash names the directory; without kShellFilesOnly the whole tree goes, files
  // at two levels included, while dir_ above it stays.
  EXPECT_FALSE(Delete(Path("old\\")).Failed());
  EXPECT_FALSE(DirectoryExists(Path("old")));
  EXPECT_TRUE(DirectoryExists(dir_));
}

TEST_F(ShellFileOperationTest, DeletingWhatIsMissingFails) {
  // A missing file, a missing directory and a wildcard inside a missing directory must all give
  // no_such_file_or_directory, not success with nothing done.
  for (const std::string& missing : {Path("missing.txt"), Path("missing\\"), Path("missing\\*.txt")}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(Delete(missing, kShellNoConfirmation | kShellFilesOnly).error, std::errc::no_such_file_or_directory);
  }
  // An empty path fails as well.
  EXPECT_TRUE(Delete("").Failed());
}

TEST_F(ShellFileOperationTest, WildcardsMatchIgnoringCase) {
  // Every name here is its own short 8.3 name: Windows matches wildcards against both names,
  // and "c.tmpx" would match "*.tmp" through its short name "C~1.TMP".
  for (const char* name : {"a.TMP", "b.tmp", "keep.txt", "c.tm"}) WriteFile(Path(name), name);
  ASSERT_TRUE(CreateDirectories(Path("dir.tmp")));
  // "*.tmp" takes a.TMP despite the case but not c.tm; with kShellFilesOnly the matching directory
  // dir.tmp is kept.
  EXPECT_FALSE(Delete(Path("*.tmp"), kShellNoConfirmation | kShellFilesOnly).Failed());
  EXPECT_FALSE(FileExists(Path("a.TMP")));
  EXPECT_FALSE(FileExists(Path("b.tmp")));
  EXPECT_TRUE(FileExists(Path("keep.txt")));
  EXPECT_TRUE(FileExists(Path("c.tm")));
  EXPECT_TRUE(DirectoryExists(Path("dir.tmp")));  // files only

  // Each "?" is one character, so "?.t?" fits c.tm but neither keep.txt nor dir.tmp.
  EXPECT_FALSE(Delete(Path("?.t?")).Failed());
  EXPECT_FALSE(FileExists(Path("c.tm")));
  // A wildcard that matches nothing succeeds, unlike a missing plain path above.
  EXPECT_FALSE(Delete(Path("*.none"), kShellNoConfirmation | kShellFilesOnly).Failed());  // no match
}

TEST_F(ShellFileOperationTest, WildcardWithoutFilesOnlyTakesDirectoriesToo) {
  ASSERT_TRUE(CreateDirectories(Path("cache1\\inner")));
  WriteFile(Path("cache1\\inner\\x"), "x");
  WriteFile(Path("cache2"), "y");
  WriteFile(Path("other"), "z");
  // "CACHE*" fits cache1 and cache2 ignoring case; without kShellFilesOnly the directory goes with
  // its contents, while other does not fit and stays.
  EXPECT_FALSE(Delete(Path("CACHE*")).Failed());
  EXPECT_FALSE(DirectoryExists(Path("cache1")));
  EXPECT_FALSE(FileExists(Path("cache2")));
  EXPECT_TRUE(FileExists(Path("other")));
}

}  // namespace
}  // namespace platform
