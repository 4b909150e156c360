// The node pool: slots that do not overlap, reuse of freed slots, and blocks given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "xml/dom/XpNodePool.h"

namespace xp {
namespace {

constexpr size_t kNodeSize = 64;
/// More slots of kNodeSize than three blocks hold.
constexpr size_t kThreeBlocks = 3 * TXpNodePool::kBlockSize / kNodeSize + 1;

struct Slot {
  void* p;
  size_t size;
};

TEST(NodePool, SlotsOfMixedSizesKeepWhatIsWrittenInThem) {
  TXpNodePool pool;
  std::vector<Slot> slots;
  for (size_t i = 0; i < 20000; ++i) {
    const size_t size = 1 + i * 37 % (TXpNodePool::kLargestSize + 100);  // a few beyond the pool
    slots.push_back({pool.Allocate(size), size});
    ASSERT_EQ(reinterpret_cast<uintptr_t>(slots.back().p) % TXpNodePool::kStep, 0u);
    std::memset(slots.back().p, static_cast<int>(i % 251), size);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(slots[i].p);
    ASSERT_TRUE(std::all_of(bytes, bytes + slots[i].size, [&](unsigned char b) { return b == i % 251; })) << i;
  }
  for (const Slot& slot : slots) pool.Free(slot.p, slot.size);
}

TEST(NodePool, FreedSlotsAreReusedAndEmptyBlocksGoBackButOne) {
  TXpNodePool pool;
  std::vector<void*> slots;
  for (size_t i = 0; i < kThreeBlocks; ++i) slots.push_back(pool.Allocate(kNodeSize));
  EXPECT_EQ(pool.BlockCount(), 4u);

  // Every other slot freed: no block empties, and refilling them needs no new block.
  for (size_t i = 0; i < slots.size(); i += 2) pool.Free(slots[i], kNodeSize);
  EXPECT_EQ(pool.BlockCount(), 4u);
  for (size_t i = 0; i < slots.size(); i += 2) slots[i] = pool.Allocate(kNodeSize);
  EXPECT_EQ(pool.BlockCount(), 4u);

  // Freed in an order unlike their making, the empty blocks go; one stays for the next node.
  std::reverse(slots.begin(), slots.end());
  for (void* slot : slots) pool.Free(slot, kNodeSize);
  EXPECT_EQ(pool.BlockCount(), 1u);
  void* again = pool.Allocate(kNodeSize);
  EXPECT_EQ(pool.BlockCount(), 1u);
  pool.Free(again, kNodeSize);

  // Sizes beyond the pool come from the heap.
  void* large = pool.Allocate(TXpNodePool::kLargestSize + 1);
  EXPECT_EQ(pool.BlockCount(), 1u);
  pool.Free(large, TXpNodePool::kLargestSize + 1);
}

}  // namespace
}  // namespace xp
