// Node values: each form (inline, one byte per character, UTF-16) and the edges between
// them read back as they were given.
#include <gtest/gtest.h>

#include <string>

#include "xml/dom/XpNodeText.h"

namespace xp {
namespace {

TEST(NodeText, EveryFormReadsBackAsGiven) {
  const std::u16string longNarrow(300, u'\u00E9');
  const std::u16string longWide = std::u16string(300, u'x') + u"\U0001F600";
  const std::u16string values[] = {
      u"",
      u"abc",
      u"1234567",                  // the longest inline value
      u"12345678",                 // the shortest one in a block
      std::u16string(u"a\0b", 3),  // a NUL is a character like any other
      u"\u00FF\u00E9",             // below U+0100: one byte each
      u"\u0100",                   // the first character that needs two bytes
      u"abcdef\u4E2D",             // short, but not narrow
      longNarrow,
      longWide,
  };
  for (const std::u16string& value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    const TXpNodeText text(value);
    EXPECT_EQ(text.Str(), value);
    EXPECT_EQ(text.Length(), value.size());
    EXPECT_EQ(text.Empty(), value.empty());
    EXPECT_TRUE(text.Equals(value));
    EXPECT_FALSE(text.Equals(value + u"x"));
    if (!value.empty()) {
      std::u16string other = value;
      other.back() = static_cast<char16_t>(other.back() ^ 1);
      EXPECT_FALSE(text.Equals(other));
    }
    const TXpNodeText copy(text);
    EXPECT_EQ(copy.Str(), value);
    std::u16string appended = u">";
    copy.AppendTo(appended);
    EXPECT_EQ(appended, u">" + value);
  }
}

TEST(NodeText, AssignmentReplacesTheFormerValue) {
  TXpNodeText text(u"a value longer than seven");
  text = TXpNodeText(u"short");
  EXPECT_EQ(text.Str(), u"short");
  text = TXpNodeText(u"\u4E2D\u6587 and more than seven");
  EXPECT_EQ(text.Str(), u"\u4E2D\u6587 and more than seven");
  text = TXpNodeText();
  EXPECT_TRUE(text.Empty());
}

}  // namespace
}  // namespace xp
