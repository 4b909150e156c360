// The reader on its own: inputs stacked over one another, the primitives that cross their
// ends and those that stop there, and errors with their message id and place.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/xml/base/ChrFltTestSupport.h"
#include "xml/parser/XpReader.h"

namespace xp {
namespace {

class ReaderTest : public ::testing::Test {
 protected:
  /// A reader whose document holds `text`.
  void Open(std::string_view text) { reader_.OpenDocument(test::FilterOn(text)); }

  /// What `read` raises: its message id and "line:column", or nothing.
  template <typename Read>
  std::optional<std::pair<XpMsg, std::string>> Raised(Read read) {
    try {
      read();
    } catch (const EXpParserError& error) {
      return std::pair{error.MessageId().value(), std::to_string(error.Line()) + ":" + std::to_string(error.Column())};
    }
    return std::nullopt;
  }

  TXpReader reader_;
};

TEST_F(ReaderTest, OnlyTheCrossingPrimitivesLeaveAnExhaustedInput) {
  Open("cd");
  ASSERT_TRUE(reader_.PushText(u"ab"));
  EXPECT_FALSE(reader_.PushText(u""));
  EXPECT_EQ(reader_.Level(), 1u);
  EXPECT_EQ(reader_.ReadChar(), u'a');
  EXPECT_EQ(reader_.ReadChar(), u'b');
  // Peeking stops at the end of the pushed text; reading goes on below it.
  EXPECT_EQ(reader_.PeekChar(), TXpReader::kEndMark);
  EXPECT_EQ(reader_.Level(), 1u);
  EXPECT_EQ(reader_.ReadChar(), u'c');
  EXPECT_EQ(reader_.Level(), 0u);

  Open("<b/>");
  reader_.PushText(u" \n");
  reader_.SkipWhitespace(false);
  EXPECT_EQ(reader_.Level(), 1u);
  reader_.SkipWhitespace(true);
  EXPECT_EQ(reader_.Level(), 0u);
  EXPECT_TRUE(reader_.TryRead(u"<b"));
  EXPECT_FALSE(reader_.IsEndOfInput());
  EXPECT_TRUE(reader_.TryRead(u"/>"));
  EXPECT_TRUE(reader_.IsEndOfInput());
}

TEST_F(ReaderTest, InputsKeepTheEntityTheyHoldUntilTheyClose) {
  Open("x");
  reader_.PushText(u"outer");
  reader_.MarkEntity(3);
  reader_.PushText(u"inner");
  EXPECT_TRUE(reader_.IsReadingEntity(3));
  EXPECT_EQ(reader_.CurrentEntity(), TXpReader::kNoEntity);
  reader_.Pop();
  EXPECT_EQ(reader_.CurrentEntity(), 3);
  reader_.Pop();
  EXPECT_FALSE(reader_.IsReadingEntity(3));

  Open("x");
  for (size_t open = 1; open < kXpMaxInputDepth; ++open) reader_.PushText(u"t");
  EXPECT_EQ(Raised([&] { reader_.PushText(u"one too many"); })->first, XpMsg::InputNestingTooDeep);
}

TEST_F(ReaderTest, NamesAndCharacterReferences) {
  Open("name.1-x>&#65;&#x10000;&#X41;");
  EXPECT_EQ(reader_.ReadName(true), u"name.1-x");
  EXPECT_EQ(reader_.ReadName(true), u"");  // ">" ends a name at once
  reader_.SkipChar();
  reader_.Require(u"&#");
  EXPECT_EQ(reader_.ReadCharRef(), u"A");
  reader_.Require(u"&#");
  EXPECT_EQ(reader_.ReadCharRef(), u"\xD800\xDC00");
  EXPECT_EQ(reader_.Text(), u"A\xD800\xDC00");
  reader_.Require(u"&#");
  EXPECT_EQ(Raised([&] { reader_.ReadCharRef(); }), std::pair(XpMsg::IllegalReferenceChar, std::string("1:27")));

  Open("1x");
  EXPECT_EQ(Raised([&] { reader_.ReadName(true); }), std::pair(XpMsg::InvalidXmlName, std::string("1:1")));
  EXPECT_EQ(reader_.ReadName(false), u"1x");  // a name token may start with a digit
}

TEST_F(ReaderTest, RequiredTextMayBeAReferenceToIt) {
  Open("&#62;&#60;");
  reader_.Require(u">");
  EXPECT_EQ(reader_.Text(), u"");  // a reference in markup is no text
  EXPECT_EQ(Raised([&] { reader_.Require(u">"); }), std::pair(XpMsg::ExpectedString, std::string("1:11")));
}

TEST(ReaderText, NormalizingTrimsAndCollapsesWhitespaceRuns) {
  const struct {
    std::u16string text;
    std::u16string normalized;
    std::u16string spacesCollapsed;
  } cases[] = {
      {u"", u"", u""},
      {u"one two three", u"one two three", u"one two three"},
      {u" lead", u"lead", u"lead"},
      {u"trail ", u"trail", u"trail"},
      {u"   ", u"", u""},
      {u"a  b", u"a b", u"a b"},
      {u"a\tb", u"a b", u"a\tb"},
      {u"a \n b\r\n", u"a b", u"a \n b\r\n"},
      {u"one two  three \t", u"one two three", u"one two three \t"},
  };
  for (const auto& row : cases) {
    std::u16string normalized = row.text;
    TXpReader::NormalizeText(normalized);
    EXPECT_EQ(normalized, row.normalized);
    std::u16string spacesCollapsed = row.text;
    TXpReader::CollapseSpaces(spacesCollapsed);
    EXPECT_EQ(spacesCollapsed, row.spacesCollapsed);
  }
}

}  // namespace
}  // namespace xp
