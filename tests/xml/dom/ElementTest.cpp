// Elements and attributes: attribute access and replacement, namespace bookkeeping,
// element text, child selection by name, and cloning.
#include "DomFixture.h"
#include "runtime/Exception.h"

namespace xp {
namespace {

using ElementTest = DomTest;

// GetAttribute answers an empty string both for a missing name and for an empty value, so only
// HasAttribute tells the two apart. The name "*" matches the first attribute in list order
// ("first", value 1) and matches nothing while there are no attributes. Lookups are case-sensitive
// while the document's ignore-case flag is off.
TEST_F(ElementTest, GetAttributeAndHasAttribute) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  EXPECT_EQ(element->GetAttribute(u"a"), u"");
  EXPECT_FALSE(element->HasAttribute(u"a"));
  EXPECT_FALSE(element->HasAttribute(u"*"));
  SetAttribute(element, u"first", u"1");
  SetAttribute(element, u"second", u"2");
  EXPECT_EQ(element->GetAttribute(u"second"), u"2");
  EXPECT_EQ(element->GetAttribute(u"*"), u"1");
  EXPECT_EQ(element->GetAttribute(u"missing"), u"");
  EXPECT_TRUE(element->HasAttribute(u"first"));
  EXPECT_FALSE(element->HasAttribute(u"First"));
}

// An attribute whose own value is empty takes its value from its child attributes of the same
// name. Of x and y, both named "a", the later one wins, and the child "b" is passed over even
// though it comes last, so the answer is "y" and not "z".
TEST_F(ElementTest, AnEmptyAttributeAnswersItsLastChildOfTheSameName) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* attribute = SetAttribute(element, u"a", u"");
  for (const char16_t* value : {u"x", u"y"}) {
    TXpNodeRef<TXpAttribute> part = doc_->CreateAttribute(u"a");
    part->SetNodeValue(value);
    attribute->AppendChild(part.Get());
  }
  TXpNodeRef<TXpAttribute> other = doc_->CreateAttribute(u"b");
  other->SetNodeValue(u"z");
  attribute->AppendChild(other.Get());
  EXPECT_EQ(element->GetAttribute(u"a"), u"y");
}

// Setting an attribute whose name is already present takes the old node out of its place and
// appends the new one. With a, then b, the list becomes b, then the new a at index 1. The old node
// goes back to the caller, whose reference is then its only one.
TEST_F(ElementTest, SetAttributeNodeReplacesAndMovesTheNameToTheEnd) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* first = SetAttribute(element, u"a", u"old");
  SetAttribute(element, u"b", u"2");
  TXpNodeRef<TXpAttribute> second = doc_->CreateAttribute(u"a");
  second->SetNodeValue(u"new");
  TXpNodeRef<TXpNode> replaced = element->SetAttributeNode(second.Get());
  EXPECT_EQ(replaced.Get(), first);
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(element->Attributes()->Length(), 2);
  EXPECT_EQ(element->Attributes()->Item(1), second.Get());
  EXPECT_EQ(element->GetAttribute(u"a"), u"new");
  EXPECT_EQ(second->ParentNode(), element);
  EXPECT_TRUE(element->HasAttributes());
}

// With no attribute of that name to replace, SetAttributeNode answers an empty reference. An
// attribute made by another document is moved to the element's document instead of being refused,
// which is unlike AppendChild's WRONG_DOCUMENT_ERR. A null node raises INVALID_STATE_ERR.
TEST_F(ElementTest, SetAttributeNodeAdoptsAttributesOfAnotherDocument) {
  TXpNodeRef<TXpDocument> other = MakeNode<TXpDocument>();
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpNodeRef<TXpAttribute> attribute = other->CreateAttribute(u"a");
  EXPECT_FALSE(element->SetAttributeNode(attribute.Get()));
  EXPECT_EQ(attribute->OwnerDocument(), doc_.Get());
  EXPECT_EQ(DomCode([&] { element->SetAttributeNode(nullptr); }), INVALID_STATE_ERR);
}

