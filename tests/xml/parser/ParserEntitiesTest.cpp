// Declared entities at work: circular references, unparsed and external entities, and the
// limit on the text that expansion may produce.

#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

using ParserEntitiesTest = ParserTest;

/// A document whose internal subset is `subset` and whose element is `element`.
std::string Document(const std::string& subset, const std::string& element) {
  return "<!DOCTYPE r [" + subset + "]>" + element;
}

TEST_F(ParserEntitiesTest, ReferenceInsideItsOwnExpansionIsRefused) {
  WriteFile(Path("self.ent"), "text &self;");
  const struct {
    const char* subset;
    const char* element;
    const char* error;
  } cases[] = {
      {"<!ENTITY a '&b;'><!ENTITY b '&a;'>", "<r>&a;</r>", "1:4 Circular reference to: a"},
      {"<!ENTITY a 'x&b;'><!ENTITY b '&a;'>", "<r v='&a;'/>", "1:4 Circular reference to: a"},
      // Markup between the references does not hide the cycle.
      {"<!ENTITY a '<x/>&a;'>", "<r>&a;</r>", "1:8 Circular reference to: a"},
      {"<!ENTITY % p '&#37;q;'><!ENTITY % q '&#37;p;'>%p;", "<r/>", "1:5 Circular reference to: p"},
      {"<!ENTITY self SYSTEM 'self.ent'>", "<r>&self;</r>", "1:12 Circular reference to: self"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.subset);
    EXPECT_EQ(ErrorOf(Document(row.subset, row.element)), row.error);
  }
}

TEST_F(ParserEntitiesTest, RepeatedReferencesAreNoCycle) {
  EXPECT_EQ(Events(Document("<!ENTITY c 'x'><!ENTITY d '&c;-&c;'>", "<r v='&c;&c;&d;'>&d;&d;<r>&c;</r>&c;</r>")),
            "DTDStart \"r\" \"\" \"\"\nDTDEntityInternal false \"c\" \"x\"\nDTDEntityInternal false \"d\" \"&c;-&c;\"\n"
            "DTDEnd\nDocTypeDecl \"r\" \"\" \"\"\nAttribute \"v\" \"xxx-x\" true\nPreserveSpace \"r\" false\n"
            "StartElement \"r\"\nCharData \"x-xx-x\"\nPreserveSpace \"r\" false\nStartElement \"r\"\nCharData \"x\"\n"
            "EndElement \"r\"\nCharData \"x\"\nEndElement \"r\"\n");
}

// Replacement text made of character data and references to such text joins the text in
// content directly; it reads as it does behind a character reference in the replacement text,
// which makes the parser read it as an input of its own.
TEST_F(ParserEntitiesTest, CharacterReplacementTextReadsAsAnInputWould) {
  const std::string texts[] = {"A&#13;B", "]]>", "&#x1F600; 50&#37;", "  &#10; ", "",
                               "x&p;y", "&c;&lt;&c;", "&none;", "&#38;#38;p;"};
  for (const bool normalize : {true, false}) {
    parser_.SetNormalizeData(normalize);
    for (const std::string& text : texts) {
      SCOPED_TRACE(testing::Message() << text << " normalize " << normalize);
      // The events from the document element on: the declarations differ by the reference.
      const auto content = [this, &text](const std::string& more) {
        const std::string events =
            Events(Document("<!ELEMENT r (r)*><!ENTITY none ''><!ENTITY p 'A&#13;B'><!ENTITY c '&p;]]&none;>&amp;&p;'>"
                            "<!ENTITY e '" + text + more + "'>",
                            "<r>&e;<r>x&e;&e;y</r></r>"));
        return events.substr(std::min(events.find("\nDocTypeDecl"), events.size()));
      };
      const std::string direct = content(" ");
      EXPECT_NE(direct.find("EndElement"), std::string::npos) << direct;
      EXPECT_EQ(direct, content("&#38;#32;"));
    }
  }
}

