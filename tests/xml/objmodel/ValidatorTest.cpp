// Validation of document trees against their DTD node trees: the codes, their order, stopping,
// and the content-model reading.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "DtdTreeBuilder.h"
#include "platform/CodePage.h"
#include "xml/base/XpDTDCodes.h"
#include "xml/objmodel/XpValidator.h"

namespace xp::test {
namespace {

class ValidatorTest : public ::testing::Test {
 protected:
  /// Validates and answers the reports as "code:node" pairs separated by spaces, the node
  /// named by its NodeName or "nil".
  std::string Validate(TXpStandaloneFacts facts = {}) {
    reports_.clear();
    valid_ = ValidateDocument(tree_.Document(), facts, &owner_, onInvalid_);
    return reports_;
  }

  /// The handler sets bStop on the report numbered `count` (from 1).
  void StopAtReport(int count) { stopAt_ = count; }

  DtdTreeBuilder tree_;
  rt::TObject owner_;
  std::string reports_;
  bool valid_ = true;
  int stopAt_ = 0;
  int seen_ = 0;
  TXpInvalidDocumentEvent onInvalid_ = [this](rt::TObject* oOwner, int wCode, TXpNode* oNode, bool& bStop) {
    EXPECT_EQ(oOwner, &owner_);
    EXPECT_FALSE(bStop);
    if (!reports_.empty()) reports_ += ' ';
    reports_ += std::to_string(wCode) + ':' + (oNode != nullptr ? platform::WideToSystem(oNode->NodeName()) : "nil");
    bStop = ++seen_ == stopAt_;
  };
};

TEST_F(ValidatorTest, DocumentWithoutDocTypeReportsOnlyCode1) {
  tree_.Add(u"r");
  EXPECT_EQ(Validate(), "1:nil");
  EXPECT_FALSE(valid_);
}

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
  tree_.AddChildren(*root.ChildNodes().Item(0), u"#text");
  tree_.SetAttribute(static_cast<TXpElement&>(*root.ChildNodes().Item(1)), u"k", u"1");
  tree_.SetAttribute(static_cast<TXpElement&>(*root.ChildNodes().Item(2)), u"k", u"2");
  EXPECT_EQ(Validate(), "");
  EXPECT_TRUE(valid_);
}

TEST_F(ValidatorTest, RootNameMismatchStillWalksTheTree) {
  tree_.DocType(u"a");
  tree_.Add(u"b");
  EXPECT_EQ(Validate(), "4:nil 5:b");
  EXPECT_FALSE(valid_);
}

TEST_F(ValidatorTest, StandaloneWithExternalEntityNeedsBothFacts) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.Add(u"r");
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = false}), "");
  EXPECT_EQ(Validate({.declaredStandalone = false, .referredToExternal = true}), "");
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = true}), "14:nil");
  EXPECT_FALSE(valid_);
}

TEST_F(ValidatorTest, UndeclaredElementsAreReportedAndTheirChildrenExamined) {
  tree_.DocType(u"r");
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(tree_.Add(u"a", &root), u"b");
  tree_.AddChildren(root, u"c");
  EXPECT_EQ(Validate(), "5:r 5:a 5:b 5:c");
}

TEST_F(ValidatorTest, NamesCompareExactlyWhateverIgnoreCaseSays) {
  tree_.Document().SetIgnoreCase(true);
  tree_.DocType(u"R");
  tree_.Element(u"R", u"EMPTY");
  tree_.Add(u"r");
  EXPECT_EQ(Validate(), "4:nil 5:r");
}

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
  const Case cases[] = {
      {"no attlist: one report for the element", {}, u"a", u"1", true, "10:r"},
      {"required, element without attributes", {{.name = u"k", .valueType = dvRequired}}, u"", u"", true, "13:r"},
      {"required present", {{.name = u"k", .valueType = dvRequired}}, u"k", u"", true, ""},
      {"enumeration is case-sensitive", {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"yes"}}}, u"k", u"Yes",
       true, "12:k"},
      {"enumeration listed", {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"no", u"yes"}}}, u"k", u"yes", true,
       ""},
      {"defaulted fixed value", {{.name = u"k", .valueType = dvFixed, .value = u"v"}}, u"k", u"v", false, ""},
      {"fixed value changed", {{.name = u"k", .valueType = dvFixed, .value = u"v"}}, u"k", u"w", true, "11:k"},
      {"fixed enumeration is only an enumeration",
       {{.name = u"k", .attrType = atEnumeration, .enumeration = {u"v", u"w"}, .valueType = dvFixed, .value = u"v"}}, u"k", u"w",
       true, ""},
      {"undeclared attribute", {{.name = u"k"}}, u"K", u"1", true, "15:K"},
      {"second definition of a name is not read for other types",
       {{.name = u"k", .valueType = dvFixed, .value = u"v"}, {.name = u"k"}}, u"k", u"w", true, "11:k"},
      {"a later enumeration that lists the value does not undo the report",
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
    if (!c.name.empty()) tree_.SetAttribute(root, c.name, c.value, c.specified);
    EXPECT_EQ(Validate(), c.reports);
    EXPECT_EQ(valid_, c.reports.empty());
  }
}

