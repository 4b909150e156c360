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

/// Capacity of a list's first storage, made when it gets its second entry; it doubles from
/// there.
constexpr int32_t kFirstCapacity = 4;
/// How many entries ahead Clear fetches a node's memory.
constexpr int32_t kReleaseAhead = 8;

}  // namespace

static_assert(alignof(TXpNode) > 1, "a list marks its one entry in the lowest bit of the address");

void* TXpNodeList::operator new(size_t size) { return AllocateNodeMemory(size); }
void TXpNodeList::operator delete(void* list, size_t size) noexcept { FreeNodeMemory(list, size); }

TXpNodeList::~TXpNodeList() { Clear(); }

TXpNodeList::Storage& TXpNodeList::Grow(int32_t capacity) {
  auto* grown = static_cast<Storage*>(AllocateNodeMemory(Storage::SizeFor(capacity)));
  grown->capacity = capacity;
  grown->count = 0;
  if (HoldsOne()) {
    grown->Items()[grown->count++] = AsOne();
  } else if (entries_ != 0) {
    Storage* old = AsStorage();
    std::copy_n(old->Items(), old->count, grown->Items());
    grown->count = old->count;
    FreeNodeMemory(old, Storage::SizeFor(old->capacity));
  }
  entries_ = reinterpret_cast<uintptr_t>(grown);
  return *grown;
}

int32_t TXpNodeList::Add(TXpNode* node) {
  if (node == nullptr) throw TXpDOMException(INVALID_STATE_ERR);
  if (entries_ == 0) {
    entries_ = reinterpret_cast<uintptr_t>(node) | kOne;
    node->AddRef();
    return 0;
  }
  Storage* storage = HoldsOne() ? nullptr : AsStorage();
  if (storage == nullptr || storage->count == storage->capacity) {
    storage = &Grow(storage == nullptr ? kFirstCapacity : 2 * storage->capacity);
  }
  storage->Items()[storage->count] = node;
  node->AddRef();
  return storage->count++;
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
  TXpNode* node = nullptr;
  if (HoldsOne()) {
    node = AsOne();
    entries_ = 0;
  } else {
    Storage* storage = AsStorage();
    TXpNode** items = storage->Items();
    node = items[index];
    std::memmove(&items[index], &items[index + 1], static_cast<size_t>(storage->count - index - 1) * sizeof(TXpNode*));
    --storage->count;
  }
  node->Release();
}

void TXpNodeList::Clear() {
  // Emptied before the releases, so nothing a release does can meet a half-cleared list.
  const uintptr_t entries = std::exchange(entries_, 0);
  if (entries == 0) return;
  if ((entries & kOne) != 0) {
    reinterpret_cast<TXpNode*>(entries & ~kOne)->Release();
    return;
  }
  auto* storage = reinterpret_cast<Storage*>(entries);
  TXpNode** items = storage->Items();
  for (int32_t i = 0; i < storage->count; ++i) {
    // Releasing a tree touches each node once, far apart in memory: ask for the counts of
    // the next entries early.
    if (i + kReleaseAhead < storage->count) rt::PrefetchForWrite(items[i + kReleaseAhead]);
    items[i]->Release();
  }
  FreeNodeMemory(storage, Storage::SizeFor(storage->capacity));
}

int32_t TXpNodeList::IndexOf(const TXpNode* node) const {
  const int32_t count = Length();
  for (int32_t i = 0; i < count; ++i) {
    if (Item(i) == node) return i;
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
