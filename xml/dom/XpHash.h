// TXpStrHash: UTF-16 string keys mapped to pointer-sized values, by separate chaining.
//
// The bucket count is a prime from a fixed table of sixteen sizes; the table grows to the
// next size when it holds more than four entries per bucket, moving its chain nodes
// without allocating new ones. Keys compare exactly, code unit by code unit. The table
// owns its chain nodes, not the values: OnFreeData, when set, is told of every value that
// Clear drops.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "xml/dom/XpPointerList.h"

namespace xp {

/// One entry of a bucket chain.
class TXpStrHashNode : public rt::TObject {
 public:
  std::u16string Key;
  TXpStrHashNode* Next = nullptr;
  intptr_t Value = 0;
};

class TXpStrHash : public rt::TObject {
 public:
  /// Bucket counts by size index.
  static constexpr std::array<int32_t, 16> kPrimes = {
      59,    127,   257,    521,    1049,   2099,   4201,    8419,
      16843, 33703, 67409, 134837, 269683, 539389, 1078787, 2157587};
  static constexpr int32_t kMaxSizeIndex = 15;
  /// The table grows when it holds more than this many entries per bucket.
  static constexpr int32_t kLoadLimit = 4;

  using TFreeDataEvent = std::function<void(TXpStrHash& sender, intptr_t value)>;

  /// Starts with kPrimes[sizeIndex] buckets; an index above 15 is taken as 15 and a
  /// negative one raises rt::ERangeError. Shrinking never goes below this size.
  explicit TXpStrHash(int32_t sizeIndex);
  TXpStrHash(const TXpStrHash&) = delete;
  TXpStrHash& operator=(const TXpStrHash&) = delete;
  ~TXpStrHash() override;

  /// Adds `key` with `value`; answers false, changing nothing, when the key is present.
  bool Add(const std::u16string& key, intptr_t value);
  /// Looks `key` up; answers whether it is present and, if so, sets `value`.
  bool Find(std::u16string_view key, intptr_t& value) const;
  /// Drops every entry (telling OnFreeData of each value); the bucket count stays.
  void Clear();
  /// Moves to the next larger size (grow) or the next smaller one, rehashing every node.
  virtual void Resize(bool grow);

  int32_t Count() const { return count_; }
  int32_t BucketCount() const { return buckets_->Count(); }
  int32_t SizeIndex() const { return sizeIndex_; }
  /// Set when a shrink request found the table already at its minimum size.
  bool AtMinimum() const { return atMinimum_; }

  TFreeDataEvent OnFreeData;

 protected:
  /// True when two keys are the same; exact, case-sensitive.
  virtual bool CompareKeys(std::u16string_view a, std::u16string_view b) const;
  virtual std::unique_ptr<TXpStrHashNode> CreateNode() const;
  /// The bucket of `key` among `bucketCount` buckets: the ELF hash of the key's UTF-16LE
  /// bytes modulo the bucket count; an empty key is bucket 0.
  virtual int32_t Hash(std::u16string_view key, int32_t bucketCount) const;

 private:
  TXpStrHashNode* Lookup(std::u16string_view key, int32_t& bucket) const;
  TXpStrHashNode* Head(int32_t bucket) const;

  bool atMinimum_ = false;
  int32_t count_ = 0;
  int32_t sizeIndex_;
  int32_t minSizeIndex_;
  std::unique_ptr<TXpPointerList> buckets_;
};

}  // namespace xp
