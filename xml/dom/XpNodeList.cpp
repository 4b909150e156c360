// The node containers: reference-holding lists, and name look-up in the named map.
#include "xml/dom/XpNodeList.h"

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "xml/base/XpExcept.h"
#include "xml/dom/XpNode.h"

namespace xp {

TXpNodeList::~TXpNodeList() { Clear(); }

TXpNode* TXpNodeList::Item(int32_t index) const {
  if (index < 0 || index >= Length()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

int32_t TXpNodeList::Add(TXpNode* node) {
  if (node == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  items_.push_back(node);
  node->AddRef();
  return Length() - 1;
}

void TXpNodeList::AddNodeList(const TXpNodeList* other) {
  if (other == nullptr) return;
  // Counted first: adding a list to itself copies its entries once.
  const int32_t count = other->Length();
  for (int32_t i = 0; i < count; ++i) Add(other->Item(i));
}

void TXpNodeList::Delete(int32_t index) {
  if (index < 0) throw rt::EListError(rt::Format("List index out of bounds (%d)", {index}));
  if (index >= Length()) return;
  TXpNode* node = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  node->Release();
}

void TXpNodeList::Clear() {
  // Emptied before the releases, so nothing a release does can meet a half-cleared list.
  std::vector<TXpNode*> items = std::move(items_);
  items_.clear();
  for (TXpNode* node : items) node->Release();
}

int32_t TXpNodeList::IndexOf(const TXpNode* node) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == node) return static_cast<int32_t>(i);
  }
  return -1;
}

TXpNode* TXpNamedNodeMap::GetNamedItem(std::u16string_view name) const {
  for (int32_t i = 0; i < Length(); ++i) {
    TXpNode* node = Item(i);
    if (name == u"*" || node->NameMatches(name)) return node;
  }
  return nullptr;
}

TXpNodeRef<TXpNode> TXpNamedNodeMap::RemoveNamedItem(std::u16string_view name) {
  for (int32_t i = 0; i < Length(); ++i) {
    TXpNode* node = Item(i);
    if (node->NameMatches(name)) {
      TXpNodeRef<TXpNode> removed = TXpNodeRef<TXpNode>::Share(node);
      Delete(i);
      return removed;
    }
  }
  return nullptr;
}

std::unique_ptr<TXpNamedNodeMap> TXpNamedNodeMap::CloneMap() const {
  auto map = std::make_unique<TXpNamedNodeMap>();
  for (int32_t i = 0; i < Length(); ++i) {
    TXpNodeRef<TXpNode> clone = Item(i)->CloneNode(true);
    if (clone) map->Add(clone.Get());
  }
  return map;
}

void TXpNamedNodeMap::SetOwnerDocument(TXpDocument* document) {
  for (int32_t i = 0; i < Length(); ++i) Item(i)->SetOwnerDocument(document);
}

}  // namespace xp
