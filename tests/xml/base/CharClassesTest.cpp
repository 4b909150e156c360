// The class table against the readable range lists, and the classes' edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "xml/base/XpBase.h"
#include "xml/base/XpCharRanges.h"

namespace xp {
namespace {

bool InRanges(std::span<const XpCharRange> ranges, int32_t c) {
  // The ranges are sorted by first, so upper_bound finds the first range that starts after c, and
  // c belongs to the set only if it falls within the range before that. For example, with ranges
  // 0x41-0x5A and 0x61-0x7A, c = 0x60 lands after the first range and is refused since 0x60 >
  // 0x5A. A negative c, cast to uint32_t, exceeds every range.
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), static_cast<uint32_t>(c),
                                      [](uint32_t value, const XpCharRange& range) { return value < range.first; });
  return after != ranges.begin() && static_cast<uint32_t>(c) <= std::prev(after)->last;
}

bool InChars(std::string_view chars, int32_t c) {
  // Only ASCII is looked up; without the range test, the cast to char could match a larger value
  // by its low byte.
  return c >= 0 && c < 0x80 && chars.find(static_cast<char>(c)) != std::string_view::npos;
}

TEST(CharRanges, AreSortedAndDisjoint) {
  for (const std::span<const XpCharRange> ranges :
       {std::span<const XpCharRange>(kBaseCharRanges), std::span<const XpCharRange>(kIdeographicRanges),
        std::span<const XpCharRange>(kCombiningCharRanges), std::span<const XpCharRange>(kDigitRanges),
        std::span<const XpCharRange>(kExtenderRanges), std::span<const XpCharRange>(kPubidRanges)}) {
    for (size_t i = 0; i < ranges.size(); ++i) {
      SCOPED_TRACE(ranges[i].first);
      EXPECT_LE(ranges[i].first, ranges[i].last);
      // Every range lies within 0xFFFF.
      EXPECT_LE(ranges[i].last, 0xFFFFu);
      if (i > 0) {
        // Each range must end before the next begins, which is what the binary search in InRanges
        // relies on.
        EXPECT_LT(ranges[i - 1].last, ranges[i].first);
      }
    }
  }
}

// Every class answers what a search of the productions answers: for every code point the
// table covers, and for a sample of the rest.
TEST(CharClassTable, AgreesWithTheProductions) {
  // Values outside the Unicode range, negative values and the highest code point are checked as
  // well.
  std::vector<int32_t> codePoints = {-2, -1, 0x10FFFF, 0x110000, 0x7FFFFFFF};
  // The step is 1 up to 0x10001, covering every 16-bit value and just beyond it, and 0x3FF from
  // 0x10002 on.
  for (int32_t c = 0; c <= 0x10FFFF; c += c <= 0x10001 ? 1 : 0x3FF) codePoints.push_back(c);
  for (const int32_t c : codePoints) {
    const bool base = InRanges(kBaseCharRanges, c);
    const bool ideographic = InRanges(kIdeographicRanges, c);
    const bool combining = InRanges(kCombiningCharRanges, c);
    const bool digit = InRanges(kDigitRanges, c);
    const bool extender = InRanges(kExtenderRanges, c);
    const bool letter = base || ideographic;
    const bool nameStart = letter || InChars(kNameStartPunctuation, c);
    const bool nameChar = nameStart || digit || combining || extender || InChars(kNameCharPunctuation, c);
    const bool pubid = InRanges(kPubidRanges, c) || InChars(kPubidPunctuation, c);
    // A single FAIL at the first difference ends the test, instead of one report for each of many
    // thousands of values.
    if (CharIsBase(c) != base || CharIsIdeographic(c) != ideographic || CharIsCombining(c) != combining ||
        CharIsDigit(c) != digit || CharIsExtender(c) != extender || CharIsLetter(c) != letter ||
        CharIsNameStart(c) != nameStart || CharIsNameChar(c) != nameChar || CharIsPubid(c) != pubid) {
      FAIL() << "class table differs from the productions at " << std::hex << c;
    }
  }
}

// The number of members of each class and the sum of their code points, taken from an
// independent implementation of the same productions: a mistyped range changes them.
TEST(CharClassTable, MatchesTheRecommendationsFingerprints) {
  struct Row {
    const char* name;
    bool (*test)(int32_t);
    int64_t count;
    int64_t sum;
  };
  const Row rows[] = {
      {"BaseChar", CharIsBase, 13602, 563985262},  {"Ideographic", CharIsIdeographic, 20912, 635930707},
      {"CombiningChar", CharIsCombining, 437, 1249894}, {"Digit", CharIsDigit, 149, 408089},
      {"Extender", CharIsExtender, 18, 148065},    {"PubidChar", CharIsPubid, 84, 6370},
  };
  for (const Row& row : rows) {
    int64_t count = 0;
    int64_t sum = 0;
    // Counts and sums cover 0 to 0xFFFF only, the span that the tables may reach.
    for (int32_t c = 0; c <= 0xFFFF; ++c) {
      if (row.test(c)) {
        ++count;
        sum += c;
      }
    }
    EXPECT_EQ(count, row.count) << row.name;
    EXPECT_EQ(sum, row.sum) << row.name;
  }
}

TEST(CharClasses, EdgeCases) {
  // Surrogates, 0xFFFE, 0xFFFF and control characters other than tab, LF and CR are not XML
  // characters; neither are negative values or values past 0x10FFFF.
  for (const int32_t c : {0x1, 0x3, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0x110000, -1}) EXPECT_FALSE(CharIsXml(c)) << c;
  for (const int32_t c : {0x9, 0xA, 0xD, 0x20, 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x10FFFF}) EXPECT_TRUE(CharIsXml(c)) << c;
  EXPECT_FALSE(CharIsNameStart('-'));
  EXPECT_FALSE(CharIsNameStart('.'));
  EXPECT_FALSE(CharIsNameStart('5'));
  EXPECT_TRUE(CharIsNameStart(':'));
  EXPECT_TRUE(CharIsNameStart('_'));
  EXPECT_TRUE(CharIsNameChar(0xB7));
  EXPECT_TRUE(CharIsExtender(0xB7));
  // 0x10000 is an XML character but not a name character, since the name tables stop at 0xFFFF.
  EXPECT_FALSE(CharIsNameChar(0x10000));
  EXPECT_TRUE(CharIsPubid('\''));
  // Among the two quote characters only the apostrophe is a public-identifier character, and tab
  // is excluded too.
  EXPECT_FALSE(CharIsPubid('"'));
  EXPECT_FALSE(CharIsPubid('\t'));
  EXPECT_TRUE(UnitIsSurrogate(0xD800));
  EXPECT_TRUE(UnitIsSurrogate(0xDFFF));
  EXPECT_FALSE(UnitIsSurrogate(0xE000));
}

TEST(NameIsValid, Names) {
  struct Row {
    std::u16string name;
    bool valid;
  };
  const Row rows[] = {
      {u"", true},        {u"a-b.c:d", true}, {u"_x", true},     {u":x", true},
      {u"\u4E00", true},  {u"x\u0300", true}, {u"1abc", false},  {u"-a", false},
      {u".a", false},     {u"a b", false},    {std::u16string{u'a', char16_t(0xD800)}, false}, {u"\u0300x", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    EXPECT_EQ(NameIsValid(row.name), row.valid);
  }
  // With true, '1' is refused, as CharIsNameStart refuses '5'; with false it is accepted as a name
  // character.
  EXPECT_TRUE(UnitIsNameChar(false, u'1'));
  EXPECT_FALSE(UnitIsNameChar(true, u'1'));
}

}  // namespace
}  // namespace xp
