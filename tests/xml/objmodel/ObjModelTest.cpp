// Loading documents into the object model: the tree built from every kind of event, the
// DTD nodes, repeated and failed loads, and the settings passed on.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "tests/platform/ScratchDirectory.h"
#include "xml/objmodel/XpObjModel.h"

namespace xp {
namespace {

// Converts to the system's narrow encoding so dumps can be compared with plain string literals.
std::string Narrow(const std::u16string& text) { return platform::WideToSystem(text); }

// Codes 0 to 3 print as "", "?", "*" or "+", and any other code as "!"; a "|" follows when the
// relation code is 0, as it is for the members of a choice in the dumps below.
std::string Occurrence(const TXpDTDParticleCodes& codes) {
  static const char* const marks[] = {"", "?", "*", "+"};
  const int32_t occurrence = codes.Occurrence();
  return (occurrence >= 0 && occurrence <= 3 ? marks[occurrence] : "!") + std::string(codes.Relation() == 0 ? "|" : "");
}

/// A node and its subtree in one line: elements as name[attributes](children), text in
/// quotes, "C" before CDATA, "!" before comments, "?" before processing instructions, "&"
/// before entity references; DTD nodes as DOCTYPE name{...}, ELEMENT name/type(model),
/// ATTLIST name{attribute/type/kind=default}, ENTITY, NOTATION and INCLUDE/IGNORE{...}.
std::string Dump(const TXpNode& node);

// A childless node gets no brackets at all, so leaves print bare; otherwise the children are
// dumped space-separated between open and close.
std::string DumpChildren(const TXpNode& node, const char* open, const char* close) {
  if (!node.HasChildNodes()) return "";
  std::string text = open;
  for (int32_t i = 0; i < node.ChildNodes().Length(); ++i) {
    if (i > 0) text += ' ';
    text += Dump(*node.ChildNodes().Item(i));
  }
  return text + close;
}

std::string Dump(const TXpNode& node) {
  const std::string name = Narrow(node.NodeName());
  const std::string value = Narrow(node.NodeValue());
  switch (node.NodeType()) {
    case ELEMENT_NODE: {
      std::string text = name;
      if (node.HasAttributes()) {
        text += '[';
        for (int32_t i = 0; i < node.Attributes()->Length(); ++i) {
          const auto& attribute = static_cast<const TXpAttribute&>(*node.Attributes()->Item(i));
          // An attribute whose Specified() is false, such as a DTD default, is shown with ~= so
          // that it can be told apart from one written in the document.
          text += (i > 0 ? " " : "") + Narrow(attribute.NodeName()) + (attribute.Specified() ? "=" : "~=") +
                  Narrow(attribute.NodeValue());
        }
        text += ']';
      }
      return text + DumpChildren(node, "(", ")");
    }
    case TEXT_NODE: return '"' + value + '"';
    case CDATA_SECTION_NODE: return "C\"" + value + '"';
    case COMMENT_NODE: return "!" + value;
    // A processing instruction with empty data prints as ? and its target only.
    case PROCESSING_INSTRUCTION_NODE: return "?" + name + (value.empty() ? "" : " " + value);
    case ENTITY_REFERENCE_NODE: return "&" + name;
    case DOCUMENT_TYPE_NODE: return "DOCTYPE " + name + DumpChildren(node, "{", "}");
    case DTD_ELEMENT_NODE:
      // The content type is printed as its code; the expected dumps below give 1 for ANY, 2 for
      // EMPTY, 3 for mixed and 4 for element content.
      return "ELEMENT " + name + "/" + std::to_string(static_cast<const TXpDTDElement&>(node).ContentType()) +
             DumpChildren(node, "", "");
    case DTD_ELEMENT_GROUP_NODE:
      // A group's children come first and its own marks after the closing parenthesis, as in "(b|
      // c)*".
      return DumpChildren(node, "(", ")") + Occurrence(static_cast<const TXpDTDElementGroup&>(node));
    case DTD_ELEMENT_CONTENT_NODE: return name + Occurrence(static_cast<const TXpDTDElementContent&>(node));
    case DTD_ATTLIST_NODE: return "ATTLIST " + name + DumpChildren(node, "{", "}");
    case DTD_ATT_DEFINITION_NODE: {
      const auto& definition = static_cast<const TXpDTDAttDefinition&>(node);
      std::string text = name + "/" + std::to_string(definition.AttrType());
      // Enumerated values are joined with | inside parentheses; a null or empty enumeration prints
      // nothing there.
      if (definition.Enumeration() && !definition.Enumeration()->empty()) {
        for (size_t i = 0; i < definition.Enumeration()->size(); ++i)
          text += (i == 0 ? "(" : "|") + Narrow((*definition.Enumeration())[i]);
        text += ")";
      }
      return text + "/" + std::to_string(definition.ValueType()) + (value.empty() ? "" : "=" + value);
    }
    case DTD_ENTITY_NODE: {
      const auto& entity = static_cast<const TXpDTDEntity&>(node);
      // An entity without a system id prints its value after =; otherwise SYSTEM and the id, with
      // NDATA and the notation for an unparsed entity.
      return std::string("ENTITY ") + (entity.IsParameterEntity() ? "% " : "") + name +
             (entity.SystemId().empty() ? "=" + value : " SYSTEM " + Narrow(entity.SystemId())) +
             (entity.NotationName().empty() ? "" : " NDATA " + Narrow(entity.NotationName()));
    }
    case DTD_NOTATION_NODE:
      return "NOTATION " + name + " " + Narrow(static_cast<const TXpDTDNotation&>(node).SystemId());
    case DTD_CONDITIONAL_NODE:
      // Section type 0 prints as INCLUDE and any other value as IGNORE.
      return (static_cast<const TXpDTDConditional&>(node).SectionType() == 0 ? "INCLUDE" : "IGNORE") +
             DumpChildren(node, "{", "}");
    // An unexpected node type prints its number, so a failing expectation shows what was found.
    default: return "?type" + std::to_string(node.NodeType());
  }
}

class ObjModelTest : public platform::ScratchDirectory {
 protected:
  /// Writes `xml` to `name` in the scratch directory and loads it.
  bool Load(const std::string& xml, const std::string& name = "doc.xml") {
    WriteFile(Path(name), xml);
    return model_.LoadSource(Path(name));
  }

