// The pointer list's storage management: fixed-step growth and zero-filled slots.
#include "xml/dom/XpPointerList.h"

#include <algorithm>

#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace xp {

// A new list already holds kGrowthStep zeroed slots.
TXpPointerList::TXpPointerList() { SetCapacity(kGrowthStep); }

int32_t TXpPointerList::Add(void* p) {
  // Growth is by a fixed step (64, 128, 192...), and each growth copies every entry.
  if (count_ == capacity_) SetCapacity(capacity_ + kGrowthStep);
  items_[count_] = p;
  return count_++;
}

void* TXpPointerList::Get(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

void TXpPointerList::Put(int32_t index, void* p) {
  if (index < 0 || index >= count_) return;
  items_[index] = p;
}

void TXpPointerList::Delete(int32_t index) {
  if (index < 0 || index >= count_) return;
  // Later entries move down one place; the last used slot keeps its old pointer.
  std::copy(&items_[index + 1], &items_[count_], &items_[index]);
  --count_;
}

void TXpPointerList::Clear() {
  // The whole capacity is zeroed, not just the used part, so slots left behind by Delete read as
  // null again.
  if (count_ > 0) std::fill_n(items_.get(), capacity_, nullptr);
  count_ = 0;
}

void TXpPointerList::Assign(const TXpPointerList& source) {
  // Clearing first would empty the source too when it is this list.
  if (&source == this) return;
  Clear();
  for (int32_t i = 0; i < source.count_; ++i) Append(source.items_[i]);
}

void TXpPointerList::SetCapacity(int32_t capacity) {
  // A capacity below Count would drop entries.
  if (capacity < count_ || capacity == capacity_) return;
  auto items = std::make_unique<void*[]>(static_cast<size_t>(capacity));  // zero-filled
  if (count_ > 0) std::copy_n(items_.get(), count_, items.get());
  items_ = std::move(items);
  capacity_ = capacity;
}

void TXpPointerList::SetCount(int32_t count) {
  if (count < 0) throw rt::EListError(rt::Format("List count out of bounds (%d)", {count}));
  // Grows to exactly `count` slots, not by kGrowthStep; a smaller count keeps the capacity.
  if (count > capacity_) SetCapacity(count);
  count_ = count;
}

}  // namespace xp
