// Version comparison, backslash collapsing, protected drive roots, wildcards and file times.
#include "installer/FileActions.h"

#include <gtest/gtest.h>

#include "runtime/Exception.h"

namespace inst {
namespace {

// The source wins when it is at least as new. Fields are compared as integers from the left, so
// "1.10" beats "1.9" and "007" equals "7". If one side runs out of fields while every field read
// so far was equal, as with "1.2" against "1.2.0" or an empty text against anything, the source
// wins too.
TEST(FileActions, CompareVersions) {
  const struct {
    const char* source;
    const char* target;
    bool sourceWins;
  } rows[] = {
      {"1.0.0.0", "1.0.0.0", true},  {"2.0.0.0", "1.9.9.9", true},
      {"1.9.9.9", "2.0.0.0", false}, {"1.10.0.0", "1.9.0.0", true},
      {"1.9.0.0", "1.10.0.0", false}, {"1.2", "1.2.0", true},
      {"1.2.0", "1.2", true},        {"1.2", "1.3.0", false},
      {"", "9.9.9.9", true},         {"1.0.0.0", "", true},
      {"1.0.0.1", "1.0.0.2", false}, {"007.1", "7.0", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source + std::string(" vs ") + row.target);
    // CompareVersions takes both texts by reference and eats them, so each row gets its own
    // copies.
    std::string source = row.source, target = row.target;
    EXPECT_EQ(CompareVersions(source, target), row.sourceWins);
  }
}

TEST(FileActions, CompareVersionsConsumesTheFieldsItRead) {
  std::string source = "1.2.3.4", target = "1.3.0.0";
  EXPECT_FALSE(CompareVersions(source, target));
  // Fields 1 and 1 tie and are consumed, then 2 against 3 decides and is consumed as well. Only
  // the unread rest is left.
  EXPECT_EQ(source, "3.4");
  EXPECT_EQ(target, "0.0");
}

TEST(FileActions, CompareVersionsRefusesAFieldThatIsNoNumber) {
  std::string source = "1.x.0", target = "1.2.0";
  try {
    CompareVersions(source, target);
    FAIL() << "no exception";
  } catch (const rt::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
  }
  // An empty field between two dots is no number either and raises the same error.
  std::string empty = "1..2", other = "1.1.2";
  EXPECT_THROW(CompareVersions(empty, other), rt::EConvertError);
}

// Each adjacent pair of backslashes becomes one, scanning left to right without rescanning the
// result, so three give two and four give two.
TEST(FileActions, CollapseBackslashPairs) {
  const struct {
    const char* path;
    const char* collapsed;
  } rows[] = {
      {"C:\\App\\\\file.txt", "C:\\App\\file.txt"},
      {"\\\\server\\share\\f", "\\server\\share\\f"},  // a UNC name loses one
      {"a\\\\\\b", "a\\\\b"},                          // three become two
      {"a\\\\\\\\b", "a\\\\b"},                        // four become two
      {"plain\\path", "plain\\path"},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(CollapseBackslashPairs(row.path), row.collapsed);
  }
}

// A protected root is one letter and a colon, followed by nothing, a single "\" or "\*.*", in
// either case. A digit, two letters, "\*" alone, a doubled delimiter or anything after "*.*" is
// not one.
TEST(FileActions, ProtectedDriveRoots) {
  for (const char* root : {"c:\\", "C:", "c:\\*.*", "Z:\\", "z:", "D:\\*.*"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(IsProtectedDriveRoot(root));
  }
  for (const char* path : {"C:\\Windows", "C:\\*", "C:\\\\", "1:\\", "\\", "", "C:\\*.*\\", "CC:\\"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(IsProtectedDriveRoot(path));
  }
}

TEST(FileActions, CopiedFileNameIsTheLastComponentOfEitherDelimiter) {
  EXPECT_EQ(CopiedFileName("C:\\Src\\app.dll"), "app.dll");
  EXPECT_EQ(CopiedFileName("C:\\Src\\lang/de.dll"), "de.dll");
  EXPECT_EQ(CopiedFileName("C:app.dll"), "app.dll");
  EXPECT_EQ(CopiedFileName("app.dll"), "app.dll");
}

// Only the text after the last "\", "/" or ":" is searched for "*" or "?", so a wildcard in a
// directory part does not count.
TEST(FileActions, HasWildcardLooksAtTheLastComponentOnly) {
  for (const char* path : {"C:\\logs\\*.log", "a?.txt", "C:*", "C:\\x/y?"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(HasWildcard(path));
  }
  for (const char* path : {"C:\\*\\a.txt", "C:\\a?b/c", "plain.txt", "C:\\dir\\", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(HasWildcard(path));
  }
}

// Years since 1980 sit in bits 25 to 31, month in 21 to 24, day in 16 to 20, hour in 11 to 15,
// minute in 5 to 10 and halved seconds in 0 to 4. So 40 is 2020, 127 is 2107, and 29 is 58
// seconds.
TEST(FileActions, DosDateTimeText) {
  const struct {
    uint32_t packed;
    const char* text;
  } rows[] = {
      {(40u << 25) | (1u << 21) | (1u << 16) | (12u << 11), "2020-01-01 12:00:00"},
      {(1u << 21) | (1u << 16), "1980-01-01 00:00:00"},
      {(127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u, "2107-12-31 23:59:58"},
  };
  for (const auto& row : rows) EXPECT_EQ(DosDateTimeText(row.packed), row.text);
}

}  // namespace
}  // namespace inst
