// Validation of document trees against their DTD node trees: the codes, their order, stopping,
// and the content-model reading.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "DtdTreeBuilder.h"
#include "platform/CodePage.h"
#include "xml/base/XpDTDCodes.h"
#include "xml/objmodel/XpContentModel.h"
#include "xml/objmodel/XpValidator.h"

namespace xp::test {
namespace {

class ValidatorTest : public ::testing::Test {
 protected:
  /// Validates and answers the reports as "code:node" pairs separated by spaces, the node
  /// named by its NodeName or "nil".
  std::string Validate(TXpStandaloneFacts facts = {}) {
    reports_.clear();
    // valid_ keeps the result of ValidateDocument so tests can check it beside the report string;
    // reports_ is cleared first, so a test that validates more than once sees only the latest
    // call's reports.
    valid_ = ValidateDocument(tree_.Document(), facts, &owner_, onInvalid_);
    return reports_;
  }

  /// The handler sets bStop on the report numbered `count` (from 1).
  void StopAtReport(int count) { stopAt_ = count; }

  // Each table-driven test assigns a fresh DtdTreeBuilder here per case, so declarations and
  // elements from one case never reach the next.
  DtdTreeBuilder tree_;
  rt::TObject owner_;
  std::string reports_;
  bool valid_ = true;
  int stopAt_ = 0;
  int seen_ = 0;
  // The handler checks that the owner given to ValidateDocument comes back unchanged and that
  // bStop arrives false on every call. It sets bStop when the running count equals stopAt_; with
  // StopAtReport(1) the first report makes seen_ 1 and stops the walk, while the default stopAt_
  // of 0 is never reached because seen_ is at least 1 after the increment.
  TXpInvalidDocumentEvent onInvalid_ = [this](rt::TObject* oOwner, int wCode, TXpNode* oNode, bool& bStop) {
    EXPECT_EQ(oOwner, &owner_);
    EXPECT_FALSE(bStop);
    // The separator goes only between pairs, so an empty string means no report at all.
    if (!reports_.empty()) reports_ += ' ';
    reports_ += std::to_string(wCode) + ':' + (oNode != nullptr ? platform::WideToSystem(oNode->NodeName()) : "nil");
    bStop = ++seen_ == stopAt_;
  };
};

// Without a DOCTYPE only the document-level code 1 appears; the root r is not also reported as
// undeclared.
TEST_F(ValidatorTest, DocumentWithoutDocTypeReportsOnlyCode1) {
  tree_.Add(u"r");
  EXPECT_EQ(Validate(), "1:nil");
  EXPECT_FALSE(valid_);
}

// Code 3, with no node, is expected when the DOCTYPE is present but the document has no root
// element.
TEST_F(ValidatorTest, DocumentWithoutRootReportsCode3) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  EXPECT_EQ(Validate(), "3:nil");
  EXPECT_FALSE(valid_);
}

TEST_F(ValidatorTest, ValidDocumentReportsNothing) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"(a,b*)");
  tree_.Element(u"a", u"(#PCDATA)");
  tree_.Element(u"b", u"EMPTY");
  tree_.Attlist(u"b", {{.name = u"k", .valueType = dvRequired}});
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"a b b");
  // The #text child satisfies a's (#PCDATA), and both b elements carry the required k, so nothing
  // should be reported.
  tree_.AddChildren(*root.ChildNodes().Item(0), u"#text");
  tree_.SetAttribute(static_cast<TXpElement&>(*root.ChildNodes().Item(1)), u"k", u"1");
  tree_.SetAttribute(static_cast<TXpElement&>(*root.ChildNodes().Item(2)), u"k", u"2");
  EXPECT_EQ(Validate(), "");
  EXPECT_TRUE(valid_);
}

// The name mismatch is reported at document level with no node (4), then the walk still reaches b
// and reports it undeclared (5).
TEST_F(ValidatorTest, RootNameMismatchStillWalksTheTree) {
  tree_.DocType(u"a");
  tree_.Add(u"b");
  EXPECT_EQ(Validate(), "4:nil 5:b");
  EXPECT_FALSE(valid_);
}

