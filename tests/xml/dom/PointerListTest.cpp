// TXpPointerList: bounds-tolerant access and its fixed-step growth.
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "xml/dom/XpPointerList.h"

namespace xp {
namespace {

// Gives each entry a distinct pointer value built from an integer; the tests only compare these
// values and never dereference them.
void* P(intptr_t n) { return reinterpret_cast<void*>(n); }

TEST(PointerList, OutOfRangeAccessIsIgnored) {
  TXpPointerList list;
  list.Add(P(1));
  list.Add(P(2));
  // Indexes below zero or at Count() read as nullptr, and Put and Delete at those indexes leave
  // both entries untouched, as the checks that follow show.
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Get(2), nullptr);
  list.Put(-1, P(9));
  list.Put(2, P(9));
  list.Delete(-1);
  list.Delete(2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), P(1));
  EXPECT_EQ(list.Get(1), P(2));
}

TEST(PointerList, GrowsBySixtyFourAndKeepsCapacityOnClear) {
  TXpPointerList list;
  EXPECT_EQ(list.Capacity(), 64);
  // Add returns the index of the new entry, so the n-th add returns n-1, and 64 adds fill the
  // initial capacity exactly without growing it.
  for (intptr_t i = 1; i <= 64; ++i) EXPECT_EQ(list.Add(P(i)), i - 1);
  EXPECT_EQ(list.Capacity(), 64);
  // The 65th add finds the 64 slots full, so capacity grows by one step of 64, to 128.
  EXPECT_EQ(list.Add(P(65)), 64);
  EXPECT_EQ(list.Capacity(), 128);
  EXPECT_EQ(list.Get(64), P(65));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 128);
  list.SetCount(3);  // Clear zero-filled the slots
  EXPECT_EQ(list.Get(0), nullptr);
}

TEST(PointerList, DeleteMovesLaterEntriesDown) {
  TXpPointerList list;
  for (intptr_t i = 1; i <= 4; ++i) list.Add(P(i));
  list.Delete(1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), P(1));
  EXPECT_EQ(list.Get(1), P(3));
  EXPECT_EQ(list.Get(2), P(4));
  // The slot that fell out of use keeps its old contents.
  list.SetCount(4);
  EXPECT_EQ(list.Get(3), P(4));
}

TEST(PointerList, SetCapacityNeverDropsEntries) {
  TXpPointerList list;
  for (intptr_t i = 1; i <= 10; ++i) list.Add(P(i));
  // A capacity below the count of 10 is ignored, but exactly the count is accepted; the next add
  // then grows it by 64, from 10 to 74.
  list.SetCapacity(5);
  EXPECT_EQ(list.Capacity(), 64);
  list.SetCapacity(10);
  EXPECT_EQ(list.Capacity(), 10);
  EXPECT_EQ(list.Get(9), P(10));
  EXPECT_EQ(list.Add(P(11)), 10);
  EXPECT_EQ(list.Capacity(), 74);
}

TEST(PointerList, SetCountRaisesCapacityAndRefusesNegative) {
  TXpPointerList list;
  list.SetCount(100);
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Capacity(), 100);
  EXPECT_EQ(list.Get(99), nullptr);
  // A negative count throws rt::EListError and leaves the count of 100 as it was.
  EXPECT_THROW(list.SetCount(-1), rt::EListError);
  EXPECT_EQ(list.Count(), 100);
}

TEST(PointerList, AssignCopiesAndSelfAssignKeepsEntries) {
  TXpPointerList source;
  source.Add(P(7));
  source.Add(P(8));
  TXpPointerList copy;
  copy.Add(P(1));
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Get(0), P(7));
  EXPECT_EQ(copy.Get(1), P(8));
  // Assigning a list to itself must keep its entries rather than emptying it before copying.
  source.Assign(source);
  EXPECT_EQ(source.Count(), 2);
  EXPECT_EQ(source.Get(1), P(8));
}

}  // namespace
}  // namespace xp