// Text nested deeper than inputs may nest is refused where reading it reference by reference
// refuses it; text just within the bound reads whole.
TEST_F(ParserEntitiesTest, NestedCharacterTextKeepsTheInputBound) {
  const auto chain = [](int length) {
    std::string declarations = "<!ENTITY e0 'x'>";
    for (int i = 1; i < length; ++i) {
      declarations += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i - 1) + ";'>";
    }
    return declarations;
  };
  const std::string within = Events(Document(chain(64), "<r>&e63;</r>"));
  EXPECT_NE(within.find("CharData \"x\""), std::string::npos) << within;
  EXPECT_EQ(ErrorOf(Document(chain(65), "<r>&e64;</r>")), "1:5 Entity references nested deeper than 64 levels");
}

TEST_F(ParserEntitiesTest, UnparsedEntityIsReportedNotRead) {
  EXPECT_EQ(Events(Document("<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic PUBLIC '-//P' 'pic.gif' NDATA gif>",
                            "<r>a&pic;b</r>")),
            "DTDStart \"r\" \"\" \"\"\nDTDNotation \"gif\" \"\" \"viewer\"\n"
            "DTDEntityExternal false \"pic\" \"-//P\" \"pic.gif\" \"gif\"\nDTDEnd\nDocTypeDecl \"r\" \"\" \"\"\n"
            "PreserveSpace \"r\" false\nStartElement \"r\"\nNonXMLEntity \"pic\" \"-//P\" \"pic.gif\" \"gif\"\n"
            "CharData \"ab\"\nEndElement \"r\"\n");
  EXPECT_TRUE(parser_.HasExternals());
  EXPECT_FALSE(ParseBytes("<r>&pic;</r>"));
  EXPECT_FALSE(parser_.HasExternals());

  // An attribute value holds text only, written or defaulted.
  const std::string declarations = "<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic SYSTEM 'pic.gif' NDATA gif>";
  EXPECT_EQ(ErrorOf(Document(declarations, "<r a='x&pic;'/>")),
            "1:99 Reference to unparsed entity in attribute value: 'pic'");
  EXPECT_EQ(ErrorOf(Document(declarations + "<!ATTLIST r d CDATA '&pic;'>", "<r/>")),
            "1:111 Reference to unparsed entity in attribute value: 'pic'");
}

TEST_F(ParserEntitiesTest, ExternalEntityIsReadWhereItIsReferencedAndResolvesAgainstItsOwnPlace) {
  ASSERT_TRUE(platform::CreateDirectories(Path("parts")));
  WriteFile(Path("parts\\chapter.xml"), "<c>one</c>&inner;");
  WriteFile(Path("parts\\inner.xml"), "<i/>");
  EXPECT_EQ(Events(Document("<!ENTITY chapter SYSTEM 'parts/chapter.xml'><!ENTITY inner SYSTEM 'inner.xml'>",
                            "<r>text &chapter;</r>")),
            "DTDStart \"r\" \"\" \"\"\nDTDEntityExternal false \"chapter\" \"\" \"parts/chapter.xml\" \"\"\n"
            "DTDEntityExternal false \"inner\" \"\" \"inner.xml\" \"\"\nDTDEnd\nDocTypeDecl \"r\" \"\" \"\"\n"
            "PreserveSpace \"r\" false\nStartElement \"r\"\nCharData \"text\"\n"
            "ResolveEntity \"chapter\" \"\" \"parts/chapter.xml\" \"parts/chapter.xml\"\n"
            "PreserveSpace \"c\" false\nStartElement \"c\"\nCharData \"one\"\nEndElement \"c\"\n"
            "ResolveEntity \"inner\" \"\" \"inner.xml\" \"inner.xml\"\n"
            "PreserveSpace \"i\" false\nStartElement \"i\"\nEndElement \"i\"\nEndElement \"r\"\n");
  EXPECT_TRUE(parser_.HasExternals());
}

