// How declarations steer the grammar: content types, attribute types and defaults, xml:space
// defaults and entity expansion. The declarations are recorded directly, as the document
// type declaration would record them (a default as its final value).

#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

// Builds an attribute definition of the given type and default kind; defaultText is left empty
// unless given.
std::unique_ptr<TXpAttributeInfo> Attribute(int type, int defaultKind, const std::u16string& defaultText = {}) {
  auto info = std::make_unique<TXpAttributeInfo>();
  info->AttrType = type;
  info->DefaultKind = defaultKind;
  info->DefaultText = defaultText;
  return info;
}

std::unique_ptr<TXpEntityInfo> Internal(const std::u16string& value) {
  auto entity = std::make_unique<TXpEntityInfo>();
  entity->Kind = ekInternal;
  entity->Value = value;
  return entity;
}

class ParserDeclarationsTest : public ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    // The lambda captures nothing and records the same declarations for every test through the
    // parser it is handed.
    parser_.Declare = [](DeclaringParser& parser) {
      parser.AddElementInfo(u"list", ctElements, u"(item)*");
      parser.AddElementInfo(u"br", ctEmpty, {});
      parser.AddElementInfo(u"p", ctMixed, u"(#PCDATA)");
      parser.AddAttributeInfo(u"item", u"tokens", Attribute(atNMTOKENS, dvImplied));
      parser.AddAttributeInfo(u"item", u"note", Attribute(atCDATA, dvLiteral, u"  a   b "));
      // Kind and kind are two attributes, since names compare exactly. The fixed default holding
      // markup is reported as text and never parsed.
      parser.AddAttributeInfo(u"item", u"Kind", Attribute(atEnumeration, dvFixed, u"x<b>x</b>"));
      parser.AddAttributeInfo(u"item", u"kind", Attribute(atCDATA, dvLiteral, u"lower"));
      // This default makes PreserveSpace true for pre and, as the expected events show, for the i
      // nested in it.
      parser.AddAttributeInfo(u"pre", u"xml:space", Attribute(atEnumeration, dvLiteral, u"preserve"));
      parser.AddAttributeInfo(u"q", u"v", Attribute(atCDATA, dvLiteral, u"\"'"));
      // An empty default still adds the attribute, with an empty value.
      parser.AddAttributeInfo(u"q", u"empty", Attribute(atCDATA, dvLiteral, u""));
      parser.AddEntity(u"e", Internal(u"<b>x</b>"));
      parser.AddEntity(u"q", Internal(u"x\"y"));
      // These two redeclarations are ignored: &lt; still gives < and &e; still expands to the b
      // element.
      parser.AddEntity(u"lt", Internal(u"redeclared"));
      parser.AddEntity(u"e", Internal(u"second"));
    };
  }
};

