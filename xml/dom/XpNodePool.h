// TXpNodePool: the memory of a tree: its nodes, their names, values and lists.
//
// A large document makes millions of nodes of a few sizes, and frees them all together.
// The pool cuts them from 1 MB blocks, one chain of blocks per size (in steps of 8 bytes,
// as nothing in a tree needs more than a pointer's alignment), reuses freed slots, and
// gives a block back once its last slot is freed, except for one empty block per size
// that it keeps for the next node. Sizes above kLargestSize come from the global heap. A
// lock guards the pool, since trees on different threads share it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace xp {

class TXpNodePool {
 public:
  static constexpr size_t kBlockSize = 1024 * 1024;
  static constexpr size_t kStep = 8;
  static constexpr size_t kLargestSize = 512;

  TXpNodePool() = default;
  TXpNodePool(const TXpNodePool&) = delete;
  TXpNodePool& operator=(const TXpNodePool&) = delete;
  /// Gives back every block; nothing may still live in them.
  ~TXpNodePool();

  /// The pool the nodes of every tree come from.
  static TXpNodePool& Shared();

  /// Memory for an object of `size` bytes, aligned to kStep.
  void* Allocate(size_t size);
  /// Takes back what Allocate(`size`) answered.
  void Free(void* p, size_t size) noexcept;

  /// Blocks held, empty ones included.
  size_t BlockCount() const;

 private:
  struct Block;
  /// The pool's lock. It is held for a few instructions at a time (rarely for a new block),
  /// and almost always wanted by one thread only, so taking it is one atomic exchange; a
  /// thread that finds it taken yields until it is free.
  class TSpinLock {
   public:
    void lock() noexcept;
    void unlock() noexcept { taken_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> taken_{false};
  };
  /// The blocks of one slot size that have a free slot, and the empty block kept.
  struct Chain {
    Block* open = nullptr;
    Block* spare = nullptr;
  };

  static Block* BlockOf(void* slot);
  Block* NewBlock(size_t slotSize);
  void ReleaseBlock(Chain& chain, Block* block) noexcept;
  static void Open(Chain& chain, Block* block) noexcept;
  static void Close(Chain& chain, Block* block) noexcept;

  mutable TSpinLock lock_;
  std::array<Chain, kLargestSize / kStep + 1> chains_{};
  size_t blockCount_ = 0;
};

/// Memory for a node, a name, a value or a node list's storage from the shared pool; in
/// sanitized builds from the heap instead, so that the sanitizers watch each one's lifetime.
void* AllocateNodeMemory(size_t size);
void FreeNodeMemory(void* p, size_t size) noexcept;

}  // namespace xp
