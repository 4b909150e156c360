// Integer conversion, formatting and quoting.
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IntConv.h"
#include "runtime/Quote.h"
#include "runtime/TextCompare.h"

namespace rt {
namespace {

// Each row is a text that TryStrToInt must accept and the value it must give. Leading spaces, a
// sign, and the hex prefixes $, x, X and 0x are accepted. "$FFFFFFFF" gives -1, so hex text fills
// all 32 bits and wraps into the signed range, while decimal "2147483648" is refused below.
TEST(IntConv, AcceptedForms) {
  const struct {
    const char* text;
    int32_t value;
  } rows[] = {
      {"0", 0},          {"42", 42},         {"  7", 7},           {"-3", -3},
      {"+5", 5},         {"$1F", 31},        {"x10", 16},          {"X10", 16},
      {"0x1a", 26},      {"0X1A", 26},       {"-$10", -16},        {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},            {"$FFFFFFFF", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // 99 is in no row, so a call that reported success without storing its value fails the check
    // below.
    int32_t value = 99;
    EXPECT_TRUE(TryStrToInt(row.text, value));
    EXPECT_EQ(value, row.value);
  }
}

TEST(IntConv, RefusedFormsLeaveTheValue) {
  // Refused forms include trailing or tab whitespace, a bare sign or prefix, a fraction, and any
  // value outside 32 bits. "2147483648" is one past INT32_MAX, and "$100000000" needs 33 bits.
  for (const char* text : {"", "  ", "-", "$", "0x", "1 ", "1.5", "abc", "12a", "2147483648",
                           "-2147483649", "$100000000", "\t1"}) {
    SCOPED_TRACE(text);
    int32_t value = 99;
    EXPECT_FALSE(TryStrToInt(text, value));
    // A refused text must leave the out-parameter exactly as it was, not zeroed.
    EXPECT_EQ(value, 99);
  }
}

TEST(IntConv, StrToIntRaisesWithTheText) {
  try {
    StrToInt("1a");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1a' is not a valid integer value");
  }
}

TEST(Format, Directives) {
  EXPECT_EQ(Format("%s and %d", {"text", 12}), "text and 12");
  EXPECT_EQ(Format("%5.4f", {2.57}), "2.5700");
  // The width pads on the left unless '-' is given, so 7 in four columns becomes "7   ". The
  // double nearest 1.005 lies just below it, so two places give 1.00.
  EXPECT_EQ(Format("%8.2f|%-4d|%4d", {1.005, 7, -7}), "    1.00|7   |  -7");
  EXPECT_EQ(Format("at %p.", {FormatArg::Address(0x1234)}), "at 00001234.");
  EXPECT_EQ(Format("100%%", {}), "100%");
  // A precision on %d pads with zeros to that many digits.
  EXPECT_EQ(Format("%.3d", {5}), "005");
}

TEST(Format, MismatchedArgumentsShowTheDirective) {
  // A directive that has no argument, or an argument of the wrong kind, is copied to the output as
  // written and raises nothing.
  EXPECT_EQ(Format("%s %d", {"only"}), "only %d");
  EXPECT_EQ(Format("%d", {"text"}), "%d");
}

TEST(Quote, DoublesInnerQuotes) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(QuotedStr(u"a'b"), u"'a''b'");
}

TEST(TextCompare, IgnoresOnlyAsciiCase) {
  EXPECT_TRUE(SameText("Registry", "REGISTRY"));
  EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89")) << "letters beyond A-Z keep their case";
  EXPECT_LT(CompareText("a", "B"), 0);
  // A text that is a prefix of another sorts before it.
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_TRUE(StartsWithText("HTTP://x", "http://"));
  // Only a-z change; the bytes above 0x7F pass through unchanged.
  EXPECT_EQ(UpperCaseAscii("aZ-\xC3\xA9"), "AZ-\xC3\xA9");
}

}  // namespace
}  // namespace rt
