// TXpNode and its containers: reference counts, appending, navigation, names, text, paths
// and collecting nodes.
#include <vector>

#include "DomFixture.h"
#include "runtime/Exception.h"

namespace xp {
namespace {

// Collects NodeName of each entry in list order, so a test can compare a whole sequence in one
// check.
std::vector<std::u16string> Names(const TXpNodeList& list) {
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < list.Length(); ++i) names.push_back(list.Item(i)->NodeName());
  return names;
}

using NodeTest = DomTest;

// Child lists hold counted references: each AppendChild adds one, and Delete or ClearChildNodes
// gives one back. The element is appended to a second parent without leaving the first, which is
// why its count reaches 3 and why the first parent still lists it.
TEST_F(NodeTest, ContainersCountTheirReferences) {
  TXpNodeRef<TXpElement> element = doc_->CreateElement(u"e");
  EXPECT_EQ(element->RefCount(), 1);
  TXpElement* first = AddElement(doc_.Get(), u"a");
  TXpElement* second = AddElement(doc_.Get(), u"b");
  first->AppendChild(element.Get());
  second->AppendChild(element.Get());
  // Held by the creator and both child lists; ParentNode names the later parent.
  EXPECT_EQ(element->RefCount(), 3);
  EXPECT_EQ(element->ParentNode(), second);
  EXPECT_EQ(first->ChildNodes().Item(0), element.Get());
  first->ChildNodes().Delete(0);
  EXPECT_EQ(element->RefCount(), 2);
  second->ClearChildNodes();
  EXPECT_EQ(element->RefCount(), 1);
}

// AppendChild does not detach a node that is already a child, so the same text node appears twice,
// is counted twice and is read twice by Text.
TEST_F(NodeTest, AppendingTwiceMakesTwoEntries) {
  TXpElement* parent = AddElement(doc_.Get(), u"p");
  TXpText* text = AddText(parent, u"t");
  parent->AppendChild(text);
  EXPECT_EQ(parent->ChildNodes().Length(), 2);
  EXPECT_EQ(text->RefCount(), 2);
  EXPECT_EQ(parent->Text(), u"tt");
}

// A null node raises INVALID_STATE_ERR and a node of another document raises WRONG_DOCUMENT_ERR.
// After those checks, text, comment, processing-instruction and CDATA parents refuse any child
// with HIERARCHY_REQUEST_ERR. A refused node is neither listed nor counted.
TEST_F(NodeTest, AppendChildRefusals) {
  TXpNodeRef<TXpDocument> other = MakeNode<TXpDocument>();
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpText* text = AddText(element, u"t");
  TXpNodeRef<TXpElement> foreign = other->CreateElement(u"f");
  TXpNodeRef<TXpElement> child = doc_->CreateElement(u"c");
  TXpNodeRef<TXpComment> comment = doc_->CreateComment(u"c");
  TXpNodeRef<TXpProcessingInstruction> pi = doc_->CreateProcessingInstruction(u"t", u"d");
  TXpNodeRef<TXpCDataSection> cdata = doc_->CreateCDATASection(u"d");

  EXPECT_EQ(DomCode([&] { element->AppendChild(nullptr); }), INVALID_STATE_ERR);
  EXPECT_EQ(DomCode([&] { element->AppendChild(foreign.Get()); }), WRONG_DOCUMENT_ERR);
  // The document test comes before the parent's type test.
  EXPECT_EQ(DomCode([&] { text->AppendChild(foreign.Get()); }), WRONG_DOCUMENT_ERR);
  for (TXpNode* leaf : std::vector<TXpNode*>{text, comment.Get(), pi.Get(), cdata.Get()}) {
    // Streaming NodeType into the failure message shows which leaf kind let the child through.
    EXPECT_EQ(DomCode([&] { leaf->AppendChild(child.Get()); }), HIERARCHY_REQUEST_ERR) << leaf->NodeType();
  }
  EXPECT_EQ(child->RefCount(), 1);
  EXPECT_EQ(element->ChildNodes().Length(), 1);
  // Any node may go below an element, the attribute and entity-reference kinds included.
  TXpNodeRef<TXpAttribute> attribute = doc_->CreateAttribute(u"a");
  EXPECT_EQ(DomCode([&] { attribute->AppendChild(child.Get()); }), -1);
}

// AppendChild refuses a node whose own subtree, attributes included, already holds the new parent.
// It also refuses a node appended to itself. Attaching the attribute to c puts it below a, so
// appending a to that attribute is refused.
TEST_F(NodeTest, AppendChildRefusesCycles) {
  TXpElement* a = AddElement(doc_.Get(), u"a");
  TXpElement* b = AddElement(a, u"b");
  TXpElement* c = AddElement(b, u"c");
  EXPECT_EQ(DomCode([&] { a->AppendChild(a); }), HIERARCHY_REQUEST_ERR);
  EXPECT_EQ(DomCode([&] { c->AppendChild(a); }), HIERARCHY_REQUEST_ERR);
  EXPECT_EQ(DomCode([&] { doc_->AppendChild(doc_.Get()); }), HIERARCHY_REQUEST_ERR);
  // Through an attribute: the attribute is held by the element it would hold.
  TXpAttribute* attribute = SetAttribute(c, u"x", u"1");
  EXPECT_EQ(DomCode([&] { attribute->AppendChild(a); }), HIERARCHY_REQUEST_ERR);
  // A node below a sibling is fine.
  EXPECT_EQ(DomCode([&] { c->AppendChild(AddElement(a, u"d")); }), -1);
}

// Item answers null for any index outside 0 to Length - 1, and Delete ignores an index equal to
// Length. Delete(-1), by contrast, raises EListError with the index in its message. The attribute
// map behaves the same as the child list, and adding null raises INVALID_STATE_ERR.
TEST_F(NodeTest, ListsAnswerNullOutsideAndRefuseNegativeDelete) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  AddText(element, u"t");
  SetAttribute(element, u"a", u"1");
  for (TXpNodeList* list : std::vector<TXpNodeList*>{&element->ChildNodes(), element->Attributes()}) {
    EXPECT_EQ(list->Item(-1), nullptr);
    EXPECT_EQ(list->Item(list->Length()), nullptr);
    list->Delete(list->Length());
    EXPECT_EQ(list->Length(), 1);
    try {
      list->Delete(-1);
      ADD_FAILURE() << "Delete(-1) raised nothing";
    } catch (const rt::EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
    }
  }
  EXPECT_EQ(DomCode([&] { element->ChildNodes().Add(nullptr); }), INVALID_STATE_ERR);
}

