// The external subset, external parameter entities and conditional sections.

#include <string>

#include "platform/CodePage.h"
#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

class ParserExternalDTDTest : public ParserTest {
 protected:
  /// The error of a document whose external subset is `subset`.
  std::string SubsetError(const std::string& subset) {
    WriteFile(Path("ext.dtd"), subset);
    return ErrorOf("<!DOCTYPE a SYSTEM 'ext.dtd'><a/>");
  }
};

// External subset declarations are read after the whole internal subset, so where both declare
// entity e or attribute x, the internal one is reported first and is the one used (CharData
// "internal", default "int"); the external declarations are still reported in full.
TEST_F(ParserExternalDTDTest, ExternalSubsetFollowsTheInternalOneAndResolvesAgainstItsOwnPlace) {
  // WriteFile cannot create sub\defs.dtd unless this directory exists, so the test stops here if
  // it cannot be made.
  ASSERT_TRUE(platform::CreateDirectories(Path("sub")));
  WriteFile(Path("sub\\defs.dtd"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!ENTITY e 'external'><!ATTLIST a x CDATA 'ext'>\n"
            "<!ENTITY % more SYSTEM 'more.ent'>\n%more;\n");
  // more.ent sits beside defs.dtd, not beside doc.xml, so %more; finds it only if it is resolved
  // against the subset's own place.
  WriteFile(Path("sub\\more.ent"), "<?xml version='1.0' encoding='UTF-8'?><!ELEMENT a (#PCDATA)>");
  // The comment after ']' is still inside the document type declaration, so it is reported before
  // DTDEnd and after the external subset; the final Attribute flag false marks a defaulted value,
  // while written attributes carry true.
  EXPECT_EQ(Events("<!DOCTYPE a SYSTEM \"sub/defs.dtd\" [<!ENTITY e 'internal'><!ATTLIST a x CDATA 'int'>]"
                   "<!-- after --> >\n<a>&e;</a>"),
            "DTDStart \"a\" \"\" \"sub/defs.dtd\"\n"
            "DTDEntityInternal false \"e\" \"internal\"\n"
            "DTDAttlistStart \"a\"\nDTDAttDefinition \"x\" 1 [] 1 \"int\"\nDTDAttlistEnd\n"
            "DTDExternalStart \"sub/defs.dtd\"\nDTDExternalOpened\n"
            "DTDEntityInternal false \"e\" \"external\"\n"
            "DTDAttlistStart \"a\"\nDTDAttDefinition \"x\" 1 [] 1 \"ext\"\nDTDAttlistEnd\n"
            "DTDEntityExternal true \"more\" \"\" \"more.ent\" \"\"\n"
            "DTDExternalStart \"more.ent\"\n"
            "ResolveEntity \"more\" \"\" \"more.ent\" \"more.ent\"\n"
            "DTDElementStart \"a\" 3\nDTDElementGroupStart\nDTDElementContent \"#PCDATA\" 0 0\n"
            "DTDElementGroupEnd 0 1\nDTDElementEnd \"a\"\n"
            "DTDExternalEnd\n"
            "DTDExternalEnd\n"
            "Comment \" after \"\n"
            "DTDEnd\nDocTypeDecl \"a\" \"\" \"sub/defs.dtd\"\n"
            "Attribute \"x\" \"int\" false\n"
            "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"internal\"\nEndElement \"a\"\n");
}

// Three inputs are chained here: ext.dtd declares pe, pe.ent declares part, and part.xml is read
// at the reference in content.
TEST_F(ParserExternalDTDTest, EveryExternalInputMayBeginWithATextDeclaration) {
  // An encoding is required, a version optional, and each input is read in its own.
  WriteFile(Path("ext.dtd"), "<?xml encoding='ISO-8859-1'?><!ENTITY % pe SYSTEM 'pe.ent'>%pe;");
  WriteFile(Path("pe.ent"), "<?xml version='1.0' encoding='UTF-8' ?><!ENTITY part SYSTEM 'part.xml'>");
  // Byte 0xE9 decodes as U+00E9 only because part.xml's own ISO-8859-1 declaration applies, not
  // the encoding of the file that referenced it.
  WriteFile(Path("part.xml"), "<?xml version=\"1.0\"\n  encoding=\"ISO-8859-1\"?>\xE9<?xml-model x?>");
  const std::string events = Events("<!DOCTYPE a SYSTEM 'ext.dtd'><a>&part;</a>");
  EXPECT_NE(events.find("CharData \"\\u00E9\"\nProcessingInstruction \"xml-model\" \"x\"\n"), std::string::npos) << events;
  // A text declaration is consumed silently, unlike a document's XML declaration, which is
  // reported as an xml processing instruction.
  EXPECT_EQ(events.find("ProcessingInstruction \"xml\""), std::string::npos) << events;

  // Each row replaces part.xml; the positions are within part.xml. The rows cover a version
  // without an encoding, standalone, which a text declaration does not allow, and leading space,
  // which makes the declaration count as misplaced.
  const struct {
    const char* entity;
    const char* error;
  } refused[] = {
      {"<?xml version='1.0'?>", "1:20 Whitespace expected at '?'"},
      {"<?xml version='1.0' standalone='yes'?>", "1:21 Expected String: 'encoding'"},
      {"<?xml encoding='UTF-8' standalone='no'?>", "1:24 Expected String: '?>'"},
      {" <?xml encoding='UTF-8'?>", "1:7 The XML declaration must appear before the first element"},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.entity);
    WriteFile(Path("part.xml"), row.entity);
    EXPECT_EQ(ErrorOf("<!DOCTYPE a SYSTEM 'ext.dtd'><a>&part;</a>"), row.error);
  }
}

