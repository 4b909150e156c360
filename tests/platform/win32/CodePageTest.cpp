// The ANSI code page conversions, where that code page is 1252 (Wine's for the C and English
// locales, which scripts/wine-environment sets).
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

class CodePage1252 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
  }
};

TEST_F(CodePage1252, BothWays) {
  const struct {
    std::string narrow;
    std::u16string wide;
  } rows[] = {
      {"", u""},
      {"plain ASCII", u"plain ASCII"},
      {"Caf\xE9", u"Caf\u00E9"},
      {"\x80 \x99 \xA9", u"\u20AC \u2122 \u00A9"},
      {"\x81\x8D\xFF", u"\u0081\u008D\u00FF"},  // the code page's unassigned bytes pass through
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.narrow);
    EXPECT_EQ(SystemToWide(row.narrow), row.wide);
    EXPECT_EQ(WideToSystem(row.wide), row.narrow);
  }
}

TEST_F(CodePage1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(WideToSystem(u"\u4E2D|\u03A9"), "?|?");
  // No look-alikes: a fullwidth solidus and full stops must not become a path.
  EXPECT_EQ(WideToSystem(u"\uFF0E\uFF0E\uFF0Fx"), "???x");
  EXPECT_EQ(WideToSystem(u"\U0001F600"), "??");  // each half of the pair
  EXPECT_EQ(WideToSystem(u"\xD800|\xDC00"), "?|?");
}

}  // namespace
}  // namespace platform
