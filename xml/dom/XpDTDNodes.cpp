// The document type node and the DTD declaration nodes: factory operations and cloning.
#include "xml/dom/XpDTDNodes.h"

#include "xml/base/XpExcept.h"
#include "xml/dom/XpDocument.h"

namespace xp {

namespace {

void RequireNonEmpty(const std::u16string& name) {
  // Only emptiness is checked, not the syntax of the name.
  if (name.empty()) throw TXpDOMException(INVALID_CHARACTER_ERR);
}

void RequireContentType(int32_t contentType) {
  // Content types 0 to 4 are accepted; any other value raises INVALID_STATE_ERR.
  if (contentType < 0 || contentType > 4) throw TXpDOMException(INVALID_STATE_ERR);
}

}  // namespace

// TXpDocumentType

void TXpDocumentType::SetExternalDTD(TXpDocumentType* dtd) {
  // Setting the current subset again changes nothing and skips the hold check.
  if (dtd == externalDTD_) return;
  // A subset that holds this node would make a cycle of references.
  if (dtd != nullptr && dtd->Holds(this)) throw TXpDOMException(HIERARCHY_REQUEST_ERR);
  // The cycle check runs before any reference changes, so a rejected subset leaves the old one in
  // place. The new reference is taken before the old one is released.
  if (dtd != nullptr) dtd->AddRef();
  if (TXpDocumentType* old = std::exchange(externalDTD_, dtd)) old->Release();
}

void TXpDocumentType::TearDown() noexcept {
  // The reference to the external subset is released before the base teardown, and the field is
  // cleared so that it is not released twice.
  if (TXpDocumentType* dtd = std::exchange(externalDTD_, nullptr)) dtd->Release();
  TXpNode::TearDown();
}

// The external subset is the node this one holds outside its child list.
TXpNode* TXpDocumentType::HeldOutsideTree() const { return externalDTD_; }

TXpNodeRef<TXpDTDElement> TXpDocumentType::CreateDTDElement(const std::u16string& name, int32_t contentType) {
  RequireNonEmpty(name);
  RequireContentType(contentType);
  return MakeOwnedNode<TXpDTDElement>(name, contentType);
}

TXpNodeRef<TXpDTDAttlist> TXpDocumentType::CreateAttlist(const std::u16string& elementName) {
  RequireNonEmpty(elementName);
  return MakeOwnedNode<TXpDTDAttlist>(elementName);
}

TXpNodeRef<TXpDTDEntity> TXpDocumentType::CreateDTDEntity(const std::u16string& name) {
  RequireNonEmpty(name);
  return MakeOwnedNode<TXpDTDEntity>(name);
}

TXpNodeRef<TXpDTDNotation> TXpDocumentType::CreateDTDNotation(const std::u16string& name) {
  RequireNonEmpty(name);
  return MakeOwnedNode<TXpDTDNotation>(name);
}

TXpNodeRef<TXpDTDConditional> TXpDocumentType::CreateConditional(int32_t sectionType) {
  // The section type is stored without any range check.
  return MakeOwnedNode<TXpDTDConditional>(sectionType);
}

std::unique_ptr<TXpNodeList> TXpDocumentType::GetNodesByTypeAndName(int32_t type, std::u16string_view name) const {
  std::unique_ptr<TXpNodeList> list = TXpNode::GetNodesByTypeAndName(type, name);
  // The matches of the external subset follow this node's own, and they include its own external
  // subset in turn.
  if (externalDTD_ != nullptr) list->AddNodeList(externalDTD_->GetNodesByTypeAndName(type, name).get());
  return list;
}

TXpNodeRef<TXpNode> TXpDocumentType::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDocumentType>(NodeName(), isExternalSubset_);
  // A shallow clone has no external subset at all. A deep clone gets its own deep copy, never the
  // original.
  if (deep && externalDTD_ != nullptr) {
    TXpNodeRef<TXpNode> external = externalDTD_->CloneNode(true);
    // The cast relies on TXpDocumentType::CloneNode making a TXpDocumentType. SetExternalDTD takes
    // its own reference with AddRef.
    clone->SetExternalDTD(static_cast<TXpDocumentType*>(external.Get()));
  }
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpDTDConditional::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDConditional>(sectionType_);
  FinishClone(*clone, deep);
  return clone;
}