TEST_F(ParserExternalDTDTest, ParameterEntitiesStandWhereXmlAllowsThemOutsideTheInternalSubset) {
  // In entity values, between and inside declarations (with a space before and after their
  // text), any number of them in an attribute-list declaration, for a conditional keyword.
  WriteFile(Path("mod.ent"), "<!ENTITY % inner '<!ELEMENT b EMPTY>'>");
  WriteFile(Path("tail.ent"), "<?xml encoding='UTF-8'?>tail");
  // Parameter entities take several roles here. A quote from %q; does not end the literal of v.
  // Padding '%t;' with spaces makes CDATA both the element name and the attribute type. %draft;
  // reaches INCLUDE through a second entity. %inner; is declared by %mod; in the same section.
  WriteFile(Path("ext.dtd"),
            "<!ENTITY % q '\"'><!ENTITY % pre 'x%q;'><!ENTITY % mod SYSTEM 'mod.ent'>\n"
            "<!ENTITY % tail SYSTEM 'tail.ent'><!ENTITY v \"%pre;-%tail;\">\n"
            "<!ENTITY % none ''><!ENTITY % att 'y CDATA \"2\"'><!ENTITY % t 'CDATA'>\n"
            "<!ATTLIST a x CDATA '1' %none;%none; %att;>\n<!ATTLIST%t;c%t;#IMPLIED>\n"
            "<!ENTITY % inc 'INCLUDE'><!ENTITY % draft '%inc;'>\n"
            "<![%draft;[ %mod; %inner; ]]>\n");
  // The check below searches for fragments rather than the whole log, so only the expansions
  // listed need to match.
  const std::string events = Events("<!DOCTYPE a SYSTEM 'ext.dtd'><a>&v;</a>");
  for (const char* expected :
       {"DTDEntityInternal false \"v\" \"x\\\"-tail\"\n",
        "DTDAttDefinition \"x\" 1 [] 1 \"1\"\nDTDAttDefinition \"y\" 1 [] 1 \"2\"\nDTDAttlistEnd\n",
        "DTDAttlistStart \"CDATA\"\nDTDAttDefinition \"c\" 1 [] 2 \"\"\n",
        "DTDConditionalStart 0\n", "DTDElementStart \"b\" 2\n",
        "Attribute \"x\" \"1\" false\nAttribute \"y\" \"2\" false\n"}) {
    EXPECT_NE(events.find(expected), std::string::npos) << expected << "\nin\n" << events;
  }
}

