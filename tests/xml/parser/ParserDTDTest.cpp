// The document type declaration: its events, the records it leaves for the rest of the parse,
// the external subset, conditional sections and the errors of declarations.

#include <string>

#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

// Adds two views of the event log to ParserTest: the events inside the document type declaration
// alone, and the content model recorded for one element.
class ParserDTDTest : public ParserTest {
 protected:
  /// The events from DTDStart to DTDEnd (both left out) of a document whose internal subset
  /// is `subset`; or "error: " and the error.
  std::string SubsetEvents(const std::string& subset) {
    // Wraps the subset in a DOCTYPE for an empty root a, so the slice below holds the subset's
    // events alone.
    return DeclarationEvents("<!DOCTYPE a [" + subset + "]><a/>");
  }

  /// The same for any document.
  std::string DeclarationEvents(const std::string& xml) {
    const std::string events = Events(xml);
    const size_t start = events.find("DTDStart");
    const size_t end = events.find("DTDEnd\n");
    // With either marker absent, as after an error, the whole log is answered with its error text.
    if (start == std::string::npos || end == std::string::npos) return events;
    // Starts after the DTDStart line; for a log of the lines DTDStart, X and DTDEnd the slice is X
    // with its line end.
    const size_t first = events.find('\n', start) + 1;
    return events.substr(first, end - first);
  }

  /// The content model recorded for `element` when the declaration ends.
  std::u16string RecordedModel(const std::string& subset, const std::u16string& element) {
    std::u16string model = u"(no record)";
    // Keeps the installed handler so the event log goes on as usual and can be put back
    // afterwards.
    const TNotifyEvent logged = parser_.OnDTDEnd;
    parser_.OnDTDEnd = [&](rt::TObject* sender) {
      // At DTDEnd every declaration of the subset has been recorded; ElementInfo answers null for
      // an element with none, which leaves the default text.
      if (const TXpElementInfo* info = parser_.Declarations().ElementInfo(element)) model = info->ContentModel;
      logged(sender);
    };
    Events("<!DOCTYPE a [" + subset + "]><a/>");
    // Restores the handler, since the one installed captures model and element by reference and
    // both end with this call.
    parser_.OnDTDEnd = logged;
    return model;
  }
};