// Declarations are read when the attribute is set. "xmlns" sets the default namespace, each
// "xmlns:prefix" adds an entry, and an ordinary prefixed name such as "p:plain" adds nothing. Each
// entry is a separate node named by the prefix alone, with no parent, held only by the namespace
// list.
TEST_F(ElementTest, NamespaceDeclarationsAreRecorded) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* declaration = SetAttribute(element, u"xmlns:p", u"urn:p");
  SetAttribute(element, u"xmlns", u"urn:default");
  SetAttribute(element, u"p:plain", u"x");
  EXPECT_EQ(element->DefaultNamespace(), u"urn:default");
  ASSERT_NE(element->Namespaces(), nullptr);
  ASSERT_EQ(element->Namespaces()->Length(), 1);
  TXpNode* entry = element->Namespaces()->Item(0);
  EXPECT_NE(entry, declaration);
  EXPECT_EQ(entry->NodeName(), u"p");
  EXPECT_EQ(entry->NodeValue(), u"urn:p");
  EXPECT_EQ(entry->ParentNode(), nullptr);
  EXPECT_EQ(entry->RefCount(), 1);
  // A second declaration of the same prefix adds an entry; the first stays.
  SetAttribute(element, u"xmlns:p", u"urn:q");
  EXPECT_EQ(element->Namespaces()->Length(), 2);
}

// ElementText reads only direct children: text and CDATA values are joined with one space, and
// nested elements and comments are skipped. An empty text after "x" still adds its space, giving
// "x ", but an empty first child adds none, so "" then "z" gives "z".
TEST_F(ElementTest, ElementTextJoinsImmediateTextChildrenWithSpaces) {
  struct Child {
    char kind;  // t text, c CDATA, e element holding text, m comment
    std::u16string data;
  };
  struct Row {
    std::vector<Child> children;
    std::u16string text;
  };
  const std::vector<Row> rows = {
      {{}, u""},
      {{{'t', u"x"}, {'e', u"y"}, {'t', u"z"}}, u"x z"},
      {{{'t', u"x"}, {'c', u"y"}, {'t', u"z"}}, u"x y z"},
      {{{'t', u"x"}, {'m', u"note"}, {'t', u"z"}}, u"x z"},
      {{{'t', u"x"}, {'t', u""}}, u"x "},
      {{{'t', u""}, {'t', u"z"}}, u"z"},
  };
  // Each row appends a fresh element to the document, so the elements left by earlier rows stay in
  // the tree but never feed into the new one's text.
  for (const Row& row : rows) {
    TXpElement* element = AddElement(doc_.Get(), u"e");
    for (const Child& child : row.children) {
      if (child.kind == 't') AddText(element, child.data);
      if (child.kind == 'e') AddText(AddElement(element, u"inner"), child.data);
      if (child.kind == 'm') AddComment(element, child.data);
      if (child.kind == 'c') element->AppendChild(doc_->CreateCDATASection(child.data).Get());
    }
    EXPECT_EQ(element->ElementText(), row.text);
  }
}

// Only direct element children are searched, so the text, the comment and the "a" nested inside
// "y:a" never match. "x:*" matches any local name with that prefix, ":*" matches only names
// without a prefix, and matching is case-sensitive.
TEST_F(ElementTest, GetChildElementsByName) {
  TXpElement* parent = AddElement(doc_.Get(), u"p");
  AddText(parent, u"t");
  AddElement(parent, u"a");
  AddComment(parent, u"c");
  AddElement(parent, u"x:b");
  AddElement(AddElement(parent, u"y:a"), u"a");
  struct Row {
    std::u16string name;
    std::vector<std::u16string> found;
  };
  const std::vector<Row> rows = {
      {u"*", {u"a", u"x:b", u"y:a"}},
      {u"a", {u"a"}},
      {u"x:*", {u"x:b"}},
      {u":*", {u"a"}},
      {u"z:*", {}},
      {u"A", {}},
  };
  for (const Row& row : rows) {
    // The trace narrows each UTF-16 unit to a char, which keeps these ASCII names readable in
    // failure output.
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    std::unique_ptr<TXpNodeList> list = parent->GetChildElementsByName(row.name);
    std::vector<std::u16string> found;
    for (int32_t i = 0; i < list->Length(); ++i) found.push_back(list->Item(i)->NodeName());
    EXPECT_EQ(found, row.found);
  }
}

