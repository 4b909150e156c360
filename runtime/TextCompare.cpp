/*
 * Folds only the bytes a to z to upper case, and builds case-ignoring comparison and prefix tests
 * on that folding.
 */
#include "runtime/TextCompare.h"

#include <algorithm>

namespace rt {
namespace {

unsigned char UpperAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperAscii(c));
  return upper;
}

int CompareText(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    // Bytes compare unsigned, so bytes from 0x80 sort after ASCII. For example, 'a' against 'B'
    // gives 'A' minus 'B', which is -1.
    const int difference = UpperAscii(a[i]) - UpperAscii(b[i]);
    if (difference != 0) return difference;
  }
  // When the common part is equal, the shorter text sorts first.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace rt
