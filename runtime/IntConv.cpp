/*
 * Parses text into a 32-bit integer by hand: blanks, then a sign, then an optional hex marker,
 * then digits. The magnitude is checked against a limit after each digit. StrToInt turns a failed
 * parse into EConvertError.
 */
#include "runtime/IntConv.h"

#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace rt {
namespace {

int DigitValue(char c, int radix) {
  int digit;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  else return -1;
  // Letters count only in radix 16, so "1a" fails as decimal text.
  return digit < radix ? digit : -1;
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int radix = 10;
  if (i < text.size() && text[i] == '$') {
    radix = 16, ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    radix = 16, ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    radix = 16, i += 2;
  }
  // Empty text, or a sign or hex marker with nothing after it, is refused.
  if (i == text.size()) return false;
  // Hexadecimal text may spell any 32-bit pattern; decimal text must fit the signed range.
  const uint64_t limit = radix == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], radix);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    // Checking after every digit keeps the magnitude at most limit times 16 plus 15, far from
    // uint64 overflow.
    if (magnitude > limit) return false;
  }
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  // Unsigned negation maps 0x80000000 to the smallest int32. Hex above 0x7FFFFFFF wraps, so
  // "$FFFFFFFF" gives -1.
  value = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value))
    throw EConvertError(Format("'%s' is not a valid integer value", {std::string(text)}));
  return value;
}

}  // namespace rt