// Element declarations

TXpDTDElement::TXpDTDElement(std::u16string name, int32_t contentType) : TXpNode(DTD_ELEMENT_NODE, std::move(name)) {
  // Going through the setter makes a bad content type throw from the constructor as well.
  SetContentType(contentType);
}

void TXpDTDElement::SetContentType(int32_t contentType) {
  RequireContentType(contentType);
  contentType_ = contentType;
}

TXpNodeRef<TXpDTDElementGroup> TXpDTDElement::CreateGroup() const { return MakeOwnedNode<TXpDTDElementGroup>(); }

TXpNodeRef<TXpNode> TXpDTDElement::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDElement>(NodeName(), contentType_);
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpDTDElementGroup> TXpDTDElementGroup::CreateGroup() const {
  return MakeOwnedNode<TXpDTDElementGroup>();
}

TXpNodeRef<TXpDTDElementContent> TXpDTDElementGroup::CreateContent(const std::u16string& name, int32_t occurrence,
                                                                   int32_t relation) const {
  auto content = MakeOwnedNode<TXpDTDElementContent>(name);
  // Occurrence and relation are set through setters rather than passed to the constructor.
  content->SetOccurrence(occurrence);
  content->SetRelation(relation);
  return content;
}

TXpNodeRef<TXpNode> TXpDTDElementGroup::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDElementGroup>();
  // Assigning the TXpDTDParticleCodes part copies only that base part of this node into the clone.
  static_cast<TXpDTDParticleCodes&>(*clone) = *this;
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpDTDElementContent::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDElementContent>(NodeName());
  static_cast<TXpDTDParticleCodes&>(*clone) = *this;
  FinishClone(*clone, deep);
  return clone;
}

// Attribute-list declarations

TXpNodeRef<TXpDTDAttDefinition> TXpDTDAttlist::CreateAttDefinition(const std::u16string& name, int32_t attrType,
                                                                   const std::vector<std::u16string>* enumeration,
                                                                   int32_t valueType,
                                                                   const std::u16string& defaultValue) const {
  RequireNonEmpty(name);
  auto definition = MakeOwnedNode<TXpDTDAttDefinition>(name);
  definition->SetAttrType(attrType);
  definition->SetValueType(valueType);
  // The default value is stored as the definition's node value.
  definition->SetNodeValue(defaultValue);
  // The enumeration is copied only when one is given; otherwise the definition keeps whatever it
  // was constructed with.
  if (enumeration != nullptr) definition->SetEnumeration(*enumeration);
  // The document's ID attribute is the last one declared with type ID.
  if (attrType == TXpDTDAttDefinition::kIdType && OwnerDocument() != nullptr) OwnerDocument()->SetIdAttribute(name);
  return definition;
}

TXpNodeRef<TXpNode> TXpDTDAttlist::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDAttlist>(NodeName());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpDTDAttDefinition::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDAttDefinition>(NodeName());
  // The type, value type and enumeration are copied field by field, because the constructor takes
  // only the name.
  clone->attrType_ = attrType_;
  clone->valueType_ = valueType_;
  clone->enumeration_ = enumeration_;
  FinishClone(*clone, deep);
  return clone;
}

// Entity and notation declarations

TXpNodeRef<TXpNode> TXpDTDEntity::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDEntity>(NodeName());
  clone->isParameterEntity_ = isParameterEntity_;
  clone->notationName_ = notationName_;
  // Assigning the TXpDTDExternalId part copies only that base part, which the constructor does not
  // set.
  static_cast<TXpDTDExternalId&>(*clone) = *this;
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpDTDNotation::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpDTDNotation>(NodeName());
  static_cast<TXpDTDExternalId&>(*clone) = *this;
  FinishClone(*clone, deep);
  return clone;
}

}  // namespace xp
