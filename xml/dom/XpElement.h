// Elements and attributes.
//
// An element keeps its attributes in its Attributes map (created by the first
// SetAttributeNode), in the order they were set; setting an attribute of a name already
// present replaces it. SetAttributeNode also keeps the element's namespace declarations:
// DefaultNamespace from an "xmlns" attribute, and one entry in Namespaces per
// "xmlns:prefix" attribute. Nothing in the tree resolves prefixes with them.
#pragma once

#include "xml/dom/XpNode.h"

namespace xp {

class TXpAttribute : public TXpNode {
 public:
  explicit TXpAttribute(std::u16string name, std::u16string_view value = {})
      : TXpNode(ATTRIBUTE_NODE, std::move(name), value) {}
  /// An attribute carrying a name shared with other nodes.
  explicit TXpAttribute(TXpNodeName name, std::u16string_view value = {})
      : TXpNode(ATTRIBUTE_NODE, std::move(name), value) {}

  /// True when the attribute was written in the document, false when a DTD default.
  bool Specified() const { return !HasFlag(kUnspecified); }
  void SetSpecified(bool specified) { SetFlag(kUnspecified, !specified); }

  std::u16string Text() const override { return NodeValue(); }
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

class TXpElement : public TXpNode {
 public:
  explicit TXpElement(std::u16string name) : TXpNode(ELEMENT_NODE, std::move(name)) {}
  /// An element carrying a name shared with other nodes.
  explicit TXpElement(TXpNodeName name) : TXpNode(ELEMENT_NODE, std::move(name), {}) {}

  TXpNamedNodeMap* Attributes() const override { return HasFlag(kHasAttributeMap) ? &attributes_ : nullptr; }

  /// The value of the first attribute matching `name` ("*": the first attribute); empty
  /// when there is none. An attribute whose own value is empty answers the value of the
  /// last of its children named exactly `name`, if any.
  std::u16string GetAttribute(std::u16string_view name) const;
  /// True when an attribute matches `name`.
  bool HasAttribute(std::u16string_view name) const;
  /// Sets `attribute` on this element, at the end of the attribute order, and answers the
  /// attribute of the same name that it replaced (with the reference the map held), or
  /// null. The attribute takes this element as parent and its owner document.
  TXpNodeRef<TXpNode> SetAttributeNode(TXpAttribute* attribute);
  /// The data of the text and CDATA children (not deeper), joined with single spaces.
  std::u16string ElementText() const;
  /// The child elements that match `name`: "*" takes all, "p:*" those with prefix p,
  /// ":*" those without prefix, any other name by NameMatches.
  std::unique_ptr<TXpNodeList> GetChildElementsByName(std::u16string_view name) const;

  /// The element's own "xml:base" attribute when not empty, else TXpNode's rule.
  std::u16string BaseURI() const override;
  /// Made by the owner document's element factory; copies the attribute and namespace
  /// maps. An element without owner document cannot be cloned (rt::EAssertionFailed).
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;

 private:
  TXpNamedNodeMap& EnsureAttributes();

  // Held in the element itself: most elements of a document carry attributes. Attributes
  // answers it only once made, so that an element without attributes answers null.
  mutable TXpNamedNodeMap attributes_;
};

}  // namespace xp
