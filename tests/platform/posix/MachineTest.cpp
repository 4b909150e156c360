// The Wine prefix, settled at the start: made a full path, and refused when it is missing.
#include "platform/Machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/NativePath.h"
#include "tests/platform/posix/WinePrefix.h"

namespace platform::posix {
namespace {

// Saves the working directory and restores it in TearDown, because these tests change it and later
// tests resolve relative paths against it.
class MachineTest : public WinePrefixTest {
 protected:
  void SetUp() override {
    WinePrefixTest::SetUp();
    saved_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    WinePrefixTest::TearDown();
  }

  std::filesystem::path saved_;
};

TEST_F(MachineTest, ARelativePrefixIsTakenFromTheWorkingDirectoryAtTheStart) {
  const std::filesystem::path prefix = std::filesystem::canonical(prefix_);
  std::filesystem::current_path(prefix.parent_path());
  ::setenv("WINEPREFIX", ("./" + prefix.filename().string() + "/").c_str(), 1);
  // An empty answer means success; settling rewrites the relative WINEPREFIX, given with "./" and
  // a trailing slash, as the canonical absolute path.
  EXPECT_EQ(SettleMachine(), "");
  EXPECT_EQ(std::string(std::getenv("WINEPREFIX")), prefix.string());
  // Moving the working directory after settling must not change where C: maps, since the prefix
  // was made absolute at the start.
  std::filesystem::current_path(prefix / "drive_c");  // as the run goes to the program's folder
  EXPECT_EQ(NativePath("C:\\x"), prefix.string() + "/dosdevices/c:/x");
}

TEST_F(MachineTest, AMissingPrefixOrOneWithoutDrivesIsRefusedInOneLine) {
  ::setenv("WINEPREFIX", (prefix_ + "/absent").c_str(), 1);
  EXPECT_EQ(SettleMachine(), "no Wine prefix at " + prefix_ + "/absent (WINEPREFIX, else ~/.wine); wineboot makes one");
  ::setenv("WINEPREFIX", (prefix_ + "/drive_c").c_str(), 1);
  // A folder that exists but has no dosdevices folder gets its own one-line message, distinct from
  // a missing prefix.
  EXPECT_EQ(SettleMachine(), prefix_ + "/drive_c is no Wine prefix: it has no dosdevices folder");
}

}  // namespace
}  // namespace platform::posix
