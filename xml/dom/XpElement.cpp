// Elements and attributes: attribute access, namespace bookkeeping, element text, cloning.
#include "xml/dom/XpElement.h"

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "xml/base/XpExcept.h"
#include "xml/dom/XpCharacterData.h"
#include "xml/dom/XpDocument.h"
#include "xml/dom/XpElementFactory.h"

namespace xp {

// The clone gets the name and the Specified flag here; FinishClone is given `deep` and completes
// the copy.
TXpNodeRef<TXpNode> TXpAttribute::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpAttribute>(NodeName());
  clone->SetSpecified(Specified());
  FinishClone(*clone, deep);
  return clone;
}

// The map is always a member. Setting the flag only makes Attributes() answer it, and once set the
// flag is never cleared here.
TXpNamedNodeMap& TXpElement::EnsureAttributes() {
  SetFlag(kHasAttributeMap, true);
  return attributes_;
}

std::u16string TXpElement::GetAttribute(std::u16string_view name) const {
  if (Attributes() == nullptr) return {};
  const TXpNode* attribute = Attributes()->GetNamedItem(name);
  if (attribute == nullptr) return {};
  // A non-empty own value wins. Otherwise the children are scanned and each child named exactly
  // `name` overwrites `value`, so the last one wins. Example: own value "" with matching children
  // "a" then "b" gives "b"; with no matching child the answer stays empty.
  std::u16string value = attribute->NodeValue();
  if (!value.empty()) return value;
  const TXpNodeList& children = attribute->ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    if (children.Item(i)->NodeName() == name) value = children.Item(i)->NodeValue();
  }
  return value;
}

bool TXpElement::HasAttribute(std::u16string_view name) const {
  return Attributes() != nullptr && Attributes()->GetNamedItem(name) != nullptr;
}

TXpNodeRef<TXpNode> TXpElement::SetAttributeNode(TXpAttribute* attribute) {
  // A null attribute raises INVALID_STATE_ERR (code 11).
  if (attribute == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  // An attribute that holds this element would make a cycle of references.
  if (attribute->Holds(this)) throw TXpDOMException(HIERARCHY_REQUEST_ERR);
  TXpNamedNodeMap& attributes = EnsureAttributes();
  // The old attribute of the same name is removed before the new one is added. This keeps one
  // entry per name and puts the new attribute last. The removed node's reference goes to the
  // caller.
  TXpNodeRef<TXpNode> replaced = attributes.RemoveNamedItem(attribute->NodeName());
  attributes.Add(attribute);
  LinkToParent(*attribute, this);
  attribute->SetOwnerDocument(OwnerDocument());
  const std::u16string_view name = attribute->NodeName();
  // An "xmlns:p" attribute stays in the attribute map and also adds a separate attribute to
  // Namespaces. That entry is named by the attribute's LocalName and carries the same value.
  if (name.starts_with(u"xmlns:")) {
    auto declaration = MakeNode<TXpAttribute>(attribute->LocalName(), attribute->NodeValue());
    declaration->SetOwnerDocument(OwnerDocument());
    EnsureNamespaces().Add(declaration.Get());
  } else if (name == u"xmlns") {
    SetDefaultNamespace(attribute->NodeValue());
  }
  return replaced;
}

std::u16string TXpElement::ElementText() const {
  std::u16string text;
  const TXpNodeList& children = ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    const TXpNode* child = children.Item(i);
    // The cast admits TXpText and any class derived from it. Grandchildren are never visited.
    if (dynamic_cast<const TXpText*>(child) == nullptr) continue;
    // A space is added only once `text` is non-empty. Example: children "a", an element, then "b"
    // give "a b"; an empty first text followed by "b" gives "b" with no leading space.
    if (text.empty()) {
      text = child->NodeValue();
    } else {
      text += u' ';
      text += child->NodeValue();
    }
  }
  return text;
}

std::unique_ptr<TXpNodeList> TXpElement::GetChildElementsByName(std::u16string_view name) const {
  // "p:*" selects by prefix: the text before the first ":*" is the prefix wanted.
  const size_t wildcard = name.find(u":*");
  const bool byPrefix = wildcard != std::u16string_view::npos;
  const std::u16string_view prefix = byPrefix ? name.substr(0, wildcard) : std::u16string_view();
  auto list = std::make_unique<TXpNodeList>();
  const TXpNodeList& children = ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    TXpNode* child = children.Item(i);
    if (child->NodeType() != ELEMENT_NODE) continue;
    // A child is taken when any of the three tests holds, so a name that matches by NameMatches is
    // taken even in prefix mode.
    if (name == u"*" || child->NameMatches(name) || (byPrefix && child->Prefix() == prefix)) list->Add(child);
  }
  return list;
}

std::u16string TXpElement::BaseURI() const {
  std::u16string base = GetAttribute(u"xml:base");
  // An empty "xml:base" counts as absent and falls back to TXpNode::BaseURI.
  return base.empty() ? TXpNode::BaseURI() : base;
}

TXpNodeRef<TXpNode> TXpElement::CloneNode(bool deep) const {
  // Cloning needs the owner's factory, so an element without an owner document stops with an
  // assertion.
  if (OwnerDocument() == nullptr) {
    throw rt::EAssertionFailed(rt::Format("Assertion failure (%s, line %d)", {"XpElement.cpp", __LINE__}));
  }
  TXpElementFactory* factory = OwnerDocument()->ElementFactory();
  if (factory == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  // Passing SharedName lets the clone share the same name copy as the source.
  TXpNodeRef<TXpElement> clone = factory->CreateElement(SharedName());
  if (Attributes() != nullptr) {
    TXpNamedNodeMap& attributes = clone->EnsureAttributes();
    // The clone's map is cleared first, so it ends up holding only copies of this element's
    // attributes.
    attributes.Clear();
    attributes.AddNodeList(Attributes()->CloneMap().get());
  }
  // A source with no Namespaces map gives the clone none.
  clone->SetNamespaces(Namespaces() ? Namespaces()->CloneMap() : nullptr);
  FinishClone(*clone, deep);
  return clone;
}

}  // namespace xp
