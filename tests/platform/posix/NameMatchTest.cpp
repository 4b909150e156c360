// Windows name comparison and wildcards.
#include "platform/posix/NameMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::posix {
namespace {

TEST(NameMatch, SameNameIgnoresTheCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(SameName("ReadMe.TXT", "readme.txt"));
  EXPECT_FALSE(SameName("readme.txt", "readme.tx"));
  EXPECT_FALSE(SameName("\xC3\xA9", "\xC3\x89"));  // é and É stay different
  EXPECT_FALSE(SameName("[", "{"));                // no folding outside A to Z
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
