// TXpNode's lifetime and links: reference counting, teardown, parent and owner links,
// appending children, and the common part of cloning.
#include "xml/dom/XpNode.h"

#include <unordered_set>
#include <vector>

#include "xml/base/XpExcept.h"
#include "xml/dom/XpDocument.h"
#include "xml/dom/XpNodePool.h"

namespace xp {

TXpNode::TXpNode(int32_t nodeType, std::u16string name, std::u16string value)
    : TXpNode(nodeType, TXpNodeName(std::move(name)), std::move(value)) {}

TXpNode::TXpNode(int32_t nodeType, TXpNodeName name, std::u16string value)
    : nodeName_(std::move(name)), nodeValue_(std::move(value)), nodeType_(nodeType) {}

TXpNode::~TXpNode() = default;

void* TXpNode::operator new(size_t size) { return AllocateNodeMemory(size); }
void TXpNode::operator delete(void* node, size_t size) noexcept { FreeNodeMemory(node, size); }

void TXpNode::Release() noexcept {
  if (--refCount_ > 0) return;
  // Teardown releases children, whose teardown releases theirs: a deep tree would recurse
  // as deep as it is. Nodes whose count reaches zero while a teardown runs wait in this
  // list instead, so the stack stays flat.
  thread_local std::vector<TXpNode*> pending;
  thread_local bool tearingDown = false;
  pending.push_back(this);
  if (tearingDown) return;
  tearingDown = true;
  while (!pending.empty()) {
    TXpNode* node = pending.back();
    pending.pop_back();
    node->TearDown();
    node->tornDown_ = true;
    node->FreeIfUnused();
  }
  tearingDown = false;
}

void TXpNode::TearDown() noexcept {
  ClearChildNodes();
  attributes_.reset();
  if (rare_) rare_->namespaces.reset();
  // A dead node names nothing, so freeing it never has to free a chain of ancestors.
  SetParentNode(nullptr);
  SetOwner(nullptr);
}

void TXpNode::DropName() noexcept {
  --nameCount_;
  FreeIfUnused();
}

void TXpNode::FreeIfUnused() noexcept {
  if (tornDown_ && refCount_ <= 0 && nameCount_ == 0) delete this;
}

void TXpNode::SetParentNode(TXpNode* parent) {
  if (parent == parentNode_) return;
  if (parent != nullptr) parent->HoldName();
  TXpNode* old = std::exchange(parentNode_, parent);
  if (old != nullptr) old->DropName();
}

void TXpNode::SetOwner(TXpDocument* document) {
  if (document == ownerDocument_) return;
  // A document is its own owner; naming itself must not keep it alive.
  if (document != nullptr && document != this) document->HoldName();
  TXpDocument* old = std::exchange(ownerDocument_, document);
  if (old != nullptr && old != this) old->DropName();
}

void TXpNode::SetOwnerDocument(TXpDocument* document) {
  SetOwner(document);
  if (attributes_) attributes_->SetOwnerDocument(document);
  if (Namespaces() != nullptr) Namespaces()->SetOwnerDocument(document);
}

TXpNode::RareFields& TXpNode::Rare() {
  if (!rare_) rare_ = std::make_unique<RareFields>();
  return *rare_;
}

void TXpNode::SetBaseLocation(std::u16string location) {
  if (rare_ || !location.empty()) Rare().baseLocation = std::move(location);
}

void TXpNode::SetDefaultNamespace(std::u16string value) {
  if (rare_ || !value.empty()) Rare().defaultNamespace = std::move(value);
}

TXpNamedNodeMap& TXpNode::EnsureAttributes() {
  if (!attributes_) attributes_ = std::make_unique<TXpNamedNodeMap>();
  return *attributes_;
}

TXpNamedNodeMap& TXpNode::EnsureNamespaces() {
  RareFields& rare = Rare();
  if (!rare.namespaces) rare.namespaces = std::make_unique<TXpNamedNodeMap>();
  return *rare.namespaces;
}

void TXpNode::SetMaps(std::unique_ptr<TXpNamedNodeMap> attributes,
                      std::unique_ptr<TXpNamedNodeMap> namespaces) {
  attributes_ = std::move(attributes);
  if (rare_ || namespaces) Rare().namespaces = std::move(namespaces);
}

TXpNode* TXpNode::NextSibling() const {
  if (parentNode_ == nullptr) return nullptr;
  const int32_t index = parentNode_->childNodes_.IndexOf(this);
  return index < 0 ? nullptr : parentNode_->childNodes_.Item(index + 1);
}

TXpNode* TXpNode::PreviousSibling() const {
  if (parentNode_ == nullptr) return nullptr;
  const int32_t index = parentNode_->childNodes_.IndexOf(this);
  return index <= 0 ? nullptr : parentNode_->childNodes_.Item(index - 1);
}

template <typename Visit>
void TXpNode::ForEachHeld(Visit&& visit) const {
  for (int32_t i = 0; i < childNodes_.Length(); ++i) visit(childNodes_.Item(i));
  if (attributes_) {
    for (int32_t i = 0; i < attributes_->Length(); ++i) visit(attributes_->Item(i));
  }
  if (const TXpNode* held = HeldOutsideTree()) visit(held);
}

bool TXpNode::Holds(const TXpNode* target) const {
  if (this == target) return true;
  // A node is usually appended before anything goes below what it holds (the loader
  // appends an element with its attributes, then its children): one look then answers.
  bool found = false;
  bool shallow = true;
  ForEachHeld([&](const TXpNode* node) {
    if (node == target) found = true;
    if (node->HasChildNodes() || node->attributes_ != nullptr || node->HeldOutsideTree() != nullptr) shallow = false;
  });
  if (found || shallow) return found;
  std::vector<const TXpNode*> pending{this};
  std::unordered_set<const TXpNode*> seen{this};
  while (!pending.empty()) {
    const TXpNode* node = pending.back();
    pending.pop_back();
    if (node == target) return true;
    node->ForEachHeld([&](const TXpNode* held) {
      if (seen.insert(held).second) pending.push_back(held);
    });
  }
  return false;
}

void TXpNode::AppendChild(TXpNode* child) {
  if (child == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  if (ownerDocument_ != child->ownerDocument_) throw TXpDOMException(WRONG_DOCUMENT_ERR);
  switch (nodeType_) {
    case TEXT_NODE:
    case CDATA_SECTION_NODE:
    case ENTITY_NODE:
    case PROCESSING_INSTRUCTION_NODE:
    case COMMENT_NODE:
    case NOTATION_NODE:
      throw TXpDOMException(HIERARCHY_REQUEST_ERR);
    default:
      break;
  }
  // A cycle of references would never be freed, and every walk over it would not end.
  if (child->Holds(this)) throw TXpDOMException(HIERARCHY_REQUEST_ERR);
  childNodes_.Add(child);
  child->SetParentNode(this);
}

void TXpNode::ClearChildNodes() { childNodes_.Clear(); }

TXpNodeRef<TXpNode> TXpNode::CloneNode(bool /*deep*/) const { return nullptr; }

void TXpNode::FinishClone(TXpNode& clone, bool deep) const {
  clone.nodeName_ = nodeName_;
  clone.nodeValue_ = nodeValue_;
  clone.SetDefaultNamespace(DefaultNamespace());
  clone.SetOwnerDocument(ownerDocument_);
  if (!deep) return;
  for (int32_t i = 0; i < childNodes_.Length(); ++i) {
    TXpNodeRef<TXpNode> child = childNodes_.Item(i)->CloneNode(true);
    if (child) clone.AppendChild(child.Get());
  }
}

}  // namespace xp
