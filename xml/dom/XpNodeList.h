// The node containers: TXpNodeList, an ordered list of nodes, and TXpNamedNodeMap, the
// same list searched by name.
//
// A container holds one reference to each entry: Add takes one, Delete, Clear and the
// destructor release it. Item outside 0..Length-1 answers null. Neither container checks
// for repeated entries or names.
//
// Every node carries a child list, and most of them stay empty or hold one node: a list is
// one word, which holds nothing, its one entry, or the address of its storage.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "xml/dom/XpNodeRef.h"

namespace xp {

class TXpDocument;
class TXpNode;

class TXpNodeList {
 public:
  TXpNodeList() = default;
  TXpNodeList(const TXpNodeList&) = delete;
  TXpNodeList& operator=(const TXpNodeList&) = delete;
  ~TXpNodeList();

  // Lists and their storage come from the node pool, as the nodes do.
  static void* operator new(size_t size);
  static void operator delete(void* list, size_t size) noexcept;

  int32_t Length() const {
    if (entries_ == 0) return 0;
    return HoldsOne() ? 1 : AsStorage()->count;
  }
  /// The entry at a zero-based `index`, or null outside the list.
  TXpNode* Item(int32_t index) const {
    if (index < 0 || entries_ == 0) return nullptr;
    if (HoldsOne()) return index == 0 ? AsOne() : nullptr;
    Storage* storage = AsStorage();
    return index < storage->count ? storage->Items()[index] : nullptr;
  }
  /// Appends `node`, taking a reference to it; answers its index. A null node raises
  /// TXpDOMException code 11.
  int32_t Add(TXpNode* node);
  /// Adds every entry of `other` in order; a null list adds nothing.
  void AddNodeList(const TXpNodeList* other);
  /// Removes and releases the entry at `index`; nothing at or beyond Length. A negative
  /// index raises rt::EListError "List index out of bounds (%d)".
  void Delete(int32_t index);
  /// Releases every entry, from the first, and empties the list.
  void Clear();
  /// Position of the first entry that is `node` itself, or -1.
  int32_t IndexOf(const TXpNode* node) const;

 private:
  /// The entries of a list that has held more than one: from AllocateNodeMemory, freed by
  /// Clear.
  struct Storage {
    int32_t count;
    int32_t capacity;
    // `capacity` entries follow.
    TXpNode** Items() { return reinterpret_cast<TXpNode**>(this + 1); }

    static size_t SizeFor(int32_t capacity) { return sizeof(Storage) + static_cast<size_t>(capacity) * sizeof(TXpNode*); }
  };
  // The one entry's address has this bit set; a storage's address does not.
  static constexpr uintptr_t kOne = 1;

  bool HoldsOne() const { return (entries_ & kOne) != 0; }
  TXpNode* AsOne() const { return reinterpret_cast<TXpNode*>(entries_ & ~kOne); }
  Storage* AsStorage() const { return reinterpret_cast<Storage*>(entries_); }
  /// Storage for at least `capacity` entries, holding the present ones.
  Storage& Grow(int32_t capacity);

  uintptr_t entries_ = 0;
};

class TXpNamedNodeMap : public TXpNodeList {
 public:
  /// The first entry whose name matches `name` (TXpNode::NameMatches), or null; "*" matches
  /// every entry.
  TXpNode* GetNamedItem(std::u16string_view name) const;
  /// Takes the first entry matching `name` out of the map and hands its reference to the
  /// caller; null when there is none. "*" is an ordinary name here.
  TXpNodeRef<TXpNode> RemoveNamedItem(std::u16string_view name);
  /// A new map holding a deep clone of every entry, in order.
  std::unique_ptr<TXpNamedNodeMap> CloneMap() const;
  /// Sets the owner document of every entry.
  void SetOwnerDocument(TXpDocument* document);
};

}  // namespace xp