  /// The document's children in one line.
  std::string Tree() const { return DumpChildren(*model_.DocumentNode(), "", ""); }

  struct Validation {
    bool valid;
    std::string reports;  ///< each violation as "code:name "
  };
  /// Validates the loaded document, collecting what it reports.
  Validation ValidateLoaded() {
    std::string reports;
    // The handler captures the local reports by reference, so it is removed straight after
    // Validate; otherwise a later validation would write to a variable that no longer exists.
    model_.OnInvalidDocument = [&reports](rt::TObject*, int code, TXpNode* node, bool&) {
      // A report made without a node is listed as nil.
      reports += std::to_string(code) + ":" + Narrow(node != nullptr ? node->NodeName() : u"nil") + " ";
    };
    const bool valid = model_.Validate();
    model_.OnInvalidDocument = nullptr;
    return {valid, reports};
  }

  /// The declarations held by the external-subset node, or "none".
  std::string External() const {
    const TXpDocumentType* docType = model_.DocumentNode()->DocType();
    // Returns none when there is no document type, or when it has no external subset.
    if (docType == nullptr || docType->ExternalDTD() == nullptr) return "none";
    return Dump(*docType->ExternalDTD());
  }

  TXpObjModel model_{nullptr};
};

TEST_F(ObjModelTest, NewComponentHasTheDefaults) {
  EXPECT_EQ(model_.BufferSize(), 8192);
  EXPECT_FALSE(model_.FormattedOutput());
  EXPECT_EQ(model_.IdAttribute(), u"id");
  EXPECT_FALSE(model_.IgnoreCase());
  EXPECT_FALSE(model_.LineBreakCharReplace());
  EXPECT_EQ(model_.LineBreakMode(), lbmDefault);
  EXPECT_TRUE(model_.NormalizeData());
  EXPECT_EQ(model_.OutCharSet(), ceUnknown);
  EXPECT_FALSE(model_.Password().empty());
  EXPECT_FALSE(model_.RaiseErrors());
  EXPECT_EQ(model_.Tag(), 0);
  EXPECT_FALSE(model_.TrackAttributes());
  EXPECT_FALSE(model_.TrackElements());
  EXPECT_EQ(model_.UserName(), "anonymous");
  EXPECT_TRUE(model_.WriteUTF8Signature());
  // A new component has neither an invalid-document nor an entity-resolving handler installed.
  EXPECT_FALSE(model_.OnInvalidDocument);
  EXPECT_FALSE(model_.OnResolveEntity());
  EXPECT_EQ(model_.RootElement(), nullptr);
  EXPECT_FALSE(model_.DocumentNode()->HasChildNodes());
}

// Each setting must read back from the document node or the parser right after it is set, before
// any load.
TEST_F(ObjModelTest, SettingsStoredOnTheDocumentAndTheParserReadBack) {
  model_.SetIgnoreCase(true);
  model_.SetIdAttribute(u"key");
  model_.SetLineBreakMode(lbmLF);
  model_.SetBufferSize(16);
  model_.SetUserName("me");
  EXPECT_TRUE(model_.DocumentNode()->IgnoreCase());
  EXPECT_EQ(model_.DocumentNode()->IdAttribute(), u"key");
  EXPECT_EQ(model_.DocumentNode()->LineBreakMode(), lbmLF);
  EXPECT_EQ(model_.BufferSize(), 16);
  EXPECT_EQ(model_.UserName(), "me");
  // A small read buffer changes nothing in what is loaded.
  ASSERT_TRUE(Load("<r a='1'>text<!--c--></r>"));
  EXPECT_EQ(Tree(), "r[a=1](\"text\" !c)");
}

TEST_F(ObjModelTest, ContentEventsBecomeNodes) {
  // Attributes are expected in document order (b before a), the text trimmed and its runs of
  // spaces collapsed by the default normalisation, and the spaces inside CDATA kept.
  ASSERT_TRUE(Load("<?xml version='1.0'?>\n<?xml-stylesheet href='s.xsl'?><!--before-->\n"
                   "<r b='2' a='1'>  some   text <![CDATA[ raw <x> ]]><e/><?pi data?><!--in--></r>\n<!--after-->"));
  // The XML declaration is a processing instruction too, with its data rebuilt.
  EXPECT_EQ(Tree(),
            "?xml version=\"1.0\" ?xml-stylesheet href='s.xsl' !before "
            "r[b=2 a=1](\"some text\" C\" raw <x> \" e ?pi data !in) !after");
  EXPECT_EQ(model_.RootElement()->NodeName(), u"r");
  // With no encoding declared, the output charset is UTF-8 after the load, and the document's
  // location is the directory that holds the file, not the file path.
  EXPECT_EQ(model_.OutCharSet(), ceUTF8);
  EXPECT_EQ(model_.DocumentNode()->Location(), platform::SystemToWide(dir_));
}

TEST_F(ObjModelTest, DefaultedAttributesAreNotSpecifiedAndRepeatsReplace) {
  ASSERT_TRUE(Load("<!DOCTYPE r [<!ATTLIST r d CDATA 'dv' a CDATA #IMPLIED>]><r a='1'/>"));
  // d is taken from the ATTLIST default and listed after the given a, marked as not specified; the
  // #IMPLIED a adds nothing beyond the given value.
  EXPECT_EQ(Dump(*model_.RootElement()), "r[a=1 d~=dv]");
}

TEST_F(ObjModelTest, InternalSubsetBecomesTheDocumentTypeNode) {
  ASSERT_TRUE(Load("<!DOCTYPE r [\n"
                   "<!ELEMENT r (a,(b|c)*,d?)+>\n"
                   "<!ELEMENT a (#PCDATA|b)*>\n"
                   "<!ELEMENT b EMPTY>\n"
                   "<!ELEMENT c ANY>\n"
                   "<!ATTLIST r x (on|off) 'on' y CDATA #FIXED 'f' z ID #REQUIRED>\n"
                   "<!ENTITY e 'text'>\n"
                   "<!ENTITY % p 'param'>\n"
                   "<!NOTATION n SYSTEM 'viewer'>\n"
                   "<!ENTITY u SYSTEM 'u.bin' NDATA n>\n"
                   "]><r z='1'><a>&e;</a><d/></r>"))
      << model_.ErrorList().Text();
  // The default of x and the fixed y are added to r as not specified; in a's mixed model every
  // particle, the last one included, carries the choice mark, unlike c at the end of r's choice
  // group.
  EXPECT_EQ(Tree(),
            "DOCTYPE r{ELEMENT r/4(a (b| c)* d?)+ ELEMENT a/3(#PCDATA| b|)* ELEMENT b/2 ELEMENT c/1 "
            "ATTLIST r{x/9(on|off)/1=on y/1/4=f z/2/3} ENTITY e=text ENTITY % p=param NOTATION n viewer "
            "ENTITY u SYSTEM u.bin NDATA n} "
            "r[z=1 x~=on y~=f](a(\"text\") d)");
  // Without a SYSTEM identifier there is no external-subset node.
  EXPECT_EQ(External(), "none");
  // Defining attributes leaves the last ID attribute's name as the document's.
  EXPECT_EQ(model_.IdAttribute(), u"z");
}

TEST_F(ObjModelTest, ExternalSubsetHangsFromTheDocumentTypeNode) {
  WriteFile(Path("ext.dtd"), "<!ELEMENT r (a)>\n<![INCLUDE[<!ELEMENT a EMPTY>]]>\n<![IGNORE[<!ELEMENT x ANY>]]>");
  ASSERT_TRUE(Load("<!DOCTYPE r SYSTEM 'ext.dtd' [<!ENTITY e 'v'>]><r><a/></r>")) << model_.ErrorList().Text();
  // The internal subset's entity stays on the document type node, while the external declarations
  // go to a separate node.
  EXPECT_EQ(Tree(), "DOCTYPE r{ENTITY e=v} r(a)");
  // The text of an ignored section is reported as character data, and kept.
  EXPECT_EQ(External(), "DOCTYPE ext.dtd{ELEMENT r/4(a) INCLUDE{ELEMENT a/2} IGNORE{\"<!ELEMENT x ANY>]]>\"}}");
  // The external node is marked as an external subset located in the scratch directory, and has no
  // parent: it is reached only through ExternalDTD.
  const TXpDocumentType& external = *model_.DocumentNode()->DocType()->ExternalDTD();
  EXPECT_TRUE(external.IsExternalSubset());
  EXPECT_EQ(external.BaseLocation(), platform::SystemToWide(dir_));
  EXPECT_EQ(external.ParentNode(), nullptr);
  // Validation succeeds although r and a are declared only in the external node, so it reads
  // declarations from there too.
  EXPECT_TRUE(model_.Validate());
}

TEST_F(ObjModelTest, OnDTDExternalMayRedirectTheExternalSubset) {
  WriteFile(Path("other.dtd"), "<!ELEMENT r EMPTY>");
  std::u16string asked;
  // The handler gets the system identifier by reference and may rewrite it; the file it names is
  // loaded, and the external node takes its name.
  model_.OnDTDExternal = [&](rt::TObject* owner, std::u16string& file) {
    EXPECT_EQ(owner, &model_);
    asked = file;
    file = u"other.dtd";
  };
  ASSERT_TRUE(Load("<!DOCTYPE r SYSTEM 'missing.dtd'><r/>")) << model_.ErrorList().Text();
  EXPECT_EQ(asked, u"missing.dtd");
  EXPECT_EQ(External(), "DOCTYPE other.dtd{ELEMENT r/2}");
}

// A modular DTD: a main file and modules in a folder of their own, one of them referenced
// from a conditional section of another.
TEST_F(ObjModelTest, ExternalParameterEntitiesStayWhereTheyWereReferenced) {
  ASSERT_TRUE(platform::CreateDirectories(Path("mods")));
  WriteFile(Path("main.dtd"),
            "<!ELEMENT r (a, b+, c)>\n<!ENTITY % blocks SYSTEM 'mods/blocks.mod'>\n%blocks;\n"
            "<!ATTLIST a x CDATA #REQUIRED>");
  WriteFile(Path("mods\\blocks.mod"),
            "<!ELEMENT a EMPTY>\n<!ATTLIST a x CDATA #IMPLIED>\n<!ENTITY % inline SYSTEM 'inline.mod'>\n"
            "<![INCLUDE[ %inline; ]]>");
  WriteFile(Path("mods\\inline.mod"), "<!ELEMENT b (#PCDATA)>\n<!ELEMENT c EMPTY>");
  ASSERT_TRUE(Load("<!DOCTYPE r SYSTEM 'main.dtd'><r><a/><b>t</b><b/><c/></r>")) << model_.ErrorList().Text();
  // Each external parameter entity's declarations form a DOCTYPE node, named by its system id, at
  // the place of the reference, so inline.mod sits inside the INCLUDE section that referenced it
  // and blocks.mod comes before main.dtd's own ATTLIST.
  EXPECT_EQ(External(),
            "DOCTYPE main.dtd{ELEMENT r/4(a b+ c) ENTITY % blocks SYSTEM mods/blocks.mod "
            "DOCTYPE mods/blocks.mod{ELEMENT a/2 ATTLIST a{x/1/2} ENTITY % inline SYSTEM inline.mod "
            "INCLUDE{DOCTYPE inline.mod{ELEMENT b/3(#PCDATA|) ELEMENT c/2}}} ATTLIST a{x/1/3}}");
  // The module's definition of x came first and binds: x is not required.
  const Validation validation = ValidateLoaded();
  EXPECT_TRUE(validation.valid);
  // No report comes, even though main.dtd's later ATTLIST makes x #REQUIRED and the document's a
  // has no x.
  EXPECT_EQ(validation.reports, "");
}

// Comments anywhere in an install script take no part in its validation.
TEST_F(ObjModelTest, InstallScriptWithCommentsValidates) {
  ASSERT_TRUE(Load("<!DOCTYPE install [<!ELEMENT install (copy|successmsg)*>\n"
                   "<!ELEMENT copy (file?, to)><!ELEMENT file (#PCDATA)><!ELEMENT to (#PCDATA)>\n"
                   "<!ELEMENT successmsg (#PCDATA)>]>\n"
                   "<install><!-- files --><copy><!-- which --><file>a</file><to>b</to></copy>\n"
                   "<copy><!-- none --><to>c</to></copy><successmsg>Done</successmsg><!-- end --></install>"))
      << model_.ErrorList().Text();
  // Comments between the children of install and copy must not count against (copy|successmsg)* or
  // (file?, to).
  EXPECT_TRUE(model_.Validate());
}

// Character data where the DTD allows none stays in the tree, for validation to report:
// in element content the parent gets 9, an EMPTY element 6. Whitespace there is dropped.
TEST_F(ObjModelTest, CharacterDataInElementContentIsKeptForValidation) {
  ASSERT_TRUE(Load("<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a EMPTY>]>\n"
                   "<r>\n  <a><![CDATA[x]]></a>\n  &#59;</r>"))
      << model_.ErrorList().Text();
  // The CDATA inside the EMPTY a and the semicolon from &#59; in r are kept, while the
  // whitespace-only text between r's children is gone.
  EXPECT_EQ(Dump(*model_.RootElement()), "r(a(C\"x\") \";\")");
  const Validation validation = ValidateLoaded();
  EXPECT_FALSE(validation.valid);
  // Reports come in tree order: the parent r first, then a.
  EXPECT_EQ(validation.reports, "9:r 6:a ");
}

// Whitespace is dropped by the element type's first declaration, the one validation reads.
TEST_F(ObjModelTest, WhitespaceFollowsTheFirstElementDeclaration) {
  // Normalisation is off so that whitespace text stays visible: r's first declaration, ANY, keeps
  // the spaces around a, and a's first, (b)*, drops the one inside it.
  model_.SetNormalizeData(false);
  ASSERT_TRUE(Load("<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT r (a)*><!ELEMENT a (b)*><!ELEMENT a ANY>]>"
                   "<r> <a> </a> </r>"))
      << model_.ErrorList().Text();
  EXPECT_EQ(Dump(*model_.RootElement()), "r(\" \" a \" \")");
}

TEST_F(ObjModelTest, UnparsedEntityReferenceBecomesAnEntityReferenceNode) {
  ASSERT_TRUE(Load("<!DOCTYPE r [<!NOTATION n SYSTEM 'v'><!ENTITY u SYSTEM 'u.bin' NDATA n>"
                   "<!ATTLIST r f ENTITY #IMPLIED>]><r f='u'><a/>&u;</r>"))
      << model_.ErrorList().Text();
  // The reference to the unparsed entity u stays in the tree as an entity reference node beside a,
  // and the ENTITY attribute f holds just the name.
  EXPECT_EQ(Dump(*model_.RootElement()), "r[f=u](a &u)");
}

TEST_F(ObjModelTest, OnResolveEntityIsTheParsersToo) {
  WriteFile(Path("real.ent"), "resolved");
  // The handler sees the entity's name and system id and sets value to the file to read instead;
  // the resolved text shows that the parser uses it.
  model_.SetOnResolveEntity([this](rt::TObject*, const std::u16string& name, const std::u16string&,
                                   const std::u16string& systemId, std::u16string& value) {
    EXPECT_EQ(name, u"e");
    EXPECT_EQ(systemId, u"wanted.ent");
    value = platform::SystemToWide(Path("real.ent"));
  });
  ASSERT_TRUE(Load("<!DOCTYPE r [<!ENTITY e SYSTEM 'wanted.ent'>]><r>&e;</r>")) << model_.ErrorList().Text();
  EXPECT_EQ(Dump(*model_.RootElement()), "r(\"resolved\")");
}

TEST_F(ObjModelTest, LaterLoadsReplaceTheTreeAndAddStyleSheets) {
  TXpDocument* document = model_.DocumentNode();
  ASSERT_TRUE(Load("<?xml-stylesheet a?><first/>"));
  // Holding a reference keeps the first root element alive after the next load clears the tree.
  TXpNodeRef<TXpNode> kept = TXpNodeRef<TXpNode>::Share(model_.RootElement());
  ASSERT_TRUE(Load("<?xml-stylesheet b?><?other?><!DOCTYPE second><second/>"));
  // The document node is the same object across loads; only its children are replaced.
  EXPECT_EQ(model_.DocumentNode(), document);
  EXPECT_EQ(Tree(), "?xml-stylesheet b ?other DOCTYPE second second");
  // A node of the first load held elsewhere lives on, outside the tree.
  EXPECT_EQ(kept->NodeName(), u"first");
  // Style sheets add up across loads: each load appends its own xml-stylesheet instructions, and
  // ?other is not counted.
  ASSERT_EQ(model_.StyleSheets().Length(), 2);
  EXPECT_EQ(model_.StyleSheets().Item(0)->NodeValue(), u"a");
  EXPECT_EQ(model_.StyleSheets().Item(1)->NodeValue(), u"b");
}

TEST_F(ObjModelTest, StyleSheetTargetFollowsIgnoreCase) {
  model_.SetIgnoreCase(true);
  // With IgnoreCase on, the stylesheet target is matched regardless of case.
  ASSERT_TRUE(Load("<?XML-Stylesheet a?><r/>"));
  EXPECT_EQ(model_.StyleSheets().Length(), 1);
}

TEST_F(ObjModelTest, FailedLoadLeavesAnEmptyDocumentAndTheErrorLines) {
  ASSERT_TRUE(Load("<ok/>"));
  EXPECT_FALSE(Load("<!DOCTYPE r [<!ELEMENT r ANY>]><r a='1'><b>\n</c></r>", "bad.xml"));
  // Only one error line is kept, giving the file, the line and the column, followed by the
  // mismatch message.
  ASSERT_EQ(model_.ErrorList().Count(), 1);
  EXPECT_EQ(model_.ErrorList()[0],
            "File: " + Path("bad.xml") +
                ". Line: 2 Col: 4 Error: Mismatched end tag: Start tag = \"b\" End tag = \"c\"");
  // The failed load leaves no children at all, not even the DOCTYPE parsed before the error, and
  // the previous tree is gone too.
  EXPECT_FALSE(model_.DocumentNode()->HasChildNodes());
  EXPECT_EQ(model_.RootElement(), nullptr);
  // Validation of the empty document reports that it has no document type.
  int code = 0;
  model_.OnInvalidDocument = [&code](rt::TObject*, int wCode, TXpNode*, bool&) { code = wCode; };
  EXPECT_FALSE(model_.Validate());
  EXPECT_EQ(code, vcNoDocType);
  // The next load starts afresh.
  ASSERT_TRUE(Load("<ok/>"));
  // The error list is cleared at the start of each load.
  EXPECT_EQ(model_.ErrorList().Count(), 0);
  EXPECT_EQ(Tree(), "ok");
}

TEST_F(ObjModelTest, RaiseErrorsRaisesAfterTheCleanUp) {
  model_.SetRaiseErrors(true);
  WriteFile(Path("bad.xml"), "<r a='1' b='2'><x>");
  // The exception comes only after the error is listed and the tree emptied, so a caller that
  // catches it sees both.
  EXPECT_THROW(model_.LoadSource(Path("bad.xml")), EXpParserError);
  EXPECT_EQ(model_.ErrorList().Count(), 1);
  EXPECT_FALSE(model_.DocumentNode()->HasChildNodes());
}

TEST_F(ObjModelTest, TreeFailureLeavesOneErrorLineAndNoTree) {
  // The tree refusing a node, here on behalf of a handler, fails the load like a parse error.
  model_.OnPreserveSpace = [](rt::TObject*, const std::u16string& name, bool&) {
    if (name == u"b") throw TXpDOMException(INVALID_CHARACTER_ERR);
  };
  EXPECT_FALSE(Load("<r a='1'>\n<a/><b x='2'><c/></b></r>"));
  ASSERT_EQ(model_.ErrorList().Count(), 1);
  EXPECT_EQ(model_.ErrorList()[0],
            "File: " + Path("doc.xml") + ". Line: 2 Col: 13 Error: The document tree cannot hold this node (DOM error 5)");
  EXPECT_FALSE(model_.DocumentNode()->HasChildNodes());
  model_.SetRaiseErrors(true);
  // With RaiseErrors on, the DOM exception itself propagates rather than a parser error, again
  // after the list and the tree are settled.
  EXPECT_THROW(Load("<r><b/></r>"), TXpDOMException);
  EXPECT_EQ(model_.ErrorList().Count(), 1);
  EXPECT_FALSE(model_.DocumentNode()->HasChildNodes());
}

TEST_F(ObjModelTest, CheckSourceReadsAsLoadSourceDoesAndBuildsOnlyTheDocumentType) {
  WriteFile(Path("ext.dtd"), "<!ENTITY outside 'o'>");
  const char* const documents[] = {
      "<!DOCTYPE r SYSTEM 'ext.dtd' [<!ENTITY e 'x'>]><r a='&e;'>&e;&outside;<![CDATA[c]]><!--c--><?p d?></r>",
      "<r><b></r>",
      "<r a='1' a='2'/>",
      "<r>&undeclared;</r>",
      "<r><!-- a -- b --></r>",
      "<r/><after/>",
      "<r>\xC3</r>",
      "<!DOCTYPE r SYSTEM 'missing.dtd'><r/>",
  };
  // Collects every error line, so a check's messages can be compared with those of the load.
  const auto errorLines = [this] {
    std::string lines;
    for (int i = 0; i < model_.ErrorList().Count(); ++i) lines += model_.ErrorList()[i] + "\n";
    return lines;
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    WriteFile(Path("doc.xml"), document);
    const bool loaded = model_.LoadSource(Path("doc.xml"));
    const std::string loadErrors = errorLines();
    // CheckSource must succeed or fail as LoadSource did on the same file and leave the same error
    // lines, while building no content.
    EXPECT_EQ(model_.CheckSource(Path("doc.xml")), loaded);
    EXPECT_EQ(errorLines(), loadErrors);
    EXPECT_EQ(model_.RootElement(), nullptr);
  }
  // The document type is built; the content's handlers are back for the next load, also
  // after a check that raised.
  WriteFile(Path("doc.xml"), documents[0]);
  ASSERT_TRUE(model_.CheckSource(Path("doc.xml")));
  // After a successful check, only the document type, with its internal and external declarations,
  // is in the tree.
  EXPECT_EQ(Tree(), "DOCTYPE r{ENTITY e=x}");
  EXPECT_EQ(External(), "DOCTYPE ext.dtd{ENTITY outside=o}");
  model_.SetRaiseErrors(true);
  WriteFile(Path("bad.xml"), documents[1]);
  // The raising check must still restore the content handlers, which the full load after it shows
  // by building the whole tree.
  EXPECT_THROW(model_.CheckSource(Path("bad.xml")), EXpParserError);
  ASSERT_TRUE(model_.LoadSource(Path("doc.xml")));
  // e is expanded in the attribute and in the text, outside comes from the external subset, and
  // the adjacent expansions make a single text node.
  EXPECT_EQ(Dump(*model_.RootElement()), "r[a=x](\"xo\" C\"c\" !c ?p d)");
}

TEST_F(ObjModelTest, MissingFileIsListed) {
  const std::string missing = Path("missing.xml");
  EXPECT_FALSE(model_.LoadSource(missing));
  ASSERT_GE(model_.ErrorList().Count(), 1);
  // Only the last line is checked: it names the missing file, and any lines before it are left
  // unchecked.
  EXPECT_EQ(model_.ErrorList()[model_.ErrorList().Count() - 1], "File " + missing + " could not be found");
  model_.SetRaiseErrors(true);
  // With RaiseErrors on, a missing file raises EXpParserError, just as a parse error does.
  EXPECT_THROW(model_.LoadSource(missing), EXpParserError);
}

TEST_F(ObjModelTest, TrackedNamesAreSortedAndListedOnce) {
  ASSERT_TRUE(Load("<r b='1'><B a='2'/><r/></r>"));
  // No names are collected while tracking is off.
  EXPECT_EQ(model_.ElementNames().Count(), 0);
  model_.SetTrackElements(true);
  model_.SetTrackAttributes(true);
  ASSERT_TRUE(Load("<r b='1'><B a='2'/><r/><c A='3'/></r>"));
  // Names are sorted and each is listed once: r appears twice but is listed once, and A is not
  // listed beside a, so duplicates are found regardless of case.
  EXPECT_EQ(model_.ElementNames().Text(), "B\r\nc\r\nr\r\n");
  EXPECT_EQ(model_.AttributeNames().Text(), "a\r\nb\r\n");
  ASSERT_TRUE(Load("<z/>"));
  // The lists are not cleared between loads: z is added to the names from the previous load.
  EXPECT_EQ(model_.ElementNames().Text(), "B\r\nc\r\nr\r\nz\r\n");
}

TEST_F(ObjModelTest, PreserveSpaceIsForcedForXslTextAndAskedOtherwise) {
  std::vector<std::string> asked;
  model_.OnPreserveSpace = [&asked](rt::TObject* owner, const std::u16string& name, bool& preserve) {
    EXPECT_NE(owner, nullptr);
    asked.push_back(Narrow(name));
    if (name == u"keep") preserve = true;
  };
  // xsl:text keeps its spaces without the handler being asked; r, keep and drop are asked in
  // document order, and drop's text is normalised to d.
  ASSERT_TRUE(Load("<r><keep>  a  b  </keep><xsl:text>  c  </xsl:text><drop>  d  </drop></r>"));
  EXPECT_EQ(Dump(*model_.RootElement()), "r(keep(\"  a  b  \") xsl:text(\"  c  \") drop(\"d\"))");
  EXPECT_EQ(asked, (std::vector<std::string>{"r", "keep", "drop"}));
}

TEST_F(ObjModelTest, NormalizeDataIsHandedToTheParser) {
  model_.SetNormalizeData(false);
  ASSERT_TRUE(Load("<r> a  b </r>"));
  // With normalisation off, leading, trailing and doubled spaces all survive.
  EXPECT_EQ(Tree(), "r(\" a  b \")");
}

TEST_F(ObjModelTest, ValidateUsesTheParsersStandaloneFacts) {
  WriteFile(Path("e.ent"), "x");
  std::vector<int> codes;
  model_.OnInvalidDocument = [&codes](rt::TObject* owner, int code, TXpNode*, bool&) {
    EXPECT_NE(owner, nullptr);
    codes.push_back(code);
  };
  ASSERT_TRUE(Load("<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ELEMENT r (#PCDATA)>"
                   "<!ENTITY e SYSTEM 'e.ent'>]><r>&e;</r>"))
      << model_.ErrorList().Text();
  // A reference to an external entity in a document declared standalone is reported once, as
  // vcStandaloneExternal, though the load itself succeeded.
  EXPECT_FALSE(model_.Validate());
  EXPECT_EQ(codes, std::vector<int>{vcStandaloneExternal});
  codes.clear();
  // Without the external entity, the same standalone declaration validates with no report.
  ASSERT_TRUE(Load("<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ELEMENT r (#PCDATA)>]><r>x</r>"));
  EXPECT_TRUE(model_.Validate());
  EXPECT_TRUE(codes.empty());
}

TEST_F(ObjModelTest, StandaloneIsTheDocumentsOwnDeclaration) {
  // The external subset's text declaration cannot speak for the document: a standalone
  // declaration in it is not well-formed.
  const char* declarations = "<!ELEMENT r (#PCDATA)><!ENTITY e SYSTEM 'e.ent'>";
  WriteFile(Path("ext.dtd"), std::string("<?xml version='1.0' encoding='UTF-8' standalone='no'?>") + declarations);
  WriteFile(Path("e.ent"), "x");
  EXPECT_FALSE(Load("<?xml version='1.0' standalone='yes'?><!DOCTYPE r SYSTEM 'ext.dtd'><r>&e;</r>"));
  // The load fails at the standalone attribute of the text declaration, where the parser expects
  // ?> instead.
  EXPECT_NE(model_.ErrorList().Text().find("Expected String: '?>'"), std::string::npos) << model_.ErrorList().Text();

  WriteFile(Path("ext.dtd"), std::string("<?xml version='1.0' encoding='UTF-8'?>") + declarations);
  std::vector<int> codes;
  model_.OnInvalidDocument = [&codes](rt::TObject*, int code, TXpNode*, bool&) { codes.push_back(code); };
  // Without that attribute the subset loads, and the document's own standalone='yes' still makes
  // validation report the external entity.
  ASSERT_TRUE(Load("<?xml version='1.0' standalone='yes'?><!DOCTYPE r SYSTEM 'ext.dtd'><r>&e;</r>"))
      << model_.ErrorList().Text();
  EXPECT_FALSE(model_.Validate());
  EXPECT_EQ(codes, std::vector<int>{vcStandaloneExternal});
}

}  // namespace
}  // namespace xp
