// The parser's bounds on one document: each holds at its value and refuses one more with
// an error line of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ParserFixture.h"
#include "platform/CodePage.h"

namespace xp {
namespace {

std::string Repeated(const std::string& text, size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) result += text;
  return result;
}

std::string Nested(size_t depth) { return Repeated("<a>", depth) + Repeated("</a>", depth); }

std::string WithAttributes(size_t count) {
  std::string tag = "<a";
  for (size_t i = 0; i < count; ++i) tag += " n" + std::to_string(i) + "=''";
  return tag + "/>";
}

std::string Named(size_t length) { return "<" + std::string(length, 'n') + "/>"; }

TEST_F(ParserTest, BoundsHoldAtTheirValue) {
  EXPECT_TRUE(ParseBytes(Nested(kXpMaxElementDepth))) << ErrorPosition();
  EXPECT_TRUE(ParseBytes(WithAttributes(kXpMaxAttributes))) << ErrorPosition();
  EXPECT_TRUE(ParseBytes(Named(kXpMaxNameLength))) << ErrorPosition();
}

TEST_F(ParserTest, OneMoreIsRefusedWithItsOwnError) {
  EXPECT_EQ(ErrorOf(Nested(kXpMaxElementDepth + 1)),
            "1:3076 Elements nested deeper than 1024 levels at element: 'a'");
  EXPECT_EQ(ErrorOf(WithAttributes(kXpMaxAttributes + 1)),
            "1:" + std::to_string(WithAttributes(kXpMaxAttributes + 1).size() - 1) +
                " More than 1024 attributes in the start tag of element: 'a'");
  EXPECT_EQ(ErrorOf(Named(kXpMaxNameLength + 1)), "1:65538 Name longer than 65536 characters");
}

// Entities whose replacement text starts with a reference to the next keep one input open each.
class ParserEntityNestingTest : public ParserTest {
 protected:
  /// Declares e0 with text "<b/>" (markup, which is read as an input too) and each e<i> as
  /// "&e<i-1>;x", then answers the error of a document that references e<chain - 1>, or
  /// "(parsed)".
  std::string ChainOf(size_t chain) {
    parser_.Declare = [chain](DeclaringParser& parser) {
      for (size_t i = 0; i < chain; ++i) {
        auto entity = std::make_unique<TXpEntityInfo>();
        entity->Kind = ekInternal;
        entity->Value = i == 0 ? u"<b/>" : u"&e" + platform::SystemToWide(std::to_string(i - 1)) + u";x";
        parser.AddEntity(u"e" + platform::SystemToWide(std::to_string(i)), std::move(entity));
      }
    };
    return ErrorOf("<a>&e" + std::to_string(chain - 1) + ";</a>");
  }
};

TEST_F(ParserEntityNestingTest, InputsOpenAtOnceAreBounded) {
  // The document is one input, each entity of the chain another.
  EXPECT_EQ(ChainOf(kXpMaxInputDepth - 1), "(parsed)");
  const std::string refused = ChainOf(kXpMaxInputDepth);
  EXPECT_TRUE(refused.ends_with(" Entity references nested deeper than 64 levels")) << refused;
}

}  // namespace
}  // namespace xp