// Code 14 needs both facts together; either one alone gives no report.
TEST_F(ValidatorTest, StandaloneWithExternalEntityNeedsBothFacts) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.Add(u"r");
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = false}), "");
  EXPECT_EQ(Validate({.declaredStandalone = false, .referredToExternal = true}), "");
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = true}), "14:nil");
  EXPECT_FALSE(valid_);
}

// The expected order shows a depth-first walk in document order: a's child b comes before r's
// later child c.
TEST_F(ValidatorTest, UndeclaredElementsAreReportedAndTheirChildrenExamined) {
  tree_.DocType(u"r");
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(tree_.Add(u"a", &root), u"b");
  tree_.AddChildren(root, u"c");
  EXPECT_EQ(Validate(), "5:r 5:a 5:b 5:c");
}

// SetIgnoreCase(true) has no effect here. The root r fails to match the DOCTYPE R (4), counts as
// undeclared (5), and its attribute x draws 10, because no ATTLIST names r.
TEST_F(ValidatorTest, NamesCompareExactlyWhateverIgnoreCaseSays) {
  tree_.Document().SetIgnoreCase(true);
  tree_.DocType(u"R");
  tree_.Element(u"R", u"EMPTY");
  tree_.Attlist(u"R", {{.name = u"x"}});
  tree_.SetAttribute(tree_.Add(u"r"), u"x", u"1");
  EXPECT_EQ(Validate(), "4:nil 5:r 10:r");
}

// Within one element, the attribute reports (15 undeclared, 12 value not in the enumeration, 11
// fixed value changed) come before the element's missing required attribute (13) and then its
// content model (8, since a is missing). The enumeration check is case-sensitive, so ON does not
// match on.
TEST_F(ValidatorTest, ReportsWithinOneElementComeInTheFixedOrder) {
  tree_.DocType(u"e");
  tree_.Element(u"e", u"(a)");
  tree_.Attlist(u"e", {{.name = u"x", .attrType = atEnumeration, .enumeration = {u"on", u"off"}},
                       {.name = u"y", .valueType = dvFixed, .value = u"fixed"},
                       {.name = u"z", .valueType = dvRequired}});
  TXpElement& root = tree_.Add(u"e");
  tree_.SetAttribute(root, u"w", u"1");
  tree_.SetAttribute(root, u"x", u"ON");
  tree_.SetAttribute(root, u"y", u"other");
  EXPECT_EQ(Validate(), "15:w 12:x 11:y 13:e 8:e");
}

TEST_F(ValidatorTest, AttributeChecks) {
  struct Case {
    const char* what;
    std::vector<AttDef> attlist;  // the root's ATTLIST; none when empty
    std::u16string name, value;   // the root's one attribute; none when the name is empty
    bool specified;
    std::string reports;
  };
  // A report of 10 names the element, while 11, 12 and 15 name the attribute. The "fixed
  // enumeration" row expects no report even though w differs from the fixed v.
  const Case cases[] = {
      {"no attlist: one report for the element", {}, u"a", u"1", true, "10:r"},
      {"required, element without attributes", {{.name = u"k", .valueType = dvRequired}}, u"", u"", true, "13:r"},
      {"required present", {{.name = u"k", .valueType = dvRequired}}, u"k", u"", true, ""},
      {"enumeration is case-sensitive", {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"yes"}}}, u"k", u"Yes",
       true, "12:k"},
      {"enumeration listed", {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"no", u"yes"}}}, u"k", u"yes", true,
       ""},
      {"notation not listed", {{.name = u"k", .attrType = atNOTATION, .enumeration = {u"gif"}}}, u"k", u"png", true, "12:k"},
      {"defaulted fixed value", {{.name = u"k", .valueType = dvFixed, .value = u"v"}}, u"k", u"v", false, ""},
      {"fixed value changed", {{.name = u"k", .valueType = dvFixed, .value = u"v"}}, u"k", u"w", true, "11:k"},
      {"fixed enumeration is only an enumeration",
       {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"v", u"w"}, .valueType = dvFixed, .value = u"v"}}, u"k", u"w",
       true, ""},
      {"undeclared attribute", {{.name = u"k"}}, u"K", u"1", true, "15:K"},
      {"the first definition of a name binds",
       {{.name = u"k", .valueType = dvFixed, .value = u"v"}, {.name = u"k"}}, u"k", u"w", true, "11:k"},
      {"the first enumeration binds",
       {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"a"}}, {.name = u"k", .attrType = atEnumeration, .enumeration = {u"b"}}},
       u"k", u"b", true, "12:k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_ = DtdTreeBuilder();
    tree_.DocType(u"r");
    tree_.Element(u"r", u"EMPTY");
    if (!c.attlist.empty()) tree_.Attlist(u"r", c.attlist);
    TXpElement& root = tree_.Add(u"r");
    // Passing specified as false models a value filled in from the default; the "defaulted fixed
    // value" row uses it.
    if (!c.name.empty()) tree_.SetAttribute(root, c.name, c.value, c.specified);
    EXPECT_EQ(Validate(), c.reports);
    // In every row the result is false exactly when some report was expected.
    EXPECT_EQ(valid_, c.reports.empty());
  }
}