// In DTDElementStart the number is 3 for a mixed model, 4 for element content, 2 for EMPTY and 1
// for ANY in these rows. The first number after a particle or group end is its occurrence: 0
// without one, 1 for ?, 2 for * and 3 for +.
TEST_F(ParserDTDTest, ElementDeclarationsReportEachParticleAndRecordTheModel) {
  const struct {
    const char* declaration;
    const char* events;
    const char16_t* element;
    const char16_t* model;
  } cases[] = {
      {"<!ELEMENT p (#PCDATA|em)*>",
       "DTDElementStart \"p\" 3\nDTDElementGroupStart\nDTDElementContent \"#PCDATA\" 0 0\n"
       "DTDElementContent \"em\" 0 0\nDTDElementGroupEnd 2 1\nDTDElementEnd \"p\"\n",
       u"p", u"(#PCDATA|em)*"},
      {"<!ELEMENT p ( #PCDATA | a |b) >",
       "DTDElementStart \"p\" 3\nDTDElementGroupStart\nDTDElementContent \"#PCDATA\" 0 0\n"
       "DTDElementContent \"a\" 0 0\nDTDElementContent \"b\" 0 0\nDTDElementGroupEnd 0 1\nDTDElementEnd \"p\"\n",
       u"p", u"(#PCDATA|a|b)"},
      {"<!ELEMENT a (b, (c | d)+, e?)>",
       "DTDElementStart \"a\" 4\nDTDElementGroupStart\nDTDElementContent \"b\" 0 1\nDTDElementGroupStart\n"
       "DTDElementContent \"c\" 0 0\nDTDElementContent \"d\" 0 1\nDTDElementGroupEnd 3 1\n"
       "DTDElementContent \"e\" 1 1\nDTDElementGroupEnd 0 1\nDTDElementEnd \"a\"\n",
       u"a", u"(b,(c|d)+,e?)"},
      {"<!ELEMENT a ((b|c)*|(d))?>",
       "DTDElementStart \"a\" 4\nDTDElementGroupStart\nDTDElementGroupStart\nDTDElementContent \"b\" 0 0\n"
       "DTDElementContent \"c\" 0 1\nDTDElementGroupEnd 2 0\nDTDElementGroupStart\nDTDElementContent \"d\" 0 1\n"
       "DTDElementGroupEnd 0 1\nDTDElementGroupEnd 1 1\nDTDElementEnd \"a\"\n",
       u"a", u"((b|c)*|(d))?"},
      // Neither a trailing separator nor an empty group is refused.
      {"<!ELEMENT a (b,)>",
       "DTDElementStart \"a\" 4\nDTDElementGroupStart\nDTDElementContent \"b\" 0 1\nDTDElementGroupEnd 0 1\n"
       "DTDElementEnd \"a\"\n",
       u"a", u"(b,)"},
      {"<!ELEMENT a ()>",
       "DTDElementStart \"a\" 4\nDTDElementGroupStart\nDTDElementContent \"\" 0 1\nDTDElementGroupEnd 0 1\n"
       "DTDElementEnd \"a\"\n",
       u"a", u"()"},
      {"<!ELEMENT a EMPTY>", "DTDElementStart \"a\" 2\nDTDElementEnd \"a\"\n", u"a", u""},
      {"<!ELEMENT a ANY >", "DTDElementStart \"a\" 1\nDTDElementEnd \"a\"\n", u"a", u""},
      {"<!ENTITY % m \"(x|y)\"><!ELEMENT a %m;>",
       "DTDEntityInternal true \"m\" \"(x|y)\"\nDTDElementStart \"a\" 4\nDTDElementGroupStart\n"
       "DTDElementContent \"x\" 0 0\nDTDElementContent \"y\" 0 1\nDTDElementGroupEnd 0 1\nDTDElementEnd \"a\"\n",
       u"a", u"(x|y)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.declaration);
    EXPECT_EQ(SubsetEvents(row.declaration), row.events);
    // The recorded model drops the whitespace of the declaration, is empty for EMPTY and ANY, and
    // holds the replacement text of a parameter entity that stands for the whole model.
    EXPECT_EQ(RecordedModel(row.declaration, row.element), row.model);
  }
}

// Specified attributes come first, flagged true. Defaults follow sorted by name with uppercase
// first and flagged false, as X before x here. An empty ATTLIST is still reported.
TEST_F(ParserDTDTest, TheFirstDefinitionOfAnAttributeBindsAndEveryAttlistCounts) {
  // Every definition is reported; the records keep the first of each name. Names compare
  // exactly: A and X are other names than a and x.
  EXPECT_EQ(Events("<!DOCTYPE a [<!ATTLIST a x CDATA '1'><!ATTLIST a x NMTOKEN ' 2 ' X CDATA '3'><!ATTLIST a>"
                   "<!ATTLIST A y CDATA '4'>]><a/>"),
            "DTDStart \"a\" \"\" \"\"\nDTDAttlistStart \"a\"\nDTDAttDefinition \"x\" 1 [] 1 \"1\"\nDTDAttlistEnd\n"
            "DTDAttlistStart \"a\"\nDTDAttDefinition \"x\" 7 [] 1 \"2\"\nDTDAttDefinition \"X\" 1 [] 1 \"3\"\n"
            "DTDAttlistEnd\nDTDAttlistStart \"a\"\nDTDAttlistEnd\nDTDAttlistStart \"A\"\n"
            "DTDAttDefinition \"y\" 1 [] 1 \"4\"\nDTDAttlistEnd\nDTDEnd\nDocTypeDecl \"a\" \"\" \"\"\n"
            "Attribute \"X\" \"3\" false\nAttribute \"x\" \"1\" false\nPreserveSpace \"a\" false\n"
            "StartElement \"a\"\nEndElement \"a\"\n");
  // The type of the first definition rules the value: CDATA keeps its spaces.
  EXPECT_NE(Events("<!DOCTYPE a [<!ATTLIST a x CDATA #IMPLIED><!ATTLIST a x NMTOKEN #IMPLIED>]><a x=' v '/>")
                .find("Attribute \"x\" \" v \" true"),
            std::string::npos);
  // So does the first declaration of an element type, its content model.
  EXPECT_EQ(RecordedModel("<!ELEMENT a (b)><!ATTLIST a x CDATA #IMPLIED><!ELEMENT a (c)*><!ELEMENT A EMPTY>", u"a"),
            u"(b)");
}

TEST_F(ParserDTDTest, AttributeValuesAndDefaultsAreNormalisedAlike) {
  // Literal whitespace becomes a space, written or from replacement text; a character
  // reference keeps its character; only values of a type other than CDATA then collapse
  // their spaces. A default is read once, as the value it stands for.
  parser_.SetNormalizeData(false);
  // The entity values keep their character references as tab, newline and carriage return, and nl
  // turns its literal CR LF into a newline. r gives space x space y space because replacement text
  // counts as literal. In w the references survive while the tab and CR LF become spaces. In n the
  // NMTOKENS collapse strips the leading spaces and joins 1 and 2, but keeps the newline from a
  // reference, since only spaces collapse.
  EXPECT_EQ(Events("<!DOCTYPE a [<!ENTITY ws '&#9;x&#10;y'><!ENTITY cr '&#13;'><!ENTITY nl 'a\r\nb'>\n"
                   "<!ATTLIST a c CDATA ' x  y ' t NMTOKENS ' x  y ' amp CDATA '&#38;' lt CDATA '&#38;lt;'\n"
                   "  e CDATA '' r CDATA '&ws;&cr;' w CDATA #IMPLIED n NMTOKENS #IMPLIED>]>"
                   "<a w='&#9;1&#10;2&#13;3\t4\r\n5' n=' &#32;1  2&#10;'>&nl;&cr;</a>"),
            "DTDStart \"a\" \"\" \"\"\nDTDEntityInternal false \"ws\" \"\\tx\\ny\"\n"
            "DTDEntityInternal false \"cr\" \"\\r\"\nDTDEntityInternal false \"nl\" \"a\\nb\"\n"
            "DTDAttlistStart \"a\"\nDTDAttDefinition \"c\" 1 [] 1 \" x  y \"\nDTDAttDefinition \"t\" 8 [] 1 \"x y\"\n"
            "DTDAttDefinition \"amp\" 1 [] 1 \"&\"\nDTDAttDefinition \"lt\" 1 [] 1 \"&lt;\"\n"
            "DTDAttDefinition \"e\" 1 [] 1 \"\"\nDTDAttDefinition \"r\" 1 [] 1 \" x y \"\n"
            "DTDAttDefinition \"w\" 1 [] 2 \"\"\nDTDAttDefinition \"n\" 8 [] 2 \"\"\nDTDAttlistEnd\nDTDEnd\n"
            "DocTypeDecl \"a\" \"\" \"\"\nAttribute \"w\" \"\\t1\\n2\\r3 4 5\" true\n"
            "Attribute \"n\" \"1 2\\n\" true\nAttribute \"amp\" \"&\" false\nAttribute \"c\" \" x  y \" false\n"
            "Attribute \"e\" \"\" false\nAttribute \"lt\" \"&lt;\" false\nAttribute \"r\" \" x y \" false\n"
            "Attribute \"t\" \"x y\" false\nPreserveSpace \"a\" false\nStartElement \"a\"\n"
            "CharData \"a\\nb\\r\"\nEndElement \"a\"\n");
  // A default is checked where it is declared.
  EXPECT_EQ(ErrorOf("<!DOCTYPE a [<!ATTLIST a d CDATA '&later;'><!ENTITY later 'x'>]><a/>"),
            "1:42 Reference to undeclared entity: 'later'");
  // A literal < is refused in a default value.
  EXPECT_EQ(ErrorOf("<!DOCTYPE a [<!ATTLIST a d CDATA '<'>]><a/>"), "1:37 Invalid character in attribute value: '<'");
}

// Type numbers in these rows run 1 CDATA, 2 ID, 3 IDREF, 4 IDREFS, 5 ENTITY, 6 ENTITIES, 7
// NMTOKEN, 8 NMTOKENS, 9 enumeration and 10 NOTATION. Default kinds run 1 for a literal, 2 for
// #IMPLIED, 3 for #REQUIRED and 4 for #FIXED.
TEST_F(ParserDTDTest, AttributeDefinitionsReportTypesEnumerationsAndDefaults) {
  // Type keywords are accepted in lower case (nmtokens, cdata), enumeration tokens lose the spaces
  // around them, and the fixed value resolves both &#38; and &amp; to give a&&b.
  EXPECT_EQ(SubsetEvents("<!NOTATION gif SYSTEM 'viewer'>"
                         "<!ATTLIST b id ID #REQUIRED ref IDREF #IMPLIED refs IDREFS #IMPLIED\n"
                         "  e ENTITY #IMPLIED es ENTITIES #IMPLIED t NMTOKEN 'x' ts nmtokens #IMPLIED\n"
                         "  c cdata #FIXED 'a&#38;&amp;b' en ( one | two.2 |3 ) 'one' n NOTATION (gif) #IMPLIED>"),
            "DTDNotation \"gif\" \"\" \"viewer\"\nDTDAttlistStart \"b\"\n"
            "DTDAttDefinition \"id\" 2 [] 3 \"\"\nDTDAttDefinition \"ref\" 3 [] 2 \"\"\n"
            "DTDAttDefinition \"refs\" 4 [] 2 \"\"\nDTDAttDefinition \"e\" 5 [] 2 \"\"\n"
            "DTDAttDefinition \"es\" 6 [] 2 \"\"\nDTDAttDefinition \"t\" 7 [] 1 \"x\"\n"
            "DTDAttDefinition \"ts\" 8 [] 2 \"\"\nDTDAttDefinition \"c\" 1 [] 4 \"a&&b\"\n"
            "DTDAttDefinition \"en\" 9 [\"one\",\"two.2\",\"3\"] 1 \"one\"\n"
            "DTDAttDefinition \"n\" 10 [\"gif\"] 2 \"\"\nDTDAttlistEnd\n");
}

TEST_F(ParserDTDTest, FirstEntityAndNotationDeclarationsWin) {
  // Each entity declaration is reported even when ignored, and the second e and lt leave the
  // content at first and <. A notation repeated under the same name isn't reported at all, while N
  // counts as another name.
  EXPECT_EQ(Events("<!DOCTYPE a [<!ENTITY e 'first'><!ENTITY e 'second'><!ENTITY lt 'less'>"
                   "<!NOTATION n SYSTEM 'one'><!NOTATION N PUBLIC 'two'><!NOTATION n SYSTEM 'three'>]><a>&e;&lt;</a>"),
            "DTDStart \"a\" \"\" \"\"\nDTDEntityInternal false \"e\" \"first\"\n"
            "DTDEntityInternal false \"e\" \"second\"\nDTDEntityInternal false \"lt\" \"less\"\n"
            "DTDNotation \"n\" \"\" \"one\"\nDTDNotation \"N\" \"two\" \"\"\nDTDEnd\nDocTypeDecl \"a\" \"\" \"\"\n"
            "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"first<\"\nEndElement \"a\"\n");
  // General and parameter entities are named apart.
  EXPECT_NE(Events("<!DOCTYPE a [<!ENTITY x '1'><!ENTITY % x '<!ELEMENT b ANY>'>%x;]><a>&x;</a>")
                .find("DTDElementStart \"b\" 1\nDTDElementEnd \"b\"\nDTDEnd\nDocTypeDecl \"a\" \"\" \"\"\n"
                      "PreserveSpace \"a\" false\nStartElement \"a\"\nCharData \"1\""),
            std::string::npos);
}

TEST_F(ParserDTDTest, EntityDeclarationsReportTheirKinds) {
  // Public identifiers are reported with their spaces normalised: gif  viewer becomes gif viewer
  // and the outer spaces are trimmed. An internal value resolves character references but leaves
  // general entity references as written, and the last field carries the NDATA notation.
  EXPECT_EQ(SubsetEvents("<!NOTATION gif PUBLIC '-//A//gif  viewer//EN'>"
                         "<!ENTITY % pe 'x'><!ENTITY ref '&#60;&other;'>"
                         "<!ENTITY ext PUBLIC ' -//A//EN ' 'ext.xml'>"
                         "<!ENTITY pic SYSTEM 'pic.gif'\n    NDATA gif>"
                         "<!ENTITY % extpe SYSTEM 'defs.ent' >"),
            "DTDNotation \"gif\" \"-//A//gif viewer//EN\" \"\"\nDTDEntityInternal true \"pe\" \"x\"\n"
            "DTDEntityInternal false \"ref\" \"<&other;\"\n"
            "DTDEntityExternal false \"ext\" \"-//A//EN\" \"ext.xml\" \"\"\n"
            "DTDEntityExternal false \"pic\" \"\" \"pic.gif\" \"gif\"\n"
            "DTDEntityExternal true \"extpe\" \"\" \"defs.ent\" \"\"\n");
}

TEST_F(ParserDTDTest, CommentsAndProcessingInstructionsStandBetweenDeclarations) {
  // Whitespace between declarations yields no events.
  EXPECT_EQ(SubsetEvents(" <!-- c --> <?app data?> "),
            "Comment \" c \"\nProcessingInstruction \"app\" \"data\"\n");
  // The error stands at column 19, just past <?xml once the 13-character prefix is counted.
  EXPECT_EQ(ErrorOf("<!DOCTYPE a [<?xml version='1.0'?>]><a/>"),
            "1:19 The XML declaration must appear before the first element");
}

// Every column counts the 13 characters of <!DOCTYPE a [ that the loop puts before the subset, so
// <!FOO> fails at 14 and junk just past its fourth letter.
TEST_F(ParserDTDTest, RefusesMalformedDeclarationsWithOneErrorAtItsPlace) {
  const struct {
    const char* subset;
    const char* error;  // line:column message
  } cases[] = {
      {"<![INCLUDE[]]>", "1:17 Conditional sections not allowed in internal subset of document type declaration"},
      {"<!FOO>", "1:14 Expected markup declaration, but found: "},
      {"junk ", "1:18 Expected markup declaration, but found: junk"},
      {"<!ENTITY % p '(a'><!ELEMENT a %p;>", "1:1 Parameter-entity text must be properly nested: (a"},
      {"<!ENTITY % p 'b'><!ELEMENT a (%p;)>", "1:44 Parameter entities not allowed in DTD internal subset"},
      {"<!ELEMENT a (b c)>", "1:29 Bad separator in content model: c"},
      {"<!ELEMENT a (b)", "1:29 Expected String: '>'"},
      {"<!ELEMENT a>", "1:25 Whitespace expected at '>'"},
      {"<!ATTLIST a x FOO #IMPLIED>", "1:31 Illegal attribute type: (FOO) in element a"},
      {"<!ATTLIST a x CDATA #DEFAULT>", "1:42 Illegal keyword for attribute default value: DEFAULT"},
      {"<!ATTLIST a x (b|c #IMPLIED>", "1:33 Expected String: '|'"},
      // A "%" in an entity value would be a parameter-entity reference, which the internal
      // subset takes between declarations only; a character reference stands for one.
      {"<!ENTITY e '100%'>", "1:29 Invalid character in entity value: '%'"},
      {"<!ENTITY % p 'x'><!ENTITY % q '%p;'>", "1:45 Invalid character in entity value: '%'"},
      {"<!ENTITY % p 'x'><!ENTITY e '&#37;&p;%p;'>", "1:51 Invalid character in entity value: '%'"},
      {"<!ENTITY e >", "1:25 System identifier missing 'e'"},
      {"<!ENTITY % e SYSTEM 'x' NDATA n>", "1:43 NDATA not allowed in parameter entity declaration"},
      {"<!ENTITY e PUBLIC 'p'>", "1:35 Whitespace expected at '>'"},
      {"<!NOTATION n >", "1:27 External modifier missing: n"},
      {"<!NOTATION n PUBLIC 'a{b'>", "1:39 Invalid PublicID character: '{'"},
      {"<!NOTATION n PUBLIC 'a\tb'>", "1:39 Invalid PublicID character: '\t'"},
      {"%undeclared;", "1:23 Reference to undeclared entity: undeclared"},
  };
  for (const auto& row : cases) {
    // Names the failing row in the test output.
    SCOPED_TRACE(row.subset);
    EXPECT_EQ(ErrorOf("<!DOCTYPE a [" + std::string(row.subset) + "]><a/>"), row.error);
  }
}

}  // namespace
}  // namespace xp