TEST_F(ParserDeclarationsTest, TextWhereTheDeclarationAllowsNoneIsReportedNotRefused) {
  // Until SetNormalizeData(false) below, whitespace in element content produces no event at all.
  // The defaults of item come in name order with uppercase first, each flagged false.
  EXPECT_EQ(Events("<list>\n <item/>\n</list>"),
            "PreserveSpace \"list\" false\nStartElement \"list\"\nAttribute \"Kind\" \"x<b>x</b>\" false\n"
            "Attribute \"kind\" \"lower\" false\nAttribute \"note\" \"  a   b \" false\nPreserveSpace \"item\" false\n"
            "StartElement \"item\"\nEndElement \"item\"\nEndElement \"list\"\n");
  // Validation finds these as text in element content or in an EMPTY element.
  EXPECT_EQ(Events("<list> x <![CDATA[y]]>&lt;&#59;</list>"),
            "PreserveSpace \"list\" false\nStartElement \"list\"\nCharData \"x\"\nCDATASection \"y\"\n"
            "CharData \"<;\"\nEndElement \"list\"\n");
  // The text of an EMPTY element is trimmed like any other, so space t space gives t.
  EXPECT_EQ(Events("<br> t </br>"), "PreserveSpace \"br\" false\nStartElement \"br\"\nCharData \"t\"\nEndElement \"br\"\n");
  // An empty-element tag and a start-end pair of br give the same events, and the space inside the
  // second br is dropped.
  EXPECT_EQ(Events("<r><br/><br> </br><p> t </p></r>"),
            "PreserveSpace \"r\" false\nStartElement \"r\"\nPreserveSpace \"br\" false\nStartElement \"br\"\n"
            "EndElement \"br\"\nPreserveSpace \"br\" false\nStartElement \"br\"\nEndElement \"br\"\n"
            "PreserveSpace \"p\" false\nStartElement \"p\"\nCharData \"t\"\nEndElement \"p\"\nEndElement \"r\"\n");

  // Whitespace alone, written, referenced or in a CDATA section, is ignorable there. An
  // element whose name differs in letter case is another, undeclared element.
  parser_.SetNormalizeData(false);
  // Each piece of whitespace (the newline, the CDATA section and the reference) becomes its own
  // IgnorableWhitespace event.
  EXPECT_EQ(Events("<list>\n<![CDATA[ ]]>&#32;</list>"),
            "PreserveSpace \"list\" false\nStartElement \"list\"\nIgnorableWhitespace \"\\n\"\n"
            "IgnorableWhitespace \" \"\nIgnorableWhitespace \" \"\nEndElement \"list\"\n");
  EXPECT_EQ(Events("<LIST>\n</LIST>"),
            "PreserveSpace \"LIST\" false\nStartElement \"LIST\"\nCharData \"\\n\"\nEndElement \"LIST\"\n");
}

TEST_F(ParserDeclarationsTest, AttributesAreNormalisedAndDefaultedByDeclaration) {
  // Specified values come first in document order, flagged true. NMTOKENS collapses the tab,
  // newline and runs of spaces to a b, CDATA note keeps its spaces, and kind replaces its default
  // lower. The fixed Kind is the one default added.
  EXPECT_EQ(Events("<item tokens=\"  a\t\n b  \" note=\" n \" kind=\"k\"/>"),
            "Attribute \"tokens\" \"a b\" true\nAttribute \"note\" \" n \" true\nAttribute \"kind\" \"k\" true\n"
            "Attribute \"Kind\" \"x<b>x</b>\" false\nPreserveSpace \"item\" false\nStartElement \"item\"\n"
            "EndElement \"item\"\n");
  // An empty default gives an empty attribute.
  EXPECT_EQ(Events("<q/>"), "Attribute \"empty\" \"\" false\nAttribute \"v\" \"\\\"'\" false\nPreserveSpace \"q\" false\n"
                            "StartElement \"q\"\nEndElement \"q\"\n");
  EXPECT_EQ(Events("<pre> x <i> y </i></pre>"),
            "Attribute \"xml:space\" \"preserve\" false\nPreserveSpace \"pre\" true\nStartElement \"pre\"\n"
            "CharData \" x \"\nPreserveSpace \"i\" true\nStartElement \"i\"\nCharData \" y \"\nEndElement \"i\"\n"
            "EndElement \"pre\"\n");
}

TEST_F(ParserDeclarationsTest, EntitiesExpandInContentAndLiterals) {
  // Markup in the replacement text of e is parsed, giving the events of element b between the
  // character data.
  EXPECT_EQ(Events("<a>1&e;2&lt;</a>"),
            "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"1\"\nPreserveSpace \"b\" false\n"
            "StartElement \"b\"\nCharData \"x\"\nEndElement \"b\"\nCharData \"2<\"\nEndElement \"a\"\n");
  // The quote inside q's replacement text doesn't end the double-quoted value.
  EXPECT_EQ(Events("<a v=\"&q;\" w='&e;'/>"),
            "Attribute \"v\" \"x\\\"y\" true\nAttribute \"w\" \"<b>x</b>\" true\nPreserveSpace \"a\" false\n"
            "StartElement \"a\"\nEndElement \"a\"\n");
  // A reference without its semicolon is refused at the column past the name.
  EXPECT_EQ(ErrorOf("<a>&e</a>"), "1:6 Expected String: ';'");
}

}  // namespace
}  // namespace xp