// Attributes are bound by name at their first definition across all ATTLISTs, in tree order: the
// internal subset, then the module nested in it, then the external subset. a is first defined as
// optional, so its later required definition has no effect. b is fixed to "2" by the second
// ATTLIST, so b="1" gives 11. c is first defined as required in the module and d as required in
// the external subset, so each gives a 13 on r. e is undeclared and gives 15.
TEST_F(ValidatorTest, EveryAttlistCountsAndTheFirstDefinitionOfAnAttributeBinds) {
  TXpDocumentType& internal = tree_.DocType(u"r");
  TXpDocumentType& external = tree_.ExternalDTD();
  tree_.Element(u"r", u"EMPTY");
  tree_.Attlist(u"r", {{.name = u"a"}});
  tree_.Attlist(u"r", {{.name = u"a", .valueType = dvRequired}, {.name = u"b", .valueType = dvFixed, .value = u"2"}});
  // An external parameter entity's declarations, where its reference stood.
  TXpNodeRef<TXpDocumentType> module = tree_.Document().CreateDocumentType(u"m.mod", true);
  // Appending the module inside the internal subset puts its ATTLIST after the two internal ones
  // and before the external one.
  internal.AppendChild(module.Get());
  tree_.Attlist(u"r", {{.name = u"b"}, {.name = u"c", .valueType = dvRequired}}, module.Get());
  tree_.Attlist(u"r", {{.name = u"c"}, {.name = u"d", .valueType = dvRequired}}, &external);
  TXpElement& root = tree_.Add(u"r");
  tree_.SetAttribute(root, u"b", u"1");
  tree_.SetAttribute(root, u"e", u"1");
  EXPECT_EQ(Validate(), "11:b 15:e 13:r 13:r");
}

// An ATTLIST with no definitions still changes the report: the attribute gets 15 rather than the
// per-element 10.
TEST_F(ValidatorTest, AttlistWithoutDefinitionsLeavesEachAttributeUndeclared) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.Attlist(u"r", {});
  tree_.SetAttribute(tree_.Add(u"r"), u"a", u"1");
  EXPECT_EQ(Validate(), "15:a");
}

// The declaration of r inside an INCLUDE section and the declaration of a in the external subset
// are both found. The comment child is allowed under ANY but not under b's internal EMPTY, hence
// 6:b.
TEST_F(ValidatorTest, DeclarationsAreFoundInConditionalSectionsAndTheExternalSubset) {
  TXpDocumentType& internal = tree_.DocType(u"r");
  TXpDocumentType& external = tree_.ExternalDTD();
  TXpNodeRef<TXpDTDConditional> section = internal.CreateConditional(csInclude);
  internal.AppendChild(section.Get());
  tree_.Element(u"r", u"(a,b)", section.Get());
  tree_.Element(u"a", u"ANY", &external);
  // The internal declaration of b wins over the external one.
  tree_.Element(u"b", u"EMPTY");
  tree_.Element(u"b", u"ANY", &external);
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"a b");
  tree_.AddChildren(*root.ChildNodes().Item(0), u"!");
  tree_.AddChildren(*root.ChildNodes().Item(1), u"!");
  EXPECT_EQ(Validate(), "6:b");
}

