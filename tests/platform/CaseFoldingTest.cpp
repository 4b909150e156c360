// Windows' upper-casing of UTF-16 units, the same on every platform.
#include "platform/CaseFolding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(CaseFolding, PairsOfEveryScript) {
  const struct {
    char16_t lower;
    char16_t upper;
  } pairs[] = {
      {u'a', u'A'},      {u'z', u'Z'},
      {0x00E9, 0x00C9},  // é É
      {0x00FF, 0x0178},  // ÿ Ÿ, a pair that leaves Latin-1
      {0x0101, 0x0100},  // ā Ā
      {0x01C6, 0x01C4},  // ǆ Ǆ
      {0x03C9, 0x03A9},  // ω Ω
      {0x0430, 0x0410},  // а А
      {0x0561, 0x0531},  // ա Ա
      {0x10D0, 0x1C90},  // ა Ა
      {0x1E01, 0x1E00},  // ḁ Ḁ
      {0x1FB3, 0x1FBC},  // ᾳ ᾼ, a simple mapping beside a full one of two letters
      {0x2170, 0x2160},  // ⅰ Ⅰ
      {0x24D0, 0x24B6},  // ⓐ Ⓐ
      {0x2C30, 0x2C00},  // ⰰ Ⰰ
      {0xA641, 0xA640},  // ꙁ Ꙁ
      {0xFF41, 0xFF21},  // ａ Ａ
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(static_cast<int>(pair.lower));
    EXPECT_EQ(UpperCaseUnit(pair.lower), pair.upper);
    EXPECT_EQ(UpperCaseUnit(pair.upper), pair.upper);
    EXPECT_EQ(LowerCaseUnit(pair.upper), pair.lower);
    EXPECT_EQ(LowerCaseUnit(pair.lower), pair.lower);
  }
}

TEST(CaseFolding, UnitsWithoutAPairStayAsTheyAre) {
  const char16_t units[] = {
      u'[', u'_', u'{', u'0',
      0x00DF,  // ß: ẞ lowers to it, but it has no simple upper case
      0x1E9E,  // ẞ
      0x0131,  // ı: its upper case I lowers to i
      0x0130,  // İ: its lower case i uppers to I
      0x017F,  // ſ: S lowers to s
      0x00B5,  // µ: Μ lowers to μ
      0x03C2,  // ς: Σ lowers to σ
      0x01C5,  // ǅ, title case
      0x212A,  // the Kelvin sign, which lowers to k
      0xD801, 0xDC28,  // surrogates stand alone
      0xFFFF,
  };
  for (const char16_t unit : units) {
    SCOPED_TRACE(static_cast<int>(unit));
    EXPECT_EQ(UpperCaseUnit(unit), unit);
    EXPECT_EQ(LowerCaseUnit(unit), unit);
  }
}

TEST(CaseFolding, EveryUpperCaseFormHasOneLowerCaseForm) {
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    const auto u = static_cast<char16_t>(unit);
    if (UpperCaseUnit(u) != u) {
      ASSERT_EQ(LowerCaseUnit(UpperCaseUnit(u)), u) << unit;
      ASSERT_EQ(UpperCaseUnit(UpperCaseUnit(u)), UpperCaseUnit(u)) << unit;
    }
    if (LowerCaseUnit(u) != u) {
      ASSERT_EQ(UpperCaseUnit(LowerCaseUnit(u)), u) << unit;
    }
  }
}

TEST(CaseFolding, FoldedNamesAreEqualIgnoringCaseAndSortAsWineEnumerates) {
  EXPECT_EQ(FoldCase(u"CAF\u00C9 \u00E9t\u00E9"), FoldCase(u"caf\u00E9 \u00C9T\u00C9"));
  EXPECT_NE(FoldCase(u"\u017Fa"), FoldCase(u"Sa"));
  EXPECT_EQ(FoldCase(u"\u0130"), u"\u0130");
  // The order in which Wine's registry enumerates these subkeys: by lower case, so "_x"
  // comes before "A", and a letter without a pair by its own unit.
  std::vector<std::u16string> names = {u"\u017Fz", u"b", u"\u0178" u"2", u"Z", u"_x", u"\u00C9" u"2",
                                       u"[", u"A", u"\u0131", u"`", u"Sa", u"\u00E9", u"\u00FF"};
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return FoldCase(a) < FoldCase(b); });
  const std::vector<std::u16string> expected = {u"[", u"_x", u"`", u"A", u"b", u"Sa", u"Z", u"\u00E9",
                                                u"\u00C9" u"2", u"\u00FF", u"\u0178" u"2", u"\u0131",
                                                u"\u017Fz"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace platform
