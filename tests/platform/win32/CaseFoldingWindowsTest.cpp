// Windows' upper-casing of every UTF-16 unit against the system's own.
#include <gtest/gtest.h>

#include "platform/CaseFolding.h"
#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

TEST(CaseFoldingWindows, EveryUnitAsTheSystemCasesIt) {
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    WCHAR upper = static_cast<WCHAR>(unit);
    WCHAR lower = static_cast<WCHAR>(unit);
    ::CharUpperBuffW(&upper, 1);
    ::CharLowerBuffW(&lower, 1);
    EXPECT_EQ(UpperCaseUnit(static_cast<char16_t>(unit)), upper) << std::hex << unit;
    EXPECT_EQ(LowerCaseUnit(static_cast<char16_t>(unit)), lower) << std::hex << unit;
  }
}

}  // namespace
}  // namespace platform
