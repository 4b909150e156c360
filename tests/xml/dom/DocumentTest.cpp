// The document: defaults, special children and factory operations; the element factory
// registry.
#include <string>
#include <vector>

#include "DomFixture.h"

namespace xp {
namespace {

using DocumentTest = DomTest;

TEST_F(DocumentTest, NewDocumentDefaults) {
  EXPECT_EQ(doc_->NodeType(), DOCUMENT_NODE);
  EXPECT_EQ(doc_->OwnerDocument(), doc_.Get());
  EXPECT_EQ(doc_->RefCount(), 1);
  EXPECT_EQ(doc_->IdAttribute(), u"id");
  EXPECT_FALSE(doc_->IgnoreCase());
  EXPECT_FALSE(doc_->FormattedOutput());
  EXPECT_FALSE(doc_->LineBreakCharReplace());
  EXPECT_EQ(doc_->LineBreakMode(), lbmDefault);
  EXPECT_EQ(doc_->Location(), u"");
  EXPECT_FALSE(doc_->HasChildNodes());
  EXPECT_EQ(doc_->DocType(), nullptr);
  EXPECT_EQ(doc_->DocumentElement(), nullptr);
  ASSERT_NE(doc_->ElementFactory(), nullptr);
  EXPECT_EQ(doc_->ElementFactory()->FactoryName(), "default");
}

// The comment, the processing instruction and the second element show that each accessor returns
// the first child of its kind.
TEST_F(DocumentTest, DocumentElementAndDocTypeSkipOtherChildren) {
  AddComment(doc_.Get(), u"c");
  doc_->AppendChild(doc_->CreateProcessingInstruction(u"pi", u"").Get());
  TXpNodeRef<TXpDocumentType> dtd = doc_->CreateDocumentType(u"root", false);
  doc_->AppendChild(dtd.Get());
  TXpElement* root = AddElement(doc_.Get(), u"root");
  AddElement(doc_.Get(), u"second");
  EXPECT_EQ(doc_->DocumentElement(), root);
  EXPECT_EQ(doc_->DocType(), dtd.Get());
}

TEST_F(DocumentTest, FactoriesCheckNames) {
  struct Row {
    std::u16string name;
    bool valid;
  };
  for (const Row& row : {Row{u"", false}, Row{u"1a", false}, Row{u"a b", false}, Row{u"-a", false},
                         Row{u"a", true}, Row{u"x:a-b.c_1", true}, Row{u"_", true}}) {
    // DomCode gives -1 when no DOM exception is thrown. By these rows a name may not start with a
    // digit or "-" or contain a space, while ':', '-', '.', '_' and digits are allowed after the
    // first character.
    const int expected = row.valid ? -1 : INVALID_CHARACTER_ERR;
    EXPECT_EQ(DomCode([&] { doc_->CreateElement(row.name); }), expected);
    EXPECT_EQ(DomCode([&] { doc_->CreateAttribute(row.name); }), expected);
    EXPECT_EQ(DomCode([&] { doc_->CreateEntityReference(row.name); }), expected);
  }
  // A processing instruction's target is only required not to be empty.
  EXPECT_EQ(DomCode([&] { doc_->CreateProcessingInstruction(u"", u"d"); }), INVALID_CHARACTER_ERR);
  EXPECT_EQ(doc_->CreateProcessingInstruction(u"1pi", u"d")->NodeName(), u"1pi");
  EXPECT_EQ(doc_->CreateTextNode(u"")->NodeValue(), u"");
  // An empty document type name is accepted.
  EXPECT_EQ(doc_->CreateDocumentType(u"", true)->NodeName(), u"");
}

TEST_F(DocumentTest, FactoriesMakeUnattachedNodesOfThisDocument) {
  std::vector<TXpNodeRef<TXpNode>> nodes;
  nodes.emplace_back(doc_->CreateElement(u"e"));
  nodes.emplace_back(doc_->CreateAttribute(u"a"));
  nodes.emplace_back(doc_->CreateEntityReference(u"r"));
  nodes.emplace_back(doc_->CreateProcessingInstruction(u"p", u"d"));
  nodes.emplace_back(doc_->CreateTextNode(u"t"));
  nodes.emplace_back(doc_->CreateCDATASection(u"c"));
  nodes.emplace_back(doc_->CreateComment(u"m"));
  nodes.emplace_back(doc_->CreateDocumentType(u"d", true));
  const int32_t types[] = {ELEMENT_NODE, ATTRIBUTE_NODE, ENTITY_REFERENCE_NODE, PROCESSING_INSTRUCTION_NODE,
                           TEXT_NODE, CDATA_SECTION_NODE, COMMENT_NODE, DOCUMENT_TYPE_NODE};
  // Each node's count of 1 is the reference held in `nodes`. The nodes have no parent yet, and
  // creating them adds no child to the document.
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]->NodeType(), types[i]);
    EXPECT_EQ(nodes[i]->RefCount(), 1);
    EXPECT_EQ(nodes[i]->OwnerDocument(), doc_.Get());
    EXPECT_EQ(nodes[i]->ParentNode(), nullptr);
  }
  // A created attribute counts as specified, and a document type made with true is an external
  // subset.
  EXPECT_TRUE(dynamic_cast<TXpAttribute&>(*nodes[1]).Specified());
  EXPECT_TRUE(dynamic_cast<TXpDocumentType&>(*nodes[7]).IsExternalSubset());
  EXPECT_FALSE(doc_->HasChildNodes());
}

