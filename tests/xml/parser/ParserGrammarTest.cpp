// The document and element grammar, seen through the events it reports and the errors it
// raises.

#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

struct EventCase {
  const char* xml;
  const char* events;  // xpcheck lines without StartDocument and EndDocument
};

class ParserGrammarTest : public ParserTest {
 protected:
  void ExpectEvents(std::initializer_list<EventCase> rows) {
    for (const EventCase& row : rows) {
      SCOPED_TRACE(row.xml);
      EXPECT_EQ(Events(row.xml), row.events);
    }
  }
};

TEST_F(ParserGrammarTest, ReportsElementsAttributesAndContentInDocumentOrder) {
  ExpectEvents({
      {"<a x=\"1\">t</a>",
       "Attribute \"x\" \"1\" true\nPreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"t\"\nEndElement \"a\"\n"},
      {"<a/>", "PreserveSpace \"a\" false\nStartElement \"a\"\nEndElement \"a\"\n"},
      {"<a x=\"1\"y='2' ></a >",
       "Attribute \"x\" \"1\" true\nAttribute \"y\" \"2\" true\nPreserveSpace \"a\" false\nStartElement \"a\"\n"
       "EndElement \"a\"\n"},
      // Attribute names differ by letter case too.
      {"<a ID=\"1\" id=\"2\"/>",
       "Attribute \"ID\" \"1\" true\nAttribute \"id\" \"2\" true\nPreserveSpace \"a\" false\nStartElement \"a\"\n"
       "EndElement \"a\"\n"},
      {"<a>t<!--c-->u<?p  d ?><b/>v</a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"t\"\nComment \"c\"\nCharData \"u\"\n"
       "ProcessingInstruction \"p\" \"d \"\nPreserveSpace \"b\" false\nStartElement \"b\"\nEndElement \"b\"\n"
       "CharData \"v\"\nEndElement \"a\"\n"},
      {" <?xml version='1.0' standalone='yes'?><!-- a - b --><?pi?><a/><!--x--> <?q r?> ",
       "ProcessingInstruction \"xml\" \"version=\\\"1.0\\\" standalone=\\\"yes\\\"\"\nComment \" a - b \"\n"
       "ProcessingInstruction \"pi\" \"\"\nPreserveSpace \"a\" false\nStartElement \"a\"\nEndElement \"a\"\n"
       "Comment \"x\"\nProcessingInstruction \"q\" \"r\"\n"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><?XML x?><a/>",
       "ProcessingInstruction \"xml\" \"version=\\\"1.0\\\" encoding=\\\"UTF-8\\\"\"\n"
       "ProcessingInstruction \"XML\" \"x\"\nPreserveSpace \"a\" false\nStartElement \"a\"\nEndElement \"a\"\n"},
  });
}

TEST_F(ParserGrammarTest, NormalisesCharacterDataUnlessSpaceIsPreserved) {
  ExpectEvents({
      {"<a>  a\n b  </a>", "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"a b\"\nEndElement \"a\"\n"},
      {"<a>\n  <b/>\n</a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nPreserveSpace \"b\" false\nStartElement \"b\"\n"
       "EndElement \"b\"\nEndElement \"a\"\n"},
      {"<a xml:space=\"preserve\">\n <b> x </b><c xml:space=\"default\"> y </c></a>",
       "Attribute \"xml:space\" \"preserve\" true\nPreserveSpace \"a\" true\nStartElement \"a\"\nCharData \"\\n \"\n"
       "PreserveSpace \"b\" true\nStartElement \"b\"\nCharData \" x \"\nEndElement \"b\"\n"
       "Attribute \"xml:space\" \"default\" true\nPreserveSpace \"c\" false\nStartElement \"c\"\nCharData \"y\"\n"
       "EndElement \"c\"\nEndElement \"a\"\n"},
      {"<a><![CDATA[ x  <y> ]]><![CDATA[]]></a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nCDATASection \" x  <y> \"\nEndElement \"a\"\n"},
  });
  parser_.SetNormalizeData(false);
  ExpectEvents({
      {"<a>\n <b/></a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"\\n \"\nPreserveSpace \"b\" false\n"
       "StartElement \"b\"\nEndElement \"b\"\nEndElement \"a\"\n"},
      {"<a xml:space=\"default\"> x </a>",
       "Attribute \"xml:space\" \"default\" true\nPreserveSpace \"a\" true\nStartElement \"a\"\nCharData \" x \"\n"
       "EndElement \"a\"\n"},
  });
}