TEST_F(ParserEntitiesTest, ResolveHandlerMayRedirectOrDropAnExternalEntity) {
  WriteFile(Path("local.xml"), "local");
  parser_.OnResolveEntity = [this](rt::TObject*, const std::u16string& name, const std::u16string&,
                                   const std::u16string&, std::u16string& location) {
    location = name == u"kept" ? platform::SystemToWide(Path("local.xml")) : std::u16string();
  };
  EXPECT_EQ(Events(Document("<!ENTITY kept SYSTEM 'http://host/x'><!ENTITY dropped SYSTEM 'missing.xml'>",
                            "<r>[&kept;|&dropped;]</r>")),
            "DTDStart \"r\" \"\" \"\"\nDTDEntityExternal false \"kept\" \"\" \"http://host/x\" \"\"\n"
            "DTDEntityExternal false \"dropped\" \"\" \"missing.xml\" \"\"\nDTDEnd\nDocTypeDecl \"r\" \"\" \"\"\n"
            "PreserveSpace \"r\" false\nStartElement \"r\"\nCharData \"[\"\nCharData \"local|\"\nCharData \"]\"\n"
            "EndElement \"r\"\n");
}

TEST_F(ParserEntitiesTest, ExternalEntityInAnAttributeValueIsRefused) {
  WriteFile(Path("part.ent"), "part");
  const std::string entities = "<!ENTITY ext SYSTEM 'part.ent'><!ENTITY via 'x&ext;'>";
  const struct {
    const char* subset;
    const char* element;
    const char* error;
  } cases[] = {
      {"", "<r a='before &ext;'/>", "1:87 Reference to external entity in attribute value: 'ext'"},
      // Through an internal entity, the position is that in its replacement text.
      {"", "<r a='&via;'/>", "1:7 Reference to external entity in attribute value: 'ext'"},
      // A default is read where it is declared.
      {"<!ATTLIST r d CDATA '&ext;'>", "<r/>", "1:93 Reference to external entity in attribute value: 'ext'"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.element);
    EXPECT_EQ(ErrorOf(Document(entities + row.subset, row.element)), row.error);
  }
}

TEST_F(ParserEntitiesTest, ExpansionBombsAreRefusedEarly) {
  // Ten levels of ten references: some 3 GB of text if it were expanded.
  std::string laughs = "<!ENTITY l0 'lol'>";
  for (int level = 1; level <= 9; ++level) {
    laughs += "<!ENTITY l" + std::to_string(level) + " '";
    for (int i = 0; i < 10; ++i) laughs += "&l" + std::to_string(level - 1) + ";";
    laughs += "'>";
  }
  const std::string limit = "Entity expansion produces too much text, stopped at entity: ";
  EXPECT_NE(ErrorOf(Document(laughs, "<r>&l9;</r>")).find(limit), std::string::npos);
  EXPECT_NE(ErrorOf(Document(laughs, "<r v='&l9;'/>")).find(limit), std::string::npos);

  // One large entity referenced many times, by another entity or by the document; the
  // floor is lowered so that the test need not produce ten million characters first.
  std::string references;
  for (int i = 0; i < 3000; ++i) references += "&big;";
  const std::string big = "<!ENTITY big '" + std::string(5000, 'x') + "'>";
  EXPECT_NE(ErrorOf(Document(big + "<!ENTITY all '" + references + "'>", "<r>&all;</r>")).find(limit + "all"),
            std::string::npos);
  parser_.Declarations().SetExpansionLimit(100000, 100);
  const std::string error = ErrorOf(Document(big, "<r>" + references.substr(0, 1500) + "</r>"));
  EXPECT_NE(error.find(limit + "big"), std::string::npos) << error;
}

TEST_F(ParserEntitiesTest, ManySmallReferencesStayWithinTheLimit) {
  // Beyond the floor, but little per byte of the document.
  parser_.Declarations().SetExpansionLimit(100000, 100);
  std::string references;
  for (int i = 0; i < 20000; ++i) references += "&t;<b/>";
  EXPECT_TRUE(ParseBytes(Document("<!ENTITY t '0123456789'>", "<r>" + references + "</r>"))) << ErrorPosition();
}

}  // namespace
}  // namespace xp
