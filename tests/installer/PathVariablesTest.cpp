// Defining path variables and substituting them in text.
#include "installer/PathVariables.h"

#include <gtest/gtest.h>

namespace inst {
namespace {

// ExpandVariables rewrites the text in place, so the helper works on its own copy and returns it.
std::string Expanded(const TVariableList& variables, std::string text) {
  variables.ExpandVariables(text);
  return text;
}

TEST(PathVariables, EveryOccurrenceIsReplacedExactly) {
  TVariableList variables;
  variables.AddVariable("%APP%", "C:\\Prog\\");
  EXPECT_EQ(Expanded(variables, "%APP%Bin and %APP%"), "C:\\Prog\\Bin and C:\\Prog\\");
  EXPECT_EQ(Expanded(variables, "%app%"), "%app%");  // case counts
  EXPECT_EQ(Expanded(variables, "x%APP%%APP%y"), "xC:\\Prog\\C:\\Prog\\y");
  EXPECT_EQ(Expanded(variables, ""), "");
}

TEST(PathVariables, NamesNeedNoDelimitersAndMatchInsideWords) {
  TVariableList variables;
  variables.AddVariable("DIR", "D:\\Out");
  // Names are matched as plain substrings, so "DIR" is replaced inside "SUBDIR" and "DIRECT" as
  // well.
  EXPECT_EQ(Expanded(variables, "C:\\SUBDIR\\DIRECT"), "C:\\SUBD:\\Out\\D:\\OutECT");
}

TEST(PathVariables, OccurrencesDoNotOverlapAndValuesAreNotSearchedAgain) {
  TVariableList variables;
  variables.AddVariable("aa", "a");
  // The match at 0 turns "aa" into "a" and the scan goes on after the replacement, so the leftover
  // "a" alone no longer matches.
  EXPECT_EQ(Expanded(variables, "aaa"), "aa");
  TVariableList selfReferring;
  selfReferring.AddVariable("X", "XX");
  EXPECT_EQ(Expanded(selfReferring, "X-X"), "XX-XX");
}

// Variables are applied in the order they were added, each to the text the earlier ones left. So
// only when %A% comes first does %B% see its value.
TEST(PathVariables, LaterVariablesWorkOnTheResult) {
  TVariableList aFirst;
  aFirst.AddVariable("%A%", "x%B%y");
  aFirst.AddVariable("%B%", "1");
  EXPECT_EQ(Expanded(aFirst, "%A%"), "x1y");
  TVariableList bFirst;
  bFirst.AddVariable("%B%", "1");
  bFirst.AddVariable("%A%", "x%B%y");
  EXPECT_EQ(Expanded(bFirst, "%A%"), "x%B%y");
}

TEST(PathVariables, RepeatedAndEmptyNames) {
  TVariableList variables;
  variables.AddVariable("", "never");
  variables.AddVariable("V", "first");
  variables.AddVariable("V", "second");
  variables.AddVariable("Ab", "upper");
  variables.AddVariable("ab", "lower");
  ASSERT_EQ(variables.Count(), 5);
  EXPECT_EQ(variables.Variables(2).Name, "V");
  EXPECT_EQ(variables.Variables(2).Value, "second");
  // An empty name changes nothing. Both "V" entries are kept, but the first has already replaced
  // every V, and "Ab" does not match "ab".
  EXPECT_EQ(Expanded(variables, "V Ab ab"), "first upper lower");
}

}  // namespace
}  // namespace inst
