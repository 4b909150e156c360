// Windows paths of the processor as a POSIX user writes them.
#include "platform/UserPath.h"

#include <gtest/gtest.h>

#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

using UserPathTest = WinePrefixTest;

// The fixture's drive C: is the prefix's drive_c, reached through dosdevices/c:, so the "c:" row
// is the only one that touches a real directory.
TEST_F(UserPathTest, PathsKeepWhatWasWrittenBelowTheRootOrTheirDrive) {
  // Exists so that the c: row can match its lower-case "data" and upper-case "DOC.XML" to the
  // names stored on disk.
  MakeFile("drive_c/Data/doc.xml");
  const struct {
    const char* windows;
    std::string user;
  } rows[] = {
      {"\\usr\\share\\doc.xml", "/usr/share/doc.xml"},
      {"Z:\\tmp\\w\\..\\w\\doc.xml", "/tmp/w/../w/doc.xml"},
      {"z:", "/"},
      {"Z:tmp/doc.xml", "/tmp/doc.xml"},
      {"sub\\..\\doc.xml", "sub/../doc.xml"},
      {"doc.xml", "doc.xml"},
      {"c:\\data\\DOC.XML", prefix_ + "/dosdevices/c:/Data/doc.xml"},
      {"http://host/a\\b.dtd", "http://host/a\\b.dtd"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.windows);
    // Z: and rooted rows only turn backslashes into slashes and keep "..". Relative paths stay
    // relative, and a URL passes unchanged.
    EXPECT_EQ(UserPath(row.windows), row.user);
  }
}

}  // namespace
}  // namespace platform::posix
