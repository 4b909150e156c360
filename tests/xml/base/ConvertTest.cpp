// Conversions between code points, units and bytes.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "xml/base/XpBase.h"

namespace xp {
namespace {

// CodePointToLatin1 takes a negative code point by its magnitude, so -0x41 gives 0x41, while
// anything beyond 0xFF in either direction gives nullopt. The int32 minimum is listed on its own
// because its negation does not fit in int32_t.
TEST(Latin1, BothWays) {
  EXPECT_EQ(Latin1ToCodePoint(0xFF), 0xFF);
  EXPECT_EQ(CodePointToLatin1(0x41), 0x41);
  EXPECT_EQ(CodePointToLatin1(0xFF), 0xFF);
  EXPECT_EQ(CodePointToLatin1(-0x41), 0x41);
  EXPECT_EQ(CodePointToLatin1(0x100), std::nullopt);
  EXPECT_EQ(CodePointToLatin1(-0x100), std::nullopt);
  EXPECT_EQ(CodePointToLatin1(std::numeric_limits<int32_t>::min()), std::nullopt);
}

// A single 16-bit unit holds only 0..0xFFFF, so the first supplementary code point and negatives
// are refused.
TEST(CodePointToUnit, OnlyTheBasicPlane) {
  EXPECT_EQ(CodePointToUnit(0xFFFF), u'\uFFFF');
  EXPECT_EQ(CodePointToUnit(0x10000), std::nullopt);
  EXPECT_EQ(CodePointToUnit(-1), std::nullopt);
}

TEST(SurrogatePairToCodePoint, Pairs) {
  struct Row {
    char16_t first, second;
    std::optional<int32_t> codePoint;
    bool bothUsed;
  };
  // bothUsed tells whether the second unit was consumed. Worked row: 0xD83D, 0xDE00 gives ((0x3D
  // << 10) | 0x200) + 0x10000 = 0x1F600. A non-surrogate first unit decodes alone and ignores the
  // second. A low surrogate first, or a high surrogate without a low one after it, yields nullopt.
  const Row rows[] = {
      {0xD800, 0xDC00, 0x10000, true},   {0xDBFF, 0xDFFF, 0x10FFFF, true}, {0xD83D, 0xDE00, 0x1F600, true},
      {0x0041, 0xDC00, 0x41, false},     {0xFFFF, 0x0000, 0xFFFF, false},  {0xDC00, 0xD800, std::nullopt, false},
      {0xD800, 0x0041, std::nullopt, false}, {0xD800, 0xD800, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << int(row.first) << " " << int(row.second));
    const auto decoded = SurrogatePairToCodePoint(row.first, row.second);
    // ASSERT so that a wrongly empty result ends the test before the optional is dereferenced.
    ASSERT_EQ(decoded.has_value(), row.codePoint.has_value());
    if (!decoded) continue;
    EXPECT_EQ(decoded->codePoint, *row.codePoint);
    EXPECT_EQ(decoded->bothUsed, row.bothUsed);
  }
}

TEST(Utf8LengthFromLead, EveryByte) {
  for (int b = 0; b < 256; ++b) {
    // Continuation bytes 0x80-0xBF and 0xFE/0xFF give 0. The five- and six-byte leads 0xF8-0xFD
    // are still counted; for example 0xE4 gives 3 and 0xFC gives 6.
    const int expected = b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : b < 0xFE ? 6 : 0;
    EXPECT_EQ(Utf8LengthFromLead(static_cast<uint8_t>(b)), expected) << b;
  }
}

TEST(Utf8ToCodePoint, Sequences) {
  struct Row {
    std::vector<uint8_t> bytes;
    std::optional<int32_t> codePoint;
  };
  // Decoding fails on a bad continuation byte (0xC3 0x41), on empty input, and on bytes beyond the
  // length the lead announces (a six-byte lead followed by seven bytes).
  const Row rows[] = {
      {{0x41}, 0x41},
      {{0xC3, 0xA9}, 0xE9},
      {{0xE4, 0xB8, 0x80}, 0x4E00},
      {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0x200000},          // five bytes, beyond Unicode
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0x7FFFFFFF},  // the largest six-byte value
      {{0xC0, 0x80}, 0x00},                                // overlong forms are not refused
      {{0xED, 0xA0, 0x80}, 0xD800},                        // nor surrogate values
      {{0xC3, 0x41}, std::nullopt},
      {{}, std::nullopt},
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, std::nullopt},
  };
  for (const Row& row : rows) {
    // The lead byte labels a failing row, with 0 for the empty row.
    SCOPED_TRACE(row.bytes.empty() ? 0 : row.bytes[0]);
    EXPECT_EQ(Utf8ToCodePoint(row.bytes), row.codePoint);
  }
}

}  // namespace
}  // namespace xp