TEST_F(ParserGrammarTest, PreserveSpaceHandlerDecidesForTheElementAndItsDescendants) {
  parser_.OnPreserveSpace = [](rt::TObject*, const std::u16string& name, bool& preserve) { preserve = name == u"p"; };
  parser_.OnCharData = [this](rt::TObject*, const std::u16string& text) { events_.push_back(JsonString(text)); };
  ASSERT_TRUE(ParseBytes("<r> a <p> b <q> c </q></p> d </r>"));
  EXPECT_EQ(events_, (std::vector<std::string>{"StartDocument", "StartElement \"r\"", "\"a\"", "StartElement \"p\"",
                                               "\" b \"", "StartElement \"q\"", "\"c\"", "EndElement \"q\"",
                                               "EndElement \"p\"", "\"d\"", "EndElement \"r\"", "EndDocument"}));
}

TEST_F(ParserGrammarTest, ExpandsCharacterReferencesAndPredefinedEntities) {
  ExpectEvents({
      {"<a>x&amp;&amp;y&#65;&#x42;&lt;b/&gt;&apos;&quot;</a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"x&&yAB<b/>'\\\"\"\nEndElement \"a\"\n"},
      {"<a x=\"a&amp;b&#10;c\td\ne\" y='&quot;&apos;&lt;'/>",
       "Attribute \"x\" \"a&b\\nc d e\" true\nAttribute \"y\" \"\\\"'<\" true\nPreserveSpace \"a\" false\n"
       "StartElement \"a\"\nEndElement \"a\"\n"},
      // Characters above U+FFFF stay whole, whether written or referenced.
      {"<a>\xF0\x90\x80\x80&#x10000;&#1114111;</a>",
       "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"\\uD800\\uDC00\\uD800\\uDC00\\uDBFF\\uDFFF\"\n"
       "EndElement \"a\"\n"},
      // A reference may stand for a character the markup requires; it is not text.
      {"<a>t</a&#62;", "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"t\"\nEndElement \"a\"\n"},
  });
}

TEST_F(ParserGrammarTest, ReadsTheEncodingsOfTheInput) {
  const std::string utf16le("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
  const std::string utf16be("\xFE\xFF\0<\0a\0>\0\xE9\0<\0/\0a\0>", 18);
  for (const std::string& document : {utf16le, utf16be, std::string("\xEF\xBB\xBF<a>\xC3\xA9</a>"),
                                      std::string("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xE9</a>")}) {
    const std::string events = Events(document);
    EXPECT_NE(events.find("CharData \"\\u00E9\""), std::string::npos) << events;
  }
  ParseBytes(utf16le);
  EXPECT_EQ(parser_.GetCharEncoding(), ceUTF16LE);
  // The mark keeps UTF-16 in force whatever the declaration says.
  std::string declared = "\xFF\xFE";
  for (const char c : std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>")) {
    declared += c;
    declared += '\0';
  }
  EXPECT_NE(Events(declared).find("CharData \"\\u00E9\""), std::string::npos);
  EXPECT_EQ(parser_.GetCharEncoding(), ceUTF16LE);
}

TEST_F(ParserGrammarTest, RefusesMalformedDocumentsWithOneErrorAtItsPlace) {
  const struct {
    const char* xml;
    const char* error;  // line:column message
  } cases[] = {
      {"<a x=\"1\" x=\"2\"/>", "1:15 Attributes cannot be redefined in a start tag"},
      {"<a>\n<b>", "2:4 Unexpected end of file "},
      {"<a></b>", "1:7 Mismatched end tag: Start tag = \"a\" End tag = \"b\""},
      {"<a>x]]>y</a>", "1:7 Invalid characters in element's character data: ']]>'"},
      {"<!-- a -- b --><a/>", "1:16 Invalid comment text"},
      {"<a><!-- a ---></a>", "1:15 Invalid comment text"},
      {"<!-- c --><?xml version=\"1.0\"?><a/>", "1:16 The XML declaration must appear before the first element"},
      {"<a/><?xml version=\"1.0\"?>", "1:10 The XML declaration must appear before the first element"},
      {"<?xml version=\"1.1\"?><a/>",
       "1:20 VIVEdiravi does not support XML specification greater than 1.0"},
      {"<?xml version=\"1 0\"?><a/>", "1:20 Invalid XML version number: '1 0'"},
      {"<?xml version=\"1.0\" encoding=\"8bit\"?><a/>", "1:36 Invalid encoding declaration: '8bit'"},
      {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", "1:39 Standalone value must equal 'yes' or 'no'"},
      {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", "1:20 Whitespace expected at 'e'"},
      {"<?xml?><a/>", "1:6 Expected String: 'version'"},
      {"<a/>x", "1:5 There is invalid data after valid XML document"},
      {"<a/><b/>", "1:5 There is invalid data after valid XML document"},
      {"", "1:1 Expected String: '<'"},
      {"<a x=\"<\"/>", "1:9 Invalid character in attribute value: '<'"},
      {"<a><!x></a>", "1:7 Expected comment or CDATA section (x)"},
      {"<a><![CDAT[x]]></a>", "1:7 Expected String: 'CDATA['"},
      {"< a/>", "1:2 Invalid element name: ''"},
      {"<a x/>", "1:5 Expected String: '='"},
      {"<a x=1/>", "1:7 Expected \" or '"},
      {"<a x=\"1/>", "1:10 Expected: \""},
      {"<a 1x=\"2\"/>", "1:4 Invalid XML name: '1'"},
      {"<?\?><a/>", "1:3 Invalid XML name: ''"},  // "?\?" keeps "??>" from reading as a trigraph
      {"<a><? ?></a>", "1:6 Invalid XML name: ''"},
      {"<a>&#X41;</a>", "1:7 Illegal character in reference: X (88)"},
      {"<a>&#0;</a>", "1:8 Character reference to a character XML does not allow: '&#0;'"},
      {"<a>&#;</a>", "1:7 Character reference to a character XML does not allow: '&#;'"},
      {"<a b='&#xD800;'/>", "1:15 Character reference to a character XML does not allow: '&#xD800;'"},
      {"<a>&#xFFFE;</a>", "1:12 Character reference to a character XML does not allow: '&#xFFFE;'"},
      {"<a>&#1114112;</a>", "1:14 Character reference to a character XML does not allow: '&#1114112;'"},
      {"<a>&#6A;</a>", "1:8 Illegal character in reference: A (65)"},
      {"<a>&foo;</a>", "1:9 Reference to undeclared entity: 'foo'"},
      {"<a>&amp</a>", "1:8 Expected String: ';'"},
      {"<a><!-- x</a>", "1:14 End of input while looking for delimiter: '-->'"},
      {"<a><![CDATA[x</a>", "1:18 End of input while looking for delimiter: ']]>'"},
      {"<a>\n<?pi x</a>", "2:11 End of input while looking for delimiter: '?>'"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.xml);
    EXPECT_EQ(ErrorOf(row.xml), row.error);
  }
}

TEST_F(ParserGrammarTest, DecodingErrorsAreListedWithTheFileName) {
  EXPECT_FALSE(ParseBytes("<a>\n\n<b>123\xC0" "A</b></a>"));
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  EXPECT_EQ(parser_.ErrorLines()[0],
            "File: " + Path("doc.xml") + ". Line: 3 Col: 7 Error: Badly formed UTF-8 character in stream");
  EXPECT_EQ(ErrorOf("<a>\x01</a>"), "1:4 Invalid XML Character found");
}

}  // namespace
}  // namespace xp
