// Open files on Windows: share modes, and errors in the system's words.
#include "platform/File.h"

#include <gtest/gtest.h>

#include "platform/win32/WindowsSupport.h"
#include "tests/platform/ScratchDirectory.h"

namespace platform {
namespace {

using FileWin32Test = ScratchDirectory;

TEST_F(FileWin32Test, ReadersKeepWritersOut) {
  WriteFile(Path("shared.txt"), "x");
  std::error_code error;
  const File reader = File::Open(Path("shared.txt"), FileAccess::kReadDenyWriters, error);
  ASSERT_TRUE(reader.IsOpen()) << DescribeError(error);

  const File secondReader = File::Open(Path("shared.txt"), FileAccess::kReadDenyWriters, error);
  EXPECT_TRUE(secondReader.IsOpen()) << DescribeError(error);
  for (const FileAccess writing : {FileAccess::kReadWrite, FileAccess::kCreate}) {
    const File writer = File::Open(Path("shared.txt"), writing, error);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(error.value(), ERROR_SHARING_VIOLATION);
  }
}

TEST_F(FileWin32Test, ErrorsAreDescribedInTheSystemsWords) {
  const struct {
    std::string path;
    DWORD code;
  } rows[] = {
      {Path("missing.txt"), ERROR_FILE_NOT_FOUND},
      {Path("missing\\file.txt"), ERROR_PATH_NOT_FOUND},
      {Path(std::string("nul\0byte", 8)), ERROR_INVALID_NAME},
      {"", ERROR_INVALID_NAME},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    std::error_code error;
    const File file = File::Open(row.path, FileAccess::kReadDenyWriters, error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.value(), static_cast<int>(row.code));
    // The system's own sentence, without the period and line break that end it, so that it
    // reads well inside a message that goes on.
    const std::string described = DescribeError(error);
    ASSERT_FALSE(described.empty());
    EXPECT_EQ(described.find("System error"), std::string::npos) << described;
    EXPECT_NE(described.back(), '.');
    EXPECT_GT(static_cast<unsigned char>(described.back()), ' ');
  }
}

}  // namespace
}  // namespace platform
