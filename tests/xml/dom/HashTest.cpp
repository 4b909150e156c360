// TXpStrHash: exact keys, the prime-table growth and the free-data event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "xml/dom/XpHash.h"

namespace xp {
namespace {

// Builds distinct keys "key0", "key1" and so on by widening each ASCII digit of n to one UTF-16
// unit.
std::u16string Key(int n) {
  std::u16string key = u"key";
  for (const char c : std::to_string(n)) key += static_cast<char16_t>(c);
  return key;
}

// Add answers false for a key already present and keeps the first value, so "Name" stays 1 and
// Count is three, not four. The empty key is stored like any other.
TEST(StrHash, AddKeepsTheFirstValueAndKeysAreCaseSensitive) {
  TXpStrHash hash(0);
  EXPECT_TRUE(hash.Add(u"Name", 1));
  EXPECT_FALSE(hash.Add(u"Name", 2));
  EXPECT_TRUE(hash.Add(u"name", 3));
  EXPECT_TRUE(hash.Add(u"", 4));
  intptr_t value = 0;
  ASSERT_TRUE(hash.Find(u"Name", value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(hash.Find(u"name", value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(hash.Find(u"", value));
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(hash.Find(u"NAME", value));
  EXPECT_EQ(hash.Count(), 3);
}

// Size index 0 starts at 59 buckets, and up to four entries per bucket fit: 4 × 59 = 236. The
// 237th Add moves the hash to index 1 with 127 buckets, and every entry is found again with its
// value after the rehash.
TEST(StrHash, GrowsPastFourEntriesPerBucketAndKeepsEveryEntry) {
  TXpStrHash hash(0);
  EXPECT_EQ(hash.BucketCount(), 59);
  for (int i = 0; i < 236; ++i) ASSERT_TRUE(hash.Add(Key(i), i));
  EXPECT_EQ(hash.BucketCount(), 59);
  ASSERT_TRUE(hash.Add(Key(236), 236));
  EXPECT_EQ(hash.BucketCount(), 127);
  EXPECT_EQ(hash.SizeIndex(), 1);
  for (int i = 0; i <= 236; ++i) {
    intptr_t value = -1;
    ASSERT_TRUE(hash.Find(Key(i), value)) << i;
    EXPECT_EQ(value, i);
  }
}

// A size index past the table is clamped to its last entry, so 99 gives the same count as 15, and
// a negative index raises ERangeError. Shrinking stops at the starting size: from index 2, growing
// gives 521 and shrinking returns to 257. A further shrink stays at 257 and sets AtMinimum.
TEST(StrHash, SizeIndexIsClampedAndShrinkStopsAtTheStartSize) {
  EXPECT_EQ(TXpStrHash(99).BucketCount(), 2157587);
  EXPECT_THROW(TXpStrHash(-1), rt::ERangeError);

  TXpStrHash hash(2);
  EXPECT_EQ(hash.BucketCount(), 257);
  hash.Add(u"a", 1);
  hash.Resize(true);
  EXPECT_EQ(hash.BucketCount(), 521);
  hash.Resize(false);
  EXPECT_EQ(hash.BucketCount(), 257);
  EXPECT_FALSE(hash.AtMinimum());
  hash.Resize(false);
  EXPECT_EQ(hash.BucketCount(), 257);
  EXPECT_TRUE(hash.AtMinimum());
  intptr_t value = 0;
  EXPECT_TRUE(hash.Find(u"a", value));
}

// At the last table index, growing computes 2n + 1 from the current bucket count, and the size
// index stays at 15.
TEST(StrHash, GrowingBeyondTheTableDoublesPlusOne) {
  TXpStrHash hash(15);
  hash.Add(u"a", 1);
  hash.Resize(true);
  EXPECT_EQ(hash.BucketCount(), 2 * 2157587 + 1);
  EXPECT_EQ(hash.SizeIndex(), 15);
  intptr_t value = 0;
  EXPECT_TRUE(hash.Find(u"a", value));
}

// The ELF hash of the key's UTF-16LE bytes decides the bucket; a subclass sees it.
class TProbe : public TXpStrHash {
 public:
  TProbe() : TXpStrHash(0) {}
  // Exposes the inherited Hash so the test can call it with any key and bucket count.
  int32_t BucketOf(std::u16string_view key, int32_t count) const { return Hash(key, count); }
};

TEST(StrHash, HashIsElfOverLittleEndianBytes) {
  TProbe probe;
  // No bytes leave the hash at 0, and 0 mod 59 is bucket 0.
  EXPECT_EQ(probe.BucketOf(u"", 59), 0);
  // Bytes 41 00: h = 0x41, then 0x410.
  EXPECT_EQ(probe.BucketOf(u"A", 59), 0x410 % 59);
  // Bytes 00 01: h = 0, then 1; the high byte comes second.
  EXPECT_EQ(probe.BucketOf(u"\u0100", 59), 1);
  // Long keys fold the top nibble back in; the result stays below the bucket count.
  std::u16string longKey(200, u'\xFFFF');
  EXPECT_LT(probe.BucketOf(longKey, 2157587), 2157587);
}

// Clear calls OnFreeData once for each stored value (300 here), passing the hash itself as sender.
// It then empties the buckets without shrinking them, and the hash takes keys again at once. The
// handler is reset before the captured vector goes out of scope.
TEST(StrHash, ClearTellsOnFreeDataOfEveryValueAndKeepsTheSize) {
  TXpStrHash hash(0);
  for (int i = 0; i < 300; ++i) hash.Add(Key(i), i);
  std::vector<intptr_t> freed;
  hash.OnFreeData = [&](TXpStrHash& sender, intptr_t value) {
    EXPECT_EQ(&sender, &hash);
    freed.push_back(value);
  };
  const int32_t buckets = hash.BucketCount();
  hash.Clear();
  EXPECT_EQ(freed.size(), 300u);
  EXPECT_EQ(hash.Count(), 0);
  EXPECT_EQ(hash.BucketCount(), buckets);
  intptr_t value = 0;
  EXPECT_FALSE(hash.Find(Key(5), value));
  EXPECT_TRUE(hash.Add(Key(5), 5));
  hash.OnFreeData = nullptr;
}

// When the handler raises, Clear stops with one of the two entries removed and Count at 1. A later
// Clear without a handler removes the rest.
TEST(StrHash, ClearStaysConsistentWhenOnFreeDataRaises) {
  TXpStrHash hash(0);
  hash.Add(u"a", 1);
  hash.Add(u"b", 2);
  hash.OnFreeData = [](TXpStrHash&, intptr_t) { throw rt::Exception("refused"); };
  EXPECT_THROW(hash.Clear(), rt::Exception);
  EXPECT_EQ(hash.Count(), 1);
  hash.OnFreeData = nullptr;
  hash.Clear();
  EXPECT_EQ(hash.Count(), 0);
}

}  // namespace
}  // namespace xp