// AddNodeList skips null and appends the entries in order, each with a new reference. Adding the
// list to itself doubles it from 2 to 4 entries, so the text is held by its parent and twice by
// the list, count 3.
TEST_F(NodeTest, NodeListAddNodeListAndIndexOf) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpText* text = AddText(element, u"t");
  AddElement(element, u"f");
  TXpNodeList list;
  list.AddNodeList(nullptr);
  list.AddNodeList(&element->ChildNodes());
  list.AddNodeList(&list);
  EXPECT_EQ(list.Length(), 4);
  EXPECT_EQ(list.IndexOf(text), 0);
  EXPECT_EQ(list.IndexOf(doc_.Get()), -1);
  EXPECT_EQ(text->RefCount(), 3);
}

// Add answers the new entry's index, 0 to 99. Deleting 99, then 50, then 0 removes the original
// nodes 99, 50 and 0, because each delete comes before any shift could reach it. The list then
// holds 1 to 98 without 50.
TEST_F(NodeTest, ListsKeepOrderAndCountsWhileGrowingAndDeleting) {
  std::vector<TXpNodeRef<TXpText>> texts;
  TXpNodeList list;
  for (int i = 0; i < 100; ++i) {
    texts.push_back(doc_->CreateTextNode(std::u16string(1, static_cast<char16_t>(u'0' + i))));
    EXPECT_EQ(list.Add(texts.back().Get()), i);
  }
  // The first, a middle and the last entry go; the rest close up in order.
  for (const int index : {99, 50, 0}) list.Delete(index);
  ASSERT_EQ(list.Length(), 97);
  std::vector<int> expected;
  for (int i = 1; i < 99; ++i) {
    if (i != 50) expected.push_back(i);
  }
  for (int i = 0; i < list.Length(); ++i) EXPECT_EQ(list.Item(i), texts[static_cast<size_t>(expected[i])].Get()) << i;
  // The deleted nodes are held only by the texts vector again, while texts[1] is still held by the
  // list as well.
  for (const int index : {0, 50, 99}) EXPECT_EQ(texts[static_cast<size_t>(index)]->RefCount(), 1);
  EXPECT_EQ(texts[1]->RefCount(), 2);
  list.Clear();
  EXPECT_EQ(list.Length(), 0);
  EXPECT_EQ(texts[1]->RefCount(), 1);
  // A cleared list grows again from nothing.
  list.Add(texts[2].Get());
  EXPECT_EQ(list.Item(0), texts[2].Get());
  // Its one entry goes, and a second one comes after a new first.
  list.Delete(0);
  EXPECT_EQ(list.Length(), 0);
  // Item(0) on an empty list answers null and does not raise.
  EXPECT_EQ(list.Item(0), nullptr);
  EXPECT_EQ(texts[2]->RefCount(), 1);
  list.Add(texts[3].Get());
  list.Add(texts[4].Get());
  list.Delete(0);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_EQ(list.Item(0), texts[4].Get());
  EXPECT_EQ(list.IndexOf(texts[4].Get()), 0);
}

