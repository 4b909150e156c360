// The node containers: reference-holding lists, and name look-up in the named map.
#include "xml/dom/XpNodeList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/Prefetch.h"
#include "xml/base/XpExcept.h"
#include "xml/dom/XpNode.h"
#include "xml/dom/XpNodePool.h"

namespace xp {

namespace {

/// Capacity of a list's first storage; it doubles from there. Most lists hold one text
/// node or an element's few attributes.
constexpr int32_t kFirstCapacity = 2;
/// How many entries ahead Clear fetches a node's memory.
constexpr int32_t kReleaseAhead = 8;

size_t StorageSize(int32_t capacity) { return static_cast<size_t>(capacity) * sizeof(TXpNode*); }

}  // namespace

void* TXpNodeList::operator new(size_t size) { return AllocateNodeMemory(size); }
void TXpNodeList::operator delete(void* list, size_t size) noexcept { FreeNodeMemory(list, size); }

TXpNodeList::~TXpNodeList() { Clear(); }

TXpNode* TXpNodeList::Item(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

int32_t TXpNodeList::Add(TXpNode* node) {
  if (node == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  if (count_ == capacity_) {
    const int32_t capacity = capacity_ == 0 ? kFirstCapacity : 2 * capacity_;
    auto* grown = static_cast<TXpNode**>(AllocateNodeMemory(StorageSize(capacity)));
    std::copy_n(items_, count_, grown);
    FreeNodeMemory(std::exchange(items_, grown), StorageSize(capacity_));
    capacity_ = capacity;
  }
  items_[count_] = node;
  node->AddRef();
  return count_++;
}

void TXpNodeList::AddNodeList(const TXpNodeList* other) {
  if (other == nullptr) return;
  // Counted first: adding a list to itself copies its entries once.
  const int32_t count = other->Length();
  for (int32_t i = 0; i < count; ++i) Add(other->Item(i));
}

void TXpNodeList::Delete(int32_t index) {
  if (index < 0) throw rt::EListError(rt::Format("List index out of bounds (%d)", {index}));
  if (index >= count_) return;
  TXpNode* node = items_[index];
  std::memmove(&items_[index], &items_[index + 1], static_cast<size_t>(count_ - index - 1) * sizeof(TXpNode*));
  --count_;
  node->Release();
}

void TXpNodeList::Clear() {
  // Emptied before the releases, so nothing a release does can meet a half-cleared list.
  TXpNode** items = std::exchange(items_, nullptr);
  const int32_t count = std::exchange(count_, 0);
  const int32_t capacity = std::exchange(capacity_, 0);
  for (int32_t i = 0; i < count; ++i) {
    // Releasing a tree touches each node once, far apart in memory: ask for the counts of
    // the next entries early.
    if (i + kReleaseAhead < count) rt::PrefetchForWrite(items[i + kReleaseAhead]);
    items[i]->Release();
  }
  FreeNodeMemory(items, StorageSize(capacity));
}

int32_t TXpNodeList::IndexOf(const TXpNode* node) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (items_[i] == node) return i;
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