// cond.ent uses conditional sections, which external input allows; they work here because the
// entity is read by external rules even though it is referenced from the internal subset.
TEST_F(ParserExternalDTDTest, ExternalParameterEntityOfTheInternalSubsetIsReadByItsOwnRules) {
  WriteFile(Path("cond.ent"), "<![INCLUDE[<!ATTLIST a x CDATA 'in'>]]>\n<![IGNORE[junk]]>");
  const std::string events = Events("<!DOCTYPE a [<!ENTITY % cond SYSTEM 'cond.ent'>%cond;]><a/>");
  // An ignored section is reported as one CharData holding its text up to and including the
  // closing ]]>.
  EXPECT_NE(events.find("DTDConditionalStart 1\nCharData \"junk]]>\"\nDTDConditionalEnd\nDTDEnd\n"), std::string::npos)
      << events;
  EXPECT_NE(events.find("Attribute \"x\" \"in\" false\n"), std::string::npos) << events;
}

TEST_F(ParserExternalDTDTest, ExternalStartHandlerMayRedirectTheSubset) {
  WriteFile(Path("real.dtd"), "<!ELEMENT a EMPTY>");
  // Assigning this handler takes the place of the event log's one, so no DTDExternalStart line
  // appears below; the file it sets is opened instead of the declared system identifier.
  parser_.OnDTDExternalStart = [this](rt::TObject*, std::u16string& file) {
    file = platform::SystemToWide(Path("real.dtd"));
  };
  EXPECT_EQ(Events("<!DOCTYPE a PUBLIC '-//X//DTD a//EN' 'http-less.dtd'><a/>"),
            "DTDStart \"a\" \"-//X//DTD a//EN\" \"http-less.dtd\"\nDTDExternalOpened\nDTDElementStart \"a\" 2\nDTDElementEnd \"a\"\n"
            "DTDExternalEnd\nDTDEnd\nDocTypeDecl \"a\" \"-//X//DTD a//EN\" \"http-less.dtd\"\n"
            "PreserveSpace \"a\" false\nStartElement \"a\"\nEndElement \"a\"\n");
}

TEST_F(ParserExternalDTDTest, MissingSubsetIsListedThenRaised) {
  EXPECT_FALSE(ParseBytes("<!DOCTYPE a SYSTEM 'missing.dtd'><a/>"));
  ASSERT_EQ(parser_.ErrorLines().Count(), 2);
  EXPECT_EQ(parser_.ErrorLines()[0], "File missing.dtd could not be found");
  EXPECT_EQ(parser_.ErrorLines()[1],
            "File: missing.dtd. Line: 0 Col: 0 Error: File '" + Path("missing.dtd") + "' could not be found");
}

TEST_F(ParserExternalDTDTest, MissingSubsetMayBeLeftOutWithItsReason) {
  parser_.SetSkipMissingExternalSubset(true);
  std::u16string reason;
  parser_.OnExternalSubsetSkipped = [&reason](rt::TObject*, const std::u16string& message) { reason = message; };
  // The skipped subset still yields DTDExternalStart and DTDExternalEnd but no DTDExternalOpened,
  // and the internal entity stays usable.
  EXPECT_EQ(Events("<!DOCTYPE a SYSTEM 'missing.dtd' [<!ENTITY e 'internal'>]><a>&e;</a>"),
            "DTDStart \"a\" \"\" \"missing.dtd\"\nDTDEntityInternal false \"e\" \"internal\"\n"
            "DTDExternalStart \"missing.dtd\"\nDTDExternalEnd\nDTDEnd\nDocTypeDecl \"a\" \"\" \"missing.dtd\"\n"
            "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"internal\"\nEndElement \"a\"\n");
  EXPECT_EQ(parser_.ErrorLines().Count(), 0);
  EXPECT_EQ(platform::WideToSystem(reason), "File '" + Path("missing.dtd") + "' could not be found");

  // A subset that is there is read as ever, and its faults still end the parse.
  reason.clear();
  EXPECT_EQ(SubsetError("<!ELEMENT a (b c)>"), "1:16 Bad separator in content model: c");
  EXPECT_TRUE(reason.empty());
}

TEST_F(ParserExternalDTDTest, ErrorsInTheSubsetNameIt) {
  WriteFile(Path("ext.dtd"), "<!ELEMENT a ANY>\n<!ELEMENT b (c d)>");
  EXPECT_FALSE(ParseBytes("<!DOCTYPE a SYSTEM 'ext.dtd'><a/>"));
  // The error line names ext.dtd, not doc.xml, and its line and column count within that file.
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  EXPECT_EQ(parser_.ErrorLines()[0],
            "File: " + Path("ext.dtd") + ". Line: 2 Col: 16 Error: Bad separator in content model: d");
}