// The clone holds three attributes, both declarations included, and each is a new node. The first
// copy keeps Specified false, has no parent and shares no value with its source. The namespace
// entries and the default namespace are copied as well, as new entry nodes.
TEST_F(ElementTest, CloneCopiesAttributesAsNewNodes) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* attribute = SetAttribute(element, u"a", u"1");
  attribute->SetSpecified(false);
  SetAttribute(element, u"xmlns:p", u"urn:p");
  SetAttribute(element, u"xmlns", u"urn:d");

  TXpNodeRef<TXpNode> clone = element->CloneNode(false);
  auto* copy = dynamic_cast<TXpElement*>(clone.Get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Attributes()->Length(), 3);
  auto* copied = dynamic_cast<TXpAttribute*>(copy->Attributes()->Item(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, attribute);
  EXPECT_FALSE(copied->Specified());
  EXPECT_EQ(copied->ParentNode(), nullptr);
  copied->SetNodeValue(u"changed");
  EXPECT_EQ(element->GetAttribute(u"a"), u"1");
  EXPECT_EQ(copy->Namespaces()->Item(0)->NodeValue(), u"urn:p");
  EXPECT_NE(copy->Namespaces()->Item(0), element->Namespaces()->Item(0));
  EXPECT_EQ(copy->DefaultNamespace(), u"urn:d");
}

// Cloning an element needs its owner document. A node made directly by MakeNode has none, so
// CloneNode raises EAssertionFailed and not a DOM exception.
TEST_F(ElementTest, AnElementWithoutDocumentCannotBeCloned) {
  TXpNodeRef<TXpElement> loose = MakeNode<TXpElement>(u"loose");
  EXPECT_THROW(loose->CloneNode(true), rt::EAssertionFailed);
}

// A text clone keeps a false escape flag, while the CDATA clone here answers true for Escape and
// keeps its class and value. A processing instruction keeps its target and data, and a deep clone
// of an entity reference copies its expansion text.
TEST_F(ElementTest, LeafClonesCopyTheirOwnFields) {
  TXpNodeRef<TXpText> text = doc_->CreateTextNode(u"t");
  text->SetEscape(false);
  EXPECT_FALSE(text->CloneNode(true)->Escape());
  TXpNodeRef<TXpCDataSection> cdata = doc_->CreateCDATASection(u"c");
  cdata->SetEscape(false);
  TXpNodeRef<TXpNode> cdataClone = cdata->CloneNode(true);
  EXPECT_NE(dynamic_cast<TXpCDataSection*>(cdataClone.Get()), nullptr);
  EXPECT_TRUE(cdataClone->Escape());
  EXPECT_EQ(cdataClone->NodeValue(), u"c");
  TXpNodeRef<TXpProcessingInstruction> pi = doc_->CreateProcessingInstruction(u"target", u"data");
  TXpNodeRef<TXpNode> piClone = pi->CloneNode(false);
  EXPECT_EQ(piClone->NodeName(), u"target");
  EXPECT_EQ(piClone->NodeValue(), u"data");
  TXpNodeRef<TXpEntityReference> reference = doc_->CreateEntityReference(u"ent");
  reference->AppendChild(doc_->CreateTextNode(u"expanded").Get());
  TXpNodeRef<TXpNode> referenceClone = reference->CloneNode(true);
  EXPECT_EQ(referenceClone->NodeName(), u"ent");
  EXPECT_EQ(referenceClone->Text(), u"expanded");
}

}  // namespace
}  // namespace xp