// Siblings are read from the parent's child list, so the document, which has no parent, has no
// siblings.
TEST_F(NodeTest, Siblings) {
  TXpElement* parent = AddElement(doc_.Get(), u"p");
  TXpNode* a = AddText(parent, u"a");
  TXpNode* b = AddElement(parent, u"b");
  TXpNode* c = AddComment(parent, u"c");
  EXPECT_EQ(parent->FirstChild(), a);
  EXPECT_EQ(a->NextSibling(), b);
  EXPECT_EQ(c->PreviousSibling(), b);
  EXPECT_EQ(c->NextSibling(), nullptr);
  EXPECT_EQ(a->PreviousSibling(), nullptr);
  EXPECT_EQ(doc_->NextSibling(), nullptr);
  EXPECT_EQ(doc_->PreviousSibling(), nullptr);
  EXPECT_EQ(b->FirstChild(), nullptr);
  // A node its parent no longer lists has no siblings.
  TXpNodeRef<TXpNode> held = TXpNodeRef<TXpNode>::Share(b);
  parent->ChildNodes().Delete(1);
  EXPECT_EQ(held->ParentNode(), parent);
  EXPECT_EQ(held->NextSibling(), nullptr);
  EXPECT_EQ(held->PreviousSibling(), nullptr);
}

// Prefix is the text before the first colon and LocalName is everything after it, so "p:a:b" gives
// "p" and "a:b". A name without a colon has an empty prefix.
TEST_F(NodeTest, NamesAndPrefixes) {
  struct Row {
    std::u16string name, prefix, local;
  };
  for (const Row& row : {Row{u"a", u"", u"a"}, Row{u"p:a", u"p", u"a"}, Row{u"p:a:b", u"p", u"a:b"}}) {
    TXpNodeRef<TXpElement> element = doc_->CreateElement(row.name);
    EXPECT_EQ(element->Prefix(), row.prefix);
    EXPECT_EQ(element->LocalName(), row.local);
  }
}

// The DTD element made here has no type name of its own and answers "UNKNOWN".
TEST_F(NodeTest, NodeTypeNames) {
  TXpNodeRef<TXpDocumentType> dtd = doc_->CreateDocumentType(u"r", false);
  EXPECT_EQ(doc_->NodeTypeName(), u"DOCUMENT_NODE");
  EXPECT_EQ(doc_->CreateElement(u"e")->NodeTypeName(), u"ELEMENT_NODE");
  EXPECT_EQ(doc_->CreateCDATASection(u"")->NodeTypeName(), u"CDATA_SECTION_NODE");
  EXPECT_EQ(doc_->CreateProcessingInstruction(u"t", u"")->NodeTypeName(), u"PROCESSING_INSTRUCTION_NODE");
  EXPECT_EQ(dtd->NodeTypeName(), u"DOCUMENT_TYPE_NODE");
  EXPECT_EQ(dtd->CreateDTDElement(u"e", 1)->NodeTypeName(), u"UNKNOWN");
}

