// The string hash table: ELF hashing, chain lookup and prime-step resizing.
#include "xml/dom/XpHash.h"

#include "runtime/Exception.h"

namespace xp {

namespace {

std::unique_ptr<TXpPointerList> NewBuckets(int32_t count) {
  auto buckets = std::make_unique<TXpPointerList>();
  buckets->SetCount(count);
  return buckets;
}

}  // namespace

TXpStrHash::TXpStrHash(int32_t sizeIndex) {
  // A negative index raises ERangeError and one above kMaxSizeIndex is clamped. The starting index
  // also becomes the floor that shrinking never goes below.
  if (sizeIndex < 0) throw rt::ERangeError("Range check error");
  sizeIndex_ = sizeIndex > kMaxSizeIndex ? kMaxSizeIndex : sizeIndex;
  minSizeIndex_ = sizeIndex_;
  buckets_ = NewBuckets(kPrimes[sizeIndex_]);
}

TXpStrHash::~TXpStrHash() { Clear(); }

TXpStrHashNode* TXpStrHash::Head(int32_t bucket) const {
  return static_cast<TXpStrHashNode*>(buckets_->Get(bucket));
}

// Keys compare exactly, code unit by code unit, with case kept.
bool TXpStrHash::CompareKeys(std::u16string_view a, std::u16string_view b) const { return a == b; }

std::unique_ptr<TXpStrHashNode> TXpStrHash::CreateNode() const {
  return std::make_unique<TXpStrHashNode>();
}

// ELF hashing over the key's bytes. Whenever the top four bits become set, they are folded into
// bits 4 to 7 and then cleared, keeping h below 2^28. Example: u"A" (0x0041) steps 0x41 to give h
// = 0x41, then 0x00 to give h = 0x410; the result is 0x410 modulo bucketCount.
int32_t TXpStrHash::Hash(std::u16string_view key, int32_t bucketCount) const {
  uint32_t h = 0;
  const auto step = [&h](uint8_t byte) {
    h = (h << 4) + byte;
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  };
  for (const char16_t unit : key) {
    step(static_cast<uint8_t>(unit & 0xFF));  // low byte first, as UTF-16LE
    step(static_cast<uint8_t>(unit >> 8));
  }
  return static_cast<int32_t>(h % static_cast<uint32_t>(bucketCount));
}

TXpStrHashNode* TXpStrHash::Lookup(std::u16string_view key, int32_t& bucket) const {
  // `bucket` is set even on a miss, so Add can insert without hashing again.
  bucket = Hash(key, BucketCount());
  for (TXpStrHashNode* node = Head(bucket); node != nullptr; node = node->Next) {
    if (CompareKeys(node->Key, key)) return node;
  }
  return nullptr;
}

bool TXpStrHash::Add(const std::u16string& key, intptr_t value) {
  int32_t bucket = 0;
  // A duplicate key is refused and its existing value is kept.
  if (Lookup(key, bucket) != nullptr) return false;
  std::unique_ptr<TXpStrHashNode> node = CreateNode();
  node->Key = key;
  node->Value = value;
  // New nodes go to the head of their chain.
  node->Next = Head(bucket);
  buckets_->Put(bucket, node.release());
  ++count_;
  // The table grows as soon as the count exceeds kLoadLimit times the bucket count.
  if (count_ > kLoadLimit * BucketCount()) Resize(true);
  return true;
}

bool TXpStrHash::Find(std::u16string_view key, intptr_t& value) const {
  int32_t bucket = 0;
  const TXpStrHashNode* node = Lookup(key, bucket);
  if (node == nullptr) return false;
  value = node->Value;
  return true;
}

void TXpStrHash::Clear() {
  // Each node leaves its chain before OnFreeData hears of it, so a handler that raises
  // leaves a consistent table behind.
  for (int32_t bucket = 0; bucket < BucketCount(); ++bucket) {
    while (TXpStrHashNode* head = Head(bucket)) {
      std::unique_ptr<TXpStrHashNode> node(head);
      buckets_->Put(bucket, node->Next);
      --count_;
      if (OnFreeData) OnFreeData(*this, node->Value);
    }
  }
}

void TXpStrHash::Resize(bool grow) {
  // atMinimum_ is reset on every call and set again only when a shrink is refused.
  atMinimum_ = false;
  int32_t newCount = 0;
  if (grow) {
    // Past the table's last prime the count doubles, plus one. (Starting from 2157587,
    // which is 2 modulo 3, 2n + 1 is again 2 modulo 3, so it is never a multiple of 3.)
    if (sizeIndex_ == kMaxSizeIndex) {
      newCount = 2 * BucketCount() + 1;
    } else {
      newCount = kPrimes[++sizeIndex_];
    }
  } else {
    // Shrinking stops at the size the table was constructed with.
    if (sizeIndex_ == minSizeIndex_) {
      atMinimum_ = true;
      return;
    }
    newCount = kPrimes[--sizeIndex_];
  }
  // Nodes are moved, not copied. Each one is rehashed with the new count and pushed at its new
  // chain's head, so chain order can change. The old bucket list is freed when `old` leaves scope.
  std::unique_ptr<TXpPointerList> old = std::move(buckets_);
  buckets_ = NewBuckets(newCount);
  for (int32_t bucket = 0; bucket < old->Count(); ++bucket) {
    TXpStrHashNode* node = static_cast<TXpStrHashNode*>(old->Get(bucket));
    while (node != nullptr) {
      TXpStrHashNode* next = node->Next;
      const int32_t target = Hash(node->Key, newCount);
      node->Next = Head(target);
      buckets_->Put(target, node);
      node = next;
    }
  }
}

}  // namespace xp