// A comment alone makes an EMPTY element not empty.
TEST_F(ValidatorTest, EmptyElementWithACommentIsNotEmpty) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.AddChildren(tree_.Add(u"r"), u"!");
  EXPECT_EQ(Validate(), "6:r");
}

// Mixed content checks only that each child name is listed: order and repetition of a pass, text
// passes, and x, though declared, draws 7.
TEST_F(ValidatorTest, MixedContentChecksNamesOnly) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"(#PCDATA|a)*");
  tree_.Element(u"a", u"EMPTY");
  tree_.Element(u"x", u"EMPTY");
  tree_.AddChildren(tree_.Add(u"r"), u"#text a x ! a #text");
  EXPECT_EQ(Validate(), "7:x");
}

// Each row validates <r> with the model given and the children listed (a, b, c, d, v and x
// are declared EMPTY; "!" is a comment, "?" a processing instruction, "#text" text,
// "#space" whitespace text, "#cdata" a CDATA section).
TEST_F(ValidatorTest, ContentModels) {
  struct Case {
    std::u16string model;
    std::u16string children;
    std::string reports;
  };
  // Codes 7 name the child that is passed over, while 8 and 9 always name r.
  const Case cases[] = {
      {u"(a,b)", u"a b", ""},
      {u"(a,b)", u"! a ! b ?", ""},  // comments and processing instructions take no part
      {u"(a,b)", u"a", "8:r"},
      {u"(a,b)", u"b a", "8:r"},      // b may only come after the missing a
      {u"(a,b,c)", u"a c", "8:r"},
      {u"(a,b)", u"a b c", "7:c"},    // c is nowhere in the model, and passed over
      {u"(a,b)", u"c a", "7:c 8:r"},
      {u"(a,b)", u"a a b", "7:a"},    // the second a has no place
      {u"(a,b)", u"a b b", "9:r"},    // the model is complete: b is left over
      {u"(a|b)", u"a b", "9:r"},
      {u"(a|b)", u"c", "7:c 8:r"},
      {u"(b)", u"!", "8:r"},
      {u"(a|b)*", u"", ""},
      {u"(a|b)*", u"a b b a", ""},
      {u"(a,b)?", u"", ""},
      {u"(a+)", u"a a a", ""},
      {u"(a+)", u"", "8:r"},
      {u"(a*,b)", u"a ! a b", ""},
      {u"(a?,b)", u"! a b", ""},
      {u"(a?,b?)*", u"x", "7:x"},
      {u"(a,(b|c)*,d)", u"a b c b d", ""},
      {u"(a,(b|c)*,d)", u"a d", ""},
      {u"(a,(b,c)?,d)", u"a d", ""},
      {u"(a,(b,c)?,d)", u"a b d", "8:r"},
      {u"(a,(b,c)?)", u"a c", "8:r"},  // complete, but c may only follow the missing b
      {u"((a,b)+)", u"a b a b", ""},
      {u"((a,b)+)", u"a b a", "8:r"},
      {u"(((a,b))?,v)", u"v", ""},
      {u"(a|(b|v))", u"b", ""},
      {u"((a,b)|v)", u"a v", "7:v"},  // a failed alternative gives back nothing it took
      {u"(c|(a,b))", u"a b", ""},
      {u"(a,(b,c)+,d)", u"a b c b c d", ""},
      {u"((a,b)|(a,c))", u"a c", ""},  // a model that is not deterministic still matches
      {u"(a*,a)", u"a a a", ""},
      // Character data is matched like a child that the model cannot place.
      {u"(a)", u"#space a #space", ""},
      {u"(a)", u"a #text", "9:r"},
      {u"(a,b)", u"#cdata a b", "9:r"},
      {u"(a)", u"x #text", "7:x 9:r"},
  };
  // Each row gets a fresh tree, so only its own model is declared for r.
  for (const Case& c : cases) {
    // The wide model and children text is converted to the system code page for the gtest trace.
    SCOPED_TRACE(platform::WideToSystem(c.model + u" with " + c.children));
    tree_ = DtdTreeBuilder();
    tree_.DocType(u"r");
    tree_.Element(u"r", c.model);
    // All six names are declared EMPTY, so no row's reports include undeclared elements (5).
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"v", u"x"}) tree_.Element(name, u"EMPTY");
    tree_.AddChildren(tree_.Add(u"r"), c.children);
    EXPECT_EQ(Validate(), c.reports);
    EXPECT_EQ(valid_, c.reports.empty());
  }
}