// NameMatches and GetNamedItem compare names exactly until the owner document's ignore-case flag
// is set. After that, ASCII letters match regardless of case, and "ITEMS" still fails because of
// its extra letter.
TEST_F(NodeTest, NameMatchesFoldsAsciiOnlyWithIgnoreCase) {
  TXpElement* element = AddElement(doc_.Get(), u"Item");
  SetAttribute(element, u"Key", u"v");
  EXPECT_TRUE(element->NameMatches(u"Item"));
  EXPECT_FALSE(element->NameMatches(u"ITEM"));
  EXPECT_EQ(element->Attributes()->GetNamedItem(u"KEY"), nullptr);
  doc_->SetIgnoreCase(true);
  EXPECT_TRUE(element->NameMatches(u"ITEM"));
  EXPECT_FALSE(element->NameMatches(u"ITEMS"));
  EXPECT_NE(element->Attributes()->GetNamedItem(u"KEY"), nullptr);
  // Only A to Z fold; other letters, and characters a code page could not hold, stay apart.
  TXpNodeRef<TXpElement> accented = doc_->CreateElement(u"\u00e9t\u00e9");
  EXPECT_FALSE(accented->NameMatches(u"\u00c9T\u00c9"));
  TXpNodeRef<TXpElement> greek = doc_->CreateElement(u"\u03b1");
  EXPECT_FALSE(greek->NameMatches(u"\u03b2"));
}

// GetNamedItem treats "*" as the first item, but RemoveNamedItem takes the name literally and
// removes nothing for it. Removing a node gives the map's reference back to the caller.
TEST_F(NodeTest, NamedMapLookups) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* a = SetAttribute(element, u"a", u"1");
  SetAttribute(element, u"b", u"2");
  TXpNamedNodeMap& map = *element->Attributes();
  EXPECT_EQ(map.GetNamedItem(u"*"), a);
  EXPECT_EQ(map.GetNamedItem(u"c"), nullptr);
  EXPECT_FALSE(map.RemoveNamedItem(u"*"));
  TXpNodeRef<TXpNode> removed = map.RemoveNamedItem(u"a");
  ASSERT_EQ(removed.Get(), a);
  EXPECT_EQ(a->RefCount(), 1);  // only the caller's reference is left
  EXPECT_EQ(map.Length(), 1);
}

// Text gathers text and CDATA values from the whole subtree in document order, skipping comments,
// attributes and processing instructions. On a leaf node that is not text, it answers that node's
// own value, as the processing instruction and the comment show.
TEST_F(NodeTest, TextJoinsTextAndCDataOfTheWholeSubtree) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  AddText(element, u"a");
  AddComment(element, u"not this");
  TXpElement* inner = AddElement(element, u"i");
  AddText(inner, u"b");
  TXpNodeRef<TXpCDataSection> cdata = doc_->CreateCDATASection(u"c");
  inner->AppendChild(cdata.Get());
  SetAttribute(inner, u"x", u"not this either");
  TXpNodeRef<TXpProcessingInstruction> pi = doc_->CreateProcessingInstruction(u"t", u"nor this");
  element->AppendChild(pi.Get());
  EXPECT_EQ(element->Text(), u"abc");
  EXPECT_EQ(doc_->Text(), u"abc");
  EXPECT_EQ(cdata->Text(), u"c");
  EXPECT_EQ(pi->Text(), u"nor this");
  EXPECT_EQ(doc_->CreateComment(u"x")->Text(), u"x");
}

// NodePath counts every earlier child in the index, text and comments included, so item, the third
// child of root, gets [3]. A node with no parent gives only its bare name.
TEST_F(NodeTest, NodePathCountsEverySibling) {
  TXpElement* root = AddElement(doc_.Get(), u"root");
  AddText(root, u"t");
  AddComment(root, u"c");
  TXpElement* item = AddElement(root, u"item");
  EXPECT_EQ(doc_->NodePath(), u"/");
  EXPECT_EQ(root->NodePath(), u"//root[1]");
  EXPECT_EQ(item->NodePath(), u"//root[1]/item[3]");
  TXpNodeRef<TXpElement> loose = doc_->CreateElement(u"loose");
  EXPECT_EQ(loose->NodePath(), u"loose");
}