TEST_F(ValidatorTest, OnlyTheFirstAttlistOfAnElementIsRead) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.Attlist(u"r", {{.name = u"a"}});
  tree_.Attlist(u"r", {{.name = u"b", .valueType = dvRequired}});
  TXpElement& root = tree_.Add(u"r");
  tree_.SetAttribute(root, u"a", u"1");
  tree_.SetAttribute(root, u"b", u"2");
  EXPECT_EQ(Validate(), "15:b");
}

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

TEST_F(ValidatorTest, EmptyElementWithACommentIsNotEmpty) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"EMPTY");
  tree_.AddChildren(tree_.Add(u"r"), u"!");
  EXPECT_EQ(Validate(), "6:r");
}

TEST_F(ValidatorTest, MixedContentChecksNamesOnly) {
  tree_.DocType(u"r");
  tree_.Element(u"r", u"(#PCDATA|a)*");
  tree_.Element(u"a", u"EMPTY");
  tree_.Element(u"x", u"EMPTY");
  tree_.AddChildren(tree_.Add(u"r"), u"#text a x ! a #text");
  EXPECT_EQ(Validate(), "7:x");
}

// Each row validates <r> with the model given and the children listed (a, b, c, d and x are
// declared EMPTY; "!" is a comment, "?" a processing instruction).
TEST_F(ValidatorTest, ContentModels) {
  struct Case {
    std::u16string model;
    std::u16string children;
    std::string reports;
  };
  const Case cases[] = {
      {u"(a,b)", u"a b", ""},
      {u"(a,b)", u"a ! b ?", "9:r"},  // a trailing comment is a child that remains
      {u"(a,b)", u"a", "8:r"},
      {u"(a,b)", u"b a", "8:r"},
      {u"(a,b)", u"a b c", "7:c 9:r"},
      {u"(b)", u"b !", "9:r"},
      {u"(b)", u"!", "8:r"},
      {u"(a|b)", u"b", ""},
      {u"(a|b)", u"! b", ""},
      {u"(a|b)", u"c", "7:c 8:r"},
      {u"(a|b)", u"a b", "9:r"},
      {u"(a|b)*", u"", "9:r"},  // a starred model reports an element without children
      {u"(a|b)*", u"a b b a", ""},
      {u"(a+)", u"a a a", ""},
      {u"(a+)", u"", "8:r"},
      {u"(a*)", u"", ""},
      {u"(a*,b)", u"a ! a b", ""},
      {u"(a?,b)", u"b", ""},
      {u"(a?,b)", u"! a b", "8:r"},  // no comment is skipped before an optional name
      {u"(a,b)?", u"", "9:r"},        // an optional model reports an element without children
      {u"(a,b)?", u"a b", ""},
      {u"(a?,b?)*", u"x", "7:x"},   // the repetition consumes nothing and ends
      {u"(a,(b|c)*,d)", u"a b c b d", ""},
      {u"(a,(b|c)*,d)", u"a d", ""},
      {u"(a,(b,c)?,d)", u"a d", ""},
      {u"(a,(b,c)?,d)", u"a b c d", ""},
      {u"(a,(b,c),d)", u"a d", "8:r 8:r"},  // the nested group and the model both miss
      {u"((a,b)|c)", u"c", ""},
      {u"(c|(a,b))", u"a b", "8:r"},  // a choice settles on names: a nested group cannot take a
      {u"(a,(b,c)+,d)", u"a b c d", "8:r"},  // the nested "+" group is tried once more
      {u"(a,(b)+)", u"a b", "8:r"},
      {u"(a,(b)*)", u"a b b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToSystem(c.model + u" with " + c.children));
    tree_ = DtdTreeBuilder();
    tree_.DocType(u"r");
    tree_.Element(u"r", c.model);
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"x"}) tree_.Element(name, u"EMPTY");
    tree_.AddChildren(tree_.Add(u"r"), c.children);
    EXPECT_EQ(Validate(), c.reports);
    EXPECT_EQ(valid_, c.reports.empty());
  }
}

TEST_F(ValidatorTest, StopOnTheFirstReportOfTheWalk) {
  tree_.DocType(u"r");
  TXpElement& root = tree_.Add(u"r");
  tree_.AddChildren(root, u"a b");
  StopAtReport(1);
  EXPECT_EQ(Validate(), "5:r");
  EXPECT_FALSE(valid_);
}

TEST_F(ValidatorTest, StopAfterADocumentLevelReportSkipsTheRest) {
  tree_.DocType(u"a");
  tree_.Add(u"b");
  StopAtReport(1);
  EXPECT_EQ(Validate({.declaredStandalone = true, .referredToExternal = true}), "4:nil");
  EXPECT_FALSE(valid_);
}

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

TEST_F(ValidatorTest, WithoutHandlerViolationsStillMakeTheResultFalse) {
  tree_.DocType(u"r");
  tree_.AddChildren(tree_.Add(u"r"), u"a b");
  EXPECT_FALSE(ValidateDocument(tree_.Document(), {}, &owner_, nullptr));
}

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