// Text and CDATA are both allowed in r's mixed content. A CDATA section inside the EMPTY e still
// draws 6.
TEST_F(ValidatorTest, EmptyAndMixedContentWithCharacterData) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"(#PCDATA|e)*");
  tree_.Element(u"e", u"EMPTY");
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"#text #cdata e #text");
  tree_.AddChildren(tree_.Add(u"e", &root), u"#cdata");
  EXPECT_EQ(Validate(), "6:e");
}

// A model that is far from deterministic makes a new state of its automaton for almost
// every child. With a small cache, which starts afresh many times along the way, every step
// must answer what the default cache answers.
TEST(ContentModelTest, CacheThatStartsAfreshAnswersAlike) {
  // The model is (a|b)*, then a, then eight more of (a|b). Accepting means the ninth child from
  // the end is a, so the automaton has to remember the last nine children and needs many states.
  std::u16string text = u"((a|b)*,a";
  for (int i = 0; i < 8; ++i) text += u",(a|b)";
  text += u")";
  DtdTreeBuilder tree;
  tree.DocType(u"r");
  // The element declaration's first child is taken to be its content group.
  const auto& group = static_cast<const TXpDTDElementGroup&>(*tree.Element(u"r", text).FirstChild());
  TXpContentModel large(group);
  // The second argument limits the small model's cache to 64, far fewer than the states this model
  // needs.
  TXpContentModel small(group, 64);
  // Symbols are taken from the large model and used with both. The assertion checks that the small
  // model gives b the same number.
  const int32_t symbols[] = {large.Symbol(u"a"), large.Symbol(u"b")};
  ASSERT_EQ(small.Symbol(u"b"), symbols[1]);
  int32_t atLarge = TXpContentModel::Start();
  int32_t atSmall = TXpContentModel::Start();
  // A linear congruential generator with a fixed seed makes the 3000 children the same on every
  // run. It uses bits 16 and up because the lowest bit of such a generator only alternates.
  uint32_t bits = 12345;
  for (int i = 0; i < 3000; ++i) {
    bits = bits * 1103515245 + 12345;
    const int32_t symbol = symbols[(bits >> 16) % 2];
    atLarge = large.Next(atLarge, symbol);
    atSmall = small.Next(atSmall, symbol);
    // Every sequence of a and b can still be completed to an accepted one, so kNone here would
    // mean the small model lost its state after starting afresh.
    ASSERT_NE(atSmall, TXpContentModel::kNone);
    ASSERT_EQ(small.Accepts(atSmall), large.Accepts(atLarge)) << "after child " << i;
  }
}

// Stopping on the first report (5:r) ends the walk, so the undeclared a and b are never reported.
TEST_F(ValidatorTest, StopOnTheFirstReportOfTheWalk) {
  tree_.DocType(u"r");
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"a b");
  StopAtReport(1);
  EXPECT_EQ(Validate(), "5:r");
  EXPECT_FALSE(valid_);
}

// Stopping on the document-level 4 skips both the standalone check (14) and the whole walk (5:b).
TEST_F(ValidatorTest, StopAfterADocumentLevelReportSkipsTheRest) {
  tree_.DocType(u"a");
  tree_.Add(u"b");
  StopAtReport(1);
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = true}), "4:nil");
  EXPECT_FALSE(valid_);
}

// Stopping on 15:a also suppresses 15:b and the missing required k (13) for the same element.
TEST_F(ValidatorTest, StopOnUndeclaredAttributeEndsTheWalk) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.Attlist(u"r", {{.name = u"k", .valueType = dvRequired}});
  TXpElement& root = tree_.Add(u"r");
  tree_.SetAttribute(root, u"a", u"1");
  tree_.SetAttribute(root, u"b", u"1");
  StopAtReport(1);
  EXPECT_EQ(Validate(), "15:a");
}