// These paths follow ParentNode links that no longer match the lists: b names a, and after the
// append a names b. The walk stops when it comes back round. b, which a no longer lists, gets
// index 0, and a, listed first by b, gets 1.
TEST_F(NodeTest, NodePathEndsWhereStaleParentsGoRoundInACircle) {
  TXpElement* a = AddElement(doc_.Get(), u"a");
  TXpNodeRef<TXpElement> b = doc_->CreateElement(u"b");
  a->AppendChild(b.Get());
  a->ChildNodes().Delete(0);  // b still names a as its parent
  TXpNodeRef<TXpNode> heldA = TXpNodeRef<TXpNode>::Share(a);
  doc_->ClearChildNodes();    // a still names the document
  b->AppendChild(a);          // no cycle of references: a no longer holds b
  EXPECT_EQ(b->NodePath(), u"a/b[0]");
  EXPECT_EQ(a->NodePath(), u"b/a[1]");
}

// BaseURI first answers the node's own base location, then an element's own xml:base attribute,
// and otherwise the owner document's location. A node without a document answers an empty string.
TEST_F(NodeTest, BaseURIFallsBackToTheDocumentLocation) {
  doc_->SetLocation(u"C:\\docs\\");
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpText* text = AddText(element, u"t");
  EXPECT_EQ(text->BaseURI(), u"C:\\docs\\");
  text->SetBaseLocation(u"http://host/");
  EXPECT_EQ(text->BaseURI(), u"http://host/");
  SetAttribute(element, u"xml:base", u"ftp://other/");
  EXPECT_EQ(element->BaseURI(), u"ftp://other/");
  EXPECT_EQ(AddElement(element, u"child")->BaseURI(), u"C:\\docs\\");  // ancestors are not asked
  EXPECT_EQ(MakeNode<TXpText>(u"x")->BaseURI(), u"");
}

// Walks go in document order below the start node, not counting the start itself. Attributes come
// in element order and then in the order they were set: x from b, then y and x from d. Type 0
// gives the four nodes below a (b, c, the text and d) and no attributes, and name matching is
// case-sensitive.
TEST_F(NodeTest, GetNodesByTypeWalksInDocumentOrder) {
  TXpElement* root = AddElement(doc_.Get(), u"a");
  TXpElement* b = AddElement(root, u"b");
  AddElement(b, u"c");
  AddText(b, u"t");
  TXpElement* d = AddElement(root, u"d");
  SetAttribute(b, u"x", u"1");
  SetAttribute(d, u"y", u"2");
  SetAttribute(d, u"x", u"3");

  EXPECT_EQ(Names(*doc_->GetNodesByType(ELEMENT_NODE)), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(Names(*root->GetNodesByType(ELEMENT_NODE)), (std::vector<std::u16string>{u"b", u"c", u"d"}));
  EXPECT_EQ(root->GetNodesByType(0)->Length(), 4);
  EXPECT_EQ(Names(*doc_->GetNodesByType(ATTRIBUTE_NODE)), (std::vector<std::u16string>{u"x", u"y", u"x"}));
  EXPECT_EQ(doc_->GetNodesByTypeAndName(ATTRIBUTE_NODE, u"x")->Length(), 2);
  EXPECT_EQ(Names(*doc_->GetNodesByTypeAndName(ELEMENT_NODE, u"c")), (std::vector<std::u16string>{u"c"}));
  EXPECT_EQ(doc_->GetNodesByTypeAndName(ELEMENT_NODE, u"C")->Length(), 0);
}

// A shallow clone has the name but no children and no parent. A deep clone copies the children
// recursively, and each new node is held only by its new parent's list. Cloning the document
// answers an empty reference.
TEST_F(NodeTest, CloneShallowAndDeep) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  AddText(element, u"t");
  TXpElement* inner = AddElement(element, u"i");
  AddComment(inner, u"c");

  TXpNodeRef<TXpNode> shallow = element->CloneNode(false);
  EXPECT_EQ(shallow->NodeName(), u"e");
  EXPECT_FALSE(shallow->HasChildNodes());
  EXPECT_EQ(shallow->ParentNode(), nullptr);
  EXPECT_EQ(shallow->OwnerDocument(), doc_.Get());
  EXPECT_EQ(shallow->RefCount(), 1);

  TXpNodeRef<TXpNode> deep = element->CloneNode(true);
  ASSERT_EQ(deep->ChildNodes().Length(), 2);
  TXpNode* innerClone = deep->ChildNodes().Item(1);
  EXPECT_NE(innerClone, inner);
  EXPECT_EQ(innerClone->ParentNode(), deep.Get());
  EXPECT_EQ(innerClone->RefCount(), 1);
  EXPECT_EQ(innerClone->FirstChild()->NodeValue(), u"c");
  EXPECT_EQ(deep->Text(), u"t");
  EXPECT_FALSE(doc_->CloneNode(true));
}

