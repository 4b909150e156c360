// TXpNode: what every node of a document tree has in common — type, name and value,
// navigation, child management, and reference counting.
//
// Ownership: nodes are shared by reference count. A new node has a count of 1, held by
// whoever made it (usually through a TXpNodeRef); every list or map that stores a node
// holds one more. Release drops one reference; at zero the node is torn down: it releases
// its children, its attribute and namespace maps, and what its class holds besides. A
// node may sit in several lists at once; ParentNode names the last node it was appended
// to. ParentNode and OwnerDocument are not references: a node that outlives its parent or
// its document still reads them safely (the dead parent is empty, the dead document keeps
// its settings), because a torn-down node's memory lives until no node names it any more.
//
// Refusals are raised as TXpDOMException with a DOM code and no message; a refused
// operation changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Stream.h"
#include "xml/dom/XpNodeList.h"
#include "xml/dom/XpNodeName.h"
#include "xml/dom/XpNodeRef.h"
#include "xml/dom/XpNodeText.h"

namespace xp {

/// Node-type codes (NodeType).
inline constexpr int32_t ELEMENT_NODE = 1;
inline constexpr int32_t ATTRIBUTE_NODE = 2;
inline constexpr int32_t TEXT_NODE = 3;
inline constexpr int32_t CDATA_SECTION_NODE = 4;
inline constexpr int32_t ENTITY_REFERENCE_NODE = 5;
inline constexpr int32_t ENTITY_NODE = 6;
inline constexpr int32_t PROCESSING_INSTRUCTION_NODE = 7;
inline constexpr int32_t COMMENT_NODE = 8;
inline constexpr int32_t DOCUMENT_NODE = 9;
inline constexpr int32_t DOCUMENT_TYPE_NODE = 10;
inline constexpr int32_t DOCUMENT_FRAGMENT_NODE = 11;
inline constexpr int32_t NOTATION_NODE = 12;
inline constexpr int32_t DTD_ELEMENT_NODE = 50;          ///< <!ELEMENT ...>
inline constexpr int32_t DTD_ELEMENT_GROUP_NODE = 51;    ///< a parenthesised content group
inline constexpr int32_t DTD_ELEMENT_CONTENT_NODE = 52;  ///< one name in a content model
inline constexpr int32_t DTD_ATTLIST_NODE = 53;          ///< <!ATTLIST ...>
inline constexpr int32_t DTD_ATT_DEFINITION_NODE = 54;   ///< one attribute of an ATTLIST
inline constexpr int32_t DTD_ENTITY_NODE = 55;           ///< <!ENTITY ...>
inline constexpr int32_t DTD_NOTATION_NODE = 56;         ///< <!NOTATION ...>
inline constexpr int32_t DTD_CONDITIONAL_NODE = 57;      ///< <![INCLUDE[ ... ]]> or IGNORE

/// DOM exception codes raised by the tree.
inline constexpr uint8_t HIERARCHY_REQUEST_ERR = 3;
inline constexpr uint8_t WRONG_DOCUMENT_ERR = 4;
inline constexpr uint8_t INVALID_CHARACTER_ERR = 5;
inline constexpr uint8_t INVALID_STATE_ERR = 11;

class TXpDocument;

class TXpNode {
 public:
  TXpNode(const TXpNode&) = delete;
  TXpNode& operator=(const TXpNode&) = delete;

  // Nodes live in the node pool (see AllocateNodeMemory).
  static void* operator new(size_t size);
  static void operator delete(void* node, size_t size) noexcept;

  // Reference counting.
  void AddRef() { ++refCount_; }
  /// Drops one reference; the last one tears the node down.
  void Release() noexcept;
  int32_t RefCount() const { return refCount_; }

