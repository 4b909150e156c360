// Searching and replacing in 16-bit strings; the relative-path test.
#include <gtest/gtest.h>

#include "xml/base/XpBase.h"

namespace xp {
namespace {

// Positions are 1-based and 0 means not found, which is also the result for an empty needle or one
// longer than the text. In "x]]]>" the partial match at 2 fails, and the search restarts one unit
// later to match at 3.
TEST(WidePos, FindsTheFirst) {
  EXPECT_EQ(WidePos(u"/", u"a/b/c"), 2);
  EXPECT_EQ(WidePos(u"]]>", u"x]]]>"), 3);
  EXPECT_EQ(WidePos(u"--", u"\u00E9\u4E00--"), 3);  // positions count 16-bit units
  EXPECT_EQ(WidePos(u"x", u"abc"), 0);
  EXPECT_EQ(WidePos(u"", u"abc"), 0);
  EXPECT_EQ(WidePos(u"abcd", u"abc"), 0);
}

// The result is the 1-based start of the last match: "ab" in "abab" gives 3.
TEST(WideLastPos, FindsTheLast) {
  EXPECT_EQ(WideLastPos(u"/", u"a/b/c"), 4);
  EXPECT_EQ(WideLastPos(u"ab", u"abab"), 3);
  EXPECT_EQ(WideLastPos(u"x", u"abc"), 0);
  EXPECT_EQ(WideLastPos(u"abcd", u"abc"), 0);
  EXPECT_EQ(WideLastPos(u"", u"abc"), 0);
}

TEST(WideReplaceAll, Cases) {
  struct Row {
    std::u16string s, oldText, newText, expected;
  };
  // Matches are taken left to right without overlap, and the scan resumes after the inserted text,
  // so "aaaa" becomes "bb". An empty oldText leaves the string unchanged.
  const Row rows[] = {
      {u"C:/dir/file.xml", u"/", u"\\", u"C:\\dir\\file.xml"},
      {u"aaa", u"a", u"aa", u"aaaaaa"},  // inserted text is not searched again
      {u"abcabc", u"bc", u"", u"aa"},
      {u"abc", u"x", u"y", u"abc"},
      {u"", u"a", u"b", u""},
      {u"abc", u"", u"y", u"abc"},
      {u"aaaa", u"aa", u"b", u"bb"},
  };
  for (const Row& row : rows) EXPECT_EQ(WideReplaceAll(row.s, row.oldText, row.newText), row.expected);
}

TEST(PathIsRelative, Cases) {
  struct Row {
    const char* path;
    bool relative;
  };
  // By these rows a bare file name, a lone "\", an empty string and anything with a drive colon
  // are not relative, while dot paths and paths containing "\" without a drive are.
  const Row rows[] = {
      {".", true},          {"..\\a.xml", true}, {".\\a", true},       {"dir\\a.xml", true},
      {"a.xml", false},     {"\\dir\\a", true},  {"C:\\dir\\a", false}, {"C:a.xml", false},
      {"\\", false},        {"", false},         {"x:.\\a", false},
  };
  for (const Row& row : rows) EXPECT_EQ(PathIsRelative(row.path), row.relative) << row.path;
}

}  // namespace
}  // namespace xp