// Declaration b is created with ctMixed but no group appended. Code 2 on b ends the walk, so the
// undeclared x under b and the comment under EMPTY a are never reported, yet the result is false.
TEST_F(ValidatorTest, ElementDeclarationWithoutGroupEndsTheWalkAfterReport2) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"ANY");
  tree_.Element(u"a", u"EMPTY");
  tree_.Document().DocType()->AppendChild(tree_.Document().DocType()->CreateDTDElement(u"b", ctMixed).Get());
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"b a");
  tree_.AddChildren(*root.ChildNodes().Item(0), u"x");
  tree_.AddChildren(*root.ChildNodes().Item(1), u"!");
  EXPECT_EQ(Validate(), "2:b");
  EXPECT_FALSE(valid_);
}

// Each spoil function gives r a declaration tree of the wrong shape. The walk ends without any
// report, but the result is still false.
TEST_F(ValidatorTest, MalformedDeclarationTreesEndTheWalkWithoutReport) {
  struct Case {
    const char* what;
    void (*spoil)(TXpDocumentType& dtd);
  };
  const Case cases[] = {
      {"group without particles",
       [](TXpDocumentType& dtd) {
         TXpNodeRef<TXpDTDElement> element = dtd.CreateDTDElement(u"r", ctElements);
         dtd.AppendChild(element.Get());
         element->AppendChild(element->CreateGroup().Get());
       }},
      {"group holding an attribute list",
       [](TXpDocumentType& dtd) {
         TXpNodeRef<TXpDTDElement> element = dtd.CreateDTDElement(u"r", ctElements);
         dtd.AppendChild(element.Get());
         TXpNodeRef<TXpDTDElementGroup> group = element->CreateGroup();
         element->AppendChild(group.Get());
         group->AppendChild(dtd.CreateAttlist(u"x").Get());
       }},
      {"attribute list holding an element declaration",
       [](TXpDocumentType& dtd) {
         dtd.AppendChild(dtd.CreateDTDElement(u"r", ctAny).Get());
         TXpNodeRef<TXpDTDAttlist> attlist = dtd.CreateAttlist(u"r");
         dtd.AppendChild(attlist.Get());
         attlist->AppendChild(dtd.CreateDTDElement(u"x", ctAny).Get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_ = DtdTreeBuilder();
    c.spoil(tree_.DocType(u"r"));
    tree_.Element(u"a", u"EMPTY");
    tree_.AddChildren(tree_.Add(u"r"), u"a");
    EXPECT_EQ(Validate(), "");
    EXPECT_FALSE(valid_);
  }
}

// The handler throws for every code. Thrown during the walk (5 for the undeclared r), the
// exception ends the walk and the result is false. Thrown for the document-level 4 (DOCTYPE other,
// root r), it reaches the caller.
TEST_F(ValidatorTest, HandlerExceptionEndsTheWalkButDocumentLevelOnesPropagate) {
  onInvalid_ = [](rt::TObject*, int wCode, TXpNode*, bool&) {
    if (wCode != 99) throw std::runtime_error("handler");
  };
  tree_.DocType(u"r");
  tree_.Add(u"r");
  EXPECT_FALSE(ValidateDocument(tree_.Document(), {}, &owner_, onInvalid_));
  tree_ = DtdTreeBuilder();
  tree_.DocType(u"other");
  tree_.Add(u"r");
  EXPECT_THROW(ValidateDocument(tree_.Document(), {}, &owner_, onInvalid_), std::runtime_error);
}

// With a null handler, the undeclared children still make the result false.
TEST_F(ValidatorTest, WithoutHandlerViolationsStillMakeTheResultFalse) {
  tree_.DocType(u"r");
  tree_.AddChildren(tree_.Add(u"r"), u"a b");
  EXPECT_FALSE(ValidateDocument(tree_.Document(), {}, &owner_, nullptr));
}

// This builds 50001 nested e elements, each allowed one e child by (e?). The whole chain must
// validate with no report.
TEST_F(ValidatorTest, DeepDocumentIsWalkedWithoutRecursion) {
  tree_.DocType(u"e");
  tree_.Element(u"e", u"(e?)");
  TXpNode* parent = &tree_.Add(u"e");
  for (int depth = 0; depth < 50000; ++depth) parent = &tree_.Add(u"e", parent);
  EXPECT_EQ(Validate(), "");
  EXPECT_TRUE(valid_);
}

}  // namespace
}  // namespace xp::test
