// TWynAppInfo over the version fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "installer/WynAppInfo.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "runtime/Exception.h"
#include "tests/fixtures/version/VersionFixtures.h"

namespace inst {
namespace {

using version_fixtures::Fixture;

// InfoString accepts only indices 0 to 9, so this gathers all of them in order.
std::vector<std::string> InfoStrings(const TWynAppInfo& info) {
  std::vector<std::string> strings;
  for (int index = 0; index < 10; ++index) strings.push_back(info.InfoString(index));
  return strings;
}

// The 64-bit and 32-bit images must give the same result. Index 2 is built from the four numbers,
// and text outside ASCII is compared after conversion to the system code page.
TEST(WynAppInfo, TenStringsWithTheFileVersionRebuiltFromTheFixedBlock) {
  for (const char* name : {"english64.dll", "english32.dll"}) {
    SCOPED_TRACE(name);
    TWynAppInfo info(nullptr);
    info.SetFileName(Fixture(name));
    EXPECT_TRUE(info.HasVersionInfo());
    EXPECT_EQ(info.MajorVersion(), 5);
    EXPECT_EQ(info.MinorVersion(), 1);
    EXPECT_EQ(info.ReleaseNumber(), 2600);
    EXPECT_EQ(info.BuildNumber(), 0);
    EXPECT_EQ(InfoStrings(info),
              (std::vector<std::string>{"Wyn Test Company", platform::WideToSystem(u"Caf\u00E9 \u4E2D\U0001F600 library"),
                                        "5.1.2600.0", "english", platform::WideToSystem(u"\u00A9 Wyn Test Company"),
                                        platform::WideToSystem(u"Wyn\u2122"), "english.dll", "Wyn Fixtures", "5.1 beta", ""}));
  }
}

// When the strings sit under another translation, none of them is read, yet index 2 is still made
// from the numbers.
TEST(WynAppInfo, AnotherTranslationGivesOnlyTheFileVersion) {
  TWynAppInfo info(nullptr);
  info.SetFileName(Fixture("unicode64.dll"));
  EXPECT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(InfoStrings(info), (std::vector<std::string>{"", "", "2.3.4.5", "", "", "", "", "", "", ""}));
}

// SetFileName resets the strings but not the four numbers, which stay from the previous file when
// the new one has no fixed block.
TEST(WynAppInfo, NumbersCarryOverWhereAFileHasNone) {
  TWynAppInfo info(nullptr);
  info.SetFileName(Fixture("english64.dll"));

  // A version resource without a fixed block: its strings, the previous file's numbers.
  info.SetFileName(Fixture("nofixed64.dll"));
  EXPECT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(info.InfoString(0), "No Fixed Block Inc");
  EXPECT_EQ(info.InfoString(2), "5.1.2600.0");

  // No version resource: no strings at all, and the numbers still stay.
  for (const char* name : {"noversion64.dll", "plain64.dll", "missing.dll"}) {
    SCOPED_TRACE(name);
    info.SetFileName(Fixture(name));
    EXPECT_FALSE(info.HasVersionInfo());
    EXPECT_EQ(InfoStrings(info), std::vector<std::string>(10));
    EXPECT_EQ(info.ReleaseNumber(), 2600);
  }
}

TEST(WynAppInfo, StartsWithTheProgramsOwnFile) {
  rt::TComponent owner(nullptr);
  // The component is freed with its owner when the owner leaves scope, and its starting file name
  // is this program's path.
  auto* info = new TWynAppInfo(&owner);  // freed by its owner
  EXPECT_EQ(info->FileName(), platform::ProgramPath());
  // This test program is no PE image: nothing read, the numbers still at 0.
  EXPECT_FALSE(info->HasVersionInfo());
  EXPECT_EQ(info->InfoString(2), "");
  info->SetFileName(Fixture("nofixed64.dll"));
  // Index 2 is empty without a version resource, but once one is read it shows the numbers, here
  // still all zero.
  EXPECT_EQ(info->InfoString(2), "0.0.0.0");
}

// Setting the same name again reads the file anew, so a changed file yields its new strings and
// numbers.
TEST(WynAppInfo, EveryWriteOfTheFileNameRereads) {
  const version_fixtures::TempDirectory temp;
  const std::filesystem::path file = temp.Path() / "app.dll";
  std::filesystem::copy_file(Fixture("english64.dll"), file);
  TWynAppInfo info(nullptr);
  info.SetFileName(file.string());
  EXPECT_EQ(info.InfoString(2), "5.1.2600.0");

  std::filesystem::copy_file(Fixture("unicode64.dll"), file, std::filesystem::copy_options::overwrite_existing);
  info.SetFileName(file.string());
  EXPECT_EQ(info.InfoString(2), "2.3.4.5");
  EXPECT_EQ(info.InfoString(0), "");
}

// Index -1, index 10 and a large value all raise ERangeError with the runtime's range message.
TEST(WynAppInfo, IndexOutsideTheTenStringsIsARangeError) {
  TWynAppInfo info(nullptr);
  for (const int index : {-1, 10, 1 << 30}) {
    try {
      info.InfoString(index);
      ADD_FAILURE() << index << " raised nothing";
    } catch (const rt::ERangeError& error) {
      EXPECT_EQ(error.Message(), "Range check error");
    }
  }
}

}  // namespace
}  // namespace inst
