// The version calls over PE images built from resource scripts.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/CodePage.h"
#include "tests/fixtures/version/VersionFixtures.h"
#include "tests/platform/VersionData.h"

namespace platform {
namespace {

using version_fixtures::Fixture;
using version_fixtures::TempDirectory;
using Bytes = std::vector<uint8_t>;

// The table for language 0409 with code page 04E4, the first pair in the Translation value read
// below; the trailing backslash lets a key be appended directly.
constexpr const char* kEnglish = "StringFileInfo\\040904E4\\";

TEST(VersionInfo, ReadsPe32AndPe32PlusImages) {
  // The same checks run over a 64-bit and a 32-bit image, so both optional-header layouts must
  // lead to the same resource.
  for (const char* name : {"english64.dll", "english32.dll"}) {
    SCOPED_TRACE(name);
    const VersionData data = ReadVersionData(Fixture(name));
    ASSERT_NE(data.size, 0u);

    const std::optional<VS_FIXEDFILEINFO> fixed = data.Fixed();
    ASSERT_TRUE(fixed);
    // 0xFEEF04BD is the fixed block's standard signature; each word packs two 16-bit parts, so
    // 0x00050001 is 5.1 and 0x0A280000 is 2600.0, the numbers in the FileVersion string.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00050001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x0A280000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x0A280001u);

    // The table's own wording of the file version, and text beyond ASCII in the system code page.
    EXPECT_EQ(data.String(std::string(kEnglish) + "FileVersion"), "5, 1, 2600, 0 (xpsp.080413-2111)");
    // The expected text goes through WideToSystem, the conversion the answer is expected to have
    // had, so the check holds on any system code page.
    EXPECT_EQ(data.String(std::string(kEnglish) + "FileDescription"), WideToSystem(u"Caf\u00E9 \u4E2D\U0001F600 library"));
    EXPECT_EQ(data.String(std::string(kEnglish) + "LegalCopyright"), WideToSystem(u"\u00A9 Wyn Test Company"));
    // An empty value comes back as an empty string; only a missing key gives nullopt.
    EXPECT_EQ(data.String(std::string(kEnglish) + "Comments"), "");
    EXPECT_EQ(data.String(std::string(kEnglish) + "Missing"), std::nullopt);
    // Each table answers for itself; keys compare ignoring case, a leading "\" is optional.
    EXPECT_EQ(data.String("\\StringFileInfo\\040904B0\\CompanyName"), "Wrong Table Ltd");
    EXPECT_EQ(data.String("stringfileinfo\\040904e4\\COMPANYNAME"), "Wyn Test Company");
  }
}

TEST(VersionInfo, BinaryValuesComeBackAsStored) {
  const VersionData data = ReadVersionData(Fixture("english64.dll"));
  const void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValueA(data.buffer.data(), "\\VarFileInfo\\Translation", value, length));
  ASSERT_EQ(length, 8u);
  const auto* words = static_cast<const uint8_t*>(value);
  // Translation holds little-endian 16-bit language and code-page pairs: 09 04 E4 04 is 0409/04E4
  // and 09 04 B0 04 is 0409/04B0, the two tables above, returned byte for byte.
  EXPECT_EQ(Bytes(words, words + 8), (Bytes{0x09, 0x04, 0xE4, 0x04, 0x09, 0x04, 0xB0, 0x04}));
}

TEST(VersionInfo, TableOfAnotherTranslationOnly) {
  const VersionData data = ReadVersionData(Fixture("unicode64.dll"));
  ASSERT_NE(data.size, 0u);
  // This image has only the 040904B0 table, so the kEnglish path finds nothing instead of
  // borrowing it.
  EXPECT_EQ(data.String(std::string(kEnglish) + "CompanyName"), std::nullopt);
  EXPECT_EQ(data.String("StringFileInfo\\040904B0\\CompanyName"), "Unicode Table Ltd");
  ASSERT_TRUE(data.Fixed());
  EXPECT_EQ(data.Fixed()->dwFileVersionLS, 0x00040005u);
}

TEST(VersionInfo, VersionResourceWithoutFixedBlock) {
  const VersionData data = ReadVersionData(Fixture("nofixed64.dll"));
  ASSERT_NE(data.size, 0u);
  // Fixed() gives nullopt when "\" answers nothing or less than a full VS_FIXEDFILEINFO, yet the
  // string tables still answer.
  EXPECT_EQ(data.Fixed(), std::nullopt);
  EXPECT_EQ(data.String(std::string(kEnglish) + "CompanyName"), "No Fixed Block Inc");
}

TEST(VersionInfo, FilesWithoutVersionData) {
  const TempDirectory temp;
  const std::string empty = (temp.Path() / "empty.dll").string();
  // An empty file made here and a path never created join fixture images that carry no version
  // resource.
  std::ofstream(empty).close();
  for (const std::string& file : {Fixture("noversion64.dll"), Fixture("plain64.dll"), empty,
                                  (temp.Path() / "missing.dll").string(), std::string(XP_PEFILE_ORACLE)}) {
    SCOPED_TRACE(file);
    uint32_t handle = 1;
    EXPECT_EQ(GetFileVersionInfoSizeA(file, handle), 0u);
    uint8_t buffer[64] = {};
    EXPECT_FALSE(GetFileVersionInfoA(file, handle, sizeof buffer, buffer));
  }
}

TEST(VersionInfo, FillRefusesABufferSmallerThanTheSize) {
  const std::string file = Fixture("english64.dll");
  uint32_t handle = 0;
  const uint32_t size = GetFileVersionInfoSizeA(file, handle);
  std::vector<uint8_t> buffer(size);
  // One byte short is refused, as is a null buffer of the full size; only the exact size with a
  // buffer succeeds.
  EXPECT_FALSE(GetFileVersionInfoA(file, handle, size - 1, buffer.data()));
  EXPECT_FALSE(GetFileVersionInfoA(file, handle, size, nullptr));
  EXPECT_TRUE(GetFileVersionInfoA(file, handle, size, buffer.data()));
}

}  // namespace
}  // namespace platform