  // Fields.
  int32_t NodeType() const { return nodeType_; }
  const std::u16string& NodeName() const { return nodeName_.Text(); }
  /// The value, made from its compact form (XpNodeText.h) on every call.
  std::u16string NodeValue() const { return nodeValue_.Str(); }
  void SetNodeValue(std::u16string_view value) { nodeValue_ = TXpNodeText(value); }
  /// Location of the entity the node was read from; BaseURI falls back from it.
  const std::u16string& BaseLocation() const;
  void SetBaseLocation(std::u16string location);
  TXpNode* ParentNode() const { return parentNode_; }
  TXpNodeList& ChildNodes() { return childNodes_; }
  const TXpNodeList& ChildNodes() const { return childNodes_; }
  /// The attribute map of an element; null until the first attribute is set, and for
  /// every other kind of node.
  virtual TXpNamedNodeMap* Attributes() const { return nullptr; }
  /// One attribute per "xmlns:prefix" declaration on an element; null until the first.
  TXpNamedNodeMap* Namespaces() const;
  /// The value of an "xmlns" attribute on an element.
  const std::u16string& DefaultNamespace() const;
  /// Whether WriteXml escapes markup characters in a text node; true unless changed.
  bool Escape() const { return !HasFlag(kNotEscaped); }
  void SetEscape(bool escape) { SetFlag(kNotEscaped, !escape); }
  TXpDocument* OwnerDocument() const { return ownerDocument_; }
  /// Sets the owner document of this node and of the entries of its attribute and
  /// namespace maps; children keep theirs.
  void SetOwnerDocument(TXpDocument* document);

  // Navigation.
  TXpNode* FirstChild() const { return childNodes_.Item(0); }
  /// The entry after this node in its parent's child list; null without a parent, when
  /// the parent no longer lists it, or after the last entry.
  TXpNode* NextSibling() const;
  /// The entry before this node in its parent's child list, or null.
  TXpNode* PreviousSibling() const;
  bool HasChildNodes() const { return childNodes_.Length() > 0; }
  bool HasAttributes() const { return Attributes() != nullptr && Attributes()->Length() > 0; }
  /// NodeName after its first ":" (all of it without one).
  std::u16string LocalName() const;
  /// NodeName before its first ":" (empty without one).
  std::u16string Prefix() const;
  /// True when NodeName equals `name`; with the owner document's IgnoreCase set, also
  /// when they differ only in the case of A to Z.
  bool NameMatches(std::u16string_view name) const;

  // Children.
  /// True when `target` is this node or is held by it, directly or through the nodes it
  /// holds (children, attributes, an external subset).
  bool Holds(const TXpNode* target) const;
  /// Appends `child` at the end of the child list (taking a reference) and makes this
  /// node its ParentNode; it stays in any other list that holds it. Raises code 11 for a
  /// null child, 4 for a child of another owner document, 3 when this node's type takes no
  /// children (text, CDATA, entity, processing instruction, comment, notation) or when the
  /// child is this node or holds it somewhere below, which would make a cycle.
  void AppendChild(TXpNode* child);
  /// Releases every child.
  virtual void ClearChildNodes();

  // Queries.
  /// Every node below this one of type `type` (0: any) in document order; type 2 collects
  /// the attributes of the nodes below instead.
  std::unique_ptr<TXpNodeList> GetNodesByType(int32_t type) const;
  /// GetNodesByType, keeping only the nodes whose name matches `name`.
  virtual std::unique_ptr<TXpNodeList> GetNodesByTypeAndName(int32_t type, std::u16string_view name) const;
  /// The base location, else the owner document's location.
  virtual std::u16string BaseURI() const;
  /// The DOM name of the node type ("ELEMENT_NODE", ...); "UNKNOWN" for the DTD nodes.
  std::u16string NodeTypeName() const;
  /// The data of every text and CDATA node in this subtree, this node included, joined.
  virtual std::u16string Text() const;
  /// "/" for a document; a node without parent is its name; otherwise the parent's path,
  /// "/", the name and the one-based position in the parent's child list: "//a[1]/b[2]".
  std::u16string NodePath() const;
  /// A new node of the same class with the same data and owner document, not in any list;
  /// with `deep`, clones of the children too. Null for a document.
  virtual TXpNodeRef<TXpNode> CloneNode(bool deep) const;

