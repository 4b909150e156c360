// TXpPointerList: a growable array of untyped pointers with bounds-tolerant access.
//
// The list never owns what its entries point to. Access outside 0..Count-1 answers null
// or does nothing instead of failing. Storage grows by a fixed 64 slots at a time, and
// newly allocated slots are always zero.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Object.h"

namespace xp {

class TXpPointerList : public rt::TObject {
 public:
  /// Slots added whenever Add finds the list full; also the capacity of a new list.
  static constexpr int32_t kGrowthStep = 64;

  TXpPointerList();
  TXpPointerList(const TXpPointerList&) = delete;
  TXpPointerList& operator=(const TXpPointerList&) = delete;

  /// Appends `p`, growing by kGrowthStep slots first when full; answers its index.
  int32_t Add(void* p);
  /// Add, answering whether an index was given (always true).
  bool Append(void* p) { return Add(p) != -1; }
  /// The entry at `index`, or null outside 0..Count-1.
  void* Get(int32_t index) const;
  /// Stores `p` at `index` when 0 <= index < Count; otherwise does nothing.
  void Put(int32_t index, void* p);
  /// Removes the entry at `index`, moving the later entries down; nothing outside the list.
  /// The slot that falls out of use keeps its old contents.
  void Delete(int32_t index);
  /// Empties the list, zero-filling every slot; the capacity stays.
  void Clear();
  /// Makes this list a copy of `source`'s entries, in order.
  void Assign(const TXpPointerList& source);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  /// Reallocates to exactly `capacity` slots; ignored below Count or when unchanged.
  void SetCapacity(int32_t capacity);
  /// Sets Count, raising the capacity first when needed. Slots never used read as null.
  /// A negative count raises rt::EListError.
  void SetCount(int32_t count);

 private:
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  std::unique_ptr<void*[]> items_;
};

}  // namespace xp
