// TXpNode's lifetime and links: reference counting, teardown, parent and owner links,
// appending children, and the common part of cloning.
#include "xml/dom/XpNode.h"

#include <cassert>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xml/base/XpExcept.h"
#include "xml/dom/XpDocument.h"
#include "xml/dom/XpNodePool.h"

namespace xp {

struct TXpNode::RareFields {
  std::u16string baseLocation;
  std::u16string defaultNamespace;
  std::unique_ptr<TXpNamedNodeMap> namespaces;
};

/// The rare fields of every node that has any, by node. Nodes of trees on different
/// threads meet here, so a lock guards the table; an entry is only ever used through its
/// own node, so what a look-up answers stays valid after the lock is left.
class TXpNode::RareTable {
 public:
  static RareTable& Shared() {
    // Never destroyed: nodes that static objects hold are freed after every destructor.
    static RareTable* const table = new RareTable;
    return *table;
  }

  RareFields* Find(const TXpNode* node) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = fields_.find(node);
    return found == fields_.end() ? nullptr : found->second.get();
  }
  RareFields& Ensure(const TXpNode* node) {
    const std::lock_guard<std::mutex> guard(lock_);
    std::unique_ptr<RareFields>& fields = fields_[node];
    if (!fields) fields = std::make_unique<RareFields>();
    return *fields;
  }
  /// Takes the entry of `node` out of the table and hands it to the caller.
  std::unique_ptr<RareFields> Take(const TXpNode* node) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = fields_.find(node);
    if (found == fields_.end()) return nullptr;
    std::unique_ptr<RareFields> fields = std::move(found->second);
    fields_.erase(found);
    return fields;
  }

 private:
  std::mutex lock_;
  std::unordered_map<const TXpNode*, std::unique_ptr<RareFields>> fields_;
};

namespace {

const std::u16string kNoText;

}  // namespace

static_assert(sizeof(void*) != 8 || sizeof(TXpNode) == 64, "a node's size counts millions of times over");

TXpNode::TXpNode(int32_t nodeType, std::u16string name, std::u16string_view value)
    : TXpNode(nodeType, TXpNodeName(std::move(name)), value) {}

TXpNode::TXpNode(int32_t nodeType, TXpNodeName name, std::u16string_view value)
    : nodeName_(std::move(name)), nodeValue_(value), nodeType_(static_cast<uint8_t>(nodeType)) {
  assert(nodeType >= 0 && nodeType <= UINT8_MAX && "XpNode: node types fit in a byte");
}

TXpNode::~TXpNode() { DropRare(); }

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
    node->SetFlag(kTornDown, true);
    node->FreeIfUnused();
  }
  tearingDown = false;
}

void TXpNode::TearDown() noexcept {
  ClearChildNodes();
  if (TXpNamedNodeMap* attributes = Attributes()) attributes->Clear();
  if (TXpNamedNodeMap* namespaces = Namespaces()) namespaces->Clear();
  // A dead node names nothing, so freeing it never has to free a chain of ancestors.
  SetParentNode(nullptr);
  SetOwner(nullptr);
}

void TXpNode::HoldName() {
  if (nameCount_ == UINT32_MAX) throw TXpDOMException(INVALID_STATE_ERR);
  ++nameCount_;
}

void TXpNode::DropName() noexcept {
  --nameCount_;
  FreeIfUnused();
}

void TXpNode::FreeIfUnused() noexcept {
  if (HasFlag(kTornDown) && refCount_ <= 0 && nameCount_ == 0) delete this;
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
  if (TXpNamedNodeMap* attributes = Attributes()) attributes->SetOwnerDocument(document);
  if (TXpNamedNodeMap* namespaces = Namespaces()) namespaces->SetOwnerDocument(document);
}

const TXpNode::RareFields* TXpNode::FindRare() const {
  return HasFlag(kHasRareFields) ? RareTable::Shared().Find(this) : nullptr;
}

TXpNode::RareFields& TXpNode::Rare() {
  SetFlag(kHasRareFields, true);
  return RareTable::Shared().Ensure(this);
}

void TXpNode::DropRare() noexcept {
  if (!HasFlag(kHasRareFields)) return;
  SetFlag(kHasRareFields, false);
  // Destroyed here, out of the table's lock: a namespace map releases nodes, which may
  // have rare fields of their own.
  const std::unique_ptr<RareFields> dropped = RareTable::Shared().Take(this);
}

const std::u16string& TXpNode::BaseLocation() const {
  const RareFields* rare = FindRare();
  return rare != nullptr ? rare->baseLocation : kNoText;
}

const std::u16string& TXpNode::DefaultNamespace() const {
  const RareFields* rare = FindRare();
  return rare != nullptr ? rare->defaultNamespace : kNoText;
}

TXpNamedNodeMap* TXpNode::Namespaces() const {
  const RareFields* rare = FindRare();
  return rare != nullptr ? rare->namespaces.get() : nullptr;
}

void TXpNode::SetBaseLocation(std::u16string location) {
  if (HasFlag(kHasRareFields) || !location.empty()) Rare().baseLocation = std::move(location);
}

void TXpNode::SetDefaultNamespace(std::u16string value) {
  if (HasFlag(kHasRareFields) || !value.empty()) Rare().defaultNamespace = std::move(value);
}

TXpNamedNodeMap& TXpNode::EnsureNamespaces() {
  RareFields& rare = Rare();
  if (!rare.namespaces) rare.namespaces = std::make_unique<TXpNamedNodeMap>();
  return *rare.namespaces;
}

void TXpNode::SetNamespaces(std::unique_ptr<TXpNamedNodeMap> namespaces) {
  if (HasFlag(kHasRareFields) || namespaces) Rare().namespaces = std::move(namespaces);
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
  if (const TXpNamedNodeMap* attributes = Attributes()) {
    for (int32_t i = 0; i < attributes->Length(); ++i) visit(attributes->Item(i));
  }
  if (const TXpNode* held = HeldOutsideTree()) visit(held);
}

bool TXpNode::Holds(const TXpNode* target) const {
  if (this == target) return true;
  // Most nodes appended are leaves, which hold nothing.
  if (!HasChildNodes() && Attributes() == nullptr && HeldOutsideTree() == nullptr) return false;
  // A node is usually appended before anything goes below what it holds (the loader
  // appends an element with its attributes, then its children): one look then answers.
  bool found = false;
  bool shallow = true;
  ForEachHeld([&](const TXpNode* node) {
    if (node == target) found = true;
    if (node->HasChildNodes() || node->Attributes() != nullptr || node->HeldOutsideTree() != nullptr) shallow = false;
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
