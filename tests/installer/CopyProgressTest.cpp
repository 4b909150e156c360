// The line that tells how far a copy is.
#include "installer/CopyProgress.h"

#include <gtest/gtest.h>

namespace inst {
namespace {

// The unit is chosen by the total alone, and the done count is shown in that unit with one
// decimal. A total of 1023 stays in bytes, and 1024 becomes 1.0 KB. A done count of 5 MiB out of a
// 1024 MiB total is 5/1024 GB, about 0.005, which prints as 0.0.
TEST(CopyProgress, TextTellsFilesAndBytesInTheTotalsUnit) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const struct {
    int filesDone, totalFiles;
    uint64_t bytesDone, totalBytes;
    const char* text;
  } rows[] = {
      {0, 2, 0, 0, "Copying to C:\\App\\: 0 of 2 files, 0 of 0 bytes"},
      {1, 2, 500, 1023, "Copying to C:\\App\\: 1 of 2 files, 500 of 1023 bytes"},
      {1, 2, 512, 1024, "Copying to C:\\App\\: 1 of 2 files, 0.5 of 1.0 KB"},
      {3, 10, 3 * kMiB / 2, 12 * kMiB, "Copying to C:\\App\\: 3 of 10 files, 1.5 of 12.0 MB"},
      {9, 2000, 5 * kMiB, 1024 * kMiB, "Copying to C:\\App\\: 9 of 2000 files, 0.0 of 1.0 GB"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TCopyProgress::Text("C:\\App\\", row.filesDone, row.totalFiles, row.bytesDone, row.totalBytes), row.text);
  }
}

}  // namespace
}  // namespace inst
