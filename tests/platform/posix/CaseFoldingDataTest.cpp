// Windows' upper-casing of every UTF-16 unit against the Unicode data of the C library: a
// unit has an upper-case form when its simple upper-case mapping lowers back to it.
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>

#include "platform/CaseFolding.h"

namespace platform {
namespace {

TEST(CaseFoldingData, EveryUnitAsTheUnicodeDataHasIt) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = saved ? saved : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int checked = 0;
  for (wint_t unit = 0; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const wint_t upper = std::towupper(unit);
    const wint_t expected = upper <= 0xFFFF && std::towlower(upper) == unit ? upper : unit;
    EXPECT_EQ(UpperCaseUnit(static_cast<char16_t>(unit)), expected) << std::hex << unit;
    checked += expected != unit;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_GT(checked, 1000);  // the C library knows Unicode's letters, not only ASCII
}

}  // namespace
}  // namespace platform
