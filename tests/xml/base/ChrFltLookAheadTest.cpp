// The input filter's peek, skip and look-ahead match.
#include <gtest/gtest.h>

#include "ChrFltTestSupport.h"

namespace xp {
namespace {

using test::FilterOn;
using test::ReadAll;

// A peek answers the same character until it is skipped. Column stays at the peeked character and
// advances only on the skip; at the end it stands one past the last character.
TEST(InCharFilterPeek, RepeatsUntilSkipped) {
  const auto filter = FilterOn("ab");
  EXPECT_EQ(filter->PeekNextChar(), u'a');
  EXPECT_EQ(filter->PeekNextChar(), u'a');
  EXPECT_EQ(filter->Column(), 1);
  filter->SkipPeekedChar();
  EXPECT_EQ(filter->Column(), 2);
  EXPECT_EQ(filter->PeekNextChar(), u'b');
  filter->SkipPeekedChar();
  EXPECT_EQ(filter->PeekNextChar(), kXpEndOfInput);
  EXPECT_TRUE(filter->AtEnd());
  EXPECT_EQ(filter->Column(), 3);
}

// While a character is peeked, Line and Column are its own position; skipping a line feed
// moves to the start of the next line.
TEST(InCharFilterPeek, LineEndsMoveOnlyWhenSkipped) {
  // LF, CR LF and a lone CR must behave alike.
  for (const char* bytes : {"a\nb", "a\r\nb", "a\rb"}) {
    SCOPED_TRACE(bytes);
    const auto filter = FilterOn(bytes);
    // This peek and skip take 'a', leaving the line end next.
    filter->PeekNextChar();
    filter->SkipPeekedChar();
    EXPECT_EQ(filter->PeekNextChar(), u'\n');
    EXPECT_EQ(filter->Line(), 1);
    EXPECT_EQ(filter->Column(), 2);
    filter->SkipPeekedChar();
    EXPECT_EQ(filter->Line(), 2);
    EXPECT_EQ(filter->Column(), 1);
    EXPECT_EQ(filter->PeekNextChar(), u'b');
    filter->SkipPeekedChar();
    EXPECT_EQ(filter->ReadNextChar(), kXpEndOfInput);
  }
}

// A character above U+FFFF does not fit the char16_t peek, which answers 0, while PeekedCodePoint
// holds the full value; skipping it takes one column.
TEST(InCharFilterPeek, CharacterAboveTheBasicPlane) {
  const auto filter = FilterOn("\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(filter->PeekNextChar(), 0);
  EXPECT_EQ(filter->PeekNextChar(), 0);
  EXPECT_EQ(filter->PeekedCodePoint(), 0x1F600);
  filter->SkipPeekedChar();
  EXPECT_EQ(filter->Column(), 2);
  EXPECT_EQ(ReadAll(*filter), U"b");
}

// A read after a peek returns the peeked character rather than the one after it.
TEST(InCharFilterPeek, ReadAfterPeekTakesThePeekedCharacter) {
  const auto filter = FilterOn("a\nb");
  filter->PeekNextChar();
  EXPECT_EQ(filter->ReadNextChar(), 'a');
  EXPECT_EQ(filter->ReadNextChar(), '\n');
  EXPECT_EQ(filter->Line(), 2);
  EXPECT_EQ(filter->Column(), 1);
}

// A match is all or nothing: on failure the position is unchanged, including when the input ends
// before the pattern. Success advances by the pattern's characters, across line ends too.
TEST(InCharFilterMatch, ConsumesOnlyAFullMatch) {
  const auto filter = FilterOn("<!DOCTYPE x>\n<!E");
  EXPECT_FALSE(filter->MatchChars(u"<!DOCTYPX"));
  EXPECT_EQ(filter->Column(), 1);
  EXPECT_FALSE(filter->MatchChars(u"<!DOCTYPE x>\n<!EL"));  // runs into the end of the input
  EXPECT_FALSE(filter->AtEnd());
  EXPECT_EQ(filter->Line(), 1);
  EXPECT_EQ(filter->Column(), 1);
  EXPECT_TRUE(filter->MatchChars(u"<!DOCTYPE"));
  EXPECT_EQ(filter->Column(), 10);
  EXPECT_EQ(filter->ReadNextChar(), ' ');
  EXPECT_TRUE(filter->MatchChars(u"x>\n<!E"));
  EXPECT_EQ(filter->Line(), 2);
  EXPECT_TRUE(filter->AtEnd());
}

// The count is the last index, not a length: 5 compares all six and fails at 'X' against ')',
// while 4 compares "EMPTY".
TEST(InCharFilterMatch, ArrayWithLastIndex) {
  const auto filter = FilterOn("EMPTY)");
  const int32_t keyword[] = {'E', 'M', 'P', 'T', 'Y', 'X'};
  EXPECT_FALSE(filter->MatchChars(keyword, 5));
  EXPECT_TRUE(filter->MatchChars(keyword, 4));
  EXPECT_EQ(filter->ReadNextChar(), ')');
  EXPECT_TRUE(filter->MatchChars(keyword, -1));  // nothing to match
}

// A failed match keeps the peeked character, and an empty pattern always succeeds.
TEST(InCharFilterMatch, AfterPeek) {
  const auto filter = FilterOn("abc");
  EXPECT_EQ(filter->PeekNextChar(), u'a');
  EXPECT_FALSE(filter->MatchChars(u"abd"));
  EXPECT_EQ(filter->PeekNextChar(), u'a');
  EXPECT_EQ(filter->Column(), 1);
  EXPECT_TRUE(filter->MatchChars(u""));
  EXPECT_EQ(filter->PeekNextChar(), u'a');  // an empty match leaves the peeked character
  EXPECT_TRUE(filter->MatchChars(u"abc"));
  EXPECT_EQ(filter->Column(), 4);
  EXPECT_TRUE(filter->AtEnd());  // a match that takes the last bytes ends the input
  EXPECT_EQ(filter->PeekNextChar(), kXpEndOfInput);
}

TEST(InCharFilterMatch, LoneCarriageReturnKeepsTheNextCharacter) {
  const auto filter = FilterOn("x\ry");
  EXPECT_TRUE(filter->MatchChars(u"x\n"));
  EXPECT_FALSE(filter->AtEnd());
  EXPECT_EQ(filter->ReadNextChar(), 'y');
  EXPECT_EQ(filter->Line(), 2);
  EXPECT_EQ(filter->Column(), 2);
}

// The pattern's surrogate pair is compared against the decoded four-byte character, which counts
// one column, so 'a' plus it ends at column 3.
TEST(InCharFilterMatch, CharacterAboveTheBasicPlane) {
  const auto filter = FilterOn("a\xF0\x9F\x98\x80" "b");
  EXPECT_FALSE(filter->MatchChars(u"a\U0001F601"));
  EXPECT_TRUE(filter->MatchChars(u"a\U0001F600"));
  EXPECT_EQ(filter->Column(), 3);
  EXPECT_EQ(ReadAll(*filter), U"b");
}

// A decoding error inside the matched span raises instead of failing the match, at column 3, the
// bad character.
TEST(InCharFilterMatch, RaisesOnBadInputInside) {
  const auto filter = FilterOn("ab\x01");
  try {
    filter->MatchChars(u"abc");
    FAIL() << "no error";
  } catch (const EXpFilterError& e) {
    EXPECT_EQ(e.Reason(), XpMessage(XpMsg::InvalidXmlChar));
    EXPECT_EQ(e.Column(), 3);
  }
}

}  // namespace
}  // namespace xp