  /// Appends this node's markup to `stream` as UTF-16LE; `level` is the indentation depth.
  /// Writes nothing except for text, CDATA and comment nodes.
  virtual void WriteXml(rt::TStream& stream, int level) const;

 protected:
  explicit TXpNode(int32_t nodeType, std::u16string name = {}, std::u16string_view value = {});
  TXpNode(int32_t nodeType, TXpNodeName name, std::u16string_view value);
  /// Only the last release frees a node; see Release.
  virtual ~TXpNode();

  /// Releases what the node holds. Runs once, when the count reaches zero.
  virtual void TearDown() noexcept;
  /// A node this one holds a reference to outside its child list and maps, or null.
  virtual TXpNode* HeldOutsideTree() const { return nullptr; }
  /// The part of cloning common to every class: name, value, default namespace, owner
  /// document, and with `deep` the children.
  void FinishClone(TXpNode& clone, bool deep) const;

  /// A new node whose owner document is this node's.
  template <typename T, typename... Args>
  TXpNodeRef<T> MakeOwnedNode(Args&&... args) const {
    TXpNodeRef<T> node = MakeNode<T>(std::forward<Args>(args)...);
    node->SetOwnerDocument(ownerDocument_);
    return node;
  }
  /// The node's name as shared with its document's other nodes.
  const TXpNodeName& SharedName() const { return nodeName_; }
  /// Makes `parent` the ParentNode of `node`.
  static void LinkToParent(TXpNode& node, TXpNode* parent) { node.SetParentNode(parent); }
  void SetDefaultNamespace(std::u16string value);
  TXpNamedNodeMap& EnsureNamespaces();
  void SetNamespaces(std::unique_ptr<TXpNamedNodeMap> namespaces);

  /// One-bit properties of a node, kept together in its flags.
  enum Flag : uint8_t {
    kTornDown = 1,         ///< TearDown has run
    kNotEscaped = 2,       ///< Escape is false
    kHasRareFields = 4,    ///< the node has an entry in the table of rare fields
    kUnspecified = 8,      ///< an attribute that came from a DTD default
    kHasAttributeMap = 16  ///< an element's attribute map exists
  };
  bool HasFlag(Flag flag) const { return (flags_ & flag) != 0; }
  void SetFlag(Flag flag, bool set) { flags_ = static_cast<uint8_t>(set ? flags_ | flag : flags_ & ~flag); }

  /// Shared steps of WriteXml.
  void WriteIndent(rt::TStream& stream, int level) const;
  void WriteEscaped(rt::TStream& stream, std::u16string_view text, bool attribute) const;

 private:
  friend class TXpDocument;  // shares the names of the nodes it makes

  /// The fields few nodes use. They are kept in a table beside the nodes, so that the
  /// millions of nodes of a large document do not each carry room for them.
  struct RareFields;
  class RareTable;
  const RareFields* FindRare() const;
  RareFields& Rare();
  /// Forgets the rare fields; what they held is destroyed after the table is left.
  void DropRare() noexcept;

  /// Calls `visit` for every node this one holds a reference to.
  template <typename Visit>
  void ForEachHeld(Visit&& visit) const;
  // Keeps a torn-down node's memory alive while nodes still name it as parent or owner.
  void HoldName();
  void DropName() noexcept;
  void FreeIfUnused() noexcept;
  void SetOwner(TXpDocument* document);
  void SetParentNode(TXpNode* parent);

  // Ordered for size: a large document holds millions of nodes, each of 64 bytes.
  TXpNodeList childNodes_;
  TXpNodeName nodeName_;
  TXpNodeText nodeValue_;
  TXpDocument* ownerDocument_ = nullptr;
  TXpNode* parentNode_ = nullptr;
  int32_t refCount_ = 1;
  uint32_t nameCount_ = 0;
  uint8_t nodeType_;
  uint8_t flags_ = 0;
};

}  // namespace xp
