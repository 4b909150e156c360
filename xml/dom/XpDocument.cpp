// The document: its factory operations and its special children.
#include "xml/dom/XpDocument.h"

#include "xml/base/XpExcept.h"
#include "xml/dom/XpDTDNodes.h"
#include "xml/dom/XpElementFactory.h"

namespace xp {

namespace {

// Raises INVALID_CHARACTER_ERR (code 5) when IsXmlName refuses the interned name, so each factory
// operation that calls it checks the name before it makes any node.
void RequireName(const TXpNodeName& name) {
  if (!name.IsXmlName()) throw TXpDOMException(INVALID_CHARACTER_ERR);
}

// Scans the children in document order and answers the first one whose NodeType equals `type`.
// Later matches are ignored, and null comes back when there is none, as on an empty document.
TXpNode* FirstChildOfType(const TXpNodeList& children, int32_t type) {
  for (int32_t i = 0; i < children.Length(); ++i) {
    if (children.Item(i)->NodeType() == type) return children.Item(i);
  }
  return nullptr;
}

}  // namespace

// Looks up "xproxsl" first and "default" second. If neither is registered, elementFactory_ stays
// null and CreateElement raises code 11. The document also names itself as its own owner.
TXpDocument::TXpDocument() : TXpNode(DOCUMENT_NODE) {
  elementFactory_ = TXpElementFactory::FindFactory("xproxsl");
  if (elementFactory_ == nullptr) elementFactory_ = TXpElementFactory::FindFactory("default");
  SetOwnerDocument(this);
}

TXpDocumentType* TXpDocument::DocType() const {
  return dynamic_cast<TXpDocumentType*>(FirstChildOfType(ChildNodes(), DOCUMENT_TYPE_NODE));
}

TXpElement* TXpDocument::DocumentElement() const {
  return dynamic_cast<TXpElement*>(FirstChildOfType(ChildNodes(), ELEMENT_NODE));
}

TXpNodeRef<TXpElement> TXpDocument::CreateElement(const std::u16string& name) {
  // Interns the name before checking it, so the check and the new element both use the document's
  // shared copy.
  const TXpNodeName shared = names_.Intern(name);
  RequireName(shared);
  // The name is checked first, so a bad name raises code 5 even when there is no factory.
  if (elementFactory_ == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  TXpNodeRef<TXpElement> element = elementFactory_->CreateElement(shared);
  // The factory makes elements with no owner document, so the owner is set here before the element
  // is returned.
  element->SetOwnerDocument(this);
  // A factory of its own may have made the name anew.
  if (!element->nodeName_.SharesWith(shared)) ShareName(*element);
  return element;
}

TXpNodeRef<TXpAttribute> TXpDocument::CreateAttribute(const std::u16string& name) {
  TXpNodeName shared = names_.Intern(name);
  RequireName(shared);
  // The attribute keeps its default flags, so Specified answers true.
  return MakeOwnedNode<TXpAttribute>(std::move(shared));
}

TXpNodeRef<TXpEntityReference> TXpDocument::CreateEntityReference(const std::u16string& name) {
  TXpNodeName shared = names_.Intern(name);
  RequireName(shared);
  return MakeOwnedNode<TXpEntityReference>(std::move(shared));
}

TXpNodeRef<TXpProcessingInstruction> TXpDocument::CreateProcessingInstruction(const std::u16string& target,
                                                                              const std::u16string& data) {
  // Only emptiness is checked here; the target's characters can be anything.
  if (target.empty()) throw TXpDOMException(INVALID_CHARACTER_ERR);
  TXpNodeRef<TXpProcessingInstruction> instruction = MakeOwnedNode<TXpProcessingInstruction>(target, data);
  // The instruction is built from the plain target string and then given the document's shared
  // name copy.
  ShareName(*instruction);
  return instruction;
}

TXpNodeRef<TXpText> TXpDocument::CreateTextNode(const std::u16string& data) {
  return MakeOwnedNode<TXpText>(data);
}

TXpNodeRef<TXpCDataSection> TXpDocument::CreateCDATASection(const std::u16string& data) {
  return MakeOwnedNode<TXpCDataSection>(data);
}

TXpNodeRef<TXpComment> TXpDocument::CreateComment(const std::u16string& data) {
  return MakeOwnedNode<TXpComment>(data);
}

// Unlike element names, the DTD node's name is not checked at all.
TXpNodeRef<TXpDocumentType> TXpDocument::CreateDocumentType(const std::u16string& name, bool isExternalSubset) {
  return MakeOwnedNode<TXpDocumentType>(name, isExternalSubset);
}

}  // namespace xp