TEST_F(ParserExternalDTDTest, ConditionalSectionsIncludeOrReportTheIgnoredText) {
  // Inside the IGNORE section, "<![ x" opens a nested section, so its first ]]> closes that one
  // and the second ends the ignored text; the space after IGNORE[ is not part of the reported
  // text.
  WriteFile(Path("ext.dtd"),
            "<![ %draft; [ <!ELEMENT a ANY> <![IGNORE[ <![ x ]]> <!ELEMENT b ANY> ]]> ]]>\n"
            "<![IGNORE[\n  <!ELEMENT c ANY>\n]]>");
  EXPECT_EQ(Events("<!DOCTYPE a SYSTEM 'ext.dtd' [<!ENTITY % draft 'INCLUDE'>]><a/>"),
            "DTDStart \"a\" \"\" \"ext.dtd\"\nDTDEntityInternal true \"draft\" \"INCLUDE\"\n"
            "DTDExternalStart \"ext.dtd\"\nDTDExternalOpened\n"
            "DTDConditionalStart 0\nDTDElementStart \"a\" 1\nDTDElementEnd \"a\"\n"
            "DTDConditionalStart 1\nCharData \"<![ x ]]> <!ELEMENT b ANY> ]]>\"\nDTDConditionalEnd\n"
            "DTDConditionalEnd\n"
            "DTDConditionalStart 1\nCharData \"<!ELEMENT c ANY>\\n]]>\"\nDTDConditionalEnd\n"
            "DTDExternalEnd\nDTDEnd\nDocTypeDecl \"a\" \"\" \"ext.dtd\"\n"
            "PreserveSpace \"a\" false\nStartElement \"a\"\nEndElement \"a\"\n");
}

// Positions count within ext.dtd. The two nesting rows are reported at 3:1, just past the subset's
// final newline, where the partial declaration or comment is still open.
TEST_F(ParserExternalDTDTest, RefusesMalformedSubsetsWithOneErrorAtItsPlace) {
  const struct {
    const char* subset;
    const char* error;  // line:column message
  } cases[] = {
      {"<![ MAYBE [ ]]>", "1:5 Conditional section must begin with INCLUDE or IGNORE"},
      {"<!ELEMENT a ANY>\n<![IGNORE[ <![ ]]>\n", "2:12 Encountered malformed IGNORE section."},
      {"<![INCLUDE[ <!ELEMENT a ANY>", "1:29 Expected markup declaration, but found: "},
      {"<!ELEMENT a ANY>\n%x; ", "2:4 Reference to undeclared entity: x"},
      // A parameter entity's text between declarations holds whole ones.
      {"<!ENTITY % p '<!ELEMENT a '>\n%p;ANY>\n", "3:1 Parameter-entity text must be properly nested: <!ELEMENT a "},
      {"<!ENTITY % p '<!--'>\n%p; -->\n", "3:1 Parameter-entity text must be properly nested: <!--"},
      {"<!ELEMENT a ANY>\n<?xml version='1.0'?>", "2:6 The XML declaration must appear before the first element"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.subset);
    EXPECT_EQ(SubsetError(row.subset), row.error);
  }
}

// Both conditional sections and content model groups nest 100000 deep; the parse must succeed with
// no depth error, unlike the 64-level bound on entity references.
TEST_F(ParserExternalDTDTest, DeepNestingCostsNoStack) {
  constexpr int kDepth = 100000;
  std::string sections;
  for (int i = 0; i < kDepth; ++i) sections += "<![INCLUDE[";
  sections += "<!ELEMENT a (";
  for (int i = 0; i < kDepth; ++i) sections += "(";
  sections += "b";
  for (int i = 0; i < kDepth; ++i) sections += ")";
  sections += ")>";
  for (int i = 0; i < kDepth; ++i) sections += "]]>";
  WriteFile(Path("ext.dtd"), sections);
  // The document gives a one b, which the deeply grouped model allows; ErrorPosition shows the
  // error if the parse fails.
  EXPECT_TRUE(ParseBytes("<!DOCTYPE a SYSTEM 'ext.dtd'><a><b/></a>")) << ErrorPosition();
}

}  // namespace
}  // namespace xp
