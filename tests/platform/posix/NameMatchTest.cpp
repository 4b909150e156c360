// Windows name comparison and wildcards.
#include "platform/posix/NameMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::posix {
namespace {

TEST(NameMatch, SameNameIgnoresCaseAsWindowsDoes) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"ReadMe.TXT", "readme.txt", true},
      {"readme.txt", "readme.tx", false},
      {"CAF\xC3\x89", "caf\xC3\xA9", true},               // CAFÉ café
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT", true},  // été ÉTÉ
      {"\xD0\x90", "\xD0\xB0", true},                       // Cyrillic А а
      {"\xC5\xBF", "s", false},                               // ſ is no s
      {"[", "{", false},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", false},  // 𐐀 𐐨: beyond a unit, no case
      // Bytes that are not UTF-8 match only themselves, never a character or another byte.
      {"a\xE9", "A\xE9", true},
      {"a\xE9", "a\xC9", false},
      {"\xE9", "\xC3\xA9", false},
      {"\xE9", "\xEF\xBF\xBD", false},         // nor the replacement character
      {"\xE9", "\xED\xB3\xA9", false},         // nor a surrogate written out in bytes
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " = " + row.b);
    EXPECT_EQ(SameName(row.a, row.b), row.same);
  }
}

TEST(NameMatch, Wildcards) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } rows[] = {
      {"*", "anything", true},       {"*", "", true},
      {"*.tmp", "a.TMP", true},      {"*.tmp", "a.tmpx", false},
      {"*.tmp", "tmp", false},       {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},    {"?.txt", ".txt", false},
      {"a*b*c", "aXXbYYc", true},    {"a*b*c", "aXXbYY", false},
      {"*.*", "noextension", true},  {"*.*", "a.b", true},
      {"readme.*", "README", true},  {"readme.*", "readme.md", true},
      {"readme.*", "readmex", false}, {"log?", "LOG1", true},
      {"exact", "Exact", true},      {"exact", "exactly", false},
      {"**a", "bba", true},          {"*?", "", false},
      {"\xC3\xA9t\xC3\xA9.*", "\xC3\x89T\xC3\x89", true},   // été.* ÉTÉ
      {"?t?.txt", "\xC3\xA9t\xC3\xA9.txt", true},     // "?" is one character, not one byte
      {"??t??.txt", "\xC3\xA9t\xC3\xA9.txt", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.name);
    EXPECT_EQ(MatchesWildcard(row.pattern, row.name), row.matches);
  }
}

TEST(NameMatch, HostilePatternsStayFast) {
  const std::string name(5000, 'a');
  EXPECT_FALSE(MatchesWildcard("*a*a*a*a*a*a*a*a*a*a*b", name));
}

TEST(NameMatch, HasWildcard) {
  EXPECT_TRUE(HasWildcard("*.txt"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("plain.txt"));
}

}  // namespace
}  // namespace platform::posix
