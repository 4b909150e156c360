// The node pool: blocks aligned to their size, so that a slot finds its block by masking
// its address, each with its own list of freed slots.
#include "xml/dom/XpNodePool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>

namespace xp {

struct TXpNodePool::Block {
  Block* previous = nullptr;  // in its chain's open list
  Block* next = nullptr;
  bool open = false;          // whether it is in the open list
  size_t slotSize;
  int32_t live = 0;           // slots in use
  void* freed = nullptr;      // freed slots, each holding the address of the next
  char* unused;               // the first slot never handed out
  char* end;                  // past the last whole slot

  explicit Block(size_t size) : slotSize(size) {
    unused = reinterpret_cast<char*>(this) + kHeaderSize;
    end = unused + (kBlockSize - kHeaderSize) / size * size;
  }
  bool Full() const { return freed == nullptr && unused == end; }

  static constexpr size_t kHeaderSize = 64;
};

namespace {

constexpr std::align_val_t kBlockAlignment{TXpNodePool::kBlockSize};

}  // namespace

void TXpNodePool::TSpinLock::lock() noexcept {
  while (taken_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

TXpNodePool::~TXpNodePool() {
  for (Chain& chain : chains_) {
    while (chain.open != nullptr) {
      Block* block = chain.open;
      Close(chain, block);
      ::operator delete(block, kBlockAlignment);
    }
    if (chain.spare != nullptr) ::operator delete(chain.spare, kBlockAlignment);
  }
}

TXpNodePool& TXpNodePool::Shared() {
  // Never destroyed: nodes that static objects hold are freed after every destructor.
  static TXpNodePool* const pool = new TXpNodePool;
  return *pool;
}

TXpNodePool::Block* TXpNodePool::BlockOf(void* slot) {
  return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockSize - 1});
}

void TXpNodePool::Open(Chain& chain, Block* block) noexcept {
  block->previous = nullptr;
  block->next = chain.open;
  if (chain.open != nullptr) chain.open->previous = block;
  chain.open = block;
  block->open = true;
}

void TXpNodePool::Close(Chain& chain, Block* block) noexcept {
  if (block->previous != nullptr) block->previous->next = block->next;
  else chain.open = block->next;
  if (block->next != nullptr) block->next->previous = block->previous;
  block->open = false;
}

TXpNodePool::Block* TXpNodePool::NewBlock(size_t slotSize) {
  static_assert(sizeof(Block) <= Block::kHeaderSize);
  void* memory = ::operator new(kBlockSize, kBlockAlignment);
  ++blockCount_;
  return new (memory) Block(slotSize);
}

void TXpNodePool::ReleaseBlock(Chain& chain, Block* block) noexcept {
  if (block->open) Close(chain, block);
  if (chain.spare == nullptr) {
    chain.spare = block;
    return;
  }
  --blockCount_;
  ::operator delete(block, kBlockAlignment);
}

void* TXpNodePool::Allocate(size_t size) {
  if (size > kLargestSize) return ::operator new(size);
  const size_t index = (std::max(size, kStep) + kStep - 1) / kStep;
  const std::lock_guard<TSpinLock> guard(lock_);
  Chain& chain = chains_[index];
  Block* block = chain.open;
  if (block == nullptr) {
    block = chain.spare != nullptr ? new (chain.spare) Block(index * kStep) : NewBlock(index * kStep);
    chain.spare = nullptr;
    Open(chain, block);
  }
  void* slot = nullptr;
  if (block->freed != nullptr) {
    slot = block->freed;
    block->freed = *static_cast<void**>(slot);
  } else {
    slot = block->unused;
    block->unused += block->slotSize;
  }
  ++block->live;
  if (block->Full()) Close(chain, block);
  return slot;
}

void TXpNodePool::Free(void* p, size_t size) noexcept {
  if (p == nullptr) return;
  if (size > kLargestSize) {
    ::operator delete(p);
    return;
  }
  Block* block = BlockOf(p);
  const std::lock_guard<TSpinLock> guard(lock_);
  Chain& chain = chains_[block->slotSize / kStep];
  *static_cast<void**>(p) = block->freed;
  block->freed = p;
  if (--block->live == 0) {
    ReleaseBlock(chain, block);
  } else if (!block->open) {
    Open(chain, block);
  }
}

size_t TXpNodePool::BlockCount() const {
  const std::lock_guard<TSpinLock> guard(lock_);
  return blockCount_;
}

// Sanitized builds (XP_NODES_FROM_HEAP, set by the build) take every node from the heap, so
// that the sanitizers see each node's own lifetime rather than the pool's blocks.
#ifdef XP_NODES_FROM_HEAP
void* AllocateNodeMemory(size_t size) { return ::operator new(size); }
void FreeNodeMemory(void* p, size_t /*size*/) noexcept { ::operator delete(p); }
#else
void* AllocateNodeMemory(size_t size) { return TXpNodePool::Shared().Allocate(size); }
void FreeNodeMemory(void* p, size_t size) noexcept { TXpNodePool::Shared().Free(p, size); }
#endif

}  // namespace xp