TEST_F(DocumentTest, NodesOfOneNameShareOneCopyThatOutlivesTheDocument) {
  TXpNodeRef<TXpElement> first = doc_->CreateElement(u"record-entry");
  TXpNodeRef<TXpElement> second = doc_->CreateElement(u"record-entry");
  TXpNodeRef<TXpAttribute> attribute = doc_->CreateAttribute(u"record-entry");
  TXpNodeRef<TXpNode> clone = first->CloneNode(false);
  TXpNodeRef<TXpElement> other = doc_->CreateElement(u"other-entry");
  // Equal names are stored once and shared by reference, whatever the node kind, and clones share
  // them too.
  EXPECT_EQ(&first->NodeName(), &second->NodeName());
  EXPECT_EQ(&first->NodeName(), &attribute->NodeName());
  EXPECT_EQ(&first->NodeName(), &clone->NodeName());
  EXPECT_EQ(other->NodeName(), u"other-entry");
  // Many names: each is still found, and shared, once the document has taken many more.
  std::vector<TXpNodeRef<TXpElement>> many;
  // Builds "n0".."n299" by widening the ASCII digits, so that the document must keep many more
  // names.
  for (int i = 0; i < 300; ++i) {
    std::u16string name = u"n";
    for (const char digit : std::to_string(i)) name += static_cast<char16_t>(digit);
    many.push_back(doc_->CreateElement(name));
  }
  for (const TXpNodeRef<TXpElement>& element : many) {
    // Each name is still found and shared after all the others were added.
    ASSERT_EQ(&doc_->CreateAttribute(element->NodeName())->NodeName(), &element->NodeName());
  }
  EXPECT_EQ(&doc_->CreateElement(u"record-entry")->NodeName(), &first->NodeName());
  // The nodes hold their names, not the document: they read them after it is gone.
  doc_.Reset();
  EXPECT_EQ(first->NodeName(), u"record-entry");
  EXPECT_EQ(attribute->NodeName(), u"record-entry");
  EXPECT_EQ(other->NodeName(), u"other-entry");
}

// A factory of its own, to see the registry choose and release factories.
class TTaggedElement : public TXpElement {
 public:
  using TXpElement::TXpElement;
};

// Its elements are TTaggedElement, so a dynamic_cast shows which factory made an element.
class TTaggingFactory : public TXpElementFactory {
 public:
  TXpNodeRef<TXpElement> CreateElement(const TXpNodeName& name) override {
    return MakeNode<TTaggedElement>(name);
  }
};

class TFailingFactory : public TXpElementFactory {
 public:
  // Throwing here makes registration fail.
  void Initialize() override { throw rt::Exception("no"); }
};

TEST(ElementFactory, RegistryFindsTheFirstOfANameAndDocumentsPreferXproxsl) {
  // Lookup is by exact, case-sensitive name.
  EXPECT_NE(TXpElementFactory::FindFactory("default"), nullptr);
  EXPECT_EQ(TXpElementFactory::FindFactory("Default"), nullptr);
  EXPECT_EQ(TXpElementFactory::FindFactory("xproxsl"), nullptr);

  // Two factories share this name, and the first registered is the one found.
  TXpElementFactory::RegisterFactory<TTaggingFactory>("xproxsl");
  TXpElementFactory::RegisterFactory<TXpElementFactory>("xproxsl");
  TXpElementFactory* tagging = TXpElementFactory::FindFactory("xproxsl");
  ASSERT_NE(dynamic_cast<TTaggingFactory*>(tagging), nullptr);
  EXPECT_EQ(tagging->FactoryName(), "xproxsl");
  {
    TXpNodeRef<TXpDocument> doc = MakeNode<TXpDocument>();
    // A new document takes the "xproxsl" factory over "default" once one is registered.
    EXPECT_EQ(doc->ElementFactory(), tagging);
    TXpNodeRef<TXpElement> element = doc->CreateElement(u"e");
    EXPECT_NE(dynamic_cast<TTaggedElement*>(element.Get()), nullptr);
    EXPECT_EQ(element->NodeName(), u"e");
    EXPECT_EQ(element->OwnerDocument(), doc.Get());
    // Clones are made by the document's factory as well.
    EXPECT_NE(dynamic_cast<TTaggedElement*>(element->CloneNode(false).Get()), nullptr);
  }
  // Unregistering goes by class: the tagging factory disappears, and the plain factory under the
  // same name is found instead.
  TXpElementFactory::UnregisterFactories<TTaggingFactory>();
  TXpElementFactory* plain = TXpElementFactory::FindFactory("xproxsl");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(typeid(*plain), typeid(TXpElementFactory));
  EXPECT_NE(TXpElementFactory::FindFactory("default"), nullptr);

  // The exception from Initialize reaches the caller, and no registration remains.
  EXPECT_THROW(TXpElementFactory::RegisterFactory<TFailingFactory>("failing"), rt::Exception);
  EXPECT_EQ(TXpElementFactory::FindFactory("failing"), nullptr);

  // Unregistering the plain class removes both plain registrations; "default" comes back
  // for the rest of the run.
  TXpElementFactory::UnregisterFactories<TXpElementFactory>();
  EXPECT_EQ(TXpElementFactory::FindFactory("xproxsl"), nullptr);
  EXPECT_EQ(TXpElementFactory::FindFactory("default"), nullptr);
  {
    TXpNodeRef<TXpDocument> doc = MakeNode<TXpDocument>();
    // With no factory registered, a document has none and refuses to create elements.
    EXPECT_EQ(doc->ElementFactory(), nullptr);
    EXPECT_EQ(DomCode([&] { doc->CreateElement(u"e"); }), INVALID_STATE_ERR);
  }
  // The registry outlives this test, so "default" is restored for the tests that follow.
  TXpElementFactory::RegisterFactory<TXpElementFactory>("default");
}

}  // namespace
}  // namespace xp