// SetOwnerDocument moves the element, its attributes and its namespace entries to the other
// document. Children such as the text node keep the old document.
TEST_F(NodeTest, SetOwnerDocumentReachesMapsButNotChildren) {
  TXpNodeRef<TXpDocument> other = MakeNode<TXpDocument>();
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpAttribute* attribute = SetAttribute(element, u"xmlns:p", u"urn:p");
  TXpText* text = AddText(element, u"t");
  element->SetOwnerDocument(other.Get());
  EXPECT_EQ(element->OwnerDocument(), other.Get());
  EXPECT_EQ(attribute->OwnerDocument(), other.Get());
  EXPECT_EQ(element->Namespaces()->Item(0)->OwnerDocument(), other.Get());
  EXPECT_EQ(text->OwnerDocument(), doc_.Get());
}

// Nodes held past their tree's end still read their parent and document safely.
TEST_F(NodeTest, NodesOutliveTheirParentAndDocument) {
  TXpElement* element = AddElement(doc_.Get(), u"Parent");
  TXpNodeRef<TXpNode> text = TXpNodeRef<TXpNode>::Share(AddText(element, u"t"));
  TXpNodeRef<TXpNode> attribute = TXpNodeRef<TXpNode>::Share(SetAttribute(element, u"a", u"1"));
  doc_->SetIgnoreCase(true);
  // Dropping the fixture's reference frees the tree except the two shared nodes. The parent and
  // document they name can still be read: the parent's child list is empty, so the text is held
  // once and has no sibling. The ignore-case flag set before the reset still applies to the
  // attribute.
  doc_.Reset();
  EXPECT_EQ(text->RefCount(), 1);
  ASSERT_NE(text->ParentNode(), nullptr);
  EXPECT_EQ(text->ParentNode()->ChildNodes().Length(), 0);
  EXPECT_EQ(text->NextSibling(), nullptr);
  EXPECT_EQ(text->NodePath(), u"Parent/[0]");  // the dead parent has lost its own parent
  ASSERT_NE(attribute->OwnerDocument(), nullptr);
  EXPECT_TRUE(attribute->NameMatches(u"A"));
}

// The 100000 nested elements check that Text, GetNodesByType, NodePath and the final release do
// not recurse once per level.
TEST_F(NodeTest, DeepTreesAreWalkedAndFreedWithoutDeepRecursion) {
  constexpr int kDepth = 100000;  // far deeper than recursion would survive
  TXpNode* parent = doc_.Get();
  for (int i = 0; i < kDepth; ++i) parent = AddElement(parent, u"e");
  AddText(parent, u"leaf");
  EXPECT_EQ(doc_->Text(), u"leaf");
  EXPECT_EQ(doc_->GetNodesByType(ELEMENT_NODE)->Length(), kDepth);
  EXPECT_EQ(parent->NodePath().size(), 1 + 5u * kDepth);  // "/" and "/e[1]" per level
  doc_.Reset();
}

}  // namespace
}  // namespace xp
