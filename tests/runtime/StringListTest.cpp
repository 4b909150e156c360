/*
 * Exercises TStringList through its public calls. Unsorted lists keep insertion order and
 * duplicates. Sorted lists insert at the sorted place and handle equal lines by the duplicate
 * mode. Comparison ignores case unless set otherwise, a bad index raises EListError, and objects
 * attached to lines are freed with them only when the list owns them. Counted adds to and takes
 * from a counter held by the test, so a test can read how many attached objects are still alive.
 */
#include "runtime/StringList.h"

#include <gtest/gtest.h>

#include "runtime/Exception.h"

namespace rt {
namespace {

class Counted : public TObject {
 public:
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }

 private:
  int& alive_;
};

TEST(StringList, UnsortedKeepsOrderAndDuplicates) {
  TStringList list;
  list.Add("b");
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(list.Count(), 3);
  // Every line ends with CR LF, the last one too.
  EXPECT_EQ(list.Text(), "b\r\na\r\nb\r\n");
  EXPECT_EQ(list.IndexOf("B"), 0) << "default comparison ignores letter case";
  EXPECT_EQ(list.IndexOf("c"), -1);
}

TEST(StringList, EmptyTextIsEmpty) { EXPECT_EQ(TStringList().Text(), ""); }

TEST(StringList, SortedIgnoresDuplicatesByDefault) {
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("beta"), 0);
  // Add on a sorted list answers the insertion index: "Alpha" sorts before "beta", so it goes to
  // 0.
  EXPECT_EQ(list.Add("Alpha"), 0);
  // "ALPHA" equals "Alpha" when case is ignored, so nothing is added.
  EXPECT_EQ(list.Add("ALPHA"), 0) << "dupIgnore answers the existing line";
  // "gamma" follows "Alpha" and "beta", so its index is 2 and the count is 3.
  EXPECT_EQ(list.Add("gamma"), 2);
  EXPECT_EQ(list.Count(), 3);
  int index = -1;
  // "BETA" matches "beta" regardless of case; "beta" sits at 1 after "Alpha".
  EXPECT_TRUE(list.Find("BETA", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("delta", index));
  // "delta" sorts after "beta" at 1 and before "gamma" at 2, so 2 is where it would go.
  EXPECT_EQ(index, 2) << "where the line would go";
}

TEST(StringList, SortedDuplicateModes) {
  TStringList accepting;
  accepting.SetSorted(true);
  accepting.SetDuplicates(TDuplicates::dupAccept);
  accepting.Add("x");
  // Under dupAccept, "X" equals "x" when case is ignored, yet both lines are kept.
  accepting.Add("X");
  EXPECT_EQ(accepting.Count(), 2);

  TStringList refusing;
  refusing.SetSorted(true);
  refusing.SetDuplicates(TDuplicates::dupError);
  refusing.Add("x");
  // Under dupError, adding a line equal to one already in the list raises EListError.
  EXPECT_THROW(refusing.Add("x"), EListError);
}

TEST(StringList, CaseSensitiveComparison) {
  TStringList list;
  list.SetCaseSensitive(true);
  list.Add("Ab");
  EXPECT_EQ(list.IndexOf("ab"), -1);
  EXPECT_EQ(list.IndexOf("Ab"), 0);
}

TEST(StringList, IndexOutOfBoundsNamesTheIndex) {
  TStringList list;
  list.Add("a");
  try {
    list.Strings(1);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    // The message quotes the index that was passed: 1 on a list of one line.
    EXPECT_EQ(e.Message(), "List index out of bounds (1)");
  }
  // A negative index is refused the same way.
  EXPECT_THROW(list.Delete(-1), EListError);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  int alive = 0;
  {
    TStringList list(/*ownsObjects=*/true);
    list.AddObject("a", new Counted(alive));
    list.AddObject("b", new Counted(alive));
    list.AddObject("c", new Counted(alive));
    // Deleting line "b" frees its object: 3 were made, so 2 remain alive.
    list.Delete(1);
    EXPECT_EQ(alive, 2);
    // The new Counted raises the count to 3, and freeing the object it replaces brings it back to
    // 2.
    list.SetObject(0, new Counted(alive));
    EXPECT_EQ(alive, 2) << "replacing an owned object frees the old one";
  }
  // Destroying the owning list frees the objects still attached to its lines.
  EXPECT_EQ(alive, 0);
}

TEST(StringList, BorrowedObjectsAreLeftAlone) {
  int alive = 0;
  Counted kept(alive);
  {
    // A default-constructed list does not own its objects. So kept outlives the list, and alive
    // stays 1.
    TStringList list;
    list.AddObject("a", &kept);
    EXPECT_EQ(list.Objects(0), &kept);
  }
  EXPECT_EQ(alive, 1);
}

}  // namespace
}  // namespace rt
