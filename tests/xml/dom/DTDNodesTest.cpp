// The document type node and the DTD declaration nodes.
#include "DomFixture.h"

namespace xp {
namespace {

class DTDNodesTest : public DomTest {
 protected:
  // Each test starts with an internal (not external) document type named "root" appended to the
  // document, and dtd_ keeps a reference to it.
  void SetUp() override {
    dtd_ = doc_->CreateDocumentType(u"root", false);
    doc_->AppendChild(dtd_.Get());
  }

  /// Appends a node made by a DTD factory operation to `parent`.
  template <typename T>
  T* Append(TXpNode* parent, TXpNodeRef<T> node) {
    parent->AppendChild(node.Get());
    return node.Get();
  }

  TXpNodeRef<TXpDocumentType> dtd_;
};

TEST_F(DTDNodesTest, FactoryRefusals) {
  // Content type codes 0..4 are accepted and others give INVALID_STATE_ERR. Empty names give
  // INVALID_CHARACTER_ERR.
  EXPECT_EQ(DomCode([&] { dtd_->CreateDTDElement(u"", 1); }), INVALID_CHARACTER_ERR);
  EXPECT_EQ(DomCode([&] { dtd_->CreateDTDElement(u"e", 5); }), INVALID_STATE_ERR);
  EXPECT_EQ(DomCode([&] { dtd_->CreateDTDElement(u"e", -1); }), INVALID_STATE_ERR);
  EXPECT_EQ(DomCode([&] { dtd_->CreateAttlist(u""); }), INVALID_CHARACTER_ERR);
  EXPECT_EQ(DomCode([&] { dtd_->CreateDTDEntity(u""); }), INVALID_CHARACTER_ERR);
  EXPECT_EQ(DomCode([&] { dtd_->CreateDTDNotation(u""); }), INVALID_CHARACTER_ERR);
  TXpNodeRef<TXpDTDAttlist> attlist = dtd_->CreateAttlist(u"e");
  EXPECT_EQ(DomCode([&] { attlist->CreateAttDefinition(u"", 1, nullptr, 2, u""); }), INVALID_CHARACTER_ERR);
  // Names of DTD nodes are only required not to be empty.
  EXPECT_EQ(dtd_->CreateDTDElement(u"1e", 0)->NodeName(), u"1e");

  TXpNodeRef<TXpDTDElement> element = dtd_->CreateDTDElement(u"e", 4);
  // A refused change leaves the earlier code 4 in place.
  EXPECT_EQ(DomCode([&] { element->SetContentType(5); }), INVALID_STATE_ERR);
  EXPECT_EQ(element->ContentType(), 4);
  element->SetContentType(0);
  EXPECT_EQ(element->ContentType(), 0);
}

TEST_F(DTDNodesTest, ContentModelNodesCarryTheirCodes) {
  TXpDTDElement* element = Append(dtd_.Get(), dtd_->CreateDTDElement(u"e", 4));
  TXpDTDElementGroup* group = Append(element, element->CreateGroup());
  // Occurrence and relation codes are stored as given, and a new group's occurrence starts at 0.
  group->SetOccurrence(2);
  group->SetRelation(1);
  TXpDTDElementContent* a = Append(group, group->CreateContent(u"a", 1, 0));
  TXpDTDElementGroup* inner = Append(group, group->CreateGroup());
  EXPECT_EQ(element->NodeType(), DTD_ELEMENT_NODE);
  EXPECT_EQ(group->NodeType(), DTD_ELEMENT_GROUP_NODE);
  EXPECT_EQ(a->NodeType(), DTD_ELEMENT_CONTENT_NODE);
  EXPECT_EQ(a->Occurrence(), 1);
  EXPECT_EQ(a->Relation(), 0);
  EXPECT_EQ(inner->Occurrence(), 0);
  // The owner document is the document even for a node nested in a content model under the DTD.
  EXPECT_EQ(inner->OwnerDocument(), doc_.Get());

  // A deep clone copies the element's content type, each group's codes and every child.
  TXpNodeRef<TXpNode> clone = element->CloneNode(true);
  EXPECT_EQ(dynamic_cast<TXpDTDElement&>(*clone).ContentType(), 4);
  auto& groupClone = dynamic_cast<TXpDTDElementGroup&>(*clone->FirstChild());
  EXPECT_EQ(groupClone.Occurrence(), 2);
  EXPECT_EQ(groupClone.Relation(), 1);
  EXPECT_EQ(dynamic_cast<TXpDTDElementContent&>(*groupClone.FirstChild()).Occurrence(), 1);
  EXPECT_EQ(groupClone.ChildNodes().Length(), 2);
}

TEST_F(DTDNodesTest, AttributeDefinitions) {
  TXpDTDAttlist* attlist = Append(dtd_.Get(), dtd_->CreateAttlist(u"e"));
  const std::vector<std::u16string> values = {u"red", u"green"};
  TXpDTDAttDefinition* colour = Append(attlist, attlist->CreateAttDefinition(u"colour", 9, &values, 1, u"red"));
  TXpDTDAttDefinition* plain = Append(attlist, attlist->CreateAttDefinition(u"plain", 1, nullptr, 2, u""));
  EXPECT_EQ(colour->AttrType(), 9);
  EXPECT_EQ(colour->ValueType(), 1);
  EXPECT_EQ(colour->NodeValue(), u"red");
  // An enumeration exists only when a values pointer is given, and nullptr leaves it empty.
  ASSERT_TRUE(colour->Enumeration().has_value());
  EXPECT_EQ(*colour->Enumeration(), values);
  EXPECT_FALSE(plain->Enumeration().has_value());

  TXpNodeRef<TXpNode> clone = colour->CloneNode(true);
  auto& copy = dynamic_cast<TXpDTDAttDefinition&>(*clone);
  EXPECT_EQ(copy.AttrType(), 9);
  EXPECT_EQ(copy.ValueType(), 1);
  EXPECT_EQ(copy.NodeValue(), u"red");
  // Changing the clone's enumeration leaves the original's untouched, so each definition holds its
  // own list.
  copy.SetEnumeration(std::vector<std::u16string>{u"blue"});
  EXPECT_EQ(*colour->Enumeration(), values);
  EXPECT_FALSE(dynamic_cast<TXpDTDAttDefinition&>(*plain->CloneNode(true)).Enumeration().has_value());
}

// Only definitions with type code 2 change the document's id attribute name, and the last one
// created wins. Creating a definition is enough: none of these is appended.
TEST_F(DTDNodesTest, IdAttributeFollowsTheLastIdDefinition) {
  TXpNodeRef<TXpDTDAttlist> attlist = dtd_->CreateAttlist(u"e");
  attlist->CreateAttDefinition(u"name", 1, nullptr, 2, u"");
  EXPECT_EQ(doc_->IdAttribute(), u"id");
  attlist->CreateAttDefinition(u"key", 2, nullptr, 3, u"");
  EXPECT_EQ(doc_->IdAttribute(), u"key");
  attlist->CreateAttDefinition(u"href", 1, nullptr, 2, u"");
  EXPECT_EQ(doc_->IdAttribute(), u"key");
}

TEST_F(DTDNodesTest, EntityNotationAndConditionalFields) {
  TXpNodeRef<TXpDTDEntity> entity = dtd_->CreateDTDEntity(u"pic");
  entity->SetIsParameterEntity(true);
  entity->SetPublicId(u"-//p");
  entity->SetSystemId(u"pic.gif");
  entity->SetNotationName(u"gif");
  // Even a shallow clone copies every entity field.
  TXpNodeRef<TXpNode> entityClone = entity->CloneNode(false);
  auto& entityCopy = dynamic_cast<TXpDTDEntity&>(*entityClone);
  EXPECT_EQ(entityCopy.NodeType(), DTD_ENTITY_NODE);
  EXPECT_TRUE(entityCopy.IsParameterEntity());
  EXPECT_EQ(entityCopy.PublicId(), u"-//p");
  EXPECT_EQ(entityCopy.SystemId(), u"pic.gif");
  EXPECT_EQ(entityCopy.NotationName(), u"gif");

  TXpNodeRef<TXpDTDNotation> notation = dtd_->CreateDTDNotation(u"gif");
  notation->SetSystemId(u"viewer");
  TXpNodeRef<TXpNode> notationClone = notation->CloneNode(false);
  EXPECT_EQ(dynamic_cast<TXpDTDNotation&>(*notationClone).SystemId(), u"viewer");
  EXPECT_EQ(notationClone->NodeType(), DTD_NOTATION_NODE);

  TXpDTDConditional* section = Append(dtd_.Get(), dtd_->CreateConditional(1));
  EXPECT_EQ(section->NodeType(), DTD_CONDITIONAL_NODE);
  EXPECT_EQ(section->SectionType(), 1);
  // A conditional section makes declarations like a DTD node.
  Append(section, section->CreateDTDElement(u"inside", 2));
  TXpNodeRef<TXpNode> sectionClone = section->CloneNode(true);
  EXPECT_EQ(dynamic_cast<TXpDTDConditional&>(*sectionClone).SectionType(), 1);
  EXPECT_EQ(sectionClone->FirstChild()->NodeName(), u"inside");
}

TEST_F(DTDNodesTest, SearchesReachTheExternalSubset) {
  Append(dtd_.Get(), dtd_->CreateDTDElement(u"both", 1));
  TXpNodeRef<TXpDocumentType> external = doc_->CreateDocumentType(u"file:///x.dtd", true);
  dtd_->SetExternalDTD(external.Get());
  // Two references: the local `external` and the internal subset that now holds it.
  EXPECT_EQ(external->RefCount(), 2);
  TXpDTDConditional* section = Append(external.Get(), external->CreateConditional(0));
  Append(section, section->CreateDTDElement(u"only-external", 4));
  Append(external.Get(), external->CreateDTDElement(u"both", 2));

  // The search walks the internal subset and then the external one, including declarations inside
  // the external subset's conditional sections.
  std::unique_ptr<TXpNodeList> found = dtd_->GetNodesByTypeAndName(DTD_ELEMENT_NODE, u"only-external");
  ASSERT_EQ(found->Length(), 1);
  found = dtd_->GetNodesByTypeAndName(DTD_ELEMENT_NODE, u"both");
  ASSERT_EQ(found->Length(), 2);
  EXPECT_EQ(dynamic_cast<TXpDTDElement&>(*found->Item(0)).ContentType(), 1);  // internal first
  EXPECT_EQ(dynamic_cast<TXpDTDElement&>(*found->Item(1)).ContentType(), 2);
  // The external subset is not a child: a plain walk of the document does not see it.
  EXPECT_EQ(doc_->GetNodesByType(DTD_ELEMENT_NODE)->Length(), 1);
}

// Setting a new external subset releases the old one, whose count falls back to 1, while the new
// one is held (count 2).
TEST_F(DTDNodesTest, ExternalDTDIsHeldReplacedAndCloned) {
  TXpNodeRef<TXpDocumentType> first = doc_->CreateDocumentType(u"a.dtd", true);
  TXpNodeRef<TXpDocumentType> second = doc_->CreateDocumentType(u"b.dtd", true);
  dtd_->SetExternalDTD(first.Get());
  dtd_->SetExternalDTD(second.Get());
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 2);
  // A document type cannot be its own external subset or a child of one.
  EXPECT_EQ(DomCode([&] { dtd_->SetExternalDTD(dtd_.Get()); }), HIERARCHY_REQUEST_ERR);
  EXPECT_EQ(DomCode([&] { second->AppendChild(dtd_.Get()); }), HIERARCHY_REQUEST_ERR);

  Append(second.Get(), second->CreateDTDNotation(u"n"));
  // A shallow clone has no external subset, while a deep clone gets its own copy with the copied
  // children.
  TXpNodeRef<TXpNode> shallow = dtd_->CloneNode(false);
  EXPECT_EQ(dynamic_cast<TXpDocumentType&>(*shallow).ExternalDTD(), nullptr);
  TXpNodeRef<TXpNode> deep = dtd_->CloneNode(true);
  TXpDocumentType* externalClone = dynamic_cast<TXpDocumentType&>(*deep).ExternalDTD();
  ASSERT_NE(externalClone, nullptr);
  EXPECT_NE(externalClone, second.Get());
  EXPECT_TRUE(externalClone->IsExternalSubset());
  EXPECT_EQ(externalClone->FirstChild()->NodeName(), u"n");

  // Tearing the DTD node down releases its external subset.
  doc_->ClearChildNodes();
  dtd_.Reset();
  EXPECT_EQ(second->RefCount(), 1);
}

}  // namespace
}  // namespace xp
